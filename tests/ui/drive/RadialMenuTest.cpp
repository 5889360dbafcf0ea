/*
 * Checks the radial menu: where its options lie, how the stick picks one, how presses, holds and
 * submenus behave, and what its configuration accepts. Most tests fill a RadialMenuConfig, hand it
 * to the fixture's menu with SetConfig and then call Show, after which the options can be read.
 * Stick angles run 90 degrees ahead of option angles, so a stick at 180 points at the option at
 * 90. The menu calls go through the Input context, and the results are read from the options or
 * from callbacks the test supplies.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/drive/RadialMenu.h"

namespace {

using namespace Taviq::Kelvor;
using Context = RadialMenu::OpenContext;

/// A canvas with a closed menu whose options are bare: a sector, a highlight and an "on" marker.
struct MenuFixture {
    Engine::World world;
    // Each option is copied from this template, so the references to its two child markers are set
    // here, where the children are made. The markers start inactive.
    Engine::Template option{"Option", [](Engine::Object& root) {
                                root.AddComponent<Engine::RectTransform>().SetSizeDelta({200.0f, 200.0f});
                                auto& o = root.AddComponent<RadialOption>();
                                Engine::Object& marker = root.AddChild("Selected", false);
                                Engine::Object& on = root.AddChild("Active", false);
                                o.selected = Engine::Ref<Engine::Object>(marker);
                                o.active = Engine::Ref<Engine::Object>(on);
                            }};
    RadialMenu* menu = nullptr;

    MenuFixture() {
        Engine::Time::Reset();
        Engine::Object& canvasObject = world.PersistentScene().CreateObject("Canvas");
        canvasObject.AddComponent<Engine::Canvas>();
        // The menu object starts inactive, and its fields are filled in before a test's Show opens
        // it.
        Engine::Object& menuObject = canvasObject.AddChild("Menu", false);
        menuObject.AddComponent<Engine::RectTransform>();
        Engine::Object& title = menuObject.AddChild("Title");
        menu = &menuObject.AddComponent<RadialMenu>();
        menu->selectetText = title.AddComponent<Engine::Text>();
        menu->optionContainer = Engine::Ref<Engine::Object>(menuObject);
        // One blueprint serves small rings, large rings and submenus, so the tests depend on
        // angles and state and not on the look of a ring.
        menu->blueprint4Options = menu->blueprint8Options = menu->blueprintSubmenu = &option;
        menu->soundPlayer = nullptr;
        world.Tick(0.02f);
    }
    // Runs before the members are destroyed, so the world is still there when the globals are
    // reset.
    ~MenuFixture() { Engine::ResetGlobals(); }
};

TEST(RadialMenu, RingsHaveAPowerOfTwoOfSlotsClockwiseFromTheOffset) {
    struct Case {
        int count;
        std::vector<float> angles;
    };
    // The count is rounded up to a power of two to get the step: 5 options use 8 slots of 45
    // degrees and 3 use 4 slots of 90. Option i lies at 90 - i × step, wrapped into 0 to 360, so
    // option 3 of 8 is at 90 - 135 = -45, which is 315. Unused slots stay empty at the end of the
    // ring.
    for (const Case& c : {Case{4, {90, 0, 270, 180}}, Case{8, {90, 45, 0, 315, 270, 225, 180, 135}}, Case{5, {90, 45, 0, 315, 270}},
                          Case{3, {90, 0, 270}}, Case{1, {90}}}) {
        // A fresh menu for each count, so that no options from the previous ring remain.
        MenuFixture f;
        auto config = std::make_shared<RadialMenuConfig>();
        for (int i = 0; i < c.count; ++i) {
            config->AddOption("o", "i", {});
        }
        f.menu->SetConfig(config);
        f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
        ASSERT_EQ(f.menu->Options().size(), c.angles.size());
        for (size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_FLOAT_EQ(f.menu->Options()[i]->Angle(), c.angles[i]) << c.count << " options, option " << i;
        }
    }
}

TEST(RadialMenu, TheStickHighlightsTheOptionInItsDirection) {
    MenuFixture f;
    auto config = std::make_shared<RadialMenuConfig>();
    for (int i = 0; i < 8; ++i) {
        config->AddOption("option " + std::to_string(i), "i", {});
    }
    f.menu->SetConfig(config);
    f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
    f.menu->AngleSelect(Context::Input, 90.0f, true);  // straight up: the option at 0 once the offset is off
    EXPECT_TRUE(f.menu->Options()[2]->Selected());
    EXPECT_EQ(f.menu->Title(), "option 2");
    // 180 less the offset is 90, the place of option 0. Selecting it must also clear the earlier
    // highlight, as one option is lit at a time.
    f.menu->AngleSelect(Context::Input, 180.0f, true);
    EXPECT_TRUE(f.menu->Options()[0]->Selected());
    EXPECT_FALSE(f.menu->Options()[2]->Selected());
}

TEST(RadialMenu, ShowKeepsTheCentreInsideTheSafeArea) {
    MenuFixture f;
    f.menu->saveArea = 100.0f;
    // An empty configuration is enough here, since the position does not depend on the options.
    f.menu->SetConfig(std::make_shared<RadialMenuConfig>());
    f.menu->Show(Context::Input, {20.0f, 2000.0f}, false);
    // Both coordinates lie outside the margin: x is raised from 20 to 100, and y is lowered from
    // 2000 to 980 on a canvas 1080 high.
    EXPECT_FLOAT_EQ(f.menu->MenuPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(f.menu->MenuPosition().y, 1080.0f - 100.0f);
}

TEST(RadialMenu, HidingWhileTheHornIsHeldLetsItGo) {
    MenuFixture f;
    auto config = std::make_shared<RadialMenuConfig>();
    std::vector<bool> presses;
    // A hold option takes a function that supplies its look and a callback that gets the pressed
    // state, here recorded in order.
    config->AddHoldOption([] { return RadialOptionVisual{"Horn", "IconHorn", false}; }, [&](bool pressed) { presses.push_back(pressed); });
    f.menu->SetConfig(config);
    f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
    f.menu->AngleSelect(Context::Input, 180.0f, true);
    f.menu->ToggleCurrentSelected(Context::Input, true);
    // A repeated press without a release is passed on as it is, hence the two true entries below.
    // Hiding then adds a single false, however many presses came before.
    f.menu->ToggleCurrentSelected(Context::Input, true);
    f.menu->Hide(Context::Input, true);
    EXPECT_EQ(presses, (std::vector<bool>{true, true, false}));
    // Opening and closing again without a press must leave the list at three entries.
    f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
    f.menu->Hide(Context::Input, true);
    EXPECT_EQ(presses.size(), 3u) << "a press already let go is not let go again";
}

TEST(RadialMenu, ASubmenuOpensWhenTheStickComesBackToRest) {
    MenuFixture f;
    auto config = std::make_shared<RadialMenuConfig>();
    config->AddOption("Lights", "i", {});
    auto doors = config->AddOptionWithSubmenu("Doors", "IconDoor");
    int allDoors = 0;
    config->AddOptionToSubmenu(doors, "All doors", "IconDoorAll", [&] { ++allDoors; });
    config->AddOptionToSubmenu(doors, "Door 1", "IconDoor01", {});
    f.menu->SetConfig(config);
    f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
    f.menu->AngleSelect(Context::Input, 90.0f, true);  // two options: the doors sit at 270, straight up is 0 after the offset
    // Stick 0 less the offset is -90, or 270, which is where the second of two options lies.
    f.menu->AngleSelect(Context::Input, 0.0f, true);
    ASSERT_TRUE(f.menu->Options()[1]->Selected());
    // The last argument is false once the stick is back at rest. With a submenu option
    // highlighted, that opens its submenu, whose first entry is selected at once.
    f.menu->AngleSelect(Context::Input, 0.0f, false);
    ASSERT_TRUE(f.menu->IsInSubmenu());
    ASSERT_EQ(f.menu->Submenu().size(), 2u);
    EXPECT_TRUE(f.menu->Submenu()[0]->Selected());
    f.menu->AngleSelect(Context::Input, 0.0f, false);
    EXPECT_TRUE(f.menu->IsInSubmenu()) << "a stick at rest inside the submenu changes nothing";
    // A press and its release together run the action once.
    f.menu->ToggleCurrentSelected(Context::Input, true);
    f.menu->ToggleCurrentSelected(Context::Input, false);
    EXPECT_EQ(allDoors, 1);
    // Going back closes the submenu but leaves the main ring open.
    f.menu->ReturnFromSubmenu(Context::Input);
    EXPECT_FALSE(f.menu->IsInSubmenu());
    EXPECT_TRUE(f.menu->IsOpen());
}

TEST(RadialMenuConfig, OnlyASubmenuOptionTakesChildren) {
    RadialMenuConfig config;
    auto plain = config.AddOption("Horn", "IconHorn", [] {});
    try {
        config.AddOptionToSubmenu(plain, "x", "y", {});
        // Reached only if no exception was thrown, so that a silent acceptance fails the test.
        FAIL() << "a plain option took a child";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "RadialOptionConfig Horn cannot have a submenu! Create it with AddOptionWithSubmenu instead.");
    }
    auto empty = config.AddOptionWithSubmenu("Doors", "IconDoor");
    // Being able to take children and having some are separate questions: this option was made for
    // a submenu but has no entries yet.
    EXPECT_TRUE(empty->CanHaveSubmenu());
    EXPECT_FALSE(empty->HasSubmenu());
    std::vector<std::string> heard;
    plain->OnSelect.Add(*plain, [&](RadialOptionConfig&) { heard.push_back("select"); });
    plain->OnSelectPress.Add(*plain, [&](RadialOptionConfig&, bool pressed) { heard.push_back(pressed ? "press" : "release"); });
    plain->TriggerOnSelec(true);
    plain->TriggerOnSelec(false);
    // A press raises OnSelectPress and then OnSelect, while a release raises OnSelectPress alone.
    // An action bound to OnSelect therefore runs when the button goes down.
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "select", "release"}));
}

TEST(RadialOption, TheClosestSectorWinsAndTiesGoToTheEarlier) {
    MenuFixture f;
    auto config = std::make_shared<RadialMenuConfig>();
    for (int i = 0; i < 4; ++i) {
        config->AddOption("o", "i", {});
    }
    f.menu->SetConfig(config);
    f.menu->Show(Context::Input, {960.0f, 540.0f}, false);
    const auto& options = f.menu->Options();  // at 90, 0, 270, 180; sectors of 45
    // Distance is measured round the circle: 350 is 10 degrees from 0, inside that option's half
    // sector of 22.5, though the plain difference is 350.
    EXPECT_EQ(RadialOption::GetClosestAngle(options, 350.0f).Get(), options[1].Get());
    EXPECT_EQ(RadialOption::GetClosestAngle(options, 45.0f).Get(), nullptr) << "between two sectors of 45 degrees";
    // With sectors of 90 degrees, 45 lies exactly on the edge of both neighbours. The edge counts
    // as inside, and the equal distances leave the choice to the order in the list.
    options[0]->angleArea = 90.0f;
    options[1]->angleArea = 90.0f;
    EXPECT_EQ(RadialOption::GetClosestAngle(options, 45.0f).Get(), options[0].Get());
}

}  // namespace
