#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "drive/passengers/CharacterInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Animator;
class CapsuleCollider;
class Collider;
class MaterialValues;
class MeshRenderer;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class PassengerManager;
struct SeatTransform;

/// Where a passenger stands in its journey.
enum class EBoardingState : int32_t { None = 0, Waiting = 1, Boarding = 2, Boarded = 3, Unboarding = 4, GotOff = 5 };

/// Tuning shared by every passenger of a drive.
struct PassengerConfig {
    int RandomAnimationMinTime = 4;  ///< s
    int RandomAnimationMaxTime = 9;  ///< s
    int IdleAnimationCount = 4;
    float PassengerSpeed = 1.4f;  ///< m/s
};

/// One passenger figure: it walks to its spot at the stop or to a door, fades in and out through the shader value
/// "_DitherFade" (one set of values shared by all its renderers while it fades), sits, stands in a door, alights and
/// removes itself once released.
class PassengerComponent : public Engine::Component {
public:
    static constexpr float ArrivalTreshold = 0.9f;  ///< m², squared distance at which a walk has arrived
    static constexpr float TurnRate = 4.0f;         ///< share of the remaining turn a second

    // Template data.
    float fadeSpeed = 2.0f;  ///< visibility per second
    std::vector<Engine::Ref<Engine::MeshRenderer>> fadeRenderer;
    /// Those of `fadeRenderer` that cast shadows in the street (the figure's shadow casters).
    std::vector<Engine::Ref<Engine::MeshRenderer>> shadowCasters;
    /// m: standing aboard and seen through the glass from outside, a passenger is drawn as from this far.
    float seenStandingAs = 40.0f;

    /// Set for a passenger who alighted away from a stop: it goes as soon as it touches traffic or buildings.
    bool DespawnOnCollision = false;
    EBoardingState BoardingState = EBoardingState::None;

    /// Takes the manager's tuning and its character, stands at its parent's origin and fades in.
    void InitPassenger(const PassengerConfig& config, const CharacterInfo& character, Engine::Ref<PassengerManager> manager);
    [[nodiscard]] const CharacterInfo& Character() const { return characterInfo; }
    [[nodiscard]] const PassengerConfig& Config() const { return config; }

    /// Back to its spot at the stop; ignored once it is on its way into the bus, seated or off.
    void SetBusstopTarget();
    /// Walks to that door of the bus; a door of -1 only records the bus.
    void SetBusDoorTarget(Engine::Ref<Bus> bus, int door);
    /// The nearest open door other than `ignoredDoor`; -1 without a bus or a door.
    [[nodiscard]] int GetPreferredBusDoor(int ignoredDoor) const;
    /// Onto a seat of the bus (of its rear part for a rear seat), and fades in there.
    void TeleportToBusSeatAndSit(Engine::Ref<Bus> bus, const SeatTransform& seat);
    /// Stands in a door of the recorded bus at that world position, and fades in there.
    void TeleportToBusDoorAndStop(const glm::vec3& doorPosition);
    /// Out of the door at the bus's height, then walks to the target and releases itself there.
    void TeleportToBusDoorAndWalk(const glm::vec3& doorPosition, const glm::vec3& target);
    /// Fades out and is destroyed. The walk stops, and nothing seats, moves or fades it any more.
    void Release();
    [[nodiscard]] bool IsReleased() const { return released; }

    /// 1 fully visible, 0 invisible; the change runs at `fadeSpeed`, and `onEnd` runs once when it is reached. A
    /// fade that is running takes over the new target and end.
    void SetFade(float from, float target, std::function<void()> onEnd);
    void SetFade(float target, std::function<void()> onEnd = {});
    [[nodiscard]] float Fade() const { return fadeCurrent; }
    [[nodiscard]] bool IsFading() const { return fading; }

    void SetColliderActive(bool active);
    /// Destroys it at once when it despawns on collision.
    void OnCollision();
    /// The figure looks about for a moment.
    void TriggerRandomIdleAnimation();

    [[nodiscard]] bool IsWalking() const { return walking; }
    /// On its way through a door: fading out there before it is seated.
    [[nodiscard]] bool IsEntering() const { return entering; }
    [[nodiscard]] const Engine::Ref<Bus>& BoardingBus() const { return boardingBus; }
    [[nodiscard]] int BoardingDoor() const { return boardingDoor; }
    [[nodiscard]] const glm::vec3& TargetPosition() const { return targetPosition; }

    void FixedUpdate() override;
    void Update() override;

protected:
    void Start() override;

private:
    void CacheParts();
    void StartWalk();
    void StepWalk(float seconds);
    void Arrive();
    void EndWalk();
    void StepFade(float seconds);
    void WriteFade();
    /// Aboard, the bus's own shadow covers a passenger's, which would only cost the shadow pass.
    void SetCastShadows(bool cast);
    /// Aboard, seen from outside only through the bus's tinted glass: drawn there as from `seenStandingAs`, seated
    /// without the legs that the seats hide.
    void SetSeenThroughGlass(bool aboard, bool seated);
    void SetAnimatorBool(const char* name, bool value);
    void DespawnByOverlap();

    PassengerConfig config;
    CharacterInfo characterInfo;
    Engine::Ref<PassengerManager> passengerManager;
    Engine::Ref<Bus> boardingBus;
    int boardingDoor = -1;
    glm::vec3 startPosition{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< how it stood at its spot: it turns back so there
    glm::vec3 targetPosition{0.0f};
    Engine::Ref<Engine::Animator> cachedAnimator;
    Engine::Ref<Engine::Collider> cachedCollider;
    Engine::Ref<Engine::CapsuleCollider> cachedColliderAsCapsule;
    bool initialised = false;  ///< by `InitPassenger`, before which its fade is left alone
    std::function<void()> onFadeEnd;
    float fadeCurrent = 1.0f;
    bool litAboard = false;  ///< in a bus, lit by its saloon (see `FadeValues`)
    float fadeTarget = 1.0f;
    bool started = false;
    bool walking = false;
    bool entering = false;
    bool fading = false;
    bool turning = false;  ///< back to `startRotation`, after walking back to its spot
    bool released = false;
};

}  // namespace Taviq::Kelvor
