/*
 * Draws small RGBA pictures pixel by pixel, packs them into an atlas and encodes them as PNG.
 * Colours come in linear and are turned to sRGB bytes on storing and back on reading, so blending
 * happens in linear light. The shapes and the text all end in Blend, which reads a pixel, mixes
 * and stores it, whereas pasting and flipping move the stored bytes untouched. The atlas fixes the
 * place of a picture when it is added, so its UVs can be asked for at once and stay valid as more
 * pictures follow; composing comes after the last one.
 */
#include "kit/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "kit/Output.h"
#include "stb_image_write.h"

namespace Bake {

// The arithmetic is unsigned and wraps round, so negative coordinates are fine too. The low 16
// bits of the hash are divided by 65535, which makes both 0 and 1 possible results.
float Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

namespace {

// The standard sRGB curve with its straight piece near black. Clamping first keeps the result
// within a byte. A linear 0.5 gives about 0.735 and is stored as 188.
uint8_t ToSrgb(float linear) {
    float c = std::clamp(linear, 0.0f, 1.0f);
    float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(s * 255.0f));
}

// The inverse of ToSrgb: a byte that is read and stored again unchanged comes back the same.
float FromSrgb(uint8_t value) {
    float s = static_cast<float>(value) / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

/// Rows of five bits, top row first.
struct Glyph {
    char c;
    // Text tests bit 0x10 for the leftmost column and 0x01 for the fifth.
    std::array<uint8_t, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Small letters are drawn as capitals, since the table has no others. Returns null for a character
// without a glyph.
const Glyph* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const auto& glyph : kGlyphs)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

}  // namespace

// The pixels get their size before the body runs, because Set writes straight into them.
Image::Image(int width, int height, const glm::vec4& fill) : width(width), height(height), pixels(static_cast<size_t>(width * height * 4)) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, fill);
}

// Outside the picture the answer is transparent black, so callers may read past an edge. Alpha is
// stored as a plain fraction, without the sRGB curve.
glm::vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return glm::vec4(0.0f);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {FromSrgb(p[0]), FromSrgb(p[1]), FromSrgb(p[2]), static_cast<float>(p[3]) / 255.0f};
}

void Image::Set(int x, int y, const glm::vec4& colour) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Rows lie one after another with four bytes a pixel: in a picture 10 wide, pixel (3, 2)
    // starts at (2 * 10 + 3) * 4 = 92.
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToSrgb(colour.r);
    p[1] = ToSrgb(colour.g);
    p[2] = ToSrgb(colour.b);
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(colour.a, 0.0f, 1.0f) * 255.0f));
}

void Image::Blend(int x, int y, const glm::vec4& colour, float cover) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Half-covering white over opaque black gives a linear 0.5, stored as 188. Alpha fills up what
    // is left: 0.5 over 0.5 makes 0.75.
    float a = std::clamp(colour.a * cover, 0.0f, 1.0f);
    glm::vec4 under = At(x, y);
    glm::vec4 result(glm::vec3(under) * (1.0f - a) + glm::vec3(colour) * a, under.a + a * (1.0f - under.a));
    Set(x, y, result);
}

// Clips the loops to the picture: with x = -2 and w = 5, columns 0 to 2 are drawn. The pixels are
// blended, so a colour with an alpha below 1 tints what is there.
void Image::FillRect(int x, int y, int w, int h, const glm::vec4& colour) {
    for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width, x + w); ++i)
            Blend(i, j, colour);
}

void Image::FillCircle(float cx, float cy, float radius, const glm::vec4& colour, float inner) {
    // The box is a pixel wider than the disc to take in its soft edge. Pixels of it outside the
    // picture are dropped by Blend.
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Distances run from the pixel's centre, and the edge fades over one pixel: with a
            // radius of 3, cover is 1 at a distance of 2.5, a half at 3 and 0 at 3.5. A ring fades
            // the same way at its inner edge, and the smaller cover counts.
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (inner > 0.0f)
                cover = std::min(cover, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            if (cover > 0.0f)
                Blend(x, y, colour, cover);
        }
    }
}

void Image::Line(glm::vec2 from, glm::vec2 to, float lineWidth, const glm::vec4& colour) {
    glm::vec2 lo = glm::min(from, to) - lineWidth, hi = glm::max(from, to) + lineWidth;
    glm::vec2 d = to - from;
    // The lower limit avoids a division by zero when both ends are the same point; the line is
    // then a round dot.
    float length2 = std::max(glm::dot(d, d), 1e-8f);
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
        for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
            glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Where along the line the nearest point lies, 0 at `from` and 1 at `to`. Clamping
            // makes the distance beyond an end run to that end, which rounds it off.
            float t = std::clamp(glm::dot(p - from, d) / length2, 0.0f, 1.0f);
            float distance = glm::distance(p, from + d * t);
            float cover = std::clamp(lineWidth * 0.5f - distance + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f)
                Blend(x, y, colour, cover);
        }
    }
}

