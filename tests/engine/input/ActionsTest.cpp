/*
 * Plays device events through an input system one frame at a time and checks which action
 * callbacks come, in what order, and what the actions read afterwards. A test builds an asset from
 * JSON text, enables it and hands events to Frame; Watch makes an action's callbacks appear in
 * heard as entries such as Horn.started. These helpers, like the input system, come from the
 * fixture. The ActionAsset tests at the end run no frames: they check how the JSON is parsed,
 * which faults it reports and how maps and actions are looked up.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace InputTests {
namespace {

using Engine::KeyEvent;
using Engine::PadConnectedEvent;
using Engine::PadControlEvent;
using Engine::PadDisconnectedEvent;
using Strings = std::vector<std::string>;

// Empty on purpose: the suite takes its name from the class, while everything the tests use is
// inherited.
class Actions : public InputFixture {};

TEST_F(Actions, UnpluggingAPadWhileItsButtonIsHeldCancelsTheAction) {
    auto asset =
        Load(MapJson(Action("Horn", "Button"), Binding("Horn", "<Gamepad>/rightStickPress") + "," + Binding("Horn", "<Keyboard>/h")));
    auto& horn = *asset->FindAction("Horn");
    Watch(horn);
    asset->Enable();
    // The asset was enabled before this pad existed, so the action has to pick up the new pad's
    // button in the same frame that the pad appears in.
    Frame(PadConnectedEvent{7, "Test Pad"}, PadControlEvent{7, "rightStickPress", 1.0f});
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed"}));
    EXPECT_EQ(horn.Phase(), Engine::InputActionPhase::Performed);

    // No release is sent for the button, so the cancel can only come from the removal of the pad.
    Frame(PadDisconnectedEvent{7});
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed", "Horn.canceled"}));
    EXPECT_EQ(horn.Phase(), Engine::InputActionPhase::Waiting);
    // The control that drove the action belonged to the pad that is gone, so the action must not
    // keep pointing at it.
    EXPECT_EQ(horn.ActiveControl(), nullptr);
    EXPECT_EQ(input.Gamepad(7), nullptr);

    // A pad plugged in again works as before, and the keyboard was never lost.
    heard.clear();
    // The pad comes back under another number. Its press and release give started, performed and
    // canceled; the key then gives started and performed and stays down, which makes five entries.
    Frame(PadConnectedEvent{8, "Test Pad"}, PadControlEvent{8, "rightStickPress", 1.0f}, PadControlEvent{8, "rightStickPress", 0.0f},
          KeyEvent{"h", true});
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed", "Horn.canceled", "Horn.started", "Horn.performed"}));
}

TEST_F(Actions, UnpluggingOneOfTwoPadsLeavesTheOtherWorking) {
    auto asset = Load(MapJson(Action("Horn", "Button"), Binding("Horn", "<Gamepad>/rightStickPress")));
    auto& horn = *asset->FindAction("Horn");
    Watch(horn);
    asset->Enable();
    // The system has devices of its own besides pads, so the check below compares with this count
    // and not with a fixed number.
    const size_t before = input.Devices().size();
    Frame(PadConnectedEvent{1, "First Pad"}, PadConnectedEvent{2, "Second Pad"});
    Frame(PadDisconnectedEvent{1});
    EXPECT_EQ(input.Gamepad(1), nullptr);
    ASSERT_NE(input.Gamepad(2), nullptr);
    EXPECT_EQ(input.Gamepad(2)->ProductName(), "Second Pad");
    EXPECT_EQ(input.Devices().size(), before + 1) << "only the pad pulled out is gone";
    Frame(PadControlEvent{2, "rightStickPress", 1.0f});
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed"}));
}

// The trigger goes 0.45, 0.5, 1.0, 0.6, 0 and 0.9. It performs at 0.5 and again at 0.9, and in
// between only the drop to 0 makes the second one possible.
TEST_F(Actions, ButtonsPerformAtThePressPointOnceWhileHeldAndCancelOnRelease) {
    auto asset = Load(MapJson(Action("Fire", "Button"), Binding("Fire", "<Gamepad>/rightTrigger")));
    auto& fire = *asset->FindAction("Fire");
    asset->Enable();
    int performed = 0;
    bool pressedWhenPerformed = false;
    fire.performed.Add(*this, [&](const Engine::InputActionContext& c) {
        ++performed;
        // Read inside the callback, to show that the control already counts as pressed when
        // listeners are called.
        pressedWhenPerformed = c.ControlIsPressed();
    });
    Frame(PadConnectedEvent{1, "Pad"}, PadControlEvent{1, "rightTrigger", 0.45f});
    EXPECT_EQ(performed, 0) << "below the press point";
    // Any movement off rest starts the action, and only the press point performs it. As 0.45 does
    // not perform and 0.5 does, the point lies above 0.45 and no higher than 0.5.
    EXPECT_EQ(fire.Phase(), Engine::InputActionPhase::Started);

    Frame(PadControlEvent{1, "rightTrigger", 0.5f});
    EXPECT_EQ(performed, 1);
    EXPECT_TRUE(pressedWhenPerformed);
    EXPECT_TRUE(fire.WasPerformedThisFrame());
    // Two changes in one frame, both above the press point. The phase stays Performed, but the
    // flag for this frame is false because nothing new was performed in it.
    Frame(PadControlEvent{1, "rightTrigger", 1.0f}, PadControlEvent{1, "rightTrigger", 0.6f});
    EXPECT_EQ(performed, 1) << "held, not performed again";
    EXPECT_FALSE(fire.WasPerformedThisFrame());
    EXPECT_EQ(fire.Phase(), Engine::InputActionPhase::Performed);

    Frame(PadControlEvent{1, "rightTrigger", 0.0f});
    EXPECT_EQ(fire.Phase(), Engine::InputActionPhase::Waiting);
    Frame(PadControlEvent{1, "rightTrigger", 0.9f});
    EXPECT_EQ(performed, 2);
}

TEST_F(Actions, MapsAndActionsAreEnabledApartAndDisablingAHeldActionCancelsIt) {
    auto asset = Load(MapJson(Action("Doors", "Button") + "," + Action("Lights", "Button"),
                              Binding("Doors", "<Keyboard>/f") + "," + Binding("Lights", "<Keyboard>/x")));
    auto& map = *asset->FindMap("M");
    auto& doors = *map.FindAction("Doors");
    auto& lights = *map.FindAction("Lights");
    Watch(doors);
    Watch(lights);

    Frame(KeyEvent{"f", true}, KeyEvent{"f", false});
    EXPECT_TRUE(heard.empty()) << "a disabled map hears nothing";

    // Enabling a single action makes its map report itself enabled, yet the other action stays
    // deaf: the press of f below leaves no entry.
    lights.Enable();
    EXPECT_TRUE(map.Enabled());
    Frame(KeyEvent{"f", true}, KeyEvent{"f", false}, KeyEvent{"x", true});
    EXPECT_EQ(heard, (Strings{"Lights.started", "Lights.performed"}));
    EXPECT_FLOAT_EQ(lights.ReadFloat(), 1.0f);

    // The key x is still down, so the cancel has to come from Disable itself, before another frame
    // runs.
    map.Disable();
    EXPECT_EQ(heard.back(), "Lights.canceled");
    EXPECT_FALSE(map.Enabled());
    EXPECT_FLOAT_EQ(lights.ReadFloat(), 0.0f) << "a disabled action reads zero";

    // Enabled while the key is still held, it waits for a fresh press.
    heard.clear();
    map.Enable();
    // x has been down all along and Lights is enabled again, but only Doors answers.
    Frame(KeyEvent{"f", true});
    EXPECT_EQ(heard, (Strings{"Doors.started", "Doors.performed"}));
    // The release of x adds no entry, since Lights had not started since it was enabled. f is
    // still held, so Doors adds nothing either.
    Frame(KeyEvent{"x", false}, KeyEvent{"x", true});
    EXPECT_EQ(heard, (Strings{"Doors.started", "Doors.performed", "Lights.started", "Lights.performed"}));
}

TEST_F(Actions, AValueReadsTheMostActuatedControl) {
    auto asset = Load(MapJson(Action("Accelerate", "Value", "Axis", true),
                              Binding("Accelerate", "<Gamepad>/rightTrigger") + "," + Binding("Accelerate", "<Keyboard>/w")));
    auto& accelerate = *asset->FindAction("Accelerate");
    Watch(accelerate);
    // The trigger moves before the asset is enabled, so no later event carries the 0.3. The empty
    // frame further down has to find it by looking at the control.
    Frame(PadConnectedEvent{1, "Pad"}, PadControlEvent{1, "rightTrigger", 0.3f});
    asset->Enable();
    // Enable alone calls no listener; the initial value is reported in the next frame.
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_FLOAT_EQ(accelerate.ReadFloat(), 0.3f) << "a value checks its initial state";

    Frame(KeyEvent{"w", true});
    EXPECT_FLOAT_EQ(accelerate.ReadFloat(), 1.0f);
    Frame(PadControlEvent{1, "rightTrigger", 0.5f});
    EXPECT_FLOAT_EQ(accelerate.ReadFloat(), 1.0f) << "the key is still the most actuated";
    Frame(KeyEvent{"w", false});
    EXPECT_FLOAT_EQ(accelerate.ReadFloat(), 0.5f);
    EXPECT_EQ(accelerate.ActiveControl()->LocalPath(), "rightTrigger");
    Frame(PadControlEvent{1, "rightTrigger", 0.0f});
    EXPECT_FLOAT_EQ(accelerate.ReadFloat(), 0.0f);
    // The three performed entries are the values 0.3, then 1.0 from the key, then 0.5 once the key
    // is let go. The trigger's move to 0.5 under the held key adds none, as the action's value did
    // not change.
    EXPECT_EQ(heard, (Strings{"Accelerate.started", "Accelerate.performed", "Accelerate.performed", "Accelerate.performed",
                              "Accelerate.canceled"}));
}

TEST_F(Actions, APadThatMatchesSeveralBindingsFiresOnce) {
    std::string bindings;
    for (const char* action : {"OpenAllDoors", "Click"}) {
        // With the wildcard below, each action gets five bindings. A pad of the Switch layout
        // matches at least three of them: its own layout, Gamepad, from which it inherits, and the
        // wildcard.
        for (const char* layout : {"Gamepad", "AndroidGamepad", "SwitchProControllerHID", "NPad"}) {
            bindings += Binding(action, std::string("<") + layout + ">/buttonWest") + ",";
        }
        bindings += Binding(action, "*/buttonWest") + ",";
    }
    // Each binding was added with a comma after it, and JSON allows none after the last.
    bindings.pop_back();
    auto asset = Load(MapJson(Action("OpenAllDoors", "Button") + "," + Action("Click", "PassThrough"), bindings));
    Watch(*asset->FindAction("OpenAllDoors"));
    Watch(*asset->FindAction("Click"));
    asset->Enable();
    Frame(PadConnectedEvent{1, "Pro Controller", "SwitchProControllerHID"}, PadControlEvent{1, "buttonWest", 1.0f},
          PadControlEvent{1, "buttonWest", 0.0f});
    // The press reaches both actions before the release does. The button action starts, performs
    // and cancels, while the pass-through action performs once per change and has no start or
    // cancel.
    EXPECT_EQ(heard,
              (Strings{"OpenAllDoors.started", "OpenAllDoors.performed", "Click.performed", "OpenAllDoors.canceled", "Click.performed"}));
    // However many bindings match, the control is listed once, which is why one press fires once.
    EXPECT_EQ(asset->FindAction("Click")->Controls().size(), 1u);
}

