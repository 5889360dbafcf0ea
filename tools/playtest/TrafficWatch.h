#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "drive/traffic/AITrafficController.h"

namespace Taviq::Kelvor {

/// What a drive's traffic did wrong round the bus, counted frame by frame: a car that left the road or turned over,
/// drove into another, went on through a red light, stood for a minute, or came or went where the player saw it.
class TrafficWatch {
public:
    struct Counts {
        int leftRoad = 0;  ///< stayed more than a lane's width off its lane for seconds
        int turnedOver = 0;
        int intoAnother = 0;  ///< its body inside another car's
        int onRed = 0;        ///< went into the junction after its light had held it for a while
        int stoodMinute = 0;  ///< stood a minute without getting nearer its next point
        int appeared = 0;     ///< came onto the road in sight, near the bus
        int vanished = 0;     ///< left the road in sight, near the bus
        int parked = 0;       ///< parked by a drive event in sight, near the bus: the event's doing, not the traffic's
        /// What the traffic did wrong; the cars that drive events park are not counted.
        [[nodiscard]] int Total() const { return leftRoad + turnedOver + intoAnother + onRed + stoodMinute + appeared + vanished; }
        Counts& operator+=(const Counts& more);
    };

    /// Looks at every car once, after a frame, with the bus at `bus`; `log` prints each finding on standard error.
    void Look(const glm::vec3& bus, bool log);
    [[nodiscard]] const Counts& Found() const { return counts; }

private:
    void Finding(int& count, bool log, const std::string& what);

    Counts counts;
    std::vector<Pellacor::Flowmere::AITrafficCarState> seen;  ///< each car as it was after the frame before
    std::vector<std::optional<double>> offSince;              ///< s of game time since a car has been off its lane
    std::vector<bool> stoodTold;                              ///< its stand of a minute is counted already
    std::vector<std::optional<double>> redSince;              ///< per route, s since its light holds it
    bool first = true;
};

}  // namespace Taviq::Kelvor
