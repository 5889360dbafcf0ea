// A whole career played through the managers with B-ranked drives: how soon the first purchases come, and that
// every mission, bus, route and district can be had.

#include "CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

/// A player who follows the story and otherwise buys the cheapest thing that is missing.
class Player {
public:
    explicit Player(Testing::Career& career) : career(career) {}

    /// One round: drive, then spend.
    void Round() {
        // The route is picked before drives goes up, so without a matching goal the first drive
        // takes the first owned route. Spend runs after the count, so a purchase in round 1 is
        // recorded as 1 and 0 can mean that nothing was bought yet.
        career.Drive(NextRoute());
        ++drives;
        Spend();
    }

    // The 6 is fixed here, so a catalogue with another number of districts can't satisfy this even
    // when every route is owned.
    [[nodiscard]] bool OwnsEverything() const {
        return OwnedRouteCount() == static_cast<int>(career.routes.RouteDB().GetAllRoutes().size()) &&
               career.buses.FleetBusCountUnique() == static_cast<int>(career.buses.BusList().size()) && DistrictsServed() == 6;
    }
    [[nodiscard]] int DistrictsServed() const {
        std::set<DistrictID> districts;
        for (const Route& route : career.routes.RouteDB().GetAllRoutes()) {
            if (career.routes.IsRoutePurchased(route.ID())) {
                districts.insert(route.District);
            }
        }
        return static_cast<int>(districts.size());
    }

    int drives = 0;
    int firstPurchaseAt = 0;  ///< drives before the first purchase

private:
    [[nodiscard]] int OwnedRouteCount() const {
        return static_cast<int>(std::ranges::count_if(career.routes.RouteDB().GetAllRoutes(),
                                                      [&](const Route& r) { return career.routes.IsRoutePurchased(r.ID()); }));
    }
    // Only the first objective of the current mission steers the player. Empty once there is no
    // current mission, so callers test it before use.
    [[nodiscard]] std::optional<ObjectiveData> Goal() const {
        const auto& mission = career.missions->CurrentMission();
        return mission ? std::optional<ObjectiveData>(mission->objectives.front().Data()) : std::nullopt;
    }
    [[nodiscard]] std::vector<Route> Owned() const {
        std::vector<Route> owned;
        for (const Route& route : career.routes.RouteDB().GetAllRoutes()) {
            if (career.routes.IsRoutePurchased(route.ID())) {
                owned.push_back(route);
            }
        }
        return owned;
    }

    // A goal whose Param names an owned route or its district decides the drive; otherwise the
    // owned routes take turns. With 3 owned and 7 drives made, 7 % 3 picks owned[1]. At least one
    // route must be owned, since a remainder by a size of 0 is undefined.
    Route NextRoute() {
        auto owned = Owned();
        if (auto goal = Goal()) {
            for (const Route& route : owned) {
                if (goal->Param == route.ID().ToString() || goal->Param == EnumText(route.District)) {
                    career.routes.TryChangeActiveRoute(route.ID());
                    return route;
                }
            }
        }
        const Route& route = owned[static_cast<size_t>(drives) % owned.size()];
        career.routes.TryChangeActiveRoute(route.ID());
        return route;
    }

    void Buy(const Route& route) {
        if (career.BuyRoute(route) && firstPurchaseAt == 0) {
            firstPurchaseAt = drives;
        }
    }
    void Buy(const BusData& bus) {
        if (career.BuyBus(bus) && firstPurchaseAt == 0) {
            firstPurchaseAt = drives;
        }
    }

