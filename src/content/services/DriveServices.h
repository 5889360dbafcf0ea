#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the drive's service templates under their class names: the driving notifications with
/// the satisfaction on a child, the drive events, the ticket sale and the rating.
void RegisterDriveServices();

}  // namespace Taviq::Kelvor::Content
