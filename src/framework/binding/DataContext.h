#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/DataValue.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Taviq::Application::UI {

/// Holds one item for the bindings on its object and below it; they find it by walking up the hierarchy. A copy of a
/// template gets its item here before it becomes active.
class DataContext : public Engine::Component {
public:
    [[nodiscard]] const Engine::DataValue& Value() const { return value; }

    /// Stores `item` on `object`: in the first data context there whose item has exactly the class of `item`, or in a
    /// new one (always a new one for no item).
    static DataContext& AssignData(Engine::Object& object, Engine::DataValue item);
    template <class T>
    static DataContext& AssignData(Engine::Object& object, std::shared_ptr<T> item) {
        return AssignData(object, Engine::DataValue::Own(std::move(item)));
    }
    /// Stores a reference to `item`, which its owner keeps alive while it is shown.
    template <class T>
    static DataContext& AssignReference(Engine::Object& object, T& item) {
        return AssignData(object, Engine::DataValue::Borrow(item));
    }

    /// The nearest data context of `object` or its ancestors (inactive ones included) whose item is a `T`.
    template <class T>
    [[nodiscard]] static Engine::Ref<DataContext> FindDataContext(const Engine::Object& object) {
        for (const Engine::Object* at = &object; at != nullptr; at = at->ParentPointer()) {
            for (auto& context : at->GetComponents<DataContext>()) {
                if (context->value.Is<T>()) {
                    return context;
                }
            }
        }
        return {};
    }

private:
    Engine::DataValue value;
};

/// The item of type `T` that the nearest data context above `component` holds, or null with one error naming both
/// classes when there is none.
template <class T>
[[nodiscard]] T* GetData(const Engine::Component& component) {
    if (auto context = DataContext::FindDataContext<T>(component.Owner())) {
        return context->Value().template As<T>();
    }
    Engine::Log::Error("Couldn't find any DataContext with type \"{}\" for \"{}\".", Engine::TypeName<T>(), component.ClassName());
    return nullptr;
}

/// The same, quietly: null when there is none, as for a binding whose object is built before its data arrives.
template <class T>
[[nodiscard]] T* FindData(const Engine::Component& component) {
    auto context = DataContext::FindDataContext<T>(component.Owner());
    return context ? context->Value().template As<T>() : nullptr;
}

/// A field of a component that takes its item from the nearest data context above the component. C++ keeps no
/// attributes at run time, so a component marks such fields by listing them, each made here from a reference to the
/// field, and hands the list to `FillDataContextFields` when it wants them filled:
///
///     DataContextAttribute::FillDataContextFields(*this, {{DataContextAttribute("BusCard", "bus", bus)}});
class DataContextAttribute {
public:
    template <class T>
    DataContextAttribute(std::string_view declaringClass, std::string_view field, T*& target)
        : declaringClass(declaringClass), field(field), typeName(Engine::TypeName<T>()), fill([&target](const Engine::Object& object) {
              auto context = DataContext::FindDataContext<T>(object);
              if (context) {
                  target = context->Value().template As<T>();
              }
              return static_cast<bool>(context);
          }) {}

    /// Fills each listed field from the data contexts above `component`; a field with no matching item keeps its
    /// value and logs one error naming its type, class and name.
    static void FillDataContextFields(const Engine::Component& component, std::span<const DataContextAttribute> fields) {
        for (const DataContextAttribute& entry : fields) {
            if (!entry.fill(component.Owner())) {
                Engine::Log::Error("Couldn't find datacontext for '{} {}.{}'", entry.typeName, entry.declaringClass, entry.field);
            }
        }
    }

private:
    std::string_view declaringClass;
    std::string_view field;
    std::string typeName;
    std::function<bool(const Engine::Object&)> fill;
};

}  // namespace Taviq::Application::UI
