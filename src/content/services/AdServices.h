#pragma once

namespace Taviq::Kelvor::Content {

/// The developers' stand-in advert that the simulated ad provider shows.
void RegisterAdServices();

}  // namespace Taviq::Kelvor::Content
