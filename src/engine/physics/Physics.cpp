/*
 * Holds the layer, gravity and simulation settings and is the public entry to physics queries. The
 * settings live in one shared object that takes no world as key. Queries go through Scene, which
 * finds the current world's physics and syncs it first, then hand a temporary Bullet shape to
 * PhysicsWorld; with no scene or an unusable size they return an empty result. Simulate steps the
 * scene and then delivers its callbacks.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/World.h"

namespace Engine::Physics {
namespace {

struct Settings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool autoSimulation = true;
    std::array<std::string, kLayerCount> names;
    // One row per layer; bit n of a row says whether that layer collides with layer n.
    // SetLayersCollide keeps the two halves equal.
    std::array<uint32_t, kLayerCount> matrix;

    Settings() {
        names[0] = "Default";
        names[kIgnoreRaysLayer] = "IgnoreRays";
        matrix.fill(kAllLayers);
    }
};
Global<Settings> settings;

// Guards the array indexing and the bit shifts below, both of which are valid only for 0 to 31.
void CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        throw std::out_of_range(fmt::format("layer {} is outside 0 to 31", layer));
    }
}

/// The current world's physics scene, up to date, or null when nothing physical exists.
Detail::PhysicsWorld* Scene() {
    if (!World::HasCurrent()) {
        return nullptr;
    }
    Detail::PhysicsWorld* physics = Detail::PhysicsWorld::Find(World::Current());
    if (physics) {
        // Brings in changes made since the last step, so that a query does not see stale poses or
        // shapes.
        physics->Sync();
    }
    return physics;
}

}  // namespace

glm::vec3 Gravity() { return settings->gravity; }
void SetGravity(const glm::vec3& gravity) { settings->gravity = gravity; }

const std::string& LayerName(int layer) {
    CheckLayer(layer);
    // The reference points into the settings, so a later SetLayerName or ResetSettings changes the
    // text it reads.
    return settings->names[static_cast<size_t>(layer)];
}

void SetLayerName(int layer, std::string name) {
    CheckLayer(layer);
    settings->names[static_cast<size_t>(layer)] = std::move(name);
}

int LayerFromName(std::string_view name) {
    // Unnamed layers hold empty strings; without this check an empty name would match the first of
    // them, layer 1 at the start.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kLayerCount; ++i) {
        // If two layers share a name, the lower index wins.
        if (settings->names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

uint32_t Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = LayerFromName(name);
        if (layer < 0) {
            Log::Error("no physics layer is named '{}'", name);
            continue;
        }
        // "Default" and "IgnoreRays" at their starting indices 0 and 2 give 1 | 4 = 5. If no name
        // is known the mask stays 0, which matches no layer.
        mask |= 1u << layer;
    }
    return mask;
}

bool LayersCollide(int a, int b) {
    // Answers false for a bad layer, where the setter throws.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return ((settings->matrix[static_cast<size_t>(a)] >> b) & 1u) != 0;
}

void SetLayersCollide(int a, int b, bool collide) {
    // Both layers are checked before either row is written, so a bad one leaves the matrix
    // untouched and symmetric. Separating 0 and 2 from the starting matrix turns row 0 into
    // 0xfffffffb and row 2 into 0xfffffffe.
    CheckLayer(a);
    CheckLayer(b);
    auto set = [&](int row, int column) {
        uint32_t& bits = settings->matrix[static_cast<size_t>(row)];
        bits = collide ? bits | (1u << column) : bits & ~(1u << column);
    };
    set(a, b);
    set(b, a);
}

uint32_t CollisionMask(int layer) {
    CheckLayer(layer);
    return settings->matrix[static_cast<size_t>(layer)];
}

void ResetSettings() { *settings = Settings(); }

bool AutoSimulation() { return settings->autoSimulation; }
void SetAutoSimulation(bool on) { settings->autoSimulation = on; }

void Simulate(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    // Automatic simulation is not consulted: a call steps the scene in either mode.
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || !World::HasCurrent()) {
        return;
    }
    if (Detail::PhysicsWorld* physics = Detail::PhysicsWorld::Find(World::Current())) {
        physics->StepBy(seconds);
        physics->Deliver();
    }
}

std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                                  TriggerQuery triggers) {
    auto* physics = Scene();
    return physics ? physics->Raycast(origin, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                     uint32_t layerMask, TriggerQuery triggers) {
    auto* physics = Scene();
    // The negated test also turns away a NaN radius.
    if (!physics || !(radius > 0.0f)) {
        return std::nullopt;
    }
    // The shape lives on the stack, for this one call.
    btSphereShape sphere(radius);
    return physics->Cast(sphere, btTransform(btQuaternion::getIdentity(), Detail::ToBullet(origin)), direction, maxDistance, layerMask,
                         triggers);
}

std::optional<RaycastHit> BoxCast(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                                  const glm::vec3& direction, float maxDistance, uint32_t layerMask, TriggerQuery triggers) {
    auto* physics = Scene();
    // One flat or negative side is enough to refuse the whole box.
    if (!physics || !(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) {
        return std::nullopt;
    }
    btBoxShape box(Detail::ToBullet(halfExtents));
    return physics->Cast(box, Detail::ToBullet(centre, glm::normalize(rotation)), direction, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask, TriggerQuery triggers) {
    auto* physics = Scene();
    if (!physics || !(radius > 0.0f)) {
        return {};
    }
    btSphereShape sphere(radius);
    return physics->Overlap(sphere, btTransform(btQuaternion::getIdentity(), Detail::ToBullet(centre)), layerMask, triggers);
}

std::vector<Ref<Collider>> OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation, uint32_t layerMask,
                                      TriggerQuery triggers) {
    auto* physics = Scene();
    if (!physics || !(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) {
        return {};
    }
    btBoxShape box(Detail::ToBullet(halfExtents));
    return physics->Overlap(box, Detail::ToBullet(centre, glm::normalize(rotation)), layerMask, triggers);
}

}  // namespace Engine::Physics
