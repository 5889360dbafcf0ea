// The testers' cheats, used through the widgets that their menus build on the hidden cheat panel.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "content/Game.h"
#include "debug/CheatMenuBase.h"
#include "debug/CheatSystem.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/traffic/AITrafficController.h"
#include "engine/core/Maths.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "roadnet/CellStreamingManager.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {

std::string LabelOf(const Engine::Object& widget) {
    auto label = widget.GetComponentInChildren<Engine::Text>(true);
    return label ? label->text : std::string();
}

}  // namespace

bool Playtest::GivenCheat(const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() > 4) {
        return Fail("given cheat takes a cheat's title and, for an option, on, off or a choice: given cheat \"Traffic\" Disabled");
    }
    auto* system = game->Registry().Get<CheatSystem>();
    if (system == nullptr) {
        return Fail("the game has no cheat panel");
    }
    for (auto& menu : system->Owner().GetComponentsInChildren<CheatMenuBase>(true)) {
        // A menu is built once, the first time one of its cheats is asked for.
        if (menu->Owner().ChildCount() == 0) {
            menu->Init(game->Registry());
        }
        for (size_t i = 0; i < menu->Owner().ChildCount(); ++i) {
            Engine::Object& widget = menu->Owner().Child(i);
            if (LabelOf(widget) != w[2]) {
                continue;
            }
            if (auto button = widget.GetComponentInChildren<Engine::Button>(true)) {
                if (w.size() != 3) {
                    return Fail("\"" + w[2] + "\" is an action and takes no value");
                }
                button->OnSubmit();
                Frame();
                return true;
            }
            auto toggles = widget.GetComponentsInChildren<Engine::Toggle>(true);
            if (w.size() != 4) {
                return Fail("\"" + w[2] + "\" is an option: say on, off or which choice");
            }
            if (toggles.size() == 1 && (w[3] == "on" || w[3] == "off")) {
                toggles.front()->SetIsOn(w[3] == "on");
                Frame();
                return true;
            }
            for (auto& toggle : toggles) {
                if (LabelOf(toggle->Owner()) == w[3]) {
                    toggle->SetIsOn(true);
                    Frame();
                    return true;
                }
            }
            return Fail("\"" + w[2] + "\" has no choice \"" + w[3] + "\"");
        }
    }
    return Fail("no cheat menu has \"" + w[2] + "\"");
}

bool Playtest::GivenCamera(const std::vector<std::string>& w) {
    // "given camera bus ..." stands the camera in the player bus's frame: x to its right, y up, z ahead, and the
    // heading from its own; "given camera car ..." in the frame of the traffic car on the road nearest the bus;
    // "given camera stop ..." in the frame of the stop the route heads for, z along its lane and x towards its kerb
    // when the kerb is on the right.
    const bool onCar = w.size() > 2 && w[2] == "car";
    const bool onStop = w.size() > 2 && w[2] == "stop";
    const bool framed = (w.size() > 2 && w[2] == "bus") || onCar || onStop;
    std::vector<double> numbers;
    for (size_t i = framed ? 3 : 2; i < w.size(); ++i) {
        char* end = nullptr;
        double number = std::strtod(w[i].c_str(), &end);
        if (end != w[i].c_str() && *end == '\0' && std::isfinite(number)) {
            numbers.push_back(number);
        }
    }
    if (w.size() != (framed ? 8u : 7u) || numbers.size() != 5 || numbers[4] < -60.0 || numbers[4] > 60.0) {
        return Fail(
            "given camera takes a place and a view: [bus|car|stop] X Y Z HEADING PITCH, in metres and degrees, the pitch -60 to 60; "
            "with bus, in the player bus's frame, with car in the nearest traffic car's, with stop in the next stop's");
    }
    auto rigs = game->Host().GetWorld().FindComponents<TaviqVehicleCameraController>();
    if (rigs.empty()) {
        return Fail("no drive camera to stand anywhere: the state is " + StateName());
    }
    auto& rig = *rigs.front();
    glm::vec3 at(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]), static_cast<float>(numbers[2]));
    glm::quat look = Engine::Maths::Euler({static_cast<float>(numbers[4]), static_cast<float>(numbers[3]), 0.0f});
    if (framed) {
        auto* states = game->Registry().Get<GameStateManager>();
        auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
        if (drive == nullptr || !drive->PlayerBus()) {
            return Fail("given camera bus needs a running drive: the state is " + StateName());
        }
        const Engine::Transform* frame = &drive->PlayerBus()->GetTransform();
        if (onStop) {
            auto stop = drive->PlayerRoute() ? drive->PlayerRoute()->GetCurrentStop() : Engine::Ref<BusStop>();
            if (!stop) {
                return Fail("given camera stop finds no stop ahead on the route");
            }
            frame = &stop->GetTransform();
        }
        if (onCar) {
            auto traffic = Pellacor::Flowmere::AITrafficController::Instance();
            const Engine::Transform* nearest = nullptr;
            float best = std::numeric_limits<float>::max();
            for (int i = 0; traffic && i < traffic->CarCount(); ++i) {
                auto car = traffic->GetTrafficCar(i);
                if (!car || !car->IsActive()) {
                    continue;
                }
                const float distance = glm::distance(car->GetTransform().Position(), frame->Position());
                if (distance < best) {
                    best = distance;
                    nearest = &car->GetTransform();
                }
            }
            if (nearest == nullptr) {
                return Fail("given camera car finds no traffic car on the road");
            }
            frame = nearest;
        }
        const Engine::Transform& bus = *frame;
        // Level with the road: the bus's lean would tip the picture.
        const glm::vec3 forward = bus.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::quat heading = Engine::Maths::Euler({0.0f, glm::degrees(std::atan2(forward.x, forward.z)), 0.0f});
        at = bus.Position() + heading * at;
        look = heading * look;
    }
    // The free camera starts from wherever the rig stands when it takes over, and stays there without input.
    if (rig.CurrentMode() == TaviqVehicleCameraController::Mode::FreeCamera) {
        rig.ToggleFreeCamera();
        Frame();
    }
    rig.GetTransform().SetPose(at, look);
    rig.ToggleFreeCamera();
    for (int i = 0; i < 3; ++i) {
        rig.GetTransform().SetPose(at, look);
        Frame();
    }
    return true;
}

