/*
 * Drives TutorialManager through lessons without a game running: the tests set a game state,
 * report actions, drive flags, events and notifications, and check which block and step come up.
 * The manager reads state, loading target and time through callbacks into test-owned variables, so
 * a variable has to change before the call that makes the manager look at it. Small rules are
 * checked on hand-made blocks, while the authored database is run against a founded career for the
 * first drive, its reward and its hints. Later tests cover what a cancelled or skipped lesson
 * leaves behind in experience, tracker figures, reveal cards and the saved profile.
 */
#include <gtest/gtest.h>

#include "career/CareerFixture.h"
#include "career/tutorial/TutorialManager.h"
#include "drive/DrivingNotification.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"
#include "settings/SettingsOption.h"

namespace Taviq::Kelvor {
namespace {

using namespace Tutorial;

// Serves both as a step's condition and as a reported event. With no param the condition accepts
// the action whatever parameter it is reported with.
Condition Action(UserAction action, std::string param = "") {
    return {.Type = ConditionType::UserAction, .UserAction = action, .Param = std::move(param)};
}
Condition Flags(DriveFlag flags) { return {.Type = ConditionType::DriveFlag, .DriveFlag = flags}; }
Condition InSequence() { return {.Type = ConditionType::InSequence}; }

// Each step gets a fresh Guid, so two steps built from equal conditions still differ. A
// default-constructed resolve condition makes a step that ends by itself as soon as it is reached.
TutorialStep MakeStep(Condition trigger, Condition resolve, StepFlag flags = StepFlag::None) {
    TutorialStep step;
    step.TutorialStepID = Guid::NewGuid();
    step.TriggerCondition = std::move(trigger);
    step.ResolveCondition = std::move(resolve);
    step.Flags = flags;
    return step;
}

// The id is new on every call, so a test that needs the same block in two managers must build it
// once and copy it. Passing false for sequence makes a free block, which keeps running after its
// steps are solved.
TutorialBlock MakeBlock(EGameStateType start, std::vector<TutorialStep> steps, bool sequence = true) {
    TutorialBlock block;
    block.TutorialBlockID = Guid::NewGuid();
    block.StartPoint = start;
    block.IsSequence = sequence;
    block.Steps = std::move(steps);
    return block;
}

// The smallest concrete option the skip callback can return. The overrides only satisfy the
// interface; the setting itself is applied through the base class.
class SkipOption final : public BinarySettingsOption {
public:
    std::string SettingsKey() const override { return "TutorialSkipOption"; }
    std::string Name() const override { return ""; }
    std::string Description() const override { return ""; }
    std::string Value() const override { return ""; }
};

/// A manager over hand-made blocks, in a game state the test sets.
struct Tutor {
    // The callbacks capture this, so a Tutor must stay where it was built: a copy's manager would
    // still read the state, target and clock of the first one. Experience, tracker, routes and
    // reveals are not supplied, so these tests can check blocks and steps but no rewards.
    explicit Tutor(std::vector<TutorialBlock> blocks) : manager(TutorialDatabase{std::move(blocks), {}}) {
        TutorialManager::Services services;
        services.currentState = [this] { return state; };
        services.loadingTarget = [this] { return target; };
        services.realTime = [this] { return clock; };
        manager.InitDependencies(std::move(services));
    }
    // The state is stored before the manager is told, because the manager is given no argument and
    // asks currentState for the new value.
    void Enter(EGameStateType next) {
        state = next;
        manager.OnChangedGameState();
    }
    EGameStateType state = EGameStateType::None;
    EGameStateType target = EGameStateType::None;
    double clock = 0.0;
    // Declared last, so the variables its callbacks read are initialised before it and destroyed
    // after it.
    TutorialManager manager;
};

/// The authored lessons for a founded company, in a game state the test sets.
struct Lessons {
    // The company is founded before the services are wired, so the manager first sees routes and
    // reveals of an existing career. Experience and tracker are left out: tests on this fixture
    // look at cards, not at pay or figures.
    Lessons() : manager(TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json")) {
        career.Found();
        TutorialManager::Services services;
        services.routes = &career.routes;
        services.reveals = &career.reveals;
        services.currentState = [this] { return state; };
        services.realTime = [this] { return clock; };
        manager.InitDependencies(std::move(services));
    }
    // Gives a title even when no step is up, so a test can compare against "none" without
    // dereferencing a null step.
    [[nodiscard]] std::string Shown() const { return manager.CurrentStep() != nullptr ? manager.CurrentStep()->Title : "none"; }
    Testing::Career career;
    // Starts at the wheel, so the first OnChangedGameState call already opens the first drive's
    // lesson.
    EGameStateType state = EGameStateType::DriveRoute;
    // Moves only when a test adds to it; a timed card then ends at the next Update, not at the
    // addition itself.
    double clock = 0.0;
    TutorialManager manager;
};

// CheckCondition is not symmetric: the first argument is what a step asks for, the second what
// happened. The rows therefore pin down which side may be vaguer or carry more than the other.
TEST(TutorialConditions, MatchEventsByTheirKind) {
    struct Case {
        const char* what;
        Condition condition, event;
        bool matches;
    };
    // Flags show the direction best: asking for OnRoad and BusStop is met by an event that also
    // carries BusStopApproach, but not by one with BusStop alone. Time is a lower bound that
    // includes its own value, so 5.0 meets 5.0 and 4.9 does not.
    const Case cases[] = {
        {"empty param matches any", Action(UserAction::SelectRoute), Action(UserAction::SelectRoute, "abc"), true},
        {"param must be equal", Action(UserAction::SelectRoute, "abc"), Action(UserAction::SelectRoute, "abd"), false},
        {"param equal", Action(UserAction::SelectRoute, "abc"), Action(UserAction::SelectRoute, "abc"), true},
        {"other action", Action(UserAction::BusHorn), Action(UserAction::BusSteer), false},
        {"prepare only matches the start",
         {.Type = ConditionType::DriveEvent, .DriveEvent = DriveEvent::PassengerAsleep, .DriveEventResult = DriveEventResult::Prepare},
         {.Type = ConditionType::DriveEvent, .DriveEvent = DriveEvent::PassengerAsleep, .DriveEventResult = DriveEventResult::Sucess},
         false},
        {"any matches the end",
         {.Type = ConditionType::DriveEvent, .DriveEvent = DriveEvent::PassengerAsleep},
         {.Type = ConditionType::DriveEvent, .DriveEvent = DriveEvent::PassengerAsleep, .DriveEventResult = DriveEventResult::Failure},
         true},
        {"every flag bit set", Flags(DriveFlag::OnRoad | DriveFlag::BusStop),
         Flags(DriveFlag::OnRoad | DriveFlag::BusStop | DriveFlag::BusStopApproach), true},
        {"a missing flag bit", Flags(DriveFlag::OnRoad | DriveFlag::BusStop), Flags(DriveFlag::BusStop), false},
        {"no bits match any flags", Flags(DriveFlag::None), Flags(DriveFlag::BusStop), true},
        {"time from its value on", {.Type = ConditionType::Time, .Time = 5.0f}, {.Type = ConditionType::Time, .Time = 5.0f}, true},
        {"time before", {.Type = ConditionType::Time, .Time = 5.0f}, {.Type = ConditionType::Time, .Time = 4.9f}, false},
        {"none matches nothing", {}, {}, false},
        {"kinds differ", Action(UserAction::BusHorn), Flags(DriveFlag::BusStop), false},
    };
    for (const auto& c : cases) {
        // The row's text is added to the failure message, since all rows share this one line.
        EXPECT_EQ(CheckCondition(c.condition, c.event), c.matches) << c.what;
    }
}

// Covers the whole path of a sequence: a step that ends itself, one that waits for an action, one
// that first waits for its trigger, and the handover to the next block without another state
// change.
TEST(Tutorial, SequenceWalksItsStepsAndStartsTheNextBlock) {
    auto first = MakeBlock(EGameStateType::DriveRoute, {MakeStep(InSequence(), {}), MakeStep(InSequence(), Action(UserAction::BusThrottle)),
                                                        MakeStep(Flags(DriveFlag::BusStop), Action(UserAction::BusToggleDoor))});
    first.Priority = 1;
    auto second = MakeBlock(EGameStateType::DriveRoute, {MakeStep(InSequence(), Action(UserAction::BusHorn))});
    Tutor tutor({first, second});
    // Current block and step are compared by address, so the expected pointers must lead into the
    // manager's own blocks; the locals first and second were copied on the way in.
    const auto& blocks = tutor.manager.Blocks();

    tutor.Enter(EGameStateType::DriveRoute);
    // The first step resolves itself: the second is shown.
    ASSERT_EQ(tutor.manager.CurrentBlock(), &blocks[0]);
    ASSERT_EQ(tutor.manager.CurrentStep(), &blocks[0].Steps[1]);
    // An action other than the awaited one leaves the step standing.
    tutor.manager.OnUserAction(UserAction::BusSteer, "");
    EXPECT_EQ(tutor.manager.CurrentStep(), &blocks[0].Steps[1]);
    tutor.manager.OnUserAction(UserAction::BusThrottle, "");
    EXPECT_EQ(tutor.manager.CurrentStep(), nullptr) << "the third waits for its trigger";
    // The trigger asks for BusStop alone; the extra OnRoad bit in the report does not get in its
    // way.
    tutor.manager.OnDriveFlag(DriveFlag::BusStop | DriveFlag::OnRoad);
    ASSERT_EQ(tutor.manager.CurrentStep(), &blocks[0].Steps[2]);
    // This one action resolves the last step, marks the first block solved and starts the second
    // block, all before the call returns. Nothing has to announce DriveRoute again.
    tutor.manager.OnUserAction(UserAction::BusToggleDoor, "");
    EXPECT_EQ(tutor.manager.CurrentBlock(), &blocks[1]);
    EXPECT_EQ(tutor.manager.CurrentStep(), &blocks[1].Steps[0]);
    EXPECT_EQ(tutor.manager.Solved(), std::vector<Guid>{blocks[0].Id()});
}

// Covers StepFlag::CanSkipOver: the manager listens for such a step's resolving action even while
// an earlier step is still on show.
TEST(Tutorial, AStepDoneEarlyIsPassedOver) {
    auto block =
        MakeBlock(EGameStateType::DriveRoute, {MakeStep(InSequence(), Action(UserAction::BusThrottle)),
                                               MakeStep(InSequence(), Action(UserAction::BusIndicatorLeft), StepFlag::CanSkipOver)});
    Tutor tutor({block});
    tutor.Enter(EGameStateType::DriveRoute);
    // Comes while the throttle step is current, so it changes nothing visible yet; it is
    // remembered until the sequence reaches the indicator step.
    tutor.manager.OnUserAction(UserAction::BusIndicatorLeft, "");
    tutor.manager.OnUserAction(UserAction::BusThrottle, "");
    EXPECT_EQ(tutor.manager.CurrentBlock(), nullptr) << "the indicator was on already: the block is done";
    EXPECT_EQ(tutor.manager.Solved().size(), 1u);
}

// A running block leaves two kinds of waiting entries in the manager, step targets and skip-over
// watches. Both must go with the block, or a later event would act on a step whose block is no
// longer current.
TEST(Tutorial, CancellingForgetsWhatTheBlockAwaited) {
    auto block = MakeBlock(EGameStateType::DriveRoute, {MakeStep(Flags(DriveFlag::BusStop), Action(UserAction::BusToggleDoor)),
                                                        MakeStep(InSequence(), Action(UserAction::BusHorn), StepFlag::CanSkipOver)});
    Tutor tutor({block});
    tutor.Enter(EGameStateType::DriveRoute);
    // The first step still waits for the BusStop flag, which accounts for the target. The horn
    // step carries CanSkipOver, which accounts for the single watch.
    ASSERT_FALSE(tutor.manager.StepTargets().empty());
    ASSERT_EQ(tutor.manager.SkipOverCount(), 1u);

    tutor.manager.CancelBlock();
    EXPECT_TRUE(tutor.manager.StepTargets().empty());
    EXPECT_EQ(tutor.manager.SkipOverCount(), 0u);
    // The event the block waited for finds no block that is gone.
    tutor.manager.OnDriveFlag(DriveFlag::BusStop);
    EXPECT_EQ(tutor.manager.CurrentStep(), nullptr);
    EXPECT_EQ(tutor.manager.CurrentBlock(), nullptr);
    EXPECT_TRUE(tutor.manager.Solved().empty()) << "a plain block is not solved by cancelling";
}

// Follows a free block through its life: a hint triggered and solved, the block staying current,
// and its end when the game settles in a state it does not list.
TEST(Tutorial, FreeBlockStaysInItsStatesAndOffersAHintOnce) {
    auto hints = MakeBlock(
        EGameStateType::DriveRoute,
        {MakeStep(
            {.Type = ConditionType::DriveEvent, .DriveEvent = DriveEvent::PassengerAsleep, .DriveEventResult = DriveEventResult::Prepare},
            Action(UserAction::TutorialNextStep))},
        false);
    // DriveRoute is the only state listed, so MainMenu ends the block. Loading is not listed
    // either, yet it is passed through without ending it.
    hints.ValidStates = {EGameStateType::DriveRoute};
    auto menu = MakeBlock(EGameStateType::MainMenu, {MakeStep(InSequence(), Action(UserAction::TutorialNextStep))});
    Tutor tutor({hints, menu});
    tutor.Enter(EGameStateType::DriveRoute);
    // The start of a drive event is what meets a condition with the Prepare result; a reported
    // success or failure would not.
    tutor.manager.OnDriveEventStarted(DriveEvent::PassengerAsleep);
    ASSERT_NE(tutor.manager.CurrentStep(), nullptr);
    // Solves the only step. A sequence would be finished here, but the free block remains current
    // with no step on show.
    tutor.manager.OnUserAction(UserAction::TutorialNextStep, "");
    EXPECT_EQ(tutor.manager.CurrentBlock(), &tutor.manager.Blocks()[0]) << "a free block runs on";
    tutor.manager.OnDriveEventStarted(DriveEvent::PassengerAsleep);
    EXPECT_EQ(tutor.manager.CurrentStep(), nullptr) << "a solved hint is not offered again";

    // Through the loading state the block runs on; in the menu it is cancelled and the menu's block starts.
    tutor.target = EGameStateType::MainMenu;
    tutor.Enter(EGameStateType::Loading);
    EXPECT_EQ(tutor.manager.CurrentBlock(), &tutor.manager.Blocks()[0]);
    tutor.Enter(EGameStateType::MainMenu);
    EXPECT_EQ(tutor.manager.CurrentBlock(), &tutor.manager.Blocks()[1]);
}

// When the state is Loading the manager also looks at the loading target, so a block for
// DriveRoute can be up before the drive itself begins.
TEST(Tutorial, ABlockMayStartWhileItsStateLoads) {
    Tutor tutor({MakeBlock(EGameStateType::DriveRoute, {MakeStep(InSequence(), Action(UserAction::BusHorn))})});
    tutor.target = EGameStateType::DriveRoute;
    tutor.Enter(EGameStateType::Loading);
    EXPECT_NE(tutor.manager.CurrentBlock(), nullptr);
}

// The setting alone must have the full effect of a skip: no call to SkipTutorial is made, only a
// state change with the option applied.
TEST(Tutorial, SkippingPaysTheFirstDriveOnce) {
    Testing::Career career;
    career.Found();
    auto database = TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json");
    // Checked before the database is moved into the manager, after which the local one must not be
    // used.
    ASSERT_TRUE(database.Validate());
    auto option = MakeSettingsOption<SkipOption>();
    option->ApplySetting(1, 2);
    TutorialManager manager(std::move(database));
    EGameStateType state = EGameStateType::DriveRoute;
    TutorialManager::Services services;
    services.experience = career.experience.get();
    services.tracker = &career.tracker;
    // Hands out a plain pointer and keeps ownership with the test, so option has to outlive every
    // call that may ask for it.
    services.skipOption = [&option]() -> const IBinarySettingsOption* { return option.get(); };
    services.currentState = [&] { return state; };
    manager.InitDependencies(std::move(services));

    // Only the difference to this baseline is checked, so the test does not depend on the
    // experience a founded company starts with.
    const int64_t before = career.experience->DriverInfo().TotalXP();
    manager.OnChangedGameState();
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), before + 200);
    EXPECT_TRUE(manager.IsFirstDriveCompleted());
    EXPECT_EQ(manager.CurrentBlock(), nullptr);
    // The skipped drive is also entered as driven for its own route, so whatever counts drives of
    // that route sees it as done.
    EXPECT_EQ(career.tracker.GetValue(TrackType::RouteDrivenSpecific, TrackMode::Increment, TutorialManager::FirstDriveRoute().ToString()),
              1);
    // The state has not changed, but the manager goes through its start checks again; the reward
    // must not come a second time.
    manager.OnChangedGameState();
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), before + 200) << "paid once";
}

