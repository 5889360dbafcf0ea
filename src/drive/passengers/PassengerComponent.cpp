#include "drive/passengers/PassengerComponent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "drive/passengers/FadeValues.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

float SquaredLength(const glm::vec3& v) { return glm::dot(v, v); }

/// The layers whose colliders make an alighted passenger vanish: traffic and the city's buildings.
uint32_t DespawnMask() {
    uint32_t mask = 0;
    for (const char* name : {"HLOD", "Traffic"}) {
        if (int layer = Engine::Physics::LayerFromName(name); layer >= 0) {
            mask |= 1u << static_cast<uint32_t>(layer);
        }
    }
    return mask;
}

}  // namespace

void PassengerComponent::InitPassenger(const PassengerConfig& passengerConfig, const CharacterInfo& character,
                                       Engine::Ref<PassengerManager> manager) {
    config = passengerConfig;
    characterInfo = character;
    passengerManager = std::move(manager);
    GetTransform().SetLocalPosition(glm::vec3(0.0f));
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    CacheParts();
    initialised = true;
    SetFade(0.0f, 1.0f, {});
}

void PassengerComponent::CacheParts() {
    if (!cachedAnimator) {
        cachedAnimator = Owner().GetComponentInChildren<Engine::Animator>(true);
    }
    if (!cachedCollider) {
        cachedCollider = Owner().GetComponentInChildren<Engine::Collider>(true);
        cachedColliderAsCapsule = Owner().GetComponentInChildren<Engine::CapsuleCollider>(true);
        if (cachedColliderAsCapsule && Engine::Ref<Engine::Collider>(*cachedColliderAsCapsule) != cachedCollider) {
            cachedColliderAsCapsule.Reset();
        }
    }
}

void PassengerComponent::Start() {
    if (started) {
        return;
    }
    started = true;
    CacheParts();
    startPosition = GetTransform().Position();
    startRotation = GetTransform().Rotation();
    // A passenger that was seated before its first frame (topping up a bus) stays where it is.
    if (BoardingState == EBoardingState::None) {
        SetBusstopTarget();
        BoardingState = EBoardingState::Boarding;
    }
}

void PassengerComponent::SetBusstopTarget() {
    if (released || entering || BoardingState == EBoardingState::Boarded || BoardingState == EBoardingState::GotOff) {
        return;
    }
    boardingBus.Reset();
    boardingDoor = -1;
    targetPosition = startPosition;
    if (!walking && SquaredLength(targetPosition - GetTransform().Position()) > ArrivalTreshold) {
        StartWalk();
    }
}

void PassengerComponent::SetBusDoorTarget(Engine::Ref<Bus> bus, int door) {
    if (released) {
        return;
    }
    boardingBus = std::move(bus);
    boardingDoor = door;
    // Once fading out in a door the passenger is as good as aboard: it is counted for the door, not moved.
    if (entering || !boardingBus || door < 0 || door >= boardingBus->GetDoorCount()) {
        return;
    }
    auto doorObject = boardingBus->GetDoorTransform(door);
    glm::vec3 target = doorObject ? doorObject->GetTransform().Position() : boardingBus->GetTransform().Position();
    target.y = boardingBus->GetTransform().Position().y;
    targetPosition = target;
    if (!walking) {
        StartWalk();
    }
}

int PassengerComponent::GetPreferredBusDoor(int ignoredDoor) const {
    if (!boardingBus) {
        return -1;
    }
    int best = -1;
    float bestDistance = 0.0f;
    for (int door : boardingBus->GetOpenDoors()) {
        auto doorObject = boardingBus->GetDoorTransform(door);
        if (door == ignoredDoor || !doorObject) {
            continue;
        }
        const float distance = SquaredLength(doorObject->GetTransform().Position() - GetTransform().Position());
        if (best == -1 || distance < bestDistance) {
            best = door;
            bestDistance = distance;
        }
    }
    return best;
}

void PassengerComponent::TeleportToBusSeatAndSit(Engine::Ref<Bus> bus, const SeatTransform& seat) {
    if (!bus || released) {
        return;
    }
    walking = false;
    entering = false;
    Engine::Transform* rear = seat.isOnBendyPart ? bus->GetBendyBusRear() : nullptr;
    Owner().SetParent(rear ? &rear->Owner() : &bus->Owner(), false);
    boardingBus = bus;
    SetColliderActive(false);
    GetTransform().SetLocalPose(seat.Position, seat.Rotation);
    BoardingState = EBoardingState::Boarded;
    SetAnimatorBool("IsWalking", false);
    SetAnimatorBool("IsSitting", !seat.isStanding);
    SetCastShadows(false);
    SetSeenThroughGlass(true, !seat.isStanding);
    SetFade(0.0f, 1.0f, {});
}

