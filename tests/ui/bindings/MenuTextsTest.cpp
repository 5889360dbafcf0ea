/*
 * Checks the texts that menus and header build from times, dates, money and experience names. The
 * play time, timer and clock tests call the formatting functions directly with fixed inputs, so
 * the machine's own clock plays no part. The money test instead runs a bound label in a world,
 * because there the refresh after a language change is what matters. Tests that need localized
 * texts share a fixture that points the localization at the project's own text folder and resets
 * the globals afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileMetaInfo.h"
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
    // Hours are neither padded nor wrapped at 24, while minutes and seconds take two digits. Parts
    // of a second are cut off, not rounded: 59999 ms shows 0:00:59. A negative time shows as zero.
    for (Case c : {Case{duration_cast<Ticks>(hours(25) + minutes(3) + seconds(4)), "25:03:04"},
                   Case{duration_cast<Ticks>(minutes(90)), "1:30:00"}, Case{duration_cast<Ticks>(hours(24)), "24:00:00"},
                   Case{duration_cast<Ticks>(milliseconds(59999)), "0:00:59"}, Case{Ticks(-5), "0:00:00"}}) {
        EXPECT_EQ(PlayTimeText(c.played), c.shown);
    }
}

TEST(MenuTexts, TheDailyTimerCountsDownInTwoDigitsToZero) {
    // A fixed moment serves as now, so each limit is an exact number of seconds away from it.
    const DateTime now(DateTime::kTicksPerSecond * 1'000'000'000LL, DateTimeKind::Utc);
    auto in = [&](int64_t seconds) { return DateTime(now.TickCount() + seconds * DateTime::kTicksPerSecond, DateTimeKind::Utc); };
    EXPECT_EQ(TimerText(in(23 * 3600 + 59 * 60 + 59), now), "23:59:59");
    EXPECT_EQ(TimerText(in(2 * 3600 + 5 * 60 + 3), now), "02:05:03");
    // 299 seconds are 4 minutes and 59 seconds; the empty hours still show as 00.
    EXPECT_EQ(TimerText(in(299), now), "00:04:59");
    EXPECT_EQ(TimerText(in(int64_t{30} * 3600), now), "30:00:00") << "a limit beyond a day keeps its day";
    EXPECT_EQ(TimerText(in(-10), now), "00:00:00") << "a passed limit never counts up or shows a sign";
}

// Every test on this fixture selects its locale itself, so none depends on the language another
// one left behind.
class HeaderClock : public ::testing::Test {
protected:
    void SetUp() override { Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text"); }
    void TearDown() override { Engine::ResetGlobals(); }
};

TEST_F(HeaderClock, ShowsTheLocalClockAsTheLanguageWritesIt) {
    // The header once showed one fixed date whatever the clock said, and then the German form in every language.
    const auto thursday = sys_days(year(2021) / 11 / 25) + hours(16) + minutes(35) + seconds(50);
    // Five past midnight is the edge of the twelve-hour clock: English has to write 12:05 AM, not
    // 0:05, where German writes 00:05. The English texts put a narrow no-break space before AM and
    // PM, so an ordinary space would not match.
    const auto newYear = sys_days(year(2027) / 1 / 1) + minutes(5);
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    EXPECT_EQ(DateTimeText(thursday, "en"), "Thursday, November 25, 2021 | 4:35\u202fPM");
    EXPECT_EQ(DateTimeText(newYear, "en"), "Friday, January 1, 2027 | 12:05\u202fAM");
    // The text follows the language asked for, not the one selected.
    EXPECT_EQ(DateTimeText(thursday, "de"), "Donnerstag, 25. November 2021 | 16:35");
    ASSERT_TRUE(Engine::Localization::SelectLocale("de"));
    EXPECT_EQ(DateTimeText(newYear, "de"), "Freitag, 1. Januar 2027 | 00:05");
}

TEST_F(HeaderClock, TheTownsClockIsTheTimeOfDayItIsLitFor) {
    // The real clock's hour never shows: the town keeps the hour of its light, on today's date.
    const auto lateTuesday = sys_days(year(2026) / 12 / 29) + hours(23) + minutes(50);
    ASSERT_TRUE(Engine::Localization::SelectLocale("de"));
    struct Case {
        float timeOfDay;
        const char* shown;
    };
    // The time of day is a fraction of 24 hours, shown to the nearest minute: 0.4 is 9.6 hours, so
    // 09:36, and 0.79 is 18 hours and 57.6 minutes, so 18:58. Values at or past the ends stay
    // within the day: 1.0 gives 23:59 rather than midnight of the next date, and -0.5 gives 00:00.
    for (Case c : {Case{0.4f, "Dienstag, 29. Dezember 2026 | 09:36"}, Case{0.79f, "Dienstag, 29. Dezember 2026 | 18:58"},
                   Case{0.0f, "Dienstag, 29. Dezember 2026 | 00:00"}, Case{1.0f, "Dienstag, 29. Dezember 2026 | 23:59"},
                   Case{-0.5f, "Dienstag, 29. Dezember 2026 | 00:00"}}) {
        EXPECT_EQ(GameTimeText(lateTuesday, c.timeOfDay, "de"), c.shown) << c.timeOfDay;
    }
}

TEST_F(HeaderClock, TheCompanyCardsMoneyFollowsALanguageChangeAtOnce) {
    // The settings screen shows the company's card while the player changes the language; the money kept the old
    // language's group separators until the screen was opened again.
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    Engine::World world;
    world.PersistentScene().CreateObject("Services").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    auto meta = std::make_shared<ProfileMetaInfo>();
    meta->Valid = true;
    // Seven digits need two group separators, so both languages' forms differ in two places.
    meta->Money = 1234567;
    // The card stays inactive until its data and its text component are in place, so the binding
    // finds both when it is switched on.
    Engine::Object& card = world.PersistentScene().CreateObject("Money", false);
    card.AddComponent<Engine::RectTransform>();
    auto& text = card.AddComponent<Engine::Text>();
    Taviq::Application::UI::DataContext::AssignData(card, Engine::DataValue::Copy(meta));
    card.AddComponent<BindText_ProfileMetaInfo_Money>();
    card.SetActive(true);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(text.text, "1,234,567");
    ASSERT_TRUE(Engine::Localization::SelectLocale("de"));
    // Nothing touches the profile's data between the two checks, so the new separators can only
    // come from the change of language. One frame has to be enough.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(text.text, "1.234.567");
}

TEST_F(HeaderClock, EachExperienceTrackGoesByOneNameOnEveryScreen) {
    // The header called the management "Company", its rewards "Reputation", the results "Company reputation" and
    // the menus "Management level".
    for (const char* locale : {"en", "de"}) {
        ASSERT_TRUE(Engine::Localization::SelectLocale(locale));
        const std::string reputation = Engine::Localization::Get("game_reward_ManagementXP_name");
        const std::string driver = Engine::Localization::Get("game_reward_DriverXP_name");
        for (const char* key : {"result_company_xp"}) {
            EXPECT_EQ(Engine::Localization::Get(key), reputation) << locale << " " << key;
        }
        // These texts may go on after the name, so only their beginning is compared; the result
        // and driver texts have to equal the name exactly.
        for (const char* key : {"ui_header_management", "ui_mainmenu_management_level", "ui_route_xp_per_shift"}) {
            EXPECT_TRUE(Engine::Localization::Get(key).starts_with(reputation)) << locale << " " << key;
        }
        for (const char* key : {"result_driver_xp", "ui_driver_experience"}) {
            EXPECT_EQ(Engine::Localization::Get(key), driver) << locale << " " << key;
        }
    }
}

}  // namespace
