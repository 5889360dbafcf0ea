#include "content/vehicles/BusSounds.h"

#include <algorithm>
#include <string>

#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

constexpr std::string_view kElectric[] = {"Voltara18", "Lumera12"};
constexpr std::string_view kCng[] = {"Pellby9", "Brenner18", "Nordvik12"};

}  // namespace

std::string_view EngineSoundBank(std::string_view model) {
    if (std::ranges::find(kElectric, model) != std::end(kElectric)) {
        return "Bus_Electric";
    }
    if (std::ranges::find(kCng, model) != std::end(kCng)) {
        return "Bus_CNG";
    }
    return "Bus_Diesel";
}

void AddBusSounds(Engine::Object& bus, std::string_view model) {
    bus.AddComponent<BusAudio>([&](BusAudio& sound) {
        sound.bus = bus.GetComponent<Bus>();
        sound.vehicleController = bus.GetComponent<VehicleController>();
        sound.transmission = bus.GetComponent<Transmission>();
        sound.body = bus.GetComponent<Engine::RigidBody>();
        sound.dashboard = bus.FindDescendant("SoundDashboard");
        sound.engine = bus.FindDescendant("SoundEngine");
        sound.ticketAudio = bus.FindDescendant("SoundTicket");
        // The three banks name their engine after its kind: "Bus_CNG" plays "event:/Bus/Engine/CNG".
        sound.VehicleSoundEvent.SoundRef = "event:/Bus/Engine/" + std::string(EngineSoundBank(model).substr(4));
        using Source = BusAudio::ParamSource;
        sound.VehicleSoundEvent.Params = {
            {Source::RPM, "RPM", {}}, {Source::Load, "Load", {}}, {Source::Speed, "Speed", {}}, {Source::Headlight, "Headlight", {}}};
    });
    // The sweep's sound hears the bus animator's message on the template's root.
    if (auto wiper = bus.FindDescendant("Wiper")) {
        Engine::Object& root = bus.ParentPointer() != nullptr ? *bus.ParentPointer() : bus;
        root.AddComponent<WindscreenWiperAudio>([&](WindscreenWiperAudio& sweep) {
            sweep.wiper = wiper;
            sweep.WindscreenWiperString = "event:/Bus/Wiper/Sweep";
        });
    }
}

void AddCameraRigSounds(Engine::Object& rig) {
    rig.AddComponent<CameraControllerAudio>(
        [&](CameraControllerAudio& sound) { sound.VehicleCameraController = rig.GetComponent<TaviqVehicleCameraController>(); });
}

}  // namespace Taviq::Kelvor
