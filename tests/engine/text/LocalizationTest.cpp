/*
 * Checks text lookup, pattern filling, number and date formats and the UTF-8 helpers against small
 * JSON tables. For the lookup tests the fixture resets the engine's globals, writes the tables to
 * a temporary folder and selects English, so each test starts from the same state. A test that
 * needs another language switches to it, or writes its tables first, and the teardown drops the
 * folder and the globals again. The UTF-8 tests at the end are plain functions of their input and
 * use no fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/text/Utf8.h"

namespace {

namespace fs = std::filesystem;
namespace Loc = Engine::Localization;
using Engine::TextArgs;

/// A text folder with English and German tables.
class Localization : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Write("en/LocaStrings.json", R"({
            "ui_buy_confirm_title": "Buy for {0:N0}?",
            "objective_title": "Drive {amount} {amount:plural:route|routes} in {district_name}",
            "ui_share": "{0:P0} of {1}",
            "ui_pad": "Press {platform.confirm}",
            "ui_braces": "{{literal}} {0}",
            "objective_again": "Drive it {amount:plural:=1:once|=2:twice|{} time|{} times}.",
            "only_english": "Fallback"
        })");
        Write("en/BusData.json", R"({"BusData_Aldern12_NameFull": "Aldern City 12"})");
        // German has just these two keys and no BusData table; the fallback tests rely on these
        // gaps, so a key added here can empty them of meaning.
        Write("de/LocaStrings.json", R"({"ui_buy_confirm_title": "Für {0:N0} kaufen?", "ui_share": "{0:P0} von {1}"})");
        // The folder has to be set and filled before a locale is selected: SelectLocale returns
        // false for a locale without texts, and the assertion would then stop the test.
        Loc::SetFolder(folder);
        ASSERT_TRUE(Loc::SelectLocale("en"));
    }
    void TearDown() override {
        fs::remove_all(folder);
        Engine::ResetGlobals();
    }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((folder / name).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before a locale is loaded.
        std::ofstream(folder / name) << text;
    }
    // The process id keeps test processes that run side by side from deleting each other's tables.
    // Tests within one process run in turn and reuse the path.
    fs::path folder = fs::temp_directory_path() / ("kelvor-text-" + std::to_string(getpid()));
};

TEST_F(Localization, FillsPositionalNamedAndGroupArgumentsAndToleratesSurplusOnes) {
    Loc::SetVariableGroup("platform", {{"confirm", "A"}});
    EXPECT_EQ(Loc::Get("ui_buy_confirm_title", {12500, "surplus"}), "Buy for 12,500?");
    EXPECT_EQ(Loc::Get("objective_title", TextArgs{}.With("amount", 1).With("district_name", "Harbor")), "Drive 1 route in Harbor");
    EXPECT_EQ(Loc::Get("objective_title", TextArgs{}.With("amount", 3).With("district_name", "Harbor")), "Drive 3 routes in Harbor");
    // In the pattern, =1 and =2 match the number itself, and the last two forms are the categories
    // one and other. 3 and 0 match no exact form and are both "other" in English, which gives "3
    // times" and "0 times".
    for (auto [amount, text] : {std::pair{1, "once"}, {2, "twice"}, {3, "3 times"}, {0, "0 times"}}) {
        EXPECT_EQ(Loc::Get("objective_again", TextArgs{}.With("amount", amount)), std::string("Drive it ") + text + ".")
            << "the forms for exactly 1 and 2 come before the categories";
    }
    EXPECT_EQ(Loc::Get("ui_pad"), "Press A");
    EXPECT_EQ(Loc::Get("ui_braces", {7}), "{literal} 7");
    EXPECT_EQ(Loc::Get("ui_share", {0.25, "Linden"}), "25% of Linden");
}

TEST_F(Localization, ABrokenPatternIsShownAsWritten) {
    // The first index has 23 digits, more than a 64-bit integer holds. For this list only the
    // absence of an exception is checked; the two cases after the loop also pin the text shown.
    const char* patterns[] = {"{99999999999999999999999}", "{0", "}{", "{0:plural:}", "{0:N}", "{:x}"};
    for (const char* pattern : patterns) {
        EXPECT_NO_THROW((void)Loc::Format(pattern, {2})) << pattern;
    }
    // One argument fills index 0 alone, so index 3 has nothing to show and its placeholder stays
    // in the text.
    EXPECT_EQ(Loc::Format("{3} left", {1}), "{3} left");
    EXPECT_EQ(Loc::Format("{0", {1}), "{0");
}

TEST_F(Localization, NumbersFollowTheLocaleAndMissingKeysFallBackToEnglish) {
    int changes = 0;
    Engine::Trackable owner;
    // The listener writes to a local by reference; changes is declared before owner and so
    // outlives it.
    Loc::LocaleChanged().Add(owner, [&] { ++changes; });
    ASSERT_TRUE(Loc::SelectLocale("de"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Loc::Get("ui_buy_confirm_title", {12500}), "Für 12.500 kaufen?");
    // German puts a no-break space, U+00A0, between number and percent sign. An ordinary space in
    // the result would fail here, though it looks the same in the log.
    EXPECT_EQ(Loc::Get("ui_share", {0.25, "Linden"}), "25\u00a0% von Linden");
    EXPECT_EQ(Loc::Get("only_english"), "Fallback");
    EXPECT_EQ(Engine::TextFormat::Number(1234.5, 1, "de"), "1.234,5");
    // 0.125 is exact in binary, so this is a true tie: half to even gives 0.12, where half up
    // would give 0.13.
    EXPECT_EQ(Engine::TextFormat::Number(0.125, 2, "en"), "0.12") << "rounding is half to even";
    EXPECT_EQ(Loc::SelectedLocale(), "de");
    EXPECT_TRUE(Loc::SelectLocale("de"));
    EXPECT_EQ(changes, 1) << "selecting the same locale again changes nothing";
}

TEST_F(Localization, ATextCanBeReadInAnotherLocaleThanTheSelectedOne) {
    ASSERT_TRUE(Loc::SelectLocale("de"));
    // GetInLocale takes no arguments to fill in and hands back the pattern with its placeholders.
    EXPECT_EQ(Loc::GetInLocale("en", "ui_buy_confirm_title"), "Buy for {0:N0}?") << "unfilled, in English";
    EXPECT_EQ(Loc::GetInLocale("de", "only_english"), "Fallback");
    EXPECT_EQ(Loc::GetInLocale("xx", "ui_share"), "{0:P0} of {1}") << "a locale without texts falls back";
    EXPECT_EQ(Loc::GetInLocale("en", "ui_nothing_here"), "ui_nothing_here");
    EXPECT_EQ(Loc::SelectedLocale(), "de");
}

TEST_F(Localization, DatesFollowTheLocale) {
    using namespace std::chrono;
    // The time point counts from the UTC epoch, and 18:05 is expected back as built, with no shift
    // to the machine's time zone.
    auto date = sys_days{year{2026} / 12 / 24} + hours{18} + minutes{5};
    EXPECT_EQ(Loc::Format("{0:d}", {date}), "12/24/26");
    ASSERT_TRUE(Loc::SelectLocale("de"));
    EXPECT_EQ(Loc::Format("{0:d} {0:t}", {date}), "24.12.26 18:05");
    EXPECT_EQ(Loc::Format("{0:D}", {date}), "24. Dezember 2026");
}

TEST_F(Localization, BusTextsAreFoundUnderTheirTableAndTheDefaultTableAlike) {
    EXPECT_EQ(Loc::Get("BusData_Aldern12_NameFull", {}, "BusData"), "Aldern City 12");
    EXPECT_EQ(Loc::Get("BusData_Aldern12_NameFull"), "Aldern City 12");
    // The key stands only in LocaStrings, so the lookup has to leave the table it was asked for.
    EXPECT_EQ(Loc::Get("ui_share", {0.5, "x"}, "BusData"), "50% of x") << "a named table falls back to the default one";
}

TEST_F(Localization, AMissingKeyShowsTheKeyAndLogsOneErrorNamingKeyAndTable) {
    Testing::LogCapture log;
    EXPECT_EQ(Loc::Get("ui_nothing_here"), "ui_nothing_here");
    // The second lookup shows the key again but must not log again, or a text drawn every frame
    // would flood the log.
    EXPECT_EQ(Loc::Get("ui_nothing_here"), "ui_nothing_here");
    EXPECT_EQ(Loc::Get(""), "") << "an empty key is no error";
    // This stops the test when no error came, before errors[0] is read below.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("'ui_nothing_here'"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("'LocaStrings'"), std::string::npos) << log.errors[0];
    EXPECT_FALSE(Loc::Has("ui_nothing_here"));
}

TEST_F(Localization, ABrokenTableIsOneErrorNamingItsFileAndTheOthersStillWork) {
    // The comma before the closing brace is what breaks this table, as JSON allows none there. The
    // text is a single line, hence the ":1:" expected in the message.
    Write("fr/LocaStrings.json", R"({"ui_share": "{0:P0} de {1}",})");
    Write("fr/BusData.json", R"({"BusData_Aldern12_NameFull": "Aldern Ville 12"})");
    Testing::LogCapture log;
    ASSERT_TRUE(Loc::SelectLocale("fr"));
    EXPECT_EQ(Loc::Get("BusData_Aldern12_NameFull", {}, "BusData"), "Aldern Ville 12");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("fr/LocaStrings.json:1:"), std::string::npos) << log.errors[0];
    // A failed selection leaves the former locale in place. A locale with one readable table still
    // counts as selectable, as "fr" did above.
    EXPECT_FALSE(Loc::SelectLocale("xx"));
    EXPECT_EQ(Loc::SelectedLocale(), "fr");
}

TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(Engine::Utf8::Length("Bus"), 3u);
    EXPECT_EQ(Engine::Utf8::Length("Größe"), 5u);
    // Four code points make three characters here: e with its accent, t, and é as a single code
    // point.
    EXPECT_EQ(Engine::Utf8::Length("e\u0301t\u00e9"), 3u) << "a letter with a combining accent is one character";
    EXPECT_EQ(Engine::Utf8::Length("🚌🚏"), 2u);
    EXPECT_EQ(Engine::Utf8::Left("Größe", 3), "Grö");
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(Engine::Utf8::Left("🚌🚏", 5), "🚌🚏");
}

TEST(Utf8, TellsWellFormedTextAndCountsSixteenBitUnits) {
    for (const char* good : {"", "AB12", "Größe", "€", "🚌", "\x7F"}) {
        EXPECT_TRUE(Engine::Utf8::IsValid(good)) << good;
    }
    // Some of these sit right at a limit: C0 AF spells "/" in two bytes where one is enough, ED A0
    // 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code
    // point.
    for (const char* bad : {"\xFF", "\xC3", "A\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        EXPECT_FALSE(Engine::Utf8::IsValid(bad)) << "stray, truncated, overlong, surrogate or too large";
    }
    EXPECT_EQ(Engine::Utf8::Utf16Length("AB12"), 4u);
    EXPECT_EQ(Engine::Utf8::Utf16Length("Ä€ß?"), 4u);
    EXPECT_EQ(Engine::Utf8::Utf16Length("🚌🚌"), 4u) << "a character beyond the first plane takes two units";
}

}  // namespace
