#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

/// One value that a text pattern shows: text, a whole number, a number, or a point in time (shown as it is, with
/// no time-zone shift: pass local time for a local date).
class TextArg {
public:
    using Variant = std::variant<std::string, int64_t, double, std::chrono::system_clock::time_point>;

    TextArg() = default;
    TextArg(std::string text) : value(std::move(text)) {}
    TextArg(std::string_view text) : value(std::string(text)) {}
    TextArg(const char* text) : value(std::string(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TextArg(T number) : value(static_cast<int64_t>(number)) {}
    template <std::floating_point T>
    TextArg(T number) : value(static_cast<double>(number)) {}
    template <class Duration>
    TextArg(std::chrono::time_point<std::chrono::system_clock, Duration> time)
        : value(std::chrono::time_point_cast<std::chrono::system_clock::duration>(time)) {}

    [[nodiscard]] const Variant& Get() const { return value; }

private:
    Variant value;
};

/// The arguments of a text: positional ones for {0}, {1} ... and named ones for {amount}. Surplus ones are ignored.
///
///     Localization::Get("ui_buy_confirm_title", {price});
///     Localization::Get("objective_BuyBus_title", TextArgs{}.With("amount", 3));
struct TextArgs {
    std::vector<TextArg> positional;
    std::vector<std::pair<std::string, TextArg>> named;

    TextArgs() = default;
    TextArgs(std::initializer_list<TextArg> values) : positional(values) {}

    TextArgs& With(std::string name, TextArg value) {
        named.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    [[nodiscard]] const TextArg* Named(std::string_view name) const {
        for (const auto& [key, value] : named) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }
};

}  // namespace Engine