TEST_F(Actions, TwoDimensionalCompositesGiveAVectorOfLengthOneAtMost) {
    // Parts belong to the composite that comes before them in the list, so the order of these
    // strings matters. The WASD composite has empty paths for up and down and can only steer
    // sideways.
    std::string bindings = Binding("Steer", "2DVector", "WASD", true) + "," + Binding("Steer", "", "up", false, true) + "," +
                           Binding("Steer", "", "down", false, true) + "," + Binding("Steer", "<Keyboard>/a", "left", false, true) + "," +
                           Binding("Steer", "<Keyboard>/d", "right", false, true) + "," + Binding("Steer", "2DVector", "Arrows", true) +
                           "," + Binding("Steer", "<Keyboard>/upArrow", "up", false, true) + "," +
                           Binding("Steer", "<Keyboard>/rightArrow", "right", false, true) + "," + Binding("Steer", "<Gamepad>/leftStick");
    auto asset = Load(MapJson(Action("Steer", "Value", "Vector2", true), bindings));
    auto& steer = *asset->FindAction("Steer");
    asset->Enable();
    Frame(KeyEvent{"a", true});
    EXPECT_EQ(steer.ReadVector(), glm::vec2(-1.0f, 0.0f));
    Frame(KeyEvent{"a", false}, KeyEvent{"upArrow", true}, KeyEvent{"rightArrow", true});
    // Up and right together would be (1, 1), of length 1.414; scaled to length one, each part is
    // 0.7071.
    EXPECT_NEAR(steer.ReadVector().x, 0.7071f, 1e-4f);
    EXPECT_NEAR(steer.ReadVector().y, 0.7071f, 1e-4f);
    Frame(KeyEvent{"upArrow", false}, KeyEvent{"rightArrow", false});
    EXPECT_EQ(steer.ReadVector(), glm::vec2(0.0f));
}

