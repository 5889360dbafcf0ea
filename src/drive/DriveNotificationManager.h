#pragma once

#include <memory>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "drive/DriveEvent.h"
#include "engine/scene/Routine.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "framework/containers/ObservableList.h"

namespace Engine {
struct InputActionContext;
}

namespace Taviq::Kelvor {

/// The drive's column of notices (running drive events, ticket requests), removed after a time when asked, with the
/// interact input handed to the first notice that can take it. It outlives drives; the drive-event module empties it.
class DriveNotificationManager : public Application::NotifyPropertyChangedComponent, public IInitWithApplicationManager {
public:
    using Notice = std::shared_ptr<IDriveNotification>;

    [[nodiscard]] const Core::Containers::ObservableList<Notice>& DriveNotifications() const { return driveNotifications; }
    /// True when the list is shown newest first; the list binding sets it.
    [[nodiscard]] bool ReverseOrder() const { return reverseOrder; }
    void SetReverseOrder(bool value) { reverseOrder = value; }

    /// Appends the notice (again, when it is listed already); above 0 s it leaves after that much game time.
    void AddNotification(const Notice& notification, float autoRemoveTime);
    /// Sets, restarts or (with 0) cancels the notice's timer; a new timer of 0 s or less removes it at the next pass.
    void SetAutoRemoveTime(const Notice& notification, float autoRemoveTime);
    /// Removes the first listing of the notice and every timer of it.
    void RemoveNotification(const Notice& notification);
    void ResetAll();
    /// The interact input: runs the callback of the first interactable notice in display order.
    void InteractPerformed(const Engine::InputActionContext& context);
    void InteractPerformed();

    void InitDependencies(ApplicationManager&) override {}
    void Init(ApplicationManager&) override {}

private:
    struct DrivingNotificationAutoRemove {
        Notice notification;
        float timeLeft = 0.0f;  ///< s of game time
    };
    static Engine::Routine Countdown(Engine::Ref<DriveNotificationManager> self);
    /// One pass of the countdown over `seconds`; false once there are no timers.
    bool CountDown(float seconds);

    Core::Containers::ObservableList<Notice> driveNotifications;
    std::vector<DrivingNotificationAutoRemove> autoRemoves;
    bool reverseOrder = false;
    Engine::RoutineHandle coro;
};

}  // namespace Taviq::Kelvor
