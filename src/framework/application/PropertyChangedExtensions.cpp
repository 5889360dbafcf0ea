/*
 * Holds the table of bindings behind the Bind and Unbind templates, which call Check before
 * subscribing, Insert after it and Take to undo it.
 */
#include "framework/application/PropertyChangedExtensions.h"

#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Global.h"

namespace Taviq::Application {

struct PropertyChangedExtensionsHandlers {
    std::map<PropertyChangedExtensions::Key, PropertyChangedExtensions::Entry> map;
};

namespace {
Engine::Global<PropertyChangedExtensionsHandlers> handlers;

// A source that is not trackable has no flag and counts as living, so its binding stays until
// Unbind.
bool Alive(const std::shared_ptr<Engine::LifetimeFlag>& flag) { return !flag || flag->alive; }
}  // namespace

// Bindings of objects that are gone still count until the same key is checked or taken.
size_t PropertyChangedExtensions::Count() { return handlers->map.size(); }

void PropertyChangedExtensions::Check(const Key& key) {
    auto found = handlers->map.find(key);
    if (found == handlers->map.end()) {
        return;
    }
    if (Alive(found->second.source) && Alive(found->second.target)) {
        throw std::invalid_argument(fmt::format("the same callback is already bound to the property '{}' of that source", key.name));
    }
    handlers->map.erase(found);
}

void PropertyChangedExtensions::Insert(Key key, Entry entry) { handlers->map.emplace(std::move(key), std::move(entry)); }

std::optional<Engine::HandlerId> PropertyChangedExtensions::Take(const Key& key) {
    auto found = handlers->map.find(key);
    if (found == handlers->map.end()) {
        return std::nullopt;
    }
    // Copied out first, because erasing the entry destroys it.
    Engine::HandlerId id = found->second.id;
    handlers->map.erase(found);
    return id;
}

}  // namespace Taviq::Application
