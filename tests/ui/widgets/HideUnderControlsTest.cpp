#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

/// A district's name lying on the plan in the middle of the view of a camera that looks straight down at it, and a
/// screen canvas over the plan.
class HideUnderControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        const glm::quat lookDown = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
        Engine::Object& eye = world.PersistentScene().CreateObject("Camera");
        eye.GetTransform().SetPose({0.0f, 100.0f, 0.0f}, lookDown);
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.isMain = true;
        camera.projection = Engine::Camera::Projection::Orthographic;
        camera.orthographicSize = 600.0f;
        camera.farClip = 400.0f;

        name.AddComponent<Engine::RectTransform>().SetSize({560.0f, 60.0f});
        name.AddComponent<Engine::Canvas>().mode = Engine::Canvas::Mode::World;
        name.GetTransform().SetPose({0.0f, 0.0f, 0.0f}, lookDown);
        Engine::Object& label = name.AddChild("Label");
        label.AddComponent<Engine::RectTransform>().Stretch();
        label.AddComponent<Engine::Text>().text = "Meadowside";
        name.AddComponent<HideUnderControls>().fadeTime = 0.0f;

        screen.AddComponent<Engine::Canvas>();
        screen.AddComponent<Engine::RectTransform>().Stretch();
    }
    void TearDown() override { Engine::ResetGlobals(); }

    /// A box on the screen canvas, centred on the screen's middle plus `offset` units.
    Engine::UiImage& Box(glm::vec2 size, glm::vec2 offset, Engine::UiImage::Type type, float alpha) {
        Engine::Object& o = screen.AddChild("Box");
        auto& rect = o.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(offset);
        auto& image = o.AddComponent<Engine::UiImage>();
        image.type = type;
        image.colour = {0.06f, 0.1f, 0.18f, alpha};
        return image;
    }
    float Shown() {
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);
        }
        auto group = name.GetComponent<Engine::CanvasGroup>();
        return group ? group->alpha : 1.0f;
    }

    Engine::World world;
    Engine::Object& name = world.PersistentScene().CreateObject("District_Meadowside_Name");
    Engine::Object& screen = world.PersistentScene().CreateObject("Screen");
};

// A name half under a menu's panel reads as a mistake, and one under a see-through panel shows through it; a plain
// dimming over the whole screen only darkens the plan, and a panel that stands elsewhere is no cover.
TEST_F(HideUnderControlsTest, TheNameGivesWayToAPanelOverItOnly) {
    ASSERT_FLOAT_EQ(Shown(), 1.0f) << "nothing over it";

    Engine::UiImage& dimming = Box({4000.0f, 4000.0f}, {}, Engine::UiImage::Type::Simple, 0.6f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f) << "under a dimming";

    Engine::UiImage& panel = Box({400.0f, 400.0f}, {-700.0f, 0.0f}, Engine::UiImage::Type::Sliced, 0.9f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f) << "beside a panel";

    panel.Owner().GetComponent<Engine::RectTransform>()->SetAnchoredPosition({-300.0f, 0.0f});
    EXPECT_FLOAT_EQ(Shown(), 0.0f) << "half under a panel";

    panel.Owner().SetActive(false);
    dimming.Owner().SetActive(false);
    EXPECT_FLOAT_EQ(Shown(), 1.0f) << "back once the panel has gone";
}

