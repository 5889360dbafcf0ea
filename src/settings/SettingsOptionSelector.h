#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <boost/describe/enum.hpp>

#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "settings/SettingsOption.h"

namespace Taviq::Kelvor {

/// The settings page an option belongs to. `Company` options are stored with the profile.
enum class SettingsGroup : int32_t { Gameplay = 0, Visual = 1, Audio = 2, Company = 3, App = 4, Misc = 5 };
BOOST_DESCRIBE_ENUM(SettingsGroup, Gameplay, Visual, Audio, Company, App, Misc)

/// On which screens an option is listed (bits).
enum class SettingsVisibilityFlag : int32_t { Invalid = 0, CompanyCreation = 1, MainMenu = 2, Ingame = 4, ProfileSelection = 8, All = -1 };

class PresetEngine;
class SettingsOptionSelector;

/// Ties a selector to another: `CanUpdate` is asked before a user step, `ForceUpdate` runs after every change.
struct SettingsLink {
    Engine::Ref<SettingsOptionSelector> LinkedOption;
    std::function<bool(SettingsOptionSelector& linked)> CanUpdate;
    std::function<void(SettingsOptionSelector& self, SettingsOptionSelector& linked)> ForceUpdate;
};

/// An option as the settings screen and the device presets see it: its page, where it is listed, whether it is
/// shown, and a preset's default and value-count limit. Announces "Apply", "MoveValue" and "SetValue".
class SettingsOptionSelector : public Taviq::Application::NotifyPropertyChangedBase {
public:
    SettingsOptionSelector(std::unique_ptr<ISettingsOption> option, SettingsGroup group, SettingsVisibilityFlag visibility);

    [[nodiscard]] ISettingsOption& Option() const { return *option; }
    SettingsGroup Group;
    SettingsVisibilityFlag VisibilityFlag;
    bool Visbile = true;
    std::optional<int32_t> DefaultValueOverride;
    /// A positive limit is a number of values; zero or less removes values from the end.
    std::optional<int32_t> ValueCountLimit;

    [[nodiscard]] int32_t ValueIndex() const { return option->CurrentValue(); }
    /// At least 1.
    [[nodiscard]] int32_t ValueCount() const;
    [[nodiscard]] int32_t DefaultValueIndex() const { return DefaultValueOverride.value_or(option->DefaultValueIndex()); }

    void Link(SettingsLink link) { linkedOption = std::move(link); }
    /// Applies the current value again.
    void Apply();
    /// One user step, wrapping round at both ends.
    void MoveValue(int32_t step);
    /// Wraps `index` into [0, value count).
    void ApplyLimit(int32_t& index) const;
    /// Sets the value as given, unwrapped.
    void SetValue(int32_t value);
    /// Takes the preset entry of `target`: a fixed value, or a default (taken at once while the option still shows
    /// its own) and a limit (which wraps the current value), and whether it is listed.
    void ApplyPreset(const std::string& target, const PresetEngine& engine);

private:
    void ForceLinked();

    std::unique_ptr<ISettingsOption> option;
    std::optional<SettingsLink> linkedOption;
};

}  // namespace Taviq::Kelvor
