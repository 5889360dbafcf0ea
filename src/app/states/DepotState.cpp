#include "app/states/DepotState.h"

#include "app/ApplicationManager.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/scene/World.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor {

void DepotState::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    profileSlots = registry.Get<ProfileSlotManager>();
    company = registry.Get<CompanyManager>();
    buses = registry.Get<BusManager>();
    unlocks = registry.Get<UnlockManager>();
    tracker = registry.Get<GameProgressionTracker>();
    popups = registry.Get<PopupManager>();
    routes = registry.Get<RouteManager>();
    actions = registry.Get<UserActionManager>();
}

void DepotState::UseDepotCamera(Engine::World& world, std::string_view camera, Engine::RectTransform* viewport) {
    for (std::string_view name : {GarageCamera, CompanyCamera}) {
        if (auto object = world.FindObject(name)) {
            object->SetActive(name == camera);
            if (name == camera && viewport != nullptr) {
                if (auto limit = object->GetComponent<UILimitCameraViewRect>()) {
                    limit->SetUIElement(viewport);
                }
            }
        }
    }
}

void DepotState::ShowYard(std::string_view camera) { UseDepotCamera(GetWorld(), camera, UIContainerViewPortSize.Get()); }

}  // namespace Taviq::Kelvor
