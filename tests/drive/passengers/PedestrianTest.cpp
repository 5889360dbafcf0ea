#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "career/CompanyCustomizationManager.h"
#include "drive/passengers/AmbientPedestrian.h"
#include "drive/passengers/DecorativePedestrian.h"
#include "drive/passengers/KeepClearOfBus.h"
#include "drive/passengers/PedestrianComponent.h"
#include "drive/passengers/PedestrianManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// A figure for the pool: a capsule, as the game's figures have.
std::shared_ptr<const CharacterAssetDatabase> RegisterWalkers() {
    for (const char* name : {"WalkerA", "WalkerB"}) {
        Engine::Assets::RegisterTemplate(name, [](Engine::Object& root) {
            root.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
                capsule.SetRadius(0.25f);
                capsule.SetHeight(1.7f);
                capsule.SetCentre({0.0f, 0.85f, 0.0f});
            });
        });
    }
    auto db = std::make_shared<CharacterAssetDatabase>();
    db->characterAssets.push_back({"WalkerA", {}});
    db->characterAssets.push_back({"WalkerB", {}});
    return db;
}

/// Gives every road a sidewalk each side, 2.5 m wide, next to its carriageway, with a point every 10 m, as the bake
/// lays them.
void AddSideWalks(ERINetwork& network) {
    for (ERIRoadData& road : network.roads) {
        std::vector<glm::vec3> centre;
        const auto& ends = road.centerSpline->Points();
        const int steps = static_cast<int>(glm::distance(ends.front(), ends.back()) / 10.0f);
        for (int i = 0; i <= steps; ++i) {
            centre.push_back(glm::mix(ends.front(), ends.back(), static_cast<float>(i) / static_cast<float>(steps)));
        }
        const float out = road.width * 0.5f + 1.25f;
        for (int side = 0; side < 2; ++side) {
            ERISideWalkData walk;
            walk.width = 2.5f;
            walk.sidewalkId = static_cast<int32_t>(network.sideWalks.size());
            walk.centerSpline =
                std::make_shared<const LineSegmentSpline>(SplineHelper::OffsetSplineInXAxis(centre, side == 0 ? out : -out));
            (side == 0 ? road.sideWalkDataLeft : road.sideWalkDataRight) = walk;
            (side == 0 ? road.sideWalkLeftId : road.sideWalkRightId) = walk.sidewalkId;
            network.sideWalks.push_back(walk);
        }
    }
}

/// A street of two 200 m roads along z through a joint at z = 200, with a third street far off at x = 2000, and a bus
/// driving up the first road.
class PedestrianTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        Engine::Physics::ResetSettings();
        GameRandom().Seed(5);
        Testing::NetworkBuilder builder;
        const int a = builder.AddJunction({0, 0, 0});
        const int joint = builder.AddJunction({0, 0, 200});
        const int b = builder.AddJunction({0, 0, 400});
        builder.Connect(a, joint, 1, 1);
        builder.Connect(joint, b, 1, 1);
        const int farA = builder.AddJunction({2000, 0, 0});
        const int farB = builder.AddJunction({2000, 0, 200});
        builder.Connect(farA, farB, 1, 1);
        auto built = std::make_shared<ERINetwork>(builder.Build());
        AddSideWalks(*built);
        network = built;

        Engine::Object& root = world.PersistentScene().CreateObject("busRoot");
        Engine::Object& busObject = root.AddChild("bus");
        busObject.GetTransform().SetPosition({0.0f, 0.0f, 150.0f});
        busObject.AddComponent<HeldInput>();
        bus = Engine::Ref<Bus>(busObject.AddComponent<Bus>());

        Engine::Object& holder = world.PersistentScene().CreateObject("pedestrians");
        manager = &holder.AddComponent<PedestrianManager>([this](PedestrianManager& m) {
            m.characterDB = RegisterWalkers();
            m.SetNetwork(network);
        });
        manager->SetCustomization(Engine::Ref<CompanyCustomizationManager>(company));
        manager->BuildPool();
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);  // the pool's templates load
        }
    }
    void BusAt(const glm::vec3& at) { bus->GetTransform().SetPosition(at); }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }

    Engine::World world;
    Engine::AssetLoader loader{world};
    std::shared_ptr<const ERINetwork> network;
    CompanyCustomizationManager company;
    Engine::Ref<Bus> bus;
    PedestrianManager* manager = nullptr;
};

