/*
 * Fills text patterns with arguments and writes numbers, dates and plural forms the way a locale
 * does, using ICU. Format makes a short-lived Formatter whose Fill copies plain characters and
 * hands each placeholder to Placeholder, which finds the argument and passes it to Styled or
 * Plural. Plural picks one form and calls Fill again on it, so forms can hold placeholders of
 * their own. The ICU objects come from a cache for each thread and are reused, so number settings
 * are applied again before each use.
 */
#include "engine/text/TextFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/numfmt.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "engine/core/Log.h"

namespace Engine::TextFormat {
namespace {

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// ICU formatters are costly to make, so each thread keeps one of each kind per locale.
template <class Formatter, class Make>
Formatter* Cached(std::string_view locale, std::string_view kind, Make&& make) {
    // Each instantiation has its own map, and the cache keeps ownership: callers must not delete
    // the pointer they get. Keys look like `number/en`, so everything that changes how the
    // formatter is made has to be part of `kind` or the locale.
    thread_local std::map<std::string, std::unique_ptr<Formatter>, std::less<>> cache;
    std::string key = std::string(kind) + "/" + std::string(locale);
    auto found = cache.find(key);
    if (found == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU wants a null-terminated name, which a string_view does not promise, hence the copy.
        std::unique_ptr<Formatter> made(make(icu::Locale(std::string(locale).c_str()), status));
        if (U_FAILURE(status)) {
            // The null is cached too, so a failed creation is not tried again on this thread.
            // Callers must therefore check for null and use their own fallback.
            made.reset();
        }
        found = cache.emplace(std::move(key), std::move(made)).first;
    }
    return found->second.get();
}

std::string Plain(const TextArg& arg, std::string_view locale) {
    return std::visit(
        [&](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, int64_t>) {
                return std::to_string(value);
            } else if constexpr (std::is_same_v<T, double>) {
                auto* format = Cached<icu::NumberFormat>(
                    locale, "plain", [](const icu::Locale& l, UErrorCode& s) { return icu::NumberFormat::createInstance(l, s); });
                if (format == nullptr) {
                    return fmt::format("{}", value);
                }
                // No grouping and at most six decimals, with trailing zeros dropped: in English
                // 1234.5 gives `1234.5` and 0.1234567 gives `0.123457`.
                format->setGroupingUsed(false);
                format->setMinimumFractionDigits(0);
                format->setMaximumFractionDigits(6);
                icu::UnicodeString out;
                return ToUtf8(format->format(value, out));
            } else {
                return Date(value, 'g', locale);
            }
        },
        arg.Get());
}

// Text and times give nothing, which sends Plural to its last form and Styled to the plain text.
std::optional<double> NumberOf(const TextArg& arg) {
    if (const auto* whole = std::get_if<int64_t>(&arg.Get())) {
        return static_cast<double>(*whole);
    }
    if (const auto* number = std::get_if<double>(&arg.Get())) {
        return *number;
    }
    return std::nullopt;
}

/// Splits at '|' outside braces.
std::vector<std::string_view> Forms(std::string_view text) {
    // The result has at least one element: text without a bar is one form, and empty text is one
    // empty form. Counting depth keeps the bars of a nested plural inside its own form.
    std::vector<std::string_view> forms;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}') {
            --depth;
        } else if (text[i] == '|' && depth == 0) {
            forms.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    forms.push_back(text.substr(start));
    return forms;
}

icu::PluralRules* PluralRulesOf(std::string_view locale) {
    return Cached<icu::PluralRules>(locale, "plural",
                                    [](const icu::Locale& l, UErrorCode& s) { return icu::PluralRules::forLocale(l, s); });
}

// The plural categories that the locale uses, in the order in which a pattern must list its forms.
// English uses `one` and `other`, so its first form is the singular and its second the plural.
std::vector<std::string> PluralOrder(std::string_view locale) {
    static constexpr std::array<const char*, 6> kCanonical{"zero", "one", "two", "few", "many", "other"};
    std::vector<std::string> order;
    auto* rules = PluralRulesOf(locale);
    if (rules == nullptr) {
        // Must hold the same names as the fallback in PluralCategory, because Plural looks one up
        // in the other.
        return {"one", "other"};
    }
    for (const char* keyword : kCanonical) {
        if (rules->isKeyword(icu::UnicodeString(keyword))) {
            order.emplace_back(keyword);
        }
    }
    return order;
}

class Formatter {
public:
    Formatter(const TextArgs& args, std::string_view locale, const Variables& variables)
        : args(args), locale(locale), variables(variables) {}

