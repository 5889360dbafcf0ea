/*
 * Counts time in 100-nanosecond ticks from 0001-01-01 and converts it to and from calendar parts,
 * the system clock and ISO text. Calendar work goes through a day number relative to 1970, which
 * `kUnixEpochDays` shifts to the tick origin. `ParseIso` reads through `Reader`, lets `FromParts`
 * check the ranges, and turns a reading with an offset into this device's local time. The clock
 * texts at the end take plain spans.
 */
#include "persistence/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Time.h"

namespace Taviq::Kelvor {
namespace {

// That is 86'400 seconds of 10'000'000 ticks, which is why a fraction of a second has at most
// seven digits.
constexpr int64_t kTicksPerDay = 864'000'000'000;
constexpr int64_t kUnixEpochDays = 719'162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years start in March here, so that the leap day comes last and January and February belong
    // to the year before. For 1970-01-01 that gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 × 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// The inverse of `DaysFromCivil`, with the same years from March. Day 0 becomes 719468: era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is January 1 of 1969 + 1.
constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr int64_t UnixSecondsOfTicks(int64_t ticks) { return ticks / DateTime::kTicksPerSecond - kUnixEpochDays * 86400; }
constexpr int64_t TicksOfUnixSeconds(int64_t seconds) { return (seconds + kUnixEpochDays * 86400) * DateTime::kTicksPerSecond; }

// The offset for a local clock reading: the zone's offset at the moment that reading stands for.
int64_t OffsetOfLocalTicks(int64_t localTicks) {
    // First takes the reading as if it were UTC, then asks again at the corrected moment. Where
    // the clock goes from +1 to +2 hours at 01:00 UTC, a reading of 01:30 that day first gives
    // 7200; the second question, at 23:30 UTC the day before, gives the right 3600.
    int64_t guess = UnixSecondsOfTicks(localTicks);
    int64_t offset = LocalUtcOffsetSeconds(guess);
    return LocalUtcOffsetSeconds(guess - offset);
}

// A cursor over the text being parsed.
struct Reader {
    std::string_view text;
    size_t at = 0;

    // On failure the cursor stays behind the digits already read, so the caller has to give up;
    // `Char` moves only on a match and can test for optional parts.
    bool Digits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (at >= text.size() || text[at] < '0' || text[at] > '9') {
                return false;
            }
            out = out * 10 + (text[at++] - '0');
        }
        return true;
    }
    bool Char(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    [[nodiscard]] bool Done() const { return at == text.size(); }
};

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int64_t fractionTicks,
                                            DateTimeKind kind) {
    // The month is checked before the day, because `DaysInMonth` indexes its table with it and
    // relies on 1 to 12. A leap second, 60, is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 || fractionTicks >= kTicksPerSecond) {
        return std::nullopt;
    }
    int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
    int64_t ticks = days * kTicksPerDay + (int64_t{hour} * 3600 + int64_t{minute} * 60 + second) * kTicksPerSecond + fractionTicks;
    return DateTime(ticks, kind);
}

DateTime DateTime::FromUtc(std::chrono::system_clock::time_point utc) {
    auto since = std::chrono::duration_cast<Ticks>(utc.time_since_epoch()).count();
    return DateTime(since + TicksOfUnixSeconds(0), DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() { return FromUtc(Engine::Time::UtcNow()); }

DateTime DateTime::LocalNow() {
    DateTime local = FromUtc(Engine::Time::LocalNow());
    return DateTime(local.ticks, DateTimeKind::Local);
}

std::chrono::system_clock::time_point DateTime::AsTimePoint() const {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks - TicksOfUnixSeconds(0))));
}

