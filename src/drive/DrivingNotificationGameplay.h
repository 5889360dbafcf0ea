#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "drive/DrivingNotification.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "roadnet/RoadPosition.h"
#include "routes/IRoutePassengers.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

class BarkManager;
class ERINetwork;

/// A cooldown of its own for one type of notification.
struct DrivingNotificationsCooldownOverride {
    DrivingNotificationsType type = DrivingNotificationsType::None;
    float cooldown = 0.0f;  ///< s
    bool operator==(const DrivingNotificationsCooldownOverride&) const = default;
};

/// Tuning of the driving judgement.
struct DrivingNotificationSettings {
    float defaultCooldown = 3.0f;  ///< s before a type is accepted again
    std::vector<DrivingNotificationsCooldownOverride> cooldownOverrides{
        {DrivingNotificationsType::WrongDirection, 8.0f},
        {DrivingNotificationsType::BentTooFar, 8.0f},
        {DrivingNotificationsType::TicketSold, 0.0f},
    };
    int collisionMinimumKPH = 3;           ///< km/h; slower contacts are not hard
    int collisionMaximumSeverityKPH = 20;  ///< km/h; from here on a contact is the worst
    float stopTimeEarly = 10.0f;           ///< s before the scheduled time that still count as on time
    float stopTimeLate = 30.0f;            ///< s after the scheduled time from which the bus is late
    float stopDistanceGood = 3.0f;         ///< m from the stopping point
    float stopDistanceBad = 5.0f;          ///< m from the stopping point
    /// What a passenger says after a knock, after a stop passed by, when the bus pulls in or out without
    /// indicating, after a stop made right at its mark and after a red light (audio events; empty says nothing).
    std::string AccidentBark;
    std::string MissedStopBark;
    std::string DidntIndicateBark;
    std::string PerfectStopBark;
    std::string RedLightBark;

    /// Reads the section "DrivingNotificationGameplay" of the drive's tuning file; what is missing keeps its default,
    /// and what cannot be read or lies out of range is logged and keeps its default too. The passengers' lines are
    /// no tuning and stay empty.
    [[nodiscard]] static DrivingNotificationSettings FromJson(std::string_view text, std::string_view file);
    bool operator==(const DrivingNotificationSettings&) const = default;
};

/// Judges the driving and turns each judged moment into a notification: a pause, blocks, the same context twice
/// and a cooldown per type decide which are accepted. Accepted ones are counted and announced.
class DrivingNotificationGameplay : public Engine::Component, public IGameplay, public IServingJudge {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    DrivingNotificationSettings settings;

    /// Every accepted notification.
    Engine::Event<DrivingNotificationGameplay&, const DrivingNotification&> OnDrivingNotification;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    /// Hears the end of this route instead of the previous one's.
    void SetTargetRoute(std::shared_ptr<BusRoute> route);
    /// Builds the cooldown table from the settings; warns of a type given twice (the later one wins).
    void ApplySettings();
    /// Back to the start of a drive, notifications paused. A block held back until the bus leaves a stop is lifted.
    void ResetGameplay();
    /// Submits a notification from any source; true when it was accepted.
    bool AddGenericNotification(DrivingNotificationsType type, float severity, Engine::Ref<Engine::Trackable> context = {});
    /// Blocking a type twice and unblocking it once lifts the block.
    void BlockNotification(DrivingNotificationsType type, bool blocked);
    /// Notes the stop the bus is in, whose departure lifts the `WrongBusStop` block; true when the bus is in one.
    bool AutoUnblockCurrentBusStop();
    void SetPauseNotifications(bool paused) { pauseNotifications = paused; }
    [[nodiscard]] bool PauseNotifications() const { return pauseNotifications; }

    /// The bus entered or left a stop of the scene (any stop); stops of the route are judged. Empty ones are ignored.
    void OnStopEntered(Engine::Ref<Engine::Trackable> stop);
    void OnStopLeft(Engine::Ref<Engine::Trackable> stop);

