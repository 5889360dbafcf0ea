/*
 * Turns encoded image bytes into 8-bit RGBA pixels, reads and changes them one by one, and writes
 * them out as PNG. Loading from a path only gathers the file's bytes and passes them to the
 * in-memory decoder, so both ways in give the same pixel layout. A failure is logged and comes
 * back as an empty optional or false.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace Engine {

glm::vec4 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return glm::vec4(0.0f);
    }
    // The cast comes first so that the product is worked out in size_t, not int. In an image 10 px
    // wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::SetPixel(int x, int y, const glm::vec4& colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    for (int c = 0; c < 4; ++c) {
        // Clamping first keeps the rounded value within a byte: 0.5 becomes 128, and 1.7 becomes
        // 255 instead of wrapping.
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
    }
}

std::optional<Image> Image::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open the image {}", path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, path);
}

std::optional<Image> Image::Decode(std::span<const uint8_t> bytes, const std::string& name) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb_image give four channels whatever the file holds, which the copy below
    // and the pixel indexing count on.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Error("The image {} is damaged or not an image: {}", name, stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

bool Image::SavePng(const std::string& path) const {
    // Emptiness is tested first, so a negative size never reaches the unsigned product; the byte
    // count must match because the writer reads height rows of width * 4 bytes.
    if (Empty() || pixels.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Cannot write {}: the image is empty", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        Log::Error("Cannot write the image {}", path);
        return false;
    }
    return true;
}

}  // namespace Engine
