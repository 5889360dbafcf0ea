#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "persistence/ProfileMetaInfo.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

enum class CloudSyncResult : int32_t { Sucess = 0, NoCloudSave = 1, ErrorUnknown = 2 };

/// The platform's cloud copy of profile files. `files` are full local paths of main save files; a file's cloud
/// name is the last part of its path, so Profile0.save is Profile0.save in the cloud too. Each operation answers
/// `ErrorUnknown` when any file failed.
class ICloudSync {
public:
    virtual ~ICloudSync() = default;
    /// Replaces local files by their cloud copies; a local file that differs is kept as copy 1.
    virtual Engine::Task<CloudSyncResult> Pull(std::vector<std::string> files) = 0;
    /// Uploads local files; the summary describes the upload.
    virtual Engine::Task<CloudSyncResult> Push(std::optional<ProfileMetaInfo> profileMetaInfo, std::vector<std::string> files) = 0;
    virtual Engine::Task<CloudSyncResult> DeleteSlot(std::vector<std::string> files) = 0;
};

/// For platforms without a cloud service: everything succeeds at once and nothing leaves the device.
class NullCloudSync : public ICloudSync {
public:
    Engine::Task<CloudSyncResult> Pull(std::vector<std::string>) override { return Done(); }
    Engine::Task<CloudSyncResult> Push(std::optional<ProfileMetaInfo>, std::vector<std::string>) override { return Done(); }
    Engine::Task<CloudSyncResult> DeleteSlot(std::vector<std::string>) override { return Done(); }

private:
    static Engine::Task<CloudSyncResult> Done() { return Engine::Task<CloudSyncResult>::FromResult(CloudSyncResult::Sucess); }
};

/// The cloud flags: does the current profile use the cloud, and has any profile on this device used it. The flags
/// are process-wide; the first is stored in each slot's summary ("IsCloudSave"), the second in the application data
/// ("HasCloudSave").
class CloudSyncManager {
public:
    static constexpr std::string_view HasCloudSaveKey = "HasCloudSave";
    static constexpr std::string_view IsCloudSaveKey = "IsCloudSave";

    void InitDependencies() {}
    /// Registers its handlers for the application data and the summaries.
    void Init(SaveManager& saveManager);

    [[nodiscard]] static bool CurrentProfileHasCloudSave();
    [[nodiscard]] static bool AnyProfileHasCloudSave();
    /// Sets the current flag and lets it into the any-profile flag.
    static void SetCurrentProfileHasCloudSync(bool value);
    static void SetHasCloudSync(bool value) { SetCurrentProfileHasCloudSync(value); }
    static void ClearHasCloudSave();
    /// Writes the current flag into a summary.
    static void UpdateMetaData(ProfileMetaInfo& meta);
};

/// Copies downloaded bytes over a local save file: written under a temporary name and put on the disk first; when
/// they differ from the local file, that file is kept as copy 1 (and copy 1 as copy 2) before the rename. Empty
/// bytes leave the file alone. Throws on errors of the file system.
void ReplaceWithCloudCopy(const std::string& path, std::string_view bytes);

}  // namespace Taviq::Kelvor
