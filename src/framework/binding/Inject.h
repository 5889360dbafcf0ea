#pragma once

#include <string_view>
#include <vector>

namespace Engine {
class Component;
}

namespace Taviq::IoC {

/// One member of a component that holds a service through its proxy (an instantiator, a sound player, a text
/// preprocessor, an asset resolver). C++ keeps no attributes at run time, so a component marks such members by
/// listing them: it implements `IInjectable` and names each member with what it holds at the moment.
struct InjectAttribute {
    InjectAttribute(std::string_view member, const void* value, bool property = false, std::string_view contractType = {})
        : member(member), value(value), property(property), ContractType(contractType) {}

    std::string_view member;
    const void* value;  ///< what the member holds now; null when it is empty
    bool property;      ///< an accessor rather than a field
    /// The interface it holds where that is not the member's own type.
    std::string_view ContractType;
};

/// A component with injected members.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    [[nodiscard]] virtual std::vector<InjectAttribute> InjectedMembers() const = 0;
};

}  // namespace Taviq::IoC

namespace Taviq::Bindings {

/// Checks the injected members of components as they are created.
class ProxyUtil {
public:
    /// One error for each injected member of `component` that holds nothing; nothing is changed, and a component
    /// without injected members passes. Templates are built by code, where every such member starts on its proxy,
    /// so there is nothing to fill in afterwards: this only catches a member that was emptied.
    static void CheckForValidProxy(const Engine::Component& component);
};

}  // namespace Taviq::Bindings
