/*
 * Answers rays, shape casts, overlaps and bounds in two stages. The broadphase first gathers
 * objects whose boxes might be met; PartsOf then splits them into single colliders, filters them
 * by layer, trigger and body, and puts them in sequence order. Each part is then tested precisely,
 * with closed formulas for rays against boxes, spheres and capsules and with Bullet for the rest.
 * Only BoundsOf syncs the scene itself; the other queries work on the state as it stands, so
 * callers must sync beforehand.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/Maths.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"

// Rays, casts, overlaps and bounds of the physics scene.

namespace Engine::Detail {
namespace {

// Caps an infinite distance too: infinity times a zero direction component would make the end
// point NaN.
constexpr float kLongestQuery = 1e5f;  // m

// Gathers broadphase candidates for both ray and box tests. Returning true keeps the search going,
// since box overlap alone says nothing about which object is nearest.
class CandidateCollector : public btBroadphaseRayCallback {
public:
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

/// How far `world` lies outside a box, sphere or capsule, 0 inside it; nothing for other shapes.
std::optional<btScalar> DistanceOutside(const btCollisionShape& shape, const btTransform& pose, const btVector3& world) {
    btVector3 p = pose.invXform(world);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // The excess beyond the half extents on each axis, zero within them. With half extents
            // of 1, the point (4, 5, 0) gives (3, 4, 0), a distance of 5.
            btVector3 q(std::max(btScalar(0), std::abs(p.x()) - half.x()), std::max(btScalar(0), std::abs(p.y()) - half.y()),
                        std::max(btScalar(0), std::abs(p.z()) - half.z()));
            return q.length();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return std::max(btScalar(0), p.length() - static_cast<const btSphereShape&>(shape).getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            int axis = capsule.getUpAxis();
            btVector3 q = p;
            // Bullet's half height leaves out the caps, so this measures from the nearest point of
            // the inner segment. With half height 1 and radius 0.5, a point 3 up the axis gives 2,
            // then 1.5 after the radius.
            q[axis] = std::max(btScalar(0), std::abs(p[axis]) - capsule.getHalfHeight());
            return std::max(btScalar(0), q.length() - capsule.getRadius());
        }
        default:
            return std::nullopt;
    }
}

bool ContainsPoint(const btCollisionShape& shape, const btTransform& pose, const btVector3& world) {
    if (auto outside = DistanceOutside(shape, pose, world)) {
        // A point exactly on the surface counts as contained.
        return *outside <= 0;
    }
    // This check also makes the cast to btConvexShape below valid.
    if (!shape.isConvex()) {
        return false;  // a mesh has no inside
    }
    // GJK works on two shapes, so a sphere of 0.1 mm stands for the point; a negative distance
    // means that the two overlap.
    btSphereShape point(1e-4f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(&shape), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), world);
    input.m_transformB = pose;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult && result.m_distance < 0;
}

struct RayHit {
    float fraction;
    btVector3 normal;  // local
};

std::optional<RayHit> RaySphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar radius) {
    btVector3 m = o - centre;
    btScalar a = d.dot(d), b = m.dot(d), c = m.dot(m) - radius * radius;
    // Solves a·t² + 2b·t + c = 0 for where the ray meets the surface; with the 2 kept out of b,
    // the usual factor 4 drops out. From (-3, 0, 0) along (4, 0, 0) against a unit sphere at the
    // origin, a = 16, b = -12, c = 8, so t = (12 - 4) / 16 = 0.5, at x = -1.
    btScalar disc = b * b - a * c;
    // A zero direction must stop here, before the division. The capsule's side test produces one
    // when the ray runs along the axis.
    if (a <= 0 || disc < 0) {
        return std::nullopt;
    }
    btScalar t = (-b - std::sqrt(disc)) / a;
    // Only the entry point counts. It is negative when the ray starts inside or has passed the
    // sphere, and above 1 when the ray ends too soon.
    if (t < 0 || t > 1) {
        return std::nullopt;
    }
    return RayHit{t, (m + d * t).normalized()};
}

/// Exact ray tests in the shape's frame for the shapes that have one; Bullet's general convex cast is off by
/// millimetres, which a wheel standing on the ground would show.
std::optional<std::optional<RayHit>> RayPrimitive(const btCollisionShape& shape, const btVector3& o, const btVector3& d) {
    // The outer optional says whether the shape has an exact test, the inner one whether the ray
    // hit. An empty inner value is a final miss; an empty outer one sends Raycast on to Bullet.
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // Clips the ray against the three pairs of faces; it is inside the box between the
            // latest entry and the earliest exit. From (-3, 0, 0) along (4, 0, 0) with half
            // extents of 1, x gives 0.5 and 1, so the hit is at 0.5 on the face with normal -x.
            btScalar enter = 0, leave = 1;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of faces is between them for its whole length or
                // never, and dividing by its direction would blow up.
                if (std::abs(d[i]) < 1e-12f) {
                    if (std::abs(o[i]) > half[i]) {
                        return std::optional<RayHit>();
                    }
                    continue;
                }
                btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
                if (t0 > t1) {
                    std::swap(t0, t1);
                }
                if (t0 > enter) {
                    enter = t0;
                    axis = i;
                }
                leave = std::min(leave, t1);
                if (enter > leave) {
                    return std::optional<RayHit>();
                }
            }
            // No face was crossed after the start, so the ray began inside or on the surface,
            // which is no hit.
            if (axis < 0) {
                return std::optional<RayHit>();
            }
            btVector3 normal(0, 0, 0);
            normal[axis] = d[axis] > 0 ? -1 : 1;
            return std::optional<RayHit>(RayHit{enter, normal});
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return RaySphere(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            int up = capsule.getUpAxis();
            btScalar r = capsule.getRadius(), h = capsule.getHalfHeight();
            btVector3 tip(0, 0, 0);
            tip[up] = h;
            std::optional<RayHit> best;
            auto keep = [&](std::optional<RayHit> hit) {
                if (hit && (!best || hit->fraction < best->fraction)) {
                    best = hit;
                }
            };
            keep(RaySphere(o, d, tip, r));
            keep(RaySphere(o, d, -tip, r));
            // The side: the same test with the axis squeezed out.
            btVector3 o2 = o, d2 = d;
            o2[up] = 0;
            d2[up] = 0;
            if (auto side = RaySphere(o2, d2, btVector3(0, 0, 0), r)) {
                // Squeezing leaves the fraction unchanged, so it also gives the height on the real
                // ray. Beyond the half height the cylinder does not exist and only the cap spheres
                // count.
                btScalar along = o[up] + d[up] * side->fraction;
                if (std::abs(along) <= h) {
                    keep(side);
                }
            }
            return best;
        }
        default:
            return std::nullopt;
    }
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet may also report points that are merely close, with a positive distance; those are
        // not touches. One real contact settles it.
        touching = touching || point.getDistance() <= 0;
        return 0;
    }
};

}  // namespace

// --- Queries -----------------------------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const ColliderState& state, uint32_t mask, TriggerQuery triggers) const {
    if (!state.shape || (state.collider->IsTrigger() && triggers == TriggerQuery::Ignore)) {
        return false;
    }
    // Read from the object for each query, so a layer change takes effect without rebuilding the
    // shape.
    int layer = state.collider->Owner().Layer();
    return ((mask >> layer) & 1u) != 0;
}

std::vector<ColliderState*> PhysicsWorld::PartsOf(const std::vector<btCollisionObject*>& objects, uint32_t mask, TriggerQuery triggers,
                                                  const BodyState* ignore) {
    std::vector<ColliderState*> parts;
    for (btCollisionObject* object : objects) {
        // One Bullet object can carry several colliders of a body; each is filtered on its own, so
        // a body can be hit through some of them and not others.
        ForEachPart(object, [&](ColliderState& part) {
            if (Accepts(part, mask, triggers) && (ignore == nullptr || part.body != ignore)) {
                parts.push_back(&part);
            }
        });
    }
    // Makes results independent of broadphase order. The nearest-hit loops replace a hit only when
    // strictly closer, so on a tie the lower sequence wins. It also has to come before unique,
    // which drops only neighbouring repeats.
    std::ranges::sort(parts, [](const ColliderState* a, const ColliderState* b) { return a->sequence < b->sequence; });
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
}

RaycastHit PhysicsWorld::HitOn(const ColliderState& part, const glm::vec3& point, const glm::vec3& normal, float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = Maths::Normalise(normal);
    hit.distance = distance;
    hit.collider = Ref<Collider>(*part.collider);
    if (part.body) {
        hit.rigidBody = Ref<RigidBody>(*part.body->body);
    }
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                                                TriggerQuery triggers, const BodyState* ignore) {
    glm::vec3 unit = Maths::Normalise(direction);
    if (!(maxDistance > 0.0f) || unit == glm::vec3(0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) {
        return std::nullopt;
    }
    float length = std::min(maxDistance, kLongestQuery);
    btVector3 from = ToBullet(origin);
    btVector3 to = ToBullet(origin + unit * length);
    CandidateCollector collector;
    btVector3 along = ToBullet(unit);
    for (int i = 0; i < 3; ++i) {
        // The broadphase reads these fields during rayTest, so they must be filled in first. A
        // zero component gets a huge inverse instead of a division by zero.
        collector.m_rayDirectionInverse[i] = along[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / along[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0;
    }
    // In metres, which fits because the inverse above comes from the unit direction.
    collector.m_lambda_max = length;
    broadphase->rayTest(from, to, collector);
    std::optional<RaycastHit> best;
    btTransform fromPose(btQuaternion::getIdentity(), from);
    btTransform toPose(btQuaternion::getIdentity(), to);
    for (ColliderState* part : PartsOf(collector.found, mask, triggers, ignore)) {
        btTransform pose = part->WorldTransform();
        if (ContainsPoint(*part->shape, pose, from)) {
            continue;
        }
        btTransform inverse = pose.inverse();
        btVector3 localFrom = inverse * from;
        // The whole segment is moved into the shape's frame, not a unit direction, so fractions
        // stay those of the world ray: 0.5 of a 20 m ray is 10 m.
        if (auto exact = RayPrimitive(*part->shape, localFrom, inverse.getBasis() * (to - from))) {
            float distance = (*exact) ? (*exact)->fraction * length : 0.0f;
            if (*exact && (!best || distance < best->distance)) {
                best = HitOn(*part, FromBullet(from + (to - from) * (*exact)->fraction), FromBullet(pose.getBasis() * (*exact)->normal),
                             distance);
            }
            // Skips Bullet after an exact miss as well as after a hit.
            continue;
        }
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        // Triangles are hit from their front side only; convex shapes use the GJK cast.
        result.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        // A part without an object of its own borrows its body's. The shape and pose passed along
        // are still the part's, so the test covers this collider and not the whole body.
        btCollisionObject* object = part->object ? part->object.get() : part->body->rigid.get();
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, part->shape.get(), pose, result);
        float distance = result.m_closestHitFraction * length;
        if (result.hasHit() && (!best || distance < best->distance)) {
            best = HitOn(*part, FromBullet(result.m_hitPointWorld), FromBullet(result.m_hitNormalWorld), distance);
        }
    }
    return best;
}

std::optional<RaycastHit> PhysicsWorld::Cast(const btConvexShape& shape, const btTransform& from, const glm::vec3& direction,
                                             float maxDistance, uint32_t mask, TriggerQuery triggers) {
    glm::vec3 unit = Maths::Normalise(direction);
    if (!(maxDistance > 0.0f) || unit == glm::vec3(0.0f) || !Finite(FromBullet(from.getOrigin())) ||
        !Finite(FromBullet(from.getRotation()))) {
        return std::nullopt;
    }
    float length = std::min(maxDistance, kLongestQuery);
    btTransform to = from;
    // Only the origin moves; the shape keeps its rotation for the whole sweep.
    to.setOrigin(from.getOrigin() + ToBullet(unit * length));
    btVector3 minA, maxA, minB, maxB;
    shape.getAabb(from, minA, maxA);
    shape.getAabb(to, minB, maxB);
    // The union of the start and end boxes covers everything in between, as the motion is
    // straight. A diagonal sweep gathers extra candidates, which the exact test discards.
    minA.setMin(minB);
    maxA.setMax(maxB);
    CandidateCollector collector;
    broadphase->aabbTest(minA, maxA, collector);
    // A sphere that starts well inside a plain shape (a walker's sweep starts inside its own body) meets it at once,
    // which the sweep leaves out below; told so here, it skips the costly search for how deep the two overlap.
    constexpr btScalar kSurelyInside = 0.01f;
    const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btScalar reach = sphere ? static_cast<const btSphereShape&>(shape).getRadius() - kSurelyInside : 0;
    std::optional<RaycastHit> best;
    for (ColliderState* part : PartsOf(collector.found, mask, triggers, nullptr)) {
        if (sphere) {
            // With radius 0.5 the reach is 0.49: a centre 0.3 m outside a box is skipped, one at
            // 0.495 m still gets the full sweep. Meshes and hulls have no distance here and are
            // swept in any case.
            if (auto outside = DistanceOutside(*part->shape, part->WorldTransform(), from.getOrigin()); outside && *outside < reach) {
                continue;
            }
        }
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionObject* object = part->object ? part->object.get() : part->body->rigid.get();
        btCollisionWorld::objectQuerySingle(&shape, from, to, object, part->shape.get(), part->WorldTransform(), result, 0);
        // The limit is a fraction of the sweep, so over 10 m it drops whatever is met in the first
        // 0.01 mm.
        if (!result.hasHit() || result.m_closestHitFraction <= 1e-6f) {
            continue;  // none, or overlapping at the start
        }
        float distance = result.m_closestHitFraction * length;
        if (!best || distance < best->distance) {
            best = HitOn(*part, FromBullet(result.m_hitPointWorld), FromBullet(result.m_hitNormalWorld), distance);
        }
    }
    return best;
}

std::vector<Ref<Collider>> PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask, TriggerQuery triggers) {
    if (!Finite(FromBullet(pose.getOrigin())) || !Finite(FromBullet(pose.getRotation()))) {
        return {};
    }
    btVector3 low, high;
    shape.getAabb(pose, low, high);
    CandidateCollector collector;
    broadphase->aabbTest(low, high, collector);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    std::vector<Ref<Collider>> found;
    for (ColliderState* part : PartsOf(collector.found, mask, triggers, nullptr)) {
        // A temporary object carrying just this part's shape and pose, so that contacts are
        // reported for one collider even when several share a body.
        btCollisionObject target;
        target.setCollisionShape(part->shape.get());
        target.setWorldTransform(part->WorldTransform());
        OverlapCallback result;
        dynamics->contactPairTest(&probe, &target, result);
        if (result.touching) {
            found.emplace_back(*part->collider);
        }
    }
    return found;
}

Bounds PhysicsWorld::BoundsOf(const Collider& collider) {
    Sync();
    ColliderState* state = StateOf(collider);
    // Without a usable shape the result is a box of zero size at the collider's centre, as for a
    // disabled collider.
    if (!state || !state->shape || (!state->object && !state->body)) {
        glm::vec3 at = collider.Owner().GetTransform().TransformPoint(collider.Centre());
        return {at, at};
    }
    btVector3 low, high;
    state->shape->getAabb(state->WorldTransform(), low, high);
    return {FromBullet(low), FromBullet(high)};
}

}  // namespace Engine::Detail
