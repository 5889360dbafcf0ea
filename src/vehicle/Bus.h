#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"
#include "engine/scene/Routine.h"
#include "vehicle/Vehicle.h"

namespace Engine {
class WheelCollider;
}

namespace Taviq::Kelvor {

class BendyBusRear;
class IBusRoute;
class IBusStop;
class IVehicleInput;
class VehicleController;

/// The buttons a player presses on the bus.
class IPlayerControlledBus {
public:
    virtual ~IPlayerControlledBus() = default;
    /// False when the doors stayed as they were: held open, or the bus not still enough to open them.
    virtual bool ToggleDoor(int doorIndex) = 0;
    virtual bool ToggleAllDoors() = 0;
    virtual void ToggleIndicatorState(int indicatorState) = 0;
    virtual void SoundHorn(bool on) = 0;
    virtual void ToggleOptionalFunction(int function) = 0;
    virtual void ToggleWarningLights() = 0;
    virtual void ToggleLights() = 0;
    virtual void ToggleWindshieldWiperOnOff() = 0;
    virtual void ToggleCruiseControl() = 0;
    virtual void CycleIgnitionState() = 0;
};

/// The passengers' walk graph inside a bus; the passenger system fills it.
struct PassengerMoveGraph {
    std::vector<glm::vec3> nodes;            ///< bus frame, m
    std::vector<std::pair<int, int>> links;  ///< pairs of node indices
};

/// The player's bus, or a preview bus in the garage. It owns the doors, the horn, kneeling, the ramp and small
/// cockpit states, the route it serves and its placement, and each physics step it holds the throttle and brake to
/// the speed limiter, the reverse cap and the door brake before the physics controller reads them.
class Bus : public Vehicle, public IPlayerControlledBus {
public:
    static constexpr int kExecutionOrder = -75;             // after the standard input, before the physics controller
    static constexpr float ReverseSpeedCap = 30.0f / 3.6f;  ///< m/s
    static constexpr float HornRadius = 100.0f;             ///< m
    static constexpr int KneelingSlots = 6;

    /// Optional cockpit functions, as bit flags.
    enum OptionalToggleFunction : int { None = 0, DriverDoor = 1, DriverWindow = 2, WindowBlinds = 4, Radio = 8 };
    enum class LightGroup { None = 0, Cockpit = 1, Passenger = 2, Cashier = 3 };

    /// One passenger door.
    struct BusDoor {
        Engine::Ref<Engine::Object> door;
        Engine::Ref<Engine::Object> doorCenterAnchor;  ///< where a passenger enters or leaves
        std::string animParam;                         ///< the animator bool that moves it
        bool open = false;
        bool emergencyLeverOn = false;
        bool jammed = false;
        int blockedRequests = 0;
        float lastOpenChangeTime = 0.0f;   ///< s
        glm::vec3 doorBottomCenter{0.0f};  ///< bus frame, m
        glm::vec3 doorOutwardsDir{0.0f};   ///< bus frame
        glm::vec3 doorCenter{0.0f};        ///< offset in the anchor's frame, m
    };

    /// The pose of a body on the ground. Its frame has z along the ground normal, y along the bus's forward and x to
    /// its left: a level bus has the rotation (x, y, z, w) = (0, 0.7071, 0.7071, 0) and the offset (0, 0, ride height).
    struct RestBodyConfig {
        glm::vec3 BodyLocalPositionOffset{0.0f};                          ///< m
        glm::quat BodyLocalRotation{0.0f, 0.0f, 0.7071068f, 0.7071068f};  // (w, x, y, z)
    };
    /// Where the bus and its wheels stand when placed.
    struct RestConfig {
        RestBodyConfig Body;
        std::vector<glm::vec3> WheelPosition;  ///< per wheel of the controller, in its order; bus frame, m
        glm::vec3 RearOffset{0.0f};            ///< the rear part, in the bus's frame, m
        RestBodyConfig RearBody;
        std::vector<glm::vec3> RearWheelPosition;
    };

    Bus();
    ~Bus() override;

