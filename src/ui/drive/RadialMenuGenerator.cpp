/*
 * Turns one bus, its reset handler and its camera rig into a radial menu whose options read and
 * control those objects live. CreateBusDependentMenues builds a complete new config out of
 * closures, stores it in `busMenu` and then hands it to the menu, so another bus replaces the
 * whole content instead of editing lists that may be on show. The closures hold Refs and test them
 * at every call. The option actions end in one shared `report` closure, which reaches the user
 * action manager through this component.
 */
#include "ui/drive/RadialMenuGenerator.h"

#include <fmt/format.h>

#include "app/ApplicationManager.h"
#include "engine/text/Localization.h"
#include "ui/UserActionManager.h"
#include "ui/drive/RadialMenu.h"
#include "vehicle/Bus.h"
#include "vehicle/BusResetHandler.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {

namespace Loc = Engine::Localization;

// Both beams count as on. Any state without its own case gets the neutral title and icon and shows
// as off.
RadialOptionVisual LightVisual(const Bus& bus) {
    switch (bus.VehicleLightState()) {
        case Vehicle::VehicleLight::AllOff:
            return {Loc::Get("radial_lightOff"), "IconLightsOff", false};
        case Vehicle::VehicleLight::LowBeam:
            return {Loc::Get("radial_lightLowBeam"), "IconLightsLowBeam", true};
        case Vehicle::VehicleLight::HighBeam:
            return {Loc::Get("radial_lightHighBeam"), "IconLightsHighBeam", true};
        default:
            return {Loc::Get("radial_light"), "IconLights", false};
    }
}

}  // namespace

void RadialMenuGenerator::InitDependencies(ApplicationManager& registry) {
    // With no manager registered, the field keeps what SetUserActionManager gave it. While it is
    // empty the options still act and only the reports are dropped.
    if (auto* actions = registry.Get<UserActionManager>()) {
        userActionManager = Engine::Ref<UserActionManager>::Of(*actions);
    }
}

void RadialMenuGenerator::CreateBusDependentMenues(Engine::Ref<Bus> bus, Engine::Ref<BusResetHandler> resetHandler,
                                                   Engine::Ref<TaviqVehicleCameraController> camera) {
    auto config = std::make_shared<RadialMenuConfig>();
    config->Title = Loc::Get("radial_busMenu");
    // The options outlive neither the bus nor the menu, yet they are called from the interface: each asks whether
    // what it acts on still exists.
    Engine::Ref<RadialMenuGenerator> self(*this);
    // The manager is read from the component at call time, so one set after the menu was built
    // still receives the reports.
    auto report = [self](UserAction action) {
        if (self && self->userActionManager) {
            self->userActionManager->ReportAction(action);
        }
    };
    // `key` and `icon` are kept as bare pointers for as long as the option lives, so pass string
    // literals. An empty `on`, given as {}, is tested before it is called and yields an option
    // that never shows as on.
    auto visual = [bus](const char* key, const char* icon, std::function<bool(const Bus&)> on) {
        return [bus, key, icon, on = std::move(on)] { return RadialOptionVisual{Loc::Get(key), icon, bus && on && on(*bus)}; };
    };

    config->AddOption(
        [bus] {
            return bus ? LightVisual(*bus) : RadialOptionVisual{Loc::Get("radial_light"), "IconLights", false};
        },
        [bus, report] {
            if (bus) {
                bus->ToggleVehicleLight();
            }
            report(UserAction::BusToggleLights);
        });
    // Press and release both run this handler, so one use of the horn passes true, then false, and
    // reports BusHorn twice.
    config->AddHoldOption(visual("radial_horn", "IconHorn", {}), [bus, report](bool pressed) {
        if (bus) {
            bus->SoundHorn(pressed);
        }
        report(UserAction::BusHorn);
    });
    // Kept for the submenu entries added below. It must have no action of its own, or
    // AddOptionToSubmenu would throw.
    auto doors = config->AddOptionWithSubmenu(visual("radial_doors", "IconDoor", [](const Bus& b) { return !b.IsAnyDoorClosed(); }));
    config->AddOption(visual("radial_camera", "IconCamera", {}), [camera, report] {
        if (camera) {
            camera->NextCameraMode();
        }
        report(UserAction::ChangeCamera);
    });
    // Any wiper state other than 0 shows as on.
    config->AddOption(
        visual("radial_windshieldWiper", "IconWindshieldWiper", [](const Bus& b) { return b.getWindscreenWiperState() != 0; }),
        [bus, report] {
            if (bus) {
                bus->ToggleWindscreenWiperOnOff();
            }
            report(UserAction::BusToggleWindshieldWiper);
        });
    config->AddOption(visual("radial_speedLimiter", "IconSpeedLimit", [](const Bus& b) { return b.IsCruiseControlEnabled(); }),
                      [bus, report] {
                          if (bus) {
                              bus->ToggleCruiseControl();
                          }
                          report(UserAction::BusToggleSpeedLimiter);
                      });
    config->AddOption(visual("radial_resetbus", "IconReset", {}), [resetHandler, report] {
        if (resetHandler) {
            resetHandler->ResetBus();
        }
        report(UserAction::BusResetVehicle);
    });
    config->AddOption(visual("radial_hazardWarningLight", "IconHazardWarningLight", [](const Bus& b) { return b.areWarningLightsOn(); }),
                      [bus, report] {
                          if (bus) {
                              bus->ToggleWarningLightsOn();
                          }
                          report(UserAction::BusToggleHazardWarning);
                      });

    config->AddOptionToSubmenu(doors, visual("radial_doorall", "IconDoorAll", [](const Bus& b) { return b.IsAnyDoorOpen(); }),
                               [bus, report] {
                                   // Doors held open were not toggled: the guide waits until they move.
                                   if (!bus || bus->ToggleAllDoors()) {
                                       report(UserAction::BusToggleDoor);
                                   }
                               });
    // The number of entries is fixed here; without a bus there is just the entry for all doors.
    const int doorCount = bus ? bus->GetDoorCount() : 0;
    for (int i = 0; i < doorCount; ++i) {
        // `i` counts from 0, icon and title from 1: i = 0 gives IconDoor01 and door number 1.
        std::string icon = fmt::format("IconDoor0{}", i + 1);
        config->AddOptionToSubmenu(
            doors,
            [bus, i, icon] {
                return RadialOptionVisual{Loc::Get("radial_doorNumber", {i + 1}), icon,
                                          bus && i < bus->GetDoorCount() && bus->IsDoorOpen(i)};
            },
            [bus, i, report] {
                // The index is checked again because the count was taken at build time. Only an
                // existing door that refuses to toggle holds the report back.
                if (!bus || i >= bus->GetDoorCount() || bus->ToggleDoor(i)) {
                    report(UserAction::BusToggleDoor);
                }
            });
    }
    busMenu = std::move(config);
    if (menu) {
        menu->SetConfig(busMenu);
    }
}

}  // namespace Taviq::Kelvor
