#pragma once

#include <string>
#include <string_view>

namespace Taviq::Application {

/// What a notification carries: the name of the changed property.
class PropertyChangedEventArgs {
public:
    explicit PropertyChangedEventArgs(std::string propertyName) : propertyName(std::move(propertyName)) {}
    [[nodiscard]] const std::string& PropertyName() const { return propertyName; }

private:
    std::string propertyName;
};

/// One shared argument object per property name, for classes that raise many notifications.
class PropertyChangedEventArgsCache {
public:
    /// The same object for the same name, every time.
    [[nodiscard]] static const PropertyChangedEventArgs& Get(std::string_view propertyName);
};

}  // namespace Taviq::Application
