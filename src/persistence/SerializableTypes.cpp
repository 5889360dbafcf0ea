/*
 * Turns identifiers from text and to and from the catalogues' byte form, and compares shared
 * pointers to them by value.
 */
#include "persistence/SerializableTypes.h"

#include <stdexcept>

#include <fmt/format.h>

namespace Taviq::Kelvor {

SerializableGuid::SerializableGuid(std::string_view text) {
    auto parsed = Kelvor::Guid::Parse(text);
    if (!parsed) {
        throw std::invalid_argument(fmt::format("'{}' is no GUID", text));
    }
    Guid = *parsed;
}

const SerializableGuid& SerializableGuid::Empty() {
    static const SerializableGuid empty{Kelvor::Guid{}};
    return empty;
}

void SerializableGuid::OnBeforeSerialize() {
    if (!Guid.IsEmpty()) {
        serializedGuid.assign(Guid.bytes.begin(), Guid.bytes.end());
    }
}

void SerializableGuid::OnAfterDeserialize() {
    // Any other length leaves `Guid` as it was: 15 bytes change nothing, 16 replace it.
    if (serializedGuid.size() == 16) {
        std::copy(serializedGuid.begin(), serializedGuid.end(), Guid.bytes.begin());
    }
}

bool operator==(const std::shared_ptr<SerializableGuid>& a, const std::shared_ptr<SerializableGuid>& b) {
    if (!a || !b) {
        // Two nulls are equal, one is not; past this point both can be dereferenced.
        return !a && !b;
    }
    return a.get() == b.get() || *a == *b;
}

}  // namespace Taviq::Kelvor
