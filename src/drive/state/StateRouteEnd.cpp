/*
 * Runs the moment between a finished drive and the main menu. On entry it freezes game time,
 * counts the drive and its served stops, has the drive rated, stores the rank, pays the
 * experience, saves and reports, and only then starts the routine that reveals the outcome. The
 * order matters: `result` is filled once and then read by the payment and the report, and the
 * reveal counts up to experience that must already be paid. On exit it stops the reveal, brings
 * the counted experience up to date, cleans up the drive state and lets game time run again.
 */
#include "drive/state/StateRouteEnd.h"

#include "app/ApplicationManager.h"
#include "app/states/TypeStateMachine.h"
#include "career/BusManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/BusRoute.h"
#include "routes/BusStopManager.h"
#include "routes/RouteManager.h"
#include "services/AnalyticsSystem.h"
#include "services/AppRatingManager.h"
#include "vehicle/CameraOptions.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {

namespace {
using Application::UI::DataContext;

/// The drive whose end this is.
StateDriveRoute* DriveState(const TypeStateMachine* machine) { return StateDriveRoute::Of(machine); }
}  // namespace

void StateRouteEnd::Enter(ITypeStateBase* from) {
    DataContext::AssignReference(Owner(), *this);
    // Clears what an earlier visit left in the UI state, so its stars and labels do not show
    // before `Present` reaches them.
    routeEndUIState.SetRevealedStars(0);
    routeEndUIState.SetDriverExpLabelShown(false);
    routeEndUIState.SetReputationExpLabelShown(false);
    DataContext::AssignReference(Owner(), routeEndUIState);
    Engine::Time::SetScale(0.0f);

    RecordDrive();
    auto* rating = Registry() != nullptr ? Registry()->Get<RatingGameplay>() : nullptr;
    if (rating != nullptr) {
        rating->CreateResult();
        result = rating->CurrentResult();
    } else {
        // `PayReward` and `ReportDrive` read this member, so without a rating module it is reset
        // rather than left holding an earlier drive's result.
        result = {};
    }
    routeEndUIState.SetCurrentStars(result.Rank);
    auto* tracker = Registry() != nullptr ? Registry()->Get<GameProgressionTracker>() : nullptr;
    auto* routes = Registry() != nullptr ? Registry()->Get<RouteManager>() : nullptr;
    const std::string routeId = routes != nullptr ? routes->ActiveRouteGuid().ToString() : std::string();
    Rank best = Rank::None;
    // The old best has to be read before the loop below tracks this drive's rank. With an earlier
    // best of 2 and a 4 now, the screen gets 2 as maximum and 4 as current; read afterwards, both
    // would be 4. A route with no stored value keeps `None`.
    if (tracker != nullptr) {
        if (auto value = tracker->GetValue(TrackType::RouteRatingSpecific, TrackMode::Highest, routeId)) {
            best = static_cast<Rank>(*value);
        }
    }
    routeEndUIState.SetMaxStars(best);
    DataContext::AssignReference(Owner(), result);
    if (tracker != nullptr) {
        const auto rank = static_cast<int64_t>(result.Rank);
        // The same rank goes to several tracks, each in two modes. With an active route there are
        // four tracks (route, tag, district, overall), so eight calls; without one the tag and
        // district drop out and four calls remain. The route's own track uses the same id as the
        // lookup above.
        std::vector<std::pair<TrackType, std::string>> ratings{{TrackType::RouteRatingSpecific, routeId}};
        if (routes != nullptr && routes->ActiveRoute()) {
            ratings.emplace_back(TrackType::RouteRatingTag, EnumText(routes->ActiveRoute()->Tag));
            ratings.emplace_back(TrackType::RouteRatingDistrict, EnumText(routes->ActiveRoute()->District));
        }
        ratings.emplace_back(TrackType::RouteRating, std::string());
        for (const auto& [type, param] : ratings) {
            tracker->TrackValue(type, param, TrackMode::Highest, rank);
            tracker->TrackValue(type, param, TrackMode::Latest, rank);
        }
    }
    // After the rating is recorded, so that a prompt asking for a rank finds this drive's; before the save below,
    // which keeps the prompt as shown.
    if (auto* prompts = Registry() != nullptr ? Registry()->Get<AppRatingManager>() : nullptr) {
        prompts->ProcessRouteEnd();
    }
    PayReward();
    ReportDrive();
    GameState::Enter(from);
    // Two presentations at once would both set the same stars and labels.
    if (presentation.IsRunning()) {
        StopRoutine(presentation);
    }
    presentation = StartRoutine(Present());
}

