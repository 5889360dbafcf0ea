#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/containers/SerializableDictionary.h"

namespace Taviq::Kelvor {

/// A keyed table that content fills as an ordered list of rows, with a hash lookup rebuilt from the rows after
/// loading. Rows with an empty key, or a key an earlier row has, stay in the list but are skipped by the lookup and
/// flagged in `KeyCollision`. The game reads it; the changing operations keep rows and lookup in step. (The framework
/// has a dictionary of the same name with an XML form.)
template <class K, class V>
class SerializableDictionary {
public:
    struct KeyValuePair {
        K Key{};
        V Value{};
    };

    SerializableDictionary() = default;
    /// From stored rows, rebuilt at once.
    explicit SerializableDictionary(std::vector<KeyValuePair> rows) : list(std::move(rows)) { OnAfterDeserialize(); }

    /// The stored rows, as loaded; call `OnAfterDeserialize` after filling them.
    [[nodiscard]] std::vector<KeyValuePair>& Rows() { return list; }
    [[nodiscard]] const std::vector<KeyValuePair>& Rows() const { return list; }
    [[nodiscard]] bool KeyCollision() const { return keyCollision; }

    /// Rebuilds the lookup from the rows: the first row with a key wins.
    void OnAfterDeserialize() {
        dict.Clear();
        indexByKey.clear();
        keyCollision = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& row = list[i];
            if (IsEmptyKey(row.Key) || dict.ContainsKey(row.Key)) {
                keyCollision = true;
                continue;
            }
            dict.Add(row.Key, row.Value);
            indexByKey.emplace(row.Key, static_cast<int>(i));
        }
    }
    void OnBeforeSerialize() {}

    /// std::out_of_range for a missing key.
    [[nodiscard]] const V& At(const K& key) const { return dict.At(key); }
    [[nodiscard]] bool ContainsKey(const K& key) const { return dict.ContainsKey(key); }
    bool TryGetValue(const K& key, V& value) const { return dict.TryGetValue(key, value); }
    [[nodiscard]] int Count() const { return dict.Count(); }
    [[nodiscard]] auto Keys() const { return dict.Keys(); }
    [[nodiscard]] auto Values() const { return dict.Values(); }
    [[nodiscard]] const Core::Containers::SerializableDictionary<K, V>& ReadOnlyDictionary() const { return dict; }
    [[nodiscard]] auto begin() const { return dict.begin(); }
    [[nodiscard]] auto end() const { return dict.end(); }

    /// A key that is present throws std::invalid_argument before anything changes.
    void Add(const K& key, V value) {
        dict.Add(key, value);
        list.push_back({key, std::move(value)});
        indexByKey[key] = static_cast<int>(list.size()) - 1;
    }
    /// The indexer's setter: replaces the key's row in place, or appends one.
    void Set(const K& key, V value) {
        dict.Set(key, value);
        if (auto found = indexByKey.find(key); found != indexByKey.end()) {
            list[static_cast<size_t>(found->second)] = {key, std::move(value)};
        } else {
            list.push_back({key, std::move(value)});
            indexByKey[key] = static_cast<int>(list.size()) - 1;
        }
    }
    bool Remove(const K& key) {
        if (!dict.Remove(key)) {
            return false;
        }
        auto found = indexByKey.find(key);
        int removed = found->second;
        indexByKey.erase(found);
        list.erase(list.begin() + removed);
        // Rows behind it move up. Only a row that the lookup holds moves its key's position: a skipped row behind
        // it may repeat a key whose row stands before.
        for (size_t j = static_cast<size_t>(removed); j < list.size(); ++j) {
            if (auto entry = indexByKey.find(list[j].Key); entry != indexByKey.end() && entry->second == static_cast<int>(j) + 1) {
                entry->second = static_cast<int>(j);
            }
        }
        return true;
    }
    void Clear() {
        dict.Clear();
        list.clear();
        indexByKey.clear();
    }

    /// The key is present with an equal value.
    [[nodiscard]] bool Contains(const std::pair<K, V>& pair) const {
        const V* value = dict.Find(pair.first);
        return value != nullptr && *value == pair.second;
    }
    bool Remove(const std::pair<K, V>& pair) { return Contains(pair) && Remove(pair.first); }
    void Add(const std::pair<K, V>& pair) { Add(pair.first, pair.second); }

    /// Copies the entries into `array` from `start`, failing as the standard collections do.
    void CopyTo(std::span<std::pair<K, V>> array, int start) const {
        if (start < 0) {
            throw std::out_of_range("The starting array index cannot be negative.");
        }
        if (array.size() - std::min(array.size(), static_cast<size_t>(start)) < dict.size()) {
            throw std::invalid_argument("The destination array has fewer elements than the collection.");
        }
        auto out = array.begin() + start;
        for (const auto& [key, value] : dict) {
            *out++ = {key, value};
        }
    }

    [[nodiscard]] bool IsReadOnly() const { return isReadOnly; }
    void SetIsReadOnly(bool value) { isReadOnly = value; }

private:
    static bool IsEmptyKey(const K& key) {
        if constexpr (requires { key.empty(); }) {
            return key.empty();
        } else if constexpr (requires { key.has_value(); }) {
            return !key.has_value();
        } else if constexpr (std::is_pointer_v<K>) {
            return key == nullptr;
        } else {
            return false;
        }
    }

    std::vector<KeyValuePair> list;
    std::unordered_map<K, int> indexByKey;
    Core::Containers::SerializableDictionary<K, V> dict;
    bool keyCollision = false;
    bool isReadOnly = false;
};

}  // namespace Taviq::Kelvor
