// The drive's camera sequence and pause menu, on a bus whose pivot and a camera rig that have no animations.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "drive/state/StateDriveRoute.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/CameraOptions.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleInput.h"

namespace {

using namespace Taviq::Kelvor;
using Camera = StateDriveRoute::CameraAnimationState;
using Pause = StateDriveRoute::DrivePauseMenuPopupState;

// Brings a drive as far as a placed bus and a camera rig in third person, and each test goes on
// from there. The state is a component of an object created in the world, so the world has to
// exist before it and be kept while a test uses it.
class DriveSequence : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        Engine::Assets::RegisterTemplate("Aldern12", [](Engine::Object& root) {
            Engine::Object& busObject = root.AddChild("Bus");
            busObject.AddComponent<VehicleInput>();
            auto& bus = busObject.AddComponent<Bus>();
            // One door is enough: the tests open and close it through doors[0], so this list must
            // not be empty.
            Bus::BusDoor door;
            door.door = Engine::Ref<Engine::Object>(busObject.AddChild("Door"));
            bus.doors.push_back(door);
            bus.cameraPivotAnimator = Engine::Ref<Engine::Object>(busObject.AddChild("CameraPivot"));  // without an animator
        });
        Engine::Assets::RegisterTemplate("TaviqVehicleCameraController", [](Engine::Object& root) {
            root.AddChild("Camera");
            root.AddComponent<TaviqVehicleCameraController>([](TaviqVehicleCameraController& rig) { rig.thirdPerson.enabled = true; });
        });
        state = Engine::Ref<StateDriveRoute>(world->PersistentScene().CreateObject("DriveRoute").AddComponent<StateDriveRoute>());
        (void)state->LoadAdditionalAssets({});
        Frames(2);
        (void)state->StartRoutine(state->Prepare(nullptr));  // no route: the bus is placed all the same
        // The preparation is a routine that advances with the frames, so the bus and the rig are
        // looked for only after a few of them.
        Frames(4);
        // A fatal failure in SetUp keeps googletest from running the test body. That is why the
        // tests use the bus and the rig without checking them again.
        ASSERT_TRUE(state->PlayerBus());
        ASSERT_TRUE(state->VehicleCameraController());
        state->VehicleCameraController()->SetCameraMode(TaviqVehicleCameraController::Mode::ThirdPerson);
    }
    void TearDown() override {
        // The reference is dropped first, then the loader, which was built on the world, then the
        // world itself. The globals are reset last, so the next test starts without this one's
        // leftovers.
        state = {};
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    // One step is a world tick of 1/60 s followed by the state's own update, called by hand here.
    // Routines therefore advance before the camera sequence looks at the result.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->Tick(1.0f / 60.0f);
            if (state) {
                state->OnUpdate(1.0f / 60.0f);
            }
        }
    }
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::Ref<StateDriveRoute> state;
};

TEST_F(DriveSequence, MissingAnimationsCountAsPlayedSoTheDoorsAndTheEndNeverWaitForEver) {
    // The switch takes hold at once: the throttle is checked before any frame has run. Two frames
    // later the flight is over, since there is no animation to play.
    state->SwitchCameraState(Camera::RouteStart);
    EXPECT_TRUE(state->BlockBusThrottle()) << "no pedals during the flight to the driver's seat";
    Frames(2);
    EXPECT_EQ(state->CameraState(), Camera::Free);
    EXPECT_FALSE(state->BlockBusThrottle());

    // Only the door's flag is written. The sequence has to notice the change by itself in the
    // following frames, both on opening and on closing.
    state->PlayerBus()->doors[0].open = true;
    Frames(4);
    EXPECT_EQ(state->CameraState(), Camera::FreeDoorOpen) << "the door camera waits for no pivot animation";
    state->PlayerBus()->doors[0].open = false;
    Frames(4);
    EXPECT_EQ(state->CameraState(), Camera::Free);

    // Four frames are about 0.07 s, so reaching the end state in that time shows that nothing
    // waited for a clip.
    state->SwitchCameraState(Camera::GoingToDefaultPosEndRoute);
    Frames(4);
    EXPECT_EQ(state->CameraState(), Camera::RouteEnded) << "the end of the drive is reached";
}

