#pragma once

#include "app/IInitWithApplicationManager.h"
#include "engine/scene/Component.h"
#include "persistence/DateTime.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

class ProfileMetaInfo;

/// Counts the time played and the time spent driving, from wall-clock spans; time paused or in the background is
/// not counted. The counter belongs to the loaded profile: a slot load sets it from that slot's summary and a
/// reset zeroes it. It hears the drive's steps as a gameplay module, and the host's pause and focus changes.
class PlayTimeManager : public Engine::Component, public IAsyncSaveLoadHandler, public IGameplay {
public:
    void Awake() override;
    void OnDestroy() override;

    void InitDependencies() {}
    /// Registers as load and save handler of the profile context.
    void Init(SaveManager& saveManager);

    [[nodiscard]] Ticks PlayTime() const { return playTime; }
    void SetPlayTime(Ticks value) { playTime = value; }
    [[nodiscard]] Ticks DriveTime() const { return driveTime; }

    /// Adds the spans since they were last marked; the drive span only when `driveTime` is set.
    void ApplyTime(bool driveTime);
    void UpdateMetaData(ProfileMetaInfo& meta) const;

    /// The drive's gameplay events: start, and completion or cancelling.
    void HandleDriveStart();
    void HandleDriveEnd();
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    /// The host's changes of the application: sent to the background (paused) or losing the window's focus.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool hasFocus);

    /// A load restarts the clock; a reset (no data) also zeroes the counter.
    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

    /// The display form of play times: "h:mm:ss", hours of the day only.
    static constexpr std::string_view TimeSpawnFormat = "h':'mm':'ss";

private:
    Ticks playTime{0};
    Ticks driveTime{0};
    DateTime playTimeStart;  ///< UTC; 0 ticks: the clock is not running
    DateTime driveStart;     ///< UTC; 0 ticks: no drive started
};

/// The handler of the per-profile session context; it stores nothing. The game creates none, so that context is
/// never written.
class ProfileSessionManager : public IAsyncSaveLoadHandler {
public:
    void InitDependencies() {}
    void Init(SaveManager& saveManager) { saveManager.Register(SaveContext::ProfileSession, *this); }
    Engine::Task<> HandleLoad(SaveContext, int, std::shared_ptr<IStorageContainerRead>) override { return Engine::Task<>::Completed(); }
    Engine::Task<> HandleSave(SaveContext, int, std::shared_ptr<IStorageContainerWrite>) override { return Engine::Task<>::Completed(); }
};

}  // namespace Taviq::Kelvor
