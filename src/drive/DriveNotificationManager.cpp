/*
 * Keeps the list of shown notices beside a second list of timers that point to the same notices.
 * The first timer starts a single countdown routine, which takes each frame's time off all timers,
 * removes the notices whose time is up and ends once no timer is left. Removing a notice drops its
 * timers too, so no timer outlasts a removal.
 */
#include "drive/DriveNotificationManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void DriveNotificationManager::AddNotification(const Notice& notification, float autoRemoveTime) {
    driveNotifications.Add(notification);
    if (autoRemoveTime > 0.0f) {
        SetAutoRemoveTime(notification, autoRemoveTime);
    }
}

void DriveNotificationManager::SetAutoRemoveTime(const Notice& notification, float autoRemoveTime) {
    auto found = std::ranges::find_if(autoRemoves, [&](const auto& timer) { return timer.notification == notification; });
    if (found != autoRemoves.end()) {
        if (autoRemoveTime != 0.0f) {
            // Overwrites instead of adding: with 2 s left, a call with 5 leaves 5 s, not 7.
            found->timeLeft = autoRemoveTime;
        } else {
            autoRemoves.erase(found);
        }
        return;
    }
    autoRemoves.push_back({notification, autoRemoveTime});
    if (!coro.IsRunning() && Owner().ActiveInHierarchy()) {
        coro = StartRoutine(Countdown(Engine::Ref<DriveNotificationManager>(*this)));
    }
}

void DriveNotificationManager::RemoveNotification(const Notice& notification) {
    const int index = [&] {
        for (int i = 0; i < driveNotifications.Count(); ++i) {
            if (driveNotifications.At(i) == notification) {
                return i;
            }
        }
        return -1;
    }();
    if (index >= 0) {
        driveNotifications.RemoveAt(index);
    }
    std::erase_if(autoRemoves, [&](const auto& timer) { return timer.notification == notification; });
}

void DriveNotificationManager::ResetAll() {
    driveNotifications.Clear();
    autoRemoves.clear();
    StopRoutine(coro);
    coro = {};
}

bool DriveNotificationManager::CountDown(float seconds) {
    if (autoRemoves.empty()) {
        return false;
    }
    // Runs from the back, so erasing entry i does not shift the entries still to be visited.
    for (int i = static_cast<int>(autoRemoves.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(autoRemoves.size())) {
            continue;  // a removal report emptied more than one
        }
        auto& timer = autoRemoves[static_cast<size_t>(i)];
        timer.timeLeft -= seconds;
        if (timer.timeLeft <= 0.0f) {
            // Copied because the erase below ends the reference `timer`, while the notice is still
            // needed to take it off the shown list.
            Notice done = timer.notification;
            autoRemoves.erase(autoRemoves.begin() + i);
            RemoveNotification(done);
        }
    }
    return true;
}

// Static with a Ref as parameter: the routine holds its own reference instead of a bare `this`,
// and the loop ends when the component is gone.
Engine::Routine DriveNotificationManager::Countdown(Engine::Ref<DriveNotificationManager> self) {
    while (self && self->CountDown(Engine::Time::Delta())) {
        const auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
}

void DriveNotificationManager::InteractPerformed(const Engine::InputActionContext&) { InteractPerformed(); }

void DriveNotificationManager::InteractPerformed() {
    const int count = driveNotifications.Count();
    for (int i = 0; i < count; ++i) {
        // With three notices in reverse order, i = 0 reads index 2, the one added last.
        const Notice& notice = driveNotifications.At(reverseOrder ? count - 1 - i : i);
        if (notice && notice->Interactable() && notice->InteractCallback()) {
            auto callback = notice->InteractCallback();  // the callback may remove its notice
            callback();
            return;
        }
    }
}

}  // namespace Taviq::Kelvor