TEST_F(PedestrianTest, WalkersComeOnceASecondOntoTheSidewalksNearTheBusUpToTheLimit) {
    ASSERT_TRUE(manager->HasPool());
    manager->settings.maxPedestrians = 6;
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    // Both roads of the street and their four sidewalks; not the far street.
    EXPECT_EQ(manager->KnownSideWalks().size(), 4u);
    Seconds(2.5f);
    EXPECT_EQ(manager->Pedestrians().size(), 3u) << "one at the start and one a second";
    Seconds(10.0f);
    ASSERT_EQ(manager->Pedestrians().size(), 6u) << "none beyond the limit";
    const glm::vec3 at = bus->GetTransform().Position();
    for (const auto& walker : manager->Pedestrians()) {
        ASSERT_TRUE(walker);
        EXPECT_EQ(walker->Owner().Name(), PedestrianManager::FigureName);
        EXPECT_TRUE(walker->Owner().ActiveInHierarchy());
        EXPECT_NEAR(std::abs(walker->Position().x), 5.0f, 1.0f) << "on a pavement, not on the carriageway";
        EXPECT_LT(glm::distance(walker->Position(), at), 120.0f);
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(PedestrianTest, ABusThatMovesOnLeavesItsWalkersAndItsSidewalksBehind) {
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    Seconds(5.0f);
    ASSERT_GT(manager->Pedestrians().size(), 3u);
    BusAt({2000.0f, 0.0f, 100.0f});
    Seconds(1.0f);
    EXPECT_EQ(manager->KnownSideWalks().size(), 2u) << "the old street's are forgotten, the new street's learnt";
    for (const auto& walker : manager->Pedestrians()) {
        // A walker starts where its sidewalk's segment starts, up to a segment beyond the outer radius.
        EXPECT_LT(glm::distance(walker->Position(), bus->GetTransform().Position()), 90.0f + 10.0f) << "the far ones went back to the pool";
    }
    EXPECT_GT(manager->KeptFigures(), 0);
}

TEST_F(PedestrianTest, LimitsAndEndsOfTheDrive) {
    // No sidewalk near the bus: nobody.
    BusAt({900.0f, 0.0f, 900.0f});
    manager->settings.roadCheckRadius = 50.0f;
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    Seconds(3.0f);
    EXPECT_TRUE(manager->KnownSideWalks().empty());
    EXPECT_TRUE(manager->Pedestrians().empty());
    manager->SpawnSinglePedestrian();
    EXPECT_TRUE(manager->Pedestrians().empty()) << "not even one asked for";

    // A limit of 0 lets nobody walk.
    manager->settings.roadCheckRadius = 400.0f;
    BusAt({0.0f, 0.0f, 60.0f});
    manager->OverrideMaxPedestrians = 0;
    Seconds(3.0f);
    EXPECT_FALSE(manager->KnownSideWalks().empty());
    EXPECT_TRUE(manager->Pedestrians().empty());
    manager->SpawnSinglePedestrian();
    EXPECT_EQ(manager->Pedestrians().size(), 1u) << "one asked for comes whatever the limit";

    // A second BusSpawn (a changed bus) keeps one placement a second, not two.
    manager->OverrideMaxPedestrians.reset();
    const size_t before = manager->Pedestrians().size();
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    Seconds(4.5f);
    EXPECT_EQ(manager->Pedestrians().size(), before + 5u) << "at the start and then once a second";

    // The end of the drive takes everybody away and empties the pool.
    manager->HandleGameplayEvent(GameplayEvent::Clear, {}, nullptr);
    EXPECT_TRUE(manager->Pedestrians().empty());
    EXPECT_EQ(manager->KeptFigures(), 0);
    EXPECT_TRUE(manager->KnownSideWalks().empty());
    Seconds(3.0f);
    EXPECT_TRUE(manager->Pedestrians().empty()) << "nothing runs after the drive";
}

TEST_F(PedestrianTest, WalkersComeAsOftenAheadAsBehindAndNeverWithinTheInnerRadius) {
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    manager->StopPedestrians();
    int ahead = 0;
    int tooNear = 0;
    const glm::vec3 at = bus->GetTransform().Position();
    for (int i = 0; i < 400; ++i) {
        auto line = manager->GetRandomSidewalk();
        ASSERT_TRUE(line);
        const glm::vec3 start = line->first[static_cast<size_t>(line->second)];
        ahead += start.z > at.z ? 1 : 0;
        tooNear += glm::distance(start, at) < manager->settings.minPedestrianSpawnRadius - 12.0f ? 1 : 0;
    }
    EXPECT_NEAR(ahead, 200, 40);
    EXPECT_EQ(tooNear, 0);
}

TEST_F(PedestrianTest, AWalkersLineIsToldWhereItsKerbRuns) {
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    manager->StopPedestrians();
    const float half = network->GetRoad(0).width * 0.5f;
    for (int i = 0; i < 40; ++i) {
        auto line = manager->GetRandomSidewalk();
        ASSERT_TRUE(line);
        const auto at = static_cast<size_t>(std::min(line->second, static_cast<int>(line->first.size()) - 2));
        const float kerb = manager->KerbBeside(line->first, line->second);
        const glm::vec3 along = glm::normalize(line->first[at + 1] - line->first[at]);
        // Its kerb's edge, on the street along z at x = 0.
        const glm::vec3 edge = line->first[at] + glm::vec3(along.z, 0.0f, -along.x) * kerb;
        EXPECT_NEAR(std::abs(edge.x), half, 1e-3f) << "line " << i << " at x = " << line->first[at].x << ", kerb " << kerb;
        EXPECT_GT(std::abs(kerb), 0.4f);
    }
    EXPECT_EQ(manager->KerbBeside(std::vector<glm::vec3>{{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f}}, 0), 0.0f) << "a line on the road";
}

TEST_F(PedestrianTest, ASidewalkIsPickedWhenEveryOneStartsTooNearTheBus) {
    manager->settings.minPedestrianSpawnRadius = 5000.0f;
    manager->settings.maxPedestrianSpawnRadius = 6000.0f;
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    manager->StopPedestrians();
    EXPECT_EQ(manager->FindBestSideWalk(bus->GetTransform().Position()), nullptr);
    EXPECT_TRUE(manager->GetRandomSidewalk()) << "a random known one";
}

TEST_F(PedestrianTest, ACompanyCalledSidestepMakesNewWalkersWalkBackwards) {
    manager->HandleGameplayEvent(GameplayEvent::BusSpawn, bus, nullptr);
    Seconds(1.5f);
    ASSERT_FALSE(manager->Pedestrians().empty());
    const auto before = manager->Pedestrians().front();
    CompanyCustomization renamed = company.Customization();
    renamed.Name = "SideStep";
    company.SetCustomization(renamed);
    Seconds(1.0f);
    EXPECT_FALSE(before->Config().walkBackwards) << "those already walking keep their way";
    EXPECT_TRUE(manager->Pedestrians().back()->Config().walkBackwards);
}

/// A walker on the first point of its line, facing the second.
PedestrianComponent& WalkerOn(Engine::World& world, const PedestrianConfig& config) {
    auto& walker = world.PersistentScene().CreateObject("walker").AddComponent<PedestrianComponent>();
    walker.SetConfig(config);
    walker.TeleportToPathStart();
    return walker;
}

/// A walker's turns at the ends of its line, and loop walkers.
TEST(PedestrianWalk, PingPongTurnsAtTheEndsAndALoopJumpsBackToTheStart) {
    Engine::ResetGlobals();
    Engine::World world;
    PedestrianConfig config;
    config.path = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    config.speed = 2.0f;
    auto& walker = WalkerOn(world, config);
    float furthest = 0.0f;
    float back = 100.0f;
    for (int i = 0; i < 60 * 22; ++i) {
        walker.Walk(1.0f / 60.0f);
        furthest = std::max(furthest, walker.Position().z);
        if (furthest > 15.0f) {
            back = std::min(back, walker.Position().z);
        }
    }
    EXPECT_NEAR(furthest, 19.0f, 0.2f) << "turns within its tolerance of the last point";
    EXPECT_LT(back, 2.0f) << "and walks back to the first";

    config.walkPingPong = false;
    walker.SetConfig(config);
    walker.TeleportToPathStart();
    int jumps = 0;
    glm::vec3 last = walker.Position();
    for (int i = 0; i < 60 * 30; ++i) {
        walker.Walk(1.0f / 60.0f);
        jumps += glm::distance(walker.Position(), last) > 5.0f ? 1 : 0;
        last = walker.Position();
    }
    EXPECT_GE(jumps, 2) << "back to the start at the end of each round";

    // Walking backwards: its back to where it goes.
    config.walkBackwards = true;
    walker.SetConfig(config);
    walker.TeleportToPathStart();
    walker.Walk(1.0f / 60.0f);
    const glm::vec3 from = walker.Position();
    walker.Walk(1.0f / 60.0f);
    EXPECT_LT(glm::dot(walker.GetTransform().Forward(), walker.Position() - from), 0.0f);
}

TEST(PedestrianWalk, AWalkerStepsBackFromABusRunningCloseToTheKerbAndWalksOnOnceItHasGone) {
    // The walker's line runs 0.4 m from the kerb at x = 0; the bus comes up the road beside it with its side 0.1 m
    // short of the kerb, as a bus pulling into a stop does, the walker coming towards it. The walker used to walk on
    // along its line, into the bus's side.
    Engine::ResetGlobals();
    Engine::World world;
    Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
    busObject.AddComponent<HeldInput>();
    auto& bus = busObject.AddComponent<Bus>();
    busObject.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
        box.SetSize({2.5f, 3.0f, 12.0f});
        box.SetCentre({0.0f, 1.5f, 0.0f});
    });
    PedestrianConfig config;
    config.path = {{0.4f, 0.15f, 0.0f}, {0.4f, 0.15f, 40.0f}, {0.4f, 0.15f, 80.0f}};
    config.speed = 1.4f;
    auto& walker = WalkerOn(world, config);
    walker.KeepClearOf(&bus);
    glm::vec3 at{-1.35f, 0.0f, 60.0f};
    float closest = 1e9f;
    float furthestOut = 0.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        at.z -= 4.0f / 60.0f;  // 14 km/h, towards the walker and past it
        busObject.GetTransform().SetPosition(at);
        walker.Walk(1.0f / 60.0f);
        const glm::vec3 p = walker.Position();
        const bool alongside = std::abs(p.z - at.z) < 6.0f;
        if (alongside) {
            closest = std::min(closest, p.x - (at.x + 1.25f));
        }
        furthestOut = std::max(furthestOut, p.x);
    }
    EXPECT_GT(closest, 0.4f) << "a step clear of the bus's side as it went by";
    EXPECT_LT(furthestOut, 1.5f) << "a step, not a run";
    EXPECT_GT(walker.Position().z, 35.0f) << "on along its line";
    EXPECT_NEAR(walker.Position().x, 0.4f, 0.3f) << "back on it";
}

