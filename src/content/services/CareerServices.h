#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the templates of the long game's template services: the company, experience, the missions, and the
/// palette of random colours.
void RegisterCareerServices();

}  // namespace Taviq::Kelvor::Content
