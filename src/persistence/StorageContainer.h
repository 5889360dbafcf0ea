#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

/// How a value is kept by a store that has native slots for small numbers (the key-value store).
enum class EntryShape {
    Text,     ///< anything, as its save-file text
    Integer,  ///< integers that fit a signed 32-bit number
    Float,    ///< 32-bit floats
};

template <class T>
constexpr EntryShape ShapeOf() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                  (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))) {
        return EntryShape::Integer;
    } else if constexpr (std::is_same_v<T, float>) {
        return EntryShape::Float;
    } else {
        return EntryShape::Text;
    }
}

class IStorageContainerBase {
public:
    virtual ~IStorageContainerBase() = default;
    /// 0 for files of this format, -1 for the empty container.
    [[nodiscard]] virtual int32_t FileFormatVersion() const = 0;
};

/// One open save file, read side: named entries.
class IStorageContainerRead : public virtual IStorageContainerBase {
public:
    /// True and the stored value when the key is there; false and the type's default when it is not. A value
    /// that cannot become a `T` throws `SaveFormatError`, which fails the handler and with it the load attempt.
    template <class T>
    bool TryReadEntry(std::string_view key, T& value) {
        bool found = ReadRaw(key, ShapeOf<T>(), [&](JsonValue stored) {
            try {
                ReadJson(stored, value);
            } catch (const SaveFormatError& error) {
                throw SaveFormatError(fmt::format("{}: {}", key, error.what()));
            }
        });
        if (!found) {
            value = T{};
        }
        return found;
    }

protected:
    /// Calls `read` with the stored value of `key`, if there is one; answers whether there was.
    virtual bool ReadRaw(std::string_view key, EntryShape shape, const std::function<void(JsonValue)>& read) = 0;
};

/// One open save file, write side.
class IStorageContainerWrite : public virtual IStorageContainerBase {
public:
    /// Appends the entry. A key written twice stands twice; the later one wins on reading.
    template <class T>
    void WriteEntry(std::string_view key, const T& value) {
        WriteRaw(key, ShapeOf<T>(), [&](JsonWriter& out) { WriteJson(out, value); });
    }

protected:
    /// Writes `key`, then lets `write` write the value.
    virtual void WriteRaw(std::string_view key, EntryShape shape, const std::function<void(JsonWriter&)>& write) = 0;
};

/// Both sides: the empty container and the key-value container.
class IStorageContainer : public IStorageContainerRead, public IStorageContainerWrite {};

namespace StorrageContainerUtil {

/// Containers read from a file have data; the empty container never has.
[[nodiscard]] inline bool HasData(const IStorageContainerBase& container) { return container.FileFormatVersion() >= 0; }

/// The stored value, or `defaultValue` when the key is missing.
template <class T>
[[nodiscard]] T ReadEntry(IStorageContainerRead& container, std::string_view key, T defaultValue = T{}) {
    T value{};
    return container.TryReadEntry(key, value) ? value : defaultValue;
}

}  // namespace StorrageContainerUtil
}  // namespace Taviq::Kelvor
