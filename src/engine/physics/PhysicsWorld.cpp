#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

static_assert(sizeof(btScalar) == sizeof(float), "the physics scene expects single-precision Bullet");

namespace Engine::Detail {
namespace {

constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s
constexpr float kContactSlop = 0.01f;  // m: points closer than this count as touching
constexpr float kLongestQuery = 1e5f;  // m

struct Registry {
    std::vector<std::pair<const World*, std::weak_ptr<PhysicsWorld>>> worlds;
};
Global<Registry> registry;

uint64_t nextSequence = 1;

BodyState* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyTag ? static_cast<BodyState*>(object->getUserPointer()) : nullptr;
}
ColliderState* ColliderOf(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderTag ? static_cast<ColliderState*>(object->getUserPointer()) : nullptr;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return std::isfinite(q.w) && Finite(glm::vec3(q.x, q.y, q.z)); }

glm::vec3 WorldScale(const Transform& transform) {
    const glm::mat4& m = transform.LocalToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

/// Layer, body and trigger of a Bullet object, for the pair filter.
struct PairInfo {
    const BodyState* owner = nullptr;
    uint32_t layers = 0;
    bool trigger = false;
    bool dynamic = false;
};

PairInfo InfoOf(const btCollisionObject* object) {
    PairInfo info;
    if (const BodyState* body = BodyOf(object)) {
        info.owner = body;
        info.layers = body->layers;
        info.dynamic = !object->isStaticOrKinematicObject();
    } else if (const ColliderState* collider = ColliderOf(object)) {
        info.owner = collider->body;
        info.layers = 1u << collider->layer;
        info.trigger = collider->collider->IsTrigger();
    }
    return info;
}

/// Pairs by the collision matrix: a trigger needs a body on one side, a collision a moving body.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        PairInfo a = InfoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        PairInfo b = InfoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (a.owner != nullptr && a.owner == b.owner) {
            return false;
        }
        bool layersMeet = false;
        for (int layer = 0; layer < Physics::kLayerCount && !layersMeet; ++layer) {
            layersMeet = ((a.layers >> layer) & 1u) != 0 && (Physics::CollisionMask(layer) & b.layers) != 0;
        }
        if (!layersMeet) {
            return false;
        }
        if (a.trigger || b.trigger) {
            return a.owner != nullptr || b.owner != nullptr;
        }
        return a.dynamic || b.dynamic;
    }
};

/// Calls back between finding contacts and solving them, where contacts between colliders whose layers do not
/// collide are taken out: a body's colliders may sit on different layers.
class FilteringWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void()> beforeSolve;

protected:
    void solveConstraints(btContactSolverInfo& info) override {
        if (beforeSolve) {
            beforeSolve();
        }
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

class CandidateCollector : public btBroadphaseRayCallback {
public:
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool ContainsPoint(const btCollisionShape& shape, const btTransform& pose, const btVector3& world) {
    btVector3 p = pose.invXform(world);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return std::abs(p.x()) <= half.x() && std::abs(p.y()) <= half.y() && std::abs(p.z()) <= half.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return p.length() <= static_cast<const btSphereShape&>(shape).getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            int axis = capsule.getUpAxis();
            btVector3 q = p;
            q[axis] = std::max(btScalar(0), std::abs(p[axis]) - capsule.getHalfHeight());
            return q.length() <= capsule.getRadius();
        }
        default:
            break;
    }
    if (!shape.isConvex()) {
        return false;  // a mesh has no inside
    }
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
    btScalar disc = b * b - a * c;
    if (a <= 0 || disc < 0) {
        return std::nullopt;
    }
    btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) {
        return std::nullopt;
    }
    return RayHit{t, (m + d * t).normalized()};
}

/// Exact ray tests in the shape's frame for the shapes that have one; Bullet's general convex cast is off by
/// millimetres, which a wheel standing on the ground would show.
std::optional<std::optional<RayHit>> RayPrimitive(const btCollisionShape& shape, const btVector3& o, const btVector3& d) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            btScalar enter = 0, leave = 1;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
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
        touching = touching || point.getDistance() <= 0;
        return 0;
    }
};

}  // namespace

uint64_t ChainStamp(const Object& object, const Object* stop) {
    uint64_t sum = 0;
    for (const Object* o = &object; o != nullptr && o != stop; o = o->ParentPointer()) {
        sum += o->GetTransform().Version() + 1;
    }
    return sum;
}

btTransform ColliderState::WorldTransform() const {
    if (object) {
        return object->getWorldTransform();
    }
    return body->rigid->getWorldTransform() * body->compound->getChildTransform(childIndex);
}

btTransform BodyState::ObjectToBody() const { return btTransform(btQuaternion::getIdentity(), ToBullet(centreOfMass)); }

// --- Life --------------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world(&world) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto filtering = std::make_unique<FilteringWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    filtering->beforeSolve = [this] { FilterContacts(); };
    dynamics = std::move(filtering);
    filter = std::make_unique<PairFilter>();
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getSolverInfo().m_splitImpulse = 1;
    dynamics->setGravity(ToBullet(Physics::Gravity()));
}

PhysicsWorld::~PhysicsWorld() {
    for (int id : systems) {
        world->RemoveSystem(id);
    }
    for (auto& [joint, state] : joints) {
        if (state->constraint) {
            dynamics->removeConstraint(state->constraint.get());
        }
    }
    for (auto& state : colliderList) {
        RemoveFromWorld(*state);
    }
    for (auto& state : bodyList) {
        RemoveFromWorld(*state);
    }
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Of(World& world) {
    auto& worlds = registry->worlds;
    std::erase_if(worlds, [](const auto& entry) { return entry.second.expired(); });
    for (auto& [owner, physics] : worlds) {
        if (owner == &world) {
            return physics.lock();
        }
    }
    auto physics = std::make_shared<PhysicsWorld>(world);
    std::weak_ptr<PhysicsWorld> weak = physics;
    auto hook = [weak](void (PhysicsWorld::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) {
                ((*self).*method)();
            }
        };
    };
    physics->systems = {
        world.AddSystem(FramePhase::Devices, hook(&PhysicsWorld::BeginFrame)),
        world.AddSystem(FramePhase::PhysicsStep, hook(&PhysicsWorld::Step)),
        world.AddSystem(FramePhase::AfterPhysicsStep, hook(&PhysicsWorld::Deliver)),
        world.AddSystem(FramePhase::Animation, hook(&PhysicsWorld::Interpolate)),
    };
    worlds.emplace_back(&world, physics);
    return physics;
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Self() {
    for (auto& [owner, physics] : registry->worlds) {
        if (owner == world) {
            return physics.lock();
        }
    }
    return nullptr;
}

PhysicsWorld* PhysicsWorld::Find(const World& world) {
    for (auto& [owner, physics] : registry->worlds) {
        if (owner == &world) {
            return physics.lock().get();  // others keep it alive
        }
    }
    return nullptr;
}

// --- Registration ------------------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    auto state = std::make_unique<ColliderState>();
    state->collider = &collider;
    state->sequence = nextSequence++;
    colliderIndex[&collider] = state.get();
    colliderList.push_back(std::move(state));
    structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    auto found = colliderIndex.find(&collider);
    if (found == colliderIndex.end()) {
        return;
    }
    ColliderState* state = found->second;
    DetachCollider(*state);
    DropPairsOf(state->sequence);
    colliderIndex.erase(found);
    std::erase_if(colliderList, [state](const auto& s) { return s.get() == state; });
    structureDirty = true;
}

