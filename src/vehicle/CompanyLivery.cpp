/*
 * Draws the company's name and logo into a picture for the flanks of its buses and shares the
 * finished texture between them. `Current` asks the installed source for a livery, and
 * `LetteringColour` picks a readable colour for a paint. `DecalTexture` looks the livery up by a
 * text key and calls `DrawDecal` only when no live texture answers to it. `DrawDecal` lays logo,
 * name and stripe on a clear `Canvas`, whose `Over` does the blending. Livery colours are linear,
 * the picture is sRGB.
 */
#include "vehicle/CompanyLivery.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Global.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace Taviq::Kelvor::CompanyLiveries {

namespace {

// The decals are held weakly, so a texture goes with the last bus that holds it and the map alone
// keeps none alive.
struct Installed {
    const ICompanyLiverySource* source = nullptr;
    std::map<std::string, std::weak_ptr<Engine::Texture>> decals;  ///< by livery, while some bus shows it
};
Engine::Global<Installed> installed;

// The weights are those of linear Rec. 709 colour and add up to 1, so a grey's luminance equals
// its channel value.
float Luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The WCAG form of the ratio, the same in either order: 1 for equal luminance, 21 for white
// against black (1.05 / 0.05).
float Contrast(const glm::vec4& a, const glm::vec4& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Encodes one linear channel with the standard sRGB curve; 0.5 becomes about 0.735.
float ToSrgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

/// A picture being drawn: straight (not premultiplied) sRGB colour, coverage in alpha.
class Canvas {
public:
    Canvas(int width, int height, const glm::vec3& ground) {
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // Clear pixels carry the lettering's colour, so that filtering at the edges brings in no dark fringe.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.SetPixel(x, y, glm::vec4(ground, 0.0f));
            }
        }
    }

    /// Lays `colour` (sRGB) over the pixel by `cover`.
    void Over(int x, int y, const glm::vec4& colour, float cover) {
        // Glyphs may reach past the picture's edge; their outer pixels are dropped here, before
        // any pixel is read.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || cover <= 0.0f) {
            return;
        }
        glm::vec4 under = image.Pixel(x, y);
        // Source-over for straight alpha: colours are weighted by coverage, then divided by the
        // resulting coverage. Half cover over a half-covered pixel gives 0.75, of which the new
        // colour makes up two thirds.
        float a = std::clamp(colour.a * cover, 0.0f, 1.0f);
        float out = a + under.a * (1.0f - a);
        glm::vec3 rgb = out > 0.0f ? (glm::vec3(colour) * a + glm::vec3(under) * under.a * (1.0f - a)) / out : glm::vec3(colour);
        image.SetPixel(x, y, glm::vec4(rgb, out));
    }

    Engine::Image image;
};

/// Bilinear read of a sprite at (u, v) in 0..1 of its rectangle, v downwards; sRGB with straight alpha.
glm::vec4 SampleSprite(const Engine::Sprite& sprite, float u, float v) {
    const Engine::Bitmap& bitmap = *sprite.texture;
    // Texel centres lie at halves, so half a texel comes off before the floor; x0 is then the left
    // neighbour and fx the distance from it.
    float x = (sprite.uvMin.x + u * (sprite.uvMax.x - sprite.uvMin.x)) * static_cast<float>(bitmap.Width()) - 0.5f;
    // The vertical axis is flipped: v = 0 reads at uvMax.y, v = 1 at uvMin.y.
    float y = (sprite.uvMax.y - v * (sprite.uvMax.y - sprite.uvMin.y)) * static_cast<float>(bitmap.Height()) - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) {
        px = std::clamp(px, 0, bitmap.Width() - 1);
        py = std::clamp(py, 0, bitmap.Height() - 1);
        return glm::vec4(bitmap.At(px, py)) / 255.0f;
    };
    glm::vec4 a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Weigh colour by coverage, so that clear texels lend it no colour.
    glm::vec4 sum = glm::vec4(glm::vec3(a) * a.a, a.a) * (1 - fx) * (1 - fy) + glm::vec4(glm::vec3(b) * b.a, b.a) * fx * (1 - fy) +
                    glm::vec4(glm::vec3(c) * c.a, c.a) * (1 - fx) * fy + glm::vec4(glm::vec3(d) * d.a, d.a) * fx * fy;
    return sum.a > 0.0f ? glm::vec4(glm::vec3(sum) / sum.a, sum.a) : glm::vec4(0.0f);
}

