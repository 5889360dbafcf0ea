#pragma once

#include <compare>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace Taviq::Core::Containers {

/// A binary min-heap in a list whose position 0 is a placeholder, so that parents and children are a halving and a
/// doubling apart. `Compare(a, b)` is three-way (negative when a comes first). An added element rises above equal
/// ones; an element sifted down stays above a child that ties, and takes the right child when both tie.
template <class T, class Compare = std::compare_three_way>
class MinHeap {
public:
    explicit MinHeap(int capacity = 1, Compare compare = {}) : compare(std::move(compare)) {
        heap.reserve(static_cast<size_t>(std::max(capacity, 0)) + 1);
        heap.emplace_back();
    }
    explicit MinHeap(Compare compare) : MinHeap(1, std::move(compare)) {}

    [[nodiscard]] int Capacity() const { return static_cast<int>(heap.capacity()) - 1; }
    /// Below the present count throws std::out_of_range.
    void SetCapacity(int value) {
        if (value < Count()) {
            throw std::out_of_range(fmt::format("a heap of {} elements cannot have a capacity of {}", Count(), value));
        }
        std::vector<T> resized;
        resized.reserve(static_cast<size_t>(value) + 1);
        std::ranges::move(heap, std::back_inserter(resized));
        heap = std::move(resized);
    }
    [[nodiscard]] int Count() const { return static_cast<int>(heap.size()) - 1; }
    [[nodiscard]] bool IsEmpty() const { return heap.size() < 2; }
    /// The elements in storage order.
    [[nodiscard]] auto ItemsUnsorted() const { return heap | std::views::drop(1); }

    /// Empties the heap and keeps its capacity.
    void Clear() {
        heap.clear();
        heap.emplace_back();
    }
    void Add(T value) {
        heap.push_back(std::move(value));
        SiftUp(Count());
    }
    template <std::ranges::input_range R>
    void AddRange(const R& values) {
        for (const auto& value : values) {
            Add(value);
        }
    }
    /// A minimum, left in place; std::out_of_range on an empty heap.
    [[nodiscard]] const T& Peek() const { return heap.at(1); }
    /// Removes and returns a minimum; std::logic_error "Heap is empty." on an empty heap.
    T Extract() {
        if (IsEmpty()) {
            throw std::logic_error("Heap is empty.");
        }
        T result = std::move(heap[1]);
        if (heap.size() >= 3) {
            heap[1] = std::move(heap.back());
            heap.pop_back();
            SiftDown(1);
        } else {
            heap.pop_back();
        }
        return result;
    }
    /// Pushes `value` and pops a minimum into it in one step; the heap keeps its size. Nothing happens on an empty
    /// heap or when `value` is already no greater than the minimum.
    void Extract(T& value) {
        if (IsEmpty() || compare(value, heap[1]) <= 0) {  // NOLINT(modernize-use-nullptr): an ordering read against 0
            return;
        }
        T top = std::move(heap[1]);
        heap[1] = std::move(value);
        SiftDown(1);
        value = std::move(top);
    }

private:
    bool SiftUp(int i) {
        const int start = i;
        T item = std::move(heap[static_cast<size_t>(i)]);
        while (i > 1) {
            int parent = i / 2;
            if (compare(item, heap[static_cast<size_t>(parent)]) > 0) {  // NOLINT(modernize-use-nullptr): an ordering read against 0
                break;
            }
            heap[static_cast<size_t>(i)] = std::move(heap[static_cast<size_t>(parent)]);
            i = parent;
        }
        heap[static_cast<size_t>(i)] = std::move(item);
        return i != start;
    }

    void SiftDown(int i) {
        const int c = static_cast<int>(heap.size());
        T item = std::move(heap[static_cast<size_t>(i)]);
        while (true) {
            int child = 2 * i;
            if (child >= c) {
                break;
            }
            // NOLINTNEXTLINE(modernize-use-nullptr): an ordering read against 0
            if (child + 1 < c && !(compare(heap[static_cast<size_t>(child)], heap[static_cast<size_t>(child) + 1]) < 0)) {
                ++child;  // the right one on a tie
            }
            if (compare(item, heap[static_cast<size_t>(child)]) <= 0) {  // NOLINT(modernize-use-nullptr): an ordering read against 0
                break;
            }
            heap[static_cast<size_t>(i)] = std::move(heap[static_cast<size_t>(child)]);
            i = child;
        }
        heap[static_cast<size_t>(i)] = std::move(item);
    }

    std::vector<T> heap;
    Compare compare;
};

}  // namespace Taviq::Core::Containers
