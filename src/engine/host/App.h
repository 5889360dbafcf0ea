#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/host/CommandLine.h"

namespace Engine {

/// What is known of the machine the game runs on.
struct DeviceInfo {
    int cpuCount = 1;
    uint64_t memoryBytes = 0;
    std::string operatingSystem;  ///< "Linux 6.1.0"
    std::string model;            ///< the machine's product name as its firmware gives it; empty when it gives none
    std::string name;             ///< the name the machine goes by on its network
    glm::ivec2 screenSize{0, 0};  ///< px; 0 until a window reports it
    int refreshRate = 0;          ///< Hz of the window's display; 0 until a window reports it
    float screenDpi = 0.0f;       ///< dots per inch of the window's display; 0 until a window reports it, or unknown
    std::string graphics;         ///< "OpenGL ES 3.2 Mesa ... | llvmpipe ..."; empty until a window reports it
};

/// Handed to the listeners of `App::QuitRequested`; any of them may keep the game running.
class QuitRequest {
public:
    void Veto() { vetoed = true; }
    [[nodiscard]] bool IsVetoed() const { return vetoed; }

private:
    bool vetoed = false;
};

/// The application as the game sees it: its command line, folders and device, pause, focus and quitting. The host
/// sets it up; the window reports to it. Everything here is reset when the host shuts down.
namespace App {

[[nodiscard]] const CommandLine& Arguments();
/// Exactly this argument was given, for instance "-bench".
[[nodiscard]] bool HasArgument(std::string_view argument);

/// The read-only folder of baked data.
[[nodiscard]] const std::filesystem::path& DataFolder();
/// Where saves go: `$XDG_DATA_HOME/kelvor/` (or `~/.local/share/kelvor/`), created when first asked for. A folder
/// that cannot be made logs one error naming it; the path is returned all the same.
[[nodiscard]] const std::filesystem::path& SaveFolder();

[[nodiscard]] const DeviceInfo& Device();
void SetScreenSize(glm::ivec2 size);
/// Hides the mouse pointer and keeps it in the window while set, so that its movement only turns a view.
void SetCursorLocked(bool locked);
/// What the window learnt of its display and its graphics device.
void SetDisplay(int refreshRate, float dpi, std::string graphics);

/// The game was sent to the background (true) or came back; raised only on a change.
[[nodiscard]] Event<bool>& PauseChanged();
[[nodiscard]] bool IsPaused();
void SetPaused(bool paused);
/// The window gained (true) or lost the keyboard focus; raised only on a change.
[[nodiscard]] Event<bool>& FocusChanged();
[[nodiscard]] bool HasFocus();
void SetFocus(bool focus);

/// Raised by `RequestQuit`; a listener that vetoes keeps the game running.
[[nodiscard]] Event<QuitRequest&>& QuitRequested();
/// Asks to quit; returns true when nobody vetoed, after which the host ends at the end of the frame.
bool RequestQuit();
[[nodiscard]] bool IsQuitting();

/// Hands a link (a web address, "mailto:...") to the system's handler through SDL's link opener, never through a
/// shell. False, with one warning, when it is empty, holds control characters or no handler took it.
bool OpenUrl(std::string_view url);
/// What `OpenUrl` hands links to; none restores SDL's. Tests and the playtest tool record links here instead of
/// opening them.
void SetUrlOpener(std::function<bool(std::string_view url)> opener);

/// Gives the system back the pages that the allocator still holds after they were freed, such as those of the scenes
/// a loading has just unloaded, which it would otherwise keep for the rest of the run. Costs a few milliseconds:
/// for loading screens, not for frames.
void ReleaseFreedMemory();
/// The same on a thread of its own, so that the frame goes on meanwhile: for what a drive streams in and out, whose
/// freed pages the next ones would otherwise only partly reuse. A call while one is under way does nothing.
void ReleaseFreedMemoryAside();

/// Called by the host at start.
void SetUp(CommandLine commandLine, std::filesystem::path dataFolder);

}  // namespace App
}  // namespace Engine
