#pragma once

#include <limits>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "framework/containers/TemporaryList.h"

namespace Taviq::Core::Extensions {

/// Swapping, shuffling, fast removal and copying on lists (anything with `size`, `at`, `push_back`, `pop_back`).
/// The game's own `ListExtensions` is another group.
namespace ListExtensions {

/// Indices outside the list throw std::out_of_range before anything is written.
template <class List>
void Swap(List& list, int index1, int index2) {
    std::swap(list.at(static_cast<size_t>(index1)), list.at(static_cast<size_t>(index2)));
}

/// Removes in constant time by moving the last element into `index`; the order of the rest is not kept.
template <class List>
void RemoveAtSwap(List& list, int index) {
    auto& slot = list.at(static_cast<size_t>(index));
    if (static_cast<size_t>(index) + 1 != list.size()) {
        slot = std::move(list.back());
    }
    list.pop_back();
}

/// Shuffles in place from the back: n - 1 draws, the k-th below n - k + 1. Every order is equally likely.
template <class List>
void Shuffle(List& list, Engine::Random& random) {
    for (auto n = static_cast<int>(list.size()); n > 1; --n) {
        Swap(list, random.Range(0, n), n - 1);
    }
}

/// `target` ends up holding exactly the elements of `source`. A vector is grown once, with a tenth to spare.
template <class Source, class T>
void CopyIntoWithClear(const Source& source, std::vector<T>& target) {
    if (static_cast<const void*>(&source) == static_cast<const void*>(&target)) {
        target.clear();
        return;
    }
    target.clear();
    auto count = std::ranges::size(source);
    if (target.capacity() < count) {
        target.reserve(count * 11 / 10);
    }
    target.insert(target.end(), std::ranges::begin(source), std::ranges::end(source));
}

/// An element chosen with a probability proportional to its integer weight; the first one when every weight is 0.
/// An empty list throws std::logic_error, a weight sum beyond 32 bits std::overflow_error, a negative sum
/// std::invalid_argument.
template <class List, class Weight>
[[nodiscard]] auto RandomElementOrDefault(const List& source, Engine::Random& random, Weight getWeight) {
    int64_t total = 0;
    for (const auto& element : source) {
        total += static_cast<int64_t>(getWeight(element));
        if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min()) {
            throw std::overflow_error("the weights of a random choice add up to more than 32 bits hold");
        }
    }
    int64_t r = random.Below(static_cast<int>(total));
    for (const auto& element : source) {
        r -= getWeight(element);
        if (r < 0) {
            return element;
        }
    }
    if (std::ranges::empty(source)) {
        throw std::logic_error("a random element of an empty list was asked for");
    }
    return *std::ranges::begin(source);
}

/// A borrowed list holding `values`, in order. Release the handle when done.
template <std::ranges::input_range R>
[[nodiscard]] auto ToListTemp(R&& values) {
    auto handle = TemporaryList<std::remove_cvref_t<std::ranges::range_value_t<R>>>::Get();
    std::ranges::copy(values, std::back_inserter(handle.List()));
    return handle;
}

}  // namespace ListExtensions
}  // namespace Taviq::Core::Extensions
