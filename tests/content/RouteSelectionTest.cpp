// The route map in the running game: buying routes with and without money or a free slot, putting buses on a route
// and taking them off, and the operations that need a selected route.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateRouteSelection.h"
#include "app/states/States.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/bindings/QuestBindings.h"
#include "ui/bindings/RouteInfoBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"

namespace {

using namespace Taviq::Kelvor;
using Page = StateRouteSelection::SubNavigationPage;

// Drives the route map of the running headless game through the state's own user actions and then
// reads the outcome from the managers, the world's objects and the saved profile. A test calls
// Open first, which starts the game, founds a company with the level and money the test needs and
// waits for the map; until then game and state are empty. Purchases run as a task that stops at
// popups, so Buy starts one, Answer replies to each popup in turn, and RunUntil waits for the task
// to end. Changes on the screen are looked at after a few frames, so that the bindings can follow.
class RouteSelection : public ::testing::Test {
protected:
    void SetUp() override { home.emplace(saves.Path()); }
    void TearDown() override {
        game.reset();
        home.reset();
    }

    /// Starts the game, founds a company at a driver level with some money, and opens the route map.
    void Open(int32_t level, int64_t money) {
        std::string problem;
        game = StartWithCompany(level, money, problem);
        ASSERT_TRUE(game) << problem;
        game->Registry().SwitchToStateSafe<StateRouteSelection>(false);
        state = Get<GameStateManager>()->GetState<StateRouteSelection>();
        ASSERT_NE(state, nullptr);
        // RunUntil reports no timeout, so the check on the next line is what tells a map that
        // never became ready.
        RunUntil([&] { return Settled() && state->IsReady(); });
        ASSERT_TRUE(state->IsReady()) << "the route map never showed";
    }

    [[nodiscard]] bool Settled() { return IsSettled(*game); }
    template <class Condition>
    void RunUntil(Condition done) {
        // The result of RunFramesUntil is dropped here. Tests that need the condition to have come
        // true check its outcome themselves afterwards.
        RunFramesUntil(*game, done);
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
    // The lookup is followed without a test, so the name must exist in the route database. The
    // route comes back as a copy that a test can keep.
    [[nodiscard]] Route Named(std::string_view name) { return *Get<RouteManager>()->RouteDB().TryGetRouteByName(name); }

    /// The popup on screen, answered; false when none is up.
    bool Answer(bool accept) {
        // Two frames let a popup that was just asked for come up. Two more after the reply let the
        // answered step go on, so a popup that follows, such as a refusal, can be asked about
        // next.
        Frames(2);
        auto popup = game->Host().GetWorld().FindComponent<GenericPopup>();
        if (!popup || !popup->Info()) {
            return false;
        }
        auto info = popup->Info();
        // Calls the popup's callbacks directly and does not press its buttons.
        accept ? info->AcceptCallback() : info->CancelCallback();
        Frames(2);
        return true;
    }
    [[nodiscard]] std::string PopupTitle() {
        Frames(2);
        auto popup = game->Host().GetWorld().FindComponent<GenericPopup>();
        return popup && popup->Info() ? popup->Info()->Title : std::string();
    }
    /// The profile file's text as last written.
    [[nodiscard]] std::string SavedProfile() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(saves.Path())) {
            std::string name = entry.path().filename().string();
            // Picks the profile itself from the files around it: Profile1.save has one dot and
            // passes, while Profile1.old.save has two and is passed over, as is any name with
            // Session or Meta in it. The first match is returned, and an empty text when there is
            // none.
            if (name.starts_with("Profile") && name.ends_with(".save") && name.find("Session") == std::string::npos &&
                name.find("Meta") == std::string::npos && std::count(name.begin(), name.end(), '.') == 1) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        }
        return {};
    }
    void Buy(const Route& route) {
        // The route is selected before the purchase starts, as on the screen. The task is kept in
        // the fixture because it has to outlive this call: it is still waiting for the first popup
        // when Buy returns.
        state->SetSelectedRoute(route);
        purchase = state->UserBuyRoute(route);
    }

    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
    // Points into the game and is not owned here, so it must not be used once TearDown has reset
    // the game.
    StateRouteSelection* state = nullptr;
    Engine::Task<> purchase;
};

