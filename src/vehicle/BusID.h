#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// The bus models of the catalogue. Member names are used as progress parameters and in text keys.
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
    Tessaro12 = 9,
};
BOOST_DESCRIBE_ENUM(BusID, None, Highline11, Voltara18, Corvane10, Pellby9, Brenner18, Nordvik12, Halden18, Aldern12, Lumera12, Tessaro12)

/// Rigid or articulated.
enum class BusType : int32_t { NotBendy = 0, Bendy = 1 };
BOOST_DESCRIBE_ENUM(BusType, NotBendy, Bendy)

enum class BusEngineType : int32_t { Diesel = 0, CNG = 1, Electric = 2 };
BOOST_DESCRIBE_ENUM(BusEngineType, Diesel, CNG, Electric)

/// What the company side reads of one catalogue model.
struct BusData {
    BusID ID = BusID::None;
    int64_t Cost = 0;  ///< money units
    BusType Type = BusType::NotBendy;
    BusEngineType EngineType = BusEngineType::Diesel;
};

}  // namespace Taviq::Kelvor