void PhysicsWorld::Add(RigidBody& body) {
    auto state = std::make_unique<BodyState>();
    state->body = &body;
    state->sequence = nextSequence++;
    bodyIndex[&body] = state.get();
    bodyList.push_back(std::move(state));
    structureDirty = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
    auto found = bodyIndex.find(&body);
    if (found == bodyIndex.end()) {
        return;
    }
    BodyState* state = found->second;
    for (auto& [joint, js] : joints) {
        if (js->a == state || js->b == state) {
            if (js->constraint) {
                dynamics->removeConstraint(js->constraint.get());
                js->constraint.reset();
            }
            js->a = js->b = nullptr;
        }
    }
    jointsDirty = true;
    // Its velocity stays with the component, for when it comes back.
    if (state->rigid) {
        body.velocity = FromBullet(state->rigid->getLinearVelocity());
        body.angularVelocity = FromBullet(state->rigid->getAngularVelocity());
    }
    RemoveFromWorld(*state);
    for (ColliderState* part : state->parts) {
        part->body = nullptr;
        part->childIndex = -1;
        part->shape.reset();  // rebuilt as a static collider
    }
    watchDirty = true;
    for (ColliderState* trigger : state->triggers) {
        RemoveFromWorld(*trigger);
        trigger->object.reset();
        trigger->body = nullptr;
        trigger->shape.reset();
    }
    for (WheelCollider* wheel : state->wheels) {
        wheel->body.Reset();
    }
    RemoveFromWorld(*state);
    DropPairsOf(state->sequence);
    bodyIndex.erase(found);
    std::erase_if(bodyList, [state](const auto& s) { return s.get() == state; });
    structureDirty = true;
}

void PhysicsWorld::Add(WheelCollider& wheel) {
    wheels.push_back(&wheel);
    structureDirty = true;
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
    std::erase(wheels, &wheel);
    for (auto& body : bodyList) {
        std::erase(body->wheels, &wheel);
    }
    wheel.body.Reset();
    wheel.hit.reset();
    structureDirty = true;
}

void PhysicsWorld::Add(Joint& joint) {
    auto state = std::make_unique<JointState>();
    state->joint = &joint;
    joints[&joint] = std::move(state);
    jointsDirty = true;
}

void PhysicsWorld::Remove(Joint& joint) {
    auto found = joints.find(&joint);
    if (found == joints.end()) {
        return;
    }
    if (found->second->constraint) {
        dynamics->removeConstraint(found->second->constraint.get());
    }
    joints.erase(found);
}

void PhysicsWorld::RebuildJoint(Joint& joint) {
    auto found = joints.find(&joint);
    if (found != joints.end()) {
        found->second->framesSet = false;
        if (found->second->constraint) {
            dynamics->removeConstraint(found->second->constraint.get());
            found->second->constraint.reset();
        }
        jointsDirty = true;
    }
}

BodyState* PhysicsWorld::StateOf(const RigidBody& body) {
    auto found = bodyIndex.find(&body);
    return found == bodyIndex.end() ? nullptr : found->second;
}

ColliderState* PhysicsWorld::StateOf(const Collider& collider) {
    auto found = colliderIndex.find(&collider);
    return found == colliderIndex.end() ? nullptr : found->second;
}

// --- Keeping Bullet in step with the scene -------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    SyncStructure();
    SyncPoses();
    SyncJoints();
}

