#pragma once

#include "engine/host/HostWindow.h"

namespace Engine {

class RenderDevice;

/// The game's window as the host sees it: each frame it reads the window's events, hands input to the input
/// system and reports size, focus, minimising and the close button to `App`.
class GameWindow : public HostWindow {
public:
    /// `device` must outlive the window.
    explicit GameWindow(RenderDevice& device);
    ~GameWindow() override;

    void PumpEvents() override;
    [[nodiscard]] bool PacesFrames() const override { return true; }

private:
    RenderDevice& device;
    bool input = false;
};

}  // namespace Engine
