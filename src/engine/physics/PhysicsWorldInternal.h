#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {
class World;
class Object;
}  // namespace Engine

namespace Engine::Detail {

/// Engine and Bullet share axes and conventions (both compute with the same cross product and quaternion formulas),
/// so values pass through unchanged; only the quaternion's argument order differs.
inline btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat FromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBullet(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBullet(q), ToBullet(p)); }

inline constexpr int kBodyTag = 1;            // user index of a body's Bullet object
inline constexpr int kColliderTag = 2;        // and of a collider's own
inline constexpr float kSleepLinear = 0.1f;   // m/s below which a body may fall asleep
inline constexpr float kSleepAngular = 0.1f;  // rad/s

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const glm::quat& q) { return std::isfinite(q.w) && Finite(glm::vec3(q.x, q.y, q.z)); }

/// Sum of the transform versions from `object` up to, not including, `stop`: it grows whenever any of those
/// transforms is written.
uint64_t ChainStamp(const Object& object, const Object* stop = nullptr);

struct BodyState;

/// A collider in the Bullet scene: a part of its body's compound, or an object of its own (static colliders and
/// triggers).
struct ColliderState {
    Collider* collider = nullptr;
    BodyState* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> innerShape;  // what a scaled shape wraps
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // own object, or null for a compound part
    int childIndex = -1;
    glm::vec3 localPosition{0.0f};  // of the shape, in the body object's frame (parts)
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t sequence = 0;  // registration order, for stable answers
    uint64_t stamp = 0;
    uint32_t shapeVersion = 0;
    glm::vec3 scale{1.0f};
    int layer = 0;
    float volume = 0.0f;
    bool inWorld = false;

    [[nodiscard]] btTransform WorldTransform() const;
};

struct BodyState {
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderState*> parts;
    std::vector<ColliderState*> triggers;
    std::vector<WheelCollider*> wheels;
    glm::vec3 centreOfMass{0.0f};  // in the object's frame
    uint64_t sequence = 0;
    uint64_t stamp = 0;
    uint32_t layers = 0;  // of its colliders, as the pair filter sees them
    bool kinematic = false;
    int layer = 0;
    bool inWorld = false;
    bool shapeDirty = true;
    // Object poses of the last two steps, for interpolation.
    glm::vec3 previousPosition{0.0f}, currentPosition{0.0f};
    glm::quat previousRotation{1.0f, 0.0f, 0.0f, 0.0f}, currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool interpolated = false;  // the transform shows a blend
    // Before the solver, for impact speeds and the depenetration cap.
    btVector3 velocityBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};
    btVector3 positionBefore{0, 0, 0};

    [[nodiscard]] btTransform ObjectToBody() const;  // shifts from the object's origin to the centre of mass
};

struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    btTransform frameInObjectA, frameInObjectB;  // the joint's frame in each object's own frame
    bool framesSet = false;
};

/// The Bullet scene of one world. Components hold it shared; it lives while any of them is enabled and hooks its
/// steps into the world's frame.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    /// The world's physics scene, made on first use.
    static std::shared_ptr<PhysicsWorld> Of(World& world);
    /// Or null when nothing physical is enabled.
    static PhysicsWorld* Find(const World& world);

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void RebuildJoint(Joint& joint);
    void StructureChanged() { structureDirty = true; }

    [[nodiscard]] BodyState* StateOf(const RigidBody& body);
    [[nodiscard]] ColliderState* StateOf(const Collider& collider);

    /// Brings Bullet up to date with the scene: attachments, shapes, layers, centres of mass, teleports and joints.
    void Sync();
    void Wake(BodyState& state);
    /// Moves the body's centre of mass to the one its component asks for, keeping the material's motion.
    void ApplyCentreOfMass(BodyState& state);

    // Systems of the frame.
    void BeginFrame();
    void Step();
    /// One step of `seconds`, whether or not steps run by themselves.
    void StepBy(float seconds);
    void Deliver();
    void Interpolate();

    // Queries; they expect a `Sync` first.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                                      TriggerQuery triggers, const BodyState* ignore = nullptr);
    std::optional<RaycastHit> Cast(const btConvexShape& shape, const btTransform& from, const glm::vec3& direction, float maxDistance,
                                   uint32_t mask, TriggerQuery triggers);
    std::vector<Ref<Collider>> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask, TriggerQuery triggers);
    Bounds BoundsOf(const Collider& collider);

