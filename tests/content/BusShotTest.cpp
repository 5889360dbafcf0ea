// A picture of the Aldern12 template on a ground plane at dusk with its low beams and brake lamps on, written to
// build/shots/ for a look by eye. It fails when no picture can be made or the lamps do not light.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "HiddenDevice.h"
#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/Mirror.h"
#include "vehicle/VehicleCameraRig.h"

namespace {

using namespace Taviq::Kelvor;

TEST(BusShotTest, Aldern12WithItsLightsOn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::path source(KELVOR_SOURCE_DIR);
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "buses" / "Aldern12.gltf")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterDriveEventMarkers();  // the buses' markers for drive events
    std::string error;
    auto device = OpenHiddenDevice(error);
    ASSERT_TRUE(device) << error;

    Engine::World world;
    Engine::Scene& scene = world.PersistentScene();
    Engine::SceneRenderSettings& look = scene.renderSettings;
    look.hasSettings = true;
    look.sunDirection = glm::vec3(0.55f, -0.35f, -0.55f);
    look.sunColour = {0.55f, 0.6f, 0.85f};
    look.sunIntensity = 0.35f;
    look.skyColour = {0.05f, 0.07f, 0.14f};  // the shade's light from the sky, and from the ground
    look.horizonColour = {0.28f, 0.24f, 0.34f};
    look.groundColour = {0.036f, 0.036f, 0.045f};
    look.fogColour = {0.16f, 0.16f, 0.24f};
    look.nightGlow = 1.0f;

    Engine::Object& floor = scene.CreateObject("Floor");
    auto& floorRenderer = floor.AddComponent<Engine::MeshRenderer>();
    floorRenderer.mesh = Engine::Mesh::Plane(200.0f);
    auto asphalt = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Asphalt");
    asphalt->SetColour("_Color", {0.22f, 0.22f, 0.23f, 1.0f});
    floorRenderer.materials = {asphalt};

