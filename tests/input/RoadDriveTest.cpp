#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "DriveInputFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "input/InputOptions.h"
#include "input/OnScreenControls.h"
#include "roadnet/ERINetwork.h"
#include "vehicle/BusDriveTuning.h"
#include "vehicle/BusFixture.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace InputTests {
namespace {

/// A flat road and a 12 t bus with the player's input, on the drive's real actions.
class FlatRoad : public DriveInput {
public:
    /// `setUp` plugs in devices and options before the services start.
    void Build(const std::function<void(FlatRoad&)>& setUp) {
        Engine::Physics::ResetSettings();
        Taviq::Kelvor::ERINetwork::SetInstance(std::make_shared<Taviq::Kelvor::ERINetwork>());
        Engine::Object& ground = world.PersistentScene().CreateObject("ground");
        ground.GetTransform().SetPose({0.0f, -0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
        ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({6000.0f, 1.0f, 6000.0f}); });
        if (setUp) {
            setUp(*this);
        }
        Start();
        MakeBus(vehicleInput->Owner());
        Frame();
    }
    void TearDown() override {
        Taviq::Kelvor::ERINetwork::SetInstance(nullptr);
        Engine::Physics::ResetSettings();
    }

    void MakeBus(Engine::Object& object) {
        const Taviq::Kelvor::BusWheelTuning& tuning = ShippedBusDrive().wheels;
        object.GetTransform().SetPose({0.0f, tuning.radius + tuning.suspensionDistance * 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
        std::vector<Taviq::Kelvor::Wheel> wheels = AddBusBody(object, body);
        object.AddComponent<Taviq::Kelvor::VehicleStandardInput>();
        controller = &object.AddComponent<Taviq::Kelvor::VehicleController>([&](Taviq::Kelvor::VehicleController& c) {
            c.wheels = wheels;
            c.settings = ShippedBusDrive().controller;
        });
        controller->SetEngineRunning(true);
    }
    void Queue(Engine::DeviceEvent event) { input.Queue(std::move(event)); }
    void ReadDevices() { input.Update(); }
    void Run(float seconds) { Hold(static_cast<int>(std::round(seconds * 60.0f))); }
    /// Degrees turned since the start, towards +x positive.
    [[nodiscard]] float Heading() const {
        glm::vec3 forward = body->Rotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(forward.x, forward.z));
    }

    /// The HUD's pedal and wheel, for the touch driver.
    void TouchHud() {
        auto area = [this](std::string name, glm::vec2 anchor, glm::vec2 size) -> Engine::Object& {
            Engine::Object& o = Element(std::move(name), anchor, size);
            RectOf(o).SetPivot({0.5f, 0.5f});
            return o;
        };
        Engine::Object& pedalKnob = Element(area("Accelerate", {0.9f, 0.3f}, {160, 300}), "Knob", {0.5f, 0.5f}, {120, 120});
        Panel(pedalKnob);
        pedalKnob.AddComponent<Taviq::Kelvor::OnScreen1DStick>([](Taviq::Kelvor::OnScreen1DStick& s) {
            s.m_InputRangeMin = s.m_MovementRangeMin = {0, 0};
            s.m_InputRangeMax = s.m_MovementRangeMax = {0, 120};
            s.SetControlPath("<OnScreenInputDevice>/Accelerate");
        });
        Engine::Object& brakeKnob = Element(area("Break", {0.75f, 0.3f}, {160, 300}), "Knob", {0.5f, 0.5f}, {120, 120});
        Panel(brakeKnob);
        brakeKnob.AddComponent<Taviq::Kelvor::OnScreen1DStick>([](Taviq::Kelvor::OnScreen1DStick& s) {
            s.m_InputRangeMin = s.m_MovementRangeMin = {0, 0};
            s.m_InputRangeMax = s.m_MovementRangeMax = {0, 120};
            s.SetControlPath("<OnScreenInputDevice>/Break");
        });
        Engine::Object& wheelObject = Element(area("Wheel", {0.15f, 0.3f}, {400, 400}), "Rim", {0.5f, 0.5f}, {400, 400});
        Panel(wheelObject);
        wheelObject.AddComponent<Taviq::Kelvor::OnScreenWheel>(
            [](Taviq::Kelvor::OnScreenWheel& w) { w.SetControlPath("<OnScreenInputDevice>/Steer"); });
    }
    void Finger(int id, glm::vec2 from, glm::vec2 to, bool down) {
        if (down) {
            Send(Engine::TouchEvent{id, Engine::TouchPhase::Began, from});
            Send(Engine::TouchEvent{id, Engine::TouchPhase::Moved, (from + to) * 0.5f});
            Send(Engine::TouchEvent{id, Engine::TouchPhase::Moved, to});
        } else {
            Send(Engine::TouchEvent{id, Engine::TouchPhase::Ended, to});
        }
    }

    Engine::RigidBody* body = nullptr;
    Taviq::Kelvor::VehicleController* controller = nullptr;
};

/// One way of working the pedals and the wheel: what a player does with one device.
struct Driver {
    std::string name;
    std::function<void(FlatRoad&)> setUp;
    std::function<void(FlatRoad&, bool)> throttle;
    std::function<void(FlatRoad&, bool)> steerRight;
    std::function<void(FlatRoad&, bool)> brake;

