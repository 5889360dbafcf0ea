#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace Engine {

/// Rich text in an element's rectangle: wrapped at its width, aligned in it, optionally shrunk until it fits.
/// On a world canvas it is text in 3D. Glyphs are rasterised for the size they cover on the screen.
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;  ///< UTF-8; rich-text tags as `TextStyle` lists
    std::shared_ptr<Font> font = Font::Interface();
    std::shared_ptr<Font> icons = Font::Icons();
    FontWeight weight = FontWeight::Regular;
    float size = 32.0f;  ///< units
    Alignment alignment = Alignment::TopLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    /// Shrinks the text, down to `minSize`, until it fits its rectangle.
    bool shrinkToFit = false;
    float minSize = 16.0f;  ///< units
    std::shared_ptr<const SpriteSheet> sprites;
    /// A ring of this colour round each letter, `outlineWidth` units wide, under the letters: a name over a busy
    /// picture (a map's streets and woods) reads whatever lies under it. None at a width of 0.
    glm::vec4 outlineColour{1.0f};
    float outlineWidth = 0.0f;  ///< units

    void SetText(std::string value) { text = std::move(value); }

    /// The layout for the present rectangle (kept until something it depends on changes).
    [[nodiscard]] const TextLayoutResult& Layout();
    /// The size it is shown at: `size`, or less when shrunk to fit.
    [[nodiscard]] float ShownSize() { return Layout().appliedSize; }
    /// Where a caret before that byte of `text` stands, in the element's own units.
    [[nodiscard]] Engine::Rect CaretRect(size_t byte);
    /// The world corners of what a line centred in `rect` (the text's own rectangle) takes of it: the rectangle
    /// narrowed about its middle to the text's natural width, or whole when the text is wider. Bottom left, bottom
    /// right, top left, top right.
    [[nodiscard]] std::array<glm::vec3, 4> CentredSpanCorners(const RectTransform& rect);

    void Populate(MeshBuilder& mesh, float rasterScale) override;
    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        FontWeight weight{};
        float size = 0;
        Alignment alignment{};
        bool wrap = false;
        bool richText = false;
        float lineSpacing = 0;
        bool shrink = false;
        float minSize = 0;
        const SpriteSheet* sprites = nullptr;
        glm::vec2 box{0.0f};
        glm::vec4 colour{0.0f};
        bool operator==(const Key&) const = default;
    };
    [[nodiscard]] TextStyle Style(float at) const;
    [[nodiscard]] Key MakeKey(glm::vec2 box) const;
    [[nodiscard]] glm::vec2 Offset(const TextLayoutResult& layout) const;

    std::optional<Key> laidKey;
    TextLayoutResult laid;
    static constexpr float kLongestWordEms = 12.0f;
    std::optional<Key> naturalKey;
    glm::vec2 natural{0.0f};
    float unbreakable = 0.0f;  ///< units, the widest word: the least width the layout may give
    std::optional<Key> heightKey;
    float preferredHeight = 0.0f;
};

}  // namespace Engine
