#include "ui/widgets/ScreenWidgets.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiSystem.h"
#include "input/UserAction.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

void CompanyCreation::Start() {
    if (CompanyNameField) {
        CompanyNameField->Submitted.Add(*this, [this](const std::string& text) {
            if (userActionManager != nullptr) {
                userActionManager->ReportAction(UserAction::SetCompanyName, text);
            }
        });
    }
    SetPage(0);
}

void CompanyCreation::SetPage(int index) {
    const int last = static_cast<int>(Pages.size()) - 1;
    currentPage = std::clamp(index, 0, std::max(last, 0));
    for (int i = 0; i <= last; ++i) {
        if (auto& page = Pages[static_cast<size_t>(i)]) {
            page->SetActive(i == currentPage);
        }
    }
}

namespace {

/// The screen rectangles (px) of the controls a player can use now, on screen canvases, outside `except`.
std::vector<Engine::Rect> UsableControls(const Engine::Object& except) {
    std::vector<Engine::Rect> controls;
    for (const auto& selectable : Engine::Selectable::All()) {
        const Engine::Object& owner = selectable->Owner();
        if (!selectable->IsInteractable() || &owner == &except || owner.IsDescendantOf(except) ||
            Engine::CanvasGroup::AlphaOf(owner) < 0.01f) {
            continue;
        }
        auto canvas = owner.GetComponentInParent<Engine::Canvas>();
        auto rect = owner.GetComponent<Engine::RectTransform>();
        if (!canvas || canvas->mode != Engine::Canvas::Mode::Screen || !rect) {
            continue;
        }
        controls.push_back(rect->ScreenRect());
    }
    return controls;
}

}  // namespace

void KeepClearOfControls::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    if (!rect) {
        return;
    }
    if (!home) {
        home = rect->AnchoredPosition();
    }
    const Engine::Rect shown = rect->ScreenRect();
    const float width = rect->Size().x;
    if (width <= 0.0f || shown.Width() <= 0.0f) {
        return;
    }
    const float pixels = shown.Width() / width;  // px a unit
    const glm::vec2 back((rect->AnchoredPosition().x - home->x) * pixels, 0.0f);
    const Engine::Rect placed{shown.min - back, shown.max - back};
    const std::vector<Engine::Rect> controls = UsableControls(Owner());
    Engine::Rect at = placed;
    // Past one control it may land on the next: slide on until none is covered.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Engine::Rect& control : controls) {
            if (at.Overlaps(control)) {
                const float shift = at.max.x - (control.min.x - gap * pixels);
                at.min.x -= shift;
                at.max.x -= shift;
                moved = true;
            }
        }
        if (at.min.x < 0.0f) {
            at = placed;  // no room on the left: better over a control than off the screen
            break;
        }
    }
    rect->SetAnchoredPosition({home->x + (at.min.x - placed.min.x) / pixels, home->y});
}

void MainMenuSubmenu::Open(const std::vector<Engine::Ref<Engine::Object>>& group) {
    for (const auto* panels : {&SettingsPanelElements, &CreditsPanelElements, &PrivacyPanelElements}) {
        for (const auto& panel : *panels) {
            if (panel) {
                panel->SetActive(false);
            }
        }
    }
    for (const auto& panel : group) {
        if (panel) {
            panel->SetActive(true);
        }
    }
}

void UILimitCameraViewRect::Awake() { cam = GetComponent<Engine::Camera>(); }

void UILimitCameraViewRect::OnEnable() {
    if (uiElement) {
        StartAdjusting();
    }
}

void UILimitCameraViewRect::OnDestroy() { Unsubscribe(); }

void UILimitCameraViewRect::LateUpdate() {
    const bool shown = uiElement && uiElement->Owner().ActiveInHierarchy();
    if (limited && !shown && cam) {
        cam->viewport = {0.0f, 0.0f, 1.0f, 1.0f};
        limited = false;
    } else if (!limited && shown) {
        StartAdjusting();  // shown again without a change of size
    }
}

void UILimitCameraViewRect::SetUIElement(Engine::RectTransform* element) {
    if (element == nullptr) {
        Unsubscribe();
        uiElement.Reset();
        (void)Adjust();
        return;
    }
    if (uiElement != *element) {
        Unsubscribe();
        uiElement = Engine::Ref<Engine::RectTransform>(*element);
        element->SizeChanged.Add(*this, [this](glm::vec2) {
            if (IsActiveAndEnabled()) {
                StartAdjusting();
            }
        });
    }
    StartAdjusting();
}

void UILimitCameraViewRect::Unsubscribe() {
    if (uiElement) {
        uiElement->SizeChanged.RemoveAll(*this);
    }
}

void UILimitCameraViewRect::StartAdjusting() {
    if (!IsActiveAndEnabled() || adjusting.IsRunning()) {
        return;
    }
    adjusting = StartRoutine(AdjustUntilDone());
}

Engine::Routine UILimitCameraViewRect::AdjustUntilDone() {
    while (!Adjust()) {
        auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
}

bool UILimitCameraViewRect::Adjust() {
    if (!cam || !uiElement) {
        return false;
    }
    const Engine::Rect rect = uiElement->ScreenRect();
    const glm::vec2 screen = Engine::UiSystem::Of(Owner().GetWorld()).ScreenSize();
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        cam->viewport = {0.0f, 0.0f, 1.0f, 1.0f};
        limited = false;
        return false;
    }
    cam->viewport = {rect.min.x / screen.x, rect.min.y / screen.y, rect.Width() / screen.x, rect.Height() / screen.y};
    limited = true;
    return true;
}

void UILimitCameraViewTarget::OnEnable() {
    auto camera = Owner().GetWorld().FindObject(cameraName);
    auto limit = camera ? camera->GetComponent<UILimitCameraViewRect>() : Engine::Ref<UILimitCameraViewRect>();
    if (limit) {
        limit->SetUIElement(GetComponent<Engine::RectTransform>().Get());
    }
}

void RaiseCanvasWhileShown::OnEnable() {
    // The canvas of the marker itself, not the one the markers all stand under.
    canvas = Owner().GetComponentInParent<Engine::Canvas>();
    if (canvas) {
        restingOrder = canvas->sortingOrder;
        canvas->sortingOrder = std::max(restingOrder, raisedOrder);
    }
}

void RaiseCanvasWhileShown::OnDisable() {
    if (canvas) {
        canvas->sortingOrder = restingOrder;
    }
    canvas = {};
}

}  // namespace Taviq::Kelvor
