#include "content/ButtonIcons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "content/Theme.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "input/InputIcons.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kHeight = 44.0f;  ///< design units: every icon is this tall, so a row of hints lines up
constexpr float kLip = 4.0f;      ///< units of a key's darker lower edge
constexpr glm::vec4 kFace = Theme::Hex(0xF2F5FA);
constexpr glm::vec4 kEdge = Theme::Hex(0xAEB9CB);
constexpr glm::vec4 kInk = Theme::Hex(0x101B2D);
constexpr glm::vec4 kLit = Theme::kSelection;

/// A picture being drawn, in units from its top left (y down), each pixel sampled at its centre.
class Canvas {
public:
    Canvas(float width, float height, float pixelsPerUnit)
        : scale(pixelsPerUnit),
          w(std::max(1, static_cast<int>(std::ceil(width * pixelsPerUnit)))),
          h(std::max(1, static_cast<int>(std::ceil(height * pixelsPerUnit)))),
          pixels(static_cast<size_t>(w) * h, glm::vec4(0.0f)) {}

    /// Paints `colour` where `distance` (units, negative inside) says the shape is, with a one-pixel soft edge.
    template <class Distance>
    void Fill(glm::vec4 colour, Distance distance) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                glm::vec2 p((static_cast<float>(x) + 0.5f) / scale, (static_cast<float>(y) + 0.5f) / scale);
                float coverage = std::clamp(0.5f - distance(p) * scale, 0.0f, 1.0f);
                if (coverage > 0.0f) {
                    Blend(x, y, colour, coverage);
                }
            }
        }
    }

    void RoundRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 colour) {
        glm::vec2 centre = (min + max) * 0.5f;
        glm::vec2 half = (max - min) * 0.5f - glm::vec2(radius);
        Fill(colour, [=](glm::vec2 p) {
            glm::vec2 q = glm::abs(p - centre) - half;
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        });
    }
    void Circle(glm::vec2 centre, float radius, glm::vec4 colour) {
        Fill(colour, [=](glm::vec2 p) { return glm::distance(p, centre) - radius; });
    }
    void Ring(glm::vec2 centre, float radius, float width, glm::vec4 colour) {
        Fill(colour, [=](glm::vec2 p) { return std::abs(glm::distance(p, centre) - radius) - width * 0.5f; });
    }

    /// Text of the interface font, or an icon of the icon set by name, centred on `centre`.
    void Text(std::string_view text, bool icon, float size, glm::vec2 centre, glm::vec4 colour) {
        auto font = icon ? Engine::Font::Icons() : Engine::Font::Interface();
        if (!font || !font->IsValid()) {
            return;
        }
        const auto weight = icon ? Engine::FontWeight::Regular : Engine::FontWeight::Bold;
        const float px = size * scale;
        struct Placed {
            Engine::Font::GlyphCoverage image;
            float left, top;  // px
        };
        std::vector<Placed> placed;
        float pen = 0.0f, inkLeft = 1e9f, inkRight = -1e9f, inkTop = 1e9f, inkBottom = -1e9f;
        for (const auto& glyph : font->Shape(text, weight, px)) {
            auto image = font->Coverage(weight, glyph.index, std::clamp(static_cast<int>(std::lround(px)), 1, 512));
            if (!image.coverage.empty()) {
                Placed p{std::move(image), 0.0f, 0.0f};
                p.left = pen + glyph.offset.x + p.image.bearing.x;
                p.top = -glyph.offset.y - p.image.bearing.y;
                inkLeft = std::min(inkLeft, p.left);
                inkRight = std::max(inkRight, p.left + static_cast<float>(p.image.width));
                inkTop = std::min(inkTop, p.top);
                inkBottom = std::max(inkBottom, p.top + static_cast<float>(p.image.height));
                placed.push_back(std::move(p));
            }
            pen += glyph.advance;
        }
        if (placed.empty()) {
            return;
        }
        // Letters stand on their baseline with the cap height centred, so "Esc" and "End" line up; icons by their ink.
        const float capHeight = 0.727f * px;
        const float dx = std::round(centre.x * scale - (inkLeft + inkRight) * 0.5f);
        const float dy = std::round(icon ? centre.y * scale - (inkTop + inkBottom) * 0.5f : centre.y * scale + capHeight * 0.5f);
        for (const auto& p : placed) {
            Stamp(p.image, static_cast<int>(p.left + dx), static_cast<int>(p.top + dy), colour);
        }
    }

    /// The picture in the shared atlas, as a sprite of `name`.
    [[nodiscard]] Engine::Sprite Finish(std::string_view name) const {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                glm::vec4 c = pixels[static_cast<size_t>(y) * w + x];
                // Stored premultiplied while blending; the atlas holds straight alpha.
                glm::vec3 straight = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(0.0f);
                size_t at = (static_cast<size_t>(h - 1 - y) * w + x) * 4;  // the atlas's rows run bottom to top
                for (int i = 0; i < 3; ++i) {
                    rgba[at + i] = static_cast<uint8_t>(std::lround(std::clamp(straight[i], 0.0f, 1.0f) * 255.0f));
                }
                rgba[at + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
            }
        }
        Engine::Sprite sprite = Engine::Atlas::Shared().Add(w, h, rgba.data());
        sprite.pixelsPerUnit = scale;
        sprite.name = std::string(name);
        return sprite;
    }

