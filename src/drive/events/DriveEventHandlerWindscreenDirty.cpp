/*
 * Stages an insect hit on the windscreen from the bus's speed, its wipers and the camera mode.
 * SetTargetBus gathers the splash surfaces, ListValidEvents offers the event once there is one,
 * and DoPrepareEvent notes the camera mode. Update then waits for speed, plays the hit, waits for
 * the wipers, plays the wipe and reports success. FindSurfaces rebuilds the surface list, the
 * drive screen's surface and the animation controller together, so the three describe the same
 * set.
 */
#include "drive/events/DriveEventHandlerWindscreenDirty.h"

#include <glm/geometric.hpp>

#include "app/ApplicationManager.h"
#include "app/common/TuningReader.h"
#include "app/states/GameStateManager.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor::DriveEventHandlers {

void DriveEventHandlerWindscreenDirty::ReadTuning(std::string_view text, std::string_view file) {
    const auto tuning = TuningReader::Section(text, std::string(file), "DriveEventHandlerWindscreenDirty");
    tuning.Read("minimumSpeedKPH", minimumSpeedKPH, AtLeast(0.0f));
    tuning.ReportUnknown();
}

void DriveEventHandlerWindscreenDirty::GetDependencies(ApplicationManager& registry) {
    DriveEventHandlerBase::GetDependencies(registry);
    auto* states = registry.Get<GameStateManager>();
    gameStateManager = states != nullptr ? Engine::Ref<GameStateManager>(*states) : Engine::Ref<GameStateManager>();
}

void DriveEventHandlerWindscreenDirty::SetTargetBus(Engine::Ref<Bus> bus) {
    // The base call takes the argument by move, so everything after it has to read playerBus
    // instead of `bus`.
    DriveEventHandlerBase::SetTargetBus(std::move(bus));
    if (gameStateManager) {
        // Without a drive state a camera controller set earlier stays in use; with none at all
        // CameraMode answers ThirdPerson.
        if (auto* drive = gameStateManager->GetCurrentOrScheduledState<StateDriveRoute>()) {
            cameraController = drive->VehicleCameraController();
        }
    }
    FindSurfaces();
}

void DriveEventHandlerWindscreenDirty::FindSurfaces() {
    bugSplashControllers.clear();
    hudSplashController = nullptr;
    if (playerBus) {
        if (auto own = playerBus->Owner().GetComponentInChildren<BugSplashControllerData>(true)) {
            bugSplashControllers.push_back(own);
        }
    }
    // The drive screen's surface: the one that is no part of the bus.
    if (Engine::World::HasCurrent()) {
        for (const auto& surface : Engine::World::Current().FindComponents<BugSplashControllerData>(true)) {
            // Without a bus the first surface found counts as the drive screen's.
            if (surface && (!playerBus || !surface->Owner().IsDescendantOf(playerBus->Owner()))) {
                hudSplashController = surface;
                bugSplashControllers.push_back(surface);
                break;
            }
        }
    }
    for (const auto& surface : bugSplashControllers) {
        surface->ReadSheet();
        // Each search ends with the surfaces hidden; they come on at the hit.
        surface->Owner().SetActive(false);
    }
    controller = std::make_unique<BugSplashMultiController>(bugSplashControllers);
}

std::vector<DriveEvent> DriveEventHandlerWindscreenDirty::ListValidEvents() {
    // Searched again at each request until the drive screen is found, but only in HasBus: a new
    // search replaces the controller and hides the surfaces, which would cut a running splash
    // short.
    if (state == State::HasBus && !hudSplashController) {
        FindSurfaces();  // the drive screen may have come after the bus
    }
    if (state == State::HasBus && (!bugSplashControllers.empty() || hudSplashController)) {
        return {DriveEvent::BusWindscreenDirty};
    }
    return {};
}

TaviqVehicleCameraMode DriveEventHandlerWindscreenDirty::CameraMode() const {
    return cameraController ? cameraController->CurrentMode() : TaviqVehicleCameraMode::ThirdPerson;
}

bool DriveEventHandlerWindscreenDirty::DoPrepareEvent(DriveEvent) {
    currentMode = CameraMode();
    return true;
}

void DriveEventHandlerWindscreenDirty::ShowHudForMode() {
    if (hudSplashController) {
        hudSplashController->Owner().SetActive(currentMode == TaviqVehicleCameraMode::ThirdPerson);
    }
}

void DriveEventHandlerWindscreenDirty::Update() {
    DriveEventHandlerBase::Update();
    if (!Initialised() || !IsInEvent(DriveEvent::BusWindscreenDirty) || !controller || !playerBus) {
        return;
    }
    controller->Update(Engine::Time::Delta());
    // The mode is followed while still waiting for speed too, so the hit starts with the right
    // overlay.
    if (CameraMode() != currentMode) {
        currentMode = CameraMode();
        // Before the insect hits there is nothing to show: the overlay would stand as an empty pane of glass.
        if (state == State::Started) {
            ShowHudForMode();
        }
    }
    if (state == State::Prepared) {
        // Dividing by 3.6 turns km/h into m/s: 30 km/h is about 8.33 m/s. The length has no
        // direction, so reversing counts as well, and exactly the limit is not enough.
        if (glm::length(playerBus->GetVelocity()) > minimumSpeedKPH / 3.6f) {
            StartEvent(DriveEvent::BusWindscreenDirty);
            controller->PlayHitAnimation();
            if (busAudio) {
                busAudio->PlayBugSound(BugSplatSoundEvent);
            }
            for (const auto& surface : bugSplashControllers) {
                surface->Owner().SetActive(true);
            }
            // Must follow the loop, which also switched on the drive screen's surface; outside
            // third person this hides it again.
            ShowHudForMode();
        }
    } else if (state == State::Started) {
        // Wipers that were already running count, but only once the hit animation is over.
        if (IsInBugHitAndDone() && playerBus->getWindscreenWiperState() != 0) {
            controller->PlayWipeAnimation();
            Engine::Log::Info("PlayBugWipeSound - called");
            if (busAudio) {
                busAudio->PlayBugSound(BugWipeSoundEvent);
            }
        } else if (IsInBugWipeAndDone()) {
            SetResult(true);
        }
    }
}

// Success and failure clear the glass alike.
void DriveEventHandlerWindscreenDirty::DoEndEvent(DriveEvent, bool) {
    for (const auto& surface : bugSplashControllers) {
        if (surface) {
            surface->Owner().SetActive(false);
        }
    }
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
