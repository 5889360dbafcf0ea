/*
 * Checks the two directions between the bus and its animations: bus state written into animator
 * bools by `BusAnimationHookup`, and animation events passed on to listeners by
 * `AnimatorEventHandler`. The first test works on the fixture's full bus, the second on a bare
 * object that gets its events through `SendMessage`.
 */
#include "BusFixture.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "vehicle/BusAnimation.h"

namespace {

using Taviq::Kelvor::AnimatorEventHandler;
using Taviq::Kelvor::BusAnimationHookup;

TEST_F(BusTest, TheDoorAndWiperBoolsFollowTheBus) {
    Ground();
    Bus();
    WithBus();
    Engine::Object& object = body->Owner();
    auto& animator = object.AddComponent<Engine::Animator>([](Engine::Animator& a) {
        auto controller = std::make_shared<Engine::AnimatorController>();
        // Only these three parameters exist, so the driver door toggled at the end has no bool to
        // go to.
        for (const char* name : {"Door_Front", "Door_Middle", "WindshieldWiper_StartStop"}) {
            controller->parameters.push_back({name, Engine::ParameterType::Bool, 0.0f});
        }
        a.SetController(controller);
    });
    Run(1.0f);
    // The door opens before the hookup exists, so the hookup must read the present state when it
    // is enabled; waiting for the next change would leave the bool false.
    bus->SetDoorOpen(true, 1);
    object.AddComponent<BusAnimationHookup>([&](BusAnimationHookup& h) { h.busAnimator = animator; });
    EXPECT_TRUE(animator.GetBool("Door_Middle")) << "a bus enabled with a door open shows it open";
    bus->SetDoorOpen(true, 0);
    EXPECT_TRUE(animator.GetBool("Door_Front"));
    bus->SetDoorOpen(false, 0);
    EXPECT_FALSE(animator.GetBool("Door_Front"));
    // The wiper bool is read after a frame, whereas the door bools above are expected to change
    // within the call itself.
    bus->ToggleWindshieldWiperOnOff();
    Frame();
    EXPECT_TRUE(animator.GetBool("WindshieldWiper_StartStop"));
    bus->ToggleOptionalFunction(Taviq::Kelvor::Bus::DriverDoor);  // the animator has no driver door: no warning, nothing
    Frame();
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(BusTest, AnimationEventsReachTheirListenersByKey) {
    Engine::Object& pivot = Scene().CreateObject("pivot");
    auto& relay = pivot.AddComponent<AnimatorEventHandler>();
    std::vector<std::string> heard;
    relay.OnEvent().Add(relay, [&](Taviq::Kelvor::IAnimatorEventHandler&, const std::string& key) { heard.push_back(key); });
    pivot.SendMessage("HandleAnimationEvent", std::string("OpenBusDoorsDone"));
    pivot.SendMessage("HandleAnimationEvent", 3);  // not a key: ignored
    EXPECT_EQ(heard, (std::vector<std::string>{"OpenBusDoorsDone"}));
}

}  // namespace
