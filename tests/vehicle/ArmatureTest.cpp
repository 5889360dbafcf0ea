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
    ArmatureGage gage{needle, {}, 120.0f, 270.0f, {0, 0, 1}};
    for (int i = 0; i < 40; ++i) {
        gage.DispalyUnitValue(150.0f);
    }
    EXPECT_NEAR(Engine::Maths::EulerAngles(needle.GetTransform().LocalRotation()).z, 270.0f, 0.5f) << "clamped at 120";
    for (int i = 0; i < 40; ++i) {
        gage.DispalyUnitValue(-10.0f);
    }
    EXPECT_NEAR(Engine::Maths::EulerAngles(needle.GetTransform().LocalRotation()).z, 360.0f - 22.5f, 0.5f) << "a small negative";
}

}  // namespace
