#include "BusFixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using Taviq::Kelvor::TaviqVehicleCameraController;
using Mode = Taviq::Kelvor::TaviqVehicleCameraMode;

/// The fixture's bus with its views, and a rig with only the first- and third-person views enabled.
class CameraRigTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Ground();
        Bus();
        Engine::Object& object = body->Owner();
        Engine::Object& look = object.AddChild("LookAtPoint");
        look.GetTransform().SetLocalPosition({0.0f, 2.5f, 0.0f});
        Engine::Object& view = object.AddChild("DriverView");
        view.GetTransform().SetLocalPosition({-0.6f, 2.0f, 5.2f});
        Engine::Object& rear = object.AddChild("DriverRearView");
        rear.GetTransform().SetLocalPose({-0.6f, 2.0f, 5.2f}, Engine::Maths::Euler({0.0f, 180.0f, 0.0f}));
        object.AddComponent<Taviq::Kelvor::VehicleViewConfig>([&](Taviq::Kelvor::VehicleViewConfig& c) {
            c.lookAtPoint = look;
            c.driverView = view;
            c.driverRearView = rear;
        });
        Engine::Object& rigObject = Scene().CreateObject("CameraRig");
        rigObject.AddChild("Camera");
        rig = &rigObject.AddComponent<TaviqVehicleCameraController>([](TaviqVehicleCameraController& r) {
            r.firstPerson.enabled = true;
            r.thirdPerson.enabled = true;
        });
        rig->target = object;
        Run(2.0f);
    }
    [[nodiscard]] glm::vec3 CameraPosition() const { return rig->GetTransform().Position(); }
    /// The camera as the game's rig carries it, under the child that the scripted moves fly about.
    Engine::Object& CarriedEye() {
        Engine::Object& eye = rig->Owner().AddChild("CameraOffset").AddChild("Eye");
        eye.AddComponent<Engine::Camera>();
        rig->SetEnabled(false);
        rig->SetEnabled(true);
        return eye;
    }

    TaviqVehicleCameraController* rig = nullptr;
};

TEST_F(CameraRigTest, TheChaseViewFollowsBehindAndAboveSmoothly) {
    EXPECT_EQ(rig->CurrentMode(), Mode::ThirdPerson);
    input->throttle = 1.0f;
    glm::vec3 last = CameraPosition();
    float largestStep = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        largestStep = std::max(largestStep, glm::distance(CameraPosition(), last));
        last = CameraPosition();
    }
    glm::vec3 bus = Position();
    glm::vec3 camera = CameraPosition();
    EXPECT_LT(camera.z, bus.z - 8.0f) << "behind the bus";
    EXPECT_GT(camera.y, bus.y + 3.5f) << "above it, showing the road over the roof";
    EXPECT_LT(glm::distance(camera, bus + glm::vec3(0, 2.5f, 0)), 16.0f);
    EXPECT_LT(largestStep, Speed() / 60.0f * 1.5f + 0.05f) << "no jumps";
    glm::vec3 toBus = Engine::Maths::Normalise(bus + glm::vec3(0, 2.5f, 0) - camera);
    EXPECT_GT(glm::dot(rig->GetTransform().Forward(), toBus), 0.999f) << "it looks at the bus";
}

