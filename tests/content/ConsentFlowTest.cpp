// The consent flow in the whole game on the phone: the questions come first, the answers open the game, and the
// settings' button asks again and comes back, or stays put when there is nothing to ask.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/platform/Platforms.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "persistence/TestSupport.h"
#include "services/OptInManager.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/OptInBindings.h"

namespace {

using namespace Taviq::Kelvor;

class ConsentFlow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KELVOR_PLATFORM", "phone", 1);
        std::string problem;
        game = StartHeadlessGame(problem);
        ASSERT_TRUE(game) << problem;
    }
    void TearDown() override {
        game.reset();
        unsetenv("KELVOR_PLATFORM");
    }

    GameStateManager& States() { return *game->Registry().Get<GameStateManager>(); }
    bool RunUntilSettled(int limit = 900) { return RunUntilTakesInput(*game, limit); }
    /// Presses the control of that name on the current screen, as the keyboard's submit does.
    /// Presses the control of that name on the current screen.
    void Press(const char* name) {
        auto* state = States().GetCurrentState<GameState>();
        auto found = state != nullptr ? state->Owner().FindDescendant(name) : game->Host().GetWorld().FindObject(name);
        ASSERT_TRUE(found) << name;
        if (auto toggle = found->GetComponent<Engine::Toggle>()) {
            toggle->SetIsOn(!toggle->IsOn());
        } else if (auto button = found->GetComponent<Engine::Button>()) {
            button->OnSubmit();
        }
        game->Host().RunFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Host().RunFrame();
        }
    }
    void AnswerBoth() {
        Press("OptInAgree");
        Press("OptInContinue");
        Press("OptInAgree");
        Press("OptInContinue");
    }

    Taviq::Kelvor::Testing::TempFolder saves;
    TestSaveHome home{saves.Path()};
    std::unique_ptr<Game> game;
};

TEST_F(ConsentFlow, TheQuestionsComeFirstAndNothingIsReportedBeforeTheYes) {
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(States().IsInState<StateOptIn>());
    auto* consent = States().GetState<StateOptIn>();
    ASSERT_NE(consent->CurrentOptIn(), nullptr);
    EXPECT_EQ(consent->CurrentOptIn()->key, "privacy");
    Press("OptInContinue");
    EXPECT_EQ(consent->CurrentOptIn()->key, "privacy") << "the policy cannot be declined";
    Press("OptInAgree");
    Press("OptInContinue");
    EXPECT_EQ(consent->CurrentOptIn()->key, "analytics");
    const auto reports = Engine::App::SaveFolder() / AndroidPlatform::AnalyticsFileName;
    EXPECT_FALSE(std::filesystem::exists(reports));
    Press("OptInAgree");
    Press("OptInContinue");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
    EXPECT_TRUE(std::filesystem::exists(reports)) << "the switch to company selection was reported";
}

TEST_F(ConsentFlow, TheSwitchShowsTheAnswerAndContinueSaysWhatItDoes) {
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(States().IsInState<StateOptIn>());
    auto& screen = States().GetState<StateOptIn>()->Owner();
    auto knob = [&] { return screen.FindDescendant("Answer")->GetComponent<Engine::Slider>()->Value(); };
    auto buttonSays = [&] {
        std::string said;
        for (const auto& text : screen.FindDescendant("OptInContinue")->GetComponentsInChildren<Engine::Text>(false)) {
            said += text->text;
        }
        return said;
    };
    auto agreeingIsAsked = [&] {
        return screen.FindDescendant("OptInAgree")->GetComponent<BindButtonPromptTextOverride_Direct>()->Enabled();
    };
    // The policy must be agreed to: until it is, its switch's hint says so.
    EXPECT_EQ(knob(), 0.0f);
    EXPECT_EQ(buttonSays(), "Continue");
    EXPECT_TRUE(agreeingIsAsked());
    Press("OptInAgree");
    Frames(1);
    EXPECT_EQ(knob(), 1.0f);
    EXPECT_EQ(buttonSays(), "Agree and continue");
    EXPECT_FALSE(agreeingIsAsked());
    // The analytics question may be declined: nothing is asked of its switch.
    Press("OptInContinue");
    Frames(1);
    ASSERT_EQ(States().GetState<StateOptIn>()->CurrentOptIn()->key, "analytics");
    EXPECT_EQ(knob(), 0.0f);
    EXPECT_EQ(buttonSays(), "Continue");
    EXPECT_FALSE(agreeingIsAsked());
}

