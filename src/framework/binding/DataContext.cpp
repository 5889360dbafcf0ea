/*
 * Gives an object its item: a second item of the same type replaces the first in place, while
 * items of different types sit side by side in separate data contexts.
 */
#include "framework/binding/DataContext.h"

namespace Taviq::Application::UI {

DataContext& DataContext::AssignData(Engine::Object& object, Engine::DataValue item) {
    if (item.HasValue()) {
        for (auto& context : object.GetComponents<DataContext>()) {
            if (context->value.HasValue() && context->value.Type() == item.Type()) {
                context->value = std::move(item);
                return *context;
            }
        }
    }
    auto& context = object.AddComponent<DataContext>();
    context.value = std::move(item);
    return context;
}

}  // namespace Taviq::Application::UI