    // `current` is the argument that an empty `{}` shows. It is null at the top level and set only
    // while a plural form is being filled.
    std::string Fill(std::string_view pattern, const TextArg* current) {
        std::string out;
        for (size_t i = 0; i < pattern.size(); ++i) {
            char c = pattern[i];
            // Doubled braces are tested before single ones, otherwise `{{` would be taken for the
            // start of a placeholder.
            if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out += '{';
                ++i;
            } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                ++i;
            } else if (c == '{') {
                size_t end = Closing(pattern, i);
                if (end == std::string_view::npos) {
                    // An unclosed brace is not an error: the rest of the pattern is copied as it
                    // stands.
                    out += pattern.substr(i);
                    break;
                }
                out += Placeholder(pattern.substr(i, end - i + 1), current);
                i = end;
            } else {
                out += c;
            }
        }
        return out;
    }

private:
    // `open` must be the index of a `{`. Braces are counted one by one, so in `{0:plural:{} bus|{}
    // buses}` the inner pairs cancel out and the last brace is the one found.
    static size_t Closing(std::string_view pattern, size_t open) {
        int depth = 0;
        for (size_t i = open; i < pattern.size(); ++i) {
            if (pattern[i] == '{') {
                ++depth;
            } else if (pattern[i] == '}' && --depth == 0) {
                return i;
            }
        }
        return std::string_view::npos;
    }

    const TextArg* Find(std::string_view name, const TextArg* current) const {
        if (name.empty()) {
            return current;
        }
        // A name made only of digits is a position and never reaches the named arguments. An index
        // that overflows or lies past the end counts as missing.
        if (std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
            size_t index = 0;
            auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
            return error == std::errc() && index < args.positional.size() ? &args.positional[index] : nullptr;
        }
        if (const TextArg* named = args.Named(name)) {
            return named;
        }
        // Named arguments were tried first, so one called `group.name` hides the group's variable.
        // The split is at the first dot, and later dots stay in the variable name.
        if (auto dot = name.find('.'); dot != std::string_view::npos && variables) {
            return variables(name.substr(0, dot), name.substr(dot + 1));
        }
        return nullptr;
    }

    std::string Placeholder(std::string_view whole, const TextArg* current) {
        // `whole` includes both braces. The name ends at the first colon, so `{0:plural:{} bus|{}
        // buses}` splits into the name `0` and a spec whose own colons are left alone.
        std::string_view inner = whole.substr(1, whole.size() - 2);
        auto colon = inner.find(':');
        std::string_view name = inner.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
        const TextArg* arg = Find(name, current);
        if (arg == nullptr) {
            Log::Warning("the text pattern has no argument for {}", whole);
            // The placeholder stays visible in the text, so a missing argument shows up on screen
            // as well as in the log.
            return std::string(whole);
        }
        if (spec.starts_with("plural:")) {
            return Plural(*arg, spec.substr(7));
        }
        return Styled(*arg, spec);
    }

    std::string Plural(const TextArg& arg, std::string_view formsText) {
        // Forms written "=N:text" are for exactly that number ("=1:once|=2:twice|{} times"); the others follow
        // the locale's plural categories in order.
        std::vector<std::string_view> forms;
        std::optional<double> number = NumberOf(arg);
        for (std::string_view form : Forms(formsText)) {
            size_t colon = form.find(':');
            if (form.starts_with('=') && colon != std::string_view::npos) {
                double exact = 0.0;
                auto [end, error] = std::from_chars(form.data() + 1, form.data() + colon, exact);
                // The whole part between `=` and the colon must be a number. If it is not, the
                // form is kept as an ordinary one.
                if (error == std::errc() && end == form.data() + colon) {
                    if (number && *number == exact) {
                        return Fill(form.substr(colon + 1), &arg);
                    }
                    // An exact form that does not match is dropped, so it takes no place among the
                    // forms counted by category.
                    continue;
                }
            }
            forms.push_back(form);
        }
        // Reached when all forms were exact and none matched: 5 with `=1:once|=2:twice` gives `5`.
        if (forms.empty()) {
            return Plain(arg, locale);
        }
        // The last form serves values that are not numbers, and categories beyond the forms given.
        // For 5 in English, `=1:once|=2:twice|{} times` leaves one form; `other` is at index 1,
        // which is cut to 0, giving `5 times`.
        size_t index = forms.size() - 1;
        if (number) {
            auto order = PluralOrder(locale);
            auto category = PluralCategory(*number, locale);
            auto at = std::ranges::find(order, category);
            if (at != order.end()) {
                index = std::min(static_cast<size_t>(at - order.begin()), forms.size() - 1);
            }
        }
        return Fill(forms[index], &arg);
    }

    std::string Styled(const TextArg& arg, std::string_view spec) {
        if (spec.empty()) {
            return Plain(arg, locale);
        }
        if (const auto* time = std::get_if<std::chrono::system_clock::time_point>(&arg.Get())) {
            // Only the first letter counts, and its case is kept, because `t` and `T` are
            // different date styles.
            return Date(*time, spec.front(), locale);
        }
        std::optional<double> number = NumberOf(arg);
        if (!number) {
            return Plain(arg, locale);
        }
        // Number styles ignore case. The cast to unsigned char is needed because `toupper` is
        // undefined for negative values.
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec.front())));
        int decimals = 2;
        if (spec.size() > 1) {
            // `N0` gives no decimals, a bare `N` keeps two, and `N99` is cut to 15. Text that is
            // not a number reads as 0.
            decimals = std::clamp(std::atoi(std::string(spec.substr(1)).c_str()), 0, 15);
        }
        switch (kind) {
            case 'N':
                return Number(*number, decimals, locale, true);
            case 'F':
                return Number(*number, decimals, locale, false);
            case 'P':
                return Percent(*number, decimals, locale);
            default:
                return Plain(arg, locale);
        }
    }

    // The arguments and the callback are held by reference and the locale as a view, so a
    // Formatter must not outlive the call to Format that made it.
    const TextArgs& args;
    std::string_view locale;
    const Variables& variables;
};

}  // namespace

