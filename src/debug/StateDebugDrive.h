#pragma once

#include "drive/state/StateDriveRoute.h"

namespace Taviq::Kelvor {

/// The drive for developers: the active route as the route drive plays it, in a scene that also holds the free
/// camera and the traffic log viewer's settings.
class StateDebugDrive : public StateDriveRoute {};

}  // namespace Taviq::Kelvor
