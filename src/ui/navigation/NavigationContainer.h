#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"
#include "ui/navigation/Navigation.h"

namespace Engine {
class Button;
}

namespace Orbin::Input {

/// A navigation root: it knows where the focus starts, can remember where it was, has a back button, and switches
/// its controls off while another root has the focus. Roots must not be nested: switching the outer one off would
/// switch the inner one's controls off too.
class NavigationContainer : public Engine::Component, public INavigationContainer {
public:
    enum class ZOrderDef {
        Custom = 0,
        Map = 20,
        GameMenu = 40,
        Quest = 60,
        InGameTutorial = 80,
        Menu = 100,
        MenuTutorial = 120,
        Popup = 200
    };

    bool autoRegister = true;
    /// Candidates for the first selection, in order of preference; a list stands for its first entry.
    std::vector<Engine::Ref<Engine::Object>> firstSelected;
    /// On regaining the focus, go back once to the last selection, unless that was the back button.
    bool restoreLastSelected = false;
    /// Hidden, forget the last selection: a menu opened afresh each time (the pause menu) starts on its first one
    /// again, while a popup over it still gives the focus back where it was.
    bool forgetWhenHidden = false;
    Engine::Ref<Engine::Button> backButton;
    /// A panel that the root opens over its own controls, and the control of the root that opens it.
    struct ClosingPanel {
        Engine::Ref<Engine::Object> panel;
        Engine::Ref<Engine::Object> opener;
    };
    /// While one of these panels shows, going back closes it instead of pressing the back button, which may leave
    /// the screen or the game.
    std::vector<ClosingPanel> closesFirst;
    int CustomZOrder = 0;

    /// Takes the number of a preset; `Custom` keeps `CustomZOrder`.
    void SetZOrder(ZOrderDef preset);
    [[nodiscard]] bool NavigationDisabled() const { return navigationDisabled; }
    void InsertFirstSelection(Engine::Object& object, int index);
    /// Registers with the manager or leaves it.
    void SetActive(bool state);
    /// What going back acts on, for the back hint to name: the opener of the first panel of `closesFirst` that
    /// shows, else the back button's object; empty with neither.
    [[nodiscard]] Engine::Ref<Engine::Object> BackTarget() const;

    // INavigationContainer
    [[nodiscard]] std::string Name() const override { return Owner().Name(); }
    [[nodiscard]] int ZOrderValue() const override { return CustomZOrder; }
    [[nodiscard]] bool IsActiveAndEnabled() const override { return IsAlive() && Owner().ActiveInHierarchy(); }
    [[nodiscard]] bool HasNoSelection() const override { return false; }
    [[nodiscard]] Engine::Object* GetEntrySelection() override;
    void UpdateLastSelected(Engine::Object* selected) override;
    void SetEnableNavigation(bool state) override;
    bool Back() override;

    [[nodiscard]] Engine::Object* GetFirstSelected();
    /// While held off, holds off what shows or is switched on below since.
    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct NavOverride {
        Engine::Ref<Engine::Selectable> Selectable;
        bool Interactable = true;
    };
    /// Remembers and switches off every control below that is not remembered yet, and holds off again one that its
    /// screen switched on meanwhile, to be switched on when the root has the focus back.
    void Refresh();

    Engine::Ref<Engine::Object> lastSelected;
    bool navigationDisabled = false;
    std::vector<NavOverride> navOverrides;
};

/// Offers its own object as a first selection of the nearest root on it or above it, at `index` of the root's
/// candidates. An index beyond the candidates inserts nothing.
class NavigationContainerFirstSelection : public Engine::Component {
public:
    int index = 0;

protected:
    void Awake() override;
};

}  // namespace Orbin::Input
