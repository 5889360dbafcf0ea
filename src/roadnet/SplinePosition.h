#pragma once

#include <cstddef>
#include <string>
#include <tuple>

namespace Taviq::Kelvor {

/// A place on a polyline: a segment and the parameter within it. Valid when 0 <= index < segmentCount and
/// 0 <= localT <= 1, with 1 only on the last segment, so the joint between segments k and k + 1 is always (k + 1, 0).
/// Positions of different segment counts cannot be compared: that throws `std::invalid_argument`.
class SplinePosition {
public:
    /// Throws `std::invalid_argument` naming the broken rule.
    SplinePosition(int segmentCount, int index, float localT);
    /// Validates like the constructor.
    SplinePosition(std::tuple<int, int, float> triple)  // NOLINT(google-explicit-constructor): a triple converts
        : SplinePosition(std::get<0>(triple), std::get<1>(triple), std::get<2>(triple)) {}

    [[nodiscard]] int SegmentCount() const { return segmentCount; }
    [[nodiscard]] int Index() const { return index; }
    [[nodiscard]] float LocalT() const { return localT; }

    /// Validates the pair against this position's segment count, then stores both.
    void Set(int newIndex, float newLocalT);

    /// (index + localT) / segmentCount: 0 at the start, 1 at the end, linear in segments rather than metres.
    [[nodiscard]] float ToSplineParameter() const;
    /// Throws `std::invalid_argument` when t lies outside 0 to 1 or is not a number.
    [[nodiscard]] static SplinePosition FromSplineParameter(int segmentCount, float t);
    /// localT clamped to 0 to 1; 1 on a segment other than the last becomes the start of the next one.
    [[nodiscard]] static SplinePosition FromCalculatedLocalT(int segmentCount, int index, float localT);

    [[nodiscard]] bool IsCompatibleWith(const SplinePosition& other) const { return segmentCount == other.segmentCount; }
    /// True when compatible; throws otherwise.
    static bool ValidateCompatibility(const SplinePosition& a, const SplinePosition& b);

    /// The position held between `from` and `to` (in either order).
    [[nodiscard]] SplinePosition Clamped(const SplinePosition& from, const SplinePosition& to) const;
    [[nodiscard]] static bool IsBetweenInclusive(const SplinePosition& p, const SplinePosition& from, const SplinePosition& to);
    /// 1 when from <= to, otherwise -1.
    [[nodiscard]] static float GetTDirFromTo(const SplinePosition& from, const SplinePosition& to);

    bool operator<(const SplinePosition& other) const;
    bool operator>(const SplinePosition& other) const { return other < *this; }
    bool operator<=(const SplinePosition& other) const { return !(other < *this); }
    bool operator>=(const SplinePosition& other) const { return !(*this < other); }
    bool operator==(const SplinePosition& other) const;
    bool operator!=(const SplinePosition& other) const { return !(*this == other); }

    /// "(4, 2, 0.5)".
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] size_t Hash() const;

private:
    static void Validate(int segmentCount, int index, float localT);

    int segmentCount;
    int index;
    float localT;
};

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::SplinePosition> {
    size_t operator()(const Taviq::Kelvor::SplinePosition& p) const { return p.Hash(); }
};
