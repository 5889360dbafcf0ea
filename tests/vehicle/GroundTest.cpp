// What the surfaces of the town do to the tyres, and what the vehicle reports of what it hits and scrapes.

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BusFixture.h"
#include "engine/LogCapture.h"
#include "vehicle/GroundMaterialManager.h"

namespace {

using Taviq::Kelvor::GroundMaterial;
using Taviq::Kelvor::GroundMaterialManager;

// Each call makes a new material, so two strips of the same surface share only the name, and the
// name is what a ground record is matched by.
std::shared_ptr<const Engine::PhysicsMaterial> Surface(const char* name) {
    return std::make_shared<const Engine::PhysicsMaterial>(Engine::PhysicsMaterial{name, 1.0f, 0.0f});
}

/// Two buses side by side, each on a strip of its own surface, under the town's ground materials.
class Surfaces : public BusTest {
protected:
    // One bus's pointers, copied out of the fixture's members because those are set anew by the
    // next bus. They own nothing.
    struct Driven {
        Engine::RigidBody* body;
        Taviq::Kelvor::VehicleController* controller;
        HeldInput* input;
    };
    /// A strip of ground along z round x = `x`, of two materials split at z = `split`.
    void Strip(float x, std::shared_ptr<const Engine::PhysicsMaterial> behind, std::shared_ptr<const Engine::PhysicsMaterial> ahead,
               float split = 0.0f) {
        // Each box is 3000 long and centred 1500 from the split, so the two meet there without
        // overlapping: with a split of 0 they cover -3000 to 0 and 0 to 3000. A height of 1
        // centred at -0.5 puts the top at y = 0. At 40 wide, strips round x = 0 and x = 100 stay
        // 60 apart, so neither bus can touch the other's ground.
        for (auto [material, centre] : {std::pair{behind, split - 1500.0f}, std::pair{ahead, split + 1500.0f}}) {
            Engine::Object& ground = Scene().CreateObject("ground");
            ground.GetTransform().SetPosition({x, -0.5f, centre});
            ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) {
                      b.SetSize({40.0f, 1.0f, 3000.0f});
                  })
                .SetMaterial(material);
        }
    }
    Driven BusAt(float x) {
        Bus({x, 0.0f, 0.0f});
        return {body, controller, input};
    }
    // Order matters in the list: where a surface is named twice, the first record counts. The
    // tests call this before or after laying the strips, but always before the first Run.
    void Manager(std::vector<GroundMaterial> records) {
        Scene().CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>().groundMaterials = std::move(records);
    }
    /// m each bus rolls on after 8 s of full throttle until it stands, with nothing pressed.
    std::pair<float, float> Coast(const Driven& a, const Driven& b) {
        // Lets both buses settle on their wheels before the throttle opens.
        Run(2.0f);
        a.input->throttle = b.input->throttle = 1.0f;
        Run(8.0f);
        a.input->throttle = b.input->throttle = 0.0f;
        // Taken at the moment of release, so the way covered under throttle is not part of the
        // result.
        const float fromA = a.body->Position().z;
        const float fromB = b.body->Position().z;
        RunUntil([&] { return a.controller->Speed() < 0.05f && b.controller->Speed() < 0.05f; }, 120.0f);
        return {a.body->Position().z - fromA, b.body->Position().z - fromB};
    }
};

struct SurfaceCase {
    const char* surface;  ///< none: a collider without a material
    bool held;            ///< the surface holds a rolling wheel back
};

// Surfaces already brings the gtest fixture base, so only the parameter interface is added here;
// TestWithParam would bring that base in a second time.
class SurfaceTest : public Surfaces, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceTest, AWheelTakesGripAndDragFromItsSurfaceAndTheDefaultsWhereTheTownHasNoRecord) {
    const SurfaceCase c = GetParam();
    // The second Grass record is a decoy: were it used, the grip would read 0.1 instead of 0.7.
    // Neither "Quay" nor "Unlisted" has a record, so both fall back to the defaults.
    Manager({{"Asphalt", 1.0f, 0.0f}, {"Grass", 0.7f, 0.5f}, {"Grass", 0.1f, 9.0f}});
    const auto surface = c.surface != nullptr ? Surface(c.surface) : nullptr;
    Strip(0.0f, surface, surface);
    Strip(100.0f, Surface("Unlisted"), Surface("Unlisted"));
    const Driven tested = BusAt(0.0f);
    const Driven reference = BusAt(100.0f);
    // Surfaces that do not hold the wheel must roll exactly as the reference bus does on the
    // defaults. The 20 m minimum keeps two buses that never moved from passing as equal.
    if (!c.held) {
        const auto [coast, defaults] = Coast(tested, reference);
        EXPECT_GT(defaults, 20.0f) << "a released bus rolls on";
        EXPECT_NEAR(coast, defaults, 1e-4f) << "as on the defaults";
        return;
    }
    // On grass the forces are read while both buses are still under full throttle, 4 s into the
    // drive, since the comparison needs tyres that are working.
    Run(2.0f);
    tested.input->throttle = reference.input->throttle = 1.0f;
    Run(4.0f);
    ASSERT_GT(reference.controller->Speed(), 3.0f);
    float limit = 0.0f;
    float referenceLimit = 0.0f;
    for (size_t i = 0; i < tested.controller->wheelData().size(); ++i) {
        const auto& wd = tested.controller->wheelData()[i];
        // Has to stop the test here, as the record is dereferenced on the next lines and a wheel
        // without one holds nothing to read.
        ASSERT_TRUE(wd.groundMaterial);
        EXPECT_FLOAT_EQ(wd.groundMaterial->grip, 0.7f) << "the first record of a surface counts";
        EXPECT_LT(wd.dragForce.y, 0.0f) << "wheel " << i << ": the grass holds it back";
        EXPECT_EQ(reference.controller->wheelData()[i].dragForce.y, 0.0f);
        // Summed over all wheels before dividing, so the ratio speaks for the whole bus and not
        // for a single, lightly loaded wheel.
        limit += glm::length(wd.rawTireForce);
        referenceLimit += glm::length(reference.controller->wheelData()[i].rawTireForce);
    }
    EXPECT_NEAR(limit / referenceLimit, 0.7f, 0.05f) << "the tyres hold 70 % of what they hold on a road";
    EXPECT_LT(tested.body->Position().z, reference.body->Position().z);
}

