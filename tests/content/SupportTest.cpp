// Support in the real registry on the phone variant: a good code restores money, driver level and story from the
// stand-ins' remote tree; any other code changes nothing and says so. Which address makes the contact link, the
// phone's menu without the computer's Quit, and the editor variant's simulated adverts.

#include <gtest/gtest.h>

#include <cstdlib>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "career/tutorial/TutorialManager.h"
#include "content/Game.h"
#include "engine/ui/Button.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/TestSupport.h"
#include "services/AdProvider.h"
#include "ui/PopupManager.h"

namespace {

using namespace Taviq::Kelvor;

/// Errors logged while it lives.
class ErrorLog {
public:
    // The hook captures `this`, so the object has to stay where it was built until the destructor
    // takes the hook out again; a hook left behind would write into a dead object.
    ErrorLog()
        : hook(Engine::Log::AddHook([this](Engine::LogLevel level, std::string_view message) {
              if (level == Engine::LogLevel::Error) {
                  lines.emplace_back(message);
              }
          })) {}
    ~ErrorLog() { Engine::Log::RemoveHook(hook); }
    // Matches any part of a line, so a test can name the fixed words of a message and ignore what
    // the log adds around them.
    [[nodiscard]] bool Holds(std::string_view text) const {
        return std::ranges::any_of(lines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Declared before `hook`, so the list already exists when the hook is registered and can
    // receive its first message.
    std::vector<std::string> lines;

private:
    int hook;
};

class Support : public ::testing::Test {
protected:
    void SetUp() override { home.emplace(saves.Path()); }
    // The game goes first, while the save home it was started under still stands. The platform
    // variable belongs to the whole process, so it is cleared here, or a later test would inherit
    // it.
    void TearDown() override {
        game.reset();
        home.reset();
        unsetenv("KELVOR_PLATFORM");
    }

    // The variable is set before the game is built, so each test picks its platform here. The wait
    // then covers the frames in which the registry has no state manager yet, the start-up, and any
    // state change still scheduled.
    void Start(const char* platform) {
        setenv("KELVOR_PLATFORM", platform, 1);
        std::string problem;
        game = StartHeadlessGame(problem);
        ASSERT_TRUE(game) << problem;
        RunUntil([&] {
            auto* states = Get<GameStateManager>();
            return states != nullptr && game->Registry().IsStartUpDone() && !states->IsStateChangeScheduled() &&
                   !states->IsInState<StateLoading>();
        });
    }
    /// A company with the defaults, its tutorial skipped, in the main menu.
    void Found() {
        // Slot 0 is made valid before the switch to company creation, which gives the new company
        // a slot to live in.
        Get<ProfileSlotManager>()->MakeSlotValid(0);
        auto* creation = Get<GameStateManager>()->GetState<StateCompanyCreation>();
        game->Registry().SwitchToStateSafe<StateCompanyCreation>(true);
        RunUntil([&] { return Get<GameStateManager>()->IsInState<StateCompanyCreation>() && creation->IsReady(); });
        Get<TutorialManager>()->SkipTutorial();
        // The returned handle is only judged once the main menu is reached, because creating and
        // loading take many frames.
        auto created = creation->UserCreateAndLoadCompany();
        RunUntil([&] { return Get<GameStateManager>()->IsInState<StateMainMenu>(); });
        ASSERT_TRUE(created.IsSucceeded());
    }
    // Tests `done` before each frame, so a condition that already holds costs no frame, and once
    // more at the end. `done` is therefore called repeatedly and must only look, not change
    // anything. At the default limit it gives up after 900 frames with a failure.
    void RunUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) {
            game->Host().RunFrame();
        }
        ASSERT_TRUE(done()) << "the game did not get there";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Host().RunFrame();
        }
    }
    template <class T>
    T* Get() {
        return game->Registry().Get<T>();
    }
    /// Asks support to restore `code` and waits for its answer.
    void Restore(const std::string& code) {
        // A code that is turned down at once leaves IsRestoring false, so the wait ends without a
        // frame; the two frames after it run in either case before the caller looks at popups.
        auto* support = Get<GameStateManager>()->GetState<StateSupport>();
        support->RequestSavegameFromSupport(code);
        RunUntil([&] { return !support->IsRestoring(); });
        Frames(2);
    }
    // What a restore may alter, as one value. The defaulted comparison covers every field, so a
    // field added here is checked by the tests that compare snapshots without further work.
    struct Progress {
        int64_t money;
        int32_t level;
        int64_t xp;
        std::optional<int32_t> mission;
        bool operator==(const Progress&) const = default;
    };
    // The values are matched to the fields of Progress by position, so their order has to follow
    // the struct.
    Progress Now() {
        return {Get<CompanyManager>()->Money(), Get<ExperienceManager>()->DriverInfo().Level(),
                Get<ExperienceManager>()->DriverInfo().TotalXP(), Get<MissionManager>()->CurrentMissionIndex()};
    }

