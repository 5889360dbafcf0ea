/*
 * Turns a status into its name by using its number as an index, so the table must keep the enum's
 * order.
 */
#include "services/CloudApp.h"

#include <array>

namespace Taviq::Kelvor {

std::string_view CloudDependencyStatusName(CloudDependencyStatus status) {
    static constexpr std::array<std::string_view, 8> kNames = {"Available",           "UnavailableDisabled",   "UnavailableInvalid",
                                                               "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
                                                               "UnavailableUpdating", "UnavailableOther"};
    auto index = static_cast<size_t>(status);
    // A negative number becomes a huge index, so this one check covers both ends.
    return index < kNames.size() ? kNames[index] : "Unknown";
}

}  // namespace Taviq::Kelvor