// Three ways to end up on the defaults: a record that equals them, a name without a record, and a
// collider without a material. Grass alone differs.
INSTANTIATE_TEST_SUITE_P(Town, SurfaceTest,
                         ::testing::Values(SurfaceCase{"Asphalt", false}, SurfaceCase{"Quay", false}, SurfaceCase{nullptr, false},
                                           SurfaceCase{"Grass", true}));

// The strip changes surface at z = 0, between the axles of a bus standing there, so each wheel has
// to look up the ground under itself and not one surface for the whole vehicle. A positionRatio
// above 0.5 marks a front wheel.
TEST_F(Surfaces, TheFrontWheelsOnGrassAndTheRearOnAsphaltEachKnowTheirOwn) {
    Strip(0.0f, Surface("Asphalt"), Surface("Grass"));
    Manager({{"Asphalt", 1.0f, 0.0f}, {"Grass", 0.7f, 0.5f}});
    Bus();
    Run(2.0f);
    for (const auto& wd : controller->wheelData()) {
        ASSERT_TRUE(wd.groundMaterial);
        EXPECT_EQ(wd.groundMaterial->physicMaterial, wd.positionRatio > 0.5f ? "Grass" : "Asphalt");
    }
}

// Reads the catalogue from the source tree, so these tests fail when the town's data changes in a
// way they rule out. The short name goes along for use in error messages.
std::vector<GroundMaterial> TheTownsGroundMaterials() {
    constexpr const char* kFile = "catalogues/GroundMaterials.json";
    return GroundMaterial::FromJson(Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/GroundMaterials.json", kFile), kFile);
}

// The first record of that name, as the manager picks it, or nothing when there is none. It is a
// copy, so it may outlive the list.
std::optional<GroundMaterial> Record(const std::vector<GroundMaterial>& records, const std::string& surface) {
    auto found = std::ranges::find(records, surface, &GroundMaterial::physicMaterial);
    return found != records.end() ? std::optional<GroundMaterial>(*found) : std::nullopt;
}

TEST_F(Surfaces, OnTheOldTownsSettsTheTyresHoldWhatTheTownsRecordGivesThem) {
    const auto town = TheTownsGroundMaterials();
    const auto setts = Record(town, "Setts");
    ASSERT_TRUE(setts);
    // With a grip of 1 the ratio at the end would be the same whether or not the record was
    // applied.
    ASSERT_LT(setts->grip, 1.0f) << "setts hold less than asphalt";
    Manager(town);
    Strip(0.0f, Surface("Setts"), Surface("Setts"));
    Strip(100.0f, Surface("Asphalt"), Surface("Asphalt"));
    const Driven cobbled = BusAt(0.0f);
    const Driven paved = BusAt(100.0f);
    Run(2.0f);
    cobbled.input->throttle = paved.input->throttle = 1.0f;
    Run(4.0f);
    ASSERT_GT(paved.controller->Speed(), 3.0f);
    float limit = 0.0f;
    float pavedLimit = 0.0f;
    for (size_t i = 0; i < cobbled.controller->wheelData().size(); ++i) {
        const auto& wd = cobbled.controller->wheelData()[i];
        ASSERT_TRUE(wd.groundMaterial) << "wheel " << i;
        EXPECT_EQ(wd.groundMaterial->physicMaterial, "Setts");
        EXPECT_FLOAT_EQ(wd.groundMaterial->grip, setts->grip);
        limit += glm::length(wd.rawTireForce);
        pavedLimit += glm::length(paved.controller->wheelData()[i].rawTireForce);
    }
    // Comparing with the setts' grip alone works while the Asphalt record's grip is 1. With
    // another value the expected share would be setts' grip divided by asphalt's.
    EXPECT_NEAR(limit / pavedLimit, setts->grip, 0.05f) << "the tyres' hold on the setts, as a share of theirs on asphalt";
}

TEST(GroundMaterials, TheTownsFileGivesAsphaltTheDefaultsAndBadEntriesAreNamedAndLeftOut) {
    const auto shipped = TheTownsGroundMaterials();
    const auto asphalt = Record(shipped, "Asphalt");
    ASSERT_TRUE(asphalt);
    EXPECT_EQ(asphalt->grip, ShippedBusDrive().controller.defaultGroundGrip) << "a drive on asphalt stays as it was";
    EXPECT_EQ(asphalt->drag, ShippedBusDrive().controller.defaultGroundDrag);
    const auto grass = Record(shipped, "Grass");
    ASSERT_TRUE(grass);
    EXPECT_FLOAT_EQ(grass->grip, 0.6f);
    EXPECT_FLOAT_EQ(grass->drag, 0.5f);

    // Starts capturing only after the town's file has been read, so the count below covers the
    // four entries of the test text alone.
    Testing::LogCapture log;
    // Four entries give three records and three errors. Gravel is fine; the entry without a name
    // is dropped; Ice stays, with its grip of -1 replaced by the default; Mud stays although "drg"
    // is no known key. With the nameless one gone, read[1] is Ice.
    const auto read = GroundMaterial::FromJson(R"({"GroundMaterialManager": {"groundMaterials": [
        {"physicMaterial": "Gravel", "grip": 0.8, "drag": 0.4},
        {"grip": 0.5},
        {"physicMaterial": "Ice", "grip": -1},
        {"physicMaterial": "Mud", "grip": 0.5, "drg": 2}]}})",
                                               "test.json");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].physicMaterial, "Gravel");
    EXPECT_FLOAT_EQ(read[0].drag, 0.4f);
    EXPECT_FLOAT_EQ(read[1].grip, 1.0f) << "a grip out of range keeps its default";
    EXPECT_EQ(log.errors.size(), 3u) << fmt::format("{}", fmt::join(log.errors, "\n"));
    // Every message has to carry the file name, or whoever edits the catalogues could not tell
    // which one to mend.
    for (const std::string& error : log.errors) {
        EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    }
}

