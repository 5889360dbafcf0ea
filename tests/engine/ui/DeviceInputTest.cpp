/*
 * Drives a list of five buttons through queued device events and checks which entry is selected
 * and which were clicked. Events go into the input system's queue, the next frame takes them up,
 * and the bridge turns them into selection moves, typing, submits and pointer clicks. Most steps
 * send one event a frame; the test of slow frames queues many before a single one. Clicks are
 * gathered in order in a list of names.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiInput.h"

namespace {

using namespace Engine;

/// The interface driven by real device events, as a player's keyboard, pad and fingers send them.
class DeviceInput : public UiTest::UiFixture {
protected:
    DeviceInput() {
        input.Attach(world);
        bridge = std::make_unique<UiInput>(world, input);
        Object& list = Element("List", {0.5f, 0.5f}, {400, 600});
        list.AddComponent<VerticalLayout>().spacing = 8;
        for (int i = 0; i < 5; ++i) {
            Object& entry = list.AddChild("Entry" + std::to_string(i));
            entry.AddComponent<RectTransform>();
            entry.AddComponent<LayoutElement>().preferredSize = {-1, 88};
            Panel(entry);
            // Capturing the reference binds to the child object itself, not to the loop's
            // variable, so the listener stays valid after the loop.
            entry.AddComponent<Button>().Clicked.Add(entry, [this, &entry] { clicks.push_back(entry.Name()); });
            entries.push_back(&entry);
        }
        Frame();
        // This does not select the entry yet: the first direction press lands on it, and only the
        // next one moves on.
        Events().firstSelected = *entries[0];
    }
    // Runs a frame for each event, so a press and its release are seen in different frames.
    void Send(DeviceEvent event) {
        input.Queue(std::move(event));
        Frame();
    }
    [[nodiscard]] std::string SelectedName() { return Events().Selected() ? Events().Selected()->Name() : "none"; }

    InputSystem input;
    // The bridge is built on the input system and, declared after it, is destroyed before it.
    std::unique_ptr<UiInput> bridge;
    std::vector<Object*> entries;
    std::vector<std::string> clicks;
};

TEST_F(DeviceInput, KeyboardWalksTheListAndRepeatsWhileHeld) {
    Send(KeyEvent{"downArrow", true});
    EXPECT_EQ(SelectedName(), "Entry0") << "the first press lands on the first entry";
    Send(KeyEvent{"downArrow", false});
    Send(KeyEvent{"downArrow", true});
    Send(KeyEvent{"downArrow", false});
    EXPECT_EQ(SelectedName(), "Entry1");
    Send(KeyEvent{"downArrow", true});
    // The press alone moves from Entry1 to Entry2, so at least two repeats must come within these
    // 40 frames to reach Entry4.
    for (int i = 0; i < 40; ++i) {  // held for two thirds of a second
        Frame();
    }
    Send(KeyEvent{"downArrow", false});
    EXPECT_EQ(SelectedName(), "Entry4") << "held, it goes on after a pause";
    Send(KeyEvent{"enter", true});
    Send(KeyEvent{"enter", false});
    EXPECT_EQ(clicks, std::vector<std::string>{"Entry4"});
}

TEST_F(DeviceInput, TapsGatheredByOneSlowFrameEachCountInTheOrderTyped) {
    // A frame of the software renderer can take a third of a second: a quick typist's keys all land in one.
    for (const char* key : {"downArrow", "downArrow", "downArrow"}) {
        input.Queue(KeyEvent{key, true});
        input.Queue(KeyEvent{key, false});
    }
    // At the end of this frame the key is up, so reading only its final state would miss all three
    // taps.
    Frame();
    EXPECT_EQ(SelectedName(), "Entry2") << "three taps: onto the list, then two steps";

    Object& o = Element("Name", {0.5f, 0.1f}, {400, 88});
    Panel(o);
    auto& field = o.AddComponent<TextField>();
    field.SetTextWithoutNotify("Bus");
    Events().SetSelected(&o);
    field.BeginEdit();
    // Traced in order: "Bus" loses two letters to "B", x makes "Bx", the space is typed and
    // deleted again, and y makes "Bxy". Were all keys handled before all text, three deletions
    // would empty the field and leave "x y". Were the Space key to type as well as its text event,
    // one space would remain.
    for (const DeviceEvent& event :
         {DeviceEvent(KeyEvent{"backspace", true}), DeviceEvent(KeyEvent{"backspace", false}), DeviceEvent(KeyEvent{"backspace", true}),
          DeviceEvent(KeyEvent{"backspace", false}), DeviceEvent(TextEvent{"x"}), DeviceEvent(KeyEvent{"space", true}),
          DeviceEvent(TextEvent{" "}), DeviceEvent(KeyEvent{"space", false}), DeviceEvent(KeyEvent{"backspace", true}),
          DeviceEvent(KeyEvent{"backspace", false}), DeviceEvent(TextEvent{"y"})}) {
        input.Queue(event);
    }
    Frame();
    EXPECT_EQ(field.GetText(), "Bxy") << "Space types while editing and submits nothing";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(DeviceInput, GamepadWalksTheListWithDpadAndStick) {
    Send(PadConnectedEvent{0, "Test pad"});
    Send(PadControlEvent{0, "dpad/down", 1.0f});
    Send(PadControlEvent{0, "dpad/down", 0.0f});
    Send(PadControlEvent{0, "dpad/down", 1.0f});
    Send(PadControlEvent{0, "dpad/down", 0.0f});
    EXPECT_EQ(SelectedName(), "Entry1");
    // Negative y is down. The stick goes back to the centre after each push, so that the next push
    // counts as a new one.
    Send(PadControlEvent{0, "leftStick", 0.0f, {0.0f, -1.0f}});
    Send(PadControlEvent{0, "leftStick", 0.0f, {0.0f, 0.0f}});
    EXPECT_EQ(SelectedName(), "Entry2");
    // A push a little off the vertical still counts as straight up.
    Send(PadControlEvent{0, "leftStick", 0.0f, {0.1f, 0.9f}});
    Send(PadControlEvent{0, "leftStick", 0.0f, {0.0f, 0.0f}});
    EXPECT_EQ(SelectedName(), "Entry1");
    Send(PadControlEvent{0, "buttonSouth", 1.0f});
    Send(PadControlEvent{0, "buttonSouth", 0.0f});
    EXPECT_EQ(clicks, std::vector<std::string>{"Entry1"});
}

TEST_F(DeviceInput, FingersAndTheMouseArePointers) {
    // The entries lie 96 apart, 88 high plus 8 of spacing, and y grows upwards: 796 is the middle
    // of Entry0, and 796 - 2 * 96 = 604 that of Entry2. Both touch events carry the same finger
    // id.
    Send(TouchEvent{7, TouchPhase::Began, {960, 604}});
    Send(TouchEvent{7, TouchPhase::Ended, {960, 604}});
    EXPECT_EQ(clicks, std::vector<std::string>{"Entry2"});
    // Button events carry no position, so the move has to come first to put the pointer over
    // Entry0.
    Send(MouseMoveEvent{{960, 796}, {0, 192}});
    Send(MouseButtonEvent{"leftButton", true});
    Send(MouseButtonEvent{"leftButton", false});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Entry2", "Entry0"}));
}

}  // namespace
