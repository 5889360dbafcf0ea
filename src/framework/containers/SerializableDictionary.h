#pragma once

#include <functional>
#include <iterator>
#include <list>
#include <ranges>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "framework/containers/XmlSerializer.h"

namespace Taviq::Core::Containers {

namespace Detail {
template <class K>
[[noreturn]] void DuplicateKey(const K& key) {
    if constexpr (fmt::is_formattable<K>::value) {
        throw std::invalid_argument(fmt::format("an entry with the key '{}' is already present", key));
    } else {
        throw std::invalid_argument("an entry with the same key is already present");
    }
}
template <class K>
[[noreturn]] void MissingKey(const K& key) {
    if constexpr (fmt::is_formattable<K>::value) {
        throw std::out_of_range(fmt::format("there is no entry with the key '{}'", key));
    } else {
        throw std::out_of_range("there is no entry with that key");
    }
}
}  // namespace Detail

/// A hash dictionary that enumerates in insertion order (which shows in save files) and has an XML form of its own:
/// an "Items" element holding key, value, key, value ..., each in the form of `XmlSerializer`.
template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class SerializableDictionary {
public:
    using value_type = std::pair<const K, V>;
    using key_type = K;
    using mapped_type = V;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    SerializableDictionary() = default;
    explicit SerializableDictionary(Equal equal) : index(0, Hash(), std::move(equal)) {}
    /// Every pair of `other`, in its order; a key found twice throws std::invalid_argument.
    template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, SerializableDictionary>) explicit SerializableDictionary(const R& other) {
        for (const auto& [key, value] : other) {
            Add(key, value);
        }
    }
    SerializableDictionary(const SerializableDictionary& other) : SerializableDictionary(other.index.key_eq()) {
        for (const auto& [key, value] : other) {
            Add(key, value);
        }
    }
    SerializableDictionary(SerializableDictionary&&) noexcept = default;
    SerializableDictionary& operator=(SerializableDictionary other) noexcept {
        std::swap(entries, other.entries);
        std::swap(index, other.index);
        return *this;
    }

    [[nodiscard]] int Count() const { return static_cast<int>(entries.size()); }
    [[nodiscard]] bool ContainsKey(const K& key) const { return index.contains(key); }
    /// The value of `key`; std::out_of_range when it has none.
    [[nodiscard]] const V& At(const K& key) const {
        auto found = index.find(key);
        if (found == index.end()) {
            Detail::MissingKey(key);
        }
        return found->second->second;
    }
    [[nodiscard]] V& At(const K& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
    /// False, and `value` left as it is, when `key` has no entry.
    bool TryGetValue(const K& key, V& value) const {
        auto found = index.find(key);
        if (found == index.end()) {
            return false;
        }
        value = found->second->second;
        return true;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &found->second->second;
    }

    /// A key that is present throws std::invalid_argument and changes nothing.
    void Add(const K& key, V value) {
        if (index.contains(key)) {
            Detail::DuplicateKey(key);
        }
        entries.emplace_back(key, std::move(value));
        index.emplace(key, std::prev(entries.end()));
    }
    /// Adds the entry, or replaces its value in place.
    void Set(const K& key, V value) {
        if (auto found = index.find(key); found != index.end()) {
            found->second->second = std::move(value);
            return;
        }
        Add(key, std::move(value));
    }
    bool Remove(const K& key) {
        auto found = index.find(key);
        if (found == index.end()) {
            return false;
        }
        entries.erase(found->second);
        index.erase(found);
        return true;
    }
    void Clear() {
        index.clear();
        entries.clear();
    }

    [[nodiscard]] auto Keys() const { return entries | std::views::keys; }
    [[nodiscard]] auto Values() const { return entries | std::views::values; }

    // The standard names, so that the dictionary works with the standard algorithms and the read-only views.
    [[nodiscard]] const_iterator begin() const { return entries.begin(); }
    [[nodiscard]] const_iterator end() const { return entries.end(); }
    [[nodiscard]] iterator begin() { return entries.begin(); }
    [[nodiscard]] iterator end() { return entries.end(); }
    [[nodiscard]] const_iterator find(const K& key) const {
        auto found = index.find(key);
        return found == index.end() ? entries.end() : const_iterator(found->second);
    }
    [[nodiscard]] size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }

    /// Writes nothing for an empty dictionary, else an "Items" child of `element` with key, value, key, value ...
    void WriteXml(pugi::xml_node element) const {
        if (entries.empty()) {
            return;
        }
        pugi::xml_node items = element.append_child("Items");
        for (const auto& [key, value] : entries) {
            XmlSerializer<K>::Write(items, key);
            XmlSerializer<V>::Write(items, value);
        }
    }
    /// Adds the pairs under `element`'s "Items" to those present, without clearing first. An empty element leaves
    /// the dictionary as it is. A duplicate key or an element that cannot be read throws std::invalid_argument that
    /// names it; the pairs read before it stay.
    void ReadXml(const pugi::xml_node& element) {
        if (!element.first_child()) {
            return;
        }
        pugi::xml_node items = element.child("Items");
        if (!items) {
            throw std::invalid_argument(fmt::format("<{}> holds no <Items>", element.name()));
        }
        for (pugi::xml_node node = items.first_child(); node; node = node.next_sibling()) {
            pugi::xml_node valueNode = node.next_sibling();
            if (!valueNode) {
                throw std::invalid_argument(fmt::format("<{}> in <Items> of <{}> has no value after it", node.name(), element.name()));
            }
            K key = XmlSerializer<K>::Read(node);
            V value = XmlSerializer<V>::Read(valueNode);
            Add(key, std::move(value));
            node = valueNode;
        }
    }

private:
    std::list<value_type> entries;  // insertion order; iterators stay valid when others go
    std::unordered_map<K, iterator, Hash, Equal> index;
};

}  // namespace Taviq::Core::Containers
