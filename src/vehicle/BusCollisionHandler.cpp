#include "vehicle/BusCollisionHandler.h"

#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"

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
    hasBody = bool(body);
    velocityBeforeStep = body ? body->Velocity() : glm::vec3(0.0f);
}

bool BusCollisionHandler::StoodStill() const { return hasBody && glm::length(velocityBeforeStep) < kStandingSpeed; }

bool BusCollisionHandler::StruckStanding(const Engine::Object& bus) {
    const auto handler = bus.GetComponent<BusCollisionHandler>();
    return handler && handler->StoodStill();
}

void BusCollisionHandler::OnEnable() {
    if (auto body = GetComponent<Engine::RigidBody>()) {
        body->CollisionEntered.Add(*this, &BusCollisionHandler::HandleCollision);
    }
}

void BusCollisionHandler::OnDisable() {
    if (auto body = GetComponent<Engine::RigidBody>()) {
        body->CollisionEntered.Remove(*this, &BusCollisionHandler::HandleCollision);
    }
}

void BusCollisionHandler::HandleCollision(const Engine::Collision& collision) {
    if (!collision.collider) {
        return;
    }
    Engine::Object& hit = collision.collider->Owner();
    if (auto car = hit.GetComponent<IBusCollisionCar>()) {
        if (!OnCollisonNPV().Empty()) {
            OnCollisonNPV().Raise(Owner(), collision, car);
        }
        return;
    }
    if (hit.GetComponentInParent<IBusCollisionPedestrian>()) {
        if (!OnCollisonPedestrian().Empty()) {
            OnCollisonPedestrian().Raise(Owner(), collision);
        }
        return;
    }
    if (!OnCollisonEnvironment().Empty()) {
        OnCollisonEnvironment().Raise(Owner(), collision);
    }
}

}  // namespace Taviq::Kelvor
