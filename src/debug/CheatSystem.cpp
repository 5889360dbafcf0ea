/*
 * Clones the panel's widget templates for the cheat menus and hides the panel. Each Instantiate
 * method runs the same two steps: Clone places a titled copy under the parent, then Find picks out
 * the component that the caller wants. A missing template or component throws with the template's
 * name, so callers need no check of the returned reference.
 */
#include "debug/CheatSystem.h"

#include <stdexcept>

#include <fmt/format.h>

#include "app/ApplicationManager.h"
#include "debug/CheatMenuBase.h"
#include "engine/assets/Template.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/ToggleGroup.h"

namespace Taviq::Kelvor {
namespace {

/// The panel that `Show` would bring up; the game as it ships registers none.
/// Nothing registers a panel in this game, so `Hide` finds none.
Engine::InstanceSlot<CheatSystem> registered;

}  // namespace

void CheatSystem::InitDependencies(ApplicationManager& /*applicationManager*/) {}

void CheatSystem::Init(ApplicationManager& registry) {
    applicationManager = Engine::Ref<ApplicationManager>(registry);
    // A panel without a root is accepted; there is then nothing to hide.
    if (root) {
        root->SetActive(false);
    }
}

void CheatSystem::AttachToCanvas(Engine::Canvas& /*canvas*/) {}
void CheatSystem::Show() {}
void CheatSystem::Show(std::string_view /*menuName*/) {}
void CheatSystem::Show(std::type_index /*menuType*/) {}
void CheatSystem::UpdateStateShownAll() {}
void CheatSystem::ShownToggle(Engine::Toggle& /*toggle*/) {}

// Static, so it reaches the panel through the slot. It switches off the component's own object,
// whereas Init switches off root.
void CheatSystem::Hide() {
    if (Engine::Ref<CheatSystem> panel = registered.Get()) {
        panel->Owner().SetActive(false);
    }
}

Engine::Object& CheatSystem::Clone(const Engine::Template* blueprint, std::string_view which, Engine::Object& parent,
                                   const std::string& title) {
    if (blueprint == nullptr) {
        throw std::runtime_error(fmt::format("the cheat panel has no {}", which));
    }
    Engine::Object& clone = blueprint->Instantiate(parent);
    // Switched on explicitly, so that the clone of an inactive template becomes active too.
    clone.SetActive(true);
    // A label is optional: without one the title is dropped and the clone is still returned.
    if (auto label = clone.GetComponentInChildren<Engine::Text>(true)) {
        label->SetText(title);
    }
    return clone;
}

// Defined here and not in the header because the methods below are its users; a use from another
// source file would need the definition moved.
template <class T>
T& CheatSystem::Find(Engine::Object& clone, std::string_view which) {
    auto found = clone.GetComponentInChildren<T>(true);
    if (!found) {
        throw std::runtime_error(fmt::format("the cheat panel's {} holds no widget of its kind", which));
    }
    return *found;
}

Engine::Text& CheatSystem::InstantiateTitle(Engine::Object& parent, const std::string& title) {
    // Clone has just written the title into the first text it found, and Find runs the same
    // search, so this returns that label.
    return Find<Engine::Text>(Clone(BlueprintTitle, "BlueprintTitle", parent, title), "BlueprintTitle");
}

Engine::Button& CheatSystem::InstantiateButton(Engine::Object& parent, const std::string& title) {
    return Find<Engine::Button>(Clone(BlueprintButton, "BlueprintButton", parent, title), "BlueprintButton");
}

Engine::Toggle& CheatSystem::InstantiateToggle(Engine::Object& parent, const std::string& title) {
    return Find<Engine::Toggle>(Clone(BlueprintToggle, "BlueprintToggle", parent, title), "BlueprintToggle");
}

Engine::ToggleGroup& CheatSystem::InstantiateToggleGroup(Engine::Object& parent, const std::string& title) {
    return Find<Engine::ToggleGroup>(Clone(BlueprintToggleGroup, "BlueprintToggleGroup", parent, title), "BlueprintToggleGroup");
}

Engine::TextField& CheatSystem::InstantiateInputField(Engine::Object& parent, const std::string& title) {
    return Find<Engine::TextField>(Clone(BlueprintInputField, "BlueprintInputField", parent, title), "BlueprintInputField");
}

}  // namespace Taviq::Kelvor