// A letter takes five columns and a gap of one, and the last gap is not counted: three letters at
// scale 2 are 3 * 12 - 2 = 34 wide.
int Image::TextWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

int Image::Text(int x, int y, std::string_view text, int scale, const glm::vec4& colour) {
    int cursor = x;
    for (char c : text) {
        if (const Glyph* glyph = FindGlyph(c)) {
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if (glyph->rows[row] & (0x10 >> column))
                        FillRect(cursor + column * scale, y + row * scale, scale, scale, colour);
        }
        // Characters without a glyph advance as well, so they leave a blank and the width agrees
        // with TextWidth.
        cursor += 6 * scale;
    }
    return cursor - x - scale;
}

// Replaces the pixels, alpha included, without blending. What falls outside this picture is left
// out.
void Image::Paste(const Image& other, int x, int y) {
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < width && y + j < height)
                std::copy_n(&other.pixels[(static_cast<size_t>(j) * other.width + i) * 4], 4,
                            &pixels[(static_cast<size_t>(y + j) * width + x + i) * 4]);
}

// Swaps rows in pairs from the outside in. With five rows, 0 goes with 4 and 1 with 3, and the
// middle one stays.
void Image::FlipRows() {
    const auto row = static_cast<size_t>(width) * 4;
    for (int j = 0; j < height / 2; ++j)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(j * row), pixels.begin() + static_cast<std::ptrdiff_t>((j + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - j) * row));
}

void Image::WritePng(const std::filesystem::path& path) const {
    // Encoded in memory and written by us: the library's own file writer does not say whether all of it got there.
    std::string bytes;
    // It captures nothing, so that it converts to the plain function pointer stb wants; the string
    // reaches it through `into`. Each piece is appended, as the encoder may deliver in several
    // calls.
    auto append = [](void* into, void* data, int size) {
        static_cast<std::string*>(into)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (width <= 0 || height <= 0 || !stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4))
        throw std::runtime_error(fmt::format("cannot write the picture {}", path.string()));
    WriteFile(path, bytes);
}

void Atlas::Add(const std::string& name, const Image& image) {
    // A border round each keeps filtering from bleeding between neighbours: a pixel on a plain atlas, a grid's width
    // on one that keeps its pictures on its grid, and each place a whole number of grid cells.
    const int border = grid > 1 ? grid : 1;
    // Length plus both borders, rounded up to whole grid cells. A length of 30 takes 32 with a
    // grid of 1; with a grid of 4 it is 30 + 8 = 38, rounded up to 40.
    auto cells = [&](int length) { return (length + 2 * border + grid - 1) / grid * grid; };
    int w = cells(image.Width()), h = cells(image.Height());
    // Pictures stand in rows from left to right. When one does not fit, a new row starts below the
    // tallest of the current row, and earlier rows are not filled up later.
    if (shelfX + w > size) {
        shelfX = 0;
        shelfY += shelfHeight;
        shelfHeight = 0;
    }
    if (w > size || shelfY + h > height)
        throw std::runtime_error(fmt::format("the atlas of {} pixels has no room for {}", size, name));
    // Keeps a copy of the picture for Compose. The place recorded is that of the picture itself,
    // inside its border. A name added again replaces the earlier entry.
    places[name] = {shelfX + border, shelfY + border, image.Width(), image.Height(), image};
    shelfX += w;
    shelfHeight = std::max(shelfHeight, h);
}

glm::vec2 Atlas::Map(const std::string& name, glm::vec2 uv) const {
    auto found = places.find(name);
    if (found == places.end())
        throw std::runtime_error(fmt::format("the atlas holds no picture {}", name));
    const Place& p = found->second;
    // Half a pixel in from the border, so that a UV of 0 or 1 stays inside the entry.
    float u = (static_cast<float>(p.x) + 0.5f + std::clamp(uv.x, 0.0f, 1.0f) * static_cast<float>(p.w - 1)) / static_cast<float>(size);
    // Divided by the height, which may differ from the width. For a picture 30 high at y = 1 in an
    // atlas 512 high, v runs from 1.5 / 512 to 30.5 / 512, the centres of its first and last rows.
    float v = (static_cast<float>(p.y) + 0.5f + std::clamp(uv.y, 0.0f, 1.0f) * static_cast<float>(p.h - 1)) / static_cast<float>(height);
    return {u, v};
}

Image Atlas::Compose() const {
    // Mid grey remains wherever no picture lies, the borders included.
    Image result(size, height, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    for (const auto& [name, place] : places)
        result.Paste(place.image, place.x, place.y);
    return result;
}

}  // namespace Bake
