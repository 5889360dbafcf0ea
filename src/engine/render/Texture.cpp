/*
 * Builds textures on the CPU side only: the factories fill in size, name and flags and leave `gpu`
 * empty.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/render/GpuInternal.h"

namespace Engine {

// Defined here because `unique_ptr` needs the full `GpuTexture` to delete it, and the header only
// declares that type.
Texture::Texture() = default;
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
    auto texture = std::make_shared<Texture>();
    texture->width = image.width;
    texture->height = image.height;
    texture->image = std::move(image);
    texture->name = std::move(name);
    return texture;
}

void Texture::LetPixelsGo() {
    // Swapping with an empty vector gives the memory back; `clear()` would keep the capacity.
    std::vector<uint8_t>().swap(image.pixels);
    pixelsLetGo = true;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto image = Image::Load(path);
    if (!image) {
        return nullptr;
    }
    return FromImage(std::move(*image), path);
}

std::shared_ptr<Texture> Texture::RenderTarget(int width, int height, std::string name) {
    auto texture = std::make_shared<Texture>();
    // A side is at least 1 px: 0 x 720 becomes 1 x 720.
    texture->width = std::max(1, width);
    texture->height = std::max(1, height);
    texture->renderTarget = true;
    texture->repeat = false;
    texture->name = std::move(name);
    return texture;
}

void Texture::Resize(int newWidth, int newHeight) {
    width = std::max(1, newWidth);
    height = std::max(1, newHeight);
    MarkChanged();
}

}  // namespace Engine
