// `trace FILE|off`: one line a frame of what the run's outcome rests on, so that two runs of one seed and script
// can be compared line by line and the first frame where they part is found.

#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "content/Game.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/traffic/AITrafficController.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusRoute.h"
#include "routes/GameRandom.h"
#include "routes/Navigation.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

bool Playtest::Trace(const std::string& target) {
    trace.reset();
    if (target == "off") {
        return true;
    }
    trace = std::make_unique<std::ofstream>(target, std::ios::trunc);
    if (!*trace) {
        trace.reset();
        return Fail("cannot write " + target);
    }
    return true;
}

void Playtest::TraceFrame() {
    // Positions to a tenth of a millimetre: finer than any rule looks, coarse enough to read.
    std::string line = fmt::format("{} {:.4f} {}", game->Host().Frames(), Engine::Time::GameTime(), StateName());
    // A copy of the shared generator shows whether both runs have drawn the same numbers, without drawing one.
    Engine::Random generator = GameRandom();
    line += fmt::format(" r{:08x}", generator.NextBits());
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive != nullptr && drive->PlayerBus()) {
        const Engine::Transform& bus = drive->PlayerBus()->GetTransform();
        const glm::vec3 at = bus.Position();
        const glm::quat turn = bus.Rotation();
        line += fmt::format(" bus {:.4f} {:.4f} {:.4f} {:.4f} {:.4f}", at.x, at.y, at.z, turn.w, turn.y);
        // What the pedals ask of the physics and what it makes of it.
        if (const auto controller = drive->PlayerBus()->Owner().GetComponent<VehicleController>()) {
            line += fmt::format(" pedals {:.2f} {:.2f} {:.3f}", controller->throttleInput, controller->brakeInput, controller->Speed());
        }
        if (const auto& route = drive->PlayerRoute()) {
            line += fmt::format(" stop {}", route->GetCurrentStopID());
        }
        if (auto* passengers = game->Registry().Get<PassengerManager>()) {
            line += fmt::format(" in {}", passengers->AmountOfPassengersInBus());
        }
        // The way the arrows lead, road by road (R and L the side driven), from where the bus is on it.
        if (const auto navigator = drive->Navigator(); navigator && navigator->CurrentNavigationPath()) {
            const auto& way = *navigator->CurrentNavigationPath();
            line += way.pathChangedThisFrame ? " way*" : " way";
            if (way.path) {
                const auto& segments = way.path->path.Segments();
                for (size_t i = static_cast<size_t>(way.path->position.Index()); i < segments.size(); ++i) {
                    if (const auto& lane = segments[i].RoadLaneRefEnd()) {
                        line += fmt::format(" {}{}", lane->roadId, lane->side == ERIRoadSide::Right ? 'R' : 'L');
                    }
                }
            }
        }
        // Which way the bus and the drive's camera face, in degrees from north towards east: how far the view trails.
        auto yaw = [](const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); };
        for (auto& rig : game->Host().GetWorld().FindComponents<TaviqVehicleCameraController>()) {
            const Engine::Transform& eye = rig->SelfCamera() ? rig->SelfCamera()->GetTransform() : rig->GetTransform();
            line += fmt::format(" view {:.2f} {:.2f}", yaw(bus.Forward()), yaw(eye.Forward()));
        }
    }
    if (auto traffic = Pellacor::Flowmere::AITrafficController::Instance()) {
        line += fmt::format(" cars {}", traffic->CurrentDensity());
        for (int i = 0; i < traffic->CarCount(); ++i) {
            const auto& car = traffic->CarState(i);
            // Where it is, how far right of its lane, and whether it reverses out of the bus's way.
            if (car.isActive) {
                const glm::vec3 heading = car.rotation * glm::vec3(0, 0, 1);
                line += fmt::format(" {}:{}:{:.4f},{:.4f}:{:.2f}{}:{}:{:.1f}:{:.1f}", i, car.routeIndex, car.position.x, car.position.z,
                                    traffic->LaneOffset(i), car.backingOff ? "b" : "", car.currentWaypoint,
                                    glm::degrees(std::atan2(heading.x, heading.z)), car.steerAngle);
            }
        }
    }
    *trace << line << '\n';
}

}  // namespace Taviq::Kelvor
