/*
 * Tests the bar of input hints together with the shortcuts that press buttons or move sliders from
 * a key or pad control. The fixture wires a shortcut registry and a prompt manager to the services
 * of the base fixture and puts one shortcut button on the screen. The tests then send device
 * events, move the focus or switch controls off, let frames run, and compare the bar as plain
 * strings. Input sets the device in use, which decides the icons, while focus and interactable
 * controls decide which hints are listed.
 */
#include <gtest/gtest.h>

#include "DriveInputFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "framework/binding/BindBase.h"
#include "input/ButtonPromptManager.h"
#include "input/DirectBind.h"
#include "input/InputIcons.h"
#include "ui/navigation/NavigationManager.h"

namespace InputTests {
namespace {

using Taviq::Kelvor::ButtonPrompt;

/// The prompt bar's services, and a screen with a "next route" button that the right shoulder or W presses.
class ButtonPrompts : public DriveInput {
protected:
    // Start comes first because the player and input method managers used below come from it. The
    // prompt manager gets its settings and its dependencies before Init, and the closing frame
    // lets the bar take in the new button before a test reads it.
    void SetUp() override {
        Start();
        Engine::Object& root = players->Owner();
        directBinds = &root.AddComponent<Taviq::Kelvor::DirectBindButtonManager>();
        prompts = &root.AddComponent<Taviq::Kelvor::ButtonPromptManager>();
        prompts->settings = Taviq::Kelvor::ButtonPromptSettings::FromJson(ReadAsset("ButtonPromptManager.json"), "ButtonPromptManager.json",
                                                                          *players->Input());
        prompts->InitDependencies(Engine::Ref<Taviq::Kelvor::InputMethodManager>(*methods),
                                  Engine::Ref<Taviq::Kelvor::DirectBindButtonManager>(*directBinds),
                                  Engine::Ref<Taviq::Kelvor::PlayerInputManager>(*players));
        prompts->Init();
        // The comparison adds 1 for a change of the prompt list and 0 for any other property, so
        // listChanges ignores unrelated notifications.
        prompts->PropertyChanged().Add(root, [this](const auto&, std::string_view name) { listChanges += name == "ButtonPromptList"; });

        Engine::Object& next = Element("NextRoute", {0.8f, 0.5f}, {200, 88});
        Panel(next);
        nextButton = &next.AddComponent<Engine::Button>();
        nextButton->Clicked.Add(next, [this] { ++clicks; });
        // This shortcut gets its action and the registry directly, so it is listed without the
        // registry being published.
        next.AddComponent<Taviq::Kelvor::DirectBindButton>([this](Taviq::Kelvor::DirectBindButton& bind) {
            bind.action = &Action("UI/NextRoute");
            bind.directBindButtonManager = Engine::Ref<Taviq::Kelvor::DirectBindButtonManager>(*directBinds);
        });
        Frame();
    }

    /// Each hint as "order label-key icon".
    [[nodiscard]] std::vector<std::string> Bar() const {
        std::vector<std::string> shown;
        // The strings keep the order of the manager's list, so comparing them also checks the
        // sorting. A missing label or an empty icon name shows as a dash, as in "100 - -".
        for (const ButtonPrompt* prompt : prompts->ButtonPromptList()) {
            shown.push_back(std::to_string(prompt->Order()) + " " + prompt->LocaKey().value_or("-") + " " +
                            (prompt->Sprite().empty() ? "-" : prompt->Sprite()));
        }
        return shown;
    }

    // These point at components owned by scene objects and stay null until SetUp has run.
    Taviq::Kelvor::DirectBindButtonManager* directBinds = nullptr;
    Taviq::Kelvor::ButtonPromptManager* prompts = nullptr;
    Engine::Button* nextButton = nullptr;
    // Clicks of the "next route" button alone; other tests count their own buttons separately.
    int clicks = 0;
    int listChanges = 0;
};

TEST_F(ButtonPrompts, TheBarFollowsTheDeviceInUse) {
    EXPECT_EQ(Bar(), (std::vector<std::string>{"-100 ui_gamepadHelp_Navigate KeyArrows", "100 - -"}))
        << "on touch only a hint with both replacements keeps its label and icon";

    Send(Engine::KeyEvent{"w", true});
    Send(Engine::KeyEvent{"w", false});
    EXPECT_EQ(Bar(), (std::vector<std::string>{"-100 ui_gamepadHelp_Navigate KeyArrows", "100 ui_gamepadHelp_NextRoute KeyW"}));
    EXPECT_EQ(clicks, 1) << "the key pressed the button without moving the focus";

    // Earlier input may already have changed the list, so the count is compared with its value
    // here and not with zero.
    int before = listChanges;
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "rightShoulder", 1.0f});
    // The release must not click again: the shoulder button takes the count from 1 to 2, just as W
    // took it from 0 to 1.
    Send(Engine::PadControlEvent{0, "rightShoulder", 0.0f});
    EXPECT_EQ(Bar(),
              (std::vector<std::string>{"-100 ui_gamepadHelp_Navigate Pad_leftStick", "100 ui_gamepadHelp_NextRoute Pad_rightShoulder"}));
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(listChanges, before);
}

