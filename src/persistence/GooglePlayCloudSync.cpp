/*
 * Copies save files to and from a saved-games client, using the last part of each path as the
 * cloud name. Pull, Push and DeleteSlot work through their files one at a time and get each handle
 * from TryOpenSlotFile, which keeps open handles in a map shared by all three. They count failures
 * instead of stopping at the first refused file, and a single failure makes the whole result
 * ErrorUnknown.
 */
#include "persistence/GooglePlayCloudSync.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "persistence/FileStorageSystem.h"

namespace Taviq::Kelvor {

// "saves/Profile0.save" gives "Profile0.save", so two paths that differ only in their folder share
// one cloud save.
std::string CloudNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

Engine::Task<std::shared_ptr<SavedGameHandle>> GooglePlayCloudSync::TryOpenSlotFile(std::string fileName) {
    if (auto known = openFiles.find(fileName); known != openFiles.end()) {
        // A cached handle is reused only while it is still open; a closed one is dropped and the
        // client is asked again.
        if (known->second && known->second->isOpen) {
            co_return known->second;
        }
        openFiles.erase(known);
    }
    auto opening = client->Open(fileName);
    auto handle = co_await opening;
    // A refused open is not cached, so the next call for that name tries again.
    if (handle) {
        openFiles[fileName] = handle;
    }
    co_return handle;
}

Engine::Task<CloudSyncResult> GooglePlayCloudSync::Pull(std::vector<std::string> files) {
    int errors = 0;
    for (const auto& path : files) {
        try {
            auto opening = TryOpenSlotFile(CloudNameOf(path));
            auto handle = co_await opening;
            if (!handle || !handle->isOpen) {
                ++errors;
                continue;
            }
            auto reading = client->Read(handle);
            auto bytes = co_await reading;
            if (!bytes) {
                ++errors;
                continue;
            }
            ReplaceWithCloudCopy(path, *bytes);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error, "GooglePlayCloudSync::Pull");
            // An exception costs only the current file: it is counted and the loop goes on with
            // the next path.
            ++errors;
        }
    }
    Engine::Log::Info("Google Cloud Pull done with {} errors", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

Engine::Task<CloudSyncResult> GooglePlayCloudSync::Push(std::optional<ProfileMetaInfo> profileMetaInfo, std::vector<std::string> files) {
    int errors = 0;
    SystemIOFunctionLibrary io;
    for (const auto& path : files) {
        try {
            // A file that does not exist locally is skipped without an error, so pushing only
            // missing files still reports success.
            if (!io.FileExists(path)) {
                continue;
            }
            // The local file is read before the cloud save is opened, so a failed read never
            // reaches the client.
            std::string bytes = io.FileReadAll(path);
            auto opening = TryOpenSlotFile(CloudNameOf(path));
            auto handle = co_await opening;
            if (!handle || !handle->isOpen) {
                ++errors;
                continue;
            }
            // Without profile information the save is committed with zero play time and no
            // description.
            Ticks played = profileMetaInfo ? profileMetaInfo->PlayTime : Ticks(0);
            std::optional<std::string> description = profileMetaInfo ? profileMetaInfo->Name : std::nullopt;
            auto committing = client->Commit(handle, std::move(bytes), played, description);
            if (!co_await committing) {
                ++errors;
            }
        } catch (const std::exception& error) {
            Engine::Log::Exception(error, "GooglePlayCloudSync::Push");
            ++errors;
        }
    }
    Engine::Log::Info("Google Cloud Push done with {} errors", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

Engine::Task<CloudSyncResult> GooglePlayCloudSync::DeleteSlot(std::vector<std::string> files) {
    int errors = 0;
    for (const auto& path : files) {
        std::string name = CloudNameOf(path);
        auto opening = TryOpenSlotFile(name);
        auto handle = co_await opening;
        if (handle && handle->isOpen) {
            (void)client->Delete(handle);
            // Forgetting the handle makes a later open of this name go to the client instead of
            // returning the one just passed to Delete.
            openFiles.erase(name);
        } else {
            ++errors;
        }
    }
    Engine::Log::Info("Google Cloud DeleteSlot done with {} errors", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

Engine::Task<std::optional<std::vector<SavedGameInfo>>> GooglePlayCloudSync::FetchAll() {
    auto listing = client->List();
    auto games = co_await listing;
    Engine::Log::Info("FetchAll result {}", games ? "Success" : "Failed");
    if (games) {
        for (const auto& game : *games) {
            Engine::Log::Info("savedGame {}, {}", game.name, game.modificationTime);
        }
    }
    co_return games;
}

}  // namespace Taviq::Kelvor
