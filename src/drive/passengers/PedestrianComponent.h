#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "drive/passengers/KeepClearOfBus.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/BusCollisionHandler.h"

namespace Engine {
class Animator;
class MaterialValues;
class MeshRenderer;
class Random;
}  // namespace Engine

namespace Taviq::Kelvor {

/// How one walker walks.
struct PedestrianConfig {
    std::vector<glm::vec3> path;  ///< the points walked, in order
    float speed = 1.2f;           ///< m/s
    bool walkPingPong = true;     ///< back and forth between the ends; false walks the points in a loop
    int startIndex = 0;           ///< the point it starts on
    bool walkBackwards = false;   ///< faces away from where it walks
};

/// Walks a figure of the pedestrian pool along its path, back and forth, with its walk animation on, stepping clear of
/// the bus where it comes close.
class PedestrianComponent : public Engine::Component, public IBusCollisionPedestrian {
public:
    static constexpr float WayPointTolerance = 1.0f;  ///< m; a point counts as reached inside it

    [[nodiscard]] const PedestrianConfig& Config() const { return pedestrianConfig; }
    void SetConfig(PedestrianConfig config);
    [[nodiscard]] int CurrentWaypoint() const { return currentWaypoint; }
    [[nodiscard]] int Direction() const { return direction; }
    [[nodiscard]] glm::vec3 Position() const;

    /// Stands on the start point facing a neighbour of it chosen at random, and picks a direction at random.
    void TeleportToStartPathPoint(Engine::Random& random);
    /// Stands on the first point facing the second.
    void TeleportToPathStart();
    void SetWalkingAnim(bool walking);
    /// Appears over that many seconds, through the figure's dither fade; 0 shows it at once.
    void FadeIn(float seconds);
    [[nodiscard]] bool IsFading() const { return fade < 1.0f; }

    /// The bus whose body the walker keeps clear of; none keeps clear of nothing.
    void KeepClearOf(const Bus* bus) { clearOf.SetBus(bus); }

    /// One frame of walking: `seconds` of game time.
    void Walk(float seconds);
    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ChooseNextPoint();
    void Face(const glm::vec3& direction);
    void StepFade(float seconds);
    void ShowFade(float visible);

    PedestrianConfig pedestrianConfig;
    int currentWaypoint = 0;
    int direction = 1;
    float wayPointToleranceSqr = WayPointTolerance * WayPointTolerance;  ///< m²
    Engine::Ref<Engine::Animator> animator;
    std::vector<Engine::Ref<Engine::MeshRenderer>> renderers;
    float fade = 1.0f;
    float fadeRate = 0.0f;  ///< visibility a second
    KeepClearOfBus clearOf;
};

}  // namespace Taviq::Kelvor
