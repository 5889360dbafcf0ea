#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Engine {

/// A shared value of any class that can tell whether it is a `T`, also when `T` is one of its bases or interfaces
/// (which `std::any` cannot). Data contexts hold their items this way.
class DataValue {
public:
    DataValue() = default;

    /// Shares ownership of `value`.
    template <class T>
    static DataValue Own(std::shared_ptr<T> value) {
        DataValue result;
        if (value) {
            result.type = RuntimeType(*value);
            result.thrower = &Throw<T>;
            result.holder = std::move(value);
        }
        return result;
    }
    /// A copy of `value`.
    template <class T>
    static DataValue Copy(T value) {
        return Own(std::make_shared<T>(std::move(value)));
    }
    /// Points at `value` without owning it: whoever owns it keeps it alive while it is shown.
    template <class T>
    static DataValue Borrow(T& value) {
        return Own(std::shared_ptr<T>(std::shared_ptr<T>(), &value));
    }

    [[nodiscard]] bool HasValue() const { return holder != nullptr || thrower != nullptr; }
    /// The class of the value as it was made (its most derived class when it is polymorphic).
    [[nodiscard]] std::type_index Type() const { return type; }

    /// The value as a `T`, or null when it is none or not a `T`.
    template <class T>
    [[nodiscard]] T* As() const {
        void* pointer = Pointer();
        if (pointer == nullptr || thrower == nullptr) {
            return nullptr;
        }
        // Throwing the pointer and catching it as T* finds any public base, which no cast can from a void*.
        try {
            thrower(pointer);
        } catch (T* found) {
            return found;
        } catch (...) {
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] bool Is() const {
        return As<T>() != nullptr;
    }

private:
    template <class T>
    [[noreturn]] static void Throw(void* pointer) {
        throw static_cast<T*>(pointer);
    }
    template <class T>
    static std::type_index RuntimeType(const T& value) {
        if constexpr (std::is_polymorphic_v<T>) {
            return typeid(value);
        } else {
            return typeid(T);
        }
    }
    [[nodiscard]] void* Pointer() const { return holder.get(); }

    std::shared_ptr<void> holder;
    void (*thrower)(void*) = nullptr;
    std::type_index type = typeid(void);
};

}  // namespace Engine