// Leaving the lesson through the menu has to pay the same 200 as a skip. Otherwise a player who
// quits early would go without the first drive's experience.
TEST(Tutorial, TheFirstDriveCancelledStillPaysOnceAndCountsAsDone) {
    Testing::Career career;
    career.Found();
    TutorialManager manager(TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json"));
    EGameStateType state = EGameStateType::DriveRoute;
    TutorialManager::Services services;
    services.experience = career.experience.get();
    services.tracker = &career.tracker;
    services.routes = &career.routes;
    services.currentState = [&] { return state; };
    manager.InitDependencies(std::move(services));
    // The founded company must already have the first drive's route active, as the test is about
    // the lesson that belongs to that route.
    ASSERT_TRUE(career.routes.ActiveRoute());
    ASSERT_EQ(career.routes.ActiveRoute()->RouteID, TutorialManager::FirstDriveRoute());

    const int64_t before = career.experience->DriverInfo().TotalXP();
    manager.OnChangedGameState();
    ASSERT_NE(manager.CurrentBlock(), nullptr);
    EXPECT_EQ(manager.CurrentBlock()->Id(), TutorialManager::FirstDriveTutorialBlock());
    ASSERT_NE(manager.CurrentStep(), nullptr) << "the welcome shows at once";
    // The player quits to the menu in the middle.
    state = EGameStateType::MainMenu;
    // Announcing the menu is what ends the block: completion and pay both happen inside this call,
    // with no explicit CancelBlock.
    manager.OnChangedGameState();
    EXPECT_TRUE(manager.IsFirstDriveCompleted());
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), before + 200);
    state = EGameStateType::DriveRoute;
    manager.OnChangedGameState();
    // Another lesson may well start at the wheel now, so the check only rules out the first
    // drive's block.
    EXPECT_TRUE(manager.CurrentBlock() == nullptr || manager.CurrentBlock()->Id() != TutorialManager::FirstDriveTutorialBlock());
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), before + 200);
}