    // Members are destroyed in reverse order, so the folder outlives both the save home that
    // points at it and the game.
    Taviq::Kelvor::Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

TEST_F(Support, AGoodCodeRestoresMoneyDriverLevelAndStory) {
    std::filesystem::create_directories(std::filesystem::path(saves.Path()) / "kelvor" / "remote");
    saves.Write("kelvor/remote/database.json", R"({"AB12": {"Credits": 5000, "Level": 4, "Mission": 0},
                                                "CD34": {"Credits": 7000, "Level": 1, "Mission": 2}})");
    Start("phone");
    Found();
    // The starting point is pinned down first: if the new company already stood at level 4, the
    // level check after the restore would prove nothing.
    ASSERT_EQ(Get<MissionManager>()->CurrentMissionIndex(), 0);
    ASSERT_LT(Get<ExperienceManager>()->DriverInfo().Level(), 4);

    Restore("AB12");
    const ExperienceInfo& driver = Get<ExperienceManager>()->DriverInfo();
    EXPECT_EQ(Get<CompanyManager>()->Money(), 5000);
    EXPECT_EQ(driver.Level(), 4);
    EXPECT_EQ(driver.TotalXP(), driver.Table().TotalForLevel(4)) << "raised to the start of level 4, no further";
    EXPECT_EQ(Get<MissionManager>()->CurrentMissionIndex(), 0) << "Mission 0 completes nothing";
    EXPECT_TRUE(Get<PopupManager>()->IsAnyPopupActive()) << "the success popup follows the waiting one";

    // This runs on top of the first restore: level 4 meets an entry with level 1 and stays, while
    // the mission index moves from 0 to 2.
    Restore("CD34");
    EXPECT_EQ(Get<ExperienceManager>()->DriverInfo().Level(), 4) << "a level below the present one changes nothing";
    EXPECT_EQ(Get<MissionManager>()->CurrentMissionIndex(), 2) << "missions 0 and 1 were completed";
    EXPECT_GT(Get<CompanyManager>()->Money(), 7000) << "their rewards were paid after the money was set";
}

TEST_F(Support, AWrongHostileOrUnreachableCodeChangesNothing) {
    std::filesystem::create_directories(std::filesystem::path(saves.Path()) / "kelvor" / "remote");
    // The entry "x" holds values that would visibly change the progress if "../x" ever reached it.
    // HALF lacks two of its fields, NEG! has negative credits, and the credits of BIG! exceed a
    // 32-bit integer.
    saves.Write("kelvor/remote/database.json", R"({"x": {"Credits": 1, "Level": 9, "Mission": 9}, "HALF": {"Credits": 99},
                                                "NEG!": {"Credits": -5, "Level": 2, "Mission": 0},
                                                "BIG!": {"Credits": 99999999999, "Level": 2, "Mission": 0}})");
    Start("phone");
    Found();
    // Taken once for all cases, so a change made by one code also shows in every later comparison.
    const Progress before = Now();
    struct Case {
        std::string code;
        bool asksTheDatabase;
    };
    // Length is not counted in bytes: the first accepted entry is eight bytes of UTF-8 but four
    // characters. The NUL case passes its length, since a plain literal would end at "AB". The
    // literals split before "C" keep that letter from being read as another hex digit of the
    // escape.
    const std::vector<Case> cases = {{"", false},
                                     {"ABC", false},
                                     {"ABCDE", false},
                                     {std::string(5000, 'A'), false},
                                     {"a/b", false},
                                     // Four characters, but a path of their own in the database.
                                     {"../x", false},
                                     {"a.b/", false},
                                     {"AB.C", false},
                                     {"AB\\C", false},
                                     {std::string("AB\0C", 4), false},
                                     {"AB\tC", false},
                                     {"AB\x7F"
                                      "C",
                                      false},
                                     {"AB\xC2\x85"
                                      "C",
                                      false},
                                     {"\xC3\xA4\xE2\x82\xAC\xC3\x9F?", true},
                                     {"NONE", true},
                                     {"HALF", true},
                                     {"NEG!", true},
                                     {"BIG!", true},
                                     {"\xF0\x9F\x9A\x8C\xF0\x9F\x9A\x8C", true}};
    for (const Case& c : cases) {
        // A fresh log for each code, so an error from an earlier case cannot satisfy the check
        // below.
        ErrorLog errors;
        Restore(c.code);
        EXPECT_EQ(Now(), before) << c.code;
        EXPECT_TRUE(Get<PopupManager>()->IsAnyPopupActive()) << c.code;
        // Compared both ways: a malformed code must not log this error, and a well-formed one
        // must.
        EXPECT_EQ(errors.Holds("Savegame was not patched"), c.asksTheDatabase) << c.code;
        // Queued popups count too; one left over would make the next case's popup check pass by
        // itself.
        while (Get<PopupManager>()->IsAnyPopupActive() || Get<PopupManager>()->QueuedCount() > 0) {
            // The player answers every popup.
            auto buttons = game->Registry().Owner().GetComponentsInChildren<Engine::Button>();
            bool pressed = false;
            for (auto& button : buttons) {
                if (button && button->Owner().Name() == "PopupConfirm" && button->Owner().ActiveInHierarchy()) {
                    button->Clicked.Raise();
                    pressed = true;
                    // One press for each pass; the buttons are collected anew next time, after the
                    // popups have had frames to change.
                    break;
                }
            }
            // Without a button to press the loop would never end, so the test stops here.
            ASSERT_TRUE(pressed) << c.code;
            Frames(30);
        }
    }

    // The services are out of reach: the same popup, and still nothing changed.
    saves.Write("kelvor/remote/services.json", R"({"read": "fails"})");
    ErrorLog errors;
    // HALF is well-formed, so the request gets as far as the failing read instead of being refused
    // for its shape.
    Restore("HALF");
    EXPECT_TRUE(errors.Holds("RetrieveData encountered an error"));
    EXPECT_EQ(Now(), before);
}

