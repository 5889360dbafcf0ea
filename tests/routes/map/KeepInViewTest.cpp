#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "routes/map/KeepInView.h"

namespace {

using namespace Taviq::Kelvor;

/// A district's name lying on the plan under a camera that looks straight down at it: the screen's x is the world's
/// x, its y the world's z, and the view 1200 m high and as wide as the screen's aspect makes it.
class KeepInViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Camera::SetScreenSize({1280, 720});
        Engine::Object& eye = world.PersistentScene().CreateObject("Camera");
        eye.GetTransform().SetPose({0.0f, 100.0f, 0.0f}, kLookDown);
        camera = &eye.AddComponent<Engine::Camera>();
        camera->isMain = true;
        camera->projection = Engine::Camera::Projection::Orthographic;
        camera->orthographicSize = 600.0f;
        camera->farClip = 400.0f;

        name.AddComponent<Engine::RectTransform>().SetSize({560.0f, 60.0f});
        name.AddComponent<Engine::Canvas>().mode = Engine::Canvas::Mode::World;
        Engine::Object& label = name.AddChild("Label");
        label.AddComponent<Engine::RectTransform>().Stretch();
        text = &label.AddComponent<Engine::Text>();
        text->text = "Old Town";
        keep = &name.AddComponent<KeepInView>();
    }
    void TearDown() override { Engine::ResetGlobals(); }

    /// Where the name stands once kept in view, placed at `x`, `z` (m).
    glm::vec3 KeptAt(float x, float z) {
        name.GetTransform().SetPose({x, 0.0f, z}, kLookDown);
        Frames();
        return name.GetTransform().Position();
    }
    /// The first lays the name out.
    void Frames() {
        for (int i = 0; i < 2; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
    /// m of the plan that the text takes across, about its middle.
    float HalfWidth() { return 0.5f * text->CalculateLayout(0, *text->Owner().GetComponent<Engine::RectTransform>()).preferred; }

    static inline const glm::quat kLookDown = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    Engine::World world;
    Engine::Camera* camera = nullptr;
    Engine::Text* text = nullptr;
    KeepInView* keep = nullptr;
    Engine::Object& name = world.PersistentScene().CreateObject("District_OldTown_Name");
};

// "Old Town" at the plan's right edge was cut to "Old To": a name whose middle is in view comes in whole, by the
// least way and along the cut edge only; one whose middle has left the view goes no further than half its width, so
// that no name stands at the edge for a district far off it; and one well inside stays where it was placed.
TEST_F(KeepInViewTest, ANameCutByTheViewsEdgeComesInWholeWhileItsMiddleIsInView) {
    const float halfView = camera->orthographicSize * camera->Aspect();
    const float half = HalfWidth();
    ASSERT_GT(half, 10.0f);
    ASSERT_LT(half, 0.25f * halfView);

    const float edge = keep->edge * 2.0f * camera->orthographicSize;  // m on both axes
    const glm::vec3 right = KeptAt(halfView - 0.5f * half, 100.0f);
    EXPECT_NEAR(right.x + half, halfView - edge, 0.5f) << "the right end in view, moved no further than it takes";
    EXPECT_FLOAT_EQ(right.z, 100.0f);

    const glm::vec3 left = KeptAt(-halfView + 0.5f * half, 0.0f);
    EXPECT_NEAR(left.x - half, -halfView + edge, 0.5f) << "the left end in view";

    const glm::vec3 top = KeptAt(0.0f, camera->orthographicSize - 40.0f);
    EXPECT_NEAR(top.z + 30.0f, camera->orthographicSize - edge, 0.5f) << "the box's top in view";
    EXPECT_FLOAT_EQ(top.x, 0.0f);

    const glm::vec3 beyond = KeptAt(halfView + half, 0.0f);
    EXPECT_NEAR(beyond.x, halfView, 0.01f * half) << "half its width in, and no more";

    EXPECT_EQ(KeptAt(100.0f, -50.0f), glm::vec3(100.0f, 0.0f, -50.0f)) << "well inside";

    // The camera moves on: the name goes back where it was placed.
    KeptAt(halfView - 0.5f * half, 0.0f);
    camera->GetTransform().SetPosition({halfView, 100.0f, 0.0f});
    Frames();
    EXPECT_FLOAT_EQ(name.GetTransform().Position().x, halfView - 0.5f * half);
}

}  // namespace
