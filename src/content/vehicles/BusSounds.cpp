/*
 * Gives a bus and a camera rig their sound components, deriving the engine's event from the bank's
 * name. The components and anchor nodes they refer to are looked up while the sound is added, so
 * these must already be in place.
 */
#include "content/vehicles/BusSounds.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

/// The engine event of a bank: the three banks name their engine after its kind, "Bus_CNG" plays
/// "event:/Bus/Engine/CNG".
std::string EngineEvent(std::string_view bank) {
    constexpr std::string_view kPrefix = "Bus_";
    // The bare prefix is refused too, as it would leave an event path ending in a slash.
    // "Bus_Electric" passes, and dropping its first four characters gives
    // "event:/Bus/Engine/Electric".
    if (!bank.starts_with(kPrefix) || bank.size() == kPrefix.size()) {
        Engine::Log::Error("The bus sound bank \"{}\" names no engine: a bank is \"Bus_\" and the engine's kind", bank);
        // An unusable name still yields an engine event, so the caller needs no error path.
        return "event:/Bus/Engine/Diesel";
    }
    return "event:/Bus/Engine/" + std::string(bank.substr(kPrefix.size()));
}

}  // namespace

void AddBusSounds(Engine::Object& bus, std::string_view soundBank) {
    bus.AddComponent<BusAudio>([&](BusAudio& sound) {
        sound.bus = bus.GetComponent<Bus>();
        sound.vehicleController = bus.GetComponent<VehicleController>();
        sound.transmission = bus.GetComponent<Transmission>();
        sound.body = bus.GetComponent<Engine::RigidBody>();
        sound.dashboard = bus.FindDescendant("SoundDashboard");
        sound.engine = bus.FindDescendant("SoundEngine");
        sound.ticketAudio = bus.FindDescendant("SoundTicket");
        sound.VehicleSoundEvent.SoundRef = EngineEvent(soundBank);
        using Source = BusAudio::ParamSource;
        sound.VehicleSoundEvent.Params = {
            {Source::RPM, "RPM", {}}, {Source::Load, "Load", {}}, {Source::Speed, "Speed", {}}, {Source::Headlight, "Headlight", {}}};
    });
    // The sweep's sound hears the bus animator's message on the template's root.
    if (auto wiper = bus.FindDescendant("Wiper")) {
        // The bus must already hang below its template's root here: without a parent the bus
        // itself counts as the root and gets the component.
        Engine::Object& root = bus.ParentPointer() != nullptr ? *bus.ParentPointer() : bus;
        root.AddComponent<WindscreenWiperAudio>([&](WindscreenWiperAudio& sweep) {
            sweep.wiper = wiper;
            sweep.WindscreenWiperString = "event:/Bus/Wiper/Sweep";
        });
    }
}

// `BuildCameraRig` calls this after adding the controller that is looked up here.
void AddCameraRigSounds(Engine::Object& rig) {
    rig.AddComponent<CameraControllerAudio>(
        [&](CameraControllerAudio& sound) { sound.VehicleCameraController = rig.GetComponent<TaviqVehicleCameraController>(); });
}

}  // namespace Taviq::Kelvor
