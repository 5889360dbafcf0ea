#include "content/services/DriveServices.h"

#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

void RegisterDriveServices() {
    Engine::Assets::RegisterTemplate("DrivingNotificationGameplay", [](Engine::Object& root) {
        root.SetName("DrivingNotificationGameplay");
        auto& notifications = root.AddComponent<DrivingNotificationGameplay>();
        notifications.ApplySettings();
        auto& satisfaction = root.AddChild("DrivingSatisfactionGameplay").AddComponent<DrivingSatisfactionGameplay>();
        satisfaction.settings.ratingImpactSatisfactions = SatisfactionSettings::DefaultImpacts();
        satisfaction.settings.successSound = Bindings::UISoundEvent::SatisfactionUp;
        satisfaction.settings.failSound = Bindings::UISoundEvent::SatisfactionDown;
        satisfaction.ApplySettings();
        satisfaction.SetNotificationSource(notifications);
    });
    Engine::Assets::RegisterTemplate("DriveEventGameplay", [](Engine::Object& root) {
        root.SetName("DriveEventGameplay");
        // The incidents' handlers join this object as they are written; until then no incident is ever chosen.
        root.AddComponent<DriveEventGameplay>().RegisterHandlers();
    });
    Engine::Assets::RegisterTemplate("TicketGameplay", [](Engine::Object& root) {
        root.SetName("TicketGameplay");
        auto& tickets = root.AddComponent<TicketGameplay>();
        tickets.settings.positiveSound = Bindings::UISoundEvent::TicketSalePositive;
        tickets.settings.negativeSound = Bindings::UISoundEvent::TicketSaleNegative;
        tickets.settings.popup = Bindings::UISoundEvent::TicketPopup;
        tickets.settings.notification = Bindings::UISoundEvent::PopOpen;
        tickets.settings.TicketBark = "event:/Barks/TicketRequest";
    });
    Engine::Assets::RegisterTemplate("RatingGameplay", [](Engine::Object& root) {
        root.SetName("RatingGameplay");
        root.AddComponent<RatingGameplay>().SortRanks();
    });
}

}  // namespace Taviq::Kelvor::Content
