// The game's own cheat menus, built in the running game with a company, and one cheat of each kind used.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "career/CompanyManager.h"
#include "career/UnlockManager.h"
#include "career/tutorial/TutorialManager.h"
#include "content/HeadlessGame.h"
#include "debug/CheatMenuBase.h"
#include "debug/CheatSystem.h"
#include "debug/DebugVisualizations.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "input/PlayerInputManager.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/TestSupport.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsManager.h"
#include "settings/performance/DynamicResolutionScaling.h"
#include "vehicle/BusData.h"

namespace {

using namespace Taviq::Kelvor;

// Starts a whole headless game for each test and walks it to the main menu with a company, so that
// the cheats act on the game's real managers. A failed ASSERT in SetUp keeps the test body from
// running, but TearDown still runs.
class CheatMenusInGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The save home must be in place before the game starts.
        home.emplace(saves.Path());
        std::string problem;
        game = StartHeadlessGame(problem);
        ASSERT_TRUE(game) << problem;
        ASSERT_TRUE(RunUntil([this] { return Settled(); }));
        // What company selection and creation do with the defaults, the lessons declined.
        Get<ProfileSlotManager>()->MakeSlotValid(0);
        // The state object is fetched before the switch, so the wait below can ask both whether
        // the manager has entered the state and whether the object itself reports ready.
        auto* creation = Get<GameStateManager>()->GetState<StateCompanyCreation>();
        game->Registry().SwitchToStateSafe<StateCompanyCreation>(true);
        ASSERT_TRUE(RunUntil([&] { return Get<GameStateManager>()->IsInState<StateCompanyCreation>() && creation->IsReady(); }));
        Get<TutorialManager>()->SkipTutorial();
        // The result is read only after the main menu is reached, because RunUntil is what drives
        // the frames in between.
        auto created = creation->UserCreateAndLoadCompany();
        ASSERT_TRUE(RunUntil([this] { return Get<GameStateManager>()->IsInState<StateMainMenu>() && Settled(); }));
        ASSERT_TRUE(created.IsSucceeded());
    }
    // Takes things down in the reverse order of SetUp, the game before its save home. Both resets
    // do nothing when SetUp stopped before filling them.
    void TearDown() override {
        game.reset();
        home.reset();
    }

    template <class T>
    T* Get() {
        return game->Registry().Get<T>();
    }
    // The null check comes first, so the question can be asked before the registry has a state
    // manager. A scheduled change counts as unsettled because the old state is still current until
    // the switch is made.
    bool Settled() {
        auto* states = Get<GameStateManager>();
        return states != nullptr && game->Registry().IsStartUpDone() && !states->IsStateChangeScheduled() &&
               !states->IsInState<StateLoading>();
    }
    // Asks before each frame, so a condition that already holds costs no frame. The limit of 900
    // frames turns a start that hangs into a failed assertion.
    template <class F>
    bool RunUntil(F&& done) {
        for (int i = 0; i < 900; ++i) {
            if (done()) {
                return true;
            }
            game->Host().RunFrame();
        }
        // The loop asks before its frame, so what the 900th frame brought about is seen only here.
        return done();
    }
    /// Every menu of the panel, built, by title.
    std::map<std::string, CheatMenuBase*> BuildMenus() {
        std::map<std::string, CheatMenuBase*> menus;
        // The panel's root is inactive in the game, so the search asks for inactive objects too.
        for (auto& menu : Get<CheatSystem>()->Owner().GetComponentsInChildren<CheatMenuBase>(true)) {
            menu->Init(game->Registry());
            // Titles are the keys, so a second menu with the same title would replace the first.
            menus[menu->Title()] = menu.Get();
        }
        return menus;
    }
    /// The widget of a menu whose label is `title`.
    static Engine::Object& Entry(CheatMenuBase& menu, const std::string& title) {
        // Looks at the direct children alone and compares the first label found in each. An
        // option's title must therefore come before the labels of its choices.
        for (size_t i = 0; i < menu.Owner().ChildCount(); ++i) {
            Engine::Object& widget = menu.Owner().Child(i);
            if (auto label = widget.GetComponentInChildren<Engine::Text>(true); label && label->text == title) {
                return widget;
            }
        }
        // An exception names the menu and the missing title and fails the test, where a null
        // result would crash in the callers, which use the widget unchecked.
        throw std::runtime_error("the menu \"" + menu.Title() + "\" has no \"" + title + "\"");
    }
    // The entry must hold a button: this suits actions, not toggles or choices.
    static void Press(CheatMenuBase& menu, const std::string& title) {
        Entry(menu, title).GetComponentInChildren<Engine::Button>(true)->OnSubmit();
    }
    /// The switch of one choice of an enumeration option.
    static Engine::Toggle& Choice(CheatMenuBase& menu, const std::string& title, const std::string& choice) {
        // Searching below the option's own widget keeps a word such as "Enabled" from matching a
        // choice of another option. The toggles found here need a label beneath them.
        for (auto& toggle : Entry(menu, title).GetComponentsInChildren<Engine::Toggle>(true)) {
            if (toggle->Owner().GetComponentInChildren<Engine::Text>(true)->text == choice) {
                return *toggle;
            }
        }
        throw std::runtime_error("\"" + title + "\" has no choice \"" + choice + "\"");
    }

    // Members die in reverse order, so the folder outlives the save home and the game even without
    // TearDown.
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

