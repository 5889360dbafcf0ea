#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "engine/text/TextArgs.h"

namespace Engine::TextFormat {

/// Looks up `{group.name}`; null when there is no such variable.
using Variables = std::function<const TextArg*(std::string_view group, std::string_view name)>;

/// Fills a text pattern, following the conventions of `locale` ("en", "de"):
///
/// - `{0}`, `{amount}`, `{platform.name}`: a positional or named argument, or a variable of a group;
/// - `{0:N0}` digits grouped with 0 decimals, `{0:F2}` 2 decimals ungrouped, `{0:P0}` a percentage of a fraction;
/// - `{0:d}` short date, `{0:D}` long date, `{0:F}` long date with the weekday, `{0:t}` short time, `{0:g}` short date
///   and time;
/// - `{0:plural:one|other}`: the form for the number's plural category in the locale's order (zero, one, two, few,
///   many, other, as far as the locale has them); `{}` inside a form stands for the number; a form written `=N:text`
///   is for exactly N and comes before the categories (`{0:plural:=1:once|=2:twice|{} times}`);
/// - `{{` and `}}` are braces.
///
/// A placeholder without an argument stays as written, with a warning.
[[nodiscard]] std::string Format(std::string_view pattern, const TextArgs& args, std::string_view locale, const Variables& variables = {});

/// A number with `decimals` decimals, digits grouped or not.
[[nodiscard]] std::string Number(double value, int decimals, std::string_view locale, bool grouped = true);
/// A fraction as a percentage: 0.25 gives "25%" in English and "25 %" in German.
[[nodiscard]] std::string Percent(double fraction, int decimals, std::string_view locale);
/// `style` is one of d, D, F, t, T, g as for `Format`.
[[nodiscard]] std::string Date(std::chrono::system_clock::time_point time, char style, std::string_view locale);
/// "one", "other", "few" ...
[[nodiscard]] std::string PluralCategory(double value, std::string_view locale);

}  // namespace Engine::TextFormat
