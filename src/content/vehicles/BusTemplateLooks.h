#pragma once

// The render side of the bus templates, apart from the physics side because both engine layers name a `Bounds`.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {
class MeshRenderer;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

/// The model's extent in its own frame, m.
struct BusModelExtent {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

/// Loads `buses/{model}.gltf` and builds it under `root`; the new object is the bus object. Null when the file is
/// missing or damaged (the load logs it).
[[nodiscard]] Engine::Object* InstantiateBusModel(Engine::Object& root, const std::string& model, BusModelExtent& extent);
/// The lamps driven by the bus state, the two headlight sources, the paint and the company's livery decals.
void AddBusLooks(Engine::Object& bus, const std::string& model);

/// Dresses a bus model that nothing drives (one of the depot's own) in the company's colours: its paint takes the
/// model's mask, and every renderer that carries it follows the company's colours as they change.
void WearCompanyColours(Engine::Object& bus, const std::string& model);

/// The dashboard's renderer, whose material from now on lights the lamp beside door i's button while the value
/// `doorLampValues[i]` is on. Null when the model has no dashboard.
[[nodiscard]] Engine::Ref<Engine::MeshRenderer> DashboardLamps(Engine::Object& bus, const std::vector<std::string>& doorLampValues);

}  // namespace Taviq::Kelvor
