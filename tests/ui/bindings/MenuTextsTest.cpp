#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "ui/bindings/CompanySelectionBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/QuestBindings.h"

namespace {

using namespace Taviq::Kelvor;
using namespace std::chrono;

TEST(MenuTexts, PlayTimeCountsWholeHoursAndNeverDropsADay) {
    struct Case {
        Ticks played;
        const char* shown;
    };
    for (Case c : {Case{duration_cast<Ticks>(hours(25) + minutes(3) + seconds(4)), "25:03:04"},
                   Case{duration_cast<Ticks>(minutes(90)), "1:30:00"}, Case{duration_cast<Ticks>(hours(24)), "24:00:00"},
                   Case{duration_cast<Ticks>(milliseconds(59999)), "0:00:59"}, Case{Ticks(-5), "0:00:00"}}) {
        EXPECT_EQ(PlayTimeText(c.played), c.shown);
    }
}

TEST(MenuTexts, TheDailyTimerCountsDownInWholeHoursToZero) {
    const DateTime now(DateTime::kTicksPerSecond * 1'000'000'000LL, DateTimeKind::Utc);
    auto in = [&](int64_t seconds) { return DateTime(now.TickCount() + seconds * DateTime::kTicksPerSecond, DateTimeKind::Utc); };
    EXPECT_EQ(TimerText(in(23 * 3600 + 59 * 60 + 59), now), "23:59:59");
    EXPECT_EQ(TimerText(in(299), now), "0:04:59");
    EXPECT_EQ(TimerText(in(int64_t{30} * 3600), now), "30:00:00") << "a limit beyond a day keeps its day";
    EXPECT_EQ(TimerText(in(-10), now), "0:00:00") << "a passed limit never counts up or shows a sign";
}

class HeaderClock : public ::testing::Test {
protected:
    void SetUp() override { Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text"); }
    void TearDown() override { Engine::ResetGlobals(); }
};

TEST_F(HeaderClock, ShowsTheLocalClockInTheLanguage) {
    // The header once showed one fixed date whatever the clock said.
    const auto thursday = sys_days(year(2021) / 11 / 25) + hours(16) + minutes(35) + seconds(50);
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    EXPECT_EQ(DateTimeText(thursday, "en"), "Thursday, 25.11.2021 | 16:35");
    const auto newYear = sys_days(year(2027) / 1 / 1) + minutes(5);
    EXPECT_EQ(DateTimeText(newYear, "en"), "Friday, 01.01.2027 | 00:05");
    ASSERT_TRUE(Engine::Localization::SelectLocale("de"));
    EXPECT_EQ(DateTimeText(thursday, "de"), "Donnerstag, 25.11.2021 | 16:35");
}

TEST_F(HeaderClock, TheTownsClockIsTheTimeOfDayItIsLitFor) {
    // The real clock's hour never shows: the town keeps the hour of its light, on today's date.
    const auto lateTuesday = sys_days(year(2026) / 12 / 29) + hours(23) + minutes(50);
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    struct Case {
        float timeOfDay;
        const char* shown;
    };
    for (Case c :
         {Case{0.4f, "Tuesday, 29.12.2026 | 09:36"}, Case{0.79f, "Tuesday, 29.12.2026 | 18:58"}, Case{0.0f, "Tuesday, 29.12.2026 | 00:00"},
          Case{1.0f, "Tuesday, 29.12.2026 | 23:59"}, Case{-0.5f, "Tuesday, 29.12.2026 | 00:00"}}) {
        EXPECT_EQ(GameTimeText(lateTuesday, c.timeOfDay, "en"), c.shown) << c.timeOfDay;
    }
}

}  // namespace
