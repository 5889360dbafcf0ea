#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

/// A hidden window's GL context for the tests that draw the game's content: the renderer draws into its own
/// buffers, whose pictures the tests read back. None, with `error` saying why, where no GL can be had.
[[nodiscard]] inline std::unique_ptr<Engine::RenderDevice> OpenHiddenDevice(std::string& error) {
    Engine::RenderDevice::Settings settings;
    settings.hidden = true;
    settings.width = 64;
    settings.height = 64;
    return Engine::RenderDevice::Open(settings, error);
}
