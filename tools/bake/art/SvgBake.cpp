/*
 * Renders SVG drawings through librsvg onto a cairo ARGB surface, from a file or from text in
 * memory. Both paths load a handle, draw the document into a viewport at the origin and turn a
 * failure into a BakeError. They part after that: the file path takes its size from the drawing
 * and lets cairo write the PNG, while the memory path takes its size from the caller and converts
 * the pixels itself into an Image of straight, linear colour.
 */
#include "art/SvgBake.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include <fmt/format.h>

#include "kit/BakeError.h"

namespace Bake {

std::string BakeSvg(const std::filesystem::path& source, const std::filesystem::path& output) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(void*)> handle(rsvg_handle_new_from_file(source.c_str(), &error), g_object_unref);
    if (!handle) {
        // The text is copied before g_clear_error frees the GError that owns it.
        std::string message = error ? error->message : "cannot be read";
        g_clear_error(&error);
        throw BakeError(source.string(), "drawing", message);
    }
    double width = 0;
    double height = 0;
    // A size under one pixel is refused too, so the rounding below gives at least 1 x 1.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width < 1 || height < 1) {
        throw BakeError(source.string(), "svg", "the drawing needs a width and a height");
    }
    int w = static_cast<int>(std::lround(width));
    int h = static_cast<int>(std::lround(height));
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h),
                                                                         cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), cairo_destroy);
    // The viewport keeps the unrounded size: a drawing 100.4 wide is drawn at that width onto 100
    // pixels.
    RsvgRectangle viewport{0, 0, width, height};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        std::string message = error ? error->message : "cannot be drawn";
        g_clear_error(&error);
        throw BakeError(source.string(), "drawing", message);
    }
    std::filesystem::create_directories(output.parent_path());
    if (cairo_surface_write_to_png(surface.get(), output.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw BakeError(source.string(), output.string(), "cannot be written");
    }
    return fmt::format("{}: {}x{}", output.filename().string(), w, h);
}

Image DrawSvg(const std::string& svg, int width, int height, const std::string& what) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(void*)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error), g_object_unref);
    if (!handle) {
        std::string message = error ? error->message : "cannot be read";
        g_clear_error(&error);
        throw BakeError(what, "drawing", message);
    }
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                                                                         cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), cairo_destroy);
    // The drawing is fitted to the size asked for, so unlike BakeSvg this needs no width or height
    // in the SVG itself.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        std::string message = error ? error->message : "cannot be drawn";
        g_clear_error(&error);
        throw BakeError(what, "drawing", message);
    }
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(surface.get());
    // Cairo keeps premultiplied colour in native byte order: blue, green, red, alpha on this side of the world.
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows are stepped by cairo's stride, which may be longer than width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
            float a = static_cast<float>(p[3]) / 255.0f;
            auto channel = [&](unsigned char v) {
                // Divides the alpha back out: a byte of 64 under alpha 128 gives 0.251 / 0.502 =
                // 0.5. Zero alpha gives black instead of a division by zero, and the cap holds the
                // result to 1.
                float straight = a > 0.0f ? std::min(static_cast<float>(v) / 255.0f / a, 1.0f) : 0.0f;
                // Decodes sRGB to linear, so 0.5 becomes about 0.214. This must follow the
                // division, as the curve applies to straight colour; alpha is left as it is.
                return straight <= 0.04045f ? straight / 12.92f : std::pow((straight + 0.055f) / 1.055f, 2.4f);
            };
            image.Set(x, y, glm::vec4(channel(p[2]), channel(p[1]), channel(p[0]), a));
        }
    }
    return image;
}

}  // namespace Bake
