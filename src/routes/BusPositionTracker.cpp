/*
 * Caches the target bus's pose and road position. Setting a bus, directly or through the spawn
 * event, replaces the provider and the rear part and refreshes at once. Without a bus a refresh
 * stops early and the old values stay, so readers need `HasValidBus` first.
 */
#include "routes/BusPositionTracker.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

void BusPositionTracker::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> /*route*/) {
    if (gameplayEvent == GameplayEvent::BusSpawn) {
        SetTargetBus(std::move(bus));
    }
}

void BusPositionTracker::SetTargetBus(Engine::Ref<Bus> bus) {
    targetBus = std::move(bus);
    provider = targetBus ? std::make_unique<RoadPositionProviderTransform>(targetBus->GetTransform(), false) : nullptr;
    auto rearPart = targetBus ? targetBus->GetBendyBusRearPart() : Engine::Ref<BendyBusRear>();
    rear = rearPart ? Engine::Ref<Engine::Object>(rearPart->Owner()) : Engine::Ref<Engine::Object>();
    ForceUpdate();
}

void BusPositionTracker::ForceUpdate() {
    hasValidBus = static_cast<bool>(targetBus);
    if (!HasValidBus()) {
        return;
    }
    try {
        busRoadPosition = provider ? provider->GetRoadPosition(ERINetwork::Instance()) : std::nullopt;
    } catch (const std::exception&) {
        busRoadPosition.reset();  // no road anywhere near, or no network: the bus is off it
    }
    // Read outside the try block, so a bus off the network still gets a fresh pose.
    const Engine::Transform& body = targetBus->GetTransform();
    busPosition = body.Position();
    busRotation = body.Rotation();
    busForward = body.Forward();
    hasValidRear = static_cast<bool>(rear);
    if (hasValidRear) {
        const Engine::Transform& back = rear->GetTransform();
        busRearPosition = back.Position();
        busRearRotation = back.Rotation();
        busRearForward = back.Forward();
    }
}

void BusPositionTracker::UpdateIfRequired() {
    if (lastUpdateFrame == Engine::Time::Frame()) {
        return;
    }
    ForceUpdate();
    // The frame is marked only when a bus was found, so until then each call tries again.
    // `ForceUpdate` alone leaves no mark, and a later call in the same frame refreshes once more.
    if (HasValidBus()) {
        lastUpdateFrame = Engine::Time::Frame();
    }
}

}  // namespace Taviq::Kelvor
