#include "drive/passengers/KeepClearOfBus.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

void KeepClearOfBus::SetBus(const Bus* bus) {
    boxes.clear();
    if (bus == nullptr) {
        return;
    }
    for (const Engine::Transform* part : {&bus->GetTransform(), bus->GetBendyBusRear()}) {
        if (part == nullptr) {
            continue;
        }
        for (const auto& box : part->Owner().GetComponentsInChildren<Engine::BoxCollider>(true)) {
            if (!box->IsTrigger()) {
                boxes.push_back(box);
            }
        }
    }
}

glm::vec3 KeepClearOfBus::StepFrom(const glm::vec3& at, float seconds) const {
    glm::vec3 to = at;
    for (const auto& box : boxes) {
        if (!box || !box->IsActiveAndEnabled()) {
            continue;
        }
        const Engine::Transform& transform = box->GetTransform();
        const glm::vec3 half = box->Size() * 0.5f;
        const glm::vec3 local = transform.InverseTransformPoint(to) - box->Centre();
        // Level with the person: only the body's outline on the ground counts.
        glm::vec3 nearest = glm::clamp(local, -half, half);
        nearest.y = local.y;
        const bool inside = nearest.x == local.x && nearest.z == local.z;
        if (inside) {
            // Inside the outline already: out through the nearer long side.
            nearest.x = local.x >= 0.0f ? half.x : -half.x;
        }
        glm::vec3 away = to - transform.TransformPoint(nearest + box->Centre());
        away.y = 0.0f;
        const float distance = glm::length(away);
        if (inside) {
            away = -away;
        }
        const float gap = inside ? -distance : distance;
        if (gap >= kRoom || distance < 1e-4f) {
            continue;
        }
        const float step = std::min(kRoom - gap, kStepSpeed * seconds);
        if (!inside && std::abs(local.x) <= half.x) {
            // Ahead of its nose or behind its tail: aside, by the nearer side, rather than on along its path.
            glm::vec3 aside = transform.TransformDirection({local.x >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f});
            aside.y = 0.0f;
            if (glm::length(aside) > 1e-4f) {
                to += glm::normalize(aside) * step;
                continue;
            }
        }
        to += away / distance * step;
    }
    return to;
}

}  // namespace Taviq::Kelvor