    friend void PrintTo(const Driver& driver, std::ostream* os) { *os << driver.name; }
};

class RoadDrive : public FlatRoad, public ::testing::WithParamInterface<Driver> {
public:
    void SetUp() override { Build(GetParam().setUp); }
};

TEST_P(RoadDrive, TheSameStretchWithATurnAndAStop) {
    const Driver& driver = GetParam();
    driver.throttle(*this, true);
    Run(8.0f);
    EXPECT_GT(controller->Speed(), 5.0f) << "under way";
    EXPECT_NEAR(Heading(), 0.0f, 2.0f) << "straight ahead while nothing steers";

    driver.throttle(*this, false);
    driver.steerRight(*this, true);
    Run(2.0f);
    driver.steerRight(*this, false);
    Run(1.0f);
    // The bus's controller decides which way a positive steering value turns; here it is enough that every
    // device turns it the same amount of the way round.
    EXPECT_GT(std::abs(Heading()), 15.0f) << "the bus turned";
    EXPECT_LT(std::abs(Heading()), 120.0f);

    driver.brake(*this, true);
    float stoppedAfter = 0.0f;
    while (stoppedAfter < 15.0f && std::abs(controller->Speed()) > 0.3f) {
        Frame();
        stoppedAfter += 1.0f / 60.0f;
    }
    driver.brake(*this, false);
    EXPECT_LT(stoppedAfter, 15.0f) << "and stopped";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

void Key(FlatRoad& drive, const char* key, bool down) { drive.Queue(Engine::KeyEvent{key, down}); }
void Pad(FlatRoad& drive, const char* control, float value, glm::vec2 vector = {}) {
    drive.Queue(Engine::PadControlEvent{0, control, value, vector});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, RoadDrive,
                         ::testing::Values(Driver{"Keyboard",
                                                  {},
                                                  [](FlatRoad& d, bool on) { Key(d, "w", on); },
                                                  [](FlatRoad& d, bool on) { Key(d, "d", on); },
                                                  [](FlatRoad& d, bool on) { Key(d, "s", on); }},
                                           Driver{"Gamepad",
                                                  [](FlatRoad& d) {
                                                      d.Queue(Engine::PadConnectedEvent{0, "Test Pad"});
                                                  },
                                                  [](FlatRoad& d, bool on) { Pad(d, "rightTrigger", on ? 1.0f : 0.0f); },
                                                  [](FlatRoad& d, bool on) {
                                                      Pad(d, "leftStick", 0.0f, {on ? 0.8f : 0.0f, 0.0f});
                                                  },
                                                  [](FlatRoad& d, bool on) { Pad(d, "leftTrigger", on ? 1.0f : 0.0f); }},
                                           Driver{"Touch", [](FlatRoad& d) { d.TouchHud(); },
                                                  [](FlatRoad& d, bool on) {
                                                      d.Finger(1, {1728, 324}, {1728, 444}, on);
                                                  },
                                                  [](FlatRoad& d, bool on) {
                                                      d.Finger(2, {288, 474}, {438, 324}, on);
                                                  },  // a quarter turn of the wheel
                                                  [](FlatRoad& d, bool on) {
                                                      d.Finger(3, {1440, 324}, {1440, 444}, on);
                                                  }},
                                           Driver{"Tilt",
                                                  [](FlatRoad& d) {
                                                      d.TouchHud();
                                                      d.Queue(Engine::TiltEvent{Engine::TiltAbout(0.0f)});
                                                      d.ReadDevices();
                                                      Taviq::Kelvor::MobileSteeringMethodOption steering;
                                                      steering.ApplySetting(3, 4);
                                                  },
                                                  [](FlatRoad& d, bool on) {
                                                      d.Finger(1, {1728, 324}, {1728, 444}, on);
                                                  },
                                                  [](FlatRoad& d, bool on) {
                                                      d.Queue(Engine::TiltEvent{Engine::TiltAbout(on ? 35.0f : 0.0f)});
                                                  },
                                                  [](FlatRoad& d, bool on) {
                                                      d.Finger(3, {1440, 324}, {1440, 444}, on);
                                                  }}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return info.param.name; });

/// A key held for a while, at a speed, and the steer angle the wheels then stand at.
struct KeyHold {
    std::string name;
    float speed;    ///< m/s the bus rolls at when the key goes down
    float seconds;  ///< s the key is held
    float least;    ///< degrees
    float most;     ///< degrees

    friend void PrintTo(const KeyHold& hold, std::ostream* os) { *os << hold.name; }
};

class KeySteering : public FlatRoad, public ::testing::WithParamInterface<KeyHold> {
public:
    void SetUp() override { Build({}); }
    /// The bus rolling straight at `speed`, with nothing pressed.
    void Roll(float speed) {
        body->SetVelocity(body->Rotation() * glm::vec3(0.0f, 0.0f, speed));
        Run(0.3f);
    }
};

TEST_P(KeySteering, AKeyTurnsTheWheelOverAMomentAndLessFarAtSpeed) {
    const KeyHold& hold = GetParam();
    Roll(hold.speed);
    ASSERT_NEAR(controller->Speed(), hold.speed, 0.5f);
    Send(Engine::KeyEvent{"d", true});
    Run(hold.seconds);
    EXPECT_GE(std::abs(controller->SteerAngle()), hold.least);
    EXPECT_LE(std::abs(controller->SteerAngle()), hold.most);
    Send(Engine::KeyEvent{"d", false});
    Run(0.5f);
    EXPECT_LT(std::abs(controller->SteerAngle()), 1.5f) << "let go, the wheel comes back to the middle";
}

// The bus's lock is 45 degrees on a 6 m wheelbase. Under way the controller's steering aid adds to what the key
// gives about half the angle by which the bus's middle slides across its heading in the turn.
INSTANTIATE_TEST_SUITE_P(Table, KeySteering,
                         ::testing::Values(KeyHold{"AtRestATapTurnsItALittle", 0.0f, 0.5f, 2.0f, 8.0f},
                                           KeyHold{"AtRestASecondTurnsItAThirdOfTheWay", 0.0f, 1.0f, 10.0f, 20.0f},
                                           KeyHold{"AtRestAHeldKeyReachesTheLock", 0.0f, 2.0f, 43.0f, 45.5f},
                                           KeyHold{"At30KmhAQuarterOfTheLock", 8.0f, 2.0f, 10.0f, 22.0f},
                                           KeyHold{"At50KmhATenthOfIt", 14.0f, 2.0f, 2.0f, 8.0f},
                                           KeyHold{"At50KmhATapOnlyNudgesIt", 14.0f, 0.5f, 0.1f, 2.0f}),
                         [](const ::testing::TestParamInfo<KeyHold>& info) { return info.param.name; });

// A newcomer pulls out of a stop at walking pace with short taps of A and D, half a second to a second each, and
// looks after each tap. Each tap moves the line a little, so the bus stays in a lane of 3.5 m with its 2.55 m.
// The wheel once reached the lock in 0.6 s, and one tap of 0.6 s turned the bus 8 degrees.
TEST_F(KeySteering, ANewcomersTapsAtWalkingPaceKeepTheBusInItsLane) {
    Roll(2.5f);
    float widest = 0.0f;
    float mostTurned = 0.0f;
    auto watch = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(std::round(seconds * 60.0f)); ++frame) {
            Frame();
            widest = std::max(widest, std::abs(body->Position().x));
            mostTurned = std::max(mostTurned, std::abs(Heading()));
        }
    };
    // Each tap away from the line is answered by one as long back to it.
    for (const auto& [key, seconds] : {std::pair{"a", 0.5f}, {"d", 0.5f}, {"d", 0.75f}, {"a", 0.75f}, {"a", 1.0f}, {"d", 1.0f}}) {
        Send(Engine::KeyEvent{"w", true});  // a touch of throttle keeps it at walking pace
        watch(0.15f);
        Send(Engine::KeyEvent{"w", false});
        Send(Engine::KeyEvent{key, true});
        watch(seconds);
        Send(Engine::KeyEvent{key, false});
        watch(1.0f);
    }
    EXPECT_LT(mostTurned, 5.0f) << "degrees off the lane's line";
    EXPECT_LT(widest, 0.45f) << "m off the lane's middle";
    EXPECT_GT(controller->Speed(), 0.5f) << "still rolling";
    EXPECT_LT(controller->Speed(), 3.0f) << "at walking pace";
}

class IndicatingBus : public Taviq::Kelvor::Vehicle {
public:
    void SoundHorn(bool) override {}
};

TEST_F(KeySteering, AKeyHeldThroughATurnAtSpeedSwitchesTheIndicatorOffAfterIt) {
    Engine::Object& bus = vehicleInput->Owner();
    auto& indicators = bus.AddComponent<IndicatingBus>();
    bus.AddComponent<Taviq::Kelvor::SelfCancelingIndicator>().Validate();
    Roll(11.0f);
    indicators.setIndicator(1);
    Send(Engine::KeyEvent{"d", true});
    Run(2.0f);
    ASSERT_LT(std::abs(controller->SteerAngle()), 20.0f) << "at 40 km/h a key turns the wheels only part of the way";
    Send(Engine::KeyEvent{"d", false});
    Run(2.0f);
    EXPECT_EQ(indicators.getIndicatorState(), 0) << "the turn is over: the indicator goes off as after a full lock";
}

/// A right-angled corner taken by keys at a town corner's pace: the key held through it, held in bursts with the
/// wheel let go between, or tapped.
struct Cornering {
    std::string name;
    float on;      ///< s the key is held each time
    float off;     ///< s it is let go between; 0 holds it through
    float within;  ///< s the bus has turned a right angle in, at most

