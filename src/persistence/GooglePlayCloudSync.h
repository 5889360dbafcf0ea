#pragma once

#include <map>
#include <memory>

#include "persistence/CloudSync.h"
#include "persistence/SavedGames.h"

namespace Taviq::Kelvor {

/// The cloud copy over the Android games service's saved games, one saved game per file, named like the file.
class GooglePlayCloudSync final : public ICloudSync {
public:
    explicit GooglePlayCloudSync(std::shared_ptr<ISavedGames> client) : client(std::move(client)) {}

    Engine::Task<CloudSyncResult> Pull(std::vector<std::string> files) override;
    Engine::Task<CloudSyncResult> Push(std::optional<ProfileMetaInfo> profileMetaInfo, std::vector<std::string> files) override;
    Engine::Task<CloudSyncResult> DeleteSlot(std::vector<std::string> files) override;

    /// The open saved game of that name, reused while it stays open; none when the service refuses.
    Engine::Task<std::shared_ptr<SavedGameHandle>> TryOpenSlotFile(std::string fileName);
    /// Lists every saved game into the log.
    Engine::Task<std::optional<std::vector<SavedGameInfo>>> FetchAll();

private:
    std::shared_ptr<ISavedGames> client;
    std::map<std::string, std::shared_ptr<SavedGameHandle>> openFiles;
};

/// The last part of a path: the file's name in the cloud.
[[nodiscard]] std::string CloudNameOf(const std::string& path);

}  // namespace Taviq::Kelvor
