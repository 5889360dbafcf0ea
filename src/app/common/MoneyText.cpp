/*
 * Finds the fewest decimals, at most two, that show the amount, then formats it for the selected
 * language.
 */
#include "app/common/MoneyText.h"

#include <cmath>

#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"

namespace Taviq::Kelvor {

std::string MoneyText(double amount) {
    int decimals = 0;
    // The tolerance absorbs binary rounding errors; 2.5 is off by 0.5 at zero decimals and exact
    // at one.
    while (decimals < 2 && std::abs(amount * std::pow(10.0, decimals) - std::round(amount * std::pow(10.0, decimals))) > 1e-4) {
        ++decimals;
    }
    return Engine::TextFormat::Number(amount, decimals, Engine::Localization::SelectedLocale());
}

}  // namespace Taviq::Kelvor
