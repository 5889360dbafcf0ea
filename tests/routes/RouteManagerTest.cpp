// Owning, choosing and staffing routes, and what a profile load does to them.

#include "career/CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

// Each test starts with a freshly founded company, so slots, ownership and ratings do not carry
// over from one to the next.
class Routes : public ::testing::Test {
protected:
    void SetUp() override { career.Found(); }
    // The lookup result is dereferenced unchecked, so the name must be in the catalogue. The route
    // is returned as a copy and stays usable when the manager gets another catalogue.
    [[nodiscard]] Route Named(std::string_view name) const { return *career.routes.RouteDB().TryGetRouteByName(name); }
    // Writes a rating straight into the tracker under the route's identifier, which spares the
    // test a drive.
    void Rate(const Route& route, int64_t rank) {
        career.tracker.TrackValue(TrackType::RouteRatingSpecific, route.ID().ToString(), TrackMode::Highest, rank);
    }
    Testing::Career career;
};

TEST_F(Routes, ANewCompanyDrivesTheIntroRouteWhichNeedsNoPurchase) {
    ASSERT_TRUE(career.routes.ActiveRoute());
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
    EXPECT_TRUE(career.routes.CanPlayerStartRoute());
    // The intro route is driven without being bought, and the count covers bought routes, hence 0.
    EXPECT_EQ(career.routes.RouteCount(), 0);
    EXPECT_FALSE(career.routes.TryChangeActiveRoute(Named("Park1").ID()));  // not owned
    // The second argument lifts the ownership check; other tests use it to stand on a route the
    // company does not own.
    EXPECT_TRUE(career.routes.TryChangeActiveRoute(Named("Park1").ID(), true));
}

TEST_F(Routes, RouteSlotsFollowTheDriverLevel) {
    struct Case {
        int64_t xp;
        int32_t slots;
    };
    // The amounts go to one career in turn, so each row builds on the rows before it and their
    // order matters.
    for (auto [xp, slots] : {Case{0, 1}, Case{200, 2}, Case{300, 3}, Case{500, 3}, Case{800, 4}}) {
        career.experience->ApplyXP(ExperienceTarget::Driver, xp);
        EXPECT_EQ(career.routes.RouteMaxCount(), slots) << career.experience->DriverInfo().Level();
    }
    // Level 5: four routes, the fifth is refused.
    for (std::string name : {"Meadowside1", "Meadowside2", "Linden1", "Linden2"}) {
        EXPECT_EQ(career.routes.SetRoutePurchased(Named(name)), RouteManager::RouteAddResult::Success);
    }
    // The intro route takes up no slot: four purchases fitted into four slots beside it, and the
    // fifth is the first to fail.
    EXPECT_EQ(career.routes.SetRoutePurchased(Named("Park1")), RouteManager::RouteAddResult::OutOfSlots);
    EXPECT_FALSE(career.routes.IsRoutePurchased(Named("Park1").ID()));
}

TEST_F(Routes, CyclingWithOneOwnedRoute) {
    // Only the intro route is owned: it is the one choice, also when nothing visible is active.
    career.tracker.TrackValue(TrackType::RouteDrivenSpecific, Named("IntroRoute").ID().ToString(), TrackMode::Increment, 1);
    // The active route is already the sole choice, so nothing changes and the call reports false.
    EXPECT_FALSE(career.routes.TrySetNextRouteActive());
    // Standing on a route that is not owned gives the cycling somewhere to move from; it is
    // repeated below for the other direction.
    career.routes.TryChangeActiveRoute(Named("Park1").ID(), true);
    EXPECT_TRUE(career.routes.TrySetNextRouteActive());
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
    career.routes.TryChangeActiveRoute(Named("Park1").ID(), true);
    EXPECT_TRUE(career.routes.TrySetPreviousRouteActive());
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
}

TEST_F(Routes, CyclingWalksOwnedRoutesBothWays) {
    career.experience->ApplyXP(ExperienceTarget::Driver, 800);
    career.routes.SetRoutePurchased(Named("Meadowside1"));
    career.routes.SetRoutePurchased(Named("Meadowside2"));
    career.routes.SetRoutePurchased(Named("Linden1"));  // owned, but its district is still locked
    std::vector<std::string> forward;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(career.routes.TrySetNextRouteActive());
        forward.push_back(career.routes.ActiveRoute()->DebugName);
    }
    // The walk starts at the intro route, passes over Linden1 and wraps round to the intro route
    // on the third step. One step back from there wraps the other way, to Meadowside2.
    EXPECT_EQ(forward, (std::vector<std::string>{"Meadowside1", "Meadowside2", "IntroRoute"}));
    ASSERT_TRUE(career.routes.TrySetPreviousRouteActive());
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "Meadowside2");
}

