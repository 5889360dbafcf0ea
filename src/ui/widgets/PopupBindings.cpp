#include "ui/widgets/PopupBindings.h"

#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {

GenericPopupInfo* PopupOf(const Engine::Component& binding) { return Application::UI::GetData<GenericPopupInfo>(binding); }

bool BindActive_Popup_Button::IsVisible() {
    return popup != nullptr && buttonIndex >= 0 && buttonIndex < static_cast<int>(popup->Buttons.size()) &&
           popup->Resolution != PopupResolutions::Wait;
}

std::string BindText_Popup_Button::LocalizedText() {
    if (popup == nullptr || buttonIndex < 0 || buttonIndex >= static_cast<int>(popup->Buttons.size())) {
        return {};
    }
    return popup->Buttons[static_cast<size_t>(buttonIndex)];
}

std::optional<Engine::Sprite> BindImage_Popup_Icon::Sprite() {
    if (popup == nullptr) {
        return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
    }
    if (!popup->Icon.IsValid()) {
        return std::nullopt;  // a mark that could not be read: no icon rather than a blank square
    }
    return popup->Icon;
}

void BindButton_Popup_Accept::OnClick() {
    // Copied first: answering destroys the popup, and with it the record this binding reads.
    if (popup != nullptr && popup->AcceptCallback) {
        auto answer = popup->AcceptCallback;
        answer();
    }
}

void BindButton_Popup_Cancel::OnClick() {
    if (popup != nullptr && popup->CancelCallback) {
        auto answer = popup->CancelCallback;
        answer();
    }
}

}  // namespace Taviq::Kelvor