TEST_F(RouteSelection, EnteringWithAnActiveRouteSelectsItInTheListAndDrawsItsLine) {
    Open(1, 50000);
    auto* routes = Get<RouteManager>();
    ASSERT_TRUE(state->SelectedRoute());
    EXPECT_EQ(state->SelectedRoute()->RouteID, routes->ActiveRouteGuid());
    EXPECT_FALSE(state->SelectedDistrict()) << "selecting a route clears the district";
    ASSERT_TRUE(state->ExpandedDistrict());
    EXPECT_EQ(state->ExpandedDistrict()->ID, state->SelectedRoute()->District);
    // The route's row stands shown in the list, marked as the one picked; the rows of its district's others too.
    Frames(3);
    int rows = 0;
    bool picked = false;
    for (const auto& shown : game->Host().GetWorld().FindComponents<BindActive_Route_IsSelected>()) {
        if (!shown->Owner().ActiveInHierarchy()) {
            continue;
        }
        ++rows;
        auto context = Taviq::Application::UI::DataContext::FindDataContext<Route>(shown->Owner());
        // Rows are told apart by the route in their data context. Each visible row is checked both
        // ways: the mark must be on for the active route and off for the others.
        const bool ours = context && context->Value().As<Route>()->RouteID == routes->ActiveRouteGuid();
        EXPECT_EQ(shown->target && shown->target->ActiveSelf(), ours);
        picked = picked || ours;
    }
    EXPECT_TRUE(picked) << "the chosen route has a row in the list";
    // At least one more row has to be visible, or the check that other rows carry no mark would
    // never have run.
    EXPECT_GT(rows, 1);
    auto drawer = game->Host().GetWorld().FindComponent<RoutePathCreator>(true);
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->CurrentShownPath(), routes->ActiveRouteGuid());
    // at() throws when the route has no line, so a missing line ends the test here and not at an
    // empty reference.
    const auto& line = drawer->RouteLines().at(routes->ActiveRouteGuid());
    ASSERT_TRUE(line.line);
    EXPECT_TRUE(line.line->ActiveSelf());
    EXPECT_GT(line.tiling, 100.0f) << "the intro route's line runs along its roads";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(RouteSelection, ASelectedLockedDistrictListsWhatOpensItAndWearsALockOnTheMap) {
    Open(1, 50000);
    auto districts = Get<RouteManager>()->GetDistricts();
    // Searches by the ID member and follows the result without a test, so only districts that
    // GetDistricts returns may be asked for.
    auto district = [&](DistrictID id) { return *std::ranges::find(districts, id, &District::ID); };
    auto& world = game->Host().GetWorld();
    auto lockOn = [&](DistrictID id) {
        for (const auto& lock : world.FindComponents<BindActive_SpecificDistrict_IsSelectedAndLocked>(true)) {
            if (lock->district == id) {
                return lock->target && lock->target->ActiveSelf();
            }
        }
        // A district without any lock object is reported as a failure. Returning false alone would
        // read as not locked and would satisfy the checks that expect no lock.
        ADD_FAILURE() << "no lock on the map for the district";
        return false;
    };
    // Adds up the entries of all the lists found, so zero means that no goal is listed under any
    // district.
    auto goalsShown = [&] {
        size_t goals = 0;
        for (const auto& list : world.FindComponents<BindList_RouteSelection_District_UnlockRequirements>()) {
            goals += list->Owner().ChildCount();
        }
        return goals;
    };
    // The state before any choice is checked first, so that the goals and the lock seen later are
    // known to come from the selection.
    EXPECT_EQ(goalsShown(), 0u) << "no district selected, no goals";
    EXPECT_FALSE(lockOn(DistrictID::Linden));

    state->UserSelectDistrict(district(DistrictID::Linden));  // closed at level 1
    Frames(3);
    EXPECT_GT(goalsShown(), 0u) << "its goals show under its entry";
    EXPECT_TRUE(lockOn(DistrictID::Linden));
    EXPECT_FALSE(lockOn(DistrictID::Park)) << "only the selected one";

    state->UserSelectDistrict(district(DistrictID::Meadowside));  // open
    Frames(3);
    EXPECT_EQ(goalsShown(), 0u);
    EXPECT_FALSE(lockOn(DistrictID::Linden));
    EXPECT_FALSE(lockOn(DistrictID::Meadowside));
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(RouteSelection, AFoldedDistrictTakesNoMoreRoomThanItsRowAndUnfoldedListsItsRoutes) {
    // The parts shown only while a district is unfolded or closed stood a gap apart even while hidden, so a folded
    // district looked as if its routes were missing.
    Open(1, 50000);
    auto& world = game->Host().GetWorld();
    // Finds a district's row by the district in its data context and not by its place in the list.
    // It returns null when no row matches, which heights turns into a failure.
    auto entryOf = [&](DistrictID id) -> Engine::Object* {
        for (const auto& row : world.FindComponents<BindSelectable_RouteSelection_SelectedDistrict>()) {
            auto context = Taviq::Application::UI::DataContext::FindDataContext<District>(row->Owner());
            if (context && context->Value().As<District>()->ID == id) {
                return &row->Owner();
            }
        }
        return nullptr;
    };
    auto heights = [&](DistrictID id) {
        Engine::Object* row = entryOf(id);
        EXPECT_TRUE(row && row->ParentPointer());
        if (!row || !row->ParentPointer()) {
            // The failure is already recorded above; a pair of zeros only spares the lines below
            // from following a null pointer.
            return std::pair(0.0f, 0.0f);
        }
        // The first height is the row's own and the second that of its parent, the whole entry,
        // which also holds the routes and the goals.
        return std::pair(row->GetComponent<Engine::RectTransform>()->ScreenRect().Height(),
                         row->ParentPointer()->GetComponent<Engine::RectTransform>()->ScreenRect().Height());
    };
    // It opens unfolded, since the active route is one of its own.
    Frames(3);
    auto [row, entry] = heights(DistrictID::Meadowside);
    ASSERT_GT(row, 0.0f);
    // With a row of height 60 the entry must be taller than 180, so a few leftover gaps are not
    // enough to pass for a list of routes.
    EXPECT_GT(entry, 3 * row) << "unfolded, its routes stand under it";

    auto districts = Get<RouteManager>()->GetDistricts();
    // The call toggles, so it folds only because the district was just seen unfolded.
    state->UserToggleDistrict(*std::ranges::find(districts, DistrictID::Meadowside, &District::ID));
    Frames(3);
    std::tie(row, entry) = heights(DistrictID::Meadowside);
    // Half a unit is room for rounding only; a single gap kept for a hidden part would make the
    // entry taller than that.
    EXPECT_NEAR(entry, row, 0.5f) << "folded, the open district is its row alone";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(RouteSelection, AnOpenDistrictHasItsPanelUntilARouteIsChosenAndTheRouteCanBeBroughtBackOnTheMap) {
    Open(1, 50000);
    auto& world = game->Host().GetWorld();
    // A panel counts as shown only if its parents are active too, so one inside a hidden parent is
    // reported as hidden.
    auto shown = [&](const char* name) {
        auto found = state->Owner().FindDescendant(name);
        return found && found->ActiveInHierarchy();
    };
    auto districts = Get<RouteManager>()->GetDistricts();
    auto district = [&](DistrictID id) { return *std::ranges::find(districts, id, &District::ID); };
    ASSERT_TRUE(state->SelectedRoute());
    // Taken as a copy because choosing a district clears the selected route, and the same route is
    // chosen again further down.
    const Route route = *state->SelectedRoute();
    EXPECT_TRUE(shown("RoutePanel"));
    EXPECT_FALSE(shown("DistrictPanel")) << "a chosen route has the place";

    state->UserSelectDistrict(district(DistrictID::Meadowside));
    Frames(3);
    EXPECT_TRUE(shown("DistrictPanel"));
    EXPECT_FALSE(shown("RoutePanel"));
    state->UserSelectDistrict(district(DistrictID::Linden));  // closed at level 1: its goals show in the list instead
    Frames(3);
    EXPECT_FALSE(shown("DistrictPanel"));

    state->UserSelectRoute(route, false);
    Frames(3);
    EXPECT_FALSE(shown("DistrictPanel"));
    ASSERT_TRUE(shown("RoutePanel"));
    // The map moved elsewhere: the panel's button draws the route again and glides the map back to it, once the
    // cards of what the company unlocked, in front of it, are seen.
    DismissRevealCards(*game);
    auto drawer = world.FindComponent<RoutePathCreator>(true);
    auto camera = world.FindComponent<RoadNetworkUICameraController>(true);
    ASSERT_TRUE(drawer && camera);
    // The line is removed and the map sent to the origin first, so that whatever is found
    // afterwards was brought back by the button.
    drawer->SetNoPathActive();
    camera->FocusOnPoint(glm::vec3(0.0f));
    state->Owner().FindDescendant("ShowOnMap")->GetComponent<Engine::Button>()->OnSubmit();
    Frames(2);
    EXPECT_EQ(drawer->CurrentShownPath(), route.RouteID);
    // Where the map rests to show the whole route (the camera has moved a little since, so near it), far from
    // where it was sent.
    const glm::vec3 brought = camera->TargetPos();
    // Asks the camera for the resting place of the whole route by the direct way, with the same
    // rooms kept free, and uses it as the measure for where the button sent the map.
    camera->FocusOnArea(drawer->GetBoundsOfRoute(route.RouteID), state->mapRooms);
    EXPECT_LT(glm::distance(camera->TargetPos(), brought), 1.0f);
    camera->FocusOnPoint(glm::vec3(0.0f));
    // The counterpart of the check above: the origin is more than 50 from the route's place, so a
    // map that had simply stayed there could not have passed.
    EXPECT_GT(glm::distance(camera->TargetPos(), brought), 50.0f);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(RouteSelection, BuyingWithEnoughMoneyMakesTheRouteActiveBeforeTheProfileIsSaved) {
    Open(3, 100000);
    Route bought = Named("Meadowside1");
    Buy(bought);
    EXPECT_EQ(PopupTitle(), "Buy this route?");
    ASSERT_TRUE(Answer(true));
    // Waits for more than the purchase: no sync may be running or pending and no save under way,
    // or the file read below could still hold the text from before the purchase.
    RunUntil([&] {
        return purchase.IsDone() && !Get<ProfileSlotManager>()->Sync().IsRunning() &&
               Get<ProfileSlotManager>()->Sync().PendingCount() == 0 && !Get<SaveManager>()->IsSaving();
    });
    auto* routes = Get<RouteManager>();
    EXPECT_TRUE(routes->IsRoutePurchased(bought.RouteID));
    EXPECT_EQ(Get<CompanyManager>()->Money(), 100000 - bought.RoutePrice);
    EXPECT_EQ(routes->ActiveRouteGuid(), bought.RouteID);
    // Searches the raw text, so it relies on the key and the value being written with no space
    // around the colon.
    EXPECT_NE(SavedProfile().find("\"ActiveRoute\":\"" + bought.RouteID.ToString() + "\""), std::string::npos)
        << "the saved profile drives the bought route next";
    EXPECT_EQ(Get<GameProgressionTracker>()->GetValueRaw(TrackType::BuyRouteTag, TrackMode::Highest, "Commute"), 1);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(RouteSelection, BuyingWithTooLittleMoneyTakesNothing) {
    Open(3, 1000);
    Route wanted = Named("Meadowside1");
    Buy(wanted);
    // The first reply accepts the purchase itself, and only then is the money found too little.
    // The refusal is a second popup, which is answered as well before the end of the task is
    // awaited.
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(PopupTitle(), "Not enough money");
    ASSERT_TRUE(Answer(true));
    RunUntil([&] { return purchase.IsDone(); });
    EXPECT_FALSE(Get<RouteManager>()->IsRoutePurchased(wanted.RouteID));
    EXPECT_EQ(Get<CompanyManager>()->Money(), 1000);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending()) << "the next tap can begin a new action";
}

TEST_F(RouteSelection, RefusingTheConfirmationBuysNothing) {
    Open(3, 100000);
    Route wanted = Named("Meadowside1");
    Buy(wanted);
    // Takes the cancel callback. No further popup is expected, so the task should end without
    // another reply.
    ASSERT_TRUE(Answer(false));
    RunUntil([&] { return purchase.IsDone(); });
    EXPECT_FALSE(Get<RouteManager>()->IsRoutePurchased(wanted.RouteID));
    EXPECT_EQ(Get<CompanyManager>()->Money(), 100000);
}

TEST_F(RouteSelection, BuyingWithoutAFreeSlotGivesTheMoneyBack) {
    Open(3, 200000);
    auto* routes = Get<RouteManager>();
    for (std::string name : {"Linden1", "Linden2", "Park1"}) {  // the three slots of level 3
        // Fills the slots through the route manager and not by buying, so the company still has
        // its full 200000 when the real purchase starts. Each must succeed, or a slot would stay
        // free and the purchase would go through.
        ASSERT_EQ(routes->SetRoutePurchased(Named(name)), RouteManager::RouteAddResult::Success);
    }
    Route wanted = Named("Meadowside1");
    Buy(wanted);
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(PopupTitle(), "No free route slot");
    // Checked while the refusal is still on screen, so paying back does not wait for the player's
    // reply.
    EXPECT_EQ(Get<CompanyManager>()->Money(), 200000) << "the price is paid back at once";
    ASSERT_TRUE(Answer(true));
    RunUntil([&] { return purchase.IsDone(); });
    EXPECT_FALSE(routes->IsRoutePurchased(wanted.RouteID));
    Engine::Log::ResetErrorCount();  // the refusal is logged as an error, as it should be
}

TEST_F(RouteSelection, ABusGoesOnARouteAndComesOffAgain) {
    Open(3, 100000);
    auto* routes = Get<RouteManager>();
    Route intro = *routes->ActiveRoute();
    Get<GameProgressionTracker>()->TrackValue(TrackType::RouteRatingSpecific, intro.RouteID.ToString(), TrackMode::Highest, 3);
    const Guid bus = Get<BusManager>()->ActiveBusGuid();
    ASSERT_FALSE(bus.IsEmpty());

    // Opens the fleet page with an assignment begun. Choosing a bus does nothing to the route yet;
    // confirming it carries out the assignment and leads back to the route list.
    state->StartAssignBus(Page::Fleet);
    EXPECT_EQ(state->SubNavigation(), Page::Fleet);
    state->GetBusSelection()->SetSelectedBus(bus);
    state->GetBusSelection()->UserSetSelectedBusActive();
    EXPECT_EQ(routes->GetAssignedBusesForRoute(intro.RouteID), std::vector<Guid>{bus});
    EXPECT_EQ(state->SubNavigation(), Page::Routes);

    state->StartUnassignBus(Page::AssignedBuses);
    state->GetBusSelection()->SetSelectedBus(bus);
    // The same confirmation as for assigning. What it does depends on which of StartAssignBus and
    // StartUnassignBus was called last, and here it has to take the bus off.
    state->GetBusSelection()->UserSetSelectedBusActive();
    EXPECT_TRUE(routes->GetAssignedBusesForRoute(intro.RouteID).empty());
    EXPECT_EQ(state->SubNavigation(), Page::Routes);
}

TEST_F(RouteSelection, LeavingABusPageByBackLeavesNoHandlerWaiting) {
    Open(3, 100000);
    auto* routes = Get<RouteManager>();
    Route intro = *routes->ActiveRoute();
    Get<GameProgressionTracker>()->TrackValue(TrackType::RouteRatingSpecific, intro.RouteID.ToString(), TrackMode::Highest, 3);
    const Guid bus = Get<BusManager>()->ActiveBusGuid();

    state->StartAssignBus(Page::Fleet);
    // Going back without a choice has to drop the assignment that was begun, not just change the
    // page.
    state->UserBack();
    EXPECT_EQ(state->SubNavigation(), Page::Routes);
    // Taking a bus off: only the removal runs, not the assignment begun before.
    state->StartUnassignBus(Page::AssignedBuses);
    state->GetBusSelection()->SetSelectedBus(bus);
    state->GetBusSelection()->UserSetSelectedBusActive();
    // An assignment still waiting from before would have put this bus on the route with the same
    // confirmation, so an empty list shows that it is gone.
    EXPECT_TRUE(routes->GetAssignedBusesForRoute(intro.RouteID).empty());
    // And a confirmation on the route list itself reaches nobody.
    state->GetBusSelection()->UserSetSelectedBusActive();
    EXPECT_TRUE(routes->GetAssignedBusesForRoute(intro.RouteID).empty());
}

TEST_F(RouteSelection, WithoutASelectedRouteDriveAndActivateDoNothing) {
    Open(1, 50000);
    auto* actions = Get<UserActionManager>();
    int performed = 0;
    actions->UserActionPerformed.Add(*actions, [&](UserAction, const std::string&) { ++performed; });
    state->UserSelectDistrict(District{DistrictID::Meadowside, 1});
    ASSERT_FALSE(state->SelectedRoute());
    // Set back to zero because choosing the district may itself have been reported as an action;
    // only the two calls below are to be counted.
    performed = 0;
    state->UserDriveRoute();
    state->UserSetActiveRoute();
    EXPECT_EQ(performed, 0);
    EXPECT_FALSE(actions->IsActionPending());
    // Driving would normally leave the map, so no change of state may be scheduled either.
    EXPECT_FALSE(Get<GameStateManager>()->IsStateChangeScheduled());
}

TEST_F(RouteSelection, MakingARouteActiveThatIsNotOwnedEndsAsFailed) {
    Open(3, 50000);
    auto* actions = Get<UserActionManager>();
    std::vector<UserAction> succeeded;
    // Collects each reported action, because choosing the route may be reported as well. The check
    // below therefore counts only SetRouteActive and does not ask for an empty list.
    actions->UserActionPerformed.Add(*actions, [&](UserAction action, const std::string&) { succeeded.push_back(action); });
    const Guid before = Get<RouteManager>()->ActiveRouteGuid();
    state->UserSelectRoute(Named("Meadowside1"), false);
    state->UserSetActiveRoute();
    EXPECT_EQ(Get<RouteManager>()->ActiveRouteGuid(), before);
    EXPECT_EQ(std::ranges::count(succeeded, UserAction::SetRouteActive), 0) << "the tutorial hears only what worked";
    // A failed action must still be ended: one left pending would differ from a success only here,
    // since the active route is unchanged either way.
    EXPECT_FALSE(actions->IsActionPending());
}

}  // namespace
