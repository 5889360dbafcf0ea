#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the catalogues of the asset resolver (avatars with their masks, colours, logos, and the interface's
/// reward marks and district pictures), read from the baked data.
void RegisterCompanyCatalogues();

}  // namespace Taviq::Kelvor::Content