    // Template data.
    Engine::Ref<BendyBusRear> bendyRearPart;
    Engine::Ref<Engine::Object> dashboardTransform;
    glm::vec3 garageSpawnPosition{0.0f};
    glm::vec3 garageSpawnRotation{0.0f};   ///< Euler degrees
    float kneelingProcessDuration = 1.5f;  ///< s
    float kneelingFactorRight = 0.6f;
    float kneelingFactorLeft = 1.2f;
    Engine::Ref<Engine::Object> firstPersonCameraPos;
    Engine::Ref<Engine::Object> cameraPivotAnimator;                          ///< the camera pivot with its animation-event handler
    std::array<Engine::Ref<Engine::WheelCollider>, KneelingSlots> allWheels;  ///< 0..2 right side, 3..5 left
    RestConfig resetConfig;
    std::vector<BusDoor> doors;
    glm::vec2 minMaxDoorMoveDuration{1.8f, 2.1f};       ///< s
    glm::vec2 bendyBusAngleWarningError{60.0f, 75.0f};  ///< degrees

    Engine::Event<int, bool> OnDoorStateChanged;
    /// The driver asked to close a door that is held open (a ticket to sell, someone in the doorway): once per
    /// refused request, with the door's index.
    Engine::Event<int> OnDoorCloseRefused;
    Engine::Event<bool> OnSoundHornChanged;

    // IPlayerControlledBus
    bool ToggleDoor(int doorIndex) override;
    bool ToggleAllDoors() override;
    void ToggleIndicatorState(int indicatorState) override { Vehicle::ToggleIndicatorState(indicatorState); }
    void SoundHorn(bool on) override;
    void ToggleOptionalFunction(int function) override;
    void ToggleWarningLights() override { ToggleWarningLightsOn(); }
    void ToggleLights() override { ToggleVehicleLight(); }
    void ToggleWindshieldWiperOnOff() override { ToggleWindscreenWiperOnOff(); }
    void ToggleCruiseControl() override { Vehicle::ToggleCruiseControl(); }
    void CycleIgnitionState() override { Vehicle::CycleIgnitionState(); }
    void ToggleWindshieldWiper() { ToggleWindscreenWiper(); }
    [[nodiscard]] bool IsOptionalFunctionSet(int function) const { return (optionalToggleFunction & function) == function; }

    // Engine and ignition.
    void SetIgnitionState(int state) override;
    void ResetIgnitionState();
    [[nodiscard]] bool IsEngineRunning() const override;
    void SetEngineRunning(bool run) override;
    [[nodiscard]] bool IsHornPressed() const { return hornPressed || hornWasPressed; }

    // Route.
    void StartRouteForBus(std::shared_ptr<IBusRoute> newRoute);
    void TakeOverRoute(std::shared_ptr<IBusRoute> activeRoute);
    void TeleportToStop(const Engine::Ref<IBusStop>& stop);
    [[nodiscard]] const std::shared_ptr<IBusRoute>& CurrentRoute() const { return currentRoute; }
    /// Starts or resumes serving the stop, when the route has started.
    void ServeBusStop();

    // Placement.
    void SetPosition(const glm::vec3& pos, const glm::vec3& direction, bool useSpawnOffset, bool enableRiggidbody) override;
    [[nodiscard]] bool isKinematic() const;

    // Kneeling.
    void SetKneelingActive(bool activate);
    void ToggleKneelingActive() { SetKneelingActive(!kneeling); }
    [[nodiscard]] bool IsKneeling() const { return kneeling; }

    // Articulated rear.
    [[nodiscard]] bool IsBendyBus() const { return static_cast<bool>(bendyRearPart); }
    [[nodiscard]] Engine::Ref<BendyBusRear> GetBendyBusRearPart() const { return bendyRearPart; }
    [[nodiscard]] Engine::Transform* GetBendyBusRear() const;
    [[nodiscard]] float getBendyBusRearAngle() const { return IsBendyBus() ? bendAngle : 0.0f; }
    [[nodiscard]] bool isBendyBusBendWarningOn() const { return std::abs(getBendyBusRearAngle()) > bendyBusAngleWarningError.x; }
    [[nodiscard]] bool isBendyBusBendTooMuch() const { return std::abs(getBendyBusRearAngle()) > bendyBusAngleWarningError.y; }
    /// Degrees between the front and the rear part, signed; the rear part measures it each frame.
    void SetBendyBusRearAngle(float degrees) { bendAngle = degrees; }

