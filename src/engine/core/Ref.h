#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Engine {

/// Shared between a `Trackable` and every `Ref` and event handler that points at it.
struct LifetimeFlag {
    bool alive = true;
};

/// Thrown when a `Ref` that was never set, or whose object is gone, is dereferenced.
class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Anything that `Ref`s and event handlers may point at. Its lifetime ends when it is destroyed, or earlier
/// when the engine ends it (a scene object at the end of the frame in which it was destroyed).
/// A copy is a new identity with a lifetime of its own.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) : Trackable() {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): assigning copies nothing, so assigning itself is harmless
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { flag->alive = false; }

    [[nodiscard]] bool IsAlive() const { return flag->alive; }
    [[nodiscard]] const std::shared_ptr<LifetimeFlag>& Lifetime() const { return flag; }

protected:
    void EndLifetime() { flag->alive = false; }

private:
    std::shared_ptr<LifetimeFlag> flag = std::make_shared<LifetimeFlag>();
};

/// A non-owning reference to a scene object, component or any other `Trackable`, also through one of its
/// interfaces. It tests false once the object is gone, can be told from one never set, and throws when
/// dereferenced then. Keep one wherever an object is kept beyond a call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    /// From an object that is `Trackable` itself.
    template <class U>
    requires std::derived_from<U, Trackable> && std::convertible_to<U*, T*> Ref(U& object) : flag(object.Lifetime()), pointer(&object) {}

    /// From a `Ref` to a derived class or an implementation of an interface.
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : flag(other.flag), pointer(other.pointer) {}

    /// From an object seen through an interface that is not `Trackable`; empty if the object is not.
    template <class U>
    static Ref Of(U& object) {
        Ref result;
        if (auto* trackable = dynamic_cast<const Trackable*>(&object)) {
            result.flag = trackable->Lifetime();
            result.pointer = &object;
        }
        return result;
    }

    /// Casts to another class or interface of the same object; empty when the object is not one.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        Ref<U> result;
        if (*this) {
            if (auto* cast = dynamic_cast<U*>(pointer)) {
                result.flag = flag;
                result.pointer = cast;
            }
        }
        return result;
    }

    /// True while the object lives.
    explicit operator bool() const { return pointer != nullptr && flag->alive; }
    /// True once set, even when the object is gone since.
    [[nodiscard]] bool IsSet() const { return pointer != nullptr; }
    /// Set once, but the object is gone.
    [[nodiscard]] bool IsDead() const { return pointer != nullptr && !flag->alive; }

    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    /// The object, or null when it is gone or was never set. Not to be stored.
    [[nodiscard]] T* Get() const { return *this ? pointer : nullptr; }

    void Reset() {
        flag.reset();
        pointer = nullptr;
    }

    /// Same object, through whichever class or interface; two never set are equal too.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return flag == other.flag;
    }
    bool operator==(std::nullptr_t) const { return !*this; }
    /// Same object as the plain reference, and it lives.
    bool operator==(const T& object) const { return *this && pointer == &object; }

private:
    template <class U>
    friend class Ref;
    friend struct std::hash<Ref<T>>;

    T& Checked() const {
        if (pointer == nullptr) {
            throw DeadReferenceError(std::string("Ref<") + typeid(T).name() + "> was never set");
        }
        if (!flag->alive) {
            throw DeadReferenceError(std::string("Ref<") + typeid(T).name() + "> points at a destroyed object");
        }
        return *pointer;
    }

    std::shared_ptr<LifetimeFlag> flag;
    T* pointer = nullptr;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& ref) const { return std::hash<const void*>()(ref.flag.get()); }
};
