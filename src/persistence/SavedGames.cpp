/*
 * Keeps each saved game as one file in a local folder, under the game's own name. A service call
 * passes through `Fails`, which counts it and can force a failure, then does its disk work at
 * once; only the answer is put off, by `Later`. A handle is a name with an open flag: `Read` and
 * `Commit` insist on the flag, and `Commit` and `Delete` clear it.
 */
#include "persistence/SavedGames.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/MainThread.h"
#include "persistence/FileStorageSystem.h"

namespace Taviq::Kelvor {
namespace {

namespace fs = std::filesystem;

// Completes with `value` at the next round of the main thread's queue, as a remote service would.
template <class T>
Engine::Task<T> Later(T value) {
    Engine::TaskCompletionSource<T> source;
    Engine::MainThread::Post([source, value = std::move(value)]() mutable { source.SetResult(std::move(value)); });
    return source.GetTask();
}

}  // namespace

LocalFolderSavedGames::LocalFolderSavedGames(std::string folder, std::string deviceName)
    : folder(std::move(folder)), deviceName(std::move(deviceName)) {
    // `this->` is needed: the parameter of the same name has already been moved from.
    fs::create_directories(this->folder);
}

bool LocalFolderSavedGames::Fails(SavedGamesCall call) {
    // Counted before the check, so forced failures count too. The enum value is the index; a sixth
    // kind needs a longer `counts`.
    ++counts[static_cast<size_t>(call)];
    return failing.contains(call);
}

int LocalFolderSavedGames::Count(SavedGamesCall call) const { return counts[static_cast<size_t>(call)]; }

std::string LocalFolderSavedGames::PathOf(const std::string& name) const { return (fs::path(folder) / name).string(); }

Engine::Task<std::shared_ptr<SavedGameHandle>> LocalFolderSavedGames::Open(std::string name) {
    // `Fails` stands first so that a call with refused arguments is still counted. A slash is
    // refused because the name is joined to the folder's path.
    if (Fails(SavedGamesCall::Open) || name.empty() || name.find('/') != std::string::npos) {
        return Later(std::shared_ptr<SavedGameHandle>());
    }
    return Later(std::make_shared<SavedGameHandle>(SavedGameHandle{name, true}));
}

Engine::Task<std::optional<std::string>> LocalFolderSavedGames::Read(std::shared_ptr<SavedGameHandle> game) {
    if (Fails(SavedGamesCall::Read) || !game || !game->isOpen) {
        return Later(std::optional<std::string>());
    }
    SystemIOFunctionLibrary io;
    std::string path = PathOf(game->name);
    try {
        // A game opened but never committed has no file and reads as empty text, unlike the empty
        // optional of a failure.
        return Later(std::optional<std::string>(io.FileExists(path) ? io.FileReadAll(path) : std::string()));
    } catch (const std::exception&) {
        return Later(std::optional<std::string>());
    }
}

Engine::Task<bool> LocalFolderSavedGames::Commit(std::shared_ptr<SavedGameHandle> game, std::string data, Ticks playedTime,
                                                 std::optional<std::string> description) {
    if (Fails(SavedGamesCall::Commit) || !game || !game->isOpen) {
        return Later(false);
    }
    // Closed before writing, so a retry after a failed commit needs a new `Open`.
    game->isOpen = false;
    try {
        SystemIOFunctionLibrary io;
        std::string path = PathOf(game->name);
        // Written aside and moved into place last, so a write that throws leaves the previous save
        // untouched.
        auto sink = io.FileCreate(path + ".tmp");
        sink->Write(data);
        sink->Commit();
        io.FileMove(path + ".tmp", path);
    } catch (const std::exception&) {
        return Later(false);
    }
    lastPlayedTime = playedTime;
    if (description) {
        lastDescription = description;
    }
    return Later(true);
}

Engine::Task<bool> LocalFolderSavedGames::Delete(std::shared_ptr<SavedGameHandle> game) {
    if (Fails(SavedGamesCall::Delete) || !game) {
        return Later(false);
    }
    game->isOpen = false;
    std::error_code error;
    // A missing file sets no error, so deleting a never committed game succeeds.
    fs::remove(PathOf(game->name), error);
    return Later(!error);
}

Engine::Task<std::optional<std::vector<SavedGameInfo>>> LocalFolderSavedGames::List() {
    if (Fails(SavedGamesCall::List)) {
        return Later(std::optional<std::vector<SavedGameInfo>>());
    }
    std::vector<SavedGameInfo> games;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.ends_with(".tmp")) {
            continue;
        }
        auto written = std::chrono::file_clock::to_sys(entry.last_write_time());
        games.push_back({name, deviceName, std::chrono::duration<double>(written.time_since_epoch()).count()});
    }
    std::ranges::sort(games, {}, &SavedGameInfo::name);
    return Later(std::optional<std::vector<SavedGameInfo>>(std::move(games)));
}

}  // namespace Taviq::Kelvor
