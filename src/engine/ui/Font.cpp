/*
 * Finds font files, shapes text with HarfBuzz and draws glyphs with FreeType into atlas sprites. A
 * Font opens one Face per weight, each holding the same file in both libraries, so that the glyph
 * indices from Shape can be handed to Rasterise. Shaping works in font units and is scaled to the
 * wanted size, while drawing works at whole pixel sizes and is cached per face. Weights that could
 * not be loaded are replaced by others in FaceFor, so callers need not know which files were
 * found.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Global.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

struct FontSearch {
    std::vector<std::string> folders;
    // Misses are kept as well, as an empty optional, so a missing file costs one walk through the
    // folders. The transparent comparison lets a string_view be looked up without building a
    // string.
    std::map<std::string, std::optional<std::string>, std::less<>> found;
};
Global<FontSearch> search;

// After a failed start `library` stays null; Face checks for that and loads nothing.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            Log::Error("FreeType could not be started; no text will show");
        }
    }
    ~FreeTypeLibrary() {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

/// Faces keep the library alive, so that it outlives every font at exit.
std::shared_ptr<FreeTypeLibrary> Library() {
    static auto instance = std::make_shared<FreeTypeLibrary>();
    return instance;
}

struct SharedFonts {
    std::shared_ptr<Font> interface;
    std::shared_ptr<Font> icons;
};
Global<SharedFonts> sharedFonts;

// The order matters, since Find takes the first match: the user's folders come before the
// system's. With HOME at /home/u and neither XDG variable set, the list is
// /home/u/.local/share/fonts, /home/u/.fonts, /usr/local/share/fonts, /usr/share/fonts.
std::vector<std::string> SystemFolders() {
    std::vector<std::string> folders;
    auto env = [](const char* key) -> std::string {
        const char* value = std::getenv(key);
        return value != nullptr ? value : "";
    };
    std::string home = env("HOME");
    std::string dataHome = env("XDG_DATA_HOME");
    if (dataHome.empty() && !home.empty()) {
        dataHome = home + "/.local/share";
    }
    if (!dataHome.empty()) {
        folders.push_back(dataHome + "/fonts");
    }
    if (!home.empty()) {
        folders.push_back(home + "/.fonts");
    }
    std::string dataDirs = env("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share:/usr/share";
    }
    // Splits at colons and skips empty pieces: "/a::/b" gives /a/fonts and /b/fonts. The `<=`
    // admits a start at the very end, as after a trailing colon, where the piece is empty and the
    // loop stops.
    size_t start = 0;
    while (start <= dataDirs.size()) {
        size_t end = dataDirs.find(':', start);
        std::string dir = dataDirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            folders.push_back(dir + "/fonts");
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return folders;
}

}  // namespace

void Fonts::AddSearchFolder(std::string folder) {
    search->folders.push_back(std::move(folder));
    // A new folder can hold a file that was missed before, or one that now comes ahead of a system
    // font, so every remembered answer is dropped.
    search->found.clear();
}

// Answers come from the cache once a name has been looked for, so a font installed later is not
// noticed until AddSearchFolder clears it.
std::optional<std::string> Fonts::Find(std::string_view fileName) {
    if (auto it = search->found.find(fileName); it != search->found.end()) {
        return it->second;
    }
    namespace fs = std::filesystem;
    // Folders added by the program come first, so its own fonts win over installed ones of the
    // same name.
    std::vector<std::string> folders = search->folders;
    for (auto& f : SystemFolders()) {
        folders.push_back(f);
    }
    std::optional<std::string> result;
    for (const auto& folder : folders) {
        // With an error code the filesystem calls do not throw: a folder that is missing or cannot
        // be read is passed over and the search goes on.
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            continue;
        }
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().filename() == fileName) {
                result = it->path().string();
                break;
            }
        }
        if (result) {
            break;
        }
    }
    search->found.emplace(std::string(fileName), result);
    return result;
}

// --- Faces ----------------------------------------------------------------------------------------------------

struct Font::Face {
    // Members go after the destructor's body has run, so FT_Done_Face still finds its library.
    std::shared_ptr<FreeTypeLibrary> library = Library();
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float unitsPerEm = 1000.0f;
    int pixels = 0;  // size FreeType is set to
    // Rasterise returns references into this map. They survive its growth, but not the erasing in
    // ForgetWorldPagesLetGo, so do not keep one across a later call for the scene.
    std::unordered_map<uint64_t, GlyphImage> images;
    uint64_t worldPagesLetGo = 0;  // as the scene's atlas counted them at the last look

    /// Drops the letters in the scene that lie on a page the scene's atlas has let go, so that the page can go
    /// too: asked for again, they go onto its present page.
    void ForgetWorldPagesLetGo() {
        const Atlas& atlas = Atlas::ForWorld();
        // Comparing one counter keeps this cheap enough to run for each glyph asked for; the walk
        // through all images happens only after a page has gone.
        if (atlas.PagesLetGo() == worldPagesLetGo) {
            return;
        }
        worldPagesLetGo = atlas.PagesLetGo();
        // Glyphs without a picture lie on no page and stay, as do those of the interface.
        std::erase_if(images, [&atlas](const auto& entry) {
            const Sprite& sprite = entry.second.sprite;
            return (entry.first & kInSceneKey) != 0 && sprite.IsValid() && !atlas.Holds(*sprite.texture);
        });
    }
    // The bit just above the 32-bit glyph index; the pixel size starts one bit higher.
    static constexpr uint64_t kInSceneKey = uint64_t{1} << 32;

    // Does not throw on failure: `ft` stays null, and the Font constructor discards such a face.
    explicit Face(const std::string& path) {
        if (library->library == nullptr || FT_New_Face(library->library, path.c_str(), 0, &ft) != 0) {
            ft = nullptr;
            Log::Error("the font file '{}' could not be read", path);
            return;
        }
        // HarfBuzz reads the file on its own. Both libraries open face 0, so that a glyph index
        // means the same glyph in each.
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        hb_face_t* face = hb_face_create(blob, 0);
        hb = hb_font_create(face);
        // At least 1, as Shape divides by it.
        unitsPerEm = float(std::max<unsigned>(1, hb_face_get_upem(face)));
        // With the scale equal to the units per em, positions come out in font units, and one
        // HarfBuzz font serves every text size.
        hb_font_set_scale(hb, int(unitsPerEm), int(unitsPerEm));
        // The font holds its own reference to the face, and the face to the blob; only the
        // references taken here are given back.
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~Face() {
        if (hb != nullptr) {
            hb_font_destroy(hb);
        }
        if (ft != nullptr) {
            FT_Done_Face(ft);
        }
    }
    // A copy would free the same handles twice.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

// A weight whose file is missing or unreadable is logged and left out, and the font works with the
// rest. Absolute paths skip the folder search.
Font::Font(std::string fontName, const std::map<FontWeight, std::string>& files) : name(std::move(fontName)) {
    for (auto& [weight, file] : files) {
        auto path = std::filesystem::path(file).is_absolute() ? std::optional(file) : Fonts::Find(file);
        if (!path) {
            Log::Error("the font file '{}' of {} was found in no font folder", file, name);
            continue;
        }
        auto face = std::make_unique<Face>(*path);
        if (face->ft != nullptr) {
            faces[weight] = std::move(face);
        }
    }
}

Font::~Font() = default;

// Made on the first call and kept, even if no file was found; it is not tried again, so ask
// IsValid.
std::shared_ptr<Font> Font::Interface() {
    if (!sharedFonts->interface) {
        sharedFonts->interface =
            std::make_shared<Font>("Inter", std::map<FontWeight, std::string>{{FontWeight::Regular, "Inter-Regular.otf"},
                                                                              {FontWeight::Medium, "Inter-Medium.otf"},
                                                                              {FontWeight::SemiBold, "Inter-SemiBold.otf"},
                                                                              {FontWeight::Bold, "Inter-Bold.otf"}});
    }
    return sharedFonts->interface;
}

std::shared_ptr<Font> Font::Icons() {
    if (!sharedFonts->icons) {
        sharedFonts->icons =
            std::make_shared<Font>("Material Icons", std::map<FontWeight, std::string>{{FontWeight::Regular, "MaterialIcons-Regular.ttf"}});
    }
    return sharedFonts->icons;
}

bool Font::IsValid() const { return !faces.empty(); }

// Prefers the same or the next lower weight, and takes the first face there is when none is lower.
// With weights 0 and 4 loaded, asking for 3 tries 3, 2 and 1 and ends at 0. Null only when no face
// was loaded.
Font::Face* Font::FaceFor(FontWeight weight) const {
    for (int w = static_cast<int>(weight); w >= 0; --w) {
        if (auto it = faces.find(static_cast<FontWeight>(w)); it != faces.end()) {
            return it->second.get();
        }
    }
    return faces.empty() ? nullptr : faces.begin()->second.get();
}

// Without a face, fixed proportions keep the layout working: size 20 gives 16, 4 and 24. FreeType
// counts the descender as negative below the baseline, so it is turned round to make the second
// value positive.
Font::Metrics Font::GetMetrics(FontWeight weight, float size) const {
    Face* face = FaceFor(weight);
    if (face == nullptr) {
        return {size * 0.8f, size * 0.2f, size * 1.2f};
    }
    float scale = size / float(face->ft->units_per_EM);
    return {float(face->ft->ascender) * scale, float(-face->ft->descender) * scale, float(face->ft->height) * scale};
}

std::vector<Font::Glyph> Font::Shape(std::string_view utf8, FontWeight weight, float size) const {
    std::vector<Glyph> glyphs;
    Face* face = FaceFor(weight);
    if (face == nullptr || utf8.empty()) {
        return glyphs;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    // Set outright rather than guessed from the text, so a string is shaped the same way whatever
    // the machine's locale. The whole text is one left-to-right run.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
    hb_shape(face->hb, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // From font units to the wanted size: an advance of 1200 at 2000 units per em and size 20
    // becomes 12.
    float scale = size / face->unitsPerEm;
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, HarfBuzz's `codepoint` holds the glyph index in the font, not the Unicode
        // character, and `cluster` the byte offset in `utf8` the glyph came from. Ligatures and
        // marks mean that glyphs and characters need not match one to one.
        glyphs.push_back({info[i].codepoint,
                          float(pos[i].x_advance) * scale,
                          {float(pos[i].x_offset) * scale, float(pos[i].y_offset) * scale},
                          info[i].cluster});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

// Points outside the bitmap count as empty, so a caller may sample past its edges.
float Font::GlyphCoverage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0.0f;
    }
    return static_cast<float>(coverage[static_cast<size_t>(y) * width + x]) / 255.0f;
}

Font::GlyphCoverage Font::Coverage(FontWeight weight, uint32_t glyph, int pixels) {
    GlyphCoverage result;
    Face* face = FaceFor(weight);
    pixels = std::clamp(pixels, 1, 512);
    if (face == nullptr) {
        return result;
    }
    // The size is a state of the FreeType face shared by all calls, so it is set only when it
    // changes, and `pixels` must be kept in step with it.
    if (face->pixels != pixels) {
        FT_Set_Pixel_Sizes(face->ft, 0, static_cast<FT_UInt>(pixels));
        face->pixels = pixels;
    }
    if (FT_Load_Glyph(face->ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return result;
    }
    // The slot belongs to FreeType and is overwritten by the next glyph loaded, which is why the
    // pixels are copied out below.
    FT_GlyphSlot slot = face->ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    result.bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
    // A space has no bitmap: the bearing is still returned, and the empty coverage tells Rasterise
    // that there is nothing to place.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return result;
    }
    result.width = static_cast<int>(bitmap.width);
    result.height = static_cast<int>(bitmap.rows);
    result.coverage.resize(static_cast<size_t>(result.width) * result.height);
    // Copied row by row, because FreeType may pad its rows: with a width of 5 and a pitch of 8,
    // three bytes are skipped after each row.
    for (int y = 0; y < result.height; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::copy_n(row, result.width, result.coverage.begin() + static_cast<ptrdiff_t>(y) * result.width);
    }
    return result;
}

// Draws a glyph once per face, pixel size and atlas, then returns the kept image. Weights that
// fall back to the same face share their images.
const Font::GlyphImage& Font::Rasterise(FontWeight weight, uint32_t glyph, int pixels, bool inScene) {
    static const GlyphImage blank;
    Face* face = FaceFor(weight);
    pixels = std::clamp(pixels, 1, 512);
    if (face == nullptr) {
        return blank;
    }
    // Must come before the lookup, or a kept image on a page already let go would be returned.
    if (inScene) {
        face->ForgetWorldPagesLetGo();
    }
    // Clamped beforehand, sizes 512 and 600 share one entry. The flag keeps the interface's and
    // the scene's image of a glyph apart, as they lie in different atlases.
    const uint64_t key = (uint64_t(pixels) << 33) | (inScene ? Face::kInSceneKey : 0) | glyph;
    if (auto it = face->images.find(key); it != face->images.end()) {
        return it->second;
    }
    // Entered before drawing, so a glyph with no picture is remembered too and not drawn on every
    // call.
    GlyphImage& image = face->images[key];
    const GlyphCoverage drawn = Coverage(weight, glyph, pixels);
    image.bearing = drawn.bearing;
    if (drawn.coverage.empty()) {
        return image;
    }
    // White with coverage in alpha, rows flipped to bottom-to-top.
    const int w = drawn.width;
    const int h = drawn.height;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the alpha byte is written; the colour stays at 255. In a glyph 4 wide and 3
            // high, the pixel at x 1 of the top row goes to row 2, byte (2 * 4 + 1) * 4 + 3 = 39.
            rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + 3] = drawn.coverage[static_cast<size_t>(y) * w + x];
        }
    }
    image.sprite = (inScene ? Atlas::ForWorld() : Atlas::Shared()).Add(w, h, rgba.data());
    return image;
}

}  // namespace Engine
