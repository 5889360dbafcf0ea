// The testers' cheats, used through the widgets that their menus build on the hidden cheat panel.

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "content/Game.h"
#include "debug/CheatMenuBase.h"
#include "debug/CheatSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Taviq::Kelvor {
namespace {

std::string LabelOf(const Engine::Object& widget) {
    auto label = widget.GetComponentInChildren<Engine::Text>(true);
    return label ? label->text : std::string();
}

}  // namespace

bool Playtest::GivenCheat(const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() > 4) {
        return Fail("given cheat takes a cheat's title and, for an option, on, off or a choice: given cheat \"Traffic\" Disabled");
    }
    auto* system = game->Registry().Get<CheatSystem>();
    if (system == nullptr) {
        return Fail("the game has no cheat panel");
    }
    for (auto& menu : system->Owner().GetComponentsInChildren<CheatMenuBase>(true)) {
        // A menu is built once, the first time one of its cheats is asked for.
        if (menu->Owner().ChildCount() == 0) {
            menu->Init(game->Registry());
        }
        for (size_t i = 0; i < menu->Owner().ChildCount(); ++i) {
            Engine::Object& widget = menu->Owner().Child(i);
            if (LabelOf(widget) != w[2]) {
                continue;
            }
            if (auto button = widget.GetComponentInChildren<Engine::Button>(true)) {
                if (w.size() != 3) {
                    return Fail("\"" + w[2] + "\" is an action and takes no value");
                }
                button->OnSubmit();
                Frame();
                return true;
            }
            auto toggles = widget.GetComponentsInChildren<Engine::Toggle>(true);
            if (w.size() != 4) {
                return Fail("\"" + w[2] + "\" is an option: say on, off or which choice");
            }
            if (toggles.size() == 1 && (w[3] == "on" || w[3] == "off")) {
                toggles.front()->SetIsOn(w[3] == "on");
                Frame();
                return true;
            }
            for (auto& toggle : toggles) {
                if (LabelOf(toggle->Owner()) == w[3]) {
                    toggle->SetIsOn(true);
                    Frame();
                    return true;
                }
            }
            return Fail("\"" + w[2] + "\" has no choice \"" + w[3] + "\"");
        }
    }
    return Fail("no cheat menu has \"" + w[2] + "\"");
}

}  // namespace Taviq::Kelvor
