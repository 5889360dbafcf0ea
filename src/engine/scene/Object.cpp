/*
 * Keeps the object tree and the active state that runs down it. A parent, or the scene for a root,
 * owns its objects through `unique_ptr`, while `parent` and `scene` are plain pointers back.
 * Changes of flag, parent or scene compare `ActiveInHierarchy` before and after, and tell the
 * world only when it has flipped.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace Engine {

Object::Object(Scene& scene, std::string name) : scene(&scene), name(std::move(name)) {}

Object::~Object() = default;

World& Object::GetWorld() const { return scene->GetWorld(); }

void Object::SetLayer(int value) {
    if (value < 0 || value > 31) {
        throw std::out_of_range(fmt::format("layer {} of '{}' is outside 0 to 31", value, name));
    }
    layer = value;
}

void Object::SetLayerRecursively(int value) {
    // Goes first, so a value out of range throws before any child is touched.
    SetLayer(value);
    for (auto& child : children) {
        child->SetLayerRecursively(value);
    }
}

Object& Object::Child(size_t index) const {
    if (index >= children.size()) {
        throw std::out_of_range(fmt::format("'{}' has {} children; child {} was asked for", name, children.size(), index));
    }
    return *children[index];
}

Object& Object::AddChild(std::string childName, bool active) {
    auto child = std::make_unique<Object>(*scene, std::move(childName));
    child->parent = this;
    // Joins the tree inactive, so that `SetActive` below runs with parent and scene in place and
    // can report the activation.
    child->activeSelf = false;
    // Stays valid when `children` grows, since the vector moves the pointers and not the objects.
    Object& added = *child;
    children.push_back(std::move(child));
    if (active) {
        added.SetActive(true);
    }
    return added;
}

namespace {
// `assign` comes from a member function because this free function has no access to the private
// `scene`.
void SetSceneRecursively(Object& object, Scene& scene, void (*assign)(Object&, Scene&)) {
    assign(object, scene);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SetSceneRecursively(object.Child(i), scene, assign);
    }
}
}  // namespace

void Object::SetParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent) {
        return;
    }
    // A cycle would cut the subtree off from the scene's roots, and the walks up through `parent`
    // would never end.
    if (newParent != nullptr && (newParent == this || newParent->IsDescendantOf(*this))) {
        throw std::logic_error(fmt::format("'{}' cannot become a child of its own descendant '{}'", name, newParent->name));
    }
    // Pose and activity both depend on the parent, so they are read before anything moves.
    glm::vec3 position = transform.Position();
    glm::quat rotation = transform.Rotation();
    bool wasActive = ActiveInHierarchy();

    auto& from = parent ? parent->children : scene->roots;
    auto it = std::ranges::find_if(from, [this](const auto& o) { return o.get() == this; });
    // Holds ownership while the object is in neither list; erasing the entry with the pointer
    // still in it would destroy the object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);

    parent = newParent;
    if (newParent != nullptr) {
        if (newParent->scene != scene) {
            // Each object stores its own scene pointer, so the whole subtree has to be switched.
            SetSceneRecursively(*this, *newParent->scene, [](Object& o, Scene& s) { o.scene = &s; });
        }
        newParent->children.push_back(std::move(self));
    } else {
        scene->roots.push_back(std::move(self));
    }
    if (keepWorldPose) {
        transform.SetPose(position, rotation);
    } else {
        transform.SetLocalPose(transform.LocalPosition(), transform.LocalRotation());
    }

    // Read only once parent, scene and pose are final: a move from an active parent to an inactive
    // one ends in `Deactivated`.
    bool nowActive = ActiveInHierarchy();
    if (!wasActive && nowActive) {
        GetWorld().Activated(*this);
    } else if (wasActive && !nowActive) {
        GetWorld().Deactivated(*this);
    }
}

size_t Object::SiblingIndex() const {
    const auto& siblings = parent ? parent->children : scene->roots;
    auto it = std::ranges::find_if(siblings, [this](const auto& o) { return o.get() == this; });
    return static_cast<size_t>(it - siblings.begin());
}

void Object::SetSiblingIndex(size_t index) {
    auto& siblings = parent ? parent->children : scene->roots;
    size_t from = SiblingIndex();
    // The list holds at least this object, so `size() - 1` cannot wrap. Too large an index means
    // the last place.
    index = std::min(index, siblings.size() - 1);
    auto self = std::move(siblings[from]);
    // The index counts places after the removal: in A B C D, moving B to 2 leaves A C D and then
    // gives A C B D.
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

bool Object::IsDescendantOf(const Object& other) const {
    // Starts at the parent, so an object is not its own descendant; `SetParent` tests that case
    // separately.
    for (const Object* p = parent; p != nullptr; p = p->parent) {
        if (p == &other) {
            return true;
        }
    }
    return false;
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o != nullptr; o = o->parent) {
        if (!o->activeSelf || o->tearingDown) {
            return false;
        }
    }
    // Even with every ancestor active, nothing counts as active while the scene waits for
    // activation or is unloading.
    return scene->activated && !scene->unloading;
}

void Object::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    // Under an inactive parent both readings are false, so only the flag changes.
    bool nowActive = ActiveInHierarchy();
    if (!wasActive && nowActive) {
        GetWorld().Activated(*this);
    } else if (wasActive && !nowActive) {
        GetWorld().Deactivated(*this);
    }
}

void Object::Attach(Component& component, uint8_t callbacks, int executionOrder) {
    component.owner = this;
    component.callbacks = callbacks;
    component.executionOrder = executionOrder;
    // Comes last, so that the world finds owner, callbacks and order already filled in.
    GetWorld().ComponentAttached(component);
}

Ref<Object> Object::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName && child->IsAlive()) {
            return *child;
        }
    }
    return {};
}

Ref<Object> Object::FindDescendant(std::string_view descendantName) const {
    // Searches depth first: a match below the first child wins over the second child itself. A
    // child that is no longer alive is not returned, but its own children are still searched.
    for (const auto& child : children) {
        if (child->name == descendantName && child->IsAlive()) {
            return *child;
        }
        if (auto found = child->FindDescendant(descendantName)) {
            return found;
        }
    }
    return {};
}

void Object::SendMessage(std::string_view message, const std::any& argument) const {
    // Receivers may add or remove components, so the targets are gathered first as `Ref`s, which
    // turn empty when their component goes.
    std::vector<Ref<Component>> targets;
    targets.reserve(components.size());
    for (const auto& component : components) {
        if (!component->receivers.empty()) {
            targets.emplace_back(*component);
        }
    }
    for (auto& target : targets) {
        if (!target) {
            continue;
        }
        // A copy, because a receiver that calls `OnMessage` would grow the list during the loop.
        // Receivers added that way miss this message.
        auto receivers = target->receivers;
        for (auto& receiver : receivers) {
            // `target` is tested again before each call, as an earlier receiver may have ended it.
            if (receiver.name == message && target) {
                CallLogged(fmt::format("message '{}' to {} on '{}'", message, target->ClassName(), name),
                           [&] { receiver.function(argument); });
            }
        }
    }
}

void Object::SendMessageUpwards(std::string_view message, const std::any& argument) const {
    Ref<Object> next = Ref<Object>(const_cast<Object&>(*this));
    while (next) {
        next->SendMessage(message, argument);
        // The parent is read after the receivers have run, so the walk follows a change of parent,
        // and it ends if the object is gone.
        next = next ? next->Parent() : Ref<Object>();
    }
}

void Object::MoveToScene(Scene& target) {
    if (parent != nullptr) {
        throw std::logic_error(fmt::format("only a root object can move to another scene; '{}' has a parent", name));
    }
    if (&target == scene) {
        return;
    }
    // Has to be read before the scene pointer changes, since activity also depends on the scene's
    // state.
    bool wasActive = ActiveInHierarchy();
    auto it = std::ranges::find_if(scene->roots, [this](const auto& o) { return o.get() == this; });
    std::unique_ptr<Object> self = std::move(*it);
    scene->roots.erase(it);
    // Descendants move along inside their root, so only their scene pointers need changing and
    // only the root changes lists.
    SetSceneRecursively(*this, target, [](Object& o, Scene& s) { o.scene = &s; });
    target.roots.push_back(std::move(self));
    // From a scene that waits for activation into a running one, or into one being unloaded.
    bool nowActive = ActiveInHierarchy();
    if (!wasActive && nowActive) {
        GetWorld().Activated(*this);
    } else if (wasActive && !nowActive) {
        GetWorld().Deactivated(*this);
    }
}

void Object::Destroy() { GetWorld().QueueDestroy(*this); }

}  // namespace Engine
