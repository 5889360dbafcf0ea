#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace Engine {

/// The window and its OpenGL ES 3.0 context. Without a display, SDL's offscreen video driver
/// (`SDL_VIDEODRIVER=offscreen`) gives a context all the same; tests and tools draw into the renderer's own
/// buffers and read them back.
class RenderDevice {
public:
    struct Settings {
        std::string title = "Kelvor";
        int width = 1280;  ///< window units
        int height = 720;  ///< window units
        bool resizable = true;
        bool hidden = false;  ///< for tools and tests that only read pictures back
        bool vsync = true;
    };

    /// Opens the window and the context; on failure gives null and puts one line saying why into `error`.
    [[nodiscard]] static std::unique_ptr<RenderDevice> Open(const Settings& settings, std::string& error);
    /// Empty when a window with an OpenGL ES 3.0 context can be opened here; otherwise one line for the player.
    [[nodiscard]] static std::string Problem();

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    ~RenderDevice();

    /// In pixels, which is more than the window's units on a high-density screen.
    [[nodiscard]] glm::ivec2 DrawableSize() const;
    [[nodiscard]] glm::ivec2 WindowSize() const;
    /// Shows the frame that the renderer put on the screen.
    void Present();
    /// "OpenGL ES 3.2 Mesa ... | llvmpipe ...", for the log.
    [[nodiscard]] const std::string& Description() const { return description; }
    /// The graphics device as its driver names it: "llvmpipe (LLVM 15.0.6, 256 bits)", and its maker: "Mesa".
    [[nodiscard]] const std::string& Renderer() const { return renderer; }
    [[nodiscard]] const std::string& Vendor() const { return vendor; }
    /// The OpenGL ES version of the context times ten: 30, 31 or 32.
    [[nodiscard]] int ShaderLevel() const { return shaderLevel; }
    /// Dots per inch of the display the window is on; 0 when the display does not say (as without one).
    [[nodiscard]] float Dpi() const;
    /// The SDL window, for the input and interface layers (an `SDL_Window*`).
    [[nodiscard]] void* NativeWindow() const { return window; }

private:
    struct Token {};

public:
    explicit RenderDevice(Token) {}

private:
    void* window = nullptr;
    void* context = nullptr;
    uint32_t contextId = 0;
    std::string description;
    std::string renderer;
    std::string vendor;
    int shaderLevel = 30;
};

}  // namespace Engine