BodyState* PhysicsWorld::NearestBody(const Object& object) {
    for (const Object* o = &object; o != nullptr; o = o->ParentPointer()) {
        for (const auto& body : o->GetComponents<RigidBody>()) {
            if (BodyState* state = StateOf(*body)) {
                return state;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::SyncStructure() {
    if (!structureDirty) {
        return;
    }
    structureDirty = false;
    for (auto& body : bodyList) {
        if (body->body->IsKinematic() != body->kinematic) {
            body->shapeDirty = true;
        }
    }
    for (auto& state : colliderList) {
        BodyState* wanted = NearestBody(state->collider->Owner());
        bool shapeStale = state->shapeVersion != state->collider->shapeVersion || !state->shape;
        if (wanted != state->body || shapeStale) {
            DetachCollider(*state);
            state->body = wanted;
            AttachCollider(*state);
        }
    }
    for (WheelCollider* wheel : wheels) {
        BodyState* wanted = NearestBody(wheel->Owner());
        BodyState* current = wheel->body ? StateOf(*wheel->body) : nullptr;
        if (wanted != current) {
            if (current) {
                std::erase(current->wheels, wheel);
            }
            wheel->body = wanted ? Ref<RigidBody>(*wanted->body) : Ref<RigidBody>();
            if (wanted) {
                wanted->wheels.push_back(wheel);
            }
        }
    }
    for (auto& body : bodyList) {
        if (body->shapeDirty) {
            RebuildBody(*body);
        }
        if (body->rigid) {
            ComputeSprungMasses(*body);
        }
    }
}

void PhysicsWorld::AttachCollider(ColliderState& state) {
    BuildShape(state);
    state.shapeVersion = state.collider->shapeVersion;
    if (!state.shape) {
        return;  // bad mesh, logged
    }
    Object& owner = state.collider->Owner();
    state.layer = owner.Layer();
    if (state.body && !state.collider->IsTrigger()) {
        state.body->parts.push_back(&state);
        state.body->shapeDirty = true;
        return;
    }
    if (state.body) {
        state.body->triggers.push_back(&state);
    }
    watchDirty = true;
    state.object = std::make_unique<btCollisionObject>();
    state.object->setCollisionShape(state.shape.get());
    state.object->setUserIndex(kColliderTag);
    state.object->setUserPointer(&state);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (state.collider->IsTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    state.object->setCollisionFlags(flags);
    if (!state.body) {
        // Asleep, Bullet leaves its bounds alone every step; it moves only when its transform is written.
        state.object->setActivationState(ISLAND_SLEEPING);
    }
    if (const auto& material = state.collider->Material()) {
        state.object->setFriction(material->friction);
        state.object->setRestitution(material->bounciness);
    }
    Transform& transform = owner.GetTransform();
    state.object->setWorldTransform(ToBullet(transform.TransformPoint(state.collider->Centre()), transform.Rotation()));
    state.stamp = ChainStamp(owner);
    AddToWorld(state);
}

void PhysicsWorld::DetachCollider(ColliderState& state) {
    if (state.object) {
        watchDirty = true;
        RemoveFromWorld(state);
        state.object.reset();
    }
    if (state.body) {
        if (std::erase(state.body->parts, &state) > 0) {
            RemoveFromWorld(*state.body);  // until its compound is rebuilt without this shape
            state.body->shapeDirty = true;
            structureDirty = true;
        }
        std::erase(state.body->triggers, &state);
    }
    state.childIndex = -1;
}

void PhysicsWorld::BuildShape(ColliderState& state) {
    Collider& collider = *state.collider;
    state.shape.reset();
    state.innerShape.reset();
    state.triangles.reset();
    state.mesh.reset();
    glm::vec3 scale = WorldScale(collider.Owner().GetTransform());
    state.scale = scale;
    float largest = std::max({scale.x, scale.y, scale.z});
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        glm::vec3 half = glm::max(box->Size() * scale * 0.5f, glm::vec3(1e-4f));
        state.shape = std::make_unique<btBoxShape>(ToBullet(half));
        state.volume = 8.0f * half.x * half.y * half.z;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        float radius = std::max(sphere->Radius() * largest, 1e-4f);
        state.shape = std::make_unique<btSphereShape>(radius);
        state.volume = 4.18879f * radius * radius * radius;
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        int axis = static_cast<int>(capsule->Direction());
        float along = scale[axis];
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float radius = std::max(capsule->Radius() * across, 1e-4f);
        float cylinder = std::max(capsule->Height() * along - 2.0f * radius, 0.0f);
        switch (capsule->Direction()) {
            case CapsuleCollider::Axis::X:
                state.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                break;
            case CapsuleCollider::Axis::Y:
                state.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                break;
            case CapsuleCollider::Axis::Z:
                state.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                break;
        }
        state.volume = 3.14159f * radius * radius * (cylinder + 1.33333f * radius);
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&collider)) {
        BuildMeshShape(state, *meshCollider, scale);
    }
}

void PhysicsWorld::BuildMeshShape(ColliderState& state, const MeshCollider& collider, const glm::vec3& scale) {
    const auto& mesh = collider.Mesh();
    const std::string& name = collider.Owner().Name();
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) {
        Log::Error("mesh collider on '{}' has no triangles", name);
        return;
    }
    if (std::ranges::any_of(mesh->indices, [&](uint32_t i) { return i >= mesh->vertices.size(); })) {
        Log::Error("mesh collider on '{}' has an index beyond its {} vertices", name, mesh->vertices.size());
        return;
    }
    glm::vec3 low = mesh->vertices.front() * scale, high = low;
    for (const glm::vec3& v : mesh->vertices) {
        low = glm::min(low, v * scale);
        high = glm::max(high, v * scale);
    }
    glm::vec3 extent = high - low;
    state.volume = std::max(extent.x, 1e-3f) * std::max(extent.y, 1e-3f) * std::max(extent.z, 1e-3f);
    bool convex = collider.Convex() || (state.body != nullptr && !collider.IsTrigger());
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : mesh->vertices) {
            hull->addPoint(ToBullet(v * scale), false);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        state.shape = std::move(hull);
        return;
    }
    state.mesh = mesh;
    state.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices.front().x),
        static_cast<int>(sizeof(glm::vec3)));
    auto inner = std::make_unique<btBvhTriangleMeshShape>(state.triangles.get(), true);
    state.shape = std::make_unique<btScaledBvhTriangleMeshShape>(inner.get(), ToBullet(scale));
    state.innerShape = std::move(inner);
}

void PhysicsWorld::PlacePart(BodyState& body, ColliderState& part) {
    Transform& bodyTransform = body.body->GetTransform();
    Transform& transform = part.collider->Owner().GetTransform();
    glm::quat inverse = glm::inverse(bodyTransform.Rotation());
    part.localPosition = inverse * (transform.TransformPoint(part.collider->Centre()) - bodyTransform.Position());
    part.localRotation = inverse * transform.Rotation();
    part.stamp = ChainStamp(part.collider->Owner(), &body.body->Owner());
}

glm::vec3 PhysicsWorld::AutomaticCentre(const BodyState& body) const {
    glm::vec3 sum(0.0f);
    float volume = 0.0f;
    for (const ColliderState* part : body.parts) {
        sum += part->localPosition * part->volume;
        volume += part->volume;
    }
    return volume > 0.0f ? sum / volume : glm::vec3(0.0f);
}

