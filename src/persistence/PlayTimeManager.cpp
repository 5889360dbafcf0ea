/*
 * Adds up play and drive time from wall-clock spans. A UTC mark holds the start of the running
 * span; ApplyTime adds the span up to now and moves the mark, so repeated calls count no stretch
 * twice. Pauses, lost focus, saves and drive ends collect time, while loads and resumes only set a
 * new mark.
 */
#include "persistence/PlayTimeManager.h"

#include "engine/host/App.h"
#include "persistence/ProfileMetaInfo.h"

namespace Taviq::Kelvor {

void PlayTimeManager::Awake() {
    Engine::App::PauseChanged().Add(*this, &PlayTimeManager::OnApplicationPause);
    Engine::App::FocusChanged().Add(*this, &PlayTimeManager::OnApplicationFocus);
}

void PlayTimeManager::OnDestroy() {
    Engine::App::PauseChanged().RemoveAll(*this);
    Engine::App::FocusChanged().RemoveAll(*this);
}

void PlayTimeManager::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

void PlayTimeManager::ApplyTime(bool withDrive) {
    DateTime now = DateTime::UtcNow();
    if (playTimeStart.TickCount() > 0) {
        playTime += Ticks(now.TickCount() - playTimeStart.TickCount());
        playTimeStart = now;
    }
    // A pause or save passes false, so the drive's mark stays put and its whole span is added when
    // the drive ends.
    if (withDrive && driveStart.TickCount() > 0) {
        driveTime += Ticks(now.TickCount() - driveStart.TickCount());
        driveStart = now;
    }
}

void PlayTimeManager::UpdateMetaData(ProfileMetaInfo& meta) const { meta.PlayTime = playTime; }

void PlayTimeManager::HandleDriveStart() { driveStart = DateTime::UtcNow(); }
void PlayTimeManager::HandleDriveEnd() { ApplyTime(true); }

void PlayTimeManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::Start) {
        HandleDriveStart();
    } else if (gameplayEvent == GameplayEvent::Complited || gameplayEvent == GameplayEvent::Canceled) {
        HandleDriveEnd();
    }
}

void PlayTimeManager::OnApplicationPause(bool paused) {
    if (paused) {
        ApplyTime(false);
    } else {
        // Moving the mark without adding drops the time away: a pause at 12:10 adds the span up to
        // then, and a resume at 12:30 starts from there, leaving out 20 minutes.
        playTimeStart = DateTime::UtcNow();
    }
}

void PlayTimeManager::OnApplicationFocus(bool hasFocus) { OnApplicationPause(!hasFocus); }

Engine::Task<> PlayTimeManager::HandleLoad(SaveContext, int, std::shared_ptr<IStorageContainerRead> container) {
    if (!StorrageContainerUtil::HasData(*container)) {
        playTime = Ticks(0);
    }
    playTimeStart = DateTime::UtcNow();
    return Engine::Task<>::Completed();
}

Engine::Task<> PlayTimeManager::HandleSave(SaveContext, int, std::shared_ptr<IStorageContainerWrite>) {
    // Nothing is written to the container; the total reaches the disk through the profile's
    // summary, which copies it in UpdateMetaData.
    ApplyTime(false);
    return Engine::Task<>::Completed();
}

}  // namespace Taviq::Kelvor