TEST(PedestrianWalk, AWalkerStepsRoundWhatStandsOnItsLineAndGoesBackOntoIt) {
    // Walkers walked straight through the people standing at shop windows, the café tables and the shelters on their
    // line, and through the bins at the kerb, which stand as triggers for the bus to knock over. Each case stands one
    // thing across the line, x = 0, halfway along it.
    struct Case {
        const char* what;
        glm::vec3 size;  // m of its box; a person is a capsule
        float across;    // m its middle stands beside the line, to the right (+x seen walking up z)
        int layer;
        bool trigger = false;
    };
    constexpr int kFurniture = 14, kProps = 15;
    for (const Case& c :
         {Case{"a person", {}, 0.1f, 0}, Case{"a café table", {1.6f, 0.8f, 0.9f}, -0.2f, kFurniture},
          Case{"a shelter", {1.8f, 2.5f, 4.3f}, 0.3f, kFurniture}, Case{"a bin", {0.44f, 0.83f, 0.44f}, 0.35f, kProps, true}}) {
        SCOPED_TRACE(c.what);
        Engine::ResetGlobals();
        Engine::World world;
        Engine::Object& thing = world.PersistentScene().CreateObject(c.what);
        thing.SetLayer(c.layer);
        thing.GetTransform().SetPosition({c.across, 0.15f, 20.0f});
        if (c.size == glm::vec3(0.0f)) {
            thing.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
                capsule.SetRadius(0.25f);
                capsule.SetHeight(1.7f);
                capsule.SetCentre({0.0f, 0.85f, 0.0f});
            });
        } else {
            thing.AddComponent<Engine::BoxCollider>([&c](Engine::BoxCollider& box) {
                box.SetSize(c.size);
                box.SetCentre({0.0f, c.size.y * 0.5f, 0.0f});
                box.SetTrigger(c.trigger);
            });
        }
        // Out on the road, nothing to step round.
        Engine::Object& road = world.PersistentScene().CreateObject("road");
        road.SetLayer(8);
        road.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({40.0f, 0.3f, 80.0f}); });
        PedestrianConfig config;
        config.path = {{0.0f, 0.15f, 0.0f}, {0.0f, 0.15f, 40.0f}};
        config.speed = 1.3f;
        auto& walker = WalkerOn(world, config);
        walker.Owner().AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
            capsule.SetRadius(0.25f);
            capsule.SetHeight(1.7f);
            capsule.SetCentre({0.0f, 0.85f, 0.0f});
        });
        walker.StepRound((1u << 0) | (1u << kFurniture) | (1u << kProps));
        const glm::vec3 half = c.size == glm::vec3(0.0f) ? glm::vec3(0.25f) : c.size * 0.5f;
        float closest = 1e9f;
        for (int i = 0; i < 60 * 30 && walker.Position().z < 38.0f; ++i) {
            walker.Walk(1.0f / 60.0f);
            const glm::vec3 p = walker.Position() - thing.GetTransform().Position();
            // From the walker's middle to the outline of the thing, seen from above.
            const float dx = std::max(std::abs(p.x) - half.x, 0.0f), dz = std::max(std::abs(p.z) - half.z, 0.0f);
            closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
        }
        EXPECT_GT(closest, 0.25f) << "it kept its body clear";
        EXPECT_GT(walker.Position().z, 37.0f) << "and walked on to the end of its line";
        EXPECT_LT(std::abs(walker.Aside()), 0.2f) << "back on its line, or nearly";
        EXPECT_LT(std::abs(walker.Position().x), 0.3f);
    }
    // Told nothing to step round, it walks its line as before.
    Engine::ResetGlobals();
    Engine::World world;
    PedestrianConfig config;
    config.path = {{0.0f, 0.15f, 0.0f}, {0.0f, 0.15f, 40.0f}};
    auto& walker = WalkerOn(world, config);
    Engine::Object& person = world.PersistentScene().CreateObject("person");
    person.GetTransform().SetPosition({0.0f, 0.15f, 5.0f});
    person.AddComponent<Engine::CapsuleCollider>();
    for (int i = 0; i < 60 * 6; ++i) {
        walker.Walk(1.0f / 60.0f);
        EXPECT_EQ(walker.Aside(), 0.0f);
    }
}

