#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Engine {
class Object;
class RigidBody;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

class IRoadPositionProvider;

/// The driver-facing controls of a drivable vehicle that do not depend on its kind: gear, indicator, hazard lights,
/// speed limiter, ignition key, headlights and wipers; also its placement, speed and the speed limit of the road
/// under it. Every change made through the toggles and setters raises one of the events below.
class Vehicle : public Application::NotifyPropertyChangedComponent {
public:
    enum class Gears { R = -1, N = 0, D = 1 };
    enum class VehicleLight { AllOff = 0, LowBeam = 1, HighBeam = 2, COUNT = 3 };

    static constexpr int IndicatorStateLeft = -1;
    static constexpr int IndicatorStateRight = 1;
    static constexpr int WindscreenWiperStateMaxValue = 2;
    static constexpr float DefaultStreetSpeedLimit = 30.0f / 3.6f;  ///< m/s, with no road under the vehicle
    static constexpr float LampTestDuration = 1.5f;                 ///< s

    Vehicle();
    ~Vehicle() override;

    glm::vec3 spawnOffset{0.0f};  ///< m, turned with the heading when placing with the spawn offset
    Engine::Ref<Engine::Object> driverSeatCenter;
    Engine::Ref<Engine::Object> centerOfMass;

    Engine::Event<int> OnIndicatorSet;  ///< the indicator value after the change
    Engine::Event<int> OnIgnitionSet;   ///< the key position
    Engine::Event<> OnSpeedLimiterSet;
    Engine::Event<> OnWiperSet;
    Engine::Event<> OnLightStateSet;

    [[nodiscard]] Engine::Transform& Trans() const;
    [[nodiscard]] Engine::Ref<Engine::RigidBody> Body() const;
    [[nodiscard]] glm::vec3 GetPosition() const;
    [[nodiscard]] glm::vec3 GetVelocity() const;  ///< m/s
    [[nodiscard]] float GetForwardSpeed() const;  ///< m/s, negative backwards
    [[nodiscard]] glm::vec3 getDriverSeatPosition() const;
    [[nodiscard]] virtual glm::vec3 getCameraPivotPosition() const;
    [[nodiscard]] glm::vec3 getCenterOfMass() const;
    [[nodiscard]] float getMass() const;  ///< kg
    /// m/s: the limit of the road under the vehicle, 30 km/h on none.
    [[nodiscard]] float GetStreetSpeedLimit() const;

    [[nodiscard]] int getGearInput() const { return gearInput; }
    [[nodiscard]] std::string getGearInputString() const;
    void setGear(Gears gear) { gearInput = static_cast<int>(gear); }
    void setGearInput(int gear) { gearInput = gear; }
    void ShiftGear(int shift);

    [[nodiscard]] int getIndicatorState() const { return leftRightIndicator; }
    [[nodiscard]] int getLastIndicatorState(float& changeTime) const;
    /// The indicator shows `validState` now, or showed it last and changed at most `timeLimit` seconds ago.
    [[nodiscard]] bool HasCorrectlyIndicated(int validState, float timeLimit) const;
    void setIndicator(int input);
    /// The same side again switches off; the other side switches over.
    virtual void ToggleIndicatorState(int input);
    [[nodiscard]] bool areWarningLightsOn() const { return warningLightsEnabled; }
    void setWarningLightsOn(bool on);
    void ToggleWarningLightsOn();

    [[nodiscard]] bool IsCruiseControlEnabled() const { return cruiseControl; }
    void SetCruiseControlEnabled(bool on);
    virtual void ToggleCruiseControl();

    [[nodiscard]] int getIgnitionState() const { return ignitionState; }
    [[nodiscard]] int getIgnitionMaxState() const { return maxIgnitionState; }
    /// The lamp test: key at 1 for less than 1.5 s since it left 0.
    [[nodiscard]] bool areAllControlLightsOn() const;
    /// A running engine stops; otherwise the key turns one position further.
    virtual void CycleIgnitionState();
    virtual void SetIgnitionState(int state);
    [[nodiscard]] virtual bool IsEngineRunning() const { return true; }
    virtual void SetEngineRunning(bool /*run*/) {}

    [[nodiscard]] VehicleLight VehicleLightState() const { return lightState; }
    void SetVehicleLightState(VehicleLight state) { lightState = state; }
    void ToggleVehicleLight();
    [[nodiscard]] int getWindscreenWiperState() const { return windowWiperState; }
    void ToggleWindscreenWiper();
    void ToggleWindscreenWiperOnOff();
    void setWindscreenWiperState(int state);

    void setForwardDirection(const glm::vec3& forward);
    /// Places the vehicle at `pos` facing `direction`, with the spawn offset when asked.
    virtual void SetPosition(const glm::vec3& pos, const glm::vec3& direction, bool useSpawnOffset, bool enableRiggidbody);
    virtual void SoundHorn(bool on) = 0;

protected:
    void Awake() override;

    int maxIgnitionState = 2;
    int gearInput = 0;

private:
    bool cruiseControl = false;
    int leftRightIndicator = 0;
    int lastIndicatorState = 0;
    float lastIndicatorChangeTime = 0.0f;  // s of game time
    bool warningLightsEnabled = false;
    int ignitionState = 0;
    float allControlLightsOnTime = -1.0f;  // s of game time
    VehicleLight lightState = VehicleLight::AllOff;
    int windowWiperState = 0;
    std::unique_ptr<IRoadPositionProvider> roadPositionProvider;
};

}  // namespace Taviq::Kelvor
