#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

/// Pixels in memory: 8-bit RGBA, rows from the top.
struct Image {
    int width = 0;                ///< px
    int height = 0;               ///< px
    std::vector<uint8_t> pixels;  ///< width * height * 4 bytes

    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    /// 0 to 1 per channel; (0, 0) is the top-left pixel. Out of range gives transparent black.
    [[nodiscard]] glm::vec4 Pixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& colour);

    /// Reads a PNG (or JPEG) file; a missing or damaged file logs an error naming it and gives nothing.
    [[nodiscard]] static std::optional<Image> Load(const std::string& path);
    /// The same from bytes in memory; `name` is what an error names.
    [[nodiscard]] static std::optional<Image> Decode(std::span<const uint8_t> bytes, const std::string& name);
    /// Writes a PNG; logs an error naming the file and returns false when it cannot.
    [[nodiscard]] bool SavePng(const std::string& path) const;
};

}  // namespace Engine
