/*
 * Keeps two process-wide cloud flags in step with the save data and swaps downloaded saves into
 * place. `Init` registers handlers that read the flags on load and write them on save; the static
 * methods work on the same flags, so a changed flag is stored only when its context is next saved.
 * `ReplaceWithCloudCopy` uses none of this and works on files alone.
 */
#include "persistence/CloudSync.h"

#include <filesystem>

#include "engine/core/Global.h"
#include "persistence/FileStorageSystem.h"

namespace Taviq::Kelvor {
namespace {

struct CloudFlags {
    bool anyProfileHasCloudSave = false;
    bool currentProfileHasCloudSave = false;
};

Engine::Global<CloudFlags> flags;

}  // namespace

void CloudSyncManager::Init(SaveManager& saveManager) {
    saveManager.RegisterLoad(SaveContext::AppData, [](SaveContext context, int, std::shared_ptr<IStorageContainerRead> file) {
        if (context == SaveContext::AppData) {
            flags->anyProfileHasCloudSave = StorrageContainerUtil::ReadEntry<bool>(*file, HasCloudSaveKey);
        }
        return Engine::Task<>::Completed();
    });
    saveManager.RegisterSave(SaveContext::AppData, [](SaveContext context, int, std::shared_ptr<IStorageContainerWrite> file) {
        if (context == SaveContext::AppData) {
            file->WriteEntry(HasCloudSaveKey, flags->anyProfileHasCloudSave);
        }
        return Engine::Task<>::Completed();
    });
    saveManager.RegisterLoad(SaveContext::ProfileMetaData, [](SaveContext context, int, std::shared_ptr<IStorageContainerRead> file) {
        if (context == SaveContext::ProfileMetaData) {
            flags->currentProfileHasCloudSave = StorrageContainerUtil::ReadEntry<bool>(*file, IsCloudSaveKey);
        }
        return Engine::Task<>::Completed();
    });
    saveManager.RegisterSave(SaveContext::ProfileMetaData, [](SaveContext context, int, std::shared_ptr<IStorageContainerWrite> file) {
        if (context == SaveContext::ProfileMetaData) {
            file->WriteEntry(IsCloudSaveKey, flags->currentProfileHasCloudSave);
        }
        return Engine::Task<>::Completed();
    });
}

bool CloudSyncManager::CurrentProfileHasCloudSave() { return flags->currentProfileHasCloudSave; }
bool CloudSyncManager::AnyProfileHasCloudSave() { return flags->anyProfileHasCloudSave; }

void CloudSyncManager::SetCurrentProfileHasCloudSync(bool value) {
    flags->currentProfileHasCloudSave = value;
    // Can only raise the flag: after true and then false, the current flag is false and this one
    // still true.
    flags->anyProfileHasCloudSave = flags->anyProfileHasCloudSave || value;
}

void CloudSyncManager::ClearHasCloudSave() { *flags = {}; }

void CloudSyncManager::UpdateMetaData(ProfileMetaInfo& meta) { meta.IsCloudSave = flags->currentProfileHasCloudSave; }

void ReplaceWithCloudCopy(const std::string& path, std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    SystemIOFunctionLibrary io;
    namespace fs = std::filesystem;
    bool local = io.FileExists(path);
    // Equal contents end here, so a repeated download does not push the older copies along.
    if (local && io.FileReadAll(path) == bytes) {
        return;
    }
    // The temporary file stands next to the target and is committed before anything moves, so a
    // failed write leaves the local save as it was.
    std::string written = path + ".tmp";
    auto sink = io.FileCreate(written);
    sink->Write(bytes);
    sink->Commit();
    if (local) {
        // Keep what this device had: it may hold progress that never reached the cloud.
        fs::path main(path);
        // For saves/Profile0.save the stem is Profile0 and the directory saves; a bare file name
        // gets ".".
        std::string stem = main.stem().string();
        std::string dir = main.has_parent_path() ? main.parent_path().string() : ".";
        std::string copy1 = FileStorageSystemBase::GetFilePath(dir, stem, 1);
        // Copy 1 moves on first, because the main file takes its name next.
        if (io.FileExists(copy1)) {
            io.FileMove(copy1, FileStorageSystemBase::GetFilePath(dir, stem, 2));
        }
        io.FileMove(path, copy1);
    }
    io.FileMove(written, path);
    // A rename is recorded in the directory, so the directory is synced once all the moves are
    // done.
    io.DirectorySync(fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".");
}

}  // namespace Taviq::Kelvor
