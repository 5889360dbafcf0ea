#include "engine/ui/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Global.h"

namespace Engine {
namespace {
std::atomic<uint64_t> nextBitmapId{1};
/// The screens' pictures: only drawn, as letters for pictures drawn on the CPU come from their font.
struct ScreensAtlas : Atlas {
    ScreensAtlas() : Atlas(kPageSize, 1, 1, true) {}
};
Global<ScreensAtlas> sharedAtlas;

/// Letters in the scene: four sizes, the smallest an eighth, so a 16 px gutter keeps a whole clear texel of it
/// between two neighbours and filtering never blends one into the other. Only drawn: nothing reads them back.
/// Every stop's name fits its board at a size of its own, so pages fill with the names of the streets driven
/// through: only the page being filled is kept, and a full one goes once nothing draws from it. The names still in
/// sight go onto the next page, as they are laid out every frame. A page holds 5.6 MB of the driver's.
struct WorldAtlas : Atlas {
    WorldAtlas() : Atlas(1024, 16, 4, true, 1) {}
};
Global<WorldAtlas> worldAtlas;
}  // namespace

Bitmap::Bitmap(int width, int height) : width(width), height(height), id(nextBitmapId++) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        throw std::invalid_argument(fmt::format("a bitmap of {} x {} px cannot be made", width, height));
    }
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

glm::u8vec4 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixelsLetGo) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    if (pixelsLetGo) {
        const uint8_t p[4] = {rgba.r, rgba.g, rgba.b, rgba.a};
        Blit(x, y, 1, 1, p);
        return;
    }
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = rgba.r;
    p[1] = rgba.g;
    p[2] = rgba.b;
    p[3] = rgba.a;
    MarkRows(y, y + 1);
}

void Bitmap::MarkRows(int from, int to) {
    ++version;
    rowsUsed = std::max(rowsUsed, to);
    if (changedFrom == changedTo) {
        changedFrom = from;
        changedTo = to;
    } else {
        changedFrom = std::min(changedFrom, from);
        changedTo = std::max(changedTo, to);
    }
}

void Bitmap::LetPixelsGo() {
    std::vector<uint8_t>().swap(pixels);
    pixelsLetGo = true;
}

void Bitmap::Blit(int x, int y, int sourceWidth, int sourceHeight, const uint8_t* source) {
    if (pixelsLetGo) {
        const int left = std::max(0, x);
        const int bottom = std::max(0, y);
        const int right = std::min(width, x + sourceWidth);
        const int top = std::min(height, y + sourceHeight);
        if (right <= left || top <= bottom) {
            return;
        }
        Patch patch{left, bottom, right - left, top - bottom, {}};
        patch.pixels.resize(static_cast<size_t>(patch.width) * patch.height * 4);
        for (int row = 0; row < patch.height; ++row) {
            std::memcpy(&patch.pixels[static_cast<size_t>(row) * patch.width * 4],
                        source + (static_cast<size_t>(bottom - y + row) * sourceWidth + (left - x)) * 4,
                        static_cast<size_t>(patch.width) * 4);
        }
        patches.push_back(std::move(patch));
        MarkRows(bottom, top);
        return;
    }
    for (int row = 0; row < sourceHeight; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= height) {
            continue;
        }
        int from = std::max(0, -x);
        int to = std::min(sourceWidth, width - x);
        if (to <= from) {
            continue;
        }
        std::memcpy(&pixels[(static_cast<size_t>(ty) * width + x + from) * 4], source + (static_cast<size_t>(row) * sourceWidth + from) * 4,
                    static_cast<size_t>(to - from) * 4);
    }
    MarkRows(std::clamp(y, 0, height), std::clamp(y + sourceHeight, 0, height));
}

Sprite Sprite::Of(std::shared_ptr<Bitmap> bitmap, float pixelsPerUnit) {
    Sprite sprite;
    if (!bitmap) {
        return sprite;
    }
    sprite.pixelSize = {bitmap->Width(), bitmap->Height()};
    sprite.texture = std::move(bitmap);
    sprite.pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    return sprite;
}