void PassengerComponent::TeleportToBusDoorAndStop(const glm::vec3& doorPosition) {
    if (!boardingBus || released) {
        return;
    }
    walking = false;
    entering = false;
    Owner().SetParent(&boardingBus->Owner(), true);
    SetColliderActive(false);
    GetTransform().SetPosition(doorPosition);
    BoardingState = EBoardingState::Boarded;
    SetAnimatorBool("IsWalking", false);
    SetAnimatorBool("IsSitting", false);
    SetFade(0.0f, 1.0f, {});
}

void PassengerComponent::TeleportToBusDoorAndWalk(const glm::vec3& doorPosition, const glm::vec3& target) {
    if (released) {
        return;
    }
    const float height = boardingBus ? boardingBus->GetTransform().Position().y : doorPosition.y;
    const glm::quat facing = GetTransform().Rotation();
    Owner().SetParent(passengerManager ? &passengerManager->Owner() : nullptr, true);
    GetTransform().SetPose({doorPosition.x, height, doorPosition.z}, facing);
    targetPosition = target;
    BoardingState = EBoardingState::GotOff;
    boardingBus.Reset();
    boardingDoor = -1;
    entering = false;
    SetAnimatorBool("IsSitting", false);
    SetCastShadows(true);
    SetSeenThroughGlass(false, false);
    SetFade(0.0f, 1.0f, {});
    walking = false;
    StartWalk();
}

void PassengerComponent::Release() {
    if (released) {
        return;
    }
    walking = false;
    entering = false;
    SetAnimatorBool("IsWalking", false);
    SetFade(0.0f, [this] { Owner().Destroy(); });
    // Set after the fade so that nothing replaces its end any more.
    released = true;
}

void PassengerComponent::SetFade(float from, float target, std::function<void()> onEnd) {
    if (released) {
        return;
    }
    fadeCurrent = from;
    SetFade(target, std::move(onEnd));
    WriteFade();
}

void PassengerComponent::SetFade(float target, std::function<void()> onEnd) {
    if (released) {
        return;
    }
    fadeTarget = target;
    onFadeEnd = std::move(onEnd);
    fading = true;
}

void PassengerComponent::SetColliderActive(bool active) {
    if (cachedCollider) {
        cachedCollider->SetEnabled(active);
    }
}

void PassengerComponent::OnCollision() {
    if (DespawnOnCollision) {
        Owner().Destroy();
    }
}

void PassengerComponent::TriggerRandomIdleAnimation() {
    if (cachedAnimator && cachedAnimator->HasParameter("LookAround")) {
        cachedAnimator->SetTrigger("LookAround");
    }
}

void PassengerComponent::SetAnimatorBool(const char* name, bool value) {
    if (cachedAnimator && cachedAnimator->HasParameter(name)) {
        cachedAnimator->SetBool(name, value);
    }
}

void PassengerComponent::StartWalk() {
    if (released) {
        return;
    }
    walking = true;
    turning = false;
    SetAnimatorBool("IsWalking", true);
    SetColliderActive(false);
}

void PassengerComponent::StepWalk(float seconds) {
    const glm::vec3 direction = targetPosition - GetTransform().Position();
    if (SquaredLength(direction) <= ArrivalTreshold) {
        Arrive();
        return;
    }
    const glm::vec3 heading = Engine::Maths::Normalise(direction);
    const glm::vec3 level = Engine::Maths::Normalise({heading.x, 0.0f, heading.z});
    if (SquaredLength(level) > 0.0f) {
        GetTransform().SetRotation(Engine::Maths::LookRotation(level));
    }
    GetTransform().SetPosition(GetTransform().Position() + heading * config.PassengerSpeed * seconds);
}

void PassengerComponent::Arrive() {
    walking = false;
    if (boardingBus && boardingDoor >= 0 && BoardingState == EBoardingState::Boarding) {
        // Through the door: gone from sight first, then the manager seats it. The door is read when the fade ends,
        // as the counts may have moved it to another door meanwhile.
        entering = true;
        SetAnimatorBool("IsWalking", false);
        SetFade(0.0f, [this] {
            entering = false;
            if (passengerManager) {
                passengerManager->PassengerEntersBus(*this, boardingDoor);
            }
            EndWalk();
        });
        return;
    }
    // Back at its spot: it faces the way it waited again.
    turning = BoardingState == EBoardingState::Boarding && !boardingBus;
    EndWalk();
}

