#pragma once

namespace Engine {

/// The seam between the host and the window with its OpenGL context, which lives with the renderer. Without a
/// window the host runs headless, as the tests and the playtest tool do.
///
/// Each frame the host calls `PumpEvents` before the world's frame. The window reads its device events there and
/// reports what concerns the application to `App`: its size (`App::SetScreenSize`), focus (`App::SetFocus`), being
/// sent to the background (`App::SetPaused`) and the close button (`App::RequestQuit`).
class HostWindow {
public:
    HostWindow() = default;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    virtual ~HostWindow() = default;

    virtual void PumpEvents() = 0;
    /// Whether the host should wait for the next frame itself; a window with vertical sync paces the frames.
    [[nodiscard]] virtual bool PacesFrames() const { return false; }
};

}  // namespace Engine