// Without a tracker nothing is counted, not even through the route manager. The stops come last
// because their part returns early when the drive, its route or the stop manager is absent, and
// the route and bus counts must not depend on them.
void StateRouteEnd::RecordDrive() {
    auto* tracker = Registry() != nullptr ? Registry()->Get<GameProgressionTracker>() : nullptr;
    auto* routes = Registry() != nullptr ? Registry()->Get<RouteManager>() : nullptr;
    if (tracker == nullptr) {
        return;
    }
    if (routes != nullptr && routes->ActiveRoute()) {
        routes->RecordRouteDriven(routes->ActiveRouteGuid());
    } else {
        tracker->TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    }
    // The bus it was driven with: its model, and with its catalogue record its engine and its kind.
    if (auto* fleet = Registry() != nullptr ? Registry()->Get<BusManager>() : nullptr; fleet != nullptr && fleet->HasActiveBus()) {
        // The model is counted even when the catalogue has no record of it; engine and kind then
        // go uncounted.
        const BusID model = fleet->ActiveBus().ID;
        tracker->TrackValue(TrackType::RouteDrivenBus, EnumText(model), TrackMode::Increment, 1);
        if (const auto data = fleet->GetBusData(model)) {
            tracker->TrackValue(TrackType::RouteDrivenBusEngineType, EnumText(data->busEngineType), TrackMode::Increment, 1);
            tracker->TrackValue(TrackType::RouteDrivenBusType, EnumText(data->busType), TrackMode::Increment, 1);
        }
    }
    auto* drive = DriveState(StateOwner());
    auto* stops = Registry() != nullptr ? Registry()->Get<BusStopManager>() : nullptr;
    if (drive == nullptr || !drive->PlayerRoute() || stops == nullptr) {
        return;
    }
    for (const int32_t groupId : drive->PlayerRoute()->ServedBusStopGroups()) {
        // A group the database does not know is skipped in all three tracks. If groups 7, 9 and 12
        // were served and 9 is unknown, the general count rises by 2, and 7 and 12 each add one to
        // their own track and to their district's.
        if (auto group = stops->StopDatabase().TryGetGroupData(groupId)) {
            tracker->TrackValue(TrackType::ServeStop, "", TrackMode::Increment, 1);
            tracker->TrackValue(TrackType::ServeStopSpecific, std::to_string(groupId), TrackMode::Increment, 1);
            tracker->TrackValue(TrackType::ServeStopDistrict, EnumText(group->districtID), TrackMode::Increment, 1);
        }
    }
}

// Reads `result`, so it must run after the rating in `Enter`.
void StateRouteEnd::ReportDrive() {
    auto* registry = Registry();
    auto* routes = registry != nullptr ? registry->Get<RouteManager>() : nullptr;
    auto* fleet = registry != nullptr ? registry->Get<BusManager>() : nullptr;
    if (registry == nullptr) {
        return;
    }
    // The report names the route; without one there is nothing to tell it about. A missing fleet only leaves the
    // bus unnamed.
    if (routes == nullptr || !routes->ActiveRoute()) {
        Engine::Log::Warning("The drive's end is not reported: there is no active route.");
        return;
    }
    std::string cameraMode = "Unknown";
    // A missing drive state or camera rig does not hold back the report; it goes out with
    // "Unknown" as the mode.
    if (auto* drive = DriveState(StateOwner()); drive != nullptr && drive->VehicleCameraController()) {
        cameraMode = EnumText(drive->VehicleCameraController()->CurrentMode());
    } else {
        Engine::Log::Info("The drive's camera mode is unknown: {}.",
                          drive == nullptr ? "there is no drive state" : "the drive has no camera rig");
    }
    registry->AnalyticsSystem()->ReportDriveRouteEnd(*routes->ActiveRoute(), fleet != nullptr ? fleet->ActiveBus() : FleetBus::Empty(),
                                                     result, cameraMode);
}

