#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "framework/application/INotifyPropertyChanged.h"

namespace Taviq::Application {

/// The base of plain services and data objects that announce their changes by name. Each call of
/// `NotifyPropertyChanged` raises exactly one notification; whether a value really changed is the subclass's call.
class NotifyPropertyChangedBase : public Engine::Trackable, public INotifyPropertyChanged {
public:
    NotifyPropertyChangedBase() = default;
    /// A copy is a new object: it starts with no subscribers.
    NotifyPropertyChangedBase(const NotifyPropertyChangedBase& other) : Engine::Trackable(other) {}
    NotifyPropertyChangedBase& operator=(const NotifyPropertyChangedBase&) { return *this; }
    ~NotifyPropertyChangedBase() override = default;

    [[nodiscard]] PropertyChangedEvent& PropertyChanged() override { return propertyChanged; }

protected:
    void NotifyPropertyChanged(std::string_view propertyName) { propertyChanged.Raise(*this, propertyName); }

private:
    PropertyChangedEvent propertyChanged;
};

}  // namespace Taviq::Application