// A name that the screen's right edge cuts to "Meadows" gives way as under a panel, and comes back once whole.
TEST_F(HideUnderControlsTest, TheNameGivesWayToTheScreensEdge) {
    const float halfView = 600.0f * Engine::Camera::Main()->Aspect();
    name.GetTransform().SetPosition({halfView, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Shown(), 0.0f) << "cut by the edge";
    name.GetTransform().SetPosition({halfView - 400.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Shown(), 1.0f) << "whole again";
}

// Of its places the name takes the first that is clear of the stops' names on the map and of the screen's panels,
// and gives way where none is.
TEST_F(HideUnderControlsTest, TheNameTakesTheFirstPlaceThatNothingCovers) {
    Engine::Object& stops = world.PersistentScene().CreateObject("Stops");
    auto stopName = [&](glm::vec3 at) {
        Engine::Object& stop = stops.AddChild("Name");
        stop.AddComponent<Engine::RectTransform>().SetSize({300.0f, 60.0f});
        stop.AddComponent<Engine::Canvas>().mode = Engine::Canvas::Mode::World;
        stop.GetTransform().SetPose(at, name.GetTransform().Rotation());
        Engine::Object& label = stop.AddChild("Label");
        label.AddComponent<Engine::RectTransform>().Stretch();
        label.AddComponent<Engine::Text>().text = "Meadow Road";
    };
    const std::vector<glm::vec3> places{{0.0f, 0.0f, 0.0f}, {500.0f, 0.0f, 0.0f}, {-500.0f, 0.0f, 0.0f}};
    auto& placement = name.AddComponent<MapNamePlacement>();
    placement.names.push_back({Engine::Ref<Engine::Object>(name), places});
    placement.avoid = {Engine::Ref<Engine::Object>(stops)};
    auto standsAt = [&] {
        return glm::distance(name.GetTransform().Position(), places[placement.names[0].at]) < 1.0f ? placement.names[0].at : 99u;
    };
    ASSERT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(standsAt(), 0u) << "nothing over its first place";

    stopName({60.0f, 0.0f, 20.0f});
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(standsAt(), 1u) << "a stop's name over the first";

    // A panel over the second, on a screen as large as the canvas: the view is 1200 m high.
    Engine::Camera::SetScreenSize({1920, 1080});
    Box({400.0f, 400.0f}, {500.0f * 1080.0f / 1200.0f, 0.0f}, Engine::UiImage::Type::Sliced, 0.9f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(standsAt(), 2u);

    stopName({-520.0f, 0.0f, -30.0f});
    EXPECT_FLOAT_EQ(Shown(), 0.0f) << "covered wherever it may stand";
}

// A stop's name stands right of its sign, and goes to the left where on the right it would cover the next stop's
// sign or run off the screen.
TEST_F(HideUnderControlsTest, AStopsNameTakesTheSideOfItsSignThatIsClear) {
    name.SetActive(false);
    Engine::Object& stops = world.PersistentScene().CreateObject("Stops");
    stops.AddComponent<MapStopNameSides>();
    auto marker = [&](float x) -> Engine::RectTransform& {
        Engine::Object& sign = stops.AddChild("StopGroupMarker");
        sign.AddComponent<Engine::RectTransform>().SetSize({48.0f, 48.0f});
        sign.AddComponent<Engine::Canvas>().mode = Engine::Canvas::Mode::World;
        sign.GetTransform().SetPose({x, 0.0f, 0.0f}, name.GetTransform().Rotation());
        Engine::Object& pill = sign.AddChild("Name");
        auto& rect = pill.AddComponent<Engine::RectTransform>();
        rect.Place({1.0f, 0.5f}, {300.0f, 40.0f}, {8.0f, 0.0f});
        rect.SetPivot({0.0f, 0.5f});
        pill.AddComponent<Engine::UiImage>();
        return rect;
    };
    Engine::RectTransform& first = marker(-100.0f);
    Engine::RectTransform& second = marker(100.0f);
    auto onLeft = [](const Engine::RectTransform& pill) { return pill.Pivot().x > 0.5f; };
    Shown();
    EXPECT_TRUE(onLeft(first)) << "on the right it covered the next stop's sign";
    EXPECT_FALSE(onLeft(second));

    second.Owner().ParentPointer()->GetTransform().SetPosition({600.0f * Engine::Camera::Main()->Aspect() - 100.0f, 0.0f, 0.0f});
    Shown();
    EXPECT_TRUE(onLeft(second)) << "at the screen's right edge";
}

}  // namespace
