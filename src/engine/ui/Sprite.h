#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Engine {

struct BitmapGpu;  ///< a drawer's copy of a bitmap on the GPU, defined by the drawer

/// RGBA pixels in memory, rows bottom to top. They reach the GPU when first drawn; `Version` tells a drawer that
/// the pixels changed since it uploaded them. A bitmap that is only drawn (an atlas page) lets its pixels go once
/// they are on the GPU; what is blitted into it later waits as patches for the drawer's next upload.
class Bitmap {
public:
    Bitmap(int width, int height);

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    [[nodiscard]] const std::vector<uint8_t>& Pixels() const { return pixels; }
    [[nodiscard]] uint32_t Version() const { return version; }
    [[nodiscard]] uint64_t Id() const { return id; }
    /// How many sizes a drawer keeps of it: 1, the picture alone; more, each next one half the last (mip levels),
    /// for pictures seen far smaller than drawn, such as letters in the scene.
    [[nodiscard]] int MipLevels() const { return mipLevels; }
    void SetMipLevels(int levels) { mipLevels = std::max(levels, 1); }

    /// RGBA of one pixel, 0 to 255 each; transparent black once the pixels are let go.
    [[nodiscard]] glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 rgba);
    /// Copies `source` (same layout) to (x, y) and counts as one change.
    void Blit(int x, int y, int sourceWidth, int sourceHeight, const uint8_t* source);
    void Touch() { MarkRows(0, height); }
    /// Rows changed since the last `ClearChangedRows`, [first, last); first == last when none. For the one
    /// drawer that uploads only what changed.
    [[nodiscard]] std::pair<int, int> ChangedRows() const { return {changedFrom, changedTo}; }
    void ClearChangedRows() { changedFrom = changedTo = 0; }
    /// Rows from the bottom up to the highest ever changed: an atlas page fills from the bottom, and a drawer need
    /// hold no more of it than this.
    [[nodiscard]] int RowsUsed() const { return rowsUsed; }

    /// Marks a bitmap that nothing reads back, so that the drawer lets its pixels go after uploading them.
    void SetDrawnOnly() { drawnOnly = true; }
    [[nodiscard]] bool DrawnOnly() const { return drawnOnly; }
    /// For the drawer, once the GPU holds everything: from now on blits become patches.
    void LetPixelsGo();
    [[nodiscard]] bool PixelsLetGo() const { return pixelsLetGo; }
    /// A rectangle blitted after the pixels went, for the drawer to upload.
    struct Patch {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
    };
    /// The patches since the last call, oldest first.
    [[nodiscard]] std::vector<Patch> TakePatches() { return std::exchange(patches, {}); }

    /// The drawer's copy on the GPU: it lives with the bitmap, so that a drawer made again still has it once the
    /// pixels are gone.
    std::shared_ptr<BitmapGpu> gpu;

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
    std::vector<Patch> patches;
    void MarkRows(int from, int to);

    uint32_t version = 1;
    uint64_t id;
    int mipLevels = 1;
    int changedFrom = 0;
    int changedTo = 0;
    int rowsUsed = 0;
    bool drawnOnly = false;
    bool pixelsLetGo = false;
};

/// A rectangle of a bitmap to draw, with a border for nine-slicing.
struct Sprite {
    std::shared_ptr<Bitmap> texture;
    glm::vec2 uvMin{0.0f};  ///< 0 to 1, bottom left
    glm::vec2 uvMax{1.0f};
    glm::vec2 pixelSize{0.0f};   ///< px of the rectangle in the bitmap
    glm::vec4 border{0.0f};      ///< px left, bottom, right, top that nine-slicing keeps unstretched
    float pixelsPerUnit = 1.0f;  ///< bitmap px for one canvas unit; 2 keeps a sprite sharp on a 4K screen
    std::string name;

    [[nodiscard]] bool IsValid() const { return texture != nullptr; }
    /// A whole bitmap as a sprite (a picture loaded from a file, a company's logo).
    [[nodiscard]] static Sprite Of(std::shared_ptr<Bitmap> bitmap, float pixelsPerUnit = 1.0f);
    /// Copies a picture whose rows run from the top (as image files store them) into a new bitmap.
    [[nodiscard]] static Sprite FromTopDownPixels(int width, int height, const uint8_t* rgba, float pixelsPerUnit = 1.0f);
    /// Size in canvas units.
    [[nodiscard]] glm::vec2 NativeSize() const { return pixelSize / pixelsPerUnit; }
};

/// Shared pages into which glyphs and small interface sprites are packed, so that a whole screen draws in a few
/// calls. Each page keeps a white texel for plain colour.
class Atlas {
public:
    static constexpr int kPageSize = 2048;  ///< px

    Atlas() = default;
    /// Pages of `pageSize` px whose entries keep `gutter` px clear round them, drawn with `mipLevels` sizes: the
    /// gutter must be wide enough that no smaller size blends a neighbour in. Pages `drawnOnly` let their pixels
    /// go once drawn, as the two process-wide atlases' do. With `keptPages` over 0 it keeps no more pages than
    /// that: when one more is needed the oldest goes, and lives on only while a sprite on it is held.
    Atlas(int pageSize, int gutter, int mipLevels, bool drawnOnly = false, size_t keptPages = 0);

    /// The process-wide atlas of the screens.
    [[nodiscard]] static Atlas& Shared();
    /// The process-wide atlas of letters that stand in the scene, which are seen from afar and at a slant: its pages
    /// have smaller copies, and gutters wide enough for them.
    [[nodiscard]] static Atlas& ForWorld();

    /// Packs `pixels` (RGBA, `width` x `height`, rows bottom to top) with a clear gutter; nothing when it cannot fit.
    [[nodiscard]] Sprite Add(int width, int height, const uint8_t* pixels);
    /// A sprite of the white texel of the first page, for untextured quads.
    [[nodiscard]] Sprite White();
    [[nodiscard]] size_t PageCount() const { return pages.size(); }
    [[nodiscard]] const std::shared_ptr<Bitmap>& Page(size_t index) const { return pages.at(index).bitmap; }
    /// Whether `page` is one of its pages still, not one it has let go.
    [[nodiscard]] bool Holds(const Bitmap& page) const;
    /// How many pages it has let go so far: a cache of its sprites drops those on pages let go when this changes.
    [[nodiscard]] uint64_t PagesLetGo() const { return pagesLetGo; }

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct AtlasPage {
        std::shared_ptr<Bitmap> bitmap;
        std::vector<Shelf> shelves;
        int top = 0;
    };
    bool Place(AtlasPage& page, int width, int height, int& x, int& y);
    AtlasPage& NewPage();

    int pageSize = kPageSize;
    int gutter = 1;
    int mipLevels = 1;
    bool drawnOnly = false;
    size_t keptPages = 0;
    uint64_t pagesLetGo = 0;
    std::vector<AtlasPage> pages;
};

}  // namespace Engine
