#pragma once

#include <string_view>

#include "framework/application/INotifyPropertyChanged.h"
#include "framework/application/PropertyChangedEventArgsCache.h"

namespace Taviq::Application {

/// A value holder that raises a notification only when its value really changes. `Cache` supplies the argument
/// objects, so that the game's own holder can keep a cache apart from the framework's.
template <class T, class Cache>
class BasicNotifyingProperty {
public:
    BasicNotifyingProperty() = default;
    explicit BasicNotifyingProperty(T initial) : value(std::move(initial)) {}

    [[nodiscard]] const T& Get() const { return value; }
    [[nodiscard]] bool IsEqual(const T& newValue) const { return value == newValue; }

    /// False, storing and raising nothing, for an equal value. Otherwise stores it and, when `handler` is given,
    /// raises it with `sender` and the cached name.
    bool Set(T newValue, PropertyChangedEvent* handler, const INotifyPropertyChanged& sender, std::string_view propertyName) {
        if (IsEqual(newValue)) {
            return false;
        }
        value = std::move(newValue);
        if (handler != nullptr) {
            handler->Raise(sender, std::string_view(Cache::Get(propertyName).PropertyName()));
        }
        return true;
    }

private:
    T value{};
};

template <class T>
using NotifyingProperty = BasicNotifyingProperty<T, PropertyChangedEventArgsCache>;

}  // namespace Taviq::Application