TEST(PedestrianWalk, AWalkerSteppingRoundPeopleKeepsOffTheKerb) {
    // A walker stepped round people at a stop by the side with room, the road's, onto the kerb's edge and over it,
    // into the bay where the bus pulls in. Its line runs 0.5 m from the kerb; one person
    // stands a little to the pavement's side of it, another further back, both at z = 20.
    struct Case {
        const char* what;
        float kerb;    // m from the line to the kerb, as the walker is told it (+ on the line's right, seen from z = 0)
        bool back;     // walks the line from z = 40 to z = 0
        float kerbX;   // m, where the kerb's edge runs
        float people;  // the pavement's side of the line, x
    };
    for (const Case& c : {Case{"the kerb on its right", 0.5f, false, 0.5f, -1.0f}, Case{"the kerb on its left", -0.5f, false, -0.5f, 1.0f},
                          Case{"walked back towards its first point", 0.5f, true, 0.5f, -1.0f}}) {
        SCOPED_TRACE(c.what);
        Engine::ResetGlobals();
        Engine::World world;
        std::vector<glm::vec3> waiting;
        for (const float fromKerb : {0.6f, 2.0f}) {
            Engine::Object& person = world.PersistentScene().CreateObject("waiting");
            person.GetTransform().SetPosition({c.kerbX + c.people * fromKerb, 0.15f, 20.0f});
            person.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
                capsule.SetRadius(0.25f);
                capsule.SetHeight(1.7f);
                capsule.SetCentre({0.0f, 0.85f, 0.0f});
            });
            waiting.push_back(person.GetTransform().Position());
        }
        PedestrianConfig config;
        config.path = {{0.0f, 0.15f, 0.0f}, {0.0f, 0.15f, 40.0f}};
        config.speed = 1.3f;
        config.kerb = c.kerb;
        config.startIndex = c.back ? 1 : 0;
        auto& walker = WalkerOn(world, config);
        if (c.back) {
            walker.GetTransform().SetPosition(config.path[1]);
        }
        walker.StepRound(1u << 0);
        float overKerb = -1e9f, closest = 1e9f;
        bool passed = false;
        for (int i = 0; i < 60 * 40 && !passed; ++i) {
            walker.Walk(1.0f / 60.0f);
            const glm::vec3 at = walker.Position();
            overKerb = std::max(overKerb, (at.x - c.kerbX) * -c.people);
            for (const glm::vec3& person : waiting) {
                closest = std::min(closest, glm::distance(glm::vec2(at.x, at.z), glm::vec2(person.x, person.z)) - 0.25f);
            }
            passed = c.back ? at.z < 2.0f : at.z > 38.0f;
        }
        EXPECT_TRUE(passed) << "it walked on past them";
        EXPECT_LE(overKerb, -PedestrianComponent::kBodyRadius + 1e-3f) << "its body stayed on the pavement";
        EXPECT_GT(closest, 0.25f) << "and clear of the people";
    }
}

