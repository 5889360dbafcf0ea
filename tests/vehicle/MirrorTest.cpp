#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicle/Mirror.h"

namespace {

using Taviq::Kelvor::Mirror;
using Taviq::Kelvor::MirrorSetting;
namespace MirrorSettingsOption = Taviq::Kelvor::MirrorSettingsOption;

/// A bus with left, right and passenger mirror cameras and surfaces.
class MirrorTest : public ::testing::Test {
protected:
    MirrorTest() {
        Engine::ResetGlobals();
        Engine::Object& bus = world.PersistentScene().CreateObject("bus");
        fallback = std::make_shared<Engine::Material>();
        mirror = &bus.AddComponent<Mirror>([&](Mirror& m) {
            m.cameraLeft = Camera(bus, "left");
            m.cameraRight = Camera(bus, "right");
            m.cameraPassangers = Camera(bus, "passengers");
            m.cameraCombined = Camera(bus, "combined");
            m.mirrorLeft = Surface(bus);
            m.mirrorRight = Surface(bus);
            m.mirrorPassangers = Surface(bus);
            m.baseMirrorMaterial = std::make_shared<Engine::Material>();
            m.fallBackMaterial = fallback;
        });
    }
    static Engine::Camera& Camera(Engine::Object& bus, const std::string& name) {
        return bus.AddChild(name).AddComponent<Engine::Camera>([](Engine::Camera& c) { c.target = nullptr; });
    }
    static Engine::MeshRenderer& Surface(Engine::Object& bus) { return bus.AddChild("surface").AddComponent<Engine::MeshRenderer>(); }
    [[nodiscard]] int ActiveCameras() const {
        int count = 0;
        for (const auto& camera : {mirror->cameraLeft, mirror->cameraRight, mirror->cameraPassangers, mirror->cameraCombined}) {
            count += camera->Owner().ActiveInHierarchy() ? 1 : 0;
        }
        return count;
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    Engine::World world;
    Mirror* mirror = nullptr;
    std::shared_ptr<Engine::Material> fallback;
};

TEST_F(MirrorTest, CubeMapShowsTheFallbackAndRendersNothing) {
    Frame();
    EXPECT_EQ(ActiveCameras(), 0);
    EXPECT_EQ(mirror->mirrorLeft->materials.at(0), fallback);
    EXPECT_TRUE(mirror->mirrorRight->Enabled()) << "an unused mirror shows its resting picture, not the empty housing";

    // Without a resting picture the surface is hidden instead.
    mirror->fallBackMaterial = nullptr;
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::CubeMap));
    EXPECT_FALSE(mirror->mirrorRight->Enabled());
}

TEST_F(MirrorTest, ThePassengerMirrorWithoutACameraShowsItsStillPictureOfTheSaloon) {
    auto saloon = std::make_shared<Engine::Material>();
    mirror->passangersFallBackMaterial = saloon;
    Frame();
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirrorFlipFlop));
    EXPECT_FALSE(mirror->cameraPassangers->Owner().ActiveInHierarchy());
    EXPECT_TRUE(mirror->mirrorPassangers->Enabled());
    EXPECT_EQ(mirror->mirrorPassangers->materials.at(0), saloon);

    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::CubeMap));
    EXPECT_EQ(mirror->mirrorLeft->materials.at(0), fallback) << "the outside mirrors keep the plain glass";
    EXPECT_EQ(mirror->mirrorPassangers->materials.at(0), saloon);

    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::AllMirrors));
    EXPECT_EQ(mirror->mirrorPassangers->materials.at(0), saloon) << "its camera is on but has drawn nothing yet";
    Engine::Camera::AfterAnyRender().Raise(*mirror->cameraPassangers);
    EXPECT_NE(mirror->mirrorPassangers->materials.at(0), saloon) << "with its first picture it shows the live one";
}

