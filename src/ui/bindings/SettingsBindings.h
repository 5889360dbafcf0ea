#pragma once

#include <string>
#include <vector>

#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "settings/SettingsOptionSelector.h"

namespace Taviq::Kelvor {

class SettingsManager;
class StateSettings;

/// Back to the screen the settings were opened from: the company selection or the main menu.
class BindButton_SettingsMenu_Back final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateSettings> state;
};

/// One row per listed setting, in the manager's order: those shown and flagged for this screen. Opened from the
/// company selection, the screen lists what belongs to the device alone.
class BindList_SettingsManager_SettingsOptionSelector final : public Bindings::BindList<SettingsOptionSelector*> {
public:
    SettingsVisibilityFlag visibilityFlagFilter = SettingsVisibilityFlag::MainMenu;

    /// Whether `selector` has a row under `filter`.
    [[nodiscard]] static bool Listed(const SettingsOptionSelector& selector, SettingsVisibilityFlag filter);

protected:
    void Bindings() override;
    std::vector<SettingsOptionSelector*> List() override;
    /// Also names the row's step buttons after the setting ("MusicVolumeNext"), so that each can be found.
    void InitInstance(Engine::Object& instance, SettingsOptionSelector* const& selector) override;

private:
    [[nodiscard]] SettingsVisibilityFlag Filter() const;

    SettingsManager* manager = nullptr;  // a service that outlives the screens
};

/// A row's step button: the next value, or with `moveValueNext` off the one before; both wrap round.
class BindButton_SettingsOptionSelector final : public Bindings::BindButton {
public:
    bool moveValueNext = true;

protected:
    void BindData() override;
    void Bindings() override;
    void OnClick() override;

private:
    SettingsOptionSelector* selector = nullptr;
    SettingsManager* manager = nullptr;
};

/// The row's title, description or value, as the option gives it in the player's language.
class BindText_SettingsOptionSelector : public Bindings::BindTMPText {
public:
    enum class Part { Title, Description, Value };

protected:
    explicit BindText_SettingsOptionSelector(Part part) : part(part) {}
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    Part part;
    SettingsOptionSelector* selector = nullptr;
};

class BindText_SettingsOptionSelector_Title final : public BindText_SettingsOptionSelector {
public:
    BindText_SettingsOptionSelector_Title() : BindText_SettingsOptionSelector(Part::Title) {}
};

class BindText_SettingsOptionSelector_Description final : public BindText_SettingsOptionSelector {
public:
    BindText_SettingsOptionSelector_Description() : BindText_SettingsOptionSelector(Part::Description) {}
};

class BindText_SettingsOptionSelector_Value final : public BindText_SettingsOptionSelector {
public:
    BindText_SettingsOptionSelector_Value() : BindText_SettingsOptionSelector(Part::Value) {}
};

/// An on/off row's switch: at the option's index; the steps move it, the slider itself changes nothing.
class BindToggle_SettingsOptionSelector final : public Bindings::BindSlider {
protected:
    void BindData() override;
    void Bindings() override;
    float Value() override;
    void SetValue(float) override {}
    float MinValue() override { return 0.0f; }
    float MaxValue() override { return 1.0f; }

private:
    SettingsOptionSelector* selector = nullptr;
};

/// Shown for an on-or-off setting (the switch), hidden for the others (with `invert`: the value text).
class BindActive_SettingsOptionSelector_IsBinary final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    SettingsOptionSelector* selector = nullptr;
};

/// Saves and reports the device's settings when its object is hidden: the drive's pause menu and the main menu's
/// tabs change settings outside the settings screen, whose exit would do so.
class SaveSettingsWhenHidden final : public Engine::Component {
protected:
    void OnEnable() override { shown = true; }
    void OnDisable() override;

private:
    bool shown = false;
};

}  // namespace Taviq::Kelvor