Sprite Sprite::FromTopDownPixels(int width, int height, const uint8_t* rgba, float pixelsPerUnit) {
    if (rgba == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return {};
    }
    auto bitmap = std::make_shared<Bitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        bitmap->Blit(0, height - 1 - y, width, 1, rgba + static_cast<size_t>(y) * width * 4);
    }
    return Of(std::move(bitmap), pixelsPerUnit);
}

Atlas::Atlas(int pageSize, int gutter, int mipLevels, bool drawnOnly, size_t keptPages)
    : pageSize(std::clamp(pageSize, 64, 16384)),
      gutter(std::max(gutter, 1)),
      mipLevels(std::max(mipLevels, 1)),
      drawnOnly(drawnOnly),
      keptPages(keptPages) {}

Atlas& Atlas::Shared() { return *sharedAtlas; }

Atlas& Atlas::ForWorld() { return *worldAtlas; }

bool Atlas::Holds(const Bitmap& page) const {
    return std::ranges::any_of(pages, [&page](const AtlasPage& held) { return held.bitmap.get() == &page; });
}

Atlas::AtlasPage& Atlas::NewPage() {
    if (keptPages > 0 && pages.size() >= keptPages) {
        pages.erase(pages.begin());
        ++pagesLetGo;
    }
    AtlasPage page;
    page.bitmap = std::make_shared<Bitmap>(pageSize, pageSize);
    page.bitmap->SetMipLevels(mipLevels);
    if (drawnOnly) {
        page.bitmap->SetDrawnOnly();
    }
    if (mipLevels > 1) {
        // Clear as white, not black: the smaller copies average an entry's edge with the gutter, and letters are
        // white with their coverage in alpha, so a black gutter would rim them with grey from afar. Row by row, as
        // a page's worth at once would hold another 4 MB just as the page is made.
        std::vector<uint8_t> clear(static_cast<size_t>(pageSize) * 4, 255);
        for (size_t i = 3; i < clear.size(); i += 4) {
            clear[i] = 0;
        }
        for (int y = 0; y < pageSize; ++y) {
            page.bitmap->Blit(0, y, pageSize, 1, clear.data());
        }
    }
    // The white texel block: 4 x 4 so that bilinear filtering in its middle stays white.
    std::vector<uint8_t> white(size_t{4} * 4 * 4, 255);
    page.bitmap->Blit(0, 0, 4, 4, white.data());
    page.shelves.push_back({0, 4 + gutter, 4 + gutter});
    page.top = 4 + gutter;
    pages.push_back(std::move(page));
    return pages.back();
}

bool Atlas::Place(AtlasPage& page, int width, int height, int& x, int& y) {
    for (auto& shelf : page.shelves) {
        if (height <= shelf.height && shelf.x + width <= pageSize && height * 2 > shelf.height) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += width;
            return true;
        }
    }
    if (page.top + height > pageSize || width > pageSize) {
        return false;
    }
    page.shelves.push_back({page.top, height, width});
    x = 0;
    y = page.top;
    page.top += height;
    return true;
}

Sprite Atlas::Add(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || width + gutter > pageSize || height + gutter > pageSize) {
        return {};
    }
    if (pages.empty()) {
        NewPage();
    }
    int x = 0;
    int y = 0;
    AtlasPage* page = &pages.back();
    if (!Place(*page, width + gutter, height + gutter, x, y)) {
        page = &NewPage();
        if (!Place(*page, width + gutter, height + gutter, x, y)) {
            return {};
        }
    }
    page->bitmap->Blit(x, y, width, height, pixels);
    Sprite sprite;
    sprite.texture = page->bitmap;
    sprite.uvMin = glm::vec2(x, y) / float(pageSize);
    sprite.uvMax = glm::vec2(x + width, y + height) / float(pageSize);
    sprite.pixelSize = {width, height};
    return sprite;
}

Sprite Atlas::White() {
    if (pages.empty()) {
        NewPage();
    }
    Sprite sprite;
    sprite.texture = pages.front().bitmap;
    sprite.uvMin = glm::vec2(1.5f) / float(pageSize);
    sprite.uvMax = glm::vec2(2.5f) / float(pageSize);
    sprite.pixelSize = {1, 1};
    return sprite;
}

}  // namespace Engine
