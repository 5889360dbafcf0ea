#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/BusCollisionHandler.h"

namespace Engine {
class Animator;
class Camera;
class Collider;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

/// How far the camera was from a decorative figure when it was last looked at.
enum class DecorativePedestrianState : int32_t {
    None = 0,             ///< not looked at yet
    InCullRange = 1,      ///< far away: the figure is released
    InSpawnRange = 2,     ///< near enough to be there, too far to move
    InAnimatioRange = 3,  ///< near: the figure plays its animation
};

/// A figure placed in a scene that stands or sits where it is. It is only made while the camera is within the cull
/// distance of the manager, and only moves while the camera is within its animation distance.
class DecorativePedestrian : public Engine::Component, public IBusCollisionPedestrian {
public:
    static constexpr float DefaultCullDistanceTolerance = 10.0f;  ///< m², added to the squared cull distance for releasing

    std::vector<std::string> possibleCharacters;  ///< addresses of figure templates
    int overrideMesh = -1;                        ///< -1 takes a template at random, else the one at that index
    std::string characterAnimation = "Idle";      ///< the animator state played
    std::string animationParam;                   ///< an animator bool set while playing; none when empty
    float cullDistanceTolerance = DefaultCullDistanceTolerance;

    /// Makes, releases, starts or stops the figure for a camera at `camera`; the squares are of metres.
    [[nodiscard]] DecorativePedestrianState UpdateByDist(const glm::vec3& camera, float cullSq, float animationSq);
    void SpawnCharacter(const std::string& address);
    void PlayAnimation(const Engine::Ref<Engine::Animator>& animator);
    void StopAnimation(const Engine::Ref<Engine::Animator>& animator);

    [[nodiscard]] bool HasCharacter() const { return characterHandle.IsValid(); }
    [[nodiscard]] bool IsAnimating() const { return isAnimating; }
    [[nodiscard]] const Engine::Ref<Engine::Animator>& CharacterAnimator() const { return characterAnimator; }
    /// The body of the figure that the bus and walkers meet, while it is there and switched on; none otherwise.
    [[nodiscard]] Engine::Ref<Engine::Collider> FigureCollider() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void CharacterArrived();
    void ReleaseCharacter();
    void SetColliderEnabled(bool enabled);

    Engine::AssetHandle<Engine::Object> characterHandle;
    Engine::Ref<Engine::Animator> characterAnimator;
    Engine::Ref<Engine::Collider> cachedCollider;
    bool isAnimating = false;
    bool warnedEmpty = false;
};

/// Looks at the scene's decorative figures a few at a time each frame: four lists by their last state, each with a
/// budget a frame, each taken up where the last frame left it.
class DecorativePedestrianManager : public Engine::Component {
public:
    float cullDistance = 75.0f;       ///< m: figures farther from the camera are released
    float animationDistance = 20.0f;  ///< m: figures nearer move
    int needUpdateLimit = 10;
    int culldLimit = 5;
    int spawnedLimit = 1;
    int animatingLimit = 1;

    /// The manager that figures register with: the last one made.
    [[nodiscard]] static Engine::Ref<DecorativePedestrianManager> Instance();
    void Register(DecorativePedestrian& figure);

    [[nodiscard]] size_t CountIn(DecorativePedestrianState state) const;
    /// The main camera's position, the camera looked up again at most once a frame.
    [[nodiscard]] static std::optional<glm::vec3> GetCameraPosition();

    void Update() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using List = std::list<Engine::Ref<DecorativePedestrian>>;
    struct Visited {
        List list;
        List::iterator cursor;
        bool hasCursor = false;
    };

    void UpdateList(Visited& visited, int budget, DecorativePedestrianState state, const glm::vec3& camera, float cullSq,
                    float animationSq);
    [[nodiscard]] Visited& ListOf(DecorativePedestrianState state);

    Visited needUpdate;
    Visited culled;
    Visited spawned;
    Visited animating;
};

}  // namespace Taviq::Kelvor