TEST_F(Actions, PassThroughReportsEveryChangeOfEveryControl) {
    auto asset = Load(MapJson(Action("Click", "PassThrough"),
                              Binding("Click", "<Touchscreen>/touch*/press") + "," + Binding("Click", "<Mouse>/leftButton")));
    auto& click = *asset->FindAction("Click");
    Watch(click);
    asset->Enable();
    EXPECT_EQ(click.Controls().size(), 11u) << "ten touch slots and the mouse button";
    // Two touches begin and one ends within a single frame, and each change performs on its own.
    // Touch 6 is still down afterwards, but the action reads the control that changed last, the
    // released one.
    Frame(Engine::TouchEvent{5, Engine::TouchPhase::Began, {10, 10}}, Engine::TouchEvent{6, Engine::TouchPhase::Began, {20, 10}},
          Engine::TouchEvent{5, Engine::TouchPhase::Ended, {10, 10}});
    EXPECT_EQ(heard, (Strings{"Click.performed", "Click.performed", "Click.performed"}));
    EXPECT_FLOAT_EQ(click.ReadFloat(), 0.0f) << "the last change was a release";
}

TEST_F(Actions, FrameReadsDevicesBeforeUpdates) {
    Engine::World world;
    input.Attach(world);
    auto asset = Load(MapJson(Action("Reset", "Button"), Binding("Reset", "<Keyboard>/r")));
    auto& reset = *asset->FindAction("Reset");
    asset->Enable();
    // Queued before the tick and seen within it, so a system that updates in that tick already
    // finds the action performed. The second tick has no new press and clears the flag.
    input.Queue(KeyEvent{"r", true});
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(reset.WasPerformedThisFrame());
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(reset.WasPerformedThisFrame());
}

