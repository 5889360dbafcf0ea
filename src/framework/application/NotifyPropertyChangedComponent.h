#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "framework/application/INotifyPropertyChanged.h"

namespace Taviq::Application {

/// The twin of `NotifyPropertyChangedBase` for services that live on a scene object.
class NotifyPropertyChangedComponent : public Engine::Component, public INotifyPropertyChanged {
public:
    [[nodiscard]] PropertyChangedEvent& PropertyChanged() override { return propertyChanged; }

protected:
    void NotifyPropertyChanged(std::string_view propertyName) { propertyChanged.Raise(*this, propertyName); }

private:
    PropertyChangedEvent propertyChanged;
};

}  // namespace Taviq::Application