void PhysicsWorld::RebuildBody(BodyState& state) {
    state.shapeDirty = false;
    RigidBody& body = *state.body;
    glm::vec3 velocity = state.rigid ? FromBullet(state.rigid->getLinearVelocity()) : body.velocity;
    glm::vec3 angular = state.rigid ? FromBullet(state.rigid->getAngularVelocity()) : body.angularVelocity;
    bool wasAsleep = state.rigid && state.rigid->getActivationState() == ISLAND_SLEEPING;
    RemoveFromWorld(state);

    state.compound = std::make_unique<btCompoundShape>();
    for (ColliderState* part : state.parts) {
        PlacePart(state, *part);
    }
    state.centreOfMass = body.centreOfMass.value_or(AutomaticCentre(state));
    for (size_t i = 0; i < state.parts.size(); ++i) {
        ColliderState& part = *state.parts[i];
        part.childIndex = static_cast<int>(i);
        state.compound->addChildShape(ToBullet(part.localPosition - state.centreOfMass, part.localRotation), part.shape.get());
    }
    btCollisionShape* shape = state.compound.get();
    btVector3 inertia(0, 0, 0);
    if (state.parts.empty()) {
        state.empty = std::make_unique<btEmptyShape>();
        shape = state.empty.get();
        inertia = btVector3(1, 1, 1) * (0.4f * body.mass * 0.25f);  // a ball of 0.5 m
    } else {
        state.compound->calculateLocalInertia(body.mass, inertia);
    }
    state.kinematic = body.kinematic;
    float mass = state.kinematic ? 0.0f : body.mass;
    if (state.kinematic) {
        inertia.setZero();
    }
    if (!state.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        state.rigid = std::make_unique<btRigidBody>(info);
        state.rigid->setUserIndex(kBodyTag);
        state.rigid->setUserPointer(&state);
        state.rigid->setSleepingThresholds(kSleepLinear, kSleepAngular);
    } else {
        state.rigid->setCollisionShape(shape);
        state.rigid->setMassProps(mass, inertia);
    }
    int flags = state.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    state.rigid->setCollisionFlags(state.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    state.rigid->setActivationState(state.kinematic ? DISABLE_DEACTIVATION : (wasAsleep ? ISLAND_SLEEPING : ACTIVE_TAG));
    if (!state.parts.empty()) {
        if (const auto& material = state.parts.front()->collider->Material()) {
            state.rigid->setFriction(material->friction);
            state.rigid->setRestitution(material->bounciness);
        }
    }
    Transform& transform = body.GetTransform();
    state.rigid->setCenterOfMassTransform(ToBullet(transform.Position(), transform.Rotation()) * state.ObjectToBody());
    state.rigid->updateInertiaTensor();
    state.rigid->setLinearVelocity(state.kinematic ? btVector3(0, 0, 0) : ToBullet(velocity));
    state.rigid->setAngularVelocity(state.kinematic ? btVector3(0, 0, 0) : ToBullet(angular));
    state.layer = body.Owner().Layer();
    state.layers = 0;
    for (ColliderState* part : state.parts) {
        part->layer = part->collider->Owner().Layer();
        state.layers |= 1u << part->layer;
    }
    state.layers = state.layers != 0 ? state.layers : 1u << state.layer;
    state.stamp = ChainStamp(body.Owner());
    state.currentPosition = state.previousPosition = transform.Position();
    state.currentRotation = state.previousRotation = transform.Rotation();
    AddToWorld(state);
    for (auto& [joint, js] : joints) {
        if (js->a == &state || js->b == &state) {
            UpdateJointFrames(*js);
        }
    }
}

void PhysicsWorld::AddToWorld(BodyState& state) {
    if (!state.inWorld && state.rigid) {
        dynamics->addRigidBody(state.rigid.get());
        state.inWorld = true;
    }
}

void PhysicsWorld::WakeTouching(const btCollisionObject* object) {
    // Bullet leaves a sleeping body standing on what is taken away; wake it, and wheels forget that ground.
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* other = manifold->getBody0() == object   ? manifold->getBody1()
                                         : manifold->getBody1() == object ? manifold->getBody0()
                                                                          : nullptr;
        if (BodyState* body = other ? BodyOf(other) : nullptr) {
            Wake(*body);
        }
    }
    ForEachPart(object, [&](ColliderState& part) {
        for (auto& body : bodyList) {
            for (WheelCollider* wheel : body->wheels) {
                if (wheel->hit && wheel->hit->collider == *part.collider) {
                    wheel->hit.reset();
                    Wake(*body);
                }
            }
        }
    });
}

void PhysicsWorld::RemoveFromWorld(BodyState& state) {
    if (state.inWorld) {
        WakeTouching(state.rigid.get());
        dynamics->removeRigidBody(state.rigid.get());
        state.inWorld = false;
    }
}

void PhysicsWorld::AddToWorld(ColliderState& state) {
    if (!state.inWorld && state.object) {
        dynamics->addCollisionObject(state.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        state.inWorld = true;
    }
}

void PhysicsWorld::RemoveFromWorld(ColliderState& state) {
    if (state.inWorld) {
        WakeTouching(state.object.get());
        dynamics->removeCollisionObject(state.object.get());
        state.inWorld = false;
    }
}

void PhysicsWorld::ApplyCentreOfMass(BodyState& state) {
    RigidBody& body = *state.body;
    glm::vec3 wanted = body.centreOfMass.value_or(AutomaticCentre(state));
    glm::vec3 shift = wanted - state.centreOfMass;
    if (glm::dot(shift, shift) < 1e-10f) {
        return;
    }
    btTransform objectPose = state.rigid->getWorldTransform() * state.ObjectToBody().inverse();
    state.centreOfMass = wanted;
    for (ColliderState* part : state.parts) {
        state.compound->updateChildTransform(part->childIndex, ToBullet(part->localPosition - wanted, part->localRotation), false);
    }
    state.compound->recalculateLocalAabb();
    // The material does not change its motion: carry the velocity over to the new centre.
    btVector3 angular = state.rigid->getAngularVelocity();
    btVector3 offset = objectPose.getBasis() * ToBullet(shift);
    state.rigid->setLinearVelocity(state.rigid->getLinearVelocity() + angular.cross(offset));
    state.rigid->setCenterOfMassTransform(objectPose * state.ObjectToBody());
    if (state.inWorld) {
        dynamics->updateSingleAabb(state.rigid.get());
    }
    for (auto& [joint, js] : joints) {
        if (js->a == &state || js->b == &state) {
            UpdateJointFrames(*js);
        }
    }
}

void PhysicsWorld::SyncPoses() {
    for (auto& state : bodyList) {
        if (!state->rigid) {
            continue;
        }
        Object& owner = state->body->Owner();
        ApplyCentreOfMass(*state);
        if (uint64_t stamp = ChainStamp(owner); stamp != state->stamp) {
            Transform& transform = owner.GetTransform();
            state->stamp = stamp;
            if (!Finite(transform.Position()) || !Finite(transform.Rotation())) {
                Log::Error("'{}' was moved to a pose that is not a number; its body stays where it was", owner.Name());
                continue;
            }
            state->rigid->setCenterOfMassTransform(ToBullet(transform.Position(), transform.Rotation()) * state->ObjectToBody());
            state->currentPosition = state->previousPosition = transform.Position();
            state->currentRotation = state->previousRotation = transform.Rotation();
            state->interpolated = false;
            state->stamp = stamp;
            Wake(*state);
            dynamics->updateSingleAabb(state->rigid.get());
        }
        bool moved = false;
        for (ColliderState* part : state->parts) {
            if (ChainStamp(part->collider->Owner(), &owner) != part->stamp) {
                PlacePart(*state, *part);
                state->compound->updateChildTransform(part->childIndex,
                                                      ToBullet(part->localPosition - state->centreOfMass, part->localRotation), false);
                moved = true;
            }
        }
        if (moved) {
            state->compound->recalculateLocalAabb();
            dynamics->updateSingleAabb(state->rigid.get());
        }
    }
    if (watchDirty) {
        watchDirty = false;
        watched.clear();
        for (auto& state : colliderList) {
            if (state->object) {
                watched.push_back({&state->collider->Owner(), state.get(), state->stamp});
            }
        }
    }
    for (Watch& watch : watched) {
        if (uint64_t stamp = ChainStamp(*watch.object); stamp != watch.stamp) {
            watch.stamp = stamp;
            if (stamp != watch.state->stamp) {
                PlaceObject(*watch.state);
            }
        }
    }
}

void PhysicsWorld::SyncLayers() {
    // Only at a step: a query may move colliders to another layer and back, and a new proxy would forget contacts.
    for (auto& state : bodyList) {
        uint32_t layers = 0;
        for (ColliderState* part : state->parts) {
            part->layer = part->collider->Owner().Layer();
            layers |= 1u << part->layer;
        }
        state->layer = state->body->Owner().Layer();
        layers = layers != 0 ? layers : 1u << state->layer;
        if (layers != state->layers) {
            state->layers = layers;
            if (state->inWorld) {
                // A new proxy makes the pair filter look at it again.
                RemoveFromWorld(*state);
                AddToWorld(*state);
            }
        }
    }
    for (Watch& watch : watched) {
        ColliderState& state = *watch.state;
        if (int layer = watch.object->Layer(); layer != state.layer) {
            state.layer = layer;
            if (state.inWorld) {
                RemoveFromWorld(state);
                AddToWorld(state);
            }
        }
    }
}

void PhysicsWorld::FilterContacts() {
    int count = dispatcher->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (!BodyOf(manifold->getBody0()) && !BodyOf(manifold->getBody1())) {
            continue;
        }
        for (int p = manifold->getNumContacts() - 1; p >= 0; --p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = PartAt(manifold->getBody0(), point.m_index0);
            Collider* b = PartAt(manifold->getBody1(), point.m_index1);
            ColliderState* sa = a ? StateOf(*a) : nullptr;
            ColliderState* sb = b ? StateOf(*b) : nullptr;
            if (sa && sb && !Physics::LayersCollide(sa->layer, sb->layer)) {
                manifold->removeContactPoint(p);
            }
        }
    }
}

