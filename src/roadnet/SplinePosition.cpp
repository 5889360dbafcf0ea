/*
 * Keeps a place on a polyline in one canonical form, so that order, equality and hash can work on
 * the plain fields. The constructor and `Set` share one strict check that throws, while
 * `FromCalculatedLocalT` takes computed parameters and clamps or carries them before constructing.
 * The comparisons check the segment counts first, so the helpers built on them throw for mixed
 * counts too.
 */
#include "roadnet/SplinePosition.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

namespace Taviq::Kelvor {

// The last rule gives each joint a single spelling: (4, 1, 1) is refused because (4, 2, 0) names
// the same place.
void SplinePosition::Validate(int segmentCount, int index, float localT) {
    if (segmentCount <= 0) {
        throw std::invalid_argument("SplinePosition segmentCount cannot be less than one!");
    }
    if (index < 0) {
        throw std::invalid_argument("SplinePosition index cannot be negative!");
    }
    if (index >= segmentCount) {
        throw std::invalid_argument("SplinePosition index must be smaller than segmentCount!");
    }
    if (localT < 0.0f) {
        throw std::invalid_argument("SplinePosition localT cannot be negative!");
    }
    if (localT > 1.0f) {
        throw std::invalid_argument("SplinePosition localT cannot be greater than one!");
    }
    if (localT == 1.0f && index != segmentCount - 1) {
        throw std::invalid_argument("SplinePosition localT can only be one for the last segment!");
    }
}

SplinePosition::SplinePosition(int segmentCount, int index, float localT) : segmentCount(segmentCount), index(index), localT(localT) {
    Validate(segmentCount, index, localT);
}

void SplinePosition::Set(int newIndex, float newLocalT) {
    // Checked before anything is stored, so a throw leaves the old position intact.
    Validate(segmentCount, newIndex, newLocalT);
    index = newIndex;
    localT = newLocalT;
}

float SplinePosition::ToSplineParameter() const { return (static_cast<float>(index) + localT) / static_cast<float>(segmentCount); }

SplinePosition SplinePosition::FromSplineParameter(int segmentCount, float t) {
    // The range test is negated as a whole because comparisons with NaN are false: this way NaN is
    // refused as well.
    if (!(t >= 0.0f && t <= 1.0f)) {
        throw std::invalid_argument("SplinePosition.FromSplineParameter requires that 0 <= t <= 1!");
    }
    float scaled = static_cast<float>(segmentCount) * t;
    int i = static_cast<int>(std::floor(scaled));
    // t = 1 scales to the segment count, one past the last index, and has to become the end of the
    // last segment. With 4 segments, t = 0.625 scales to 2.5 and gives index 2, localT 0.5.
    if (i == segmentCount) {
        return {segmentCount, segmentCount - 1, 1.0f};
    }
    return FromCalculatedLocalT(segmentCount, i, scaled - static_cast<float>(i));
}

SplinePosition SplinePosition::FromCalculatedLocalT(int segmentCount, int index, float localT) {
    // Entered only with a bad count or index, so `Validate` throws here; the 0 it gets for localT
    // breaks no rule of its own.
    if (segmentCount <= 0 || index < 0 || index >= segmentCount) {
        Validate(segmentCount, index, 0.0f);
    }
    localT = localT < 0.0f ? 0.0f : std::min(localT, 1.0f);
    // Any excess is dropped, not carried further: (4, 1, 1.2) becomes (4, 2, 0), and (4, 3, 1.2)
    // becomes (4, 3, 1).
    if (localT == 1.0f && index != segmentCount - 1) {
        return {segmentCount, index + 1, 0.0f};
    }
    return {segmentCount, index, localT};
}

bool SplinePosition::ValidateCompatibility(const SplinePosition& a, const SplinePosition& b) {
    if (!a.IsCompatibleWith(b)) {
        throw std::invalid_argument(fmt::format("SplinePosition {} and {} are not compatible!", a.ToString(), b.ToString()));
    }
    return true;
}

SplinePosition SplinePosition::Clamped(const SplinePosition& from, const SplinePosition& to) const {
    // Sorting the bounds lets a backward stretch pass its ends as they are. When they are equal,
    // both references name `to`.
    const SplinePosition& lo = from < to ? from : to;
    const SplinePosition& hi = from > to ? from : to;
    if (*this < lo) {
        return lo;
    }
    if (*this > hi) {
        return hi;
    }
    return *this;
}

bool SplinePosition::IsBetweenInclusive(const SplinePosition& p, const SplinePosition& from, const SplinePosition& to) {
    const SplinePosition& lo = from < to ? from : to;
    const SplinePosition& hi = from > to ? from : to;
    return p >= lo && p <= hi;
}

float SplinePosition::GetTDirFromTo(const SplinePosition& from, const SplinePosition& to) { return from <= to ? 1.0f : -1.0f; }

bool SplinePosition::operator<(const SplinePosition& other) const {
    ValidateCompatibility(*this, other);
    return index < other.index || (index == other.index && localT < other.localT);
}

bool SplinePosition::operator==(const SplinePosition& other) const {
    ValidateCompatibility(*this, other);
    return index == other.index && localT == other.localT;
}

std::string SplinePosition::ToString() const { return fmt::format("({}, {}, {})", segmentCount, index, localT); }

// Mixes the fields that equality depends on, so equal positions hash alike.
size_t SplinePosition::Hash() const {
    size_t h = std::hash<int>()(segmentCount);
    h = h * 31 + std::hash<int>()(index);
    return h * 31 + std::hash<float>()(localT);
}

}  // namespace Taviq::Kelvor
