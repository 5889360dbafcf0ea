/*
 * Writes the fleet's progress values after a bus is bought or sold. Purchases add 1 to running
 * counters, while ownership values replace the previous ones with what the bus manager reports at
 * that moment. Both functions therefore expect the fleet to have changed already. They keep no
 * state of their own; the bus data serves only to name the model, type and engine concerned.
 */
#include "app/states/FleetProgress.h"

#include "career/BusManager.h"
#include "career/GameProgressionTracker.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor::FleetProgress {
namespace {

// Scales a share to whole percent and cuts off the fraction instead of rounding: two buses of
// three, about 0.667, give 66, and three equal thirds add up to 99.
int64_t Percent(float share) { return static_cast<int64_t>(share * 100.0f); }

}  // namespace

// Called once per purchase, since a second call would count the same bus again in the four
// counters. The dealership calls it after the bus has joined the fleet.
void TrackPurchase(GameProgressionTracker& tracker, const BusManager& buses, const BusData& bought) {
    const std::string model = EnumText(bought.busID);
    const std::string type = EnumText(bought.busType);
    const std::string engine = EnumText(bought.busEngineType);
    tracker.TrackValue(TrackType::BuyBusSpecific, model, TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::BuyBusType, type, TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::BuyBusEngineType, engine, TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::BuyBus, "", TrackMode::Increment, 1);
    // From here on the values are snapshots: repeating them does no harm, but taken before the bus
    // joined they would be one short.
    tracker.TrackValue(TrackType::OwnBusSpecific, model, TrackMode::Latest, buses.GetFleetBusCount(bought.busID));
    tracker.TrackValue(TrackType::OwnBusType, type, TrackMode::Latest, buses.GetFleetBusCount(bought.busType));
    tracker.TrackValue(TrackType::OwnBusEngineType, engine, TrackMode::Latest, buses.GetFleetBusCount(bought.busEngineType));
    tracker.TrackValue(TrackType::OwnBus, "", TrackMode::Latest, buses.FleetBusCount());
    tracker.TrackValue(TrackType::OwnBusUnique, "", TrackMode::Latest, buses.FleetBusCountUnique());
    tracker.TrackValue(TrackType::OwnBusTypePercentage, type, TrackMode::Latest, Percent(buses.GetFleetBusPercentage(bought.busType)));
    tracker.TrackValue(TrackType::OwnBusEngineTypePercentage, engine, TrackMode::Latest,
                       Percent(buses.GetFleetBusPercentage(bought.busEngineType)));
}

// Leaves the purchase counters alone, so they keep counting a bus that was sold again. The bus
// must have left the fleet first: selling one of three of a model should record 2, and an earlier
// call would record 3.
void TrackSale(GameProgressionTracker& tracker, const BusManager& buses, const BusData& sold) {
    const std::string type = EnumText(sold.busType);
    const std::string engine = EnumText(sold.busEngineType);
    tracker.TrackValue(TrackType::OwnBusSpecific, EnumText(sold.busID), TrackMode::Latest, buses.GetFleetBusCount(sold.busID));
    tracker.TrackValue(TrackType::OwnBus, "", TrackMode::Latest, buses.FleetBusCount());
    tracker.TrackValue(TrackType::OwnBusUnique, "", TrackMode::Latest, buses.FleetBusCountUnique());
    tracker.TrackValue(TrackType::OwnBusType, type, TrackMode::Latest, buses.GetFleetBusCount(sold.busType));
    tracker.TrackValue(TrackType::OwnBusEngineType, engine, TrackMode::Latest, buses.GetFleetBusCount(sold.busEngineType));
    tracker.TrackValue(TrackType::OwnBusTypePercentage, type, TrackMode::Latest, Percent(buses.GetFleetBusPercentage(sold.busType)));
    tracker.TrackValue(TrackType::OwnBusEngineTypePercentage, engine, TrackMode::Latest,
                       Percent(buses.GetFleetBusPercentage(sold.busEngineType)));
}

}  // namespace Taviq::Kelvor::FleetProgress
