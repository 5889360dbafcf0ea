/*
 * Sorts each new collision of the bus body into car, pedestrian or anything else, raises at most
 * one event for it, and judges whether the other side ran into the bus. The fixed step stores the
 * body's velocity, and the judgement uses that stored value because the collision itself changes
 * the live one. What ran into the bus is remembered for a short while, so that a renewed touch
 * gets the same verdict. Listeners can read the verdict only from inside the event, since it is
 * cleared straight afterwards.
 */
#include "vehicle/BusCollisionHandler.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {

namespace {

struct CollisionEvents {
    BusCollisionHandler::CarEvent npv;
    BusCollisionHandler::HitEvent pedestrian;
    BusCollisionHandler::HitEvent environment;
};

Engine::Global<CollisionEvents> events;

}  // namespace

BusCollisionHandler::CarEvent& BusCollisionHandler::OnCollisonNPV() { return events->npv; }
BusCollisionHandler::HitEvent& BusCollisionHandler::OnCollisonPedestrian() { return events->pedestrian; }
BusCollisionHandler::HitEvent& BusCollisionHandler::OnCollisonEnvironment() { return events->environment; }

void BusCollisionHandler::FixedUpdate() {
    const auto body = GetComponent<Engine::RigidBody>();
    // A missing body leaves a zero velocity, which alone would pass for standing still, so the
    // flag is kept beside it.
    hasBody = bool(body);
    velocityBeforeStep = body ? body->Velocity() : glm::vec3(0.0f);
}

bool BusCollisionHandler::StoodStill() const { return hasBody && glm::length(velocityBeforeStep) < kStandingSpeed; }

bool BusCollisionHandler::StruckStanding(const Engine::Object& bus) {
    const auto handler = bus.GetComponent<BusCollisionHandler>();
    return handler && handler->ReportsStruckStanding();
}

bool BusCollisionHandler::Struck(const Engine::Collision& collision) {
    const double now = Engine::Time::GameTime();
    // Stale entries go before the lookup below: one last touched 1.2 s ago is dropped, one at
    // exactly 1.0 s still counts.
    std::erase_if(knocks, [&](const Knock& knock) { return !knock.by || now - knock.at > kSameKnock; });
    Engine::Object& by = collision.collider->Owner();
    if (StoodStill() || RunIntoFromBehind(collision)) {
        knocks.push_back({Engine::Ref<Engine::Object>(by), now});
        return true;
    }
    // Example: a car hits the standing bus at 10.0 s and touches it again at 10.6 s, when the bus
    // already rolls at 0.8 m/s. Neither test above passes, but the entry is 0.6 s old and the
    // answer stays true.
    return std::ranges::any_of(knocks, [&](const Knock& knock) { return knock.by.Get() == &by; });
}

bool BusCollisionHandler::RunIntoFromBehind(const Engine::Collision& collision) const {
    const Engine::Transform& transform = GetTransform();
    glm::vec3 forward = transform.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0.0f;
    // With the height removed, a bus pointing almost straight up or down has no usable heading,
    // and normalizing it would divide by nearly zero.
    if (!hasBody || glm::length(forward) < 1e-3f) {
        return false;
    }
    forward = glm::normalize(forward);
    // A bus backing into what is behind it is the driver's doing, however the other side moved.
    if (glm::dot(velocityBeforeStep, forward) < -kStandingSpeed) {
        return false;
    }
    // The other side gains on the bus along its way: it is faster than the bus goes on ahead.
    if (glm::dot(collision.relativeVelocity, forward) < kStandingSpeed) {
        return false;
    }
    // Where they meet is the bus's tail: behind its middle, the bus pushed forwards there.
    const glm::vec3 middle = transform.Position();
    // all_of is true for an empty list, so a collision without contact points needs its own test,
    // by the position of the other collider's object.
    if (collision.contacts.empty()) {
        return glm::dot(collision.collider->GetTransform().Position() - middle, forward) < 0.0f;
    }
    // One contact elsewhere is enough to fail. For unit normals, 0.5 means within 60 degrees of
    // straight ahead, so a scrape along the flank, with a normal across the bus, does not count.
    return std::ranges::all_of(collision.contacts, [&](const Engine::ContactPoint& contact) {
        return glm::dot(contact.point - middle, forward) < 0.0f && glm::dot(contact.normal, forward) > 0.5f;
    });
}

void BusCollisionHandler::OnEnable() {
    if (auto body = GetComponent<Engine::RigidBody>()) {
        body->CollisionEntered.Add(*this, &BusCollisionHandler::HandleCollision);
        body->CollisionStayed.Add(*this, &BusCollisionHandler::KeepTouching);
    }
}

void BusCollisionHandler::OnDisable() {
    if (auto body = GetComponent<Engine::RigidBody>()) {
        body->CollisionEntered.Remove(*this, &BusCollisionHandler::HandleCollision);
        body->CollisionStayed.Remove(*this, &BusCollisionHandler::KeepTouching);
    }
}

// Refreshes existing entries and adds none, so the time limit runs from the last touch: a car
// leaning on the bus from 10 s to 25 s is still the same knock at 25.5 s.
void BusCollisionHandler::KeepTouching(const Engine::Collision& collision) {
    if (!collision.collider) {
        return;
    }
    const Engine::Object* by = &collision.collider->Owner();
    for (Knock& knock : knocks) {
        if (knock.by.Get() == by) {
            knock.at = Engine::Time::GameTime();
        }
    }
}

void BusCollisionHandler::HandleCollision(const Engine::Collision& collision) {
    if (!collision.collider) {
        return;
    }
    Engine::Object& hit = collision.collider->Owner();
    // Set before any event is raised, because listeners ask for it, and worked out even without
    // listeners so that the knock is remembered.
    reportingStruck = Struck(collision);
    if (auto car = hit.GetComponent<IBusCollisionCar>()) {
        // Tested inside the branch, so a car nobody listens for ends here and is not reported as
        // environment.
        if (!OnCollisonNPV().Empty()) {
            OnCollisonNPV().Raise(Owner(), collision, car);
        }
    } else if (hit.GetComponentInParent<IBusCollisionPedestrian>()) {
        if (!OnCollisonPedestrian().Empty()) {
            OnCollisonPedestrian().Raise(Owner(), collision);
        }
    } else if (!OnCollisonEnvironment().Empty()) {
        OnCollisonEnvironment().Raise(Owner(), collision);
    }
    reportingStruck = false;
}

}  // namespace Taviq::Kelvor
