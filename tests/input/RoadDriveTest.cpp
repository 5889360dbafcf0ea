#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace InputTests {
namespace {

/// One way of working the pedals and the wheel: what a player does with one device.
struct Driver {
    std::string name;
    std::function<void(class RoadDrive&)> setUp;
    std::function<void(class RoadDrive&, bool)> throttle;
    std::function<void(class RoadDrive&, bool)> steerRight;
    std::function<void(class RoadDrive&, bool)> brake;

    friend void PrintTo(const Driver& driver, std::ostream* os) { *os << driver.name; }
};

/// A flat road and a 12 t bus with the player's input, on the drive's real actions.
class RoadDrive : public DriveInput, public ::testing::WithParamInterface<Driver> {
public:
    void SetUp() override {
        Engine::Physics::ResetSettings();
        Taviq::Kelvor::ERINetwork::SetInstance(std::make_shared<Taviq::Kelvor::ERINetwork>());
        Engine::Object& ground = world.PersistentScene().CreateObject("ground");
        ground.GetTransform().SetPose({0.0f, -0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
        ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({6000.0f, 1.0f, 6000.0f}); });
        if (GetParam().setUp) {
            GetParam().setUp(*this);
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
        const Taviq::Kelvor::BusWheelTuning tuning;
        object.GetTransform().SetPose({0.0f, tuning.radius + tuning.suspensionDistance * 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
        std::vector<Taviq::Kelvor::Wheel> wheels = AddBusBody(object, body);
        object.AddComponent<Taviq::Kelvor::VehicleStandardInput>();
        controller = &object.AddComponent<Taviq::Kelvor::VehicleController>([&](Taviq::Kelvor::VehicleController& c) {
            c.wheels = wheels;
            c.settings = Taviq::Kelvor::BusDriveSettings();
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

void Key(RoadDrive& drive, const char* key, bool down) { drive.Queue(Engine::KeyEvent{key, down}); }
void Pad(RoadDrive& drive, const char* control, float value, glm::vec2 vector = {}) {
    drive.Queue(Engine::PadControlEvent{0, control, value, vector});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, RoadDrive,
                         ::testing::Values(Driver{"Keyboard",
                                                  {},
                                                  [](RoadDrive& d, bool on) { Key(d, "w", on); },
                                                  [](RoadDrive& d, bool on) { Key(d, "d", on); },
                                                  [](RoadDrive& d, bool on) { Key(d, "s", on); }},
                                           Driver{"Gamepad",
                                                  [](RoadDrive& d) {
                                                      d.Queue(Engine::PadConnectedEvent{0, "Test Pad"});
                                                  },
                                                  [](RoadDrive& d, bool on) { Pad(d, "rightTrigger", on ? 1.0f : 0.0f); },
                                                  [](RoadDrive& d, bool on) {
                                                      Pad(d, "leftStick", 0.0f, {on ? 0.8f : 0.0f, 0.0f});
                                                  },
                                                  [](RoadDrive& d, bool on) { Pad(d, "leftTrigger", on ? 1.0f : 0.0f); }},
                                           Driver{"Touch", [](RoadDrive& d) { d.TouchHud(); },
                                                  [](RoadDrive& d, bool on) {
                                                      d.Finger(1, {1728, 324}, {1728, 444}, on);
                                                  },
                                                  [](RoadDrive& d, bool on) {
                                                      d.Finger(2, {288, 474}, {438, 324}, on);
                                                  },  // a quarter turn of the wheel
                                                  [](RoadDrive& d, bool on) {
                                                      d.Finger(3, {1440, 324}, {1440, 444}, on);
                                                  }},
                                           Driver{"Tilt",
                                                  [](RoadDrive& d) {
                                                      d.TouchHud();
                                                      d.Queue(Engine::TiltEvent{Engine::TiltAbout(0.0f)});
                                                      d.ReadDevices();
                                                      Taviq::Kelvor::MobileSteeringMethodOption steering;
                                                      steering.ApplySetting(3, 4);
                                                  },
                                                  [](RoadDrive& d, bool on) {
                                                      d.Finger(1, {1728, 324}, {1728, 444}, on);
                                                  },
                                                  [](RoadDrive& d, bool on) {
                                                      d.Queue(Engine::TiltEvent{Engine::TiltAbout(on ? 35.0f : 0.0f)});
                                                  },
                                                  [](RoadDrive& d, bool on) {
                                                      d.Finger(3, {1440, 324}, {1440, 444}, on);
                                                  }}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return info.param.name; });

}  // namespace
}  // namespace InputTests
