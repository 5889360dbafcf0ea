/*
 * Checks the preview buses that BusSpawnUtils places: a later request replaces an earlier one, a
 * clean-up cancels a load under way, and a model that yields no bus leaves nothing behind. The
 * fixture writes its own catalogue to a temporary folder and registers templates built in code, so
 * no shipped assets are needed. Requests finish over several frames, so each test ticks the world
 * through Frames before it looks at what is left.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BusFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Global.h"
#include "vehicle/BusSpawnUtils.h"

namespace {

namespace fs = std::filesystem;
using Taviq::Kelvor::BusID;
namespace BusSpawnUtils = Taviq::Kelvor::BusSpawnUtils;

/// A catalogue of two models; "Broken" builds a template without a bus.
class PreviewTest : public ::testing::Test {
protected:
    // The catalogue is registered by a path relative to the data folder, so the file is written at
    // that place under the folder given to SetDataFolder.
    PreviewTest() {
        Engine::ResetGlobals();
        fs::create_directories(data / "catalogues");
        Engine::Assets::SetDataFolder(data);
        std::ofstream(data / "catalogues/buses.json")
            << R"({"busData": [{"busID": "Aldern12", "assetReference": "TestBus", "iconSmall": "", "iconLarge": "", "cost": 180000,
                   "busType": "NotBendy", "busEngineType": "Diesel", "soundBank": ""},
                  {"busID": "Pellby9", "assetReference": "Broken", "iconSmall": "", "iconLarge": "", "cost": 80000,
                   "busType": "NotBendy", "busEngineType": "Electric", "soundBank": ""}]})";
        Engine::Assets::RegisterCatalogue<Taviq::Kelvor::BusDatabase>("BusData", "catalogues/buses.json");
        Engine::Assets::RegisterTemplate("TestBus", [](Engine::Object& root) {
            Engine::Object& object = root.AddChild("bus");
            object.AddComponent<Engine::BoxCollider>();
            object.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) { b.SetKinematic(true); });
            object.AddComponent<HeldInput>();
            // The z of 7 is what the garage request is recognised by later, as that request itself
            // asks for z = 0.
            object.AddComponent<Taviq::Kelvor::Bus>([](Taviq::Kelvor::Bus& bus) { bus.garageSpawnPosition = {5.0f, 0.0f, 7.0f}; });
        });
        Engine::Assets::RegisterTemplate("Broken", [](Engine::Object& root) { root.AddChild("no bus"); });
    }
    ~PreviewTest() override { fs::remove_all(data); }

    // Ticks the world in steps of a sixtieth of a second. The short sleep gives work outside the
    // tick some real time: 200 frames are about 3.3 s of game time but at least 60 ms on the
    // clock.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
            usleep(300);
        }
    }
    // The true takes in switched-off components; a preview bus is disabled, and without it the
    // count would miss the bus.
    [[nodiscard]] size_t Buses() const { return world.FindComponents<Taviq::Kelvor::Bus>(true).size(); }
    // "temp" is the object that holds a bus while it is being placed; one still in the world means
    // that a request did not tidy up.
    [[nodiscard]] bool HolderLeft() const { return static_cast<bool>(world.FindObject("temp")); }

    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder, which the destructor deletes.
    fs::path data = fs::temp_directory_path() / ("kelvor-preview-" + std::to_string(getpid()));
    Engine::World world;
    Engine::AssetLoader loader{world};
};

TEST_F(PreviewTest, TwoQuickRequestsLeaveOneBusAtTheLaterPlace) {
    auto first = BusSpawnUtils::SpawnPreviewBus(BusID::Aldern12, {1, 0, 0}, {0, 0, 1}, false, {});
    Frames(1);
    // One frame after the first request, so the two overlap. Both must report done, though only
    // the bus at x = -20 may remain.
    auto second = BusSpawnUtils::SpawnPreviewBus(BusID::Aldern12, {-20, 0, 0}, {1, 0, 0}, false, {});
    Frames(200);
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    Frames(2);
    ASSERT_EQ(Buses(), 1u);
    auto bus = world.FindComponent<Taviq::Kelvor::Bus>(true);
    EXPECT_NEAR(bus->GetTransform().Position().x, -20.0f, 1e-3f);
    EXPECT_FALSE(bus->Enabled()) << "a preview does not drive";
    EXPECT_TRUE(bus->isKinematic());
    EXPECT_FALSE(HolderLeft());

    // The same place is asked for, but with the garage flag set the bus's own garageSpawnPosition
    // wins. The earlier preview bus is replaced, so the count stays at one.
    auto garage = BusSpawnUtils::SpawnPreviewBus(BusID::Aldern12, {-20, 0, 0}, {1, 0, 0}, true, {});
    Frames(200);
    Frames(2);
    ASSERT_EQ(Buses(), 1u);
    EXPECT_NEAR(world.FindComponent<Taviq::Kelvor::Bus>(true)->GetTransform().Position().z, 7.0f, 1e-3f) << "its own garage place";
}

TEST_F(PreviewTest, ACleanUpDuringTheLoadLeavesNothing) {
    auto request = BusSpawnUtils::SpawnPreviewBus(BusID::Aldern12, {0, 0, 0}, {0, 0, 1}, false, {});
    // No frame has run since the request, so the clean-up meets it unfinished. It must still come
    // to its end, or whoever waits on it would wait forever.
    BusSpawnUtils::CleanupPreviewBuses();
    Frames(200);
    ASSERT_TRUE(request.IsDone());
    Frames(2);
    EXPECT_EQ(Buses(), 0u);
    EXPECT_FALSE(HolderLeft());
}

TEST_F(PreviewTest, ModelsWithoutARecordOrWithoutABusLeaveNoHolder) {
    // Tessaro12 has no record in the fixture's catalogue; Pellby9 has one, but its template builds
    // only a child called "no bus".
    for (BusID model : {BusID::Tessaro12, BusID::Pellby9}) {
        auto request = BusSpawnUtils::SpawnPreviewBus(model, {0, 0, 0}, {0, 0, 1}, false, {});
        Frames(200);
        ASSERT_TRUE(request.IsDone());
        Frames(2);
        EXPECT_EQ(Buses(), 0u);
        EXPECT_FALSE(HolderLeft());
        EXPECT_FALSE(world.FindObject("no bus"));
    }
}

TEST(BusDataTest, TextKeys) {
    // These are keys into the string tables, built from the enumerator's name, and not the texts
    // themselves.
    EXPECT_EQ(Taviq::Kelvor::BusData::GetBusTypeName(Taviq::Kelvor::BusType::Bendy), "BusData_Bendy_Name");
    EXPECT_EQ(Taviq::Kelvor::BusData::GetBusNameFull(BusID::Aldern12), "BusData_Aldern12_NameFull");
    EXPECT_EQ(Taviq::Kelvor::BusData::GetBusEngineTypeName(Taviq::Kelvor::BusEngineType::CNG), "BusData_CNG_Name");
}

}  // namespace
