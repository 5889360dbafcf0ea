#include "content/Services.h"

#include "app/loading/LoadingManager.h"
#include "app/platform/PlatformSystem.h"
#include "content/GameStates.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

void RegisterServices() {
    Engine::Assets::RegisterTemplate("PlatformSystem", [](Engine::Object& root) {
        root.SetName("PlatformSystem");
        root.AddComponent<PlatformSystem>();
    });
    Engine::Assets::RegisterTemplate("LoadingManager", [](Engine::Object& root) {
        root.SetName("LoadingManager");
        root.AddComponent<LoadingManager>();
    });
    Engine::Assets::RegisterTemplate("GameStateManager", BuildGameStateManager);
}

}  // namespace Taviq::Kelvor::Content
