#include "content/Theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Global.h"

namespace Taviq::Kelvor::Theme {
namespace {

constexpr float kDensity = 2.0f;  // sprite px for one canvas unit

/// A white rounded rectangle of `radius` px, or its outline of `stroke` px, with a soft one-pixel edge.
Engine::Sprite MakeRounded(float radius, float stroke) {
    int half = static_cast<int>(std::ceil(radius)) + 2;
    int size = half * 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the rounded rectangle whose corners are the bitmap's corners less two px.
            float px = std::abs(float(x) + 0.5f - float(half)) - (float(half) - 2.0f - radius);
            float py = std::abs(float(y) + 0.5f - float(half)) - (float(half) - 2.0f - radius);
            float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - radius;
            float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (stroke > 0.0f) {
                coverage = std::min(coverage, std::clamp(0.5f + outside + stroke, 0.0f, 1.0f));
            }
            pixels[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    Engine::Sprite sprite = Engine::Atlas::Shared().Add(size, size, pixels.data());
    float border = float(half);
    sprite.border = {border, border, border, border};
    sprite.pixelsPerUnit = kDensity;
    return sprite;
}

/// A white strip whose alpha eases from opaque at one end to clear at the other: at the bottom with `opaqueBelow`.
Engine::Sprite MakeFade(bool opaqueBelow) {
    constexpr int kWidth = 4, kHeight = 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 255);
    for (int y = 0; y < kHeight; ++y) {  // rows from the bottom
        float t = (float(y) + 0.5f) / float(kHeight);
        float fromOpaque = opaqueBelow ? t : 1.0f - t;
        float alpha = 1.0f - fromOpaque * fromOpaque * (3.0f - 2.0f * fromOpaque);
        for (int x = 0; x < kWidth; ++x) {
            pixels[(static_cast<size_t>(y) * kWidth + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    Engine::Sprite sprite = Engine::Atlas::Shared().Add(kWidth, kHeight, pixels.data());
    sprite.pixelsPerUnit = kDensity;
    return sprite;
}

struct Sprites {
    Engine::Sprite rounded = MakeRounded(kRadius * kDensity, 0.0f);
    Engine::Sprite pill = MakeRounded(kTouchTarget * 0.5f * kDensity, 0.0f);
    Engine::Sprite ring = MakeRounded((kRadius + kFocusRing) * kDensity, kFocusRing* kDensity);
    Engine::Sprite disc = MakeRounded(128.0f, 0.0f);
    Engine::Sprite fadeBelow = MakeFade(true);
    Engine::Sprite fadeAbove = MakeFade(false);
};
Engine::Global<Sprites> sprites;

}  // namespace

const Engine::Sprite& Rounded() { return sprites->rounded; }
const Engine::Sprite& Pill() { return sprites->pill; }
const Engine::Sprite& Ring() { return sprites->ring; }
const Engine::Sprite& Disc() { return sprites->disc; }
const Engine::Sprite& FadeBelow() { return sprites->fadeBelow; }
const Engine::Sprite& FadeAbove() { return sprites->fadeAbove; }

const Engine::Sprite& SpriteFor(Shape shape) {
    static const Engine::Sprite none;
    switch (shape) {
        case Shape::Rounded:
            return Rounded();
        case Shape::Pill:
            return Pill();
        case Shape::Disc:
            return Disc();
        case Shape::None:
            break;
    }
    return none;
}

}  // namespace Taviq::Kelvor::Theme
