#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Taviq::Kelvor {

/// Whether a text fits the display it is meant for.
using DisplayFits = std::function<bool(std::string_view)>;

/// A stop's name as a destination display can show it whole: the name itself when it fits; else with the street
/// words a timetable shortens ("Street" to "St"), last word first; else with its longest words cut back on their
/// ends to at least three letters and a full stop; else with its last words left off. Words are never cut without
/// that stop and never lose their start, so a reader always sees where a word was shortened. When not even the first
/// word fits cut back, that is what comes out, and the display shrinks it as far as it can.
[[nodiscard]] std::string FitDestination(std::string_view name, const DisplayFits& fits);

}  // namespace Taviq::Kelvor
