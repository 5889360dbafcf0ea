#pragma once

#include <string_view>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// The bus's sound: `BusAudio` with the engine of the catalogue's `soundBank` ("Bus_Diesel", "Bus_CNG",
/// "Bus_Electric"), placed at the baked sound anchors, and the wiper's sweep.
void AddBusSounds(Engine::Object& bus, std::string_view soundBank);

/// The camera rig's perspective snapshot.
void AddCameraRigSounds(Engine::Object& rig);

}  // namespace Taviq::Kelvor
