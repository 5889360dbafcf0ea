#include "content/vehicles/BusTemplateLooks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "content/vehicles/BusSounds.h"
#include "content/vehicles/BusTemplates.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusLightHookup.h"
#include "vehicle/Mirror.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {

namespace {

Engine::Global<std::map<std::string, std::shared_ptr<Engine::Texture>>> paintMasks;

void AddLamps(Engine::Object& bus) {
    auto& hookup = bus.AddComponent<BusLightHookup>([&](BusLightHookup& lights) {
        for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            lights.busRenderers.push_back(renderer);
        }
        lights.dashboard = bus.FindDescendant("SoundDashboard");
        lights.IndicatorBlinkOnEvent = "event:/Bus/Blink/On";
        lights.IndicatorBlinkOffEvent = "event:/Bus/Blink/Off";
    });
    (void)hookup;
    auto& visual = bus.AddComponent<BusVisual>();
    for (const char* name : {"HeadlightLeft", "HeadlightRight"}) {
        Engine::Ref<Engine::Object> anchor = bus.FindDescendant(name);
        if (!anchor) {
            continue;
        }
        auto& light = anchor->AddComponent<Engine::Light>([](Engine::Light& l) {
            l.range = 40.0f;
            l.spotAngle = 60.0f;
        });
        light.SetEnabled(false);
        visual.VehicleLightLights.push_back({Vehicle::VehicleLight::LowBeam, light, 1.0f});
        visual.VehicleLightLights.push_back({Vehicle::VehicleLight::HighBeam, light, 2.0f});
    }
}

/// The model's paint mask (red where the first colour goes, green the second), read once for all its buses.
std::shared_ptr<Engine::Texture> PaintMask(const std::string& modelName) {
    auto& masks = *paintMasks;
    if (auto found = masks.find(modelName); found != masks.end()) {
        return found->second;
    }
    auto mask = Engine::Texture::Load((Engine::Assets::DataFolder() / "buses" / (modelName + "PaintMask.png")).string());
    if (mask) {
        mask->smooth = false;  // the mask is two flat columns: filtering would blend the colours at their border
    }
    masks[modelName] = mask;
    return mask;
}

void AddPaint(Engine::Object& bus, const std::string& modelName) {
    auto& paint = bus.AddComponent<BusCustomizationHookup>();
    auto mask = PaintMask(modelName);
    // One company material for each factory one, so that the painted parts stay in few batches.
    std::vector<std::pair<const Engine::Material*, std::shared_ptr<Engine::Material>>> companies;
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            const auto& material = renderer->materials[slot];
            if (!material || material->name != "Paint") {
                continue;
            }
            auto found = std::ranges::find_if(companies, [&](const auto& entry) { return entry.first == material.get(); });
            if (found == companies.end()) {
                auto company = std::make_shared<Engine::Material>(*material);
                company->name = "PaintCompany";
                if (mask) {
                    company->SetTexture("_PaintMask", mask);
                }
                found = companies.insert(companies.end(), {material.get(), std::move(company)});
            }
            paint.elements.push_back({renderer, material, found->second, static_cast<int>(slot)});
        }
    }
    for (const char* node : {"LiveryLeft", "LiveryRight", "RearLiveryLeft", "RearLiveryRight"}) {
        if (Engine::Ref<Engine::Object> decal = bus.FindDescendant(node)) {
            for (const auto& renderer : decal->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
                paint.liveryDecals.push_back(renderer);
                renderer->SetEnabled(false);  // the factory paint carries no company's name
            }
        }
    }
}

/// The renderer on `node` and the slot of its material `name`; none when missing.
std::pair<Engine::Ref<Engine::MeshRenderer>, int> FindSlot(Engine::Object& bus, const std::string& node, std::string_view name,
                                                           std::shared_ptr<Engine::Material>& found) {
    Engine::Ref<Engine::Object> object = bus.FindDescendant(node);
    if (!object) {
        return {{}, 0};
    }
    for (const auto& renderer : object->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            if (renderer->materials[slot] && renderer->materials[slot]->name == name) {
                found = renderer->materials[slot];
                return {renderer, static_cast<int>(slot)};
            }
        }
    }
    return {{}, 0};
}

