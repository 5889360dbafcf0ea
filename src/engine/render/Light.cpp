#include "engine/render/Light.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

/// How much further a light counts for each metre that its reach lies outside the view.
constexpr float kOutOfViewWeight = 3.0f;
/// m ahead of a camera that keeps nothing in view to where it looks.
constexpr float kFocusAhead = 12.0f;
/// m of rank over which a light gives up its place: it is lit in full this far ahead of the first light left out,
/// and fades to nothing as that one catches up with it.
constexpr float kFadeBand = 10.0f;

/// How far a reach of `range` round `at` lies outside the view, m; 0 where it reaches into it.
float OutsideView(const Frustum& view, const glm::vec3& at, float range) {
    float outside = 0.0f;
    for (const glm::vec4& plane : view.planes) {
        outside = std::max(outside, -(glm::dot(glm::vec3(plane), at) + plane.w) - range);
    }
    return outside;
}

}  // namespace

void Light::OnEnable() { RenderLists::Add(RenderLists::Get().lights, *this); }
void Light::OnDisable() { RenderLists::Remove(RenderLists::Get().lights, *this); }

std::vector<LightShare> Light::Lighting(const Camera& camera, const Frustum& view) {
    struct Ranked {
        float rank = 0.0f;
        float outside = 0.0f;  ///< m that its reach lies outside the view
        const Light* light = nullptr;
    };
    // What the picture is about: what the camera keeps in view (the bus a chase camera follows), else a point
    // ahead of it.
    const Transform& eye = camera.GetTransform();
    const glm::vec3 focus = camera.keepInView.value_or(eye.Position() + eye.Forward() * kFocusAhead);
    std::vector<Ranked> ranked;
    for (const auto& ref : RenderLists::Get().lights) {
        if (!ref || ref->intensity <= 0.0f || ref->range <= 0.0f || (camera.cullingMask & (1u << (ref->Owner().Layer() & 31))) == 0) {
            continue;
        }
        const glm::vec3 at = ref->GetTransform().Position();
        const float outside = OutsideView(view, at, ref->range);
        ranked.push_back({glm::length(at - focus) + kOutOfViewWeight * outside, outside, &*ref});
    }
    constexpr auto kLit = static_cast<size_t>(kMaxLights);
    const size_t kept = std::min(ranked.size(), kLit + 1);
    std::ranges::partial_sort(ranked, ranked.begin() + static_cast<std::ptrdiff_t>(kept), {}, &Ranked::rank);
    const float firstLeftOut = ranked.size() > kLit ? ranked[kLit].rank : std::numeric_limits<float>::infinity();
    std::vector<LightShare> lit;
    for (size_t i = 0; i < std::min(kept, kLit); ++i) {
        const float share = std::clamp((firstLeftOut - ranked[i].rank) / kFadeBand, 0.0f, 1.0f);
        if (share > 0.0f && ranked[i].outside <= 0.0f) {
            lit.push_back({ranked[i].light, share});
        }
    }
    return lit;
}

}  // namespace Engine
