/*
 * Saves a picture as an RGBA PNG, with the rows turned over. The macro has to stand before the
 * include, and in one source file only, because it makes the header emit its function bodies.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "UiRaster.h"

namespace UiTest {

bool WritePng(const Picture& picture, const std::string& path) {
    std::vector<unsigned char> bytes(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            glm::ivec4 c = picture.Bytes(x, y);
            // Pictures start at the bottom row and PNG at the top: with a height of 3, row 0 lands
            // in row 2.
            size_t at = (static_cast<size_t>(picture.height - 1 - y) * picture.width + x) * 4;
            bytes[at] = static_cast<unsigned char>(c.r);
            bytes[at + 1] = static_cast<unsigned char>(c.g);
            bytes[at + 2] = static_cast<unsigned char>(c.b);
            // The file is opaque whatever alpha the blending left.
            bytes[at + 3] = 255;
        }
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 4, bytes.data(), picture.width * 4) != 0;
}

}  // namespace UiTest
