/*
 * Drives bindings through a small world to check when they are evaluated, in what order, and what
 * they stay subscribed to. A notification or a call to Queue() asks for an evaluation, and Frame()
 * ticks the world so that pending ones run. Probes count their runs and append their owner's name
 * to a shared list, which gives the order across objects. Tests run one frame first to use up the
 * initial evaluation, then compare against a count taken after it. The last tests cover published
 * services, data found on parent objects, and the report about an empty injected member.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"

namespace {

using Taviq::Bindings::BindBase;
using Taviq::Bindings::BindBaseUpdater;

// Shared by the probes of a test, so it shows their order relative to each other. It is a global,
// so SetUp clears it to keep names from an earlier test out.
std::vector<std::string> updates;

class Source : public Taviq::Application::NotifyPropertyChangedBase {
public:
    // Passes on just a name; there is no value behind it, so the tests decide freely which
    // property seems to have changed.
    void Change(std::string_view name) { NotifyPropertyChanged(name); }
};

/// Listens to one source and records its evaluations.
class Probe : public BindBase {
public:
    explicit Probe(UpdatePass pass = UpdatePass::Content) : BindBase(pass) {}
    Source* source = nullptr;
    std::string property;  // empty: any property
    // Runs after the count and the name are recorded, so an evaluation that throws or queues
    // others from here has already left its entry.
    std::function<void(Probe&)> onUpdate;
    int evaluations = 0;

    void Queue() { Evaluate(); }

protected:
    void BindData() override {}
    void Bindings() override {
        // The name is read when the subscription is made, so a test must set it before the frame
        // that subscribes.
        if (property.empty()) {
            BindAndEvaluate(source);
        } else {
            BindAndEvaluate(source, property);
        }
    }
    bool BindingUpdate() override {
        ++evaluations;
        updates.push_back(Owner().Name());
        if (onUpdate)
            onUpdate(*this);
        return false;
    }
};

class Bindings : public ::testing::Test {
protected:
    void SetUp() override {
        updates.clear();
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<BindBaseUpdater>();
    }
    void TearDown() override { Engine::ResetGlobals(); }
    // The source is still null while AddComponent runs and is assigned just after it, so tests run
    // a frame before they rely on the subscription.
    Probe& Add(const std::string& name, Engine::Object* parent = nullptr, BindBase::UpdatePass pass = BindBase::UpdatePass::Content) {
        Engine::Object& object = parent ? parent->AddChild(name) : world.PersistentScene().CreateObject(name);
        auto& probe = object.AddComponent<Probe>(pass);
        probe.source = &source;
        return probe;
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    Source source;  // outlives the bindings that listen to it
    // Members are destroyed in reverse order of declaration, so keep this below the source.
    Engine::World world;
};

TEST_F(Bindings, NotificationsOnlyQueueAndCoalesceToOneUpdate) {
    auto& probe = Add("a");
    Frame();
    // Taken after the first frame, so the evaluation that comes with starting up is not counted
    // below.
    int before = probe.evaluations;
    source.Change("Money");
    source.Change("Level");
    // No frame has run since the two changes, so the count must not have moved; the frame after
    // this turns both into a single evaluation.
    EXPECT_EQ(probe.evaluations, before) << "a notification never writes a view";
    Frame();
    EXPECT_EQ(probe.evaluations, before + 1);
}

TEST_F(Bindings, ANamedPropertyIgnoresOthers) {
    auto& probe = Add("a");
    // Set before the first frame. With an empty name the probe would listen to any property, and
    // the "Level" change would count.
    probe.property = "Money";
    Frame();
    int before = probe.evaluations;
    source.Change("Level");
    // A frame must pass before the check, or an evaluation queued by mistake would go unnoticed.
    Frame();
    EXPECT_EQ(probe.evaluations, before);
    source.Change("Money");
    Frame();
    EXPECT_EQ(probe.evaluations, before + 1);
}

TEST_F(Bindings, VisibilityGoesParentsFirstAndReachesChildrenItActivates) {
    auto& parent = Add("parent", nullptr, BindBase::UpdatePass::Visibility);
    // Starts inactive, so its probe gets its turn only when the parent's callback activates it in
    // the middle of the pass.
    Engine::Object& hidden = parent.Owner().AddChild("hidden", false);
    hidden.AddComponent<Probe>(BindBase::UpdatePass::Visibility).source = &source;
    auto& deep = Add("deep", &parent.Owner().AddChild("middle"), BindBase::UpdatePass::Visibility);
    Frame();
    updates.clear();
    parent.onUpdate = [&](Probe&) { hidden.SetActive(true); };
    // The deeper probe is queued first on purpose: plain queue order would give "deep", "parent".
    // "hidden" sits nearer to the parent than "deep" but still comes last, because it joins while
    // the pass is running.
    deep.Queue();
    parent.Queue();
    Frame();
    EXPECT_EQ(updates, (std::vector<std::string>{"parent", "deep", "hidden"}));
}

TEST_F(Bindings, ContentQueuedInItsPassRunsTheSameFramePostLayoutQueuedWaits) {
    auto& first = Add("first");
    auto& second = Add("second");
    auto& late = Add("late", nullptr, BindBase::UpdatePass::PostLayout);
    Frame();
    updates.clear();
    // Queues during the content pass, where "second" still gets its turn in the same frame.
    first.onUpdate = [&](Probe&) { second.Queue(); };
    // Queues content from the later pass, when the content pass of this frame is over, so "first"
    // appears once in the first frame and again in the next.
    late.onUpdate = [&](Probe&) { first.Queue(); };
    first.Queue();
    late.Queue();
    Frame();
    EXPECT_EQ(updates, (std::vector<std::string>{"first", "second", "late"}));
    // With this callback left in place, "first" would queue "second" again, and the last name
    // recorded would be "second".
    first.onUpdate = nullptr;
    late.onUpdate = nullptr;
    Frame();
    EXPECT_EQ(updates.back(), "first") << "queued by the post-layout pass, so it came a frame later";
}

TEST_F(Bindings, DisabledBindingsAreSkippedAndRequeueWhenEnabled) {
    auto& probe = Add("a");
    Frame();
    int before = probe.evaluations;
    // Leaves an evaluation pending at the moment of disabling. It must not run while disabled, and
    // enabling must lead to one run, not one for the old request and one for the new.
    probe.Queue();
    probe.SetEnabled(false);
    Frame();
    EXPECT_EQ(probe.evaluations, before);
    probe.SetEnabled(true);
    Frame();
    EXPECT_EQ(probe.evaluations, before + 1);
}

TEST_F(Bindings, AThrowingBindingIsLoggedOnceAndTheOthersStillUpdate) {
    auto& bad = Add("bad");
    auto& good = Add("good");
    Frame();
    // Both probes listen to the same source, so one change queues both, and the throw happens in
    // the same pass in which "good" must still run.
    bad.onUpdate = [](Probe&) { throw std::runtime_error("no data"); };
    int errors = Engine::Log::ErrorCount();
    int before = good.evaluations;
    source.Change("x");
    Frame();
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_EQ(good.evaluations, before + 1);
}

TEST_F(Bindings, ADisabledBindingIsNoLongerSubscribed) {
    auto& probe = Add("a");
    Frame();
    EXPECT_EQ(source.PropertyChanged().Count(), 1u) << "enabling and start subscribe once between them";
    probe.SetEnabled(false);
    // Checked without a frame in between: disabling unsubscribes at once, and enabling subscribes
    // at once.
    EXPECT_EQ(source.PropertyChanged().Count(), 0u);
    probe.SetEnabled(true);
    EXPECT_EQ(source.PropertyChanged().Count(), 1u);
}

TEST_F(Bindings, ADestroyedBindingIsNoLongerSubscribed) {
    auto& probe = Add("a");
    Frame();
    probe.Owner().Destroy();
    // The count is checked a frame after Destroy(), and `probe` is not touched again from here on.
    // The change and frame that follow show that nothing still tries to reach it.
    Frame();
    EXPECT_EQ(source.PropertyChanged().Count(), 0u);
    source.Change("x");
    EXPECT_NO_THROW(Frame());
}

struct Service : Taviq::Application::NotifyPropertyChangedBase {
    int value = 7;
    void Change() { NotifyPropertyChanged("value"); }
};

class ServiceProbe : public BindBase {
public:
    ServiceProbe() : BindBase(UpdatePass::Content) {}
    Service* service = nullptr;
    int served = 0;
    int evaluations = 0;

protected:
    void BindData() override {}
    void Bindings() override {
        // The request is made by type and may be answered now or much later, so the lambda
        // captures `this` and depends on the probe still being alive when it is called.
        BindExternal<Service>([this](Service* s) {
            service = s;
            ++served;
        });
    }
    bool BindingUpdate() override {
        ++evaluations;
        return false;
    }
};

TEST_F(Bindings, PublishedServicesReachBindingsThatAskedBeforeAndAfter) {
    auto& early = world.PersistentScene().CreateObject("early").AddComponent<ServiceProbe>();
    auto& doomed = world.PersistentScene().CreateObject("doomed").AddComponent<ServiceProbe>();
    Frame();
    EXPECT_EQ(early.service, nullptr);
    // Its request is still unanswered when it goes. Publishing afterwards must not call its
    // callback, which would write through a dangling `this`.
    doomed.Owner().Destroy();
    Frame();

    Service service;
    BindBase::SetExternal(service);
    // Publishing answers waiting requests before it returns; no frame is needed.
    EXPECT_EQ(early.service, &service);
    auto& late = world.PersistentScene().CreateObject("late").AddComponent<ServiceProbe>();
    EXPECT_EQ(late.service, &service) << "served inside its first enabling";
    Frame();
    int before = early.evaluations;
    service.Change();
    Frame();
    EXPECT_EQ(early.evaluations, before + 1) << "and subscribed";

    int got = 0;
    BindBase::GetExternal<Service>([&](Service* s) { got = s->value; });
    EXPECT_EQ(got, 7);
}

struct Vehicle {
    // The virtual destructor makes the type polymorphic, which the dynamic_cast to Coach at the
    // end of the data test needs.
    virtual ~Vehicle() = default;
};
struct Coach : Vehicle {
    int seats = 40;
};
struct Route {
    int number = 3;
};

/// Asks for the service with its data, as the lists of a screen do.
class DataServiceProbe : public BindBase {
public:
    DataServiceProbe() : BindBase(UpdatePass::Content) {}
    int evaluations = 0;

protected:
    void BindData() override {
        // The callback ignores the pointer, because what matters here is that the probe is
        // evaluated when the service changes.
        BindExternal<Service>([](Service*) {});
    }
    bool BindingUpdate() override {
        ++evaluations;
        return false;
    }
};

TEST_F(Bindings, AServiceAskedForWithTheDataIsHeardAgainAfterTheBindingWasHidden) {
    Service service;
    BindBase::SetExternal(service);
    auto& probe = world.PersistentScene().CreateObject("list").AddComponent<DataServiceProbe>();
    Frame();
    // Hidden and shown again, as a screen is by a visit to another.
    for (int visit = 0; visit < 2; ++visit) {
        // Two rounds are made so that a subscription lost by hiding and one added twice by showing
        // would both be seen: the count must be 1 each time.
        probe.Owner().SetActive(false);
        Frame();
        probe.Owner().SetActive(true);
        Frame();
        EXPECT_EQ(service.PropertyChanged().Count(), 1u) << "visit " << visit;
        int before = probe.evaluations;
        service.Change();
        Frame();
        EXPECT_EQ(probe.evaluations, before + 1) << "visit " << visit;
    }
}

TEST_F(Bindings, DataContextsAreFoundUpwardsByClassOrBase) {
    using Taviq::Application::UI::DataContext;
    using Taviq::Application::UI::GetData;
    Engine::Object& parent = world.PersistentScene().CreateObject("parent");
    Engine::Object& child = parent.AddChild("child", false);
    auto& probe = child.AddComponent<ServiceProbe>();
    DataContext::AssignData(parent, std::make_shared<Coach>());
    DataContext::AssignData(child, std::make_shared<Route>());
    // The child holds a Route, which is no Vehicle, so the search has to pass it and match the
    // parent's Coach through its base class.
    ASSERT_NE(GetData<Vehicle>(probe), nullptr) << "a base of the parent's item, past the child's own";
    EXPECT_EQ(GetData<Coach>(probe)->seats, 40);
    EXPECT_EQ(GetData<Route>(probe)->number, 3);

    auto replaced = std::make_shared<Route>();
    replaced->number = 12;
    DataContext::AssignData(child, replaced);
    EXPECT_EQ(child.GetComponents<DataContext>().size(), 1u) << "the same class replaces";
    EXPECT_EQ(GetData<Route>(probe)->number, 12);

    int errors = Engine::Log::ErrorCount();
    // No object on the way up holds a string: the result is null and one error is logged.
    EXPECT_EQ(GetData<std::string>(probe), nullptr);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);

    using Taviq::Application::UI::DataContextAttribute;
    Vehicle* vehicle = nullptr;
    std::string kept = "kept";
    // Points at a known string beforehand, so the test can tell a field left alone from one set to
    // null.
    std::string* label = &kept;
    errors = Engine::Log::ErrorCount();
    // One call fills `vehicle` from the parent's Coach and finds nothing for `label`, which
    // accounts for the single new error.
    DataContextAttribute::FillDataContextFields(
        probe, {{DataContextAttribute("Card", "vehicle", vehicle), DataContextAttribute("Card", "label", label)}});
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(dynamic_cast<Coach*>(vehicle)->seats, 40);
    EXPECT_EQ(label, &kept) << "a field with no item keeps its value";
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

/// Holds two services; the test empties one.
class Speaker : public BindBase {
public:
    Speaker() : BindBase(UpdatePass::Content) {}
    // Pointing at itself just makes both members non-null, so the one a test clears is the one
    // that counts as missing.
    const void* player = this;
    const void* resolver = this;
    std::vector<Taviq::IoC::InjectAttribute> InjectedMembers() const override { return {{"player", player}, {"resolver", resolver, true}}; }

protected:
    void BindData() override {}
    bool BindingUpdate() override { return false; }
};

TEST_F(Bindings, AnEmptiedServiceMemberIsReportedOnceWhenTheBindingIsCreated) {
    std::vector<std::string> errors;
    int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    // Created inactive, so the member can be cleared before activation. The second Speaker is left
    // complete and must add no error.
    Engine::Object& object = world.PersistentScene().CreateObject("speaker", false);
    object.AddComponent<Speaker>().resolver = nullptr;
    object.AddComponent<Speaker>();
    object.SetActive(true);
    // Removed before the assertions: the hook refers to the local `errors`, and a failed ASSERT
    // leaves the test at once.
    Engine::Log::RemoveHook(hook);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Proxy INVALID for [PropertyInfo] resolver in "), std::string::npos) << errors[0];
}

}  // namespace