TEST_F(CameraRigTest, AFlightIntoAWallComesInFromTheOpenSideOrFliesShortAndLandsInTheChaseView) {
    Engine::Object& eye = CarriedEye();
    Engine::Object& offset = *eye.Parent();
    auto wallAt = [&](float x) {
        Engine::Object& wall = Scene().CreateObject("wall");
        wall.GetTransform().SetPosition({x, 5.0f, -12.0f});
        wall.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({0.5f, 20.0f, 30.0f}); });
    };
    auto seesTheBus = [&] {
        const glm::vec3 toBus = Engine::Maths::Normalise(Position() + glm::vec3(0.0f, 2.5f, 0.0f) - eye.GetTransform().Position());
        return glm::dot(eye.GetTransform().Forward(), toBus);
    };
    wallAt(3.0f);
    Frame();
    const glm::vec3 chase = CameraPosition();
    ASSERT_LT(chase.x, 1.0f) << "the chase view itself is clear of the wall";

    // A flight out over the pavement, through the wall, turned back towards the bus.
    offset.GetTransform().SetLocalPose({6.0f, 0.0f, 0.0f}, Engine::Maths::Euler({0.0f, -25.0f, 0.0f}));
    Frame();
    EXPECT_NEAR(eye.GetTransform().Position().x, chase.x - 6.0f, 0.05f) << "flown as far on the open side, from its first frame";
    EXPECT_GT(seesTheBus(), 0.95f) << "turned the other way too, towards the bus";

    // Walled in on both sides, the flight is flown short, between the walls, and not dropped onto the roof.
    offset.GetTransform().SetLocalPose(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Frame();
    wallAt(-3.0f);
    offset.GetTransform().SetLocalPose({6.0f, 0.0f, 0.0f}, Engine::Maths::Euler({0.0f, -25.0f, 0.0f}));
    Frame();
    const glm::vec3 shortened = eye.GetTransform().Position();
    EXPECT_LT(std::abs(shortened.x), 2.75f) << "between the walls";
    EXPECT_GT(shortened.x, chase.x + 0.5f) << "on the flight's way, not dropped back";
    EXPECT_LT(shortened.z, Position().z - 8.0f) << "still well behind the bus, not over its roof";
    EXPECT_GT(seesTheBus(), 0.98f);

    // Once the flight has landed, the camera is where the chase view puts it, as it looks.
    offset.GetTransform().SetLocalPose(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Run(5.0f);
    EXPECT_LT(glm::distance(eye.GetTransform().Position(), CameraPosition()), 1e-4f);
    EXPECT_GT(seesTheBus(), 0.999f);
}

TEST_F(CameraRigTest, TheChaseViewDrawsInBeforeAWallBesideItFillsThePicture) {
    Engine::Object& eye = CarriedEye();
    auto lens = eye.GetComponent<Engine::Camera>();
    rig->SetEnabled(false);
    lens->fieldOfView = 33.0f;  // the chase view's long lens
    rig->thirdPerson.maxPulledInFov = 90.0f;
    rig->SetEnabled(true);
    Frame();
    const glm::vec3 lookAt = Position() + glm::vec3(0.0f, 2.5f, 0.0f);
    const float full = glm::distance(eye.GetTransform().Position(), lookAt);
    const float open = glm::distance(eye.GetTransform().Position(), Position());
    // A lamp post on the pavement right beside the bus is in plain view, not in the way: the camera stays out.
    Engine::Object& post = Scene().CreateObject("post");
    post.GetTransform().SetPosition({1.5f, 3.0f, -3.0f});
    post.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({0.2f, 6.0f, 0.2f}); });
    Run(2.0f);
    EXPECT_NEAR(glm::distance(eye.GetTransform().Position(), Position()), open, 0.05f);

    // A corner house a metre beside the camera's line, well behind the bus: no wall in the way, one at the edge.
    Engine::Object& corner = Scene().CreateObject("corner");
    corner.GetTransform().SetPosition({1.6f, 5.0f, -12.0f});
    corner.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({1.0f, 10.0f, 4.0f}); });
    glm::vec3 last = eye.GetTransform().Position();
    float largestStep = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        largestStep = std::max(largestStep, glm::distance(eye.GetTransform().Position(), last));
        last = eye.GetTransform().Position();
    }
    EXPECT_LT(glm::distance(last, Position()), open - 2.0f) << "drawn in towards the bus";
    EXPECT_GT(std::abs(last.z - Position().z), 4.0f) << "and still behind it";
    EXPECT_LT(largestStep, 0.4f) << "gliding in, not in one jump";
    // Drawn in, the long lens opens so that the bus keeps its size in the picture, and closes again once clear.
    const float reach = glm::distance(last, lookAt);
    EXPECT_GT(lens->fieldOfView, 36.0f);
    EXPECT_NEAR(std::tan(glm::radians(lens->fieldOfView) / 2) * reach / full, std::tan(glm::radians(33.0f) / 2), 0.01f);
    corner.Destroy();
    Run(5.0f);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 33.0f);
    rig->SetCameraMode(Mode::FirstPerson);
    Frame();
    rig->SetCameraMode(Mode::ThirdPerson);
    Frame();
    EXPECT_FLOAT_EQ(lens->fieldOfView, 33.0f) << "the driver's view and back leave the chase view's own";
}