    // Other queries.
    [[nodiscard]] Engine::Ref<VehicleController> GetVehicleController() const { return vehicleController; }
    [[nodiscard]] glm::vec3 getCameraPivotPosition() const override;
    [[nodiscard]] glm::vec3 getCameraPivotDirection() const;
    [[nodiscard]] Engine::Ref<Engine::Object> GetDashboardTransform() const { return dashboardTransform; }
    [[nodiscard]] PassengerMoveGraph& GetPassengerMoveGraph() { return passengerMoveGraph; }
    [[nodiscard]] int ID() const { return id; }
    void SetID(int value) { id = value; }

    // Doors.
    [[nodiscard]] int GetDoorCount() const { return static_cast<int>(doors.size()); }
    [[nodiscard]] const std::string& GetDoorAnimationParameter(int index) const { return doors.at(Index(index)).animParam; }
    [[nodiscard]] bool GetDoorOpen(int index) const { return doors.at(Index(index)).open; }
    [[nodiscard]] bool IsDoorOpen(int doorIndex) const;
    [[nodiscard]] bool IsAnyDoorOpen() const;
    [[nodiscard]] bool AreAnyDoorsOpen() const { return IsAnyDoorOpen(); }
    [[nodiscard]] bool IsAnyDoorClosed() const;
    [[nodiscard]] bool AreAnyDoorsClosed() const { return IsAnyDoorClosed(); }
    [[nodiscard]] std::vector<int> GetOpenDoors() const;
    [[nodiscard]] int GetClosestDoor(const glm::vec3& pos) const;
    [[nodiscard]] int GetRandomDoor();
    [[nodiscard]] Engine::Ref<Engine::Object> GetDoorTransform(int doorIndex) const { return doors.at(Index(doorIndex)).door; }
    [[nodiscard]] Engine::Ref<Engine::Object> GetDoorCenterAnchorTransform(int doorIndex) const {
        return doors.at(Index(doorIndex)).doorCenterAnchor;
    }
    [[nodiscard]] glm::vec3 GetDoorCenterOffset(int doorIndex) const { return doors.at(Index(doorIndex)).doorCenter; }
    void SetDoorCenterOffset(int doorIndex, const glm::vec3& value) { doors.at(Index(doorIndex)).doorCenter = value; }
    [[nodiscard]] glm::vec3 getDoorBottomPos(int doorIndex) const;
    [[nodiscard]] glm::vec3 getDoorOutwardsDir(int doorIndex) const;
    [[nodiscard]] float getLastDoorOpenChange(int doorIndex) const { return doors.at(Index(doorIndex)).lastOpenChangeTime; }
    [[nodiscard]] float getDoorOpenDuration() const { return minMaxDoorMoveDuration.x; }
    void SetDoorOpen(bool open, int doorIndex);
    void SetAllDoorsOpen(bool open);
    void CloseAllDoors();
    void PassengerBlocksDoor(const void* passenger, int doorIndex);
    void setDoorBlocked(int index);
    void SetAllDoorsBlocked();
    void UnblockDoor(int index);
    void UnblockAllDoors();
    void UnblockAndCloseAllDoors() { UnblockAllDoors(); }
    void ForceUnblockAllDoors();
    [[nodiscard]] bool IsDoorBlocked() const { return areAnyDoorsBlocked(); }
    [[nodiscard]] bool areAnyDoorsBlocked() const;
    void scheduleDoorJam();
    [[nodiscard]] bool isDoorJammed(int doorIndex) const { return doors.at(Index(doorIndex)).jammed; }
    [[nodiscard]] bool areAnyDoorsJammed() const;
    void setDoorUnjammed(int doorIndex);
    void setDoorEmergencyLeverOn(bool on, int doorIndex);
    [[nodiscard]] bool isDoorEmergencyLeverOn(int doorIndex) const { return doors.at(Index(doorIndex)).emergencyLeverOn; }
    [[nodiscard]] bool isAnyDoorEmergencyLeverOn() const { return getFirstEmergencyOnDoor() >= 0; }
    [[nodiscard]] int getFirstEmergencyOnDoor() const;
    void registerDoor(const Engine::Ref<Engine::Object>& door);
    void clearDoorsList();

