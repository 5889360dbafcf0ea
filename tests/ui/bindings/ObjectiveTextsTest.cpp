// What an objective's text says about the thing it names.

#include <gtest/gtest.h>

#include <string>

#include "career/MissionManager.h"
#include "routes/BusStopManager.h"
#include "ui/bindings/QuestBindings.h"

namespace {

using namespace Taviq::Kelvor;

// The goal carries its group as text, so "7" has to be read as a number and then found among the
// stop manager's groups.
TEST(ObjectiveTexts, AStopGroupGoalNamesTheGroupOrSaysItIsMissing) {
    BusStopData stop;
    stop.stopID = Guid::NewGuid();
    stop.stopName = "Market Square north";
    BusStopGroup group;
    group.groupId = 7;
    group.groupName = "Market Square";
    group.busStops = {stop.stopID};
    // Declared before the mission manager, which is handed a pointer to it, and so destroyed after
    // it.
    BusStopManager stops;
    stops.Init(BusStopDatabase({stop}, {group}));
    MissionManager missions;
    MissionManager::Services services;
    services.stops = &stops;
    missions.InitDependencies(services);

    auto named = [&](const std::string& param) {
        const ObjectiveData goal{TrackType::ServeStopSpecific, param, TrackMode::Increment, 2};
        const Engine::TextArgs args = ObjectiveTextArguments(goal, &missions, nullptr);
        const Engine::TextArg* name = args.Named("bus_stop_name");
        return name != nullptr ? std::get<std::string>(name->Get()) : std::string("(none)");
    };
    EXPECT_EQ(named("7"), "Market Square");
    // Three ways to miss: a number no group has, a number with something behind it, which must not
    // pass as 7, and no number at all.
    for (const char* param : {"8", "7a", ""}) {
        EXPECT_EQ(named(param), "NO STOP DATA FOUND") << '"' << param << '"';
    }
}

}  // namespace
