#pragma once

#include <memory>
#include <span>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"

namespace Taviq::Kelvor {

/// Tells every module of the drive of each step of it, and remembers the bus and route of the running drive for
/// readers that are not modules.
class GameplayManager : public Application::NotifyPropertyChangedBase {
public:
    /// Appends the module unless it is already listed. A module that is not trackable cannot be listed.
    void AddModule(Engine::Ref<IGameplay> module);
    /// Appends them all, without a duplicate test.
    void AddModules(std::span<const Engine::Ref<IGameplay>> added);
    /// Delivers one step to every living module in joining order, then updates the remembered drive.
    void RaiseEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route);

    [[nodiscard]] const Engine::Ref<Bus>& CurrentBus() const { return currentBus; }
    [[nodiscard]] const std::shared_ptr<BusRoute>& CurrentRoute() const { return currentRoute; }
    /// Living modules, counted as often as they are listed.
    [[nodiscard]] int ModuleCount() const;

private:
    std::vector<Engine::Ref<IGameplay>> modules;
    Engine::Ref<Bus> currentBus;
    std::shared_ptr<BusRoute> currentRoute;
};

}  // namespace Taviq::Kelvor