TEST_F(MirrorTest, AGlassShowsItsRestingLookUntilItsCameraHasDrawn) {
    // From the chase camera an outside mirror is too small for its camera to draw: its glass, whose picture starts
    // black, keeps the resting look until the driver has seen it once, and the live one from then on, in every
    // later set-up too.
    Frame();
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirror));
    EXPECT_EQ(mirror->mirrorLeft->materials.at(0), fallback);
    EXPECT_EQ(mirror->mirrorRight->materials.at(0), fallback);

    Engine::Camera::AfterAnyRender().Raise(*mirror->cameraLeft);
    EXPECT_EQ(mirror->mirrorLeft->materials.at(0), mirror->baseMirrorMaterial);
    EXPECT_EQ(mirror->mirrorRight->materials.at(0), fallback) << "the other camera has drawn nothing yet";

    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::AllMirrors));
    EXPECT_EQ(mirror->mirrorLeft->materials.at(0), mirror->baseMirrorMaterial);
    EXPECT_EQ(mirror->mirrorRight->materials.at(0), fallback);
}

TEST_F(MirrorTest, ALaterFlipFlopRendersOneCameraAFrame) {
    Frame();
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirrorFlipFlop));
    std::vector<bool> leftActive;
    for (int i = 0; i < 6; ++i) {
        Frame();
        EXPECT_EQ(ActiveCameras(), 1) << "frame " << i;
        leftActive.push_back(mirror->cameraLeft->Owner().ActiveInHierarchy());
    }
    EXPECT_NE(leftActive[0], leftActive[1]) << "the two take turns";
    EXPECT_NE(leftActive[1], leftActive[2]);

    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::AllMirrors));
    Frame();
    EXPECT_EQ(ActiveCameras(), 3);
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::DualMirror));
    EXPECT_LT(mirror->NextCameraIndex(), 2);
    Frame();
    EXPECT_EQ(ActiveCameras(), 2);

    MirrorSettingsOption::ApplySetting(7);
    EXPECT_EQ(mirror->right, Mirror::MirrorState::OwnCamera) << "a value off the table keeps the states";
    EXPECT_EQ(mirror->passangers, Mirror::MirrorState::Off);
}

TEST_F(MirrorTest, OnlyAMirrorTheDriverSeesRenders) {
    // The driver looks down +z; the left mirror's glass stands 1.5 m ahead, the right one behind the eye, and
    // the passenger mirror ahead but far off, a few pixels of the picture.
    Engine::Object& driver = world.PersistentScene().CreateObject("driver");
    auto& eye = driver.AddComponent<Engine::Camera>([](Engine::Camera& c) { c.isMain = true; });
    auto place = [](const Engine::Ref<Engine::MeshRenderer>& surface, glm::vec3 at) {
        surface->mesh = Engine::Mesh::Box({0.2f, 0.35f, 0.02f});
        surface->GetTransform().SetPosition(at);
    };
    place(mirror->mirrorLeft, {-0.5f, 0.0f, 1.5f});
    place(mirror->mirrorRight, {0.5f, 0.0f, -1.5f});
    place(mirror->mirrorPassangers, {0.0f, 0.0f, 40.0f});
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::AllMirrors));
    Frame();
    EXPECT_TRUE(mirror->cameraLeft->Draws());
    EXPECT_FALSE(mirror->cameraRight->Draws()) << "behind the driver";
    EXPECT_FALSE(mirror->cameraPassangers->Draws()) << "too small to tell from a still picture";
    EXPECT_EQ(ActiveCameras(), 3) << "the turns are the setting's; the view only keeps unseen pictures still";

    // Turning round: the right one is seen, the left one keeps its last picture.
    driver.GetTransform().SetRotation(Engine::Maths::Euler({0.0f, 180.0f, 0.0f}));
    Frame();
    EXPECT_FALSE(mirror->cameraLeft->Draws());
    EXPECT_TRUE(mirror->cameraRight->Draws());

    // The passenger mirror's small glass hangs inside the bus: seen large from the driver's seat, it is live; seen
    // from beside the bus, as large as an outside mirror that is live there, it keeps its last picture.
    driver.GetTransform().SetRotation(Engine::Maths::Euler({0.0f, 0.0f, 0.0f}));
    place(mirror->mirrorLeft, {-0.6f, 0.0f, 5.0f});
    auto glass = [&](float distance) {
        mirror->mirrorPassangers->mesh = Engine::Mesh::Box({0.36f, 0.11f, 0.02f});
        mirror->mirrorPassangers->GetTransform().SetPosition({0.6f, 0.0f, distance});
        Frame();
        return mirror->cameraPassangers->Draws();
    };
    EXPECT_TRUE(glass(0.9f)) << "from the driver's seat";
    EXPECT_FALSE(glass(5.0f)) << "from outside the bus";
    EXPECT_TRUE(mirror->cameraLeft->Draws()) << "an outside mirror at the same distance";

    // Without a driver's view nothing is watched.
    eye.SetEnabled(false);
    Frame();
    EXPECT_FALSE(mirror->cameraRight->Draws());
}