private:
    void Blend(int x, int y, glm::vec4 colour, float coverage) {
        glm::vec4& d = pixels[static_cast<size_t>(y) * w + x];
        float a = colour.a * coverage;
        d = glm::vec4(glm::vec3(colour) * a, a) + d * (1.0f - a);
    }
    void Stamp(const Engine::Font::GlyphCoverage& image, int left, int top, glm::vec4 colour) {
        for (int j = 0; j < image.height; ++j) {
            for (int i = 0; i < image.width; ++i) {
                int x = left + i, y = top + j;
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                float coverage = image.At(i, j);
                if (coverage > 0.0f) {
                    Blend(x, y, colour, coverage);
                }
            }
        }
    }

    float scale;
    int w, h;
    std::vector<glm::vec4> pixels;  // premultiplied, rows top to bottom
};

/// A key of the keyboard: a light cap on a darker lip, with its letter, word or symbol.
Engine::Sprite KeyCap(std::string_view name, std::string_view label, bool icon, float ppu) {
    const bool letter = label.size() <= 2 && !icon;
    const float size = icon ? 28.0f : letter ? 24.0f : 19.0f;
    float width = kHeight;
    if (label == "space_bar") {
        width = 2.0f * kHeight;
    } else if (!letter && !icon) {
        width = std::max(kHeight, 12.0f + 0.62f * size * static_cast<float>(label.size()) + 12.0f);
    } else if (label == "keyboard_return" || label == "keyboard_tab") {
        width = 1.4f * kHeight;
    }
    Canvas canvas(width, kHeight, ppu);
    canvas.RoundRect({1.0f, 1.0f}, {width - 1.0f, kHeight - 1.0f}, 8.0f, kEdge);
    canvas.RoundRect({1.0f, 1.0f}, {width - 1.0f, kHeight - 1.0f - kLip}, 8.0f, kFace);
    canvas.Text(label, icon, size, {width * 0.5f, (kHeight - kLip) * 0.5f + 0.5f}, kInk);
    return canvas.Finish(name);
}

/// The four arrow keys in their usual block, for moving the focus.
Engine::Sprite ArrowBlock(std::string_view name, float ppu) {
    const float cap = 21.0f, gap = 2.0f, width = 3.0f * cap + 2.0f * gap;
    Canvas canvas(width, kHeight, ppu);
    auto key = [&](float x, float y, const char* arrow) {
        canvas.RoundRect({x, y}, {x + cap, y + cap}, 4.0f, kEdge);
        canvas.RoundRect({x, y}, {x + cap, y + cap - 2.0f}, 4.0f, kFace);
        canvas.Text(arrow, true, 16.0f, {x + cap * 0.5f, y + (cap - 2.0f) * 0.5f}, kInk);
    };
    key(cap + gap, 0.0f, "arrow_upward");
    key(0.0f, cap + gap, "arrow_back");
    key(cap + gap, cap + gap, "arrow_downward");
    key(2.0f * (cap + gap), cap + gap, "arrow_forward");
    return canvas.Finish(name);
}

