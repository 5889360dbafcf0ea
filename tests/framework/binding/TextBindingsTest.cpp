#include <gtest/gtest.h>

#include <string>

#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "framework/binding/TextBindings.h"

namespace {

using Taviq::Bindings::LongMagnitudeStringHelper;

TEST(TextBindings, LargeNumbersShortenWithAStickyUnit) {
    struct Case {
        int64_t value;
        const char* shown;
    };
    for (Case c : {Case{0, "+0"}, Case{-1500, "-1,500"}, Case{9999, "+9,999"}, Case{123456, "+123.5K"}, Case{25000000, "+25.0M"}}) {
        LongMagnitudeStringHelper fresh(true);
        EXPECT_EQ(fresh.GetString(c.value), c.shown) << c.value;
    }
    LongMagnitudeStringHelper sticky;
    EXPECT_EQ(sticky.GetString(12300000), "12.3M");
    EXPECT_EQ(sticky.GetString(5000), "5.0K") << "a smaller value keeps a larger unit";
    EXPECT_EQ(sticky.GetString(5000), "5.0K");
    EXPECT_EQ(sticky.GetString(50), "50");
    Engine::ResetGlobals();
}

}  // namespace
