/*
 * Connects the drive screen to a running drive in two stages. At start it finds the state above it
 * and the application registry, initialises the screen's components through that registry and adds
 * its own callbacks to the driving input. From then on it asks the state for the player's bus
 * every frame and acts only when the answer changes, handing a new bus to the bindings, the HUD,
 * the door buttons and the menu generator, or clearing the HUD when there is none.
 */
#include "ui/drive/DriveScreenLink.h"

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "drive/DriveNotificationManager.h"
#include "drive/TicketGameplay.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "framework/binding/BindBase.h"
#include "input/PlayerInputManager.h"
#include "ui/drive/Hud.h"
#include "ui/drive/RadialMenu.h"
#include "ui/drive/RadialMenuGenerator.h"
#include "vehicle/Bus.h"
#include "vehicle/BusResetHandler.h"

namespace Taviq::Kelvor {

void DriveScreenLink::Start() {
    state = Owner().GetComponentInParent<StateDriveRoute>().Get();
    if (auto found = Owner().GetWorld().FindComponent<ApplicationManager>(true)) {
        registry = found;
        Wire(*found);
    }
}

void DriveScreenLink::Wire(ApplicationManager& manager) {
    if (wired) {
        return;
    }
    // Set before any part is initialised, so a second call returns at once and the hooks below are
    // not installed twice.
    wired = true;
    // The screen's parts that take part in the registry's wiring; every one of them bears being wired again.
    std::vector<IInitWithApplicationManager*> parts;
    for (auto& component : Owner().GetComponentsInChildren<Engine::Component>(true)) {
        if (auto* part = dynamic_cast<IInitWithApplicationManager*>(component.Get())) {
            parts.push_back(part);
        }
    }
    // Two full passes: every part has been through InitDependencies before the first Init runs, so
    // an Init may rely on another part's dependencies whatever their order in the tree.
    for (auto* part : parts) {
        part->InitDependencies(manager);
    }
    for (auto* part : parts) {
        part->Init(manager);
    }
    if (auto* input = manager.Get<PlayerInputManager>()) {
        // The hooks are read, changed and written back as a whole, so those that are not assigned
        // here keep their values.
        DriveInputHooks hooks = input->Hooks();
        // The callbacks hold references of their own instead of `this`, and test them on each
        // call, because the input may call them at a time when the menu or registry is gone.
        Engine::Ref<RadialMenu> menu = radialMenu;
        hooks.radialMenuOpen = [menu] { return menu && menu->IsOpen(); };
        Engine::Ref<ApplicationManager> owner = registry;
        hooks.ticketSellOpen = [owner] {
            auto* tickets = owner ? owner->Get<TicketGameplay>() : nullptr;
            return tickets != nullptr && tickets->CurrentTicket().has_value();
        };
        hooks.interactPerformed = [owner](const Engine::InputActionContext& context) {
            if (auto* notices = owner ? owner->Get<DriveNotificationManager>() : nullptr) {
                notices->InteractPerformed(context);
            }
        };
        input->SetHooks(std::move(hooks));
    }
}

void DriveScreenLink::OnDestroy() {
    if (registry) {
        if (auto* input = registry->Get<PlayerInputManager>()) {
            DriveInputHooks hooks = input->Hooks();
            // Only this hook refers to a part of the screen; the other two reach everything
            // through the registry.
            hooks.radialMenuOpen = {};
            input->SetHooks(std::move(hooks));
        }
    }
}

void DriveScreenLink::Update() {
    Engine::Ref<Bus> bus = state != nullptr ? state->PlayerBus() : Engine::Ref<Bus>();
    // Compares whether each reference is set as well as the pointers, so a change in either counts
    // as a new bus. Without this return the menus would be built again every frame.
    if (bus.Get() == shownBus.Get() && static_cast<bool>(bus) == static_cast<bool>(shownBus)) {
        return;
    }
    shownBus = bus;
    if (!bus) {
        if (hud) {
            hud->SetTargetBus({});
        }
        // An open menu would still offer the functions of the bus that has gone.
        if (radialMenu && radialMenu->IsOpen()) {
            radialMenu->Hide(RadialMenu::OpenContext::Unknown, false);
        }
        return;
    }
    PlaceBus(*bus);
}

void DriveScreenLink::PlaceBus(Bus& bus) {
    Bindings::BindBase::SetExternal(bus);
    if (hud) {
        hud->SetTargetBus(Engine::Ref<Bus>(bus));
    }
    for (size_t door = 0; door < doorButtons.size(); ++door) {
        if (doorButtons[door]) {
            // With four buttons and a bus of two doors, buttons 0 and 1 are shown, 2 and 3 hidden.
            doorButtons[door]->SetActive(static_cast<int>(door) < bus.GetDoorCount());
        }
    }
    if (generator) {
        // The reset handler is the drive's, beside the bus rather than on it.
        generator->CreateBusDependentMenues(
            Engine::Ref<Bus>(bus), state != nullptr ? state->ResetHandler() : Engine::Ref<BusResetHandler>(),
            state != nullptr ? state->VehicleCameraController() : Engine::Ref<TaviqVehicleCameraController>());
    }
}

}  // namespace Taviq::Kelvor
