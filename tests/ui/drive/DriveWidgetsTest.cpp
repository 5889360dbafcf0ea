/*
 * Checks the bus HUD's text formatting, drawers and toggle lookup, and the scrolling destination
 * display. The display tests share a fixture that publishes a gameplay manager, puts a display on
 * a bus object and advances time in ticks of a sixtieth of a second. Route events raised on that
 * manager reach the display because it is registered there as a module. Tests that build a world
 * reset the clock first and the globals at the end, so that no state passes to the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drive/GameplayManager.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/BindBase.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "ui/drive/Hud.h"
#include "ui/drive/ScrollText.h"

namespace {

using namespace Taviq::Kelvor;

// The input is in metres per second: 13.9 × 3.6 = 50.04 gives "50" and -2 × 3.6 = -7.2 gives "-7".
// Creeping backwards at -0.036 km/h must read "0" and not "-0".
TEST(Hud, SpeedAndTimeAreWrittenForPlayers) {
    EXPECT_EQ(Hud::FormatSpeed(13.9f), "50");
    EXPECT_EQ(Hud::FormatSpeed(-2.0f), "-7");
    EXPECT_EQ(Hud::FormatSpeed(-0.01f), "0");
    // The stop's clock: two digits each, a minus and a blank once a whole second late; past an hour the minutes
    // count on, to 99.
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions are cut toward zero on both sides, so 3.9 shows 3 and -3.4 shows 3 with a minus.
    // -0.4 has no whole second and gets no sign. 3725 is 62 × 60 + 5, and a million seconds stops
    // at the largest value two digits can show.
    for (Case c :
         {Case{65.0f, "01 : 05"}, Case{-65.0f, "- 01 : 05"}, Case{0.0f, "00 : 00"}, Case{3.9f, "00 : 03"}, Case{-3.4f, "- 00 : 03"},
          Case{-0.4f, "00 : 00"}, Case{-1.0f, "- 00 : 01"}, Case{3725.0f, "62 : 05"}, Case{1.0e6f, "99 : 59"}}) {
        EXPECT_EQ(Hud::FormatRemaining(c.seconds), c.shown) << c.seconds;
    }
}

TEST(Hud, OneDrawerIsOpenAtATime) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("Hud", false);
    auto& hud = root.AddComponent<Hud>();
    Engine::Object& drawerRoot = root.AddChild("Drawers");
    hud.drawerRoot = drawerRoot.AddComponent<Engine::RectTransform>();
    hud.drawerRootMovement = {0.0f, 140.0f};
    auto makeDrawer = [&](const char* name) -> HudDrawer& {
        Engine::Object& o = drawerRoot.AddChild(name);
        o.AddComponent<Engine::RectTransform>();
        auto& drawer = o.AddComponent<HudDrawer>();
        drawer.toggle = o.AddComponent<Engine::Toggle>();
        drawer.Container = Engine::Ref<Engine::Object>(o.AddChild("Content"));
        return drawer;
    };
    HudDrawer& first = makeDrawer("First");
    HudDrawer& second = makeDrawer("Second");
    // The drawers and their toggles must exist before this call, and the root is still inactive,
    // so nothing runs on a half-built tree.
    hud.Assemble();
    root.SetActive(true);
    world.Tick(0.02f);
    EXPECT_FALSE(first.Open());
    EXPECT_FALSE(first.Container->ActiveSelf());

    first.toggle->SetIsOn(true);
    EXPECT_TRUE(first.Open());
    // The shared root moves by drawerRootMovement while a drawer is open, and the last check
    // expects it back at 0.
    EXPECT_FLOAT_EQ(hud.drawerRoot->AnchoredPosition().y, 140.0f);
    second.toggle->SetIsOn(true);
    EXPECT_TRUE(second.Open());
    EXPECT_FALSE(first.Open());
    EXPECT_FALSE(first.toggle->IsOn());
    // Switching off the toggle of the open drawer closes it without opening another, so OpenDrawer
    // has nothing to return.
    second.toggle->SetIsOn(false);
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(hud.OpenDrawer(), nullptr);
    EXPECT_FLOAT_EQ(hud.drawerRoot->AnchoredPosition().y, 0.0f);
    Engine::ResetGlobals();
}

TEST(Hud, TogglesAreFoundByTheEndOfTheirControlPath) {
    EXPECT_EQ(Hud::ToggleBindOf("IndicatorLeft"), Hud::HudToggleBind::IndicatorLeft);
    EXPECT_EQ(Hud::ToggleBindOf("Radio"), Hud::HudToggleBind::Radio);
    // "Count" is treated like an unknown word such as "Horn": both give None.
    EXPECT_EQ(Hud::ToggleBindOf("Count"), Hud::HudToggleBind::None);
    EXPECT_EQ(Hud::ToggleBindOf("Horn"), Hud::HudToggleBind::None);
}

/// A destination display on a bus of its own, with the gameplay manager published.
struct DisplayFixture {
    Engine::World world;
    GameplayManager gameplay;
    Engine::Object* busObject = nullptr;
    ScrollText* display = nullptr;
    Engine::Text* name = nullptr;

    explicit DisplayFixture(std::string text = "") {
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        // The manager is published before the display is created, so that the display can register
        // with it when it starts.
        Taviq::Bindings::BindBase::SetExternal(gameplay);
        // The bus stays inactive until the display's texts are set, so its start already sees the
        // name to show.
        busObject = &world.PersistentScene().CreateObject("Bus", false);
        Engine::Object& label = busObject->AddChild("Name");
        name = &label.AddComponent<Engine::Text>();
        display = &busObject->AddComponent<ScrollText>();
        display->stopTexts = {Engine::Ref<Engine::Text>(*name)};
        display->overrideStop = std::move(text);
        busObject->SetActive(true);
        world.Tick(1.0f / 60.0f);
    }
    // A destructor's body runs before the members are destroyed, so the globals are reset while
    // the world and the manager still exist.
    ~DisplayFixture() { Engine::ResetGlobals(); }
    void Wait(float seconds) {
        // Rounding to whole ticks keeps a float error from dropping one: 2.5 seconds is 150 ticks.
        for (long i = 0; i < std::lround(seconds * 60.0f); ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
};

TEST(ScrollText, ALongNameScrollsOneCharacterASecondAndWrapsSeamlessly) {
    DisplayFixture f("Harbour Market Hall!");  // 20 characters
    // The window is 12 characters wide, and 20 characters plus one joining blank make a round of
    // 21 steps. Offset 20 therefore shows the blank followed by the first 11 letters, and step 21
    // is the start again.
    ASSERT_EQ(f.name->text, "Harbour Mark");
    f.Wait(1.0f);
    EXPECT_EQ(f.name->text, "arbour Marke");
    f.Wait(19.0f);
    EXPECT_EQ(f.name->text, " Harbour Mar") << "the window at 20: a blank and the start again";
    f.Wait(1.0f);
    EXPECT_EQ(f.name->text, "Harbour Mark");

    // Five characters fit the window, so this name stands still.
    DisplayFixture shortName("Depot");
    shortName.Wait(3.0f);
    EXPECT_EQ(shortName.name->text, "Depot");
}

TEST(ScrollText, ALongNameRestsAtItsStartEachTimeRound) {
    DisplayFixture f("Harbour Market Hall!");
    f.display->restAtStart = 2.0f;
    // With 2 seconds of rest the first step comes at 3 seconds, so 2.5 still shows the start and
    // 3.5 shows offset 1. The half second keeps the checks clear of the moments at which the text
    // steps.
    f.Wait(2.5f);
    EXPECT_EQ(f.name->text, "Harbour Mark") << "it is read from its first letter before it moves";
    f.Wait(1.0f);
    EXPECT_EQ(f.name->text, "arbour Marke");
    f.Wait(19.0f);
    EXPECT_EQ(f.name->text, " Harbour Mar");
    f.Wait(1.0f);  // the start has come round again
    EXPECT_EQ(f.name->text, "Harbour Mark");
    // The start came round at 23 seconds and the next step is due at 26. This check falls at 25.5
    // and the following one at 26.5, which shows that the rest applies to later rounds too.
    f.Wait(2.0f);
    EXPECT_EQ(f.name->text, "Harbour Mark");
    f.Wait(1.0f);
    EXPECT_EQ(f.name->text, "arbour Marke");
}

TEST(ScrollText, ADestroyedDisplayIsNeitherCalledNorLeftListening) {
    DisplayFixture f;
    ASSERT_EQ(f.gameplay.ModuleCount(), 1);
    Route record;
    record.RouteNumber = "7";
    auto empty = std::make_shared<BusRoute>(std::vector<Engine::Ref<BusStop>>{}, Engine::Ref<Bus>(), record, BusRoute::Services{});
    f.gameplay.RaiseEvent(GameplayEvent::BusSpawn, {}, empty);
    EXPECT_EQ(f.display->PlayerRoute(), nullptr) << "a route without stops is not followed";
    Engine::Object& stopObject = f.world.PersistentScene().CreateObject("Stop");
    auto& stop = stopObject.AddComponent<BusStop>();
    auto route = std::make_shared<BusRoute>(std::vector<Engine::Ref<BusStop>>{Engine::Ref<BusStop>(stop)}, Engine::Ref<Bus>(), record,
                                            BusRoute::Services{});
    Engine::Object& numberObject = f.busObject->AddChild("Number");
    // The number text is assigned after the display has started, and is filled in when the route
    // arrives.
    f.display->stopID = {numberObject.AddComponent<Engine::Text>()};
    f.gameplay.RaiseEvent(GameplayEvent::BusSpawn, {}, route);
    EXPECT_EQ(f.display->PlayerRoute(), route);
    EXPECT_EQ(f.display->stopID[0]->text, "7");
    // Following a route adds one listener to it. The test holds its own shared pointer, so the
    // route and its listener count outlive the display.
    ASSERT_EQ(route->OnStopChange.Count(), 1u);

    f.busObject->Destroy();
    // The counts are read after a tick, which gives the destruction time to run its clean-up.
    f.world.Tick(1.0f / 60.0f);
    EXPECT_EQ(f.gameplay.ModuleCount(), 0);
    EXPECT_EQ(route->OnStopChange.Count(), 0u) << "the display left the route";
    f.gameplay.RaiseEvent(GameplayEvent::BusSpawn, {}, route);  // must not reach the destroyed display
    f.gameplay.RaiseEvent(GameplayEvent::Clear, {}, {});
}

}  // namespace