// After the first lesson, a ticket sold wrong or left unsold brings Yelka's word on tickets, once; a good sale
// brings nothing.
TEST(Tutorial, AMissedTicketBringsTheTicketHintOnce) {
    Lessons lessons;
    TutorialManager& manager = lessons.manager;
    manager.OnChangedGameState();
    manager.CancelBlock();  // the first drive counts as done
    // Announcing the same state again lets the next block start. That block then runs with nothing
    // on show until a ticket goes wrong, which is why a current block and "none" go together
    // below.
    manager.OnChangedGameState();
    ASSERT_NE(manager.CurrentBlock(), nullptr);
    // The sign of the severity tells a good sale from a missed one: 1 brings no card, -1 brings
    // the hint.
    auto ticket = [&](float severity) {
        DrivingNotification sale;
        sale.type = DrivingNotificationsType::TicketSold;
        sale.severity = severity;
        manager.OnDriveNotification(sale);
    };
    ticket(1.0f);
    EXPECT_EQ(lessons.Shown(), "none");
    ticket(-1.0f);
    EXPECT_EQ(lessons.Shown(), "tutorial_hint_ticket_title");
    // Nobody dismisses the hint; it runs out by the clock. The clock has to move first, because
    // Update compares against the time it reads at that moment.
    lessons.clock += 8.0;
    manager.Update();
    EXPECT_EQ(lessons.Shown(), "none");
    ticket(-1.0f);
    EXPECT_EQ(lessons.Shown(), "none") << "a hint is given once";
}

