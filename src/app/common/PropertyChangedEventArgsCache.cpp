/*
 * Builds the event arguments for a property name on its first request, keeps them in one map and
 * returns the same object from then on.
 */
#include "app/common/PropertyChangedEventArgsCache.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {
// The transparent `std::less<>` lets `find` take the string_view itself, so a hit builds no
// string.
Engine::Global<std::map<std::string, std::unique_ptr<Application::PropertyChangedEventArgs>, std::less<>>> eventArgs;
}  // namespace

const Application::PropertyChangedEventArgs& PropertyChangedEventArgsCache::Get(std::string_view propertyName) {
    auto found = eventArgs->find(propertyName);
    if (found == eventArgs->end()) {
        auto args = std::make_unique<Application::PropertyChangedEventArgs>(std::string(propertyName));
        found = eventArgs->emplace(std::string(propertyName), std::move(args)).first;
    }
    return *found->second;
}

}  // namespace Taviq::Kelvor
