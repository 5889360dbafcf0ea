// The city scene before any cell has streamed in: every stop stands on a road collider on "RoadNetwork", of asphalt or
// the old town's setts, the land beside the roads is solid grass, and a bus put down at the intro route's first stop
// stays on the road.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "content/PhysicsLayers.h"
#include "content/people/CharacterTemplates.h"
#include "content/scenes/BusStops.h"
#include "content/scenes/CityScene.h"
#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "content/vehicles/TrafficCars.h"
#include "drive/passengers/DecorativePedestrian.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "roadnet/AutoLights.h"
#include "roadnet/CellStreamingManager.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/Environment.h"
#include "roadnet/StreetLights.h"
#include "routes/BusStop.h"
#include "settings/GraphicsOptions.h"
#include "settings/VegetationSettings.h"
#include "vehicle/Bus.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/VehicleController.h"

namespace {

using namespace Taviq::Kelvor;

nlohmann::json ReadJson(const std::filesystem::path& path) { return nlohmann::json::parse(std::ifstream(path)); }

TEST(CityScene, StopsAndTheFirstDriveStandOnGroundThatNeverStreams) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "city" / "city_surfaces.gltf")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Physics::ResetSettings();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterDriveEventMarkers();  // the buses' markers for drive events
    Content::RegisterPhysicsLayers();
    Content::RegisterCityScenes();
    // The drive places its bus while streaming is suspended: nothing of a cell may be needed underneath.
    CellStreamingManager::SetSupsendCellUpdates(true);
    Engine::World world;
    Engine::AssetLoader loader(world);
    auto city = Engine::Assets::LoadScene("City");
    for (int i = 0; i < 5 && !city.IsDone(); ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(city.Succeeded());

    const uint32_t roads = Engine::Physics::Mask({"RoadNetwork"});
    const int roadLayer = Engine::Physics::LayerFromName("RoadNetwork");
    const ERINetwork network = ERISerialization::LoadNetwork(data / "eri_network.json");
    int stopCount = 0;
    int stopsBesideSolids = 0;
    auto grounds = world.FindComponent<GroundMaterialManager>(true);
    ASSERT_TRUE(grounds);
    // The surface under each stop, as the tyres feel it.
    std::map<std::string, int> surfaces;
    auto surfaceAt = [&](const Engine::RaycastHit& hit) {
        const auto& material = hit.collider->Material();
        EXPECT_TRUE(material && grounds->GetGroundMaterial(material.get())) << "a surface the tyres know nothing of";
        return material ? material->name : std::string();
    };
    // Held in a variable: a range over a member of a temporary would outlive the temporary.
    const nlohmann::json stopsFile = ReadJson(data / "city" / "stops.json");
    for (const auto& stop : stopsFile["stops"]) {
        ERIRoadLaneReference lane{stop["roadId"], static_cast<ERIRoadSide>(stop["side"].get<int>()), stop["laneIndex"]};
        auto at = network.GetPosDir(lane, stop["laneT"]);
        ASSERT_TRUE(at) << stop["name"];
        auto hit = Engine::Physics::Raycast(at->pos + glm::vec3(0, 3, 0), {0, -1, 0}, 6.0f, roads);
        ASSERT_TRUE(hit) << stop["name"] << ": no road under the stop";
        EXPECT_NEAR(hit->point.y, 0.0f, 0.05f) << stop["name"];
        EXPECT_EQ(hit->collider->Owner().Layer(), roadLayer) << stop["name"];
        ++surfaces[surfaceAt(*hit)];
        // Nothing solid stands over a stop's lane.
        auto any = Engine::Physics::Raycast(at->pos + glm::vec3(0, 12, 0), {0, -1, 0}, 15.0f);
        ASSERT_TRUE(any) << stop["name"];
        EXPECT_NEAR(any->point.y, 0.0f, 0.05f) << stop["name"] << ": something solid over the stop";
        // Houses and trees are solid: looking across the street from the stop, one side meets one soon.
        glm::vec3 across = glm::normalize(glm::cross(at->dir, glm::vec3(0, 1, 0)));
        glm::vec3 eye = at->pos + glm::vec3(0, 1.5f, 0);
        if (Engine::Physics::Raycast(eye, across, 60.0f) || Engine::Physics::Raycast(eye, -across, 60.0f)) {
            ++stopsBesideSolids;
        }
        ++stopCount;
    }
    EXPECT_GT(stopsBesideSolids * 2, stopCount) << "most stops stand between houses or trees";
    EXPECT_GT(surfaces["Setts"], 0) << "the old town's stops stand on its cobbles";
    EXPECT_GT(surfaces["Asphalt"], surfaces["Setts"]);
    EXPECT_EQ(surfaces.size(), 2u) << "a stop stands on a carriageway";
    // Off the road the land holds a bus too (the heath west of the old town), and the sea does not.
    auto heath = Engine::Physics::Raycast({130.0f, 20.0f, 700.0f}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(heath);
    EXPECT_EQ(surfaceAt(*heath), "Grass");
    EXPECT_FALSE(Engine::Physics::Raycast({700.0f, 20.0f, 60.0f}, {0, -1, 0}, 40.0f));

    // The first stop of the first drive, where the bus is put down.
    auto routes = ReadJson(data / "catalogues" / "BusRouteDatabase.json")["routes"];
    auto intro = std::ranges::find_if(routes, [](const auto& r) { return r["DebugName"] == "IntroRoute"; });
    ASSERT_NE(intro, routes.end());
    ASSERT_FALSE((*intro)["Stops"].empty());
    auto stops = ReadJson(data / "city" / "stops.json")["stops"];
    auto first = std::ranges::find_if(stops, [&](const auto& s) { return s["guid"] == (*intro)["Stops"][0]; });
    ASSERT_NE(first, stops.end());
    ERIRoadLaneReference lane{(*first)["roadId"], static_cast<ERIRoadSide>((*first)["side"].get<int>()), (*first)["laneIndex"]};
    auto start = network.GetPosDir(lane, (*first)["laneT"]);
    ASSERT_TRUE(start);

    Engine::Object& root = world.PersistentScene().CreateObject("root");
    BuildRigidBus(root, "Aldern12");
    auto bus = root.Child(0).GetComponent<Bus>();
    ASSERT_TRUE(bus);
    world.Tick(1.0f / 60.0f);
    bus->SetPosition(start->pos + glm::vec3(0, 0.5f, 0), start->dir, false, true);
    for (int i = 0; i < 240; ++i)
        world.Tick(1.0f / 60.0f);
    auto body = root.Child(0).GetComponent<Engine::RigidBody>();
    EXPECT_NEAR(body->Position().y, 0.0f, 0.05f) << "on the road, not through it";
    for (const auto& wheel : bus->GetVehicleController()->wheelData())
        EXPECT_TRUE(wheel.grounded);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    CellStreamingManager::SetSupsendCellUpdates(false);
    Engine::ResetGlobals();
}

/// A cell of the baked town, loaded in `world` as the streaming loads it.
Engine::Ref<Engine::Scene> LoadCell(Engine::World& world, int x, int y) {
    auto cell = Engine::Assets::LoadScene(CellStreamingManager::CellScene::AddressOf(x, y));
    // A cell's file is read on a worker: each frame waits for what is being read, however loaded the machine.
    for (int i = 0; i < 5 && !cell.IsDone(); ++i) {
        if (!Engine::Assets::WaitForReads(30.0)) {
            break;
        }
        world.Tick(1.0f / 60.0f);
    }
    return cell.Succeeded() ? cell.Result() : Engine::Ref<Engine::Scene>();
}

TEST(CityScene, ACellsStreetLampsShineAfterDuskAndAreOffByDay) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "city" / "lamps.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterCityScenes();
    // The first cell the bake lists with lamps in it.
    auto cells = ReadJson(data / "city" / "lamps.json")["cells"];
    auto lit = std::ranges::find_if(cells, [](const auto& c) { return !c["lamps"].empty(); });
    ASSERT_NE(lit, cells.end());
    Engine::World world;
    Engine::AssetLoader loader(world);
    Engine::Object& drive = world.PersistentScene().CreateObject("Environment");
    auto& environment = drive.AddComponent<Environment>();
    environment.UsePlainDay();
    auto& manager = drive.AddChild("AutoLights").AddComponent<AutoLightsManager>([](AutoLightsManager& m) {
        m.streetLights = std::make_shared<Engine::Material>();
    });
    Engine::Ref<Engine::Scene> cell = LoadCell(world, (*lit)["x"], (*lit)["y"]);
    ASSERT_TRUE(cell);
    Engine::Scene& scene = *cell;
    std::vector<Engine::Ref<Engine::Light>> lights;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (auto& light : scene.Root(i).GetComponentsInChildren<Engine::Light>(true))
            lights.push_back(light);
    ASSERT_EQ(lights.size(), (*lit)["lamps"].size()) << "one light source a lamp";
    // The lamps' pools of light on the ground: blended, and faded out all the way by day, which draws nothing.
    std::vector<std::shared_ptr<Engine::Material>> pools;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (auto& renderer : scene.Root(i).GetComponentsInChildren<Engine::MeshRenderer>(true))
            for (const auto& material : renderer->materials)
                if (material && material->name == "LampPool" && std::ranges::find(pools, material) == pools.end())
                    pools.push_back(material);
    ASSERT_FALSE(pools.empty()) << "the lamps throw no light on the ground";
    // The lamps' lenses carry the street lamps' switch from the bake.
    std::vector<std::shared_ptr<Engine::Material>> lenses;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (auto& renderer : scene.Root(i).GetComponentsInChildren<Engine::MeshRenderer>(true))
            for (const auto& material : renderer->materials)
                if (material && material->emissionSwitch == AutoLightsManager::kEmissionToggle)
                    lenses.push_back(material);
    ASSERT_FALSE(lenses.empty()) << "no lamp of the cell switches with the street lamps";
    for (float t : {0.9f, 0.5f, 0.8f}) {
        const bool night = t > manager.offHours.y;
        environment.timeOfDay = t;
        for (int frame = 0; frame < 3; ++frame) {  // the cell's lamps are one object to switch
            world.Tick(1.0f / 60.0f);
        }
        for (const auto& light : lights) {
            EXPECT_EQ(light->Enabled(), night) << "at time of day " << t;
            EXPECT_LT((light->Owner().GetTransform().Rotation() * glm::vec3(0, 0, 1)).y, -0.99f) << "shining down";
        }
        for (const auto& pool : pools) {
            EXPECT_TRUE(pool->IsBlended());
            EXPECT_FLOAT_EQ(pool->GetColour("_Color").a, night ? 1.0f : 0.0f) << "at time of day " << t;
        }
        for (const auto& lens : lenses) {
            EXPECT_EQ(lens->GetFloat(AutoLightsManager::kEmissionToggle, -1.0f), night ? 1.0f : 0.0f) << "at time of day " << t;
        }
    }
    Engine::ResetGlobals();
}

