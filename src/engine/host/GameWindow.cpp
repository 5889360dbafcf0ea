#include "engine/host/GameWindow.h"

#include <SDL.h>

#include "engine/host/App.h"
#include "engine/input/SdlInput.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

GameWindow::GameWindow(RenderDevice& device) : device(device) {
    input = StartSdlInput();
    App::SetScreenSize(device.DrawableSize());
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(device.NativeWindow()), &mode) == 0;
    App::SetDisplay(known ? mode.refresh_rate : 0, device.Dpi(), device.Description());
}

GameWindow::~GameWindow() {
    if (input) {
        StopSdlInput();
    }
}

void GameWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            App::RequestQuit();
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    App::SetScreenSize(device.DrawableSize());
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
            continue;
        }
        HandleSdlEvent(event);
    }
}

}  // namespace Engine
