/*
 * Runs boarding, riding and alighting frame by frame in a small world and checks the outcome
 * through counts, seats, positions, parents, render values and logged errors. The main fixture
 * builds one bus with its seat list, one stop and the manager that links them. A typical test
 * makes the stop current, spawns people, opens the doors or lets riders off, and then advances the
 * clock, because figures appear, walk and fade over many frames. Clock, random numbers, physics
 * settings and error count live outside the world, so the set-up resets them before it builds the
 * bus, the stop and the manager. A derived fixture adds the remarks spoken aboard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "drive/passengers/BarkManager.h"
#include "drive/passengers/FadeValues.h"
#include "drive/passengers/PassengerFigures.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// A bus with two doors on its right side standing at a stop whose passengers wait 3 m away on the pavement.
class PassengerTest : public ::testing::Test {
protected:
    // The fixed seed makes the draws for spots, looks and seats repeat from run to run. A test
    // that needs other draws seeds again for itself.
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        Engine::Physics::ResetSettings();
        GameRandom().Seed(11);
        characters = RegisterTestFigures();
        bus = MakeBus("bus", {50.0f, 0.0f, 0.0f});
        // The search starts at the template root and finds the list on the bus object below it.
        // The pointer owns nothing; it stays good because the bus lives as long as the world.
        seats = &*bus->Owner().Parent()->GetComponentInChildren<PassengerSeatManager>(true);
        SetSeats(6);

        Engine::Object& stopObject = Scene().CreateObject("stop");
        stopObject.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
        stop = Engine::Ref<BusStop>(stopObject.AddComponent<BusStop>([](BusStop& s) {
            s.busStopID = "stop";
            // The upper end is not drawn: {3, 4} gives exactly three people, and the counts in the
            // tests rest on that. In the same way {5, 6} gives five.
            s.passengersToSpawn = {3, 4};
            // With the stop at x = 50 the box spans world x from 54 to 55 and z from -3 to 3. The
            // doors are at x = 51.3, so a position beyond x = 53 is on the pavement, clear of the
            // bus.
            s.spawnVolumeCentre = {4.5f, 0.0f, 0.0f};
            s.spawnVolumeSize = {1.0f, 0.0f, 6.0f};
            s.overlapRadius = 0.5f;
        }));
        stop->RegisterBus(bus);

        manager = &Scene().CreateObject("passengers").AddComponent<PassengerManager>();
        manager->characterDB = characters;
        // Counts every report of somebody entering, and that includes a passenger who stops in the
        // door, so this can be higher than the number seated.
        manager->OnPassengerEnteredBus.Add(*bus, [this](PassengerComponent&) { ++entered; });
        manager->OnUnboardPassengersDone.Add(*bus, [this] { unboardDoneAt = Engine::Time::GameTime(); });
        manager->SetBus(bus);
    }
    /// A bus below a template root, as the bus templates make it, with the seat list beside it.
    Engine::Ref<Bus> MakeBus(const std::string& name, const glm::vec3& at) {
        Engine::Object& root = Scene().CreateObject(name + "Root");
        Engine::Object& busObject = root.AddChild(name);
        busObject.GetTransform().SetPosition(at);
        busObject.AddComponent<HeldInput>();
        auto made = Engine::Ref<Bus>(busObject.AddComponent<Bus>());
        // Door 0 is the front one at z = 4 and door 1 the rear one at z = -2. For the bus of the
        // set-up they lie in the world at (51.3, 0, 4) and (51.3, 0, -2), which is where the
        // positions in the tests come from.
        for (float z : {4.0f, -2.0f}) {
            Engine::Object& door = busObject.AddChild("door");
            door.GetTransform().SetLocalPosition({1.3f, 0.0f, z});
            Bus::BusDoor record;
            record.door = Engine::Ref<Engine::Object>(door);
            made->doors.push_back(record);
        }
        // No markers are given to the list here, so a test fills it by hand, through SetSeats or
        // place by place.
        busObject.AddComponent<PassengerSeatManager>();
        return made;
    }
    // Replaces the whole list with free places whose ID is their index; six of them lie at z = -3
    // to 2. Taken places are forgotten too, so call it before anybody sits. Without a target it
    // fills the list of the fixture's own bus.
    void SetSeats(int count, PassengerSeatManager* target = nullptr) {
        target = target ? target : seats;
        target->Seats.clear();
        for (int i = 0; i < count; ++i) {
            target->Seats.push_back({i, false, false, {0.0f, 0.5f, static_cast<float>(i) - 3.0f}});
        }
    }
    Engine::Scene& Scene() { return world.PersistentScene(); }
    // Runs whole frames of 1/60 s, so a part of a frame counts as a full one. The small tolerance
    // absorbs rounding in the running sum: 0.1 s is six frames, and a sum that ended a hair below
    // 0.1 would otherwise add a seventh.
    void Pass(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }
    /// The stop is current and its passengers stand waiting.
    void WaitingAtStop() {
        // The stop is made current first and the spawning follows. The frames after that are
        // needed because the call itself makes no figures yet.
        manager->AddBusStop(stop);
        manager->SpawnPassengers(stop);
        Pass(0.1f);
        ASSERT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 3);
    }
    // An open door is only a flag that the manager reads; boarding also has to be started for the
    // stop.
    void OpenDoors() {
        bus->doors[0].open = true;
        bus->doors[1].open = true;
        manager->StartBoarding(stop);
    }
    // Only clears the flags and does not tell the manager. A test that wants the boarding ended as
    // well calls StopBoarding itself.
    void CloseDoors() {
        bus->doors[0].open = false;
        bus->doors[1].open = false;
    }
    // Finds the figures of the whole world: those waiting, those aboard and those walking away or
    // fading out. The manager's own counts cover only some of these, so comparing the two shows
    // whether somebody left behind has really gone.
    std::vector<Engine::Ref<PassengerComponent>> Figures() { return world.FindComponents<PassengerComponent>(); }

    // The loader is built on the world, so the world is declared first: members are constructed in
    // this order and destroyed in reverse.
    Engine::World world;
    Engine::AssetLoader loader{world};
    std::shared_ptr<const CharacterAssetDatabase> characters;
    Engine::Ref<Bus> bus;
    PassengerSeatManager* seats = nullptr;
    Engine::Ref<BusStop> stop;
    PassengerManager* manager = nullptr;
    int entered = 0;
    // Below zero means that no report of the unboarding being done has come yet, as game time does
    // not go below zero.
    double unboardDoneAt = -1.0;
};

TEST_F(PassengerTest, WaitingPassengersWalkToTheOpenDoorsAndSitDown) {
    manager->AddBusStop(stop);
    manager->SpawnPassengers(stop);
    EXPECT_TRUE(Figures().empty()) << "figures are made in a later frame";
    Pass(0.1f);
    ASSERT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 3);
    for (const auto& passenger : Figures()) {
        // Searching backwards from position 0 can only match at the very start, so 0 means that
        // the name begins with the word.
        EXPECT_EQ(passenger->Owner().Name().rfind("Passenger", 0), 0u);
        EXPECT_NE(passenger->Owner().Name().find("_stop"), std::string::npos);
        EXPECT_LT(passenger->Fade(), 1.0f) << "fading in";
        EXPECT_EQ(passenger->BoardingState, EBoardingState::Boarding);
        EXPECT_GT(passenger->GetTransform().Position().x, 53.0f) << "in the spawn box";
    }
    Pass(3.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0) << "nobody boards through closed doors";
    OpenDoors();
    Pass(8.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(entered, 3);
    // Each passenger on the way in occupies a door for a while; a sum that is not 0 here would
    // mean that somebody was counted in and never out.
    EXPECT_EQ(manager->DoorOccupation(0) + manager->DoorOccupation(1), 0);
    EXPECT_TRUE(manager->HasFinishedBoarding(stop));
    for (const auto& passenger : manager->GetPassengersInBus()) {
        EXPECT_EQ(passenger->BoardingState, EBoardingState::Boarded);
        EXPECT_FLOAT_EQ(passenger->Fade(), 1.0f);
        EXPECT_EQ(passenger->Owner().Parent(), Engine::Ref<Engine::Object>(bus->Owner())) << "rides with the bus";
        EXPECT_NEAR(passenger->GetTransform().LocalPosition().y, 0.5f, 1e-4f) << "on its seat";
    }
    EXPECT_EQ(seats->FreeSeatCount(), 3);
    // Both start at -1, so that a call which wrote neither would give -2 and fail the check for 0.
    int notSeated = -1;
    int notAlighted = -1;
    manager->GetPassengersNotDone(stop, notSeated, notAlighted);
    EXPECT_EQ(notSeated + notAlighted, 0);
    EXPECT_EQ(manager->GetPassangersWithState(stop, EBoardingState::Boarded), 3);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(PassengerTest, TheStopsMarkShowsTheStopToServeAndHowTheBoardingGoes) {
    using State = BusStopMarker::BoardingState;
    Engine::Object& holder = stop->Owner().AddChild("Marker");
    auto& mark = holder.AddChild("Mark").AddComponent<Engine::MeshRenderer>();
    const glm::vec4 toServe(1, 0.5f, 0, 1), boarding(0, 0.3f, 1, 1), interrupted(1, 0.1f, 0.1f, 1);
    // The marker sits on the holder, and the renderer it colours is on the child below it.
    stop->busStopMarker = Engine::Ref<BusStopMarker>(holder.AddComponent<BusStopMarker>([&](BusStopMarker& marker) {
        marker.Active = toServe;
        marker.Boarding = boarding;
        marker.BoardingInterrupted = interrupted;
    }));
    // Gives the colour only while the renderer is enabled and a colour is set. A hidden mark gives
    // an empty value, which equals none of the three colours.
    auto shown = [&]() -> std::optional<glm::vec4> {
        const glm::vec4* colour = mark.Values().FindColour("_Color");
        return mark.Enabled() && colour != nullptr ? std::optional<glm::vec4>(*colour) : std::nullopt;
    };
    Pass(0.1f);
    EXPECT_FALSE(shown()) << "no stop is to be served before the route says so";

    WaitingAtStop();
    EXPECT_EQ(shown(), toServe);
    EXPECT_EQ(stop->busStopMarker->CurrentBoardingState(), State::Active);
    OpenDoors();
    EXPECT_EQ(shown(), boarding);
    // No frame has passed since the doors opened, so all three are still on the pavement when the
    // boarding is stopped.
    CloseDoors();
    manager->StopBoarding(stop);
    EXPECT_EQ(shown(), interrupted) << "three still wait";
    // The return value is the number of people still waiting who are left behind with the stop.
    EXPECT_EQ(manager->RemoveBusStop(stop), 3);
    EXPECT_FALSE(shown()) << "left behind";

    // Made current again without spawning. The same steps as above now end with nobody waiting,
    // and that alone decides between the colour for an interruption and no mark at all.
    manager->AddBusStop(stop);  // a stop where nobody waits
    OpenDoors();
    CloseDoors();
    manager->StopBoarding(stop);
    EXPECT_FALSE(shown()) << "served, with nobody left waiting";
}

TEST_F(PassengerTest, DoorsShutBeforeAnybodyBoardedSendEveryoneBackToTheirSpotFacingTheWayTheyWaited) {
    // Facing the road: the pavement is behind the stop's back.
    stop->GetTransform().SetRotation(Engine::Maths::LookRotation({-1.0f, 0.0f, 0.0f}));
    // The stop's own z axis now points to world -x, so -4.5 along it is again 4.5 m onto the
    // pavement. The sizes swap with the axes: 6 m along the stop's x runs along world z, and the
    // box covers the same ground as in the set-up.
    stop->spawnVolumeCentre = {0.0f, 0.0f, -4.5f};
    stop->spawnVolumeSize = {6.0f, 0.0f, 1.0f};
    WaitingAtStop();
    // Keyed by address, which works because the same figures live through the whole test: nobody
    // boards and nobody is removed.
    std::map<const PassengerComponent*, glm::vec3> spots;
    std::map<const PassengerComponent*, glm::quat> facings;
    for (const auto& passenger : Figures()) {
        spots[passenger.Get()] = passenger->GetTransform().Position();
        facings[passenger.Get()] = passenger->GetTransform().Rotation();
        // Each waits turned a little its own way, but towards the road.
        const glm::vec3 ahead = passenger->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        // The dot product of two unit vectors is the cosine of the angle between them, so above
        // cos 36 degrees, about 0.81, means turned less than 36 degrees away from the road.
        EXPECT_GT(glm::dot(ahead, glm::vec3(-1.0f, 0.0f, 0.0f)), std::cos(glm::radians(36.0f)));
    }
    OpenDoors();
    // Long enough to set off, too short to cover the nearly 3 m to a door.
    Pass(0.8f);
    CloseDoors();
    Pass(6.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0);
    for (const auto& passenger : Figures()) {
        EXPECT_FALSE(passenger->IsWalking());
        EXPECT_LT(glm::distance(passenger->GetTransform().Position(), spots[passenger.Get()]), 1.0f);
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // is the cosine of half the angle between the two, so 0.999 allows about 5 degrees.
        EXPECT_GT(std::abs(glm::dot(passenger->GetTransform().Rotation(), facings[passenger.Get()])), 0.999f);
    }
}

TEST_F(PassengerTest, AStopsCrowdIsNoRowOfTwinsWhileTheCatalogueHasLooksEnough) {
    std::map<std::string, int> made;
    auto looks = std::make_shared<CharacterAssetDatabase>();
    // Each look is its own template, which notes in the map when a figure is made from it. The
    // kind of character is the same for all three, so only the look can tell them apart.
    for (const std::string look : {"LookA", "LookB", "LookC"}) {
        Engine::Assets::RegisterTemplate(look, [look, &made](Engine::Object& root) {
            ++made[look];
            root.AddComponent<Engine::CapsuleCollider>();
            root.AddComponent<PassengerComponent>();
        });
        looks->characterAssets.push_back({look, {}});
    }
    manager->characterDB = looks;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        GameRandom().Seed(seed);
        // Counts start afresh for each seed, or looks used in an earlier round would hide a repeat
        // in this one.
        made.clear();
        manager->AddBusStop(stop);
        manager->SpawnPassengers(stop);
        Pass(0.1f);
        ASSERT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 3);
        // The size is the number of different looks used. With three people it reaches 3 only if
        // no look came twice.
        EXPECT_EQ(made.size(), 3u) << "seed " << seed << ": three waiting, in three looks";
        (void)manager->RemoveBusStop(stop);
        Pass(1.0f);
    }
}

TEST_F(PassengerTest, ACrowdThatArrivesAtOnceNeverStandsInsideItself) {
    stop->passengersToSpawn = {7, 8};
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        GameRandom().Seed(seed);
        manager->AddBusStop(stop);
        manager->SpawnPassengers(stop);
        Pass(0.1f);
        const auto figures = Figures();
        // Up to two of the seven may be missing, since random spots can fill the box so that no
        // further one is far enough from the rest.
        EXPECT_GE(figures.size(), 5u) << "seed " << seed << ": a 1 by 6 m box holds most of seven half a metre apart";
        for (size_t a = 0; a < figures.size(); ++a) {
            // Starting at a + 1 takes each pair once and never measures a figure against itself;
            // seven figures make 21 pairs.
            for (size_t b = a + 1; b < figures.size(); ++b) {
                glm::vec3 gap = figures[a]->GetTransform().Position() - figures[b]->GetTransform().Position();
                gap.y = 0.0f;
                EXPECT_GT(glm::length(gap), stop->overlapRadius) << "seed " << seed;
            }
        }
        (void)manager->RemoveBusStop(stop);
        // The figures are collected from the whole world, so this round's must be gone before the
        // next round counts and measures its own.
        Pass(1.0f);
    }
}

TEST_F(PassengerTest, AFullBusLeavesTheRestBehindSoTheStopCanBeServed) {
    // One place for three people: the first one in takes it, and the other two have nowhere to go.
    SetSeats(1);
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(entered, 1) << "those turned away are not counted as aboard";
    EXPECT_EQ(Figures().size(), 1u) << "the others faded out and are gone";
}

TEST_F(PassengerTest, AtAFullBusPeopleWaitForThoseGettingOffAndOnlyTheSurplusStaysBehind) {
    SetSeats(2);
    manager->FillBusWithPassengers(bus, 2);
    Pass(0.1f);
    // A copy of the references, so it still names both riders after the manager's list has
    // changed.
    const auto riders = manager->GetPassengersInBus();
    // Waiting right beside the front door, they would be in it before anybody is off.
    stop->spawnVolumeCentre = {1.9f, 0.0f, 4.0f};
    // The box now covers world x from 51.8 to 52 and z from 3.2 to 4.8, about half a metre from
    // the front door at (51.3, 0, 4).
    stop->spawnVolumeSize = {0.2f, 0.0f, 1.6f};
    // Three people have to fit along 1.6 m, so the distance kept between them is made smaller too.
    stop->overlapRadius = 0.3f;
    WaitingAtStop();
    OpenDoors();
    // The first rider gets off after 1 s and the next 0.25 s later. Those waiting are at the door
    // well before that, while both places are still taken.
    manager->UnboardPassengers(2, stop);
    Pass(8.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2);
    EXPECT_EQ(entered, 2) << "two got on in the places the two getting off left";
    for (const auto& rider : riders) {
        // A reference turns false once its figure is gone, so a rider who has already vanished
        // counts as off too.
        EXPECT_FALSE(rider && rider->BoardingState == EBoardingState::Boarded) << "both got off";
    }
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0) << "the third stays behind once nobody else gets off";
    // Time for the two who got off to walk away and for the third to fade out, which leaves only
    // the two new riders.
    Pass(10.0f);
    EXPECT_EQ(Figures().size(), 2u);
}

TEST_F(PassengerTest, ThoseStandingSitDownOnceThoseGettingOffAreOut) {
    seats->Seats.clear();
    // Places 0 and 1 are seats at z = -2 and -1; places 2 and 3 are for standing, on the floor at
    // z = 0 and 1. Four riders fill them all.
    for (int i = 0; i < 4; ++i) {
        const bool standing = i >= 2;
        SeatTransform place{i, false, false, {0.0f, standing ? 0.0f : 0.5f, static_cast<float>(i) - 2.0f}};
        place.isStanding = standing;
        seats->Seats.push_back(place);
    }
    manager->FillBusWithPassengers(bus, 4);
    Pass(0.1f);
    // Seats are 0.5 m up and standing places at 0, so a height above 0.25 m tells the two apart.
    auto seated = [&] {
        return std::ranges::count_if(manager->GetPassengersInBus(),
                                     [](const auto& p) { return p->GetTransform().LocalPosition().y > 0.25f; });
    };
    ASSERT_EQ(seated(), 2);
    // Let off on the way, by a drive event: the one standing nearest takes the seat at once.
    manager->UnboardPassenger(*manager->GetPassengersInBus().front(), {60.0f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    // Four less one is three aboard. A seat came free and the person at place 2, the nearer one,
    // moved into it, so two are seated again and place 3 is still taken.
    Pass(0.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    EXPECT_EQ(seated(), 2);
    EXPECT_TRUE(seats->Seat(3)->used) << "the farther one still stands";
    // At a stop, while others get off, the one standing waits for them to be out.
    manager->AddBusStop(stop);
    OpenDoors();
    manager->UnboardPassengers(2, stop);
    // The first has got off at 1 s and the second is due at 1.25 s. Two are left, one on a seat
    // and one standing, although a seat is free.
    Pass(1.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2);
    EXPECT_EQ(seated(), 1);
    Pass(0.25f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    EXPECT_EQ(seated(), 1) << "sat down";
    EXPECT_EQ(seats->FreeSeatCount(), 3);
}

TEST_F(PassengerTest, PassengersTakeTheFreeSeatsFirstThenStandAndOnlyThenAreLeftBehind) {
    // The places to stand come first in the list: a draw over every free place would take one of them now and then.
    seats->Seats.clear();
    // Places 0 and 2 are for standing, 1 and 3 are seats. Five people for four places leaves one
    // too many.
    for (int i = 0; i < 4; ++i) {
        const bool standing = i % 2 == 0;
        SeatTransform place{i, false, false, {0.0f, standing ? 0.0f : 0.5f, static_cast<float>(i) - 2.0f}};
        place.isStanding = standing;
        seats->Seats.push_back(place);
    }
    stop->passengersToSpawn = {5, 6};
    manager->AddBusStop(stop);
    manager->SpawnPassengers(stop);
    Pass(0.1f);
    ASSERT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 5);
    std::vector<std::pair<int, int>> taken;  // seats and places to stand in use after each boarding
    // By the time this is called the newcomer's place is already marked as used, so the first
    // entry reads {1, 0} and not {0, 0}.
    manager->OnPassengerEnteredBus.Add(*bus, [&](PassengerComponent&) {
        auto inUse = [&](bool standing) {
            return static_cast<int>(
                std::ranges::count_if(seats->Seats, [&](const SeatTransform& s) { return s.used && s.isStanding == standing; }));
        };
        taken.emplace_back(inUse(false), inUse(true));
    });
    OpenDoors();
    Pass(10.0f);
    const std::vector<std::pair<int, int>> expected{{1, 0}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(taken, expected) << "both seats before anybody stands; the fifth stays behind";
    int sitting = 0;
    for (const auto& passenger : manager->GetPassengersInBus()) {
        sitting += passenger->GetTransform().LocalPosition().y > 0.25f ? 1 : 0;
    }
    EXPECT_EQ(sitting, 2) << "the others stand on the floor";
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 4) << "those standing ride along too";
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(Figures().size(), 4u);
}

TEST_F(PassengerTest, PassengersGetOffOneByOneAfterAPauseButNeverTheOneHeldBack) {
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 3);
    Engine::Ref<PassengerComponent> heldBack = manager->GetPassengersInBus().front();
    // The request is made before the unboarding starts, and the passenger held back is still among
    // the three asked to leave.
    manager->PreventPassengerUnboarding(heldBack);
    const double start = Engine::Time::GameTime();
    manager->UnboardPassengers(3, stop);
    // The turns come at 1, 1.25 and 1.5 s, and the checks fall between them, at about 0.95, 1.05,
    // 1.3 and 1.55 s.
    Pass(0.95f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    Pass(0.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2) << "the first at 1 s";
    Pass(0.25f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    Pass(0.25f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1) << "the one held back stays, and its turn still counts";
    // The tolerance is just under two frames of 1/60 s, since the report can only come on a frame.
    EXPECT_NEAR(unboardDoneAt - start, 1.5, 0.03);
    EXPECT_EQ(manager->GetPassengersInBus().front(), heldBack);
    Pass(10.0f);
    EXPECT_EQ(Figures().size(), 1u) << "those who got off walked away and vanished";

    // The earlier time has to be cleared, or the check below would pass without a new report.
    unboardDoneAt = -1.0;
    manager->UnboardPassengers(0, stop);
    Pass(0.8f);
    EXPECT_GT(unboardDoneAt, 0.0) << "nobody to let off: done after the pause";
}

TEST_F(PassengerTest, AReleasedPassengerIsNeverSeatedAndLateOnesOfARemovedStopAreDropped) {
    WaitingAtStop();
    OpenDoors();
    Pass(0.3f);  // on their way to the doors
    EXPECT_EQ(manager->RemoveBusStop(stop), 3);
    Pass(5.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(Figures().empty());

    // Removed before the figures were made, after they were made but before they joined, and cleared meanwhile.
    for (int frames : {0, 1}) {
        manager->AddBusStop(stop);
        manager->SpawnPassengers(stop);
        for (int i = 0; i < frames; ++i) {
            world.Tick(1.0f / 60.0f);
        }
        manager->RemoveBusStop(stop);
        Pass(0.2f);
        EXPECT_TRUE(Figures().empty()) << frames;
    }
    manager->AddBusStop(stop);
    manager->SpawnPassengers(stop);
    manager->Clear();
    Pass(0.2f);
    EXPECT_TRUE(Figures().empty());
    // Dropping the latecomers is an ordinary outcome, so it logs nothing.
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(PassengerTest, DoorsClosingWhileAPassengerFadesOutInTheDoorStillSeatIt) {
    WaitingAtStop();
    OpenDoors();
    Engine::Ref<PassengerComponent> inDoor;
    // Entering lasts only a short while, so it is looked for after every single frame, for at most
    // 600 frames or 10 s. The loop ends in the frame that finds somebody, and the doors then close
    // in the middle of the fade.
    for (int frame = 0; frame < 600 && !inDoor; ++frame) {
        world.Tick(1.0f / 60.0f);
        for (const auto& passenger : Figures()) {
            if (passenger->IsEntering()) {
                inDoor = passenger;
            }
        }
    }
    ASSERT_TRUE(inDoor);
    CloseDoors();
    Pass(1.0f);
    EXPECT_EQ(inDoor->BoardingState, EBoardingState::Boarded);
    EXPECT_GE(manager->AmountOfPassengersInBus(), 1);
    // A passenger taken off a door's count twice, once by the closing and once on being seated,
    // would bring it below zero.
    EXPECT_GE(manager->DoorOccupation(0), 0);
    EXPECT_GE(manager->DoorOccupation(1), 0);
    EXPECT_FALSE(bus->areAnyDoorsBlocked());

    // A passenger reported at no door, while a blocking passenger is wanted, is seated and blocks nothing.
    manager->PassengerBlockRequested = true;
    // Kept in a variable because the search below returns an iterator into it, which must outlive
    // that call.
    auto waiting = Figures();
    auto someone = std::ranges::find_if(waiting, [](const auto& p) { return p->BoardingState == EBoardingState::Boarding; });
    ASSERT_NE(someone, waiting.end());
    const int before = manager->AmountOfPassengersInBus();
    // The index -1 stands for no door. The block request is set at this moment, so the call must
    // choose seating over blocking, and it must not touch the count of a door that does not exist.
    manager->PassengerEntersBus(**someone, -1);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), before + 1);
    EXPECT_FALSE(manager->HasBlockingPassenger());
    EXPECT_FALSE(bus->areAnyDoorsBlocked());
    EXPECT_EQ(manager->DoorOccupation(-1), 0);
}

TEST_F(PassengerTest, TheLastToBoardAfterABlockingRequestStaysInTheDoorUntilReleased) {
    WaitingAtStop();
    // Asked for before the doors open, so it waits until the last of the three gets in. Becoming
    // the blocker uses the request up.
    manager->PassengerBlockRequested = true;
    OpenDoors();
    Pass(8.0f);
    ASSERT_TRUE(manager->HasBlockingPassenger());
    EXPECT_FALSE(manager->PassengerBlockRequested);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2) << "the one in the door is not counted";
    // Entering is reported for the one in the door too, so this is 3 while only 2 count as aboard.
    EXPECT_EQ(entered, 3);
    EXPECT_TRUE(bus->areAnyDoorsBlocked());
    EXPECT_FALSE(manager->HasFinishedBoarding(stop));
    // A reference of its own, taken before the release below ends the blocking.
    Engine::Ref<PassengerComponent> blocker = *manager->BlockingPassenger();
    EXPECT_EQ(blocker->BoardingState, EBoardingState::Boarded);
    EXPECT_EQ(blocker->Owner().Parent(), Engine::Ref<Engine::Object>(bus->Owner()));

    // Releasing seats the passenger within the call: without a frame passing the count goes from 2
    // to 3, the doors are free and the boarding is finished.
    manager->StopBlockingPassenger();
    EXPECT_FALSE(manager->HasBlockingPassenger());
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    EXPECT_FALSE(bus->areAnyDoorsBlocked());
    EXPECT_TRUE(manager->HasFinishedBoarding(stop));
}

TEST_F(PassengerTest, WithoutAFreeSpotAnAlightingPassengerStillWalksIntoTheStop) {
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 3);
    // A second crowd is needed, because the first is aboard and there would be nobody for a spot
    // to overlap with.
    manager->SpawnPassengers(stop);
    Pass(0.1f);
    // Raised only after the crowd stands, as spawning keeps people apart by the same radius and a
    // 6 m box has no two spots 100 m apart.
    stop->overlapRadius = 100.0f;  // every spot overlaps somebody waiting
    manager->UnboardPassengers(1, stop);
    // Shut before the first turn comes at 1 s, so the front door is the only open way out.
    bus->doors[1].open = false;
    Pass(1.1f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 2);
    Pass(1.0f);
    int off = 0;
    for (const auto& passenger : Figures()) {
        if (passenger->BoardingState == EBoardingState::GotOff) {
            ++off;
            EXPECT_GT(passenger->TargetPosition().x, 53.0f) << "not off to the world's origin";
        }
    }
    // The check of the target runs only for somebody who got off; without this count the loop
    // would pass with nobody found.
    EXPECT_EQ(off, 1);
}

TEST_F(PassengerTest, AnotherBusTakesTheSeatedPassengersAndTheSameBusLosesNoSeat) {
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 3);
    // Giving the manager the bus it already has must neither free the three seats nor take three
    // more: 6 - 3 stays 3.
    manager->SetBus(bus);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    EXPECT_EQ(seats->FreeSeatCount(), 3);

    Engine::Ref<Bus> small = MakeBus("small", {0.0f, 0.0f, 80.0f});
    auto* smallSeats = &*small->Owner().GetComponent<PassengerSeatManager>();
    // The places must be there before the bus is handed over, since the riders are moved within
    // that call.
    SetSeats(2, smallSeats);
    manager->SetBus(small);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2);
    for (const auto& passenger : manager->GetPassengersInBus()) {
        EXPECT_EQ(passenger->Owner().Parent(), Engine::Ref<Engine::Object>(small->Owner()));
    }
    // The third is no longer counted at once, but its figure needs some frames to disappear.
    Pass(1.0f);
    EXPECT_EQ(Figures().size(), 2u) << "no seat for the third";
}

TEST_F(PassengerTest, PassengersAboardShareTheSaloonsLightAndLeaveItBehindWhenTheyGetOff) {
    manager->FillBusWithPassengers(bus, 2);
    // A full second, so that the fading in is over and its value is no longer among those set on
    // the renderer.
    Pass(1.0f);
    const auto riders = manager->GetPassengersInBus();
    ASSERT_EQ(riders.size(), 2u);
    // Returns the renderer's own set of values, so the comparison below asks whether both riders
    // hold the very same set. An empty result means that the figure is drawn with no values of its
    // own.
    auto values = [](const Engine::Ref<PassengerComponent>& rider) { return rider->fadeRenderer.front()->values; };
    ASSERT_TRUE(values(riders[0]));
    EXPECT_EQ(values(riders[0]), values(riders[1])) << "one set for all aboard, so that they still draw together";
    const float* night = values(riders[0])->FindFloat("_NightLight");
    ASSERT_TRUE(night);
    EXPECT_FLOAT_EQ(*night, kAboardNightLight);
    EXPECT_FALSE(values(riders[0])->FindFloat("_DitherFade")) << "fully shown";

    manager->UnboardPassenger(*riders[0], {51.3f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    Pass(1.0f);
    EXPECT_FALSE(values(riders[0])) << "in the street the figure is lit as the street is";
    EXPECT_TRUE(values(riders[1]) && values(riders[1])->FindFloat("_NightLight"));
}

TEST_F(PassengerTest, ToppingUpSeatsNewPassengersOnlyUpToTheCount) {
    manager->FillBusWithPassengers(bus, 4);
    Pass(0.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 4);
    // The number is a total to reach, not a number to add. With four aboard, asking for two adds
    // nobody and sends nobody away.
    manager->FillBusWithPassengers(bus, 2);
    Pass(0.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 4);
    for (const auto& passenger : manager->GetPassengersInBus()) {
        EXPECT_EQ(passenger->BoardingState, EBoardingState::Boarded);
        EXPECT_EQ(passenger->Owner().Name().rfind("Passenger", 0), 0u);
    }
}

TEST_F(PassengerTest, ChoosingWhoSpeaksTakesAnyoneAboardAndLeavesTheDrivesOwnDrawsAlone) {
    manager->FillBusWithPassengers(bus, 4);
    Pass(0.1f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 4);
    // Seeded twice with the same number: the first time to learn what the next draw would be, the
    // second to put the generator back. If choosing a speaker drew from it even once, the draw
    // after the loop would come from a later place in the sequence.
    GameRandom().Seed(99);
    const int undisturbed = GameRandom().Below(1000000);
    GameRandom().Seed(99);
    std::set<const PassengerComponent*> speakers;
    for (int i = 0; i < 40; ++i) {
        auto speaker = manager->GetRandomPassengerInBus();
        ASSERT_TRUE(speaker);
        speakers.insert(speaker->Get());
    }
    // With even chances, 40 picks miss one of four people in about one run of 25,000.
    EXPECT_EQ(speakers.size(), 4u) << "every passenger aboard gets a turn";
    EXPECT_EQ(GameRandom().Below(1000000), undisturbed) << "the traffic and the events draw as if nobody had spoken";
}

TEST_F(PassengerTest, APassengerLetOutAwayFromAStopVanishesWhenItMeetsTraffic) {
    Engine::Physics::SetLayerName(10, "Traffic");
    Engine::Object& car = Scene().CreateObject("car");
    car.SetLayer(10);
    // The car is 2 m wide, so it covers x from 57 to 59 and lies across the straight way from the
    // door at 51.3 to the target at 70. The walker has less than 6 m to go before touching it,
    // against almost 19 m to the target.
    car.GetTransform().SetPosition({58.0f, 1.0f, 0.0f});
    car.AddComponent<Engine::BoxCollider>().SetSize({2.0f, 2.0f, 4.0f});
    manager->FillBusWithPassengers(bus, 2);
    Pass(0.1f);
    auto seated = manager->GetPassengersInBus();
    ASSERT_EQ(seated.size(), 2u);
    manager->UnboardPassenger(*seated[0], {51.3f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    EXPECT_TRUE(seated[0]->DespawnOnCollision);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    Pass(1.5f);
    EXPECT_TRUE(seated[0]) << "still on its way to the car";
    Pass(4.0f);
    EXPECT_FALSE(seated[0]) << "gone at the car, long before its target";
    // One already let out is no longer seated: a second call leaves it on its way.
    manager->UnboardPassenger(*seated[1], {51.3f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0);
    const glm::vec3 walking = seated[1]->GetTransform().Position();
    // Empty positions would put the figure at the origin if they were used. No frame passes before
    // the check, so the position must be exactly the same.
    manager->UnboardPassenger(*seated[1], {}, {});
    EXPECT_EQ(seated[1]->GetTransform().Position(), walking) << "not taken back to a door";
}

TEST_F(PassengerTest, AboardAPassengerCastsNoShadowAndOffTheBusOnlyItsCasterDoes) {
    manager->FillBusWithPassengers(bus, 1);
    Pass(0.1f);
    auto aboard = manager->GetPassengersInBus();
    ASSERT_EQ(aboard.size(), 1u);
    auto body = aboard[0]->Owner().FindDescendant("Body")->GetComponent<Engine::MeshRenderer>();
    auto shadow = aboard[0]->Owner().FindDescendant("Shadow")->GetComponent<Engine::MeshRenderer>();
    EXPECT_FALSE(shadow->castShadows) << "the bus's own shadow covers it";
    manager->UnboardPassenger(*aboard[0], {51.3f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    // Both checks follow without a frame in between: the caster is switched on by the call that
    // lets the passenger off. The body, which was made without a shadow, must not be switched on
    // along with it.
    EXPECT_TRUE(shadow->castShadows);
    EXPECT_FALSE(body->castShadows) << "its shadow would fall twice";
}

TEST_F(PassengerTest, SeenThroughTheGlassAPassengerStandingAboardIsDrawnAsFromItsOutlinesDistance) {
    // The bus needs a group of its own to enclose the figures.
    bus->Owner().AddComponent<Engine::LodGroup>();
    WaitingAtStop();
    const auto figures = Figures();
    ASSERT_GE(figures.size(), 2u);
    // A figure's levels as baked: finer ones, the outline from 35 m, its plainest form from 55 m, gone from 100 m, and
    // the one seen seated through the glass.
    std::vector<Engine::LodGroup*> levels;
    for (const auto& figure : figures) {
        auto& group = figure->Owner().AddChild("figure").AddComponent<Engine::LodGroup>();
        // The levels are numbered 0 to 5 in this order, so 2 is the outline from 35 m. The last
        // one begins at infinity, which no distance reaches; it can only be chosen by its number.
        for (float from : {0.0f, 8.0f, 35.0f, 55.0f, 100.0f, std::numeric_limits<float>::infinity()}) {
            group.levels.push_back({0.0f, {}, from});
        }
        levels.push_back(&group);
    }
    SeatTransform standing;
    standing.isStanding = true;
    // The figures are seated directly, past the manager, so no place in the seat list is looked up
    // or taken.
    figures[0]->TeleportToBusSeatAndSit(bus, standing);
    figures[1]->TeleportToBusSeatAndSit(bus, SeatTransform{});
    EXPECT_EQ(levels[0]->enclosedLevel, 2) << "the outline, not the plainest form";
    EXPECT_EQ(levels[1]->enclosedLevel, 5) << "seated, the level seen through the glass";
}

TEST_F(PassengerTest, SeatedInAnArticulatedBussRearAPassengerIsStillDrawnAsThroughTheGlass) {
    // The front's levels hold the rear's body too, as the baked model has them; the rear part has none of its own.
    auto& body = bus->Owner().AddComponent<Engine::LodGroup>();
    // The rear hangs beside the bus under the common root, not below the bus, so a search upwards
    // from it does not meet the bus's group.
    Engine::Object& rear = bus->Owner().Parent()->AddChild("busRear");
    bus->bendyRearPart = Engine::Ref<BendyBusRear>(rear.AddComponent<BendyBusRear>());
    WaitingAtStop();
    const auto figures = Figures();
    ASSERT_GE(figures.size(), 2u);
    std::vector<Engine::LodGroup*> levels;
    levels.reserve(figures.size());
    for (const auto& figure : figures) {
        levels.push_back(&figure->Owner().AddChild("figure").AddComponent<Engine::LodGroup>());
    }
    SeatTransform front;
    SeatTransform back;
    back.isOnBendyPart = true;
    figures[0]->TeleportToBusSeatAndSit(bus, front);
    figures[1]->TeleportToBusSeatAndSit(bus, back);
    EXPECT_EQ(levels[0]->enclosure, Engine::Ref<Engine::LodGroup>(body)) << "in the front, the bus's own";
    // Without a group on the rear part the figure's own stands in. The reference is then not
    // empty, and an empty one is what marks a figure as out in the street.
    EXPECT_EQ(levels[1]->enclosure, Engine::Ref<Engine::LodGroup>(*levels[1])) << "in the rear, the figure itself";
    figures[1]->TeleportToBusDoorAndWalk({51.3f, 0.0f, 0.0f}, {70.0f, 0.0f, 0.0f});
    EXPECT_FALSE(levels[1]->enclosure) << "off the bus, drawn as anybody in the street";
    // A rear part with openings of its own has a group that only encloses: the figure is seen into through them.
    auto& shell = rear.AddComponent<Engine::LodGroup>();
    // The enclosure is set on sitting down and was cleared on getting off, so the figure has to be
    // seated again for the rear part's new group to be taken.
    figures[1]->TeleportToBusSeatAndSit(bus, back);
    EXPECT_EQ(levels[1]->enclosure, Engine::Ref<Engine::LodGroup>(shell)) << "in the rear, the rear part's own";
}

TEST(PassengerSeatManagerTest, SeatsComeFromTheMarkersInTheBussSpace) {
    // This test has no fixture, so it resets what it relies on by itself; the count of errors
    // below starts from here.
    Engine::ResetGlobals();
    Engine::Log::ResetErrorCount();
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("root");
    Engine::Object& busObject = root.AddChild("bus");
    // Away from the origin on purpose of the check: a marker at x = 0.5 below the bus is at 10.5
    // in the world, and the list has to hold 0.5.
    busObject.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    busObject.AddComponent<HeldInput>();
    busObject.AddComponent<Bus>();
    Engine::Object& markers = busObject.AddChild("Seats");
    for (float z : {1.0f, 2.0f}) {
        markers.AddChild("Seat").GetTransform().SetLocalPosition({0.5f, 0.9f, z});
    }
    Engine::Object& rearMarkers = busObject.AddChild("RearSeats");
    rearMarkers.AddChild("Seat");
    Engine::Object& standing = busObject.AddChild("Standing");
    standing.AddChild("Stand").GetTransform().SetLocalPosition({0.0f, 0.3f, -1.0f});
    auto& seatList = busObject.AddComponent<PassengerSeatManager>([&](PassengerSeatManager& s) {
        s.NormalPart = Engine::Ref<Engine::Object>(markers);
        s.BendyPart = Engine::Ref<Engine::Object>(rearMarkers);
        s.NormalStanding = Engine::Ref<Engine::Object>(standing);
    });
    seatList.SetupSeats();
    // Two seats and one standing place make three. The rear marker adds none, because the bus has
    // no rear part, and is reported as one error instead.
    ASSERT_EQ(seatList.Seats.size(), 3u) << "a rigid bus has no rear seats";
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_EQ(seatList.Seats[1].SeatID, 1);
    EXPECT_FLOAT_EQ(seatList.Seats[1].Position.z, 2.0f);
    EXPECT_FLOAT_EQ(seatList.Seats[1].Position.x, 0.5f);
    EXPECT_FALSE(seatList.Seats[1].isStanding);
    EXPECT_TRUE(seatList.Seats[2].isStanding) << "the places to stand follow the seats";
    // The numbering runs on across both kinds: seats get 0 and 1, the standing place 2.
    EXPECT_EQ(seatList.Seats[2].SeatID, 2);
    EXPECT_FLOAT_EQ(seatList.Seats[2].Position.y, 0.3f);
    EXPECT_FALSE(markers.Child(0).ActiveSelf());
}

TEST_F(PassengerTest, AnEmptyCatalogueSpawnsNobodyAndSaysSo) {
    // Replaces the fixture's catalogue before anybody is spawned. Three people are still drawn for
    // the stop, and each one fails on its own.
    manager->characterDB = std::make_shared<CharacterAssetDatabase>();
    manager->AddBusStop(stop);
    manager->SpawnPassengers(stop);
    Pass(0.1f);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(Engine::Log::ErrorCount(), 3) << "one for each passenger not made";
}

/// The generic remarks of the passengers aboard, every 2 s with somebody seated.
class BarkTest : public PassengerTest {
protected:
    void SetUp() override {
        // Runs first, because the remarks need the scene, the manager and the bus that it builds.
        PassengerTest::SetUp();
        barks = &Scene().CreateObject("barks").AddComponent<BarkManager>([](BarkManager& b) {
            // Equal limits leave nothing to chance: the time between two remarks is always 2 s.
            b.minTimeBetweenBarks = 2.0f;
            b.maxTimeBetweenBarks = 2.0f;
            b.timeToNextBark = 2.0f;
        });
        barks->SetServices(Engine::Ref<PassengerManager>(*manager), {});
        barks->StartObservingBus(bus);
    }
    /// Seats one passenger of that kind.
    void Seat(CharacterInfo who) {
        // A catalogue with a single entry settles which kind is made, and asking for one more than
        // are aboard adds exactly one person. The catalogue stays in place until the next call
        // replaces it.
        auto one = std::make_shared<CharacterAssetDatabase>();
        one->characterAssets.push_back({"TestFigure", who});
        manager->characterDB = one;
        manager->FillBusWithPassengers(bus, manager->AmountOfPassengersInBus() + 1);
        Pass(0.1f);
    }
    BarkManager* barks = nullptr;
};

TEST_F(BarkTest, TheVoiceChangesFromLineToLineAndAnEmptyBusRestartsTheInterval) {
    Pass(60.0f);
    // The time of the last remark may lag behind by about a second. If it stood still while the
    // bus was empty, the difference would have grown to 60 s.
    EXPECT_NEAR(Engine::Time::GameTime() - barks->LastBarkTime(), 0.0, 1.01) << "an empty bus keeps the clock at now";
    const CharacterInfo oldWoman{CharacterInfo::Age::Old, CharacterInfo::Gender::Female};
    const CharacterInfo youngMan{CharacterInfo::Age::Young, CharacterInfo::Gender::Male};
    Seat(oldWoman);
    Pass(1.5f);
    EXPECT_FALSE(barks->LastRandomPassengerChosen()) << "nobody speaks the moment somebody sits down";
    Pass(2.0f);
    ASSERT_TRUE(barks->LastRandomPassengerChosen());
    EXPECT_EQ(*barks->LastRandomPassengerChosen(), oldWoman) << "one kind aboard: it speaks again and again";
    Seat(youngMan);
    std::vector<CharacterInfo> voices;
    for (int line = 0; line < 4; ++line) {
        const double last = barks->LastBarkTime();
        // Waits for the next remark by watching its time change. Steps of 0.5 s are well below the
        // 2 s between remarks, so none is passed over.
        while (barks->LastBarkTime() == last) {
            Pass(0.5f);
        }
        voices.push_back(*barks->LastRandomPassengerChosen());
    }
    // Four lines give three comparisons of neighbours. With two kinds aboard, no repeat means that
    // they take strict turns.
    for (size_t i = 1; i < voices.size(); ++i) {
        EXPECT_FALSE(voices[i] == voices[i - 1]) << "line " << i;
    }
}

}  // namespace
