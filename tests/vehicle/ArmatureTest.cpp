/*
 * Checks how bus values turn into the movement of cockpit parts, and how the traction battery is
 * drained and recharged. Tests on the fixture's bus go through `BusArmatureHookup` and read the
 * rotations of plain child objects standing in for wheel and needles. `ArmatureGage` and
 * `TractionBattery` are also exercised alone, where exact numbers can be expected.
 */
#include "BusFixture.h"
#include "vehicle/BusArmatureHookup.h"

namespace {

using Taviq::Kelvor::ArmatureGage;
using Taviq::Kelvor::ArmatureMultiButton;
using Taviq::Kelvor::BusArmatureHookup;

TEST_F(BusTest, TheCockpitFollowsTheBusInAFewFrames) {
    Ground();
    Bus();
    WithBus();
    Engine::Object& object = body->Owner();
    Engine::Object& wheel = object.AddChild("SteeringWheel");
    Engine::Object& needle = object.AddChild("NeedleSpeed");
    Engine::Object& stalk = object.AddChild("SwitchWiper");
    auto& cockpit = object.AddComponent<BusArmatureHookup>([&](BusArmatureHookup& a) {
        a.wheel.Transform = wheel;
        a.speedGage.Transform = needle;
        a.wiperButton.Transform = stalk;
        a.wiperButton.Steps = 3;
        a.wiperButton.Amount = 30.0f;
    });
    input->steering = 1.0f;
    Run(1.0f);
    // 450 degrees round the wheel's up: the rotation is modulo a turn, so it reads 90.
    EXPECT_NEAR(Engine::Maths::EulerAngles(wheel.GetTransform().LocalRotation()).y, 90.0f, 1.0f);

    // A switch of three steps moves half the remaining way each frame: 1/3, 1/2, 7/12 of its travel towards 2/3.
    bus->setWindscreenWiperState(2);
    // State 2 of 3 steps puts the target at 2/3. From 0 the values go to 1/3, then add 1/6 and
    // 1/12, so each frame's value is kept and not just the last.
    std::vector<float> shown;
    for (int i = 0; i < 3; ++i) {
        Frame();
        shown.push_back(cockpit.wiperButton.value);
    }
    EXPECT_NEAR(shown[0], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(shown[1], 0.5f, 1e-4f);
    EXPECT_NEAR(shown[2], 7.0f / 12.0f, 1e-4f);
}

TEST(ArmatureGageTest, TheSpeedNeedleStopsAtTheEndOfItsDial) {
    Engine::World world;
    Engine::Object& needle = world.PersistentScene().CreateObject("needle");
    // A reading of 120 stands at 270 degrees round z, which is 2.25 degrees per unit.
    ArmatureGage gage{needle, {}, 120.0f, 270.0f, {0, 0, 1}};
    // The value is shown many times over so that the needle is at rest when it is read. Without
    // the clamp, 150 would stand at 337.5 degrees instead of 270.
    for (int i = 0; i < 40; ++i) {
        gage.DispalyUnitValue(150.0f);
    }
    EXPECT_NEAR(Engine::Maths::EulerAngles(needle.GetTransform().LocalRotation()).z, 270.0f, 0.5f) << "clamped at 120";
    for (int i = 0; i < 40; ++i) {
        gage.DispalyUnitValue(-10.0f);
    }
    // Below zero the needle may move a little: -10 times 2.25 is -22.5 degrees, which Euler angles
    // report as 337.5.
    EXPECT_NEAR(Engine::Maths::EulerAngles(needle.GetTransform().LocalRotation()).z, 360.0f - 22.5f, 0.5f) << "a small negative";
}

}  // namespace

namespace {

using Taviq::Kelvor::TractionBattery;

TEST(TractionBatteryTest, GivesWhatTheMotorDrivesWithAndTakesBackPartOfItsBraking) {
    TractionBattery battery;
    battery.capacity = 350.0f;
    battery.Supply(175.0f, 3600.0f);
    EXPECT_NEAR(battery.charge, 0.5f, 1e-4f) << "175 kW for an hour from 350 kWh";
    // Braking with 400 kW at the wheels: the motor takes its 150, and 70 % of that reaches the battery.
    EXPECT_FLOAT_EQ(battery.MotorPower(-400.0f), -150.0f);
    battery.Supply(-400.0f, 3600.0f);
    // 105 kWh into 350 is 0.3, so the charge goes from 0.5 to 0.8. The same again would make 1.1,
    // which is why the next call has to stop at 1.
    EXPECT_NEAR(battery.charge, 0.5f + 105.0f / 350.0f, 1e-4f);
    battery.Supply(-400.0f, 3600.0f);
    EXPECT_FLOAT_EQ(battery.charge, 1.0f) << "never above full";
}

TEST_F(BusTest, AnElectricBusShowsThePowerItDrivesWithAndChargesAsItBrakes) {
    Ground();
    Bus();
    WithBus();
    Engine::Object& object = body->Owner();
    Engine::Object& power = object.AddChild("NeedlePower");
    Engine::Object& charge = object.AddChild("NeedleCharge");
    auto& cockpit = object.AddComponent<BusArmatureHookup>([&](BusArmatureHookup& a) {
        a.electric = true;
        a.powerGage.Transform = power;
        a.chargeGage = {charge, {}, 1.0f, 120.0f, {0, 0, 1}};
        a.battery.capacity = 1.0f;  // small, so that one pull away shows on it
    });
    bus->SetIgnitionState(3);
    // Euler angles come back from 0 to 360; mapping them to -180 to 180 makes a needle turned back
    // by 10 degrees read -10 and not 350, so that the comparisons below work on both sides of
    // zero.
    auto angle = [](Engine::Object& needle) {
        float z = Engine::Maths::EulerAngles(needle.GetTransform().LocalRotation()).z;
        return z > 180.0f ? z - 360.0f : z;
    };
    input->throttle = 1.0f;
    Run(6.0f);
    EXPECT_GT(Speed(), 5.0f);
    EXPECT_GT(angle(power), 20.0f) << "the motor drives the bus";
    // The charge is remembered before braking begins, as the level that the recovered energy must
    // exceed at the end.
    const float drawn = cockpit.battery.charge;
    EXPECT_LT(drawn, 0.99f);
    EXPECT_NEAR(angle(charge), drawn * 120.0f, 2.0f);

    input->throttle = 0.0f;
    input->brake = 0.6f;
    float lowest = 0.0f;
    RunUntil(
        [&] {
            // The stopping condition also takes the samples, because the needle's furthest point
            // lies somewhere during the braking and not necessarily at its end.
            lowest = std::min(lowest, angle(power));
            return Speed() < 2.0f;
        },
        20.0f);
    EXPECT_LT(lowest, -10.0f) << "braking turns the needle back into the charging band";
    EXPECT_GE(lowest, -80.5f) << "no further than the motor can brake with";
    EXPECT_GT(cockpit.battery.charge, drawn) << "and charges the battery";
}

}  // namespace
