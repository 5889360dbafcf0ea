/*
 * Opens an SDL window with an OpenGL ES context and keeps track of which context is live. Open
 * does the whole setup and hands out a finished device or none; the destructor takes the context
 * and the window down again. Each device gets an id of its own, and GPU copies such as meshes and
 * textures compare theirs with LiveContext before they free anything. Problem runs the same path
 * on a small hidden window just to collect the error.
 */
#include "engine/render/RenderDevice.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <atomic>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/render/GpuInternal.h"

namespace Engine {

namespace {

// Never reset: an id must not come back while GPU copies may still carry it.
std::atomic<uint32_t> nextContext{1};
// 0 while no context is live; ids start at 1, so 0 is no device's id.
std::atomic<uint32_t> liveContext{0};

// glGetString may return null, from which a std::string must not be built.
std::string Text(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : "?"; }

}  // namespace

uint32_t LiveContext() { return liveContext.load(); }

std::unique_ptr<RenderDevice> RenderDevice::Open(const Settings& settings, std::string& error) {
    // Video stays up once started, and the OpenGL library loaded: restarting the driver for every window, as tests
    // do, costs time and leaves the driver's own allocations behind.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("No display could be opened ({}). Without one, set SDL_VIDEODRIVER=offscreen.", SDL_GetError());
        return nullptr;
    }
    // SDL counts the loads of the library, so this one, made once per process, keeps it in memory
    // after the last window closes.
    static const bool libraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)libraryLoaded;
    // Set before the window is made, as SDL reads these when it creates the window and the
    // context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, settings.width), std::max(1, settings.height), flags);
    if (window == nullptr) {
        error = fmt::format("No window could be opened: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = fmt::format("OpenGL ES 3.0 is not available: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Stays 0 if the context is too old to know this query, so that case fails the check too.
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = fmt::format("OpenGL ES 3.0 is not available: only {}", Text(glGetString(GL_VERSION)));
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // From here on the device's destructor cleans up; the failures above had to do so by hand.
    auto device = std::make_unique<RenderDevice>(Token{});
    device->window = window;
    device->context = context;
    device->renderer = Text(glGetString(GL_RENDERER));
    device->vendor = Text(glGetString(GL_VENDOR));
    device->description = Text(glGetString(GL_VERSION)) + " | " + device->renderer;
    int minor = 0;
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    device->shaderLevel = major * 10 + minor;
    device->contextId = nextContext++;
    liveContext = device->contextId;
    Log::Info("Graphics: {}", device->description);
    return device;
}

std::string RenderDevice::Problem() {
    Settings probe;
    probe.width = 16;
    probe.height = 16;
    probe.hidden = true;
    probe.resizable = false;
    std::string error;
    // The probe becomes the live context and leaves 0 behind when it closes, so this belongs
    // before the real device is opened.
    auto device = Open(probe, error);
    return device ? std::string() : error;
}

RenderDevice::~RenderDevice() {
    // Only its own id is cleared: a newer device opened meanwhile stays the live one.
    if (liveContext == contextId) {
        liveContext = 0;  // GPU copies made in this context are not freed from now on, only made anew
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
}

glm::ivec2 RenderDevice::DrawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &size.x, &size.y);
    // At least 1 by 1 even when the window reports no area, so that buffers can be sized from it.
    return glm::max(size, glm::ivec2(1));
}

float RenderDevice::Dpi() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.0f)) {
        return 0.0f;
    }
    return diagonal;
}

glm::ivec2 RenderDevice::WindowSize() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), &size.x, &size.y);
    return size;
}

void RenderDevice::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }

}  // namespace Engine
