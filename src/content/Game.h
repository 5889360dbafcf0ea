#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/host/Host.h"

namespace Engine {
class AudioSystem;
class Object;
class ImmediateGuiRenderer;
class InputSystem;
class RenderDevice;
class Renderer;
class UiInput;
class UiRenderer;
}  // namespace Engine

namespace Taviq::Kelvor {

class ApplicationManager;
class LoadingScreen;
namespace Content {
class RendererSettings;
}

/// The game started: the host with its world, input and sound, the renderer, the content, and the first scene with
/// the root object. Both the game and the playtest tool start it this way.
class Game {
public:
    struct Options {
        /// Open a window that shows each frame; without one, the picture is drawn only when asked for.
        bool window = true;
        glm::ivec2 size{1280, 720};  ///< px
        /// Shown on the window's title and in the log.
        std::string title = "Kelvor";
    };

    /// Opens everything; on failure gives null and puts one line for the player into `problem`.
    [[nodiscard]] static std::unique_ptr<Game> Start(Engine::CommandLine commandLine, Engine::HostSettings settings, const Options& options,
                                                     std::string& problem);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    [[nodiscard]] Engine::Host& Host() { return *host; }
    [[nodiscard]] ApplicationManager& Registry() const;
    /// Null while nothing is drawn (the playtest tool without `render on`).
    [[nodiscard]] Engine::Renderer* Renderer() const { return renderer.get(); }
    [[nodiscard]] Engine::UiRenderer* InterfaceRenderer() const { return uiRenderer.get(); }
    /// Draws every frame (true), or nothing (false). Only without a window.
    void SetRendering(bool on);
    /// Runs until the game is quit; returns the exit code.
    int Run();
    /// The frame round the control that keys and pads have selected, drawn over every screen and popup, as a child
    /// of `root`.
    static void BuildSelectionMarker(Engine::Object& root);

private:
    Game() = default;
    void BuildFirstScene();
    /// The post chain and the graphics settings on a new renderer.
    void SetUpRenderer();
    /// Whether the loading screen hides the whole picture, so that the scene under it need not be drawn.
    [[nodiscard]] bool PictureHidden();

    std::unique_ptr<Engine::Host> host;
    std::unique_ptr<Engine::InputSystem> input;
    std::unique_ptr<Engine::UiInput> uiInput;
    std::unique_ptr<Engine::AudioSystem> audio;
    std::unique_ptr<Engine::RenderDevice> device;
    std::unique_ptr<Engine::Renderer> renderer;
    std::unique_ptr<Engine::UiRenderer> uiRenderer;
    std::unique_ptr<Engine::ImmediateGuiRenderer> panelRenderer;  ///< the debug panels, over the interface
    std::unique_ptr<Content::RendererSettings> rendererSettings;
    Engine::Ref<ApplicationManager> registry;
    Engine::Ref<LoadingScreen> loadingScreen;
    int blurSystem = 0;
    glm::ivec2 size{1280, 720};
    bool windowed = false;
};

}  // namespace Taviq::Kelvor
