#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/BusData.h"

namespace Engine {
class Object;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Non-driving preview buses for the garage, the dealership and company creation. Requests are numbered: one that
/// a newer request or an outside clean-up overtakes while it loads releases its instance and holder, so two quick
/// requests leave one bus.
namespace BusSpawnUtils {

/// Places a preview of `newBus` at `pos` facing `forward`, or at the model's own garage pose, in that paint. The task
/// completes when the bus stands there, or when the request was overtaken or failed.
[[nodiscard]] Engine::Task<> SpawnPreviewBus(BusID newBus, glm::vec3 pos, glm::vec3 forward, bool useGrageSpawnFromBus,
                                             BusCustomization busCustomization);
[[nodiscard]] Engine::Task<> SpawnPreviewBus(BusID newBus, const Engine::Transform& spawnPoint, bool useGrageSpawnFromBus,
                                             BusCustomization busCustomization);
/// The preview bus that stands in the scenes, by its root; empty while none does.
[[nodiscard]] Engine::Ref<Engine::Object> ShownPreviewBus();
/// Removes every preview bus, also one still being made.
void CleanupPreviewBuses();
/// Sets the layer of the root and of everything below it, inactive objects included.
void ApplyLayer(Engine::Object& root, int layer);

}  // namespace BusSpawnUtils

}  // namespace Taviq::Kelvor
