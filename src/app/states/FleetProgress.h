#pragma once

namespace Taviq::Kelvor {

class BusManager;
class GameProgressionTracker;
struct BusData;

/// What the progress table keeps of the fleet after a bus joined or left it: how many of the model, its kind and
/// its engine the company owns, and their shares of the fleet.
namespace FleetProgress {

/// The purchase itself, counted once, then the ownership values.
void TrackPurchase(GameProgressionTracker& tracker, const BusManager& buses, const BusData& bought);
void TrackSale(GameProgressionTracker& tracker, const BusManager& buses, const BusData& sold);

}  // namespace FleetProgress

}  // namespace Taviq::Kelvor
