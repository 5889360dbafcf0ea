/*
 * Drives three visual effects with hand-fed time and reads back what they write: frame numbers in
 * a material, an image's alpha, and panel positions with their group's alpha. The frame controller
 * stands alone and advances by its own Update, while the flash and the sliding panels live in a
 * World and move in ticks of 0.1 s. Those two are created inactive, filled in and only then
 * activated. Both tests reset the time before building their world, so neither starts from
 * another's clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/Fades.h"

namespace {

using namespace Taviq::Kelvor;

TEST(FramedAnimations, FramesFollowTimeAndHoldTheLastOne) {
    auto material = std::make_shared<Engine::Material>(Engine::Shading::Unlit);
    FramedAnimationController splash({{"idle", 0, 5.0f, 2}, {"splat", 1, 20.0f, 10}}, material);
    splash.PlayAnimation("splat");
    EXPECT_EQ(material->GetFloat("_AnimState"), 1.0f);
    splash.Update(0.25f);
    EXPECT_FLOAT_EQ(material->GetFloat("_CurrentAnimationFrame"), 5.0f);
    EXPECT_TRUE(splash.CurrentAnimationRunning());
    // By now 0.75 s have passed, which at 20 frames a second would be frame 15; ten frames end at
    // index 9, so that one is held and the animation no longer counts as running.
    splash.Update(0.5f);
    EXPECT_FLOAT_EQ(material->GetFloat("_CurrentAnimationFrame"), 9.0f);
    EXPECT_FALSE(splash.CurrentAnimationRunning());

    // The second argument starts it paused. Running at 5 frames a second, the two-frame idle would
    // have reached frame 1 within the next second.
    splash.PlayAnimation(0, true);
    splash.Update(1.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_CurrentAnimationFrame"), 0.0f) << "paused";
    EXPECT_EQ(splash.CurrentAnimationKey(), "idle");
}

TEST(FramedAnimations, EveryIndexThatNamesNoAnimationIsRefused) {
    FramedAnimationController splash({{"splat", 0, 20.0f, 10}}, std::make_shared<Engine::Material>(Engine::Shading::Unlit));
    splash.PlayAnimation(0);
    // With a single entry only index 0 is valid, so 1 is the first past the end and -1 the first
    // below the start.
    for (int index : {-1, -2, -100, 1, 7}) {
        EXPECT_THROW(splash.PlayAnimation(index), std::invalid_argument) << index;
    }
    EXPECT_THROW(splash.PlayAnimation("missing"), std::invalid_argument);
    EXPECT_EQ(splash.CurrentAnimationIndex(), 0) << "a refused request changes nothing";
}

TEST(Fades, AFlashWaitsFadesInRealTimeAndHidesItself) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& flash = world.PersistentScene().CreateObject("flash", false);
    flash.AddComponent<Engine::RectTransform>();
    auto& image = flash.AddComponent<Engine::UiImage>();
    auto& fade = flash.AddComponent<EnableFadeOut>();
    fade.waitBeforeFadeSeconds = 0.5f;
    fade.fadeTimeSeconds = 2.0f;
    flash.SetActive(true);
    EXPECT_FALSE(flash.ActiveSelf()) << "hidden until it is shown";
    Engine::Time::SetScale(0.0f);  // a paused game still fades
    // The first activation ended with the object switched off again; this second one is what
    // starts the wait and the fade.
    flash.SetActive(true);
    auto run = [&](float seconds) {
        // Rounding to whole ticks keeps a float product just under an integer from losing one.
        for (long i = 0; i < std::lround(seconds * 10.0f); ++i) {
            world.Tick(0.1f);
        }
    };
    run(0.5f);
    EXPECT_FLOAT_EQ(image.colour.a, 1.0f);
    // Half of the 2 s fade. One tick is worth 0.05 of alpha, so the tolerance lets the fade be one
    // tick early or late.
    run(1.0f);
    EXPECT_NEAR(image.colour.a, 0.5f, 0.051f);
    EXPECT_TRUE(flash.ActiveSelf());
    run(1.1f);
    EXPECT_FALSE(flash.ActiveSelf());
    Engine::ResetGlobals();
}

TEST(Fades, PanelsSlideToTheirEdgesByTheClipsValueAndAreSwitchedOffWhenGone) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& menu = world.PersistentScene().CreateObject("menu", false);
    menu.AddComponent<Engine::RectTransform>();
    auto& group = menu.AddComponent<Engine::CanvasGroup>();
    struct Case {
        const char* name;
        glm::vec2 anchor, away;
    };
    // The way out follows from the anchor. The left panel sits in the bottom left corner, at an
    // edge on both axes, and is expected to leave sideways, not downwards.
    const Case cases[] = {
        {"left", {0.0f, 0.0f}, {-1, 0}}, {"right", {1.0f, 0.5f}, {1, 0}}, {"top", {0.5f, 1.0f}, {0, 1}}, {"bottom", {0.5f, 0.0f}, {0, -1}}};
    for (const Case& c : cases) {
        auto& rect = menu.AddChild(c.name).AddComponent<Engine::RectTransform>();
        rect.SetAnchors(c.anchor, c.anchor);
        rect.SetAnchoredPosition({10.0f, 20.0f});
    }
    auto clip = std::make_shared<Engine::Clip>();
    // The curve moves no panel itself: it raises a value called SlideIn from 0 to 1 over one
    // second, and the slide turns that value into positions and alpha.
    clip->curves.push_back({"", Engine::Channel::Value, "SlideIn", Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}})});
    auto& player = menu.AddComponent<Engine::ClipPlayer>();
    player.AddClip(clip, "SlideIn");
    auto& slide = menu.AddComponent<SlideInFromEdges>();
    slide.distance = 100.0f;
    menu.SetActive(true);
    player.Play("SlideIn");
    auto run = [&](float seconds) {
        for (long i = 0; i < std::lround(seconds * 10.0f); ++i) {
            world.Tick(0.1f);
        }
    };
    run(0.5f);
    ASSERT_NEAR(slide.Shown(), 0.5f, 0.11f);
    // With 0.5 shown, 50 of the 100 units are left to travel, so the left panel stands at (-40,
    // 20) instead of its resting place (10, 20).
    const float away = 100.0f * (1.0f - slide.Shown());
    for (const Case& c : cases) {
        auto rect = menu.FindChild(c.name)->GetComponent<Engine::RectTransform>();
        EXPECT_NEAR(glm::distance(rect->AnchoredPosition(), glm::vec2(10.0f, 20.0f) + c.away * away), 0.0f, 0.01f) << c.name;
    }
    EXPECT_NEAR(group.alpha, slide.Shown(), 1e-6f) << "it fades as it slides";
    EXPECT_TRUE(group.interactable) << "coming in, it takes a press at once";
    run(1.0f);
    EXPECT_EQ(menu.FindChild("left")->GetComponent<Engine::RectTransform>()->AnchoredPosition(), glm::vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);

    // The same clip run backwards takes the value from 1 down to 0, so leaving needs no clip of
    // its own.
    player.State("SlideIn")->speed = -1.0f;
    player.State("SlideIn")->playing = true;
    run(0.5f);
    EXPECT_FALSE(group.interactable) << "no presses while it goes";
    // Together with the 0.5 s before, this makes 1.2 s, two ticks more than the clip lasts.
    run(0.7f);
    EXPECT_FALSE(menu.FindChild("top")->ActiveSelf()) << "gone, it leaves the focus to what stays";
    Engine::ResetGlobals();
}

}  // namespace