void StateRouteEnd::PayReward() {
    auto* registry = Registry();
    if (registry == nullptr) {
        return;
    }
    // The counted tracks start from what the player had before this drive, whatever was earned since the last count.
    CatchUpExperience();
    if (auto* experience = registry->Get<ExperienceManager>()) {
        // The driver's amount is paid in full to each receiver, not split. With 120 for the
        // driver, 40 for management and two districts, the driver, the bus model and both
        // districts each get 120, and management gets 40.
        experience->ApplyXP(ExperienceTarget::Driver, result.DiverXP);
        experience->ApplyXP(ExperienceTarget::Managment, result.ManagerXP);
        experience->ApplyXP(result.Bus, result.DiverXP);  // the model driven grows with its driver
        for (const DistrictID district : result.Districts) {
            experience->ApplyXP(district, result.DiverXP);  // and so do the districts of its route
        }
    }
    // Comes after the payments so that the save is requested with them applied, and it is
    // requested even when there is no experience manager.
    if (auto* slots = registry->Get<ProfileSlotManager>()) {
        slots->SaveCurrentProfileSlotInBackground();
    }
}

// With a count-up of one second the whole show takes about 9 s: 1 s of opening, 3 s for the stars
// (four waits of 0.5 s and one of 1 s) and 2.5 s for each of the two experience tracks.
Engine::Routine StateRouteEnd::Present() {
    // The time scale is 0 here: every wait is in real time.
    auto* reveals = Registry() != nullptr ? Registry()->Get<RevealManager>() : nullptr;
    routeEndUIState.SetRevealedStars(0);
    const auto opening = Engine::Wait::RealSeconds(1.0);
    co_await opening;
    // Runs through all five slots whatever the rank; the rank itself is in `CurrentStars`, set by
    // `Enter`.
    for (int k = 1; k <= 5; ++k) {
        routeEndUIState.SetRevealedStars(k);
        const auto star = Engine::Wait::RealSeconds(k < 5 ? 0.5 : 1.0);
        co_await star;
    }
    for (const bool driver : {true, false}) {
        if (driver) {
            routeEndUIState.SetDriverExpLabelShown(true);
        } else {
            routeEndUIState.SetReputationExpLabelShown(true);
        }
        const auto shown = Engine::Wait::RealSeconds(0.5);
        co_await shown;
        // Without a reveal manager the labels and pauses still run, only the count-up is left out.
        if (reveals != nullptr) {
            auto& info = driver ? reveals->DriverInfo() : reveals->ManagmentInfo();
            auto countUp = RevealManager::AnimateXPReveal(Engine::Ref<RevealableExperienceInfo>(info), kXPRevealSeconds);
            co_await std::move(countUp);
        }
        const auto counted = Engine::Wait::RealSeconds(0.5);
        co_await counted;
        if (disableXPGainFieldsAfterReveal) {
            if (driver) {
                routeEndUIState.SetDriverExpLabelShown(false);
            } else {
                routeEndUIState.SetReputationExpLabelShown(false);
            }
        }
        const auto after = Engine::Wait::RealSeconds(0.5);
        co_await after;
    }
}

// Does two jobs depending on when it is called. Say the counted track is at 300 and the real one
// at 350: before payment it moves the count to 350, so after a gain of 120 the reveal runs from
// 350 to 470. Called from `Exit`, it jumps to 470 if the reveal was cut short.
void StateRouteEnd::CatchUpExperience() {
    if (auto* reveals = Registry() != nullptr ? Registry()->Get<RevealManager>() : nullptr) {
        reveals->DriverInfo().ApplyXP();
        reveals->ManagmentInfo().ApplyXP();
    }
}

void StateRouteEnd::Exit(ITypeStateBase* to) {
    // Stopped before the catch-up, so that the routine does not go on changing labels and counts
    // on a screen being left.
    if (presentation.IsRunning()) {
        StopRoutine(presentation);
    }
    CatchUpExperience();  // a results screen left early shows the rest nowhere else
    if (auto* drive = DriveState(StateOwner())) {
        drive->CleanupState(true);
    }
    // Undoes the freeze from `Enter`; without it the next state would start with game time
    // standing still.
    Engine::Time::SetScale(1.0f);
    GameState::Exit(to);
}

}  // namespace Taviq::Kelvor
