/*
 * Exercises three services: the gate that admits one user action at a time, the queue of generic
 * popups, and the orchestrator that orders full-screen popups by urgency. The gate is called
 * directly and needs no world. The other two are components that show their popups during the
 * world's frame step, so the tests make a request, tick a frame and then look. Answers are given
 * by calling a popup's callbacks in place of its buttons, and a closing test destroys the world
 * while a question is still open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "ui/PopupManager.h"
#include "ui/PopupOrchestrator.h"
#include "ui/UserActionManager.h"

namespace {

using namespace Taviq::Kelvor;

TEST(UserActions, OneActionAtATimeAndOnlySuccessesReachTheTutorial) {
    UserActionManager actions;
    std::vector<std::string> heard;
    actions.UserActionPerformed.Add(
        actions, [&](UserAction action, const std::string& param) { heard.push_back(std::string(NameOf(action)) + ":" + param); });
    EXPECT_TRUE(actions.TryBeginAction(UserAction::BuyBus, ""));
    EXPECT_TRUE(actions.TryBeginAction(UserAction::BuyBus, "other")) << "the same action may ask again";
    // The repeated request was granted but did not replace the parameter of the first.
    EXPECT_EQ(actions.PendingActionParam(), "");
    // A different action is turned away while one is pending: TryBeginAction answers false,
    // BeginAction throws.
    EXPECT_FALSE(actions.TryBeginAction(UserAction::SellBus, ""));
    EXPECT_THROW(actions.BeginAction(UserAction::SellBus, ""), std::logic_error);
    // A reported action needs no begin and is heard at once, even with BuyBus still pending.
    actions.ReportAction(UserAction::BusHorn);
    actions.EndAction(UserAction::SellBus, true);  // a stray end
    EXPECT_EQ(actions.PendingAction(), UserAction::BuyBus);
    actions.EndAction(UserAction::BuyBus, false);
    EXPECT_FALSE(actions.IsActionPending());
    ASSERT_TRUE(actions.TryBeginAction(UserAction::SelectRoute, "3f2a"));
    actions.EndAction(UserAction::SelectRoute, true);
    // BuyBus is missing because it ended without success, and SellBus because it was not the
    // pending action when its end came.
    EXPECT_EQ(heard, (std::vector<std::string>{"BusHorn:", "SelectRoute:3f2a"}));
}

TEST(UserActions, TheWhiteListAllowsOnlyItsEntries) {
    UserActionManager actions;
    // A blank parameter admits the action whatever it is asked with, as "Harbor" shows; any other
    // must match exactly, so "AB-12" is refused where "ab-12" passes.
    actions.SetWhiteListFilter({{UserAction::SelectDistrict, " "}, {UserAction::SelectRoute, "ab-12"}});
    struct Case {
        UserAction action;
        const char* param;
        bool allowed;
    };
    for (Case c : {Case{UserAction::SelectDistrict, "Harbor", true}, Case{UserAction::SelectRoute, "ab-12", true},
                   Case{UserAction::SelectRoute, "AB-12", false}, Case{UserAction::BuyBus, "", false}}) {
        EXPECT_EQ(actions.TryBeginAction(c.action, c.param), c.allowed) << NameOf(c.action) << " " << c.param;
        // Frees the gate, or the next case would be refused for the pending action and not by the
        // list. For a refused case this is a stray end and changes nothing.
        actions.EndAction(c.action, false);
    }
}

class Popups : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Object& object = world.PersistentScene().CreateObject("PopupManager");
        manager = &object.AddComponent<PopupManager>();
        // Three icon slots cover the popup types used here; a type beyond them is refused, as a
        // test below shows.
        manager->icons.resize(3);
        manager->genericPopup = &popup;
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // Popups are made under the manager's own object, so the search starts there. Null means that
    // none is on screen.
    GenericPopup* Shown() {
        auto shown = manager->Owner().GetComponentsInChildren<GenericPopup>(false);
        return shown.empty() ? nullptr : shown.front().Get();
    }

    // Declared before the world, so it is destroyed after it and outlives the manager that holds
    // its address.
    Engine::Template popup{"Popup", [](Engine::Object& root) { root.AddComponent<GenericPopup>(); }};
    Engine::World world;
    PopupManager* manager = nullptr;
};

TEST_F(Popups, ShownOneAtATimeInOrderAndAnsweredByTheTask) {
    auto first = manager->CreateGenericPopup("First", "", false, PopupType::Info, PopupResolutions::ConfirmRefuse, PopupContext::Neutral);
    auto second = manager->CreateGenericPopup("Second", "", false, PopupType::Warning, PopupResolutions::Confirm, PopupContext::Neutral);
    EXPECT_FALSE(manager->IsAnyPopupActive()) << "shown by the next frame step, not inside the request";
    Frame();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Info()->Title, "First");
    EXPECT_EQ(Shown()->Info()->Buttons.size(), 2u);
    // The answer completes the task at once, without a frame; the second popup appears only with
    // the next one.
    Shown()->Info()->CancelCallback();
    ASSERT_TRUE(first.IsDone());
    EXPECT_FALSE(first.Result());
    Frame();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Info()->Title, "Second");
    EXPECT_EQ(Shown()->Info()->Buttons.size(), 1u);
    Shown()->Info()->AcceptCallback();
    EXPECT_TRUE(second.Result());
    Frame();
    EXPECT_FALSE(manager->IsAnyPopupActive());
}

TEST_F(Popups, APopupAnsweredTwiceInOneFrameLeavesTheNextOneQueued) {
    auto first = manager->CreateGenericPopup("Sell?", "", false, PopupType::Info, PopupResolutions::ConfirmRefuse, PopupContext::Neutral);
    auto second = manager->CreateGenericPopup("Sold", "", false, PopupType::Info, PopupResolutions::Confirm, PopupContext::Neutral);
    Frame();
    ASSERT_NE(Shown(), nullptr);
    // A copy, because the first answer may take the popup and its own record away while the other
    // two calls are still to come.
    auto answers = *Shown()->Info();  // both buttons pressed before the popup is gone
    answers.AcceptCallback();
    answers.CancelCallback();
    answers.AcceptCallback();
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.Result()) << "the first answer counts";
    // If the later answers counted too, they could close or use up "Sold" before it was ever
    // shown.
    EXPECT_EQ(manager->QueuedCount(), 1u) << "the popup behind it is still to be shown";
    Frame();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Info()->Title, "Sold");
    EXPECT_FALSE(second.IsDone());
}

TEST_F(Popups, ATypeWithoutIconAnswersFalseAtOnce) {
    int errors = Engine::Log::ErrorCount();
    // Type 7 lies beyond the three icon slots. No frame is ticked here, so the error, the false
    // answer and the empty queue all come from the request itself.
    auto answer =
        manager->CreateGenericPopup("Lost", "", false, static_cast<PopupType>(7), PopupResolutions::Confirm, PopupContext::Neutral);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    ASSERT_TRUE(answer.IsDone()) << "the action awaiting it must end";
    EXPECT_FALSE(answer.Result());
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(Popups, AWaitNoticeIsClosedByItsCreatorAndAQueuedOneIsWithdrawnSilently) {
    bool accepted = false;
    auto wait = manager->CreateGenericPopup("Saving", "", false, PopupType::Info, PopupResolutions::Wait, PopupContext::Neutral,
                                            [&] { accepted = true; }, {});
    bool other = false;
    auto queued = manager->CreateGenericPopup(
        "Later", "", false, PopupType::Info, PopupResolutions::Confirm, PopupContext::Neutral, [&] { other = true; },
        [&] { other = true; });
    Frame();
    // Still waiting behind the notice, so it leaves the queue without calling either of its
    // callbacks.
    manager->RemovePopup(queued);
    EXPECT_FALSE(other);
    // This one is on screen, and taking it down runs its accept callback: for a wait notice, being
    // closed by its creator is the good end.
    manager->RemovePopup(wait);
    EXPECT_TRUE(accepted);
    Frame();
    EXPECT_FALSE(manager->IsAnyPopupActive());
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

/// A screen's purchase: it asks, and waits for the answer as a member of its component.
class Asker : public Engine::Component {
public:
    /// Counts the purchases that have let go of their locals.
    struct Held {
        int* released;
        ~Held() { ++*released; }
    };
    Engine::Task<> Ask(PopupManager* popups, int* released) {
        // Lives in the coroutine's frame, so its destructor runs when Ask finishes and equally
        // when it is destroyed while suspended. The counter therefore tells whether the frame was
        // given back.
        Held held{released};
        auto answer =
            popups->CreateGenericPopup("Buy?", "", false, PopupType::Info, PopupResolutions::ConfirmRefuse, PopupContext::Positive);
        co_await answer;
    }
};

// Quitting with the question on screen: the purchase waiting on it ends with the game instead of being leaked.
TEST(PopupsAtShutdown, AnActionAwaitingAnAnswerIsReleasedWithTheWorld) {
    Engine::Time::Reset();
    // The template, the counter and the task stand outside the block, so they outlive the world
    // and can still be used or asked when it is gone.
    Engine::Template popup{"Popup", [](Engine::Object& root) { root.AddComponent<GenericPopup>(); }};
    int released = 0;
    Engine::Task<> buying;
    {
        Engine::World world;
        auto& manager = world.PersistentScene().CreateObject("PopupManager").AddComponent<PopupManager>();
        manager.icons.resize(3);
        manager.genericPopup = &popup;
        auto& dealership = world.PersistentScene().CreateObject("Dealership").AddComponent<Asker>();
        // Asks the question and then stays suspended on the answer, which is why the count is
        // still 0 after the tick below.
        buying = dealership.Ask(&manager, &released);
        world.Tick(1.0f / 60.0f);
        ASSERT_TRUE(manager.IsAnyPopupActive());
        EXPECT_EQ(released, 0);
    }
    // Exactly one release: the frame was neither leaked nor destroyed twice.
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(buying.IsCancelled()) << "it never went on as if answered";
    Engine::ResetGlobals();
}

/// A full-screen popup of one kind, made on an object of its own so that it can go with its screen.
class Waiting : public Engine::Component, public IPriorityPopup {
public:
    PopupOrchestrator::PopupPriority kind = PopupOrchestrator::PopupPriority::Mission;
    std::vector<std::string>* log = nullptr;
    bool makesInstance = true;
    // A test closes the popup by switching this object off.
    Engine::Ref<Engine::Object> instance;

    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return kind; }
    // The instance is a child of the popup's own object, so destroying that object takes the
    // instance with it. The log must be set beforehand, as the fixture's Popup does.
    Engine::Object* ShowCallback() override {
        log->push_back("show " + Owner().Name());
        if (!makesInstance) {
            return nullptr;
        }
        instance = Engine::Ref<Engine::Object>(Owner().AddChild("instance"));
        return instance.Get();
    }
    void HideCallback() override { log->push_back("hide " + Owner().Name()); }
};

class Orchestrator : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        orchestrator = &world.PersistentScene().CreateObject("PopupOrchestrator").AddComponent<PopupOrchestrator>();
        // The lower number is the more urgent: Tutorial at 0 goes before Mission at 1.
        orchestrator->priorities[PopupOrchestrator::PopupPriority::Tutorial] = 0;
        orchestrator->priorities[PopupOrchestrator::PopupPriority::Mission] = 1;
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // The object's name is what the log shows, so a popup named "mission" writes "show mission"
    // and "hide mission".
    Waiting& Popup(const std::string& name, PopupOrchestrator::PopupPriority kind) {
        auto& popup = world.PersistentScene().CreateObject(name).AddComponent<Waiting>();
        popup.kind = kind;
        popup.log = &log;
        return popup;
    }
    // Kept apart from SetUp, so that a test can also look at the orchestrator before it has its
    // services.
    void Wire() {
        // A registry that is never started: it holds no state machine, so no screen counts as loading.
        auto& registry = world.PersistentScene().CreateObject("Root", false).AddComponent<ApplicationManager>();
        orchestrator->InitDependencies(registry);
        orchestrator->Init(registry);
    }

    // Declared before the world, so it still exists if a popup writes to it while the world is
    // being destroyed.
    std::vector<std::string> log;
    Engine::World world;
    PopupOrchestrator* orchestrator = nullptr;
};

TEST_F(Orchestrator, TheMostUrgentGoesFirstOneAtATimeAndNotBeforeWiring) {
    auto& mission = Popup("mission", PopupOrchestrator::PopupPriority::Mission);
    auto& tutorial = Popup("tutorial", PopupOrchestrator::PopupPriority::Tutorial);
    // The mission asks first and still comes second, so the order is set by the priority and not
    // by the time of the request.
    orchestrator->RequestPopup(mission);
    orchestrator->RequestPopup(tutorial);
    Frame();
    EXPECT_TRUE(log.empty()) << "nothing is shown before the services are wired";
    Wire();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"show tutorial"}));
    Frame();
    EXPECT_EQ(log.size(), 1u) << "one at a time";
    // An instance that is switched off counts as closed. The first frame hides the tutorial, the
    // second shows the mission.
    tutorial.instance->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"show tutorial", "hide tutorial", "show mission"})) << "the next one a frame later";
}

TEST_F(Orchestrator, PopupsGoneWithTheirScreenAreDroppedAndNeverCalled) {
    Wire();
    auto& shown = Popup("shown", PopupOrchestrator::PopupPriority::Mission);
    auto& waiting = Popup("waiting", PopupOrchestrator::PopupPriority::Mission);
    // Both have the same priority, so the one that asked first is shown and the other stays in the
    // queue.
    orchestrator->RequestPopup(shown);
    orchestrator->RequestPopup(waiting);
    Frame();
    // One popup is destroyed while queued and one while on screen. The frames that follow leave
    // room for a late call, and the log shows that neither a second show nor a hide was made.
    waiting.Owner().Destroy();
    shown.Owner().Destroy();  // its instance goes with it
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"show shown"}));
    EXPECT_EQ(orchestrator->QueuedCount(), 0u);
    EXPECT_EQ(orchestrator->CurrentPopup(), nullptr);
}

}  // namespace
