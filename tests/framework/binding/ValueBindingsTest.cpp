/*
 * Runs the value bindings inside a small world and checks what they do to their targets:
 * visibility, toggles, buttons, progress bars and sprites. Small subclasses at the top feed each
 * binding from a plain field and count or store what comes back. The tests build an object
 * inactive, add its components, then activate it, and let time pass through Frames, where one
 * frame is 0.1 seconds. Timing matters in the tests for leaving animations and for repeated taps.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"
#include "framework/binding/InOutAnimation.h"
#include "framework/binding/ValueBindings.h"

namespace {

using namespace Taviq::Bindings;

// Show stores the flag before calling Evaluate, since the evaluation reads it back through
// IsVisible.
class Shown : public BindActive {
public:
    bool visible = true;
    void Show(bool value) {
        visible = value;
        Evaluate();
    }

protected:
    void BindData() override {}
    bool IsVisible() override { return visible; }
};

// OnToggleChanged stores the new value in on, so GetIsOn agrees with the toggle afterwards, and it
// counts the changes reported to the binding.
class Switch : public BindToggle {
public:
    bool on = false;
    int changes = 0;

protected:
    void BindData() override {}
    bool GetIsOn() override { return on; }
    void OnToggleChanged(bool value) override {
        on = value;
        ++changes;
    }
};

// An empty optional stands for having no sprite to show, which is also the state the binding
// starts in.
class Sticker : public BindSprite {
public:
    std::optional<Engine::Sprite> shown;
    void Show(std::optional<Engine::Sprite> value) {
        shown = std::move(value);
        Evaluate();
    }

protected:
    void BindData() override {}
    std::optional<Engine::Sprite> Sprite() override { return shown; }
};

// The clock is reset before each test so that durations start from the same point. The updater has
// to exist in the scene before any binding is ticked. The globals are reset in TearDown, while the
// world member is still alive.
class ValueBindings : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<BindBaseUpdater>();
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(0.1f);
        }
    }
    Engine::World world;
};

TEST_F(ValueBindings, ATargetShownAgainWhileLeavingEndsShown) {
    Engine::Object& panel = world.PersistentScene().CreateObject("panel");
    panel.AddComponent<InOutAnimation_Alpha_Curve_Simple>().outSeconds = 0.5f;
    Engine::Object& holder = world.PersistentScene().CreateObject("holder", false);
    auto& binding = holder.AddComponent<Shown>();
    binding.target = Engine::Ref<Engine::Object>::Of(panel);
    holder.SetActive(true);
    EXPECT_TRUE(panel.ActiveSelf());
    Frames(1);
    binding.Show(false);
    // Two frames are 0.2 of the 0.5 seconds of leaving, so the panel is caught halfway out.
    Frames(2);
    ASSERT_TRUE(InOutAnimation::IsPlayingOut(&panel));
    binding.Show(true);
    // Ten frames last one second, longer than the leaving animation, so a hide left over from the
    // earlier request would have shown itself by now.
    Frames(10);
    EXPECT_TRUE(panel.ActiveSelf());

    binding.SetEnabled(false);
    Frames(10);
    EXPECT_FALSE(panel.ActiveSelf()) << "a disabled binding hides its target";
}

TEST_F(ValueBindings, WritingAToggleFromTheDataIsNoChangeOfThePlayer) {
    Engine::Object& object = world.PersistentScene().CreateObject("toggle", false);
    auto& toggle = object.AddComponent<Engine::Toggle>();
    auto& binding = object.AddComponent<Switch>();
    object.SetActive(true);
    Frames(1);
    binding.on = true;
    // The data changed without the binding being told, so it is asked to read it again. The toggle
    // must follow without OnToggleChanged being called.
    binding.ForceUpdate(object);
    Frames(1);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(binding.changes, 0);
    toggle.SetIsOn(false);  // as a tap would
    Frames(1);
    EXPECT_EQ(binding.changes, 1);
    EXPECT_FALSE(binding.on);
}

// OnSelect sets selected itself, so later taps find the line already selected and can lead to
// OnClick.
class RouteLine : public BindSelectableButton {
public:
    bool selected = false;
    int selects = 0;
    int opens = 0;

protected:
    void BindData() override {}
    bool IsSelected() override { return selected; }
    void OnSelect() override {
        ++selects;
        selected = true;
    }
    void OnClick() override { ++opens; }
};

TEST_F(ValueBindings, ALineIsSelectedByTheFirstTapAndOpenedByALaterOne) {
    Engine::Object& object = world.PersistentScene().CreateObject("line", false);
    auto& button = object.AddComponent<Engine::Button>();
    auto& line = object.AddComponent<RouteLine>();
    object.SetActive(true);
    Frames(1);
    button.OnSubmit();
    EXPECT_EQ(line.selects, 1);
    EXPECT_EQ(line.opens, 0) << "the first tap only selects";
    world.Tick(0.1f);
    button.OnSubmit();
    EXPECT_EQ(line.opens, 0) << "too soon after the selection";
    // This brings the time since the selection to 0.3 seconds; the tap at 0.1 seconds was ignored.
    world.Tick(0.2f);
    button.OnSubmit();
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.selects, 1);
}

class Fuel : public BindProgress {
public:
    float value = 0.0f;
    void Show(float v) {
        value = v;
        Evaluate();
    }

protected:
    void BindData() override {}
    float Value() override { return value; }
};

TEST_F(ValueBindings, ABarTakesItsShareOfTheFullWidthRoundedHalfToEven) {
    Engine::Object& object = world.PersistentScene().CreateObject("fuel", false);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.Place({0.0f, 0.0f}, {101.0f, 20.0f});
    auto& bar = object.AddComponent<Fuel>();
    object.SetActive(true);
    // Half of 101 is 50.5, which rounds to the even 50, and 0.505 gives about 51.005, so 51. The
    // full value comes after narrower ones, so it reaches 101 only if the share is taken from the
    // original width and not from the current one.
    for (auto [value, width] : {std::pair{0.5f, 50.0f}, std::pair{0.505f, 51.0f}, std::pair{1.0f, 101.0f}, std::pair{0.0f, 0.0f}}) {
        bar.Show(value);
        Frames(1);
        EXPECT_FLOAT_EQ(rect.SizeDelta().x, width) << value;
        EXPECT_FLOAT_EQ(rect.SizeDelta().y, 20.0f);
    }
}

}  // namespace

TEST_F(ValueBindings, ASpriteStandsInTheWorldAtItsNativeSizeAndLeavesWithItsBinding) {
    Engine::Object& sign = world.PersistentScene().CreateObject("sign", false);
    auto& renderer = sign.AddComponent<Engine::SpriteRenderer>();
    auto& binding = sign.AddComponent<Sticker>();
    sign.SetActive(true);
    // The test adds no canvas itself; one must be there once the object has been activated.
    auto canvas = sign.GetComponent<Engine::Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->mode, Engine::Canvas::Mode::World);
    // Counts indices, not triangles, which is enough because the checks only compare with zero.
    auto drawnTriangles = [&] { return Engine::UiSystem::Of(world).BuildDrawList().indices.size(); };
    Frames(1);
    EXPECT_EQ(drawnTriangles(), 0U) << "no sprite draws nothing, not a white square";

    binding.Show(Engine::Sprite::Of(std::make_shared<Engine::Bitmap>(64, 32), 32.0f));
    Frames(1);
    // 64 by 32 pixels at 32 pixels per unit make 2 by 1 units.
    EXPECT_EQ(sign.GetComponent<Engine::RectTransform>()->Size(), glm::vec2(2.0f, 1.0f));
    EXPECT_GT(drawnTriangles(), 0U);

    binding.SetEnabled(false);
    // No frame runs in between, so disabling must clear the sprite at once.
    EXPECT_FALSE(renderer.GetSprite().IsValid());
    EXPECT_EQ(drawnTriangles(), 0U);
}
