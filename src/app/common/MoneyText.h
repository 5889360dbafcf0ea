#pragma once

#include <string>

namespace Taviq::Kelvor {

/// An amount of money as every screen writes it: grouped as the language groups numbers, a whole amount without
/// decimals and any other with as many as it has, up to cents. The screens put the money mark beside it.
[[nodiscard]] std::string MoneyText(double amount);

}  // namespace Taviq::Kelvor