void PassengerComponent::EndWalk() {
    SetAnimatorBool("IsWalking", false);
    SetColliderActive(true);
    if (BoardingState == EBoardingState::Boarded) {
        SetColliderActive(false);
    } else if (BoardingState == EBoardingState::GotOff) {
        Release();
    }
}

void PassengerComponent::StepFade(float seconds) {
    const float step = fadeSpeed * seconds;
    if (std::abs(fadeTarget - fadeCurrent) >= step) {
        fadeCurrent += fadeTarget > fadeCurrent ? step : -step;
        WriteFade();
        return;
    }
    fadeCurrent = fadeTarget;
    fading = false;
    WriteFade();
    auto end = std::move(onFadeEnd);
    onFadeEnd = nullptr;
    if (end) {
        end();
    }
}

void PassengerComponent::WriteFade() {
    if (!initialised) {
        return;
    }
    // Fully shown in the street the figure needs no values of its own; fading, or aboard, it shares those of its step
    // of the fade and its place. Either way it draws in one batch with others of its look.
    const auto values = FadeValues(fadeCurrent, litAboard);
    for (const auto& renderer : fadeRenderer) {
        if (renderer) {
            renderer->values = values;
        }
    }
}

void PassengerComponent::SetCastShadows(bool cast) {
    for (const auto& renderer : shadowCasters) {
        if (renderer) {
            renderer->castShadows = cast;
        }
    }
}

void PassengerComponent::SetSeenThroughGlass(bool aboard, bool seated) {
    litAboard = aboard;
    WriteFade();
    Engine::Ref<Engine::LodGroup> bus;
    if (aboard && Owner().Parent()) {
        // The bus's own levels (of the part the passenger rides in), not those of the passengers beside it.
        for (const auto& group : Owner().Parent()->GetComponentsInChildren<Engine::LodGroup>(true)) {
            if (!group->Owner().GetComponentInParent<PassengerComponent>()) {
                bus = group;
                break;
            }
        }
    }
    for (const auto& figure : Owner().GetComponentsInChildren<Engine::LodGroup>(true)) {
        // The figure's plainest level; seated, the one without legs, which only a figure seen through glass has.
        const bool glassLevel = !figure->levels.empty() && std::isinf(figure->levels.back().distance);
        // A part with no levels of its own (an articulated bus's rear, whose body the front's levels hold, and whose
        // panes the front's openings do not list) leaves the figure enclosed in itself: seen as through the glass
        // from anywhere outside it, where it was drawn as though it stood in the street.
        figure->enclosure = bus || !aboard ? bus : figure;
        figure->enclosedLevel =
            seated && glassLevel ? static_cast<int>(figure->levels.size()) - 1 : std::max(figure->LevelAt(seenStandingAs, 1.0f, -1), 0);
    }
}

void PassengerComponent::DespawnByOverlap() {
    if (!DespawnOnCollision || !cachedColliderAsCapsule || released) {
        return;
    }
    const uint32_t mask = DespawnMask();
    if (mask == 0) {
        return;
    }
    const Engine::CapsuleCollider& capsule = *cachedColliderAsCapsule;
    const Engine::Transform& frame = capsule.GetTransform();
    const glm::vec3 half(0.0f, capsule.Height() * 0.5f - capsule.Radius(), 0.0f);
    // The capsule as three spheres along its axis: both ends and the middle.
    for (const glm::vec3& local : {capsule.Centre() - half, capsule.Centre(), capsule.Centre() + half}) {
        if (!Engine::Physics::OverlapSphere(frame.TransformPoint(local), capsule.Radius(), mask).empty()) {
            Release();
            return;
        }
    }
}

void PassengerComponent::FixedUpdate() { DespawnByOverlap(); }

void PassengerComponent::Update() {
    const float seconds = Engine::Time::Delta();
    if (!walking && BoardingState == EBoardingState::None && passengerManager) {
        // Waiting at the kerb: a bus that pulls in close makes room for itself, and the person steps back from it.
        const glm::vec3 at = GetTransform().Position();
        if (const glm::vec3 clear = passengerManager->BusClearance().StepFrom(at, seconds); clear != at) {
            GetTransform().SetPosition(clear);
        }
    }
    if (walking) {
        StepWalk(seconds);
    } else if (turning) {
        const glm::quat now = GetTransform().Rotation();
        GetTransform().SetRotation(glm::slerp(now, startRotation, std::min(1.0f, TurnRate * seconds)));
        turning = std::abs(glm::dot(now, startRotation)) < 0.9999f;
    }
    if (fading) {
        StepFade(seconds);
    }
}

}  // namespace Taviq::Kelvor
