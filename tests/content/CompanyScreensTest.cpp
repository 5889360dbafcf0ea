// Company selection and creation in the started game: founding, names of every kind, a failed load and deleting.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "HeadlessGame.h"
#include "TempFolder.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "content/Game.h"
#include "content/GameStates.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

// Each test gets a save folder and a running game of its own. Start() drops that game and starts
// another over the same folder, which is how the tests tell what was saved from what was only in
// memory. The accessors ask the current game's registry at each call, so they stay right after
// Start(); a state or manager pointer taken earlier belongs to the dropped game and must not be
// used again.
class CompanyScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment, while the save
        // folder below is set with 1 and replaces whatever was there.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Set to "phone", the variable would put the consent questions first, and the waits for
        // company selection would run out.
        unsetenv("KELVOR_PLATFORM");
        saves.emplace("menus");
        setenv("XDG_DATA_HOME", saves->Path().c_str(), 1);
        // The count is not tied to one game, so it is cleared here and then covers each start up
        // to the next SetUp().
        Engine::Log::ResetErrorCount();
        Content::SetLoadingFadeTime(0.0f);
        Start();
    }
    void TearDown() override {
        // The game goes before the folder it saves to.
        game.reset();
        saves.reset();
    }

    void Start() {
        // Resetting first keeps two games from running over the same saves: assigning alone would
        // destroy the old one only after the new one was built.
        game.reset();
        std::string problem;
        game = StartHeadlessGame(problem);
        ASSERT_TRUE(game) << problem;
    }
    ApplicationManager& Registry() { return game->Registry(); }
    GameStateManager& States() { return *Registry().Get<GameStateManager>(); }
    ProfileSlotManager& Slots() { return *Registry().Get<ProfileSlotManager>(); }

    /// Frames until `T` is current, settled and shown; false after `limit`.
    template <class T>
    bool RunUntil(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            game->Host().RunFrame();
            auto* states = Registry().Get<GameStateManager>();
            // Being in the state is not enough: it may be current while the loading screen still
            // covers it or a further change is already scheduled. The order matters too, as the
            // manager can be missing in early frames and the states are asked for only once
            // start-up is done.
            if (states != nullptr && Registry().IsStartUpDone() && states->IsInState<T>() && !states->IsStateChangeScheduled() &&
                !states->GetState<StateLoading>()->IsLoading() && states->GetState<T>()->Owner().ActiveSelf()) {
                // These frames come on top of `limit`, and the state is not checked again after
                // them.
                for (int settle = 0; settle < 30; ++settle) {
                    game->Host().RunFrame();
                }
                return true;
            }
        }
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Host().RunFrame();
        }
    }

    /// Chooses the empty slot, types `name` into the wizard and founds the company.
    void Found(int slot, const std::string& name) {
        // A failed ASSERT in here ends only this helper, not the test that called it. On success
        // the game is in the main menu with the company founded in `slot`, which must have been
        // empty.
        ASSERT_TRUE(RunUntil<StateCompanySelection>());
        (void)States().GetState<StateCompanySelection>()->HandleSelectProfileSlot(Slots().Slots()[slot]);
        ASSERT_TRUE(RunUntil<StateCompanyCreation>());
        auto* creation = States().GetState<StateCompanyCreation>();
        ASSERT_TRUE(creation->IsReady());
        creation->companyCreation->CompanyNameField->SetText(name);
        // An empty string means success; otherwise the text shows up in the failed comparison.
        const std::string founded = FoundFromCreation(*game, *creation);
        ASSERT_EQ(founded, "");
        ASSERT_TRUE(RunUntil<StateMainMenu>());
    }

    /// The text of the main menu's company-name label.
    std::string ShownName() {
        auto label = States().GetState<StateMainMenu>()->Owner().FindDescendant("CompanyName");
        // A missing label gives a text that no test expects, so the comparison fails readably and
        // nothing null is followed.
        return label ? label->GetComponent<Engine::Text>()->text : "(no label)";
    }

    /// A fresh one at each set-up.
    std::optional<Testing::TempFolder> saves;
    // Declared after `saves`, so it is also destroyed before it when TearDown() has not run.
    std::unique_ptr<Game> game;
};