// Needs no fixture, as the check is a static function that works on the text alone.
TEST(SupportAddress, OnlyAPlainAddressMakesTheContactLink) {
    for (const char* good : {"help@kelvor.example", "a.b-c_d+e@mail.example.org"}) {
        EXPECT_TRUE(StateSupport::IsPlainEmailAddress(good)) << good;
    }
    // What a "mailto:" link would read as more than one address: headers, a second address, a body.
    for (const char* bad : {"", "help", "@kelvor.example", "help@", "a@b@c", "help @kelvor.example", "help@kelvor.example\n",
                            "help@kelvor.example?subject=x", "help@kelvor.example&body=x", "a@b.example,c@d.example", "a@b;c",
                            "<a@b.example>", "a%40b@c.example", "a@b.example#x", "mailto:a@b.example", "\"a\"@b.example"}) {
        EXPECT_FALSE(StateSupport::IsPlainEmailAddress(bad)) << bad;
    }
}

TEST_F(Support, APhonesMenuHasNoQuitButton) {
    Start("phone");
    Found();
    Frames(30);
    auto quit = Get<GameStateManager>()->GetState<StateMainMenu>()->Owner().FindDescendant("Quit");
    // The button has to exist even on a phone, which tells a hidden button from a renamed or
    // missing one.
    ASSERT_TRUE(quit);
    EXPECT_FALSE(quit->ActiveInHierarchy()) << "the system leaves a phone's game";
}

TEST_F(Support, AComputersMenuEndsInQuit) {
    Start("desktop");
    Found();
    Frames(30);
    auto quit = Get<GameStateManager>()->GetState<StateMainMenu>()->Owner().FindDescendant("Quit");
    ASSERT_TRUE(quit);
    EXPECT_TRUE(quit->ActiveInHierarchy());
}

TEST_F(Support, TheEditorsAdvertsShareOneInterstitialAndItsButtonGivesTheRewardUp) {
    Start("editor");
    auto provider = game->Registry().AdProvider();
    // Both calls come before any frame runs, so the second arrives while the first advert is still
    // pending.
    auto first = provider->ServeAd();
    auto second = provider->ServeAd();
    Frames(3);
    auto shown = game->Registry().Owner().GetComponentsInChildren<Engine::Button>();
    Engine::Ref<Engine::Button> close;
    int interstitials = 0;
    for (auto& button : shown) {
        // The name "Button" alone is too common, so the parent has to be "Ad" as well; the parent
        // is tested first because a root object has none.
        if (button && button->Owner().Name() == "Button" && button->Owner().Parent() && button->Owner().Parent()->Name() == "Ad") {
            close = button;
            ++interstitials;
        }
    }
    ASSERT_EQ(interstitials, 1) << "one interstitial for both calls";
    close->Clicked.Raise();
    Frames(2);
    ASSERT_TRUE(first.IsDone() && second.IsDone());
    EXPECT_FALSE(first.Result());
    EXPECT_FALSE(second.Result());
    // The reference is kept past the click on purpose: it turns false once the button it refers to
    // is destroyed.
    EXPECT_FALSE(close) << "the interstitial is gone";

    auto watched = provider->ServeAd();
    // Counted at 60 frames a second: 240 frames are four seconds, short of the five, and the next
    // 120 bring it to six, when the advert has run out and grants the reward.
    Frames(60 * 4);
    EXPECT_FALSE(watched.IsDone()) << "an advert runs five seconds";
    Frames(60 * 2);
    ASSERT_TRUE(watched.IsDone());
    EXPECT_TRUE(watched.Result());
}

}  // namespace
