#include "content/vehicles/TrafficCars.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "drive/traffic/AITrafficCarLights.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/NPVAudio.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/EffectHookup.h"

namespace Taviq::Kelvor::Content {

namespace {

namespace Flowmere = Pellacor::Flowmere;

/// The baked car models, each a shape of its own.
constexpr std::array<const char*, 5> kCars{"Ardent", "Firra", "Kestrel", "Solvane", "Tarrow"};
constexpr float kCarMass = 1200.0f;  ///< kg

/// Each model is read once and shared by every car built from it; a missing file gives none, and the load has
/// logged which.
const std::optional<Engine::Model>& CarModel(const std::string& name) {
    static std::map<std::string, std::optional<Engine::Model>> models;
    auto found = models.find(name);
    if (found == models.end()) {
        found = models.emplace(name, Engine::Model::Load((Engine::Assets::DataFolder() / "cars" / (name + ".gltf")).string())).first;
    }
    return found->second;
}

void BuildCar(Engine::Object& car, const std::string& name) {
    glm::vec3 centre{0.0f, 0.75f, 0.0f};
    glm::vec3 size{1.8f, 1.5f, 4.3f};
    if (const auto& model = CarModel(name)) {
        Engine::Object& look = model->Instantiate(car, "Look");
        // The light the head lamps throw on the road ahead is no part of the car's body.
        const Engine::Bounds bounds = model->ModelBounds("HeadlightBeam");
        if (!bounds.Empty()) {
            centre = bounds.Centre();
            size = bounds.Size();
        }
        (void)look;
    }
    // The collider stands on the car object itself, from the sills up, so that the car rides on its body alone.
    const float sill = 0.25f;
    auto& box = car.AddComponent<Engine::BoxCollider>();
    box.SetSize({size.x, size.y - sill, size.z});
    box.SetCentre({centre.x, centre.y + sill * 0.5f, centre.z});
    car.AddComponent<Engine::RigidBody>([](Engine::RigidBody& body) { body.SetMass(kCarMass); });
    auto& traffic = car.AddComponent<Flowmere::AITrafficCar>([&](Flowmere::AITrafficCar& c) {
        c.halfExtents = size * 0.5f;
        c.congestionLength = std::max(7.0f, size.z + 2.5f);
        c.frontSensorLength = 15.0f;
    });
    // Where the wheels, sensors and lamps sit; the model's own wheel nodes turn with them.
    for (const char* wheel : {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"}) {
        if (!car.FindDescendant(wheel)) {
            car.AddChild(wheel);
        }
    }
    const float front = centre.z + size.z * 0.5f;
    const float back = centre.z - size.z * 0.5f;
    car.AddChild("FrontSensor").GetTransform().SetLocalPosition({0.0f, 0.6f, front});
    car.AddChild("LeftSensor").GetTransform().SetLocalPosition({-size.x * 0.5f, 0.6f, front - 0.5f});
    car.AddChild("RightSensor").GetTransform().SetLocalPosition({size.x * 0.5f, 0.6f, front - 0.5f});
    car.AddChild("DriveTarget").GetTransform().SetLocalPosition({0.0f, 0.0f, front + 4.0f});
    car.AddChild("HeadLights").GetTransform().SetLocalPosition({0.0f, 0.7f, front});
    car.AddChild("BrakeLights").GetTransform().SetLocalPosition({0.0f, 0.8f, back});
    car.AddComponent<Flowmere::AITrafficCarLights>([&](Flowmere::AITrafficCarLights& lights) { lights.car = traffic; });
    car.AddComponent<NPVAudio>([&](NPVAudio& audio) { audio.car = traffic; });
    // The horn reaches cars through a trigger on its own layer.
    Engine::Object& ear = car.AddChild("HornReceiver");
    if (int layer = Engine::Physics::LayerFromName("BusHornReceiver"); layer >= 0) {
        ear.SetLayer(layer);
    }
    ear.AddComponent<Engine::BoxCollider>([&](Engine::BoxCollider& trigger) {
        trigger.SetSize(size);
        trigger.SetCentre(centre);
        trigger.SetTrigger(true);
    });
    ear.AddComponent<BusHornReceiverAITrafficCar>([&](BusHornReceiverAITrafficCar& receiver) { receiver.aiTrafficCar = traffic; });
    car.AddComponent<EffectHookup>([](EffectHookup& hookup) {
        EffectHookup::Effect blocking;
        blocking.Type = EffectType::CarBlocking;
        blocking.Template = "CarBlockingEffect";
        hookup.effects.push_back(std::move(blocking));
    });
    if (int layer = Engine::Physics::LayerFromName("Traffic"); layer >= 0) {
        car.SetLayer(layer);
    }
}

}  // namespace

std::vector<std::function<void(Engine::Object&)>> TrafficCarTemplates() {
    std::vector<std::function<void(Engine::Object&)>> templates;
    templates.reserve(std::size(kCars));
    for (const char* name : kCars) {
        templates.emplace_back([name = std::string(name)](Engine::Object& car) { BuildCar(car, name); });
    }
    return templates;
}

}  // namespace Taviq::Kelvor::Content