TEST_F(CompanyScreens, ANewCompanyKeepsItsDefaultsAndIsThereAtTheNextStart) {
    ASSERT_TRUE(RunUntil<StateCompanySelection>());
    (void)States().GetState<StateCompanySelection>()->HandleSelectProfileSlot(Slots().Slots()[1]);
    ASSERT_TRUE(RunUntil<StateCompanyCreation>());
    // The slot's reset ran before the defaults were set, not after them: nothing wiped the fleet or the summary.
    Frames(60);
    // All this is checked while the wizard is still open: choosing the slot has already loaded it
    // and given it a bus and a route.
    EXPECT_EQ(Slots().LastUsedProfileSlot, 1);
    EXPECT_TRUE(Slots().HasCurrentSlotLoaded());
    EXPECT_TRUE(Registry().Get<BusManager>()->HasActiveBus());
    EXPECT_TRUE(Registry().Get<RouteManager>()->HasActiveRoute());
    EXPECT_FALSE(Registry().Get<UserActionManager>()->IsActionPending());

    auto* creation = States().GetState<StateCompanyCreation>();
    creation->companyCreation->CompanyNameField->SetText("Harbour Lines");
    const std::string founded = FoundFromCreation(*game, *creation);
    ASSERT_EQ(founded, "");
    ASSERT_TRUE(RunUntil<StateMainMenu>());
    EXPECT_EQ(ShownName(), "Harbour Lines");
    // From here the name can only come from the files. `creation` went with the old game.
    Start();
    ASSERT_TRUE(RunUntil<StateMainMenu>()) << "a second start goes straight to the company";
    EXPECT_EQ(Slots().LastUsedProfileSlot, 1);
    EXPECT_EQ(ShownName(), "Harbour Lines");
}

TEST_F(CompanyScreens, NamesOfEveryKindShowAsTypedAndSurviveTheSave) {
    // Set from code, past the field's rule: companies saved with longer names or other marks load whole.
    const std::string names[] = {"", std::string(120, 'W'), "Λεωφορεία Ήλιος – Ørsted", "<b>Bold</b> & <icon=star> \"Quotes\" \\"};
    // An empty name, one far too wide, letters of several bytes, and marks that both markup and a
    // save's quoting could trip over.
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // A new folder for each name, as slot 0 must be empty again before Found() can use it.
        TearDown();
        SetUp();
        Found(0, name);
        EXPECT_EQ(Registry().Get<CompanyCustomizationManager>()->Customization().Name, name);
        auto label = States().GetState<StateMainMenu>()->Owner().FindDescendant("CompanyName");
        ASSERT_TRUE(label);
        auto text = label->GetComponent<Engine::Text>();
        EXPECT_EQ(text->text, name);
        EXPECT_FALSE(text->richText) << "a name is never read as markup";
        auto rect = label->GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_LE(rect.max.x, 1920.0f) << "a long name stays inside its header";
        Start();
        ASSERT_TRUE(RunUntil<StateMainMenu>());
        // value_or tells a name saved as empty, which must come back as "", from one that was not
        // saved at all.
        EXPECT_EQ(Slots().Slots()[0]->MetaInfo->Name.value_or("(none)"), name);
        EXPECT_EQ(ShownName(), name);
        // Start() does not clear the count, so this covers both the founding and the reload of
        // this name.
        EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    }
}

TEST_F(CompanyScreens, TheNameFieldTakesOnlyWhatANameMayHold) {
    ASSERT_TRUE(RunUntil<StateCompanySelection>());
    (void)States().GetState<StateCompanySelection>()->HandleSelectProfileSlot(Slots().Slots()[0]);
    ASSERT_TRUE(RunUntil<StateCompanyCreation>());
    auto* creation = States().GetState<StateCompanyCreation>();
    auto& field = *creation->companyCreation->CompanyNameField;
    field.SetText("");
    // Typed text goes through the field's rule, unlike SetText, so the field is emptied and put
    // into editing first.
    field.BeginEdit();
    field.OnTextInput("Harbour.Lines! Nord-Ost_2026");
    // "HarbourLines" is 12 characters without the stop and the mark, the space makes 13 and "Nor"
    // 16. The hyphen comes after that, so this says nothing about it.
    EXPECT_EQ(field.GetText(), "HarbourLines Nor") << "stops and marks left out, sixteen characters kept";
    // One character fewer leaves room for one more, which shows that the underscore itself is
    // allowed.
    field.OnEditKey(Engine::EditKey::Backspace);
    field.OnTextInput("_");
    EXPECT_EQ(field.GetText(), "HarbourLines No_");
    ASSERT_EQ(FoundFromCreation(*game, *creation), "");
    ASSERT_TRUE(RunUntil<StateMainMenu>());
    EXPECT_EQ(ShownName(), "HarbourLines No_");
}

