#include "content/screens/PromptBar.h"

#include <memory>

#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Graphic.h"
#include "input/InputMethodManager.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/widgets/InputMethodBindings.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr int kPromptBarOrder = 590;  ///< above the popups, below the selection marker and the loading screen
/// Key caps and pad buttons as large as in the lists, beside labels in the theme's caption size: read from the sofa as
/// well as from the desk. The ends keep more room than the pill's round: the last label ran into the curve.
constexpr BoxStyle kBar{Shape::Pill,      Theme::kPanel,    {3 * Theme::kGrid, 0, 3 * Theme::kGrid, 0},
                        3 * Theme::kGrid, kPromptBarHeight, Engine::Alignment::Centre};
constexpr BoxStyle kEntry{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid, 0.0f, Engine::Alignment::Centre};
constexpr LabelStyle kLabel{Theme::Caption.size, Engine::FontWeight::Medium, Theme::kText};

struct Templates {
    std::shared_ptr<const Engine::Template> entry = EntryTemplate(
        "ButtonPrompt", [] { return HintEntryWith<BindText_ButtonPrompt_Text>(HintIcon<BindImage_ButtonPrompt_Icon>(), kEntry, kLabel); });
};
Engine::Global<Templates> templates;

}  // namespace

void BuildPromptBar(Engine::Object& root) {
    Engine::Object& canvasObject = root.AddChild("PromptBar");
    canvasObject.AddComponent<Engine::Canvas>().sortingOrder = kPromptBarOrder;
    canvasObject.AddComponent<Engine::RectTransform>().Stretch();
    Ui::Node bar = Ui::Row(kBar, {}).Name("Prompts").With<BindList_ButtonPrompts>(
        [](BindList_ButtonPrompts& list) { list.prefab = templates->entry.get(); });
    // Only to be read: taps pass through to the screen below.
    bar = std::move(bar).Do([](Engine::Object& o) {
        if (auto image = o.GetComponent<Engine::UiImage>()) {
            image->raycastTarget = false;
        }
    });
    Ui::Node shown = Ui::ShownBy<BindActive_InputMethodManager_CurrentInputMethod>(std::move(bar), [](auto& b) {
        b.displayWithInputMethod =
            static_cast<InputMethod>(static_cast<int>(InputMethod::GamePad) | static_cast<int>(InputMethod::Keyboard));
    });
    shown = Ui::ShownBy<BindActive_ButtonPrompts_Useful>(std::move(shown));
    // As wide as its hints, in the bottom right corner, under the screens' panels; moved aside along the bottom
    // edge when a screen's button reaches down there. Its height stays its own, however tall a label's line.
    shown = std::move(shown)
                .At({1.0f, 0.0f}, {0, kPromptBarHeight}, {-Theme::kMargin, kPromptBarLift})
                .Do([](Engine::Object& o) {
                    auto& fit = o.AddComponent<Engine::SizeFitter>();
                    fit.horizontal = Engine::SizeFitter::Fit::Preferred;
                })
                .With<KeepClearOfControls>();
    Ui::Panel(Theme::Stack, {std::move(shown)}).Fill().Build(canvasObject);
}

}  // namespace Taviq::Kelvor::Content
