#include "content/vehicles/TrafficCars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "drive/traffic/AITrafficCarLights.h"
#include "drive/traffic/AITrafficCarWheels.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/NPVAudio.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/EffectHookup.h"

namespace Taviq::Kelvor::Content {

namespace {

namespace Flowmere = Pellacor::Flowmere;

/// The baked car models, each a shape of its own.
constexpr std::array<const char*, 5> kCars{"Ardent", "Firra", "Kestrel", "Solvane", "Tarrow"};
constexpr float kCarMass = 1200.0f;            ///< kg
constexpr float kParkedCarsPlainFrom = 35.0f;  ///< m from the camera
constexpr float kParkedCarsGoneFrom = 75.0f;   ///< m from the camera

/// The paints the town's cars come in besides their makers' own colours (sRGB): white, silver, grey and black, a
/// dark blue, a deep red and sand. Each paint on the street costs the car's body a draw of its own, so they are few.
constexpr std::array<uint32_t, 7> kPaints{0xE9E8E3, 0xB9BDC1, 0x5E6368, 0x1E2023, 0x1F3A5F, 0x8E1F22, 0xC9B48A};

/// Which paint the next car of each model gets, and one set of values for each paint, shared by every car that wears
/// it so that cars of one model and paint still draw together.
struct PaintShop {
    std::map<std::string, size_t> next;
    std::map<uint32_t, std::shared_ptr<Engine::MaterialValues>> values;
};
Engine::Global<PaintShop> paintShop;

std::shared_ptr<Engine::MaterialValues> PaintValues(uint32_t srgb) {
    auto& values = paintShop->values[srgb];
    if (!values) {
        auto linear = [&](int shift) {
            const float s = static_cast<float>((srgb >> shift) & 0xff) / 255.0f;
            return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
        };
        values = std::make_shared<Engine::MaterialValues>();
        values->SetColour("_PrimaryColor", {linear(16), linear(8), linear(0), 1.0f});
    }
    return values;
}

/// Cars of one model take turns through the maker's own colour and the town's paints, each model starting at
/// another paint, so that a street's cars are not all of one colour.
void Repaint(Engine::Object& look, const std::string& name) {
    const size_t turn = paintShop->next[name]++;
    const size_t start = static_cast<size_t>(std::ranges::find(kCars, name) - kCars.begin()) * 2;
    const size_t choice = (start + turn) % (kPaints.size() + 1);
    if (choice == kPaints.size()) {
        return;  // the maker's own
    }
    const auto values = PaintValues(kPaints[choice]);
    for (const auto& renderer : look.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            if (renderer->materials[slot] && renderer->materials[slot]->name == "Paint") {
                renderer->slotValues.resize(std::max(renderer->slotValues.size(), slot + 1));
                renderer->slotValues[slot] = values;
            }
        }
    }
}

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
        Repaint(look, name);
        // The light the head lamps throw on the road ahead is no part of the car's body.
        const Engine::Bounds bounds = model->ModelBounds("HeadlightBeam");
        if (!bounds.Empty()) {
            centre = bounds.Centre();
            size = bounds.Size();
        }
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
    car.AddComponent<Flowmere::AITrafficCarWheels>([&](Flowmere::AITrafficCarWheels& wheels) { wheels.car = traffic; });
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

/// m from the car's middle to the middle of its body, along its length: where a parked car's look stands back.
float BodyMiddle(const Engine::Model& model) {
    const Engine::Bounds bounds = model.ModelBounds("HeadlightBeam");
    return bounds.Empty() ? 0.0f : bounds.Centre().z;
}

}  // namespace

void ParkedCar(Engine::Object& holder, float room, float pick) {
    std::vector<const Engine::Model*> fitting;
    for (const char* name : kCars) {
        if (const auto& model = CarModel(name)) {
            const Engine::Bounds bounds = model->ModelBounds("HeadlightBeam");
            if (!bounds.Empty() && bounds.Size().z <= room) {
                fitting.push_back(&*model);
            }
        }
    }
    if (fitting.empty()) {
        return;
    }
    // One number picks both: its whole part among the models, what is left among the paints and the maker's own.
    const float scaled = std::clamp(pick, 0.0f, 0.999f) * static_cast<float>(fitting.size());
    const Engine::Model* model = fitting[static_cast<size_t>(scaled)];
    const auto paint = static_cast<size_t>((scaled - std::floor(scaled)) * static_cast<float>(kPaints.size() + 1));
    Engine::Object& look = model->Instantiate(holder, kParkedCarLook);
    look.GetTransform().SetLocalPosition({0.0f, 0.0f, -BodyMiddle(*model)});
    // A car that stands still shows its plainest level sooner than one that drives, and beyond where the people go,
    // a few pixels long, it goes too.
    if (auto levels = look.GetComponent<Engine::LodGroup>(); levels && !levels->levels.empty()) {
        if (levels->levels.size() > 2) {
            levels->levels.back().distance = std::min(levels->levels.back().distance, kParkedCarsPlainFrom);
        }
        Engine::LodGroup::Level gone;
        gone.distance = std::max(kParkedCarsGoneFrom, levels->levels.back().distance + 1.0f);
        levels->levels.push_back(std::move(gone));
    }
    for (const auto& renderer : look.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            const auto& material = renderer->materials[slot];
            if (material && material->name == "HeadlightBeam") {
                renderer->SetEnabled(false);  // its lamps are off: no light on the ground before it
            } else if (material && material->name == "Paint" && paint < kPaints.size()) {
                renderer->slotValues.resize(std::max(renderer->slotValues.size(), slot + 1));
                renderer->slotValues[slot] = PaintValues(kPaints[paint]);
            }
        }
    }
}

std::vector<std::function<void(Engine::Object&)>> TrafficCarTemplates() {
    std::vector<std::function<void(Engine::Object&)>> templates;
    templates.reserve(std::size(kCars));
    for (const char* name : kCars) {
        templates.emplace_back([name = std::string(name)](Engine::Object& car) { BuildCar(car, name); });
    }
    return templates;
}

}  // namespace Taviq::Kelvor::Content
