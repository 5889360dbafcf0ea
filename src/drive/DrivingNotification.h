#pragma once

#include <cstdint>
#include <string_view>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

/// What a judged moment of the driving was about.
enum class DrivingNotificationsType : int32_t {
    None = 0,
    WrongDirection = 1,
    Speeding = 2,
    HitObject = 3,
    HitPedestrian = 4,
    HitNPV = 5,
    HitSpeedBump = 6,
    RanRedLight = 7,
    StoppedAtBusStopPosition = 8,
    StoppedAtBusStopTime = 9,
    IndicatorBusStopLeaving = 10,
    IndicatorBusStopEntering = 11,
    IntersectionIndicator = 12,
    IndicatorForgotten = 13,
    BusStopKneeling = 14,
    PassengerForgotten = 15,
    MissedBusStop = 16,
    WrongBusStop = 17,
    BentTooFar = 18,
    TicketSold = 19,
    RouteEnded = 100,
};
BOOST_DESCRIBE_ENUM(DrivingNotificationsType, None, WrongDirection, Speeding, HitObject, HitPedestrian, HitNPV, HitSpeedBump, RanRedLight,
                    StoppedAtBusStopPosition, StoppedAtBusStopTime, IndicatorBusStopLeaving, IndicatorBusStopEntering,
                    IntersectionIndicator, IndicatorForgotten, BusStopKneeling, PassengerForgotten, MissedBusStop, WrongBusStop, BentTooFar,
                    TicketSold, RouteEnded)

/// The enumerator's name; empty for a value that is none.
[[nodiscard]] std::string_view NameOf(DrivingNotificationsType type);

/// One judged moment: above 0 a merit, below 0 a fault, 0 neutral (counted with the merits).
struct DrivingNotification {
    DrivingNotificationsType type = DrivingNotificationsType::None;
    float severity = 0.0f;                   ///< -1 to 1
    Engine::Ref<Engine::Trackable> context;  ///< the stop, camera or junction concerned, or none
};

}  // namespace Taviq::Kelvor
