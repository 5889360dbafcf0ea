/*
 * Turns a callback-based native games service into awaitable pull, push and delete operations.
 * IOSCloudSync passes a request with an Answer callback to the bridge, the bridge stores the
 * callback and calls the native side, and a completion function later hands the result back and
 * resumes the waiting coroutine. All of this goes through one shared Bridge, which allows a single
 * outstanding request of each kind, so the sync loops wait for each answer before asking again.
 * SavedGamesNativeSide plays the native side on top of an ISavedGames service.
 */
#include "persistence/IOSCloudSync.h"

#include <map>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/GooglePlayCloudSync.h"

namespace Taviq::Kelvor {
namespace GKNativeExtensions {
namespace {

// Each kind of request has a busy flag and a callback slot that are set together by the request
// and released together by its completion. The conflict and modified callbacks have no flag
// because they are not answers to a request.
struct Bridge {
    std::shared_ptr<INativeSide> native;
    bool isInited = false;
    bool isRunningFetchGames = false;
    bool isRunningDeleteGame = false;
    bool isRunningSaveGame = false;
    bool isRunningLoadGame = false;
    bool isRunningResolveConflicts = false;
    RecordsCallback fetchGamesCallback;
    RecordsCallback conflictCallback;
    RecordCallback saveCallback;
    RecordCallback modifiedCallback;
    BoolCallback deleteCallback;
    BoolCallback resolveConflictCallback;
    BytesCallback loadCallback;
};

Engine::Global<Bridge> bridge;

// Copies the strings, so the records stay valid after the native memory is gone. A null array
// gives an empty list, and a null string becomes an empty one.
std::vector<SavedGameDataGameCenter> ReadRecords(const SavedGameDataGameCenterNative* games, uint32_t length) {
    std::vector<SavedGameDataGameCenter> records;
    for (uint32_t i = 0; games && i < length; ++i) {
        const auto& g = games[i];
        records.push_back({g.deviceName ? g.deviceName : "", g.name ? g.name : "", g.modificationDate});
    }
    return records;
}

std::optional<SavedGameDataGameCenter> ReadRecord(const SavedGameDataGameCenterNative* save) {
    if (!save) {
        return std::nullopt;
    }
    // With a non-null pointer and a length of 1 the list has exactly one element, so front() is
    // valid.
    return ReadRecords(save, 1).front();
}

// Takes the stored callback out, so that a callback may make the next request of its kind.
template <class F>
F Take(F& stored) {
    F taken = std::move(stored);
    // A moved-from std::function has an unspecified state, so the slot is cleared explicitly.
    // Otherwise a second completion could find something callable in it.
    stored = nullptr;
    return taken;
}

}  // namespace

// Only the native side changes. A request still pending on the previous one keeps its kind busy
// until a completion arrives.
void SetNativeSide(std::shared_ptr<INativeSide> side) { bridge->native = std::move(side); }

void GKInit(RecordsCallback conflictCallback, RecordCallback modifiedCallback) {
    // The first registration stays in force. A later call has its handlers dropped, and its
    // conflict callback is told nothing once.
    if (bridge->isInited) {
        if (conflictCallback) {
            conflictCallback(std::nullopt);
        }
        return;
    }
    bridge->conflictCallback = std::move(conflictCallback);
    bridge->modifiedCallback = std::move(modifiedCallback);
    bridge->isInited = true;
}

void GKFetchSavedGames(RecordsCallback callback) {
    if (bridge->isRunningFetchGames || !bridge->native) {
        callback(std::nullopt);
        return;
    }
    // The flag and the callback are stored before the native call because the native side may
    // answer within it. Set afterwards, the flag would stay up after the answer and block every
    // later fetch.
    bridge->isRunningFetchGames = true;
    bridge->fetchGamesCallback = std::move(callback);
    bridge->native->FetchSavedGames();
}

void GKLoadGame(const SavedGameDataGameCenter& savedGame, BytesCallback savedDataCallback) {
    if (bridge->isRunningLoadGame || !bridge->native) {
        savedDataCallback(std::nullopt);
        return;
    }
    bridge->isRunningLoadGame = true;
    bridge->loadCallback = std::move(savedDataCallback);
    // The record is copied for the request; the native side may keep nothing beyond the call.
    SavedGameDataGameCenterNative native{savedGame.deviceName.c_str(), savedGame.name.c_str(), savedGame.modificationDate};
    bridge->native->LoadGame(native);
}

void GKSaveGame(std::string data, const std::string& savedGameName, RecordCallback callback) {
    Engine::Log::Info("SaveName: {}", savedGameName);
    if (bridge->isRunningSaveGame || !bridge->native) {
        callback(std::nullopt);
        return;
    }
    bridge->isRunningSaveGame = true;
    bridge->saveCallback = std::move(callback);
    // The pointers refer to this function's parameters, so the native side must copy what it needs
    // before it returns.
    bridge->native->SaveGame(reinterpret_cast<const uint8_t*>(data.data()), data.size(), savedGameName.c_str());
}

void GKDeleteGame(const std::string& savedGame, BoolCallback callback) {
    if (bridge->isRunningDeleteGame || !bridge->native) {
        callback(false);
        return;
    }
    bridge->isRunningDeleteGame = true;
    bridge->deleteCallback = std::move(callback);
    bridge->native->DeleteGame(savedGame.c_str());
}

void GKResolveConflicts(const std::vector<SavedGameDataGameCenter>& records, std::string data, BoolCallback callback) {
    if (bridge->isRunningResolveConflicts || !bridge->native) {
        callback(false);
        return;
    }
    bridge->isRunningResolveConflicts = true;
    bridge->resolveConflictCallback = std::move(callback);
    std::vector<SavedGameDataGameCenterNative> native;
    native.reserve(records.size());
    for (const auto& r : records) {
        // These records borrow their strings from the caller's records and are valid only during
        // the native call.
        native.push_back({r.deviceName.c_str(), r.name.c_str(), r.modificationDate});
    }
    bridge->native->ResolveConflicts(native.data(), static_cast<uint32_t>(native.size()), reinterpret_cast<const uint8_t*>(data.data()),
                                     data.size());
}

void fetchSavesCompleteCalled(const SavedGameDataGameCenterNative* games, uint32_t length) {
    Engine::Log::Debug("Length:{}", length);
    // The flag falls before the callback runs, so the callback can start another fetch without
    // being refused as busy.
    bridge->isRunningFetchGames = false;
    if (auto callback = Take(bridge->fetchGamesCallback)) {
        // A null pointer is reported as no list, which Pull treats as a failure; a non-null
        // pointer with length 0 is an empty list.
        callback(games ? std::optional(ReadRecords(games, length)) : std::nullopt);
    }
}

void conflictCallbackCalled(const SavedGameDataGameCenterNative* games, uint32_t length) {
    // This callback is called in place rather than taken out, so it stays registered for further
    // conflicts.
    if (bridge->conflictCallback) {
        bridge->conflictCallback(ReadRecords(games, length));
    }
}

void loadCompleteCalled(const uint8_t* dataPtr, int32_t length) {
    bridge->isRunningLoadGame = false;
    if (auto callback = Take(bridge->loadCallback)) {
        // Null data means the load failed. Non-null data with a zero or negative length is an
        // empty save, not a failure.
        callback(dataPtr ? std::optional<std::string>(std::string(reinterpret_cast<const char*>(dataPtr), length > 0 ? length : 0))
                         : std::nullopt);
    }
}

void saveCompleteCalled(const SavedGameDataGameCenterNative* savePtr) {
    bridge->isRunningSaveGame = false;
    // The slot is emptied before the call, so one save request gets at most one answer; a surplus
    // completion only logs a warning.
    auto callback = Take(bridge->saveCallback);
    if (!callback) {
        Engine::Log::Warning("Save complete called but there's no callback registered yet.");
        return;
    }
    callback(ReadRecord(savePtr));
}

void modifiedCallbackCalled(const SavedGameDataGameCenterNative* savePtr) {
    if (!bridge->modifiedCallback) {
        Engine::Log::Warning("Save complete called but there's no callback registered yet.");
        return;
    }
    bridge->modifiedCallback(ReadRecord(savePtr));
}

void deleteCompleteCalled(bool success) {
    bridge->isRunningDeleteGame = false;
    if (auto callback = Take(bridge->deleteCallback)) {
        callback(success);
    }
}

void resolveConflictCallbackCalled(bool success) {
    bridge->isRunningResolveConflicts = false;
    if (auto callback = Take(bridge->resolveConflictCallback)) {
        callback(success);
    }
}

}  // namespace GKNativeExtensions

// The task is not awaited here, since the outcome returns through the completion. The coroutines
// are static and take their arguments by value, so they depend neither on this object nor on the
// caller's buffers once they are suspended.
void SavedGamesNativeSide::FetchSavedGames() { (void)Fetch(games, answerFetchWithNothing); }
void SavedGamesNativeSide::LoadGame(const SavedGameDataGameCenterNative& savedGame) {
    (void)Load(games, savedGame.name ? savedGame.name : "");
}
// The explicit length keeps zero bytes inside the data.
void SavedGamesNativeSide::SaveGame(const uint8_t* data, size_t length, const char* savedGameName) {
    (void)Save(games, savedGameName, std::string(reinterpret_cast<const char*>(data), length));
}
void SavedGamesNativeSide::DeleteGame(const char* savedGame) { (void)Remove(games, savedGame); }
void SavedGamesNativeSide::ResolveConflicts(const SavedGameDataGameCenterNative*, uint32_t, const uint8_t*, size_t) {
    // Answers during the request itself, which works because the bridge has already stored its
    // callback. The records and data are ignored.
    GKNativeExtensions::resolveConflictCallbackCalled(true);
}

Engine::Task<> SavedGamesNativeSide::Fetch(std::shared_ptr<ISavedGames> games, bool nothing) {
    auto listing = games->List();
    auto list = co_await listing;
    // The listing is awaited even when the answer will be nothing, so a forced empty answer takes
    // the same route as a real one.
    if (!list || nothing) {
        GKNativeExtensions::fetchSavesCompleteCalled(nullptr, 0);
        co_return;
    }
    std::vector<SavedGameDataGameCenterNative> native;
    for (const auto& g : *list) {
        // The pointers lead into the list held by this coroutine, which outlives the completion
        // call; the bridge copies the strings during it.
        native.push_back({g.deviceName.c_str(), g.name.c_str(), g.modificationTime});
    }
    GKNativeExtensions::fetchSavesCompleteCalled(native.data(), static_cast<uint32_t>(native.size()));
}

Engine::Task<> SavedGamesNativeSide::Load(std::shared_ptr<ISavedGames> games, std::string name) {
    auto opening = games->Open(name);
    auto handle = co_await opening;
    std::optional<std::string> data;
    if (handle) {
        auto reading = games->Read(handle);
        data = co_await reading;
    }
    // An empty string still has a non-null data pointer, so an empty save arrives as empty bytes
    // and only a failed open or read arrives as null.
    GKNativeExtensions::loadCompleteCalled(data ? reinterpret_cast<const uint8_t*>(data->data()) : nullptr,
                                           data ? static_cast<int32_t>(data->size()) : 0);
}

Engine::Task<> SavedGamesNativeSide::Save(std::shared_ptr<ISavedGames> games, std::string name, std::string data) {
    auto opening = games->Open(name);
    auto handle = co_await opening;
    bool saved = false;
    if (handle) {
        auto committing = games->Commit(handle, std::move(data), Ticks(0), std::nullopt);
        saved = co_await committing;
    }
    // The service's commit returns only success or failure, so the record is made up here with a
    // fixed device name and date 0. A failed open or commit sends null instead.
    SavedGameDataGameCenterNative record{"desktop", name.c_str(), 0};
    GKNativeExtensions::saveCompleteCalled(saved ? &record : nullptr);
}

Engine::Task<> SavedGamesNativeSide::Remove(std::shared_ptr<ISavedGames> games, std::string name) {
    // Deleting needs a handle, so the save is opened first; a refused open is answered with false.
    auto opening = games->Open(name);
    auto handle = co_await opening;
    bool removed = false;
    if (handle) {
        auto deleting = games->Delete(handle);
        removed = co_await deleting;
    }
    GKNativeExtensions::deleteCompleteCalled(removed);
}

namespace {

// Waits for one bridge callback.
template <class T>
struct Answer {
    Engine::TaskCompletionSource<T> source;
    std::function<void(T)> Callback() {
        // The callback keeps its own copy of the source, so it can be stored in the bridge without
        // pointing back to this object. The copy must complete the same task that the caller
        // awaits.
        return [source = source](T value) mutable { source.SetResult(std::move(value)); };
    }
};

}  // namespace

void IOSCloudSync::Init() {
    // The handlers do nothing but are not empty functions, so the bridge can call them. Calling
    // Init again leaves the first pair in place.
    GKNativeExtensions::GKInit([](const std::optional<std::vector<SavedGameDataGameCenter>>&) {},
                               [](const std::optional<SavedGameDataGameCenter>&) {});
}

Engine::Task<CloudSyncResult> IOSCloudSync::Pull(std::vector<std::string> files) {
    Answer<std::optional<std::vector<SavedGameDataGameCenter>>> fetched;
    // If the bridge refuses the request, the callback runs inside this call, and the result is
    // then set before the task is awaited.
    GKNativeExtensions::GKFetchSavedGames(fetched.Callback());
    Engine::Log::Debug("IOSCloudSync Pull external call");
    auto fetching = fetched.source.GetTask();
    auto list = co_await fetching;
    if (!list) {
        // The bridge answered without a list (it does so while another fetch runs): nothing was pulled.
        co_return CloudSyncResult::ErrorUnknown;
    }
    // Maps cloud names back to local paths. If two paths end in the same name, the later one wins.
    std::map<std::string, std::string> paths;
    for (const auto& path : files) {
        paths[CloudNameOf(path)] = path;
    }
    Engine::Log::Debug("IOSCloudSync Pull files list");
    int errors = 0;
    for (const auto& record : *list) {
        Engine::Log::Debug("IOSCloudSync Pull file {}", record.name);
        auto found = paths.find(record.name);
        // Cloud saves that were not asked for are passed over. A requested file with no cloud save
        // is not counted as an error and keeps its local copy.
        if (found == paths.end()) {
            continue;
        }
        Answer<std::optional<std::string>> loaded;
        GKNativeExtensions::GKLoadGame(record, loaded.Callback());
        Engine::Log::Debug("IOSCloudSync Pull external call load {}", record.name);
        auto loading = loaded.source.GetTask();
        // The load must finish before the next one starts, because the bridge answers a second
        // load with nothing while one is running.
        auto bytes = co_await loading;
        if (!bytes) {
            ++errors;
            continue;
        }
        try {
            Engine::Log::Debug("IOSCloudSync Pull write {}, path : {}", record.name, found->second);
            ReplaceWithCloudCopy(found->second, *bytes);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error, "IOSCloudSync::Pull");
            ++errors;
        }
    }
    Engine::Log::Info("IOSCloudSync Pull errors{}", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

// The profile information is unused, since a save request carries only the bytes and the name.
Engine::Task<CloudSyncResult> IOSCloudSync::Push(std::optional<ProfileMetaInfo>, std::vector<std::string> files) {
    int errors = 0;
    SystemIOFunctionLibrary io;
    for (const auto& path : files) {
        std::string name = CloudNameOf(path);
        Engine::Log::Debug("IOSCloudSync Push Check file {}, path : {}", name, path);
        std::string bytes;
        try {
            if (!io.FileExists(path)) {
                continue;
            }
            Engine::Log::Debug("IOSCloudSync Push read file {}", path);
            bytes = io.FileReadAll(path);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error, "IOSCloudSync::Push");
            ++errors;
            continue;
        }
        // An empty local file is neither sent nor counted, so the cloud save of that name is left
        // alone.
        if (bytes.empty()) {
            continue;
        }
        Engine::Log::Debug("IOSCloudSync Push setup external call");
        Answer<std::optional<SavedGameDataGameCenter>> saved;
        GKNativeExtensions::GKSaveGame(std::move(bytes), name, saved.Callback());
        auto saving = saved.source.GetTask();
        auto record = co_await saving;
        Engine::Log::Debug("IOSCloudSync Push setup external call done {}", saving.IsSucceeded() ? "True" : "False");
        // No record means that the bridge was busy, had no native side, or that the save itself
        // failed; all three count as one error.
        if (!record) {
            ++errors;
        }
    }
    Engine::Log::Info("IOSCloudSync Push errors{}", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

Engine::Task<CloudSyncResult> IOSCloudSync::DeleteSlot(std::vector<std::string> files) {
    int errors = 0;
    for (const auto& path : files) {
        Answer<bool> deleted;
        GKNativeExtensions::GKDeleteGame(CloudNameOf(path), deleted.Callback());
        auto deleting = deleted.source.GetTask();
        // A refused request and a failed deletion both arrive as false. With three files and one
        // false, the other two are still deleted, but the result is ErrorUnknown.
        if (!co_await deleting) {
            ++errors;
        }
    }
    Engine::Log::Info("IOSCloudSync DeleteSlot errors{}", errors);
    co_return errors > 0 ? CloudSyncResult::ErrorUnknown : CloudSyncResult::Sucess;
}

}  // namespace Taviq::Kelvor
