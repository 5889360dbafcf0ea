/*
 * Runs a physics step and carries its outcome to the scene and to event listeners. StepBy brings
 * Bullet in line with the scene, hands it the forces gathered on the bodies and the push of their
 * wheels, and solves once; AfterSolver then limits the result and writes the poses back, and
 * CollectContacts compares the contacts found with those of the step before. Events wait in
 * pending lists until Deliver raises them, after the solver is done. Between steps Interpolate
 * puts a blended pose into the transforms, which BeginFrame has to take out again before the
 * bodies are synced. The stamp kept with each body tells a pose written here from a move made
 * elsewhere in the scene.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

// The frame's systems of the physics scene: the step, wheels, contacts and their callbacks.

namespace Engine::Detail {
namespace {

constexpr float kContactSlop = 0.01f;  // m: points closer than this count as touching

}  // namespace

// --- The step ----------------------------------------------------------------------------------------------------

void PhysicsWorld::BeginFrame() {
    // This has to come before Sync. Interpolate stamped the blended pose as its own, so Sync would
    // see no change and the frame's code would go on reading the drawn pose instead of the stepped
    // one.
    RestorePoses();
    Sync();  // teleports since the last step are in place, wheels on the new ground, before FixedUpdate reads them
}

// Puts the last stepped pose back over the blended one. If the stamp no longer matches, something
// moved the object after the blend: that move is kept, and SyncPoses then treats it as a teleport.
// The flag is cleared in both cases, so a pose is restored at most once per blend.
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

// Draws each body between its last two stepped poses, so the picture trails the simulation by up
// to one step. With a quarter of a step still unstepped alpha is 0.25, and a body that went from x
// = 1 to x = 2 is shown at 1.25.
void PhysicsWorld::Interpolate() {
    // The world's own count of the time not yet stepped. A count kept here fell out of step with it whenever this
    // physics world was made part way into a step, as a loaded scene's first body makes it, and then every picture
    // showed the step before, standing still in every sixth frame at 60 frames a second.
    const float alpha =
        Physics::AutoSimulation() ? std::clamp(static_cast<float>(world->UnsteppedTime() / Time::kFixedDelta), 0.0f, 1.0f) : 0.0f;
    for (auto& state : bodyList) {
        // A stamp that differs means the object was moved since the step; blending now would
        // overwrite that move before SyncPoses has seen it.
        if (!state->inWorld || state->kinematic || !state->body->Interpolates() || ChainStamp(state->body->Owner()) != state->stamp) {
            continue;
        }
        glm::vec3 position = glm::mix(state->previousPosition, state->currentPosition, alpha);
        glm::quat rotation = glm::slerp(state->previousRotation, state->currentRotation, alpha);
        Object& owner = state->body->Owner();
        // The blend goes into the transform alone. The Bullet body keeps its stepped pose, so
        // drawing has no effect on the simulation.
        owner.GetTransform().SetPose(position, rotation);
        // Taken again after the write, or this change of pose would look like a teleport and stop
        // the body's motion history at the next sync.
        state->stamp = ChainStamp(owner);
        state->interpolated = true;
    }
}

// The automatic step is the one place that asks for AutoSimulation; StepBy runs regardless of that
// switch.
void PhysicsWorld::Step() {
    if (!Physics::AutoSimulation()) {
        return;
    }
    StepBy(Time::kFixedDelta);
}

void PhysicsWorld::StepBy(float dt) {
    // A shared reference held to the end of the function, so the object outlives the step even if
    // its last other user lets go meanwhile.
    auto keep = Self();
    // Sync goes before SyncLayers, which walks the part lists and the watch list that Sync brings
    // up to date.
    Sync();
    SyncLayers();
    glm::vec3 gravity = Physics::Gravity();
    // Bullet's setGravity walks the bodies of the world to hand the value on, so it is called just
    // when the value has changed.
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
            // Forces do not move a kinematic body. They are cleared all the same, or they would
            // pile up and strike at once when the body turns dynamic.
            body.force = body.torque = glm::vec3(0.0f);
            continue;
        }
        // StepWheels is skipped for a sleeping body, so a wheel with motor torque has to wake its
        // body first.
        if (std::ranges::any_of(state->wheels, [](const WheelCollider* w) { return w->motorTorque != 0.0f && w->IsActiveAndEnabled(); })) {
            rigid.activate(true);
        }
        bool asleep = rigid.getActivationState() == ISLAND_SLEEPING;
        if (asleep) {
            // Too small a push to move it past the sleep speed within one step leaves it asleep.
            btVector3 inverseInertia = rigid.getInvInertiaDiagLocal();
            // Torque times the largest inverse inertia is an upper bound for the spin gained in
            // this step, whichever axis the torque acts on. For the linear part, 500 N on 1000 kg
            // over 0.02 s adds 0.01 m/s, and that is what is compared with the sleep speed.
            float spin = glm::length(body.torque) * dt * std::max({inverseInertia.x(), inverseInertia.y(), inverseInertia.z()});
            if (glm::length(body.force) * dt / body.mass > kSleepLinear || spin > kSleepAngular) {
                rigid.activate(true);
                asleep = false;
            }
        }
        // Checked before Bullet gets the values, because one NaN would spread from the velocity
        // into the pose and on to whatever the body touches. Force and torque are dropped
        // together, even if just one of them is bad.
        if (!Finite(body.force) || !Finite(body.torque)) {
            Log::Error("a force that is not a number was put on '{}'; it is dropped", body.Owner().Name());
            body.force = body.torque = glm::vec3(0.0f);
        }
        if (!asleep) {
            rigid.applyCentralForce(ToBullet(body.force));
            rigid.applyTorque(ToBullet(body.torque));
            StepWheels(*state, true);
        }
        // A force counts for one step. It is cleared for sleeping bodies too, so pushes too small
        // to wake a body do not add up over time.
        body.force = body.torque = glm::vec3(0.0f);
        // Kept from before the solver: QueueCollision reports the speed of the impact from it,
        // when the solver has already taken that speed away, and AfterSolver measures the
        // depenetration from the old position.
        state->velocityBefore = rigid.getLinearVelocity();
        state->angularBefore = rigid.getAngularVelocity();
        state->positionBefore = rigid.getCenterOfMassPosition();
    }
    // With zero substeps Bullet advances by exactly dt, once, and uses no time accumulator of its
    // own. The world's count of unstepped time thus remains the one clock.
    dynamics->stepSimulation(dt, 0, dt);
    AfterSolver(dt);
    CollectContacts();
}

// Limits spin and depenetration of each dynamic body, turns Bullet's pose into the object's, and
// moves the pose history on by one. Kinematic bodies are left out since their pose comes from the
// scene.
void PhysicsWorld::AfterSolver(float dt) {
    for (auto& state : bodyList) {
        if (!state->inWorld || state->kinematic) {
            continue;
        }
        btRigidBody& rigid = *state->rigid;
        RigidBody& body = *state->body;
        // With both ends of the history equal, Interpolate holds the body still. Otherwise it
        // would keep gliding between its last two poses for as long as it sleeps.
        if (rigid.getActivationState() == ISLAND_SLEEPING) {
            state->previousPosition = state->currentPosition;
            state->previousRotation = state->currentRotation;
            continue;
        }
        btVector3 angular = rigid.getAngularVelocity();
        // Scaling the whole vector keeps the axis of rotation. A spin of 20 rad/s with a limit of
        // 7 is multiplied by 0.35. The rotation of this step has already happened; the limit
        // shapes the next one.
        if (angular.length() > body.maxAngularVelocity) {
            rigid.setAngularVelocity(angular * (body.maxAngularVelocity / angular.length()));
        }
        // What contacts pushed beyond the velocity is the depenetration; cap its speed.
        btVector3 push = (rigid.getCenterOfMassPosition() - state->positionBefore) / dt - rigid.getLinearVelocity();
        // A body at rest that was pushed out by 0.1 m in 0.02 s has a push of 5 m/s. With a limit
        // of 2 m/s it keeps 0.04 m of that, and what overlap remains is left to the following
        // steps. The body's own motion, velocity times dt, is kept in full.
        if (push.length() > body.maxDepenetrationVelocity) {
            btTransform pose = rigid.getWorldTransform();
            pose.setOrigin(state->positionBefore +
                           (rigid.getLinearVelocity() + push * (body.maxDepenetrationVelocity / push.length())) * dt);
            rigid.setCenterOfMassTransform(pose);
        }
        // Bullet's pose is that of the centre of mass. With the centre 0.5 m above the object's
        // origin, the object ends up 0.5 m below it along the body's own up axis.
        btTransform objectPose = rigid.getWorldTransform() * state->ObjectToBody().inverse();
        glm::vec3 position = FromBullet(objectPose.getOrigin());
        glm::quat rotation = FromBullet(objectPose.getRotation());
        // The old current pose has to be saved as the previous one before the new pose replaces
        // it.
        state->previousPosition = state->currentPosition;
        state->previousRotation = state->currentRotation;
        state->currentPosition = position;
        state->currentRotation = rotation;
        WriteBodyPose(*state, position, rotation);
    }
}

// --- Wheels ------------------------------------------------------------------------------------------------------

void PhysicsWorld::ComputeSprungMasses(BodyState& state) {
    // Splits the body's mass among its active wheels. StepWheels uses each share to carry the
    // weight, so the split decides how level the body stands.
    std::vector<WheelCollider*> active;
    for (WheelCollider* wheel : state.wheels) {
        if (wheel->IsActiveAndEnabled()) {
            active.push_back(wheel);
        } else {
            // No share may stay behind from the time the wheel was active.
            wheel->sprungMass = 0.0f;
        }
    }
    if (active.empty()) {
        return;
    }
    // The least-squares split that carries the whole mass with no turning moment about the centre of mass.
    Transform& transform = state.body->GetTransform();
    // Only the rotation is undone, not the scale, so the offsets stay in metres. Height is left
    // out: under a load along the body's own up axis it adds no turning moment.
    glm::quat inverse = glm::inverse(transform.Rotation());
    glm::vec3 centre = transform.TransformPoint(state.centreOfMass);
    std::vector<glm::vec2> at;
    for (WheelCollider* wheel : active) {
        glm::vec3 local = inverse * (wheel->WorldCentre() - centre);
        at.emplace_back(local.x, local.z);
    }
    float mass = state.body->mass;
    // Looks for masses that add up to the body's mass and whose moments along the chosen axes add
    // up to zero, taking the solution with the smallest squares. For 1200 kg and wheels at z = 1
    // and z = -3, lambda is (750, 0, 150), which gives 750 + 150 = 900 kg and 750 - 450 = 300 kg;
    // the moments 900 and -900 cancel.
    auto solve = [&](bool useX, bool useZ) -> std::optional<std::vector<float>> {
        glm::mat3 aat(0.0f);
        auto row = [&](size_t i) { return glm::vec3(1.0f, useX ? at[i].x : 0.0f, useZ ? at[i].y : 0.0f); };
        for (size_t i = 0; i < at.size(); ++i) {
            aat += glm::outerProduct(row(i), row(i));
        }
        // An axis left out gives a row and a column of zeros. A one on the diagonal keeps the
        // matrix invertible and leaves that part of lambda at zero.
        if (!useX) {
            aat[1][1] = 1.0f;
        }
        if (!useZ) {
            aat[2][2] = 1.0f;
        }
        // Relative to its size: wheels in a line leave it singular, give or take rounding of the body's rotation.
        if (std::abs(glm::determinant(aat)) <= 1e-4f * std::abs(aat[0][0] * aat[1][1] * aat[2][2])) {
            return std::nullopt;
        }
        glm::vec3 lambda = glm::inverse(aat) * glm::vec3(mass, 0.0f, 0.0f);
        std::vector<float> masses;
        float sum = 0.0f;
        for (size_t i = 0; i < at.size(); ++i) {
            // A wheel cannot pull the body down, so a negative share becomes zero and the rest is
            // scaled back to the full mass. With 1200 kg and wheels at z = 1 and z = 3 the
            // solution is 1800 and -600, which ends as 1200 and 0. In that case the moments no
            // longer cancel.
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
    // An axis along which the wheels stand within a centimetre of one another cannot balance the body: its rounding
    // alone would decide the split. An articulated bus's rear, with its one axle right under its centre of mass,
    // handed its whole mass to one wheel and then to the other from step to step, and rocked where it stood.
    constexpr float kLeastSpread = 0.01f;  // m
    glm::vec2 low = at.front(), high = at.front();
    for (const glm::vec2& p : at) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const bool acrossX = high.x - low.x > kLeastSpread, alongZ = high.y - low.y > kLeastSpread;
    std::optional<std::vector<float>> masses;
    if (acrossX && alongZ) {
        masses = solve(true, true);
    }
    // Reached when the wheels have no width to speak of, and also when the full solve failed, as
    // with wheels on a diagonal line. Length is tried before width; if neither works the mass is
    // split evenly.
    if (!masses && alongZ) {
        masses = solve(false, true);
    }
    if (!masses && acrossX) {
        masses = solve(true, false);
    }
    masses = masses ? masses : std::optional(std::vector<float>(at.size(), mass / static_cast<float>(at.size())));
    for (size_t i = 0; i < active.size(); ++i) {
        active[i]->sprungMass = (*masses)[i];
    }
}

// Finds the ground under each wheel, works out the suspension force and records the hit. With push
// false the hits and compressions are refreshed but no force is applied, which is how SyncPoses
// uses it after a teleport.
void PhysicsWorld::StepWheels(BodyState& state, bool push) {
    if (state.wheels.empty()) {
        return;
    }
    ComputeSprungMasses(state);
    btRigidBody& rigid = *state.rigid;
    // This is an acceleration; it becomes a force when multiplied by a wheel's sprung mass.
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
        // The ray starts at the top of the suspension and is travel plus radius long, so it ends
        // where the bottom of the wheel is when the suspension hangs fully out. No hit within that
        // length means the wheel is in the air.
        glm::vec3 top = wheel->WorldCentre();
        auto ground = Raycast(top, -up, travel + radius, Physics::CollisionMask(wheel->Owner().Layer()) & wheel->groundLayers,
                              TriggerQuery::Ignore, &state);
        if (!ground) {
            wheel->hit.reset();
            wheel->compression = 0.0f;
            continue;
        }
        // With a travel of 0.3 m, a radius of 0.4 m and ground at 0.5 m, the wheel is pressed in
        // by 0.2 m and the compression is 0.67. Ground nearer than the radius still counts as full
        // travel, no more.
        float compressed = std::clamp(travel + radius - ground->distance, 0.0f, travel);
        // A wheel without travel counts as fully compressed, which also avoids dividing zero by
        // zero.
        wheel->compression = travel > 0.0f ? compressed / travel : 1.0f;
        btVector3 point = ToBullet(ground->point);
        btVector3 arm = point - rigid.getCenterOfMassPosition();
        glm::vec3 pointVelocity = FromBullet(rigid.getVelocityInLocalPoint(arm));
        btRigidBody* other = nullptr;
        // On a moving body the damper must see the speed relative to that ground, or a car
        // standing on a rising lift would be damped as if it were falling out of its springs.
        if (ground->rigidBody) {
            if (BodyState* os = StateOf(*ground->rigidBody); os && os->rigid) {
                other = os->rigid.get();
                pointVelocity -= FromBullet(other->getVelocityInLocalPoint(point - other->getCenterOfMassPosition()));
            }
        }
        float closing = -glm::dot(pointVelocity, up);
        float target = std::clamp(wheel->targetPosition, 0.0f, 1.0f) * travel;
        // The first term carries the wheel's share of the weight, so a body at rest settles at the
        // target position whatever the spring's strength. For 300 kg at 9.81 m/s² it is 2943 N; a
        // spring of 20000 pressed 0.05 m past the target adds 1000 N, and a damper of 1500 closing
        // at 0.1 m/s adds 150 N: 4093 N in all.
        float force = wheel->sprungMass * weight + wheel->spring * (compressed - target) + wheel->damper * closing;
        // Suspension pushes and does not pull. A NaN passes through std::max here because it is
        // the first argument, so the test below still sees it.
        force = std::max(force, 0.0f);
        if (!std::isfinite(force)) {
            Log::Error("wheel on '{}' has settings that are not numbers", wheel->Owner().Name());
            wheel->hit.reset();
            continue;
        }
        if (push) {
            rigid.applyForce(ToBullet(up * force), arm);
        }
        // The ground gets the opposite force at the same point, but only if it is a dynamic body;
        // static and kinematic ground cannot be pushed.
        if (push && other && !other->isStaticOrKinematicObject()) {
            other->applyForce(ToBullet(-up * force), point - other->getCenterOfMassPosition());
        }
        glm::vec3 heading = glm::angleAxis(glm::radians(wheel->steerAngle), up) * transform.Forward();
        glm::vec3 normal = ground->normal;
        // Taking out the part along the normal lays the steered heading into the ground's plane,
        // so on a slope forward runs along the slope.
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
        // RebuildBody adds the compound's children in the order of parts, so Bullet's child index
        // is also the index here. An index outside the list, such as -1, falls back to the first
        // part.
        size_t i = index >= 0 && static_cast<size_t>(index) < body->parts.size() ? static_cast<size_t>(index) : 0;
        return body->parts[i]->collider;
    }
    if (const ColliderState* collider = ColliderOf(object)) {
        return collider->collider;
    }
    return nullptr;
}

// A body's number goes before that of its colliders, so contacts of several parts fall under one
// pair. Zero means neither and is not given out, as numbering starts at 1.
uint64_t PhysicsWorld::SequenceOf(const btCollisionObject* object) {
    if (const BodyState* body = BodyOf(object)) {
        return body->sequence;
    }
    if (const ColliderState* collider = ColliderOf(object)) {
        return collider->sequence;
    }
    return 0;
}

void PhysicsWorld::CollectTriggerPoints(const btPersistentManifold& manifold, TriggerMap& now) {
    const ColliderState* ca = ColliderOf(manifold.getBody0());
    bool aTrigger = ca && ca->collider->IsTrigger();
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        // Triggers count real contact or overlap only, without the slop that touches are allowed.
        if (point.getDistance() > 0) {
            continue;
        }
        // The caller has made sure that one side is a trigger, so if body 0 is not, body 1 is a
        // collider and needs no null check. When both are triggers, body 0 takes the role; Deliver
        // raises the event on both sides anyway.
        Collider* trigger = aTrigger ? ca->collider : ColliderOf(manifold.getBody1())->collider;
        Collider* other = aTrigger ? PartAt(manifold.getBody1(), point.m_index1) : PartAt(manifold.getBody0(), point.m_index0);
        ColliderState* os = other ? StateOf(*other) : nullptr;
        if (os) {
            // Keyed by the single colliders, not by the body: a body with two colliders inside a
            // trigger makes two pairs. Further points of the same pair change nothing.
            now.try_emplace(PairKey{StateOf(*trigger)->sequence, os->sequence}, Ref<Collider>(*trigger), Ref<Collider>(*other));
        }
    }
}

void PhysicsWorld::CollectTouch(const btPersistentManifold& manifold, std::map<PairKey, Touch>& now) {
    const btCollisionObject* a = manifold.getBody0();
    const btCollisionObject* b = manifold.getBody1();
    Touch touch;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        Collider* pa = PartAt(a, point.m_index0);
        Collider* pb = PartAt(b, point.m_index1);
        // A long body finds a contact some centimetres before it touches, and the solver may stop it there: a point
        // it pushed on is a touch, or a knock would be reported a step late, with what the solver left of its speed.
        if ((point.getDistance() > kContactSlop && point.getAppliedImpulse() <= 0.0f) || !pa || !pb) {
            continue;
        }
        ContactPoint contact;
        contact.point = FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
        // Bullet's normal points from B towards A, so a contact is stored as side A sees it;
        // QueueCollision turns it round for side B.
        contact.normal = FromBullet(point.m_normalWorldOnB);
        contact.separation = point.getDistance();
        contact.thisCollider = Ref<Collider>(*pa);
        contact.otherCollider = Ref<Collider>(*pb);
        touch.contacts.push_back(std::move(contact));
    }
    if (touch.contacts.empty()) {
        return;
    }
    touch.a = a;
    touch.b = b;
    // A body's colliders each have a manifold of their own: one collision gathers them.
    auto [entry, added] = now.try_emplace(PairKey{SequenceOf(a), SequenceOf(b)}, touch);
    if (!added) {
        entry->second.contacts.insert(entry->second.contacts.end(), touch.contacts.begin(), touch.contacts.end());
    }
}

// Sorts the manifolds into trigger pairs and touches, then compares them with the sets kept from
// the last step. Trigger pairs report entering and leaving; touches report entering and staying.
void PhysicsWorld::CollectContacts() {
    TriggerMap triggersNow;
    std::map<PairKey, Touch> touchesNow;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(m);
        const ColliderState* ca = ColliderOf(manifold.getBody0());
        const ColliderState* cb = ColliderOf(manifold.getBody1());
        if ((ca && ca->collider->IsTrigger()) || (cb && cb->collider->IsTrigger())) {
            CollectTriggerPoints(manifold, triggersNow);
        } else {
            CollectTouch(manifold, touchesNow);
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
    // Replaced only after both loops above, since each compares against the old set.
    triggerPairs = std::move(triggersNow);
    std::set<PairKey> touchingNow;
    for (auto& [key, touch] : touchesNow) {
        bool entered = !collisionPairs.contains(key);
        // Recorded before the sleep test below, so a pair that wakes up again goes on as a stay
        // and is not reported as a new collision.
        touchingNow.insert(key);
        if (!entered && !touch.a->isActive() && !touch.b->isActive()) {
            continue;  // asleep against each other: still touching, nothing to report
        }
        QueueCollision(touch, true, entered);
        QueueCollision(touch, false, entered);
    }
    collisionPairs = std::move(touchingNow);
}

// Builds the collision as one side sees it and queues it for that side's body, or for the collider
// itself where there is no body.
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
    // There is a first contact to read because CollectTouch drops touches that have none.
    collision.collider = collision.contacts.front().otherCollider;
    auto velocityOf = [](const btCollisionObject* object) {
        const BodyState* body = BodyOf(object);
        return body ? body->velocityBefore : btVector3(0, 0, 0);
    };
    // The other's velocity as seen from this side, linear motion only. Running at 5 m/s along x
    // into a static wall gives -5 for the runner and +5 for the wall, whose own velocity counts as
    // zero.
    collision.relativeVelocity = FromBullet(velocityOf(other) - velocityOf(self));
    if (const BodyState* body = BodyOf(other)) {
        collision.rigidBody = Ref<RigidBody>(*body->body);
    }
    pendingCollisions.push_back(std::move(pending));
}

// Forgets the pairs without queueing an event, so CollectContacts will not report a leave for
// something that was removed.
void PhysicsWorld::DropPairsOf(uint64_t sequence) {
    std::erase_if(triggerPairs, [&](const auto& entry) { return entry.first.a == sequence || entry.first.b == sequence; });
    std::erase_if(collisionPairs, [&](const PairKey& key) { return key.a == sequence || key.b == sequence; });
    // Parts of a body show in collision pairs under the body; the body's own removal drops those.
}

void PhysicsWorld::Deliver() {
    auto keep = Self();  // a callback may release the last user
    // The lists are moved out first, so a callback that steps the physics or causes new events
    // appends to the members and not to the lists being walked. Those events go out with the next
    // call.
    auto triggersToSend = std::move(pendingTriggers);
    pendingTriggers.clear();
    auto collisionsToSend = std::move(pendingCollisions);
    pendingCollisions.clear();
    // All leaves go out before the first enter, so an object passing from one trigger to another
    // hears that it left before it hears that it entered.
    for (bool entering : {false, true}) {
        for (auto& pending : triggersToSend) {
            if (pending.entered != entering) {
                continue;
            }
            if (pending.trigger && pending.other) {
                auto& event = entering ? pending.trigger->TriggerEntered : pending.trigger->TriggerExited;
                CallLogged("trigger callback", [&] { event.Raise(*pending.other); });
            }
            // Tested again because the callback just made may have destroyed either collider.
            if (pending.trigger && pending.other) {
                auto& event = entering ? pending.other->TriggerEntered : pending.other->TriggerExited;
                CallLogged("trigger callback", [&] { event.Raise(*pending.trigger); });
            }
        }
    }
    for (auto& pending : collisionsToSend) {
        // The receiver may have gone since the event was queued, possibly through an earlier
        // callback in this loop.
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

}  // namespace Engine::Detail