TEST_F(ButtonPrompts, FocusAddsASelectHintThatLeavesWhenTheButtonCannotBePressed) {
    // A key that belongs to none of the hints makes the keyboard the device in use, so the select
    // hint shows Enter.
    Send(Engine::KeyEvent{"tab", true});
    Engine::Object& other = Element("Settings", {0.2f, 0.5f}, {200, 88});
    Panel(other);
    auto& button = other.AddComponent<Engine::Button>();
    Frame();
    Events().SetSelected(&other);
    Frame();
    // The assertion ends the test on a wrong size, because calling back() on an empty vector is
    // undefined.
    ASSERT_EQ(Bar().size(), 3u);
    EXPECT_EQ(Bar().back(), "200 ui_gamepadHelp_Submit Enter");

    button.SetInteractable(false);
    Frame();
    EXPECT_EQ(Bar().size(), 2u);
    // The focus is set again along with the interactable flag, so the hint is checked with both of
    // its conditions renewed.
    button.SetInteractable(true);
    Events().SetSelected(&other);
    Frame();
    EXPECT_EQ(Bar().size(), 3u);

    // Three hints become one: the shortcut's own hint goes, and so does the move hint, while the
    // focused button keeps its select hint.
    nextButton->SetInteractable(false);
    Frame();
    Frame();
    EXPECT_EQ(Bar(), (std::vector<std::string>{"200 ui_gamepadHelp_Submit Enter"}))
        << "a shortcut whose button cannot be pressed leaves the bar, and with it the one place the focus could go";
}

TEST_F(ButtonPrompts, MoveIsOfferedOnlyWhereAMoveFromTheFocusDoesSomething) {
    Send(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    // Compares the whole line and wants exactly one match, so a hint listed twice fails just as a
    // missing one does. Each call reads the bar afresh.
    auto moveListed = [this] { return std::ranges::count(Bar(), std::string("-100 ui_gamepadHelp_Navigate KeyArrows")) == 1; };
    Frame();
    EXPECT_TRUE(moveListed()) << "with nothing in focus, the first move brings the focus";

    // The shortcut's button is the one control on the screen here, so focusing it leaves no other
    // target for a move.
    Events().SetSelected(&nextButton->Owner());
    Frame();
    EXPECT_FALSE(moveListed()) << "a lone button, as over the map, has nowhere to go";

    // A second button shows beside the focus, which stays where it was.
    Engine::Object& other = Element("Settings", {0.2f, 0.5f}, {200, 88});
    Panel(other);
    auto& button = other.AddComponent<Engine::Button>();
    Frame();
    EXPECT_TRUE(moveListed());
    button.SetInteractable(false);
    Frame();
    EXPECT_FALSE(moveListed()) << "a control that takes no input is no place to go";

    // Alone, a slider still takes the moves along its track.
    Engine::Object& volume = Element("Volume", {0.5f, 0.8f}, {400, 88});
    volume.AddComponent<Engine::Slider>();
    // Both buttons are now switched off, so the move hint can come from nothing but the slider
    // itself.
    nextButton->SetInteractable(false);
    Events().SetSelected(&volume);
    Frame();
    EXPECT_TRUE(moveListed());
}

TEST_F(ButtonPrompts, SelectAndBackShowTheControlsThatPressThemOnEachDevice) {
    // Select and back are bound by usage, and select also to another maker's pad that swaps the face buttons.
    Engine::Object& focused = Element("Settings", {0.2f, 0.5f}, {200, 88});
    Panel(focused);
    focused.AddComponent<Engine::Button>();
    Engine::Object& back = Element("Back", {0.1f, 0.9f}, {88, 88});
    Panel(back);
    back.AddComponent<Engine::Button>();
    // The manager is given a function and not a fixed button, so it asks for the current back
    // button when it needs it. The lambda refers to the scene object, which has to stay alive as
    // long as the function may be called.
    prompts->currentBackButton = [&back] { return Engine::Ref<Engine::Object>(back); };
    Send(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    Events().SetSelected(&focused);
    Frame();
    std::vector<std::string> bar = Bar();
    // Move, next route, select and back make four. The assertion protects the reads at index 2 and
    // 3 below.
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[2], "200 ui_gamepadHelp_Submit Enter");
    EXPECT_EQ(bar[3], "201 ui_gamepadHelp_Cancel Esc");

    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    // The north button is neither the select nor the back control, so it brings in the pad without
    // pressing what is being tested.
    Send(Engine::PadControlEvent{0, "buttonNorth", 1.0f});
    Send(Engine::PadControlEvent{0, "buttonNorth", 0.0f});
    // Focus is put back on the same button before the second look, so that both devices are
    // compared with the same element in focus.
    Events().SetSelected(&focused);
    Frame();
    bar = Bar();
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[2], "200 ui_gamepadHelp_Submit Pad_buttonSouth");
    EXPECT_EQ(bar[3], "201 ui_gamepadHelp_Cancel Pad_buttonEast");
}