/// A camera looking back from each mirror into a 256 x 512 picture that the mirror's surface shows.
void AddMirrors(Engine::Object& bus) {
    auto& mirror = bus.AddComponent<Mirror>();
    auto camera = [&](const char* node) -> Engine::Ref<Engine::Camera> {
        Engine::Ref<Engine::Object> anchor = bus.FindDescendant(node);
        if (!anchor) {
            return {};
        }
        return anchor->AddComponent<Engine::Camera>([&](Engine::Camera& c) {
            c.target = Engine::Texture::RenderTarget(256, 512, node);
            c.fieldOfView = 40.0f;
            c.nearClip = 0.3f;
            c.farClip = 150.0f;
        });
    };
    mirror.cameraLeft = camera("MirrorCameraLeft");
    mirror.cameraRight = camera("MirrorCameraRight");
    mirror.cameraPassangers = camera("MirrorCameraPassenger");
    std::shared_ptr<Engine::Material> base;
    std::shared_ptr<Engine::Material> unused;
    auto [left, leftSlot] = FindSlot(bus, "MirrorLeftSurface", "Mirror", base);
    auto [right, rightSlot] = FindSlot(bus, "MirrorRightSurface", "Mirror", unused);
    auto [passenger, passengerSlot] = FindSlot(bus, "MirrorPassengerSurface", "Mirror", unused);
    mirror.mirrorLeft = left;
    mirror.mirrorLeftMaterialIndex = leftSlot;
    mirror.mirrorRight = right;
    mirror.mirrorRightMaterialIndex = rightSlot;
    mirror.mirrorPassangers = passenger;
    mirror.mirrorPassangersMaterialIndex = passengerSlot;
    // Each mirror shows its own picture, so each gets its own copy of the mirror material.
    if (base) {
        mirror.mirrorLeftMaterial = std::make_shared<Engine::Material>(*base);
        mirror.mirrorRightMaterial = std::make_shared<Engine::Material>(*base);
        mirror.mirrorPassangersMaterial = std::make_shared<Engine::Material>(*base);
        mirror.baseMirrorMaterial = base;
    }
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (const auto& material : renderer->materials) {
            if (material && material->name == "MirrorFallback") {
                mirror.fallBackMaterial = material;
            }
        }
    }
}

}  // namespace

Engine::Object* InstantiateBusModel(Engine::Object& root, const std::string& modelName, BusModelExtent& extent) {
    auto model = Engine::Model::Load((Engine::Assets::DataFolder() / "buses" / (modelName + ".gltf")).string());
    if (!model) {
        return nullptr;
    }
    Engine::Bounds bounds = model->ModelBounds();
    extent.min = bounds.min;
    extent.max = bounds.max;
    return &model->Instantiate(root, modelName);
}

void BuildCameraRig(Engine::Object& root) {
    Engine::Object& eye = root.AddChild("Camera");
    eye.AddComponent<Engine::Camera>([](Engine::Camera& camera) {
        camera.isMain = true;
        camera.fieldOfView = 60.0f;
        camera.nearClip = 0.1f;
        camera.farClip = 1500.0f;
    });
    root.AddComponent<TaviqVehicleCameraController>([](TaviqVehicleCameraController& rig) {
        rig.firstPerson.enabled = true;
        rig.thirdPerson.enabled = true;
        rig.thirdPerson.audioListenerDistance = 0.6f;
        rig.freeCam.enableMovement = true;
        rig.freeCam.movementSpeed = 15.0f;
    });
    AddCameraRigSounds(root);
}

void AddBusLooks(Engine::Object& bus, const std::string& modelName) {
    AddLamps(bus);
    AddPaint(bus, modelName);
    AddMirrors(bus);
}

}  // namespace Taviq::Kelvor
