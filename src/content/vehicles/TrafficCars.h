#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The traffic's car templates, one for each baked car model: the body, its box collider, four wheels, three sensors,
/// the drive target, brake and head lights, the car's engine sound, its horn receiver and its effects.
[[nodiscard]] std::vector<std::function<void(Engine::Object&)>> TrafficCarTemplates();

/// The name of a parked car's look, the model under `ParkedCar`'s object.
inline constexpr const char* kParkedCarLook = "ParkedCar";

/// Stands a parked car's look under `holder`, whose origin is the middle of its ground plan and whose +z its nose:
/// of the models no longer than `room` m, the one `pick` (0 to 1) chooses, in one of the town's paints, dark; or,
/// when `model` names one, that model in the paint `pick` chooses (an unknown name is an error, and any model fits
/// then). Its collider is the city's. Nothing when no model fits.
void ParkedCar(Engine::Object& holder, float room, float pick, std::string_view model = {});

}  // namespace Taviq::Kelvor::Content
