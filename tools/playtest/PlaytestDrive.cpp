// The autopilot's drive: `drive careful|reckless [SECONDS]`, through a virtual gamepad.

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "Autopilot.h"
#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/common/PauseManager.h"
#include "app/states/GameStateManager.h"
#include "career/ExperienceManager.h"
#include "content/Game.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/passengers/PassengerComponent.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/state/StateRouteEnd.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "persistence/EnumNames.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {
constexpr int kPad = 7;  ///< the autopilot's gamepad
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kRanks[] = {"None", "D", "C", "B", "A", "S"};

void Send(Engine::InputSystem& input, const char* control, float value) { input.Queue(Engine::PadControlEvent{kPad, control, value, {}}); }
}  // namespace

bool Playtest::DriveCommand(const std::string& manner, double seconds) {
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus() || !drive->PlayerRoute()) {
        return Fail("drive needs a running drive: the state is " + StateName());
    }
    auto& input = Engine::InputSystem::Current();
    if (!autopilotPadConnected) {
        input.Queue(Engine::PadConnectedEvent{kPad, "Autopilot", "Gamepad"});
        Frame();
        autopilotPadConnected = true;
    }
    Autopilot pilot(manner == "careful" ? Autopilot::Style::Careful : Autopilot::Style::Reckless, game->Registry());
    DriveRecord record;
    const auto& route = *drive->PlayerRoute();
    record.route = route.RouteData() ? std::atoi(route.RouteData()->RouteNumber.c_str()) : 0;
    record.stops = route.NumberofStopsInRoute();
    record.bus = drive->PlayerBus()->Owner().Name();
    const std::shared_ptr<BusRoute> kept = drive->PlayerRoute();
    int collisions = 0;
    Engine::Trackable counter;
    if (auto* notifications = game->Registry().Get<DrivingNotificationGameplay>()) {
        notifications->OnDrivingNotification.Add(counter, [&collisions](DrivingNotificationGameplay&, const DrivingNotification& n) {
            using T = DrivingNotificationsType;
            collisions += n.type == T::HitObject || n.type == T::HitNPV || n.type == T::HitPedestrian ? 1 : 0;
        });
    }
    const double start = Engine::Time::GameTime();
    const int frames = static_cast<int>(std::lround(seconds / kFrameSeconds));
    bool pressed = false;
    int resets = 0;
    glm::vec3 last = drive->PlayerBus()->GetTransform().Position();
    for (int i = 0; i < frames && !Engine::App::IsQuitting() && StateName() == "DriveRoute"; ++i) {
        Autopilot::Controls pad = pilot.Step(kFrameSeconds);
        Send(input, "rightTrigger", pad.throttle);
        Send(input, "leftTrigger", pad.brake);
        input.Queue(Engine::PadControlEvent{kPad, "leftStick", 0.0f, {pad.steer, 0.0f}});
        // Buttons go down for a frame and up the next, as a thumb would.
        Send(input, "buttonWest", pad.doors ? 1.0f : 0.0f);
        Send(input, "leftShoulder", pad.indicatorLeft ? 1.0f : 0.0f);
        Send(input, "rightShoulder", pad.indicatorRight ? 1.0f : 0.0f);
        Send(input, "buttonSouth", pad.interact && (i % 2 == 0) ? 1.0f : 0.0f);  // pressed and let go, until answered
        pressed = pad.doors || pad.indicatorLeft || pad.indicatorRight;
        // The game puts a bus back on the road now and then; no bus covers 5 m in a frame by driving.
        if (auto* now = states->GetCurrentState<StateDriveRoute>(); now != nullptr && now->PlayerBus()) {
            const glm::vec3 at = now->PlayerBus()->GetTransform().Position();
            resets += glm::distance(at, last) > 5.0f ? 1 : 0;
            last = at;
        }
        // Touching a control runs its own frames; a screen that does not offer the sale yet is no failure.
        if (pad.tap.empty() || pressed || !Tap(pad.tap, false)) {
            failure.clear();
            Frame();
        }
    }
    for (const char* control : {"rightTrigger", "leftTrigger", "buttonWest", "leftShoulder", "rightShoulder", "buttonSouth"}) {
        Send(input, control, 0.0f);
    }
    input.Queue(Engine::PadControlEvent{kPad, "leftStick", 0.0f, {0.0f, 0.0f}});
    // The end shot runs after the last stop; the results follow it.
    for (int i = 0; i < 900 && StateName() == "DriveRoute" && !kept->Active() && kept->NumberOfRemainingStops() <= 1; ++i) {
        Frame();
    }
    record.served = std::min(kept->GetCurrentStopID() + (kept->Active() ? 0 : 1), record.stops);
    record.collisions = collisions;
    record.resets = resets;
    record.gameSeconds = Engine::Time::GameTime() - start;
    if (StateName() == "RouteEnd") {
        if (auto* rating = game->Registry().Get<RatingGameplay>()) {
            record.rank = kRanks[static_cast<int>(rating->CurrentResult().Rank)];
        }
    }
    drives.push_back(record);
    return true;
}

