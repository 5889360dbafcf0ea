#pragma once

#include <optional>
#include <string>

namespace Taviq::Kelvor {

/// The name players know a stop by: the name of its group in the stop catalogue. None while the catalogue is still
/// loading, and for a stop or group it does not know.
[[nodiscard]] std::optional<std::string> StopDisplayName(const std::string& stopID);

}  // namespace Taviq::Kelvor
