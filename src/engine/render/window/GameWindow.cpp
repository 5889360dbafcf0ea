/*
 * Opens the device first and builds the window round it, then turns SDL's event queue into calls
 * on the input system and `App`. Input is offered each event first, and only what it does not take
 * reaches the switch. The destructor stops input and then drops the renderer, while the device
 * still exists.
 */
#include "engine/render/window/GameWindow.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/input/SdlInput.h"

namespace Engine {

std::unique_ptr<GameWindow> GameWindow::Open(World& world, const RenderDevice::Settings& settings, std::string& error) {
    auto device = RenderDevice::Open(settings, error);
    if (!device) {
        return nullptr;
    }
    return std::make_unique<GameWindow>(std::move(device), world, settings.vsync);
}

GameWindow::GameWindow(std::unique_ptr<RenderDevice> opened, World& world, bool vsync)
    : device(std::move(opened)), renderer(std::make_unique<Renderer>(world, device.get())), vsync(vsync) {
    input = StartSdlInput();
    // Set once up front, since the event loop reports the size only when it changes.
    App::SetScreenSize(device->DrawableSize());
}

GameWindow::~GameWindow() {
    // Input is stopped only if `StartSdlInput` returned true.
    if (input) {
        StopSdlInput();
    }
    renderer.reset();
}

void GameWindow::PumpEvents() {
    SDL_Event event;
    // Drains the whole queue, so events that piled up since the last call are handled in order of
    // arrival.
    while (SDL_PollEvent(&event) != 0) {
        if (HandleSdlEvent(event)) {
            continue;
        }
        switch (event.type) {
            case SDL_QUIT:
                App::RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                App::SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                App::SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The event itself gives the size in window coordinates, which can differ
                        // from pixels on a high-density display, so the device is asked.
                        App::SetScreenSize(device->DrawableSize());
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        App::SetFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        App::SetFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        App::SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        App::SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace Engine