TEST(CityScene, ACellsPeopleComeAndGoWithTheCameraAndItsParkedCarsStandDarkWhereTheBakePutThem) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "city" / "life.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterCityScenes();
    Content::RegisterCharacterTemplates();
    // The cell the bake gave the most people and cars.
    auto cells = ReadJson(data / "city" / "life.json")["cells"];
    auto busiest = std::ranges::max_element(cells, {}, [](const auto& c) { return std::min(c["figures"].size(), c["cars"].size()); });
    ASSERT_NE(busiest, cells.end());
    ASSERT_GT((*busiest)["cars"].size(), 0u) << "no cell has both people and parked cars";
    ASSERT_GT((*busiest)["figures"].size(), 0u);
    Engine::World world;
    Engine::AssetLoader loader(world);
    Engine::Ref<Engine::Scene> scene = LoadCell(world, (*busiest)["x"], (*busiest)["y"]);
    ASSERT_TRUE(scene);
    std::vector<Engine::Ref<Engine::Object>> cars;
    std::vector<Engine::Ref<DecorativePedestrian>> people;
    for (size_t i = 0; i < scene->RootCount(); ++i) {
        if (auto look = scene->Root(i).FindChild(Content::kParkedCarLook)) {
            cars.push_back(look);
        }
        for (auto& figure : scene->Root(i).GetComponentsInChildren<DecorativePedestrian>(true)) {
            people.push_back(figure);
        }
    }
    ASSERT_EQ(cars.size(), (*busiest)["cars"].size()) << "a model that fits each bay";
    for (size_t k = 0; k < cars.size(); ++k) {
        const auto& at = (*busiest)["cars"][k]["at"];
        const glm::vec3 spot(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
        EXPECT_LT(glm::distance(cars[k]->Parent()->GetTransform().Position(), spot), 0.01f) << "car " << k;
        for (const auto& renderer : cars[k]->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            for (const auto& material : renderer->materials) {
                if (material && material->name == "HeadlightBeam") {
                    EXPECT_FALSE(renderer->Enabled()) << "a parked car throws no light before it";
                }
            }
        }
    }
    ASSERT_EQ(people.size(), (*busiest)["figures"].size());
    // A camera beside the first of them: the people near it show, those far off stay spots in the scene.
    Engine::Object& eye = scene->CreateObject("Camera");
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    const glm::vec3 first = people.front()->GetTransform().Position();
    eye.GetTransform().SetPosition(first + glm::vec3(0.0f, 1.6f, 3.0f));
    for (int i = 0; i < 120; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    for (const auto& figure : people) {
        const float away = glm::distance(figure->GetTransform().Position(), eye.GetTransform().Position());
        if (away < 70.0f) {
            EXPECT_TRUE(figure->HasCharacter()) << "a figure " << away << " m from the camera";
        } else if (away > 80.0f) {
            EXPECT_FALSE(figure->HasCharacter()) << "a figure " << away << " m from the camera";
        }
    }
    EXPECT_TRUE(people.front()->IsAnimating()) << "the nearest moves";
    // Taken far away, the camera leaves nobody standing about.
    eye.GetTransform().SetPosition(first + glm::vec3(0.0f, 1.6f, 400.0f));
    for (int i = 0; i < 240; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(std::ranges::none_of(people, [](const auto& figure) { return figure->HasCharacter(); }));
    Engine::ResetGlobals();
}

TEST(CityScene, ADamagedSpotOfTheTownsLifeIsReportedNamingTheFileAndTheRestStands) {
    const Taviq::Kelvor::Testing::TempFolder folder("life");
    const std::filesystem::path& data = folder.Dir();
    std::filesystem::create_directories(data / "city");
    std::ofstream(data / "city" / "life.json") << R"({"cells": [{"x": 2, "y": 3, "figures": [
        {"at": [210, 0.15, 320], "facing": [1, 0], "seated": false, "pick": 0.3},
        {"at": [211, 0.15], "facing": [1, 0]},
        {"at": [212, 0.15, 321], "facing": [0, 0]}], "cars": [{"at": "here", "facing": [0, 1], "room": 5},
        {"at": [215, 0.15, 322], "facing": [0, 1], "room": 5, "model": "Lorry"}]}]})";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterCityScenes();
    ::Testing::LogCapture log;
    Engine::World world;
    Engine::AssetLoader loader(world);
    Engine::Ref<Engine::Scene> scene = LoadCell(world, 2, 3);
    ASSERT_TRUE(scene);
    size_t figures = 0;
    for (size_t i = 0; i < scene->RootCount(); ++i) {
        figures += scene->Root(i).GetComponentsInChildren<DecorativePedestrian>(true).size();
    }
    EXPECT_EQ(figures, 1u);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors.front().find("life.json"), std::string::npos) << log.errors.front();
    EXPECT_NE(log.errors.front().find("3 entries"), std::string::npos) << log.errors.front();
    EXPECT_NE(log.errors.back().find("\"Lorry\""), std::string::npos)
        << "a car that asks for no model of the town's: " << log.errors.back();
    Engine::ResetGlobals();
}

