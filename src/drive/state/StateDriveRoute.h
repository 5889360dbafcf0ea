#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/GameplayEvent.h"
#include "app/states/GameState.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "vehicle/BusData.h"
#include "vehicle/CameraOptions.h"

namespace Engine {
class Animator;
}

namespace Taviq::Kelvor {

class Bus;
class BusCollisionHandler;
class BusPositionTracker;
class BusResetHandler;
class BusRoute;
class BusStop;
class Navigation;
class NavigationRenderer;
class TaviqVehicleCameraController;
class TypeStateMachine;

/// The state in which the player drives a route. Its preparation loads the player's bus, builds the route of its
/// stops and places the bus at the first stop with the camera rig behind it; it tells the drive's modules of every
/// step, plays the drive's camera moves (the flight to the driver's seat, the look at the doors, the end shot), runs
/// the pause menu, and ends the drive on the route's end or the player's confirmed cancel.
class StateDriveRoute : public GameState {
public:
    [[nodiscard]] bool RendersAtChosenResolution() const override { return true; }
    enum class CameraAnimationState : int32_t {
        Locked = 0,
        RouteStart = 1,
        RouteStartTutorial = 2,
        Free = 3,
        GoingToDefaultPos = 4,
        WaitingForDoorOpenAnimation = 5,
        FreeDoorOpen = 6,
        GoingToDefaultPosDoorOpen = 7,
        GoingToDefaultPosEndRoute = 8,
        WaitingForDoorCloseAnimation = 9,
        RouteEnd = 10,
        RouteEnded = 11,
    };
    /// Exactly one bit is set at any time.
    enum class DrivePauseMenuPopupState : int32_t { Invalid = 0, NotPaused = 1, General = 2, Settings = 4 };

    /// The camera rig's template.
    std::string cameraController = "TaviqVehicleCameraController";
    float routeEndDelay = 3.0f;  ///< s of real time between the route's end and the end shot
    /// Mutes the world's sound while the pause menu is open.
    std::string pauseSnapshot = "snapshot:/Pause";
    /// The drive's screen has the ticket sale. Without it nobody could answer a passenger's request, whose doors
    /// would then stay blocked: no ticket is asked for.
    bool offersTicketSale = false;

    [[nodiscard]] Engine::Ref<Bus> PlayerBus() const { return playerBus; }
    [[nodiscard]] const std::shared_ptr<BusRoute>& PlayerRoute() const { return playerRoute; }
    [[nodiscard]] Engine::Ref<TaviqVehicleCameraController> VehicleCameraController() const { return cameraRig; }
    [[nodiscard]] Engine::Ref<BusResetHandler> ResetHandler() const { return busResetHandler; }
    [[nodiscard]] Engine::Ref<BusPositionTracker> PositionTracker() const { return positionTracker; }
    [[nodiscard]] Engine::Ref<Navigation> Navigator() const { return navigation; }
    /// What reports the knocks of the bus's body (the front part of an articulated bus; its rear has its own).
    [[nodiscard]] Engine::Ref<BusCollisionHandler> CollisionHandler() const { return busCollisionHandler; }

    void Start() override;
    void OnDestroy() override;
    Engine::Routine Prepare(ITypeStateBase* from) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    void OnUpdate(float deltaTime) override;

    [[nodiscard]] std::vector<std::string> GetAdditionalAssetsToLoad() const override { return {cameraController}; }
    std::map<std::string, Engine::AssetHandle<>> LoadAdditionalAssets(const std::map<std::string, Engine::AssetHandle<>>& loaded) override;

    /// Starts the end of the drive unless it already runs: after the route's end (valid) the end shot and the
    /// results, otherwise the question whether to give up the drive.
    void EndDrive(bool validDriveEnd);
    /// Swaps the bus in the middle of the drive: the new model takes over the route where the old bus stands, and
    /// the old one goes. False, with the old bus kept, when the model has no template or fails to load.
    Engine::Task<bool> ChangeBus(BusID model);
    [[nodiscard]] BusID SpawnedBusID() const { return spawnedBusID; }
    /// Closes the pause menu and, unless a switch is already scheduled, releases the bus when asked and forgets the
    /// scene's stops.
    void CleanupState(bool destroyBus);

    // The camera sequence.
    [[nodiscard]] CameraAnimationState CameraState() const { return cameraAnimationState; }
    void SwitchCameraState(CameraAnimationState next);
    /// Neither throttle nor brake during the route-start flight.
    [[nodiscard]] bool BlockBusThrottle() const;
    /// The player looks through a view other than the chase camera.
    [[nodiscard]] bool IsCameraPaused() const;
    /// A key of the camera rig's or the bus pivot's animations.
    void OnAnimationEvent(std::string_view key);

