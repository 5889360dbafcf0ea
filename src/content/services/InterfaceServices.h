#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the templates of the interface's services: the generic popups with their look, and the orchestrator
/// of the full-screen popups.
void RegisterInterfaceServices();

}  // namespace Taviq::Kelvor::Content