    // Small cockpit states.
    void TurnLightsOn(LightGroup group, bool on);
    [[nodiscard]] bool AreLightsOn(LightGroup group) const;
    void SetBusstopSignal(bool on);
    [[nodiscard]] bool IsBusstopSignalOn() const { return busstopSignal; }
    void setBusstopBrake(bool on) { busstopBrake = on; }
    [[nodiscard]] bool getBusstopBrake() const { return busstopBrake; }
    void setCashierBrake(bool on) { cashierBrake = on; }
    [[nodiscard]] bool getCashierBrake() const { return cashierBrake; }
    void setCashierTransform(const Engine::Ref<Engine::Object>& cashier);
    [[nodiscard]] bool hasCashier() const { return hasCashierFlag; }
    [[nodiscard]] glm::vec3 getCashierPos() const;
    [[nodiscard]] glm::vec3 getCashierFwd() const;
    void setAirConditioningLevel(int level) { airconditioningLevel = std::clamp(level, -5, 5); }
    [[nodiscard]] int getAirConditioningLevel() const { return airconditioningLevel; }
    [[nodiscard]] int getMaxAirConditionLevel() const { return 5; }
    void setVisualSteeringWheelAngle(float angle) { visualSteeringWheelAngle = angle; }
    [[nodiscard]] float getVisualSteeringWheelAngle() const { return visualSteeringWheelAngle; }
    [[nodiscard]] bool hasRamp() const { return hasRampFlag; }
    [[nodiscard]] glm::vec3 getRampPos() const;
    [[nodiscard]] int GetDoorWithRamp() const;
    void passengerRequestsRamp();
    [[nodiscard]] bool isRampRequestedByPassenger() const { return rampRequested; }
    void setRampGoalState(bool extend);
    [[nodiscard]] bool getRampShouldExtend() const { return rampGoalState; }
    void setCurrRampState(float state) { rampCurrState = state; }
    [[nodiscard]] bool isRampFullyRetracted() const { return rampCurrState < 0.01f; }
    [[nodiscard]] bool isRampFullyExtended() const { return rampCurrState > 0.99f; }
    [[nodiscard]] bool IsRampInOperation() const { return rampCurrState >= 0.01f; }
    /// A bus gets its ramp from its template.
    void SetRamp(const Engine::Ref<Engine::Object>& ramp);

    void FixedUpdate() override;
    void Update() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    [[nodiscard]] size_t Index(int index) const;
    [[nodiscard]] bool ValidDoor(int index) const { return index >= 0 && index < GetDoorCount(); }
    void SendHornMessage(bool on) const;
    void PlaceBody(Engine::Transform& transform, const RestBodyConfig& config, const glm::vec3& hitPoint, const glm::vec3& hitNormal) const;
    static void PlaceWheels(VehicleController& controller, const std::vector<glm::vec3>& positions);
    Engine::Routine Kneel(bool activate);

    Engine::Ref<VehicleController> vehicleController;
    Engine::Ref<IVehicleInput> input;
    std::shared_ptr<IBusRoute> currentRoute;
    PassengerMoveGraph passengerMoveGraph;
    std::map<LightGroup, bool> interiorLights;
    std::array<float, KneelingSlots> initialSuspensionDst{};
    Engine::RoutineHandle kneelingRoutine;
    Engine::Random random;
    uint32_t groundMask = 0xffffffffu;
    int optionalToggleFunction = None;
    int airconditioningLevel = 0;
    int id = 0;
    float visualSteeringWheelAngle = 0.0f;
    float bendAngle = 0.0f;  // degrees
    float rampCurrState = 0.0f;
    bool kneeling = false;
    bool hornPressed = false;
    bool hornWasPressed = false;
    bool busstopBrake = false;
    bool busstopSignal = false;
    bool cashierBrake = false;
    bool hasCashierFlag = false;
    bool hasRampFlag = false;
    bool rampRequested = false;
    bool rampGoalState = false;
    bool doorJamScheduled = false;
    Engine::Ref<Engine::Object> cashierPos;
    Engine::Ref<Engine::Object> rampTransform;
};

}  // namespace Taviq::Kelvor
