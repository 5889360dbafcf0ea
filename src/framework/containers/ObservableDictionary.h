#pragma once

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/containers/SerializableDictionary.h"

namespace Taviq::Core::Containers {

enum class ObservableDictionaryChange : int32_t {
    Added = 0,    ///< the key now has an entry: it was added, or its value was set (also to an equal value)
    Removed = 1,  ///< the key's entry is about to go; during the report it is still present
};

/// What a handler of a dictionary's `OnChange` is called with: the key, then the change, never the value. (It is the
/// handler type that shares its name with the enumeration elsewhere; one name cannot be both here.)
template <class K>
using ObservableDictionaryChangeHandler = std::function<void(const K& key, ObservableDictionaryChange change)>;

template <class K>
using ObservableDictionaryEvent = Engine::Event<const K&, ObservableDictionaryChange>;

/// The read-only face of an observable dictionary.
template <class K, class V>
class IReadOnlyObservableDictionary : public Engine::Trackable {
public:
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual bool ContainsKey(const K& key) const = 0;
    /// std::out_of_range for a key without an entry.
    [[nodiscard]] virtual const V& At(const K& key) const = 0;
    virtual bool TryGetValue(const K& key, V& value) const = 0;
    [[nodiscard]] virtual ObservableDictionaryEvent<K>& OnChange() = 0;
};

/// A dictionary that reports, key by key, each addition and each set after it is made, and each removal before.
/// Clearing and reading XML report nothing. A failing handler passes its failure to the caller; the handlers after
/// it miss that report.
template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class ObservableDictionary : public IReadOnlyObservableDictionary<K, V> {
public:
    ObservableDictionary() = default;
    explicit ObservableDictionary(Equal equal) : data(std::move(equal)) {}
    /// A copy holds the same entries and none of the subscribers.
    ObservableDictionary(const ObservableDictionary& other) : IReadOnlyObservableDictionary<K, V>(other), data(other.data) {}
    ObservableDictionary& operator=(const ObservableDictionary& other) {
        data = other.data;
        return *this;
    }

    /// A key that is present throws std::invalid_argument; nothing changes and nothing is reported.
    void Add(const K& key, V value) {
        data.Add(key, std::move(value));
        onChange.Raise(key, ObservableDictionaryChange::Added);
    }
    void Add(std::pair<K, V> pair) { Add(pair.first, std::move(pair.second)); }
    /// The indexer's setter: reports Added whether the key was new or not.
    void Set(const K& key, V value) {
        data.Set(key, std::move(value));
        onChange.Raise(key, ObservableDictionaryChange::Added);
    }
    /// Reports first, then removes: a handler that fails keeps the entry in.
    bool Remove(const K& key) {
        if (!data.ContainsKey(key)) {
            return false;
        }
        K reported = key;  // `key` may be the entry's own
        onChange.Raise(reported, ObservableDictionaryChange::Removed);
        return data.Remove(reported);
    }
    void Clear() { data.Clear(); }

    [[nodiscard]] int Count() const override { return data.Count(); }
    [[nodiscard]] bool ContainsKey(const K& key) const override { return data.ContainsKey(key); }
    [[nodiscard]] const V& At(const K& key) const override { return data.At(key); }
    bool TryGetValue(const K& key, V& value) const override { return data.TryGetValue(key, value); }
    [[nodiscard]] auto Keys() const { return data.Keys(); }
    [[nodiscard]] auto Values() const { return data.Values(); }
    [[nodiscard]] bool IsReadOnly() const { return false; }
    [[nodiscard]] ObservableDictionaryEvent<K>& OnChange() override { return onChange; }

    [[nodiscard]] auto begin() const { return data.begin(); }
    [[nodiscard]] auto end() const { return data.end(); }
    [[nodiscard]] auto find(const K& key) const { return data.find(key); }
    [[nodiscard]] size_t size() const { return data.size(); }

    void WriteXml(pugi::xml_node element) const { data.WriteXml(element); }
    /// Adds what it reads, without reports.
    void ReadXml(const pugi::xml_node& element) { data.ReadXml(element); }

private:
    ObservableDictionaryEvent<K> onChange;
    SerializableDictionary<K, V, Hash, Equal> data;
};

}  // namespace Taviq::Core::Containers
