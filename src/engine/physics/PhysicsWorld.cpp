/*
 * Mirrors one scene World in a Bullet world. Adding a component mostly just creates its state and
 * sets a dirty flag; the Bullet objects are made later by Sync, which settles structure, then
 * poses, then joints. A solid collider with a rigid body at or above its object becomes a child of
 * that body's compound, while triggers and colliders without a body get a collision object of
 * their own. Moves made in the scene are found by comparing ChainStamp with the stamp stored at
 * the last write, so code that writes a pose has to store the new stamp as well. Bullet holds
 * plain pointers to shapes, bodies and states, which makes the order of removing and freeing
 * matter throughout.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

// The physics scene's life, its components, and how it follows the scene: shapes, bodies, poses and joints.

static_assert(sizeof(btScalar) == sizeof(float), "the physics scene expects single-precision Bullet");

namespace Engine::Detail {
namespace {

// Weak pointers, so being listed here does not keep a physics world alive; its users do, through
// the pointer that Of returns.
struct Registry {
    std::vector<std::pair<const World*, std::weak_ptr<PhysicsWorld>>> worlds;
};
Global<Registry> registry;

// Shared by bodies and colliders, so a number in a pair key names one state and no other. It
// starts at 1 because SequenceOf uses 0 for an object with no state.
uint64_t nextSequence = 1;

// The lengths of the matrix columns, which are free of rotation. The sign is lost: a mirrored
// scale of -2 comes out as 2.
glm::vec3 WorldScale(const Transform& transform) {
    const glm::mat4& m = transform.LocalToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

/// Layer, body and trigger of a Bullet object, for the pair filter.
struct PairInfo {
    // The body the object belongs to, also set for a trigger that hangs on a body. Null for a
    // collider without one.
    const BodyState* owner = nullptr;
    // One bit per layer. A body carries the bits of all its parts, a lone collider just one: layer
    // 3 gives the value 8.
    uint32_t layers = 0;
    bool trigger = false;
    bool dynamic = false;
};

// An object that is neither a body nor a collider keeps zero layers, so the filter turns it down.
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
    // Bullet asks this when bounds start to overlap and keeps the answer as long as they do; that
    // is why SyncLayers puts an object into the world afresh when its layers change. For a body it
    // is a coarse test over all its parts, and FilterContacts does the exact one per contact.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        PairInfo a = InfoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        PairInfo b = InfoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        // Keeps a body's own triggers from reacting to its parts. The null check matters: two
        // colliders without a body share the null owner but do not belong together.
        if (a.owner != nullptr && a.owner == b.owner) {
            return false;
        }
        bool layersMeet = false;
        // One matching layer is enough. A body with parts on layers 0 and 3 passes if the mask of
        // either layer holds one of the other side's layers.
        for (int layer = 0; layer < Physics::kLayerCount && !layersMeet; ++layer) {
            layersMeet = ((a.layers >> layer) & 1u) != 0 && (Physics::CollisionMask(layer) & b.layers) != 0;
        }
        if (!layersMeet) {
            return false;
        }
        if (a.trigger || b.trigger) {
            // A kinematic body is enough to set off a trigger, whereas the collision rule below
            // needs a dynamic one. Two triggers that both lack a body ignore each other.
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
    // Bullet calls this in each step after finding the contacts. The hook has to run before the
    // base class, or removed contacts would already have been solved.
    void solveConstraints(btContactSolverInfo& info) override {
        if (beforeSolve) {
            beforeSolve();
        }
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

}  // namespace

// Adds up the transform versions from the object to its root, so a move of a parent shows in its
// children as well. The extra 1 per object makes the length of the chain count: versions 4 and 2
// give 5 + 3 = 8, and a new parent still at version 0 makes it 9. The object given as stop is not
// counted.
uint64_t ChainStamp(const Object& object, const Object* stop) {
    uint64_t sum = 0;
    for (const Object* o = &object; o != nullptr && o != stop; o = o->ParentPointer()) {
        sum += o->GetTransform().Version() + 1;
    }
    return sum;
}

// A part of a compound has no object of its own; its pose follows from the body and its child
// slot, so the body must have been built by then.
btTransform ColliderState::WorldTransform() const {
    if (object) {
        return object->getWorldTransform();
    }
    return body->rigid->getWorldTransform() * body->compound->getChildTransform(childIndex);
}

// A plain shift from the object's origin to the centre of mass, where Bullet keeps a body's pose.
// An object pose times this gives the body pose; a body pose times its inverse gives the object
// pose.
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
    // Bullet then refreshes the bounds of active objects only, so code that moves something that
    // may be asleep must call updateSingleAabb itself.
    dynamics->setForceUpdateAllAabbs(false);
    // Overlap is resolved by shifting positions and not by adding velocity, so bodies do not
    // spring apart. AfterSolver sees this shift as the push it limits.
    dynamics->getSolverInfo().m_splitImpulse = 1;
    dynamics->setGravity(ToBullet(Physics::Gravity()));
}

// Takes things down against the order of their use: first the systems that call in, then the
// constraints that refer to bodies, then the objects. All are out of the Bullet world before the
// members holding them are freed.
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

// Returns the physics world of the scene and makes one on first use. Entries whose physics world
// has died are swept out first, so a match in the loop is a live one.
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
    // The scene's systems hold the physics world weakly: they neither keep it alive nor call into
    // it once it is gone. While a method runs, the locked pointer keeps the object in place.
    auto hook = [weak](void (PhysicsWorld::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) {
                ((*self).*method)();
            }
        };
    };
    // The ids are kept so that the destructor can take the systems out of the World again.
    physics->systems = {
        world.AddSystem(FramePhase::Devices, "physics frame start", hook(&PhysicsWorld::BeginFrame)),
        world.AddSystem(FramePhase::PhysicsStep, "physics solver", hook(&PhysicsWorld::Step)),
        world.AddSystem(FramePhase::AfterPhysicsStep, "physics callbacks", hook(&PhysicsWorld::Deliver)),
        world.AddSystem(FramePhase::Animation, "physics interpolation", hook(&PhysicsWorld::Interpolate)),
    };
    worlds.emplace_back(&world, physics);
    return physics;
}

// Gives null when the world is not in the registry or its last shared owner is already gone, as
// during destruction.
std::shared_ptr<PhysicsWorld> PhysicsWorld::Self() {
    for (auto& [owner, physics] : registry->worlds) {
        if (owner == world) {
            return physics.lock();
        }
    }
    return nullptr;
}

// Looks without creating, unlike Of. The plain pointer is good only as long as someone else holds
// the physics world.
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
    // The state lives behind a unique_ptr, so its address stays the same while the list grows; the
    // index, the body's part lists and Bullet's user pointers rely on that. Shape and Bullet
    // object come with the next Sync.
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
    // Detaching comes first because it needs the state and its body. The last step, erasing from
    // colliderList, frees the state.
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
    // Counts the bodies per object, which lets NearestBody pass over objects without one before it
    // asks for their components.
    ++bodyOwners[&body.Owner()];
    structureDirty = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
    auto found = bodyIndex.find(&body);
    if (found == bodyIndex.end()) {
        return;
    }
    BodyState* state = found->second;
    // A Bullet constraint refers to both rigid bodies, so it must be gone before this one is
    // freed. The joint's own state stays, and SyncJoints can connect it again once both bodies are
    // there.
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
    // Out of the world before the parts below free their shapes, to which the compound still
    // points.
    RemoveFromWorld(*state);
    for (ColliderState* part : state->parts) {
        part->body = nullptr;
        part->childIndex = -1;
        // The missing shape is what makes SyncStructure attach the part again: with no other body
        // above it, its old and wanted body are both null and would show no difference. The
        // rebuild also lets a mesh go from a convex hull to its triangles.
        part->shape.reset();  // rebuilt as a static collider
    }
    watchDirty = true;
    for (ColliderState* trigger : state->triggers) {
        // Removed and freed before the shape, since the collision object points to it.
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
    // The object stays listed while another rigid body on it is still registered.
    if (auto owner = bodyOwners.find(&body.Owner()); owner != bodyOwners.end() && --owner->second <= 0) {
        bodyOwners.erase(owner);
    }
    std::erase_if(bodyList, [state](const auto& s) { return s.get() == state; });
    structureDirty = true;
}

void PhysicsWorld::Add(WheelCollider& wheel) {
    wheels.push_back(&wheel);
    structureDirty = true;
}

// Taken out of every body's wheel list as well, since those are plain pointers.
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
        // Bullet must let go of the constraint before erasing the entry frees it.
        dynamics->removeConstraint(found->second->constraint.get());
    }
    joints.erase(found);
}

void PhysicsWorld::RebuildJoint(Joint& joint) {
    auto found = joints.find(&joint);
    if (found != joints.end()) {
        // Makes SyncJoints take the anchor frames anew from the bodies' present poses. A
        // constraint rebuilt for other reasons keeps its old frames.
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
    // SyncPoses skips bodies that have no rigid body yet and SyncJoints cannot connect them, so
    // the structure comes first. Joints come last because their frames are taken from poses and
    // centres of mass.
    SyncStructure();
    SyncPoses();
    SyncJoints();
}

// Starts at the object itself and goes up to the root, so with nested bodies a collider belongs to
// the innermost one. Bodies that are not registered here are passed over.
BodyState* PhysicsWorld::NearestBody(const Object& object) {
    for (const Object* o = &object; o != nullptr; o = o->ParentPointer()) {
        if (!bodyOwners.contains(o)) {
            continue;
        }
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
    // Cleared before the work, because DetachCollider may set it again during the loops; that
    // causes one more pass at the next Sync, not an endless one.
    structureDirty = false;
    for (auto& body : bodyList) {
        // Changing between kinematic and dynamic changes mass, inertia and flags, which
        // RebuildBody sets.
        if (body->body->IsKinematic() != body->kinematic) {
            body->shapeDirty = true;
        }
    }
    for (auto& state : colliderList) {
        BodyState* wanted = NearestBody(state->collider->Owner());
        // A collider whose mesh was refused has no shape and is tried again whenever the structure
        // is gone over.
        bool shapeStale = state->shapeVersion != state->collider->shapeVersion || !state->shape;
        if (wanted != state->body || shapeStale) {
            DetachCollider(*state);
            // Set before attaching, because BuildShape looks at the body to choose between a
            // convex hull and triangles.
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
    // Bodies are rebuilt after all colliders have found their place, so a body that gained five
    // parts is rebuilt once.
    for (auto& body : bodyList) {
        if (body->shapeDirty) {
            RebuildBody(*body);
        }
        if (body->rigid) {
            // Needs the centre of mass that RebuildBody has just set. It also gives wheels their
            // share before the first step.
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
    // A solid collider on a body gets no Bullet object here; RebuildBody puts its shape into the
    // compound. A trigger stays separate even on a body, since the parts of a compound could not
    // each have their own contact response.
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
        // Contacts are still found, which CollectTriggerPoints needs, but they push nothing.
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
    // The centre goes through the full transform, scale included, while the rotation is set
    // without scale because the shape already has it built in.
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
        // Erasing from parts tells whether the collider was a solid part. The compound still
        // points to its shape, which is about to be freed or rebuilt, so the body may not stay in
        // the world.
        if (std::erase(state.body->parts, &state) > 0) {
            RemoveFromWorld(*state.body);  // until its compound is rebuilt without this shape
            state.body->shapeDirty = true;
            // Needed when this runs from Remove: the body is out of the world, and only another
            // pass over the structure rebuilds it.
            structureDirty = true;
        }
        std::erase(state.body->triggers, &state);
    }
    state.childIndex = -1;
}

void PhysicsWorld::BuildShape(ColliderState& state) {
    Collider& collider = *state.collider;
    // Freed from the outside in: the scaled shape points to the inner one, that to the triangle
    // array, and that to the mesh data.
    state.shape.reset();
    state.innerShape.reset();
    state.triangles.reset();
    state.mesh.reset();
    glm::vec3 scale = WorldScale(collider.Owner().GetTransform());
    // Remembered so that PlaceObject can tell when the scale has changed enough to need a new
    // shape.
    state.scale = scale;
    float largest = std::max({scale.x, scale.y, scale.z});
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        // Half the scaled size, but at least 0.1 mm, so a flat box keeps some thickness. A size of
        // 2 at scale 3 gives 3.
        glm::vec3 half = glm::max(box->Size() * scale * 0.5f, glm::vec3(1e-4f));
        state.shape = std::make_unique<btBoxShape>(ToBullet(half));
        state.volume = 8.0f * half.x * half.y * half.z;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        // A sphere cannot be stretched, so the largest of the three scales counts; at scale (1, 2,
        // 1) a radius of 0.5 becomes 1.
        float radius = std::max(sphere->Radius() * largest, 1e-4f);
        state.shape = std::make_unique<btSphereShape>(radius);
        state.volume = 4.18879f * radius * radius * radius;
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        int axis = static_cast<int>(capsule->Direction());
        float along = scale[axis];
        // The two axes across the capsule come from the remainder: for Y, index 1, they are 2 and
        // 0. The larger one sets the radius, as the caps stay round.
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float radius = std::max(capsule->Radius() * across, 1e-4f);
        // The collider's height includes the round ends, Bullet's does not. A height of 2 with a
        // radius of 0.5 leaves a cylinder of 1; a height of 0.8 would leave -0.2, is set to 0 and
        // makes a sphere.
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
    // On a refusal no shape is set, and AttachCollider then leaves the collider out of the
    // simulation.
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) {
        Log::Error("mesh collider on '{}' has no triangles", name);
        return;
    }
    // Bullet reads vertices by index without a check of its own here, so one bad index would read
    // beyond the array.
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
    // The volume of the bounding box, not of the mesh. It serves as the weight in AutomaticCentre,
    // and the minimum of 1 mm per side keeps a flat mesh from weighing nothing.
    state.volume = std::max(extent.x, 1e-3f) * std::max(extent.y, 1e-3f) * std::max(extent.z, 1e-3f);
    // Bullet's triangle mesh shape is meant for objects that do not move, so a solid part of a
    // body becomes a hull even if the collider did not ask for it. Hollows are filled in by that.
    bool convex = collider.Convex() || (state.body != nullptr && !collider.IsTrigger());
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : mesh->vertices) {
            // False puts off the bounds, which are worked out once after the last point.
            hull->addPoint(ToBullet(v * scale), false);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        state.shape = std::move(hull);
        return;
    }
    // The triangle array points straight into the mesh's vertices and indices without copying
    // them, so the mesh has to be held as long as the shape exists.
    state.mesh = mesh;
    state.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices.front().x),
        static_cast<int>(sizeof(glm::vec3)));
    // The tree is built over the unscaled vertices and the wrapper applies the scale. The wrapper
    // keeps a plain pointer to the inner shape, which is why innerShape holds on to it.
    auto inner = std::make_unique<btBvhTriangleMeshShape>(state.triangles.get(), true);
    state.shape = std::make_unique<btScaledBvhTriangleMeshShape>(inner.get(), ToBullet(scale));
    state.innerShape = std::move(inner);
}

// Works out where the part sits relative to the body. Only the body's rotation is undone, so the
// offset is in world metres with the scale already in it.
void PhysicsWorld::PlacePart(BodyState& body, ColliderState& part) {
    Transform& bodyTransform = body.body->GetTransform();
    Transform& transform = part.collider->Owner().GetTransform();
    glm::quat inverse = glm::inverse(bodyTransform.Rotation());
    part.localPosition = inverse * (transform.TransformPoint(part.collider->Centre()) - bodyTransform.Position());
    part.localRotation = inverse * transform.Rotation();
    // Counts the chain below the body's object only. When the body itself moves, its parts do not
    // look as if they had shifted within it.
    part.stamp = ChainStamp(part.collider->Owner(), &body.body->Owner());
}

// The mean of the parts' positions weighted by volume: volume 1 at x = 0 and volume 3 at x = 2
// give x = 1.5. Triggers do not count, and a body without parts has its centre at the origin.
// PlacePart must have run for the parts.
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
    // The first build takes the velocity given on the component, later ones what Bullet has made
    // of it since. Velocity and sleep are read before the body is changed.
    glm::vec3 velocity = state.rigid ? FromBullet(state.rigid->getLinearVelocity()) : body.velocity;
    glm::vec3 angular = state.rigid ? FromBullet(state.rigid->getAngularVelocity()) : body.angularVelocity;
    bool wasAsleep = state.rigid && state.rigid->getActivationState() == ISLAND_SLEEPING;
    RemoveFromWorld(state);

    state.compound = std::make_unique<btCompoundShape>();
    // All parts are placed before the centre is worked out, as AutomaticCentre reads their
    // positions; only then can the children be added relative to that centre.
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
    // Bullet wants a shape even for a body without colliders, and an empty one gives no inertia to
    // turn against. The ball's value is used: 10 kg gives 1 kg·m² about each axis.
    if (state.parts.empty()) {
        state.empty = std::make_unique<btEmptyShape>();
        shape = state.empty.get();
        inertia = btVector3(1, 1, 1) * (0.4f * body.mass * 0.25f);  // a ball of 0.5 m
    } else {
        state.compound->calculateLocalInertia(body.mass, inertia);
    }
    state.kinematic = body.kinematic;
    // To Bullet, mass 0 means that forces and contacts do not move the body.
    float mass = state.kinematic ? 0.0f : body.mass;
    if (state.kinematic) {
        inertia.setZero();
    }
    // The same rigid body is kept through later rebuilds, so pointers to it stay good. There is no
    // motion state; poses are read from and written to the body directly.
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
    // Read after setMassProps, which itself sets or clears the static flag according to the mass.
    int flags = state.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    state.rigid->setCollisionFlags(state.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    // A kinematic body is kept from sleeping because it moves without Bullet noticing a force. A
    // body that slept goes back to sleep, so a rebuild alone does not set a resting pile in
    // motion.
    state.rigid->setActivationState(state.kinematic ? DISABLE_DEACTIVATION : (wasAsleep ? ISLAND_SLEEPING : ACTIVE_TAG));
    if (!state.parts.empty()) {
        // The first part's material stands for the whole body here; FilterContacts puts the values
        // of the colliders that really touch into each contact.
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
    // Parts on layers 0 and 3 give 1 + 8 = 9; without parts the body's own layer counts. This has
    // to be done before AddToWorld, because the pair filter reads it.
    state.layers = 0;
    for (ColliderState* part : state.parts) {
        part->layer = part->collider->Owner().Layer();
        state.layers |= 1u << part->layer;
    }
    state.layers = state.layers != 0 ? state.layers : 1u << state.layer;
    state.stamp = ChainStamp(body.Owner());
    // Both ends of the history are set, so Interpolate does not sweep from a pose that belongs to
    // the time before the rebuild.
    state.currentPosition = state.previousPosition = transform.Position();
    state.currentRotation = state.previousRotation = transform.Rotation();
    AddToWorld(state);
    // The centre of mass may have shifted, and Bullet's joint frames are measured from it.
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

// Has to run while the object is still in the world, because its manifolds, which lead to its
// neighbours, go when it is removed.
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
    // Wheels stand on a ray and leave no manifold, so they are found through the hit StepWheels
    // recorded.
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
        // The groups passed here decide nothing, as the pair cache asks the PairFilter set in the
        // constructor instead.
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
    // The squared length is compared, so shifts below 0.01 mm are ignored. That keeps rounding
    // from touching the body at each sync.
    if (glm::dot(shift, shift) < 1e-10f) {
        return;
    }
    // The object's pose must be worked out with the old centre, before the next line replaces it.
    // The object then stays put while the centre moves within it.
    btTransform objectPose = state.rigid->getWorldTransform() * state.ObjectToBody().inverse();
    state.centreOfMass = wanted;
    for (ColliderState* part : state.parts) {
        state.compound->updateChildTransform(part->childIndex, ToBullet(part->localPosition - wanted, part->localRotation), false);
    }
    state.compound->recalculateLocalAabb();
    // The material does not change its motion: carry the velocity over to the new centre.
    btVector3 angular = state.rigid->getAngularVelocity();
    btVector3 offset = objectPose.getBasis() * ToBullet(shift);
    // On a turning body each point has its own velocity. Turning at 2 rad/s about y with the
    // centre moved 0.5 m along x, the new centre moves 1 m/s faster along -z. Without this the
    // body would jerk when its centre changes.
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

// Takes over moves made in the scene: of bodies, of parts within their body, and of colliders with
// an object of their own. Where the stamps match, nothing was moved and nothing is written.
void PhysicsWorld::SyncPoses() {
    for (auto& state : bodyList) {
        if (!state->rigid) {
            continue;
        }
        Object& owner = state->body->Owner();
        // Before the pose, because ObjectToBody below depends on the centre of mass.
        ApplyCentreOfMass(*state);
        if (uint64_t stamp = ChainStamp(owner); stamp != state->stamp) {
            Transform& transform = owner.GetTransform();
            // Stored even if the pose turns out bad, so the error is logged once per move and not
            // at every sync.
            state->stamp = stamp;
            if (!Finite(transform.Position()) || !Finite(transform.Rotation())) {
                Log::Error("'{}' was moved to a pose that is not a number; its body stays where it was", owner.Name());
                continue;
            }
            state->rigid->setCenterOfMassTransform(ToBullet(transform.Position(), transform.Rotation()) * state->ObjectToBody());
            // A teleport has no path: with both ends of the history on the new pose, Interpolate
            // does not draw the body flying across.
            state->currentPosition = state->previousPosition = transform.Position();
            state->currentRotation = state->previousRotation = transform.Rotation();
            state->interpolated = false;
            state->stamp = stamp;
            Wake(*state);
            dynamics->updateSingleAabb(state->rigid.get());
            // Only noted here, so that the wheels cast their rays after all bodies in this loop
            // have been moved.
            teleported.push_back(state.get());
        }
        bool moved = false;
        for (ColliderState* part : state->parts) {
            // A part that was moved or turned relative to its body is shifted inside the compound,
            // which is much cheaper than a rebuild. Mass and inertia are not worked out again.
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
    // The wheels of a teleported body stand on the ground they find there, not on the one they left.
    for (BodyState* state : std::exchange(teleported, {})) {
        StepWheels(*state, false);
    }
    // The watch list holds plain pointers to colliders that have their own object. Attaching or
    // detaching one sets the flag, so the list is built anew before a freed state could be read.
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
            // Two stamps are compared: the watch's own says what was last seen here, the state's
            // what was last written to Bullet. If WriteBodyPose has already moved a trigger along
            // with its body, they agree and no second write is needed.
            if (stamp != watch.state->stamp) {
                PlaceObject(*watch.state);
            }
        }
    }
}

// Each part's layer is stored even when the body's sum of layers stays the same, because
// FilterContacts tests the parts one by one. Just a change of the sum costs the body its place in
// the world.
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
        // Without a rigid body on either side there is nothing the solver could push.
        if (!BodyOf(manifold->getBody0()) && !BodyOf(manifold->getBody1())) {
            continue;
        }
        // Goes backwards because Bullet fills the gap of a removed point with the last one. Going
        // down, that one has been looked at already; going up, it would be missed.
        for (int p = manifold->getNumContacts() - 1; p >= 0; --p) {
            btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = PartAt(manifold->getBody0(), point.m_index0);
            Collider* b = PartAt(manifold->getBody1(), point.m_index1);
            ColliderState* sa = a ? StateOf(*a) : nullptr;
            ColliderState* sb = b ? StateOf(*b) : nullptr;
            if (!sa || !sb) {
                continue;
            }
            // The exact test for the two parts that touch. The pair filter let the pair through if
            // any layers of the two bodies meet.
            if (!Physics::LayersCollide(sa->layer, sb->layer)) {
                manifold->removeContactPoint(p);
                continue;
            }
            // Each collider's own material: friction averaged, the bouncier one bounces.
            static const PhysicsMaterial plain;
            const PhysicsMaterial& ma = a->Material() ? *a->Material() : plain;
            const PhysicsMaterial& mb = b->Material() ? *b->Material() : plain;
            // Friction 0.2 against 0.8 gives 0.5; bounciness 0 against 0.6 gives 0.6. A collider
            // without a material counts with the defaults of PhysicsMaterial.
            point.m_combinedFriction = 0.5f * (ma.friction + mb.friction);
            point.m_combinedRestitution = std::max(ma.bounciness, mb.bounciness);
        }
    }
}

// Moves the Bullet object of a trigger or lone collider to its scene pose. The caller must make
// sure that the object exists.
void PhysicsWorld::PlaceObject(ColliderState& state) {
    Transform& transform = state.collider->Owner().GetTransform();
    if (!Finite(transform.Position()) || !Finite(transform.Rotation())) {
        // Stamped although nothing was moved, or the same bad pose would be logged again and
        // again.
        state.stamp = ChainStamp(state.collider->Owner());
        Log::Error("'{}' was moved to a pose that is not a number; its collider stays where it was", state.collider->Owner().Name());
        return;
    }
    // The scale read back from a turned transform wobbles in its last bits: only a real change rebuilds the shape,
    // which would otherwise happen at every step of anything that turns, and take the world's structure with it.
    const glm::vec3 scale = WorldScale(transform);
    // The tolerance is one part in ten thousand of the scale, measured against at least 1: a scale
    // of 50 may wander by 0.005, a scale of 0.1 by 0.0001.
    if (glm::any(glm::greaterThan(glm::abs(scale - state.scale), glm::max(glm::abs(state.scale), glm::vec3(1.0f)) * 1e-4f))) {
        // Just marks the collider; the pose below is still written with the old shape in place.
        state.collider->MarkShapeChanged();
    }
    state.object->setWorldTransform(ToBullet(transform.TransformPoint(state.collider->Centre()), transform.Rotation()));
    state.stamp = ChainStamp(state.collider->Owner());
    if (state.inWorld) {
        dynamics->updateSingleAabb(state.object.get());
    }
}

// Carries a pose from the simulation into the scene and stamps it, so that SyncPoses does not take
// it for a teleport. The Bullet body is not touched. Triggers follow at once because they are
// separate objects that Bullet does not move with the body.
void PhysicsWorld::WriteBodyPose(BodyState& state, const glm::vec3& position, const glm::quat& rotation) {
    Object& owner = state.body->Owner();
    owner.GetTransform().SetPose(position, rotation);
    state.stamp = ChainStamp(owner);
    for (ColliderState* trigger : state.triggers) {
        PlaceObject(*trigger);
    }
}

void PhysicsWorld::Wake(BodyState& state) {
    // Kinematic bodies are left alone, as RebuildBody has already barred them from sleeping.
    if (state.rigid && !state.kinematic) {
        state.rigid->activate(true);
    }
}

// --- Joints ------------------------------------------------------------------------------------------------------

void PhysicsWorld::UpdateJointFrames(JointState& js) {
    if (!js.constraint || !js.a || !js.b) {
        return;
    }
    // The stored frames are relative to the objects and outlast a change of the centre of mass;
    // Bullet's are relative to the centre. An anchor at (0, 1, 0) with the centre at (0, 0.4, 0)
    // becomes (0, 0.6, 0).
    js.constraint->setFrames(js.a->ObjectToBody().inverse() * js.frameInObjectA, js.b->ObjectToBody().inverse() * js.frameInObjectB);
}

void PhysicsWorld::SyncJoints() {
    if (!jointsDirty) {
        return;
    }
    // Cleared first and set again below for a joint that cannot be connected yet, which keeps such
    // a joint being tried at each sync.
    jointsDirty = false;
    for (auto& [key, js] : joints) {
        Joint& joint = *js->joint;
        BodyState* a = nullptr;
        // Takes the first rigid body on the joint's object that is registered here.
        for (const auto& body : joint.Owner().GetComponents<RigidBody>()) {
            a = a ? a : StateOf(*body);
        }
        BodyState* b = joint.connectedBody ? StateOf(*joint.connectedBody) : nullptr;
        // A missing or unbuilt body, or a joint from a body to itself, leaves the joint without a
        // constraint.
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
        // The frames are taken when the joint is first connected and then kept, so a constraint
        // made anew later pulls the bodies back to that arrangement and does not freeze whatever
        // drift there is by then.
        if (!js->framesSet) {
            Transform& ta = a->body->GetTransform();
            Transform& tb = b->body->GetTransform();
            // One point in the world seen from both bodies. With A at (0, 2, 0), an anchor of (0,
            // -1, 0) and B at the origin, both unturned, the point is (0, 1, 0): frame A holds (0,
            // -1, 0) and frame B (0, 1, 0).
            btTransform anchorWorld =
                ToBullet(ta.Position(), ta.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor));
            js->frameInObjectA = btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor));
            js->frameInObjectB = ToBullet(tb.Position(), tb.Rotation()).inverse() * anchorWorld;
            js->framesSet = true;
        }
        js->constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*a->rigid, *b->rigid, a->ObjectToBody().inverse() * js->frameInObjectA,
                                                             b->ObjectToBody().inverse() * js->frameInObjectB, RO_YXZ);
        // Equal lower and upper limits lock an axis, so the anchors are held together and only
        // rotation is left free within its limits.
        js->constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        js->constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        glm::vec3 lower = glm::radians(joint.lowerAngles);
        glm::vec3 upper = glm::radians(joint.upperAngles);
        // X is the middle axis of the YXZ order, whose angle is defined only up to a quarter turn,
        // about 1.57 rad, either way. Stopping at 1.5 keeps clear of that point: a limit of 120
        // degrees, 2.09 rad, becomes 1.5.
        lower.x = std::max(lower.x, -1.5f);
        upper.x = std::min(upper.x, 1.5f);
        js->constraint->setAngularLowerLimit(ToBullet(lower));
        js->constraint->setAngularUpperLimit(ToBullet(upper));
        // True switches off collisions between the two joined bodies, which often overlap at the
        // joint.
        dynamics->addConstraint(js->constraint.get(), true);
        // Sleeping bodies would not answer to the new constraint until something else woke them.
        Wake(*a);
        Wake(*b);
    }
}

}  // namespace Engine::Detail