// The chase camera leaves out the people whom the houses hide from it: only a figure's box that lies wholly behind a
// house's walls counts as hidden, not one that shows past a corner, nor one behind something else the rays meet.
TEST(CityScene, OnlyTheHousesHideAFigureWhollyBehindThem) {
    Engine::ResetGlobals();
    Engine::Physics::ResetSettings();
    Engine::World world;
    Engine::Scene& scene = world.CreateScene("Town");
    auto block = [&](const char* name, glm::vec3 at, glm::vec3 size) {
        Engine::Object& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<Engine::BoxCollider>().SetSize(size);
    };
    block("Solids", {0.0f, 3.0f, 10.0f}, {10.0f, 6.0f, 1.0f});      // a house's front, 10 m wide and 6 m high
    block("TreeSolids", {20.0f, 3.0f, 10.0f}, {2.0f, 6.0f, 1.0f});  // the trees' trunks and the hedges
    const glm::vec3 eye(0.0f, 1.7f, 0.0f);
    struct Case {
        const char* where;
        glm::vec2 at;  ///< the figure's foot, x and z
        bool hidden;
    };
    for (const Case& c : {Case{"wholly behind the house", {0.0f, 15.0f}, true}, Case{"partly past its corner", {7.8f, 15.0f}, false},
                          Case{"before it", {0.0f, 5.0f}, false}, Case{"behind the trees", {30.0f, 15.0f}, false}}) {
        const Engine::Bounds figure{{c.at.x - 0.3f, 0.0f, c.at.y - 0.3f}, {c.at.x + 0.3f, 1.8f, c.at.y + 0.3f}};
        EXPECT_EQ(Content::HousesHide(eye, figure), c.hidden) << c.where;
    }
    Engine::ResetGlobals();
}