std::string Format(std::string_view pattern, const TextArgs& args, std::string_view locale, const Variables& variables) {
    return Formatter(args, locale, variables).Fill(pattern, nullptr);
}

std::string Number(double value, int decimals, std::string_view locale, bool grouped) {
    auto* format = Cached<icu::NumberFormat>(locale, "number",
                                             [](const icu::Locale& l, UErrorCode& s) { return icu::NumberFormat::createInstance(l, s); });
    if (format == nullptr) {
        return fmt::format("{:.{}f}", value, decimals);
    }
    // The cached formatter still has the settings of the previous call, so all three are set each
    // time. In English, 1234.5 with two decimals gives `1,234.50` grouped and `1234.50` ungrouped.
    format->setGroupingUsed(grouped ? 1 : 0);
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    icu::UnicodeString out;
    return ToUtf8(format->format(value, out));
}

// Takes a fraction, not a percentage: ICU multiplies by 100 itself, so 0.256 with one decimal
// gives `25.6%` in English. The fallback has to do that multiplication by hand.
std::string Percent(double fraction, int decimals, std::string_view locale) {
    auto* format = Cached<icu::NumberFormat>(
        locale, "percent", [](const icu::Locale& l, UErrorCode& s) { return icu::NumberFormat::createPercentInstance(l, s); });
    if (format == nullptr) {
        return fmt::format("{:.{}f}%", fraction * 100, decimals);
    }
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    icu::UnicodeString out;
    return ToUtf8(format->format(fraction, out));
}

std::string Date(std::chrono::system_clock::time_point time, char style, std::string_view locale) {
    auto make = [style](const icu::Locale& l, UErrorCode&) -> icu::DateFormat* {
        icu::DateFormat* format = nullptr;
        switch (style) {
            case 'D':
                format = icu::DateFormat::createDateInstance(icu::DateFormat::kLong, l);
                break;
            case 'F':
                format = icu::DateFormat::createDateInstance(icu::DateFormat::kFull, l);
                break;
            case 't':
                format = icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, l);
                break;
            case 'T':
                format = icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, l);
                break;
            case 'g':
            case 'G':
                format = icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort, l);
                break;
            // Any other letter, `d` included, gives the short date.
            default:
                format = icu::DateFormat::createDateInstance(icu::DateFormat::kShort, l);
                break;
        }
        if (format != nullptr) {
            // The time is shown as given: local time arrives already shifted.
            format->setTimeZone(*icu::TimeZone::getGMT());
        }
        return format;
    };
    // The style is part of the key because `make` captures it; without it, the first style used
    // for a locale would be returned for all the others.
    auto* format = Cached<icu::DateFormat>(locale, std::string("date") + style, make);
    if (format == nullptr) {
        return {};
    }
    // ICU counts time in milliseconds since the Unix epoch, so finer parts of the clock value are
    // cut off.
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    icu::UnicodeString out;
    return ToUtf8(format->format(static_cast<UDate>(milliseconds), out));
}

// Gives an ICU keyword such as `one` or `other`, which Plural looks up in PluralOrder. In English,
// 1 gives `one` and 3 gives `other`.
std::string PluralCategory(double value, std::string_view locale) {
    auto* rules = PluralRulesOf(locale);
    if (rules == nullptr) {
        return value == 1 ? "one" : "other";
    }
    return ToUtf8(rules->select(value));
}

}  // namespace Engine::TextFormat
