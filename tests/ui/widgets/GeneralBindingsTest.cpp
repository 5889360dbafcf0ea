/*
 * Exercises three bindings in small worlds built by hand: a tap counter that toggles a panel, a
 * platform filter that shows or hides an element, and a quit button that asks first. Presses are
 * made by calling OnSubmit on the button, and time passes only through world ticks. The quit test
 * also needs a popup manager registered as an external before its button is activated, and takes
 * it out again at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/BindBase.h"
#include "ui/PopupManager.h"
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
    // Gaps of 0.5 s stay inside the 2 s reset time, so the taps add up to five; the 2.5 s that
    // follow exceed it.
    tap(2.5f);  // the fifth in time, then a long pause
    EXPECT_TRUE(panel.ActiveSelf());
    for (int i = 0; i < 4; ++i) {
        tap(0.5f);
    }
    EXPECT_TRUE(panel.ActiveSelf()) << "the pause started the count again";
    tap(0.5f);
    EXPECT_FALSE(panel.ActiveSelf());
    // Reaching five does not clear the count. Were it cleared, this tap would be the first of a
    // new five and the panel would stay hidden.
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
    // The mask is a set of bits, and a scoped enum has no | of its own, hence the casts. The
    // expected results hold where the tests run as PC: the first mask contains it, the second
    // names only Android and IOS.
    for (Case c : {Case{Platform::PC, true},
                   Case{static_cast<Platform>(static_cast<int32_t>(Platform::Android) | static_cast<int32_t>(Platform::IOS)), false}}) {
        Engine::Time::Reset();
        Engine::World world;
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        Engine::Object& element = world.PersistentScene().CreateObject("element");
        // The binding sits on an object apart from its target, so hiding the element does not
        // switch off the binding too. The holder stays inactive until target and mask are set.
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

TEST(GeneralBindings, AQuitButtonThatAsksFirstQuitsOnlyOnYesAndAsksOneQuestionAtATime) {
    Engine::Time::Reset();
    Engine::World world;
    // The manager keeps a pointer to this template, so it has to live as long as popups are opened
    // from it.
    Engine::Template question("Question", [](Engine::Object& root) { root.AddComponent<GenericPopup>(); });
    auto& popups = world.PersistentScene().CreateObject("popups").AddComponent<PopupManager>();
    popups.icons.resize(3);
    popups.genericPopup = &question;
    Taviq::Bindings::BindBase::SetExternal<PopupManager>(popups);
    Engine::Object& quit = world.PersistentScene().CreateObject("quit", false);
    quit.AddComponent<Engine::RectTransform>();
    auto& button = quit.AddComponent<Engine::Button>();
    quit.AddComponent<BindButton_QuitGame>().askFirst = true;
    quit.SetActive(true);
    // Ticks one frame so that a queued question can open, then returns its info, or null when no
    // popup is found.
    auto shown = [&]() -> std::shared_ptr<GenericPopupInfo> {
        world.Tick(0.1f);
        auto popup = world.FindComponent<GenericPopup>();
        return popup ? popup->Info() : nullptr;
    };
    world.Tick(0.1f);

    // Both presses come before any tick, so the second meets a question that is still queued and
    // not yet on screen.
    button.OnSubmit();
    button.OnSubmit();
    EXPECT_EQ(popups.QueuedCount(), 1u) << "a second press while the question is open asks nothing more";
    auto asked = shown();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Buttons.size(), 2u);
    asked->CancelCallback();
    // Lets go of the test's own share of the info, so that the pointer read after the next press
    // can only come from a new lookup.
    asked.reset();
    world.Tick(0.1f);  // the answered popup goes at the frame's end
    EXPECT_FALSE(Engine::App::IsQuitting()) << "no keeps the game running";

    button.OnSubmit();
    asked = shown();
    ASSERT_TRUE(asked) << "asked again once answered";
    EXPECT_FALSE(Engine::App::IsQuitting());
    // Quitting is expected straight from the callback, with no tick in between.
    asked->AcceptCallback();
    EXPECT_TRUE(Engine::App::IsQuitting());
    // The registration is not tied to this world's lifetime, so it is withdrawn while the manager
    // still exists.
    Taviq::Bindings::BindBase::ClearExternal<PopupManager>();
    Engine::ResetGlobals();
}

}  // namespace