void PhysicsWorld::PlaceObject(ColliderState& state) {
    Transform& transform = state.collider->Owner().GetTransform();
    if (!Finite(transform.Position()) || !Finite(transform.Rotation())) {
        state.stamp = ChainStamp(state.collider->Owner());
        Log::Error("'{}' was moved to a pose that is not a number; its collider stays where it was", state.collider->Owner().Name());
        return;
    }
    if (WorldScale(transform) != state.scale) {
        state.collider->MarkShapeChanged();
    }
    state.object->setWorldTransform(ToBullet(transform.TransformPoint(state.collider->Centre()), transform.Rotation()));
    state.stamp = ChainStamp(state.collider->Owner());
    if (state.inWorld) {
        dynamics->updateSingleAabb(state.object.get());
    }
}

void PhysicsWorld::WriteBodyPose(BodyState& state, const glm::vec3& position, const glm::quat& rotation) {
    Object& owner = state.body->Owner();
    owner.GetTransform().SetPose(position, rotation);
    state.stamp = ChainStamp(owner);
    for (ColliderState* trigger : state.triggers) {
        PlaceObject(*trigger);
    }
}

void PhysicsWorld::Wake(BodyState& state) {
    if (state.rigid && !state.kinematic) {
        state.rigid->activate(true);
    }
}

// --- Joints ------------------------------------------------------------------------------------------------------

void PhysicsWorld::UpdateJointFrames(JointState& js) {
    if (!js.constraint || !js.a || !js.b) {
        return;
    }
    js.constraint->setFrames(js.a->ObjectToBody().inverse() * js.frameInObjectA, js.b->ObjectToBody().inverse() * js.frameInObjectB);
}

void PhysicsWorld::SyncJoints() {
    if (!jointsDirty) {
        return;
    }
    jointsDirty = false;
    for (auto& [key, js] : joints) {
        Joint& joint = *js->joint;
        BodyState* a = nullptr;
        for (const auto& body : joint.Owner().GetComponents<RigidBody>()) {
            a = a ? a : StateOf(*body);
        }
        BodyState* b = joint.connectedBody ? StateOf(*joint.connectedBody) : nullptr;
        if (!a || !b || a == b || !a->rigid || !b->rigid) {
            if (js->constraint) {
                dynamics->removeConstraint(js->constraint.get());
                js->constraint.reset();
            }
            js->a = js->b = nullptr;
            jointsDirty = true;  // try again once both bodies are there
            continue;
        }
        if (js->constraint && js->a == a && js->b == b) {
            continue;
        }
        if (js->constraint) {
            dynamics->removeConstraint(js->constraint.get());
        }
        js->a = a;
        js->b = b;
        if (!js->framesSet) {
            Transform& ta = a->body->GetTransform();
            Transform& tb = b->body->GetTransform();
            btTransform anchorWorld =
                ToBullet(ta.Position(), ta.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor));
            js->frameInObjectA = btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor));
            js->frameInObjectB = ToBullet(tb.Position(), tb.Rotation()).inverse() * anchorWorld;
            js->framesSet = true;
        }
        js->constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*a->rigid, *b->rigid, a->ObjectToBody().inverse() * js->frameInObjectA,
                                                             b->ObjectToBody().inverse() * js->frameInObjectB, RO_YXZ);
        js->constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        js->constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        glm::vec3 lower = glm::radians(joint.lowerAngles);
        glm::vec3 upper = glm::radians(joint.upperAngles);
        lower.x = std::max(lower.x, -1.5f);
        upper.x = std::min(upper.x, 1.5f);
        js->constraint->setAngularLowerLimit(ToBullet(lower));
        js->constraint->setAngularUpperLimit(ToBullet(upper));
        dynamics->addConstraint(js->constraint.get(), true);
        Wake(*a);
        Wake(*b);
    }
}

// --- The step ----------------------------------------------------------------------------------------------------

void PhysicsWorld::BeginFrame() {
    stepsThisFrame = 0;
    accumulator += Time::Delta();
    RestorePoses();
}

void PhysicsWorld::RestorePoses() {
    for (auto& state : bodyList) {
        if (state->interpolated) {
            state->interpolated = false;
            if (ChainStamp(state->body->Owner()) == state->stamp) {
                WriteBodyPose(*state, state->currentPosition, state->currentRotation);
            }
        }
    }
}

