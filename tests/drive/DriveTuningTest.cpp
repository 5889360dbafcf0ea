/*
 * Reads the shipped tuning file, and altered copies of it, into five settings records and compares
 * them with the defaults held in code. Altered copies are made by applying JSON patches to the
 * shipped text, so a case differs from a good file just in what its patch names. The readers are
 * expected to complain in the log and keep a default where a value is bad, and to carry on with
 * the other values. A log capture is created before the reading it listens to, and its messages
 * are checked along with the records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/LogCapture.h"
#include "engine/text/Json.h"

namespace {

using namespace Taviq::Kelvor;
using T = DrivingNotificationsType;

// This name goes to the readers for use in messages; the file itself is opened by its full path
// under the source directory. The checks on logged text expect messages to begin with it.
constexpr const char* kFile = "catalogues/DriveTuning.json";

/// Every record the drive's tuning file fills.
struct DriveTuning {
    DrivingNotificationSettings notifications;
    SatisfactionSettings satisfaction;
    DriveEventSettings events;
    TicketSettings tickets;
    RatingSettings rating;
    // Compares member by member, floats exactly, so a value added to a record is compared as well
    // without a change here.
    bool operator==(const DriveTuning&) const = default;
};

class DriveTuningTest : public ::testing::Test {
protected:
    // Five readers are given the same whole text, and each takes its own part of it. A text that
    // cannot be parsed is therefore reported five times.
    DriveTuning Read(const std::string& text) {
        DriveTuning tuning;
        tuning.notifications = DrivingNotificationSettings::FromJson(text, kFile);
        tuning.satisfaction = SatisfactionSettings::FromJson(text, kFile);
        tuning.events = DriveEventSettings::FromJson(text, kFile);
        tuning.tickets = TicketSettings::FromJson(text, kFile);
        tuning.rating = RatingSettings::FromJson(text, kFile);
        return tuning;
    }
    static std::string Shipped() { return Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/DriveTuning.json", kFile); }

    /// What the game played with before its tuning became a file: the records' own defaults, but for the number of
    /// incidents, which stands over the default of its component.
    static DriveTuning GamesOwn() {
        DriveTuning tuning;
        tuning.events.maxEventsPerDrive = 2.0f;
        return tuning;
    }
};

TEST_F(DriveTuningTest, TheShippedFileGivesTheValuesTheGameHadBefore) {
    Testing::LogCapture log;
    const DriveTuning read = Read(Shipped());
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
    const DriveTuning expected = GamesOwn();
    // Compared record by record, although the whole could be compared at once, so that a failure
    // names the record that differs.
    EXPECT_TRUE(read.notifications == expected.notifications);
    EXPECT_TRUE(read.satisfaction == expected.satisfaction);
    EXPECT_TRUE(read.events == expected.events);
    EXPECT_TRUE(read.tickets == expected.tickets);
    EXPECT_TRUE(read.rating == expected.rating);
    // A few figures by hand, should the defaults above ever move with the file.
    EXPECT_EQ(read.events.coolDownRange, glm::vec2(45.0f, 90.0f));
    EXPECT_EQ(read.events.configs.at(DriveEvent::PassengerLateToGetOff).TimeLimit, 35.0f);
    EXPECT_EQ(read.satisfaction.ratingImpactSatisfactions.size(), 20u);
    EXPECT_EQ(read.tickets.priceWeek, 40.0f);
    EXPECT_EQ(read.rating.ExperienceToRating.at(3).Threshold, 75.0f);
}

TEST_F(DriveTuningTest, BadValuesAreLoggedByFileAndNameAndKeepTheirDefaults) {
    struct Case {
        const char* what;
        nlohmann::json patch;                           ///< applied to the shipped file
        const char* logged;                             ///< part of the first complaint, after the file's name
        std::function<void(DriveTuning&)> change = {};  ///< what the good values of the patch change
    };
    using J = nlohmann::json;
    // Builds a JSON Patch of one step. Replacing throws when the path does not exist, so the paths
    // in the table must be present in the shipped file, including the index of an array entry.
    auto replace = [](const char* path, J value) { return J::array({{{"op", "replace"}, {"path", path}, {"value", std::move(value)}}}); };
    // A row without a change function expects the game's own values throughout. The row with two
    // steps shows that a bad value does not spoil its neighbour: the day price is text and stays
    // 12, while the week price beside it becomes 50 and so is set in the expectation too. Some
    // rows are bad only against another value, such as a maximum speed of 2 that falls below the
    // minimum.
    const std::vector<Case> cases = {
        {"a negative cooldown", replace("/DrivingNotificationGameplay/defaultCooldown", -1),
         "defaultCooldown: -1 is not 0 or more; it keeps 3"},
        {"a negative cooldown of one type", replace("/DrivingNotificationGameplay/cooldownOverrides/0/cooldown", -2),
         "cooldownOverrides[0].cooldown: -2 is not 0 or more; it keeps 8"},
        {"an unknown notification type", replace("/DrivingSatisfactionGameplay/ratingImpactSatisfactions/2/type", "HitObjekt"),
         "ratingImpactSatisfactions[2].type: \"HitObjekt\" is none of"},
        {"a fault that raises the satisfaction", replace("/DrivingSatisfactionGameplay/ratingImpactSatisfactions/3/impactNegative", 15),
         "impactNegative: 15 is not 0 or less; it keeps -15"},
        {"limits the wrong way round", replace("/DrivingSatisfactionGameplay/maximumSatisfaction", -10), "maximumSatisfaction"},
        {"the worst contact slower than the least", replace("/DrivingNotificationGameplay/collisionMaximumSeverityKPH", 2),
         "collisionMaximumSeverityKPH"},
        {"a pause range the wrong way round", replace("/DriveEventGameplay/coolDownRange", J::array({90, 45})), "coolDownRange"},
        {"a pause range of one number", replace("/DriveEventGameplay/coolDownRange", J::array({90})), "coolDownRange"},
        {"an unknown incident", J::array({{{"op", "add"}, {"path", "/DriveEventGameplay/configs/PassengerSings"}, {"value", J::object()}}}),
         "configs.PassengerSings"},
        {"a negative penalty", replace("/DriveEventGameplay/configs/PassengerAsleep/Panelty/Satisfaction", -6), "Panelty.Satisfaction: -6"},
        {"a floor above 0", replace("/DriveEventGameplay/configs/PassengerAsleep/MaximumTimePenalty", 3), "MaximumTimePenalty: 3"},
        {"thresholds out of order", replace("/RatingGameplay/ExperienceToRating/1/Threshold", 65), "ExperienceToRating"},
        {"a rank given twice", replace("/RatingGameplay/ExperienceToRating/4/Rank", "A"), "ExperienceToRating"},
        {"a price below 0", replace("/TicketGameplay/priceSingle", -4), "priceSingle: -4 is not 0 or more; it keeps 4"},
        {"a chance above 1", replace("/TicketGameplay/propability", 1.5), "propability: 1.5 is not from 0 to 1; it keeps 0.5"},
        {"a count that is not whole", replace("/TicketGameplay/maxNumberPerDrive", 2.5), "maxNumberPerDrive: expected a whole number"},
        {"text for a number, beside a good value",
         J::array({{{"op", "replace"}, {"path", "/TicketGameplay/priceDay"}, {"value", "twelve"}},
                   {{"op", "replace"}, {"path", "/TicketGameplay/priceWeek"}, {"value", 50}}}),
         "priceDay: expected a number, found text; it keeps 12", [](DriveTuning& t) { t.tickets.priceWeek = 50.0f; }},
        {"a misspelt name", J::array({{{"op", "add"}, {"path", "/TicketGameplay/priceSingel"}, {"value", 5}}}),
         "TicketGameplay.priceSingel: no such tuning value"},
        {"a missing service", J::array({{{"op", "remove"}, {"path", "/RatingGameplay"}}}), "RatingGameplay is missing"},
    };
    const J shipped = J::parse(Shipped());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::LogCapture log;
        // patch() returns a new document and leaves the shipped one as it was, so the cases do not
        // add up.
        const DriveTuning read = Read(shipped.patch(c.patch).dump());
        DriveTuning expected = GamesOwn();
        // An empty std::function tests as false; calling it would throw.
        if (c.change) {
            c.change(expected);
        }
        EXPECT_TRUE(read == expected) << "every other value is the game's own";
        // Has to stop the test here, because the lines below take the first message.
        ASSERT_FALSE(log.errors.empty());
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the file's name. Further messages may follow and are not
        // checked.
        EXPECT_EQ(log.errors.front().rfind(std::string(kFile) + ": ", 0), 0u) << log.errors.front();
        EXPECT_NE(log.errors.front().find(c.logged), std::string::npos) << log.errors.front();
    }
}

TEST_F(DriveTuningTest, AFileThatCannotBeReadLeavesTheDefaults) {
    const DriveTuning defaults = Read("");
    // These are the plain defaults, not the game's own values: without a file the number of
    // incidents stays at the default of its component and does not become 2.
    const DriveTuning expected;
    EXPECT_TRUE(defaults == expected) << "a file that is not there reads as nothing";

    Testing::LogCapture log;
    const DriveTuning broken = Read(R"({"TicketGameplay": {"priceDay": 12,}})");
    EXPECT_TRUE(broken == expected);
    ASSERT_EQ(log.errors.size(), 5u) << "once for each service that reads it";
    EXPECT_NE(log.errors.front().find(std::string(kFile) + ":1:"), std::string::npos) << log.errors.front();
}

TEST_F(DriveTuningTest, TablesReplaceByTypeAndTypesLeftOutKeepTheirs) {
    using J = nlohmann::json;
    // The steps run in order. Removing entry 0 moves the later ones up, and the path ending in "-"
    // appends, so the added HitObject record comes after the shipped one and is the later of the
    // two.
    const J patch = J::array({
        {{"op", "remove"}, {"path", "/DrivingSatisfactionGameplay/ratingImpactSatisfactions/0"}},
        {{"op", "remove"}, {"path", "/DrivingNotificationGameplay/cooldownOverrides/2"}},
        {{"op", "remove"}, {"path", "/DriveEventGameplay/configs/PassengerAsleep"}},
        {{"op", "add"}, {"path", "/DriveEventGameplay/configs/BusWindscreenDirty/Chance"}, {"value", 3}},
        {{"op", "add"},
         {"path", "/DrivingSatisfactionGameplay/ratingImpactSatisfactions/-"},
         {"value", {{"type", "HitObject"}, {"displayNegative", true}, {"impactNegative", -7}}}},
    });
    Testing::LogCapture log;
    const DriveTuning read = Read(J::parse(Shipped()).patch(patch).dump());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings.front().find("HitObject is given twice; the later record wins"), std::string::npos) << log.warnings.front();

    DriveTuning expected = GamesOwn();
    // Only the patched chance is changed here. The incident, the cooldown and the satisfaction
    // record that were removed need no line, since types left out keep their defaults.
    expected.events.configs[DriveEvent::BusWindscreenDirty].Chance = 3.0f;
    for (auto& record : expected.satisfaction.ratingImpactSatisfactions) {
        if (record.type == T::HitObject) {
            // The added record gives three members. Its impact is the one that differs from the
            // default, and the members it does not mention must stay as they were.
            record.impactNegative = -7.0f;
        }
    }
    EXPECT_TRUE(read == expected) << "what the file leaves out keeps the game's own, members of a record too";
}

}  // namespace
