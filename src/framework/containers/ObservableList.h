#pragma once

#include <functional>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace Taviq::Core::Containers {

enum class ObservableListChange : int32_t {
    Added = 0,    ///< the item now stands at the reported index
    Removed = 1,  ///< the item stood at the reported index and is gone (or is about to go, in `Clear`)
};

/// What a handler of `OnChange` is called with: the change, the index in the reporting list, the item.
template <class T>
using ObservableListOnChange = std::function<void(ObservableListChange change, int index, const T& item)>;

template <class T>
using ObservableListEvent = Engine::Event<ObservableListChange, int, const T&>;

/// The read-only face of an observable list, which bindings and views take: index access, count, enumeration in
/// index order, and the change event.
template <class T>
class IReadOnlyObservableList : public Engine::Trackable {
public:
    class Iterator;

    [[nodiscard]] virtual int Count() const = 0;
    /// The item at `index`, 0 to `Count()` - 1; std::out_of_range otherwise.
    [[nodiscard]] virtual const T& At(int index) const = 0;
    const T& operator[](int index) const { return At(index); }
    /// Reports every change after it is made (removals in `Clear` before), to the handlers of the moment.
    [[nodiscard]] virtual ObservableListEvent<T>& OnChange() = 0;

    [[nodiscard]] Iterator begin() const { return Iterator(this, 0); }
    [[nodiscard]] Iterator end() const { return Iterator(this, Count()); }

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const IReadOnlyObservableList* list, int index) : list(list), index(index) {}
        const T& operator*() const { return list->At(index); }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) { return Iterator(list, index++); }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        const IReadOnlyObservableList* list = nullptr;
        int index = 0;
    };
};

namespace Detail {
[[noreturn]] inline void OutOfRange(std::string_view what, long index, long count) {
    throw std::out_of_range(fmt::format("{} {} is outside a list of {}", what, index, count));
}
}  // namespace Detail

/// A list that reports each change synchronously to the handlers of `OnChange`. A replaced element is reported as
/// removed, then added; setting an element to an equal value does nothing. `Clear` reports every item as removed,
/// last first, while all are still present. A failing handler is logged by every operation but the setter, which
/// passes the failure on; either way the handlers after it miss that report.
template <class T>
class ObservableList : public IReadOnlyObservableList<T> {
public:
    ObservableList() = default;
    /// A copy holds the same items and none of the subscribers.
    ObservableList(const ObservableList& other) : IReadOnlyObservableList<T>(other), list(other.list) {}
    ObservableList& operator=(const ObservableList& other) {
        list = other.list;
        ++version;
        return *this;
    }
    /// Reserves room for `size` items; a negative size throws std::out_of_range.
    explicit ObservableList(int size) {
        if (size < 0) {
            throw std::out_of_range(fmt::format("an observable list cannot reserve {} items", size));
        }
        list.reserve(static_cast<size_t>(size));
    }

    [[nodiscard]] int Count() const override { return static_cast<int>(list.size()); }
    [[nodiscard]] bool IsReadOnly() const { return false; }
    [[nodiscard]] const T& At(int index) const override {
        CheckIndex(index, Count() - 1);
        return list[static_cast<size_t>(index)];
    }
    [[nodiscard]] ObservableListEvent<T>& OnChange() override { return onChange; }

    /// The indexer's setter: reports (Removed, index, old) and then (Added, index, value) unless they are equal.
    void Set(int index, T value) {
        CheckIndex(index, Count() - 1);
        auto& slot = list[static_cast<size_t>(index)];
        if (slot == value) {
            return;
        }
        T old = std::exchange(slot, std::move(value));
        ++version;
        onChange.Raise(ObservableListChange::Removed, index, old);
        if (!onChange.Empty()) {
            T added = list.at(static_cast<size_t>(index));
            onChange.Raise(ObservableListChange::Added, index, added);
        }
    }

    void Add(T item) {
        list.push_back(std::move(item));
        ++version;
        ReportLogged(ObservableListChange::Added, Count() - 1);
    }
    template <std::ranges::input_range R>
    void AddRange(R&& items) {
        for (auto&& item : items) {
            Add(T(std::forward<decltype(item)>(item)));
        }
    }
    /// At 0 to `Count()`; the items behind move up.
    void Insert(int index, T item) {
        CheckIndex(index, Count());
        list.insert(list.begin() + index, std::move(item));
        ++version;
        ReportLogged(ObservableListChange::Added, index);
    }
    void RemoveAt(int index) {
        CheckIndex(index, Count() - 1);
        T item = std::move(list[static_cast<size_t>(index)]);
        list.erase(list.begin() + index);
        ++version;
        Report(ObservableListChange::Removed, index, item);
    }
    /// Removes the first equal item; false when there is none.
    bool Remove(const T& item) {
        int index = IndexOf(item);
        if (index < 0) {
            return false;
        }
        RemoveAt(index);
        return true;
    }
    /// Reports every item as removed, last first, to the handlers of the moment, then empties the list (also of
    /// items that a handler added meanwhile).
    void Clear() {
        auto handlers = onChange;  // the handler list is a shared snapshot: later changes do not reach it
        if (!handlers.Empty()) {
            for (int i = Count() - 1; i >= 0; --i) {
                Engine::CallLogged("a handler of an observable list", [&] {
                    T item = list.at(static_cast<size_t>(i));
                    handlers.Raise(ObservableListChange::Removed, i, item);
                });
            }
        }
        list.clear();
        ++version;
    }