TEST_F(MirrorTest, AMirrorOnTheFarSideOfTheBusKeepsItsPicture) {
    // The bus's body, its collider's box, stands between an eye beside the door side and the driver's mirror beyond
    // the other flank: in the picture's frame and large enough, the glass is hidden, and its camera draws nothing.
    Engine::Object& bus = mirror->Owner();
    bus.AddChild("ColliderBody").AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
        box.SetSize({2.6f, 3.0f, 12.0f});
        box.SetCentre({0.0f, 1.5f, 0.0f});
    });
    mirror->mirrorLeft->mesh = Engine::Mesh::Box({0.2f, 0.35f, 0.02f});
    const glm::vec3 glass(-1.6f, 1.7f, 5.5f);
    mirror->mirrorLeft->GetTransform().SetPosition(glass);
    Engine::Object& driver = world.PersistentScene().CreateObject("driver");
    driver.AddComponent<Engine::Camera>([](Engine::Camera& c) {
        c.isMain = true;
        c.fieldOfView = 30.0f;
    });
    MirrorSettingsOption::ApplySetting(static_cast<int>(MirrorSetting::SingleMirror));
    auto from = [&](glm::vec3 eye) {
        driver.GetTransform().SetPose(eye, Engine::Maths::LookRotation(glass - eye));
        Frame();
        return mirror->cameraLeft->Draws();
    };
    EXPECT_FALSE(from({3.0f, 1.7f, 3.0f})) << "from beside the door side, across the bus";
    EXPECT_TRUE(from({-4.0f, 1.7f, 3.0f})) << "from beside its own side";
    EXPECT_TRUE(from({-0.6f, 1.8f, 4.0f})) << "from the driver's seat, inside the box";
}

TEST_F(MirrorTest, EachMirrorDrawsItsOwnFlankWhileItRenders) {
    // The stand-ins of the bus's flanks show only in their own side's mirror, and only while it renders.
    Engine::Object& bus = mirror->Owner();
    auto& left = bus.AddChild("flank left").AddComponent<Engine::MeshRenderer>();
    auto& right = bus.AddChild("flank right").AddComponent<Engine::MeshRenderer>();
    left.SetEnabled(false);
    right.SetEnabled(false);
    mirror->flankLeft = {left};
    mirror->flankRight = {right};
    Engine::Camera& eye = world.PersistentScene().CreateObject("driver").AddComponent<Engine::Camera>();
    Frame();

    Engine::Camera::BeforeAnyRender().Raise(*mirror->cameraLeft);
    EXPECT_TRUE(left.Enabled());
    EXPECT_FALSE(right.Enabled()) << "the far flank stands behind the near one";
    Engine::Camera::AfterAnyRender().Raise(*mirror->cameraLeft);
    EXPECT_FALSE(left.Enabled());

    Engine::Camera::BeforeAnyRender().Raise(*mirror->cameraRight);
    EXPECT_TRUE(right.Enabled());
    Engine::Camera::AfterAnyRender().Raise(*mirror->cameraRight);
    EXPECT_FALSE(right.Enabled());

    // Neither the driver's own view nor the passenger mirror sees them: the real bus stands there.
    for (Engine::Camera* other : {&eye, &*mirror->cameraPassangers}) {
        Engine::Camera::BeforeAnyRender().Raise(*other);
        EXPECT_FALSE(left.Enabled());
        EXPECT_FALSE(right.Enabled());
        Engine::Camera::AfterAnyRender().Raise(*other);
    }
}

TEST(MirrorPresetTest, LevelsByName) {
    int index = 0;
    EXPECT_TRUE(MirrorSettingsOption::TryGetParseMirrorSetting("SingleMirror", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(MirrorSettingsOption::TryGetParseMirrorSetting("Foo", index));
    EXPECT_EQ(index, -1);
}

}  // namespace
