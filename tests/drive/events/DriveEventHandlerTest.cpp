/*
 * Runs the passenger and windscreen incidents inside a nearly complete drive, and checks the
 * shared state machine of their base class on its own. The fixture builds the bus, four stops,
 * passengers, scoring modules and the events module, then raises the gameplay events in the order
 * of a real drive. Tests force an incident through GenerateDriveEvent, move the bus, doors or
 * speed to trigger it, and let time pass by ticking the world. Results are read from the handlers,
 * the markers on the bus and the satisfaction changes. A parameterised test at the end gives up
 * the drive during each incident and looks for anything left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/ScoringModules.h"
#include "drive/TicketGameplay.h"
#include "drive/events/DriveEventHandlerPassengerAsleep.h"
#include "drive/events/DriveEventHandlerPassengerBlocksDoor.h"
#include "drive/events/DriveEventHandlerPassengerMissedStop.h"
#include "drive/events/DriveEventHandlerWindscreenDirty.h"
#include "drive/passengers/PassengerFigures.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "roadnet/ERINetwork.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"
#include "vehicle/EffectHookup.h"
#include "vehicle/VehicleCameraRig.h"

namespace {

using namespace Taviq::Kelvor;
using namespace Taviq::Kelvor::DriveEventHandlers;

/// A handler with nothing of its own, to look at the base's states.
class PlainHandler : public DriveEventHandlerBase {
public:
    // The answer DoPrepareEvent gives, so that a test can make a preparation fail.
    bool accept = true;
    // Counts the calls of DoEndEvent, including endings that are not reported to listeners.
    int endings = 0;
    std::vector<DriveEvent> ListValidEvents() override { return {DriveEvent::Debug}; }

protected:
    bool DoPrepareEvent(DriveEvent) override { return accept; }
    void DoEndEvent(DriveEvent, bool) override { ++endings; }
};

/// What a handler reported, in order.
struct Reports {
    std::vector<DriveEvent> started;
    // `started` tells whether the incident was running when it ended, as one can also end while
    // merely prepared.
    struct Ended {
        DriveEvent event;
        bool started;
        bool success;
    };
    std::vector<Ended> ended;
    // The lambdas keep a pointer to this object, so it must not be copied, moved or destroyed
    // while the handler can still report to them.
    void Listen(IDriveEventHandler& handler, Engine::Trackable& owner) {
        handler.OnEventStarted().Add(owner, [this](DriveEvent e) { started.push_back(e); });
        handler.OnEventEnded().Add(owner, [this](DriveEvent e, bool s, bool ok) { ended.push_back({e, s, ok}); });
    }
};

/// A bus with one door, twenty seats and the passengers' markers, four stops 300 m apart along +z with real
/// passengers, the scoring modules and the drive events with the four passenger and windscreen handlers.
class DriveEventHandlerTest : public ::testing::Test {
protected:
    // The order matters: the handlers get their references before the spawn event hands out the
    // bus, and the bus stands in the first stop with its trigger entered before the route starts.
    // Time, the error count, gravity and the random seed are global and are set anew, so that no
    // test depends on the one before.
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        // Without gravity the bus body does not fall, as there is no ground in this world.
        Engine::Physics::SetGravity({0.0f, 0.0f, 0.0f});
        GameRandom().Seed(3);
        // The template goes into a global registry that outlives a single test, so a static
        // initialiser registers it once for the whole run.
        static const bool registered = [] {
            Engine::Assets::RegisterTemplate("TestMarker", [](Engine::Object& root) { root.SetName("TestMarker"); });
            return true;
        }();
        (void)registered;
        Engine::Object& busObject = Scene().CreateObject("bus");
        busObject.AddComponent<HeldInput>();
        body = &busObject.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) { b.SetMass(12000.0f); });
        bus = Engine::Ref<Bus>(busObject.AddComponent<Bus>());
        Engine::Object& door = busObject.AddChild("door");
        door.GetTransform().SetLocalPosition({1.3f, 0.0f, 3.0f});
        Bus::BusDoor record;
        record.door = Engine::Ref<Engine::Object>(door);
        // The door record is added directly, so the single door has index 0, which the tests open
        // and close through its `open` flag.
        bus->doors.push_back(record);
        auto& seats = busObject.AddChild("seats").AddComponent<PassengerSeatManager>();
        for (int i = 0; i < 20; ++i) {
            // Seats stand half a metre apart, from z = -5 for the first to z = 4.5 for the
            // twentieth.
            seats.Seats.push_back({i, false, false, {0.0f, 0.5f, static_cast<float>(i) * 0.5f - 5.0f}});
        }
        effects = &busObject.AddComponent<EffectHookup>([&](EffectHookup& hookup) {
            // One marker for each type, each with its own anchor. PassengerBlocking comes first
            // and so is effects[0], which a test below relies on.
            for (EffectType type : {EffectType::PassengerBlocking, EffectType::PassengerMissedStop, EffectType::PassengerSleep}) {
                EffectHookup::Effect effect;
                effect.Type = type;
                effect.Template = "TestMarker";
                effect.SpawnPos = Engine::Ref<Engine::Object>(busObject.AddChild("anchor"));
                hookup.effects.push_back(std::move(effect));
            }
        });
        windscreen = AddSurface(busObject.AddChild("windscreen"));
        // Equal gaps of 300 m let DriveOn find the half-way point by adding 150.
        for (float z : {0.0f, 300.0f, 600.0f, 900.0f}) {
            Engine::Object& object = Scene().CreateObject("stop");
            object.GetTransform().SetPosition({0.0f, 0.0f, z});
            stops.emplace_back(object.AddComponent<BusStop>([z](BusStop& s) {
                s.busStopID = fmt::format("stop-{}", z);
                s.passengersToSpawn = {2, 4};
                s.spawnVolumeCentre = {4.0f, 0.0f, 0.0f};
                s.spawnVolumeSize = {1.0f, 0.0f, 6.0f};
                s.overlapRadius = 0.4f;
            }));
            triggers.emplace_back(object.AddChild("trigger").AddComponent<BusStopTrigger>());
        }
        Engine::Object& services = Scene().CreateObject("services");
        passengers = &services.AddComponent<PassengerManager>();
        // Registered once and shared by all tests of the run, like the marker template.
        static const auto figures = RegisterTestFigures();
        passengers->characterDB = figures;
        auto scoring = ScoringModules::On(services);
        notifications = scoring.notifications;
        satisfaction = scoring.satisfaction;
        // ScoringModules::On sets this chance to 1. A ticket request would hold the doors and get
        // in the way of the door incidents, so it is turned off here.
        scoring.tickets->settings.propability = 0.0f;

        Engine::Object& eventsObject = Scene().CreateObject("drive events");
        // The handlers are put on the same object as DriveEventGameplay before RegisterHandlers is
        // called on it.
        door_ = &eventsObject.AddComponent<DriveEventHandlerPassengerBlocksDoor>();
        missed = &eventsObject.AddComponent<DriveEventHandlerPassengerMissedStop>();
        windscreenHandler = &eventsObject.AddComponent<DriveEventHandlerWindscreenDirty>();
        asleep = &eventsObject.AddComponent<DriveEventHandlerPassengerAsleep>();
        events = &eventsObject.AddComponent<DriveEventGameplay>();
        events->settings.configs = DriveEventSettings::DefaultConfigs();
        // Stops the module from choosing incidents itself. GenerateDriveEvent still works, and the
        // tests use it.
        events->SupressDriveEvents = true;  // only the incidents a test forces
        events->SetSatisfaction(Engine::Ref<DrivingSatisfactionGameplay>(*satisfaction));
        events->RegisterHandlers();
        door_->passengerManager = Engine::Ref<PassengerManager>(*passengers);
        missed->passengerManager = Engine::Ref<PassengerManager>(*passengers);
        missed->drivingNotifications = Engine::Ref<DrivingNotificationGameplay>(*notifications);
        missed->network = &network;
        asleep->passengerManager = Engine::Ref<PassengerManager>(*passengers);
        hud = AddSurface(Scene().CreateObject("hud"));

        std::vector<Engine::Ref<IGameplay>> modules{Engine::Ref<IGameplay>(*passengers), Engine::Ref<IGameplay>(*notifications),
                                                    Engine::Ref<IGameplay>(*satisfaction), Engine::Ref<IGameplay>(*scoring.tickets),
                                                    Engine::Ref<IGameplay>(*events)};
        gameplay.AddModules(modules);
        // The route reports to the same passenger and notification modules that get the gameplay
        // events, so that boarding and scoring see one drive.
        route = std::make_shared<BusRoute>(
            stops, bus, 60, BusRoute::Services{Engine::Ref<IRoutePassengers>(*passengers), Engine::Ref<IServingJudge>(*notifications)});
        bus->StartRouteForBus(route);
        // Reset comes first to clear the modules, then the spawn hands them the bus and route.
        // Start follows once the bus stands in stop 0 and the route runs.
        gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
        gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);
        Halt(0);
        triggers[0]->Enter(bus);
        route->StartRoute();
        gameplay.RaiseEvent(GameplayEvent::Start, bus, route);
        Pass(0.1f);
    }
    Engine::Scene& Scene() { return world.PersistentScene(); }
    // Makes a splash surface for the windscreen and for the screen overlay alike. The image exists
    // before the data component, whose initialiser refers to it.
    static Engine::Ref<BugSplashControllerData> AddSurface(Engine::Object& object) {
        object.AddComponent<Engine::RectTransform>();
        auto& image = object.AddComponent<Engine::UiImage>();
        return Engine::Ref<BugSplashControllerData>(object.AddComponent<BugSplashControllerData>([&](BugSplashControllerData& d) {
            d.BugRawImage = Engine::Ref<Engine::UiImage>(image);
            d.sheetFile.clear();  // no picture needed to time the animations
        }));
    }
    // Ticks at 60 frames a second. The small tolerance absorbs rounding in the running sum: 0.1 s
    // gives 6 ticks, where the sum after the sixth could otherwise fall just short of 0.1 and add
    // a seventh.
    void Pass(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }
    // Moves the bus there at once, without driving. It does not enter the stop's trigger; Serve
    // and BoardAt do that themselves.
    void Halt(size_t index) { bus->GetTransform().SetPosition(stops[index]->GetBusStopPoint()); }
    /// Serves the stop the bus stands in: doors open until everybody is on and off, then closed.
    void Serve(size_t index) {
        Halt(index);
        triggers[index]->Enter(bus);
        bus->doors[0].open = true;
        route->TryServeCurrentStop();
        // Fifteen seconds are given for getting on and off. The doors close and the serving pauses
        // before the trigger is left.
        Pass(15.0f);
        bus->doors[0].open = false;
        route->PauseServingStop();
        triggers[index]->TryExit(bus);
    }
    /// Into the stop with the doors open, until the blocked door's incident starts or everybody has boarded.
    void BoardAt(size_t index) {
        // Unlike Serve, this leaves the doors open and the bus in the stop, which is the situation
        // in which the blocked door's incident runs. The limit of 900 single frames is 15 s, so
        // the caller must check that the incident really started.
        Halt(index);
        triggers[index]->Enter(bus);
        bus->doors[0].open = true;
        route->TryServeCurrentStop();
        for (int i = 0; i < 900 && !door_->IsStarted(); ++i) {
            Pass(1.0f / 60.0f);
        }
    }
    /// Half way to the next stop with the doors closed.
    void DriveOn(size_t from) {
        // At z = 150 beyond the stop it left, the bus is equally far from both stops. The short
        // pass lets the modules see the new position.
        bus->GetTransform().SetPosition(stops[from]->GetBusStopPoint() + glm::vec3(0.0f, 0.0f, 150.0f));
        Pass(0.1f);
    }
    /// The satisfaction the drive's events added or took, by their changes.
    float EventSatisfaction() const {
        // Adds up the requested changes, not the difference in the total, so that gains and losses
        // from boarding or tickets do not blur the result. It is 0 when no incident has paid or
        // cost anything.
        float sum = 0.0f;
        for (const auto& change : satisfaction->SatisfactionChanges()) {
            sum += change->IsEvent() ? change->requestedChange : 0.0f;
        }
        return sum;
    }

    // The world comes first among the members because the loader is built from it; being declared
    // first, it is also destroyed last.
    Engine::World world;
    Engine::AssetLoader loader{world};
    ERINetwork network;  // no roads: nobody is ever on a road of many lanes
    Engine::RigidBody* body = nullptr;
    Engine::Ref<Bus> bus;
    EffectHookup* effects = nullptr;
    Engine::Ref<BugSplashControllerData> windscreen;
    Engine::Ref<BugSplashControllerData> hud;
    std::vector<Engine::Ref<BusStop>> stops;
    std::vector<Engine::Ref<BusStopTrigger>> triggers;
    GameplayManager gameplay;
    PassengerManager* passengers = nullptr;
    DrivingNotificationGameplay* notifications = nullptr;
    DrivingSatisfactionGameplay* satisfaction = nullptr;
    DriveEventGameplay* events = nullptr;
    DriveEventHandlerPassengerBlocksDoor* door_ = nullptr;
    DriveEventHandlerPassengerMissedStop* missed = nullptr;
    DriveEventHandlerWindscreenDirty* windscreenHandler = nullptr;
    DriveEventHandlerPassengerAsleep* asleep = nullptr;
    std::shared_ptr<BusRoute> route;
};

TEST(DriveEventHandlerBase, StatesRefuseWhatDoesNotFitAndReportEveryEnding) {
    Engine::World world;
    Engine::Object& object = world.PersistentScene().CreateObject("handler");
    auto& handler = object.AddComponent<PlainHandler>();
    Engine::Trackable owner;
    Reports reports;
    reports.Listen(handler, owner);
    Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
    Engine::Ref<Bus> bus(busObject.AddComponent<Bus>());

    EXPECT_FALSE(handler.PrepareEvent(DriveEvent::Debug)) << "no bus yet";
    handler.SetTargetBus(bus);
    EXPECT_EQ(handler.CurrentState(), DriveEventHandlerBase::State::HasBus);
    handler.accept = false;
    // A refusal by the handler itself must leave the state as it was, so that a later attempt can
    // succeed.
    EXPECT_FALSE(handler.PrepareEvent(DriveEvent::Debug));
    EXPECT_EQ(handler.CurrentState(), DriveEventHandlerBase::State::HasBus);
    handler.accept = true;
    ASSERT_TRUE(handler.PrepareEvent(DriveEvent::Debug));
    EXPECT_FALSE(handler.PrepareEvent(DriveEvent::Debug)) << "one incident at a time";
    // StartEvent and CancelEvent both compare the incident they are given with the one prepared,
    // and ignore a different one.
    handler.StartEvent(DriveEvent::PassengerAsleep);
    EXPECT_FALSE(handler.IsStarted()) << "another incident does not start this one";
    handler.CancelEvent(DriveEvent::PassengerAsleep, true);
    EXPECT_TRUE(handler.IsInEventPrepared(DriveEvent::Debug)) << "nor does cancelling another one end it";

    // Ended before it started: the end says so.
    handler.CancelEvent(DriveEvent::Debug, true);
    ASSERT_EQ(reports.ended.size(), 1u);
    EXPECT_FALSE(reports.ended[0].started);
    EXPECT_FALSE(handler.CurrentEvent());

    // Cancelled quietly with the wildcard.
    ASSERT_TRUE(handler.PrepareEvent(DriveEvent::Debug));
    handler.StartEvent(DriveEvent::Debug);
    EXPECT_EQ(reports.started.size(), 1u);
    // Any matches whichever incident is held, and false keeps the ending from the listeners. The
    // count below therefore stays at 1, although this incident had started.
    handler.CancelEvent(DriveEvent::Any, false);
    EXPECT_EQ(reports.ended.size(), 1u);
    EXPECT_EQ(handler.CurrentState(), DriveEventHandlerBase::State::HasBus);
    handler.SetResult(true);
    EXPECT_EQ(reports.ended.size(), 1u) << "no result without an incident";

    // A new bus fails a started incident.
    ASSERT_TRUE(handler.PrepareEvent(DriveEvent::Debug));
    handler.StartEvent(DriveEvent::Debug);
    // An empty reference counts as a change of bus too. It ends the running incident as a failure
    // and takes the handler back to None, not to HasBus.
    handler.SetTargetBus({});
    ASSERT_EQ(reports.ended.size(), 2u);
    EXPECT_TRUE(reports.ended[1].started);
    EXPECT_FALSE(reports.ended[1].success);
    EXPECT_EQ(handler.CurrentState(), DriveEventHandlerBase::State::None);
    // Three endings but two reports: the quiet cancellation also ran the handler's own clean-up.
    EXPECT_EQ(handler.endings, 3);
}

TEST_F(DriveEventHandlerTest, AtStopIncidentsFollowTheNextStopAndItsDistances) {
    // After this the next stop is stop 1, 150 m ahead.
    Serve(0);
    DriveOn(0);
    // Closed doors: offered at any distance; open doors: not.
    EXPECT_EQ(door_->ListValidEvents(), std::vector<DriveEvent>{DriveEvent::PassengerBlocksDoor});
    // Listing again with a door open withdraws the earlier offer. Preparing depends on the latest
    // listing, not on what the doors do afterwards.
    bus->doors[0].open = true;
    EXPECT_TRUE(door_->ListValidEvents().empty());
    EXPECT_FALSE(door_->PrepareEvent(DriveEvent::PassengerBlocksDoor)) << "only what the last listing offered";
    bus->doors[0].open = false;
    // A new listing is needed before preparing, since the last one was empty.
    ASSERT_EQ(door_->ListValidEvents().size(), 1u);
    ASSERT_TRUE(door_->PrepareEvent(DriveEvent::PassengerBlocksDoor));
    EXPECT_EQ(door_->TargetStop(), stops[1]);
    EXPECT_TRUE(door_->ListValidEvents().empty()) << "nothing more while one is prepared";
    door_->CancelEvent(DriveEvent::Any, false);
    // The missed stop waits for the third stop.
    EXPECT_TRUE(missed->ListValidEvents().empty());
}

TEST_F(DriveEventHandlerTest, ABlockedDoorIsFreedByTheInteractButton) {
    Serve(0);
    DriveOn(0);
    // Forcing the incident prepares it. It starts later, when a boarding passenger stops in the
    // doorway.
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerBlocksDoor));
    EXPECT_FALSE(door_->IsInteractable(DriveEvent::PassengerBlocksDoor) && door_->IsStarted());
    door_->InteractPressed(DriveEvent::PassengerBlocksDoor);
    EXPECT_FALSE(door_->IsUnblocking()) << "a press before it starts does nothing";
    BoardAt(1);
    ASSERT_TRUE(door_->IsStarted()) << "the last one aboard stays in the door";
    EXPECT_TRUE(bus->areAnyDoorsBlocked());
    // Either the marker is visible already or its effect is still running towards that. Index 0 is
    // the PassengerBlocking effect from the set-up.
    EXPECT_TRUE(effects->IsShown(EffectType::PassengerBlocking) || effects->effects[0].Run.IsRunning());
    ASSERT_TRUE(events->CurrentInstance() && events->CurrentInstance()->Interactable());
    events->InteractPerformed();
    // The second press comes while the first is being carried out and must change nothing.
    events->InteractPerformed();
    EXPECT_TRUE(door_->IsUnblocking());
    EXPECT_FALSE(events->CurrentInstance()->Interactable()) << "one press is enough";
    // Taken after the press and before the delay ends, so the gain measured below belongs to the
    // solved incident.
    const float before = satisfaction->CurrentSatisfaction();
    Pass(2.1f);
    EXPECT_FALSE(door_->IsStarted());
    EXPECT_FALSE(bus->areAnyDoorsBlocked());
    EXPECT_FALSE(passengers->HasBlockingPassenger());
    EXPECT_FALSE(bus->IsAnyDoorOpen()) << "the doors close behind them";
    EXPECT_FALSE(effects->IsShown(EffectType::PassengerBlocking));
    EXPECT_GT(satisfaction->CurrentSatisfaction(), before);
    EXPECT_EQ(events->SucessfullDriveEventCount(), 1);
}

TEST_F(DriveEventHandlerTest, AnIgnoredBlockedDoorFailsAndStillSeatsThePassenger) {
    Serve(0);
    DriveOn(0);
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerBlocksDoor));
    BoardAt(1);
    ASSERT_TRUE(door_->IsStarted());
    // Taken while the passenger stands in the door. They are not counted as aboard yet, which is
    // why the expected number afterwards is one higher.
    const int aboard = passengers->AmountOfPassengersInBus();
    // Long enough for the incident's time to run out without a press.
    Pass(31.0f);
    EXPECT_FALSE(door_->IsStarted());
    EXPECT_FALSE(bus->areAnyDoorsBlocked());
    EXPECT_EQ(passengers->AmountOfPassengersInBus(), aboard + 1) << "seated after all";
    EXPECT_LT(EventSatisfaction(), 0.0f);
}

TEST_F(DriveEventHandlerTest, ADoorRequestNobodyTakesUpMakesWayForTheNextIncident) {
    Serve(0);
    Serve(1);
    DriveOn(1);
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerBlocksDoor));
    // Leaving a stop drops the request, as when nobody boarded there.
    passengers->RemoveBusStop(stops[1]);
    Pass(0.1f);
    // The incident was prepared but its request is gone, so it is dropped. Without that it would
    // stay the current one and hold up the next.
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::None);
    EXPECT_TRUE(events->IsCoolingDown());
    EXPECT_EQ(EventSatisfaction(), 0.0f) << "never started: nothing paid";
}

TEST_F(DriveEventHandlerTest, AlatePassengerGetsOffTwoSecondsAfterADoorOpens) {
    Serve(0);
    Serve(1);
    DriveOn(1);
    ASSERT_GT(passengers->AmountOfPassengersInBus(), 0);
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerLateToGetOff));
    // The passenger is chosen when the incident is prepared, well before it starts. From then on
    // PreventUnboardingTarget keeps them from getting off.
    Engine::Ref<PassengerComponent> late = missed->Passenger();
    ASSERT_TRUE(late);
    EXPECT_EQ(passengers->PreventUnboardingTarget, late);
    bus->doors[0].open = true;
    // Longer than the 10.5 s that suffice below with closed doors, so an open door must hold the
    // wait up.
    Pass(12.0f);
    EXPECT_FALSE(missed->IsStarted()) << "the wait runs only while the doors are closed";
    bus->doors[0].open = false;
    Pass(10.5f);
    ASSERT_TRUE(missed->IsStarted());
    EXPECT_TRUE(effects->IsShown(EffectType::PassengerMissedStop));
    bus->doors[0].open = true;
    // One second with the door open, then closed again, which is half of the time the passenger
    // needs.
    Pass(1.0f);
    bus->doors[0].open = false;
    Pass(1.5f);
    EXPECT_TRUE(missed->IsStarted()) << "a door closed again before the two seconds: no one got off";
    bus->doors[0].open = true;
    // Now the door stays open for more than two seconds without a break, and the passenger leaves.
    Pass(2.2f);
    EXPECT_FALSE(missed->IsStarted());
    EXPECT_EQ(late->BoardingState, EBoardingState::GotOff);
    EXPECT_TRUE(late->IsWalking()) << "out of the door and on the way";
    EXPECT_FALSE(passengers->PreventUnboardingTarget);
    EXPECT_FALSE(effects->IsShown(EffectType::PassengerMissedStop));
    EXPECT_GT(EventSatisfaction(), 0.0f);
}

// The passenger must not get off after the incident is over, whether it failed or the drive was given up: the
// alighting in progress ends with it.
TEST_F(DriveEventHandlerTest, AnEndedLatePassengerIncidentLetsNobodyOffAfterwards) {
    // The first round lets the incident time out and the second cancels the drive. Both use the
    // same bus, passengers and position between stops 1 and 2.
    for (bool cancelDrive : {false, true}) {
        SCOPED_TRACE(cancelDrive ? "the drive is given up" : "the time runs out");
        // The stops are served in the first round alone; the second goes on with the passengers
        // already aboard.
        if (!cancelDrive) {
            Serve(0);
            Serve(1);
        }
        DriveOn(1);
        ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerLateToGetOff));
        Engine::Ref<PassengerComponent> late = missed->Passenger();
        Pass(10.5f);
        ASSERT_TRUE(missed->IsStarted());
        bus->doors[0].open = true;
        // Half a second begins the alighting but is well short of the two seconds it takes, so the
        // ending falls in the middle of it.
        Pass(0.5f);
        ASSERT_TRUE(missed->IsAlighting());
        if (cancelDrive) {
            gameplay.RaiseEvent(GameplayEvent::Canceled, bus, route);
        } else {
            // Hands the events module 100 s in one step. The world does not tick, so the passenger
            // cannot finish getting off in the meantime.
            events->Advance(100.0f);  // its time is up
        }
        EXPECT_FALSE(missed->IsAlighting());
        // Longer than a whole alighting, so one that was still running would show up here as a
        // missing passenger.
        Pass(3.0f);
        const auto seated = passengers->GetPassengersInBus();
        EXPECT_NE(std::ranges::find(seated, late), seated.end()) << "still in their seat";
        EXPECT_FALSE(late->IsWalking());
        EXPECT_FALSE(effects->IsShown(EffectType::PassengerMissedStop));
        bus->doors[0].open = false;
        if (!cancelDrive) {
            EXPECT_LT(EventSatisfaction(), 0.0f);
            // Starts the drive again for the second round without a Reset or a new spawn.
            gameplay.RaiseEvent(GameplayEvent::Start, bus, route);
        }
    }
}

TEST_F(DriveEventHandlerTest, ASleepingPassengerWakesTwoSecondsAfterTheRadio) {
    Serve(0);
    DriveOn(0);
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::PassengerAsleep));
    Pass(0.05f);
    ASSERT_TRUE(asleep->IsStarted()) << "it starts by itself";
    EXPECT_TRUE(effects->IsShown(EffectType::PassengerSleep));
    // The button goes through the events module, which passes it on to the handler of the current
    // incident.
    events->InteractPerformed();
    EXPECT_TRUE(asleep->IsWaking());
    EXPECT_FALSE(asleep->IsInteractable(DriveEvent::PassengerAsleep));
    events->InteractPerformed();
    // With the 0.2 s below this makes 2.1 s since the press, so the two checks stand on either
    // side of the two seconds.
    Pass(1.9f);
    EXPECT_TRUE(asleep->IsStarted());
    Pass(0.2f);
    EXPECT_FALSE(asleep->IsStarted());
    EXPECT_FALSE(effects->IsShown(EffectType::PassengerSleep));
    EXPECT_GT(EventSatisfaction(), 0.0f);
}

TEST_F(DriveEventHandlerTest, TheSplashComesAboveThirtyAndTheWipersClearIt) {
    DriveOn(0);
    ASSERT_EQ(windscreenHandler->Surfaces().size(), 2u) << "the bus's glass and the screen's overlay";
    EXPECT_FALSE(windscreen->Owner().ActiveSelf());
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::BusWindscreenDirty));
    // Velocity is in metres a second, so dividing by 3.6 gives 8.33 for 30 km/h. The limit must be
    // exceeded, not just reached.
    body->SetVelocity({0.0f, 0.0f, 30.0f / 3.6f});
    Pass(0.5f);
    EXPECT_FALSE(windscreenHandler->IsStarted()) << "exactly 30 km/h is not enough";
    bus->setWindscreenWiperState(1);  // on before the hit: the wipe follows it at once
    body->SetVelocity({0.0f, 0.0f, 31.0f / 3.6f});
    Pass(0.05f);
    // From here the times add up: 0.5 s later the hit still plays, at about 0.7 s the wipe has
    // begun, at 1.9 s it still runs, and at 2.3 s both are over, as 0.6 + 1.5 = 2.1 s.
    ASSERT_TRUE(windscreenHandler->IsStarted());
    EXPECT_TRUE(windscreen->Owner().ActiveSelf());
    EXPECT_TRUE(hud->Owner().ActiveSelf()) << "seen from behind the bus";
    Pass(0.5f);
    EXPECT_FALSE(windscreenHandler->IsWiping()) << "the hit takes 0.6 s";
    Pass(0.2f);
    EXPECT_TRUE(windscreenHandler->IsWiping());
    Pass(1.2f);
    EXPECT_TRUE(windscreenHandler->IsStarted()) << "the wipe takes 1.5 s";
    Pass(0.4f);
    EXPECT_FALSE(windscreenHandler->IsStarted());
    EXPECT_FALSE(windscreen->Owner().ActiveSelf());
    EXPECT_FALSE(hud->Owner().ActiveSelf());
    EXPECT_GT(EventSatisfaction(), 0.0f);
}

TEST_F(DriveEventHandlerTest, ChangingTheViewBeforeTheSplashLeavesTheOverlayHidden) {
    Engine::Object& rigObject = Scene().CreateObject("camera rig");
    rigObject.SetActive(false);  // only its mode is read
    auto& rig = rigObject.AddComponent<TaviqVehicleCameraController>();
    windscreenHandler->cameraController = Engine::Ref<TaviqVehicleCameraController>(rig);
    DriveOn(0);
    ASSERT_TRUE(events->GenerateDriveEvent(DriveEvent::BusWindscreenDirty));
    // Changes the view to the cab and back while the incident is merely prepared. Returning to the
    // outside view must not show the overlay by itself.
    rig.SetCameraMode(TaviqVehicleCameraMode::FirstPerson);
    Pass(0.1f);
    rig.SetCameraMode(TaviqVehicleCameraMode::ThirdPerson);
    Pass(0.1f);
    EXPECT_FALSE(windscreenHandler->IsStarted());
    EXPECT_FALSE(hud->Owner().ActiveSelf()) << "no insect has hit yet";
    // About 11.1 m/s, above the 30 km/h the splash needs.
    body->SetVelocity({0.0f, 0.0f, 40.0f / 3.6f});
    Pass(0.05f);
    ASSERT_TRUE(windscreenHandler->IsStarted());
    EXPECT_TRUE(hud->Owner().ActiveSelf());
    rig.SetCameraMode(TaviqVehicleCameraMode::FirstPerson);
    Pass(0.05f);
    EXPECT_FALSE(hud->Owner().ActiveSelf()) << "from the cab the bus's own glass shows it";
}

TEST(BugSplash, SurfacesWithoutBothAnimationsOrUnlikeTheFirstAreLeftOut) {
    Engine::Log::ResetErrorCount();
    Engine::World world;
    // Builds a surface with the given animations, so that each one can differ from the base in a
    // single respect.
    auto surface = [&](const char* name, std::vector<FramedAnimationDefinition> anims) {
        Engine::Object& object = world.PersistentScene().CreateObject(name);
        object.AddComponent<Engine::RectTransform>();
        auto& image = object.AddComponent<Engine::UiImage>();
        return Engine::Ref<BugSplashControllerData>(object.AddComponent<BugSplashControllerData>([&](BugSplashControllerData& d) {
            d.BugRawImage = Engine::Ref<Engine::UiImage>(image);
            d.sheetFile.clear();
            d.anims = std::move(anims);
        }));
    };
    // Twelve frames at 20 a second last 0.6 s, and the fifteen wipe frames at 10 a second last 1.5
    // s.
    const FramedAnimationDefinition hit{"Hit", 0, 20.0f, 12};
    const FramedAnimationDefinition wipe{"Wipe", 1, 10.0f, 15};
    // A controller without surfaces must answer queries too, with no animation playing.
    BugSplashMultiController none({});
    EXPECT_FALSE(none.InHitAnimation());
    // The first surface has no wipe and is left out, so the second becomes the base. The third
    // wipes at 5 frames a second, taking 3 s instead of 1.5, and is refused. The twin lists the
    // same animations in the other order, which makes no difference.
    BugSplashMultiController controller({surface("hit only", {hit}), surface("base", {hit, wipe}),
                                         surface("slower", {hit, {"Wipe", 1, 5.0f, 15}}), surface("twin", {wipe, hit})});
    EXPECT_EQ(controller.Count(), 2u) << "the base and its twin";
    // One error for each surface left out.
    EXPECT_EQ(Engine::Log::ErrorCount(), 2);
    controller.PlayHitAnimation();
    // The two updates add up to 0.61 s and so stand on either side of the 0.6 s the hit lasts.
    controller.Update(0.59f);
    EXPECT_FALSE(controller.HitAnimationDone());
    controller.Update(0.02f);
    EXPECT_TRUE(controller.HitAnimationDone());
    // The errors above were expected, so the global count is cleared again.
    Engine::Log::ResetErrorCount();
}

// Adds the incident as a parameter to the full drive fixture, so each value gets a freshly built
// drive.
class GivingUpTheDrive : public DriveEventHandlerTest, public ::testing::WithParamInterface<DriveEvent> {};

TEST_P(GivingUpTheDrive, InTheMiddleOfAnIncidentLeavesNoBlockedDoorMarkerOrSplash) {
    const DriveEvent event = GetParam();
    Serve(0);
    Serve(1);
    DriveOn(1);
    ASSERT_TRUE(events->GenerateDriveEvent(event));
    // Two incidents need a trigger: a blocked door needs passengers boarding at stop 2, and the
    // splash needs speed, here 12 m/s or 43.2 km/h. The late passenger and the sleeper start by
    // themselves as time passes.
    if (event == DriveEvent::PassengerBlocksDoor) {
        BoardAt(2);
    } else if (event == DriveEvent::BusWindscreenDirty) {
        body->SetVelocity({0.0f, 0.0f, 12.0f});
    }
    // Covers the wait of the late passenger, the longest of the four, so that the drive is given
    // up with the incident under way.
    Pass(10.5f);
    ASSERT_TRUE(events->CurrentInstance()) << "the incident runs";
    gameplay.RaiseEvent(GameplayEvent::Canceled, bus, route);
    // A few more frames, so that anything the cancelled incident left to run would have a chance
    // to appear.
    Pass(0.1f);
    EXPECT_EQ(events->CurrentEvent(), DriveEvent::None);
    EXPECT_FALSE(bus->areAnyDoorsBlocked());
    EXPECT_FALSE(passengers->HasBlockingPassenger());
    // Both are orders to the passenger manager that outlive the handler's own state. Left set,
    // they would affect boarding and alighting on the next drive.
    EXPECT_FALSE(passengers->PassengerBlockRequested);
    EXPECT_FALSE(passengers->PreventUnboardingTarget);
    for (EffectType type : {EffectType::PassengerBlocking, EffectType::PassengerMissedStop, EffectType::PassengerSleep}) {
        EXPECT_FALSE(effects->IsShown(type));
    }
    // The surfaces must be hidden whichever incident ran, as both were switched on for the splash
    // alone.
    EXPECT_FALSE(windscreen->Owner().ActiveSelf());
    EXPECT_FALSE(hud->Owner().ActiveSelf());
    EXPECT_EQ(EventSatisfaction(), 0.0f) << "a drive given up pays no incident";
}

// Each value becomes a test of its own. An incident added here that does not start by itself also
// needs its trigger in the test body.
INSTANTIATE_TEST_SUITE_P(EachIncident, GivingUpTheDrive,
                         ::testing::Values(DriveEvent::PassengerBlocksDoor, DriveEvent::PassengerLateToGetOff,
                                           DriveEvent::BusWindscreenDirty, DriveEvent::PassengerAsleep));

}  // namespace
