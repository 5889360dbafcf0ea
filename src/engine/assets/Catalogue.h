#pragma once

#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/text/Json.h"

namespace Engine::Assets {

/// Registers a typed catalogue: a record of type `T` (described with `BOOST_DESCRIBE_STRUCT`) read from the JSON
/// file `file` of the data folder, on a worker. A wrong member fails the load with one error naming the file and
/// the member.
template <class T>
void RegisterCatalogue(std::string address, std::string file) {
    RegisterFileAsset(std::move(address), typeid(T), std::move(file), [](std::string_view bytes, const std::string& name) {
        return std::shared_ptr<const void>(std::make_shared<const T>(Json::Parse<T>(bytes, name)));
    });
}

}  // namespace Engine::Assets
