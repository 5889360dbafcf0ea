#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the service templates of the drive's people, "PassengerManager" and "BarkManager", with the
/// character catalogue and templates they draw from.
void RegisterPeopleServices();

}  // namespace Taviq::Kelvor::Content
