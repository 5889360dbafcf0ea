#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Engine {

/// The simple name of a type: no namespace, no template arguments' namespaces ("StateDriveBase").
[[nodiscard]] const std::string& TypeNameOf(const std::type_info& type);
[[nodiscard]] const std::string& TypeNameOf(std::type_index type);

template <class T>
[[nodiscard]] const std::string& TypeName() {
    return TypeNameOf(typeid(T));
}

}  // namespace Engine
