/*
 * Runs a drive from loading the bus to leaving for the results or the menu. PrepareDrive loads
 * sound bank and bus and builds the route, Enter starts the drive or leaves at once when
 * `leaveOnEnter` was set, and EndDrive or Exit closes it through CleanupState. Beside that runs a
 * camera state machine: OnUpdate advances it, animations report back by key through
 * OnAnimationEvent, and its changes go through SwitchCameraState. `playerBus`, `busRoot` and
 * `playerRoute` belong together and are swapped by InstallPlayerBus. One pause token serves both
 * the preparation and the pause menu.
 */
#include "drive/state/StateDriveRoute.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/ApplicationManager.h"
#include "app/common/PauseManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateMainMenu.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/tutorial/TutorialManager.h"
#include "career/tutorial/TutorialSpawn.h"
#include "drive/DriveFlagManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/TicketGameplay.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/state/StateRouteEnd.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/TrafficBusHookup.h"
#include "drive/traffic/TrafficSpawnManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"
#include "input/InputMethodManager.h"
#include "input/KelvorVehicleInput.h"
#include "input/PlayerInputManager.h"
#include "persistence/EnumNames.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/Environment.h"
#include "routes/BusPositionTracker.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/BusStopManager.h"
#include "routes/Navigation.h"
#include "routes/NavigationRenderer.h"
#include "routes/RouteManager.h"
#include "services/AnalyticsSystem.h"
#include "settings/audio/AudioManager.h"
#include "settings/performance/PerformanceMonitorSystem.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAnimation.h"
#include "vehicle/BusCollisionHandler.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusData.h"
#include "vehicle/BusResetHandler.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleStandardInput.h"