TEST_F(Routes, AssigningBuses) {
    Route intro = Named("IntroRoute");
    Guid bus = career.buses.ActiveBusGuid();
    RouteManager::AssignErrorMessage message{};
    EXPECT_FALSE(career.routes.TryAddBusGuidToRoute(bus, intro.ID(), message));
    EXPECT_EQ(message, RouteManager::AssignErrorMessage::NoRating);
    EXPECT_FALSE(career.routes.TryAddBusGuidToRoute(bus, Guid::NewGuid(), message));
    // An unknown route is refused without a reason, so a caller has to go by the return value and
    // not by the message alone.
    EXPECT_EQ(message, RouteManager::AssignErrorMessage::None);

    // A recorded rating is what opens the route to buses; without one the same call gave NoRating
    // above.
    Rate(intro, 3);
    career.experience->ApplyXP(ExperienceTarget::Driver, 200);
    career.buses.AddNewBusToFleet(BusID::Aldern12, false, true);
    career.buses.AddNewBusToFleet(BusID::Voltara18, false, true);
    // The company's first bus and the two new ones are offered in turn. The route takes two, and
    // since each call overwrites the message, the one checked below belongs to the last bus.
    for (const FleetBus& owned : career.buses.FleetBuses()) {
        career.routes.TryAddBusGuidToRoute(owned.Guid, intro.ID(), message);
    }
    EXPECT_EQ(message, RouteManager::AssignErrorMessage::MaxLimitReached);
    EXPECT_EQ(career.routes.GetAmountOfAssignedBussesOnRoute(intro.ID()), 2);
    // Both assigned buses are of the model Aldern12. The tracker holds the current number under
    // Latest, not a running total, so it falls to 1 once a bus is removed below.
    EXPECT_EQ(career.tracker.GetValue(TrackType::AssignSpecificBus, TrackMode::Latest, "Aldern12"), 2);
    EXPECT_EQ(career.tracker.GetValue(TrackType::AssignBus, TrackMode::Latest, ""), 2);
    EXPECT_EQ(career.routes.TryGetRouteWithAssignedBusGuid(bus), intro.ID());

    // One unlocked... every route counts in the divisor; the full one weighs 1.5 times its rank.
    auto routesCount = static_cast<int64_t>(career.routes.GetAvailableRoutes(false).size());
    // The cast comes before the division: 1.5 times 3 is 4.5, cut to 4, and the whole-number
    // division then gives 0 as soon as more than four routes count.
    EXPECT_EQ(career.experience->CalculateReputationFromAssignedBusses(), static_cast<int64_t>(1.5f * 3) / routesCount);
    career.routes.RemoveBusGuidFromRoute(bus, intro.ID());
    EXPECT_EQ(career.tracker.GetValue(TrackType::AssignSpecificBus, TrackMode::Latest, "Aldern12"), 1);
}

TEST_F(Routes, ADrivenHiddenWhenFinishedRouteIsLeftOnLoad) {
    Route intro = Named("IntroRoute");
    Route park = Named("Park1");
    career.routes.SetRoutePurchased(park);
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    // The saved active route is refused on load (not owned in this file): nothing of the last company's choice remains.
    career.folder->Write("Profile0.save", Testing::kBom + R"({"FileFormatVersion":0,"ActiveRoute":")" + park.ID().ToString() + "\"}");
    // Makes Park1 active in the running company too, so that a load which merely kept the old
    // choice would show up.
    career.routes.TryChangeActiveRoute(park.ID());
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
    EXPECT_EQ(career.routes.ActiveRouteGuid(), intro.ID());
    EXPECT_EQ(career.routes.RouteCount(), 0);
}

TEST_F(Routes, AFinishedRouteIsLeftWhenTheProfileLoads) {
    // A copy of the catalogue: the edits below reach the manager only through InitDependencies.
    auto routes = career.routes.RouteDB().GetAllRoutes();
    // The index relies on the order of the shipped catalogue; if Meadowside1 moves there, this has
    // to follow.
    routes[1].NeedsPurchase = false;  // Meadowside1, owned from the start and gone once driven
    routes[1].isHiddenWhenFinished = true;
    career.routes.InitDependencies(BusRouteDatabase(routes),
                                   {&career.company, career.experience.get(), &career.tracker, &career.buses, &career.unlocks});
    ASSERT_TRUE(career.routes.TryChangeActiveRoute(routes[1].ID()));
    career.Drive(routes[1]);
    // Driving the route does not switch away from it at once. It stays active but cannot be
    // started, and the load below brings the intro route back.
    EXPECT_FALSE(career.routes.CanPlayerStartRoute());
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
}

TEST_F(Routes, UnknownRoutesAndBusesInASaveAreDropped) {
    // The same unknown route is named as active, as purchased and as having a bus. The bus
    // identifiers agree with each other, but the model "Skyliner24" is unknown, so route and bus
    // have to go from every place they appear in.
    career.folder->Write("Profile0.save", Testing::kBom + R"({"FileFormatVersion":0,
        "ActiveRoute":"11111111-2222-3333-4444-555555555555",
        "PurchasedRoutes":["11111111-2222-3333-4444-555555555555"],
        "RoutesWithAssignedBusses":{"11111111-2222-3333-4444-555555555555":["11111111-2222-3333-4444-555555555556"]},
        "Fleet":{"ActiveBus":"11111111-2222-3333-4444-555555555556","FleetBuses":[
            {"Guid":"11111111-2222-3333-4444-555555555556","ID":"Skyliner24","Level":1,"Experience":0,"Customization":{"Name":"X"}}]}})");
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.routes.RouteCount(), 0);
    EXPECT_EQ(career.routes.ActiveRoute()->DebugName, "IntroRoute");
    EXPECT_TRUE(career.routes.RoutesWithAssignedBusses().empty());
    EXPECT_EQ(career.buses.FleetBusCount(), 0);
    // With an empty fleet the active bus is still readable and carries the ID None.
    EXPECT_EQ(career.buses.ActiveBus().ID, BusID::None);
}

}  // namespace
}  // namespace Taviq::Kelvor
