#pragma once

#include <cstdint>
#include <memory>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

class BusResetHandler;
class BusStop;
class IRoutePassengers;

/// Where the bus stands in the life of a stop, as bits.
enum class DriveFlag : int32_t {
    None = 0,
    OnRoad = 1,
    NavigationTurnApproach = 2,  ///< not computed
    NavigationTurn = 4,          ///< not computed
    NavigationTurnLeave = 8,     ///< not computed
    BusStopApproach = 16,
    BusStop = 32,
    BusStopLeave = 64,
    PassangerSeated = 128,
    PassangerUnBoarded = 256,
    VisitLandMark = 512,  ///< not computed
    BusStopFirstStop = 1024,
    BusStopLastStop = 2048,
};
[[nodiscard]] constexpr DriveFlag operator|(DriveFlag a, DriveFlag b) {
    return static_cast<DriveFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
[[nodiscard]] constexpr bool HasFlag(DriveFlag flags, DriveFlag flag) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

/// Sums up once a frame where the player's bus stands in the life of a stop and announces every change; the
/// tutorial waits on these flags and the drive events stop at the last stop.
class DriveFlagManager : public Engine::Component, public IGameplay {
public:
    static constexpr float StandingSpeed = 1.0f;  ///< m/s of forward speed at or below which the bus stands

    /// (previous flags, new flags)
    Engine::Event<DriveFlag, DriveFlag> OnDriveFlagChanged;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    /// What the flags are read from; the drive state sets them when the bus is placed.
    void SetSources(Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route, Engine::Ref<BusResetHandler> resetHandler,
                    Engine::Ref<IRoutePassengers> passengers);
    void OnStopEntered(Engine::Ref<BusStop> stop);
    void OnStopLeft(Engine::Ref<BusStop> stop);
    /// Computes this frame's flags.
    void Refresh();
    void Update() override { Refresh(); }

    [[nodiscard]] DriveFlag Flags() const { return driveFlag; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    DriveFlag driveFlag = DriveFlag::None;
    Engine::Ref<BusStop> currentStop;
    bool currentStopComplited = false;
    Engine::Ref<Bus> bus;
    std::shared_ptr<BusRoute> route;
    Engine::Ref<BusResetHandler> resetHandler;
    Engine::Ref<IRoutePassengers> passengers;
};

}  // namespace Taviq::Kelvor
