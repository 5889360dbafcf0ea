#pragma once

#include <string_view>

#include "engine/core/Event.h"

namespace Taviq::Application {

class INotifyPropertyChanged;

/// Raised with the object that changed and the name of the property (or of the operation that changed several).
using PropertyChangedEvent = Engine::Event<const INotifyPropertyChanged&, std::string_view>;

/// Anything that announces its changes by name; bindings listen to it.
class INotifyPropertyChanged {
public:
    virtual ~INotifyPropertyChanged() = default;
    [[nodiscard]] virtual PropertyChangedEvent& PropertyChanged() = 0;
};

}  // namespace Taviq::Application
