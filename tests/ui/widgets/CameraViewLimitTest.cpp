#include <algorithm>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

/// A scene's camera limited to the free right half of a screen, as a bus pick beside its list does.
class CameraViewLimit : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Object& cameraObject = world.PersistentScene().CreateObject("CameraCompany");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        limit = &cameraObject.AddComponent<UILimitCameraViewRect>();
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>().Stretch();
        auto& rect = stage.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
        rect.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
        Frames();
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frames() {
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }

    Engine::World world;
    Engine::Object& canvas = world.PersistentScene().CreateObject("Screen");
    Engine::Object& stage = canvas.AddChild("Stage");
    Engine::Camera* camera = nullptr;
    UILimitCameraViewRect* limit = nullptr;
};

TEST_F(CameraViewLimit, TheNextScreenGetsTheWholeViewBackOnceTheStageIsGone) {
    limit->SetUIElement(stage.GetComponent<Engine::RectTransform>().Get());
    Frames();
    EXPECT_NEAR(camera->viewport.x, 0.5f, 1e-3f);
    EXPECT_NEAR(camera->viewport.z, 0.5f, 1e-3f);

    // Its screen hidden (a popup's page, a state's fade), the view is whole, and it is the stage's again once shown.
    stage.SetActive(false);
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    stage.SetActive(true);
    Frames();
    EXPECT_NEAR(camera->viewport.x, 0.5f, 1e-3f);

    // The state is left: an end card over the same yard names no stage of its own and must not show a black half.
    canvas.Destroy();
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(CameraViewLimit, BehindPanelsTheYardFillsTheScreenComposedForTheStage) {
    // The depot's screens: their panels are translucent, and over a viewport cut to the stage they stood on black.
    limit->behindPanels = true;
    limit->SetUIElement(stage.GetComponent<Engine::RectTransform>().Get());
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NEAR(camera->composition.x, 0.5f, 1e-3f);
    EXPECT_NEAR(camera->composition.z, 0.5f, 1e-3f);
    EXPECT_NEAR(camera->composition.w, 1.0f, 1e-3f);
    // The stage's screen gone, the next one is composed for the whole screen again.
    canvas.Destroy();
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(camera->composition, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

/// The bus pick's camera, 22 m out in the yard and a little above, looking at the spot where the models stand.
class FrameTarget : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        eye.GetTransform().SetPosition(kHome);
        eye.GetTransform().SetRotation(Engine::Maths::LookRotation(glm::normalize(glm::vec3(0.0f, 1.5f, 0.0f) - kHome)));
        camera = &eye.AddComponent<Engine::Camera>();
        camera->fieldOfView = 38.0f;
        framing = &eye.AddComponent<FrameTargetInView>();
    }
    void TearDown() override { Engine::ResetGlobals(); }

    /// A bus's box standing on the spot: `length` along x, as the models stand side on.
    static Engine::Bounds Bus(float length, float height) { return {{-length / 2, 0.0f, -1.3f}, {length / 2, height, 1.3f}}; }
    /// What the box leaves free of the viewport on each side, as shares of it: left, right, bottom, top; negative
    /// where it runs off.
    [[nodiscard]] glm::vec4 Free(const Engine::Bounds& box) const {
        glm::vec4 free(1.0f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z};
            const glm::vec3 at = camera->WorldToViewportPoint(point);
            free = glm::min(free, glm::vec4(at.x, 1.0f - at.x, at.y, 1.0f - at.y));
        }
        return free;
    }
    /// The least of them: 0 at the edge.
    [[nodiscard]] float FreeShare(const Engine::Bounds& box) const {
        const glm::vec4 free = Free(box);
        return std::min({free.x, free.y, free.z, free.w});
    }

    static constexpr glm::vec3 kHome{4.0f, 5.5f, -22.0f};
    Engine::World world;
    Engine::Object& eye = world.PersistentScene().CreateObject("CameraCompany");
    Engine::Camera* camera = nullptr;
    FrameTargetInView* framing = nullptr;
};

