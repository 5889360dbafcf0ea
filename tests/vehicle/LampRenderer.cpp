/*
 * Builds a renderer with a single material of the bus lights shader and reads back the float
 * values set on that renderer.
 */
#include "LampRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

Engine::MeshRenderer& AddLampRenderer(Engine::Object& object) {
    return object.AddComponent<Engine::MeshRenderer>([](Engine::MeshRenderer& r) {
        auto material = std::make_shared<Engine::Material>();
        material->shader = "Kelvor/BusLightsControlled";
        r.materials.push_back(material);
    });
}

float LampValue(Engine::MeshRenderer& renderer, const char* name) {
    // A name that was never set gives null; -1 cannot be mistaken for a lamp's 0 or 1.
    const float* value = renderer.Values().FindFloat(name);
    return value ? *value : -1.0f;
}

Engine::Ref<Engine::MeshRenderer> LampRef(Engine::MeshRenderer& renderer) { return renderer; }
