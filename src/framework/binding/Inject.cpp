/*
 * Logs an error for each injected member that a component lists with a null value, and changes
 * nothing.
 */
#include "framework/binding/Inject.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace Taviq::Bindings {

void ProxyUtil::CheckForValidProxy(const Engine::Component& component) {
    // The cast goes by the component's run-time type; null means it lists no members.
    const auto* injectable = dynamic_cast<const IoC::IInjectable*>(&component);
    if (injectable == nullptr) {
        return;
    }
    for (const IoC::InjectAttribute& member : injectable->InjectedMembers()) {
        if (member.value == nullptr) {
            Engine::Log::Error("Proxy INVALID for {}{} in {}", member.property ? "[PropertyInfo] " : "[FieldInfo] ", member.member,
                               component.ClassName());
        }
    }
}

}  // namespace Taviq::Bindings