bool Playtest::GivenBusAt(const std::vector<std::string>& w) {
    std::vector<float> numbers;
    for (size_t i = 2; i < w.size(); ++i) {
        char* end = nullptr;
        const double number = std::strtod(w[i].c_str(), &end);
        if (end != w[i].c_str() && *end == '\0' && std::isfinite(number) && std::abs(number) <= 100000.0) {
            numbers.push_back(static_cast<float>(number));
        }
    }
    if (w.size() != 5 || numbers.size() != 3) {
        return Fail("given bus-at takes a place in the town and a heading: X Z HEADING, in metres and degrees");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("given bus-at needs a running drive: the state is " + StateName());
    }
    Engine::Transform& bus = drive->PlayerBus()->GetTransform();
    // The ground is what the town's roads and land stand on; roofs and the bus itself are no ground.
    const int groundLayer = Engine::Physics::LayerFromName("RoadNetwork");
    const uint32_t groundMask = groundLayer >= 0 ? 1u << static_cast<uint32_t>(groundLayer) : Engine::Physics::kDefaultRaycastLayers;
    auto groundUnder = [groundMask](glm::vec3 point) -> std::optional<float> {
        auto hit = Engine::Physics::Raycast(point + glm::vec3(0.0f, 60.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 120.0f, groundMask);
        return hit ? std::optional<float>(hit->point.y) : std::nullopt;
    };
    // The bus keeps its own height over the ground: its origin is where its template puts it, not on the road.
    const auto groundHere = groundUnder(bus.Position());
    const glm::vec3 at(numbers[0], 0.0f, numbers[1]);
    const auto groundThere = groundUnder(at);
    if (!groundHere || !groundThere) {
        return Fail(fmt::format("given bus-at finds no ground under {} {}", numbers[0], numbers[1]));
    }
    auto body = bus.Owner().GetComponent<Engine::RigidBody>();
    // As the game puts a bus at a stop: an articulated bus's rear comes along behind it, where a pose written on the
    // front alone left it standing, and the joint between them flung both through the air.
    const glm::vec3 heading = Engine::Maths::Euler({0.0f, numbers[2], 0.0f}) * glm::vec3(0.0f, 0.0f, 1.0f);
    drive->PlayerBus()->SetPosition(at + glm::vec3(0.0f, *groundThere + bus.Position().y - *groundHere, 0.0f), heading, false, true);
    if (body) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    for (auto& rig : game->Host().GetWorld().FindComponents<TaviqVehicleCameraController>()) {
        rig->ResetCamera();
    }
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    // The town round the new place comes in before the script goes on, however fast the frames run.
    for (int i = 0; i < 600 && !CellStreamingManager::IsStable(); ++i) {
        Frame();
    }
    return true;
}

bool Playtest::GivenPassengers(const std::vector<std::string>& w) {
    char* end = nullptr;
    const long count = w.size() == 3 ? std::strtol(w[2].c_str(), &end, 10) : -1;
    if (w.size() != 3 || end == w[2].c_str() || *end != '\0' || count < 0 || count > 200) {
        return Fail("given passengers takes how many ride the player bus, 0 to 200");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    auto* passengers = game->Registry().Get<PassengerManager>();
    if (drive == nullptr || !drive->PlayerBus() || passengers == nullptr) {
        return Fail("given passengers needs a running drive: the state is " + StateName());
    }
    // Those beyond the seats stand; a bus that is full leaves the rest out.
    passengers->FillBusWithPassengers(drive->PlayerBus(), static_cast<int>(count));
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    return true;
}

}  // namespace Taviq::Kelvor
