#pragma once

#include "app/common/PropertyChangedEventArgsCache.h"
#include "framework/application/NotifyingProperty.h"

namespace Taviq::Kelvor {

/// The game's notifying value holder; it behaves as the framework's and uses the game's cache.
template <class T>
using NotifyingProperty = Application::BasicNotifyingProperty<T, PropertyChangedEventArgsCache>;

}  // namespace Taviq::Kelvor
