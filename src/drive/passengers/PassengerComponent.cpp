#include "drive/passengers/PassengerComponent.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "drive/passengers/PassengerManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {
float SquaredLength(const glm::vec3& v) { return glm::dot(v, v); }
}  // namespace

void PassengerComponent::InitPassenger(const PassengerConfig& passengerConfig, const CharacterInfo& character,
                                       Engine::Ref<PassengerManager> manager) {
    config = passengerConfig;
    characterInfo = character;
    passengerManager = std::move(manager);
    fadeCurrent = 0.0f;
    SetFade(1.0f);
}

void PassengerComponent::Start() {
    if (started) {
        return;
    }
    started = true;
    startPosition = GetTransform().Position();
    if (BoardingState == EBoardingState::None) {
        SetBusstopTarget();
        BoardingState = EBoardingState::Boarding;
    }
}

void PassengerComponent::SetBusstopTarget() {
    if (released || BoardingState == EBoardingState::Boarded || BoardingState == EBoardingState::GotOff) {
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
    if (!boardingBus || door < 0 || door >= boardingBus->GetDoorCount()) {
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

void PassengerComponent::TeleportToBusSeatAndSit(Engine::Ref<Bus> bus, const glm::vec3& seatPosition) {
    if (!bus || released) {
        return;
    }
    walking = false;
    Owner().SetParent(&bus->Owner(), false);
    boardingBus = bus;
    GetTransform().SetLocalPosition(seatPosition);
    BoardingState = EBoardingState::Boarded;
    fadeCurrent = 0.0f;
    SetFade(1.0f);
}

void PassengerComponent::TeleportToBusDoorAndStop(const glm::vec3& doorPosition) {
    if (!boardingBus || released) {
        return;
    }
    walking = false;
    Owner().SetParent(&boardingBus->Owner(), true);
    GetTransform().SetPosition(doorPosition);
    BoardingState = EBoardingState::Boarded;
    fadeCurrent = 0.0f;
    SetFade(1.0f);
}

void PassengerComponent::TeleportToBusDoorAndWalk(const glm::vec3& doorPosition, const glm::vec3& target) {
    if (released) {
        return;
    }
    const float height = boardingBus ? boardingBus->GetTransform().Position().y : doorPosition.y;
    Owner().SetParent(nullptr, true);
    GetTransform().SetPosition({doorPosition.x, height, doorPosition.z});
    targetPosition = target;
    BoardingState = EBoardingState::GotOff;
    boardingBus.Reset();
    boardingDoor = -1;
    fadeCurrent = 0.0f;
    SetFade(1.0f);
    StartWalk();
}

void PassengerComponent::Release() {
    if (released) {
        return;
    }
    walking = false;
    SetFade(0.0f, [this] { Owner().Destroy(); });
    // Set after the fade so that nothing replaces its end any more.
    released = true;
}

void PassengerComponent::SetFade(float target, std::function<void()> onEnd) {
    if (released) {
        return;
    }
    fadeTarget = target;
    onFadeEnd = std::move(onEnd);
    fading = true;
}

void PassengerComponent::StartWalk() { walking = true; }

void PassengerComponent::Arrive() {
    walking = false;
    if (boardingBus && boardingDoor >= 0 && BoardingState == EBoardingState::Boarding) {
        const int door = boardingDoor;
        SetFade(0.0f, [this, door] {
            if (passengerManager) {
                passengerManager->PassengerEntersBus(*this, door);
            }
        });
    } else if (BoardingState == EBoardingState::GotOff) {
        Release();
    }
}

void PassengerComponent::Update() {
    const float dt = Engine::Time::Delta();
    if (walking) {
        glm::vec3 direction = targetPosition - GetTransform().Position();
        direction.y = 0.0f;
        if (SquaredLength(direction) <= ArrivalTreshold) {
            Arrive();
        } else {
            const glm::vec3 heading = glm::normalize(direction);
            GetTransform().SetRotation(glm::quatLookAt(-heading, glm::vec3(0.0f, 1.0f, 0.0f)));
            GetTransform().SetPosition(GetTransform().Position() + heading * config.PassengerSpeed * dt);
        }
    }
    if (fading) {
        const float step = fadeSpeed * dt;
        if (std::abs(fadeTarget - fadeCurrent) >= step && step > 0.0f) {
            fadeCurrent += fadeTarget > fadeCurrent ? step : -step;
        } else if (step > 0.0f) {
            fadeCurrent = fadeTarget;
            fading = false;
            auto end = std::move(onFadeEnd);
            onFadeEnd = nullptr;
            if (end) {
                end();
            }
        }
    }
}

}  // namespace Taviq::Kelvor