TEST_F(Actions, AnExceptionInACallbackIsLoggedAndEndsOnlyThatCall) {
    auto asset = Load(MapJson(Action("Horn", "Button"), Binding("Horn", "<Keyboard>/h")));
    auto& horn = *asset->FindAction("Horn");
    // Added before Watch, so this handler runs first and the entry for performed never gets
    // written. The cancel on release is a separate event and still arrives.
    horn.performed.Add(*this, [](const Engine::InputActionContext&) { throw std::runtime_error("boom"); });
    Watch(horn);
    asset->Enable();
    // The count covers the whole process, so only its increase says anything about this test.
    int errors = Engine::Log::ErrorCount();
    Frame(KeyEvent{"h", true}, KeyEvent{"h", false});
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.canceled"})) << "the throwing handler stops the later ones of that event";
}

TEST_F(Actions, ActionsListenOnlyToTheGivenDevices) {
    auto asset = Load(MapJson(Action("Horn", "Button"), Binding("Horn", "<Gamepad>/buttonSouth")));
    auto& horn = *asset->FindAction("Horn");
    asset->Enable();
    Frame(PadConnectedEvent{1, "A"}, PadConnectedEvent{2, "B"});
    // The filter takes device ids, not the pad numbers that events carry, so the id is looked up
    // from pad 2. It is set while the asset is already enabled and has to take effect at once.
    asset->SetDevices(std::vector<int>{input.Gamepad(2)->Id()});
    Frame(PadControlEvent{1, "buttonSouth", 1.0f});
    EXPECT_EQ(horn.Phase(), Engine::InputActionPhase::Waiting);
    Frame(PadControlEvent{2, "buttonSouth", 1.0f});
    EXPECT_EQ(horn.Phase(), Engine::InputActionPhase::Performed);
    EXPECT_EQ(input.Gamepad(2)->Name(), "Gamepad1") << "names stay unique";
}

