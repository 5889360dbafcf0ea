#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Sprite.h"

namespace Engine {

enum class FontWeight { Regular, Medium, SemiBold, Bold };

/// A typeface: one font file for each weight, shaped with HarfBuzz and rasterised with FreeType at the exact pixel
/// size it is shown at, into the shared atlas, so text is sharp at every resolution. A weight without a file falls
/// back to the nearest lighter one. Font files are looked up in the search folders (the baked data first, then the
/// system's font folders).
class Font {
public:
    struct Metrics {
        float ascender = 0.0f;    ///< above the baseline, in the size's units
        float descender = 0.0f;   ///< below the baseline, positive
        float lineHeight = 0.0f;  ///< baseline to baseline
    };
    struct Glyph {
        uint32_t index = 0;    ///< glyph of the face
        float advance = 0.0f;  ///< units at the size shaped
        glm::vec2 offset{0.0f};
        uint32_t cluster = 0;  ///< byte of the shaped text it came from
    };
    /// A rasterised glyph; the sprite is empty for blank ones.
    struct GlyphImage {
        Sprite sprite;
        glm::vec2 bearing{0.0f};  ///< px from the pen to the bitmap's left edge and top edge (up)
    };
    /// A rasterised glyph's coverage, for pictures drawn on the CPU (a bus's decal, a key cap): the atlases keep
    /// their pixels on the GPU alone. Empty for blank glyphs.
    struct GlyphCoverage {
        int width = 0;  ///< px
        int height = 0;
        glm::vec2 bearing{0.0f};        ///< as `GlyphImage::bearing`
        std::vector<uint8_t> coverage;  ///< 0 to 255 a pixel, rows top to bottom

        /// 0 to 1; 0 outside.
        [[nodiscard]] float At(int x, int y) const;
    };

    Font(std::string name, const std::map<FontWeight, std::string>& files);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Inter, the typeface of every screen.
    [[nodiscard]] static std::shared_ptr<Font> Interface();
    /// Material Icons: its glyphs are reached by name through ligatures ("directions_bus").
    [[nodiscard]] static std::shared_ptr<Font> Icons();

    [[nodiscard]] const std::string& Name() const { return name; }
    /// False when no file of it was found; it then draws nothing and measures as empty.
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] Metrics GetMetrics(FontWeight weight, float size) const;
    /// Shapes UTF-8 text (invalid bytes become U+FFFD) left to right at `size` units.
    [[nodiscard]] std::vector<Glyph> Shape(std::string_view utf8, FontWeight weight, float size) const;
    /// The glyph at `pixels` px (1 to 512), rasterised once and kept: in the screens' atlas, or with `inScene` in
    /// the atlas of letters that stand in the scene (`Atlas::ForWorld`) while that atlas keeps its page. The
    /// reference holds until the next call.
    [[nodiscard]] const GlyphImage& Rasterise(FontWeight weight, uint32_t glyph, int pixels, bool inScene = false);
    /// The glyph at `pixels` px (1 to 512), rasterised anew.
    [[nodiscard]] GlyphCoverage Coverage(FontWeight weight, uint32_t glyph, int pixels);

private:
    struct Face;
    [[nodiscard]] Face* FaceFor(FontWeight weight) const;

    std::string name;
    std::map<FontWeight, std::unique_ptr<Face>> faces;
};

/// Where font files are found.
namespace Fonts {
/// Searched before the system folders, in the order added (the host adds the baked data's fonts folder).
void AddSearchFolder(std::string folder);
/// The first file of that name in the search folders or the system's font folders, searched recursively.
[[nodiscard]] std::optional<std::string> Find(std::string_view fileName);
}  // namespace Fonts

}  // namespace Engine