private:
    struct PairKey {
        uint64_t a;
        uint64_t b;
        // NOLINTNEXTLINE(modernize-use-nullptr): the checker reads the defaulted comparison's own 0 as a pointer
        auto operator<=>(const PairKey&) const = default;
    };
    struct Touch {
        const btCollisionObject* a = nullptr;
        const btCollisionObject* b = nullptr;
        std::vector<ContactPoint> contacts;  // as side a sees them
    };
    struct PendingTrigger {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool entered;
    };
    struct PendingCollision {
        Ref<Component> receiver;  // a RigidBody or a Collider
        Collision collision;
        bool entered;
    };

    std::shared_ptr<PhysicsWorld> Self();
    void SyncStructure();
    void SyncPoses();
    void SyncLayers();
    void FilterContacts();
    void SyncJoints();
    BodyState* NearestBody(const Object& object);
    void AttachCollider(ColliderState& state);
    void DetachCollider(ColliderState& state);
    void BuildShape(ColliderState& state);
    void BuildMeshShape(ColliderState& state, const MeshCollider& collider, const glm::vec3& scale);
    void PlacePart(BodyState& body, ColliderState& part);
    void PlaceObject(ColliderState& state);
    [[nodiscard]] glm::vec3 AutomaticCentre(const BodyState& body) const;
    void RebuildBody(BodyState& state);
    void AddToWorld(BodyState& state);
    void RemoveFromWorld(BodyState& state);
    void AddToWorld(ColliderState& state);
    void RemoveFromWorld(ColliderState& state);
    void WakeTouching(const btCollisionObject* object);
    void UpdateJointFrames(JointState& joint);
    void WriteBodyPose(BodyState& state, const glm::vec3& position, const glm::quat& rotation);
    void RestorePoses();
    /// Casts the wheels and, with `push`, applies their suspension forces.
    void StepWheels(BodyState& state, bool push);
    void ComputeSprungMasses(BodyState& state);
    void AfterSolver(float dt);
    using TriggerMap = std::map<PairKey, std::pair<Ref<Collider>, Ref<Collider>>>;
    void CollectContacts();
    void CollectTriggerPoints(const btPersistentManifold& manifold, TriggerMap& now);
    void CollectTouch(const btPersistentManifold& manifold, std::map<PairKey, Touch>& now);
    void QueueCollision(const Touch& touch, bool sideA, bool entered);
    void DropPairsOf(uint64_t sequence);
    [[nodiscard]] Collider* PartAt(const btCollisionObject* object, int index) const;
    [[nodiscard]] static uint64_t SequenceOf(const btCollisionObject* object);
    [[nodiscard]] bool Accepts(const ColliderState& state, uint32_t mask, TriggerQuery triggers) const;
    template <class Visit>
    void ForEachPart(const btCollisionObject* object, Visit&& visit);
    std::vector<ColliderState*> PartsOf(const std::vector<btCollisionObject*>& objects, uint32_t mask, TriggerQuery triggers,
                                        const BodyState* ignore);
    [[nodiscard]] RaycastHit HitOn(const ColliderState& part, const glm::vec3& point, const glm::vec3& normal, float distance) const;

    World* world;
    std::vector<int> systems;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;  // a FilteringWorld
    std::unique_ptr<btOverlapFilterCallback> filter;

    // In registration order, so that every walk is the same from run to run.
    std::vector<std::unique_ptr<ColliderState>> colliderList;
    std::unordered_map<const Collider*, ColliderState*> colliderIndex;
    std::vector<std::unique_ptr<BodyState>> bodyList;
    std::unordered_map<const RigidBody*, BodyState*> bodyIndex;
    /// How many registered bodies each object carries: the search for a collider's body skips the many objects that
    /// carry none without asking their components.
    std::unordered_map<const Object*, int> bodyOwners;
    std::vector<WheelCollider*> wheels;
    std::map<const Joint*, std::unique_ptr<JointState>> joints;
    /// Colliders with Bullet objects of their own, packed for the walk that looks for moved ones before every query.
    struct Watch {
        const Object* object;
        ColliderState* state;
        uint64_t stamp;
    };
    std::vector<Watch> watched;
    std::vector<BodyState*> teleported;  // in this sync
    bool watchDirty = true;
    bool structureDirty = true;
    bool jointsDirty = true;

    TriggerMap triggerPairs;           // (trigger, other) by sequence
    std::set<PairKey> collisionPairs;  // Bullet objects by sequence
    std::vector<PendingTrigger> pendingTriggers;
    std::vector<PendingCollision> pendingCollisions;
};

inline BodyState* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyTag ? static_cast<BodyState*>(object->getUserPointer()) : nullptr;
}
inline ColliderState* ColliderOf(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderTag ? static_cast<ColliderState*>(object->getUserPointer()) : nullptr;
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

}  // namespace Engine::Detail
