#pragma once

#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "engine/core/Random.h"
#include "framework/containers/TemporaryList.h"

namespace Taviq::Core::Extensions {

/// Searches, minimum and maximum by key, random choice, first match and average over any sequence. Random numbers
/// come from the generator the caller passes in.
namespace IEnumerableExtensions {

template <std::ranges::input_range R>
using Element = std::remove_cvref_t<std::ranges::range_value_t<R>>;

/// The position of the first element equal to `value`; -1 when none.
template <std::ranges::input_range R, class V>
[[nodiscard]] int IndexOf(R&& items, const V& value) {
    int index = 0;
    for (auto&& item : items) {
        if (item == value) {
            return index;
        }
        ++index;
    }
    return -1;
}

/// The position of the first element for which `predicate` holds; -1 when none. Nothing after the match is asked.
template <std::ranges::input_range R, class Predicate>
[[nodiscard]] int FirstIndexWhere(R&& items, Predicate predicate) {
    int index = 0;
    for (auto&& item : items) {
        if (std::invoke(predicate, item)) {
            return index;
        }
        ++index;
    }
    return -1;
}

/// True and the first match in `result`; false and the default value when none.
template <std::ranges::input_range R, class Predicate>
bool TryFirst(R&& items, Predicate predicate, Element<R>& result) {
    for (auto&& item : items) {
        if (std::invoke(predicate, item)) {
            result = item;
            return true;
        }
    }
    result = Element<R>{};
    return false;
}

/// The greatest key, starting from `initial`; ties keep the earlier one.
template <std::ranges::input_range R, class Selector, class Key>
[[nodiscard]] Key Max(R&& items, Selector selector, Key initial) {
    for (auto&& item : items) {
        Key key = std::invoke(selector, item);
        if (initial < key) {
            initial = std::move(key);
        }
    }
    return initial;
}

template <std::ranges::input_range R, class Selector, class Key>
[[nodiscard]] Key Min(R&& items, Selector selector, Key initial) {
    for (auto&& item : items) {
        Key key = std::invoke(selector, item);
        if (key < initial) {
            initial = std::move(key);
        }
    }
    return initial;
}

namespace Detail {
template <class R, class Selector, class Better>
Element<R> BestBy(R&& items, Selector& selector, Better better) {
    auto it = std::ranges::begin(items);
    auto end = std::ranges::end(items);
    if (it == end) {
        return Element<R>{};
    }
    Element<R> best = *it;
    auto bestKey = std::invoke(selector, best);
    for (++it; it != end; ++it) {
        auto key = std::invoke(selector, *it);
        if (better(bestKey, key)) {
            best = *it;
            bestKey = std::move(key);
        }
    }
    return best;
}
}  // namespace Detail

/// The element with the greatest key (the earliest of equals); the default value for an empty sequence. The selector
/// runs once per element.
template <std::ranges::input_range R, class Selector>
[[nodiscard]] Element<R> MaxByOrDefault(R&& items, Selector selector) {
    return Detail::BestBy(items, selector, [](const auto& best, const auto& key) { return best < key; });
}

template <std::ranges::input_range R, class Selector>
[[nodiscard]] Element<R> MinByOrDefault(R&& items, Selector selector) {
    return Detail::BestBy(items, selector, [](const auto& best, const auto& key) { return key < best; });
}

/// The mean of the values the selector gives, skipping empty ones; empty when it gave none.
template <std::ranges::input_range R, class Selector>
[[nodiscard]] std::optional<double> TryAverage(R&& items, Selector selector) {
    double sum = 0;
    int count = 0;
    for (auto&& item : items) {
        std::optional<double> value = std::invoke(selector, item);
        if (value) {
            ++count;
            sum += *value;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return sum / static_cast<double>(static_cast<float>(count));
}

/// A uniformly chosen element; the default value for an empty sequence.
template <std::ranges::input_range R>
[[nodiscard]] Element<R> RandomElementOrDefault(R&& items, Engine::Random& random) {
    auto choose = [&](const auto& list) {
        auto count = static_cast<int>(std::ranges::size(list));
        return count == 0 ? Element<R>{} : Element<R>(*(std::ranges::begin(list) + random.Below(count)));
    };
    if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
        return choose(items);
    } else {
        auto temporary = TemporaryList<Element<R>>::Get();
        std::ranges::copy(items, std::back_inserter(temporary.List()));
        return choose(temporary.List());
    }
}

/// An element chosen with a probability proportional to its weight; the last one when rounding or zero weights
/// leave none taken; the default value for an empty sequence. `getWeight` runs once per element.
template <std::ranges::input_range R, class Weight>
[[nodiscard]] Element<R> RandomElementOrDefault(R&& items, Engine::Random& random, Weight getWeight) {
    auto temporary = TemporaryList<std::pair<double, Element<R>>>::Get();
    auto& pairs = temporary.List();
    double total = 0;
    for (auto&& item : items) {
        double weight = std::invoke(getWeight, item);
        pairs.emplace_back(weight, item);
        total += weight;
    }
    if (pairs.empty()) {
        return Element<R>{};
    }
    double r = total * random.NextDouble();
    for (const auto& [weight, element] : pairs) {
        if (r < weight) {
            return element;
        }
        r -= weight;
    }
    return pairs.back().second;
}

/// The elements in a uniformly random order, each once, drawn lazily: taking the first costs one draw after the
/// copy. Each enumeration copies the sequence as it begins and draws an order of its own. `items` must outlive it.
template <class T>
class ShuffledSequence {
public:
    template <std::ranges::input_range R>
    ShuffledSequence(const R& items, Engine::Random& random)
        : copy([&items](std::vector<T>& into) { std::ranges::copy(items, std::back_inserter(into)); }), random(&random) {}

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const ShuffledSequence& sequence) : random(sequence.random), list(TemporaryList<T>::Get()) {
            sequence.copy(list->List());
            Draw();
        }
        const T& operator*() const { return list->List()[static_cast<size_t>(index)]; }
        Iterator& operator++() {
            auto& items = list->List();
            items[static_cast<size_t>(index)] = std::move(items.back());
            items.pop_back();
            Draw();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !list; }

    private:
        void Draw() {
            if (list->List().empty()) {
                list.reset();  // gives the list back
                return;
            }
            index = random->Below(static_cast<int>(list->List().size()));
        }
        Engine::Random* random = nullptr;
        std::optional<TemporaryList<T>> list;
        int index = 0;
    };

    [[nodiscard]] Iterator begin() const { return Iterator(*this); }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    std::function<void(std::vector<T>&)> copy;
    Engine::Random* random;
};

template <std::ranges::input_range R>
[[nodiscard]] ShuffledSequence<Element<R>> Shuffled(const R& items, Engine::Random& random) {
    return ShuffledSequence<Element<R>>(items, random);
}
/// A temporary would be gone before the enumeration begins.
template <std::ranges::input_range R>
requires(!std::is_lvalue_reference_v<R>) void Shuffled(R&& items, Engine::Random& random) = delete;

}  // namespace IEnumerableExtensions
}  // namespace Taviq::Core::Extensions
