// The long game in the real registry: a company founded and played a little is the same after saving and starting
// the game again, with the profile loaded through every manager in the registry's own order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/UnlockManager.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"

namespace {

using namespace Taviq::Kelvor;

/// What a player would notice of the company.
struct Snapshot {
    int64_t money = 0;
    std::string name;
    std::vector<FleetBus> fleet;
    Guid activeBus, activeRoute;
    std::vector<Guid> routes;
    std::map<Guid, std::vector<Guid>> assigned;
    int32_t driverLevel = 0;
    int64_t managementXP = 0;
    std::optional<int32_t> mission;
    size_t tracks = 0;

    // Compares every field, so a field added here joins the restart check at once; Take must then
    // fill it, in the order of declaration.
    bool operator==(const Snapshot&) const = default;
};

// Runs the whole game without a window on a folder of its own. The folder outlives each game, so
// calling Start a second time within a test is the restart: the new game finds what Save wrote.
// Start must come before Found, Save or Take, since Get reads the registry of the running game.
class CareerStart : public ::testing::Test {
protected:
    void SetUp() override { home.emplace(saves.Path()); }
    void TearDown() override {
        // The game goes before the save home it was started in, so nothing of it is left running
        // when that home is taken down.
        game.reset();
        home.reset();
    }

    /// Starts the game and runs it until its first state takes input.
    void Start() {
        // The old game is destroyed before the next is made; assigning over it alone would keep
        // both alive while the new one starts.
        game.reset();
        std::string problem;
        game = StartHeadlessGame(problem);
        ASSERT_TRUE(game) << problem;
        for (int i = 0; i < 900; ++i) {
            game->Host().RunFrame();
            auto* states = Get<GameStateManager>();
            // All of these must hold at once: start-up can be done while a change of state is
            // still due, or while the loading state is showing, and a test acting then would have
            // its state replaced under it.
            if (states != nullptr && game->Registry().IsStartUpDone() && !states->IsStateChangeScheduled() &&
                !states->IsInState<StateLoading>()) {
                return;
            }
        }
        FAIL() << "the game did not settle: "
               << (Get<GameStateManager>() ? static_cast<int>(Get<GameStateManager>()->GetCurrentEGameStateType()) : -1) << " "
               << game->Registry().IsStartUpDone();
    }
    template <class T>
    T* Get() {
        return game->Registry().Get<T>();
    }
    template <class Task>
    void RunUntilDone(const Task& task) {
        // The frames have to be run here for the task to get on, as nothing else drives the game;
        // after 600 of them an unfinished task fails the assertion below instead of hanging the
        // test.
        for (int i = 0; i < 600 && !task.IsDone(); ++i) {
            game->Host().RunFrame();
        }
        ASSERT_TRUE(task.IsSucceeded());
    }
    /// What choosing an empty slot and creating a company with the defaults do; then the company is renamed.
    void Found(int slot, const std::string& name) {
        Get<ProfileSlotManager>()->MakeSlotValid(slot);
        auto* creation = Get<GameStateManager>()->GetState<StateCompanyCreation>();
        ASSERT_NE(creation, nullptr);
        game->Registry().SwitchToStateSafe<StateCompanyCreation>(true);
        // Being in the state is not enough: the switch takes frames to happen, and the state then
        // has its own preparation to finish before a company can be founded from it.
        for (int i = 0; i < 600 && !(Get<GameStateManager>()->IsInState<StateCompanyCreation>() && creation->IsReady()); ++i) {
            game->Host().RunFrame();
        }
        ASSERT_TRUE(creation->IsReady());
        const std::string founded = FoundFromCreation(*game, *creation);
        ASSERT_EQ(founded, "");
        // A copy is changed and handed back whole, so the other choices of the look stay as the
        // founding made them.
        CompanyCustomization look = Get<CompanyCustomizationManager>()->Customization();
        look.Name = name;
        Get<CompanyCustomizationManager>()->SetCustomization(look);
    }
    void Save() {
        auto* slots = Get<ProfileSlotManager>();
        // The slot's summary is refreshed before the save, so that the name, money and level read
        // from it after a restart are those of the saved company.
        slots->UpdateCurrentMetaData();
        auto saved = slots->SaveCurrentProfileSlot();
        RunUntilDone(saved);
        ASSERT_EQ(saved.Result(), SaveOperationResult::Sucess);
    }
    Snapshot Take() {
        // The values are matched to Snapshot's fields by position. Two neighbours of the same
        // type, such as the active bus and the active route, could be swapped without a compile
        // error.
        return {Get<CompanyManager>()->Money(),
                Get<CompanyCustomizationManager>()->Customization().Name,
                Get<BusManager>()->FleetBuses(),
                Get<BusManager>()->ActiveBusGuid(),
                Get<RouteManager>()->ActiveRouteGuid(),
                Get<RouteManager>()->PurchasedRoutes(),
                Get<RouteManager>()->RoutesWithAssignedBusses(),
                Get<ExperienceManager>()->DriverInfo().Level(),
                Get<ExperienceManager>()->ManagmentInfo().TotalXP(),
                Get<MissionManager>()->CurrentMissionIndex(),
                Get<GameProgressionTracker>()->Tracks().size()};
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes last, after the
    // game and the save home that use it.
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

TEST_F(CareerStart, AFoundedCompanyComesBackAfterARestart) {
    Start();
    ASSERT_TRUE(Get<GameStateManager>()->IsInState<StateCompanySelection>());
    // The managers have unrelated types, so their addresses are gathered as plain pointers to
    // check them in one loop; later lines use them without asking again.
    for (auto* present : std::initializer_list<const void*>{Get<CompanyManager>(), Get<CompanyCustomizationManager>(), Get<BusManager>(),
                                                            Get<RouteManager>(), Get<GameProgressionTracker>(), Get<UnlockManager>(),
                                                            Get<ExperienceManager>(), Get<MissionManager>()}) {
        ASSERT_NE(present, nullptr);
    }
    ASSERT_FALSE(Get<BusManager>()->BusList().empty()) << "the bus catalogue came from the baked data";
    ASSERT_TRUE(Get<RouteManager>()->RouteDB().TryGetRouteByName("IntroRoute"));
    ASSERT_FALSE(Get<MissionManager>()->StoryMissions().empty());
    const CompanyLookCatalogues& looks = Get<CompanyCustomizationManager>()->Catalogues();
    EXPECT_EQ(looks.avatarIds.size(), 8u);
    EXPECT_EQ(looks.logoIds.size(), 12u);
    EXPECT_EQ(looks.colors.size(), 16u);

    Found(1, "Kestrel Lines");
    EXPECT_TRUE(Get<RouteManager>()->HasActiveRoute());
    // Colour 0 is what a company founded with the defaults has, and the first bus must already
    // wear it.
    EXPECT_EQ(Get<BusManager>()->ActiveBus().Customization.PrimaryColor, looks.GetCompanyColor(0)) << "painted in the company's colours";
    EXPECT_EQ(Get<GameProgressionTracker>()->GetValueRaw(TrackType::PaintBus, TrackMode::Increment, ""), 0)
        << "the livery it was founded in is no repaint";
    EXPECT_EQ(Get<MissionManager>()->CurrentMissionIndex(), 0);

    // A little career: a level, money, a second route driven once and a bus on it.
    Get<ExperienceManager>()->ApplyXP(ExperienceTarget::Driver, 1200);
    Get<ExperienceManager>()->ApplyXP(ExperienceTarget::Managment, 120);
    // The route is copied out of the database, so it stays usable through the calls that follow.
    const Route second = *Get<RouteManager>()->RouteDB().TryGetRouteByName("Meadowside1");
    ASSERT_EQ(Get<RouteManager>()->SetRoutePurchased(second), RouteManager::RouteAddResult::Success);
    ASSERT_EQ(Get<BusManager>()->AddNewBusToFleet(BusID::Tessaro12, false, true), BusManager::BusAddResult::Sucess);
    Get<GameProgressionTracker>()->TrackValue(TrackType::RouteRatingSpecific, second.ID().ToString(), TrackMode::Highest, 3);
    RouteManager::AssignErrorMessage message{};
    // Index 1 is the bus just added; index 0 is the one the company was founded with.
    ASSERT_TRUE(Get<RouteManager>()->TryAddBusGuidToRoute(Get<BusManager>()->FleetBuses()[1].Guid, second.ID(), message));
    Get<CompanyManager>()->Payout(12345);
    Save();
    // Taken while the first game still runs, because Start destroys its managers. The snapshot
    // holds values of its own and so can be compared with the new game's.
    Snapshot before = Take();
    EXPECT_EQ(before.driverLevel, 4);

    Start();
    EXPECT_TRUE(Get<GameStateManager>()->IsInState<StateMainMenu>()) << "the last company is loaded at start";
    EXPECT_EQ(Take(), before);
    ASSERT_TRUE(Get<ProfileSlotManager>()->CurrentMetaInfo());
    EXPECT_EQ(Get<ProfileSlotManager>()->CurrentMetaInfo()->Name, "Kestrel Lines");
    EXPECT_EQ(Get<ProfileSlotManager>()->CurrentMetaInfo()->Money, before.money);
    EXPECT_EQ(Get<ProfileSlotManager>()->CurrentMetaInfo()->Level, 4);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// The story's first goals played through the real catalogues, without what the drives themselves pay: the first
// drive, a good rank on the intro route and the cheapest open route bought. By then the office has shown the buses
// that the driver's level opened, and what the missions paid buys the cheapest of them; it still does once three
// drives in Meadowside later the story asks for a second bus.
TEST_F(CareerStart, TheFirstMissionsPayForASecondBus) {
    Start();
    Found(0, "Kestrel Lines");
    auto* company = Get<CompanyManager>();
    auto* missions = Get<MissionManager>();
    auto* routes = Get<RouteManager>();
    auto* unlocks = Get<UnlockManager>();
    ASSERT_EQ(company->Money(), 0) << "a company starts with nothing";
    // Each call first lets the missions take in what was tracked since the last one, so asking for
    // the goal also moves the story on. It gives the type of the mission's first objective, or
    // nothing when no mission or objective is left.
    auto goal = [&] {
        (void)missions->UpdateMissionState();
        const auto& mission = missions->CurrentMission();
        return mission && !mission->mission.objectives.empty() ? std::optional(mission->mission.objectives.front().Type) : std::nullopt;
    };
    // Daily quests open with the driver's level on the way; what they paid is left out.
    auto paidByMissions = [&] {
        int64_t daily = 0;
        for (const DailyQuest& quest : missions->DailySlots()) {
            for (const Reward& reward : quest.rewards) {
                // Unfinished quests and rewards other than money count as 0. With 5,000 in hand
                // and one finished quest that paid 500, the missions' share is 4,500.
                daily += quest.IsDone && reward.kind == Reward::Kind::currency ? reward.amount : 0;
            }
        }
        return company->Money() - daily;
    };
    auto cheapestOpenBus = [&] {
        int64_t cheapest = 0;
        for (const BusData& bus : Get<BusManager>()->BusList()) {
            // Zero stands for none found yet, so the first open bus is taken whatever it costs:
            // prices of 900, 700 and 800 leave 700. The model a company is founded with is passed
            // over, as the question is what another model costs. A result of 0 means that no other
            // is open.
            if (unlocks->IsUnlocked(bus.busID) && bus.busID != BusID::Aldern12 && (cheapest == 0 || bus.cost < cheapest)) {
                cheapest = bus.cost;
            }
        }
        return cheapest;
    };

    ASSERT_EQ(goal(), std::optional(TrackType::RouteDrivenSpecific)) << "the story begins with the first drive";
    const Guid intro = routes->ActiveRouteGuid();
    routes->RecordRouteDriven(intro);
    ASSERT_EQ(goal(), std::optional(TrackType::RouteRatingSpecific)) << "the first drive finished the first mission";
    // A rating is reported straight to the tracker, in place of a drive that would earn it; the
    // route's id makes it count for the intro route.
    Get<GameProgressionTracker>()->TrackValue(TrackType::RouteRatingSpecific, intro.ToString(), TrackMode::Highest, 3);
    ASSERT_EQ(goal(), std::optional(TrackType::BuyRoute));

    std::optional<Route> route;
    for (const Route& open : routes->GetRoutes(false)) {
        // Keeps the lowest price among the routes that must be bought and are already unlocked; of
        // two at the same price the first stays.
        if (open.NeedsPurchase && unlocks->IsUnlocked(open.RouteID) && (!route || open.RoutePrice < route->RoutePrice)) {
            route = open;
        }
    }
    ASSERT_TRUE(route) << "a route is open to buy";
    // Paying, adding the route and reporting the purchase are three separate steps here, and the
    // mission's goal is checked after the last of them.
    ASSERT_TRUE(company->TryBuy(route->RoutePrice, route->DebugName)) << "the third mission's route is affordable";
    ASSERT_EQ(routes->SetRoutePurchased(*route), RouteManager::RouteAddResult::Success);
    Get<GameProgressionTracker>()->TrackValue(TrackType::BuyRoute, "", TrackMode::Highest, 1);
    ASSERT_EQ(goal(), std::optional(TrackType::RouteDrivenDistrict));
    ASSERT_GT(cheapestOpenBus(), 0) << "the driver's level has opened another model";
    // The route's price has already left the account, so this compares what remains after that
    // purchase, not all that the missions paid.
    EXPECT_GE(paidByMissions(), cheapestOpenBus()) << "after the first three missions";

    for (int drive = 0; drive < 3; ++drive) {
        // Drives 0 and 2 are on the intro route and drive 1 on the bought one, so the district's
        // goal is met by drives on different routes.
        routes->RecordRouteDriven(drive % 2 == 0 ? intro : route->RouteID);
    }
    ASSERT_EQ(goal(), std::optional(TrackType::BuyBus)) << "the story asks for a second bus";
    // Both sides are worked out afresh, as the drives may have changed the money and the open
    // models since the first comparison.
    EXPECT_GE(paidByMissions(), cheapestOpenBus()) << "when the story asks for it";
}

// Edits a genuine save so that it names things the catalogues lack, then starts the game on it.
// Start-up must still reach the main menu, with the unknown entries dropped or replaced and the
// known bus kept.
TEST_F(CareerStart, ASaveNamingUnknownRoutesBusesAndMissionsStillStarts) {
    Start();
    Found(0, "Kestrel Lines");
    Save();
    // Read before the game is closed, as the managers go with it.
    const Guid intro = Get<RouteManager>()->ActiveRouteGuid();
    // Closed before the file is touched, so that the running game cannot write over the edited
    // save.
    game.reset();

    // Another version of the game wrote routes, a bus model and a mission that this one does not have.
    const std::string file = saves.File("kelvor/Profile0.save");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // A byte order mark, three bytes long, is cut off before parsing and put back on writing, so
    // the file keeps the form the game gave it.
    const bool bom = json.starts_with("\xEF\xBB\xBF");
    // The ordered kind of JSON keeps the keys in the file's order, where the plain kind would sort
    // them.
    auto profile = nlohmann::ordered_json::parse(bom ? json.substr(3) : json);
    const std::string route = Guid::NewGuid().ToString(), bus = Guid::NewGuid().ToString();
    profile["ActiveRoute"] = route;
    profile["PurchasedRoutes"] = {route};
    // The library reads a list of pairs that begin with a string as an object, so this becomes one
    // key, the route, holding an array with the one bus.
    profile["RoutesWithAssignedBusses"] = {{route, {bus}}};
    // A copy, not a reference: the founded bus stays in the fleet as it was, and the copy gets a
    // new id and a model name that the game does not know.
    auto unknownBus = profile["Fleet"]["FleetBuses"][0];
    unknownBus["Guid"] = bus;
    unknownBus["ID"] = "Skyliner24";
    profile["Fleet"]["FleetBuses"].push_back(unknownBus);
    // The active bus is the one that will be dropped, so loading has to choose the remaining bus
    // instead.
    profile["Fleet"]["ActiveBus"] = bus;
    // An index far past the end of the story is expected to load as a story completed, as the last
    // check shows.
    profile["CurrentMission"]["MissionIndex"] = 999;
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before the game reads it.
    std::ofstream(file, std::ios::trunc) << (bom ? "\xEF\xBB\xBF" : "") << profile.dump();

    Start();
    EXPECT_TRUE(Get<GameStateManager>()->IsInState<StateMainMenu>());
    EXPECT_EQ(Get<RouteManager>()->ActiveRouteGuid(), intro) << "an unknown active route gives way to a known one";
    EXPECT_TRUE(Get<RouteManager>()->PurchasedRoutes().empty());
    EXPECT_EQ(Get<RouteManager>()->TotalAssignedBusses(), 0);
    ASSERT_EQ(Get<BusManager>()->FleetBusCount(), 1) << "the unknown model is dropped, the known bus stays";
    EXPECT_EQ(Get<BusManager>()->ActiveBus().ID, BusID::Aldern12) << "and drives again";
    EXPECT_TRUE(Get<MissionManager>()->HasCompletedAllMissions());
}

}  // namespace