TEST_F(CheatMenusInGame, EachMenuBuildsItsWidgetsOnTheHiddenPanel) {
    auto* system = Get<CheatSystem>();
    ASSERT_NE(system, nullptr) << "the registry made the cheat panel";
    ASSERT_TRUE(system->root);
    EXPECT_FALSE(system->root->ActiveSelf()) << "the game never shows it";

    const std::map<std::string, size_t> widgets{{"GameWorld", 11}, {"Drive Event", 7},   {"Company", 18},
                                                {"Graphics", 14},  {"Debug Visuals", 2}, {"Ad", 1}};
    auto menus = BuildMenus();
    ASSERT_EQ(menus.size(), widgets.size());
    for (const auto& [title, count] : widgets) {
        // Must stop the test on a missing title: `menus[title]` would insert a null pointer and
        // the next line would follow it. With the equal sizes checked above, it also rules out an
        // extra menu.
        ASSERT_TRUE(menus.contains(title)) << title;
        EXPECT_EQ(menus[title]->Owner().ChildCount(), count) << title;
    }
    // Options come first, then actions, in the order of the table.
    EXPECT_EQ(menus["GameWorld"]->Owner().Child(0).GetComponentInChildren<Engine::Text>(true)->text, "Simulation Time of Day");
    EXPECT_EQ(menus["GameWorld"]->Owner().Child(6).GetComponentInChildren<Engine::Text>(true)->text, "Fill Bus with Passengers");
    // Built before the menu keeps the registry: the values without one.
    EXPECT_TRUE(Choice(*menus["GameWorld"], "Player Bus", "None").IsOn());
    EXPECT_TRUE(Choice(*menus["GameWorld"], "Enable Bus Input", "Enabled").IsOn());
    // Catches a menu that logs an error while building although its widgets came out in the right
    // number.
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(CheatMenusInGame, ACheatOfEachKindHasItsEffect) {
    auto menus = BuildMenus();

    // An action.
    const int64_t money = Get<CompanyManager>()->Money();
    // The gain is measured against the balance read just before, so the starting capital of a new
    // company does not matter.
    Press(*menus["Company"], "Get 100.000 Credits");
    EXPECT_EQ(Get<CompanyManager>()->Money(), money + 100000);
    Press(*menus["Company"], "Unlock all Buses");
    EXPECT_TRUE(Get<UnlockManager>()->IsUnlocked(BusID::Highline11));
    EXPECT_TRUE(Get<UnlockManager>()->IsUnlocked(BusID::Tessaro12));

    // A flag option.
    ASSERT_FALSE(DebugVisualizations::PassengerVisualizations());
    // The flag was asserted false beforehand, so the true that follows comes from this switch.
    Entry(*menus["Debug Visuals"], "PassengerVisualizations").GetComponentInChildren<Engine::Toggle>(true)->SetIsOn(true);
    EXPECT_TRUE(DebugVisualizations::PassengerVisualizations());

    // A choice of an enumeration.
    Engine::InputActionMap* driving = Get<PlayerInputManager>()->Input()->FindMap("InGame");
    // Enabled by hand, so that "Disabled" has something to turn off. Otherwise the check after it
    // could pass with the cheat doing nothing.
    driving->Enable();
    Choice(*menus["GameWorld"], "Enable Bus Input", "Disabled").SetIsOn(true);
    EXPECT_FALSE(driving->Enabled());
    EXPECT_FALSE(Choice(*menus["GameWorld"], "Enable Bus Input", "Enabled").IsOn()) << "one choice at a time";
    // Goes back the other way, which shows that the choice drives the input map in both
    // directions.
    Choice(*menus["GameWorld"], "Enable Bus Input", "Enabled").SetIsOn(true);
    EXPECT_TRUE(driving->Enabled());

    // The lowest dynamic resolution follows the titles: 100 % is the option's last scale.
    auto* drs = SettingsManager::GetGloablSettingsOption<DynamicResolutionScalingSettingsOption>();
    ASSERT_NE(drs, nullptr);
    // The three presses go up and down in turn, so each check needs a real change. The values are
    // shares, not percentages: "DRS 50%" stores 0.5.
    Press(*menus["Graphics"], "DRS 100%");
    EXPECT_EQ(drs->ValueRaw(), 1.0f);
    Press(*menus["Graphics"], "DRS 50%");
    EXPECT_EQ(drs->ValueRaw(), 0.5f);
    // Has to be the last share chosen, since the forced scale below is expected to be 0.8 on both
    // axes.
    Press(*menus["Graphics"], "DRS 80%");
    EXPECT_EQ(drs->ValueRaw(), 0.8f);
    Press(*menus["Graphics"], "DRS ToggleForceWorst");
    EXPECT_EQ(DynamicResolutionScaling::OverrideScale(), std::optional<glm::vec2>(glm::vec2(0.8f))) << "held at the lowest share";
    // The second press takes the override away. It is read through a static call, so leaving it
    // set could reach into later tests of the same process.
    Press(*menus["Graphics"], "DRS ToggleForceWorst");
    EXPECT_FALSE(DynamicResolutionScaling::OverrideScale());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
