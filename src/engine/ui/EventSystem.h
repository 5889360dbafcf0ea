#pragma once

#include <functional>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Engine {

class Selectable;

/// One pointer's present state, handed to every pointer handler. A finger and the mouse are pointers alike.
struct PointerEvent {
    int pointerId = 0;
    int button = 0;            ///< 0 primary, 1 secondary, 2 middle
    glm::vec2 position{0.0f};  ///< screen px from the lower left
    glm::vec2 delta{0.0f};     ///< px since the last event of this pointer
    glm::vec2 pressPosition{0.0f};
    Ref<Object> pressed;  ///< the element that took the press
    Ref<Object> entered;  ///< the topmost element under the pointer
    Ref<Object> hit;      ///< the graphic's object under the pointer, what the press landed on
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    mutable bool used = false;  ///< a handler that consumed it may say so
};

/// Selection changes say whether a pointer caused them.
struct SelectionEvent {
    bool byPointer = false;
};

enum class MoveDirection { None, Left, Right, Up, Down };

struct MoveEvent {
    MoveDirection direction = MoveDirection::None;
    glm::vec2 vector{0.0f};  ///< stick or key direction, y up
};

/// Keys that edit text; typed characters arrive as UTF-8.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter };

// The handlers. The event system calls a handler on every component of the first object, from the target up its
// parents, that has one.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& event) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};
class IInitializeDragHandler {
public:
    virtual ~IInitializeDragHandler() = default;
    virtual void OnInitializeDrag(const PointerEvent& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& event) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(glm::vec2 delta, const PointerEvent& event) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(const SelectionEvent& event) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(const SelectionEvent& event) = 0;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(const MoveEvent& event) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

/// The one event system: pointers, the one selection, navigation, submit and cancel, and typed text. Input arrives
/// through the calls below (from the devices, or from tests); switched off (disabled), it ignores them all.
/// Every pointer is tracked apart: what a pointer pressed receives its drag and its release, wherever it goes.
class EventSystem : public Component {
public:
    static constexpr int kMousePointer = -1;        ///< the mouse stays over what it hovers after its button is up
    static constexpr float kDragThreshold = 10.0f;  ///< px a press may move before it becomes a drag

    /// The event system of the present world, made on first use.
    [[nodiscard]] static EventSystem& Current();
    [[nodiscard]] static EventSystem* Find();

    // Pointers.
    void PointerDown(int pointerId, glm::vec2 screen, int button = 0);
    void PointerMove(int pointerId, glm::vec2 screen);
    void PointerUp(int pointerId, glm::vec2 screen, int button = 0);
    /// Ends a pointer without a release (a touch cancelled by the system): drags end, nothing is clicked.
    void PointerCancel(int pointerId);
    void Scroll(int pointerId, glm::vec2 screen, glm::vec2 delta);
    [[nodiscard]] bool IsPointerDown(int pointerId) const;
    [[nodiscard]] bool AnyPointerDown() const;
    /// The topmost element that a pointer is over (what hover effects show).
    [[nodiscard]] Ref<Object> HoveredBy(int pointerId) const;
    /// Whether the screen point is over any element that takes hits, so world input can ignore it.
    [[nodiscard]] bool IsOverInterface(glm::vec2 screen) const;

    // Selection and navigation.
    [[nodiscard]] Ref<Object> Selected() const { return selected; }
    /// Deselects the present selection (its handlers hear it first), then selects `object` (none clears it).
    void SetSelected(Object* object, bool byPointer = false);
    void Navigate(MoveDirection direction);
    void Navigate(glm::vec2 vector);
    void Submit();
    void Cancel();
    void TypeText(std::string_view utf8);
    void PressEditKey(EditKey key);

    /// A last word on every hit: false refuses the object under the pointer, as if it were not there.
    std::function<bool(const Object& hit)> hitFilter;
    /// Where keyboard and pad navigation starts when nothing is selected.
    Ref<Object> firstSelected;

    /// Calls `call` on every component that is a T of the first object, from `target` upwards, that has one.
    /// Returns that object, or none.
    template <class T, class F>
    static Ref<Object> ExecuteUp(Object* target, F&& call);
    template <class T, class F>
    static bool Execute(Object* target, F&& call);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    struct Pointer {
        PointerEvent event;
        Ref<Object> dragTarget;
        std::vector<Ref<Object>> hovered;  // the entered object and its parents
        bool down = false;
    };
    [[nodiscard]] Ref<Object> HitAt(glm::vec2 screen) const;
    void UpdateHover(Pointer& pointer, Object* target);
    void EndPress(Pointer& pointer, bool release);

    std::map<int, Pointer> pointers;
    Ref<Object> selected;
    bool selecting = false;
};

template <class T, class F>
bool EventSystem::Execute(Object* target, F&& call) {
    if (target == nullptr) {
        return false;
    }
    auto handlers = target->GetComponents<T>();
    bool any = false;
    for (auto& handler : handlers) {
        if (!handler) {
            continue;
        }
        auto component = handler.template As<Component>();
        if (component && !component->IsActiveAndEnabled()) {
            continue;
        }
        any = true;
        T& h = *handler;
        CallLogged("an interface event", [&] { call(h); });
    }
    return any;
}

template <class T, class F>
Ref<Object> EventSystem::ExecuteUp(Object* target, F&& call) {
    for (Object* o = target; o != nullptr; o = o->ParentPointer()) {
        bool has = false;
        for (auto& handler : o->GetComponents<T>()) {
            auto component = handler.template As<Component>();
            if (!component || component->IsActiveAndEnabled()) {
                has = true;
            }
        }
        if (has) {
            Ref<Object> found(*o);
            Execute<T>(o, call);
            return found;
        }
    }
    return {};
}

}  // namespace Engine