    /// Serving of the route's current stop begins, judged against the bus's pose.
    void StartedServing(Engine::Ref<BusStop> stop, float secondsLeft) override;
    /// Serving of the current stop begins: the kneeling, the time and the position are judged.
    void StartedServing(Engine::Ref<Engine::Trackable> stop, float secondsLeft, float distanceToStoppingPoint, bool kneeling);
    /// +1 early enough, -1 late, else 0.
    [[nodiscard]] float StopTimeSeverity(float secondsLeft) const;
    /// +1 close enough, -1 too far, else 0.
    [[nodiscard]] float StopPositionSeverity(float distance) const;

    /// Contacts of the bus, with the relative speed in m/s.
    void OnCollisionTraffic(float relativeSpeed);
    void OnCollisionPedestrian();
    /// `ownPart` for a part of the bus itself, `road` for a driveable surface: both are ignored.
    void OnCollisionEnvironment(float relativeSpeed, bool ownPart, bool road);
    /// 0 up to the minimum speed, then falling to -1 at the maximum.
    [[nodiscard]] float CollisionSeverity(float relativeSpeed) const;

    /// Doors opened at a stop that is neither the route's current nor its previous one.
    void JudgeStopDoors();
    /// An articulated bus folded past its limit, every frame that it is.
    void JudgeBend();
    /// Who speaks the passengers' lines; without it the passengers keep quiet.
    void SetVoices(Engine::Ref<BarkManager> barkManager) { barks = std::move(barkManager); }
    /// The network the drive takes place on; without one nothing is judged by road position.
    void SetNetwork(const ERINetwork* value) { network = value; }
    /// Where the bus drives on the network: against the road, and whether it indicated through each junction of
    /// more than two roads that it crossed.
    void JudgeRoadPosition();
    /// Lowers the running cooldowns by `seconds` of game time.
    void AdvanceCooldowns(float seconds);
    void Update() override;

    [[nodiscard]] int CorrectCount() const { return correctCount; }
    [[nodiscard]] int ErrorCount() const { return errorCount; }
    [[nodiscard]] bool IsBlocked(DrivingNotificationsType type) const;
    [[nodiscard]] const Engine::Ref<Engine::Trackable>& CurrentStop() const { return currentStop; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class RoadState { Offroad, OnRoad, InIntersection };

    /// The indicator shows that side, or showed it less than 5 s ago.
    [[nodiscard]] bool Indicated(int side) const;
    void JudgeIntersectionIndicator(const RoadPosition& current);
    /// The bus has just entered a junction: from a lane whose light shows red it ran the light.
    void JudgeRedLight(int32_t junctionId);
    /// A random seated passenger says the line; with nobody aboard there is nobody to say it.
    void PassengerSays(const std::string& line);

    std::map<DrivingNotificationsType, float> mapCooldowns;         ///< s
    std::map<DrivingNotificationsType, float> mapCurrentCooldowns;  ///< s left
    /// The context of the last notification of each type, apart for merits and faults: a merit for a thing does not
    /// silence the fault it earns next. A speed camera passed once slowly and then at speed flashed the bus and fined
    /// nothing.
    std::map<std::pair<DrivingNotificationsType, bool>, Engine::Ref<Engine::Trackable>> mapContextHistory;
    std::vector<DrivingNotificationsType> blockedNotifications;
    Engine::Ref<Bus> targetBus;
    std::shared_ptr<BusRoute> targetRoute;
    Engine::Ref<BarkManager> barks;
    bool pauseNotifications = true;
    bool blockEnterEvents = true;  ///< a drive begins inside its first stop
    Engine::Ref<Engine::Trackable> currentStop;
    Engine::Ref<Engine::Trackable> autoUnblockStop;
    int correctCount = 0;
    int errorCount = 0;

    const ERINetwork* network = nullptr;  // the network lives as long as the game
    RoadState roadState = RoadState::Offroad;
    std::optional<int32_t> previousJunction;
    std::optional<RoadPosition> lastLaneBeforeIntersection;
    bool justLeftIntersection = false;
    int indicatorStateOnEnter = 0;
    int lastIndicatorStateBeforeExit = 0;
};

}  // namespace Taviq::Kelvor