std::string DateTime::ToIsoText() const {
    int64_t days = ticks / kTicksPerDay;
    int64_t ofDay = ticks % kTicksPerDay;
    Civil date = CivilFromDays(days - kUnixEpochDays);
    int64_t seconds = ofDay / kTicksPerSecond;
    int64_t fraction = ofDay % kTicksPerSecond;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year, date.month, date.day, seconds / 3600,
                                   seconds / 60 % 60, seconds % 60);
    if (fraction != 0) {
        std::string digits = fmt::format("{:07}", fraction);
        // A fraction of 2'500'000 ticks prints as "2500000" and is cut to "25". It is not 0, so at
        // least one digit stays.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.';
        text += digits;
    }
    if (kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (kind == DateTimeKind::Local) {
        // In minutes: -210 is written as -03:30. The sign is written separately because division
        // and remainder would carry it into both parts.
        int64_t offset = OffsetOfLocalTicks(ticks) / 60;
        text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    }
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    Reader in{text};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!in.Digits(4, year) || !in.Char('-') || !in.Digits(2, month) || !in.Char('-') || !in.Digits(2, day)) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offsetSeconds = 0;
    // Without a time part the result is midnight of kind Unspecified.
    if (in.Char('T')) {
        if (!in.Digits(2, hour) || !in.Char(':') || !in.Digits(2, minute)) {
            return std::nullopt;
        }
        if (in.Char(':') && !in.Digits(2, second)) {
            return std::nullopt;
        }
        if (in.Char('.')) {
            int count = 0;
            int64_t scale = kTicksPerSecond;
            while (in.at < text.size() && text[in.at] >= '0' && text[in.at] <= '9') {
                // For ".25" the scale is 1'000'000 and then 100'000, which makes 2'500'000 ticks.
                // Digits after the seventh are read but dropped, not rounded.
                if (count < 7) {
                    scale /= 10;
                    fraction += (text[in.at] - '0') * scale;
                }
                ++count;
                ++in.at;
            }
            if (count == 0) {
                return std::nullopt;
            }
        }
        if (in.Char('Z')) {
            kind = DateTimeKind::Utc;
        } else if (in.at < text.size() && (text[in.at] == '+' || text[in.at] == '-')) {
            int sign = text[in.at++] == '-' ? -1 : 1;
            int oh = 0, om = 0;
            if (!in.Digits(2, oh) || !in.Char(':') || !in.Digits(2, om) || oh > 14 || om > 59) {
                return std::nullopt;
            }
            kind = DateTimeKind::Local;
            offsetSeconds = int64_t{sign} * (oh * 3600 + om * 60);
        }
    }
    if (!in.Done()) {
        return std::nullopt;
    }
    auto parsed = FromParts(year, month, day, hour, minute, second, fraction, kind);
    if (!parsed || kind != DateTimeKind::Local) {
        return parsed;
    }
    // A reading with an offset is a moment; bring it to this device's local time.
    int64_t utcTicks = parsed->ticks - offsetSeconds * kTicksPerSecond;
    // A text of 12:00+02:00 is 10:00 UTC, and a device at +05:30 gets 15:30. The offset from the
    // text itself is not kept.
    int64_t local = utcTicks + LocalUtcOffsetSeconds(UnixSecondsOfTicks(utcTicks)) * kTicksPerSecond;
    return DateTime(local, DateTimeKind::Local);
}

int64_t LocalUtcOffsetSeconds(int64_t utcUnixSeconds) {
    std::time_t moment = static_cast<std::time_t>(utcUnixSeconds);
    std::tm local{};
    // A moment the C library cannot convert counts as UTC. `tm_gmtoff` is in seconds, positive
    // east of Greenwich, and includes summer time.
    if (localtime_r(&moment, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

std::string FormatClock(double seconds, bool withHours) {
    constexpr double kLimit = 9.0e15;  // far beyond any clock, well inside 64 bits
    // NaN and infinities become 0, and the clamp keeps the cast to 64 bits defined. -75.5 is cut
    // to -75 and shows as −1:15; -0.5 becomes -0.0, which is not below zero, so it shows as 0:00
    // with no minus.
    const double cut = std::isfinite(seconds) ? std::trunc(std::clamp(seconds, -kLimit, kLimit)) : 0.0;
    const bool behind = cut < 0.0;
    const auto whole = static_cast<uint64_t>(std::abs(cut));
    std::string clock = withHours || whole >= 3600 ? fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60)
                                                   : fmt::format("{}:{:02}", whole / 60, whole % 60);
    return behind ? "\u2212" + clock : clock;  // a true minus, as wide as a digit
}

std::string FormatClock(Ticks span, bool withHours) {
    return FormatClock(static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(span).count()), withHours);
}

// A negative span shows as 0:00:00, and hours appear even when zero: 90 seconds is 0:01:30.
std::string FormatPlayTime(Ticks span) { return FormatClock(std::max(span, Ticks::zero()), true); }

}  // namespace Taviq::Kelvor
