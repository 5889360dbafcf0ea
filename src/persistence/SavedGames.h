#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "persistence/DateTime.h"

namespace Taviq::Kelvor {

/// One saved game as the service lists it.
struct SavedGameInfo {
    std::string name;
    std::string deviceName;
    double modificationTime = 0;  ///< s since 1970-01-01 UTC
};

/// An opened saved game; committing or deleting closes it.
struct SavedGameHandle {
    std::string name;
    bool isOpen = true;
};

/// A platform's saved-games service: named blobs in the player's cloud storage. Every answer may come frames later;
/// a failure is an empty answer (or false), never a thrown error.
class ISavedGames {
public:
    virtual ~ISavedGames() = default;
    /// Opens, or creates, the saved game of that name; resolves conflicts by keeping the last known good version.
    virtual Engine::Task<std::shared_ptr<SavedGameHandle>> Open(std::string name) = 0;
    /// Its data; empty for a saved game that was created by the open.
    virtual Engine::Task<std::optional<std::string>> Read(std::shared_ptr<SavedGameHandle> game) = 0;
    virtual Engine::Task<bool> Commit(std::shared_ptr<SavedGameHandle> game, std::string data, Ticks playedTime,
                                      std::optional<std::string> description) = 0;
    virtual Engine::Task<bool> Delete(std::shared_ptr<SavedGameHandle> game) = 0;
    virtual Engine::Task<std::optional<std::vector<SavedGameInfo>>> List() = 0;
};

enum class SavedGamesCall { Open, Read, Commit, Delete, List };

/// The saved-games service on a local folder, for the desktop and for tests: it answers a frame later, and each
/// kind of call can be made to fail.
class LocalFolderSavedGames final : public ISavedGames {
public:
    explicit LocalFolderSavedGames(std::string folder, std::string deviceName = "desktop");

    Engine::Task<std::shared_ptr<SavedGameHandle>> Open(std::string name) override;
    Engine::Task<std::optional<std::string>> Read(std::shared_ptr<SavedGameHandle> game) override;
    Engine::Task<bool> Commit(std::shared_ptr<SavedGameHandle> game, std::string data, Ticks playedTime,
                              std::optional<std::string> description) override;
    Engine::Task<bool> Delete(std::shared_ptr<SavedGameHandle> game) override;
    Engine::Task<std::optional<std::vector<SavedGameInfo>>> List() override;

    /// Calls of these kinds fail until cleared.
    std::set<SavedGamesCall> failing;
    /// Calls answered so far, by kind.
    [[nodiscard]] int Count(SavedGamesCall call) const;
    /// The description and played time of the last commit.
    std::optional<std::string> lastDescription;
    Ticks lastPlayedTime{0};

private:
    [[nodiscard]] bool Fails(SavedGamesCall call);
    [[nodiscard]] std::string PathOf(const std::string& name) const;

    std::string folder;
    std::string deviceName;
    std::vector<int> counts = std::vector<int>(5, 0);
};

}  // namespace Taviq::Kelvor
