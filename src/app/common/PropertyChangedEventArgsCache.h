#pragma once

#include <string_view>

#include "framework/application/PropertyChangedEventArgsCache.h"

namespace Taviq::Kelvor {

/// The game's own argument cache, kept apart from the framework's: the two never share objects.
class PropertyChangedEventArgsCache {
public:
    [[nodiscard]] static const Application::PropertyChangedEventArgs& Get(std::string_view propertyName);
};

}  // namespace Taviq::Kelvor
