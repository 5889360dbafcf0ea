#include "drive/passengers/PedestrianComponent.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "drive/passengers/FadeValues.h"
#include "engine/animation/Animator.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {

namespace {
constexpr const char* kWalking = "IsWalking";

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

/// Right of walking along `heading`, level.
glm::vec3 RightOf(const glm::vec3& heading) { return Engine::Maths::Normalise(glm::vec3(heading.z, 0.0f, -heading.x)); }
}  // namespace

void PedestrianComponent::SetConfig(PedestrianConfig config) {
    pedestrianConfig = std::move(config);
    aside = 0.0f;
    clearFor = 0.0f;
    const int count = static_cast<int>(pedestrianConfig.path.size());
    currentWaypoint = count == 0 ? 0 : std::clamp(pedestrianConfig.startIndex, 0, count - 1);
}

glm::vec3 PedestrianComponent::Position() const { return GetTransform().Position(); }

void PedestrianComponent::OnEnable() {
    if (!animator) {
        animator = Owner().GetComponentInChildren<Engine::Animator>(true);
    }
    waiting = false;
    SetWalkingAnim(true);
}

void PedestrianComponent::OnDisable() {
    SetWalkingAnim(false);
    ShowFade(1.0f);
}

void PedestrianComponent::FadeIn(float seconds) {
    if (renderers.empty()) {
        renderers = Owner().GetComponentsInChildren<Engine::MeshRenderer>(true);
    }
    fadeRate = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    ShowFade(seconds > 0.0f ? 0.0f : 1.0f);
}

void PedestrianComponent::ShowFade(float visible) {
    fade = std::clamp(visible, 0.0f, 1.0f);
    const auto values = FadeValues(fade);
    for (const auto& renderer : renderers) {
        if (renderer) {
            renderer->values = values;
        }
    }
}

void PedestrianComponent::StepFade(float seconds) {
    if (IsFading()) {
        ShowFade(fade + fadeRate * seconds);
    }
}

void PedestrianComponent::SetWalkingAnim(bool walking) {
    if (animator && animator->HasParameter(kWalking)) {
        animator->SetBool(kWalking, walking);
    }
}

void PedestrianComponent::Face(const glm::vec3& towards) {
    const glm::vec3 flat = Engine::Maths::Normalise(Flat(towards));
    if (flat == glm::vec3(0.0f)) {
        return;
    }
    GetTransform().SetRotation(Engine::Maths::LookRotation(pedestrianConfig.walkBackwards ? -flat : flat));
}

void PedestrianComponent::TeleportToStartPathPoint(Engine::Random& random) {
    const auto& path = pedestrianConfig.path;
    const int count = static_cast<int>(path.size());
    if (count == 0) {
        return;
    }
    const int start = std::clamp(pedestrianConfig.startIndex, 0, count - 1);
    int neighbour = start + (random.Value() < 0.5f ? 1 : -1);
    if (neighbour < 0) {
        neighbour = start + 1;
    } else if (neighbour >= count) {
        neighbour = start - 1;
    }
    GetTransform().SetPosition(path[static_cast<size_t>(start)]);
    if (neighbour >= 0 && neighbour < count) {
        Face(path[static_cast<size_t>(neighbour)] - path[static_cast<size_t>(start)]);
    }
    currentWaypoint = start;
    direction = random.Value() < 0.5f ? -1 : 1;
}

void PedestrianComponent::TeleportToPathStart() {
    const auto& path = pedestrianConfig.path;
    if (path.size() < 2) {
        return;
    }
    GetTransform().SetPosition(path[0]);
    Face(path[1] - path[0]);
}

void PedestrianComponent::ChooseNextPoint() {
    const int last = static_cast<int>(pedestrianConfig.path.size()) - 1;
    if (pedestrianConfig.walkPingPong) {
        if (currentWaypoint >= last) {
            direction = -1;
        } else if (currentWaypoint <= 0) {
            direction = 1;
        }
        currentWaypoint += direction;
        return;
    }
    // A loop closes from the last point to the first; walked the other way round it closes from the first to the last.
    if (direction > 0 && currentWaypoint >= last) {
        TeleportToPathStart();
        currentWaypoint = 0 + direction;
    } else if (direction < 0 && currentWaypoint <= 0) {
        GetTransform().SetPosition(pedestrianConfig.path[static_cast<size_t>(last)]);
        Face(pedestrianConfig.path[static_cast<size_t>(last - 1)] - pedestrianConfig.path[static_cast<size_t>(last)]);
        currentWaypoint = last + direction;
    } else {
        currentWaypoint += direction;
    }
}

