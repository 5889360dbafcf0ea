#pragma once

#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace Taviq::Core::Containers {

namespace Detail {
template <class T>
bool IsNull(const T& value) {
    if constexpr (requires { value.has_value(); }) {
        return !value.has_value();
    } else if constexpr (std::is_pointer_v<T> || requires { value == nullptr; }) {
        return value == nullptr;
    } else {
        return false;
    }
}
}  // namespace Detail

/// A fixed number of slots keeping the newest elements put into it, addressed oldest first (index 0). A full buffer
/// overwrites its oldest; a null (pointer or empty optional) is never stored.
template <class T>
class RingBuffer {
public:
    explicit RingBuffer(int size) : data(static_cast<size_t>(CheckedSize(size))), capacity(size) {}
    template <std::ranges::input_range R>
    RingBuffer(int size, const R& initData) : RingBuffer(size) {
        for (const auto& element : initData) {
            Put(element);
        }
    }

    [[nodiscard]] int Count() const { return count; }
    [[nodiscard]] int Capacity() const { return capacity; }

    /// 0 (oldest) to `Count()` - 1 (newest); std::out_of_range naming "index" otherwise.
    [[nodiscard]] const T& operator[](int index) const {
        if (index < 0 || index >= count) {
            throw std::out_of_range(fmt::format("index {} is outside a ring buffer holding {}", index, count));
        }
        return data[static_cast<size_t>(Slot(index))];
    }
    /// The newest; std::logic_error "Collection is empty." on an empty buffer.
    [[nodiscard]] const T& Last() const {
        if (count == 0) {
            throw std::logic_error("Collection is empty.");
        }
        return (*this)[count - 1];
    }

    /// Stores `element` as the newest. A buffer of no slots throws std::out_of_range.
    void Put(T element) {
        if (Detail::IsNull(element)) {
            return;
        }
        if (capacity == 0) {
            throw std::out_of_range("a ring buffer of no slots cannot store anything");
        }
        data[static_cast<size_t>(nextSlot)] = std::move(element);
        nextSlot = (nextSlot + 1) % capacity;
        count = std::min(count + 1, capacity);
    }

    /// Oldest first. The start is fixed when the enumeration begins; a `Put` meanwhile changes what follows.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const RingBuffer* buffer) : buffer(buffer), start(buffer->capacity == 0 ? 0 : buffer->Slot(0)) {}
        const T& operator*() const { return buffer->data[static_cast<size_t>((start + step) % buffer->capacity)]; }
        Iterator& operator++() {
            ++step;
            return *this;
        }
        void operator++(int) { ++step; }
        bool operator==(std::default_sentinel_t) const { return step >= buffer->count || step >= buffer->capacity; }

    private:
        const RingBuffer* buffer = nullptr;
        int start = 0;
        int step = 0;
    };
    [[nodiscard]] Iterator begin() const { return Iterator(this); }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    static int CheckedSize(int size) {
        if (size < 0) {
            throw std::out_of_range(fmt::format("a ring buffer cannot have {} slots", size));
        }
        return size;
    }
    [[nodiscard]] int Slot(int index) const { return (nextSlot + index - count + capacity) % capacity; }

    std::vector<T> data;
    int capacity = 0;
    int count = 0;
    int nextSlot = 0;  ///< where the next Put writes; once full, the oldest
};

}  // namespace Taviq::Core::Containers