TEST_F(CameraRigTest, AWallRightBehindTheBusLiftsTheViewOverItsRoofAndLetsItDownAfter) {
    Engine::Object& eye = CarriedEye();
    Frame();
    // The bus backed up to a house: its tail (at z = -6, roof 2.7 m high) half a metre from the wall.
    Engine::Object& wall = Scene().CreateObject("house");
    wall.GetTransform().SetPosition({0.0f, 4.0f, -8.5f});
    wall.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({20.0f, 8.0f, 4.0f}); });
    Run(2.0f);
    const glm::vec3 at = eye.GetTransform().Position();
    EXPECT_GT(at.z, -6.5f) << "on the bus's side of the wall";
    EXPECT_GT(at.y, 2.7f + 2.0f) << "well over the roof, not in the bus nor on its tail";
    EXPECT_GT(rig->thirdPerson.LiftAngle(), 5.0f);
    const glm::vec3 toBus = Engine::Maths::Normalise(Position() + glm::vec3(0, 2.5f, 0) - at);
    EXPECT_GT(glm::dot(eye.GetTransform().Forward(), toBus), 0.99f) << "still looking at the bus";

    wall.Destroy();
    Run(5.0f);
    EXPECT_LT(rig->thirdPerson.LiftAngle(), 0.5f) << "the way clear, the view settles back behind the bus";
    EXPECT_LT(CameraPosition().z, Position().z - 8.0f);
}

