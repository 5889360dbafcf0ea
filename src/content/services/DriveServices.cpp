/*
 * Registers five templates for the gameplay of a drive: notifications with satisfaction,
 * incidents, tickets, speed cameras and the rating. All but the speed cameras read the same tuning
 * catalogue, from which each settings type takes its values. Sounds and remarks are not in that
 * step but are set in code afterwards. The order inside a builder matters: settings are loaded
 * first, then completed, and only then applied, sorted or followed by the registering of handlers.
 */
#include "content/services/DriveServices.h"

#include "content/services/Catalogues.h"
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

namespace {

/// The drive's tuning: satisfaction, cooldowns, incidents, tickets and the rating.
constexpr const char* kTuningName = "DriveTuning.json";
// The same file as above with its folder: ReadCatalogue wants the bare name, the FromJson readers
// get this path. Change both together.
constexpr const char* kTuningFile = "catalogues/DriveTuning.json";

}  // namespace

void RegisterDriveServices() {
    Engine::Assets::RegisterTemplate("DrivingNotificationGameplay", [](Engine::Object& root) {
        root.SetName("DrivingNotificationGameplay");
        // Read once and used for both components of this template.
        const std::string tuning = ReadCatalogue(kTuningName);
        auto& notifications = root.AddComponent<DrivingNotificationGameplay>();
        // This assignment replaces the whole settings object, so the remarks must be set after it
        // or they would be lost. ApplySettings comes last so that it sees the tuning and the
        // remarks together.
        notifications.settings = DrivingNotificationSettings::FromJson(tuning, kTuningFile);
        notifications.settings.AccidentBark = "event:/Barks/Accident";
        notifications.settings.MissedStopBark = "event:/Barks/MissedStop";
        notifications.settings.DidntIndicateBark = "event:/Barks/NoIndicator";
        notifications.settings.PerfectStopBark = "event:/Barks/PerfectStop";
        notifications.settings.RedLightBark = "event:/Barks/RedLight";
        notifications.ApplySettings();
        // Satisfaction lives on a child object, so it comes and goes with the notifications on the
        // root. It is linked to them at the end, once both have their settings applied.
        auto& satisfaction = root.AddChild("DrivingSatisfactionGameplay").AddComponent<DrivingSatisfactionGameplay>();
        satisfaction.settings = SatisfactionSettings::FromJson(tuning, kTuningFile);
        satisfaction.settings.successSound = Bindings::UISoundEvent::SatisfactionUp;
        satisfaction.settings.failSound = Bindings::UISoundEvent::SatisfactionDown;
        satisfaction.ApplySettings();
        satisfaction.SetNotificationSource(notifications);
    });
    Engine::Assets::RegisterTemplate("DriveEventGameplay", [](Engine::Object& root) {
        root.SetName("DriveEventGameplay");
        const std::string tuning = ReadCatalogue(kTuningName);
        // The handlers sit beside the gameplay, in the order it asks them for incidents.
        using namespace DriveEventHandlers;
        root.AddComponent<DriveEventHandlerCarInBusStop>();
        root.AddComponent<DriveEventHandlerPassengerBlocksDoor>();
        root.AddComponent<DriveEventHandlerPassengerMissedStop>();
        // The only handler that takes values from the tuning; the other four are added as they
        // are.
        root.AddComponent<DriveEventHandlerWindscreenDirty>().ReadTuning(tuning, kTuningFile);
        root.AddComponent<DriveEventHandlerPassengerAsleep>();
        auto& events = root.AddComponent<DriveEventGameplay>();
        events.settings = DriveEventSettings::FromJson(tuning, kTuningFile);
        // Called last, when all five handlers are on the object and the settings are loaded. A new
        // handler has to be added above this call.
        events.RegisterHandlers();
    });
    Engine::Assets::RegisterTemplate("TicketGameplay", [](Engine::Object& root) {
        root.SetName("TicketGameplay");
        auto& tickets = root.AddComponent<TicketGameplay>();
        // The sounds below must follow this line, since it overwrites the settings as a whole.
        tickets.settings = TicketSettings::FromJson(ReadCatalogue(kTuningName), kTuningFile);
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
        auto& rating = root.AddComponent<RatingGameplay>();
        rating.settings = RatingSettings::FromJson(ReadCatalogue(kTuningName), kTuningFile);
        // Sorts the ranks that the line above has just loaded; replacing the settings later would
        // call for another sort.
        rating.SortRanks();
    });
}

}  // namespace Taviq::Kelvor::Content
