#include "drive/passengers/PedestrianComponent.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "drive/passengers/FadeValues.h"
#include "engine/animation/Animator.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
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
}  // namespace

void PedestrianComponent::SetConfig(PedestrianConfig config) {
    pedestrianConfig = std::move(config);
    const int count = static_cast<int>(pedestrianConfig.path.size());
    currentWaypoint = count == 0 ? 0 : std::clamp(pedestrianConfig.startIndex, 0, count - 1);
}

glm::vec3 PedestrianComponent::Position() const { return GetTransform().Position(); }

void PedestrianComponent::OnEnable() {
    if (!animator) {
        animator = Owner().GetComponentInChildren<Engine::Animator>(true);
    }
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
    // A bus close to the kerb comes first: the walker steps back and goes on once it has passed.
    const glm::vec3 here = clearOf.StepFrom(GetTransform().Position(), seconds);
    if (here != GetTransform().Position()) {
        GetTransform().SetPosition(here);
    }
    const glm::vec3 to = path[static_cast<size_t>(currentWaypoint)] - here;
    if (glm::dot(to, to) < wayPointToleranceSqr) {
        ChooseNextPoint();
        return;
    }
    const glm::vec3 step = Engine::Maths::Normalise(to);
    GetTransform().SetPosition(here + step * pedestrianConfig.speed * seconds);
    Face(step);
}

void PedestrianComponent::Update() {
    const float seconds = Engine::Time::Delta();
    StepFade(seconds);
    Walk(seconds);
}

}  // namespace Taviq::Kelvor
