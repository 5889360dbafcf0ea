/*
 * Registers the "DriveNotificationManager" template, whose builder names the object and adds the
 * manager without setting anything on it, so its defaults apply.
 */
#include "content/services/DriveNoticeServices.h"

#include "drive/DriveNotificationManager.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

void RegisterDriveNoticeServices() {
    Engine::Assets::RegisterTemplate("DriveNotificationManager", [](Engine::Object& root) {
        root.SetName("DriveNotificationManager");
        root.AddComponent<DriveNotificationManager>();
    });
}

}  // namespace Taviq::Kelvor::Content
