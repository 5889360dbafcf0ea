#pragma once

#include <functional>
#include <iterator>

#include "roadnet/Spline.h"

namespace Taviq::Kelvor {

/// A walk along a spline, advanced by distances.
template <class T>
class ISplineIterator {
public:
    virtual ~ISplineIterator() = default;
    [[nodiscard]] virtual SplinePosition Position() const = 0;
    [[nodiscard]] virtual const T& Value() const = 0;
    /// Moves `distance` metres on; false once the walk has run out, leaving the end position.
    virtual bool Advance(float distance) = 0;
};

/// Walks a spline from one position to another by distances, forwards or backwards (when the end lies before the
/// start). The spline must outlive the iterator.
template <class T>
class SplineIterator final : public ISplineIterator<T> {
public:
    using ValueFunction = std::function<T(const ISpline& spline, const SplinePosition& pos, bool inverted)>;

    SplineIterator(const ISpline& spline, ValueFunction getValue, const SplinePosition& startPos, const SplinePosition& endPos)
        : spline(&spline), pos(startPos), startPos(startPos), endPos(endPos), inverted(endPos < startPos), getValue(std::move(getValue)) {
        Reset();
    }

    /// Back to the start.
    void Reset() {
        pos = startPos;
        distanceAtPos = spline->GetDistanceBetween(spline->Start(), pos);
        value = getValue(*spline, pos, inverted);
        distanceProcessed = spline->GetDistanceBetween(spline->Start(), SplinePosition(pos.SegmentCount(), pos.Index(), 0.0f));
        currentSegmentLength = spline->GetSegmentLength(pos.Index());
    }

    [[nodiscard]] SplinePosition Position() const override { return pos; }
    [[nodiscard]] const T& Value() const override { return value; }

    /// True while the new position lies between start and end (inclusive). A negative distance moves back, but
    /// never before the start.
    bool Advance(float distance) override {
        const int step = inverted ? -1 : 1;
        const float target = distanceAtPos + static_cast<float>(step) * distance;
        const int segments = spline->SegmentCount();
        while (inverted ? target < distanceProcessed : target - distanceProcessed >= currentSegmentLength) {
            int next = pos.Index() + step;
            if (next < 0 || next >= segments) {
                return RunOut();
            }
            pos = SplinePosition(segments, next, 0.0f);
            if (inverted) {
                currentSegmentLength = spline->GetSegmentLength(next);
                distanceProcessed -= currentSegmentLength;
            } else {
                distanceProcessed += currentSegmentLength;
                currentSegmentLength = spline->GetSegmentLength(next);
            }
        }
        pos = SplinePosition::FromCalculatedLocalT(segments, pos.Index(),
                                                   spline->GetSegmentLocalTAtLocalDistance(pos.Index(), target - distanceProcessed));
        if (inverted ? pos > startPos : pos < startPos) {
            pos = startPos;
        }
        if (!SplinePosition::IsBetweenInclusive(pos, startPos, endPos)) {
            return RunOut();
        }
        distanceAtPos = target;
        value = getValue(*spline, pos, inverted);
        return true;
    }

private:
    bool RunOut() {
        pos = endPos;
        distanceAtPos = spline->GetDistanceBetween(spline->Start(), endPos);
        value = getValue(*spline, pos, inverted);
        return false;
    }

    const ISpline* spline;
    SplinePosition pos;
    SplinePosition startPos;
    SplinePosition endPos;
    bool inverted;
    T value{};
    float distanceAtPos = 0.0f;         ///< m from the spline's start, as the walk counts it
    float distanceProcessed = 0.0f;     ///< m from the spline's start to the current segment's start
    float currentSegmentLength = 0.0f;  ///< m
    ValueFunction getValue;
};

/// A walk in fixed steps, as a sequence: the start, then one element every `stepSize` metres while it lies within
/// the walk. Enumerating it again yields nothing until `Reset`, since the sequence is the walk itself.
template <class T>
class FixedSplineIterator {
public:
    FixedSplineIterator(const ISpline& spline, typename SplineIterator<T>::ValueFunction getValue, const SplinePosition& startPos,
                        const SplinePosition& endPos, float stepSize)
        : spline(&spline), iterator(spline, std::move(getValue), startPos, endPos), stepSize(stepSize) {}

    [[nodiscard]] SplinePosition Position() const { return iterator.Position(); }
    [[nodiscard]] const T& Value() const { return iterator.Value(); }

    /// Steps to the next element; false when the walk is over.
    bool MoveNext() {
        if (resetRequested) {
            resetRequested = false;
            iterator.Reset();
            valid = spline->IsSplinePositionValid(iterator.Position());
            return valid;
        }
        if (!valid) {
            return false;
        }
        valid = iterator.Advance(stepSize);
        return valid;
    }
    void Reset() {
        valid = false;
        resetRequested = true;
    }
    void Dispose() { valid = false; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(FixedSplineIterator* owner) : owner(owner) {
            if (!owner->MoveNext()) {
                this->owner = nullptr;
            }
        }
        const T& operator*() const { return owner->Value(); }
        Iterator& operator++() {
            if (!owner->MoveNext()) {
                owner = nullptr;
            }
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return owner == other.owner; }

    private:
        FixedSplineIterator* owner = nullptr;
    };

    [[nodiscard]] Iterator begin() { return Iterator(this); }
    [[nodiscard]] Iterator end() { return {}; }

private:
    const ISpline* spline;
    SplineIterator<T> iterator;
    float stepSize;  ///< m, above 0
    bool valid = false;
    bool resetRequested = true;
};

}  // namespace Taviq::Kelvor