TEST(CityScene, ACellsTreesTheirShadowsAndTheirTrunksFollowTheVegetationOption) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "city" / "lamps.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterCityScenes();
    // The first cell of the grid that has trees.
    std::optional<std::pair<int, int>> wooded;
    for (int x = 0; x < 15 && !wooded; ++x)
        for (int y = 0; y < 20 && !wooded; ++y) {
            auto file = data / "city" / ("cell_" + std::to_string(x) + "_" + std::to_string(y) + ".gltf");
            if (std::filesystem::exists(file) && ReadJson(file).dump().find("\"Vegetation\"") != std::string::npos)
                wooded = std::pair{x, y};
        }
    ASSERT_TRUE(wooded) << "no cell has trees";
    auto option = MakeSettingsOption<VegetationSettingsOption>();
    Engine::World world;
    Engine::AssetLoader loader(world);
    Engine::Ref<Engine::Scene> cell = LoadCell(world, wooded->first, wooded->second);
    ASSERT_TRUE(cell);
    Engine::Scene& scene = *cell;
    ASSERT_GE(scene.RootCount(), 1u);
    auto settings = scene.Root(0).GetComponent<VegetationSettings>();
    ASSERT_TRUE(settings && settings->vegetationSystem);
    auto trees = settings->vegetationSystem->GetComponentsInChildren<Engine::MeshRenderer>(true);
    ASSERT_FALSE(trees.empty());
    EXPECT_TRUE(std::ranges::any_of(trees, [](const auto& r) { return r->castShadows; })) << "the trees cast their own shadows";
    // Everything else: what the cameras draw casts none, and the shadow stand-ins are never seen.
    for (const auto& renderer : scene.Root(0).GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        if (std::ranges::find(trees, renderer) == trees.end()) {
            EXPECT_TRUE(!renderer->castShadows || renderer->shadowsOnly) << renderer->Owner().Name();
        }
    }
    // The trunks' colliders stand in the city scene, and go with the trees.
    Content::RegisterPhysicsLayers();
    auto city = Engine::Assets::LoadScene("City");
    for (int i = 0; i < 5 && !city.IsDone(); ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(city.Succeeded());
    Engine::Ref<Engine::MeshCollider> trunks;
    for (size_t i = 0; i < city.Result()->RootCount(); ++i)
        if (auto found = city.Result()->Root(i).FindDescendant("TreeSolids"))
            trunks = found->GetComponent<Engine::MeshCollider>();
    ASSERT_TRUE(trunks);

    auto drawn = [&] { return std::ranges::count_if(trees, [](const auto& r) { return r->IsActiveAndEnabled(); }); };
    EXPECT_GT(drawn(), 0);
    EXPECT_TRUE(trunks->IsActiveAndEnabled());
    option->ApplySetting(0, 2);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(drawn(), 0) << "neither the trees nor their shadows are drawn";
    EXPECT_FALSE(trunks->IsActiveAndEnabled()) << "nor do their trunks stop a bus";
    option->ApplySetting(1, 2);
    world.Tick(1.0f / 60.0f);
    EXPECT_GT(drawn(), 0);
    EXPECT_TRUE(trunks->IsActiveAndEnabled());
    Engine::ResetGlobals();
}

