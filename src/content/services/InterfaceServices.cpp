#include "content/services/InterfaceServices.h"

#include <memory>
#include <string>

#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/GuideScreens.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "ui/PopupManager.h"
#include "ui/PopupOrchestrator.h"
#include "ui/widgets/PopupBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr int kPopupCanvasOrder = 500;  ///< above every screen, below the loading screen
constexpr float kIconSize = 64.0f;      ///< units
/// The popup's icon beside its title, both on one middle line.
constexpr BoxStyle kTitleRow{Shape::None, {}, {0, 0, 0, 0}, 2 * Theme::kGrid, 0.0f, Engine::Alignment::Left};

/// The mark of one kind of popup, a picture of the baked data; a picture that cannot be read is logged, and its
/// popups show none.
Engine::Sprite PopupIcon(const char* name) {
    auto file = Engine::Assets::DataFolder() / "art" / "popup" / (std::string(name) + ".png");
    auto image = Engine::Image::Load(file.string());
    if (!image) {
        return {};
    }
    Engine::Sprite sprite = Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
    sprite.name = name;
    return sprite;
}

/// A button of the popup, shown while the popup has a text for it.
Ui::Node PopupButton(int index, bool primary) {
    Ui::Node button = (primary ? Ui::PrimaryButton("") : Ui::Button("")).Name(primary ? "PopupConfirm" : "PopupRefuse");
    if (primary) {
        button = std::move(button).With<BindButton_Popup_Accept>().FocusStart();
    } else {
        button = std::move(button).BackButton().With<BindButton_Popup_Cancel>();
    }
    button = std::move(button).Do([index](Engine::Object& o) {
        if (auto label = o.FindChild("Text")) {
            label->AddComponent<BindText_Popup_Button>().buttonIndex = index;
        }
    });
    return Ui::ShownBy<BindActive_Popup_Button>(std::move(button), [index](BindActive_Popup_Button& shown) { shown.buttonIndex = index; });
}

/// The generic popup: a card in the middle of a dimmed screen with its title, its message and one or two answers.
/// Its root holds the `GenericPopup` whose request the bindings read.
void BuildGenericPopup(Engine::Object& root) {
    root.SetName("GenericPopup");
    root.AddComponent<Engine::RectTransform>().Stretch();
    root.AddComponent<GenericPopup>();
    Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f},
              {Ui::Column(Theme::Dialog,
                          Ui::Row(kTitleRow, Ui::Picture({kIconSize, kIconSize}).Name("Icon").With<BindImage_Popup_Icon>(),
                                  Ui::Label(Theme::Heading).Name("Title").Grow().With<BindText_Popup_Title>()),
                          Ui::Label(Theme::Body).Name("Message").With<BindText_Popup_Content>(),
                          Ui::Row(Theme::DialogButtons, Ui::Spacer(), PopupButton(1, false), PopupButton(0, true)))
                   .At({0.5f, 0.5f}, {Theme::kDialogWidth, 0.0f})
                   .FitHeight()})
        .Fill()
        .NavigationRoot(Ui::ZOrder::Popup)
        .Build(root);
}

struct PopupLook {
    std::shared_ptr<const Engine::Template> genericPopup;
};
Engine::Global<PopupLook> popupLook;

}  // namespace

void RegisterInterfaceServices() {
    Engine::Assets::RegisterTemplate("PopupManager", [](Engine::Object& root) {
        root.SetName("PopupManager");
        auto& canvas = root.AddComponent<Engine::Canvas>();
        canvas.sortingOrder = kPopupCanvasOrder;
        auto& manager = root.AddComponent<PopupManager>();
        manager.canvas = Engine::Ref<Engine::Canvas>(canvas);
        // One mark per popup type: information, warning, error.
        manager.icons = {PopupIcon("info"), PopupIcon("warning"), PopupIcon("error")};
        if (!popupLook->genericPopup) {
            popupLook->genericPopup = std::make_shared<const Engine::Template>("GenericPopup", BuildGenericPopup);
        }
        manager.genericPopup = popupLook->genericPopup.get();
    });
    Engine::Assets::RegisterTemplate("PopupOrchestrator", [](Engine::Object& root) {
        root.SetName("PopupOrchestrator");
        root.AddComponent<PopupOrchestrator>();
        BuildTutorialOverlay(root);
    });
}

}  // namespace Taviq::Kelvor::Content
