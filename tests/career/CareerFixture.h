/*
 * Builds the career managers over save files in a temporary folder and replays what the game's
 * screens do to them, so that tests can found a company, drive, buy, save and load without a
 * screen. The constructor hands the managers their catalogues and pointers to one another, and
 * only then registers them with the save manager. Found comes next for a new game, as it fills in
 * the default data and starts the story. Driving and buying report to the tracker and update the
 * missions last, so the missions see the finished result. Two careers can share one folder, and
 * then work over the same files.
 */
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "persistence/EnumNames.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/SaveManager.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor::Testing {

// The folder comes from a build definition, so the tests read the shipped catalogues whatever
// directory they run in. A file that cannot be opened gives an empty string and no error here.
inline std::string ReadAsset(const std::string& name) {
    std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "catalogues" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The models on sale, with their prices.
inline std::vector<BusData> TestBusCatalogue() {
    using enum BusType;
    using enum BusEngineType;
    // Sets only the four fields that the rules under test need; the rest of BusData keeps its
    // defaults.
    auto model = [](BusID id, int64_t cost, BusType type, BusEngineType engine) {
        BusData data;
        data.busID = id;
        data.cost = cost;
        data.busType = type;
        data.busEngineType = engine;
        return data;
    };
    // Tests lean on these rows: Voltara18, for example, is the bendy electric bus that makes half
    // of a two-bus fleet electric.
    return {model(BusID::Highline11, 60000, NotBendy, CNG),    model(BusID::Voltara18, 95000, Bendy, Electric),
            model(BusID::Corvane10, 35000, NotBendy, Diesel),  model(BusID::Pellby9, 30000, NotBendy, Diesel),
            model(BusID::Brenner18, 85000, Bendy, Diesel),     model(BusID::Nordvik12, 55000, NotBendy, CNG),
            model(BusID::Halden18, 90000, Bendy, CNG),         model(BusID::Aldern12, 40000, NotBendy, Diesel),
            model(BusID::Lumera12, 65000, NotBendy, Electric), model(BusID::Tessaro12, 75000, NotBendy, Electric)};
}

/// Every manager of the long game, wired as the application wires them, over save files in a fresh folder.
struct Career {
    /// `tune` changes the shipped story and daily-quest settings before the managers start.
    explicit Career(std::shared_ptr<TempFolder> shared = std::make_shared<TempFolder>(),
                    const std::function<void(MissionSettings&)>& tune = {})
        : folder(std::move(shared)) {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        storage = std::make_shared<FileStorageSystemBase>(std::make_unique<SystemIOFunctionLibrary>(), folder->Path(), true);
        // The world owns the component; the member is a plain pointer to it.
        save = &world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
        save->InitDependencies(storage);
        // Created before the wiring below, which passes experience.get() around; any earlier, that
        // pointer would be null.
        experience = std::make_unique<ExperienceManager>(ExperienceSettings::FromJson(ReadAsset("ExperienceTables.json")));

        // Short hand-made lists stand in for the shipped looks. A default company takes the first
        // two colours, so the colour list needs at least two.
        customization.InitDependencies({{0, 1, 2}, {0, 1}, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}});
        // The plain members exist before this body runs, so their addresses can be handed out
        // before their own InitDependencies; only their use has to wait.
        buses.InitDependencies(TestBusCatalogue(), {experience.get(), &customization, &tracker, &unlocks});
        routes.InitDependencies(BusRouteDatabase::FromJson(ReadAsset("BusRouteDatabase.json")),
                                {&company, experience.get(), &tracker, &buses, &unlocks});
        unlocks.InitDependencies(UnlockDatabase::FromJson(ReadAsset("UnlockDatabase.json")), {&tracker, &company, &routes, &reveals});
        experience->InitDependencies({&tracker, &company, &routes, &reveals});
        reveals.InitDependencies({experience.get(), &company, &buses, {}});
        auto story = MissionSettings::FromJson(ReadAsset("MissionDatabase.json"));
        // The settings are moved into the mission manager below, so this is the last point where a
        // test can change them. An empty function is skipped.
        if (tune) {
            tune(story);
        }
        missions = std::make_unique<MissionManager>(std::move(story));
        // The clock is read through the lambda each time, so a test moves time by assigning to
        // now. It captures this, so the career must stay at the same address.
        missions->InitDependencies({&tracker, &company, experience.get(), &routes, &buses, {}, [this] { return now; }, &random});

        // The application wires its services from the last created to the first, so the long game's managers
        // register, and load, in this order.
        company.Init(*save);
        missions->Init(*save);
        experience->Init(*save);
        // Unlike its neighbours it is given no save manager, so it takes no part in the
        // registration here.
        reveals.Init();
        unlocks.Init(*save);
        tracker.Init(*save);
        routes.Init(*save);
        buses.Init(*save);
        customization.Init(*save);
    }

    /// What company creation does.
    void Found() {
        // The null load comes first and the defaults after it, so the defaults are what remains.
        Await(save->LoadNullAsync(SaveContext::Profile, slot));
        company.SetDefaultData();
        customization.SetDefaultData();
        buses.SetDefaultData();
        routes.SetDefaultData();
        // Started last, because the missions hold pointers to the company, routes and fleet and
        // should find them filled.
        missions->StartStory();
    }

    /// What the route-end screen reports and pays for a completed drive of the active bus.
    void Drive(const Route& route, int64_t rank = 3, int64_t satisfaction = 70) {
        std::string id = route.ID().ToString();
        // Read once, so the tracked bus and the bus that earns experience are the same.
        BusID model = buses.ActiveBus().ID;
        // One drive is counted five ways: once in total, under the empty parameter, and once each
        // by route, tag, district and bus model.
        for (auto [type, param] : {std::pair{TrackType::RouteDriven, std::string()},
                                   {TrackType::RouteDrivenSpecific, id},
                                   {TrackType::RouteDrivenTag, EnumText(route.Tag)},
                                   {TrackType::RouteDrivenDistrict, EnumText(route.District)},
                                   {TrackType::RouteDrivenBus, EnumText(model)}}) {
            tracker.TrackValue(type, param, TrackMode::Increment, 1);
        }
        for (auto [type, param] : {std::pair{TrackType::RouteRatingSpecific, id},
                                   {TrackType::RouteRatingTag, EnumText(route.Tag)},
                                   {TrackType::RouteRatingDistrict, EnumText(route.District)},
                                   {TrackType::RouteRating, std::string()}}) {
            // The same rank goes in under both modes, so a goal can ask either for the best rating
            // or for the last one.
            tracker.TrackValue(type, param, TrackMode::Highest, rank);
            tracker.TrackValue(type, param, TrackMode::Latest, rank);
        }
        // With the defaults this is 3 * 3 * 70 / 10 = 63, and the driver then gets 6.3 + 100,
        // rounded to 106. The integer division drops a remainder: rank 1 with satisfaction 75
        // gives 7.
        int64_t base = rank * rank * satisfaction / 10;
        // In the default rounding mode nearbyint takes halves to the even number, so a base of 5
        // gives 100.5 and pays 100.
        auto driverXP = static_cast<int64_t>(std::nearbyint(0.1 * static_cast<double>(base) + 100.0));
        // A fleet with no reputation still earns the fixed 50.
        int64_t managerXP = 100 * experience->CalculateReputationFromAssignedBusses() + 50;
        experience->ApplyXP(ExperienceTarget::Managment, managerXP);
        experience->ApplyXP(ExperienceTarget::Driver, driverXP);
        experience->ApplyXP(model, driverXP);
        // Comes after both the tracking and the experience, so a goal that depends on a new level
        // can be met by the same drive.
        missions->UpdateMissionState();
    }

    /// What route selection does to buy a route; false when it is refused.
    bool BuyRoute(const Route& route) {
        // The money is taken before the route is added; if the route is then refused, the price is
        // paid back.
        if (!company.TryBuy(route.RoutePrice, route.DebugName)) {
            return false;
        }
        if (routes.SetRoutePurchased(route) != RouteManager::RouteAddResult::Success) {
            company.Payout(route.RoutePrice);
            return false;
        }
        // Counts the purchased routes that pass the test. The lookup result is dereferenced
        // unchecked, so each purchased id has to be in the route database.
        auto owned = [&](auto matches) {
            return static_cast<int64_t>(std::ranges::count_if(
                routes.PurchasedRoutes(), [&](const Guid& id) { return matches(*routes.RouteDB().TryGetRouteByGUID(id)); }));
        };
        tracker.TrackValue(TrackType::BuyRouteSpecific, route.ID().ToString(), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyRoute, "", TrackMode::Increment, 1);
        // Increment is given a step of 1, but Highest is given the whole count. It is read after
        // the purchase, so the new route is included: a third route reports 3.
        tracker.TrackValue(TrackType::BuyRoute, "", TrackMode::Highest, routes.RouteCount());
        tracker.TrackValue(TrackType::BuyRouteTag, EnumText(route.Tag), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyRouteTag, EnumText(route.Tag), TrackMode::Highest,
                           owned([&](const Route& r) { return r.Tag == route.Tag; }));
        tracker.TrackValue(TrackType::BuyRouteDistrict, EnumText(route.District), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyRouteDistrict, EnumText(route.District), TrackMode::Highest,
                           owned([&](const Route& r) { return r.District == route.District; }));
        missions->UpdateMissionState();
        return true;
    }

    /// What the dealership does; false when it is refused.
    bool BuyBus(const BusData& model) {
        if (!company.TryBuy(model.cost, EnumText(model.busID))) {
            return false;
        }
        // The first false leaves the active bus as it is. A full fleet is refused here, after the
        // payment, and the price goes back.
        if (buses.AddNewBusToFleet(model.busID, false, false) != BusManager::BusAddResult::Sucess) {
            company.Payout(model.cost);
            return false;
        }
        tracker.TrackValue(TrackType::BuyBusSpecific, EnumText(model.busID), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyBusType, EnumText(model.busType), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyBusEngineType, EnumText(model.busEngineType), TrackMode::Increment, 1);
        tracker.TrackValue(TrackType::BuyBus, "", TrackMode::Increment, 1);
        // The buying values above grow by one for each purchase, while these owning values are
        // replaced by the present fleet count, new bus included.
        tracker.TrackValue(TrackType::OwnBusSpecific, EnumText(model.busID), TrackMode::Latest, buses.GetFleetBusCount(model.busID));
        tracker.TrackValue(TrackType::OwnBusType, EnumText(model.busType), TrackMode::Latest, buses.GetFleetBusCount(model.busType));
        tracker.TrackValue(TrackType::OwnBusEngineType, EnumText(model.busEngineType), TrackMode::Latest,
                           buses.GetFleetBusCount(model.busEngineType));
        tracker.TrackValue(TrackType::OwnBus, "", TrackMode::Latest, buses.FleetBusCount());
        tracker.TrackValue(TrackType::OwnBusUnique, "", TrackMode::Latest, buses.FleetBusCountUnique());
        // Sent after the fleet counts have been tracked, so whoever listens finds them up to date.
        buses.NotifyBusAddedToFleet();
        missions->UpdateMissionState();
        return true;
    }
    SaveOperationResult Save() { return Await(save->SaveAsync(SaveContext::Profile, slot)); }
    // Uses the slot as it stands at the call, so changing slot between Save and Load reads another
    // save.
    SaveOperationResult Load() { return Await(save->LoadCleanAsync(SaveContext::Profile, slot, true)); }

    // Declared first and so destroyed last: the files outlive the managers and the world. It is
    // shared so that a second career can open the same folder.
    std::shared_ptr<TempFolder> folder;
    int slot = 0;
    // Stands before the managers, so it is destroyed after them.
    Engine::World world;
    std::shared_ptr<FileStorageSystemBase> storage;
    SaveManager* save = nullptr;
    GameProgressionTracker tracker;
    CompanyManager company;
    CompanyCustomizationManager customization;
    BusManager buses;
    RouteManager routes;
    UnlockManager unlocks;
    RevealManager reveals;
    std::unique_ptr<ExperienceManager> experience;
    std::unique_ptr<MissionManager> missions;
    // The fixed seed makes the random choices repeat from run to run.
    Engine::Random random{7};
    DateTime now = *DateTime::FromParts(2026, 3, 1, 8, 0, 0, 0, DateTimeKind::Utc);
};

}  // namespace Taviq::Kelvor::Testing
