/*
 * Puts the vehicle package's camera rig behind the fixture's bus and checks where it stands and
 * looks in each mode. The rig is an object of its own that follows the bus as its target, while
 * the driver's eye comes from a child of the bus named in its view config. Modes are changed on
 * the rig, and the pose is read after further frames.
 */
#include "BusFixture.h"
#include "vehicle/PackageCameraController.h"
#include "vehicle/VehicleCameraRig.h"

namespace {

using Rig = Taviq::Kelvor::Torvane::VehicleCameraController;
using Mode = Taviq::Kelvor::Torvane::VehicleCameraMode;

/// The fixture's bus with its views, followed by the vehicle package's rig.
class PackageCameraTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Ground();
        Bus();
        Engine::Object& object = body->Owner();
        Engine::Object& view = object.AddChild("DriverView");
        view.GetTransform().SetLocalPosition({-0.6f, 2.0f, 5.2f});
        object.AddComponent<Taviq::Kelvor::VehicleViewConfig>([&](Taviq::Kelvor::VehicleViewConfig& c) { c.driverView = view; });
        Engine::Object& rigObject = Scene().CreateObject("PackageRig");
        rigObject.AddChild("Camera");
        rig = &rigObject.AddComponent<Rig>([&object](Rig& r) {
            r.mode = Mode::ThirdPerson;
            r.target = object;
            // Only these two modes are enabled, so stepping on from third person wraps round to
            // first person.
            r.firstPerson.enabled = true;
            r.thirdPerson.enabled = true;
        });
        Run(1.0f);
    }
    [[nodiscard]] glm::vec3 CameraPosition() const { return rig->GetTransform().Position(); }

    Rig* rig = nullptr;
};

TEST_F(PackageCameraTest, TheChaseViewFollowsTheDirectionOfTravelFromBehindAndAbove) {
    input->throttle = 1.0f;
    Run(8.0f);
    const glm::vec3 bus = Position();
    const glm::vec3 camera = CameraPosition();
    EXPECT_LT(camera.z, bus.z - 5.0f) << "behind the bus";
    EXPECT_GT(camera.y, bus.y + 2.0f) << "above it";
    // The aim point lies 2.5 m above the bus's position plus the rig's offset. A dot product above
    // 0.99 allows about 8 degrees between it and the view.
    const glm::vec3 lookAt = bus + rig->TargetOffset() + glm::vec3(0.0f, 5.0f * 0.5f, 0.0f);
    EXPECT_GT(glm::dot(rig->GetTransform().Forward(), Engine::Maths::Normalise(lookAt - camera)), 0.99f) << "it looks at the bus";
}

TEST_F(PackageCameraTest, ModesCycleThroughTheEnabledOnesAndTheUndescribedOnesStandStill) {
    rig->NextCameraMode();
    EXPECT_EQ(rig->mode, Mode::FirstPerson) << "wrapping round";
    Frame();
    const glm::vec3 seat = body->GetTransform().TransformPoint({-0.6f, 2.0f, 5.2f});
    EXPECT_LT(glm::distance(CameraPosition(), seat), 0.05f) << "at the driver's eye";

    // Set directly, as stepping would pass over a mode that is not enabled.
    rig->mode = Mode::Free;
    Frame();
    const glm::vec3 still = CameraPosition();
    input->throttle = 1.0f;
    Run(2.0f);
    // Exact equality, because the bus drives off while the rig must not move at all.
    EXPECT_EQ(CameraPosition(), still) << "the free, orbit, look-at and smooth-follow views do nothing";
    rig->NextCameraMode();
    EXPECT_EQ(rig->mode, Mode::ThirdPerson);
}

}  // namespace
