#pragma once

#include <cstdint>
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
    /// m from the line to the kerb's edge, positive with the kerb on the line's right seen from its first point, negative
    /// on its left; 0 where no kerb is known. Stepping round something, the walker keeps its body on the pavement.
    float kerb = 0.0f;
};

/// Walks a figure of the pedestrian pool along its path, back and forth, with its walk animation on, stepping clear of
/// the bus where it comes close and round whoever and whatever stands in its way.
class PedestrianComponent : public Engine::Component, public IBusCollisionPedestrian {
public:
    static constexpr float WayPointTolerance = 1.0f;  ///< m; a point counts as reached inside it
    static constexpr float kLookAhead = 1.8f;         ///< m ahead that a walker looks for what stands in its way
    static constexpr float kBodyRadius = 0.35f;       ///< m round its middle that it keeps clear of what stands
    static constexpr float kLookHeight = 0.9f;        ///< m over its feet that it looks: a seat, a table, a person's middle
    static constexpr float kAsideSpeed = 0.9f;        ///< m/s that it steps aside, and half that back onto its line
    static constexpr float kMostAside = 1.0f;         ///< m beside its line that it steps at most
    static constexpr float kStepLook = 0.7f;          ///< m either side that it looks for which way round has more room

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
    /// The layers of what the walker steps round: people standing and sitting about, tables, posts, shelters, trees,
    /// and the bins and bollards that stand as triggers; 0 walks straight through everything.
    void StepRound(uint32_t layerMask) { obstacleMask = layerMask; }
    /// m to the right of its line that it walks now, stepping round something; negative to the left.
    [[nodiscard]] float Aside() const { return aside; }

    /// One frame of walking: `seconds` of game time.
    void Walk(float seconds);
    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ChooseNextPoint();
    /// Steps aside, away from what stands in the way ahead along `heading`, or back onto its line once past it.
    void StepAside(const glm::vec3& here, const glm::vec3& heading, float seconds);
    /// m that it may step aside to `side`, +1 its right and -1 its left as it walks now.
    [[nodiscard]] float MostAside(float side) const;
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
    uint32_t obstacleMask = 0;
    float aside = 0.0f;     ///< m right of its line, negative to the left
    float clearFor = 0.0f;  ///< s since its way ahead was last blocked
    bool waiting = false;   ///< the bus holds it up, and it stands
};

}  // namespace Taviq::Kelvor
