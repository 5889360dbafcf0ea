// The route catalogue: its indexes, lookups and the shipped content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {
namespace {

// RouteID keeps the value that a default Route starts with. Those values differ from route to
// route, so a test that wants a duplicate has to copy one across, as with the twin below.
Route MakeRoute(std::string name, DistrictID district, RouteTag tag) {
    Route route;
    route.DebugName = std::move(name);
    route.District = district;
    route.Tag = tag;
    return route;
}

TEST(RouteData, IndexesKeepCatalogueOrderAndEveryDistrictHasAList) {
    auto a = MakeRoute("A", DistrictID::Park, RouteTag::Nature);
    auto b = MakeRoute("B", DistrictID::Park, RouteTag::Commute);
    auto twin = MakeRoute("Twin", DistrictID::Harbor, RouteTag::Nature);
    twin.RouteID = a.RouteID;
    BusRouteDatabase db({a, b, twin});
    // The size is asserted, not merely expected, because the next line indexes element 1 and would
    // read past the end of a shorter list.
    ASSERT_EQ(db.GetRoutesForDistrict(DistrictID::Park).size(), 2u);
    EXPECT_EQ(db.GetRoutesForDistrict(DistrictID::Park)[1].DebugName, "B");
    EXPECT_TRUE(db.GetRoutesForDistrict(DistrictID::Linden).empty());
    EXPECT_TRUE(db.GetRoutesForTag(RouteTag::Sport).empty());
    EXPECT_EQ(db.TryGetRouteByGUID(a.RouteID)->DebugName, "A");  // the first of two with one identifier
    // Names are matched by case: "A" is in the catalogue, "a" is not.
    EXPECT_FALSE(db.TryGetRouteByName("a"));
    EXPECT_FALSE(db.TryGetRouteByGUID(Guid::NewGuid()));
}

TEST(RouteData, DerivedValuesAndKeys) {
    Route route;
    EXPECT_EQ(route.RouteName(), "NO_DEBUG_NAME");
    route.isHiddenWhenFinished = true;
    // With isHiddenWhenFinished set, the limit for assigned buses comes out as 0.
    EXPECT_EQ(route.MaxNumberOfAssignedBussesValue(), 0);
    EXPECT_EQ(Route::RouteTagLocaKey(RouteTag::Commute), "ui_route_tag_Commute");
    EXPECT_EQ(District::GetDistrictNameFull(DistrictID::OldTown), "District_OldTown_NameFull");
    // Equality takes both fields: Park with 2 equals Park with 2, but not Park with 3.
    EXPECT_EQ((District{DistrictID::Park, 2}), (District{DistrictID::Park, 2}));
    EXPECT_NE((District{DistrictID::Park, 2}), (District{DistrictID::Park, 3}));
}

TEST(RouteData, ARouteIsShownByItsTextOrWithoutOneByItsDebugName) {
    // Every screen once looked the name up itself, and three of them looked up a route's debug name as a text key:
    // a route without a key then logged a missing text wherever it was named.
    Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
    ASSERT_TRUE(Engine::Localization::SelectLocale("de"));
    // The capture starts after the locale is selected, so it holds what the name lookups below log
    // and nothing from loading the texts.
    Testing::LogCapture log;
    Route named;
    named.DebugName = "IntroRoute";
    named.LocalizedRouteName = "route_name_Meadowside0";
    Route unnamed;
    unnamed.DebugName = "Test Loop";
    EXPECT_EQ(named.RouteName(), "Wiesenau-Ring");
    EXPECT_EQ(named.RouteNameKey(), "route_name_Meadowside0") << "reports name a route alike in every language";
    EXPECT_EQ(unnamed.RouteName(), "Test Loop");
    EXPECT_EQ(unnamed.RouteNameKey(), "Test Loop");
    // The streamed part is evaluated on failure alone, so front() is reached only when there is an
    // error to show.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Folder and locale were set through static calls and would otherwise carry over into later
    // tests.
    Engine::ResetGlobals();
}

TEST(RouteData, ABrokenEntryIsLeftOutAndTheRestLoads) {
    // The first entry fails on its identifier and the third on an unknown district, so one of
    // three remains.
    auto db = BusRouteDatabase::FromJson(R"({"routes": [
        {"RouteID": "not a guid"},
        {"RouteID": "6044240f-b96e-4bcb-9f80-d7e00b7b9d06", "DebugName": "IntroRoute", "District": "Linden"},
        {"RouteID": "00000000-0000-0000-0000-000000000002", "District": "Atlantis"}]})");
    ASSERT_EQ(db.GetAllRoutes().size(), 1u);
    EXPECT_EQ(db.GetAllRoutes()[0].District, DistrictID::Linden);
    // Text that does not parse as a whole gives an empty catalogue, not an exception.
    EXPECT_TRUE(BusRouteDatabase::FromJson("{").GetAllRoutes().empty());
}

TEST(RouteData, TheShippedCatalogue) {
    std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "catalogues" / "BusRouteDatabase.json");
    std::stringstream text;
    // A file that cannot be opened leaves this text empty, and the test then stops at the intro
    // route's assertion before dereferencing it.
    text << in.rdbuf();
    auto db = BusRouteDatabase::FromJson(text.str());
    auto intro = db.TryGetRouteByName("IntroRoute");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->RouteID.ToString(), "6044240f-b96e-4bcb-9f80-d7e00b7b9d06");
    EXPECT_FALSE(intro->NeedsPurchase);
    EXPECT_FALSE(intro->isHidden);
    for (const Route& route : db.GetAllRoutes()) {
        // The intro route is short: it starts passengers in a better mood, so that a careful first drive can rank well.
        EXPECT_EQ(route.StartSatisfaction, route.DebugName == "IntroRoute" ? 60 : 50) << route.DebugName;
        // The price range, 20000 to 120000 with both ends allowed, binds purchasable routes; a
        // free route's price is not looked at.
        if (route.NeedsPurchase) {
            EXPECT_GE(route.RoutePrice, 20000) << route.DebugName;
            EXPECT_LE(route.RoutePrice, 120000) << route.DebugName;
        }
    }
    for (DistrictID district : kAllDistricts) {
        EXPECT_FALSE(db.GetRoutesForDistrict(district).empty());
    }
}

}  // namespace
}  // namespace Taviq::Kelvor