/// The logo fitted into a square of `size` px at (x, y), keeping its shape.
void DrawLogo(Canvas& canvas, const Engine::Sprite& logo, int x, int y, int size) {
    glm::vec2 native = logo.pixelSize;
    if (native.x <= 0.0f || native.y <= 0.0f) {
        return;
    }
    // The longer side fills the square and the shorter is centred: a 448 x 224 logo in 224 px is
    // scaled by 0.5 to 224 x 112 and starts 56 px down.
    float scale = static_cast<float>(size) / std::max(native.x, native.y);
    int w = std::max(1, static_cast<int>(native.x * scale)), h = std::max(1, static_cast<int>(native.y * scale));
    int left = x + (size - w) / 2, top = y + (size - h) / 2;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            glm::vec4 texel = SampleSprite(logo, (static_cast<float>(i) + 0.5f) / static_cast<float>(w),
                                           (static_cast<float>(j) + 0.5f) / static_cast<float>(h));
            // The texel's alpha goes in as cover with the colour's own alpha at 1, since `Over`
            // multiplies the two and would otherwise count it twice.
            canvas.Over(left + i, top + j, glm::vec4(glm::vec3(texel), 1.0f), texel.a);
        }
    }
}

/// The name in bold, at most `height` px of type, shrunk to fit `width`; returns the width drawn.
int DrawName(Canvas& canvas, const std::string& name, int x, int middle, int width, int height, const glm::vec4& colour) {
    auto font = Engine::Font::Interface();
    if (name.empty() || !font || !font->IsValid()) {
        return 0;
    }
    constexpr Engine::FontWeight kWeight = Engine::FontWeight::Bold;
    auto measure = [&](float size) {
        float advance = 0.0f;
        for (const auto& glyph : font->Shape(name, kWeight, size)) {
            advance += glyph.advance;
        }
        return advance;
    };
    float size = static_cast<float>(height);
    // Width grows with the type size, so one proportional step does: a name 1472 px wide at 140 px
    // comes down to 70 px for a width of 736. Below 12 px it is not shrunk further.
    if (float wide = measure(size); wide > static_cast<float>(width)) {
        size = std::max(12.0f, size * static_cast<float>(width) / wide);
    }
    // Glyph pictures come in whole pixel sizes, so the name is shaped again at the truncated size;
    // advances of the fractional size would not match the glyphs drawn.
    const int pixels = static_cast<int>(size);
    const auto metrics = font->GetMetrics(kWeight, static_cast<float>(pixels));
    // Rows count downwards, so adding half of ascender minus descender puts the baseline below
    // `middle` and centres the line on it.
    const float baseline = static_cast<float>(middle) + (metrics.ascender - metrics.descender) * 0.5f;
    float pen = static_cast<float>(x);
    for (const auto& glyph : font->Shape(name, kWeight, static_cast<float>(pixels))) {
        const auto image = font->Coverage(kWeight, glyph.index, pixels);
        int left = static_cast<int>(std::lround(pen + glyph.offset.x + image.bearing.x));
        int top = static_cast<int>(std::lround(baseline - glyph.offset.y - image.bearing.y));
        for (int j = 0; j < image.height; ++j) {
            for (int i = 0; i < image.width; ++i) {
                canvas.Over(left + i, top + j, colour, image.At(i, j));
            }
        }
        pen += glyph.advance;
        if (pen > static_cast<float>(x + width)) {
            break;  // a name too long even at the smallest size is cut at the decal's edge
        }
    }
    return static_cast<int>(pen) - x;
}