TEST(PedestrianWalk, ThoseWithoutABusOrFarFromItStandWhereTheyAre) {
    Engine::ResetGlobals();
    Engine::World world;
    KeepClearOfBus none;
    EXPECT_EQ(none.StepFrom({1.0f, 0.0f, 2.0f}, 1.0f), glm::vec3(1.0f, 0.0f, 2.0f));
    Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
    busObject.AddComponent<HeldInput>();
    auto& bus = busObject.AddComponent<Bus>();
    busObject.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({2.5f, 3.0f, 12.0f}); });
    busObject.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // along x
    KeepClearOfBus clear;
    clear.SetBus(&bus);
    EXPECT_EQ(clear.StepFrom({0.0f, 0.0f, 3.0f}, 1.0f), glm::vec3(0.0f, 0.0f, 3.0f)) << "1.75 m from its side";
    EXPECT_EQ(clear.StepFrom({8.0f, 0.0f, 0.0f}, 1.0f), glm::vec3(8.0f, 0.0f, 0.0f)) << "2 m off its nose";
    const glm::vec3 beside = clear.StepFrom({3.0f, 0.0f, -1.5f}, 0.1f);
    EXPECT_NEAR(beside.z, -1.7f, 1e-3f) << "straight out from the side, at a step's pace";
    EXPECT_NEAR(beside.x, 3.0f, 1e-3f);
    EXPECT_NEAR(clear.StepFrom({3.0f, 0.0f, 1.0f}, 5.0f).z, 2.0f, 1e-3f) << "inside its outline: out by the near side";
    for (const float z : {0.3f, -0.3f}) {
        const glm::vec3 ahead = clear.StepFrom({6.5f, 0.0f, z}, 0.1f);
        EXPECT_NEAR(ahead.x, 6.5f, 1e-3f) << "half a metre off its nose: not on along its path";
        EXPECT_NEAR(ahead.z, z + std::copysign(0.2f, z), 1e-3f) << "but aside, by the nearer side";
    }
}

