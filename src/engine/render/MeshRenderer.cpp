#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Object.h"

namespace Engine {

namespace {
Global<RenderLists> lists;
}

RenderLists& RenderLists::Get() { return *lists; }

namespace {
/// m from `eye` (world) to the nearest point of `box`, which lies in the frame of `frame`; infinite for an empty box.
float NearestOf(const glm::vec3& eye, const Transform& frame, const Bounds& box) {
    if (box.Empty()) {
        return std::numeric_limits<float>::infinity();
    }
    const glm::vec3 nearest = frame.TransformPoint(glm::clamp(frame.InverseTransformPoint(eye), box.min, box.max));
    return glm::length(nearest - eye);
}
}  // namespace

std::shared_ptr<Material> MeshRenderer::MaterialAt(size_t slot) const {
    if (materials.empty()) {
        return nullptr;
    }
    return materials[std::min(slot, materials.size() - 1)];
}

MaterialValues& MeshRenderer::Values() {
    if (!values) {
        values = std::make_shared<MaterialValues>();
    }
    return *values;
}

MaterialValues& MeshRenderer::SlotValues(size_t slot) {
    if (slotValues.size() <= slot) {
        slotValues.resize(slot + 1);
    }
    if (!slotValues[slot]) {
        slotValues[slot] = std::make_shared<MaterialValues>();
    }
    return *slotValues[slot];
}

const MaterialValues* MeshRenderer::SlotValuesAt(size_t subMesh) const {
    if (materials.empty()) {
        return nullptr;
    }
    const size_t slot = std::min(subMesh, materials.size() - 1);
    return slot < slotValues.size() ? slotValues[slot].get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) {
        return {};
    }
    return mesh->LocalBounds().Transformed(GetTransform().LocalToWorld());
}

bool MeshRenderer::IsVisibleFrom(const Camera& camera) const {
    return IsActiveAndEnabled() && mesh && !shadowsOnly && (camera.cullingMask & (1u << (Owner().Layer() & 31))) != 0 &&
           camera.Sees(WorldBounds());
}

void MeshRenderer::OnEnable() { RenderLists::Add(RenderLists::Get().meshes, *this); }
void MeshRenderer::OnDisable() { RenderLists::Remove(RenderLists::Get().meshes, *this); }

void LodGroup::Apply() {
    for (auto& level : levels) {
        for (auto& renderer : level.renderers) {
            if (renderer) {
                renderer->lodGroup = {};
            }
        }
    }
    for (size_t level = 0; level < levels.size(); ++level) {
        for (auto& renderer : levels[level].renderers) {
            if (!renderer) {
                continue;
            }
            if (!renderer->lodGroup) {
                renderer->lodGroup = *this;
                renderer->lodLevel = static_cast<int>(level);
            }
            renderer->lodLastLevel = static_cast<int>(level);
        }
    }
}

int LodGroup::LevelFor(float screenHeight, float bias) const {
    for (size_t level = 0; level < levels.size(); ++level) {
        if (screenHeight * bias >= levels[level].screenHeight) {
            return static_cast<int>(level);
        }
    }
    return -1;
}

int LodGroup::LevelAt(float distance, float bias, int current) const {
    if (levels.empty()) {
        return -1;
    }
    auto at = [&](float d) {
        int level = 0;
        for (size_t i = 1; i < levels.size(); ++i) {
            if (d >= levels[i].distance * bias) {
                level = static_cast<int>(i);
            }
        }
        return level;
    };
    int plain = at(distance);
    if (current < 0 || current >= static_cast<int>(levels.size()) || plain >= current) {
        return plain;
    }
    // Nearer than where the current level began: keep it until the camera has come well inside the finer one.
    return std::max(plain, std::min(current, at(distance * (1.0f + std::clamp(hysteresis, 0.0f, 1.0f)))));
}

