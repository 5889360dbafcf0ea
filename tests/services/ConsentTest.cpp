// The consent questions: which are due where, what counts as an answer, asking chosen ones again, the save entry,
// and the analytics that wait for the player's yes.

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "services/AnalyticsConsentSwitch.h"
#include "services/OptInManager.h"

namespace Taviq::Kelvor {
namespace {

using Testing::Await;
using Platform = PlatformHelper::Platform;

// An empty platform list means the question is asked on every platform. The condition and the
// default for other platforms keep their initial values unless a test sets them.
OptInDefinition Question(std::string key, OptInType type, bool required, std::vector<Platform> platforms = {}) {
    OptInDefinition definition;
    definition.key = std::move(key);
    definition.type = type;
    definition.isAcceptRequired = required;
    definition.restrictedToPlatforms = std::move(platforms);
    return definition;
}

struct Consent : Testing::SavesFixture {
    Testing::TestPlatform platform;
    // Not owned: the component belongs to the object created in the world's persistent scene.
    OptInManager* optIns = nullptr;

    /// A manager over `definitions`, wired and loaded as start-up does.
    OptInManager& Make(std::vector<OptInDefinition> definitions) {
        // The order follows start-up: definitions first, then the dependencies, then Init, and the
        // saved answers last. A save file must be written before this is called, because the
        // answers are loaded here.
        optIns = &world.PersistentScene().CreateObject("OptIns").AddComponent<OptInManager>();
        optIns->definitions = std::move(definitions);
        optIns->InitDependencies(&platform, save);
        optIns->Init();
        // A fresh device has no file to read: false, and every answer stays undecided.
        EXPECT_EQ(Await(optIns->LoadAllChoices()), folder.Exists("AppData.save"));
        return *optIns;
    }
};

TEST(ConsentTest, QuestionsAreAskedInOrderUntilTheyCount) {
    Consent fixture;
    auto& optIns = fixture.Make({Question("privacy", OptInType::PrivacyPolicy, true), Question("analytics", OptInType::Analytics, false)});
    // ASSERT, because the next line reads through the pointer, which is null when no question is
    // due.
    ASSERT_NE(optIns.NextTargetOptIn(), nullptr);
    EXPECT_EQ(optIns.NextTargetOptIn()->key, "privacy");

    // A decline does not answer a question that must be accepted.
    optIns.SetOptInValue("privacy", false);
    EXPECT_EQ(optIns.NextTargetOptIn()->key, "privacy");
    optIns.SetOptInValue("privacy", true);
    EXPECT_EQ(optIns.NextTargetOptIn()->key, "analytics");
    // Any answer counts for the other.
    optIns.SetOptInValue("analytics", false);
    EXPECT_FALSE(optIns.HasTargetOptIns());
    EXPECT_FALSE(optIns.GetOptInValue("analytics"));
    EXPECT_TRUE(optIns.GetOptInValue("privacy"));
    // An unknown key reads as a no, so a mistyped key can never pass for consent.
    EXPECT_FALSE(optIns.GetOptInValue("no such question"));
    optIns.SetOptInValue("no such question", true);  // harmless
}

TEST(ConsentTest, QuestionsOfOtherPlatformsHoldTheirDefaultAndAreNeverSaved) {
    Consent fixture;
    // Two separate reasons keep a question from being asked here: "privacy" is limited to Android
    // while this is a PC, and "terms" needs a platform with a privacy policy, which is switched
    // off.
    fixture.platform.runtime = Platform::PC;
    fixture.platform.privacyPolicy = false;
    auto phoneOnly = Question("privacy", OptInType::PrivacyPolicy, true, {Platform::Android});
    // Makes the unasked question read as true, so the checks below can tell the default apart from
    // an undecided answer, which reads as false.
    phoneOnly.defaultOnInvalidPlatform = true;
    auto policy = Question("terms", OptInType::Analytics, false);
    policy.condition = OptInCondition::PlatformHasPrivacyPolicy;
    auto& optIns = fixture.Make({phoneOnly, policy});

    EXPECT_FALSE(optIns.HasMissingOptIns());
    EXPECT_FALSE(optIns.IsOptInActive("privacy"));
    EXPECT_TRUE(optIns.GetOptInValue("privacy"));
    optIns.SetOptInValue("privacy", false);  // not asked here: keeps its default
    EXPECT_TRUE(optIns.GetOptInValue("privacy"));
    Await(fixture.save->SaveAsync(SaveContext::AppData, -1));
    const std::string written = fixture.folder.Read("AppData.save");
    // Neither question was asked here, so the list of choices is written empty, without the
    // defaults.
    EXPECT_NE(written.find(R"("OptInChoicesData":{"choices":[]})"), std::string::npos) << written;
}

TEST(ConsentTest, AnswersComeBackFromTheSaveFileAndADeclinedRequirementIsDueAgain) {
    auto questions = std::vector{Question("privacy", OptInType::PrivacyPolicy, true), Question("analytics", OptInType::Analytics, false)};
    {
        Consent first;
        // Each entry tests one rule: "privacy" is a stored no, "old" belongs to no question, and
        // the second "analytics" entry holds 7, which is no valid answer and must leave the 1
        // before it standing.
        first.folder.Write("AppData.save", R"({"FileFormatVersion":0,"OptInChoicesData":{"choices":[{"key":"privacy","value":0},)"
                                           R"({"key":"analytics","value":1},{"key":"old","value":1},{"key":"analytics","value":7}]}})");
        auto& optIns = first.Make(questions);
        EXPECT_FALSE(optIns.GetOptInValue("privacy"));
        EXPECT_TRUE(optIns.GetOptInValue("analytics")) << "a value other than 0 and 1 is ignored";
        // The stored 0 is read back as a no, but acceptance is required, so the question is due
        // again.
        EXPECT_EQ(optIns.NextTargetOptIn()->key, "privacy");

        optIns.SetOptInValue("privacy", true);
        Await(first.save->SaveAsync(SaveContext::AppData, -1));
        const std::string written = first.folder.Read("AppData.save");
        // The new yes replaces the 0, "analytics" appears once, and the entry that no question
        // knows is dropped on saving.
        EXPECT_NE(written.find(R"("OptInChoicesData":{"choices":[{"key":"privacy","value":1},{"key":"analytics","value":1}]})"),
                  std::string::npos)
            << written;
        EXPECT_EQ(written.find("\"old\""), std::string::npos);
    }
}

TEST(ConsentTest, AskingAgainTakesOnlyChosenQuestionsAskedHereEachOnce) {
    Consent fixture;
    // The analytics question is limited to iOS, which is not the platform of this test, so the
    // single yes below settles everything that is due.
    auto& optIns = fixture.Make(
        {Question("privacy", OptInType::PrivacyPolicy, true), Question("analytics", OptInType::Analytics, false, {Platform::IOS})});
    optIns.SetOptInValue("privacy", true);
    ASSERT_FALSE(optIns.HasTargetOptIns());

    optIns.SetOverrideOptIns({OptInType::Analytics});
    EXPECT_FALSE(optIns.HasTargetOptIns()) << "the analytics question is not asked on this platform";
    // Naming both types still brings up just one question, since the override does not lift the
    // platform limit.
    optIns.SetOverrideOptIns({OptInType::Analytics, OptInType::PrivacyPolicy});
    ASSERT_TRUE(optIns.HasTargetOptIns());
    EXPECT_EQ(optIns.NextTargetOptIn()->key, "privacy") << "asked again although answered";
    // Gives the same answer as before. It still has to count, because what the override waits for
    // is a fresh answer and not a changed one.
    optIns.SetOptInValue("privacy", true);
    EXPECT_FALSE(optIns.HasTargetOptIns());
    // With no questions left the override is still ended by hand; afterwards the manager no longer
    // reports that it is overriding.
    optIns.UnsetOverrides();
    EXPECT_FALSE(optIns.IsOverriding());
}

TEST(ConsentTest, ADuplicateTypeKeepsTheFirstKeyAndSaysSo) {
    Consent fixture;
    // Taken before Make, because the duplicate is logged while the manager is being set up.
    // Exactly one error is expected for the pair.
    const int before = Engine::Log::ErrorCount();
    auto& optIns = fixture.Make({Question("a", OptInType::Analytics, false), Question("b", OptInType::Analytics, false)});
    EXPECT_EQ(Engine::Log::ErrorCount(), before + 1);
    EXPECT_EQ(optIns.GetKeyForType(OptInType::Analytics), "a");
    // A type without a question gives an empty result instead of some key.
    EXPECT_FALSE(optIns.GetKeyForType(OptInType::PrivacyPolicy));
}

TEST(ConsentTest, AnalyticsReportOnlyAfterTheYesAndNeverSwitchBack) {
    Consent fixture;
    auto& optIns = fixture.Make({Question("privacy", OptInType::PrivacyPolicy, true), Question("analytics", OptInType::Analytics, false)});
    auto sink = std::make_shared<Testing::RecordingSink>();
    // The switch gets a way to make the real system, not the system itself, so it can be put in
    // place when the yes comes.
    AnalyticsConsentSwitch consented([sink] { return std::make_shared<EventAnalyticsSystem>(sink); });
    consented.Init(optIns);

    // Current is asked for again before each report, because the system behind it changes with the
    // yes. Reports made before that are dropped and not kept for later: they are missing from the
    // sink at the end.
    consented.Current()->ReportSwitchState(EGameStateType::OptIn);
    optIns.SetOptInValue("privacy", true);
    optIns.SetOptInValue("analytics", false);
    consented.Current()->ReportSwitchState(EGameStateType::OptIn);
    EXPECT_TRUE(sink->events.empty());

    optIns.SetOptInValue("analytics", true);
    consented.Current()->ReportSwitchState(EGameStateType::MainMenu);
    optIns.SetOptInValue("analytics", false);
    consented.Current()->ReportSwitchState(EGameStateType::Settings);
    // Of the four reports only the last two arrive: MainMenu after the yes, and Settings even
    // though a no was given in between.
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"screen_view", "screen_view"}));
}

TEST(ConsentTest, AnEarlierYesSwitchesOnAsTheAnswersLoad) {
    Consent fixture;
    fixture.folder.Write("AppData.save", R"({"FileFormatVersion":0,"OptInChoicesData":{"choices":[{"key":"analytics","value":1}]}})");
    // Built by hand instead of with Make, which would load the answers at once. The switch has to
    // be listening before the load for this test to show that loading alone turns it on.
    auto* optIns = &fixture.world.PersistentScene().CreateObject("OptIns").AddComponent<OptInManager>();
    optIns->definitions = {Question("analytics", OptInType::Analytics, false)};
    optIns->InitDependencies(&fixture.platform, fixture.save);
    optIns->Init();
    AnalyticsConsentSwitch consented([] { return std::make_shared<EventAnalyticsSystem>(std::make_shared<Testing::RecordingSink>()); });
    consented.Init(*optIns);
    EXPECT_FALSE(consented.IsSwitched());
    // True because the save file exists this time. No answer is set in this test, so the switch
    // can only have come from the loaded yes.
    EXPECT_TRUE(Await(optIns->LoadAllChoices()));
    EXPECT_TRUE(consented.IsSwitched());
}

}  // namespace
}  // namespace Taviq::Kelvor
