#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/application/INotifyPropertyChanged.h"

namespace Taviq::Application {

/// Subscriptions to one named property of a notifying object, kept per (source, callback, name) so that the same
/// three undo them. The callback is a method of a `Trackable` target and gets the source.
class PropertyChangedExtensions {
public:
    /// Calls `target.*callback(source)` whenever `source` announces `propertyName`. Binding the same three again
    /// before unbinding throws std::invalid_argument, and the first binding stays.
    template <class T, class Target, class Class>
    requires std::derived_from<T, INotifyPropertyChanged> && std::derived_from<Target, Class> &&
        std::derived_from<Target, Engine::Trackable>
    static void Bind(T& source, std::string_view propertyName, Target& target, void (Class::*callback)(const T&)) {
        Key key = MakeKey(source, propertyName, target, callback);
        Check(key);
        Engine::HandlerId id = source.PropertyChanged().Add(
            target, [name = std::string(propertyName), &target, callback](const INotifyPropertyChanged& sender, std::string_view changed) {
                if (changed == name) {
                    if (const auto* typed = dynamic_cast<const T*>(&sender)) {
                        (target.*callback)(*typed);
                    }
                }
            });
        Insert(std::move(key), {id, LifetimeOf(source), target.Lifetime()});
    }

    /// `Bind`, then one call with the source.
    template <class T, class Target, class Class>
    static void BindAndCall(T& source, std::string_view propertyName, Target& target, void (Class::*callback)(const T&)) {
        Bind(source, propertyName, target, callback);
        (target.*callback)(source);
    }

    /// Undoes `Bind` with the same three; nothing happens when they are not bound.
    template <class T, class Target, class Class>
    static void Unbind(T& source, std::string_view propertyName, Target& target, void (Class::*callback)(const T&)) {
        if (auto id = Take(MakeKey(source, propertyName, target, callback))) {
            source.PropertyChanged().Remove(*id);
        }
    }

    /// Bindings held at the moment, for tests.
    [[nodiscard]] static size_t Count();

private:
    friend struct PropertyChangedExtensionsHandlers;

    struct Key {
        const void* source = nullptr;
        const void* target = nullptr;
        std::array<unsigned char, 16> callback{};
        std::string name;
        // NOLINTNEXTLINE(modernize-use-nullptr): the checker reads the defaulted comparison's own 0 as a pointer
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Engine::HandlerId id;
        std::shared_ptr<Engine::LifetimeFlag> source;  // null when the source is not trackable
        std::shared_ptr<Engine::LifetimeFlag> target;
    };

    template <class T, class Target, class Method>
    static Key MakeKey(const T& source, std::string_view propertyName, const Target& target, Method callback) {
        static_assert(sizeof(Method) <= sizeof(Key::callback));
        Key key{&static_cast<const INotifyPropertyChanged&>(source),
                &static_cast<const Engine::Trackable&>(target),
                {},
                std::string(propertyName)};
        std::memcpy(key.callback.data(), &callback, sizeof callback);
        return key;
    }
    static std::shared_ptr<Engine::LifetimeFlag> LifetimeOf(const INotifyPropertyChanged& source) {
        const auto* trackable = dynamic_cast<const Engine::Trackable*>(&source);
        return trackable ? trackable->Lifetime() : nullptr;
    }

    /// Throws when the key is bound to living objects; forgets it when they are gone (their address may be reused).
    static void Check(const Key& key);
    static void Insert(Key key, Entry entry);
    static std::optional<Engine::HandlerId> Take(const Key& key);
};

}  // namespace Taviq::Application
