#include "content/GameStates.h"

#include <memory>

#include <fmt/format.h>

#include "app/loading/LoadingBindings.h"
#include "app/loading/LoadingScreen.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/BusDealershipScreen.h"
#include "content/screens/BusGarageScreen.h"
#include "content/screens/CompanyCreationScreen.h"
#include "content/screens/CompanySelectionScreen.h"
#include "content/screens/ConsentScreen.h"
#include "content/screens/DriveScreen.h"
#include "content/screens/MainMenuScreen.h"
#include "content/screens/QuestsScreen.h"
#include "content/screens/RouteEndScreen.h"
#include "content/screens/RouteSelectionScreen.h"
#include "content/screens/SettingsScreen.h"
#include "content/screens/StatisticsScreen.h"
#include "content/screens/SupportScreen.h"
#include "debug/AITrafficLogDebug.h"
#include "debug/FlyCamera.h"
#include "debug/StateDebugDrive.h"
#include "debug/StateDriveBenchmark.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/state/StateRouteEnd.h"
#include "drive/traffic/TrafficBusHookup.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/render/Camera.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "routes/BusPositionTracker.h"
#include "routes/BusStop.h"
#include "routes/Navigation.h"
#include "routes/NavigationRenderer.h"
#include "ui/widgets/GeneralBindings.h"
#include "vehicle/BusResetHandler.h"

