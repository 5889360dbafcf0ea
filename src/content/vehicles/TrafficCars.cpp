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
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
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

/// What the parked cars of every model draw with, so that those that stand still draw together: one set of
/// materials for all models, the paints read from one row of colours by each car's uv offset (the town's paints,
/// then each model's own), and copies of the models' meshes whose lamps are dark lenses for good. Cars of one model
/// in any paint are then one batch, and their plainest level, which the renderer merges, one call for all models.
struct ParkedLooks {
    std::map<std::string, std::shared_ptr<Engine::Material>> materials;   ///< by the models' material names
    std::map<const Engine::Mesh*, std::shared_ptr<Engine::Mesh>> meshes;  ///< by the model's own mesh
    std::shared_ptr<Engine::Texture> palette;
};
Engine::Global<ParkedLooks> parkedLooks;

/// How much of its colour an unlit lamp's lens keeps, as the lamps' shader darkens it.
constexpr float kDarkLens = 0.4f;

/// The columns of the parked cars' row of paints: the town's, then the makers' own, model by model.
constexpr size_t kPaletteColumns = kPaints.size() + kCars.size();

glm::vec2 PaletteAt(size_t column) { return {(static_cast<float>(column) + 0.5f) / static_cast<float>(kPaletteColumns), 0.5f}; }

/// The row of paints, made at the first parked car: the makers' own colours come from their models' paint.
std::shared_ptr<Engine::Texture> ParkedPalette() {
    auto& palette = parkedLooks->palette;
    if (palette) {
        return palette;
    }
    Engine::Image row;
    row.width = static_cast<int>(kPaletteColumns);
    row.height = 1;
    row.pixels.assign(kPaletteColumns * 4, 255);
    auto srgb = [](uint32_t hex, int shift) { return static_cast<float>((hex >> shift) & 0xff) / 255.0f; };
    for (size_t i = 0; i < kPaints.size(); ++i) {
        row.SetPixel(static_cast<int>(i), 0, {srgb(kPaints[i], 16), srgb(kPaints[i], 8), srgb(kPaints[i], 0), 1.0f});
    }
    auto encode = [](float linear) { return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f; };
    for (size_t m = 0; m < kCars.size(); ++m) {
        glm::vec4 own(1.0f);
        if (const auto& model = CarModel(kCars[m])) {
            for (const auto& material : model->materials) {
                if (material && material->name == "Paint") {
                    own = material->GetColour("_Color");
                }
            }
        }
        row.SetPixel(static_cast<int>(kPaints.size() + m), 0, {encode(own.r), encode(own.g), encode(own.b), 1.0f});
    }
    palette = Engine::Texture::FromImage(std::move(row), "ParkedPaints");
    palette->smooth = false;  // each car reads one column whole
    palette->repeat = false;
    return palette;
}

/// The parked cars' material for a model's own: the same for every model, the paint white under the row of paints,
/// the lamps without switches.
std::shared_ptr<Engine::Material> ParkedMaterial(const std::shared_ptr<Engine::Material>& own) {
    if (!own) {
        return own;
    }
    auto& shared = parkedLooks->materials[own->name];
    if (!shared) {
        shared = std::make_shared<Engine::Material>(*own);
        shared->lampSwitches.clear();
        if (own->name == "Paint") {
            shared->SetColour("_Color", glm::vec4(1.0f));
            shared->SetTexture("_MainTex", ParkedPalette());
        }
    }
    return shared;
}

/// A copy of a model's mesh as a parked car draws it: its lamps dark lenses in their colours, its uvs at the row of
/// paints' left, from where each car's offset finds its column.
std::shared_ptr<Engine::Mesh> ParkedMesh(const std::shared_ptr<Engine::Mesh>& own) {
    if (!own) {
        return own;
    }
    auto& copy = parkedLooks->meshes[own.get()];
    if (!copy) {
        copy = std::make_shared<Engine::Mesh>();
        copy->name = own->name + " parked";
        copy->positions = own->positions;
        copy->normals = own->normals;
        copy->colours = own->colours;
        copy->colours.resize(own->positions.size(), glm::vec4(1.0f));
        for (size_t i = 0; i < own->lamps.size() && i < copy->colours.size(); ++i) {
            if (own->lamps[i] > 0.5f) {
                copy->colours[i] = glm::vec4(glm::vec3(copy->colours[i]) * kDarkLens, copy->colours[i].a);
            }
        }
        copy->uvs.assign(own->positions.size(), glm::vec2(0.0f));
        copy->indices = own->indices;
        copy->subMeshes = own->subMeshes;
        copy->blocks = own->blocks;
        copy->MarkChanged();
    }
    return copy;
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
    // The collider stands on the car object itself, one box from the wheels' feet to the roof: the car rides on its
    // body alone, and the box's floor is where the tyres meet the road. A box begun at the sills would let the car
    // settle until the box's floor lay on the road, its wheels sunk into it as deep as the sills stand above it.
    auto& box = car.AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    box.SetCentre(centre);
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

void ParkedCar(Engine::Object& holder, float room, float pick, std::string_view wanted) {
    const bool known = wanted.empty() || std::ranges::find(kCars, wanted) != kCars.end();
    if (!known) {
        Engine::Log::Error("A parked car asks for the model \"{}\", which is no car of the town's", wanted);
    }
    std::vector<const Engine::Model*> fitting;
    for (const char* name : kCars) {
        if (known && !wanted.empty() && wanted != name) {
            continue;
        }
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
    const auto ownModel = std::ranges::find_if(kCars, [&](const char* name) {
        const auto& loaded = CarModel(name);
        return loaded && &*loaded == model;
    });
    const auto own = static_cast<size_t>(ownModel - kCars.begin());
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
    const glm::vec2 column = PaletteAt(paint < kPaints.size() ? paint : kPaints.size() + own);
    for (const auto& renderer : look.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        if (std::ranges::any_of(renderer->materials, [](const auto& material) { return material && material->name == "HeadlightBeam"; })) {
            renderer->SetEnabled(false);  // its lamps are off: no light on the ground before it
            continue;
        }
        renderer->mesh = ParkedMesh(renderer->mesh);
        std::ranges::transform(renderer->materials, renderer->materials.begin(), ParkedMaterial);
        renderer->uvOffset = column;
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
