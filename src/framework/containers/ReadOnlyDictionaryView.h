#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "framework/containers/SerializableDictionary.h"

namespace Taviq::Core::Containers {

/// A read-only view of a dictionary that passes every value through `selector` when it is read, again at every
/// read. It shows the dictionary's present content and owns neither; the dictionary must outlive it.
template <class Map, class Selector>
class ReadOnlyDictionaryView {
public:
    using Key = typename Map::key_type;
    using Value = std::invoke_result_t<const Selector&, const typename Map::mapped_type&>;

    ReadOnlyDictionaryView(const Map& dict, Selector selector) : dict(&dict), selector(std::move(selector)) {}

    /// std::out_of_range for a key without an entry.
    [[nodiscard]] Value At(const Key& key) const {
        auto found = dict->find(key);
        if (found == dict->end()) {
            Detail::MissingKey(key);
        }
        return selector(found->second);
    }
    /// False and `value` untouched, without calling the selector, when `key` has no entry.
    template <class Out>
    bool TryGetValue(const Key& key, Out& value) const {
        auto found = dict->find(key);
        if (found == dict->end()) {
            return false;
        }
        value = selector(found->second);
        return true;
    }
    [[nodiscard]] bool ContainsKey(const Key& key) const { return dict->find(key) != dict->end(); }
    [[nodiscard]] int Count() const { return static_cast<int>(dict->size()); }
    [[nodiscard]] auto Keys() const { return *dict | std::views::keys; }
    /// Lazy: the selector runs on each value at every enumeration.
    [[nodiscard]] auto Values() const {
        return *dict | std::views::values | std::views::transform([this](const auto& value) { return selector(value); });
    }
    /// Pairs of the key and the selected value, in the dictionary's order.
    [[nodiscard]] auto Pairs() const {
        return *dict | std::views::transform(
                           [this](const auto& entry) { return std::pair<const Key&, Value>(entry.first, selector(entry.second)); });
    }

private:
    const Map* dict;
    Selector selector;
};

/// A read-only set, copied once from a sequence; equal items collapse into one.
template <class T>
class ReadOnlyHashSet {
public:
    template <std::ranges::input_range R>
    explicit ReadOnlyHashSet(const R& items) : data(std::ranges::begin(items), std::ranges::end(items)) {}

    [[nodiscard]] int Count() const { return static_cast<int>(data.size()); }
    [[nodiscard]] bool Contains(const T& item) const { return data.contains(item); }
    [[nodiscard]] auto begin() const { return data.begin(); }
    [[nodiscard]] auto end() const { return data.end(); }

private:
    std::unordered_set<T> data;
};

namespace ReadOnlyDictionaryExtensions {

/// A live read-only view of `dict`.
template <class Map>
[[nodiscard]] auto ToReadOnly(const Map& dict) {
    auto same = [](const typename Map::mapped_type& value) -> const typename Map::mapped_type& { return value; };
    return ReadOnlyDictionaryView<Map, decltype(same)>(dict, same);
}

/// A live read-only view of `dict` whose values pass through `selector`.
template <class Map, class Selector>
[[nodiscard]] auto ToReadOnly(const Map& dict, Selector selector) {
    return ReadOnlyDictionaryView<Map, Selector>(dict, std::move(selector));
}

/// A snapshot of `items`, keyed by `keySelector` and holding `elementSelector` of each item (the item itself by
/// default), in the sequence's order. Two equal keys throw std::invalid_argument.
template <std::ranges::input_range R, class KeySelector, class ElementSelector = std::identity>
[[nodiscard]] auto ToReadOnlyDictionary(const R& items, KeySelector keySelector, ElementSelector elementSelector = {}) {
    using Item = std::ranges::range_value_t<R>;
    using Key = std::remove_cvref_t<std::invoke_result_t<KeySelector&, const Item&>>;
    using Value = std::remove_cvref_t<std::invoke_result_t<ElementSelector&, const Item&>>;
    auto dictionary = std::make_shared<SerializableDictionary<Key, Value>>();
    for (const auto& item : items) {
        dictionary->Add(std::invoke(keySelector, item), std::invoke(elementSelector, item));
    }
    return std::shared_ptr<const SerializableDictionary<Key, Value>>(std::move(dictionary));
}

}  // namespace ReadOnlyDictionaryExtensions
}  // namespace Taviq::Core::Containers
