#pragma once

#include "content/Ui.h"

namespace Taviq::Kelvor::Content {

/// The marks on a route entry of the running missions that the route would serve with the active bus: a star
/// for each (a pin for a mission at one of its stops), amber for a mission about this route, blue for one that any
/// route serves; five or more fold into the most specific mark beside their count.
Ui::Node RouteMissionMarks();
/// The same on a bus model's card, for the missions that buying the model serves.
Ui::Node BusMissionMarks();

}  // namespace Taviq::Kelvor::Content
