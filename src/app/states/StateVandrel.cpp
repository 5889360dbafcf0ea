/*
 * Implements the stand's loop from start screen to bus pick to drive, and from the end screen back
 * to the start. The bus pick carries most of the logic: a choice updates the selection at once,
 * while one routine makes the preview models in turn and takes up the latest waiting choice when
 * it finishes one. Entering creates a fresh selection; leaving stops the routine and clears the
 * models, the camera target and the selection.
 */
#include "app/states/StateVandrel.h"

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/states/DepotState.h"
#include "career/BusManager.h"
#include "career/tutorial/TutorialManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusSpawnUtils.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

/// The bus pick's camera frames the shown model, or stands where the scene put it.
void FrameShownBus(Engine::World& world, Engine::Object* bus) {
    if (auto camera = world.FindObject(DepotState::CompanyCamera)) {
        if (auto framing = camera->GetComponent<FrameTargetInView>()) {
            framing->SetTarget(bus);
        }
    }
}

}  // namespace

void StateVandrelStart::Enter(ITypeStateBase* from) {
    DataContext::AssignReference<StateVandrelStart>(Owner(), *this);
    GameState::Enter(from);
}

void StateVandrelEnd::Enter(ITypeStateBase* from) {
    DataContext::AssignReference<StateVandrelEnd>(Owner(), *this);
    GameState::Enter(from);
}

// The stand's screens switch straight through the loading state: a visitor's tap is never held up by the player's
// action gate, which a running tutorial may keep shut.
void StateVandrelStart::GoToBusSelectState() { SwitchGameState(EGameStateType::VandrelSelectBus, true); }

void StateVandrelEnd::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    tutorial = registry.Get<TutorialManager>();
}

void StateVandrelEnd::GoToStartScreen() {
    // The tutorial's block is cancelled before the switch, so it isn't carried over to the start
    // screen.
    if (tutorial != nullptr) {
        tutorial->CancelBlock();
    }
    SwitchGameState(EGameStateType::VandrelStart, true);
}

void StateVandrelSelectBus::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    buses = registry.Get<BusManager>();
    routes = registry.Get<RouteManager>();
    tutorial = registry.Get<TutorialManager>();
    actions = registry.Get<UserActionManager>();
}

void StateVandrelSelectBus::Enter(ITypeStateBase* from) {
    DataContext::AssignReference<StateVandrelSelectBus>(Owner(), *this);
    busSelection = std::make_unique<BusSelection>(buses, actions);
    // Announced after the new selection is in place, since the one from an earlier visit was
    // destroyed on exit and bindings must fetch the new pointer.
    NotifyPropertyChanged("BusSelection");
    // The pick is shown where a new company's bus stands.
    DepotState::UseDepotCamera(GetWorld(), DepotState::CompanyCamera);
    GameState::Enter(from);
}

void StateVandrelSelectBus::Exit(ITypeStateBase* to) {
    // A preview still being made dies with the screen; the next visit starts one afresh.
    if (previewCoro.IsRunning()) {
        // Stopped before the models are cleaned up; a routine still running could otherwise spawn
        // another one after the cleanup.
        StopRoutine(previewCoro);
    }
    previewCoro = {};
    queuedBusId.reset();
    BusSpawnUtils::CleanupPreviewBuses();
    FrameShownBus(GetWorld(), nullptr);
    busSelection.reset();
    GameState::Exit(to);
}

void StateVandrelSelectBus::UserPreviewBus(const BusData& data) {
    // Choosing the bus already selected does nothing, and so does a call outside a visit, when
    // there is no selection.
    if (!busSelection || (busSelection->SelectedBusData() && busSelection->SelectedBusData()->busID == data.busID)) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::PreviewBus, "")) {
        return;
    }
    busSelection->SetSelectedBusData(data);
    if (previewCoro.IsRunning()) {
        // Only one choice waits. If A is being made and the player taps B and then C, C overwrites
        // B, and B is never spawned.
        queuedBusId = data.busID;
    } else {
        previewCoro = StartRoutine(PreviewBusCoro(data.busID));
    }
    NotifyPropertyChanged("UserPreviewBus");
    if (actions != nullptr) {
        // Closes the action opened by TryBeginAction above; a return added between the two would
        // leave it open.
        actions->EndAction(UserAction::PreviewBus, true);
    }
}

Engine::Routine StateVandrelSelectBus::PreviewBusCoro(BusID model) {
    auto spawn = GetWorld().FindObject("SpawnPointCompany");
    std::optional<BusID> next = model;
    while (next && spawn) {
        BusSpawnUtils::CleanupPreviewBuses();
        auto spawning = AsyncHelper::LogExceptionIfFaulted(BusSpawnUtils::SpawnPreviewBus(*next, spawn->GetTransform(), false, {}));
        // Polls once per frame, so the next model isn't started until this spawn is done and two
        // spawns never overlap within the routine.
        while (!spawning.IsDone()) {
            auto frame = Engine::Wait::Frames(1);
            co_await frame;
        }
        FrameShownBus(GetWorld(), BusSpawnUtils::ShownPreviewBus().Get());
        // The waiting id is read after the spawn and then cleared, so a choice made meanwhile gets
        // another pass and the loop ends once none is waiting. Without the reset the same model
        // would be made again and again.
        next = queuedBusId;
        queuedBusId.reset();
    }
}

void StateVandrelSelectBus::StartDrive() {
    // The route must become active before anything else happens; if it is refused, neither the
    // tutorial step nor the switch to the drive takes place.
    if (routes == nullptr || !routes->TryChangeActiveRoute(vandrelRoute, true)) {
        Engine::Log::Error("Cannot start Vandrel route!");
        return;
    }
    if (tutorial != nullptr) {
        tutorial->ShowVandrelStep();
    }
    SwitchGameState(EGameStateType::DriveRoute, false);
}

void StateVandrelSelectBus::GoToStartScreen() { SwitchGameState(EGameStateType::VandrelStart, true); }

}  // namespace Taviq::Kelvor
