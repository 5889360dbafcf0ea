#include "content/screens/ControlsCard.h"

#include <memory>

#include "content/Theme.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/input/InputAction.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "input/PlayerInputManager.h"
#include "ui/widgets/InputMethodBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

/// Rows a little lower than a list's, and close together: nothing here is touched, and the twelve keys stand beside
/// the pause menu on a 16:9 screen with room over and under the two.
constexpr BoxStyle kEntry{Shape::None, {}, {0, 0, 0, 0}, 2 * Theme::kGrid, 6 * Theme::kGrid, Engine::Alignment::Left};
constexpr BoxStyle kRows{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid / 2};
/// A key or a button as tall as the text beside it: at a caption's height a pad's face buttons, told apart by which
/// one is lit, all looked alike.
constexpr float kKeyScale = 1.375f;
constexpr float kKeyHeight = kIconHeight * kKeyScale;  ///< units
constexpr BoxStyle kKeyPair{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid, 0.0f, Engine::Alignment::Centre};
/// The drive's actions that have a key or a button, in the order a drive uses them: the pedals and the wheel, the
/// stop's indicators, doors and passengers, then what the weather, the road and the view ask for.
constexpr const char* kActions[] = {"InGame/Accelerate",     "InGame/Break",           "InGame/Steer",         "InGame/IndicatorLeft",
                                    "InGame/IndicatorRight", "InGame/OpenAllDoors",    "InGame/EventInteract", "InGame/Horn",
                                    "InGame/Lights",         "InGame/WindshieldWiper", "InGame/SpeedLimiter",  "InGame/NextCamera"};

/// Names the list's actions once the card first shows: screens are built before the player's actions are read.
class ActionsOfTheDrive final : public Engine::Component {
protected:
    void Awake() override {
        auto list = GetComponent<BindList_InputActionsReference>();
        auto players = Engine::World::Current().FindComponent<PlayerInputManager>(true);
        if (!list || !players || players->Input() == nullptr) {
            return;
        }
        list->actions.clear();
        for (const char* name : kActions) {
            list->actions.push_back(players->Input()->FindAction(name));
        }
    }
};

struct Templates {
    std::shared_ptr<const Engine::Template> entry = EntryTemplate("ControlEntry", [] {
        // A pair of keys shows both (left and right for steering); a single key leaves the second picture empty.
        Ui::Node keys =
            Ui::Row(kKeyPair,
                    HintIcon<BindImage_InputActionReference>("Icon", [](BindImage_InputActionReference& b) { b.scale = kKeyScale; })
                        .Height(kKeyHeight),
                    HintIcon<BindImage_InputActionReference>("PairedIcon", [](BindImage_InputActionReference& b) {
                        b.pairedKey = true;
                        b.scale = kKeyScale;
                    }).Height(kKeyHeight));
        return HintEntryWith<BindText_InputActionReference>(std::move(keys), kEntry, Theme::Body, 14 * Theme::kGrid);
    });
};
Engine::Global<Templates> templates;

}  // namespace

Ui::Node ControlsCard(float width) {
    Ui::Node list =
        Ui::Column(kRows, std::vector<Ui::Node>{})
            .Name("Controls")
            .With<BindList_InputActionsReference>([](BindList_InputActionsReference& list) { list.prefab = templates->entry.get(); })
            .With<ActionsOfTheDrive>();
    Ui::Node card = Ui::Column(Theme::Dialog, Ui::Label(Theme::Heading).Key("ui_controls_title"), std::move(list))
                        .Name("ControlsCard")
                        .Width(width)
                        .FitHeight();
    return Ui::ShownBy<BindActive_InputMethodManager_CurrentInputMethod>(std::move(card), [](auto& b) {
        b.displayWithInputMethod =
            static_cast<InputMethod>(static_cast<int>(InputMethod::GamePad) | static_cast<int>(InputMethod::Keyboard));
    });
}

}  // namespace Taviq::Kelvor::Content
