#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/Image.h"

namespace Engine {

struct GpuTexture;

/// An image for materials, or a render target that a camera draws into. A render target keeps its last image
/// until a camera draws into it again, so a mirror whose camera is off this frame still shows something.
/// The pixels reach the GPU when first drawn, and the image then lets its pixels go (it keeps its size): nothing
/// reads them again, and the driver holds its own copy. To change a texture, give it a new image and `MarkChanged`.
class Texture {
public:
    Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    [[nodiscard]] static std::shared_ptr<Texture> FromImage(Image image, std::string name);
    /// Reads a PNG file; null (with an error that names the file) when it is missing or damaged.
    [[nodiscard]] static std::shared_ptr<Texture> Load(const std::string& path);
    /// A colour target with depth, `width` x `height` px.
    [[nodiscard]] static std::shared_ptr<Texture> RenderTarget(int width, int height, std::string name);

    std::string name;
    Image image;         ///< empty for a render target; without pixels once uploaded
    bool repeat = true;  ///< wrap at the edges, else clamp
    bool smooth = true;  ///< bilinear with mipmaps, else nearest

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    [[nodiscard]] bool IsRenderTarget() const { return renderTarget; }
    /// A render target drops its image and takes the new size at its next use.
    void Resize(int newWidth, int newHeight);
    void MarkChanged() { ++version; }
    [[nodiscard]] uint32_t Version() const { return version; }
    /// Frees the image's pixels, for the renderer once they are on the GPU.
    void LetPixelsGo();
    /// True once after `LetPixelsGo`, for a renderer that wants the pixels again (a new device) and must say why
    /// it draws white.
    [[nodiscard]] bool ForgetLetGoPixels() { return std::exchange(pixelsLetGo, false); }

    std::unique_ptr<GpuTexture> gpu;

private:
    int width = 0;
    int height = 0;
    bool renderTarget = false;
    bool pixelsLetGo = false;
    uint32_t version = 1;
};

}  // namespace Engine
