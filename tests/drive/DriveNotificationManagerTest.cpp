/*
 * Drives a notification manager inside a small world and checks two things: which notice the
 * interact input reaches, and when timed notices leave the list. Each test builds its own fixture,
 * adds notices with an auto-remove time in seconds, and moves the clock by ticking the world at 60
 * frames a second. Results are read from the letter a callback writes or from the manager's count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drive/DriveNotificationManager.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

class Notice : public IDriveNotification {
public:
    Notice(bool interactable, std::function<void()> callback) : interactable(interactable), callback(std::move(callback)) {}
    bool Interactable() const override { return interactable; }
    const std::function<void()>& InteractCallback() const override { return callback; }

private:
    bool interactable;
    std::function<void()> callback;
};

struct ManagerFixture {
    Engine::World world;
    DriveNotificationManager* manager = nullptr;
    ManagerFixture() {
        Engine::Time::Reset();
        manager = &world.PersistentScene().CreateObject("DriveNotificationManager").AddComponent<DriveNotificationManager>();
        world.Tick(1.0f / 60.0f);
    }
    // The globals are reset while the world still exists, because members are destroyed after this
    // body has run.
    ~ManagerFixture() { Engine::ResetGlobals(); }
    void Wait(float seconds) {
        // Seconds become whole frames, so 1.5 s is 90 ticks. The ticks still run at time scale 0,
        // which lets the paused part show that frames alone remove nothing.
        for (long i = 0; i < std::lround(seconds * 60.0f); ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
};

TEST(DriveNotificationManager, TheInteractInputServesTheFirstQualifyingNoticeInDisplayOrder) {
    struct Case {
        bool aQualifies, bQualifies, cQualifies;
        bool reverse;
        char expected;
    };
    // A notice is served when it is interactable and has a callback. In the second row the
    // reversed order meets C before B; in the fourth the search passes the notice without a
    // callback and goes on to C.
    for (Case c : {Case{false, true, true, false, 'B'}, Case{false, true, true, true, 'C'}, Case{true, false, false, true, 'A'},
                   Case{false, false, true, false, 'C'}, Case{false, false, false, false, '-'}}) {
        ManagerFixture f;
        char heard = '-';
        auto notice = [&](bool qualifies, char name) { return std::make_shared<Notice>(qualifies, [&heard, name] { heard = name; }); };
        f.manager->AddNotification(notice(c.aQualifies, 'A'), 0.0f);
        f.manager->AddNotification(notice(c.bQualifies, 'B'), 0.0f);
        f.manager->AddNotification(std::make_shared<Notice>(true, nullptr), 0.0f);  // interactable, yet nothing to run
        f.manager->AddNotification(notice(c.cQualifies, 'C'), 0.0f);
        f.manager->SetReverseOrder(c.reverse);
        f.manager->InteractPerformed();
        EXPECT_EQ(heard, c.expected) << c.aQualifies << c.bQualifies << c.cQualifies << " reverse " << c.reverse;
    }
}

TEST(DriveNotificationManager, TimersRunOnGameTimeAndCanBeChangedOrCancelled) {
    ManagerFixture f;
    auto a = std::make_shared<Notice>(false, nullptr);
    auto b = std::make_shared<Notice>(false, nullptr);
    f.manager->AddNotification(a, 2.5f);
    f.manager->AddNotification(b, 0.0f);
    Engine::Time::SetScale(0.0f);
    f.Wait(5.0f);
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 2) << "paused";
    Engine::Time::SetScale(1.0f);
    f.Wait(1.5f);
    f.manager->SetAutoRemoveTime(a, 5.0f);  // 1 s was left: now 5 again
    f.Wait(4.5f);
    // 4.5 of the new 5 s have passed, so the notice is still there; the next second takes it past
    // its end.
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 2);
    f.Wait(1.0f);
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 1);
    f.manager->SetAutoRemoveTime(b, 0.0f);  // a new timer of 0: gone at the next pass
    f.Wait(0.1f);
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 0);

    f.manager->AddNotification(a, 3.0f);
    // The same call with 0 does the opposite of the one for b above: b had no timer and got one
    // that ended at once, while a has one running and loses it.
    f.manager->SetAutoRemoveTime(a, 0.0f);  // cancels the timer
    f.Wait(4.0f);
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 1);
    f.manager->SetAutoRemoveTime(a, 1.0f);
    f.manager->ResetAll();
    f.manager->AddNotification(b, 0.0f);
    f.Wait(2.0f);
    EXPECT_EQ(f.manager->DriveNotifications().Count(), 1) << "no timer outlives ResetAll";
}

}  // namespace