void PhysicsWorld::Interpolate() {
    if (stepsThisFrame >= world->maxStepsPerFrame && accumulator >= Time::kFixedDelta - 1e-6f) {
        accumulator = 0.0f;  // the frame dropped that time
    }
    float alpha = std::clamp(accumulator / Time::kFixedDelta, 0.0f, 1.0f);
    for (auto& state : bodyList) {
        if (!state->inWorld || state->kinematic || !state->body->Interpolates() || ChainStamp(state->body->Owner()) != state->stamp) {
            continue;
        }
        glm::vec3 position = glm::mix(state->previousPosition, state->currentPosition, alpha);
        glm::quat rotation = glm::slerp(state->previousRotation, state->currentRotation, alpha);
        Object& owner = state->body->Owner();
        owner.GetTransform().SetPose(position, rotation);
        state->stamp = ChainStamp(owner);
        state->interpolated = true;
    }
}

void PhysicsWorld::Step() {
    if (!Physics::AutoSimulation()) {
        accumulator = 0.0f;
        return;
    }
    ++stepsThisFrame;
    accumulator -= Time::kFixedDelta;
    StepBy(Time::kFixedDelta);
}

void PhysicsWorld::StepBy(float dt) {
    auto keep = Self();
    Sync();
    SyncLayers();
    glm::vec3 gravity = Physics::Gravity();
    if (FromBullet(dynamics->getGravity()) != gravity) {
        dynamics->setGravity(ToBullet(gravity));
    }
    for (auto& state : bodyList) {
        if (!state->inWorld) {
            continue;
        }
        RigidBody& body = *state->body;
        btRigidBody& rigid = *state->rigid;
        if (state->kinematic) {
            body.force = body.torque = glm::vec3(0.0f);
            continue;
        }
        if (std::ranges::any_of(state->wheels, [](const WheelCollider* w) { return w->motorTorque != 0.0f && w->IsActiveAndEnabled(); })) {
            rigid.activate(true);
        }
        bool asleep = rigid.getActivationState() == ISLAND_SLEEPING;
        if (asleep) {
            // Too small a push to move it past the sleep speed within one step leaves it asleep.
            btVector3 inverseInertia = rigid.getInvInertiaDiagLocal();
            float spin = glm::length(body.torque) * dt * std::max({inverseInertia.x(), inverseInertia.y(), inverseInertia.z()});
            if (glm::length(body.force) * dt / body.mass > kSleepLinear || spin > kSleepAngular) {
                rigid.activate(true);
                asleep = false;
            }
        }
        if (!Finite(body.force) || !Finite(body.torque)) {
            Log::Error("a force that is not a number was put on '{}'; it is dropped", body.Owner().Name());
            body.force = body.torque = glm::vec3(0.0f);
        }
        if (!asleep) {
            rigid.applyCentralForce(ToBullet(body.force));
            rigid.applyTorque(ToBullet(body.torque));
            StepWheels(*state);
        }
        body.force = body.torque = glm::vec3(0.0f);
        state->velocityBefore = rigid.getLinearVelocity();
        state->angularBefore = rigid.getAngularVelocity();
        state->positionBefore = rigid.getCenterOfMassPosition();
    }
    dynamics->stepSimulation(dt, 0, dt);
    AfterSolver(dt);
    CollectContacts();
}

void PhysicsWorld::AfterSolver(float dt) {
    for (auto& state : bodyList) {
        if (!state->inWorld || state->kinematic) {
            continue;
        }
        btRigidBody& rigid = *state->rigid;
        RigidBody& body = *state->body;
        if (rigid.getActivationState() == ISLAND_SLEEPING) {
            state->previousPosition = state->currentPosition;
            state->previousRotation = state->currentRotation;
            continue;
        }
        btVector3 angular = rigid.getAngularVelocity();
        if (angular.length() > body.maxAngularVelocity) {
            rigid.setAngularVelocity(angular * (body.maxAngularVelocity / angular.length()));
        }
        // What contacts pushed beyond the velocity is the depenetration; cap its speed.
        btVector3 push = (rigid.getCenterOfMassPosition() - state->positionBefore) / dt - rigid.getLinearVelocity();
        if (push.length() > body.maxDepenetrationVelocity) {
            btTransform pose = rigid.getWorldTransform();
            pose.setOrigin(state->positionBefore +
                           (rigid.getLinearVelocity() + push * (body.maxDepenetrationVelocity / push.length())) * dt);
            rigid.setCenterOfMassTransform(pose);
        }
        btTransform objectPose = rigid.getWorldTransform() * state->ObjectToBody().inverse();
        glm::vec3 position = FromBullet(objectPose.getOrigin());
        glm::quat rotation = FromBullet(objectPose.getRotation());
        state->previousPosition = state->currentPosition;
        state->previousRotation = state->currentRotation;
        state->currentPosition = position;
        state->currentRotation = rotation;
        WriteBodyPose(*state, position, rotation);
    }
}

// --- Wheels ------------------------------------------------------------------------------------------------------

void PhysicsWorld::ComputeSprungMasses(BodyState& state) {
    std::vector<WheelCollider*> active;
    for (WheelCollider* wheel : state.wheels) {
        if (wheel->IsActiveAndEnabled()) {
            active.push_back(wheel);
        } else {
            wheel->sprungMass = 0.0f;
        }
    }
    if (active.empty()) {
        return;
    }
    // The least-squares split that carries the whole mass with no turning moment about the centre of mass.
    Transform& transform = state.body->GetTransform();
    glm::quat inverse = glm::inverse(transform.Rotation());
    glm::vec3 centre = transform.TransformPoint(state.centreOfMass);
    std::vector<glm::vec2> at;
    for (WheelCollider* wheel : active) {
        glm::vec3 local = inverse * (wheel->WorldCentre() - centre);
        at.emplace_back(local.x, local.z);
    }
    float mass = state.body->mass;
    auto solve = [&](bool useX, bool useZ) -> std::optional<std::vector<float>> {
        glm::mat3 aat(0.0f);
        auto row = [&](size_t i) { return glm::vec3(1.0f, useX ? at[i].x : 0.0f, useZ ? at[i].y : 0.0f); };
        for (size_t i = 0; i < at.size(); ++i) {
            aat += glm::outerProduct(row(i), row(i));
        }
        if (!useX) {
            aat[1][1] = 1.0f;
        }
        if (!useZ) {
            aat[2][2] = 1.0f;
        }
        if (std::abs(glm::determinant(aat)) < 1e-6f) {
            return std::nullopt;
        }
        glm::vec3 lambda = glm::inverse(aat) * glm::vec3(mass, 0.0f, 0.0f);
        std::vector<float> masses;
        float sum = 0.0f;
        for (size_t i = 0; i < at.size(); ++i) {
            masses.push_back(std::max(0.0f, glm::dot(row(i), lambda)));
            sum += masses.back();
        }
        if (sum <= 0.0f) {
            return std::nullopt;
        }
        for (float& m : masses) {
            m *= mass / sum;
        }
        return masses;
    };
    auto masses = solve(true, true);
    masses = masses ? masses : solve(false, true);
    masses = masses ? masses : solve(true, false);
    masses = masses ? masses : std::optional(std::vector<float>(at.size(), mass / static_cast<float>(at.size())));
    for (size_t i = 0; i < active.size(); ++i) {
        active[i]->sprungMass = (*masses)[i];
    }
}

