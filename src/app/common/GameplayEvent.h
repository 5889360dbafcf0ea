#pragma once

#include <cstdint>

namespace Taviq::Kelvor {

/// The steps of a drive, in the order in which the drive state raises them.
enum class GameplayEvent : int32_t {
    Reset = 0,      ///< a drive is being prepared; no bus, no route
    BusSpawn = 1,   ///< the player's bus is placed and its route made (again on a bus change)
    Start = 2,      ///< driving begins
    Complited = 3,  ///< the route was finished and its end screen is scheduled
    Canceled = 4,   ///< the player confirmed ending the drive early
    Clear = 5,      ///< the drive state is left; no bus, no route
};

}  // namespace Taviq::Kelvor
