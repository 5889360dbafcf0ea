#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/CloudSync.h"
#include "persistence/SavedGames.h"

namespace Taviq::Kelvor {

/// One saved game as the iOS games service describes it.
struct SavedGameDataGameCenter {
    std::string deviceName;       ///< device that wrote it
    std::string name;             ///< the save file's name, for example Profile0.save
    double modificationDate = 0;  ///< as the native side gives it
};

/// The same record as the native side lays it out, one after another in memory.
struct SavedGameDataGameCenterNative {
    const char* deviceName;
    const char* name;
    double modificationDate;
};

/// The managed half of the bridge to the iOS games service. Requests store their callback and mark their kind busy;
/// the native half performs them and answers through the completions. A request made while one of its kind is busy
/// is answered at once with nothing (or false).
namespace GKNativeExtensions {

using RecordsCallback = std::function<void(std::optional<std::vector<SavedGameDataGameCenter>>)>;
using RecordCallback = std::function<void(std::optional<SavedGameDataGameCenter>)>;
using BoolCallback = std::function<void(bool)>;
using BytesCallback = std::function<void(std::optional<std::string>)>;

/// The native half. Each request is answered exactly once through a completion, maybe frames later.
class INativeSide {
public:
    virtual ~INativeSide() = default;
    virtual void FetchSavedGames() = 0;
    virtual void LoadGame(const SavedGameDataGameCenterNative& savedGame) = 0;
    virtual void SaveGame(const uint8_t* data, size_t length, const char* savedGameName) = 0;
    virtual void DeleteGame(const char* savedGame) = 0;
    virtual void ResolveConflicts(const SavedGameDataGameCenterNative* games, uint32_t length, const uint8_t* data, size_t size) = 0;
};

/// Installs the native half; without one every request is answered as busy.
void SetNativeSide(std::shared_ptr<INativeSide> side);

void GKInit(RecordsCallback conflictCallback, RecordCallback modifiedCallback);
void GKFetchSavedGames(RecordsCallback callback);
void GKLoadGame(const SavedGameDataGameCenter& savedGame, BytesCallback savedDataCallback);
void GKSaveGame(std::string data, const std::string& savedGameName, RecordCallback callback);
void GKDeleteGame(const std::string& savedGame, BoolCallback callback);
void GKResolveConflicts(const std::vector<SavedGameDataGameCenter>& records, std::string data, BoolCallback callback);

// Completions, called by the native half.
void fetchSavesCompleteCalled(const SavedGameDataGameCenterNative* games, uint32_t length);
void conflictCallbackCalled(const SavedGameDataGameCenterNative* games, uint32_t length);
void loadCompleteCalled(const uint8_t* dataPtr, int32_t length);
void saveCompleteCalled(const SavedGameDataGameCenterNative* savePtr);
void modifiedCallbackCalled(const SavedGameDataGameCenterNative* savePtr);
void deleteCompleteCalled(bool success);
void resolveConflictCallbackCalled(bool success);

}  // namespace GKNativeExtensions

/// The native half over a saved-games service, for the desktop and for tests: it answers each request on a later
/// frame through the completions, so the bridge's busy rules hold as on a phone.
class SavedGamesNativeSide final : public GKNativeExtensions::INativeSide {
public:
    explicit SavedGamesNativeSide(std::shared_ptr<ISavedGames> games) : games(std::move(games)) {}
    void FetchSavedGames() override;
    void LoadGame(const SavedGameDataGameCenterNative& savedGame) override;
    void SaveGame(const uint8_t* data, size_t length, const char* savedGameName) override;
    void DeleteGame(const char* savedGame) override;
    void ResolveConflicts(const SavedGameDataGameCenterNative*, uint32_t, const uint8_t*, size_t) override;
    /// A fetch answered with no list, as the service does while it is busy elsewhere.
    bool answerFetchWithNothing = false;

private:
    static Engine::Task<> Fetch(std::shared_ptr<ISavedGames> games, bool nothing);
    static Engine::Task<> Load(std::shared_ptr<ISavedGames> games, std::string name);
    static Engine::Task<> Save(std::shared_ptr<ISavedGames> games, std::string name, std::string data);
    static Engine::Task<> Remove(std::shared_ptr<ISavedGames> games, std::string name);

    std::shared_ptr<ISavedGames> games;
};

/// The cloud copy over the iOS games service's saved games, through the bridge.
class IOSCloudSync final : public ICloudSync {
public:
    /// Hands the bridge its conflict and change handlers, which ignore what they hear.
    void Init();
    Engine::Task<CloudSyncResult> Pull(std::vector<std::string> files) override;
    Engine::Task<CloudSyncResult> Push(std::optional<ProfileMetaInfo> profileMetaInfo, std::vector<std::string> files) override;
    Engine::Task<CloudSyncResult> DeleteSlot(std::vector<std::string> files) override;
};

}  // namespace Taviq::Kelvor