void PhysicsWorld::StepWheels(BodyState& state) {
    if (state.wheels.empty()) {
        return;
    }
    ComputeSprungMasses(state);
    btRigidBody& rigid = *state.rigid;
    float weight = glm::length(Physics::Gravity());
    for (WheelCollider* wheel : state.wheels) {
        if (!wheel->IsActiveAndEnabled()) {
            wheel->hit.reset();
            continue;
        }
        Transform& transform = wheel->GetTransform();
        glm::vec3 up = Maths::Normalise(transform.Up());
        float travel = std::max(wheel->suspensionDistance, 0.0f);
        float radius = std::max(wheel->radius, 0.0f);
        glm::vec3 top = wheel->WorldCentre();
        auto ground = Raycast(top, -up, travel + radius, Physics::CollisionMask(wheel->Owner().Layer()), TriggerQuery::Ignore, &state);
        if (!ground) {
            wheel->hit.reset();
            wheel->compression = 0.0f;
            continue;
        }
        float compressed = std::clamp(travel + radius - ground->distance, 0.0f, travel);
        wheel->compression = travel > 0.0f ? compressed / travel : 1.0f;
        btVector3 point = ToBullet(ground->point);
        btVector3 arm = point - rigid.getCenterOfMassPosition();
        glm::vec3 pointVelocity = FromBullet(rigid.getVelocityInLocalPoint(arm));
        btRigidBody* other = nullptr;
        if (ground->rigidBody) {
            if (BodyState* os = StateOf(*ground->rigidBody); os && os->rigid) {
                other = os->rigid.get();
                pointVelocity -= FromBullet(other->getVelocityInLocalPoint(point - other->getCenterOfMassPosition()));
            }
        }
        float closing = -glm::dot(pointVelocity, up);
        float target = std::clamp(wheel->targetPosition, 0.0f, 1.0f) * travel;
        float force = wheel->sprungMass * weight + wheel->spring * (compressed - target) + wheel->damper * closing;
        force = std::max(force, 0.0f);
        if (!std::isfinite(force)) {
            Log::Error("wheel on '{}' has settings that are not numbers", wheel->Owner().Name());
            wheel->hit.reset();
            continue;
        }
        rigid.applyForce(ToBullet(up * force), arm);
        if (other && !other->isStaticOrKinematicObject()) {
            other->applyForce(ToBullet(-up * force), point - other->getCenterOfMassPosition());
        }
        glm::vec3 heading = glm::angleAxis(glm::radians(wheel->steerAngle), up) * transform.Forward();
        glm::vec3 normal = ground->normal;
        glm::vec3 forward = Maths::Normalise(heading - normal * glm::dot(heading, normal));
        WheelHit hit;
        hit.point = ground->point;
        hit.normal = normal;
        hit.force = force;
        hit.forward = forward;
        hit.sideways = Maths::Normalise(glm::cross(normal, forward));
        hit.collider = ground->collider;
        wheel->hit = hit;
    }
}

// --- Contacts ----------------------------------------------------------------------------------------------------

Collider* PhysicsWorld::PartAt(const btCollisionObject* object, int index) const {
    if (const BodyState* body = BodyOf(object)) {
        if (body->parts.empty()) {
            return nullptr;
        }
        size_t i = index >= 0 && static_cast<size_t>(index) < body->parts.size() ? static_cast<size_t>(index) : 0;
        return body->parts[i]->collider;
    }
    if (const ColliderState* collider = ColliderOf(object)) {
        return collider->collider;
    }
    return nullptr;
}

uint64_t PhysicsWorld::SequenceOf(const btCollisionObject* object) {
    if (const BodyState* body = BodyOf(object)) {
        return body->sequence;
    }
    if (const ColliderState* collider = ColliderOf(object)) {
        return collider->sequence;
    }
    return 0;
}

void PhysicsWorld::CollectContacts() {
    std::map<PairKey, std::pair<Ref<Collider>, Ref<Collider>>> triggersNow;
    std::map<PairKey, Touch> touchesNow;
    int count = dispatcher->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const ColliderState* ca = ColliderOf(a);
        const ColliderState* cb = ColliderOf(b);
        bool aTrigger = ca && ca->collider->IsTrigger();
        bool bTrigger = cb && cb->collider->IsTrigger();
        if (aTrigger || bTrigger) {
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > 0) {
                    continue;
                }
                Collider* trigger = aTrigger ? ca->collider : cb->collider;
                Collider* other = aTrigger ? PartAt(b, point.m_index1) : PartAt(a, point.m_index0);
                ColliderState* os = other ? StateOf(*other) : nullptr;
                if (os) {
                    triggersNow.try_emplace(PairKey{StateOf(*trigger)->sequence, os->sequence}, Ref<Collider>(*trigger),
                                            Ref<Collider>(*other));
                }
            }
            continue;
        }
        Touch touch;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kContactSlop) {
                continue;
            }
            Collider* pa = PartAt(a, point.m_index0);
            Collider* pb = PartAt(b, point.m_index1);
            if (!pa || !pb) {
                continue;
            }
            ContactPoint contact;
            contact.point = FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
            contact.normal = FromBullet(point.m_normalWorldOnB);
            contact.separation = point.getDistance();
            contact.thisCollider = Ref<Collider>(*pa);
            contact.otherCollider = Ref<Collider>(*pb);
            touch.contacts.push_back(std::move(contact));
        }
        if (!touch.contacts.empty()) {
            touch.a = a;
            touch.b = b;
            auto key = PairKey{SequenceOf(a), SequenceOf(b)};
            auto [entry, added] = touchesNow.try_emplace(key, std::move(touch));
            if (!added) {
                auto& more = touch.contacts;
                entry->second.contacts.insert(entry->second.contacts.end(), more.begin(), more.end());
            }
        }
    }
    for (auto& [key, pair] : triggerPairs) {
        if (!triggersNow.contains(key)) {
            pendingTriggers.push_back({pair.first, pair.second, false});
        }
    }
    for (auto& [key, pair] : triggersNow) {
        if (!triggerPairs.contains(key)) {
            pendingTriggers.push_back({pair.first, pair.second, true});
        }
    }
    triggerPairs = std::move(triggersNow);
    std::set<PairKey> touchingNow;
    for (auto& [key, touch] : touchesNow) {
        bool entered = !collisionPairs.contains(key);
        touchingNow.insert(key);
        QueueCollision(touch, true, entered);
        QueueCollision(touch, false, entered);
    }
    collisionPairs = std::move(touchingNow);
}