TEST_F(FrameTarget, EveryModelFillsTheStageWithoutRunningOffItAtAnyAspect) {
    // The stage beside a 4:3 screen's list is taller than wide; a 21:9 one's is very wide. The margin is 8 % of the
    // half picture, so 4 % of the whole on the side that binds.
    struct Case {
        const char* what;
        Engine::Bounds bus;
        float viewportWidth;
    };
    const Case cases[] = {
        {"articulated, narrow stage", Bus(18.0f, 3.2f), 0.45f}, {"articulated, wide stage", Bus(18.0f, 3.2f), 1.0f},
        {"midibus, narrow stage", Bus(9.0f, 3.0f), 0.45f},      {"midibus, wide stage", Bus(9.0f, 3.0f), 1.0f},
        {"double-decker, wide stage", Bus(11.0f, 4.3f), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->viewport = {1.0f - c.viewportWidth, 0.0f, c.viewportWidth, 1.0f};
        eye.GetTransform().SetPosition(FrameTargetInView::FramedEye(*camera, kHome, c.bus, framing->margin));
        EXPECT_NEAR(FreeShare(c.bus), 0.04f, 0.005f);
        // The bus stands in the middle: its near end looks larger than its far one, yet both keep the same margin.
        const glm::vec4 free = Free(c.bus);
        EXPECT_NEAR(free.x, free.y, 0.005f);
        EXPECT_NEAR(free.z, free.w, 0.005f);
    }
}

TEST_F(FrameTarget, AComposedViewOnlyBacksAwayAsFarAsTheBusNeeds) {
    // The garage's view, set for a wide stage: a narrow one backs away along the line of sight, a wide one is left.
    const Engine::Bounds bus = Bus(18.0f, 3.2f);
    camera->viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_GT(FreeShare(bus), 0.1f);
    EXPECT_EQ(FrameTargetInView::FramedEye(*camera, kHome, bus, 0.05f, false), kHome);

    camera->viewport = {0.6f, 0.0f, 0.4f, 1.0f};
    ASSERT_LT(FreeShare(bus), 0.0f) << "the bus runs off the narrow stage";
    const glm::vec3 backed = FrameTargetInView::FramedEye(*camera, kHome, bus, 0.05f, false);
    const glm::vec3 way = backed - kHome;
    EXPECT_NEAR(glm::length(glm::cross(way, eye.GetTransform().Forward())), 0.0f, 1e-3f) << "along the line of sight";
    EXPECT_LT(glm::dot(way, eye.GetTransform().Forward()), 0.0f);
    eye.GetTransform().SetPosition(backed);
    EXPECT_NEAR(FreeShare(bus), 0.025f, 0.005f);
}

TEST_F(FrameTarget, FollowsItsTargetAndGoesBackWhereTheSceneStoodIt) {
    Engine::Object& bus = world.PersistentScene().CreateObject("Bus");
    bus.AddChild("Body").AddComponent<Engine::MeshRenderer>().mesh = Engine::Mesh::Box({18.0f, 3.2f, 2.6f});
    bus.GetTransform().SetPosition({0.0f, 1.6f, 0.0f});
    Engine::Object& shadow = bus.AddChild("Shadow");
    auto& caster = shadow.AddComponent<Engine::MeshRenderer>();
    caster.mesh = Engine::Mesh::Box({60.0f, 1.0f, 60.0f});  // drawn by the sun's pass alone
    caster.shadowsOnly = true;
    camera->viewport = {0.5f, 0.0f, 0.5f, 1.0f};

    framing->SetTarget(&bus);
    world.Tick(1.0f / 60.0f);
    const Engine::Bounds body = FrameTargetInView::DrawnBounds(bus);
    EXPECT_NEAR(body.Size().x, 18.0f, 1e-3f);
    EXPECT_NEAR(FreeShare(body), 0.04f, 0.005f);

    // A new viewport is framed again at once, from where the scene stood the camera, not from the last frame's place.
    camera->viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    world.Tick(1.0f / 60.0f);
    EXPECT_NEAR(FreeShare(body), 0.04f, 0.005f);
    const glm::vec3 wide = eye.GetTransform().Position();
    camera->viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    world.Tick(1.0f / 60.0f);
    camera->viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    world.Tick(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(eye.GetTransform().Position(), wide), 0.0f, 1e-3f);

    // The bus removed (another screen's pick), the camera stands where the scene put it.
    bus.Destroy();
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(eye.GetTransform().Position(), kHome), 0.0f, 1e-4f);
}

}  // namespace
