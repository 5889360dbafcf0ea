#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the template of the drive's notice list.
void RegisterDriveNoticeServices();

}  // namespace Taviq::Kelvor::Content