void PhysicsWorld::QueueCollision(const Touch& touch, bool sideA, bool entered) {
    const btCollisionObject* self = sideA ? touch.a : touch.b;
    const btCollisionObject* other = sideA ? touch.b : touch.a;
    PendingCollision pending;
    pending.entered = entered;
    if (const BodyState* body = BodyOf(self)) {
        pending.receiver = Ref<Component>(*body->body);
    } else if (const ColliderState* collider = ColliderOf(self)) {
        pending.receiver = Ref<Component>(*collider->collider);
    }
    Collision& collision = pending.collision;
    for (const ContactPoint& contact : touch.contacts) {
        ContactPoint seen = contact;
        if (!sideA) {
            std::swap(seen.thisCollider, seen.otherCollider);
            seen.normal = -seen.normal;
        }
        collision.contacts.push_back(std::move(seen));
    }
    collision.collider = collision.contacts.front().otherCollider;
    auto velocityOf = [](const btCollisionObject* object) {
        const BodyState* body = BodyOf(object);
        return body ? body->velocityBefore : btVector3(0, 0, 0);
    };
    collision.relativeVelocity = FromBullet(velocityOf(other) - velocityOf(self));
    if (const BodyState* body = BodyOf(other)) {
        collision.rigidBody = Ref<RigidBody>(*body->body);
    }
    pendingCollisions.push_back(std::move(pending));
}

void PhysicsWorld::DropPairsOf(uint64_t sequence) {
    std::erase_if(triggerPairs, [&](const auto& entry) { return entry.first.a == sequence || entry.first.b == sequence; });
    std::erase_if(collisionPairs, [&](const PairKey& key) { return key.a == sequence || key.b == sequence; });
    // Parts of a body show in collision pairs under the body; the body's own removal drops those.
}

void PhysicsWorld::Deliver() {
    auto keep = Self();  // a callback may release the last user
    auto triggersToSend = std::move(pendingTriggers);
    pendingTriggers.clear();
    auto collisionsToSend = std::move(pendingCollisions);
    pendingCollisions.clear();
    for (bool entering : {false, true}) {
        for (auto& pending : triggersToSend) {
            if (pending.entered != entering) {
                continue;
            }
            if (pending.trigger && pending.other) {
                auto& event = entering ? pending.trigger->TriggerEntered : pending.trigger->TriggerExited;
                CallLogged("trigger callback", [&] { event.Raise(*pending.other); });
            }
            if (pending.trigger && pending.other) {
                auto& event = entering ? pending.other->TriggerEntered : pending.other->TriggerExited;
                CallLogged("trigger callback", [&] { event.Raise(*pending.trigger); });
            }
        }
    }
    for (auto& pending : collisionsToSend) {
        if (!pending.receiver) {
            continue;
        }
        if (auto body = pending.receiver.As<RigidBody>()) {
            auto& event = pending.entered ? body->CollisionEntered : body->CollisionStayed;
            CallLogged("collision callback", [&] { event.Raise(pending.collision); });
        } else if (auto collider = pending.receiver.As<Collider>()) {
            auto& event = pending.entered ? collider->CollisionEntered : collider->CollisionStayed;
            CallLogged("collision callback", [&] { event.Raise(pending.collision); });
        }
    }
}

// --- Queries -----------------------------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const ColliderState& state, uint32_t mask, TriggerQuery triggers) const {
    if (!state.shape || (state.collider->IsTrigger() && triggers == TriggerQuery::Ignore)) {
        return false;
    }
    int layer = state.collider->Owner().Layer();
    return ((mask >> layer) & 1u) != 0;
}

template <class Visit>
void PhysicsWorld::ForEachPart(const btCollisionObject* object, Visit&& visit) {
    if (const BodyState* body = BodyOf(object)) {
        for (ColliderState* part : body->parts) {
            visit(*part);
        }
    } else if (ColliderState* collider = ColliderOf(object)) {
        visit(*collider);
    }
}

std::vector<ColliderState*> PhysicsWorld::PartsOf(const std::vector<btCollisionObject*>& objects, uint32_t mask, TriggerQuery triggers,
                                                  const BodyState* ignore) {
    std::vector<ColliderState*> parts;
    for (btCollisionObject* object : objects) {
        ForEachPart(object, [&](ColliderState& part) {
            if (Accepts(part, mask, triggers) && (ignore == nullptr || part.body != ignore)) {
                parts.push_back(&part);
            }
        });
    }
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
        collector.m_rayDirectionInverse[i] = along[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / along[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0;
    }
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
        if (auto exact = RayPrimitive(*part->shape, localFrom, inverse.getBasis() * (to - from))) {
            float distance = (*exact) ? (*exact)->fraction * length : 0.0f;
            if (*exact && (!best || distance < best->distance)) {
                best = HitOn(*part, FromBullet(from + (to - from) * (*exact)->fraction), FromBullet(pose.getBasis() * (*exact)->normal),
                             distance);
            }
            continue;
        }
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        result.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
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
    to.setOrigin(from.getOrigin() + ToBullet(unit * length));
    btVector3 minA, maxA, minB, maxB;
    shape.getAabb(from, minA, maxA);
    shape.getAabb(to, minB, maxB);
    minA.setMin(minB);
    maxA.setMax(maxB);
    CandidateCollector collector;
    broadphase->aabbTest(minA, maxA, collector);
    std::optional<RaycastHit> best;
    for (ColliderState* part : PartsOf(collector.found, mask, triggers, nullptr)) {
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionObject* object = part->object ? part->object.get() : part->body->rigid.get();
        btCollisionWorld::objectQuerySingle(&shape, from, to, object, part->shape.get(), part->WorldTransform(), result, 0);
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
    if (!state || !state->shape || (!state->object && !state->body)) {
        glm::vec3 at = collider.Owner().GetTransform().TransformPoint(collider.Centre());
        return {at, at};
    }
    btVector3 low, high;
    state->shape->getAabb(state->WorldTransform(), low, high);
    return {FromBullet(low), FromBullet(high)};
}

}  // namespace Engine::Detail