// Left through the pause menu during the lesson, the first drive's block ends only as the office opens, after the
// office has asked for its cards: what the lesson held back is shown then, not a visit later.
TEST(Tutorial, ALessonThatEndsAsTheOfficeOpensShowsWhatItHeldBack) {
    Lessons lessons;
    RevealManager& reveals = lessons.career.reveals;
    // Starting the first drive's block also suppresses reveals, so cards staged from here on stay
    // in the queue.
    lessons.manager.OnChangedGameState();
    ASSERT_TRUE(reveals.SupressReveals()) << "the lesson holds the cards";

    // Staged under suppression, so there is a waiting card both for the office's request and for
    // the end of the lesson.
    reveals.StageRevealable({std::vector<BusID>{BusID::Corvane10}});
    lessons.state = EGameStateType::MainMenu;
    reveals.TriggerNextReveal();  // the office asks as it opens, before the switch is announced
    EXPECT_FALSE(reveals.CurrentReveal());
    // Ends the block, lifts the suppression and brings up the waiting card itself. The office's
    // own request has already come to nothing, and the test makes no second one.
    lessons.manager.OnChangedGameState();
    EXPECT_FALSE(reveals.SupressReveals());
    EXPECT_TRUE(reveals.CurrentReveal()) << "the card comes as the lesson ends";
}