TEST_F(ButtonPrompts, ShortcutsNamedByTheirActionFindItAndTheRegistryOnceItIsPublishedAndListInOrder) {
    Send(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    int timeClicks = 0;
    // Builds a button with a shortcut that knows its action by name and is given no registry. The
    // order also sets the second coordinate, which keeps the elements apart: 105 gives 0.2 + 0.5 =
    // 0.7 and 110 gives 1.2.
    auto shortcut = [&](const char* name, const char* action, int order) -> Engine::Button& {
        Engine::Object& element = Element(name, {0.2f, 0.2f + 0.1f * static_cast<float>(order - 100)}, {200, 88});
        Panel(element);
        auto& button = element.AddComponent<Engine::Button>();
        // The callback refers to the parameters of this call, so it may run only while the call
        // lasts.
        element.AddComponent<Taviq::Kelvor::DirectBindButton>([&](Taviq::Kelvor::DirectBindButton& bind) {
            bind.actionName = action;
            bind.buttonPromptOrder = order;
        });
        return button;
    };
    // Created as 112, 110, 105, against the order expected in the bar, so the sorted result cannot
    // come from the order of creation.
    shortcut("TimeOfDay", "UI/NextTimeOfDay", 112).Clicked.Add(Root(), [&] { ++timeClicks; });
    shortcut("PreviousRoute", "UI/LastRoute", 110);
    shortcut("Nothing", "UI/NoSuchAction", 105);
    Frame();
    // The two are the move hint and the fixture's own shortcut, which was handed its registry.
    EXPECT_EQ(Bar().size(), 2u) << "not listed before the registry is published";
    Send(Engine::KeyEvent{"t", true});
    Send(Engine::KeyEvent{"t", false});
    EXPECT_EQ(timeClicks, 1) << "the action works before its hint shows";

    // Nothing is set on the shortcuts themselves; they have to find the published registry within
    // the next frame.
    Taviq::Bindings::BindBase::SetExternal<Taviq::Kelvor::DirectBindButtonManager>(*directBinds);
    Frame();
    EXPECT_EQ(Bar(), (std::vector<std::string>{"-100 ui_gamepadHelp_Navigate KeyArrows", "100 ui_gamepadHelp_NextRoute KeyW",
                                               "110 ui_gamepadHelp_LastRoute KeyQ", "112 ui_gamepadHelp_NextTimeOfDay KeyT"}));
    EXPECT_EQ(Engine::Log::ErrorCount(), 1) << "the shortcut that names no action says so";
    // The error count belongs to the log and not to the fixture, so the expected error is cleared
    // here and does not carry over.
    Engine::Log::ResetErrorCount();
}

TEST_F(ButtonPrompts, AShortcutShowsThePictureOfItsControlOnTheDeviceInUseAndByTouchHidesItOrShowsItsOwn) {
    // Stands in for the real icon drawing: it returns a 4 by 4 bitmap that carries the requested
    // name, so the checks can compare names instead of pixels.
    Taviq::Kelvor::InputIcons::SetDrawer([](std::string_view name, float) {
        Engine::Sprite icon = Engine::Sprite::Of(std::make_shared<Engine::Bitmap>(4, 4));
        icon.name = std::string(name);
        return std::optional<Engine::Sprite>(icon);
    });
    // Two shortcuts of one action: the first hides its key by touch, the second shows the picture it was made with.
    auto picture = [&](Engine::Object& on, const char* own) -> Engine::Ref<Engine::UiImage> {
        auto& image = Element(on, "Key", {1.0f, 1.0f}, {64, 32}).AddComponent<Engine::UiImage>();
        image.sprite.name = own;
        return Engine::Ref<Engine::UiImage>(image);
    };
    Engine::Ref<Engine::UiImage> hidden = picture(nextButton->Owner(), "none");
    // The fixture has already created this shortcut, so its picture is attached afterwards, while
    // the second shortcut below gets its picture as it is added.
    nextButton->Owner().GetComponent<Taviq::Kelvor::DirectBindButton>()->image = hidden;
    nextButton->Owner().GetComponent<Taviq::Kelvor::DirectBindButton>()->disableImageWhenNotBound = true;
    Engine::Object& other = Element("AlsoNext", {0.2f, 0.5f}, {200, 88});
    other.AddComponent<Engine::Button>();
    Engine::Ref<Engine::UiImage> own = picture(other, "chevron");
    auto& second = other.AddComponent<Taviq::Kelvor::DirectBindButton>([&](Taviq::Kelvor::DirectBindButton& bind) {
        bind.action = &Action("UI/NextRoute");
        bind.images = {own};
    });
    // The shortcuts are not handed the input method manager; publishing it lets their pictures
    // follow the device.
    Taviq::Bindings::BindBase::SetExternal<Taviq::Kelvor::InputMethodManager>(*methods);
    Frame();
    // Looks at the active flag before the name, so a picture that is merely named "none" does not
    // pass for a hidden one.
    auto shown = [](const Engine::Ref<Engine::UiImage>& image) {
        return image->Owner().ActiveSelf() ? image->sprite.name : std::string("(hidden)");
    };
    EXPECT_EQ(shown(hidden), "(hidden)") << "by touch no control is bound";
    EXPECT_EQ(shown(own), "chevron");

    Send(Engine::KeyEvent{"w", true});
    Send(Engine::KeyEvent{"w", false});
    EXPECT_EQ(shown(hidden), "KeyW");
    EXPECT_EQ(shown(own), "KeyW");

    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "rightShoulder", 1.0f});
    Send(Engine::PadControlEvent{0, "rightShoulder", 0.0f});
    EXPECT_EQ(shown(hidden), "Pad_rightShoulder");
    EXPECT_EQ(shown(own), "Pad_rightShoulder");

    Send(Engine::TouchEvent{0, Engine::TouchPhase::Began, {100, 100}});
    Send(Engine::TouchEvent{0, Engine::TouchPhase::Ended, {100, 100}});
    // Both touch events have to bring the device back to touch first; otherwise the picture checks
    // below would say nothing about touch.
    ASSERT_EQ(Method(), Taviq::Kelvor::InputMethod::Touch);
    EXPECT_EQ(shown(hidden), "(hidden)");
    EXPECT_EQ(shown(own), "chevron") << "the picture it had at the start";

    // Removed while its picture shows "chevron", so the W that follows would turn it into "KeyW"
    // if the shortcut still acted.
    second.Destroy();
    Frame();
    Send(Engine::KeyEvent{"w", true});
    Send(Engine::KeyEvent{"w", false});
    EXPECT_EQ(shown(hidden), "KeyW");
    EXPECT_EQ(shown(own), "chevron") << "a shortcut that is gone leaves its picture alone";
}

