#include "content/services/DriveServices.h"

#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/TicketGameplay.h"
#include "drive/events/DriveEventHandlerCarInBusStop.h"
#include "drive/events/DriveEventHandlerPassengerAsleep.h"
#include "drive/events/DriveEventHandlerPassengerBlocksDoor.h"
#include "drive/events/DriveEventHandlerPassengerMissedStop.h"
#include "drive/events/DriveEventHandlerWindscreenDirty.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

void RegisterDriveServices() {
    Engine::Assets::RegisterTemplate("DrivingNotificationGameplay", [](Engine::Object& root) {
        root.SetName("DrivingNotificationGameplay");
        auto& notifications = root.AddComponent<DrivingNotificationGameplay>();
        notifications.settings.AccidentBark = "event:/Barks/Accident";
        notifications.settings.MissedStopBark = "event:/Barks/MissedStop";
        notifications.settings.DidntIndicateBark = "event:/Barks/NoIndicator";
        notifications.settings.PerfectStopBark = "event:/Barks/PerfectStop";
        notifications.settings.RedLightBark = "event:/Barks/RedLight";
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
        // The handlers sit beside the gameplay, in the order it asks them for incidents.
        using namespace DriveEventHandlers;
        root.AddComponent<DriveEventHandlerCarInBusStop>();
        root.AddComponent<DriveEventHandlerPassengerBlocksDoor>();
        root.AddComponent<DriveEventHandlerPassengerMissedStop>();
        // Town speed is enough for an insect; most streets here are 30 to 50.
        root.AddComponent<DriveEventHandlerWindscreenDirty>().minimumSpeedKPH = 25.0f;
        root.AddComponent<DriveEventHandlerPassengerAsleep>();
        auto& events = root.AddComponent<DriveEventGameplay>();
        // One or two incidents a drive: the first a minute or so in, the next as long after the first has ended.
        events.settings.coolDownRange = {45.0f, 90.0f};
        events.settings.maxEventsPerDrive = 2.0f;
        events.settings.configs = DriveEventSettings::DefaultConfigs();
        events.RegisterHandlers();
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
    Engine::Assets::RegisterTemplate("SpeedCameraGameplay", [](Engine::Object& root) {
        root.SetName("SpeedCameraGameplay");
        root.AddComponent<SpeedCameraGameplay>();
    });
    Engine::Assets::RegisterTemplate("RatingGameplay", [](Engine::Object& root) {
        root.SetName("RatingGameplay");
        root.AddComponent<RatingGameplay>().SortRanks();
    });
}

}  // namespace Taviq::Kelvor::Content