namespace Taviq::Kelvor {
namespace {
/// The company's default active bus, driven while the fleet names no model.
constexpr const char* kDefaultBus = "Aldern12";
/// The drive's pause while it is prepared, and while its pause menu is open.
constexpr const char* kPauseToken = "StateDriveBase";
constexpr std::string_view kPausedParameter = "Paused";

using CameraState = StateDriveRoute::CameraAnimationState;
using PauseState = StateDriveRoute::DrivePauseMenuPopupState;

// The states in which the player steers the camera. SwitchCameraState and ResumeCameraSequence
// derive `BlockInput` from this, so a new state in which the player may look round has to be added
// here.
bool IsFree(CameraState state) { return state == CameraState::Free || state == CameraState::FreeDoorOpen; }

/// Hands the keys of an object's animations to the drive state.
class DriveAnimationEvents : public Engine::Component {
public:
    // Filled in by ListenToAnimations after the component has been added, so the callbacks test it
    // before each use.
    Engine::Ref<StateDriveRoute> state;

protected:
    void Awake() override {
        // Clips report through the object's event relay when it has one, else by messages named after the key.
        if (auto relay = GetComponent<AnimatorEventHandler>()) {
            relay->OnEvent().Add(*this, [this](IAnimatorEventHandler&, const std::string& key) {
                if (state) {
                    state->OnAnimationEvent(key);
                }
            });
            return;
        }
        // These are the keys that the step table in OnAnimationEvent waits for; a key added there
        // has to be added here too, or objects without a relay will not report it. The lambdas
        // keep the bare pointer, which holds because string literals live as long as the program.
        for (const char* key : {"reachedBasePosition", "reachedRouteEnd", "OpenBusDoorsDone", "CloseBusDoorsDone"}) {
            OnMessage(key, [this, key](const std::any&) {
                if (state) {
                    state->OnAnimationEvent(key);
                }
            });
        }
    }
};

// Can be called again for the same object: the listener already there is reused and only its
// target is set anew, so one key is not reported twice.
void ListenToAnimations(Engine::Object& object, StateDriveRoute& state) {
    auto relay = object.GetComponent<DriveAnimationEvents>();
    if (!relay) {
        relay = Engine::Ref<DriveAnimationEvents>(object.AddComponent<DriveAnimationEvents>());
    }
    relay->state = Engine::Ref<StateDriveRoute>(state);
}

/// The collision reporter on or below a part of the bus, added to the part's own object when it has none.
Engine::Ref<BusCollisionHandler> EnsureCollisionHandler(Engine::Object& part) {
    if (auto found = part.GetComponentInChildren<BusCollisionHandler>(true)) {
        return found;
    }
    return Engine::Ref<BusCollisionHandler>(part.AddComponent<BusCollisionHandler>());
}
}  // namespace

std::map<std::string, Engine::AssetHandle<>> StateDriveRoute::LoadAdditionalAssets(
    const std::map<std::string, Engine::AssetHandle<>>& loaded) {
    // The camera is asked for as long as `loaded` does not name it; after that the base class
    // decides what else is needed. The handle is kept in `cameraHandle`, from which PrepareDrive
    // takes the rig.
    if (loaded.contains(cameraController)) {
        return GameState::LoadAdditionalAssets(loaded);
    }
    cameraHandle = Engine::Assets::Instantiate(cameraController);
    return {{cameraController, cameraHandle}};
}

Engine::Routine StateDriveRoute::Prepare(ITypeStateBase* /*from*/) {
    // Done once for the life of the state: adding the handlers again at the next drive would make
    // one press toggle the pause twice. Without a registry or input `inputMapped` stays false, and
    // the next Prepare tries again.
    if (!inputMapped && Registry() != nullptr) {
        if (auto* players = Registry()->Get<PlayerInputManager>(); players != nullptr && players->Input() != nullptr) {
            if (auto* pause = players->Input()->FindAction("InGame/MenuPause")) {
                pause->performed.Add(*this, [this](const Engine::InputActionContext&) { TogglePauseDrive(); });
            }
            if (auto* reset = players->Input()->FindAction("InGame/Reset")) {
                reset->performed.Add(*this, [this](const Engine::InputActionContext&) {
                    if (busResetHandler) {
                        busResetHandler->ResetBus();
                    }
                });
            }
            // The hooks are functions rather than values, so the input asks for the state of the
            // moment. The ticket, popup and action managers are looked up once here and may be
            // null, which each hook checks when it is called.
            DriveInputHooks hooks;
            hooks.hasDriveState = true;
            hooks.blockBusThrottle = [this] { return BlockBusThrottle(); };
            hooks.isPauseOpen = [this] { return IsPaused(); };
            auto* tickets = Registry()->Get<TicketGameplay>();
            hooks.ticketSellOpen = [tickets] { return tickets != nullptr && tickets->CurrentTicket().has_value(); };
            auto* popups = Registry()->Get<PopupManager>();
            hooks.anyPopupOpen = [popups] { return popups != nullptr && popups->IsAnyPopupActive(); };
            // The tutorial follows the driving by what the player does.
            auto* userActions = Registry()->Get<UserActionManager>();
            hooks.reportAction = [userActions](UserAction action) {
                if (userActions != nullptr) {
                    userActions->ReportAction(action);
                }
            };
            players->SetHooks(std::move(hooks));
            inputMapped = true;
        }
    }
    auto drive = PrepareDrive();
    co_await std::move(drive);
}

std::vector<Engine::Ref<BusStop>> StateDriveRoute::BuildActiveRuntimeRoute() const {
    std::vector<Engine::Ref<BusStop>> stops;
    // Stops of scenes that stayed loaded since the last drive come back with nothing to serve and no bus.
    RuntimeBusStopDatabase::RegisterEnabledStops();
    auto* routes = Registry() != nullptr ? Registry()->Get<RouteManager>() : nullptr;
    if (routes == nullptr || !routes->ActiveRoute() || !DrivesRoute()) {
        return stops;
    }
    // Keeps the order of the route. A stop that is not found among the registered ones is left
    // out, so the result can be shorter than the route, and empty, which PrepareDrive catches
    // through `IsValid`.
    for (const auto& id : routes->ActiveRoute()->Stops) {
        if (auto stop = RuntimeBusStopDatabase::GetBusStop(id.ToString())) {
            stops.push_back(stop);
        }
    }
    return stops;
}

std::string StateDriveRoute::SelectedBusAddress() const {
    auto* fleet = Registry() != nullptr ? Registry()->Get<BusManager>() : nullptr;
    // Both a fleet without an active bus and an active bus without a model end up as None, and so
    // at the default bus.
    const BusID model = fleet != nullptr && fleet->HasActiveBus() ? fleet->ActiveBus().ID : BusID::None;
    return model == BusID::None ? std::string(kDefaultBus) : EnumText(model);
}

void StateDriveRoute::RaiseGameplay(GameplayEvent gameplayEvent) {
    // Reset and Clear go out without a bus, and therefore without a route, so that listeners do
    // not take hold of one that is on its way out.
    Engine::Ref<Bus> bus = gameplayEvent == GameplayEvent::Reset || gameplayEvent == GameplayEvent::Clear ? Engine::Ref<Bus>() : playerBus;
    std::shared_ptr<BusRoute> route;
    if (gameplayEvent == GameplayEvent::BusSpawn) {
        // At BusSpawn the bus has not been started on its route yet, as PrepareDrive does that
        // after SetPlayerBus, so the route comes from the state. Later events ask the bus itself,
        // and a current route of another type gives null.
        route = playerRoute;
    } else if (bus) {
        route = std::dynamic_pointer_cast<BusRoute>(bus->CurrentRoute());
    }
    if (auto* gameplay = Registry() != nullptr ? Registry()->Get<GameplayManager>() : nullptr) {
        gameplay->RaiseEvent(gameplayEvent, bus, route);
    }
    if (auto* players = Registry() != nullptr ? Registry()->Get<PlayerInputManager>() : nullptr) {
        players->HandleGameplayEvent(gameplayEvent);
    }
}

Engine::Routine StateDriveRoute::PrepareDrive() {
    leaveOnEnter = false;
    auto* pause = Registry() != nullptr ? Registry()->Get<PauseManager>() : nullptr;
    if (pause != nullptr) {
        // Holds the game while the drive is put together. SetupGameplay lifts the same token once
        // a bus is installed; the UnPause at the end of this routine covers the path on which no
        // bus came.
        pause->Pause(kPauseToken);
    }
    if (auto* registry = Registry()) {
        registry->AnalyticsSystem()->ReportMemoryMetric();
    }
    RaiseGameplay(GameplayEvent::Reset);
    // Empty in the first preparation, since the handler is looked up further down; from the second
    // drive on it clears what the last one left.
    if (busResetHandler) {
        busResetHandler->ResetDrive();
    }
    // The rig is taken from its handle once and kept for later drives.
    if (!cameraRig && cameraHandle.Succeeded()) {
        if (auto rigObject = cameraHandle.Result()) {
            cameraRig = rigObject->GetComponent<TaviqVehicleCameraController>();
            ListenToAnimations(*rigObject, *this);
        }
    }
    if (!busResetHandler) {
        busResetHandler = Owner().GetComponentInChildren<BusResetHandler>(true);
    }
    // Looked up once, and with it the two modules are handed to the gameplay manager, so a later
    // drive does not register them again.
    if (!positionTracker) {
        positionTracker = Owner().GetComponentInChildren<BusPositionTracker>(true);
        navigation = Owner().GetComponentInChildren<Navigation>(true);
        auto* gameplay = Registry() != nullptr ? Registry()->Get<GameplayManager>() : nullptr;
        if (navigation) {
            navigation->busPositionTracker = positionTracker;
        }
        // The navigation hears of a new bus before the tracker does.
        if (gameplay != nullptr && navigation) {
            gameplay->AddModule(Engine::Ref<IGameplay>(*navigation));
        }
        if (gameplay != nullptr && positionTracker) {
            gameplay->AddModule(Engine::Ref<IGameplay>(*positionTracker));
        }
    }
    ApplyTimeOfDay();
    const auto stops = BuildActiveRuntimeRoute();
    const std::string address = SelectedBusAddress();
    if (auto* audio = Registry() != nullptr ? Registry()->Get<AudioManager>() : nullptr) {
        auto* fleet = Registry()->Get<BusManager>();
        const BusID model = EnumFromName<BusID>(address).value_or(BusID::None);
        const auto data = fleet != nullptr ? fleet->GetBusData(model) : std::nullopt;
        // Remembered for ChangeBus, which unloads this bank when the new bus uses another. A bus
        // without data leaves the name empty, and then there is nothing to unload.
        spawnedBusID = model;
        spawnedBusBank = data ? data->soundBank : std::string();
        if (data && !data->soundBank.empty()) {
            const AudioBankRef bank{data->soundBank, Engine::Assets::DataFolder() / "sound" / (data->soundBank + ".json"), data->soundBank};
            if (auto loading = audio->LoadBank(bank)) {
                // The bank is loaded before the bus is made, so its sounds are there when the bus
                // appears. The lambda holds its own copy of the task, as it is asked again until
                // the task is done.
                const auto loaded = Engine::Wait::Until([task = *loading] { return task.IsDone(); });
                co_await loaded;
            }
        }
    }
    auto handle = Engine::Assets::Instantiate(address);
    co_await handle;
    auto root = handle.Result();
    // An object that loaded but has no Bus in it counts as a failure too, and has to be given
    // back, since nothing else refers to it.
    if (!root || !root->GetComponentInChildren<Bus>(true)) {
        // Without a bus there is nothing to drive: the drive is left for the main menu as soon as it is entered.
        Engine::Log::Error("Loaded bus was null! {}", address);
        if (root) {
            Engine::Assets::ReleaseInstance(*root);
        }
        leaveOnEnter = true;
    } else {
        PaintPlayerBus(*root);
        SetPlayerBus(root, stops);
        // A drive without a route ends its preparation here: the bus is installed and the camera
        // set, but no route is started and no start is reported.
        if (!DrivesRoute()) {
            if (cameraRig) {
                cameraRig->ResetCamera();
            }
        } else if (!playerRoute->IsValid()) {
            // The bus stays installed; Enter sees `leaveOnEnter` and starts LeaveForMainMenu,
            // whose cleanup releases it.
            Engine::Log::Error("Route cannot be started because it has no stops!");
            leaveOnEnter = true;
        } else {
            ReportDriveStart();
            // The order counts: the route is started first, a lesson's spawn point then has the
            // last word on where the bus stands, and the camera is reset to that final place.
            playerBus->StartRouteForBus(playerRoute);
            PlaceAtTutorialSpawn();
            if (cameraRig) {
                cameraRig->ResetCamera();
            }
        }
    }
    if (pause != nullptr) {
        pause->UnPause(kPauseToken);
    }
}

void StateDriveRoute::ReportDriveStart() {
    auto* registry = Registry();
    auto* routes = registry != nullptr ? registry->Get<RouteManager>() : nullptr;
    auto* fleet = registry != nullptr ? registry->Get<BusManager>() : nullptr;
    if (routes != nullptr && fleet != nullptr && routes->ActiveRoute()) {
        registry->AnalyticsSystem()->ReportDriveRouteStart(*routes->ActiveRoute(), fleet->ActiveBus());
    }
}

void StateDriveRoute::PlaceAtTutorialSpawn() {
    auto* tutorial = Registry() != nullptr ? Registry()->Get<TutorialManager>() : nullptr;
    if (tutorial == nullptr || tutorial->CurrentBlock() == nullptr || !playerBus) {
        return;
    }
    // Without a spawn point for the current block the bus stays where it is.
    if (auto spawn = TutorialSpawn::TryGetSpawn(GetWorld(), tutorial->CurrentBlock()->Id())) {
        const Engine::Transform& where = spawn->Trans();
        playerBus->SetPosition(where.Position(), where.Forward(), false, true);
    }
}

void StateDriveRoute::HoldTimetableForLesson() {
    if (!playerRoute) {
        return;
    }
    // While the guide walks the driver through a lesson, the time it takes is the lesson's, not the driver's: the
    // clock to the next stop waits until the lesson is over. Her hints between lessons cost no time worth holding.
    auto* tutorial = Registry() != nullptr ? Registry()->Get<TutorialManager>() : nullptr;
    // Asked anew on each update, so the clock runs on with the first update after the lesson ends.
    const bool teaching = tutorial != nullptr && tutorial->CurrentBlock() != nullptr && tutorial->CurrentBlock()->IsSequence;
    playerRoute->HoldTimetable(teaching);
}

bool StateDriveRoute::LightensTraffic(std::string_view companyName) {
    std::string name(companyName);
    // Lower case makes the comparison ignore how the player typed the name. The lambda takes an
    // unsigned char because tolower is undefined for negative values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "tinyferret";
}

StateDriveRoute* StateDriveRoute::Of(const TypeStateMachine* machine) {
    if (machine == nullptr) {
        return nullptr;
    }
    // Three places in order: the state running now, the one just left, and last the one registered
    // with the machine. The middle step serves callers on the results screen, where this state has
    // been left but still holds the bus.
    if (auto* current = machine->GetCurrentState<StateDriveRoute>()) {
        return current;
    }
    if (auto* left = dynamic_cast<StateDriveRoute*>(machine->GetPreviousState())) {
        return left;
    }
    return machine->GetState<StateDriveRoute>();
}

void StateDriveRoute::ApplyTimeOfDay() {
    auto* states = Registry() != nullptr ? Registry()->Get<GameStateManager>() : nullptr;
    const auto* menu = states != nullptr ? states->GetState<StateMainMenu>() : nullptr;
    auto environment = GetWorld().FindComponent<Environment>();
    // Without a menu state or an environment in the world the time of day stays as it is.
    if (menu != nullptr && environment) {
        environment->SetTimeOfDayWithIndex(menu->TimeOfDayIndex());
    }
}

void StateDriveRoute::PaintPlayerBus(Engine::Object& root) {
    auto* fleet = Registry() != nullptr ? Registry()->Get<BusManager>() : nullptr;
    if (fleet == nullptr || !fleet->HasActiveBus()) {
        return;
    }
    const BusCustomization look = fleet->ActiveBus().Customization;
    for (const auto& paint : root.GetComponentsInChildren<BusCustomizationHookup>(true)) {
        paint->ApplyBusCustomization(look);
    }
}

void StateDriveRoute::SetPlayerBus(Engine::Ref<Engine::Object> root, const std::vector<Engine::Ref<BusStop>>& stops) {
    // The old route is disposed before the new one is built, so InstallPlayerBus finds none to
    // dispose. ChangeBus goes straight to InstallPlayerBus instead, because it keeps the route.
    if (playerRoute) {
        playerRoute->Dispose();
        playerRoute.reset();
    }
    const Engine::Ref<Bus> bus = root->GetComponentInChildren<Bus>(true);
    BusRoute::Services services;
    auto* registry = Registry();
    if (auto* passengers = registry != nullptr ? registry->Get<PassengerManager>() : nullptr) {
        services.passengers = Engine::Ref<IRoutePassengers>(*passengers);
    }
    auto* notifications = registry != nullptr ? registry->Get<DrivingNotificationGameplay>() : nullptr;
    // The notifications judge the bus on the roads, and the route measures its legs along them.
    if (notifications != nullptr || stops.size() > 1) {
        // A leg needs two stops, so with one stop or none, and no notifications, the network is
        // not asked for. If it cannot be loaded the drive goes on with a null network, which the
        // route and the notifications are then given.
        try {
            services.network = &ERINetwork::Instance();
        } catch (const std::exception&) {
            services.network = nullptr;  // the network's loader has said why it is missing
        }
    }
    if (notifications != nullptr) {
        services.judge = Engine::Ref<IServingJudge>(*notifications);
        notifications->SetNetwork(services.network);
    }
    services.navigation = navigation;
    if (auto* stopCatalogue = registry != nullptr ? registry->Get<BusStopManager>() : nullptr) {
        services.catalogue = &stopCatalogue->StopDatabase();
    }
    const auto* routes = registry != nullptr ? registry->Get<RouteManager>() : nullptr;
    // A route object is made in either case, with 0 in place of the route's definition when there
    // is none. PrepareDrive relies on that when it calls `playerRoute->IsValid()`.
    auto route = routes != nullptr && routes->ActiveRoute() && DrivesRoute()
                     ? std::make_shared<BusRoute>(stops, bus, *routes->ActiveRoute(), services)
                     : std::make_shared<BusRoute>(stops, bus, 0, services);
    route->OnRouteEnd.Add(*this, &StateDriveRoute::OnRouteEnd);
    InstallPlayerBus(std::move(root), std::move(route));
}

void StateDriveRoute::InstallPlayerBus(Engine::Ref<Engine::Object> root, std::shared_ptr<BusRoute> route) {
    // ChangeBus passes the route already being driven, which must survive the swap; a different
    // one is disposed before it is replaced.
    if (playerRoute && playerRoute != route) {
        playerRoute->Dispose();
    }
    // These three are set before anything below runs, as the rest of the method reads `playerBus`
    // and `playerRoute` and hands them on.
    busRoot = root;
    playerBus = root->GetComponentInChildren<Bus>(true);
    playerRoute = std::move(route);
    // Every body of the bus reports what it runs into, an articulated bus's rear part as well as its front.
    busCollisionHandler = EnsureCollisionHandler(playerBus->Owner());
    if (auto rear = playerBus->GetBendyBusRearPart()) {
        EnsureCollisionHandler(rear->Owner());
    }
    auto* registry = Registry();
    if (auto* fleet = registry != nullptr ? registry->Get<BusManager>() : nullptr; fleet != nullptr && fleet->ActiveBus().IsValid()) {
        // The bus wears the paint the player gave it in the garage.
        for (const auto& paint : root->GetComponentsInChildren<BusCustomizationHookup>(true)) {
            paint->ApplyBusCustomization(fleet->ActiveBus().Customization);
        }
    }
    if (auto* players = registry != nullptr ? registry->Get<PlayerInputManager>() : nullptr) {
        players->SetPlayerBus(playerBus);
        // The player's pedals and wheel take over from the bus's resting input.
        Engine::Object& busObject = playerBus->Owner();
        // An input component already on the bus is reused, so installing the same bus again does
        // not give it two drivers. Its dependencies are set before the standard input starts to
        // read from it.
        auto driver = busObject.GetComponent<KelvorVehicleInput>();
        if (!driver) {
            driver = Engine::Ref<KelvorVehicleInput>(busObject.AddComponent<KelvorVehicleInput>());
        }
        auto* methods = registry->Get<InputMethodManager>();
        driver->InitDependencies(Engine::Ref<PlayerInputManager>(*players),
                                 methods != nullptr ? Engine::Ref<InputMethodManager>(*methods) : Engine::Ref<InputMethodManager>());
        if (auto standard = busObject.GetComponent<VehicleStandardInput>()) {
            standard->input = Engine::Ref<IVehicleInput>(*driver);
        }
        // The indicator switches itself off once the wheel comes back after a turn.
        if (!busObject.GetComponent<SelfCancelingIndicator>()) {
            busObject.AddComponent<SelfCancelingIndicator>().Validate();
        }
    }
    if (cameraRig) {
        // The target comes before the reset, so the camera is reset on the new bus and not on the
        // one before.
        cameraRig->target = Engine::Ref<Engine::Object>(playerBus->Owner());
        cameraRig->ResetCamera();
    }
    if (playerBus->cameraPivotAnimator) {
        ListenToAnimations(*playerBus->cameraPivotAnimator, *this);
    }
    if (busResetHandler) {
        // Has to follow each swap of the bus, or a reset would act on the earlier one.
        busResetHandler->SetTargetBus(playerBus);
    }
    if (auto* flags = registry != nullptr ? registry->Get<DriveFlagManager>() : nullptr) {
        auto* passengers = registry->Get<PassengerManager>();
        flags->SetSources(playerBus, playerRoute, busResetHandler,
                          passengers != nullptr ? Engine::Ref<IRoutePassengers>(*passengers) : Engine::Ref<IRoutePassengers>());
    }
    HandBusToTraffic(*playerBus, registry != nullptr ? registry->Get<TrafficSpawnManager>() : nullptr);
    if (auto* tickets = registry != nullptr ? registry->Get<TicketGameplay>() : nullptr) {
        tickets->SupressTickedGamePlay = !offersTicketSale;
    }
    // Raised once bus, route, input, camera and traffic are in place, because listeners start work
    // on it: PedestrianManager, for one, begins its search for sidewalks round the bus it
    // receives.
    RaiseGameplay(GameplayEvent::BusSpawn);
    SetupGameplay();
    NotifyPropertyChanged("SetPlayerBus");
}

Engine::Task<bool> StateDriveRoute::ChangeBus(BusID model) {
    auto* registry = Registry();
    auto* fleet = registry != nullptr ? registry->Get<BusManager>() : nullptr;
    const auto data = fleet != nullptr ? fleet->GetBusData(model) : std::nullopt;
    // The database's own address is used when it has one, else the model's name, which is how
    // PrepareDrive addresses a bus.
    const std::string address = data && !data->assetReference.empty() ? data->assetReference : EnumText(model);
    // The checks that need no loading come first, so a refused model costs nothing and the drive
    // goes on with its bus.
    if (model == BusID::None || !data || !Engine::Assets::IsRegistered(address)) {
        Engine::Log::Warning("Could not change PlayerBus to {} because bus database has no Addressable for this bus!", EnumText(model));
        co_return false;
    }
    auto* audio = registry->Get<AudioManager>();
    if (audio != nullptr && !data->soundBank.empty()) {
        const AudioBankRef bank{data->soundBank, Engine::Assets::DataFolder() / "sound" / (data->soundBank + ".json"), data->soundBank};
        if (auto loading = audio->LoadBank(bank)) {
            auto loaded = std::move(*loading);
            co_await loaded;
        }
    }
    auto handle = Engine::Assets::Instantiate(address);
    co_await handle;
    auto root = handle.Result();
    // Checked after the waits, since `playerBus` and `playerRoute` may have been emptied by a
    // cleanup while the new bus was loading.
    if (!root || !root->GetComponentInChildren<Bus>(true) || !playerBus || !playerRoute) {
        // A failed load, or a drive that ended meanwhile, keeps the bus it has.
        if (root) {
            Engine::Assets::ReleaseInstance(*root);
        }
        co_return false;
    }
    // InstallPlayerBus overwrites the members, so the old instance and the place and heading of
    // the old bus are saved beforehand.
    const Engine::Ref<Engine::Object> oldRoot = busRoot;
    const std::string oldBank = spawnedBusBank;
    const glm::vec3 position = playerBus->GetTransform().Position();
    const glm::vec3 forward = playerBus->GetTransform().Forward();
    const std::shared_ptr<BusRoute> route = playerRoute;
    // The same route goes back in and is therefore not disposed. The new bus then takes it over
    // and is put where the old one stood.
    InstallPlayerBus(root, route);
    playerBus->TakeOverRoute(route);
    playerBus->SetPosition(position, forward, true, true);
    // Follows SetPosition, so that the room is made where the new bus now stands.
    ClearTrafficUnderBus();
    spawnedBusID = model;
    spawnedBusBank = data->soundBank;
    // Released last, when the input, camera, reset handler and flags already point at the new bus.
    if (oldRoot) {
        Engine::Assets::ReleaseInstance(*oldRoot);
    }
    // Changing to the model already driven keeps the bank the new bus sounds with.
    if (audio != nullptr && !oldBank.empty() && oldBank != spawnedBusBank) {
        // Runs after the old bus is released, so its sounds are not taken from under it. Going
        // from bank A to B unloads A; going from A to A leaves it loaded.
        audio->UnloadBank(oldBank);
    }
    co_return true;
}

void StateDriveRoute::SetupGameplay() {
    if (!navigationRenderer) {
        // Looked up once and kept. The camera is handed over at each call, as the rig may have
        // been found only since the last one.
        navigationRenderer = Owner().GetComponentInChildren<NavigationRenderer>(true);
    }
    if (navigationRenderer && cameraRig) {
        navigationRenderer->SetCamera(cameraRig);
    }
    // Each set-up (bus placed, drive started, bus changed) lightens the cars once more.
    auto* company = Registry() != nullptr ? Registry()->Get<CompanyCustomizationManager>() : nullptr;
    if (auto traffic = Pellacor::Flowmere::AITrafficController::Instance();
        traffic && company != nullptr && LightensTraffic(company->Customization().Name)) {
        traffic->UpdateNPVMass(0.2f);
    }
    if (auto* pause = Registry() != nullptr ? Registry()->Get<PauseManager>() : nullptr) {
        // Lifts the pause that PrepareDrive set, as soon as a bus is in place.
        pause->UnPause(kPauseToken);
    }
}

void StateDriveRoute::Enter(ITypeStateBase* from) {
    // An end sequence left from the last drive would go on waiting for camera states, and could
    // end the new drive with them.
    if (endDriveRoutine.IsRunning()) {
        StopRoutine(endDriveRoutine);
    }
    endSequenceRunning = false;
    GameState::Enter(from);
    if (auto* monitor = Registry() != nullptr ? Registry()->Get<PerformanceMonitorSystem>() : nullptr) {
        monitor->Begin(PerformanceMonitorMode::Global);  // one record for the whole drive
    }
    lastCameraPaused = false;
    currentDefaultMode = DefaultCameraModeOption::Mode();
    if (cameraRig) {
        // Every drive starts with its flight seen from behind, whatever view the last one ended in.
        cameraRig->LockCameraMode = false;
        cameraRig->SetCameraMode(TaviqVehicleCameraController::Mode::ThirdPerson);
    }
    // Locked is set without the exit step of the state before, so whatever state the last drive
    // ended in has no effect on this one.
    SwitchCameraState(CameraState::Locked);
    routeStartWasPaused = false;
    inDriveEnd = false;
    // Keys left from the last drive could otherwise answer an animation of this one, as the same
    // names come back in each drive.
    queuedAnimationEvents.clear();
    if (leaveOnEnter) {
        StartRoutine(LeaveForMainMenu());  // the switch into this state is still being made
        return;
    }
    StartDrive();
}

void StateDriveRoute::StartDrive() {
    // SetupGameplay has already run when the bus was installed. It runs again here, before the
    // Start event, so that listeners find camera and traffic set up.
    SetupGameplay();
    RaiseGameplay(GameplayEvent::Start);
    // A company's very first drive opens with the longer flight round the bus, a first look at it.
    auto* tutorial = Registry() != nullptr ? Registry()->Get<TutorialManager>() : nullptr;
    const bool firstDrive = tutorial != nullptr && !tutorial->IsFirstDriveCompleted();
    SwitchCameraState(firstDrive ? CameraState::RouteStartTutorial : CameraState::RouteStart);
}

void StateDriveRoute::Exit(ITypeStateBase* to) {
    // The record began in Enter. It is ended before the cell is read, so the averages cover the
    // drive up to this point.
    if (auto* monitor = Registry() != nullptr ? Registry()->Get<PerformanceMonitorSystem>() : nullptr; monitor && monitor->IsRunning()) {
        monitor->End();
        const PerformanceCell& drive = monitor->GlobalCell();
        Engine::Log::Info("The drive's frames: {} sampled, {:.1f} ms on average ({:.1f} ms processor), {:.1f} ms at worst", drive.Samples,
                          drive.AverageFrameTime, drive.AverageCpuTime, drive.LowFrameTime);
        Registry()->AnalyticsSystem()->ReportRenderMetric(static_cast<float>(drive.AverageCpuTime), static_cast<float>(drive.LowCpuTime),
                                                          static_cast<float>(drive.AverageFrameTime),
                                                          static_cast<float>(drive.LowFrameTime));
    }
    GameState::Exit(to);
    // Goes out before CleanupState, so listeners let go of the bus before it is released.
    RaiseGameplay(GameplayEvent::Clear);
    if (!dynamic_cast<StateRouteEnd*>(to)) {
        CleanupState(true);  // the results still show the bus; they release it when they are left
    }
}

void StateDriveRoute::OnRouteEnd() { EndDrive(true); }

void StateDriveRoute::EndDrive(bool validDriveEnd) {
    // A route that ends while the player is cancelling, or the reverse, must not start a second
    // sequence. EndDriveDelayed clears the flag at its end, CancelDrive as soon as its question is
    // shown, and Enter at a new drive.
    if (endSequenceRunning) {
        return;
    }
    endSequenceRunning = true;
    endDriveRoutine = StartRoutine(validDriveEnd ? EndDriveDelayed(true) : CancelDrive());
}

Engine::Routine StateDriveRoute::EndDriveDelayed(bool /*validDriveEnd*/) {
    const auto delay = Engine::Wait::RealSeconds(routeEndDelay);
    co_await delay;
    // From here an open door no longer sends the camera from Free to the door view, which would
    // pull it away from the closing flight.
    inDriveEnd = true;
    if (cameraRig) {
        // The camera sequence advances in third person alone, so the view is set and then locked;
        // a change of view during the waits below would keep them from ending.
        cameraRig->SetCameraMode(TaviqVehicleCameraController::Mode::ThirdPerson);
        cameraRig->LockCameraMode = true;
        // The closing flight can begin from a free camera. In any other state, such as an opening
        // flight or a door animation, the loop looks again each frame until the sequence becomes
        // free.
        while (true) {
            if (cameraAnimationState == CameraState::Free) {
                SwitchCameraState(CameraState::GoingToDefaultPosEndRoute);
                break;
            }
            if (cameraAnimationState == CameraState::FreeDoorOpen) {
                // An open-door view has to be folded back first: UpdateCameraSequence takes it by
                // way of the default position and the door-close animation to Free, while this
                // routine waits. The half second after that separates the two movements.
                SwitchCameraState(CameraState::GoingToDefaultPosDoorOpen);
                while (cameraAnimationState != CameraState::Free) {
                    const auto frame = Engine::Wait::Frames(1);
                    co_await frame;
                }
                const auto settle = Engine::Wait::RealSeconds(0.5);
                co_await settle;
                SwitchCameraState(CameraState::GoingToDefaultPosEndRoute);
                break;
            }
            const auto frame = Engine::Wait::Frames(1);
            co_await frame;
        }
        // Waits for the default position, the RouteEnd animation and its key `reachedRouteEnd`,
        // which together lead to RouteEnded.
        while (cameraAnimationState != CameraState::RouteEnded) {
            const auto frame = Engine::Wait::Frames(1);
            co_await frame;
        }
        cameraRig->LockCameraMode = false;
    }
    // Keeps the bus, which the results still show. It has to come before the switch is scheduled,
    // because CleanupState returns early once one is and would leave the stop data in place.
    CleanupState(false);
    if (StateOwner() != nullptr && StateOwner()->HasState<StateRouteEnd>()) {
        StateOwner()->ScheduleSwitchToState<StateRouteEnd>();
    }
    RaiseGameplay(GameplayEvent::Complited);
    // The flag is held for one frame more, so that a second request to end the drive in that time
    // is ignored.
    const auto frame = Engine::Wait::Frames(1);
    co_await frame;
    endSequenceRunning = false;
}

Engine::Routine StateDriveRoute::CancelDrive() {
    auto* popups = Registry() != nullptr ? Registry()->Get<PopupManager>() : nullptr;
    if (popups == nullptr) {
        // Without popups there is nobody to ask: the player's choice on the pause menu stands.
        endSequenceRunning = false;
        // The cleanup releases the bus before Canceled is raised, so the event then carries
        // neither bus nor route. OnEndOfDrive comes last, when the drive has let go of what it
        // held.
        CleanupState(true);
        RaiseGameplay(GameplayEvent::Canceled);
        if (auto* registry = Registry()) {
            registry->OnEndOfDrive();
        }
        co_return;
    }
    auto answer = popups->CreateGenericPopup("game_end_drive_confirm_title", "game_end_drive_confirm_message", true, PopupType::Warning,
                                             PopupResolutions::ConfirmRefuse, PopupContext::Neutral);
    // The sequence is over once the question is shown: a refused popup leaves the drive running, and a new
    // cancel asks again.
    const auto frame = Engine::Wait::Frames(1);
    co_await frame;
    endSequenceRunning = false;
    // This wait can last as long as the player likes, and the drive goes on under it. The lambda
    // keeps its own copy of the task.
    const auto answered = Engine::Wait::Until([answer] { return answer.IsDone(); });
    co_await answered;
    // A popup that was closed without an answer or failed counts as a refusal: nothing is torn
    // down.
    if (answer.Status() == Engine::TaskStatus::Succeeded && answer.Result()) {
        CleanupState(true);
        RaiseGameplay(GameplayEvent::Canceled);
        if (auto* registry = Registry()) {
            registry->OnEndOfDrive();
        }
    }
}

Engine::Routine StateDriveRoute::LeaveForMainMenu() {
    const auto frame = Engine::Wait::Frames(1);
    co_await frame;
    // By now the switch into this state has had a frame to finish. If a bus was installed for a
    // route without stops, it is released here.
    CleanupState(true);
    if (auto* registry = Registry()) {
        registry->OnEndOfDrive();
    }
}

void StateDriveRoute::CleanupState(bool destroyBus) {
    // Comes before the early return below, so the menu's pause and sound are lifted whichever way
    // the drive is left.
    if (pauseMenuPopupState != PauseState::NotPaused) {
        SetPauseMenuState(PauseState::NotPaused);
    }
    // With a switch already scheduled, bus, route and stop data stay as they are for now.
    if (StateOwner() != nullptr && StateOwner()->IsStateChangeScheduled()) {
        return;
    }
    if (destroyBus) {
        // The route goes first, as it was built on the bus and should not outlive it.
        if (playerRoute) {
            playerRoute->Dispose();
            playerRoute.reset();
        }
        if (busRoot) {
            if (auto* players = Registry() != nullptr ? Registry()->Get<PlayerInputManager>() : nullptr) {
                // The input forgets the bus before the instance is released, and both Refs are
                // emptied after it, so `playerBus` tells the rest of the class that no bus is
                // there.
                players->SetPlayerBus({});
            }
            Engine::Assets::ReleaseInstance(*busRoot);
            busRoot = {};
            playerBus = {};
        }
    }
    // The stops register again in BuildActiveRuntimeRoute when the next drive is prepared.
    RuntimeBusStopDatabase::ClearData();
}

void StateDriveRoute::OnUpdate(float /*deltaTime*/) {
    UpdateCameraSequence();
    HoldTimetableForLesson();
    // Cleared last in the update: a second toggle between two updates is ignored, and the next one
    // counts again.
    pauseStateChangedThisFrame = false;
}

// The camera sequence.

bool StateDriveRoute::BlockBusThrottle() const {
    // True during the two opening flights. Besides holding the throttle through the input hook, it
    // keeps UpdateCameraSequence from changing the view in mid-flight.
    return cameraAnimationState == CameraState::RouteStart || cameraAnimationState == CameraState::RouteStartTutorial;
}

bool StateDriveRoute::IsCameraPaused() const {
    // The sequence is made for the view from behind, so any other view suspends it. Without a rig
    // it does not count as paused.
    return cameraRig && cameraRig->CurrentMode() != TaviqVehicleCameraController::Mode::ThirdPerson;
}

Engine::Ref<Engine::Animator> StateDriveRoute::RigAnimator() const {
    return cameraRig ? cameraRig->Owner().GetComponentInChildren<Engine::Animator>(true) : Engine::Ref<Engine::Animator>();
}

Engine::Ref<Engine::Animator> StateDriveRoute::PivotAnimator() const {
    return playerBus && playerBus->cameraPivotAnimator ? playerBus->cameraPivotAnimator->GetComponentInChildren<Engine::Animator>(true)
                                                       : Engine::Ref<Engine::Animator>();
}

void StateDriveRoute::TriggerOrAnswer(const Engine::Ref<Engine::Animator>& animator, std::string_view trigger, std::string_view doneKey) {
    // The done key is queued instead of handled here, because this runs inside a state switch that
    // should finish first. Without a RouteStart trigger, for example, `reachedBasePosition` is
    // queued and the next UpdateCameraSequence moves RouteStart on to Free.
    if (animator && animator->HasParameter(trigger)) {
        animator->SetTrigger(trigger);
        return;
    }
    // Nothing to wait for: a missing animation counts as played, or the sequence would never become free.
    queuedAnimationEvents.emplace_back(doneKey);
}

void StateDriveRoute::SwitchCameraState(CameraAnimationState next) {
    // Locked is the starting point of a drive, not a step of the sequence: it resets the camera
    // and blocks input whatever came before, and skips the exit and enter steps.
    if (next == CameraState::Locked) {
        if (cameraRig) {
            cameraRig->ResetCamera();
            cameraRig->BlockInput = true;
        }
        cameraAnimationState = next;
        return;
    }
    const CameraAnimationState previous = cameraAnimationState;
    ExitCameraState(previous);
    // Input is touched when the change crosses between free and not free. Going from
    // GoingToDefaultPos to WaitingForDoorOpenAnimation leaves it blocked; reaching FreeDoorOpen
    // gives it back.
    if (cameraRig && IsFree(previous) != IsFree(next)) {
        cameraRig->BlockInput = !IsFree(next);
    }
    // Set before the enter step, so that what the step starts already belongs to the new state.
    cameraAnimationState = next;
    EnterCameraState(next);
}

void StateDriveRoute::ExitCameraState(CameraAnimationState state) {
    switch (state) {
        case CameraState::RouteStart:
        case CameraState::RouteStartTutorial:
            // The flight is seen from behind; then the player's chosen view takes over, unless they chose one on
            // the way.
            if (cameraRig && !routeStartWasPaused) {
                cameraRig->SetCameraMode(DefaultCameraModeOption::Mode());
            }
            // Brought up to date even when the player chose a view on the way.
            // UpdateCameraSequence would otherwise see a difference and replace that view with the
            // default one.
            currentDefaultMode = DefaultCameraModeOption::Mode();
            break;
        case CameraState::GoingToDefaultPos:
        case CameraState::GoingToDefaultPosDoorOpen:
        case CameraState::GoingToDefaultPosEndRoute:
            if (cameraRig) {
                // Ends the pull towards the default position that EnterCameraState began, whether
                // the camera arrived or the state was cut short.
                cameraRig->GoToDefaultPosition(false);
            }
            break;
        default:
            break;
    }
}

void StateDriveRoute::EnterCameraState(CameraAnimationState state) {
    switch (state) {
        case CameraState::RouteStart:
            TriggerOrAnswer(RigAnimator(), "RouteStart", "reachedBasePosition");
            break;
        case CameraState::RouteStartTutorial:
            TriggerOrAnswer(RigAnimator(), "TutorialOnly", "reachedBasePosition");
            break;
        case CameraState::GoingToDefaultPos:
        case CameraState::GoingToDefaultPosDoorOpen:
        case CameraState::GoingToDefaultPosEndRoute:
            if (cameraRig) {
                cameraRig->GoToDefaultPosition(true);
            }
            break;
        case CameraState::WaitingForDoorOpenAnimation:
            TriggerOrAnswer(PivotAnimator(), "OpenDoor", "OpenBusDoorsDone");
            break;
        case CameraState::WaitingForDoorCloseAnimation:
            TriggerOrAnswer(PivotAnimator(), "CloseDoor", "CloseBusDoorsDone");
            break;
        case CameraState::RouteEnd:
            TriggerOrAnswer(RigAnimator(), "RouteEnd", "reachedRouteEnd");
            break;
        // Free, FreeDoorOpen and RouteEnded start nothing on entry; they wait for a door, the
        // player or the end routine.
        default:
            break;
    }
}

void StateDriveRoute::OnAnimationEvent(std::string_view key) {
    if (IsCameraPaused()) {
        // In another view the key is kept for ResumeCameraSequence, which hands it on when the
        // view from behind returns.
        queuedAnimationEvents.emplace_back(key);
        return;
    }
    struct Step {
        CameraAnimationState from;
        std::string_view key;
        CameraAnimationState to;
    };
    // A key counts in the state that waits for it. `reachedBasePosition` takes RouteStart to Free;
    // coming a second time, it finds the state Free, matches no row and is dropped. So a late or
    // repeated key cannot push the sequence on.
    static constexpr Step kSteps[] = {
        {CameraState::RouteStart, "reachedBasePosition", CameraState::Free},
        {CameraState::RouteStartTutorial, "reachedBasePosition", CameraState::Free},
        {CameraState::WaitingForDoorOpenAnimation, "OpenBusDoorsDone", CameraState::FreeDoorOpen},
        {CameraState::WaitingForDoorCloseAnimation, "CloseBusDoorsDone", CameraState::Free},
        {CameraState::RouteEnd, "reachedRouteEnd", CameraState::RouteEnded},
    };
    for (const Step& step : kSteps) {
        if (step.from == cameraAnimationState && step.key == key) {
            SwitchCameraState(step.to);
            return;
        }
    }
}

void StateDriveRoute::UpdateCameraSequence() {
    if (!cameraRig) {
        // Without a rig the keys have nobody to go to and would pile up.
        queuedAnimationEvents.clear();
        return;
    }
    // A default view changed in the settings takes effect at once.
    if (const auto wanted = DefaultCameraModeOption::Mode(); wanted != currentDefaultMode && !BlockBusThrottle()) {
        // A change made during an opening flight is left alone here, as ExitCameraState applies
        // the chosen view when the flight ends.
        cameraRig->SetCameraMode(wanted);
        currentDefaultMode = wanted;
    }
    // Acts on the change, not on the state, so pausing and resuming each run once however long the
    // player keeps the other view.
    if (const bool paused = IsCameraPaused(); paused != lastCameraPaused) {
        lastCameraPaused = paused;
        paused ? PauseCameraSequence() : ResumeCameraSequence();
    }
    if (lastCameraPaused) {
        return;
    }
    // Keys of animations that did not exist are handed on here, a frame after they were asked for.
    if (!queuedAnimationEvents.empty()) {
        // The keys are taken out before they are handled, because handling one can queue another:
        // that one waits for the next frame, and the loop does not walk a vector that is growing.
        auto keys = std::move(queuedAnimationEvents);
        queuedAnimationEvents.clear();
        for (const auto& key : keys) {
            OnAnimationEvent(key);
        }
    }
    const bool anyDoorOpen = playerBus && playerBus->IsAnyDoorOpen();
    // One step a frame. An opened door leads from Free over GoingToDefaultPos and
    // WaitingForDoorOpenAnimation to FreeDoorOpen; once all doors are closed,
    // GoingToDefaultPosDoorOpen and WaitingForDoorCloseAnimation lead back to Free. The waiting
    // states are left through OnAnimationEvent.
    switch (cameraAnimationState) {
        case CameraState::Free:
            if (anyDoorOpen && !inDriveEnd) {
                SwitchCameraState(CameraState::GoingToDefaultPos);
            }
            break;
        case CameraState::GoingToDefaultPos:
            if (cameraRig->HasReachedDefaultPosition()) {
                SwitchCameraState(CameraState::WaitingForDoorOpenAnimation);
            }
            break;
        case CameraState::FreeDoorOpen:
            if (!anyDoorOpen) {
                SwitchCameraState(CameraState::GoingToDefaultPosDoorOpen);
            }
            break;
        case CameraState::GoingToDefaultPosDoorOpen:
            if (cameraRig->HasReachedDefaultPosition()) {
                SwitchCameraState(CameraState::WaitingForDoorCloseAnimation);
            }
            break;
        case CameraState::GoingToDefaultPosEndRoute:
            if (cameraRig->HasReachedDefaultPosition()) {
                SwitchCameraState(CameraState::RouteEnd);
            }
            break;
        default:
            break;
    }
}

void StateDriveRoute::PauseCameraSequence() {
    // Door and opening states fall back to Free, as their animations are abandoned below. If a
    // door is still open when the view from behind returns, Free starts the approach again.
    switch (cameraAnimationState) {
        case CameraState::GoingToDefaultPos:
        case CameraState::WaitingForDoorOpenAnimation:
        case CameraState::FreeDoorOpen:
        case CameraState::GoingToDefaultPosDoorOpen:
        case CameraState::WaitingForDoorCloseAnimation:
            SwitchCameraState(CameraState::Free);
            break;
        case CameraState::RouteStart:
        case CameraState::RouteStartTutorial:
            // Set before the switch, because ExitCameraState reads it: the view that the player
            // has just chosen must not be replaced by the default one.
            routeStartWasPaused = true;
            SwitchCameraState(CameraState::Free);
            break;
        default:
            break;
    }
    // Said outright, since a state that is not folded back to Free above would otherwise keep the
    // camera blocked in the new view.
    cameraRig->BlockInput = false;
    cameraRig->GoToDefaultPosition(false);
    if (auto rig = RigAnimator()) {
        if (rig->HasParameter("DoorOpen")) {
            rig->SetBool("DoorOpen", false);
        }
        // A fade of 0 puts the rig in its base pose at once, so no half-played flight goes on
        // under the other view.
        rig->CrossFade("Base Position", 0.0f);
    }
    if (auto pivot = PivotAnimator()) {
        pivot->CrossFade("BasePosition", 0.0f);
    }
    // Keys still queued belong to the animations just abandoned.
    queuedAnimationEvents.clear();
}

void StateDriveRoute::ResumeCameraSequence() {
    // PauseCameraSequence opened the input for the other view; here it follows the state again.
    cameraRig->BlockInput = !IsFree(cameraAnimationState);
    if (cameraAnimationState == CameraState::GoingToDefaultPos || cameraAnimationState == CameraState::GoingToDefaultPosDoorOpen) {
        cameraRig->GoToDefaultPosition(true);
    }
    // The camera no longer counts as paused at this point, so OnAnimationEvent handles these keys
    // instead of queueing them again.
    auto keys = std::move(queuedAnimationEvents);
    queuedAnimationEvents.clear();
    for (const auto& key : keys) {
        OnAnimationEvent(key);
    }
}

// The pause menu.

void StateDriveRoute::Start() {
    GameState::Start();
    // Both the audio system and the snapshot's name are optional; without them the pause works in
    // silence.
    if (Engine::AudioSystem::HasCurrent() && !pauseSnapshot.empty()) {
        pauseSnapshotInstance = Engine::AudioSystem::Current().CreateInstance(pauseSnapshot);
    }
}

void StateDriveRoute::OnDestroy() {
    pauseSnapshotInstance.Stop(true);
    pauseSnapshotInstance.Release();
    if (Engine::AudioSystem::HasCurrent()) {
        // The parameter is global and outlives this state, so leaving the game from an open pause
        // menu would otherwise keep it at 1.
        Engine::AudioSystem::Current().SetGlobalParameter(kPausedParameter, 0.0f);
    }
    GameState::OnDestroy();
}

void StateDriveRoute::SetPauseMenuState(DrivePauseMenuPopupState next) {
    const auto bits = static_cast<uint32_t>(next);
    // Exactly one bit may be set. 4 & 3 is 0 and passes, while 6 & 5 is 4 and throws. Zero throws
    // as well, so NotPaused has to have a bit of its own, or CleanupState could not close the
    // menu.
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        throw std::invalid_argument("Cannot set state to a combination of states! (nextState)");
    }
    pauseStateChangedThisFrame = true;
    auto* pause = Registry() != nullptr ? Registry()->Get<PauseManager>() : nullptr;
    const bool hasAudio = Engine::AudioSystem::HasCurrent();
    // Pause and sound follow the step into or out of NotPaused. Moving from one page of the menu
    // to another changes the stored state alone, so the token is not taken a second time.
    if (pauseMenuPopupState == PauseState::NotPaused && next != PauseState::NotPaused) {
        if (pause != nullptr) {
            pause->Pause(kPauseToken);
        }
        pauseSnapshotInstance.Start();
        if (hasAudio) {
            Engine::AudioSystem::Current().SetGlobalParameter(kPausedParameter, 1.0f);
        }
    } else if (pauseMenuPopupState != PauseState::NotPaused && next == PauseState::NotPaused) {
        if (pause != nullptr) {
            pause->UnPause(kPauseToken);
        }
        pauseSnapshotInstance.Stop(true);
        if (hasAudio) {
            Engine::AudioSystem::Current().SetGlobalParameter(kPausedParameter, 0.0f);
        }
    }
    // Stored before the notification, so that a listener reading the state finds the new one.
    pauseMenuPopupState = next;
    NotifyPropertyChanged("PauseMenuPopupState");
}

void StateDriveRoute::TogglePauseDrive() {
    // Esc on a question (End this drive?) answers the question alone: the pause menu under it stays.
    auto* popups = Registry() != nullptr ? Registry()->Get<PopupManager>() : nullptr;
    if (pauseStateChangedThisFrame || (popups != nullptr && popups->IsAnyPopupActiveThisFrame())) {
        return;
    }
    // From General this closes the menu. From NotPaused it opens it, and from a page below General
    // it goes back to General, not out of the menu.
    SetPauseMenuState(pauseMenuPopupState == PauseState::General ? PauseState::NotPaused : PauseState::General);
}

void StateDriveRoute::UserResetBus() {
    // The menu is closed first, so its pause is lifted before the bus is put back. The action is
    // reported even when there is no handler to do the reset.
    SetPauseMenuState(PauseState::NotPaused);
    if (busResetHandler) {
        busResetHandler->ResetBus();
    }
    // The tutorial hears a reset from the pause menu as it hears one from the radial menu.
    if (auto* userActions = Registry() != nullptr ? Registry()->Get<UserActionManager>() : nullptr) {
        userActions->ReportAction(UserAction::BusResetVehicle);
    }
}

}  // namespace Taviq::Kelvor