// A driver who pulls out of the first stop without indicating: the guide moves on to the wheel instead of asking
// for the indicator all the way to the next stop. One who pulls straight out and steers only on the road still
// hears about the arrows: the card on them is not passed over because the bus left the stop before it steered.
TEST(Tutorial, TheFirstDriveMovesOnWhenTheBusPullsOutWithoutIndicating) {
    struct Case {
        bool indicates;
        bool steersInTheStop;
    };
    // A fresh career and manager are built for each row, so no solved step carries over from one
    // way of pulling out to the next.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        const bool indicates = c.indicates;
        SCOPED_TRACE(c.steersInTheStop ? "steers in the stop" : "steers on the road");
        Testing::Career career;
        career.Found();
        TutorialManager manager(TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json"));
        TutorialManager::Services services;
        services.routes = &career.routes;
        services.currentState = [] { return EGameStateType::DriveRoute; };
        manager.InitDependencies(std::move(services));
        manager.OnChangedGameState();
        auto shown = [&] { return manager.CurrentStep() != nullptr ? manager.CurrentStep()->Title : std::string("none"); };
        // From here to the closing of the doors the depot is played through: two cards clicked
        // away, doors opened, a ticket sold, doors closed. That leaves every row at the indicator
        // card, where they part.
        manager.OnUserAction(UserAction::TutorialNextStep, "");
        manager.OnUserAction(UserAction::TutorialNextStep, "");
        manager.OnUserAction(UserAction::BusToggleDoor, "");
        DrivingNotification sold;
        sold.type = DrivingNotificationsType::TicketSold;
        manager.OnDriveNotification(sold);
        manager.OnUserAction(UserAction::BusToggleDoor, "");
        ASSERT_EQ(shown(), "tutorial_indicate_out_title");
        if (indicates) {
            manager.OnUserAction(UserAction::BusIndicatorLeft, "");
            EXPECT_EQ(shown(), "tutorial_pedals_title");
        }
        // Reported every frame while the pedal is down.
        manager.OnUserAction(UserAction::BusThrottle, "");
        // After two reports every row stands at the steering card, whether it set out from the
        // pedals card or still from the one on indicating.
        manager.OnUserAction(UserAction::BusThrottle, "");
        EXPECT_EQ(shown(), "tutorial_steering_title") << (indicates ? "indicated" : "pulled straight out");
        if (c.steersInTheStop) {
            manager.OnUserAction(UserAction::BusSteer, "");
            // The arrows lead to the next stop, so they show only once the bus has left the one it stands in.
            EXPECT_EQ(shown(), "none") << "still in the first stop";
        }
        DrivingNotification left;
        left.type = DrivingNotificationsType::IndicatorBusStopLeaving;
        // Leaving is reported with 1 for an indicated start and -1 for one without. The arrows'
        // card must come up for both, since it depends on the bus having left and not on how well
        // it did so.
        left.severity = indicates ? 1.0f : -1.0f;
        manager.OnDriveNotification(left);
        EXPECT_EQ(shown(), "tutorial_follow_title");
        // Steering is what resolves the card before this one, and it goes on being reported on the
        // road, so it must not count towards the arrows' card as well.
        manager.OnUserAction(UserAction::BusSteer, "");
        EXPECT_EQ(shown(), "tutorial_follow_title") << "steering on the road does not cut the card short";
    }
}