/// The stops' scene, loaded as the drive loads it, with the baked catalogue of stops and the road network.
class StopsScene : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::path(KELVOR_DATA_DIR);
        ASSERT_TRUE(std::filesystem::exists(data / "city" / "stops.json")) << "bake the data first";
        Engine::ResetGlobals();
        Engine::Log::ResetErrorCount();
        Engine::Assets::SetDataFolder(data);
        Content::RegisterPhysicsLayers();
        Content::RegisterBusStopScene();
        network = ERISerialization::LoadNetwork(data / "eri_network.json");
        ERINetwork::SetInstance(std::make_shared<ERINetwork>(network));
        loader = std::make_unique<Engine::AssetLoader>(world);
        handle = Engine::Assets::LoadScene("BusStops");
        for (int i = 0; i < 5 && !handle.IsDone(); ++i)
            world.Tick(1.0f / 60.0f);
        ASSERT_TRUE(handle.Succeeded());
        stopsFile = ReadJson(data / "city" / "stops.json");
        ASSERT_FALSE(stopsFile["stops"].empty());
    }
    void TearDown() override {
        EXPECT_EQ(Engine::Log::ErrorCount(), 0);
        handle = {};
        loader.reset();
        Engine::ResetGlobals();
    }

    /// The scene's root object of that name, or none.
    Engine::Ref<Engine::Object> Root(const std::string& name) {
        Engine::Scene& scene = *handle.Result();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i).Name() == name)
                return Engine::Ref<Engine::Object>(scene.Root(i));
        return {};
    }

    std::filesystem::path data;
    ERINetwork network;
    Engine::World world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::AssetHandle<Engine::Scene> handle;
    nlohmann::json stopsFile;
};

