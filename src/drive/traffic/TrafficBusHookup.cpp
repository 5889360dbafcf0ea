#include "drive/traffic/TrafficBusHookup.h"

#include <memory>

#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/TrafficSpawnManager.h"
#include "drive/traffic/YieldIntersectionManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "roadnet/RoadPosition.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

/// The game's network, kept by the network itself; the traffic only looks at it.
std::shared_ptr<const ERINetwork> Network() {
    try {
        return {std::shared_ptr<const ERINetwork>(), &ERINetwork::Instance()};
    } catch (const std::exception&) {
        return {};  // the network has logged which file is at fault
    }
}

}  // namespace

void HandBusToTraffic(Bus& bus, TrafficSpawnManager* spawnManager) {
    auto controller = Pellacor::Flowmere::AITrafficController::Instance();
    if (!controller) {
        return;  // a drive without traffic: nothing spawns, and nothing needs the network
    }
    Engine::Object& body = bus.Owner();
    Engine::Ref<Engine::Object> busObject(body);
    auto provider = std::make_shared<RoadPositionProviderTransform>(body.GetTransform(), true);
    // The network is read on first use, so that a drive without one says so only when something asks.
    auto roadPosition = [busObject, provider]() -> std::optional<RoadPosition> {
        const std::shared_ptr<const ERINetwork> network = busObject ? Network() : nullptr;
        if (!network) {
            return std::nullopt;
        }
        return provider->GetRoadPosition(*network);
    };
    controller->centerPoint = busObject;
    controller->busTransform = busObject;
    controller->busRb = body.GetComponent<Engine::RigidBody>();
    controller->busColliders.clear();
    // An articulated bus's rear part stands beside the bus in the scene: the cars must see it too, or they drive
    // into its tail and shove the whole bus along.
    for (Engine::Transform* part : {&body.GetTransform(), bus.GetBendyBusRear()}) {
        if (part == nullptr) {
            continue;
        }
        for (const auto& box : part->Owner().GetComponentsInChildren<Engine::BoxCollider>(false)) {
            if (!box->IsTrigger()) {
                controller->busColliders.push_back(box);
            }
        }
    }
    if (auto yield = controller->Owner().GetComponent<YieldIntersectionManager>()) {
        yield->network = Network();
        yield->busTransform = busObject;
        yield->busRoadPosition = roadPosition;
        Engine::Ref<Bus> ref(bus);
        yield->busLeavingStop = [ref] {
            return ref && static_cast<bool>(BusStopTrigger::CurrentBusStop()) && ref->getIndicatorState() == Vehicle::IndicatorStateLeft;
        };
    }
    if (spawnManager != nullptr) {
        spawnManager->network = Network();
        spawnManager->busRoadPosition = roadPosition;
    }
}

void ClearTrafficUnderBus() {
    if (auto controller = Pellacor::Flowmere::AITrafficController::Instance()) {
        controller->ReturnCarsUnderBus();
    }
}

void ClearTrafficAround(const RoadPosition& lane, const glm::vec3& point, float radius) {
    auto controller = Pellacor::Flowmere::AITrafficController::Instance();
    auto mapper = ERITrafficMapper::Instance();
    const std::shared_ptr<const ERINetwork> network = controller && mapper ? Network() : nullptr;
    if (!network) {
        return;  // a drive without traffic has nothing to clear
    }
    const float radiusSq = radius * radius;
    controller->ReturnAllOnRoutesNear(mapper->GetRoutesAround(*network, lane.RoadLaneReference, point, radiusSq), point, radiusSq);
}

}  // namespace Taviq::Kelvor
