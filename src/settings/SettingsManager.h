#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/SaveManager.h"
#include "settings/PresetEngine.h"
#include "settings/SettingsOptionSelector.h"

namespace Taviq::Kelvor {

class IRemoteConfig;
class PlatformSystem;
class PresetEngine;

/// The one ordered list of the game's settings: built when the services are wired, stored as value indices
/// (device-wide options in the application data, company options in the profile), and reachable by option type.
class SettingsManager : public Taviq::Application::NotifyPropertyChangedBase,
                        public IInitWithApplicationManager,
                        public IAsyncSaveLoadHandler {
public:
    [[nodiscard]] const std::vector<std::unique_ptr<SettingsOptionSelector>>& Options() const { return options; }

    /// The option of the first selector whose option is a T; null when there is none.
    template <class T>
    [[nodiscard]] T* GetSettingsOption() const {
        for (const auto& selector : options) {
            if (auto* found = dynamic_cast<T*>(&selector->Option())) {
                return found;
            }
        }
        return nullptr;
    }
    /// The same on the wired manager; null before wiring.
    template <class T>
    [[nodiscard]] static T* GetGloablSettingsOption() {
        auto* manager = Instance();
        return manager != nullptr ? manager->GetSettingsOption<T>() : nullptr;
    }
    [[nodiscard]] static SettingsManager* Instance();

    void UserChangeSettingNext(SettingsOptionSelector& selector) { selector.MoveValue(1); }
    void UserChangeSettingLast(SettingsOptionSelector& selector) { selector.MoveValue(-1); }
    /// Option changes take effect at once through their own apply steps: nothing is left to apply.
    void ApplyAll() {}
    /// Saves the device-wide data, which holds every setting but the company's, without waiting.
    void SaveDeviceSettings();
    /// Resets what an option class holds process-wide to its default.
    template <class T>
    static void ApplyDefault() {
        (void)MakeSettingsOption<T>();
    }

    /// Adds an option at the end of the list; the list is built in its fixed order while the manager is wired.
    SettingsOptionSelector& Add(std::unique_ptr<ISettingsOption> option, SettingsGroup group, SettingsVisibilityFlag visibility);

    /// Device presets: the remote configuration's document, or else the packaged "DeviceOption.json"; then the
    /// platform's visibility rules, and options left with a single value are hidden.
    void ApplyPresetFromSources(const IRemoteConfig* remoteConfig);
    bool ApplyPresetFromRemoteConfig(const IRemoteConfig& remoteConfig);
    bool ApplyPresetFromResources();
    /// Throws `std::runtime_error` for a document that cannot be read.
    void ApplyPreset(const std::string& json);
    /// The device's facts that preset conditions test.
    [[nodiscard]] static PresetProperties GetPresetParams();
    /// The names a preset may give an option: its title, its class name, the full name, and the class name
    /// without "Option" or "SettingsOption".
    [[nodiscard]] static std::vector<std::string> ListOptionMacheStrings(const ISettingsOption& option);
    /// The platform's visibility rules.
    void ApplyFixed();
    /// Whether the options for developers (anti-aliasing, vegetation) are listed.
    bool enableDebugSettings = false;
    /// The packaged preset document, relative to the data folder.
    std::string presetFile = "catalogues/DeviceOption.json";
    bool hasTiltSensor = false;

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

    /// The list in its fixed order; the manager builds it while it is wired.
    void BuildOptions(bool hasCloudSync);

private:
    [[nodiscard]] static bool Stores(SaveContext context, const SettingsOptionSelector& selector);

    std::vector<std::unique_ptr<SettingsOptionSelector>> options;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    Engine::Ref<SaveManager> saveManager;
};

}  // namespace Taviq::Kelvor