TEST(PedestrianWalk, FiguresFadingInTogetherStillDrawInOneBatch) {
    Engine::ResetGlobals();
    Engine::World world;
    std::vector<Engine::Ref<Engine::MeshRenderer>> parts;
    std::vector<PedestrianComponent*> walkers;
    for (const char* name : {"first", "second"}) {
        Engine::Object& figure = world.PersistentScene().CreateObject(name);
        parts.emplace_back(figure.AddChild("Body").AddComponent<Engine::MeshRenderer>());
        walkers.push_back(&figure.AddComponent<PedestrianComponent>());
    }
    for (auto* walker : walkers) {
        walker->FadeIn(0.5f);
    }
    std::set<const Engine::MaterialValues*> seen;
    for (int frame = 0; frame < 40; ++frame) {
        world.Tick(1.0f / 60.0f);
        // Renderers with the same values draw together; each figure's own values would part them.
        EXPECT_EQ(parts[0]->values, parts[1]->values) << "frame " << frame;
        seen.insert(parts[0]->values.get());
    }
    EXPECT_FALSE(walkers[0]->IsFading());
    EXPECT_FALSE(parts[0]->values) << "shown, no values of its own";
    EXPECT_GE(seen.size(), 8u) << "the fade moves on in steps";
}

TEST(AmbientPedestrianTest, WalksItsPointsAndStaysOnASinglePoint) {
    Engine::ResetGlobals();
    Engine::Log::ResetErrorCount();
    Engine::World world;
    Engine::Object& figure = world.PersistentScene().CreateObject("ambient");
    auto& walker = figure.AddComponent<AmbientPedestrian>([](AmbientPedestrian& a) {
        a.wayPoints = {{0, 0, 0}, {10, 0, 0}};
        a.isPingPongRoute = true;
        a.pedestrianSpeed = 2.0f;
    });
    float most = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        world.Tick(1.0f / 60.0f);
        most = std::max(most, figure.GetTransform().Position().x);
    }
    EXPECT_GT(most, 8.9f);
    EXPECT_LT(figure.GetTransform().Position().x, 9.5f);

    Engine::Object& lone = world.PersistentScene().CreateObject("lone");
    lone.AddComponent<AmbientPedestrian>([](AmbientPedestrian& a) {
        a.wayPoints = {{3, 0, 0}};
        a.isPingPongRoute = true;
    });
    for (int i = 0; i < 60 * 8; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_LT(glm::distance(lone.GetTransform().Position(), glm::vec3(3, 0, 0)), 1.0f) << "stays by its one point";
    EXPECT_EQ(walker.CurrentWaypoint() >= 0 && walker.CurrentWaypoint() < 2, true);

    Engine::Object& none = world.PersistentScene().CreateObject("none");
    auto& idle = none.AddComponent<AmbientPedestrian>();
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(idle.Enabled()) << "without points it switches itself off";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

/// A camera and placed figures at 10 m, 50 m and 200 m from it.
class DecorativeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Log::ResetErrorCount();
        Engine::Assets::RegisterTemplate("Sitter", [](Engine::Object& root) { root.AddChild("body"); });
        Engine::Object& eye = world.PersistentScene().CreateObject("camera");
        camera = &eye.AddComponent<Engine::Camera>([](Engine::Camera& c) { c.isMain = true; });
        manager = &world.PersistentScene().CreateObject("decorative").AddComponent<DecorativePedestrianManager>();
        for (float distance : {10.0f, 50.0f, 200.0f}) {
            Engine::Object& spot = world.PersistentScene().CreateObject("spot");
            spot.GetTransform().SetPosition({0.0f, 0.0f, distance});
            figures.push_back(
                &spot.AddComponent<DecorativePedestrian>([](DecorativePedestrian& figure) { figure.possibleCharacters = {"Sitter"}; }));
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }

    Engine::World world;
    Engine::AssetLoader loader{world};
    Engine::Camera* camera = nullptr;
    DecorativePedestrianManager* manager = nullptr;
    std::vector<DecorativePedestrian*> figures;
};

