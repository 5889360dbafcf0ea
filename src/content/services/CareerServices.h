#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the templates of the long game's template services (the company, experience, the missions, and the
/// palette of random colours) and the unlock catalogue.
void RegisterCareerServices();

}  // namespace Taviq::Kelvor::Content
