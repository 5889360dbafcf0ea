#include <gtest/gtest.h>

#include "content/screens/GuideBanner.h"

namespace {

using Taviq::Kelvor::Content::KeepBelowGuideBanners;

TEST(GuideBanner, ASubtitleMovesJustUnderABannerThatCoversItAndStaysWhereItIsOtherwise) {
    // Screen pixels, y up, at 0.5 pixels a canvas unit: the subtitle's own place is 600..640 high, 300..640 wide.
    const Engine::Rect subtitle{{300.0f, 600.0f}, {640.0f, 640.0f}};
    struct Case {
        Engine::Rect banner;
        float drop;  ///< canvas units
    };
    for (Case c : {Case{{{200.0f, 560.0f}, {720.0f, 700.0f}}, 176.0f},   // covers it: its top goes 16 units under the banner
                   Case{{{200.0f, 630.0f}, {720.0f, 700.0f}}, 36.0f},    // covers its top edge only
                   Case{{{200.0f, 660.0f}, {720.0f, 700.0f}}, 0.0f},     // clear above it
                   Case{{{200.0f, 644.0f}, {720.0f, 700.0f}}, 8.0f},     // above it, but closer than the gap
                   Case{{{700.0f, 560.0f}, {900.0f, 700.0f}}, 0.0f},     // beside it
                   Case{{{200.0f, 400.0f}, {720.0f, 590.0f}}, 0.0f}}) {  // below it
        EXPECT_FLOAT_EQ(KeepBelowGuideBanners::DropToClear(subtitle, c.banner, 0.5f, 16.0f), c.drop)
            << c.banner.min.x << "," << c.banner.min.y;
    }
}

}  // namespace