    void Spend() {
        auto goal = Goal();
        // The cheapest unlocked route not yet owned that pick accepts, or nothing. The strict <
        // keeps the earlier of two equal prices: of 500, 300, 300 the second wins. Money isn't
        // looked at here, so Buy has to cope with a refusal.
        auto unowned = [&](auto pick) {
            std::optional<Route> cheapest;
            for (const Route& route : career.routes.RouteDB().GetAllRoutes()) {
                if (!career.routes.IsRoutePurchased(route.ID()) && career.unlocks.IsUnlocked(route.ID()) && pick(route) &&
                    (!cheapest || route.RoutePrice < cheapest->RoutePrice)) {
                    cheapest = route;
                }
            }
            return cheapest;
        };
        auto cheapestBus = [&](auto pick) {
            std::optional<BusData> cheapest;
            for (const BusData& bus : career.buses.BusList()) {
                if (pick(bus) && career.unlocks.IsUnlocked(bus.busID) && (!cheapest || bus.cost < cheapest->cost)) {
                    cheapest = bus;
                }
            }
            return cheapest;
        };
        // Returns whether or not a route was bought, because any other purchase would eat the
        // savings for the district. Idle buses wait as well in such a round.
        if (goal && goal->Type == TrackType::BuyRouteDistrict) {
            if (auto route = unowned([&](const Route& r) { return EnumText(r.District) == goal->Param; })) {
                Buy(*route);
            }
            return;  // saving up for the story comes first
        }
        if (goal && goal->Type == TrackType::OwnBusType) {
            if (auto bus = cheapestBus(
                    [&](const BusData& b) { return b.busType == BusType::Bendy && career.buses.GetFleetBusCount(b.busID) == 0; })) {
                Buy(*bus);
            }
            return;  // saving up for it, too
        }
        // No return here, so the round goes on to ordinary shopping. goal is a copy from the start
        // of Spend: even if this update moves the story on, the check below still sees PaintBus.
        if (goal && goal->Type == TrackType::PaintBus) {
            career.buses.SetFleetBusCustomColor(career.buses.FleetBuses().back().Guid, CustomisationColor::Primary, {0.7f, 0.1f, 0.1f, 1});
            career.missions->UpdateMissionState();
        }
        if (goal && (goal->Type == TrackType::BuyBus || goal->Type == TrackType::OwnBus)) {
            if (auto bus = cheapestBus([&](const BusData& b) { return career.buses.GetFleetBusCount(b.busID) == 0; })) {
                Buy(*bus);
            }
        }
        AssignIdleBuses();
        // Until the story is done, a slot stays free for the next district it asks for.
        bool slotToSpare = career.missions->HasCompletedAllMissions() || career.routes.RouteCount() + 1 < career.routes.RouteMaxCount();
        // With room for 4 routes and 2 owned, 2 + 1 < 4 allows a purchase; with 3 owned, 3 + 1 < 4
        // fails and the last slot waits for the district goal above, which buys without this
        // check.
        if (auto route = unowned([](const Route&) { return true; }); route && slotToSpare) {
            Buy(*route);
        }
        if (auto bus = cheapestBus([&](const BusData& b) { return career.buses.GetFleetBusCount(b.busID) == 0; })) {
            Buy(*bus);
        }
        // A second pass puts the bus just bought to work, and offers the route just bought to
        // buses that found no room before.
        AssignIdleBuses();
    }

    // Each idle bus goes to the first owned route that takes it. One that no route takes stays
    // idle and is tried again on the next call. The tracked value is the new total, set with
    // Latest, so it replaces the old one instead of adding to it.
    void AssignIdleBuses() {
        for (const FleetBus& bus : career.buses.FleetBuses()) {
            if (career.routes.TryGetRouteWithAssignedBusGuid(bus.Guid)) {
                continue;
            }
            for (const Route& route : Owned()) {
                RouteManager::AssignErrorMessage message{};
                if (career.routes.TryAddBusGuidToRoute(bus.Guid, route.ID(), message)) {
                    career.tracker.TrackValue(TrackType::AssignBus, "", TrackMode::Latest, career.routes.TotalAssignedBusses());
                    career.missions->UpdateMissionState();
                    break;
                }
            }
        }
    }

    Testing::Career& career;
};

class Economy : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Economy, BRankedDrivesCarryAWholeCareer) {
    Testing::Career career;
    career.random.Seed(GetParam());  // the daily quests differ from seed to seed
    career.Found();
    Player player(career);
    int secondDistrictAt = 0;
    int everythingAt = 0;
    int storyDoneAt = 0;
    // The limit of 300 drives ends a career that gets stuck; a milestone never reached then stays
    // 0 and fails its EXPECT_GT below.
    while (player.drives < 300 && (everythingAt == 0 || storyDoneAt == 0)) {
        player.Round();
        if (secondDistrictAt == 0 && player.DistrictsServed() >= 2) {
            secondDistrictAt = player.drives;
        }
        if (everythingAt == 0 && player.OwnsEverything()) {
            everythingAt = player.drives;
        }
        if (storyDoneAt == 0 && career.missions->HasCompletedAllMissions()) {
            storyDoneAt = player.drives;
        }
        // Checked after each round, so an overdraft shows in the round that caused it, before
        // later earnings can hide it.
        ASSERT_GE(career.company.Money(), 0);
    }
    EXPECT_GT(player.firstPurchaseAt, 0);
    EXPECT_LE(player.firstPurchaseAt, 3);
    EXPECT_GT(secondDistrictAt, 0);
    EXPECT_LE(secondDistrictAt, 8);
    EXPECT_GT(storyDoneAt, 0) << "stuck at mission " << career.missions->CurrentMissionIndex().value_or(-1);
    EXPECT_GT(everythingAt, 0) << "money " << career.company.Money() << ", driver level " << career.experience->DriverInfo().Level()
                               << ", buses " << career.buses.FleetBusCountUnique() << ", districts " << player.DistrictsServed();
    std::cout << "first purchase after " << player.firstPurchaseAt << " drives, second district after " << secondDistrictAt
              << ", story done after " << storyDoneAt << ", everything owned after " << everythingAt << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Economy, ::testing::Values(1, 7, 42, 1234));

}  // namespace
}  // namespace Taviq::Kelvor