TEST_F(CompanyScreens, ACompanyThatCannotBeLoadedKeepsThePlayerOnTheScreenWithAMessage) {
    Found(0, "Broken Buses");
    // The game is closed before its files are damaged, so that it can't write them again
    // afterwards.
    game.reset();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saves->Dir())) {
        const auto file = entry.path().filename().string();
        // The meta file's name begins with "Profile0" as well, so it has to be spared by name: the
        // slot's card is read from it and must stay valid.
        if (file.starts_with("Profile0") && !file.starts_with("Profile0Meta")) {
            // The temporary stream empties the file, writes and closes it within this statement,
            // so the damage is on disk before the next start.
            std::ofstream(entry.path()) << "{ not a save";
        }
    }
    Start();
    ASSERT_TRUE(RunUntil<StateCompanySelection>()) << "the last company could not be loaded";
    ASSERT_TRUE(Slots().Slots()[0]->MetaInfo->Valid) << "its card still shows it";
    auto choice = States().GetState<StateCompanySelection>()->HandleSelectProfileSlot(Slots().Slots()[0]);
    Frames(120);
    EXPECT_TRUE(States().IsInState<StateCompanySelection>()) << "no game without its profile";
    EXPECT_FALSE(States().IsStateChangeScheduled());
    EXPECT_FALSE(Registry().Get<UserActionManager>()->IsActionPending()) << "the failed action was ended";
    auto* popups = Registry().Get<PopupManager>();
    ASSERT_TRUE(popups->IsAnyPopupActive()) << "the player is told";
    auto shown = popups->Owner().GetComponentsInChildren<GenericPopup>(false);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front()->Info()->Title, "This company could not be opened");
    // Calling the callback stands for the player's press; the choice is expected to finish only
    // after it.
    shown.front()->Info()->AcceptCallback();
    Frames(2);
    EXPECT_TRUE(choice.IsDone());
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
}

TEST_F(CompanyScreens, DeletingAsksFirstAndEmptiesTheSlot) {
    Found(2, "Short Lived");
    Registry().SwitchToStateSafe<StateCompanySelection>(true);
    ASSERT_TRUE(RunUntil<StateCompanySelection>());
    auto* selection = States().GetState<StateCompanySelection>();
    auto* popups = Registry().Get<PopupManager>();
    // Answers the first popup found, so the one before must have closed already. A failed ASSERT
    // leaves only the lambda.
    auto answer = [&](bool confirm) {
        auto shown = popups->Owner().GetComponentsInChildren<GenericPopup>(false);
        ASSERT_FALSE(shown.empty());
        auto info = shown.front()->Info();
        confirm ? info->AcceptCallback() : info->CancelCallback();
    };
    auto refused = selection->HandleDeleteProfileSlot(Slots().Slots()[2]);
    // The question needs a frame or two to open before it can be answered.
    Frames(2);
    answer(false);
    Frames(30);
    EXPECT_TRUE(refused.IsDone());
    EXPECT_TRUE(Slots().HasProfile(2)) << "refusing deletes nothing";
    auto confirmed = selection->HandleDeleteProfileSlot(Slots().Slots()[2]);
    Frames(2);
    answer(true);
    Frames(60);
    EXPECT_TRUE(confirmed.IsDone());
    EXPECT_FALSE(Slots().HasProfile(2));
    EXPECT_FALSE(Registry().Get<UserActionManager>()->IsActionPending());
    (void)selection->HandleDeleteProfileSlot(Slots().Slots()[2]);
    Frames(2);
    EXPECT_FALSE(popups->IsAnyPopupActive()) << "an empty slot has nothing to delete";
}

TEST_F(CompanyScreens, AQuickDriveWithoutARouteLeavesNoActionPending) {
    ASSERT_TRUE(RunUntil<StateCompanySelection>());
    ASSERT_FALSE(Registry().Get<RouteManager>()->CanPlayerStartRoute()) << "no company, no route";
    // Called on the state directly, though company selection is the current one.
    States().GetState<StateQuests>()->UserStartQuickDrive();
    EXPECT_FALSE(Registry().Get<UserActionManager>()->IsActionPending()) << "the quest screen could not be left";
    EXPECT_FALSE(States().IsStateChangeScheduled());
}

// The progress panel opens over the route card, in the room below the header: before, it covered the company's name.
TEST_F(CompanyScreens, TheProgressPanelLeavesTheHeaderClear) {
    Found(0, "Fjordline Buses");
    // Found() may have given up early, and without this check the test would go on without a main
    // menu.
    ASSERT_FALSE(HasFatalFailure());
    auto* menu = States().GetState<StateMainMenu>();
    ASSERT_TRUE(menu->Statistics);
    menu->Statistics->SetActive(true);
    Frames(30);
    auto name = menu->Owner().FindDescendant("CompanyName");
    ASSERT_TRUE(name);
    const Engine::Rect header = name->GetComponent<Engine::RectTransform>()->ScreenRect();
    const Engine::Rect panel = menu->Statistics->GetComponent<Engine::RectTransform>()->ScreenRect();
    // A panel without height would overlap nothing and pass the check below unnoticed.
    ASSERT_GT(panel.Height(), 0.0f);
    // Screen y grows upwards, so the panel's top is its max and the header's lower edge its min.
    EXPECT_FALSE(panel.Overlaps(header)) << "the panel reaches up to " << panel.max.y << ", the name begins at " << header.min.y;
}

}  // namespace
