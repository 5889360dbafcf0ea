#pragma once

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace Taviq::Core::Containers {

/// A first-in, first-out queue that drops its oldest elements while it holds more than its capacity.
template <class T>
class FixedSizedQueue {
public:
    /// A negative capacity counts as 0: the queue then never holds anything.
    explicit FixedSizedQueue(int capacity) : capacity(std::max(capacity, 0)) {}

    [[nodiscard]] int Capacity() const { return capacity; }
    [[nodiscard]] int Count() const { return static_cast<int>(data.size()); }

    void Enqueue(T element) {
        data.push_back(std::move(element));
        while (Count() > capacity) {
            data.pop_front();
        }
    }
    /// The oldest; std::logic_error on an empty queue.
    [[nodiscard]] const T& Peek() const {
        CheckNotEmpty();
        return data.front();
    }
    T Dequeue() {
        CheckNotEmpty();
        T front = std::move(data.front());
        data.pop_front();
        return front;
    }

    /// Oldest to newest.
    [[nodiscard]] auto begin() const { return data.begin(); }
    [[nodiscard]] auto end() const { return data.end(); }

private:
    void CheckNotEmpty() const {
        if (data.empty()) {
            throw std::logic_error("Queue empty.");
        }
    }

    std::deque<T> data;
    int capacity;
};

}  // namespace Taviq::Core::Containers