    [[nodiscard]] bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    /// The first equal item from `index` on, over `count` items (all to the end when negative); -1 when none.
    [[nodiscard]] int IndexOf(const T& item, int index = 0, int count = -1) const {
        count = count < 0 ? Count() - index : count;
        CheckRange(index, count);
        for (int i = index; i < index + count; ++i) {
            if (list[static_cast<size_t>(i)] == item) {
                return i;
            }
        }
        return -1;
    }
    /// The last equal item from `index` (the end when negative) down over `count` items (all when negative).
    [[nodiscard]] int LastIndexOf(const T& item, int index = -1, int count = -1) const {
        if (Count() == 0) {
            return -1;
        }
        index = index < 0 ? Count() - 1 : index;
        count = count < 0 ? index + 1 : count;
        CheckRange(index - count + 1, count);
        for (int i = index; i > index - count; --i) {
            if (list[static_cast<size_t>(i)] == item) {
                return i;
            }
        }
        return -1;
    }
    /// Copies `count` items from `index` (all when negative) into `target` from `targetIndex` on.
    void CopyTo(std::span<T> target, int targetIndex = 0, int index = 0, int count = -1) const {
        count = count < 0 ? Count() - index : count;
        CheckRange(index, count);
        if (targetIndex < 0 || static_cast<size_t>(targetIndex) + static_cast<size_t>(count) > target.size()) {
            Detail::OutOfRange("the copy's target index", targetIndex, static_cast<long>(target.size()));
        }
        std::ranges::copy(list.begin() + index, list.begin() + index + count, target.begin() + targetIndex);
    }

    /// In index order. A change of the list makes the enumeration throw std::logic_error at its next step.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        Iterator(const ObservableList* owner, size_t index) : owner(owner), index(index), version(owner->version) {}
        const T& operator*() const {
            Check();
            return owner->list[index];
        }
        Iterator& operator++() {
            Check();
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        void Check() const {
            if (owner->version != version) {
                throw std::logic_error("an observable list changed while it was enumerated");
            }
        }
        const ObservableList* owner = nullptr;
        size_t index = 0;
        uint64_t version = 0;
    };
    [[nodiscard]] Iterator begin() const { return Iterator(this, 0); }
    [[nodiscard]] Iterator end() const { return Iterator(this, list.size()); }

private:
    void CheckIndex(int index, int last) const {
        if (index < 0 || index > last) {
            Detail::OutOfRange("index", index, Count());
        }
    }
    void CheckRange(int index, int count) const {
        if (index < 0 || count < 0 || index > Count() - count) {
            Detail::OutOfRange(fmt::format("the range of {} from", count), index, Count());
        }
    }
    void ReportLogged(ObservableListChange change, int index) {
        if (onChange.Empty()) {
            return;
        }
        T item = list[static_cast<size_t>(index)];  // a handler may change the list under a reference
        Report(change, index, item);
    }
    void Report(ObservableListChange change, int index, const T& item) {
        Engine::CallLogged("a handler of an observable list", [&] { onChange.Raise(change, index, item); });
    }

    std::vector<T> list;
    ObservableListEvent<T> onChange;
    uint64_t version = 0;  // counts changes, so that an enumeration can tell
};

/// Replaying a list's content to one handler as it subscribes or unsubscribes.
namespace IReadOnlyObservableListExtensions {

/// Calls `handler` with (Added, i, item) for every item, then subscribes it. A failure passes to the caller, and
/// the handler is then not subscribed.
template <class T>
Engine::HandlerId SubscribeAndCall(IReadOnlyObservableList<T>& list, const Engine::Trackable& owner, ObservableListOnChange<T> handler) {
    for (int i = 0; i < list.Count(); ++i) {
        handler(ObservableListChange::Added, i, list.At(i));
    }
    return list.OnChange().Add(owner, std::move(handler));
}

/// Unsubscribes the handler added as `id`, then calls `handler` with (Removed, i, item) from the last item down.
template <class T>
void UnsubscribeAndCall(IReadOnlyObservableList<T>& list, Engine::HandlerId id, const ObservableListOnChange<T>& handler) {
    list.OnChange().Remove(id);
    for (int i = list.Count() - 1; i >= 0; --i) {
        handler(ObservableListChange::Removed, i, list.At(i));
    }
}

/// The same with a method of `owner` as the handler.
template <class T, class Owner, class Class>
void SubscribeAndCall(IReadOnlyObservableList<T>& list, Owner& owner, void (Class::*method)(ObservableListChange, int, const T&)) {
    for (int i = 0; i < list.Count(); ++i) {
        (owner.*method)(ObservableListChange::Added, i, list.At(i));
    }
    list.OnChange().Add(owner, method);
}

template <class T, class Owner, class Class>
void UnsubscribeAndCall(IReadOnlyObservableList<T>& list, Owner& owner, void (Class::*method)(ObservableListChange, int, const T&)) {
    list.OnChange().Remove(owner, method);
    for (int i = list.Count() - 1; i >= 0; --i) {
        (owner.*method)(ObservableListChange::Removed, i, list.At(i));
    }
}

}  // namespace IReadOnlyObservableListExtensions

/// A base for classes that show some observable list read-only: every member forwards to `List()` of the moment.
template <class T>
class ReadOnlyObservableListBase : public IReadOnlyObservableList<T> {
public:
    [[nodiscard]] int Count() const override { return List().Count(); }
    [[nodiscard]] const T& At(int index) const override { return List().At(index); }
    [[nodiscard]] ObservableListEvent<T>& OnChange() override { return List().OnChange(); }

protected:
    [[nodiscard]] virtual IReadOnlyObservableList<T>& List() const = 0;
};

}  // namespace Taviq::Core::Containers
