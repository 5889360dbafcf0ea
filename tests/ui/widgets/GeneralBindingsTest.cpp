#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/GeneralBindings.h"

namespace {

using namespace Taviq::Kelvor;

TEST(GeneralBindings, AHiddenPanelOpensAfterEnoughQuickTaps) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& panel = world.PersistentScene().CreateObject("debug panel", false);
    Engine::Object& logo = world.PersistentScene().CreateObject("logo");
    logo.AddComponent<Engine::RectTransform>();
    auto& button = logo.AddComponent<Engine::Button>();
    auto& counter = logo.AddComponent<BindButton_ToggleCounter>();
    counter.toggleList = {Engine::Ref<Engine::Object>(panel)};
    counter.clicksRequired = 5;
    counter.resetTime = 2.0f;
    auto tap = [&](float secondsAfter) {
        button.OnSubmit();
        for (long i = 0; i < std::lround(secondsAfter * 10.0f); ++i) {
            world.Tick(0.1f);
        }
    };
    world.Tick(0.1f);
    for (int i = 0; i < 4; ++i) {
        tap(0.5f);
    }
    tap(2.5f);  // the fifth in time, then a long pause
    EXPECT_TRUE(panel.ActiveSelf());
    for (int i = 0; i < 4; ++i) {
        tap(0.5f);
    }
    EXPECT_TRUE(panel.ActiveSelf()) << "the pause started the count again";
    tap(0.5f);
    EXPECT_FALSE(panel.ActiveSelf());
    tap(0.5f);
    EXPECT_TRUE(panel.ActiveSelf()) << "a sixth tap in time switches back";
    Engine::ResetGlobals();
}

TEST(GeneralBindings, PlatformElementsShowOnlyOnTheirPlatforms) {
    using Platform = PlatformHelper::Platform;
    struct Case {
        Platform mask;
        bool shown;
    };
    for (Case c : {Case{Platform::PC, true},
                   Case{static_cast<Platform>(static_cast<int32_t>(Platform::Android) | static_cast<int32_t>(Platform::IOS)), false}}) {
        Engine::Time::Reset();
        Engine::World world;
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        Engine::Object& element = world.PersistentScene().CreateObject("element");
        Engine::Object& holder = world.PersistentScene().CreateObject("holder", false);
        auto& binding = holder.AddComponent<BindActive_Platform>();
        binding.target = Engine::Ref<Engine::Object>(element);
        binding.platformMask = c.mask;
        holder.SetActive(true);
        world.Tick(0.1f);
        EXPECT_EQ(element.ActiveSelf(), c.shown) << static_cast<int32_t>(c.mask);
        Engine::ResetGlobals();
    }
}

}  // namespace