TEST_F(ButtonPrompts, AFocusedShortcutIsNamedOnceInTheBar) {
    Send(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    Taviq::Bindings::BindBase::SetExternal<Taviq::Kelvor::DirectBindButtonManager>(*directBinds);
    Engine::Object& other = Element("Settings", {0.2f, 0.5f}, {200, 88});
    Panel(other);
    other.AddComponent<Engine::Button>();
    Frame();
    Events().SetSelected(&other);
    Frame();
    // The distinct list is read beside the full one: it may leave out a hint that the manager
    // still holds.
    auto shown = prompts->DistinctPromptList();
    ASSERT_EQ(shown.size(), 3u) << "a focused element without a shortcut keeps its select hint";
    EXPECT_EQ(shown.back()->Order(), 200);

    // The focus moves to the shortcut's own button: the select hint stays where it was in the list, so the bar is
    // told to look again.
    const int before = listChanges;
    Events().SetSelected(&nextButton->Owner());
    Frame();
    EXPECT_GT(listChanges, before);
    // The manager keeps both: W for the shortcut, and Enter with the shortcut's label for the focused button.
    ASSERT_EQ(Bar(), (std::vector<std::string>{"-100 ui_gamepadHelp_Navigate KeyArrows", "100 ui_gamepadHelp_NextRoute KeyW",
                                               "200 ui_gamepadHelp_NextRoute Enter"}));
    // Orders 100 and 200 now carry the same label, and the distinct list drops 200, which takes it
    // from three hints to two.
    shown = prompts->DistinctPromptList();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back()->Order(), 100) << "the bar names \"Next route\" once, by its own key";
}

