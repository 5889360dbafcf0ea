/*
 * Joins the save manager's device-wide context with handlers that return finished tasks, so a load
 * or save that waits for them goes straight on.
 */
#include "app/AppConfigManager.h"

#include "app/ApplicationManager.h"

namespace Taviq::Kelvor {

void AppConfigManager::Init(ApplicationManager& applicationManager) {
    // Without a save manager nothing is registered.
    if (auto* saves = applicationManager.Get<SaveManager>()) {
        saves->Register(SaveContext::AppData, *this);
    }
}

Engine::Task<> AppConfigManager::HandleLoad(SaveContext, int, std::shared_ptr<IStorageContainerRead>) {
    return Engine::Task<>::Completed();
}

Engine::Task<> AppConfigManager::HandleSave(SaveContext, int, std::shared_ptr<IStorageContainerWrite>) {
    return Engine::Task<>::Completed();
}

}  // namespace Taviq::Kelvor
