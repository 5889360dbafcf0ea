/*
 * Passes each step of a drive to the listed modules and only then updates the remembered bus and
 * route. While a step runs, readers therefore still get the values from before it. Entries whose
 * module is gone stay listed until the next step sweeps them out.
 */
#include "drive/GameplayManager.h"

#include <algorithm>

namespace Taviq::Kelvor {

void GameplayManager::AddModule(Engine::Ref<IGameplay> module) {
    if (!module || std::ranges::find(modules, module) != modules.end()) {
        return;
    }
    modules.push_back(std::move(module));
}

void GameplayManager::AddModules(std::span<const Engine::Ref<IGameplay>> added) {
    for (const auto& module : added) {
        if (module) {
            modules.push_back(module);
        }
    }
}

void GameplayManager::RaiseEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) {
    // A module destroyed since it joined is dropped, never called; one that joins during the step is called too.
    std::erase_if(modules, [](const Engine::Ref<IGameplay>& module) { return !module; });
    // Indexed, with the reference copied out, because a handler that adds a module may reallocate
    // the vector and would invalidate iterators.
    for (size_t i = 0; i < modules.size(); ++i) {
        if (Engine::Ref<IGameplay> module = modules[i]) {
            module->HandleGameplayEvent(gameplayEvent, bus, route);
        }
    }
    // Done last, so that on Clear the modules can still read the bus and route being dropped.
    switch (gameplayEvent) {
        case GameplayEvent::BusSpawn:
            // An empty bus leaves the remembered one in place.
            if (bus) {
                currentBus = bus;
            }
            break;
        case GameplayEvent::Start:
            if (route) {
                currentRoute = route;
            }
            break;
        case GameplayEvent::Clear:
            currentBus.Reset();
            currentRoute.reset();
            break;
        default:
            break;
    }
}

int GameplayManager::ModuleCount() const {
    return static_cast<int>(std::ranges::count_if(modules, [](const Engine::Ref<IGameplay>& module) { return bool(module); }));
}

}  // namespace Taviq::Kelvor
