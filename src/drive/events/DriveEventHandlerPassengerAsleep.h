#pragma once

#include <string>

#include "drive/events/DriveEventHandlerBase.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {
class PassengerManager;
}

namespace Taviq::Kelvor::DriveEventHandlers {

/// A seated passenger nods off and snores. The driver presses the interact button, the radio plays, and two seconds
/// later the passenger wakes up.
class DriveEventHandlerPassengerAsleep : public DriveEventHandlerBase {
public:
    Engine::Ref<PassengerManager> passengerManager;
    std::string RadioMusicSoundEvent = "event:/Bus/Radio";
    std::string SleepingSoundEvent = "event:/Bus/Snoring";
    std::string WakeUpSoundEvent = "event:/Bus/WakeUp";
    float wakeDelay = 2.0f;  ///< s of game time between the radio and waking

    void GetDependencies(ApplicationManager& registry) override;
    [[nodiscard]] std::vector<DriveEvent> ListValidEvents() override;
    void StartEvent(DriveEvent driveEvent) override;
    [[nodiscard]] bool IsInteractable(DriveEvent driveEvent) const override;
    void InteractPressed(DriveEvent driveEvent) override;
    [[nodiscard]] bool IsWaking() const { return waking.IsRunning(); }

protected:
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    void DoEndEvent(DriveEvent driveEvent, bool success) override;
    [[nodiscard]] bool AutoStartWhenPrepared() const override { return true; }
    void OnDisable() override;

private:
    Engine::Routine Wake(float delay);

    Engine::RoutineHandle waking;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
