/*
 * Builds text keys from the names of enum members and finds catalogue records by a linear search
 * on the model.
 */
#include "vehicle/BusData.h"

#include <fmt/format.h>

#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

std::string BusData::GetBusNameShort(BusID bus) { return fmt::format("BusData_{}_Name", EnumText(bus)); }
std::string BusData::GetBusNameFull(BusID bus) { return fmt::format("BusData_{}_NameFull", EnumText(bus)); }
std::string BusData::GetDescription(BusID bus) { return fmt::format("BusData_{}_Description", EnumText(bus)); }
std::string BusData::GetManufactureName(BusID bus) { return fmt::format("BusData_{}_ManufactureName", EnumText(bus)); }
std::string BusData::GetBusKindName(BusID bus) { return fmt::format("BusData_{}_Kind", EnumText(bus)); }
// Shares the "_Name" pattern with models and engines, so member names must differ across the three
// enums: Bendy gives "BusData_Bendy_Name".
std::string BusData::GetBusTypeName(BusType type) { return fmt::format("BusData_{}_Name", EnumText(type)); }
std::string BusData::GetBusEngineTypeName(BusEngineType type) { return fmt::format("BusData_{}_Name", EnumText(type)); }

// The first record wins if a model is listed twice. The pointer leads into busData and is invalid
// once that vector reallocates.
const BusData* BusDatabase::GetBusData(BusID bus) const {
    for (const BusData& data : busData) {
        if (data.busID == bus) {
            return &data;
        }
    }
    return nullptr;
}

bool BusDatabase::TryGetBusData(BusID bus, const BusData*& data) const {
    data = GetBusData(bus);
    return data != nullptr;
}

std::optional<std::string> BusDatabase::GetAssetReference(BusID bus) const {
    const BusData* data = GetBusData(bus);
    // No value means no record; a record with an empty address still returns a string.
    return data ? std::optional<std::string>(data->assetReference) : std::nullopt;
}

}  // namespace Taviq::Kelvor
