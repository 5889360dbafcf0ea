/*
 * Checks how the gameplay manager passes events to its modules and when it takes and drops the
 * route. A recorder joins as a module, writes down the events it hears and looks back into the
 * manager while the event is still being delivered, which makes the order of delivery and
 * bookkeeping visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drive/GameplayManager.h"
#include "routes/BusRoute.h"

namespace {

using namespace Taviq::Kelvor;

/// Records every step it hears, and what the manager remembered while it heard it.
class Recorder : public Engine::Trackable, public IGameplay {
public:
    explicit Recorder(GameplayManager& manager) : manager(manager) {}
    // The event is written down before the hook runs, so a hook that changes the manager's modules
    // does so in the middle of a delivery that this recorder has already noted.
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute> route) override {
        heard.push_back(gameplayEvent);
        routeWhileHeard = manager.CurrentRoute();
        routePassed = route;
        if (onHear) {
            onHear();
        }
    }
    // Held by reference and read on every event, so the manager must outlive its recorders' last
    // event.
    GameplayManager& manager;
    std::vector<GameplayEvent> heard;
    std::shared_ptr<BusRoute> routeWhileHeard;
    std::shared_ptr<BusRoute> routePassed;
    std::function<void()> onHear;
};

TEST(GameplayManager, AddModuleKeepsOneEntryButAddModulesDoesNotTest) {
    GameplayManager manager;
    Recorder module(manager);
    manager.AddModule(Engine::Ref<IGameplay>(module));
    manager.AddModule(Engine::Ref<IGameplay>(module));
    EXPECT_EQ(manager.ModuleCount(), 1);
    std::vector<Engine::Ref<IGameplay>> again{Engine::Ref<IGameplay>(module)};
    manager.AddModules(again);
    manager.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    // One event is heard twice: once for the entry AddModule kept single, and once for the one
    // AddModules appended unchecked.
    EXPECT_EQ(module.heard.size(), 2u);
}

TEST(GameplayManager, RemembersTheRouteOnlyAfterStartIsDeliveredAndForgetsItOnClear) {
    GameplayManager manager;
    Recorder module(manager);
    manager.AddModule(Engine::Ref<IGameplay>(module));
    auto route = std::make_shared<BusRoute>();

    manager.RaiseEvent(GameplayEvent::BusSpawn, {}, route);
    EXPECT_EQ(module.routePassed, route);
    EXPECT_EQ(manager.CurrentRoute(), nullptr) << "only Start takes the route";

    manager.RaiseEvent(GameplayEvent::Start, {}, route);
    EXPECT_EQ(module.routeWhileHeard, nullptr) << "modules hear Start before the manager takes the route";
    EXPECT_EQ(manager.CurrentRoute(), route);

    manager.RaiseEvent(GameplayEvent::Start, {}, nullptr);
    EXPECT_EQ(manager.CurrentRoute(), route) << "a Start without a route keeps the previous one";

    manager.RaiseEvent(GameplayEvent::Clear, {}, nullptr);
    EXPECT_EQ(manager.CurrentRoute(), nullptr);
    EXPECT_FALSE(manager.CurrentBus());
}

TEST(GameplayManager, ADestroyedModuleIsDroppedAndOneJoiningDuringAStepHearsIt) {
    GameplayManager manager;
    auto doomed = std::make_unique<Recorder>(manager);
    Recorder first(manager);
    Recorder late(manager);
    manager.AddModule(Engine::Ref<IGameplay>(first));
    manager.AddModule(Engine::Ref<IGameplay>(*doomed));
    // The list of modules grows while the manager is walking it, and the newcomer must still get
    // the running event.
    first.onHear = [&] { manager.AddModule(Engine::Ref<IGameplay>(late)); };
    // Destroyed after joining and before the event, so the manager holds a reference to something
    // gone. The final count of 2 is the first recorder and the late one.
    doomed.reset();

    manager.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(late.heard.size(), 1u);
    EXPECT_EQ(manager.ModuleCount(), 2);
}

}  // namespace
