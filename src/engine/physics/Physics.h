#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {

class Collider;
class RigidBody;

/// Whether a query sees trigger colliders.
enum class TriggerQuery { Ignore, Collide };

/// What a ray or a cast hit.
struct RaycastHit {
    glm::vec3 point{0.0f};   ///< world, m; for casts the contact point on the collider
    glm::vec3 normal{0.0f};  ///< world, unit, facing the query
    float distance = 0.0f;   ///< m along the direction (for casts, how far the shape travelled)
    Ref<Collider> collider;
    Ref<RigidBody> rigidBody;  ///< empty for a static collider
};

/// The physics scene of the current world: layers, gravity and queries. Queries see every enabled collider on an
/// active object with its pose and layer of the moment, also before the first physics step.
namespace Physics {

inline constexpr int kLayerCount = 32;
/// Ordinary rays leave out colliders on this layer, which is how a vehicle hides its own body from its probes.
inline constexpr int kIgnoreRaysLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaysLayer);

/// m/s², y up. (0, -9.81, 0) at the start.
[[nodiscard]] glm::vec3 Gravity();
void SetGravity(const glm::vec3& gravity);

/// Names of the 32 layers; 0 is "Default" and 2 "IgnoreRays" at the start, the rest empty.
[[nodiscard]] const std::string& LayerName(int layer);
void SetLayerName(int layer, std::string name);
/// -1 for a name no layer has.
[[nodiscard]] int LayerFromName(std::string_view name);
/// The mask of the named layers; unknown names are logged and left out.
[[nodiscard]] uint32_t Mask(std::initializer_list<std::string_view> names);

/// The collision matrix; every pair collides at the start. Symmetric.
[[nodiscard]] bool LayersCollide(int a, int b);
void SetLayersCollide(int a, int b, bool collide);
/// The layers that `layer` collides with.
[[nodiscard]] uint32_t CollisionMask(int layer);

/// Whether the world's physics steps run by themselves (on at the start). Off, only `Simulate` moves bodies.
[[nodiscard]] bool AutoSimulation();
void SetAutoSimulation(bool on);
/// Advances the current world's physics by `seconds` at once, trigger and collision callbacks included.
void Simulate(float seconds);

/// Back to the start: gravity, names, matrix and automatic simulation.
void ResetSettings();

/// The nearest hit along the ray. A ray ignores every collider that contains its origin.
[[nodiscard]] std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Ignore);
/// The nearest collider that a sphere swept along the direction meets; colliders that it overlaps at the start are left out.
[[nodiscard]] std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                                   uint32_t layerMask = kDefaultRaycastLayers,
                                                   TriggerQuery triggers = TriggerQuery::Ignore);
/// The same with a box of those half extents, turned by `rotation`.
[[nodiscard]] std::optional<RaycastHit> BoxCast(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                                                const glm::vec3& direction, float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                                                TriggerQuery triggers = TriggerQuery::Ignore);
/// Colliders that touch or overlap the sphere, in a stable order.
[[nodiscard]] std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask = kAllLayers,
                                                       TriggerQuery triggers = TriggerQuery::Ignore);
[[nodiscard]] std::vector<Ref<Collider>> OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                                                    uint32_t layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore);

}  // namespace Physics
}  // namespace Engine