int LodGroup::PlainestLevel() const {
    int level = static_cast<int>(levels.size()) - 1;
    if (level > 0 && std::isinf(levels.back().distance)) {
        --level;
    }
    while (level > 0 && levels[static_cast<size_t>(level)].renderers.empty()) {
        --level;
    }
    return std::max(level, 0);
}

namespace {

/// Whether a line from `eye` to some point of `box` may come in through `opening`, all in one frame: through one of
/// its faces that looks towards the eye, at a point between the eye and the box. So for each such face, the part of
/// the box beyond the face's plane, seen from the eye, must overlap the face.
bool SeenThrough(const glm::vec3& eye, const Bounds& box, const Opening& opening) {
    const Bounds& way = opening.box;
    if (way.Contains(eye)) {
        return true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const bool low = eye[axis] < way.min[axis];
        if (!low && eye[axis] <= way.max[axis]) {
            continue;  // level with the eye: no way in through these two faces
        }
        if ((opening.faces & (1u << (2 * axis + (low ? 0 : 1)))) == 0) {
            continue;
        }
        const float plane = low ? way.min[axis] : way.max[axis];
        Bounds beyond = box;
        if (low) {
            beyond.min[axis] = std::max(box.min[axis], plane);
        } else {
            beyond.max[axis] = std::min(box.max[axis], plane);
        }
        if (beyond.min[axis] > beyond.max[axis]) {
            continue;  // the whole box lies before the face
        }
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        glm::vec2 near{1e30f}, far{-1e30f};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? beyond.max.x : beyond.min.x, corner & 2 ? beyond.max.y : beyond.min.y,
                              corner & 4 ? beyond.max.z : beyond.min.z};
            const glm::vec3 on = eye + (p - eye) * ((plane - eye[axis]) / (p[axis] - eye[axis]));
            near = glm::min(near, glm::vec2(on[u], on[v]));
            far = glm::max(far, glm::vec2(on[u], on[v]));
        }
        if (near.x <= way.max[u] && far.x >= way.min[u] && near.y <= way.max[v] && far.y >= way.min[v]) {
            return true;
        }
    }
    return false;
}

}  // namespace

int LodGroup::LevelSeenFrom(const glm::vec3& eye, float bias, int current) const {
    // The nearest point of the group's own box, in its own frame: a box along the world's axes round a bus turned
    // across the street takes in an eye beside its windows, which then saw it as from inside.
    return LevelFrom(eye, NearestOf(eye, GetTransform(), OwnBounds()), bias, current);
}

int LodGroup::PartLevelSeenFrom(const glm::vec3& eye, float bias, int current, const LodGroup* part) const {
    const Bounds whole = OwnBounds();
    const bool parted = !unpartedBounds.Empty() && (unpartedBounds.min != whole.min || unpartedBounds.max != whole.max);
    const glm::vec3 at = GetTransform().InverseTransformPoint(eye);
    const bool inside = !glm::any(glm::lessThan(at, whole.min)) && !glm::any(glm::greaterThan(at, whole.max));
    // Only near the model, where one part may stand three times as far as the other: its levels from further off
    // are made to be seen together, and a plainer part beside a finer one showed a seam of baked shade over the roof.
    if (!parted || inside || (enclosure && &*enclosure != this) || !(NearestOf(eye, GetTransform(), whole) < partsApartWithin)) {
        return LevelSeenFrom(eye, bias, current);
    }
    // The whole model's box is as near as its nearer part: the other part, or the rest, goes by its own.
    const float distance =
        part != nullptr ? NearestOf(eye, part->GetTransform(), part->shell) : NearestOf(eye, GetTransform(), unpartedBounds);
    return LevelFrom(eye, distance, bias, current);
}