    Engine::Object& root = scene.CreateObject("root");
    BuildRigidBus(root, "Aldern12");
    ASSERT_EQ(root.ChildCount(), 1u);
    auto bus = root.Child(0).GetComponent<Bus>();
    ASSERT_TRUE(bus);
    world.Tick(1.0f / 60.0f);
    bus->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, false);  // kinematic: it stands where it is put
    bus->SetVehicleLightState(Vehicle::VehicleLight::LowBeam);
    bus->setWarningLightsOn(true);
    for (int i = 0; i < 3; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    auto headlight = root.Child(0).FindDescendant("Headlights");
    ASSERT_TRUE(headlight && headlight->GetComponent<Engine::Light>());
    EXPECT_TRUE(headlight->GetComponent<Engine::Light>()->Enabled()) << "the low beam is on";
    auto beam = root.Child(0).FindDescendant("HeadlightBeam");
    ASSERT_TRUE(beam && beam->GetComponent<Engine::MeshRenderer>());
    EXPECT_TRUE(beam->GetComponent<Engine::MeshRenderer>()->Enabled()) << "the low beam lies on the road";

    Engine::Object& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 35.0f;
    glm::vec3 target(0.0f, 1.4f, 0.0f);
    glm::vec3 from(9.0f, 3.2f, 14.0f);  // the front quarter, right side
    eye.GetTransform().SetPosition(from);
    eye.GetTransform().SetRotation(Engine::Maths::LookRotation(target - from));

    Engine::Renderer renderer(world, nullptr);
    renderer.SetScreenSize({1280, 720});
    Engine::Quality::SetLevel(Engine::Quality::FindLevel("High"));
    renderer.postEffects = Engine::MakeBloom();
    world.Tick(0.0f);
    renderer.Render();
    Engine::Image picture = renderer.Capture();
    std::filesystem::create_directories(source / "build" / "shots");
    EXPECT_TRUE(picture.SavePng((source / "build" / "shots" / "Aldern12_lights.png").string()));
    EXPECT_GT(renderer.LastFrame().triangles, 1000);

    // From the driver's seat, with both outside mirrors rendering.
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirror));
    bus->setWarningLightsOn(false);
    look.sunIntensity = 1.0f;
    look.sunColour = {1.0f, 0.95f, 0.88f};
    look.skyColour = {0.23f, 0.31f, 0.44f};  // the shade's light from the sky
    look.horizonColour = {0.78f, 0.84f, 0.9f};
    look.fogColour = {0.78f, 0.84f, 0.9f};  // the day's haze, which the horizon in a mirror melts into
    look.nightGlow = 0.0f;
    Engine::Object& post = scene.CreateObject("Post");
    post.GetTransform().SetPosition({-3.0f, 1.5f, -10.0f});
    auto& postRenderer = post.AddComponent<Engine::MeshRenderer>();
    postRenderer.mesh = Engine::Mesh::Box({0.6f, 3.0f, 0.6f});
    auto red = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Red");
    red->SetColour("_Color", {0.8f, 0.1f, 0.1f, 1.0f});
    postRenderer.materials = {red};
    auto seat = root.Child(0).FindDescendant("DriverView");
    ASSERT_TRUE(seat);
    eye.GetTransform().SetPose(seat->GetTransform().Position(), seat->GetTransform().Rotation());
    camera.fieldOfView = 75.0f;
    camera.nearClip = 0.05f;
    for (int i = 0; i < 3; ++i) {
        world.Tick(1.0f / 60.0f);
        renderer.Render();
    }
    Engine::Image driver = renderer.Capture();
    EXPECT_TRUE(driver.SavePng((source / "build" / "shots" / "Aldern12_driver.png").string()));
    // The left mirror shows the street behind the right way up: sky over the middle of its glass, road at its foot.
    auto glass = root.Child(0).FindDescendant("MirrorLeftSurface");
    ASSERT_TRUE(glass);
    auto surface = glass->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_TRUE(surface);
    const Engine::Bounds bounds = surface->WorldBounds();
    // The mean colour round a point of the glass's middle, 0 its foot, 1 its top.
    auto shade = [&](const Engine::Image& driver, float along) {
        glm::vec3 at = bounds.Centre() + glm::vec3(0.0f, (along - 0.5f) * bounds.Size().y, 0.0f);
        glm::vec3 view = camera.WorldToViewportPoint(at);
        const int x = static_cast<int>(view.x * static_cast<float>(driver.width));
        const int y = static_cast<int>((1.0f - view.y) * static_cast<float>(driver.height));
        glm::vec4 sum(0.0f);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += driver.Pixel(x + dx, y + dy);
        return glm::vec3(sum) / 25.0f;
    };
    auto light = [](glm::vec3 c) { return glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f)); };
    const float top = light(shade(driver, 0.85f)), foot = light(shade(driver, 0.15f));
    EXPECT_GT(top, foot + 0.08f) << "the bright sky belongs at the top of the mirror, the dark road at its foot";

    // With no camera behind it a mirror is plain glass, lit as the scene is: the day's light in it, and at dusk the
    // dusk's, never one bright picture at every hour.
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::CubeMap));
    auto glassNow = [&] {
        for (int i = 0; i < 2; ++i) {
            world.Tick(1.0f / 60.0f);
            renderer.Render();
        }
        return light(shade(renderer.Capture(), 0.5f));
    };
    const float day = glassNow();
    // The passenger mirror over the windscreen, with no camera either, still shows the saloon: a picture with its
    // light and dark across the glass, not one flat slab.
    auto saloonGlass = root.Child(0).FindDescendant("MirrorPassengerSurface");
    ASSERT_TRUE(saloonGlass);
    const Engine::Bounds saloonBounds = saloonGlass->GetComponentInChildren<Engine::MeshRenderer>()->WorldBounds();
    auto saloonSpread = [&] {
        const Engine::Image seen = renderer.Capture();
        float least = 1.0f, most = 0.0f, sum = 0.0f;
        for (int i = 0; i < 9; ++i) {
            const glm::vec3 at =
                saloonBounds.Centre() + glm::vec3((static_cast<float>(i) / 8.0f - 0.5f) * 0.8f * saloonBounds.Size().x, 0.0f, 0.0f);
            const glm::vec3 view = camera.WorldToViewportPoint(at);
            const float shown = light(glm::vec3(seen.Pixel(static_cast<int>(view.x * static_cast<float>(seen.width)),
                                                           static_cast<int>((1.0f - view.y) * static_cast<float>(seen.height)))));
            least = std::min(least, shown);
            most = std::max(most, shown);
            sum += shown;
        }
        return std::pair{most - least, sum / 9.0f};
    };
    const auto [saloonContrast, saloonDay] = saloonSpread();
    EXPECT_GT(saloonContrast, 0.05f) << "the passenger mirror pictures the saloon";  // a bare slab gives some 0.015
    look.sunIntensity = 0.35f;
    look.sunColour = {0.55f, 0.6f, 0.85f};
    look.skyColour = {0.05f, 0.07f, 0.14f};
    look.horizonColour = {0.28f, 0.24f, 0.34f};
    look.fogColour = {0.16f, 0.16f, 0.24f};
    look.nightGlow = 1.0f;
    const float dusk = glassNow();
    // The driver's mirror stands beside the flank, seen through the driver's window: its resting glass reads a little
    // darker there than it did ahead of the windscreen, and a dark plate would still read far darker.
    EXPECT_GT(day, 0.2f) << "by day the resting glass is light";
    EXPECT_LT(dusk, day * 0.5f) << "at dusk the resting glass dims with everything round it";
    EXPECT_LT(saloonSpread().second, saloonDay * 0.7f) << "and so does the saloon's picture";
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirror));
    look.sunIntensity = 1.0f;
    look.sunColour = {1.0f, 0.95f, 0.88f};
    look.skyColour = {0.23f, 0.31f, 0.44f};
    look.horizonColour = {0.78f, 0.84f, 0.9f};
    look.fogColour = {0.78f, 0.84f, 0.9f};
    look.nightGlow = 0.0f;

    // The chase view of the drive's camera rig, which shows the road over the roof.
    eye.SetActive(false);
    Engine::Object& rigRoot = scene.CreateObject("CameraRig");
    BuildCameraRig(rigRoot);
    auto rig = rigRoot.GetComponent<TaviqVehicleCameraController>();
    rig->target = root.Child(0);
    for (int i = 0; i < 30; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(rig->CurrentMode(), TaviqVehicleCameraMode::ThirdPerson);
    glm::vec3 behind = rigRoot.GetTransform().Position();
    EXPECT_LT(behind.z, -8.0f);
    EXPECT_GT(behind.y, 4.0f);
    renderer.Render();
    EXPECT_TRUE(renderer.Capture().SavePng((source / "build" / "shots" / "Aldern12_chase.png").string()));

    auto mirrors = root.Child(0).GetComponent<Mirror>();
    ASSERT_TRUE(mirrors);
    EXPECT_EQ(mirrors->CameraRotation().size(), 2u);
}

}  // namespace
