/*
 * Checks the Animator by running a small two-layer state machine on the fixture's figure and
 * reading the door's angle, the state names and the events that arrive. The Doors layer moves
 * between Closed, Open, Walk and End by parameters, a trigger and an exit time, while the Lamp
 * layer loops beside it. Tests set parameters or call the animator and then run frames of 0.05 s,
 * in which the change takes effect. Expected angles follow from the time played, as the clips are
 * linear and last one second.
 */
#include "AnimationFixture.h"
#include "engine/animation/Animator.h"

namespace {

using Engine::Animator;
using Engine::AnimatorCondition;
using Engine::AnimatorController;
using Engine::AnimatorLayer;
using Engine::AnimatorState;
using Engine::ConditionMode;
using Engine::ParameterType;

/// Counts how often its group or state is entered, and picks an idle variant as it goes in.
class PickIdle : public Engine::AnimatorBehaviour {
public:
    int entered = 0;
    int left = 0;
    void OnEnter(Animator& animator) override {
        ++entered;
        // Setting a parameter on entry leaves a trace: a test that clears IdleIndex sees 3 again
        // once the group has been entered anew.
        animator.SetInt("IdleIndex", 3);
    }
    void OnExit(Animator&) override { ++left; }
};

class AnimatorTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        log->Listen("HandleAnimationEvent");
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters = {{"DoorOpen", ParameterType::Bool, 0.0f},
                                  {"RouteEnd", ParameterType::Trigger, 0.0f},
                                  {"IdleIndex", ParameterType::Int, 0.0f},
                                  {"Speed", ParameterType::Float, 0.0f}};
        AnimatorLayer doors;
        doors.name = "Doors";
        // Closed and Open share the group Rest; Walk and End have none. Going between the first
        // two stays inside the group, while a trip to Walk or End leaves it, and the counts in
        // PickIdle show the difference.
        AnimatorState closed{"Closed", Swing("closed", 0.0f, 0.0f), 1.0f, "Rest", {}, {}, ""};
        closed.transitions.push_back({"Open", {{"DoorOpen", ConditionMode::If, 0.0f}}, std::nullopt, 0.5f});
        closed.transitions.push_back({"Walk", {{"Speed", ConditionMode::Greater, 1.0f}}, std::nullopt, 0.0f});
        AnimatorState open{"Open", Swing("open", 90.0f, 90.0f, "OpenBusDoorsDone"), 1.0f, "Rest", {}, {}, ""};
        open.transitions.push_back({"Closed", {{"DoorOpen", ConditionMode::IfNot, 0.0f}}, std::nullopt, 0.0f});
        AnimatorState walk{"Walk", nullptr, 1.0f, "", {}, {}, ""};
        walk.transitions.push_back({"Closed", {{"Speed", ConditionMode::Less, 1.0f}}, std::nullopt, 0.0f});
        AnimatorState end{"End", Swing("end", 0.0f, -30.0f, "reachedRouteEnd"), 1.0f, "", {}, {}, ""};
        // With no conditions the exit time decides alone: at 1.0 the clip has played through once
        // and reached the event at its end.
        end.transitions.push_back({"Closed", {}, 1.0f, 0.0f});
        doors.states = {closed, open, walk, end};
        doors.entry = "Closed";
        doors.fromAnyState.push_back({"End", {{"RouteEnd", ConditionMode::If, 0.0f}}, std::nullopt, 0.0f});
        doors.groupBehaviours["Rest"] = {idle};
        controller->layers.push_back(doors);

