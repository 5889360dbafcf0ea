// Drawings become pictures of their own size; a broken drawing names its file.

#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "art/SvgBake.h"
#include "kit/BakeError.h"

namespace {

// Runs the SVG baker on small drawings written to scratch folders or held in memory, then on the
// art in the source tree. It checks the summary line, the PNG bytes, the pixel colours and the
// name an error carries.
TEST(SvgBake, ADrawingBecomesAPictureOfItsSize) {
    const Taviq::Kelvor::Testing::TempFolder scratch("svg-bake");
    auto source = scratch.Dir() / "square.svg";
    // The temporary stream closes at the end of this statement, so the drawing is fully on disk
    // before the bake reads it.
    std::ofstream(source)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32"><rect width="48" height="32" fill="red"/></svg>)";
    auto output = scratch.Dir() / "out" / "square.png";
    EXPECT_EQ(Bake::BakeSvg(source, output), "square.png: 48x32");
    std::ifstream png(output, std::ios::binary);
    char header[24] = {};
    png.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // A PNG stores its width big-endian in bytes 16 to 19, so for 48 the last byte holds the whole
    // value.
    EXPECT_EQ(static_cast<unsigned char>(header[19]), 48u);  // the width in the header
}

TEST(SvgBake, ABrokenDrawingNamesItsFile) {
    const Taviq::Kelvor::Testing::TempFolder scratch("svg-bake");
    auto source = scratch.Dir() / "broken.svg";
    std::ofstream(source) << "<svg";
    try {
        Bake::BakeSvg(source, scratch.Dir() / "broken.png");
        FAIL() << "a broken drawing was baked";
    } catch (const Bake::BakeError& error) {
        // The error carries the full source path, while the summary of a good bake starts with the
        // bare file name.
        EXPECT_EQ(error.File(), source.string());
    }
}

// Cairo hands back premultiplied blue-green-red-alpha: a picture drawn in memory must come out in straight colour,
// red as red, and a half-clear fill keeps its colour at half the cover.
TEST(SvgBake, ADrawingInMemoryKeepsItsColours) {
    Bake::Image picture = Bake::DrawSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
                                        R"(<rect width="2" height="2" fill="#ff0000"/>)"
                                        R"(<rect x="2" width="2" height="2" fill="#0000ff" fill-opacity="0.5"/></svg>)",
                                        4, 2, "a test board");
    ASSERT_EQ(picture.Width(), 4);
    // One pixel from each half: x 0 is under the red square, x 3 under the blue. Left
    // premultiplied, the blue would read about 0.5 instead of 1.
    glm::vec4 red = picture.At(0, 0), blue = picture.At(3, 1);
    EXPECT_NEAR(red.r, 1.0f, 0.01f);
    EXPECT_NEAR(red.b, 0.0f, 0.01f);
    EXPECT_NEAR(red.a, 1.0f, 0.01f);
    EXPECT_NEAR(blue.b, 1.0f, 0.03f);
    EXPECT_NEAR(blue.r, 0.0f, 0.01f);
    EXPECT_NEAR(blue.a, 0.5f, 0.01f);
    try {
        (void)Bake::DrawSvg("<svg", 4, 2, "a test board");
        FAIL() << "a broken drawing was drawn";
    } catch (const Bake::BakeError& error) {
        // With no file behind the drawing, the caller's label stands in for the path.
        EXPECT_EQ(error.File(), "a test board");
    }
}

TEST(SvgBake, EveryPortraitHasAMaskOfTheSameSize) {
    auto folder = std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "art" / "company";
    const Taviq::Kelvor::Testing::TempFolder scratch("svg-bake");
    int portraits = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string stem = entry.path().stem().string();
        // Masks are skipped here, or each would be asked for a "_mask_mask.svg" of its own.
        if (!stem.starts_with("avatar_") || stem.ends_with("_mask")) {
            continue;
        }
        ++portraits;
        auto mask = folder / (stem + "_mask.svg");
        ASSERT_TRUE(std::filesystem::exists(mask)) << stem;
        // Cutting the stem, and the 5 characters of "_mask", leaves ".png: WxH" on both sides, so
        // only the sizes are compared.
        EXPECT_EQ(Bake::BakeSvg(entry.path(), scratch.Dir() / (stem + ".png")).substr(stem.size()),
                  Bake::BakeSvg(mask, scratch.Dir() / (stem + "_mask.png")).substr(stem.size() + 5));
    }
    // Without this count a folder with no portraits would pass; adding or removing one means
    // changing the number.
    EXPECT_EQ(portraits, 8);
}

}  // namespace
