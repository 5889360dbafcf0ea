#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

class Bus;
class PassengerManager;

/// Where a passenger stands in its journey.
enum class EBoardingState : int32_t { None = 0, Waiting = 1, Boarding = 2, Boarded = 3, Unboarding = 4, GotOff = 5 };

/// Who a passenger is; it also chooses the voice of its lines.
struct CharacterInfo {
    enum class Age : int32_t { Young = 0, Old = 1 };
    enum class Gender : int32_t { Male = 0, Female = 1 };
    Age age = Age::Young;
    Gender gender = Gender::Male;
    bool operator==(const CharacterInfo&) const = default;
};

struct PassengerConfig {
    float PassengerSpeed = 1.4f;  ///< m/s
};

/// One passenger figure: it walks to its spot at the stop or to a door, fades in and out, sits, alights and
/// removes itself once released.
class PassengerComponent : public Engine::Component {
public:
    static constexpr float ArrivalTreshold = 0.9f;  ///< m², squared distance at which a walk has arrived

    float fadeSpeed = 2.0f;  ///< visibility per second
    bool DespawnOnCollision = false;
    EBoardingState BoardingState = EBoardingState::None;

    void InitPassenger(const PassengerConfig& config, const CharacterInfo& character, Engine::Ref<PassengerManager> manager);
    [[nodiscard]] const CharacterInfo& Character() const { return characterInfo; }

    /// Back to its spot at the stop.
    void SetBusstopTarget();
    /// Walks to that door of the bus; a door of -1 only records the bus.
    void SetBusDoorTarget(Engine::Ref<Bus> bus, int door);
    /// The nearest open door other than `ignoredDoor`; -1 without a bus or a door.
    [[nodiscard]] int GetPreferredBusDoor(int ignoredDoor) const;
    /// Onto a seat, given in the bus's space.
    void TeleportToBusSeatAndSit(Engine::Ref<Bus> bus, const glm::vec3& seatPosition);
    /// Stands in a door, at that world position.
    void TeleportToBusDoorAndStop(const glm::vec3& doorPosition);
    /// Out of the door, then walks to the target and removes itself there.
    void TeleportToBusDoorAndWalk(const glm::vec3& doorPosition, const glm::vec3& target);
    /// Fades out and is destroyed. The walk stops, and nothing seats or moves it any more.
    void Release();
    [[nodiscard]] bool IsReleased() const { return released; }
    /// 1 fully visible, 0 invisible; the change runs at `fadeSpeed`, and `onEnd` runs once when it is reached.
    void SetFade(float target, std::function<void()> onEnd = {});
    [[nodiscard]] float Fade() const { return fadeCurrent; }
    [[nodiscard]] bool IsWalking() const { return walking; }
    [[nodiscard]] const Engine::Ref<Bus>& BoardingBus() const { return boardingBus; }
    [[nodiscard]] int BoardingDoor() const { return boardingDoor; }

    void Update() override;

protected:
    void Start() override;

private:
    void StartWalk();
    void Arrive();

    PassengerConfig config;
    CharacterInfo characterInfo;
    Engine::Ref<PassengerManager> passengerManager;
    Engine::Ref<Bus> boardingBus;
    int boardingDoor = -1;
    glm::vec3 startPosition{0.0f};
    glm::vec3 targetPosition{0.0f};
    bool started = false;
    bool walking = false;
    bool fading = false;
    float fadeCurrent = 1.0f;
    float fadeTarget = 1.0f;
    std::function<void()> onFadeEnd;
    bool released = false;
};

}  // namespace Taviq::Kelvor
