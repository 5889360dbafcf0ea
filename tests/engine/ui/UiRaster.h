/*
 * Walks the screen batches of a draw list in order, fills their triangles at pixel centres and
 * blends each result over what the picture already holds. Draw interpolates uv and colour between
 * the corners and multiplies in the texture colour that Sample returns. The picture is the only
 * state kept between calls, so a second Draw paints on top of the first.
 */
#pragma once

// Draws an interface draw list on the CPU, so that tests can look at pixels without a GPU, and writes PNG files.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/DrawList.h"

namespace UiTest {

/// RGBA floats, rows bottom to top like the screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<glm::vec4> pixels;

    Picture(int w, int h, glm::vec4 background) : width(w), height(h), pixels(static_cast<size_t>(w) * h, background) {}
    // The coordinates must lie inside the picture, as nothing checks them here.
    [[nodiscard]] glm::vec4 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    /// 0 to 255 per channel.
    [[nodiscard]] glm::ivec4 Bytes(int x, int y) const { return glm::ivec4(glm::clamp(At(x, y), 0.0f, 1.0f) * 255.0f + 0.5f); }
};

inline glm::vec4 Sample(const Engine::Bitmap& b, glm::vec2 uv) {
    // Texel centres sit at halves, hence the shift: on a width of 4, u = 0.375 gives exactly texel
    // 1 with no mixing.
    glm::vec2 p = uv * glm::vec2(b.Width(), b.Height()) - 0.5f;
    glm::ivec2 i = glm::ivec2(glm::floor(p));
    glm::vec2 f = p - glm::vec2(i);
    auto at = [&](int x, int y) {
        // Neighbours may fall one outside the bitmap, so the edge texel is repeated; u = 0 asks
        // for texels -1 and 0 and gets 0 twice.
        x = std::clamp(x, 0, b.Width() - 1);
        y = std::clamp(y, 0, b.Height() - 1);
        return glm::vec4(b.At(x, y)) / 255.0f;
    };
    return glm::mix(glm::mix(at(i.x, i.y), at(i.x + 1, i.y), f.x), glm::mix(at(i.x, i.y + 1), at(i.x + 1, i.y + 1), f.x), f.y);
}

inline void Draw(Picture& picture, const Engine::DrawList& list) {
    for (const auto& batch : list.screenBatches) {
        // An incomplete last triangle is dropped, and so is one that would read past the end of
        // the indices.
        for (uint32_t t = batch.firstIndex; t + 3 <= batch.firstIndex + batch.indexCount && t + 2 < list.indices.size(); t += 3) {
            const Engine::UiVertex& a = list.vertices[list.indices[t]];
            const Engine::UiVertex& b = list.vertices[list.indices[t + 1]];
            const Engine::UiVertex& c = list.vertices[list.indices[t + 2]];
            glm::vec2 p0(a.position), p1(b.position), p2(c.position);
            // Twice the signed area. The weights below are divided by it with its sign, so both
            // windings are filled.
            float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
            if (std::abs(area) < 1e-8f) {
                continue;
            }
            glm::vec2 lo = glm::floor(glm::min(p0, glm::min(p1, p2)));
            glm::vec2 hi = glm::ceil(glm::max(p0, glm::max(p1, p2)));
            int x0 = std::max(0, int(lo.x)), y0 = std::max(0, int(lo.y));
            int x1 = std::min(picture.width - 1, int(hi.x)), y1 = std::min(picture.height - 1, int(hi.y));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    glm::vec2 p(x + 0.5f, y + 0.5f);
                    float w0 = ((p1.x - p.x) * (p2.y - p.y) - (p2.x - p.x) * (p1.y - p.y)) / area;
                    float w1 = ((p2.x - p.x) * (p0.y - p.y) - (p0.x - p.x) * (p2.y - p.y)) / area;
                    float w2 = 1.0f - w0 - w1;
                    // The small tolerance keeps rounding from opening gaps along an edge that two
                    // triangles share.
                    if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) {
                        continue;
                    }
                    glm::vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                    glm::vec4 colour = (glm::vec4(a.colour) * w0 + glm::vec4(b.colour) * w1 + glm::vec4(c.colour) * w2) / 255.0f;
                    glm::vec4 s = Sample(*batch.texture, uv) * colour;
                    glm::vec4& d = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                    // Source over destination with straight alpha: white at alpha 0.5 over opaque
                    // black gives 0.5 grey, and alpha 0.5 + 1 * 0.5 = 1.
                    d = glm::vec4(glm::vec3(s) * s.a + glm::vec3(d) * (1.0f - s.a), s.a + d.a * (1.0f - s.a));
                }
            }
        }
    }
}

bool WritePng(const Picture& picture, const std::string& path);

}  // namespace UiTest
