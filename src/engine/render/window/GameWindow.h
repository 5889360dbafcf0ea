#pragma once

#include <memory>
#include <string>

#include "engine/host/HostWindow.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace Engine {

class World;

/// The game's window for the host: a resizable, high-density window with its OpenGL ES 3.0 context and the
/// renderer that draws the world into it. Its events go to the input system, and its size, focus, trips to the
/// background and close button to `App`. Destroyed before the world, as the host does.
class GameWindow final : public HostWindow {
public:
    /// Null, with one line for the player in `error`, when no window or context can be had.
    [[nodiscard]] static std::unique_ptr<GameWindow> Open(World& world, const RenderDevice::Settings& settings, std::string& error);

    GameWindow(std::unique_ptr<RenderDevice> device, World& world, bool vsync);
    ~GameWindow() override;

    void PumpEvents() override;
    [[nodiscard]] bool PacesFrames() const override { return vsync; }

    [[nodiscard]] Renderer& GetRenderer() { return *renderer; }
    [[nodiscard]] RenderDevice& Device() { return *device; }

private:
    std::unique_ptr<RenderDevice> device;  // declared first: the renderer goes before its context
    std::unique_ptr<Renderer> renderer;
    bool vsync;
    bool input = false;
};

}  // namespace Engine
