/*
 * Brings the game up in one fixed order and takes it down again. Start opens the host, device,
 * input and sound, adds the renderers when a window is wanted, registers the content and builds
 * the persistent root object last. Without a window the same group of renderers is made and
 * dropped later through SetRendering. A system in the layout phase links the two halves: it reads
 * the pause and the loading screen from the scene and hands them to the renderer, and does nothing
 * while either side is absent.
 */
#include "content/Game.h"

#include <filesystem>

#include "app/ApplicationManager.h"
#include "app/common/PauseManager.h"
#include "app/loading/LoadingScreen.h"
#include "content/PhysicsLayers.h"
#include "content/RendererSettings.h"
#include "content/Services.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/scenes/BusStops.h"
#include "content/scenes/CityScene.h"
#include "content/scenes/DepotScene.h"
#include "content/scenes/MapScene.h"
#include "content/scenes/TrafficScene.h"
#include "content/screens/PromptBar.h"
#include "content/services/RouteCatalogues.h"
#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/host/GameWindow.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"
#include "ui/navigation/NavigationManager.h"
#include "ui/navigation/SelectionMarker.h"

namespace Taviq::Kelvor {
namespace {

// The loading screen's canvas has order 1000, so a new overlay that the marker should frame needs
// an order below 600.
constexpr int kSelectionMarkerOrder = 600;  ///< above the popups, below the loading screen

}  // namespace

// Each early return of null destroys the half-built game, so the destructor also has to cope with
// members that were never made.
std::unique_ptr<Game> Game::Start(Engine::CommandLine commandLine, Engine::HostSettings settings, const Options& options,
                                  std::string& problem) {
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<Game> game(new Game());
    // Kept for SetRendering, which sizes a windowless renderer by it long after the options are
    // gone.
    game->size = options.size;
    game->windowed = options.window;
    game->host = std::make_unique<Engine::Host>(std::move(commandLine), settings);
    // Without its baked data the game would start empty and fail everywhere at once.
    const std::filesystem::path& data = Engine::Assets::DataFolder();
    std::error_code missing;
    for (const char* needed : {"catalogues", "text"}) {
        // The overload with an error code does not throw: a folder that cannot be examined counts
        // as missing. With both folders absent the message names "catalogues" only, since the
        // first failure returns.
        if (!std::filesystem::is_directory(data / needed, missing)) {
            problem = fmt::format("there is no baked data in {} ({} is missing): bake the assets first, or name the folder with --data",
                                  data.string(), needed);
            return nullptr;
        }
    }
    Engine::RenderDevice::Settings window;
    window.title = options.title;
    window.width = options.size.x;
    window.height = options.size.y;
    window.hidden = !options.window;
    game->device = Engine::RenderDevice::Open(window, problem);
    if (!game->device) {
        return nullptr;
    }
    Engine::Log::Info("{}", game->device->Description());
    // The render resolutions are offered from the screen, and device presets look at the graphics device's name.
    GraphicsTarget::SetScreen(game->device->DrawableSize());
    GraphicsTarget::SetDevice({game->device->Renderer(), game->device->Vendor(), game->device->ShaderLevel()});
    // The raw pointer stays good when the caller moves the unique_ptr, as the Game itself stays
    // where it was allocated, and the destructor removes the system. Checking the settings covers
    // the renderer too: they are made after it and reset before it.
    game->blurSystem = game->host->GetWorld().AddSystem(Engine::FramePhase::Layout, "pause blur and cover", [raw = game.get()] {
        if (raw->rendererSettings && raw->registry) {
            auto* pause = raw->registry->Get<PauseManager>();
            raw->rendererSettings->SetBlurred(pause != nullptr && pause->IsPaused());
            raw->renderer->drawScene = !raw->PictureHidden();
        }
    });
    game->input = std::make_unique<Engine::InputSystem>();
    game->input->Attach(game->host->GetWorld());
    game->uiInput = std::make_unique<Engine::UiInput>(game->host->GetWorld(), *game->input);
    // A sound device plays at the machine's pace, so on a virtual clock sounds end by the frame clock instead: a
    // scripted run then waits for the same lines and barks whatever the machine's speed.
    Engine::AudioSystem::Options sound;
    sound.silent = settings.virtualClock;
    game->audio = std::make_unique<Engine::AudioSystem>(sound);
    game->audio->Attach(game->host->GetWorld());
    // Without a window the renderers stay null here until SetRendering(true) makes them.
    if (options.window) {
        game->host->SetWindow(std::make_unique<Engine::GameWindow>(*game->device));
        game->renderer = std::make_unique<Engine::Renderer>(game->host->GetWorld(), game->device.get());
        game->SetUpRenderer();
        game->uiRenderer = std::make_unique<Engine::UiRenderer>(game->host->GetWorld(), *game->renderer);
        game->panelRenderer = std::make_unique<Engine::ImmediateGuiRenderer>(game->host->GetWorld(), *game->renderer);
    }
    Content::RegisterPhysicsLayers();
    Content::RegisterServices();
    Content::RegisterCityScenes();
    Content::RegisterBusStopScene();
    Content::RegisterTrafficScene();
    Content::RegisterMapScene();
    Content::RegisterRouteCatalogues();
    Content::RegisterDepotScene();
    RegisterBusTemplates();
    Content::RegisterDriveEventMarkers();
    game->BuildFirstScene();
    return game;
}

// Members go by hand, because each one may still refer to those made before it. The system is
// removed first, as its lambda reads the settings and the renderer.
Game::~Game() {
    if (host) {
        host->SetWindow(nullptr);
        host->GetWorld().RemoveSystem(blurSystem);
    }
    rendererSettings.reset();
    panelRenderer.reset();
    uiRenderer.reset();
    renderer.reset();
    uiInput.reset();
    // The host takes its world along while the sound and input attached to it still exist; the
    // device outlasts everything that draws with it.
    host.reset();
    audio.reset();
    input.reset();
    device.reset();
}

void Game::BuildFirstScene() {
    // The root is created inactive and switched on at the very end, when the manager's fields and
    // the registry reference are filled in.
    Engine::Object& root = host->GetWorld().PersistentScene().CreateObject("ApplicationManager", false);
    // The focus of keys and pads lives beside the event system, and watches it before the first state's step.
    root.AddComponent<Engine::EventSystem>();
    root.AddComponent<Orbin::Input::NavigationObserver>();
    root.AddComponent<Orbin::Input::NavigationManager>();
    BuildSelectionMarker(root);
    Content::BuildPromptBar(root);
    auto& manager = root.AddComponent<ApplicationManager>();
    // Texts may name the device they run on as {platform.name}.
    manager.defaultPlatformLocalisationVariableGroup = ApplicationManager::LocalisationVariableGroup{{"name", std::string("Desktop")}};
    // {platform.name} thus reads "Phone" on Android and "Desktop" elsewhere.
    manager.platformLocalisationVariableGroupOverrides = {
        {PlatformHelper::Platform::Android, {{"name", std::string("Phone")}}},
    };
    registry = Engine::Ref<ApplicationManager>(manager);
    root.SetActive(true);
}

void Game::BuildSelectionMarker(Engine::Object& root) {
    Engine::Object& canvasObject = root.AddChild("SelectionMarker");
    canvasObject.AddComponent<Engine::Canvas>().sortingOrder = kSelectionMarkerOrder;
    Engine::Object& frame = canvasObject.AddChild("Frame");
    frame.AddComponent<Engine::RectTransform>();
    frame.AddComponent<Orbin::Input::SelectionMarker>();
    Ui::RingOverlay(frame, "Ring", Theme::kFocusRing + 2.0f, Theme::kSelection).SetActive(true);
}

// Repeating a call is harmless: switching on keeps an existing renderer, and switching off resets
// pointers that are already null.
void Game::SetRendering(bool on) {
    if (windowed) {
        return;  // the window's renderer draws every frame
    }
    if (!on) {
        // The objects built on the renderer go before it, in the destructor's order. From then on
        // the layout system finds no settings and skips its work.
        rendererSettings.reset();
        panelRenderer.reset();
        uiRenderer.reset();
        renderer.reset();
        return;
    }
    if (!renderer) {
        // No device is passed, unlike in the windowed case, so the size comes from the options,
        // 1280 by 720 by default, and nothing is presented.
        renderer = std::make_unique<Engine::Renderer>(host->GetWorld(), nullptr);
        renderer->SetScreenSize(size);
        renderer->present = false;
        renderer->waitForFinish = true;  // a frame's time then counts its drawing too
        SetUpRenderer();
        uiRenderer = std::make_unique<Engine::UiRenderer>(host->GetWorld(), *renderer);
        panelRenderer = std::make_unique<Engine::ImmediateGuiRenderer>(host->GetWorld(), *renderer);
    }
}

// Looks the loading screen up once and keeps the reference; until it is found, every call searches
// again.
bool Game::PictureHidden() {
    // The search has to include inactive objects, because the loading screen is built inactive.
    if (!loadingScreen) {
        // The loading state is made with the game's states and lives as long; until then nothing hides the picture.
        auto screens = host->GetWorld().FindComponents<LoadingScreen>(true);
        if (screens.empty()) {
            return false;
        }
        loadingScreen = screens.front();
    }
    return loadingScreen->HidesPicture();
}

// The settings are bound to one renderer, so each new renderer needs new ones.
void Game::SetUpRenderer() { rendererSettings = std::make_unique<Content::RendererSettings>(*renderer); }

int Game::Run() { return host->Run(); }

// Valid only once BuildFirstScene has set the reference, which holds for any game that Start has
// returned.
ApplicationManager& Game::Registry() const { return *registry; }

}  // namespace Taviq::Kelvor