        AnimatorLayer lamp;
        lamp.name = "Lamp";
        auto blink = std::make_shared<Engine::Clip>();
        blink->wrap = Engine::WrapMode::Loop;
        blink->curves.push_back({"", Engine::Channel::Value, "Glow", Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}})});
        blink->curves.push_back({"Body", Engine::Channel::ScaleY, "", Engine::Maths::Curve::Linear({{0.0f, 1.0f}, {1.0f, 2.0f}})});
        lamp.states = {{"Blink", blink, 1.0f, "", {}, {}, ""}};
        controller->layers.push_back(lamp);

        animator = &figure->AddComponent<Animator>([&](Animator& a) { a.SetController(controller); });
    }

    std::shared_ptr<PickIdle> idle = std::make_shared<PickIdle>();
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ABoolCrossFadesAndEventsArriveByName) {
    Run(0.2f);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    animator->SetBool("DoorOpen", true);
    Frame();  // the transition starts
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentState(), "Open");
    // Five frames put the 0.5 s fade at 0.25 s, so the door stands midway between 0 and 90
    // degrees. One frame more or less would be 9 degrees off, beyond the tolerance.
    Run(0.25f);
    EXPECT_NEAR(DoorYaw(), 45.0f, 5.0f) << "half way through the fade";
    Run(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(DoorYaw(), 90.0f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(log->seen, std::vector<std::string>{"HandleAnimationEvent:OpenBusDoorsDone"});
    animator->SetBool("DoorOpen", false);
    Run(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_NEAR(DoorYaw(), 0.0f, 0.01f);
    EXPECT_EQ(idle->entered, 1) << "moving within its group does not enter it again";
}

TEST_F(AnimatorTest, TriggersAreUsedUpAndExitTimesReturn) {
    Run(0.1f);
    animator->SetTrigger("RouteEnd");
    Frame();
    EXPECT_EQ(animator->CurrentState(), "End");
    Run(0.5f);
    // Half of the swing to -30 degrees is -15, and angles are read back between 0 and 360.
    EXPECT_NEAR(DoorYaw(), 360.0f - 15.0f, 1.0f);
    // After 1.1 s End has passed both its event and its exit time. Were the trigger still set, the
    // transition from any state would lead back to End instead of leaving the layer in Closed.
    Run(0.6f);
    EXPECT_EQ(log->seen, std::vector<std::string>{"HandleAnimationEvent:reachedRouteEnd"});
    EXPECT_EQ(animator->CurrentState(), "Closed") << "the trigger was used up, and the exit time took it back";
    EXPECT_EQ(idle->entered, 2);
    EXPECT_EQ(idle->left, 1);
}

/// Answers an event by sending the animator elsewhere, as the drive does when a camera move ends.
class Director : public Engine::Component {
public:
    Animator* animator = nullptr;

protected:
    void Awake() override {
        OnMessage("HandleAnimationEvent", [this](const std::any&) { animator->Play("Open"); });
    }
};

// The event at the end of End falls due together with the exit to Closed, and the jump to Open has
// to win. Going by way of Closed would also lead to Open, but through a 0.5 s fade that would
// still be running after 1.2 s; hence the check that no transition is under way.
TEST_F(AnimatorTest, AnEventMaySendTheAnimatorElsewhere) {
    figure->AddComponent<Director>([&](Director& d) { d.animator = animator; });
    animator->SetBool("DoorOpen", true);  // so that Open stays
    animator->SetTrigger("RouteEnd");
    Run(1.2f);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(DoorYaw(), 90.0f, 0.01f);
    EXPECT_LT(animator->NormalizedTime(), 0.5f) << "the new state runs from its own start";
}

TEST_F(AnimatorTest, EventsFireWithoutGameTimeOnRealTime) {
    animator->useRealTime = true;
    // Scaled time stands still, so the swing and its event have to come from the real length of
    // the frames.
    Engine::Time::SetScale(0.0f);
    animator->SetTrigger("RouteEnd");
    Run(1.3f);
    EXPECT_EQ(log->seen, std::vector<std::string>{"HandleAnimationEvent:reachedRouteEnd"});
    Engine::Time::SetScale(1.0f);
}

TEST_F(AnimatorTest, EntryBehavioursNumbersAndLayersWork) {
    Frame();
    EXPECT_EQ(idle->entered, 1);
    EXPECT_EQ(animator->GetInt("IdleIndex"), 3);
    // Cleared so that the second entry must write the 3 again for the later check to pass.
    animator->SetInt("IdleIndex", 0);
    animator->SetFloat("Speed", 2.0f);
    Frame();
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_EQ(idle->left, 1);
    animator->SetFloat("Speed", 0.5f);
    Frame();
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_EQ(idle->entered, 2);
    EXPECT_EQ(animator->GetInt("IdleIndex"), 3);

    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(1), "Blink");
    // Thirteen frames make about 0.65 s, and Glow climbs from 0 to 1 in a second.
    float glow = animator->Value("Glow");
    EXPECT_GT(glow, 0.4f);
    EXPECT_LT(glow, 0.8f);
    EXPECT_NEAR(figure->FindChild("Body")->GetTransform().LocalScale().y, 1.0f + glow, 1e-4f) << "the second layer runs alongside";
}

TEST_F(AnimatorTest, CrossFadeByCodeAndMistakesAreReported) {
    Frame();
    animator->CrossFade("End", 0.0f);
    Frame();
    EXPECT_EQ(animator->CurrentState(), "End");
    EXPECT_NEAR(DoorYaw(), 360.0f - 1.5f, 0.01f) << "at once, and running";
    EXPECT_TRUE(animator->HasParameter("DoorOpen"));
    EXPECT_FALSE(animator->HasParameter("DriverDoor_OpenClose"));

    // Neither call may count as an error: the first names a missing parameter, the second writes
    // an int to a bool. Fading to an unknown state further down is one, and the current state has
    // to stay.
    animator->SetBool("DriverDoor_OpenClose", true);
    animator->SetInt("DoorOpen", 1);
    EXPECT_FALSE(animator->GetBool("DoorOpen")) << "a parameter of another type is left alone";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0) << "a missing parameter is a warning";
    animator->CrossFade("Nowhere", 0.2f);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_EQ(animator->CurrentState(), "End");
}

