#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Bake {

/// A small, repeatable hash for texture grain: 0 to 1 for each whole (x, y) and seed.
[[nodiscard]] float Grain(int x, int y, int seed);

/// An 8-bit RGBA picture with the few drawing operations that the bake's textures need. Colours are given as
/// linear 0..1 values and stored as sRGB.
class Image {
public:
    Image() = default;
    Image(int width, int height, const glm::vec4& fill = glm::vec4(0.0f));

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    [[nodiscard]] const std::vector<uint8_t>& Pixels() const { return pixels; }
    [[nodiscard]] glm::vec4 At(int x, int y) const;  ///< linear

    void Set(int x, int y, const glm::vec4& colour);
    /// Blends `colour` over the pixel by its alpha times `cover`.
    void Blend(int x, int y, const glm::vec4& colour, float cover = 1.0f);
    void FillRect(int x, int y, int w, int h, const glm::vec4& colour);
    /// A disc, anti-aliased; with `inner` > 0 a ring.
    void FillCircle(float cx, float cy, float radius, const glm::vec4& colour, float inner = 0.0f);
    void Line(glm::vec2 from, glm::vec2 to, float width, const glm::vec4& colour);
    /// Capital letters, digits and a few signs in a 5 x 7 pixel face, each pixel `scale` big. Returns the width.
    int Text(int x, int y, std::string_view text, int scale, const glm::vec4& colour);
    [[nodiscard]] static int TextWidth(std::string_view text, int scale);
    void Paste(const Image& other, int x, int y);
    /// Turns the picture upside down: the bottom row first, as a camera's own picture is stored.
    void FlipRows();

    /// Writes a PNG; throws on failure.
    void WritePng(const std::filesystem::path& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

/// Many small pictures in one texture, so that a model needs one textured material. A UV inside [0, 1] of an
/// entry maps into its place with `Map`.
class Atlas {
public:
    explicit Atlas(int size = 512) : size(size), height(size) {}
    /// A wider atlas than it is high, `size` across and `height` up. With a `grid` over 1 each picture's corner
    /// stands on a multiple of it, with as wide a border free round it: down to the level of the texture's mipmaps
    /// that is `grid` times smaller, each of its own pixels then keeps whole and apart from its neighbours', so that
    /// letters drawn at twice the size they are read at stay as sharp at half size as they were drawn.
    Atlas(int size, int height, int grid = 1) : size(size), height(height), grid(grid) {}
    /// Places `image`; throws when it does not fit.
    void Add(const std::string& name, const Image& image);
    [[nodiscard]] glm::vec2 Map(const std::string& name, glm::vec2 uv) const;
    [[nodiscard]] Image Compose() const;
    [[nodiscard]] bool Has(const std::string& name) const { return places.contains(name); }

private:
    struct Place {
        int x, y, w, h;
        Image image;
    };
    int size;
    int height;
    int grid = 1;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::map<std::string, Place> places;
};

}  // namespace Bake
