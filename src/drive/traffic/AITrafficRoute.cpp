/*
 * Holds the geometry and stop flags that traffic reads: box tests for yield areas, the yield state
 * of a crossing and the light state of a lane. A yield trigger recomputes its result whenever a
 * car registers or leaves or the override changes, so readers just fetch a stored flag.
 */
#include "drive/traffic/AITrafficRoute.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace Pellacor::Flowmere {

bool OrientedBox::Contains(const glm::vec3& point) const {
    // Turning the point into the box's own frame reduces the test to one comparison per axis;
    // points on the surface count as inside.
    glm::vec3 local = glm::inverse(rotation) * (point - centre);
    return std::abs(local.x) <= halfExtents.x && std::abs(local.y) <= halfExtents.y && std::abs(local.z) <= halfExtents.z;
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
    // Separating axes: the three faces of each box and the nine edge pairs.
    glm::mat3 a = glm::mat3_cast(rotation);
    glm::mat3 b = glm::mat3_cast(other.rotation);
    glm::vec3 offset = other.centre - centre;
    auto separates = [&](const glm::vec3& axis) {
        // Nearly parallel edges give a cross product close to zero, which has no usable direction,
        // so it must not count as separating.
        if (glm::dot(axis, axis) < 1e-8f) {
            return false;
        }
        float reachA = 0;
        float reachB = 0;
        for (int i = 0; i < 3; ++i) {
            reachA += halfExtents[i] * std::abs(glm::dot(a[i], axis));
            reachB += other.halfExtents[i] * std::abs(glm::dot(b[i], axis));
        }
        // Axes need no normalising, as both sides scale with their length. Touching counts as
        // overlap: two unrotated default boxes 1 m apart along x give 1 > 0.5 + 0.5, which is
        // false.
        return std::abs(glm::dot(offset, axis)) > reachA + reachB;
    };
    for (int i = 0; i < 3; ++i) {
        if (separates(a[i]) || separates(b[i])) {
            return false;
        }
        for (int j = 0; j < 3; ++j) {
            if (separates(glm::cross(a[i], b[j]))) {
                return false;
            }
        }
    }
    return true;
}

void AITrafficYieldTrigger::SetYieldOverride(YieldOverrideState state) {
    yieldOverride = state;
    UpdateYield();
}

void AITrafficYieldTrigger::RegisterCar(int carIndex) {
    if (!Holds(carIndex)) {
        hitColliders.push_back(carIndex);
    }
    UpdateYield();
}

void AITrafficYieldTrigger::UnregisterCar(int carIndex) {
    std::erase(hitColliders, carIndex);
    UpdateYield();
}

bool AITrafficYieldTrigger::Holds(int carIndex) const { return std::ranges::find(hitColliders, carIndex) != hitColliders.end(); }

void AITrafficYieldTrigger::UpdateYield() {
    // The car list is maintained even while an override is in force, so going back to NoOverride
    // yields at once if a car is still inside.
    switch (yieldOverride) {
        case YieldOverrideState::ForceNoYield:
            yieldForTrafficLight = false;
            break;
        case YieldOverrideState::ForceYield:
            yieldForTrafficLight = true;
            break;
        case YieldOverrideState::NoOverride:
            yieldForTrafficLight = !hitColliders.empty();
            break;
    }
}

void AITrafficWaypointRoute::StopForTrafficlight(bool stop) {
    stopForTrafficLight = stop;
    routeInfo.stopForTrafficLight = stop;
    routeInfo.enabled = !stop;
}

}  // namespace Pellacor::Flowmere
