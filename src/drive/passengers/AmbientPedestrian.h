#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "vehicle/BusCollisionHandler.h"

namespace Taviq::Kelvor {

/// A figure placed in a scene that walks a fixed list of points, round in a loop or back and forth.
class AmbientPedestrian : public Engine::Component, public IBusCollisionPedestrian {
public:
    std::vector<glm::vec3> wayPoints;  ///< world, m
    bool isPingPongRoute = false;
    float wayPointTolerance = 1.0f;  ///< m; a point counts as reached inside it
    float pedestrianSpeed = 1.0f;    ///< m/s

    [[nodiscard]] int CurrentWaypoint() const { return currentWaypoint; }
    /// One frame of walking: `seconds` of game time.
    void Walk(float seconds);
    void Update() override;

protected:
    void Start() override;

private:
    void ChooseNextPoint();

    float wayPointToleranceSqr = 1.0f;  ///< m²
    int currentWaypoint = 0;
    int direction = 1;
};

}  // namespace Taviq::Kelvor