TEST_F(DecorativeTest, FiguresAreMadeNearTheCameraAndReleasedFarFromIt) {
    Frames(5);
    EXPECT_TRUE(figures[0]->HasCharacter());
    EXPECT_TRUE(figures[1]->HasCharacter());
    EXPECT_FALSE(figures[2]->HasCharacter()) << "never made beyond the cull distance";
    EXPECT_EQ(manager->CountIn(DecorativePedestrianState::None), 0u);
    EXPECT_EQ(manager->CountIn(DecorativePedestrianState::InAnimatioRange), 1u) << "the near one moves";
    EXPECT_EQ(manager->CountIn(DecorativePedestrianState::InSpawnRange), 2u) << "the far one unloaded waits with the middle one";

    // The camera moves away: both made figures are released as their lists come round.
    camera->GetTransform().SetPosition({0.0f, 0.0f, -500.0f});
    Frames(10);
    EXPECT_FALSE(figures[0]->HasCharacter());
    EXPECT_FALSE(figures[1]->HasCharacter());
    EXPECT_EQ(manager->CountIn(DecorativePedestrianState::InAnimatioRange), 0u);

    // Between the cull distance and the release bound a made figure is kept, and does not move.
    camera->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(10);
    ASSERT_TRUE(figures[1]->HasCharacter());
    camera->GetTransform().SetPosition({0.0f, 0.0f, 50.0f - 75.05f});
    Frames(10);
    EXPECT_TRUE(figures[1]->HasCharacter());
    EXPECT_FALSE(figures[1]->IsAnimating());
}

TEST_F(DecorativeTest, AFigureBringsItsBodyWithItAndTakesItAway) {
    // The body the bus and the walkers meet comes with the figure's template. It used to be looked for when the spot
    // started, before any figure was there, so the spot never knew it.
    Engine::Assets::RegisterTemplate("Stander",
                                     [](Engine::Object& root) { root.AddChild("body").AddComponent<Engine::CapsuleCollider>(); });
    for (auto* figure : figures) {
        figure->possibleCharacters = {"Stander"};
    }
    Frames(5);
    ASSERT_TRUE(figures[0]->HasCharacter());
    const Engine::Ref<Engine::Collider> body = figures[0]->FigureCollider();
    ASSERT_TRUE(body) << "the made figure's body";
    EXPECT_TRUE(body->Owner().IsDescendantOf(figures[0]->Owner()));
    EXPECT_FALSE(figures[2]->FigureCollider()) << "none where no figure is made";

    camera->GetTransform().SetPosition({0.0f, 0.0f, -500.0f});
    Frames(10);
    EXPECT_FALSE(figures[0]->HasCharacter());
    EXPECT_FALSE(figures[0]->FigureCollider()) << "released with the figure";
    EXPECT_FALSE(body) << "and gone";

    camera->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(10);
    EXPECT_TRUE(figures[0]->FigureCollider()) << "a new figure, a new body";
}

TEST_F(DecorativeTest, NothingIsLookedAtWithoutAMainCamera) {
    camera->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(manager->CountIn(DecorativePedestrianState::None), 3u);
    for (auto* figure : figures) {
        EXPECT_FALSE(figure->HasCharacter());
    }
}

