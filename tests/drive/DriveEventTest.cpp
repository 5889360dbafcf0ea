/*
 * Drives the incident gameplay by hand, with a scripted handler standing where the game's own
 * handlers would be. When a pause runs out, the gameplay picks from what the handler lists and
 * asks it to prepare one; the test then starts and ends it, and the handler's two events carry
 * that back. The gameplay answers by changing satisfaction, counting the incident and beginning
 * the next pause. Time passes through Advance, so the limits can be met to the second. Register
 * must be called before an incident can come up, and the checks on satisfaction reckon from a
 * start of 60.
 */
#include "ScoringFixture.h"
#include "drive/DriveEventGameplay.h"

namespace {

using namespace Taviq::Kelvor;

/// A handler whose incidents start and end when the test says so.
class ScriptedHandler : public Engine::Component, public IDriveEventHandler {
public:
    std::vector<DriveEvent> events;
    bool acceptPrepare = true;
    DriveEvent prepared = DriveEvent::None;
    bool started = false;

    Engine::Event<DriveEvent>& OnEventStarted() override { return startedEvent; }
    Engine::Event<DriveEvent, bool, bool>& OnEventEnded() override { return endedEvent; }
    bool IsStarted() const override { return started; }
    // A new bus ends whatever is prepared, and listeners are told.
    void SetTargetBus(Engine::Ref<Bus>) override { CancelEvent(DriveEvent::Any, true); }
    std::vector<DriveEvent> ListValidEvents() override { return events; }
    // A refusal leaves `prepared` as it was, so the handler stays idle and the gameplay has to
    // cope without an incident.
    bool PrepareEvent(DriveEvent driveEvent) override {
        if (acceptPrepare) {
            prepared = driveEvent;
        }
        return acceptPrepare;
    }
    bool IsInteractable(DriveEvent) const override { return true; }
    void InteractPressed(DriveEvent) override { End(true); }
    void CancelEvent(DriveEvent driveEvent, bool triggerEvents) override {
        // Does nothing when idle or when another incident is named; DriveEvent::Any matches
        // whichever one is prepared.
        if (prepared == DriveEvent::None || (driveEvent != DriveEvent::Any && driveEvent != prepared)) {
            return;
        }
        // The state is copied and cleared before the event is raised. A listener then finds the
        // handler idle, and an incident it prepares during the call is not wiped afterwards.
        const DriveEvent ending = prepared;
        const bool wasStarted = started;
        prepared = DriveEvent::None;
        started = false;
        if (triggerEvents) {
            // The second value tells whether the incident had started, the third whether it
            // succeeded; a cancelled one never counts as a success.
            endedEvent.Raise(ending, wasStarted, false);
        }
    }
    // An incident must have been prepared before, as `prepared` is what the listeners receive.
    void Start() override {
        started = true;
        startedEvent.Raise(prepared);
    }
    // Reports the incident as started without looking at `started`, so call it after Start.
    void End(bool success) {
        const DriveEvent ending = prepared;
        prepared = DriveEvent::None;
        started = false;
        endedEvent.Raise(ending, true, success);
    }

private:
    Engine::Event<DriveEvent> startedEvent;
    Engine::Event<DriveEvent, bool, bool> endedEvent;
};

class DriveEventTest : public ScoringTest {
protected:
    void SetUp() override {
        // Comes first, because the lines below use the world, the satisfaction and the gameplay of
        // the base fixture.
        ScoringTest::SetUp();
        Engine::Object& object = world.PersistentScene().CreateObject("drive events");
        events = &object.AddComponent<DriveEventGameplay>();
        handler = &object.AddComponent<ScriptedHandler>();
        events->SetSatisfaction(Engine::Ref<DrivingSatisfactionGameplay>(*satisfaction));
        gameplay.AddModule(Engine::Ref<IGameplay>(*events));
    }
    // Kept out of SetUp so that a test can see how the gameplay behaves without handlers.
    void Register() { events->RegisterHandlers(); }
    /// Lets the pause before the next incident run out.
    void EndCooldown() {
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(events->IsCoolingDown());
        events->Advance(100.0f);
    }
    DriveEventGameplay* events = nullptr;
    ScriptedHandler* handler = nullptr;
};

TEST_F(DriveEventTest, WithoutHandlersEveryPauseEndsInARetryAfterFiveSeconds) {
    StartDrive();
    EndCooldown();
    EXPECT_TRUE(events->IsCoolingDown());
    events->Advance(4.9f);
    EXPECT_TRUE(events->IsCoolingDown());
    // 4.9 s and 0.2 s make 5.1 s, just past the retry. With no handler to ask, that retry fails
    // and a new pause begins.
    events->Advance(0.2f);
    EXPECT_TRUE(events->IsCoolingDown()) << "failed again, and waits another 5 s";
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::None);

    Register();
    handler->events = {DriveEvent::PassengerAsleep};
    // The handler now has an incident to offer, so the flag is the one thing holding it back.
    events->SupressDriveEvents = true;
    events->Advance(5.0f);
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::None) << "suppressed";
    events->SupressDriveEvents = false;
    events->Advance(5.0f);
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::PassengerAsleep);
}

