/*
 * Builds the notification, satisfaction, ticket and rating modules on one object and connects
 * them, so that a test can send a notification and read its effect further along. Notifications
 * feed satisfaction and tickets use the notifications, while the rating reads from all three. A
 * test calls StartDrive before it relies on a start value, and may change settings or the route
 * beforehand.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "routes/BusRoute.h"
#include "routes/GameRandom.h"

/// The scoring modules of a drive on one object, wired as start-up wires them, and a route with a start value.
class ScoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time, error count and random generator are shared by all tests in the process; resetting
        // them here keeps one test from influencing the next.
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        Taviq::Kelvor::GameRandom().Seed(7);
        Engine::Object& services = world.PersistentScene().CreateObject("services");
        notifications = &services.AddComponent<Taviq::Kelvor::DrivingNotificationGameplay>();
        satisfaction = &services.AddComponent<Taviq::Kelvor::DrivingSatisfactionGameplay>();
        tickets = &services.AddComponent<Taviq::Kelvor::TicketGameplay>();
        rating = &services.AddComponent<Taviq::Kelvor::RatingGameplay>();
        notifications->ApplySettings();
        // The impact table is filled before ApplySettings, so the module is set up with the full
        // table.
        satisfaction->settings.ratingImpactSatisfactions = Taviq::Kelvor::SatisfactionSettings::DefaultImpacts();
        satisfaction->ApplySettings();
        satisfaction->SetNotificationSource(*notifications);
        tickets->SetNotifications(Engine::Ref<Taviq::Kelvor::DrivingNotificationGameplay>(*notifications));
        rating->SetSources(Engine::Ref<Taviq::Kelvor::DrivingSatisfactionGameplay>(*satisfaction),
                           Engine::Ref<Taviq::Kelvor::DrivingNotificationGameplay>(*notifications),
                           Engine::Ref<Taviq::Kelvor::TicketGameplay>(*tickets));
        // Sorted once the module exists; a test that edits the thresholds has to sort again.
        rating->SortRanks();
        std::vector<Engine::Ref<Taviq::Kelvor::IGameplay>> modules{Engine::Ref<Taviq::Kelvor::IGameplay>(*notifications),
                                                                   Engine::Ref<Taviq::Kelvor::IGameplay>(*satisfaction),
                                                                   Engine::Ref<Taviq::Kelvor::IGameplay>(*tickets)};
        // The rating is left out of the modules: it has no part in the events and works only when
        // CreateResult is called.
        gameplay.AddModules(modules);
        // Satisfaction starts at 60 unless a test puts another route here before StartDrive.
        route = std::make_shared<Taviq::Kelvor::BusRoute>(60);
    }

    /// Reset, BusSpawn and Start, as the drive state raises them (with no bus in these tests).
    void StartDrive() {
        // Reset goes first because it empties the list of changes and sets satisfaction to 0;
        // BusSpawn then sets the value from the route. In the other order the start value would be
        // lost.
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::Reset, {}, nullptr);
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::BusSpawn, {}, route);
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::Start, {}, route);
    }

    // Declared first and so destroyed last, after the manager that refers to modules living in it.
    Engine::World world;
    Taviq::Kelvor::GameplayManager gameplay;
    // Set in SetUp and owned by the services object, not by the fixture.
    Taviq::Kelvor::DrivingNotificationGameplay* notifications = nullptr;
    Taviq::Kelvor::DrivingSatisfactionGameplay* satisfaction = nullptr;
    Taviq::Kelvor::TicketGameplay* tickets = nullptr;
    Taviq::Kelvor::RatingGameplay* rating = nullptr;
    // Read at each StartDrive, so a replacement takes effect with the next drive.
    std::shared_ptr<Taviq::Kelvor::BusRoute> route;
};
