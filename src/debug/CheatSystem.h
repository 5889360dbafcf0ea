#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Button;
class Canvas;
class Object;
class Template;
class Text;
class TextField;
class Toggle;
class ToggleGroup;
}  // namespace Engine

namespace Taviq::Kelvor {

class ICheatMenu;

/// The service of the cheat panel for testers: it holds the panel (hidden from the start, and never shown in the
/// game as it ships) and the widget templates that the cheat menus clone for their entries.
class CheatSystem : public Engine::Component, public IInitWithApplicationManager {
public:
    // Places and templates for a tab and a page per menu; the shipped panel lays its pages out by hand.
    Engine::Ref<Engine::Object> ContainerTab;
    Engine::Ref<Engine::Object> ContainerPage;
    const Engine::Template* MenuTab = nullptr;
    const Engine::Template* MenuPage = nullptr;
    // What the menus clone for their entries.
    const Engine::Template* BlueprintTitle = nullptr;
    const Engine::Template* BlueprintButton = nullptr;
    const Engine::Template* BlueprintToggle = nullptr;
    const Engine::Template* BlueprintToggleGroup = nullptr;
    const Engine::Template* BlueprintInputField = nullptr;
    /// The panel's root object.
    Engine::Ref<Engine::Object> root;

    void InitDependencies(ApplicationManager& applicationManager) override;
    /// Hides the panel.
    void Init(ApplicationManager& applicationManager) override;

    // The panel is not offered in this game: showing it and attaching it to a state's canvas do nothing, and
    // hiding acts only on a registered panel, which nothing registers.
    static void AttachToCanvas(Engine::Canvas& canvas);
    static void Show();
    static void Show(std::string_view menuName);
    static void Show(std::type_index menuType);
    static void UpdateStateShownAll();
    static void Hide();
    void ShownToggle(Engine::Toggle& toggle);

    // The widget factory. Each clones its template under `parent`, activates the clone, writes `title` into the
    // clone's first text label and returns the clone's first widget of its kind. A missing template or widget
    // throws `std::runtime_error` naming it.
    Engine::Text& InstantiateTitle(Engine::Object& parent, const std::string& title);
    Engine::Button& InstantiateButton(Engine::Object& parent, const std::string& title);
    Engine::Toggle& InstantiateToggle(Engine::Object& parent, const std::string& title);
    Engine::ToggleGroup& InstantiateToggleGroup(Engine::Object& parent, const std::string& title);
    Engine::TextField& InstantiateInputField(Engine::Object& parent, const std::string& title);

private:
    Engine::Object& Clone(const Engine::Template* blueprint, std::string_view which, Engine::Object& parent, const std::string& title);
    template <class T>
    T& Find(Engine::Object& clone, std::string_view which);

    Engine::Ref<ApplicationManager> applicationManager;
    /// The menus by class, for `Show`; the shipped panel fills none.
    std::unordered_map<std::type_index, Engine::Ref<ICheatMenu>> menus;
};

}  // namespace Taviq::Kelvor