TEST_F(Surfaces, AWallHitIsReportedAtTheNoseOnlyWhenContactsAreProcessed) {
    Strip(0.0f, nullptr, nullptr);
    Strip(100.0f, nullptr, nullptr);
    for (float x : {0.0f, 100.0f}) {
        Engine::Object& wall = Scene().CreateObject("wall");
        // A box 4 high centred at y = 2 stands on the ground; 2 thick round z = 60, it shows the
        // buses its face at z = 59.
        wall.GetTransform().SetPosition({x, 2.0f, 60.0f});
        wall.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
                box.SetSize({20.0f, 4.0f, 2.0f});
            })
            .SetMaterial(Surface("Wall"));
    }
    const Driven quiet = BusAt(0.0f);
    const Driven reporting = BusAt(100.0f);
    // The one difference between the two buses. Both take the same drive into the same kind of
    // wall, so a report from the quiet one could only come from ignoring this setting.
    reporting.controller->settings.processContacts = true;
    int reports = 0;
    int quietReports = 0;
    glm::vec3 where(0.0f);
    glm::vec3 how(0.0f);
    // Position and velocity are read inside the handler, so they belong to the latest report. The
    // handler writes to locals of this test, which must stay alive for as long as the world runs.
    reporting.controller->onImpact.Add(*reporting.controller, [&] {
        ++reports;
        where = reporting.controller->LocalImpactPosition();
        how = reporting.controller->LocalImpactVelocity();
    });
    quiet.controller->onImpact.Add(*quiet.controller, [&] { ++quietReports; });
    quiet.input->throttle = reporting.input->throttle = 1.0f;
    // Long enough to reach the wall and then keep pushing against it; that lasting contact is what
    // the upper limit on reports is about.
    Run(12.0f);
    quiet.input->throttle = reporting.input->throttle = 0.0f;
    Run(3.0f);
    // The position is the body's, not the nose's: with the wall's face at z = 59 and the nose more
    // than 5 m ahead, it stops well short of 59.
    ASSERT_GT(reporting.body->Position().z, 50.0f) << "it reached the wall";
    EXPECT_EQ(quietReports, 0);
    EXPECT_FALSE(quiet.controller->ImpactedMaterial());
    ASSERT_GE(reports, 1);
    EXPECT_LE(reports, 3) << "one knock, not a report every step while the bus stands against the wall";
    EXPECT_GT(where.z, 5.0f) << "at the nose";
    EXPECT_LT(how.z, -2.0f) << "the wall came at it from ahead";
    ASSERT_TRUE(reporting.controller->ImpactedMaterial());
    EXPECT_EQ(reporting.controller->ImpactedMaterial()->name, "Wall");
}

}  // namespace