TEST_F(ButtonPrompts, AShortcutTiedToAnElementActsAndIsListedOnlyWhileThatElementHasTheFocus) {
    Events().Owner().AddComponent<Orbin::Input::NavigationObserver>();
    Send(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    Engine::Object& list = Element("RouteList", {0.2f, 0.5f}, {400, 88});
    Panel(list);
    auto& listButton = list.AddComponent<Engine::Button>();
    Engine::Object& other = Element("Settings", {0.2f, 0.2f}, {200, 88});
    Panel(other);
    other.AddComponent<Engine::Button>();
    Engine::Object& previous = Element("PreviousRoute", {0.6f, 0.2f}, {200, 88});
    Panel(previous);
    int previousClicks = 0;
    previous.AddComponent<Engine::Button>().Clicked.Add(previous, [&] { ++previousClicks; });
    previous.AddComponent<Taviq::Kelvor::DirectBindButton>([&](Taviq::Kelvor::DirectBindButton& bind) {
        bind.action = &Action("UI/LastRoute");
        bind.buttonPromptOrder = 110;
        // Ties the shortcut to the list's button: both the key and the hint depend on that button
        // having the focus.
        bind.requiredSelectable = Engine::Ref<Engine::Selectable>(listButton);
        bind.directBindButtonManager = Engine::Ref<Taviq::Kelvor::DirectBindButtonManager>(*directBinds);
    });
    // Gives the number of matches, so a hint added a second time when the focus returns would show
    // as 2.
    auto listed = [this] { return std::ranges::count(Bar(), std::string("110 ui_gamepadHelp_LastRoute KeyQ")); };
    auto pressQ = [this] {
        Send(Engine::KeyEvent{"q", true});
        Send(Engine::KeyEvent{"q", false});
    };
    Frame();

    // One focus change and whether the shortcut should then act; a null focus means that nothing
    // is selected.
    struct Step {
        Engine::Object* focus;
        bool acts;
    };
    // The list gains the focus twice, coming once from another button and once from nothing, and
    // loses it in both of those ways, so a state left over from an earlier step would show.
    for (const Step& step : {Step{&other, false}, Step{&list, true}, Step{nullptr, false}, Step{&list, true}, Step{&other, false}}) {
        const std::string where = step.focus != nullptr ? step.focus->Name() : "nothing";
        Events().SetSelected(step.focus);
        Frame();
        // The click total runs on through the steps, so each step is judged by its own difference.
        const int before = previousClicks;
        EXPECT_EQ(listed(), step.acts ? 1 : 0) << "focus on " << where;
        pressQ();
        EXPECT_EQ(previousClicks - before, step.acts ? 1 : 0) << "focus on " << where;
    }
    EXPECT_EQ(std::ranges::count(Bar(), std::string("100 ui_gamepadHelp_NextRoute KeyW")), 1) << "a shortcut tied to no element stays";
}

TEST_F(ButtonPrompts, AHeldStickStepsASliderShortcutFourTimesASecondAlsoWhilePaused) {
    Engine::Object& volume = Element("Volume", {0.5f, 0.8f}, {400, 88});
    auto& slider = volume.AddComponent<Engine::Slider>();
    slider.SetMaxValue(3.0f);
    // Starts at 0 with a maximum of 3, so three whole steps reach the end, and sets the value
    // without raising a change event.
    slider.SetValueWithoutNotify(0.0f);
    volume.AddComponent<Taviq::Kelvor::DirectBindSlider>([this](Taviq::Kelvor::DirectBindSlider& bind) {
        bind.action = &Action("UI/Navigate");
        bind.directBindButtonManager = Engine::Ref<Taviq::Kelvor::DirectBindButtonManager>(*directBinds);
    });
    Frame();
    // With a scale of zero, scaled time stands still, so the repeats below have to be timed by
    // real time.
    Engine::Time::SetScale(0.0f);
    Send(Engine::KeyEvent{"rightArrow", true});
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    Hold(13);
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f) << "not again within a quarter of a second";
    // The two holds lie on either side of the quarter second: 13 frames do not reach it, 13 + 3 =
    // 16 do.
    Hold(3);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f) << "again once a quarter of a second of real time has passed";
    // Long enough for more than one further step, so the value would pass 3 without the limit.
    Hold(60);
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f) << "it stops at the maximum";
    Send(Engine::KeyEvent{"rightArrow", false});
    // The time scale is global, so leaving it at zero would pause whatever runs next.
    Engine::Time::SetScale(1.0f);
}

}  // namespace
}  // namespace InputTests
