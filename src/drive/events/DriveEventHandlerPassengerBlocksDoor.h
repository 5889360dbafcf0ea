#pragma once

#include <string>

#include "drive/events/DriveEventHandlerBase.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {
class PassengerManager;
}

namespace Taviq::Kelvor::DriveEventHandlers {

/// A passenger who boards at the next stop stays standing in the door, which cannot close, and another passenger
/// complains. The driver answers with the interact button (a door warning beeps) and a moment later the passenger
/// steps in and the doors close.
class DriveEventHandlerPassengerBlocksDoor : public DriveEventHandlerAtBusStop {
public:
    Engine::Ref<PassengerManager> passengerManager;
    float interactDelay = 2.0f;  ///< s of real time between the press and success
    std::string DoorBeepEvent = "event:/Bus/Door/Beep";
    std::string DoorBlockedBark = "event:/Barks/DoorBlocked";

    void GetDependencies(ApplicationManager& registry) override;
    void StartEvent(DriveEvent driveEvent) override;
    [[nodiscard]] bool IsInteractable(DriveEvent driveEvent) const override;
    void InteractPressed(DriveEvent driveEvent) override;
    [[nodiscard]] bool IsUnblocking() const { return unblocking.IsRunning(); }
    void Update() override;

protected:
    [[nodiscard]] std::vector<BusStopDriveEvent> BusStopDriveEvents() const override;
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    void DoEndEvent(DriveEvent driveEvent, bool success) override;
    void OnDisable() override;

private:
    Engine::Routine Unblock(float delay);

    Engine::RoutineHandle unblocking;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