/// Degrees from +z towards +x of a direction along the ground.
float Yaw(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

TEST_F(CameraRigTest, InATurnTheChaseViewTrailsTheBusByWhatItsDampingGivesAtAnyFrameRate) {
    // Its heading eases after the bus's at the view's damping, so in a steady turn it trails by about the turn rate
    // over that damping, the slower the frames the less; and no more than that, so the road ahead stays in sight.
    for (float fps : {60.0f, 15.0f}) {
        SCOPED_TRACE(fps);
        input->throttle = 0.6f;
        RunUntil([&] { return Speed() > 7.0f; }, 20.0f);
        input->throttle = 0.15f;
        input->steering = 0.3f;
        for (int i = 0; i < static_cast<int>(3.0f * fps); ++i) {
            world.Tick(1.0f / fps);
        }
        const float before = Yaw(body->GetTransform().Forward());
        float worst = 0.0f;
        for (int i = 0; i < static_cast<int>(fps); ++i) {
            world.Tick(1.0f / fps);
            worst = std::max(worst, std::abs(Wrapped(Yaw(body->GetTransform().Forward()) - Yaw(rig->GetTransform().Forward()))));
        }
        const float rate = std::abs(Wrapped(Yaw(body->GetTransform().Forward()) - before));  // degrees in that second
        ASSERT_GT(rate, 15.0f) << "a real turn";
        EXPECT_LT(worst, rate / rig->thirdPerson.rotationDamping + 2.0f);
        EXPECT_GT(worst, rate / rig->thirdPerson.rotationDamping * 0.6f) << "smoothed, not nailed to the bus";
        input->steering = 0.0f;
        input->throttle = 0.0f;
        input->brake = 1.0f;
        RunUntil([&] { return std::abs(Speed()) < 0.1f; }, 20.0f);
        input->brake = 0.0f;
        Run(1.0f);
    }
}

TEST_F(CameraRigTest, AChaseViewStoodOffToOneSideComesBackThereAndSaysSo) {
    rig->thirdPerson.sideAngle = 9.0f;
    rig->SetEnabled(false);
    rig->SetEnabled(true);
    // The scripted moves of the drive's start wait for the view to report its default position.
    rig->GoToDefaultPosition(true);
    RunUntil([&] { return rig->HasReachedDefaultPosition(); }, 5.0f);
    EXPECT_TRUE(rig->HasReachedDefaultPosition());
    rig->GoToDefaultPosition(false);
    input->throttle = 0.5f;
    Run(6.0f);
    const glm::vec3 ahead = body->GetTransform().Forward();
    EXPECT_NEAR(Wrapped(Yaw(rig->GetTransform().Forward()) - Yaw(ahead)), 9.0f, 1.0f) << "looking a little across the bus";
    EXPECT_LT(body->GetTransform().InverseTransformPoint(CameraPosition()).x, -1.5f) << "from beyond its left side";
}

TEST_F(CameraRigTest, ModesCycleThroughTheEnabledOnesAndLockHolds) {
    rig->NextCameraMode();
    EXPECT_EQ(rig->CurrentMode(), Mode::FirstPerson) << "wrapping past the free camera";
    Frame();
    glm::vec3 seat = body->GetTransform().TransformPoint({-0.6f, 2.0f, 5.2f});
    EXPECT_LT(glm::distance(CameraPosition(), seat), 0.05f) << "at the driver's eye";
    rig->NextCameraMode();
    EXPECT_EQ(rig->CurrentMode(), Mode::ThirdPerson);
    rig->SetCameraMode(Mode::FirstPerson);
    rig->ToggleFreeCamera();
    EXPECT_EQ(rig->CurrentMode(), Mode::FreeCamera);
    rig->ToggleFreeCamera();
    EXPECT_EQ(rig->CurrentMode(), Mode::ThirdPerson) << "not back to first person";
    rig->LockCameraMode = true;
    rig->NextCameraMode();
    rig->SetCameraMode(Mode::FirstPerson);
    rig->ToggleFreeCamera();
    EXPECT_EQ(rig->CurrentMode(), Mode::ThirdPerson);
}

TEST_F(CameraRigTest, TheDriversSeatSeesWiderAndTheChaseViewGetsItsOwnBack) {
    auto& camera = rig->Owner().AddChild("CameraOffset").AddChild("Eye").AddComponent<Engine::Camera>();
    camera.fieldOfView = 52.0f;
    rig->SetEnabled(false);
    rig->SetEnabled(true);
    rig->SetCameraMode(Mode::FirstPerson);
    Frame();
    EXPECT_FLOAT_EQ(camera.fieldOfView, rig->firstPerson.fieldOfView);
    // A 4:3 screen sees as far across as a 16:10 one, higher instead of narrower.
    Engine::Camera::SetScreenSize({1024, 768});
    Frame();
    const float across = std::tan(glm::radians(rig->firstPerson.fieldOfView) / 2) * rig->firstPerson.narrowestAspect;
    EXPECT_NEAR(std::tan(glm::radians(camera.fieldOfView) / 2) * 4.0f / 3.0f, across, 1e-4f);
    Engine::Camera::SetScreenSize({2400, 1080});
    Frame();
    EXPECT_FLOAT_EQ(camera.fieldOfView, rig->firstPerson.fieldOfView) << "a phone's wide screen keeps it";
    Engine::Camera::SetScreenSize({1280, 720});
    rig->ToggleFreeCamera();
    Frame();
    rig->ToggleFreeCamera();
    Frame();
    EXPECT_EQ(rig->CurrentMode(), Mode::ThirdPerson);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 52.0f) << "through the free camera and back, the chase view's own";
}