TEST_F(AnimatorTest, EnablingStartsAgainAtTheEntryAndKeepsParameters) {
    animator->SetFloat("Speed", 2.0f);
    Run(0.2f);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    animator->SetEnabled(false);
    Frame();
    // Parameters can be set while the animator is disabled. Resuming in Walk, Speed 0 would lead
    // to Closed; starting at the entry, which is Closed itself, DoorOpen leads on to Open within
    // one frame.
    animator->SetFloat("Speed", 0.0f);
    animator->SetBool("DoorOpen", true);
    animator->SetEnabled(true);
    Frame();
    EXPECT_TRUE(animator->GetBool("DoorOpen"));
    EXPECT_EQ(animator->CurrentState(), "Open") << "from the entry state, straight on to where the parameters lead";
}

/// Picks where figures start their idle, as a group of idle states is entered.
class StartHalfWay : public Engine::AnimatorBehaviour {
public:
    void OnEnter(Animator& animator) override { animator.SetFloat("FrameOffset", 0.5f); }
};

TEST_F(AnimationTest, AnEntryBehaviourSetsWhereTheStateStarts) {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"FrameOffset", ParameterType::Float, 0.0f}};
    AnimatorLayer layer;
    AnimatorState idle{"Idle", Swing("idle", 0.0f, 100.0f), 1.0f, "Idle", {}, {}, "FrameOffset"};
    layer.states = {idle};
    layer.groupBehaviours["Idle"] = {std::make_shared<StartHalfWay>()};
    controller->layers.push_back(layer);
    auto& animator = figure->AddComponent<Animator>([&](Animator& a) { a.SetController(controller); });
    Frame();
    EXPECT_FLOAT_EQ(animator.GetFloat("FrameOffset"), 0.5f);
    // The behaviour must run before the state reads its offset. Half of the 100 degree swing is
    // 50, and one frame adds 5; read too early, the offset would still be 0 and the door would
    // stand at 5.
    EXPECT_NEAR(DoorYaw(), 55.0f, 0.01f) << "half way in, one frame on";
}

}  // namespace
