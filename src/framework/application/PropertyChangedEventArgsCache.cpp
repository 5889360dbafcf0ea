/*
 * Makes the argument object of a property name on first request and keeps it for later ones.
 */
#include "framework/application/PropertyChangedEventArgsCache.h"

#include <map>
#include <memory>

#include "engine/core/Global.h"

namespace Taviq::Application {
namespace {
// The transparent comparison lets a string_view be looked up without building a string first.
Engine::Global<std::map<std::string, std::unique_ptr<PropertyChangedEventArgs>, std::less<>>> eventArgs;
}  // namespace

const PropertyChangedEventArgs& PropertyChangedEventArgsCache::Get(std::string_view propertyName) {
    auto found = eventArgs->find(propertyName);
    if (found == eventArgs->end()) {
        found = eventArgs->emplace(std::string(propertyName), std::make_unique<PropertyChangedEventArgs>(std::string(propertyName))).first;
    }
    return *found->second;
}

}  // namespace Taviq::Application