TEST(ActionAsset, FaultsNameTheFileAndTheEntry) {
    struct Case {
        std::string json;
        std::string expected;
    };
    // Each entry breaks one rule. The message must hold the text given here and also the file name
    // passed to FromJson, so that a fault can be traced to its file and entry.
    std::vector<Case> cases{
        {"{", "broken.json: not valid JSON"},
        {MapJson(Action("A", "Toggle"), ""), "map 'M' action 'A': unknown action type 'Toggle'"},
        {MapJson(Action("A", "Button"), Binding("B", "<Keyboard>/a")), "names the action 'B', which the map lacks"},
        {MapJson(Action("A", "Button"), Binding("A", "1DAxis", "", true)), "unknown composite '1DAxis'"},
        {MapJson(Action("A", "Button"), Binding("A", "<Keyboard>/a", "up", false, true)), "follows none"},
        {R"({"maps": [{"name": "M", "actions": [{"name": 3}]}]})", "'name' must be text"},
    };
    for (const auto& c : cases) {
        try {
            (void)Engine::InputActionAsset::FromJson(c.json, "broken.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST(ActionAsset, FindsMapsAndActionsByNameOrIdWithoutThrowing) {
    Engine::InputSystem input;
    std::string json = MapJson(Action("Steer", "Value", "Vector2"), "");
    // Removes the brace that closes the map's JSON, so that the control schemes can be added
    // beside the maps. The raw text below brings its own closing brace.
    json.pop_back();
    json += R"(, "controlSchemes": [{"name": "Default", "bindingGroup": "Default", "devices": [
        {"devicePath": "<Gamepad>", "isOptional": true, "isOR": false},
        {"devicePath": "<OnScreenInputDevice>", "isOptional": false, "isOR": false}]}]})";
    auto asset = Engine::InputActionAsset::FromJson(json, "a.json");
    ASSERT_EQ(asset->ControlSchemes().size(), 1u);
    EXPECT_EQ(asset->ControlSchemes()[0].devices, (std::vector<std::string>{"<Gamepad>", "<OnScreenInputDevice>"}));
    EXPECT_EQ(asset->FindMap("m-1"), asset->FindMap("M"));
    EXPECT_EQ(asset->FindAction("M/Steer"), asset->FindAction("id-Steer"));
    // A name that is not there gives null and not an exception, so callers have to check the
    // result before using it.
    EXPECT_EQ(asset->FindAction("M/Brake"), nullptr);
    EXPECT_EQ(asset->FindMap("InGame"), nullptr);
}

}  // namespace
}  // namespace InputTests
