/*
 * Builds the page of widgets behind a cheat menu from the table that its subclass returns, and
 * connects each widget to the menu's own methods. Init sets the parent object, lets ScanType walk
 * the table, and then stores the registry. Toggles and choice groups also leave a refresh action
 * in updateStateShown, and UpdateStateShown replays that list. Every widget comes from the
 * CheatSystem that Widgets finds.
 */
#include "debug/CheatMenuBase.h"

#include <fmt/format.h>

#include "app/ApplicationManager.h"
#include "debug/CheatSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "engine/ui/ToggleGroup.h"

namespace Taviq::Kelvor {

bool CheatMenuBase::IsActiveMenu() const { return Owner().ActiveSelf(); }

void CheatMenuBase::SetIsActiveMenu(bool value) { Owner().SetActive(value); }

void CheatMenuBase::SetCheatSystem(CheatSystem* value) {
    cheatSystem = value ? Engine::Ref<CheatSystem>(*value) : Engine::Ref<CheatSystem>();
}

// The order matters. The Add methods dereference trans, so it is set before the scan, while the
// registry is still empty during it: a getter that supplies an option's first value must cope with
// that. Each call builds another full set of widgets, so call it once per menu.
void CheatMenuBase::Init(ApplicationManager& registry) {
    trans = Engine::Ref<Engine::Object>(Owner());
    ScanType();
    applicationManager = Engine::Ref<ApplicationManager>(registry);
}

void CheatMenuBase::UpdateStateShown() {
    // A copy: an action registered while the refresh runs waits for the next one.
    const auto actions = updateStateShown;
    for (const auto& action : actions) {
        action();
    }
}

bool CheatMenuBase::IsObjectActive(std::string_view name) const {
    Engine::Ref<Engine::Object> found = GetWorld().FindObject(name);
    return found && found->ActiveInHierarchy();
}

void CheatMenuBase::SetObjectActive(std::string_view name, bool active) const {
    if (Engine::Ref<Engine::Object> found = GetWorld().FindObject(name)) {
        found->SetActive(active);
    }
}

// An assigned panel wins; otherwise one is looked for above the menu's object, again on each call,
// as the result is not stored.
CheatSystem& CheatMenuBase::Widgets() const {
    if (cheatSystem) {
        return *cheatSystem;
    }
    if (auto above = Owner().GetComponentInParent<CheatSystem>()) {
        return *above;
    }
    throw std::runtime_error(fmt::format("the cheat menu \"{}\" has no cheat panel to take its widgets from", Title()));
}

void CheatMenuBase::ScanType() {
    const auto declarations = Declarations();
    const auto each = [this](const CheatDeclaration& entry, auto&& build) {
        Engine::CallLogged(fmt::format("the cheat \"{}\" of the menu \"{}\"", entry.title, Title()), [&] { build(entry); });
    };
    // Two passes put the actions last whatever the table's order: action A, option B, action C
    // come out as B, A, C.
    for (const CheatDeclaration& entry : declarations) {
        if (entry.kind == CheatKind::Option && entry.widget == CheatDeclaration::Widget::Toggle) {
            each(entry, [this](const CheatDeclaration& e) { AddOptionToggle(e); });
        } else if (entry.kind == CheatKind::Option && entry.widget == CheatDeclaration::Widget::Choice) {
            each(entry, [this](const CheatDeclaration& e) { AddOptionEnum(e); });
        } else if (entry.kind == CheatKind::Input && entry.widget == CheatDeclaration::Widget::Field) {
            each(entry, [this](const CheatDeclaration& e) { AddInput(e); });
        }
    }
    for (const CheatDeclaration& entry : declarations) {
        if (entry.kind == CheatKind::Action) {
            each(entry, [this](const CheatDeclaration& e) { AddAction(e); });
        }
    }
}

void CheatMenuBase::AddAction(const CheatDeclaration& entry) {
    Engine::Button& button = Widgets().InstantiateButton(*trans, entry.title);
    // The handler copies the callable, so it does not depend on the entry after this call.
    button.Clicked.Add(*this, [this, call = entry.call] { call(*this); });
}

void CheatMenuBase::AddOptionToggle(const CheatDeclaration& entry) {
    // Read before anything is built, so that a property that cannot be read leaves no widget behind.
    const bool initial = entry.getFlag(*this);
    Engine::Toggle& toggle = Widgets().InstantiateToggle(*trans, entry.title);
    toggle.SetIsOnWithoutNotify(initial);
    Engine::Ref<Engine::Toggle> shown(toggle);
    // Reads the property anew at each refresh, and does nothing once the reference to the toggle
    // is empty.
    auto refresh = [this, shown, get = entry.getFlag] {
        if (shown) {
            shown->SetIsOnWithoutNotify(get(*this));
        }
    };
    updateStateShown.push_back(std::move(refresh));
    toggle.ValueChanged.Add(*this, [this, set = entry.setFlag](bool on) { set(*this, on); });
}

void CheatMenuBase::AddOptionEnum(const CheatDeclaration& entry) {
    // Read once: the group shows the value it had when it was built, also after a refresh.
    const int64_t built = entry.getChoice(*this);
    Engine::ToggleGroup& group = Widgets().InstantiateToggleGroup(*trans, entry.title);
    // With choices 0, 1 and 2 and a built value of 1, only the second toggle starts on; a value
    // that matches no choice leaves all of them off.
    for (const CheatDeclaration::Choice& choice : entry.choices) {
        Engine::Toggle& toggle = Widgets().InstantiateToggle(group.Owner(), choice.name);
        Engine::Ref<Engine::Toggle> shown(toggle);
        auto refresh = [shown, built, value = choice.value] {
            if (shown) {
                shown->SetIsOnWithoutNotify(value == built);
            }
        };
        // Sets the first state before the group and the handler are attached, so building the menu
        // writes nothing back.
        refresh();
        updateStateShown.push_back(std::move(refresh));
        group.RegisterToggle(toggle);
        toggle.ValueChanged.Add(*this, [this, set = entry.setChoice, value = choice.value](bool on) {
            // A toggle going off writes nothing, so in a move from one choice to another the value
            // comes from the one that went on.
            if (on) {
                set(*this, value);
            }
        });
    }
}

// The field gets no starting value here and registers no refresh action, so UpdateStateShown does
// not touch it.
void CheatMenuBase::AddInput(const CheatDeclaration& entry) {
    Engine::TextField& field = Widgets().InstantiateInputField(*trans, entry.title);
    field.Submitted.Add(*this, [this, set = entry.setText](const std::string& text) { set(*this, text); });
}

}  // namespace Taviq::Kelvor
