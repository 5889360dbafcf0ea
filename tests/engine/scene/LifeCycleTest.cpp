/*
 * Pins down when components get their callbacks and how long objects, references and scenes last.
 * Components append a line to one shared list as they are called, and the tests compare that list
 * after activating, ticking or destroying something. Activation runs callbacks inside the call
 * itself, whereas Start, Update and the end of destroyed objects need a frame, so the place of
 * each tick in a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {

using Engine::Component;
using Engine::Object;
using Engine::Ref;
using Engine::World;

// Outlives every fixture, so SetUp clears it before each test.
std::vector<std::string> calls;

/// Records its callbacks, with its name.
class Recorder : public Component {
public:
    std::string tag = "r";
    // Runs inside the callback that was just recorded, so it can deactivate, destroy or throw from
    // there.
    std::function<void(Recorder&, const std::string&)> hook;

    void Update() override { Record("Update"); }

protected:
    void Validate() override { Record("Validate"); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    // Appends before calling the hook, so a callback whose hook throws or destroys the object is
    // still in the list.
    void Record(const std::string& what) {
        calls.push_back(tag + "." + what);
        if (hook)
            hook(*this, what);
    }
};

class Quiet : public Component {};

class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Engine::Time::Reset();
    }
    void Frame() { world.Tick(1.0f / 60.0f); }
    World world;
};

TEST_F(LifeCycle, RunsInOrderWithStartInALaterFrame) {
    Object& object = world.PersistentScene().CreateObject("o", false);
    object.AddComponent<Recorder>([](Recorder& r) { r.tag = "a"; });
    EXPECT_TRUE(calls.empty()) << "an object never activated gets no callback";

    object.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Validate", "a.Awake", "a.OnEnable"}));
    // The first frame runs both Start and Update, the second only Update, which gives one Start
    // and two Updates in the list.
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Validate", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    calls.clear();
    object.Destroy();
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    // The object still gets its Update in this frame, since destruction is carried out after the
    // updates. OnDisable then comes before OnDestroy.
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifeCycle, AwakeComesAtFirstActivationEvenWhenDisabledAndStartOnlyWhileEnabled) {
    Object& object = world.PersistentScene().CreateObject("o", false);
    auto& recorder = object.AddComponent<Recorder>();
    // Disabling before the first activation holds back OnEnable and Start but not Validate and
    // Awake.
    recorder.SetEnabled(false);
    object.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Validate", "r.Awake"}));
    Frame();
    EXPECT_EQ(calls.size(), 2u) << "no Start while disabled";
    recorder.SetEnabled(true);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Validate", "r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifeCycle, DeactivatingDisablesTheSubtreeWithoutTouchingEnabledFlags) {
    Object& parent = world.PersistentScene().CreateObject("p");
    Object& child = parent.AddChild("c");
    auto& recorder = child.AddComponent<Recorder>();
    // Gets Start and the first Update out of the way, so that after the clear only the effect of
    // deactivating the parent is listed.
    Frame();
    calls.clear();
    parent.SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
    // The component's own flag and the child's own flag stay true; only the state derived from the
    // ancestors changes. That is how reactivating the parent can bring the child back as it was.
    EXPECT_TRUE(recorder.Enabled());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    Frame();
    EXPECT_EQ(calls.size(), 1u) << "no Update while inactive";
    parent.SetActive(true);
    EXPECT_EQ(calls.back(), "r.OnEnable");
}

TEST_F(LifeCycle, SiblingsAreFindableInAwake) {
    Object& object = world.PersistentScene().CreateObject("o", false);
    bool found = false;
    object.AddComponent<Recorder>([&](Recorder& r) {
        r.hook = [&](Recorder& self, const std::string& what) {
            if (what == "Awake")
                found = static_cast<bool>(self.GetComponent<Quiet>());
        };
    });
    // Added after the recorder, yet the recorder's Awake must find it. This works because the
    // object is inactive while it is put together, so no Awake runs until both components are
    // there.
    object.AddComponent<Quiet>();
    object.SetActive(true);
    EXPECT_TRUE(found);
}

TEST_F(LifeCycle, CallbacksMayDestroyAndDeactivateTheirOwnObject) {
    Object& object = world.PersistentScene().CreateObject("o", false);
    object.AddComponent<Recorder>([](Recorder& r) {
        r.tag = "a";
        r.hook = [](Recorder& self, const std::string& what) {
            // The calls nest: SetActive(true) runs a's OnEnable, which deactivates the object,
            // which runs a's OnDisable, which destroys it. Control then returns to the outer
            // activation, which must notice the change and not go on to b.
            if (what == "OnEnable")
                self.Owner().SetActive(false);
            if (what == "OnDisable")
                self.Owner().Destroy();
        };
    });
    object.AddComponent<Recorder>([](Recorder& r) { r.tag = "b"; });
    Ref<Object> ref = object;
    object.SetActive(true);
    // b was never enabled: a deactivated the object first.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Validate", "a.Awake", "a.OnEnable", "a.OnDisable"}));
    Frame();
    EXPECT_FALSE(ref);
    // A dead reference is not the same as one never set: it tests false, but IsSet and IsDead are
    // both true.
    EXPECT_TRUE(ref.IsSet());
    EXPECT_TRUE(ref.IsDead());
    EXPECT_EQ(calls.back(), "a.OnDestroy") << "b never awoke, so it gets no OnDestroy";
}

TEST_F(LifeCycle, RefOutlivesItsObjectAndThrows) {
    Ref<Recorder> ref;
    EXPECT_FALSE(ref.IsSet());
    EXPECT_THROW(*ref, Engine::DeadReferenceError);
    {
        Object& object = world.PersistentScene().CreateObject("o");
        ref = object.AddComponent<Recorder>();
        // A reference to a base class follows the same component and dies together with the
        // original one.
        Ref<Component> asBase = ref;
        object.Destroy();
        EXPECT_TRUE(ref) << "alive until the end of the frame";
        Frame();
        EXPECT_FALSE(asBase);
    }
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsDead());
    // Access through a dead reference throws, while Get below returns null without throwing.
    EXPECT_THROW(ref->tag, Engine::DeadReferenceError);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifeCycle, AnExceptionEndsOnlyThatCall) {
    Object& object = world.PersistentScene().CreateObject("o", false);
    object.AddComponent<Recorder>([](Recorder& r) {
        r.tag = "a";
        r.hook = [](Recorder&, const std::string& what) {
            if (what == "Awake")
                throw std::runtime_error("boom");
        };
    });
    object.AddComponent<Recorder>([](Recorder& r) { r.tag = "b"; });
    // The count runs on across tests, so only the difference is compared.
    int errors = Engine::Log::ErrorCount();
    object.SetActive(true);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    // The exception cost a only the rest of its Awake: a is still enabled, and so is b after it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.OnEnable"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b.OnEnable"), calls.end());
}

struct Early : Component {
    // Lower values update first, so -10 runs before 10 although Late was added first. The order
    // holds across objects too: the Early on "p" comes before the Late on "o".
    static constexpr int kExecutionOrder = -10;
    void Update() override { calls.push_back("early"); }
};
struct Late : Component {
    static constexpr int kExecutionOrder = 10;
    void Update() override { calls.push_back("late"); }
};

TEST_F(LifeCycle, UpdatesFollowExecutionOrderThenCreation) {
    Object& object = world.PersistentScene().CreateObject("o");
    object.AddComponent<Late>();
    object.AddComponent<Early>();
    world.PersistentScene().CreateObject("p").AddComponent<Early>();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "early", "late"}));
}

TEST_F(LifeCycle, SearchesFindBasesInterfacesAndInactiveObjects) {
    // Not a Component, so the searches must be able to match a type that the component merely also
    // derives from.
    struct Interface {
        virtual ~Interface() = default;
    };
    struct Implementation : Component, Interface {};
    Object& root = world.PersistentScene().CreateObject("root");
    Object& hidden = root.AddChild("hidden", false);
    hidden.AddComponent<Implementation>();
    // Without the argument true, the search down the tree skips inactive objects.
    EXPECT_FALSE(root.GetComponentInChildren<Interface>());
    EXPECT_TRUE(root.GetComponentInChildren<Interface>(true));
    // The search upwards starts at the object itself, and here it finds the component although the
    // object is inactive.
    EXPECT_TRUE(hidden.GetComponentInParent<Interface>());
    EXPECT_TRUE(world.FindObject("hidden"));
    EXPECT_EQ(world.FindComponents<Component>(true).size(), 1u);
}

TEST_F(LifeCycle, MessagesReachReceiversAndAncestors) {
    struct Listener : Component {
        int heard = 0;
        // The object is active when the component is added, so Awake has subscribed before the
        // first message is sent.
        void Awake() override {
            OnMessage("Horn", [this](const std::any& argument) { heard += std::any_cast<int>(argument); });
        }
    };
    Object& parent = world.PersistentScene().CreateObject("p");
    auto& listener = parent.AddComponent<Listener>();
    Object& child = parent.AddChild("c");
    child.SendMessage("Horn", 1);
    EXPECT_EQ(listener.heard, 0);
    // Adds 2 at the parent. Had the plain SendMessage above also reached it, heard would be 3.
    child.SendMessageUpwards("Horn", 2);
    // A message without a receiver is neither an error nor a change to the sum.
    parent.SendMessage("Nobody listens");
    EXPECT_EQ(listener.heard, 2);
}

TEST_F(LifeCycle, UnloadingASceneDestroysItsObjectsButNotThePersistentOnes) {
    auto& scene = world.CreateScene("City");
    Ref<Object> house = scene.CreateObject("house");
    Ref<Object> root = world.PersistentScene().CreateObject("root");
    world.UnloadScene(scene);
    // Unloading deactivates the objects at once, but they can be reached until the frame ends,
    // which is when the reference dies.
    EXPECT_FALSE(house->ActiveInHierarchy());
    Frame();
    EXPECT_FALSE(house);
    EXPECT_TRUE(root);
    EXPECT_FALSE(world.FindScene("City"));
}

TEST_F(LifeCycle, TwoPhaseSceneWaitsForActivation) {
    auto& scene = world.CreateScene("Later", false);
    Object& object = scene.CreateObject("o");
    object.AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    // The scene was created waiting, so the object in it got no callback although it is active
    // itself. Activating the scene now delivers Validate, Awake and OnEnable.
    scene.Activate();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(LifeCycle, MovingToASceneOfAnotherStateActivatesOrDeactivates) {
    auto& waiting = world.CreateScene("Later", false);
    Object& object = waiting.CreateObject("o");
    object.AddComponent<Recorder>();
    object.MoveToScene(world.PersistentScene());
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Validate", "r.Awake", "r.OnEnable"})) << "it arrived in an active scene";
    Frame();
    EXPECT_EQ(calls.back(), "r.Update");

    calls.clear();
    auto& leaving = world.CreateScene("Leaving");
    world.UnloadScene(leaving);
    // The unloaded scene still exists until the next frame, but it is no longer active, so an
    // object moved into it is disabled immediately.
    object.MoveToScene(leaving);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
    EXPECT_FALSE(object.ActiveInHierarchy());
}

}  // namespace
