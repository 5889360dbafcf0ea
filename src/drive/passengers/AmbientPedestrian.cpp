/*
 * Walks a figure in straight lines from waypoint to waypoint, turning it the way it goes. Walk
 * heads for the current point and, once within the tolerance, has ChooseNextPoint pick another and
 * sets off for it in the same frame.
 */
#include "drive/passengers/AmbientPedestrian.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {

void AmbientPedestrian::Start() {
    // Squared once to spare Walk a root; changing the tolerance later has no effect.
    wayPointToleranceSqr = wayPointTolerance * wayPointTolerance;
    if (wayPoints.empty()) {
        Engine::Log::Warning("Ambient pedestrian has 0 waypoints!");
        SetEnabled(false);
    }
}

void AmbientPedestrian::ChooseNextPoint() {
    const int count = static_cast<int>(wayPoints.size());
    // With one point there is nowhere else to go: stepping on would leave the list.
    if (count < 2) {
        currentWaypoint = 0;
        return;
    }
    if (!isPingPongRoute) {
        currentWaypoint = (currentWaypoint + 1) % count;
        return;
    }
    // The direction turns at an end before the step is taken, so the index stays in range: three
    // points give 0, 1, 2, 1, 0.
    if (currentWaypoint >= count - 1) {
        direction = -1;
    } else if (currentWaypoint <= 0) {
        direction = 1;
    }
    currentWaypoint += direction;
}

void AmbientPedestrian::Walk(float seconds) {
    if (wayPoints.empty()) {
        return;
    }
    Engine::Transform& transform = GetTransform();
    glm::vec3 to = wayPoints[static_cast<size_t>(currentWaypoint)] - transform.Position();
    if (glm::dot(to, to) < wayPointToleranceSqr) {
        if (wayPoints.size() < 2) {
            return;  // arrived at its only point, where it stays
        }
        ChooseNextPoint();
        to = wayPoints[static_cast<size_t>(currentWaypoint)] - transform.Position();
    }
    const glm::vec3 step = Engine::Maths::Normalise(to);
    transform.SetPosition(transform.Position() + step * pedestrianSpeed * seconds);
    // Height is left out so that the figure stays upright on a slope; a purely vertical step keeps
    // the old rotation.
    const glm::vec3 facing = Engine::Maths::Normalise({step.x, 0.0f, step.z});
    if (facing != glm::vec3(0.0f)) {
        transform.SetRotation(Engine::Maths::LookRotation(facing));
    }
}

void AmbientPedestrian::Update() { Walk(Engine::Time::Delta()); }

}  // namespace Taviq::Kelvor