namespace Taviq::Kelvor::Content {
namespace {

struct LoadingLook {
    float fadeTime = 0.25f;  ///< s; the default of 1 would cost 4 s a loading
};
Engine::Global<LoadingLook> look;

constexpr int kLoadingScreenOrder = 1000;  ///< above every screen and popup

/// The state's top canvas, empty until its screen is built.
Engine::Object& StateCanvas(Engine::Object& root, int sortingOrder = 0) {
    Engine::Object& canvasObject = root.AddChild("Canvas");
    canvasObject.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    return canvasObject;
}

/// The loading screen's hints, one drawn at random each time it shows.
void LoadingHints(BindText_RandomHint& hint) {
    for (int i = 0; i < 6; ++i) {
        hint.hintsLocaKeys.push_back(fmt::format("ui_loading_hint_{}", i));
    }
}

/// The cover and the loading content: an inactive child of the loading state, drawn above everything.
LoadingScreen& BuildLoadingScreen(Engine::Object& parent) {
    Engine::Object& screenObject = parent.AddChild("LoadingScreen", false);
    screenObject.AddComponent<Engine::Canvas>().sortingOrder = kLoadingScreenOrder;
    auto& screen = screenObject.AddComponent<LoadingScreen>();
    screen.useFadeContainer = true;
    screen.fadeTime = look->fadeTime;
    screen.minDisplayTime = 0.5f;

    Engine::Object& content =
        Ui::Panel({Shape::None, Theme::Hex(0x0B1322), {0, 0, 0, 0}, 0.0f}, {})
            .Name("Content")
            .Fill()
            .Child(Ui::Column(Theme::Panel,
                              {Ui::Label(Theme::Title, "Quenwick Transit"), Ui::Label(Theme::Heading, "Loading .").Name("LoadingText"),
                               Ui::Slider().Name("Progress").With<BindSlider_Loading_Progress>(),
                               Ui::Label(Theme::Body).Name("Hint").With<BindText_RandomHint>(LoadingHints)})
                       .Width(760)
                       .At({0.5f, 0.5f}, {760.0f, 380.0f}))
            .Build(screenObject);
    screen.loadingContainer = Engine::Ref<Engine::CanvasGroup>(content.AddComponent<Engine::CanvasGroup>());
    if (auto text = content.FindDescendant("LoadingText")) {
        screen.loadingText = text->GetComponentInChildren<Engine::Text>(true);
    }
    if (auto progress = content.FindDescendant("Progress")) {
        if (auto slider = progress->GetComponentInChildren<Engine::Slider>(true)) {
            slider->SetInteractable(false);
            if (slider->handleRect) {
                slider->handleRect->Owner().SetActive(false);  // a bar that nobody drags
            }
        }
    }

    Engine::Object& cover = Ui::Panel({Shape::None, Theme::Hex(0x050A14), {0, 0, 0, 0}, 0.0f}, {}).Name("Cover").Fill().Build(screenObject);
    screen.fadeContainer = Engine::Ref<Engine::CanvasGroup>(cover.AddComponent<Engine::CanvasGroup>());
    return screen;
}

template <class T>
std::shared_ptr<const Engine::Template> State(const char* name, MusicParameter music = {true, "Menu"}) {
    return std::make_shared<const Engine::Template>(name, [name, music = std::move(music)](Engine::Object& root) {
        root.SetName(name);
        auto& state = root.AddComponent<T>();
        state.musicParameter = music;
        StateCanvas(root);
    });
}

/// The route's end: its screen over the last picture of the drive.
std::shared_ptr<const Engine::Template> RouteEndState() {
    return std::make_shared<const Engine::Template>("RouteEnd", [](Engine::Object& root) {
        root.SetName("RouteEnd");
        auto& state = root.AddComponent<StateRouteEnd>();
        state.musicParameter = {true, "Menu"};
        state.disableXPGainFieldsAfterReveal = false;  // what the drive earned stays on show beside the track
        StateCanvas(root);
        BuildRouteEndScreen(root);
    });
}

/// The arrow that the navigation lays on the road, from the city's bake.
std::shared_ptr<const Engine::Template> NavigationArrow() {
    // Read once, at the first arrow a drive lays; every later one copies it.
    auto model = std::make_shared<std::optional<Engine::Model>>();
    return std::make_shared<const Engine::Template>("NavigationArrow", [model](Engine::Object& root) {
        root.SetName("NavigationArrow");
        if (!model->has_value()) {
            *model = Engine::Model::Load((Engine::Assets::DataFolder() / "city" / "navigation_arrow.gltf").string());
        }
        if (model->has_value()) {
            (*model)->Instantiate(root, "Arrow");
        }
    });
}

/// What every drive stands on: the city, the player's bus and the camera rig behind it, the reset, the route's
/// tracking, the navigation's arrows and the drive's screen.
template <class T>
void BuildDrive(Engine::Object& root, const char* name, const MusicParameter& music) {
    root.SetName(name);
    auto& state = root.AddComponent<T>();
    state.musicParameter = music;
    state.scenes = {"City", "BusStops", "MainTraffic"};
    auto& reset = root.AddChild("BusResetHandler").AddComponent<BusResetHandler>();
    reset.insideBusStop = [] { return static_cast<bool>(BusStopTrigger::CurrentBusStop()); };
    reset.clearCarsFromRoad = ClearTrafficAround;
    root.AddChild("BusPositionTracker").AddComponent<BusPositionTracker>();
    // On an object that never moves: the arrows are placed below it by their world position.
    Engine::Object& navigation = root.AddChild("Navigation");
    navigation.AddComponent<Navigation>();
    navigation.AddComponent<NavigationRenderer>([](NavigationRenderer& arrows) {
        arrows.marker = NavigationArrow();
        arrows.firstPersonMinimumDistance = 4.0f;
        arrows.thirdPersonMinimumDistance = 10.0f;
    });
    StateCanvas(root);
    BuildDriveScreen(root);
    state.offersTicketSale = true;  // the screen has the ticket sale
}

/// The route drive: the player's bus at the first stop of the active route.
std::shared_ptr<const Engine::Template> DriveRouteState(MusicParameter music) {
    return std::make_shared<const Engine::Template>(
        "DriveRoute", [music = std::move(music)](Engine::Object& root) { BuildDrive<StateDriveRoute>(root, "DriveRoute", music); });
}

/// The developers' drive: the route drive, with a free camera to fly round (switched on by hand) and the holders
/// of the debugging tools.
std::shared_ptr<const Engine::Template> DebugDriveState(MusicParameter music) {
    return std::make_shared<const Engine::Template>("DriveDebug", [music = std::move(music)](Engine::Object& root) {
        BuildDrive<StateDebugDrive>(root, "DriveDebug", music);
        Engine::Object& flying = root.AddChild("FlyCamera", false);
        flying.AddComponent<Engine::Camera>().isMain = true;
        flying.AddComponent<FlyCamera>();
        root.AddChild("AITrafficLogDebug").AddComponent<AITrafficLogDebug>();
        root.AddChild("DebugDriveEventHandler").AddComponent<DebugDriveEventHandler>();
    });
}

/// The benchmark: the bus placed along every lane of the city while the frame times are measured.
std::shared_ptr<const Engine::Template> BenchmarkState(MusicParameter music) {
    return std::make_shared<const Engine::Template>("DriveBenchmark", [music = std::move(music)](Engine::Object& root) {
        BuildDrive<StateDriveBenchmark>(root, "DriveBenchmark", music);
    });
}

std::shared_ptr<const Engine::Template> LoadingState() {
    return std::make_shared<const Engine::Template>("Loading", [](Engine::Object& root) {
        root.SetName("Loading");
        auto& state = root.AddComponent<StateLoading>();
        state.musicParameter = {true, "Loading"};
        state.loadingScreen = Engine::Ref<LoadingScreen>(BuildLoadingScreen(root));
    });
}

}  // namespace

void SetLoadingFadeTime(float seconds) { look->fadeTime = seconds; }

void BuildGameStateManager(Engine::Object& root) {
    root.SetName("GameStateManager");
    const MusicParameter drive{true, "Drive"};
    root.AddComponent<GameStateManager>([&](GameStateManager& manager) {
        using T = EGameStateType;
        manager.gameStates = {
            {T::Loading, LoadingState()},
            {T::SignIn, State<StateSignIn>("SignIn")},
            {T::StartUp, State<StateStartUp>("StartUp", {false, ""})},
            {T::CompanyCreation, CompanyCreationState()},
            {T::CompanySelection, CompanySelectionState()},
            {T::MainMenu, MainMenuState()},
            {T::MainMenuSubmenu, SubmenuState()},
            {T::RouteSelection, RouteSelectionState({true, "Menu"})},
            {T::BusGarage, BusGarageState()},
            {T::BusDealersip, BusDealershipState()},
            {T::DriveRoute, DriveRouteState(drive)},
            // After the route drive, which a look-up of the drive by its class must find first.
            {T::DriveDebug, DebugDriveState(drive)},
            {T::DriveBenchmark, BenchmarkState(drive)},
            {T::RouteEnd, RouteEndState()},
            {T::Quests, QuestsState()},
            {T::Settings, SettingsState()},
            {T::Statistics, StatisticsState()},
            {T::PrivacySettings, PrivacyState()},
            {T::ImprintAndCredits, CreditsState()},
            {T::Support, SupportState()},
            {T::VandrelStart, VandrelStartState()},
            {T::VandrelSelectBus, VandrelSelectBusState()},
            {T::VandrelEnd, VandrelEndState()},
            {T::OptIn, OptInState()},
        };
    });
}

}  // namespace Taviq::Kelvor::Content
