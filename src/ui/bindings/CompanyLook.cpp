/*
 * Recolours a company portrait pixel by pixel under a mask and remembers the results. A request
 * first fetches portrait and mask, then looks in the shared cache, and only on a miss paints a new
 * bitmap. Without a valid portrait or mask it ends early, before the cache is touched.
 */
#include "ui/bindings/CompanyLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/common.hpp>

#include "engine/core/Global.h"
#include "engine/ui/Text.h"
#include "framework/binding/AssetResolver.h"

namespace Taviq::Kelvor {
namespace {

using Key = std::tuple<int32_t, uint32_t, uint32_t>;

uint32_t Packed(glm::vec4 colour) {
    // The clamp keeps a channel above 1 from spilling into its neighbours' bits. 0.5 gives 127.5,
    // which lround takes to 128.
    auto byte = [](float c) { return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    return byte(colour.r) << 24 | byte(colour.g) << 16 | byte(colour.b) << 8 | byte(colour.a);
}

/// A few looks at most are on screen at once; the three slots and the company being made.
constexpr size_t kCachedLooks = 16;

struct Cache {
    std::map<Key, Engine::Sprite> looks;
};
Engine::Global<Cache> cache;

glm::vec4 At(const Engine::Sprite& sprite, int x, int y) {
    glm::u8vec4 p = sprite.texture->At(x, y);
    return glm::vec4(p) / 255.0f;
}

}  // namespace

std::optional<Engine::Sprite> TintedAvatar(int32_t avatar, glm::vec4 primary, glm::vec4 secondary) {
    const auto& resolver = Bindings::AssetResolverProxy::Instance();
    auto picture = resolver.GetCompanyAvatar(avatar);
    if (!picture || !picture->IsValid()) {
        return std::nullopt;
    }
    auto mask = resolver.GetCompanyAvatarMask(avatar);
    if (!mask || !mask->IsValid()) {
        return picture;
    }
    const Key key{avatar, Packed(primary), Packed(secondary)};
    if (auto found = cache->looks.find(key); found != cache->looks.end()) {
        return found->second;
    }
    const int width = picture->texture->Width();
    const int height = picture->texture->Height();
    const int maskWidth = mask->texture->Width();
    const int maskHeight = mask->texture->Height();
    auto tinted = std::make_shared<Engine::Bitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec4 base = At(*picture, x, y);
            // The mask may differ in size from the portrait: the integer scaling picks one mask
            // pixel, and x = 511 of 512 on a 256 wide mask reads 255, never past the edge.
            glm::vec4 marks = At(*mask, x * maskWidth / width, y * maskHeight / height);
            // The portrait's own shading stays: the colour multiplies its brightness where the mask marks it.
            glm::vec3 shaded = glm::vec3(base) * glm::mix(glm::vec3(1.0f), glm::vec3(primary) * 1.15f, marks.r * marks.a);
            shaded = shaded * glm::mix(glm::vec3(1.0f), glm::vec3(secondary) * 1.15f, marks.g * marks.a);
            glm::vec4 out(glm::clamp(shaded, 0.0f, 1.0f), base.a);
            // Adding 0.5 rounds, since the conversion truncates; a full channel gives 255.5 and
            // still fits as 255.
            tinted->Set(x, y, glm::u8vec4(out * 255.0f + 0.5f));
        }
    }
    Engine::Sprite sprite = Engine::Sprite::Of(tinted, picture->pixelsPerUnit);
    sprite.name = picture->name + " tinted";
    // Making room first holds the map at the limit. The look dropped is the one with the smallest
    // key, so the lowest avatar number, not the oldest.
    if (cache->looks.size() >= kCachedLooks) {
        cache->looks.erase(cache->looks.begin());
    }
    cache->looks.emplace(key, sprite);
    return sprite;
}

bool SameColour(glm::vec4 a, glm::vec4 b) {
    glm::vec4 d = glm::abs(a - b);
    // 1/512 is about half an 8-bit step (1/255), so colours one step apart still differ.
    return std::max(std::max(d.r, d.g), std::max(d.b, d.a)) < 1.0f / 512.0f;
}

void ShowAsTyped(Engine::Text& text) { text.richText = false; }

}  // namespace Taviq::Kelvor