/// How a walker meets the player's bus that has run up onto the pavement and creeps on at walking pace.
struct Meeting {
    const char* what;
    float heading;  ///< degrees the bus heads, from +z towards +x; it stands at the origin, its nose 6 m ahead
    /// The walker's line; it stands on the second point as the bus moves off, walking towards the last.
    std::vector<glm::vec3> line;
    float onwards;        ///< m that it gets on along its line, at least, in the 15 s
    bool parked = false;  ///< the bus stays where it is
};

class WalkerMeetsBus : public BusTest, public ::testing::WithParamInterface<Meeting> {};

TEST_P(WalkerMeetsBus, TheWalkerGetsOutOfTheWayAndTheBusDrivesOn) {
    // A walker stood against the nose of a bus that had run onto the pavement and held it there, until the player
    // backed up: its own walk carried it into the nose while it stepped aside, and a figure stands as solid as a post.
    const Meeting& meeting = GetParam();
    Ground();
    Bus({}, glm::angleAxis(glm::radians(meeting.heading), glm::vec3(0, 1, 0)));
    Taviq::Kelvor::Bus& theBus = WithBus();
    Engine::Object& figure = Scene().CreateObject("walker");
    figure.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
        capsule.SetRadius(0.25f);
        capsule.SetHeight(1.7f);
        capsule.SetCentre({0.0f, 0.85f, 0.0f});
    });
    auto& walker = figure.AddComponent<PedestrianComponent>();
    PedestrianConfig config;
    config.path = meeting.line;
    config.speed = 1.2f;
    config.startIndex = 1;
    walker.SetConfig(config);
    walker.GetTransform().SetPosition(meeting.line[1]);
    walker.KeepClearOf(&theBus);
    theBus.SetIgnitionState(3);
    Run(0.5f);
    input->throttle = meeting.parked ? 0.0f : 0.3f;
    const auto& box = *body->Owner().GetComponent<Engine::BoxCollider>();
    const glm::vec3 half = box.Size() * 0.5f;
    float fastest = 0.0f, slowedBy = 0.0f, nearest = 1e9f;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        Frame();
        fastest = std::max(fastest, Speed());
        slowedBy = std::max(slowedBy, fastest - Speed());
        // From the walker's middle to the bus's outline, seen from above.
        const glm::vec3 local = body->GetTransform().InverseTransformPoint(walker.Position()) - box.Centre();
        const float dx = std::max(std::abs(local.x) - half.x, 0.0f), dz = std::max(std::abs(local.z) - half.z, 0.0f);
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    if (!meeting.parked) {
        EXPECT_GT(fastest, 2.5f) << "the bus gathered way";
        EXPECT_LT(slowedBy, 0.1f) << "m/s: nothing held it up";
    }
    EXPECT_GT(nearest, 0.3f) << "m between the walker's middle and the bus's side: their bodies never met";
    const glm::vec3 last = meeting.line.back();
    EXPECT_LT(glm::distance(walker.Position(), last), glm::distance(meeting.line[1], last) - meeting.onwards)
        << "it walked on along its line";
}

/// A line along z at `x` from z = 30 to z = -30 through `from`, with a point every 4 m from there on, as the bake
/// lays a pavement's.
std::vector<glm::vec3> Pavement(float x, float from) {
    std::vector<glm::vec3> line = {{x, 0.0f, 30.0f}};
    for (float z = from; z > -30.0f; z -= 4.0f) {
        line.push_back({x, 0.0f, z});
    }
    line.push_back({x, 0.0f, -30.0f});
    return line;
}

// The walker waits while the bus crosses its line and walks on once it has passed; else it is on its way at once.
INSTANTIATE_TEST_SUITE_P(
    Table, WalkerMeetsBus,
    ::testing::Values(Meeting{"StandingAgainstItsNose", 0.0f, Pavement(0.3f, 6.5f), 12.0f},
                      Meeting{"WalkingIntoItsNose", 0.0f, Pavement(0.3f, 8.0f), 12.0f},
                      Meeting{"CrossingBeforeItsNose", 90.0f, Pavement(6.6f, 1.5f), 5.0f},
                      Meeting{"OvertakenFromBehind", 0.0f, {{-0.5f, 0.0f, -30.0f}, {-0.5f, 0.0f, 7.5f}, {-0.5f, 0.0f, 60.0f}}, 12.0f},
                      // Heading for a point of its line under a bus left standing on it, a
                      // walker stood beside the bus for good.
                      Meeting{"RoundAParkedBus", 0.0f, Pavement(0.3f, 10.0f), 15.0f, true}),
    [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.what); });

}  // namespace