/// A face button of the pad: a round button with the four buttons' diamond on it, the meant one filled.
Engine::Sprite FaceButton(std::string_view name, int lit, float ppu) {
    Canvas canvas(kHeight, kHeight, ppu);
    const glm::vec2 c(kHeight * 0.5f);
    canvas.Circle(c, kHeight * 0.5f - 1.0f, kFace);
    const glm::vec2 offsets[4] = {{0.0f, 10.0f}, {10.0f, 0.0f}, {-10.0f, 0.0f}, {0.0f, -10.0f}};  // south, east, west, north
    for (int i = 0; i < 4; ++i) {
        if (i == lit) {
            canvas.Circle(c + offsets[i], 6.0f, kLit);
        } else {
            canvas.Ring(c + offsets[i], 4.5f, 2.0f, kInk);
        }
    }
    return canvas.Finish(name);
}

/// A shoulder button (a wide bumper) or a trigger (taller, rounded on top), marked with its side.
Engine::Sprite Shoulder(std::string_view name, bool left, bool trigger, float ppu) {
    const float width = trigger ? 40.0f : 56.0f;
    Canvas canvas(width, kHeight, ppu);
    const float top = trigger ? 1.0f : 9.0f, bottom = trigger ? kHeight - 1.0f : kHeight - 9.0f;
    canvas.RoundRect({1.0f, top}, {width - 1.0f, bottom}, trigger ? 14.0f : 12.0f, kFace);
    if (trigger) {
        canvas.RoundRect({8.0f, bottom - 6.0f}, {width - 8.0f, bottom - 3.0f}, 1.5f, kEdge);
    }
    canvas.Text(left ? "L" : "R", false, 22.0f, {width * 0.5f, trigger ? kHeight * 0.5f - 3.0f : kHeight * 0.5f}, kInk);
    return canvas.Finish(name);
}

/// A thumbstick seen from above, marked with its side; pressed, its top is filled.
Engine::Sprite Stick(std::string_view name, bool left, bool press, float ppu) {
    Canvas canvas(kHeight, kHeight, ppu);
    const glm::vec2 c(kHeight * 0.5f);
    canvas.Circle(c, kHeight * 0.5f - 1.0f, kFace);
    canvas.Ring(c, 14.0f, 2.5f, kEdge);
    if (press) {
        canvas.Circle(c, 12.0f, kLit);
    }
    canvas.Text(left ? "L" : "R", false, 18.0f, c, press ? Theme::kText : kInk);
    return canvas.Finish(name);
}

/// The direction pad, the meant arm lit; none lit for the whole pad.
Engine::Sprite DirectionPad(std::string_view name, int lit, float ppu) {
    Canvas canvas(kHeight, kHeight, ppu);
    const float arm = 14.0f, c = kHeight * 0.5f;
    canvas.RoundRect({c - arm * 0.5f, 1.0f}, {c + arm * 0.5f, kHeight - 1.0f}, 3.0f, kFace);
    canvas.RoundRect({1.0f, c - arm * 0.5f}, {kHeight - 1.0f, c + arm * 0.5f}, 3.0f, kFace);
    const glm::vec2 arms[4] = {{c, 8.0f}, {c, kHeight - 8.0f}, {8.0f, c}, {kHeight - 8.0f, c}};  // up, down, left, right
    for (int i = 0; i < 4; ++i) {
        canvas.Circle(arms[i], i == lit ? 5.0f : 2.5f, i == lit ? kLit : kEdge);
    }
    return canvas.Finish(name);
}

