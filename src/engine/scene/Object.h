#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;
class World;

/// A thing in a scene: a name, a layer, ordered children, a transform and components. Its own active flag, being
/// active in the hierarchy and a component being enabled are three different things: deactivating an object
/// disables its subtree without touching the enabled flags. Scenes and parents own their objects; keep a
/// `Ref<Object>` to one beyond a call.
class Object final : public Trackable {
public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    /// 0 to 31.
    [[nodiscard]] int Layer() const { return layer; }
    void SetLayer(int value);
    /// Sets the layer of this object and everything below it.
    void SetLayerRecursively(int value);

    [[nodiscard]] Transform& GetTransform() { return transform; }
    [[nodiscard]] const Transform& GetTransform() const { return transform; }
    [[nodiscard]] Scene& GetScene() const { return *scene; }
    [[nodiscard]] World& GetWorld() const;

    // Hierarchy.
    [[nodiscard]] Ref<Object> Parent() const { return parent ? Ref<Object>(*parent) : Ref<Object>(); }
    [[nodiscard]] Object* ParentPointer() const { return parent; }
    [[nodiscard]] size_t ChildCount() const { return children.size(); }
    [[nodiscard]] Object& Child(size_t index) const;
    /// A new child at the end; active unless said otherwise.
    Object& AddChild(std::string childName, bool active = true);
    /// Moves this object under `newParent` (or to the scene's roots), at the end of its children.
    void SetParent(Object* newParent, bool keepWorldPose = true);
    /// Position among its siblings.
    [[nodiscard]] size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    [[nodiscard]] bool IsDescendantOf(const Object& other) const;

    // Activity.
    [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const;
    void SetActive(bool value);

    // Components.
    /// Adds a component built from `args`. A single argument that can be called with `T&` is an initialiser that
    /// runs before the component's `Validate` and `Awake`, which run at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    /// The first component that is a `T` (class, base or interface), disabled ones included.
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponents() const;
    /// Self first, then the parents; inactive ones included.
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInParent() const;
    /// Self first, then depth first.
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    [[nodiscard]] size_t ComponentCount() const { return components.size(); }
    [[nodiscard]] Component& ComponentAt(size_t index) const { return *components.at(index); }

    // Search by name; inactive objects included.
    [[nodiscard]] Ref<Object> FindChild(std::string_view childName) const;
    [[nodiscard]] Ref<Object> FindDescendant(std::string_view descendantName) const;

    // Messages by name, with no or one argument. No receiver is no error.
    void SendMessage(std::string_view message, const std::any& argument = {}) const;
    /// To this object's components, then its parents' components.
    void SendMessageUpwards(std::string_view message, const std::any& argument = {}) const;

    /// Moves a root object to another scene, for instance the persistent one.
    void MoveToScene(Scene& target);

    /// Removes this object and its children at the end of the frame.
    void Destroy();
    [[nodiscard]] bool IsBeingDestroyed() const { return destroying; }

private:
    friend class Scene;
    friend class World;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<Ref<T>>& found, bool includeInactive, bool firstOnly) const;
    void Attach(Component& component, uint8_t callbacks, int executionOrder);

    Scene* scene;
    Object* parent = nullptr;
    std::string name;
    Transform transform{*this};
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    int layer = 0;
    bool activeSelf = true;
    bool destroying = false;
    bool tearingDown = false;  // inside its own destruction: no longer active in the hierarchy
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component");
    std::unique_ptr<T> component;
    if constexpr (sizeof...(Args) == 1 && (std::is_invocable_v<Args, T&> && ...)) {
        component = std::make_unique<T>();
        (std::forward<Args>(args)(*component), ...);
    } else {
        component = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T& added = *component;
    components.push_back(std::move(component));
    Attach(added, Detail::CallbacksOf<T>(), T::kExecutionOrder);
    return added;
}

template <class T>
Ref<T> Object::GetComponent() const {
    for (const auto& component : components) {
        if (auto* found = dynamic_cast<T*>(component.get()); found && component->IsAlive()) {
            return Ref<T>(Ref<Component>(*component).template As<T>());
        }
    }
    return {};
}

template <class T>
std::vector<Ref<T>> Object::GetComponents() const {
    std::vector<Ref<T>> found;
    for (const auto& component : components) {
        if (dynamic_cast<T*>(component.get()) && component->IsAlive()) {
            found.push_back(Ref<Component>(*component).template As<T>());
        }
    }
    return found;
}

template <class T>
Ref<T> Object::GetComponentInParent() const {
    for (const Object* object = this; object != nullptr; object = object->parent) {
        if (auto found = object->GetComponent<T>()) {
            return found;
        }
    }
    return {};
}

template <class T>
void Object::CollectInChildren(std::vector<Ref<T>>& found, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) {
        return;
    }
    for (const auto& component : components) {
        if (dynamic_cast<T*>(component.get()) && component->IsAlive()) {
            found.push_back(Ref<Component>(*component).template As<T>());
            if (firstOnly) {
                return;
            }
        }
    }
    for (const auto& child : children) {
        child->CollectInChildren(found, includeInactive, firstOnly);
        if (firstOnly && !found.empty()) {
            return;
        }
    }
}

template <class T>
Ref<T> Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<Ref<T>> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? Ref<T>() : found.front();
}

template <class T>
std::vector<Ref<T>> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
Ref<T> Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace Engine
