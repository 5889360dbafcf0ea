#pragma once

#include <memory>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/SaveManager.h"
#include "settings/SettingsOptionSelector.h"

namespace Taviq::Kelvor {

class PlatformSystem;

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
    /// Resets what an option class holds process-wide to its default.
    template <class T>
    static void ApplyDefault() {
        (void)MakeSettingsOption<T>();
    }

    /// Adds an option at the end of the list; the list is built in its fixed order while the manager is wired.
    SettingsOptionSelector& Add(std::unique_ptr<ISettingsOption> option, SettingsGroup group, SettingsVisibilityFlag visibility);

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    void BuildOptions(bool hasCloudSync);
    [[nodiscard]] static bool Stores(SaveContext context, const SettingsOptionSelector& selector);

    std::vector<std::unique_ptr<SettingsOptionSelector>> options;
};

}  // namespace Taviq::Kelvor