/// One of the two small buttons in the middle of the pad.
Engine::Sprite MiddleButton(std::string_view name, const char* icon, float ppu) {
    const float width = 52.0f;
    Canvas canvas(width, kHeight, ppu);
    canvas.RoundRect({1.0f, 8.0f}, {width - 1.0f, kHeight - 8.0f}, 14.0f, kFace);
    canvas.Text(icon, true, 22.0f, {width * 0.5f, kHeight * 0.5f}, kInk);
    return canvas.Finish(name);
}

/// The label of a keyboard key by its icon name, and whether it is an icon of the icon set.
std::optional<std::pair<std::string, bool>> KeyLabel(std::string_view name) {
    struct Row {
        std::string_view name, label;
        bool icon;
    };
    static constexpr Row kSpecial[] = {
        {"Space", "space_bar", true},      {"Enter", "keyboard_return", true},
        {"Tab", "keyboard_tab", true},     {"Esc", "Esc", false},
        {"UpArrow", "arrow_upward", true}, {"DownArrow", "arrow_downward", true},
        {"LeftArrow", "arrow_back", true}, {"RightArrow", "arrow_forward", true},
        {"Home", "Home", false},           {"End", "End", false},
        {"Delete", "Del", false},          {"PageDown", "PgDn", false},
        {"PageUp", "PgUp", false},         {"Backspace", "backspace", true},
    };
    for (const auto& row : kSpecial) {
        if (row.name == name) {
            return std::make_pair(std::string(row.label), row.icon);
        }
    }
    if (name.size() == 4 && name.starts_with("Key")) {
        return std::make_pair(std::string(name.substr(3)), false);
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        return std::make_pair(std::string(name), false);
    }
    return std::nullopt;
}

std::optional<Engine::Sprite> DrawDesign(std::string_view name, float ppu);

}  // namespace

std::optional<Engine::Sprite> DrawButtonIcon(std::string_view name, float pixelsPerUnit) {
    // Drawn on a grid of 44 design units, shown at the hint height: the same pixels, fewer units for each.
    const float shrink = kIconHeight / kHeight;
    std::optional<Engine::Sprite> icon = DrawDesign(name, pixelsPerUnit * shrink);
    if (icon) {
        icon->pixelsPerUnit = pixelsPerUnit;
    }
    return icon;
}

namespace {

std::optional<Engine::Sprite> DrawDesign(std::string_view name, float ppu) {
    if (name == "KeyArrows") {
        return ArrowBlock(name, ppu);
    }
    if (auto key = KeyLabel(name)) {
        return KeyCap(name, key->first, key->second, ppu);
    }
    if (!name.starts_with("Pad_")) {
        return std::nullopt;
    }
    std::string_view control = name.substr(4);
    static constexpr std::string_view kFaces[] = {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth"};
    static constexpr std::string_view kArms[] = {"up", "down", "left", "right"};
    for (int i = 0; i < 4; ++i) {
        if (control == kFaces[i]) {
            return FaceButton(name, i, ppu);
        }
        if (control == kArms[i]) {
            return DirectionPad(name, i, ppu);
        }
    }
    const bool left = control.starts_with("left");
    if (control == "dpad") {
        return DirectionPad(name, -1, ppu);
    }
    if (control == "leftShoulder" || control == "rightShoulder") {
        return Shoulder(name, left, false, ppu);
    }
    if (control == "leftTrigger" || control == "rightTrigger") {
        return Shoulder(name, left, true, ppu);
    }
    if (control == "leftStick" || control == "rightStick" || control == "leftStickPress" || control == "rightStickPress") {
        return Stick(name, left, control.ends_with("Press"), ppu);
    }
    if (control == "start") {
        return MiddleButton(name, "menu", ppu);
    }
    if (control == "select") {
        return MiddleButton(name, "filter_none", ppu);
    }
    return std::nullopt;
}

}  // namespace

void RegisterButtonIcons() { InputIcons::SetDrawer(DrawButtonIcon); }

}  // namespace Taviq::Kelvor::Content
