#pragma once

#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <glm/vec4.hpp>

#include "persistence/Guid.h"
#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

/// The identifier of every route, stop, mission, tutorial block and step, shown rating prompt and objective. In
/// save files it is {"Guid":"...","IsValid":true}; catalogues made by our tools keep its 16 bytes instead.
class SerializableGuid {
public:
    /// A new random identifier.
    SerializableGuid() : Guid(Kelvor::Guid::NewGuid()) {}
    explicit SerializableGuid(Kelvor::Guid value) : Guid(value) {}
    /// Any of the GUID text forms; an unreadable text throws `std::invalid_argument`.
    explicit SerializableGuid(std::string_view text);

    /// The identifier made of all zeroes, which is not valid.
    [[nodiscard]] static const SerializableGuid& Empty();

    Kelvor::Guid Guid;

    /// Before a catalogue stores it: keeps the bytes unless the value is all zeroes.
    void OnBeforeSerialize();
    /// After a catalogue loaded it: takes the value from exactly 16 stored bytes.
    void OnAfterDeserialize();
    [[nodiscard]] const std::vector<uint8_t>& SerializedGuid() const { return serializedGuid; }
    void SetSerializedGuid(std::vector<uint8_t> bytes) { serializedGuid = std::move(bytes); }

    [[nodiscard]] bool IsValid() const { return !Guid.IsEmpty() || serializedGuid.size() == 16; }
    [[nodiscard]] std::string ToString() const { return Guid.ToString(); }

    /// Equal when both hold the same value.
    bool operator==(const SerializableGuid& other) const { return Guid == other.Guid; }

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("Guid", &SerializableGuid::Guid), JsonGetter("IsValid", &SerializableGuid::IsValid)};
    }

private:
    std::vector<uint8_t> serializedGuid;  ///< the catalogues' form: the value's 16 bytes
};

namespace SerializableGuidExtensions {
[[nodiscard]] inline SerializableGuid DeepCopy(const SerializableGuid& value) { return SerializableGuid(value.Guid); }
}  // namespace SerializableGuidExtensions

/// An absent identifier equals only another absent one.
[[nodiscard]] bool operator==(const std::shared_ptr<SerializableGuid>& a, const std::shared_ptr<SerializableGuid>& b);

/// The stored form of company and bus colours, components 0 to 1.
struct SerializableColor {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;

    SerializableColor() = default;
    SerializableColor(float r, float g, float b, float a) : R(r), G(g), B(b), A(a) {}
    explicit SerializableColor(const glm::vec4& c) : R(c.r), G(c.g), B(c.b), A(c.a) {}

    [[nodiscard]] glm::vec4 ToColor() const { return {R, G, B, A}; }
    /// An absent colour is (0, 0, 0, 0).
    [[nodiscard]] static glm::vec4 ToColor(const std::optional<SerializableColor>& c) { return c ? c->ToColor() : glm::vec4(0); }

    bool operator==(const SerializableColor&) const = default;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("R", &SerializableColor::R), JsonField("G", &SerializableColor::G),
                          JsonField("B", &SerializableColor::B), JsonField("A", &SerializableColor::A)};
    }
};

/// A colour as the engine holds it, read from a stored colour: members r, g, b, a matched ignoring case.
struct StoredEngineColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("r", &StoredEngineColor::r), JsonField("g", &StoredEngineColor::g),
                          JsonField("b", &StoredEngineColor::b), JsonField("a", &StoredEngineColor::a)};
    }
};

/// An optional value for stores that keep arrays but no optionals: no element or one.
template <class T>
class SerializableWrapper {
public:
    SerializableWrapper() = default;
    SerializableWrapper(T value) : valueContainer{std::move(value)} {}
    SerializableWrapper(const std::optional<T>& value) {
        if (value) {
            valueContainer.push_back(*value);
        }
    }

    [[nodiscard]] bool HasValue() const { return !valueContainer.empty(); }
    /// Throws `std::bad_optional_access` without a value.
    [[nodiscard]] const T& Value() const {
        if (valueContainer.empty()) {
            throw std::bad_optional_access();
        }
        return valueContainer.front();
    }
    operator std::optional<T>() const { return HasValue() ? std::optional<T>(Value()) : std::nullopt; }

private:
    std::vector<T> valueContainer;
};

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::SerializableGuid> {
    size_t operator()(const Taviq::Kelvor::SerializableGuid& id) const noexcept { return std::hash<Taviq::Kelvor::Guid>()(id.Guid); }
};