bool Playtest::GivenBusChange(const std::vector<std::string>& w) {
    BusID model{};
    if (w.size() != 3 || !EnumHelper::TryParseString(w[2], model) || model == BusID::None) {
        return Fail("given bus-change takes a bus model, such as Voltara18");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("given bus-change needs a running drive: the state is " + StateName());
    }
    const std::shared_ptr<BusRoute> route = drive->PlayerRoute();
    auto changed = drive->ChangeBus(model);
    for (int i = 0; i < 600 && !changed.IsDone() && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
    if (!changed.IsSucceeded() || !changed.Result()) {
        return Fail("the bus could not be changed to " + w[2]);
    }
    Frame();  // the old bus goes at the end of the frame
    if (!drive->PlayerBus() || drive->PlayerBus()->Owner().Name() != w[2] || drive->PlayerRoute() != route ||
        drive->PlayerBus()->CurrentRoute() != route) {
        return Fail("the drive does not go on with a " + w[2] + " on its route");
    }
    size_t buses = 0;
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        buses += bus->CurrentRoute() ? 1 : 0;
    }
    return buses == 1 || Fail(fmt::format("{} buses drive the route after the change", buses));
}

bool Playtest::CancelDrive() {
    auto* states = game->Registry().Get<GameStateManager>();
    if (states == nullptr || states->GetCurrentState<StateDriveRoute>() == nullptr) {
        return Fail("cancel-drive needs a running drive: the state is " + StateName());
    }
    // As a player does it: the pause menu, its end button, and yes to the question.
    if (!Pad("start", "press")) {
        return false;
    }
    Frames(30);
    if (!Tap("pause_end", false)) {
        return false;
    }
    Frames(30);
    if (!Tap("PopupConfirm", false)) {
        return false;
    }
    const int frames = static_cast<int>(std::lround(60.0 / kFrameSeconds));
    for (int i = 0; i < frames && !(StateName() == "MainMenu" && TakesInput()) && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
    if (StateName() != "MainMenu") {
        return Fail("the cancelled drive did not return to the main menu: the state is " + StateName());
    }
    // Nothing of the drive may stay behind: no bus on a route, no passenger, no pause, no stop to serve.
    std::vector<std::string> left;
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        if (bus->CurrentRoute()) {
            left.push_back("the bus " + bus->Owner().Name());
        }
    }
    if (const auto passengers = Engine::World::Current().FindComponents<PassengerComponent>(true); !passengers.empty()) {
        left.push_back(fmt::format("{} passengers", passengers.size()));
    }
    if (auto* pause = game->Registry().Get<PauseManager>(); pause != nullptr && pause->IsPaused()) {
        left.push_back("the pause " + pause->Tokens().front());
    }
    if (auto* drive = states->GetState<StateDriveRoute>(); drive != nullptr && (drive->PlayerBus() || drive->PlayerRoute())) {
        left.push_back("the drive's bus or route");
    }
    if (!left.empty()) {
        std::string what;
        for (const auto& item : left) {
            what += (what.empty() ? "" : ", ") + item;
        }
        return Fail("the cancelled drive left " + what + " behind");
    }
    return true;
}

bool Playtest::ExpectExperience(bool driver, int64_t least) {
    auto* experience = game->Registry().Get<ExperienceManager>();
    if (experience == nullptr) {
        return Fail("the game has no experience service");
    }
    const int64_t total = driver ? experience->DriverInfo().TotalXP() : experience->ManagmentInfo().TotalXP();
    return total >= least || Fail(fmt::format("the {} experience is {}, not at least {}", driver ? "driver" : "management", total, least));
}

}  // namespace Taviq::Kelvor
