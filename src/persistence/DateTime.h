#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Taviq::Kelvor {

/// A span of time in the save files' unit: 100 ns ticks.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar date and time of day as the save files hold it: 100 ns ticks since 0001-01-01 00:00, with a kind.
/// Nanoseconds in 64 bits would not reach back to the smallest date, which summaries store for "never".
class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  ///< 9999-12-31 23:59:59.9999999

    /// The smallest date, 0001-01-01 00:00, unspecified.
    constexpr DateTime() = default;
    /// `ticks` is clamped to 0 ... `kMaxTicks`.
    constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks(ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks), kind(kind) {}
    /// Fields out of range give none.
    [[nodiscard]] static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                                           int64_t fractionTicks, DateTimeKind kind);
    [[nodiscard]] static DateTime FromUtc(std::chrono::system_clock::time_point utc);
    /// The engine's clocks, so that tests and the playtest tool control the date.
    [[nodiscard]] static DateTime UtcNow();
    [[nodiscard]] static DateTime LocalNow();

    [[nodiscard]] constexpr int64_t TickCount() const { return ticks; }
    [[nodiscard]] constexpr DateTimeKind Kind() const { return kind; }
    /// The same clock reading as a point of the system clock, read as UTC whatever the kind.
    [[nodiscard]] std::chrono::system_clock::time_point AsTimePoint() const;

    /// The save files' form: 2024-05-01T13:04:59.25Z for UTC, +02:00 for local time, nothing for unspecified.
    [[nodiscard]] std::string ToIsoText() const;
    /// Reads the ISO 8601 forms of date and time; an offset gives local time, "Z" UTC, nothing unspecified.
    [[nodiscard]] static std::optional<DateTime> ParseIso(std::string_view text);

    /// Compares the ticks only, as the game's dates always do.
    constexpr auto operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }
    constexpr bool operator==(const DateTime& other) const { return ticks == other.ticks; }

private:
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

/// The offset of the device's time zone from UTC at that UTC moment, in seconds.
[[nodiscard]] int64_t LocalUtcOffsetSeconds(int64_t utcUnixSeconds);

/// A span of time as the game prints every clock: minutes and seconds under an hour ("0:05", "12:40"), hours,
/// minutes and seconds from an hour on ("1:02:05", "25:03:04": hours never wrap into days), or always with the
/// hours when `withHours` ("0:00:59"). Whole seconds count, cut towards zero, so nothing shows a sign before
/// "0:00"; a span behind zero by a second or more has a minus sign straight before the digits ("−0:03").
[[nodiscard]] std::string FormatClock(double seconds, bool withHours = false);
[[nodiscard]] std::string FormatClock(Ticks span, bool withHours = false);

/// A play time for the profile card, with its hours: "0:45:10", "25:03:04".
[[nodiscard]] std::string FormatPlayTime(Ticks span);

}  // namespace Taviq::Kelvor
