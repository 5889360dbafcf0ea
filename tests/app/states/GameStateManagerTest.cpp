// The game-state manager over its list of state templates.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

// Each state class gets its own template, whose builder puts that one component on the root object
// when the template is instantiated.
template <class T>
std::shared_ptr<const Engine::Template> StateTemplate() {
    return std::make_shared<const Engine::Template>("State", [](Engine::Object& root) { root.AddComponent<T>(); });
}

class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<Engine::World>();
        // The object is created inactive and switched on only after the component has its list, so
        // the manager never wakes up with an empty one.
        Engine::Object& object = world->PersistentScene().CreateObject("GameStateManager", false);
        manager = Engine::Ref<GameStateManager>(object.AddComponent<GameStateManager>([](GameStateManager& m) {
            // The order of the entries matters: MainMenu appears twice with different classes, and
            // the tests rely on StateQuests being the later one.
            m.gameStates = {{EGameStateType::StartUp, StateTemplate<StateStartUp>()},
                            {EGameStateType::MainMenu, StateTemplate<StateMainMenu>()},
                            {EGameStateType::MainMenu, StateTemplate<StateQuests>()}};
        }));
        object.SetActive(true);
    }
    // The world goes first, and the manager component with it, before the globals are reset.
    void TearDown() override {
        world.reset();
        Engine::ResetGlobals();
    }
    std::unique_ptr<Engine::World> world;
    Engine::Ref<GameStateManager> manager;
};

TEST_F(Manager, TheFirstEntryOfATypeWinsAndTheLaterDuplicateIsReported) {
    // 2 is the zero-based position of the StateQuests entry in the list.
    EXPECT_EQ(manager->DuplicateEntry(), 2);
    EXPECT_TRUE(manager->HasState(EGameStateType::MainMenu));
    EXPECT_FALSE(manager->HasState(EGameStateType::Settings));
    // The two directions are not symmetric: MainMenu leads to StateMainMenu alone, while
    // StateQuests still resolves back to MainMenu. A class that was not listed resolves to None
    // and does not throw.
    EXPECT_EQ(manager->GetStateType(EGameStateType::MainMenu), std::type_index(typeid(StateMainMenu)));
    EXPECT_EQ(manager->ResolveTypeToEGameState(std::type_index(typeid(StateQuests))), EGameStateType::MainMenu);
    EXPECT_EQ(manager->ResolveTypeToEGameState(std::type_index(typeid(StateSettings))), EGameStateType::None);
    EXPECT_NE(manager->GetState<StateQuests>(), nullptr) << "both states are registered";
    // A try block is used so that the message can be compared too; FAIL is reached only when
    // nothing was thrown.
    try {
        (void)manager->GetStateType(EGameStateType::Settings);
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "The target state Settings could not be found!");
    }
}

TEST_F(Manager, TheFirstTickEntersStartUpAndAnnouncesItWithNoPreviousState) {
    std::vector<std::pair<GameState*, GameState*>> heard;
    // The listener has to be added before the first tick, or the announcement of StartUp would be
    // missed.
    manager->OnChangedGameState.Add(*manager, [&](GameState* from, GameState* to) { heard.emplace_back(from, to); });
    // Activating the object in SetUp enters no state; that waits for the tick.
    EXPECT_EQ(manager->GetCurrentEGameStateType(), EGameStateType::None);
    world->Tick(1.0f / 60.0f);
    // This has to stop the test on failure, because the next lines read the first element.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, nullptr);
    EXPECT_EQ(heard[0].second, manager->GetState<StateStartUp>());
    EXPECT_EQ(manager->GetCurrentEGameStateType(), EGameStateType::StartUp);
    EXPECT_TRUE(manager->GetState<StateStartUp>()->Owner().ActiveSelf());
    EXPECT_FALSE(manager->GetState<StateMainMenu>()->Owner().ActiveSelf()) << "a state's object is active only while it is current";
}

}  // namespace
