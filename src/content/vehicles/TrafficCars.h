#pragma once

#include <functional>
#include <vector>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The traffic's car templates, one for each baked car model: the body, its box collider, four wheels, three sensors,
/// the drive target, brake and head lights, the car's engine sound, its horn receiver and its effects.
[[nodiscard]] std::vector<std::function<void(Engine::Object&)>> TrafficCarTemplates();

}  // namespace Taviq::Kelvor::Content