// A stop carries the name the drive shows for it on its boards: on the shelter's fascia over the pavement, read from the road
// as the bus pulls in, and on both faces of the flag before the shelter, read by the driver coming up the lane (it
// stood behind the shelter's roof, edge on to them, and bare) and by one coming the other way (its back was blank).
TEST_F(StopsScene, EveryStopCarriesItsNameOnTheShelterAndOnAFlagTheDriverReads) {
    for (const auto& stop : stopsFile["stops"]) {
        const std::string name = stop["name"];
        ERIRoadLaneReference lane{stop["roadId"], static_cast<ERIRoadSide>(stop["side"].get<int>()), stop["laneIndex"]};
        auto at = network.GetPosDir(lane, stop["laneT"]);
        ASSERT_TRUE(at) << name;
        const glm::vec3 kerb(stop["position"]["x"].get<float>(), 0.0f, stop["position"]["z"].get<float>());
        const glm::vec3 towardsKerb = glm::normalize(kerb - glm::vec3(at->pos.x, 0.0f, at->pos.z));
        const glm::vec3 up = glm::normalize(glm::vec3(at->dir.x, 0.0f, at->dir.z));
        for (const bool flag : {false, true}) {
            const std::string board = (flag ? "StopFlag " : "ShelterName ") + name;
            Engine::Ref<Engine::Object> face = Root(board);
            ASSERT_TRUE(face) << board << " is missing";
            auto letters = face->GetComponentsInChildren<Engine::Text>(true);
            ASSERT_EQ(letters.size(), 1u) << board;
            EXPECT_EQ(letters.front()->text, name);
            const glm::vec3 where = face->GetTransform().Position(), off = glm::vec3(where.x, 0.0f, where.z) - kerb;
            EXPECT_GT(where.y, 2.0f) << board << ": under the bus's roof line";
            // The canvas looks the way its reader does: across the kerb, or up the lane.
            EXPECT_GT(glm::dot(face->GetTransform().Forward(), flag ? up : towardsKerb), 0.9f) << board << ": turned from its reader";
            if (flag) {
                EXPECT_LT(glm::dot(off, up), -2.5f) << board << ": not before the shelter";
                EXPECT_LT(std::abs(glm::dot(off, towardsKerb)), 1.0f) << board << ": off the pavement";
                // The flag's back says the same to the drivers coming the other way, on the board's far side.
                Engine::Ref<Engine::Object> back = Root("StopFlagBack " + name);
                ASSERT_TRUE(back) << board << " is blank behind";
                auto backLetters = back->GetComponentsInChildren<Engine::Text>(true);
                ASSERT_EQ(backLetters.size(), 1u) << board;
                EXPECT_EQ(backLetters.front()->text, name);
                EXPECT_LT(glm::dot(back->GetTransform().Forward(), up), -0.9f) << board << ": its back is turned from its reader";
                const float behind = glm::dot(back->GetTransform().Position() - where, up);
                EXPECT_GT(behind, 0.05f) << board << ": its back lies inside the board";
                EXPECT_LT(behind, 0.1f) << board << ": its back stands off the board";
            } else {
                EXPECT_LT(glm::length(off), 1.0f) << board << ": away from its shelter";
            }
        }
    }
}

