#pragma once

#include "app/IInitWithApplicationManager.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

/// Holds application-wide configuration in the device-wide save file. It has no keys yet: its handlers read and
/// write nothing. The registry does not create it.
class AppConfigManager : public Engine::Trackable, public IInitWithApplicationManager, public IAsyncSaveLoadHandler {
public:
    void InitDependencies(ApplicationManager&) override {}
    /// Registers with the save manager for the device-wide context.
    void Init(ApplicationManager& applicationManager) override;

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;
};

}  // namespace Taviq::Kelvor
