/*
 * Builds the drive's touch controls in a bare rendered scene, without the game, and plays fingers
 * on them. Touch events are queued in the input system, pass through the UI bridge to the controls
 * in the next frame, and end up in the on-screen device's global state, which the tests read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/DriveControls.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"
#include "input/OnScreenInputDevice.h"

namespace {

using namespace Taviq::Kelvor;

/// The drive's touch controls on the screen, fed by fingers as a player's.
class DriveControlsScreen : public Engine::Testing::RenderFixture {
protected:
    // The base comes first, as it provides the world, scene and renderer. The bridge needs the
    // input system, and the screen size goes both to the renderer and, as an event, to the input;
    // the closing frame delivers it.
    void SetUp() override {
        RenderFixture::SetUp();
        input = std::make_unique<Engine::InputSystem>();
        input->Attach(*world);
        bridge = std::make_unique<Engine::UiInput>(*world, *input);
        OnScreenInputDevice::MakePressent();
        ui = std::make_unique<Engine::UiRenderer>(*world, *renderer);
        screen = &Ui::BuildScreen(*scene, "Hud", Content::DriveControls());
        renderer->SetScreenSize({1920, 1080});
        input->Queue(Engine::ScreenSizeEvent{{1920, 1080}});
        Frame();
    }
    void TearDown() override {
        // Taken down in reverse, because the renderer and the bridge were built on objects
        // released after them.
        ui.reset();
        bridge.reset();
        input.reset();
        RenderFixture::TearDown();
    }
    void Touch(int finger, Engine::TouchPhase phase, glm::vec2 at) {
        // One event a frame, so every phase is handled on its own.
        input->Queue(Engine::TouchEvent{finger, phase, at});
        Frame();
    }

    std::unique_ptr<Engine::InputSystem> input;
    std::unique_ptr<Engine::UiInput> bridge;
    std::unique_ptr<Engine::UiRenderer> ui;
    Engine::Object* screen = nullptr;
};

TEST_F(DriveControlsScreen, ThumbsWorkThePedalAndTheSteeringSliderAtOnce) {
    const auto& state = OnScreenInputDevice::GlobalState();
    Touch(1, Engine::TouchPhase::Began, {1816, 104});  // the accelerator's knob, bottom right
    Touch(1, Engine::TouchPhase::Moved, {1816, 164});
    Touch(1, Engine::TouchPhase::Moved, {1816, 224});
    // 120 units above where the finger began is full throttle.
    EXPECT_EQ(state.Accelerate, 32767);
    EXPECT_EQ(state.Break, 0);

    Touch(2, Engine::TouchPhase::Began, {304, 104});  // the steering slider's knob, bottom left
    Touch(2, Engine::TouchPhase::Moved, {354, 104});
    Touch(2, Engine::TouchPhase::Moved, {404, 104});
    // Two moves of 50 units to the right make half a turn of the slider.
    EXPECT_NEAR(state.Steer[0], 0.5f, 1e-3f);
    EXPECT_EQ(state.Accelerate, 32767) << "the pedal is still held";
    EXPECT_EQ(state.LookRelative[0], 0.0f) << "the controls take their fingers from the look area";

    Engine::Image image = Frame();
    // The picture is written only when a folder is named, and a failed write does not fail the
    // test.
    if (const char* folder = std::getenv("KELVOR_SHOTS")) {
        (void)image.SavePng(std::string(folder) + "/drive-controls.png");
    }
    Touch(1, Engine::TouchPhase::Ended, {1816, 224});
    Touch(2, Engine::TouchPhase::Ended, {404, 104});
    EXPECT_EQ(state.Accelerate, 0);
    EXPECT_EQ(state.Steer[0], 0.0f);
}

TEST_F(DriveControlsScreen, ASwipeElsewhereLooksRound) {
    const auto& state = OnScreenInputDevice::GlobalState();
    Touch(3, Engine::TouchPhase::Began, {960, 600});
    Touch(3, Engine::TouchPhase::Moved, {1000, 600});
    Touch(3, Engine::TouchPhase::Moved, {1040, 600});
    // The finger has travelled 80 units by now, yet the value is 40 × 0.1 = 4: it holds the last
    // move, not the sum.
    EXPECT_NEAR(state.LookRelative[0], 4.0f, 1e-3f) << "40 units a drag event at a scale of 0.1";
    Touch(3, Engine::TouchPhase::Ended, {1040, 600});
    EXPECT_EQ(state.LookRelative[0], 0.0f);
}

}  // namespace
