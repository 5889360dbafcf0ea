#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace Taviq::Kelvor {

class Bus;
class DrivingNotificationGameplay;
class ERINetwork;
class RoadPositionProviderTransform;
class SpeedCamera;

/// A stretch of road that a speed camera watches: part of the road nearest to the segment's object.
class SpeedCameraSegment : public Engine::Component {
public:
    float startT = 0;  ///< road parameter, 0 to 1 from the road's start to its end
    float endT = 1;

    [[nodiscard]] int RoadId() const { return roadId; }  ///< -1 when no road is near
    [[nodiscard]] float StartT() const { return startT; }
    [[nodiscard]] float EndT() const { return endT; }
    [[nodiscard]] Engine::Ref<SpeedCamera> TargetSpeedCamera() const { return targetSpeedCamera; }
    [[nodiscard]] bool IsInSegment(int road, float t) const { return road == roadId && startT <= t && t <= endT; }
    /// For a placement that knows the road it watches; otherwise it is the road nearest to the segment when made.
    void SetRoadId(int road) { roadId = road; }

protected:
    void Validate() override;
    void Awake() override;

private:
    int roadId = -1;
    Engine::Ref<SpeedCamera> targetSpeedCamera;
};

/// A speed camera by the road: registered with the drive's speed check while it is enabled.
class SpeedCamera : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> flashEffect;  ///< optional

    [[nodiscard]] const std::vector<Engine::Ref<SpeedCameraSegment>>& Segments() const { return segments; }
    [[nodiscard]] int Id() const { return id; }  ///< the camera's slot while registered, else -1
    /// Emits one particle of the flash, when there is one.
    void Flash();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SpeedCameraGameplay;
    std::vector<Engine::Ref<SpeedCameraSegment>> segments;
    int id = -1;
};

/// The drive's speed check: a bus that passes a camera's stretch faster than the road's limit and a margin is flashed
/// and gets a speeding fault; one that passes the whole stretch without a flash earns a merit.
class SpeedCameraGameplay : public Engine::Component, public IGameplay, public IInitWithApplicationManager {
public:
    int speedingMarginKPH = 3;                                  ///< km/h above the limit that go unpunished
    float perCameraCooldown = 30;                               ///< s of game time between two flashes of one camera
    std::string SpeedCameraSound = "event:/Drive/CameraFlash";  ///< the flash's sound; empty for none
    /// (camera, was speeding): true when a camera flashes the bus, false when the bus leaves its stretch unflashed.
    Engine::Event<SpeedCamera&, bool> SpeedingEvent;

    /// The one of the running game; empty before it exists.
    [[nodiscard]] static Engine::Ref<SpeedCameraGameplay> Instance();

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    void SetBus(Engine::Ref<Bus> bus);
    void SetNotifications(Engine::Ref<DrivingNotificationGameplay> value) { notifications = std::move(value); }

    [[nodiscard]] int RegisterCamera(SpeedCamera& camera);
    void UnregisterCamera(SpeedCamera& camera);
    [[nodiscard]] const std::vector<Engine::Ref<SpeedCamera>>& Cameras() const { return speedCameras; }
    /// Checks the bus against the cameras of its road: the frame's work, open for tests with a speed (km/h) and a
    /// road position (road, road parameter) of their own.
    void Check(int roadId, float roadT, float speedKPH, int speedLimitKPH);

    void Update() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void TriggerCamera(SpeedCamera& camera);
    void ExitCamera(const Engine::Ref<SpeedCamera>& camera);

    std::vector<Engine::Ref<SpeedCamera>> speedCameras;  // index = camera id; a free slot holds none
    std::vector<bool> triggered;
    std::vector<double> triggerTimes;  // s of game time of the last flash
    std::map<int, std::vector<Engine::Ref<SpeedCamera>>> mapRoadIdToCameras;
    std::vector<Engine::Ref<SpeedCamera>> previousCameras;
    std::vector<Engine::Ref<SpeedCamera>> currCameras;
    Engine::Ref<Bus> targetBus;
    std::unique_ptr<RoadPositionProviderTransform> busProvider;
    Engine::Ref<DrivingNotificationGameplay> notifications;
};

}  // namespace Taviq::Kelvor
