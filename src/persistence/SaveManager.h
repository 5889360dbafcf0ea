#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "persistence/DateTime.h"
#include "persistence/SaveTypes.h"
#include "persistence/StorageSystem.h"

namespace Taviq::Kelvor {

/// Reads a manager's own keys from an open file and applies them. Fails by failing its task or by throwing.
using AsyncLoadHandler = std::function<Engine::Task<>(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container)>;
/// Writes a manager's own keys.
using AsyncSaveHandler = std::function<Engine::Task<>(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container)>;

class IAsyncLoadHandler {
public:
    virtual ~IAsyncLoadHandler() = default;
    virtual Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) = 0;
};

class IAsyncSaveHandler {
public:
    virtual ~IAsyncSaveHandler() = default;
    virtual Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) = 0;
};

/// What a manager that both loads and saves implements.
class IAsyncSaveLoadHandler : public IAsyncLoadHandler, public IAsyncSaveHandler {};

/// The one way the game's state reaches the storage. Managers register a load and a save handler per context
/// (in their `Init`); the save manager opens the context's file, hands the open container to each handler of that
/// context in registration order, and closes it. It owns the file names, the fall-back to older copies on load,
/// the copies made before each save, resets to defaults, deletion, and the storage's save rate limit.
///
/// No operation fails its task: storage and handler errors are logged and turned into result codes and events.
class SaveManager : public Engine::Component {
public:
    /// Takes the platform's storage, which lives as long as the platform.
    void InitDependencies(std::shared_ptr<IStorageSystem> storageSystem);
    void Init() {}

    // Registration; handlers run in registration order and are never removed. A handler registered twice runs
    // twice. Handlers of a `Trackable` manager are skipped once it is gone.
    void Register(SaveContext context, IAsyncSaveLoadHandler& handler);
    void Register(SaveContext context, IAsyncLoadHandler& handler);
    void Register(SaveContext context, IAsyncSaveHandler& handler);
    void RegisterLoad(SaveContext context, AsyncLoadHandler handler);
    void RegisterSave(SaveContext context, AsyncSaveHandler handler);

    /// Loads the context's file, falling back to its older copies.
    Engine::Task<SaveOperationResult> LoadAsync(SaveContext context, int slot);
    /// `LoadAsync`; on failure every handler of the context is reset to defaults. A missing file of a context that
    /// is not required counts as success.
    Engine::Task<SaveOperationResult> LoadCleanAsync(SaveContext context, int slot, bool isContextRequired);
    /// Resets: runs every load handler on the empty container.
    Engine::Task<SaveOperationResult> LoadNullAsync(SaveContext context, int slot);
    /// Rotates the copies, then writes the file through every save handler; the task ends once the file is on the
    /// disk. A save of a file that is still being saved starts when that one has ended. Under a rate limit, a save of
    /// the same context and slot as a waiting one joins it; any other waits for it, then saves.
    Engine::Task<SaveOperationResult> SaveAsync(SaveContext context, int slot);
    Engine::Task<SaveOperationResult> DeleteAsync(SaveContext context, bool deleteBackup, int slot);
    /// `DeleteAsync`; on success the context is reset to defaults.
    Engine::Task<SaveOperationResult> DeleteCleanAsync(SaveContext context, bool deleteBackup, int slot);

    /// "AppData", "Profile{slot}", "Profile{slot}Session", "Profile{slot}Meta"; empty for anything else.
    [[nodiscard]] static std::string GetFileName(SaveContext context, int slot);
    [[nodiscard]] bool HasSaveRateLimitPending() const { return !pendingSaves.empty(); }
    /// A save is waiting out the rate limit or is not yet on the disk.
    [[nodiscard]] bool IsSaving() const { return !pendingSaves.empty() || !savesUnderWay.empty(); }
    [[nodiscard]] const std::shared_ptr<IStorageSystem>& Storage() const { return storage; }

    Engine::Event<SaveContext> OnLoadDone;
    Engine::Event<SaveContext, SaveOperationResult> OnLoadError;
    Engine::Event<SaveContext> OnSaveDone;
    Engine::Event<SaveContext, SaveOperationResult> OnSaveError;

private:
    struct PendingSave {
        SaveContext context;
        int slot;
        Engine::TaskCompletionSource<SaveOperationResult> result;
    };

    Engine::Task<SaveOperationResult> SaveNow(SaveContext context, int slot);
    Engine::Task<> WairForSaveRateLimit(std::shared_ptr<PendingSave> pending);
    SaveOperationResult CompliteSaveAsync(const std::shared_ptr<PendingSave>& pending, SaveOperationResult result);
    Engine::Task<> RunLoadHandlers(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container);
    void RaiseLoadDone(SaveContext context);
    void RaiseLoadError(SaveContext context, SaveOperationResult result);
    void RaiseSaveDone(SaveContext context);
    void RaiseSaveError(SaveContext context, SaveOperationResult result);

    std::shared_ptr<IStorageSystem> storage;
    std::map<SaveContext, std::vector<AsyncLoadHandler>> loadHandlers;
    std::map<SaveContext, std::vector<AsyncSaveHandler>> saveHanderls;
    bool hasRateLimit = false;
    DateTime lastSaveTime;                                   ///< UTC; end of the last successful save
    std::vector<std::shared_ptr<PendingSave>> pendingSaves;  ///< saves waiting out the rate limit, oldest first
    std::map<std::string, Engine::Task<SaveOperationResult>, std::less<>> savesUnderWay;  ///< the last save of each file
};

}  // namespace Taviq::Kelvor
