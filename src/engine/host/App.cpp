#include "engine/host/App.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/Global.h"
#include "engine/core/Log.h"

namespace Engine::App {
namespace {

DeviceInfo ReadDevice() {
    DeviceInfo device;
    device.cpuCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) {
        device.memoryBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    utsname name{};
    if (uname(&name) == 0) {
        device.operatingSystem = fmt::format("{} {}", name.sysname, name.release);
        device.name = name.nodename;
    }
    // Readable by anyone on Linux; a machine without firmware tables (a board, a container) has none.
    std::ifstream product("/sys/class/dmi/id/product_name");
    if (std::getline(product, device.model)) {
        while (!device.model.empty() && std::isspace(static_cast<unsigned char>(device.model.back())) != 0) {
            device.model.pop_back();
        }
    }
    return device;
}

std::filesystem::path SaveFolderPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is to be ignored, as if it were unset.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / "kelvor";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "kelvor";
}

struct State {
    CommandLine commandLine;
    std::filesystem::path dataFolder = "data";
    std::optional<std::filesystem::path> saveFolder;
    DeviceInfo device = ReadDevice();
    bool paused = false;
    bool focus = true;
    bool quitting = false;
    Event<bool> pauseChanged;
    Event<bool> focusChanged;
    Event<QuitRequest&> quitRequested;
    std::function<bool(std::string_view)> urlOpener;
    std::atomic<bool> releasing = false;  ///< `ReleaseFreedMemoryAside`'s thread has not finished
    std::jthread releaser;                ///< last, so that it is joined before the rest goes
};

Global<State> state;

}  // namespace

const CommandLine& Arguments() { return state->commandLine; }

bool HasArgument(std::string_view argument) { return state->commandLine.Has(argument); }

const std::filesystem::path& DataFolder() { return state->dataFolder; }

const std::filesystem::path& SaveFolder() {
    if (!state->saveFolder) {
        std::filesystem::path folder = SaveFolderPath();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::Error("the save folder {} cannot be made: {}", folder.string(), error.message());
            static std::filesystem::path unusable;
            unusable = folder;
            return unusable;  // asked again next time
        }
        state->saveFolder = std::move(folder);
    }
    return *state->saveFolder;
}

const DeviceInfo& Device() { return state->device; }

void SetScreenSize(glm::ivec2 size) { state->device.screenSize = size; }

void SetCursorLocked(bool locked) {
    // Without a window (the playtest tool, tests) there is no pointer to hold.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetMouseFocus() != nullptr) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    }
}

void SetDisplay(int refreshRate, float dpi, std::string graphics) {
    state->device.refreshRate = refreshRate;
    state->device.screenDpi = dpi;
    state->device.graphics = std::move(graphics);
}

Event<bool>& PauseChanged() { return state->pauseChanged; }
bool IsPaused() { return state->paused; }
void SetPaused(bool paused) {
    if (state->paused != paused) {
        state->paused = paused;
        state->pauseChanged.Raise(paused);
    }
}

Event<bool>& FocusChanged() { return state->focusChanged; }
bool HasFocus() { return state->focus; }
void SetFocus(bool focus) {
    if (state->focus != focus) {
        state->focus = focus;
        state->focusChanged.Raise(focus);
    }
}

Event<QuitRequest&>& QuitRequested() { return state->quitRequested; }

bool RequestQuit() {
    QuitRequest request;
    // A listener that throws is logged and does not veto.
    CallLogged("quit request", [&] { state->quitRequested.Raise(request); });
    if (request.IsVetoed()) {
        Log::Info("quitting was vetoed");
        return false;
    }
    state->quitting = true;
    return true;
}

bool IsQuitting() { return state->quitting; }

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    // Freed chunks below a live one cannot be given back by moving the top of the heap, and each worker thread's
    // arena keeps its own; this returns every whole free page of all of them.
    malloc_trim(0);
#endif
}

void ReleaseFreedMemoryAside() {
#if defined(__GLIBC__)
    if (state->releasing.exchange(true)) {
        return;
    }
    if (state->releaser.joinable()) {
        state->releaser.join();  // done with its pages, as its flag says: only the thread's own end is left
    }
    state->releaser = std::jthread([&releasing = state->releasing] {
        malloc_trim(0);
        releasing = false;
    });
#endif
}

bool OpenUrl(std::string_view url) {
    bool plain = !url.empty() && std::ranges::none_of(url, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (!plain) {
        Log::Warning("the link \"{}\" is not opened: it is empty or holds control characters", url);
        return false;
    }
    if (state->urlOpener) {
        return state->urlOpener(url);
    }
    std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("the link {} could not be opened: {}", text, SDL_GetError());
        return false;
    }
    return true;
}

void SetUrlOpener(std::function<bool(std::string_view url)> opener) { state->urlOpener = std::move(opener); }

void SetUp(CommandLine commandLine, std::filesystem::path dataFolder) {
    state->commandLine = std::move(commandLine);
    state->dataFolder = std::move(dataFolder);
#if defined(__GLIBC__)
    // One fixed threshold for blocks the allocator maps on their own. Left to itself it raises the threshold at the
    // first large free (a sound bank, a cell), and whether a drive's cells then land in its heaps or in mappings
    // depends on how the frees fell: the next drive would hold some 15 MB more in one run and not in another.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace Engine::App