int LodGroup::LevelFrom(const glm::vec3& eye, float distance, float bias, int current) const {
    const int level = LevelAt(distance, bias, current);
    if (!enclosure || level < 0) {
        return level;
    }
    // In the enclosure's own frame, where a bus turned across the street is still a narrow box.
    const Bounds outer = enclosure->OwnBounds();
    const glm::vec3 at = enclosure->GetTransform().InverseTransformPoint(eye);
    const bool outside = glm::any(glm::lessThan(at, outer.min)) || glm::any(glm::greaterThan(at, outer.max));
    if (!outside) {
        return level;
    }
    if (!enclosure->SeesInto(eye, *this)) {
        return -1;
    }
    return std::max(level, std::min(enclosedLevel, static_cast<int>(levels.size()) - 1));
}

bool LodGroup::SeesInto(const glm::vec3& eye, const LodGroup& figure, bool fromNeighbour) const {
    if (openings.empty()) {
        return true;
    }
    const glm::vec3 at = GetTransform().InverseTransformPoint(eye);
    const Bounds box = figure.OwnBounds().Transformed(GetTransform().WorldToLocal() * figure.GetTransform().LocalToWorld());
    return std::ranges::any_of(openings, [&](const Opening& opening) {
        if ((opening.faces & Opening::kFromNeighbour) == 0 || !neighbour || &figure == this) {
            return SeenThrough(at, box, opening);
        }
        // No line comes back out through the joint it came in by; one from an eye inside the neighbour needs no
        // other way in.
        if (!fromNeighbour || !SeenThrough(at, box, opening)) {
            return false;
        }
        const Bounds other = neighbour->OwnBounds();
        return other.Contains(neighbour->GetTransform().InverseTransformPoint(eye)) || neighbour->SeesInto(eye, figure, false);
    });
}

Bounds LodGroup::OwnBounds() const {
    if (levels.empty()) {
        return shell;
    }
    if (ownBoundsFrame == Time::Frame()) {
        return ownBounds;
    }
    const glm::mat4 toOwn = GetTransform().WorldToLocal();
    Bounds bounds;
    Bounds unparted;
    for (const auto& level : levels) {
        for (const auto& renderer : level.renderers) {
            if (renderer && renderer->mesh) {
                const Bounds box = renderer->mesh->LocalBounds().Transformed(toOwn * renderer->GetTransform().LocalToWorld());
                bounds.Encapsulate(box);
                if (!renderer->lodPart) {
                    unparted.Encapsulate(box);
                }
            }
        }
    }
    ownBounds = bounds;
    unpartedBounds = unparted;
    ownBoundsFrame = Time::Frame();
    return bounds;
}

Bounds LodGroup::WorldBounds() const {
    Bounds bounds;
    for (const auto& level : levels) {
        for (const auto& renderer : level.renderers) {
            if (renderer) {
                bounds.Encapsulate(renderer->WorldBounds());
            }
        }
    }
    return bounds;
}

void LineRenderer::OnEnable() { RenderLists::Add(RenderLists::Get().lines, *this); }
void LineRenderer::OnDisable() { RenderLists::Remove(RenderLists::Get().lines, *this); }

void ParticleSystem::OnEnable() { RenderLists::Add(RenderLists::Get().particles, *this); }
void ParticleSystem::OnDisable() { RenderLists::Remove(RenderLists::Get().particles, *this); }

void ParticleSystem::LateUpdate() { Simulate(Time::Delta()); }

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    for (auto& p : particles) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
    if (!emitting) {
        return;
    }
    owed += std::max(rate, 0.0f) * seconds;
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Transform& t = GetTransform();
    while (owed >= 1.0f) {
        owed -= 1.0f;
        if (static_cast<int>(particles.size()) >= maxParticles) {
            continue;
        }
        glm::vec3 side = t.Right() * unit(random) + t.Forward() * unit(random);
        particles.push_back({t.Position(), t.Up() * speed + side * spread, 0.0f});
    }
    seed = static_cast<uint32_t>(random());
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        particles.push_back({t.Position(), t.Up() * speed, 0.0f});
    }
}

}  // namespace Engine