    friend void PrintTo(const Cornering& corner, std::ostream* os) { *os << corner.name; }
};

class KeyCorner : public FlatRoad, public ::testing::WithParamInterface<Cornering> {
public:
    void SetUp() override { Build({}); }
};

// By keys a bend needed D held throughout: let go for half a second the wheel came all the way back, and pressed
// again it began as slowly as from the middle, so bursts of a second took 20 s to turn the bus a right angle, and
// taps of half a second never turned the wheel past 4 degrees.
TEST_P(KeyCorner, ARightAngleAtFifteenKmhTakesHoldsAndTaps) {
    const Cornering& corner = GetParam();
    constexpr float kSpeed = 4.2f;  // m/s
    body->SetVelocity(body->Rotation() * glm::vec3(0.0f, 0.0f, kSpeed));
    Run(0.3f);
    float t = 0.0f;
    bool steering = false, throttle = false;
    while (t < 30.0f && Heading() < 90.0f) {
        const bool want = corner.off <= 0.0f || std::fmod(t, corner.on + corner.off) < corner.on;
        if (want != steering) {
            Send(Engine::KeyEvent{"d", want});
            steering = want;
        }
        const bool gas = controller->Speed() < kSpeed;  // the throttle key keeps the pace
        if (gas != throttle) {
            Send(Engine::KeyEvent{"w", gas});
            throttle = gas;
        }
        Frame();
        t += 1.0f / 60.0f;
    }
    EXPECT_LE(t, corner.within) << "s to turn a right angle";
}

INSTANTIATE_TEST_SUITE_P(Table, KeyCorner,
                         ::testing::Values(Cornering{"HeldThrough", 5.0f, 0.0f, 4.0f}, Cornering{"HeldInBursts", 1.0f, 0.5f, 8.0f},
                                           Cornering{"Tapped", 0.5f, 0.3f, 15.0f}),
                         [](const ::testing::TestParamInfo<Cornering>& info) { return info.param.name; });

TEST_F(DriveInput, AKeyTakenUpWhileTheStickSteersGoesOnFromWhereTheStickLeftTheWheel) {
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "leftStick", 0.0f, {1.0f, 0.0f}});
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 1.0f) << "the stick steers at once";
    Send(Engine::KeyEvent{"d", true});
    Send(Engine::PadControlEvent{0, "leftStick", 0.0f, {0.0f, 0.0f}});
    Hold(3);
    EXPECT_GT(vehicleInput->Steering(), 0.9f) << "the key holds the wheel where it was, with no jerk to the middle and back";
    Send(Engine::KeyEvent{"d", false});
    Hold(3);
    EXPECT_GT(vehicleInput->Steering(), 0.5f) << "and it then comes back over a moment";
    Hold(30);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);
}

}  // namespace
}  // namespace InputTests
