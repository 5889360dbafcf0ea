#pragma once

namespace Taviq::Kelvor::Content {

/// "DebugManager": the debug switchboard with its performance overlay and error console, configured from
/// "catalogues/DebugManager.json".
void RegisterDebugServices();

}  // namespace Taviq::Kelvor::Content
