#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "persistence/CloudSync.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/PlayTimeManager.h"
#include "persistence/ProfileMetaInfo.h"
#include "persistence/ProfileSlotOperationSync.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

/// One of the three profile slots.
struct ProfileSlot {
    int32_t SlotIndex = 0;                      ///< 0 to 2
    std::shared_ptr<ProfileMetaInfo> MetaInfo;  ///< never empty
};

/// A manager that writes its part of the summary before each summary save (company name and colours, level,
/// money ...).
class IProfileMetaDataSource {
public:
    virtual ~IProfileMetaDataSource() = default;
    virtual void UpdateMetaData(ProfileMetaInfo& meta) = 0;
};

/// What the analytics hear of the slots.
class IProfileSlotReports {
public:
    virtual ~IProfileSlotReports() = default;
    virtual void ReportSessionStart(const ProfileSlot& slot) = 0;
    virtual void ReportDeleteRrofile(int32_t slot) = 0;
};

/// The three profile slots: which is current, a summary of each for the profile cards, and every slot operation
/// (load all summaries, refresh them from the cloud, load, save, reset, delete). Everything that touches files goes
/// through the one-at-a-time queue.
class ProfileSlotManager : public Engine::Trackable {
public:
    static constexpr int MaxSlotCount = 3;
    static constexpr std::string_view LastUsedProfileSlotKey = "LastUsedProfileSlot";
    static constexpr int LastUsedProfileSlotDefaultValue = -1;

    /// The services it takes from the registry. Plain services live as long as the registry.
    struct Services {
        Engine::Ref<SaveManager> saveManager;
        std::shared_ptr<IStorageSystem> storage;
        std::shared_ptr<ICloudSync> cloudSync;  ///< may be empty
        Engine::Ref<PlayTimeManager> playTime;  ///< may be empty
        /// In this order: progression tracker, company customisation, experience, company.
        std::vector<IProfileMetaDataSource*> metaDataSources;
        IProfileSlotReports* reports = nullptr;
        /// Whether the device reaches the internet; the cloud refresh is skipped when it does not.
        std::function<bool()> isInternetReachable = [] { return true; };
    };

    ProfileSlotManager();

    void InitDependencies(Services services);
    /// Registers the handlers, adds the operation queue to `registryObject` and fills the slots.
    void Init(Engine::Object& registryObject);

    int32_t LastUsedProfileSlot = LastUsedProfileSlotDefaultValue;  ///< the current slot, 0 to 2, or -1

    // Queries; no file is touched.
    [[nodiscard]] const std::array<std::shared_ptr<ProfileSlot>, MaxSlotCount>& Slots() const { return slots; }
    [[nodiscard]] std::shared_ptr<ProfileSlot> CurrentSlot() const;
    [[nodiscard]] std::shared_ptr<ProfileMetaInfo> TryGetCurrentMetaInfo(bool create);
    [[nodiscard]] std::shared_ptr<ProfileMetaInfo> CurrentMetaInfo() { return TryGetCurrentMetaInfo(false); }
    [[nodiscard]] bool HasProfile(int slot) const;
    [[nodiscard]] bool HasCurrentSlotLoaded() const { return HasProfile(LastUsedProfileSlot); }
    [[nodiscard]] int ValidSlotCount() const;
    [[nodiscard]] bool HasValidSlots() const { return ValidSlotCount() > 0; }
    [[nodiscard]] bool HasSlotCloudSync(int slot) const;
    /// The full local paths of the slot's files of those contexts; none without a real cloud sync.
    [[nodiscard]] std::optional<std::vector<std::string>> TryGetCloudFileNames(int slot, const std::vector<SaveContext>& contexts) const;

    // In memory only.
    void UpdateCurrentMetaData();
    std::shared_ptr<ProfileMetaInfo> UpdateMetaData(int slot);
    void MakeSlotValid(int slot);
    void MakeCurrentSlotValid();

    // Through the queue.
    Engine::Task<bool> LoadAllMetaData();
    Engine::Task<> UpdateCloudMetaData();
    Engine::Task<bool> LoadSlot(int slot);
    Engine::Task<bool> LoadLastUsedProfileSlot();
    Engine::Task<SaveOperationResult> SaveCurrentProfileSlot();
    /// Starts a save and returns at once; a failure is logged.
    void SaveCurrentProfileSlotInBackground();
    Engine::Task<> DeleteSlot(int slot);
    Engine::Task<SaveOperationResult> ResetCurrentProfileSlot();

    [[nodiscard]] ProfileSlotOperationSync& Sync() const { return *sync; }

    /// "HandleLoadMetaData" after every summary load, "UpdateMetaData" after every summary refresh.
    Engine::Event<const std::string&> PropertyChanged;

private:
    using Op = ProfileSlotOperationSync::Operation;

    void NotifyPropertyChanged(const std::string& name) { PropertyChanged.Raise(name); }
    [[nodiscard]] SaveManager& Saves() const { return *services.saveManager; }
    [[nodiscard]] bool HasRealCloudSync() const;
    void PutSlot(int slot, std::shared_ptr<ProfileMetaInfo> meta);

    Engine::Task<bool> ExecLoadAllMetaData();
    Engine::Task<> ExecUpdateCloudMetaData();
    Engine::Task<bool> ExecLoadSlot(int slot);
    Engine::Task<SaveOperationResult> ExecSaveProfileSlot(int slot);
    Engine::Task<> ExecDeleteSlot(int slot);
    Engine::Task<SaveOperationResult> ExecResetSlot(int slot);
    /// Whether the slot's summary on this device is valid and says "not in the cloud".
    Engine::Task<bool> IsLocalSummaryWithoutCloud(int slot);

    Services services;
    FileStorageSystemBase* fileStorageSystem = nullptr;  ///< the storage, when it keeps files
    std::array<std::shared_ptr<ProfileSlot>, MaxSlotCount> slots;
    Engine::Ref<ProfileSlotOperationSync> sync;
};

}  // namespace Taviq::Kelvor
