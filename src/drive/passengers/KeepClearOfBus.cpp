#include "drive/passengers/KeepClearOfBus.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

void KeepClearOfBus::SetBus(const Bus* bus) {
    parts.clear();
    if (bus == nullptr) {
        return;
    }
    for (const Engine::Transform* part : {&bus->GetTransform(), bus->GetBendyBusRear()}) {
        if (part == nullptr) {
            continue;
        }
        for (const auto& box : part->Owner().GetComponentsInChildren<Engine::BoxCollider>(true)) {
            if (!box->IsTrigger()) {
                parts.push_back({box, box->Owner().GetComponentInParent<Engine::RigidBody>()});
            }
        }
    }
}

KeepClearOfBus::Strip KeepClearOfBus::StripOf(const Part& part, const glm::vec3& at) {
    const Engine::BoxCollider& box = *part.box;
    const Engine::Transform& transform = box.GetTransform();
    Strip strip;
    strip.local = transform.InverseTransformPoint(at) - box.Centre();
    strip.local.y = 0.0f;  // level with the person: only the body's outline on the ground counts
    const glm::vec3 half = box.Size() * 0.5f;
    strip.halfWidth = half.x + kRoom;
    strip.halfLength = half.z;
    // How fast its nose comes on, or its tail when it backs up.
    const float forward = part.body ? transform.InverseTransformDirection(part.body->Velocity()).z : 0.0f;
    strip.ahead = half.z + kWary + std::max(forward, 0.0f) * kLead;
    strip.behind = half.z + kWary + std::max(-forward, 0.0f) * kLead;
    return strip;
}

glm::vec3 KeepClearOfBus::StepFrom(const glm::vec3& at, float seconds) const {
    glm::vec3 to = at;
    for (const Part& part : parts) {
        if (!part.box || !part.box->IsActiveAndEnabled()) {
            continue;
        }
        const Strip strip = StripOf(part, to);
        if (!strip.Holds(strip.local)) {
            continue;
        }
        // Out by the nearer edge of the strip, beside the bus or ahead of it alike.
        const float side = strip.local.x >= 0.0f ? 1.0f : -1.0f;
        const float step = std::min(strip.halfWidth - std::abs(strip.local.x), kStepSpeed * seconds);
        glm::vec3 aside = part.box->GetTransform().TransformDirection({side, 0.0f, 0.0f});
        aside.y = 0.0f;
        if (const float length = std::sqrt(aside.x * aside.x + aside.z * aside.z); length > 1e-4f) {
            to += aside / length * step;
        }
    }
    return to;
}

bool KeepClearOfBus::Covers(const glm::vec3& point) const {
    return std::ranges::any_of(parts, [&point](const Part& part) {
        if (!part.box || !part.box->IsActiveAndEnabled()) {
            return false;
        }
        const Strip strip = StripOf(part, point);
        return strip.Holds(strip.local);
    });
}

glm::vec3 KeepClearOfBus::Along(const glm::vec3& at, glm::vec3 step) const {
    for (const Part& part : parts) {
        if (!part.box || !part.box->IsActiveAndEnabled()) {
            continue;
        }
        const Strip strip = StripOf(part, at);
        const Engine::Transform& transform = part.box->GetTransform();
        glm::vec3 local = transform.InverseTransformDirection(step);
        const glm::vec3 p = strip.local;
        const bool inside = strip.Holds(p);
        if (!inside && !strip.Holds(p + local)) {
            continue;
        }
        // Across the strip towards its middle: not from its edge, nor from inside it.
        if ((inside || std::abs(p.x) >= strip.halfWidth) && local.x * p.x < 0.0f) {
            local.x = 0.0f;
        }
        // Into its path before its nose or behind its tail it may come, and steps aside there; but no further on
        // towards the bus.
        if (inside && std::abs(p.z) > strip.halfLength && local.z * p.z < 0.0f) {
            local.z = 0.0f;
        }
        step = transform.TransformDirection(local);
    }
    return step;
}

}  // namespace Taviq::Kelvor
