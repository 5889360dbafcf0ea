#pragma once

#include <cstdint>
#include <string>

#include <boost/describe/enum.hpp>

#include "routes/RouteData.h"
#include "vehicle/BusID.h"

namespace Taviq::Kelvor {

enum class RewardType : int32_t { None = 0, Currency = 1, DriverXP = 2, ManagementXP = 3, DistrictXP = 4, BusXP = 5, Item = 6 };
BOOST_DESCRIBE_ENUM(RewardType, None, Currency, DriverXP, ManagementXP, DistrictXP, BusXP, Item)

/// What an errand gives when it is completed. A bus or a district given as an item is only shown.
struct Reward {
    /// How the catalogues name a reward; also the end of its title key "game_reward_" + kind.
    enum class Kind : int32_t { currency, driver_xp, management_xp, district_xp, bus_xp, bus, district };

    Kind kind = Kind::currency;
    int32_t amount = 0;  ///< money units or XP
    BusID bus = BusID::None;
    DistrictID district = DistrictID::Meadowside;

    [[nodiscard]] RewardType Type() const;
    /// 1 for an item.
    [[nodiscard]] int32_t RewardCount() const;
    [[nodiscard]] std::string TitleKey() const;
};
BOOST_DESCRIBE_ENUM(Reward::Kind, currency, driver_xp, management_xp, district_xp, bus_xp, bus, district)

}  // namespace Taviq::Kelvor
