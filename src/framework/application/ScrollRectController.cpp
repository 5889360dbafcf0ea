/*
 * Glides a scroll view until a chosen element is in the middle of the view, as far as the
 * content's edges allow. Show works out the start and the end, and Update moves between them frame
 * by frame. Holding the left mouse button suspends the movement, and letting go starts a new glide
 * to the same element from wherever the view then is.
 */
#include "framework/application/ScrollRectController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace Taviq::Application::UI {
namespace {

bool LeftMouseHeld() {
    if (!Engine::InputSystem::HasCurrent()) {
        return false;
    }
    const Engine::InputControl* button = Engine::InputSystem::Current().Mouse().FindControl("leftButton");
    return button != nullptr && button->IsPressed();
}

}  // namespace

void ScrollRectController::Awake() { scrollRect = GetComponent<Engine::ScrollView>(); }

glm::vec2 ScrollRectController::ViewSize() const {
    if (!scrollRect) {
        return glm::vec2(0.0f);
    }
    Engine::Ref<Engine::RectTransform> view = scrollRect->viewport ? scrollRect->viewport : GetComponent<Engine::RectTransform>();
    return view ? view->Size() : glm::vec2(0.0f);
}

glm::vec2 ScrollRectController::InnerSize() const {
    if (!scrollRect || !scrollRect->content) {
        return glm::vec2(0.0f);
    }
    // Zero or negative on an axis where the content fits in the view.
    return scrollRect->content->Size() - ViewSize();
}

// Reads the scroll view unchecked, so callers make sure that it exists.
void ScrollRectController::Apply(glm::vec2 position) {
    const glm::vec2 inner = InnerSize();
    glm::vec2 normalised = scrollRect->NormalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        // An axis that cannot scroll has no position to divide by; it stays where it is.
        if (inner[axis] > 0.0f) {
            normalised[axis] = position[axis] / inner[axis];
        }
    }
    scrollRect->SetNormalizedPosition(normalised);
}

void ScrollRectController::Show(Engine::RectTransform* target, bool immediate) {
    if (target == nullptr || !scrollRect) {
        return;
    }
    startPosition.reset();
    targetPosition.reset();
    progress = 0.0f;
    activeTarget = Engine::Ref<Engine::RectTransform>(*target);
    const glm::vec2 inner = InnerSize();
    startPosition = inner * scrollRect->NormalizedPosition();
    // Half the view is taken off to centre the element. At 500 with no offset and a view of 200,
    // that asks for 400; if the content can scroll only 300, the clamp makes it 300.
    const glm::vec2 wanted = target->AnchoredPosition() + showOffset - ViewSize() * 0.5f;
    targetPosition = glm::clamp(wanted, glm::vec2(0.0f), glm::max(inner, glm::vec2(0.0f)));
    if (immediate) {
        Apply(*targetPosition);
        // Marks the glide as finished, so Update does not play it afterwards.
        progress = 1.0f;
    }
}

void ScrollRectController::Update() {
    const bool running = progress < 1.0f;
    // Progress also runs on while the button is held, which does no harm since the release resets
    // it through Show.
    progress += Engine::Time::Delta() * speedFactor;
    const bool held = LeftMouseHeld();
    const bool released = mouseHeld && !held;
    mouseHeld = held;
    if (released && activeTarget) {
        Show(activeTarget.Get(), false);
        return;
    }
    // The frame in which the glide reaches its end still writes the end, so it always lands on the element.
    if (held || !startPosition || !targetPosition || !running || !scrollRect) {
        return;
    }
    float eased = 1.0f;
    if (progress < 1.0f) {
        // Both curves go from 0 to 1. Halfway, the sine is already at about 0.71, while the other
        // is at 0.5 and also starts gently.
        eased = sinerpAnimation ? std::sin(progress * std::numbers::pi_v<float> / 2.0f) : progress * progress * (3.0f - 2.0f * progress);
        eased = std::clamp(eased, 0.0f, 1.0f);
    }
    Apply(*startPosition + (*targetPosition - *startPosition) * eased);
}

}  // namespace Taviq::Application::UI
