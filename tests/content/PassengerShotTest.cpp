// Pictures of passengers at a stop beside the Aldern12 template: waiting, boarding and seated, written to
// build/shots/ for a look by eye. It fails when the figures cannot be made or do not board.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "HiddenDevice.h"
#include "content/people/CharacterTemplates.h"
#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"

namespace {

using namespace Taviq::Kelvor;

// Puts passenger figures through the engine without starting the full game. The picture test lays
// out a street from lit boxes, places a bus and a stop in it and steps the world by hand, so that
// people wait, board and sit; the later tests build figures alone and look at their animation,
// levels of detail and outfits. Each test resets the globals and the error count and names the
// data folder before it makes a World, and its last check wants no error logged, so a logged error
// fails a test whose other checks hold.
Engine::MeshRenderer& Slab(Engine::Scene& scene, const char* name, const glm::vec3& at, const glm::vec3& size, const glm::vec4& colour) {
    Engine::Object& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(at);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = Engine::Mesh::Box(size);
    auto material = std::make_shared<Engine::Material>(Engine::Shading::Lit, name);
    material->SetColour("_Color", colour);
    renderer.materials = {material};
    return renderer;
}

TEST(PassengerShotTest, PassengersWaitBoardAndSit) {
    // The last argument, 0, leaves a value already in the environment alone, so a run can still
    // choose another video driver. It is set ahead of OpenHiddenDevice because SDL reads it when
    // video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::path source(KELVOR_SOURCE_DIR);
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "people" / "Anneli.clips.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Log::ResetErrorCount();
    // A fixed seed gives whatever draws from GameRandom the same sequence on each run, so pictures
    // from two runs can be compared.
    GameRandom().Seed(3);
    Engine::Assets::SetDataFolder(data);
    Content::RegisterCharacterTemplates();
    Content::RegisterDriveEventMarkers();  // the buses' markers for passengers' incidents
    std::string error;
    auto device = OpenHiddenDevice(error);
    ASSERT_TRUE(device) << error;

    Engine::World world;
    Engine::AssetLoader loader{world};
    Engine::Scene& scene = world.PersistentScene();
    Engine::SceneRenderSettings& look = scene.renderSettings;
    look.hasSettings = true;
    look.sunDirection = glm::vec3(-0.45f, -0.6f, 0.55f);
    look.sunIntensity = 1.0f;
    look.sunColour = {1.0f, 0.93f, 0.82f};
    look.skyColour = {0.23f, 0.31f, 0.44f};  // the shade's light from the sky, and from the ground
    look.horizonColour = {0.78f, 0.84f, 0.9f};
    look.groundColour = {0.11f, 0.11f, 0.1f};
    look.fogColour = {0.7f, 0.76f, 0.84f};

    Engine::Object& floor = scene.CreateObject("Road");
    auto& road = floor.AddComponent<Engine::MeshRenderer>();
    road.mesh = Engine::Mesh::Plane(200.0f);
    auto asphalt = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Asphalt");
    asphalt->SetColour("_Color", {0.2f, 0.2f, 0.21f, 1.0f});
    road.materials = {asphalt};
    // With boxes measured from their centres, the pavement covers x 3.1 to 8.1 and its top lies at
    // y 0.14, the height at which the stop below spawns people. The kerb covers x 2.95 to 3.15 and
    // the wall begins at 8.1, where the pavement ends.
    Slab(scene, "Pavement", {5.6f, 0.07f, 0.0f}, {5.0f, 0.14f, 60.0f}, {0.62f, 0.6f, 0.56f, 1.0f});
    Slab(scene, "Kerb", {3.05f, 0.08f, 0.0f}, {0.2f, 0.16f, 60.0f}, {0.75f, 0.74f, 0.7f, 1.0f});
    Slab(scene, "Wall", {8.6f, 2.5f, 0.0f}, {1.0f, 5.0f, 60.0f}, {0.66f, 0.42f, 0.32f, 1.0f});

    Engine::Object& root = scene.CreateObject("root");
    BuildRigidBus(root, "Aldern12");
    // The bus must be the root's only child, since the lookups of Bus, the seats and the driver's
    // view below all go through Child(0).
    ASSERT_EQ(root.ChildCount(), 1u);
    Engine::Ref<Bus> bus = root.Child(0).GetComponent<Bus>();
    ASSERT_TRUE(bus);
    auto seats = root.Child(0).GetComponent<PassengerSeatManager>();
    ASSERT_TRUE(seats);
    EXPECT_GE(seats->Seats.size(), 24u);
    world.Tick(1.0f / 60.0f);
    bus->SetPosition({1.6f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, false);

    Engine::Object& stopObject = scene.CreateObject("Harbour Steps");
    stopObject.GetTransform().SetRotation(Engine::Maths::LookRotation({-1.0f, 0.0f, 0.3f}));  // facing the road
    stopObject.GetTransform().SetPosition({5.6f, 0.0f, 1.5f});
    auto stop = Engine::Ref<BusStop>(stopObject.AddComponent<BusStop>([](BusStop& s) {
        s.busStopID = "shot";
        s.passengersToSpawn = {6, 7};
        // The volume is flat: its height is 0 and its centre lies 0.14 above the stop's own y of
        // 0, so the feet start on the pavement's top. The count check further down wants exactly
        // six people from the pair {6, 7}, so the 7 must not be drawn.
        s.spawnVolumeCentre = {0.0f, 0.14f, 0.0f};
        s.spawnVolumeSize = {6.0f, 0.0f, 2.0f};
        s.overlapRadius = 0.7f;
    }));
    stop->RegisterBus(bus);
    auto db = Engine::Assets::Load<CharacterAssetDatabase>(CharacterAssetDatabase::Address);
    // Polls instead of blocking, so the world keeps stepping while the database is read. The loop
    // ends as soon as the load is done and gives up after 500 rounds, which is at least 2.5
    // seconds of sleep; the check after it then tells a load that failed or never ended from a
    // good one.
    for (int i = 0; i < 500 && !db.IsDone(); ++i) {
        world.Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // read on a worker
    }
    ASSERT_TRUE(db.Succeeded());
    auto& passengers = scene.CreateObject("PassengerManager").AddComponent<PassengerManager>();
    passengers.characterDB = std::make_shared<const CharacterAssetDatabase>(db.Result());
    passengers.SetBus(bus);
    passengers.AddBusStop(stop);
    // Called only once the manager holds the character database, the bus and the stop; the 90
    // steps after it give the figures 1.5 seconds to appear before they are counted.
    passengers.SpawnPassengers(stop);
    for (int i = 0; i < 90; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    // An ASSERT and not an EXPECT, because the pictures and the boarding counts below mean nothing
    // with another number of people.
    ASSERT_EQ(passengers.GetAmountOfPassengersAtBusStop(stop), 6);
    for (const auto& figure : world.FindComponents<PassengerComponent>()) {
        // The animator may sit on the passenger's object or on one below it. The message gives the
        // name of the figure that has none.
        EXPECT_TRUE(figure->Owner().GetComponentInChildren<Engine::Animator>()) << figure->Owner().Name();
    }

    Engine::Object& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 50.0f;
    // Moves the one camera of the scene and turns it along target minus from, so the two points
    // must differ. It draws nothing; the next call of shot sees the new view.
    auto aim = [&](const glm::vec3& from, const glm::vec3& target) {
        eye.GetTransform().SetPosition(from);
        eye.GetTransform().SetRotation(Engine::Maths::LookRotation(target - from));
    };
    Engine::Quality::SetLevel(Engine::Quality::FindLevel("High"));
    std::filesystem::create_directories(source / "build" / "shots");
    // A renderer draws every frame while it exists, so there is one only for each picture.
    auto shot = [&](const char* name) {
        Engine::Renderer renderer(world, nullptr);
        renderer.SetScreenSize({1280, 720});
        renderer.Render();
        // A picture that cannot be written fails the test, but as an EXPECT it lets the remaining
        // pictures be taken.
        EXPECT_TRUE(renderer.Capture().SavePng((source / "build" / "shots" / name).string()));
    };
    aim({-3.0f, 2.6f, 14.0f}, {4.5f, 1.1f, 0.5f});
    // A step of zero seconds updates the world without letting time pass. No step comes between
    // this picture and the close one either, so both show the same moment from two places.
    world.Tick(0.0f);
    shot("Passengers_waiting.png");
    aim({6.0f, 1.7f, 9.0f}, {4.5f, 1.0f, 0.0f});
    shot("Passengers_waiting_close.png");

    // The doors are opened before boarding starts, and 50 steps, about 0.8 seconds, are then
    // enough to catch the people on their way in and not yet all seated.
    bus->SetAllDoorsOpen(true);
    passengers.StartBoarding(stop);
    for (int i = 0; i < 50; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    aim({7.0f, 1.9f, 12.0f}, {3.5f, 1.0f, 2.5f});
    shot("Passengers_boarding.png");
    // Ten more seconds, so about 10.8 since boarding began. By then the stop must be empty and the
    // same six counted aboard.
    for (int i = 0; i < 600; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(passengers.GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(passengers.AmountOfPassengersInBus(), 6);
    // The number is the total wanted aboard, not an addition: with six already seated the check
    // below expects 18, not 24. It stays within the 24 seats that the bus was checked to have at
    // least.
    passengers.FillBusWithPassengers(bus, 18);
    for (int i = 0; i < 60; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(passengers.AmountOfPassengersInBus(), 18);
    aim({7.5f, 2.0f, 2.0f}, {1.6f, 1.4f, 0.0f});
    shot("Passengers_seated.png");
    auto driver = root.Child(0).FindDescendant("DriverRearView");
    // The picture from inside is optional: a bus without this object skips it and the test still
    // passes.
    if (driver) {
        eye.GetTransform().SetPose(driver->GetTransform().Position(), driver->GetTransform().Rotation());
        camera.fieldOfView = 75.0f;
        // Near surfaces are cut away only within 0.05 of the eye, which matters here because the
        // camera now stands inside the bus.
        camera.nearClip = 0.05f;
        shot("Passengers_seated_inside.png");
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace

namespace {

TEST(CharacterTemplateTest, ACharacterIdlesWalksAndSitsWithItsPelvisOnTheSeat) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "people" / "Greta.clips.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("root");
    Content::BuildCharacter(root, "Greta");
    auto animator = root.GetComponentInChildren<Engine::Animator>();
    auto passenger = root.GetComponent<PassengerComponent>();
    ASSERT_TRUE(animator && passenger);
    EXPECT_FALSE(passenger->fadeRenderer.empty());
    auto hips = root.FindDescendant("Hips");
    ASSERT_TRUE(hips);
    // Steps the world by whole sixtieths, so frames(30) is half a second of animation and fading.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    };
    passenger->InitPassenger({}, {}, {});
    const auto& part = passenger->fadeRenderer.front();
    // Looked at before the first step, while the fade still stands at its start. The check also
    // guards the two pointers that the next line follows.
    ASSERT_TRUE(part->values && part->values->FindFloat("_DitherFade"));
    EXPECT_FLOAT_EQ(*part->values->FindFloat("_DitherFade"), 0.0f) << "fading in from nothing";
    frames(30);
    // When the fade is over the part drops its own values altogether and does not keep a fade of
    // 1, so from here on values must not be followed without a test.
    EXPECT_FALSE(part->values) << "fully shown: no values of its own";
    // rfind with position 0 tests only the start of the name: a state called Idle2 gives 0 and
    // passes, while a name with Idle further along gives npos and fails.
    EXPECT_EQ(animator->CurrentState().rfind("Idle", 0), 0u) << animator->CurrentState();
    const float standing = hips->GetTransform().LocalPosition().y;
    EXPECT_GT(standing, 0.8f);
    animator->SetBool("IsWalking", true);
    frames(40);
    EXPECT_EQ(animator->CurrentState().rfind("Walk", 0), 0u) << animator->CurrentState();
    EXPECT_NE(animator->CurrentState(), "Walk") << "one of the two walks is chosen";
    animator->SetBool("IsWalking", false);
    // Both flags change before the next step, so the animator sees walking end and sitting begin
    // together and has half a second to reach Sit.
    animator->SetBool("IsSitting", true);
    frames(30);
    EXPECT_EQ(animator->CurrentState(), "Sit");
    // Sitting brings the hips from more than 0.8 above the figure's origin down to the origin
    // itself, so a seated figure is placed by its hip point and not by its feet.
    EXPECT_NEAR(hips->GetTransform().LocalPosition().y, 0.0f, 0.01f) << "the pelvis on the seat's hip point";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST(CharacterTemplateTest, SeatedAboardAndSeenThroughTheGlassAPassengerShowsAllButItsLegs) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "people" / "Greta.clips.json")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("root");
    Content::BuildCharacter(root, "Greta");
    auto levels = root.GetComponentInChildren<Engine::LodGroup>();
    ASSERT_TRUE(levels && levels->levels.size() >= 2);
    // The level that no distance reaches, which a seated passenger is drawn with from outside the bus.
    const auto& glass = levels->levels.back();
    ASSERT_TRUE(std::isinf(glass.distance));
    // A multiset keeps repeats, so a second visible renderer under Hips would add a second Hips
    // and fail the comparison, where a plain set would hide it.
    std::multiset<std::string> pieces;
    for (const auto& renderer : glass.renderers) {
        // The body part is the parent of the object that carries the renderer. An empty entry in
        // the level gives an empty reference, which the next check catches before renderer is
        // followed.
        Engine::Ref<Engine::Object> piece = renderer ? renderer->Owner().Parent() : Engine::Ref<Engine::Object>();
        ASSERT_TRUE(piece);
        if (!renderer->shadowsOnly) {  // the shadow's casters go with every level
            pieces.insert(piece->Name());
        }
    }
    const std::multiset<std::string> expected{"Hips", "UpperArmLeft", "UpperArmRight"};
    EXPECT_EQ(pieces, expected) << "the body with the head, and the arms; the legs are under the seat";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST(CharacterTemplateTest, PeopleOfOneLookAreDressedApartAndStillShareTheirMeshes) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "people" / "AnneliOutfits.png")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Engine::World world;
    std::vector<Engine::Ref<Engine::MeshRenderer>> torsos;
    for (int i = 0; i < 6; ++i) {
        Engine::Object& root = world.PersistentScene().CreateObject("root");
        Content::BuildFigure(root, "Anneli");
        auto torso = root.FindDescendant("Torso");
        ASSERT_TRUE(torso && torso->GetComponent<Engine::MeshRenderer>());
        torsos.push_back(torso->GetComponent<Engine::MeshRenderer>());
        for (const auto& part : root.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            // torsos.back() is the torso of the figure built in this round, as it was added just
            // above, so each part is compared with its own figure and not with the one before.
            EXPECT_EQ(part->uvOffset, torsos.back()->uvOffset) << "every part of one person wears the same outfit";
        }
    }
    for (size_t i = 0; i < torsos.size(); ++i) {
        // The outfit is a vertical offset in sixteenths of the picture: 0.1875 times 16 is 3, a
        // whole row, while 0.2 gives 3.2 and fails. Row 16 is outside the range, since rows count
        // from 0.
        const float rows = torsos[i]->uvOffset.y * 16.0f;
        EXPECT_NEAR(rows, std::round(rows), 1e-4f) << "a whole row of the outfits picture";
        EXPECT_TRUE(rows >= 0.0f && rows < 16.0f);
        EXPECT_EQ(torsos[i]->mesh, torsos[0]->mesh) << "one mesh for every outfit, so they draw in one call";
        if (i > 0) {
            // Only neighbours must differ; two figures further apart may wear the same outfit.
            EXPECT_NE(torsos[i]->uvOffset, torsos[i - 1]->uvOffset) << "one after the other, never dressed alike";
        }
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
