#pragma once

#include <string_view>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// The bank that holds the engine of a model ("Bus_Diesel", "Bus_CNG", "Bus_Electric"), as the bus catalogue names it.
[[nodiscard]] std::string_view EngineSoundBank(std::string_view model);

/// The bus's sound: `BusAudio` with the engine of its model, placed at the baked sound anchors, and the wiper's sweep.
void AddBusSounds(Engine::Object& bus, std::string_view model);

/// The camera rig's perspective snapshot.
void AddCameraRigSounds(Engine::Object& rig);

}  // namespace Taviq::Kelvor
