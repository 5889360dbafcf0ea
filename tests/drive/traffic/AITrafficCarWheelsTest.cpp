#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"
#include "drive/traffic/AITrafficCarWheels.h"

namespace {

using Flowmere::AITrafficCarWheels;

constexpr float kRadius = 0.31f;  ///< m, the wheels' centres above the ground
constexpr float kTwoPi = 6.2831853f;

/// Gives every car of the pool four wheels inside a look, as the baked models have them, and the part that turns them.
void FitWheels(Flowmere::AITrafficController& controller) {
    for (int i = 0; i < controller.CarCount(); ++i) {
        Engine::Object& car = controller.GetTrafficCar(i)->Owner();
        Engine::Object& look = car.AddChild("Look");
        const glm::vec3 at[] = {{-0.8f, kRadius, 1.3f}, {0.8f, kRadius, 1.3f}, {-0.8f, kRadius, -1.3f}, {0.8f, kRadius, -1.3f}};
        int k = 0;
        for (const char* name : {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"}) {
            look.AddChild(name).GetTransform().SetLocalPosition(at[k++]);
        }
        car.AddComponent<AITrafficCarWheels>();
    }
}

/// Where a wheel's own `axis` points, in the car's frame.
glm::vec3 WheelAxis(const Flowmere::AITrafficController& controller, int car, const char* wheel, const glm::vec3& axis) {
    return controller.GetTrafficCar(car)->Owner().FindDescendant(wheel)->GetTransform().LocalRotation() * axis;
}
/// Its forward, which dips as it rolls, and its axle, which turns as it steers: to the right, the axle's outer end
/// comes back.
glm::vec3 WheelForward(const Flowmere::AITrafficController& controller, int car, const char* wheel) {
    return WheelAxis(controller, car, wheel, {0.0f, 0.0f, 1.0f});
}
glm::vec3 WheelAxle(const Flowmere::AITrafficController& controller, int car, const char* wheel) {
    return WheelAxis(controller, car, wheel, {1.0f, 0.0f, 0.0f});
}

/// The smallest turn from `a` to `b`, radians, in -pi to pi.
float TurnBetween(float a, float b) { return std::remainder(b - a, kTwoPi); }

TEST_F(TrafficTest, WheelsRollAsFarAsTheCarMovesAndTheFrontPairSteersIntoABend) {
    // Straight for 96 m, then a bend to the right.
    auto lane = Lane(3.0f, 0.0f, 96.0f, 8.0f);
    for (int i = 1; i <= 8; ++i) {
        const float a = static_cast<float>(i) * 0.18f;
        Flowmere::AITrafficWaypoint point;
        point.pos = {3.0f + 30.0f * (1.0f - std::cos(a)), 0.0f, 96.0f + 30.0f * std::sin(a)};
        point.speedLimit = 8.0f;
        lane->waypointDataList.push_back(point);
    }
    lane->maxCongestion = 150.0f;
    lane->spawnPoints.push_back({0});
    Flowmere::AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 1;
    FitWheels(controller);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    const int driving = CarsOn(controller, *lane).front();
    Engine::Object& car = controller.GetTrafficCar(driving)->Owner();
    const auto& wheels = *car.GetComponent<AITrafficCarWheels>();

    Run(2.0f);
    const float z0 = car.GetTransform().Position().z;
    const float rear0 = wheels.Rolled()[2];
    Run(0.1f);
    const float moved = car.GetTransform().Position().z - z0;
    ASSERT_GT(moved, 0.2f) << "the car drives on";
    EXPECT_NEAR(TurnBetween(rear0, wheels.Rolled()[2]), moved / kRadius, 0.02f) << "rolled as far as it went";
    // The wheel's top turns ahead: its forward dips as it rolls.
    const glm::vec3 rear = WheelForward(controller, driving, "WheelRearLeft");
    EXPECT_NEAR(rear.y, -std::sin(wheels.Rolled()[2]), 1e-3f);
    EXPECT_NEAR(WheelAxle(controller, driving, "WheelRearLeft").z, 0.0f, 1e-3f) << "a rear wheel does not steer";
    EXPECT_NEAR(WheelAxle(controller, driving, "WheelFrontLeft").z, 0.0f, 0.02f) << "straight ahead on the straight";

    bool steered = false;
    for (int frame = 0; frame < 60 * 20 && !steered; ++frame) {
        Run(1.0f / 60.0f);
        steered = controller.GetTrafficCar(driving)->SteerAngle() > 5.0f;
    }
    ASSERT_TRUE(steered) << "the car turns into the bend";
    for (const char* front : {"WheelFrontLeft", "WheelFrontRight"}) {
        EXPECT_LT(WheelAxle(controller, driving, front).z, -std::sin(glm::radians(4.0f))) << front << " turns to the right";
    }
    EXPECT_NEAR(WheelAxle(controller, driving, "WheelRearRight").z, 0.0f, 1e-3f);

    // A car placed by request stands still: neither the placing nor standing rolls or steers its wheels.
    const int parked = controller.PlaceStationaryVehicle({3.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    ASSERT_NE(parked, driving);
    const auto& still = *controller.GetTrafficCar(parked)->Owner().GetComponent<AITrafficCarWheels>();
    Run(0.5f);
    for (float turned : still.Rolled()) {
        EXPECT_NEAR(TurnBetween(0.0f, turned), 0.0f, 0.05f);
    }
    EXPECT_NEAR(WheelAxle(controller, parked, "WheelFrontLeft").z, 0.0f, 1e-3f);
}

}  // namespace