    // The pause menu.
    [[nodiscard]] DrivePauseMenuPopupState PauseMenuPopupState() const { return pauseMenuPopupState; }
    [[nodiscard]] bool IsPaused() const { return pauseMenuPopupState != DrivePauseMenuPopupState::NotPaused; }
    /// Throws `std::invalid_argument` for anything but a single state.
    void SetPauseMenuState(DrivePauseMenuPopupState next);
    /// The pause action: at most one change a frame; General closes, anything else opens General.
    void TogglePauseDrive();
    void UserContinueDrive() { SetPauseMenuState(DrivePauseMenuPopupState::NotPaused); }
    void UserResetBus();

    /// The drive state a drive's screens belong to: the current state when it is a drive, else the one just left
    /// when that was a drive (the route's end looks back at it), else the route drive.
    [[nodiscard]] static StateDriveRoute* Of(const TypeStateMachine* machine);
    /// A hidden mode: a company of this name, in any letter case, drives among light traffic cars.
    [[nodiscard]] static bool LightensTraffic(std::string_view companyName);

protected:
    /// Loads and places the player's bus; the drives built on this one add their own steps around it.
    virtual Engine::Routine PrepareDrive();
    /// False for a drive that only moves the bus about: it serves no stops and has no route to start.
    [[nodiscard]] virtual bool DrivesRoute() const { return true; }

private:
    Engine::Routine EndDriveDelayed(bool validDriveEnd);
    Engine::Routine CancelDrive();
    /// The scene stops of the active route, in driving order; stops the scenes lack are left out.
    [[nodiscard]] std::vector<Engine::Ref<BusStop>> BuildActiveRuntimeRoute() const;
    /// The template address of the fleet's active model, or the default bus.
    [[nodiscard]] std::string SelectedBusAddress() const;
    /// The active fleet bus's paint, and in the company's paint its livery.
    /// The tutorial block that runs may want the bus somewhere else than its first stop.
    void PlaceAtTutorialSpawn();
    /// The timetable waits while the guide teaches a lesson.
    void HoldTimetableForLesson();
    void PaintPlayerBus(Engine::Object& root);
    /// The time of day the player chose in the main menu, on the drive's light; after dark the bus sets out with
    /// its low beam on.
    void ApplyTimeOfDay();
    /// The route and the bus of the drive just loaded, to the analytics.
    void ReportDriveStart();
    void SetPlayerBus(Engine::Ref<Engine::Object> root, const std::vector<Engine::Ref<BusStop>>& stops);
    /// Wires a bus and its route into the drive; the previous route is disposed unless it is the one installed.
    void InstallPlayerBus(Engine::Ref<Engine::Object> root, std::shared_ptr<BusRoute> route);
    void SetupGameplay();
    void StartDrive();
    void RaiseGameplay(GameplayEvent gameplayEvent);
    void OnRouteEnd();
    Engine::Routine LeaveForMainMenu();

    void EnterCameraState(CameraAnimationState state);
    void ExitCameraState(CameraAnimationState state);
    void UpdateCameraSequence();
    void PauseCameraSequence();
    void ResumeCameraSequence();
    /// Fires `trigger` on an animator, or hands `doneKey` on at once when there is no animator to wait for.
    void TriggerOrAnswer(const Engine::Ref<Engine::Animator>& animator, std::string_view trigger, std::string_view doneKey);
    [[nodiscard]] Engine::Ref<Engine::Animator> RigAnimator() const;
    [[nodiscard]] Engine::Ref<Engine::Animator> PivotAnimator() const;

    Engine::AssetHandle<Engine::Object> cameraHandle;
    Engine::Ref<TaviqVehicleCameraController> cameraRig;
    Engine::Ref<BusResetHandler> busResetHandler;
    Engine::Ref<BusPositionTracker> positionTracker;
    Engine::Ref<Navigation> navigation;
    Engine::Ref<NavigationRenderer> navigationRenderer;
    Engine::Ref<Engine::Object> busRoot;
    Engine::Ref<Bus> playerBus;
    Engine::Ref<BusCollisionHandler> busCollisionHandler;
    std::shared_ptr<BusRoute> playerRoute;
    BusID spawnedBusID = BusID::None;
    std::string spawnedBusBank;  ///< the sound bank loaded for the bus driven
    bool leaveOnEnter = false;
    bool inputMapped = false;
    bool inDriveEnd = false;
    bool endSequenceRunning = false;
    Engine::RoutineHandle endDriveRoutine;

    CameraAnimationState cameraAnimationState = CameraAnimationState::Locked;
    bool routeStartWasPaused = false;
    /// The view last taken from the player's default-view setting.
    TaviqVehicleCameraMode currentDefaultMode = TaviqVehicleCameraMode::ThirdPerson;
    bool lastCameraPaused = false;
    std::vector<std::string> queuedAnimationEvents;

    DrivePauseMenuPopupState pauseMenuPopupState = DrivePauseMenuPopupState::NotPaused;
    Engine::EventInstance pauseSnapshotInstance;
    bool pauseStateChangedThisFrame = false;
};

}  // namespace Taviq::Kelvor