// Holds what tells one decal from another; uvMin separates logos that share a texture. A new
// property that changes the drawing must go in here too, or buses would be given an outdated
// texture.
std::string KeyOf(const CompanyLivery& livery) {
    std::string logo = "none";
    if (livery.logo && livery.logo->IsValid()) {
        logo = fmt::format("{}:{},{}", livery.logo->texture->Id(), livery.logo->uvMin.x, livery.logo->uvMin.y);
    }
    return fmt::format("{}|{}|{},{},{}", livery.name, logo, livery.colour.r, livery.colour.g, livery.colour.b);
}

}  // namespace

void Install(const ICompanyLiverySource* source) { installed->source = source; }

std::optional<CompanyLivery> Current(const glm::vec4& primary, const glm::vec4& secondary) {
    const ICompanyLiverySource* source = installed->source;
    return source != nullptr ? source->Livery(primary, secondary) : std::nullopt;
}

glm::vec4 LetteringColour(const glm::vec4& primary, const glm::vec4& secondary) {
    constexpr float kEnough = 2.2f;  // contrast ratio at which lettering reads across a street
    if (Contrast(primary, secondary) >= kEnough) {
        return {glm::vec3(secondary), 1.0f};
    }
    const glm::vec4 white(0.92f, 0.92f, 0.92f, 1.0f);
    // This white reaches 2.2 while the primary's luminance is at most about 0.39 (0.97 / 0.44);
    // lighter paints fall through to the dark grey.
    if (Contrast(primary, white) >= kEnough) {
        return white;
    }
    return {0.02f, 0.022f, 0.025f, 1.0f};
}

Engine::Image DrawDecal(const CompanyLivery& livery, int width, int height) {
    const glm::vec4 colour(ToSrgb(livery.colour.r), ToSrgb(livery.colour.g), ToSrgb(livery.colour.b), 1.0f);
    Canvas canvas(width, height, glm::vec3(colour));
    const int margin = height / 16;
    // At 1024 x 256 the margin is 16 and the logo square 224 px; the text then starts at 272 and
    // has 736 px. Without a logo it starts at the margin.
    int textLeft = margin;
    if (livery.logo && livery.logo->IsValid()) {
        DrawLogo(canvas, *livery.logo, margin, margin, height - 2 * margin);
        textLeft = height + margin;
    }
    const int textWidth = width - textLeft - margin;
    int drawn = DrawName(canvas, livery.name, textLeft, height * 2 / 5, textWidth, height * 11 / 20, colour);
    if (drawn > 0) {
        // A stripe under the name that thins out towards its end, as sign writers finish a line.
        const int stripeTop = height * 4 / 5, thickness = std::max(2, height / 16);
        // The stripe runs half the picture's height beyond the name but stays within the text
        // area, also when the last glyph overran it.
        const int length = std::min(textWidth, drawn + height / 2);
        for (int i = 0; i < length; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(std::max(1, length - 1));
            // Thickness falls to 30 percent at the far end: 16 rows at the start, 5 at the end for
            // a height of 256.
            int rows = std::max(1, static_cast<int>(std::lround(static_cast<float>(thickness) * (1.0f - 0.7f * t))));
            for (int j = 0; j < rows; ++j) {
                canvas.Over(textLeft + i, stripeTop + j, colour, 1.0f);
            }
        }
    }
    // The image is a member of a local, which a plain return would copy; the move hands its pixels
    // over.
    return std::move(canvas.image);
}

std::shared_ptr<Engine::Texture> DecalTexture(const CompanyLivery& livery) {
    auto& decals = installed->decals;
    const std::string key = KeyOf(livery);
    if (auto found = decals.find(key); found != decals.end()) {
        if (auto texture = found->second.lock()) {
            return texture;
        }
    }
    // Dropping dead entries whenever a new decal is drawn keeps the map from growing with each
    // change of name or colour.
    std::erase_if(decals, [](const auto& entry) { return entry.second.expired(); });
    auto texture = Engine::Texture::FromImage(DrawDecal(livery), "CompanyLivery");
    texture->repeat = false;
    decals[key] = texture;
    return texture;
}

}  // namespace Taviq::Kelvor::CompanyLiveries