TEST_F(DriveSequence, TheCameraSequenceRestsWhileThePlayerLooksThroughAnotherView) {
    state->SwitchCameraState(Camera::RouteStart);
    // No frame has passed since the switch, so the flight is still under way when the view
    // changes.
    state->VehicleCameraController()->SetCameraMode(TaviqVehicleCameraController::Mode::FirstPerson);
    Frames(2);
    EXPECT_EQ(state->CameraState(), Camera::Free) << "leaving the chase view frees the camera";
    // The same flag leads to FreeDoorOpen in third person; here the state must stay Free.
    state->PlayerBus()->doors[0].open = true;
    Frames(4);
    EXPECT_EQ(state->CameraState(), Camera::Free) << "no door camera from the driver's seat";
}

TEST_F(DriveSequence, ThePauseMenuChangesOnceAFrameAndTakesOnlySingleStates) {
    // If the second press counted, it would close the menu again and the state would not be
    // General.
    state->TogglePauseDrive();
    state->TogglePauseDrive();
    EXPECT_EQ(state->PauseMenuPopupState(), Pause::General) << "a second press in the same frame changes nothing";
    // Each further change gets a frame of its own, because a second one in the same frame would be
    // ignored like the double press above.
    Frames(1);
    state->SetPauseMenuState(Pause::Settings);
    Frames(1);
    state->TogglePauseDrive();
    EXPECT_EQ(state->PauseMenuPopupState(), Pause::General) << "from the settings back to the menu, not to the drive";
    Frames(1);
    state->TogglePauseDrive();
    EXPECT_FALSE(state->IsPaused());
    // 6 has two bits set, 4 and 2, so it is no single state. The cast gets it past the compiler,
    // which leaves the refusal to the run-time check.
    EXPECT_THROW(state->SetPauseMenuState(static_cast<Pause>(6)), std::invalid_argument);
    EXPECT_THROW(state->SetPauseMenuState(Pause::Invalid), std::invalid_argument);
}

TEST_F(DriveSequence, GivingUpTheDriveWithNobodyToAskReleasesTheBus) {
    // The fixture sets up nothing that could show a question, so the drive ends without an answer
    // and the bus is gone within three frames.
    state->EndDrive(false);
    Frames(3);
    EXPECT_FALSE(state->PlayerBus());
}

TEST_F(DriveSequence, TheRoutesEndRunsOnceThroughTheEndShotAndKeepsTheBusForTheResults) {
    state->SwitchCameraState(Camera::RouteStart);
    Frames(2);
    state->EndDrive(true);
    // If this call took effect, the bus would be released as in the test before, and the last
    // check would fail.
    state->EndDrive(false);  // the end already runs: no question is asked
    // The delay is in seconds and the loop counts frames: a delay of 2 s would give 120 + 10 =
    // 130. The ten extra frames also cover the fraction lost in the cast.
    Frames(static_cast<int>(state->routeEndDelay * 60.0f) + 10);
    EXPECT_EQ(state->CameraState(), Camera::RouteEnded);
    EXPECT_TRUE(state->PlayerBus()) << "the results still show the bus";
}

TEST_F(DriveSequence, TheFlightIsSeenFromBehindAndThePlayersDefaultViewFollows) {
    using Mode = TaviqVehicleCameraController::Mode;
    // The option is never handed to the state or the rig. The checks below show that its value
    // reaches them all the same.
    DefaultCameraModeOption option;
    option.ApplySetting(1);  // the driver's seat
    state->SwitchCameraState(Camera::RouteStart);
    EXPECT_EQ(state->VehicleCameraController()->CurrentMode(), Mode::ThirdPerson) << "during the flight";
    Frames(2);
    EXPECT_EQ(state->CameraState(), Camera::Free);
    EXPECT_EQ(state->VehicleCameraController()->CurrentMode(), Mode::FirstPerson) << "once it has arrived";
    // The sequence is already Free here, so the new view has to come from the setting alone,
    // without another flight.
    option.ApplySetting(0);
    Frames(1);
    EXPECT_EQ(state->VehicleCameraController()->CurrentMode(), Mode::ThirdPerson) << "a changed setting counts at once";
}

}  // namespace