// Passengers wait on the pavement, clear of a bus that pulls in close to the kerb and overhangs it, and short of the
// pavement's back. They stood 2.4 to 4 m back from the kerb's edge, behind the shelter, in the hedges or gardens.
TEST_F(StopsScene, EveryStopsPassengersWaitOnItsPavementClearOfABusAtTheKerb) {
    constexpr float kBusReach = 0.45f;  // m over the kerb's edge that a bus pulling in close reaches, and a person's half width
    for (const auto& stop : stopsFile["stops"]) {
        const std::string name = stop["name"];
        Engine::Ref<Engine::Object> object = Root("BusStop " + name);
        ASSERT_TRUE(object) << name;
        auto busStop = object->GetComponent<BusStop>();
        ASSERT_TRUE(busStop) << name;
        const ERIRoadData& road = network.GetRoad(stop["roadId"].get<int>());
        // Every corner of the box where passengers' middles stand, and its middle, measured from the asphalt's edge.
        for (float across : {-0.5f, 0.0f, 0.5f}) {
            for (float along : {-0.5f, 0.0f, 0.5f}) {
                const glm::vec3 local = busStop->spawnVolumeCentre + busStop->spawnVolumeSize * glm::vec3(across, 0.0f, along);
                glm::vec3 point = object->GetTransform().TransformPoint(local);
                glm::vec3 off = point - road.centerSpline->GetPos(road.centerSpline->ProjectPoint(point));
                off.y = 0.0f;
                const float fromEdge = glm::length(off) - road.width * 0.5f;
                EXPECT_GT(fromEdge, kBusReach + 0.5f) << name << ": in a bus's reach";
                EXPECT_LT(fromEdge, 2.5f - 0.25f) << name << ": off the pavement";
            }
        }
    }
}

}  // namespace