// The guide speaks of tickets only when a passenger asks for one, and of serving when the bus stands at the next
// stop: at the depot, nobody asking, somebody asking, and the radial menu opened by mistake all lead to the
// indicator, and the radial menu before the doors brings no word of tickets; on the road the stop is served with
// the guide's words, or without them when the doors beat her.
TEST(Tutorial, TheFirstDriveTeachesWhatTheStopReallyNeeds) {
    // What happens between opening and closing the doors at the depot; the rows must all arrive at
    // the same indicator card afterwards.
    enum class Depot { NobodyAsks, SomebodyAsks, MenuByMistake };
    struct Case {
        const char* name;
        Depot depot;
        // When true, the doors open while only the approach has been reported, so the card on
        // serving the stop never gets its turn.
        bool doorsBeforeStanding;
    };
    const Case cases[] = {
        {"nobody asks", Depot::NobodyAsks, false},
        {"somebody asks", Depot::SomebodyAsks, false},
        {"radial menu by mistake", Depot::MenuByMistake, false},
        {"doors open as the bus stops", Depot::NobodyAsks, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, as the lesson can be walked only once per company.
        Lessons lessons;
        TutorialManager& manager = lessons.manager;
        manager.OnChangedGameState();
        auto shown = [&] { return lessons.Shown(); };
        DrivingNotification sold;
        sold.type = DrivingNotificationsType::TicketSold;
        // The ticket screen reports the radial menu's toggle as it opens, as the menu does; the request before it
        // goes by the same name, with its own parameter.
        auto ticketScreen = [&] { manager.OnUserAction(UserAction::ToggleRadialMenu, ""); };
        auto request = [&] { manager.OnUserAction(UserAction::ToggleRadialMenu, "TicketRequest"); };

        // Toggled while the welcome is up, before any door has opened: the card must stay, and
        // nothing about tickets may be remembered for later.
        ticketScreen();
        EXPECT_EQ(shown(), "tutorial_welcome_title");
        manager.OnUserAction(UserAction::TutorialNextStep, "");
        manager.OnUserAction(UserAction::TutorialNextStep, "");
        manager.OnUserAction(UserAction::BusToggleDoor, "");
        EXPECT_EQ(shown(), "tutorial_close_doors_title") << "boarding: no word of tickets";
        if (c.depot == Depot::SomebodyAsks) {
            // Only the parameter "TicketRequest" sets this apart from the plain toggle, so the
            // ticket step has to match on the parameter and not on the action alone.
            request();
            EXPECT_EQ(shown(), "tutorial_ticket_title") << "asked: the doors wait, the ticket comes first";
            ticketScreen();
            EXPECT_EQ(shown(), "tutorial_ticket_title");
            // The sale is what resolves the ticket card; opening the ticket screen just before did
            // not. The card on closing the doors, pushed aside by the request, then returns.
            manager.OnDriveNotification(sold);
            EXPECT_EQ(shown(), "tutorial_close_doors_title") << "sold: now the doors";
        } else if (c.depot == Depot::MenuByMistake) {
            ticketScreen();
            EXPECT_EQ(shown(), "tutorial_close_doors_title") << "the radial menu is no request";
        }
        manager.OnUserAction(UserAction::BusToggleDoor, "");
        ASSERT_EQ(shown(), "tutorial_indicate_out_title");

        manager.OnUserAction(UserAction::BusIndicatorLeft, "");
        manager.OnUserAction(UserAction::BusThrottle, "");  // reported every frame while the pedal is down
        manager.OnUserAction(UserAction::BusThrottle, "");
        manager.OnUserAction(UserAction::BusSteer, "");
        DrivingNotification left;
        left.type = DrivingNotificationsType::IndicatorBusStopLeaving;
        left.severity = 1.0f;
        manager.OnDriveNotification(left);
        ASSERT_EQ(shown(), "tutorial_follow_title");
        // Eight seconds are enough for the arrows' card to run out on Update, which clears the way
        // for the approach card.
        lessons.clock += 8.0;
        manager.Update();
        manager.OnDriveFlag(DriveFlag::OnRoad | DriveFlag::BusStopApproach);
        ASSERT_EQ(shown(), "tutorial_approach_title");
        if (c.doorsBeforeStanding) {
            // No BusStop flag has been reported at this point. The door action alone must carry
            // the lesson past both the approach card and the serving card.
            manager.OnUserAction(UserAction::BusToggleDoor, "");
        } else {
            // Standing at the stop is a separate report from approaching it, and it is what brings
            // up the serving card.
            manager.OnDriveFlag(DriveFlag::OnRoad | DriveFlag::BusStop);
            EXPECT_EQ(shown(), "tutorial_serve_title") << "the doors at the depot do not serve this stop";
            manager.OnUserAction(UserAction::BusToggleDoor, "");
        }
        // Both branches meet here after a single door action at the stop.
        EXPECT_EQ(shown(), "tutorial_well_done_title");
    }
}

// Each row has exactly one source for the count: the skip itself, RecordRouteDriven, or the change
// to Loading. A second source in any row would show as 2 in the figures, a missing one as 0.
TEST(Tutorial, TheFirstDriveCountsOnceInEveryFigure) {
    // Skipped from the company's first menu, the first drive is counted by the reward; skipped at the wheel, it is
    // the drive's own end that counts it, as it counts every drive; left through the pause menu after that, with
    // no end to count it, it is counted on the way out.
    struct Case {
        const char* name;
        EGameStateType skippedIn;
        // States entered after the skip, in this order; empty when the skip in the menu is all
        // that happens.
        std::vector<EGameStateType> then;
        // Whether the drive reports its own end. In the row that leaves through Loading it does
        // not, so the manager has to count the drive.
        bool routeEnds;
    };
    const Case cases[] = {
        {"skipped in the menu", EGameStateType::MainMenu, {}, false},
        {"skipped at the wheel, driven to the end", EGameStateType::DriveRoute, {EGameStateType::RouteEnd}, true},
        {"skipped at the wheel, then left", EGameStateType::DriveRoute, {EGameStateType::Loading, EGameStateType::MainMenu}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::Career career;
        career.Found();
        TutorialManager manager(TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json"));
        EGameStateType state = c.skippedIn;
        TutorialManager::Services services;
        services.experience = career.experience.get();
        services.tracker = &career.tracker;
        services.routes = &career.routes;
        services.currentState = [&] { return state; };
        manager.InitDependencies(std::move(services));
        // A copy of the route, needed for its district and tag, which are the parameters of two of
        // the figures checked at the end.
        const Route first = *career.routes.RouteDB().TryGetRouteByGUID(TutorialManager::FirstDriveRoute());
        // An empty param reads the total over all routes; the other figures are kept per route,
        // district or tag.
        auto count = [&](TrackType type, const std::string& param) {
            return career.tracker.GetValueRaw(type, TrackMode::Increment, param);
        };
        manager.OnChangedGameState();
        manager.SkipTutorial();
        for (EGameStateType next : c.then) {
            state = next;
            manager.OnChangedGameState();
            if (next == EGameStateType::Loading) {
                EXPECT_EQ(count(TrackType::RouteDrivenSpecific, first.RouteID.ToString()), 1)
                    << "counted on the way out, before the menu brings the missions and unlocks up to date";
            }
        }
        // Plays the part of the route's end, after RouteEnd has been announced. If the skip or
        // that state change had counted as well, the figures would stand at 2.
        if (c.routeEnds) {
            career.routes.RecordRouteDriven(career.routes.ActiveRouteGuid());
        }
        // A later drive of the same route counts for itself alone.
        state = EGameStateType::DriveRoute;
        // Going back to the wheel must add nothing, neither from the reward nor from a count still
        // pending from the skip.
        manager.OnChangedGameState();
        EXPECT_EQ(count(TrackType::RouteDriven, ""), 1);
        EXPECT_EQ(count(TrackType::RouteDrivenSpecific, first.RouteID.ToString()), 1);
        EXPECT_EQ(count(TrackType::RouteDrivenDistrict, EnumText(first.District)), 1);
        EXPECT_EQ(count(TrackType::RouteDrivenTag, EnumText(first.Tag)), 1);
    }
}

// Skipping while a card is on show must both end the running lesson and keep every other one from
// starting.
TEST(Tutorial, SkippingFromTheGuidesDialoguePaysOnceAndEndsEveryLesson) {
    Testing::Career career;
    career.Found();
    TutorialManager manager(TutorialDatabase::FromJson(Testing::ReadAsset("TutorialDatabase.json"), "TutorialDatabase.json"));
    EGameStateType state = EGameStateType::DriveRoute;
    TutorialManager::Services services;
    services.experience = career.experience.get();
    services.tracker = &career.tracker;
    services.routes = &career.routes;
    services.currentState = [&] { return state; };
    manager.InitDependencies(std::move(services));
    manager.OnChangedGameState();
    ASSERT_NE(manager.CurrentStep(), nullptr);

    const int64_t before = career.experience->DriverInfo().TotalXP();
    manager.SkipTutorial();
    // The second call finds everything solved already and must not pay again.
    manager.SkipTutorial();
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), before + 200);
    EXPECT_EQ(manager.CurrentStep(), nullptr);
    // All blocks are marked solved, not just the running one; this is what keeps the states
    // visited below free of lessons.
    EXPECT_EQ(manager.Solved().size(), manager.Blocks().size());
    for (EGameStateType next : {EGameStateType::RouteEnd, EGameStateType::MainMenu, EGameStateType::DriveRoute}) {
        state = next;
        manager.OnChangedGameState();
        EXPECT_EQ(manager.CurrentBlock(), nullptr) << "no lesson after the skip";
    }
}

TEST(Tutorial, SolvedBlocksLiveInTheProfile) {
    Testing::Career career;
    career.Found();
    // Built once and copied into both managers, because the profile is matched by block id. Its
    // only step ends by itself, so entering the menu solves the block without any action.
    auto block = MakeBlock(EGameStateType::MainMenu, {MakeStep(InSequence(), {})});
    TutorialManager manager(TutorialDatabase{{block}, {}});
    TutorialManager::Services services;
    services.currentState = [] { return EGameStateType::MainMenu; };
    manager.InitDependencies(std::move(services));
    // Ties the manager to the profile before anything is solved, so that the save below includes
    // its solved list.
    manager.Init(*career.save);
    manager.OnChangedGameState();
    ASSERT_EQ(manager.Solved().size(), 1u);
    career.Save();

    TutorialManager later(TutorialDatabase{{block}, {}});
    // Must come before Load: the new manager starts with nothing solved and receives its list only
    // as part of the profile being loaded.
    later.Init(*career.save);
    career.Load();
    EXPECT_EQ(later.Solved(), std::vector<Guid>{block.Id()});
}

}  // namespace
}  // namespace Taviq::Kelvor
