#include "ui/widgets/ScreenWidgets.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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
        return false;
    }
    cam->viewport = {rect.min.x / screen.x, rect.min.y / screen.y, rect.Width() / screen.x, rect.Height() / screen.y};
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