TEST_F(ConsentFlow, TheQuestionsComeInTheWayTheFirstStateWouldHave) {
    ASSERT_TRUE(RunUntilSettled());
    // A loaded profile whose first drive is still to come goes to it behind the loading screen; so do the questions.
    game->Registry().GoToFirstState<StateMainMenu>(false);
    auto* loading = dynamic_cast<StateLoading*>(States().GetScheduledNextState());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->TargetState(), std::type_index(typeid(StateOptIn)));
    EXPECT_FALSE(loading->FadeOnly());
    auto* consent = States().GetState<StateOptIn>();
    EXPECT_EQ(consent->NextState, std::type_index(typeid(StateMainMenu)));
    EXPECT_FALSE(consent->NextStateFadeOnly);
}

TEST_F(ConsentFlow, AVisitToChangeAnswersThatNeverHappenedLeavesTheFirstStateAlone) {
    ASSERT_TRUE(RunUntilSettled());
    AnswerBoth();
    ASSERT_TRUE(RunUntilSettled());
    auto* optIns = game->Registry().Get<OptInManager>();
    optIns->SetOverrideOptIns({OptInType::Analytics});  // as a consent button does before its switch
    ASSERT_TRUE(optIns->HasTargetOptIns());
    game->Registry().GoToFirstState<StateMainMenu>(true);
    auto* loading = dynamic_cast<StateLoading*>(States().GetScheduledNextState());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->TargetState(), std::type_index(typeid(StateMainMenu))) << "only the regular questions count, and none is due";
}

TEST_F(ConsentFlow, AskingAgainComesBackAndWithNothingToAskStaysPut) {
    ASSERT_TRUE(RunUntilSettled());
    AnswerBoth();
    ASSERT_TRUE(RunUntilSettled());
    game->Registry().SwitchToStateSafe<StateSettings>(true);
    ASSERT_TRUE(RunUntilSettled());
    // The main menu's settings have the button too: this is the one of the open screen.
    auto again = States().GetState<StateSettings>()->Owner().FindDescendant("AskConsentAgain");
    ASSERT_TRUE(again && again->ActiveInHierarchy()) << "the phone asks questions, so the button shows";
    auto binding = again->GetComponent<BindButton_GoToOptInsWithOverrides>();

    // Only the questions still due, and none is.
    const auto types = binding->optInTypes;
    binding->optInTypes.clear();
    Press("AskConsentAgain");
    EXPECT_FALSE(States().IsStateChangeScheduled());
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(States().IsInState<StateSettings>());

    binding->optInTypes = types;
    Press("AskConsentAgain");
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(States().IsInState<StateOptIn>());
    EXPECT_TRUE(States().GetState<StateOptIn>()->CurrentChoice()) << "the stored yes stands on the switch";
    Press("OptInContinue");
    Press("OptInAgree");  // analytics now declined
    Press("OptInContinue");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(States().IsInState<StateSettings>());
    auto* optIns = game->Registry().Get<OptInManager>();
    EXPECT_FALSE(optIns->GetOptInValue("analytics"));
    EXPECT_TRUE(optIns->GetOptInValue("privacy"));
}

TEST_F(ConsentFlow, AScreenWithNothingToAskGoesOnAtOnce) {
    ASSERT_TRUE(RunUntilSettled());
    AnswerBoth();
    ASSERT_TRUE(RunUntilSettled());
    auto* consent = States().GetState<StateOptIn>();
    consent->NextState = std::type_index(typeid(StateSettings));
    game->Registry().SwitchToStateSafe<StateOptIn>(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(States().IsInState<StateSettings>()) << "an empty question could be neither answered nor left";
}

TEST_F(ConsentFlow, AnswersReadAfterTheScreenWasChosenAreFollowed) {
    ASSERT_TRUE(RunUntilSettled());
    AnswerBoth();
    ASSERT_TRUE(RunUntilSettled());
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saves.Path())) {
        if (entry.path().filename() == "AppData.save") {
            file = entry.path();
        }
    }
    ASSERT_FALSE(file.empty());
    const auto agreed = std::filesystem::path(saves.Path()) / "agreed.json";
    std::filesystem::copy_file(file, agreed);

    // The policy is due again, as on a device whose answers are not read yet, and the screen asks it.
    auto* optIns = game->Registry().Get<OptInManager>();
    optIns->SetOptInValue("privacy", false);
    game->Registry().GoToFirstState<StateSettings>(true);
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(States().IsInState<StateOptIn>());
    ASSERT_EQ(States().GetState<StateOptIn>()->CurrentOptIn()->key, "privacy");

    // Then the answers arrive, both given: the screen has nothing left to ask and goes on.
    std::filesystem::copy_file(agreed, file, std::filesystem::copy_options::overwrite_existing);
    (void)optIns->LoadAllChoices();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(States().IsInState<StateSettings>());
}

}  // namespace
