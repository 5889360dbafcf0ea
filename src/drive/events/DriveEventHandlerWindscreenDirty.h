#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drive/events/BugSplash.h"
#include "drive/events/DriveEventHandlerBase.h"
#include "vehicle/CameraOptions.h"

namespace Taviq::Kelvor {
class GameStateManager;
class TaviqVehicleCameraController;
}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor::DriveEventHandlers {

/// Once the bus is fast enough an insect splashes onto the windscreen; the driver switches the wipers on and the
/// wipe clears it. The splash shows on the bus's own windscreen and, behind the bus, on the drive screen.
class DriveEventHandlerWindscreenDirty : public DriveEventHandlerBase {
public:
    float minimumSpeedKPH = 30.0f;  ///< km/h the bus must be faster than
    std::string BugSplatSoundEvent = "event:/Drive_Events/Bug_Splat";
    std::string BugWipeSoundEvent = "event:/Drive_Events/Bug_Wipe_Master";

    /// Takes the minimum speed from the section "DriveEventHandlerWindscreenDirty" of the drive's tuning file; one
    /// that is missing, unreadable or below 0 keeps the present value, logged unless missing.
    void ReadTuning(std::string_view text, std::string_view file);

    Engine::Ref<GameStateManager> gameStateManager;
    /// Set by a test, or found in the drive state.
    Engine::Ref<TaviqVehicleCameraController> cameraController;

    /// The drive screen's surface is there.
    [[nodiscard]] bool Initialised() const override { return static_cast<bool>(hudSplashController); }
    void GetDependencies(ApplicationManager& registry) override;
    void SetTargetBus(Engine::Ref<Bus> bus) override;
    [[nodiscard]] std::vector<DriveEvent> ListValidEvents() override;
    void Update() override;

    [[nodiscard]] bool IsInBugHitAndDone() const { return controller && controller->InHitAnimation() && controller->HitAnimationDone(); }
    [[nodiscard]] bool IsInBugWipeAndDone() const { return controller && controller->InWipeAnimation() && controller->WipeAnimationDone(); }
    [[nodiscard]] bool IsWiping() const { return controller && controller->InWipeAnimation(); }
    [[nodiscard]] const std::vector<Engine::Ref<BugSplashControllerData>>& Surfaces() const { return bugSplashControllers; }
    [[nodiscard]] const Engine::Ref<BugSplashControllerData>& HudSurface() const { return hudSplashController; }

protected:
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    void DoEndEvent(DriveEvent driveEvent, bool success) override;

private:
    void FindSurfaces();
    void ShowHudForMode();
    [[nodiscard]] TaviqVehicleCameraMode CameraMode() const;

    TaviqVehicleCameraMode currentMode = TaviqVehicleCameraMode::ThirdPerson;
    std::vector<Engine::Ref<BugSplashControllerData>> bugSplashControllers;
    Engine::Ref<BugSplashControllerData> hudSplashController;
    std::unique_ptr<BugSplashMultiController> controller;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