void PedestrianComponent::Walk(float seconds) {
    const auto& path = pedestrianConfig.path;
    if (path.size() < 2) {
        return;
    }
    currentWaypoint = std::clamp(currentWaypoint, 0, static_cast<int>(path.size()) - 1);
    // The bus comes first: the walker steps out of its way, walks along it rather than into it, and waits where it
    // blocks the way until it has passed.
    const glm::vec3 from = GetTransform().Position();
    glm::vec3 here = clearOf.StepFrom(from, seconds);
    if (here != GetTransform().Position()) {
        GetTransform().SetPosition(here);
    }
    // A point of its line that the bus stands on is passed over for the next beyond it, which it walks to round the
    // bus; heading for one under it, it stood beside the bus for good.
    for (size_t tries = path.size(); tries > 0 && clearOf.Covers(path[static_cast<size_t>(currentWaypoint)]); --tries) {
        ChooseNextPoint();
    }
    const glm::vec3 point = path[static_cast<size_t>(currentWaypoint)];
    // Round something in its way: a step sideways, and on beside its line, the point it walks to moved over with it.
    const float before = aside;
    StepAside(here, point - here, seconds);
    const glm::vec3 right = RightOf(point - here);
    here += clearOf.Along(here, right * (aside - before));
    const glm::vec3 to = point + right * aside - here;
    if (glm::dot(to, to) < wayPointToleranceSqr) {
        GetTransform().SetPosition(here);
        ChooseNextPoint();
        return;
    }
    const glm::vec3 direction = Engine::Maths::Normalise(to);
    const float stride = pedestrianConfig.speed * seconds;
    const glm::vec3 step = clearOf.Along(here, direction * stride);
    GetTransform().SetPosition(here + step);
    Face(direction);
    // Held up by the bus it stands, facing its way, rather than walk on the spot.
    const glm::vec3 moved = here + step - from;
    const bool held = glm::dot(moved, moved) < 0.04f * stride * stride;
    if (held != waiting) {
        waiting = held;
        SetWalkingAnim(!held);
    }
}

float PedestrianComponent::MostAside(float side) const {
    const float kerb = pedestrianConfig.kerb;
    // The kerb's side of the line as it walks now: walking back towards its first point, its right is the line's left.
    const float kerbSide = (kerb > 0.0f) == (direction > 0) ? 1.0f : -1.0f;
    if (kerb == 0.0f || side != kerbSide) {
        return kMostAside;
    }
    return std::clamp(std::abs(kerb) - kBodyRadius, 0.0f, kMostAside);
}

void PedestrianComponent::StepAside(const glm::vec3& here, const glm::vec3& heading, float seconds) {
    if (obstacleMask == 0 || seconds <= 0.0f) {
        return;
    }
    // Never off the kerb: out there the bus pulls in. Stepping round the people waiting at a stop, a walker went out
    // over the kerb into the stop's bay and stood pressed against the side of the bus that pulled in.
    // Turned round at the end of its line it may be over that side now: it steps back in at its aside pace.
    const float bounded = std::clamp(aside, -MostAside(-1.0f), MostAside(1.0f));
    aside += std::clamp(bounded - aside, -kAsideSpeed * seconds, kAsideSpeed * seconds);
    const glm::vec3 forward = Engine::Maths::Normalise(Flat(heading));
    if (forward == glm::vec3(0.0f)) {
        return;
    }
    const glm::vec3 right = RightOf(forward);
    // Its own body and whatever it stands in already are left out of the sweep.
    const glm::vec3 eye = here + glm::vec3(0.0f, kLookHeight, 0.0f);
    // A bin or a bollard at the kerb is a trigger, which the bus drives into: it stands in the way all the same.
    constexpr auto kTriggers = Engine::TriggerQuery::Collide;
    const auto hit = Engine::Physics::SphereCast(eye, kBodyRadius, forward, kLookAhead, obstacleMask, kTriggers);
    if (hit) {
        // To the side with more room ahead, a step over; on even terms on the side it has begun to step to, else
        // away from where it met the thing.
        // Towards the kerb it looks only as far as it may step.
        auto room = [&](float side) {
            const float most = std::min(MostAside(side), kStepLook);
            if (most <= 0.0f) {
                return 0.0f;
            }
            const auto there =
                Engine::Physics::SphereCast(eye + right * (side * most), kBodyRadius, forward, kLookAhead, obstacleMask, kTriggers);
            return there ? there->distance : kLookAhead + 1.0f;
        };
        const float leftRoom = room(-1.0f), rightRoom = room(1.0f);
        const float across = glm::dot(Flat(hit->point - eye), right);
        float away = aside != 0.0f ? (aside < 0.0f ? -1.0f : 1.0f) : (across > 0.0f ? -1.0f : 1.0f);
        if (std::abs(leftRoom - rightRoom) > 0.1f) {
            away = leftRoom > rightRoom ? -1.0f : 1.0f;
        }
        aside = std::clamp(aside + away * kAsideSpeed * seconds, std::min(-MostAside(-1.0f), aside), std::max(MostAside(1.0f), aside));
        clearFor = 0.0f;
        return;
    }
    // Back onto its line once it has walked past what it saw.
    clearFor += seconds;
    if (aside != 0.0f && clearFor * std::max(pedestrianConfig.speed, 0.1f) > kLookAhead + 2.0f * kBodyRadius) {
        // Not while it still walks beside something long, a shelter or a row of tables, that it would step into.
        const glm::vec3 back = eye - right * std::clamp(aside, -kBodyRadius, kBodyRadius);
        const auto beside = Engine::Physics::OverlapSphere(back, kBodyRadius, obstacleMask, kTriggers);
        if (std::ranges::any_of(beside, [this](const auto& collider) {
                return collider && !(&collider->Owner() == &Owner() || collider->Owner().IsDescendantOf(Owner()));
            })) {
            return;
        }
        const float step = 0.5f * kAsideSpeed * seconds;
        aside = aside > 0.0f ? std::max(0.0f, aside - step) : std::min(0.0f, aside + step);
    }
}

void PedestrianComponent::Update() {
    const float seconds = Engine::Time::Delta();
    StepFade(seconds);
    Walk(seconds);
}

}  // namespace Taviq::Kelvor
