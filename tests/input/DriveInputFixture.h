/*
 * Sets up a running drive from the game's own input files, so that a test can queue device events
 * and read what the bus receives. Start builds the two services on a root object, ties them to the
 * fixture's flags and records, and adds a bus; after that each frame carries queued events through
 * the actions to the bus. Results are read from vehicleInput and Method, or from the records in
 * calls, reported and notices.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiInput.h"
#include "input/InputMethodManager.h"
#include "input/KelvorVehicleInput.h"
#include "input/OnScreenInputDevice.h"
#include "input/PlayerInputManager.h"
#include "vehicle/Bus.h"

namespace InputTests {

// KELVOR_SOURCE_DIR must be defined by the build as a string. A file that cannot be opened gives
// an empty string, with no error raised here.
inline std::string ReadAsset(const std::string& name) {
    std::ifstream file(std::string(KELVOR_SOURCE_DIR) + "/assets/input/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Records every button the player presses on the bus.
class FakeBus : public Engine::Component, public Taviq::Kelvor::IPlayerControlledBus {
public:
    std::vector<std::string> calls;
    // The press is recorded even when doorsMove is false, so a test can tell a refused press from
    // one that never came. Door 2 is recorded as "door2", all doors together as "doors".
    bool ToggleDoor(int door) override {
        calls.push_back("door" + std::to_string(door));
        return doorsMove;
    }
    bool ToggleAllDoors() override {
        calls.push_back("doors");
        return doorsMove;
    }
    bool doorsMove = true;  ///< false: the doors are held as they are
    void ToggleIndicatorState(int state) override { calls.push_back("indicator" + std::to_string(state)); }
    // Both press and release are recorded, so a horn left sounding shows up as a missing "horn
    // off".
    void SoundHorn(bool on) override { calls.push_back(on ? "horn on" : "horn off"); }
    void ToggleOptionalFunction(int function) override { calls.push_back("optional" + std::to_string(function)); }
    void ToggleWarningLights() override { calls.push_back("hazard"); }
    void ToggleLights() override { calls.push_back("lights"); }
    void ToggleWindshieldWiperOnOff() override { calls.push_back("wiper"); }
    void ToggleCruiseControl() override { calls.push_back("limiter"); }
    void CycleIgnitionState() override { calls.push_back("ignition"); }
};

/// The game's real actions and input tables, a HUD canvas fed from the devices, the two input services on a root
/// object and a bus with the player's input source, in a running drive.
class DriveInput : public UiTest::UiFixture {
protected:
    DriveInput() {
        Engine::ResetGlobals();
        // Starts the count afresh, so a test that expects no logged errors is judged on its own.
        Engine::Log::ResetErrorCount();
        input.Attach(world);
        bridge = std::make_unique<Engine::UiInput>(world, input);
    }
    // players is still null in a test that never called Start, hence the check before its input is
    // used.
    ~DriveInput() override {
        // Held actions are cancelled when the input system goes; their handlers must not reach this fixture's
        // records, which go first.
        if (players != nullptr && players->Input() != nullptr) {
            players->Input()->Disable();
        }
        Engine::ResetGlobals();
    }

    /// Builds the services, on a platform that expects `defaultMethod`; a test may first plug in a tilt sensor or a
    /// pad, or set options.
    void Start(Taviq::Kelvor::InputMethod defaultMethod = Taviq::Kelvor::InputMethod::Touch) {
        Engine::Object& root = world.PersistentScene().CreateObject("ApplicationManager");
        players = &root.AddComponent<Taviq::Kelvor::PlayerInputManager>();
        methods = &root.AddComponent<Taviq::Kelvor::InputMethodManager>();
        methods->settings = Taviq::Kelvor::InputMethodSettings::FromJson(ReadAsset("InputMethodManager.json"), "InputMethodManager.json");
        hooks.hasDriveState = true;
        // The hooks capture the fixture and read its flags at each call, so a test can change
        // ticketOpen or the others in mid-drive. They must be filled in before InitDependencies
        // receives them.
        hooks.ticketSellOpen = [this] { return ticketOpen; };
        hooks.radialMenuOpen = [this] { return radialOpen; };
        hooks.blockBusThrottle = [this] { return throttleBlocked; };
        hooks.reportAction = [this](Taviq::Kelvor::UserAction a) { reported.push_back(a); };
        players->InitDependencies(Engine::InputActionAsset::FromJson(ReadAsset("Controls.json"), "Controls.json"), hooks);
        players->Init();
        methods->Init(defaultMethod, Taviq::Kelvor::InputDisplayType::Automatic, {});
        // Added after Init, so notices holds only the changes that come later, not those made
        // while setting up.
        methods->PropertyChanged().Add(root, [this](const auto&, std::string_view name) { notices.emplace_back(name); });

        Engine::Object& busObject = world.PersistentScene().CreateObject("Bus");
        bus = &busObject.AddComponent<FakeBus>();
        vehicleInput = &busObject.AddComponent<Taviq::Kelvor::KelvorVehicleInput>();
        vehicleInput->InitDependencies(Engine::Ref<Taviq::Kelvor::PlayerInputManager>(*players),
                                       Engine::Ref<Taviq::Kelvor::InputMethodManager>(*methods));
        players->SetPlayerBus(Engine::Ref<Taviq::Kelvor::IPlayerControlledBus>(*bus));
        // One frame runs with the bus in place before the drive starts and one after, so a test
        // begins in a drive that has already ticked.
        Frame();
        players->HandleGameplayEvent(Taviq::Kelvor::GameplayEvent::Start);
        Frame();
    }

    // Each call runs a frame of its own. For two events in the same frame, queue the first on
    // input and send the second.
    void Send(Engine::DeviceEvent event) {
        input.Queue(std::move(event));
        Frame();
    }
    // Controls stay as they were last sent, so Send followed by Hold(2) keeps a key down for three
    // frames.
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
    [[nodiscard]] Taviq::Kelvor::InputMethod Method() const { return methods->CurrentInputMethod(); }
    // The result of FindAction is dereferenced unchecked: call Start first and give the path of an
    // action that exists in Controls.json.
    [[nodiscard]] Engine::InputAction& Action(const std::string& path) const { return *players->Input()->FindAction(path); }

    Engine::InputSystem input;
    // Declared after input, from which it is built, so it is destroyed before it.
    std::unique_ptr<Engine::UiInput> bridge;
    Taviq::Kelvor::DriveInputHooks hooks;
    // These four point to components owned by the scene's objects and are null until Start has
    // run.
    Taviq::Kelvor::PlayerInputManager* players = nullptr;
    Taviq::Kelvor::InputMethodManager* methods = nullptr;
    Taviq::Kelvor::KelvorVehicleInput* vehicleInput = nullptr;
    FakeBus* bus = nullptr;
    bool ticketOpen = false;
    bool radialOpen = false;
    bool throttleBlocked = false;
    std::vector<Taviq::Kelvor::UserAction> reported;
    std::vector<std::string> notices;
};

}  // namespace InputTests
