#include "content/vehicles/BusTemplateLooks.h"

#include "engine/assets/Assets.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusLightHookup.h"

namespace Taviq::Kelvor {

namespace {

void AddLamps(Engine::Object& bus) {
    auto& hookup = bus.AddComponent<BusLightHookup>([&](BusLightHookup& lights) {
        for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            lights.busRenderers.push_back(renderer);
        }
        lights.dashboard = bus.FindDescendant("SoundDashboard");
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

void AddPaint(Engine::Object& bus) {
    auto& paint = bus.AddComponent<BusCustomizationHookup>();
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            const auto& material = renderer->materials[slot];
            if (material && material->name == "Paint") {
                auto company = std::make_shared<Engine::Material>(*material);
                company->name = "PaintCompany";
                paint.elements.push_back({renderer, material, company, static_cast<int>(slot)});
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

void AddBusLooks(Engine::Object& bus) {
    AddLamps(bus);
    AddPaint(bus);
}

}  // namespace Taviq::Kelvor
