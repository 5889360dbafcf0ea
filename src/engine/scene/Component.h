#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"

namespace Engine {

class Object;
class Transform;
class World;

/// A piece of behaviour on an object. The engine calls, in this order: `Validate` and `Awake` at the object's first
/// activation (also while the component is disabled), `OnEnable` whenever it becomes active and enabled, `Start` once
/// in a later frame while enabled, then the per-frame callbacks, `OnDisable`, and `OnDestroy` at the end of the frame
/// in which it or its object was destroyed. Callbacks may activate, deactivate and destroy anything.
///
/// The per-frame callbacks cost nothing unless a class overrides them; override them as public members so that the
/// engine can see which ones a class has. `kExecutionOrder` orders classes within each callback (lower first).
class Component : public Trackable {
public:
    static constexpr int kExecutionOrder = 0;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    [[nodiscard]] Object& Owner() const { return *owner; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] World& GetWorld() const;

    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled, on an object that is active in the hierarchy, and not being destroyed.
    [[nodiscard]] bool IsActiveAndEnabled() const;

    /// The class's simple name, for logs and for services found by name.
    [[nodiscard]] const std::string& ClassName() const;

    /// Removes this component at the end of the frame.
    void Destroy();
    [[nodiscard]] bool IsBeingDestroyed() const { return destroying; }

    /// Runs `routine` to its first wait inside this call. It survives this component being disabled and ends when
    /// its object is deactivated or destroyed. Starting one on an inactive object logs an error and runs nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    /// Calls `action` after `seconds` of game time, unless the object is deactivated first.
    void Invoke(float seconds, std::function<void()> action);

    /// The same search on this component's object.
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;

    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

protected:
    /// Clamps and fills in what an editor would have: the place to sanitise fields set from content.
    virtual void Validate() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Receives the message `name` sent to this object (or, sent upwards, to a descendant).
    void OnMessage(std::string name, std::function<void(const std::any& argument)> receiver);

private:
    friend class Object;
    friend class World;
    friend class Scene;

    struct Receiver {
        std::string name;
        std::function<void(const std::any&)> function;
    };

    Object* owner = nullptr;
    std::vector<Receiver> receivers;
    int executionOrder = 0;
    uint8_t callbacks = 0;  // which per-frame callbacks the class overrides
    uint8_t listed = 0;     // which update lists hold it
    uint64_t sequence = 0;  // creation order, to keep update order stable
    bool enabled = true;
    bool awoken = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool startQueued = false;
    bool destroying = false;
};

namespace Detail {

enum CallbackBit : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

template <class T>
constexpr uint8_t CallbacksOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        bits |= kFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        bits |= kUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        bits |= kLateUpdate;
    }
    return bits;
}

}  // namespace Detail
}  // namespace Engine
