#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Taviq::Kelvor {

/// A 128-bit identifier. Its 16 bytes are kept in the stored (mixed-endian) order: the first group of the text
/// as a 32-bit number and the next two as 16-bit numbers, each least significant byte first, then 8 bytes in
/// text order.
struct Guid {
    std::array<uint8_t, 16> bytes{};

    /// A new random identifier.
    [[nodiscard]] static Guid NewGuid();
    /// The forms "00112233445566778899aabbccddeeff", "00112233-4455-6677-8899-aabbccddeeff" and the latter in braces
    /// or parentheses; letters of either case. None for anything else.
    [[nodiscard]] static std::optional<Guid> Parse(std::string_view text);

    [[nodiscard]] bool IsEmpty() const { return bytes == std::array<uint8_t, 16>{}; }
    /// 32 lowercase hexadecimal digits in groups of 8, 4, 4, 4 and 12, joined by hyphens.
    [[nodiscard]] std::string ToString() const;

    bool operator==(const Guid&) const = default;
    auto operator<=>(const Guid&) const = default;  // NOLINT(modernize-use-nullptr): the check misreads the defaulted comparison
};

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::Guid> {
    size_t operator()(const Taviq::Kelvor::Guid& guid) const noexcept {
        size_t hash = 1469598103934665603ull;
        for (uint8_t b : guid.bytes) {
            hash = (hash ^ b) * 1099511628211ull;
        }
        return hash;
    }
};
