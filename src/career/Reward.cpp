/*
 * Derives a reward's type, count and title key from its catalogue kind, with the count relying on
 * the type.
 */
#include "career/Reward.h"

#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

RewardType Reward::Type() const {
    switch (kind) {
        case Kind::currency:
            return RewardType::Currency;
        case Kind::driver_xp:
            return RewardType::DriverXP;
        case Kind::management_xp:
            return RewardType::ManagementXP;
        case Kind::district_xp:
            return RewardType::DistrictXP;
        case Kind::bus_xp:
            return RewardType::BusXP;
        case Kind::bus:
        case Kind::district:
            return RewardType::Item;
    }
    // Reached only when `kind` holds a value outside the enumeration.
    return RewardType::None;
}

// A bus counts as 1 even if `amount` holds 500.
int32_t Reward::RewardCount() const { return Type() == RewardType::Item ? 1 : amount; }

std::string Reward::TitleKey() const { return "game_reward_" + EnumText(kind); }

}  // namespace Taviq::Kelvor
