/*
 * Registers canvases with their world's UiSystem while they are enabled, and works out what the
 * CanvasGroups on and above an object add up to. The three group queries share one walk from the
 * object up through its parents and differ only in what they fold together.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Object.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

RectTransform& Canvas::Rect() const {
    auto rect = GetComponent<RectTransform>();
    return *rect;
}

// Rect dereferences the component without a check, so one must exist from here on.
void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        Owner().AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() { UiSystem::Of(GetWorld()).AddCanvas(*this); }

void Canvas::OnDisable() {
    if (auto* system = UiSystem::Find(GetWorld())) {
        system->RemoveCanvas(*this);
    }
}

namespace {
// Groups on the object that stops the walk all still count; disabled ones neither count nor stop
// it.
template <class F>
void WalkGroups(const Object& object, F&& visit) {
    for (const Object* o = &object; o != nullptr; o = o->ParentPointer()) {
        bool stop = false;
        for (auto& group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) {
                continue;
            }
            visit(*group);
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const Object& object) {
    float a = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Object& object) {
    bool allowed = true;
    WalkGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsHits(const Object& object) {
    bool allowed = true;
    WalkGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

}  // namespace Engine
