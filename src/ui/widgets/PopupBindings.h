#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "ui/PopupManager.h"

namespace Taviq::Kelvor {

/// The popup's record from the data context of the popup object.
[[nodiscard]] GenericPopupInfo* PopupOf(const Engine::Component& binding);

/// Shows a button while the popup has a text for it and is no wait notice.
class BindActive_Popup_Button final : public Bindings::BindActive {
public:
    int buttonIndex = 0;

protected:
    void BindData() override { popup = PopupOf(*this); }
    bool IsVisible() override;

private:
    GenericPopupInfo* popup = nullptr;  // owned by the popup's data context on this object's root
};

/// The text of button `buttonIndex`.
class BindText_Popup_Button final : public Bindings::BindTMPText {
public:
    int buttonIndex = 0;

protected:
    void BindData() override { popup = PopupOf(*this); }
    std::string LocalizedText() override;

private:
    GenericPopupInfo* popup = nullptr;
};

class BindText_Popup_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override { popup = PopupOf(*this); }
    std::string LocalizedText() override { return popup != nullptr ? popup->Title : std::string(); }

private:
    GenericPopupInfo* popup = nullptr;
};

class BindText_Popup_Content final : public Bindings::BindTMPText {
protected:
    void BindData() override { popup = PopupOf(*this); }
    std::string LocalizedText() override { return popup != nullptr ? popup->Content : std::string(); }

private:
    GenericPopupInfo* popup = nullptr;
};

class BindImage_Popup_Icon final : public Bindings::BindImage {
protected:
    void BindData() override { popup = PopupOf(*this); }
    std::optional<Engine::Sprite> Sprite() override;

private:
    GenericPopupInfo* popup = nullptr;
};

/// Answers the popup with its confirm button.
class BindButton_Popup_Accept final : public Bindings::BindButton {
protected:
    void BindData() override { popup = PopupOf(*this); }
    void OnClick() override;

private:
    GenericPopupInfo* popup = nullptr;
};

/// Answers the popup with its refuse button.
class BindButton_Popup_Cancel final : public Bindings::BindButton {
protected:
    void BindData() override { popup = PopupOf(*this); }
    void OnClick() override;

private:
    GenericPopupInfo* popup = nullptr;
};

}  // namespace Taviq::Kelvor
