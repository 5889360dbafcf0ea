#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "framework/binding/PlaybackBindings.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class BusManager;
class GameState;
class MainMenuSubmenu;
class RouteManager;
class StateMainMenu;
class UnlockManager;

/// The main-menu state from the data context, followed while enabled.
class MainMenuStateBinding {
protected:
    void FindState(const Engine::Component& binding);
    Engine::Ref<StateMainMenu> state;
};

/// "New" badge of a menu entry: shown while something of its kind has been unlocked and not yet looked at.
class BindActive_MainMenu_NewContent final : public Bindings::BindActive {
public:
    enum class SubMenu { Bus = 0, Route = 1, District = 2 };
    SubMenu subMenu = SubMenu::Bus;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    UnlockManager* unlocks = nullptr;  // services outlive the screens
    RouteManager* routes = nullptr;
};

/// Whether the drive button can start a drive: an active bus and an active route the player may start.
class QuickDriveRule {
protected:
    [[nodiscard]] bool CanDrive() const;
    BusManager* buses = nullptr;  // services outlive the screens
    RouteManager* routes = nullptr;
};

class BindActive_MainMenu_QuickDrive final : public Bindings::BindActive, QuickDriveRule {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override { return CanDrive(); }
};

class BindInteractable_MainMenu_QuickDrive final : public Bindings::BindInteractable, QuickDriveRule {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsInteractable() override { return CanDrive(); }
};

/// The hint shown when there is no route the player can drive.
class BindActive_NoDriveableRoute final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    RouteManager* routes = nullptr;
};

/// Shown while the chosen time of day is `Order`.
class BindActive_MainMenu_TimeOfDay final : public Bindings::BindActive, MainMenuStateBinding {
public:
    int32_t Order = 0;

protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsVisible() override;
};

/// The name of the chosen time of day.
class BindText_MainMenu_TimeOfDay final : public Bindings::BindTMPText, MainMenuStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    std::string LocalizedText() override;
};

/// The button that hides the menu is shown while the menu is.
class BindActive_MainMenu_ToggleUIButton final : public Bindings::BindActive, MainMenuStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsVisible() override;
};

/// The menu's panels slide in while the menu is shown (and when no main menu is found), and out when the player hides
/// it to look at the town.
class BindAnim_MainMenu_SlideInUI final : public Bindings::BindAnimation, MainMenuStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsVisible() override;
};

class MainMenuButton : public Bindings::BindButton, protected MainMenuStateBinding {
protected:
    void BindData() override { FindState(*this); }
};

class BindButton_MainMenu_ToggleMenuUI final : public MainMenuButton {
protected:
    void OnClick() override;
};

class BindButton_MainMenu_TimeOfDayToggle final : public MainMenuButton {
protected:
    void OnClick() override;
};

/// Cycles the active route forwards, or backwards with `previous`.
class BindButton_MainMenu_SetNextRouteActive final : public MainMenuButton {
public:
    bool previous = false;

protected:
    void OnClick() override;
};

class BindButton_MainMenu_StartQuickDrive final : public MainMenuButton {
protected:
    void OnClick() override;
};

/// Shows and hides the statistics panel.
class BindButton_MainMenu_Statistics final : public MainMenuButton {
protected:
    void OnClick() override;
};

/// The mark of a menu entry while the focus is on it: shown when the screen's state last saw this binding's object
/// selected.
class BindActive_MainMenu_SelectedMenu final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    Engine::Ref<GameState> state;
};

/// The submenu's page switch from the data context.
class MainMenuSubmenuButton : public Bindings::BindButton {
protected:
    void BindData() override;
    Engine::Ref<MainMenuSubmenu> submenu;
};

class BindButton_MainMenuSubmenu_Settings final : public MainMenuSubmenuButton {
protected:
    void OnClick() override;
};

class BindButton_MainMenuSubmenu_Credits final : public MainMenuSubmenuButton {
protected:
    void OnClick() override;
};

class BindButton_MainMenuSubmenu_Privacy final : public MainMenuSubmenuButton {
protected:
    void OnClick() override;
};

}  // namespace Taviq::Kelvor