TEST_F(DriveEventTest, TheIncidentJustPreparedCannotComeNext) {
    Register();
    handler->events = {DriveEvent::PassengerAsleep, DriveEvent::BusWindscreenDirty};
    // The high chance favours one incident strongly. Without the block, a second draw would most
    // likely repeat it and the test would show the mistake.
    events->settings.configs[DriveEvent::PassengerAsleep].Chance = 100.0f;
    StartDrive();
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::None));
    const DriveEvent first = events->CurrentEvent();
    // An incident that was prepared but never started still counts as the last one, so it is
    // barred from the next draw.
    events->ForceComplited(false);  // cancelled before it started
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::None));
    EXPECT_NE(events->CurrentEvent(), first);
    const DriveEvent second = events->CurrentEvent();
    events->ForceComplited(false);

    handler->acceptPrepare = false;
    EXPECT_FALSE(events->GenerateDriveEvent(DriveEvent::None)) << "only the first is free, and it cannot be prepared";
    // Leaves just the barred incident on offer. This call fails, yet it lifts the bar, so the same
    // incident can be prepared two lines further on.
    handler->events = {second};
    EXPECT_FALSE(events->GenerateDriveEvent(DriveEvent::None)) << "nothing to choose lifts the block";
    handler->acceptPrepare = true;
    EXPECT_TRUE(events->GenerateDriveEvent(DriveEvent::None));
    EXPECT_EQ(events->CurrentEvent(), second);
}

TEST_F(DriveEventTest, AnIncidentWithoutChanceIsOnlyEverForced) {
    Register();
    handler->events = {DriveEvent::BusStopBlockedByCar};
    events->settings.configs[DriveEvent::BusStopBlockedByCar].Chance = 0.0f;
    StartDrive();
    EXPECT_FALSE(events->GenerateDriveEvent(DriveEvent::None));
    // Forcing passes over the draw, so a chance of zero does not stop it.
    events->ForceEvent(DriveEvent::BusStopBlockedByCar);
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::BusStopBlockedByCar);
}

TEST_F(DriveEventTest, ThePenaltyOverTimeStopsAtItsFloorAndTheFinalPenaltyGoesBelowIt) {
    Register();
    handler->events = {DriveEvent::PassengerBlocksDoor};
    // The second value is the time limit, and with 0 the incident is still running after 24 s. The
    // last value, -10, is the floor for the penalty over time.
    events->settings.configs[DriveEvent::PassengerBlocksDoor] = DriveEventConfig{1.0f, 0.0f, {5.0f}, {5.0f}, 3.0f, {2.0f}, -10.0f};
    StartDrive();
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::None));
    handler->Start();
    ASSERT_TRUE(events->CurrentInstance());
    // Kept by the test because the result is read after the incident has ended.
    const auto instance = events->CurrentInstance();
    // The first 2 s cost nothing. After 4 s the accumulator stands at -3.
    for (int i = 0; i < 4; ++i) {
        events->Advance(0.5f);
    }
    EXPECT_EQ(instance->SatisfactionAccumulator(), 0.0f);
    for (int i = 0; i < 4; ++i) {
        events->Advance(0.5f);
    }
    EXPECT_NEAR(instance->SatisfactionAccumulator(), -3.0f, 1e-4f);
    events->Advance(20.0f);
    EXPECT_EQ(instance->SatisfactionAccumulator(), -10.0f);
    // The failure takes off another 5, which the floor does not hold back: -10 becomes -15, and
    // satisfaction falls from 60 to 45.
    handler->End(false);
    EXPECT_EQ(instance->SatisfactionAccumulator(), -15.0f);
    EXPECT_EQ(instance->Result(), std::optional<bool>(false));
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 45.0f);
    EXPECT_EQ(events->StartedDriveEventCount(), 1);
    EXPECT_EQ(events->SucessfullDriveEventCount(), 0);
    EXPECT_TRUE(events->IsCoolingDown());
}

TEST_F(DriveEventTest, ATimeLimitFailsTheIncidentAndTheDriveEndsAfterItsLastOne) {
    Register();
    handler->events = {DriveEvent::PassengerAsleep, DriveEvent::BusWindscreenDirty};
    events->settings.maxEventsPerDrive = 2;
    // Either incident may be drawn first, so both get the same limit of 30 s and the same 5 points
    // to win or lose.
    for (DriveEvent e : handler->events) {
        events->settings.configs[e] = DriveEventConfig{1.0f, 30.0f, {5.0f}, {5.0f}, 0.0f, {0.0f}, 0.0f};
    }
    StartDrive();
    EndCooldown();
    ASSERT_NE(events->CurrentEvent(), DriveEvent::None);
    handler->Start();
    events->Advance(29.0f);
    EXPECT_TRUE(handler->started);
    // 29 s and 1 s reach the limit exactly, which is already enough to fail. It costs 5 points,
    // from 60 to 55.
    events->Advance(1.0f);
    EXPECT_FALSE(handler->started) << "failed at its time limit";
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 55.0f);

    EndCooldown();
    handler->Start();
    // Takes the player's way: the callback leads to the handler's InteractPressed, which ends the
    // incident as a success and brings 55 back to 60.
    events->CurrentInstance()->InteractCallback()();
    EXPECT_EQ(events->SucessfullDriveEventCount(), 1);
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 60.0f);
    rating->SetDriveEvents(Engine::Ref<DriveEventGameplay>(*events));
    // Two incidents ran but one succeeded, and the rating counts the successes.
    EXPECT_EQ(rating->RateRoute().DriveEvents, 1);
    // A pause still follows the second incident. When it runs out, the limit of two is met, so
    // neither an incident nor another pause comes.
    EndCooldown();
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::None) << "two finished: nothing more this drive";
    EXPECT_FALSE(events->IsCoolingDown());
}

}  // namespace
