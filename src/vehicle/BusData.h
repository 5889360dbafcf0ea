#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// The bus models.
enum class BusID : int32_t {
    None = -1,
    Highline11 = 0,
    Voltara18 = 1,
    Corvane10 = 2,
    Pellby9 = 3,
    Brenner18 = 4,
    Nordvik12 = 5,
    Halden18 = 6,
    Aldern12 = 7,
    Lumera12 = 8,
    Tessaro12 = 9
};
BOOST_DESCRIBE_ENUM(BusID, None, Highline11, Voltara18, Corvane10, Pellby9, Brenner18, Nordvik12, Halden18, Aldern12, Lumera12, Tessaro12)

enum class BusType : int32_t { NotBendy = 0, Bendy = 1 };
BOOST_DESCRIBE_ENUM(BusType, NotBendy, Bendy)

enum class BusEngineType : int32_t { Diesel = 0, CNG = 1, Electric = 2 };
BOOST_DESCRIBE_ENUM(BusEngineType, Diesel, CNG, Electric)

/// One model of the catalogue: its template, icons, price, kind, engine and sound bank (addresses).
struct BusData {
    BusID busID = BusID::None;
    std::string assetReference;  ///< address of the bus template
    std::string iconSmall;
    std::string iconLarge;
    int64_t cost = 0;
    BusType busType = BusType::NotBendy;
    BusEngineType busEngineType = BusEngineType::Diesel;
    std::string soundBank;

    [[nodiscard]] std::string BusNameShort() const { return GetBusNameShort(busID); }
    [[nodiscard]] std::string BusNameFull() const { return GetBusNameFull(busID); }
    [[nodiscard]] std::string BusDescription() const { return GetDescription(busID); }
    [[nodiscard]] std::string ManufactureName() const { return GetManufactureName(busID); }
    /// What a player calls the model ("Double-decker", "12-metre bus"): the build alone would call a double-decker rigid.
    [[nodiscard]] std::string BusKindName() const { return GetBusKindName(busID); }
    [[nodiscard]] std::string BusEngineTypeName() const { return GetBusEngineTypeName(busEngineType); }

    /// Text keys: "BusData_{model}_Name", "_NameFull", "_Description", "_ManufactureName", "_Kind", and "BusData_{member}_Name"
    /// for a type or an engine.
    [[nodiscard]] static std::string GetBusNameShort(BusID bus);
    [[nodiscard]] static std::string GetBusNameFull(BusID bus);
    [[nodiscard]] static std::string GetDescription(BusID bus);
    [[nodiscard]] static std::string GetManufactureName(BusID bus);
    [[nodiscard]] static std::string GetBusKindName(BusID bus);
    [[nodiscard]] static std::string GetBusTypeName(BusType type);
    [[nodiscard]] static std::string GetBusEngineTypeName(BusEngineType type);
};
BOOST_DESCRIBE_STRUCT(BusData, (), (busID, assetReference, iconSmall, iconLarge, cost, busType, busEngineType, soundBank))

/// The bus catalogue, loaded by the address "BusData".
struct BusDatabase {
    static constexpr const char* Address = "BusData";

    std::vector<BusData> busData;  ///< in catalogue order

    [[nodiscard]] const std::vector<BusData>& BusList() const { return busData; }
    /// Empty for a model without a record.
    [[nodiscard]] const BusData* GetBusData(BusID bus) const;
    [[nodiscard]] bool TryGetBusData(BusID bus, const BusData*& data) const;
    [[nodiscard]] std::optional<std::string> GetAssetReference(BusID bus) const;
};
BOOST_DESCRIBE_STRUCT(BusDatabase, (), (busData))

}  // namespace Taviq::Kelvor
