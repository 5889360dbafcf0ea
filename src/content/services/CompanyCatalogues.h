#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the company catalogues (avatars with their masks, colours, logos), read from the baked data.
void RegisterCompanyCatalogues();

}  // namespace Taviq::Kelvor::Content