TEST_F(CameraRigTest, ZoomingTheFreeCameraInMovesItsNearPlaneOutAndLeavingItGivesTheOldOneBack) {
    auto& camera = *CarriedEye().GetComponent<Engine::Camera>();
    camera.nearClip = 0.1f;
    rig->freeCam.adjustFov = false;  // the view stays where it is put, so the plane follows from it alone
    rig->freeCam.adjustNearPlane = true;
    rig->ToggleFreeCamera();
    Frame();
    ASSERT_EQ(rig->CurrentMode(), Mode::FreeCamera);
    // Between the widest view (60 degrees) and the narrowest (10), the plane goes from the saved 0.1 m to 1.5 m.
    for (const auto& [fieldOfView, near] : {std::pair{60.0f, 0.1f}, {35.0f, 0.8f}, {10.0f, 1.5f}, {5.0f, 1.5f}}) {
        camera.fieldOfView = fieldOfView;
        Frame();
        EXPECT_NEAR(camera.nearClip, near, 1e-4f) << fieldOfView;
    }
    rig->ToggleFreeCamera();
    Frame();
    EXPECT_FLOAT_EQ(camera.nearClip, 0.1f) << "left, the free camera gives the plane back";

    rig->freeCam.adjustNearPlane = false;
    rig->ToggleFreeCamera();
    Frame();
    camera.fieldOfView = 10.0f;
    Frame();
    EXPECT_FLOAT_EQ(camera.nearClip, 0.1f) << "unless asked, the plane stays";
}

TEST_F(CameraRigTest, TheDriverLooksBackWhileReversing) {
    rig->SetCameraMode(Mode::FirstPerson);
    input->brake = 1.0f;  // a standing bus reverses
    Run(4.0f);
    ASSERT_LT(Speed(), -1.0f);
    EXPECT_TRUE(rig->firstPerson.UsesRearView());
    EXPECT_LT(glm::dot(rig->GetTransform().Forward(), body->GetTransform().Forward()), -0.9f);
    input->brake = 0.0f;
    input->throttle = 1.0f;
    RunUntil([&] { return Speed() > 0.5f; }, 10.0f);
    EXPECT_TRUE(rig->firstPerson.UsesRearView()) << "until faster than 1 m/s forwards";
    RunUntil([&] { return Speed() > 1.5f; }, 10.0f);
    Frame();
    EXPECT_FALSE(rig->firstPerson.UsesRearView());
}

TEST_F(CameraRigTest, TheDriversViewLooksAheadWhicheverWayTheBusFaces) {
    // Half the headings leave the chase view's rotation on the far side of the driver's, which a blend that does
    // not take the nearer side turns into a view of the floor.
    for (float heading : {0.0f, 100.0f, 200.0f, 260.0f, 330.0f}) {
        SCOPED_TRACE(heading);
        rig->SetCameraMode(Mode::ThirdPerson);
        body->GetTransform().SetRotation(Engine::Maths::Euler({0.0f, heading, 0.0f}));
        Run(1.0f);
        rig->SetCameraMode(Mode::FirstPerson);
        Run(1.0f);
        const glm::vec3 ahead = body->GetTransform().Forward();
        EXPECT_GT(glm::dot(rig->GetTransform().Forward(), ahead), 0.99f);
        const glm::vec3 before = rig->GetTransform().Forward();
        Frame();
        EXPECT_GT(glm::dot(rig->GetTransform().Forward(), before), 0.9999f) << "and holds still";
    }
}

/// The player's input, which a drive gives the bus beside its resting one.
class PlayerInput : public Taviq::Kelvor::VehicleInput {
public:
    bool changeCamera = false;
    [[nodiscard]] bool ChangeCamera() const override { return changeCamera; }
};

TEST_F(CameraRigTest, TheCameraKeyOfThePlayersInputSwitchesTheView) {
    auto& player = body->Owner().AddComponent<PlayerInput>();
    body->Owner().GetComponent<Taviq::Kelvor::VehicleStandardInput>()->input = Engine::Ref<Taviq::Kelvor::IVehicleInput>(player);
    // A new target is acquired in the next frame, with the input the bus is driven by.
    rig->target = body->Owner();
    Frame();
    player.changeCamera = true;
    Frame();
    player.changeCamera = false;
    Frame();
    EXPECT_EQ(rig->CurrentMode(), Mode::FirstPerson);
}

}  // namespace
