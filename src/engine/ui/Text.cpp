#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace Engine {

TextStyle Text::Style(float at) const {
    TextStyle style;
    style.font = font;
    style.icons = icons;
    style.weight = weight;
    style.size = at;
    style.colour = colour;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    style.richText = richText;
    style.sprites = sprites;
    return style;
}

Text::Key Text::MakeKey(glm::vec2 box) const {
    return {text, font.get(), weight, size, alignment, wrap, richText, lineSpacing, shrinkToFit, minSize, sprites.get(), box, colour};
}

const TextLayoutResult& Text::Layout() {
    glm::vec2 box = Rect().Size();
    Key key = MakeKey(box);
    if (laidKey && *laidKey == key) {
        return laid;
    }
    constexpr float kNone = std::numeric_limits<float>::infinity();
    // NOLINTNEXTLINE(bugprone-narrowing-conversions): infinity is a float; no narrowing happens
    auto at = [&](float s) { return LayoutText(text, Style(s), wrap ? box.x : kNone, box.x); };
    auto fits = [&](const TextLayoutResult& r) { return r.size.y <= box.y + 0.5f && r.size.x <= box.x + 0.5f; };
    laid = at(size);
    if (shrinkToFit && !fits(laid) && minSize < size) {
        // The largest whole size that fits, found by halving.
        float low = std::max(1.0f, minSize);
        float high = size;
        TextLayoutResult best = at(low);
        if (fits(best)) {
            while (high - low > 0.5f) {
                float mid = std::floor((low + high) * 0.5f);
                if (mid <= low) {
                    break;
                }
                TextLayoutResult trial = at(mid);
                if (fits(trial)) {
                    low = mid;
                    best = std::move(trial);
                } else {
                    high = mid;
                }
            }
        }
        laid = std::move(best);
    }
    laidKey = key;
    return laid;
}

std::array<glm::vec3, 4> Text::CentredSpanCorners(const RectTransform& rect) {
    glm::vec3 corners[4];
    rect.WorldCorners(corners);
    const float width = rect.Size().x;
    const float used = width > 0.0f ? std::clamp(CalculateLayout(0, rect).preferred / width, 0.0f, 1.0f) : 1.0f;
    const glm::vec3 middle = (corners[0] + corners[3]) * 0.5f;
    const glm::vec3 half = (corners[3] - corners[0]) * (0.5f * used);
    const glm::vec3 up = corners[1] - corners[0];
    return {middle - half, middle + half, middle - half + up, middle + half + up};
}

LayoutSizes Text::CalculateLayout(int axis, const RectTransform& self) {
    if (axis == 0) {
        Key key = MakeKey({0.0f, 0.0f});
        if (!naturalKey || !(*naturalKey == key)) {
            natural = LayoutText(text, Style(size), std::numeric_limits<float>::infinity(), 0.0f).size;
            // A wrapping text is never squeezed below its widest word, so that a word is not broken letter by
            // letter while room is left elsewhere; a word longer than a dozen letters' widths may still break. (The
            // layout makes a wrapping text as tall as its lines, so shrinking to fit never comes to its rescue.)
            unbreakable = wrap ? std::min(LongestUnbreakable(text, Style(size)), size * kLongestWordEms) : 0.0f;
            naturalKey = key;
        }
        return {std::ceil(unbreakable), std::ceil(natural.x), 0.0f};
    }
    float width = self.Size().x;
    bool wrapped = wrap && width > 0.0f;
    Key key = MakeKey({wrapped ? width : 0.0f, -1.0f});
    if (!heightKey || !(*heightKey == key)) {
        float limit = wrapped ? width : std::numeric_limits<float>::infinity();
        preferredHeight = std::ceil(LayoutText(text, Style(size), limit, wrapped ? width : 0.0f).size.y);
        heightKey = key;
    }
    return {0.0f, preferredHeight, 0.0f};
}

glm::vec2 Text::Offset(const TextLayoutResult& layout) const {
    Engine::Rect rect = Rect().LocalRect();
    float fraction = LayoutGroup::AlignmentFraction(alignment, 1);
    float top = rect.max.y - (rect.Height() - layout.size.y) * fraction;
    return {rect.min.x, top};
}

Engine::Rect Text::CaretRect(size_t byte) {
    const TextLayoutResult& layout = Layout();
    glm::vec2 offset = Offset(layout);
    float shown = layout.appliedSize;
    if (layout.lines.empty()) {
        return {offset + glm::vec2(0.0f, -shown * 1.2f), offset + glm::vec2(2.0f, 0.0f)};
    }
    // The glyph at or after the byte gives the place; past the end, the end of the last line.
    const TextLine* line = &layout.lines.back();
    float x = line->left + line->width;
    for (const auto& g : layout.glyphs) {
        if (g.byte >= byte) {
            line = &layout.lines[static_cast<size_t>(g.line)];
            x = g.origin.x;
            break;
        }
    }
    return {offset + glm::vec2(x - 1.0f, line->bottom), offset + glm::vec2(x + 1.0f, line->top)};
}

void Text::Populate(MeshBuilder& mesh, float rasterScale) {
    const TextLayoutResult& layout = Layout();
    glm::vec2 offset = Offset(layout);
    glm::vec4 tint = Tint();
    float scale = std::max(0.05f, rasterScale);
    // The ring is each letter drawn again round itself, on two circles so that it closes at its corners; all of it
    // goes down before the first letter, so that no letter's ring covers its neighbour.
    std::vector<glm::vec2> ring;
    if (outlineWidth > 0.0f && outlineColour.a > 0.0f) {
        constexpr int kAround = 12;
        for (float radius : {outlineWidth, outlineWidth * 0.5f}) {
            for (int i = 0; i < kAround; ++i) {
                const float angle = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(kAround);
                ring.push_back(radius * glm::vec2(std::cos(angle), std::sin(angle)));
            }
        }
    }
    auto letters = [&](std::span<const glm::vec2> around, bool outline) {
        for (const auto& g : layout.glyphs) {
            glm::vec4 c = outline ? glm::vec4(glm::vec3(outlineColour), outlineColour.a * g.colour.a) * tint : g.colour * tint;
            if (g.font == nullptr) {
                if (g.sprite.IsValid() && !outline) {
                    Engine::Rect r{offset + g.origin + g.spriteRect.min, offset + g.origin + g.spriteRect.max};
                    mesh.Quad(r, g.sprite.uvMin, g.sprite.uvMax, c, g.sprite.texture);
                }
                continue;
            }
            int pixels = static_cast<int>(std::lround(g.size * scale));
            const Font::GlyphImage& image = g.font->Rasterise(g.weight, g.glyph, pixels, mesh.InScene());
            if (!image.sprite.IsValid()) {
                continue;
            }
            // Scale the bitmap back to units; the pen is put on a whole pixel so that glyphs stay crisp.
            glm::vec2 pen = offset + g.origin;
            pen = glm::round(pen * scale) / scale;
            glm::vec2 size = image.sprite.pixelSize / scale;
            glm::vec2 min = pen + glm::vec2(image.bearing.x, image.bearing.y - image.sprite.pixelSize.y) / scale;
            for (glm::vec2 by : around) {
                mesh.Quad({min + by, min + by + size}, image.sprite.uvMin, image.sprite.uvMax, c, image.sprite.texture, !outline);
            }
        }
    };
    if (!ring.empty()) {
        letters(ring, true);
    }
    const glm::vec2 still(0.0f);
    letters(std::span(&still, 1), false);
}

}  // namespace Engine
