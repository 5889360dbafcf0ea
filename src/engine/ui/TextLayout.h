#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace Engine {

/// Named pictures that rich text shows inline with `<sprite name="...">`.
using SpriteSheet = std::map<std::string, Sprite, std::less<>>;

/// What a text is set in.
struct TextStyle {
    std::shared_ptr<Font> font;
    std::shared_ptr<Font> icons;  ///< for `<icon=name>`
    FontWeight weight = FontWeight::Regular;
    float size = 32.0f;  ///< units, the em of the font
    glm::vec4 colour{1.0f};
    Alignment alignment = Alignment::TopLeft;
    float lineSpacing = 1.0f;  ///< times the font's line height
    /// Reads the tags `<b>`, `<color=#RRGGBB[AA]>`, `<size=N>` or `<size=N%>` with their closing tags, and the
    /// inline `<icon=name>` and `<sprite name="name">`. Unknown tags stay as text.
    bool richText = true;
    std::shared_ptr<const SpriteSheet> sprites;
};

/// One glyph or inline picture, placed relative to the top left of the text's box (y up, so baselines are below 0).
struct PlacedGlyph {
    Font* font = nullptr;  ///< none for an inline sprite
    FontWeight weight = FontWeight::Regular;
    uint32_t glyph = 0;
    float size = 0.0f;       ///< units
    glm::vec2 origin{0.0f};  ///< pen on the baseline
    glm::vec4 colour{1.0f};
    Sprite sprite;  ///< inline sprites only
    Rect spriteRect;
    size_t byte = 0;  ///< where it came from in the source text
    int line = 0;
};

struct TextLine {
    float baseline = 0.0f;  ///< y of the baseline, below the top (negative)
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float width = 0.0f;
    size_t firstByte = 0;
};

/// A laid out text.
struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    glm::vec2 size{0.0f};  ///< of the longest line, and of all lines
    float appliedSize = 0.0f;
};

/// Breaks lines where `wrapWidth` says (infinity for none: only at line breaks) and aligns each line in
/// `boxWidth`. Lines break after spaces and hyphens; a word wider than a line is broken where it must be.
[[nodiscard]] TextLayoutResult LayoutText(std::string_view source, const TextStyle& style, float wrapWidth, float boxWidth);

/// The width of the widest piece that no line break may split: a word, or a part of one up to a hyphen.
[[nodiscard]] float LongestUnbreakable(std::string_view source, const TextStyle& style);

/// The text without its tags, as it reads.
[[nodiscard]] std::string StripRichText(std::string_view source);

/// Characters, not bytes, of UTF-8 text.
[[nodiscard]] size_t Utf8Length(std::string_view text);

}  // namespace Engine
