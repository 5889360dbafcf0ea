// The guide's step on screen, against the loading screen that hides it.

#include <gtest/gtest.h>

#include <memory>

#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "career/tutorial/TutorialManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/Instantiator.h"
#include "persistence/Guid.h"
#include "ui/bindings/TutorialBindings.h"

namespace {

using namespace Taviq::Kelvor;
using namespace Taviq::Kelvor::Tutorial;

// Two states that do nothing of their own: one stands for the loading screen, the other for the screen after it.
class Covering final : public GameState {};
// The two need separate types because a switch names its target by type.
class Uncovered final : public GameState {};

template <class T>
std::shared_ptr<const Engine::Template> StateTemplate() {
    // The state component is added whenever the template's builder runs on a new root; the
    // template itself only keeps the recipe.
    return std::make_shared<const Engine::Template>("State", [](Engine::Object& root) { root.AddComponent<T>(); });
}

/// One block of one toaster step, waiting for the Next button.
TutorialDatabase OneToaster() {
    TutorialStep step;
    step.TutorialStepID = Guid::NewGuid();
    step.TriggerCondition = {.Type = ConditionType::InSequence};
    // No test here sends this action, so the step stays current once begun, and only the loading
    // screen decides whether it shows.
    step.ResolveCondition = {.Type = ConditionType::UserAction, .UserAction = UserAction::TutorialNextStep};
    step.Visual = StepVisual::YelkaToaster;
    TutorialBlock block;
    block.TutorialBlockID = Guid::NewGuid();
    block.StartPoint = EGameStateType::MainMenu;
    block.IsSequence = true;
    block.Steps = {step};
    return {{block}, {}};
}

// Puts a real state manager, tutorial manager and toaster binding into one world. The binding's
// object is destroyed and a frame run in TearDown, while the managers and the template it points
// to are still there; members are destroyed only after that.
class GuideStep : public ::testing::Test {
protected:
    void SetUp() override {
        Taviq::Bindings::IstantiatorProxy::Install(std::make_unique<Taviq::Bindings::Instantiator>());  // as start-up does
        world.PersistentScene().CreateObject("Updater").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        Engine::Object& object = world.PersistentScene().CreateObject("GameStateManager", false);
        states = &object.AddComponent<GameStateManager>([](GameStateManager& m) {
            m.gameStates = {{EGameStateType::StartUp, StateTemplate<StateStartUp>()},
                            {EGameStateType::Loading, StateTemplate<Covering>()},
                            {EGameStateType::MainMenu, StateTemplate<Uncovered>()}};
        });
        object.SetActive(true);
        TutorialManager::Services services;
        // Answers MainMenu even while the state manager is in Loading. That matches the block's
        // start point, so the tutorial can begin its step behind the loading screen.
        services.currentState = [] { return EGameStateType::MainMenu; };
        tutorial.InitDependencies(std::move(services));
        Taviq::Bindings::BindBase::SetExternal(tutorial);
        Taviq::Bindings::BindBase::SetExternal(*states);
        Engine::Object& layer = world.PersistentScene().CreateObject("Toaster", false);
        // Visual and prefab are set as the component is added, on a layer that is still inactive.
        // The visual has to equal the step's, YelkaToaster, for this layer to be the one that
        // shows it.
        layer.AddComponent<BindPrefab_TutorialManager_CurrentStep>([this](BindPrefab_TutorialManager_CurrentStep& b) {
            b.visual = StepVisual::YelkaToaster;
            b.prefab = &toaster;
        });
        layer.SetActive(true);
        binding = &layer;
        Frame();
    }
    void TearDown() override {
        binding->Destroy();
        Frame();
        Engine::ResetGlobals();
    }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // The popup is recognised by its name among the layer's children, which is why the template
    // names its root itself.
    [[nodiscard]] bool Shown() const { return binding->FindChild("ToasterPopup") != nullptr; }

    Engine::Template toaster{"ToasterPopup", [](Engine::Object& root) { root.SetName("ToasterPopup"); }};
    Engine::World world;
    GameStateManager* states = nullptr;
    TutorialManager tutorial{OneToaster()};
    Engine::Object* binding = nullptr;
};

TEST_F(GuideStep, AStepBegunBehindTheLoadingScreenShowsAsSoonAsTheScreenIsGone) {
    // Scheduling only asks for the switch; the frame after it carries it out, as the next check
    // confirms.
    states->ScheduleSwitchToState<Covering>();
    Frame();
    ASSERT_EQ(states->GetCurrentEGameStateType(), EGameStateType::Loading);
    tutorial.OnChangedGameState();  // the block starts while the next screen loads
    ASSERT_NE(tutorial.CurrentStep(), nullptr);
    // Two frames give the binding time to show the popup if it wrongly would, so the check below
    // does not pass merely by coming too early.
    Frame();
    Frame();
    EXPECT_FALSE(Shown()) << "nothing shows over the loading screen";
    // From here on the tutorial is not called again, so the popup can only appear if the binding
    // notices by itself that the loading state has ended.
    states->ScheduleSwitchToState<Uncovered>();
    Frame();
    Frame();
    EXPECT_TRUE(Shown()) << "the end of a loading is announced by nobody; the step must not wait for its next change";
}

}  // namespace
