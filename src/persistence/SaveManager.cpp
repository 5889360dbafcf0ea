/*
 * Moves game state between registered handlers and named storage files, one file per context and
 * slot. A load offers the handlers the main file and then its backup copies until one succeeds;
 * the "clean" variants also run the handlers on an empty container, so that memory does not keep
 * stale state. A save passes the rate limit, queues behind an unfinished save of the same file,
 * gathers the handlers' data and writes it, and on an exception tries to bring a copy back.
 * Storage must be set by InitDependencies before files are loaded, saved or deleted. Failures come
 * back as results and, for loads and saves, mostly as events too.
 */
#include "persistence/SaveManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "persistence/EnumNames.h"
#include "persistence/NullStorage.h"

namespace Taviq::Kelvor {
namespace {

using Engine::Log::Exception;

std::string NameOf(SaveContext context) { return EnumText(context); }

// Calls a handler object only while it lives, when it can tell.
template <class Handler>
auto Guarded(Handler& handler) {
    // A handler that cannot be tracked is called through its raw pointer and so has to outlive its
    // registration.
    auto ref = Engine::Ref<Handler>::Of(handler);
    return [ref, raw = &handler]() -> Handler* { return ref.IsSet() ? ref.Get() : raw; };
}

// A throwing subscriber is logged and goes no further. Otherwise an exception from OnLoadDone
// would send LoadAsync on to the next copy, and one from OnSaveDone would make SaveNow restore a
// backup over a finished save.
template <class... A>
void RaiseLogged(const Engine::Event<A...>& event, A... args) {
    try {
        event.Raise(args...);
    } catch (...) {
        Exception(std::current_exception(), "a save event's subscriber");
    }
}

}  // namespace

void SaveManager::InitDependencies(std::shared_ptr<IStorageSystem> storageSystem) {
    storage = std::move(storageSystem);
    // Read once here, so a limit that changes from zero later is not noticed; empty storage counts
    // as no limit.
    hasRateLimit = storage && storage->SaveRateLimt() > 0;
}

void SaveManager::Register(SaveContext context, IAsyncSaveLoadHandler& handler) {
    // The casts pick the load and save overloads; without them the call would choose this same
    // overload and recurse.
    Register(context, static_cast<IAsyncLoadHandler&>(handler));
    Register(context, static_cast<IAsyncSaveHandler&>(handler));
}

void SaveManager::Register(SaveContext context, IAsyncLoadHandler& handler) {
    RegisterLoad(context, [target = Guarded(handler)](SaveContext c, int slot, std::shared_ptr<IStorageContainerRead> container) {
        auto* h = target();
        // The entry of a destroyed handler stays in the list and counts as finished, so the
        // handlers after it still run.
        return h ? h->HandleLoad(c, slot, std::move(container)) : Engine::Task<>::Completed();
    });
}

void SaveManager::Register(SaveContext context, IAsyncSaveHandler& handler) {
    RegisterSave(context, [target = Guarded(handler)](SaveContext c, int slot, std::shared_ptr<IStorageContainerWrite> container) {
        auto* h = target();
        return h ? h->HandleSave(c, slot, std::move(container)) : Engine::Task<>::Completed();
    });
}

void SaveManager::RegisterLoad(SaveContext context, AsyncLoadHandler handler) { loadHandlers[context].push_back(std::move(handler)); }

void SaveManager::RegisterSave(SaveContext context, AsyncSaveHandler handler) { saveHanderls[context].push_back(std::move(handler)); }

// The name identifies a file for storage and for the queue of running saves. Slot 1 gives
// "Profile1", "Profile1Session" and "Profile1Meta"; AppData ignores the slot, so all slots share
// that file. An unlisted context gives an empty name.
std::string SaveManager::GetFileName(SaveContext context, int slot) {
    try {
        switch (context) {
            case SaveContext::AppData:
                return "AppData";
            case SaveContext::Profile:
                return fmt::format("Profile{}", slot);
            case SaveContext::ProfileSession:
                return fmt::format("Profile{}Session", slot);
            case SaveContext::ProfileMetaData:
                return fmt::format("Profile{}Meta", slot);
        }
    } catch (const std::exception& error) {
        Exception(error, "SaveManager::GetFileName");
    }
    return {};
}

void SaveManager::RaiseLoadDone(SaveContext context) { RaiseLogged(OnLoadDone, context); }
void SaveManager::RaiseLoadError(SaveContext context, SaveOperationResult result) { RaiseLogged(OnLoadError, context, result); }
void SaveManager::RaiseSaveDone(SaveContext context) { RaiseLogged(OnSaveDone, context); }
void SaveManager::RaiseSaveError(SaveContext context, SaveOperationResult result) { RaiseLogged(OnSaveError, context, result); }

Engine::Task<> SaveManager::RunLoadHandlers(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) {
    // Iterates over a copy, because a handler may register another one while this coroutine is
    // suspended. Handlers run one after another in registration order, all on the same container,
    // and the first exception stops the rest.
    std::vector<AsyncLoadHandler> handlers = loadHandlers[context];
    for (const auto& handler : handlers) {
        auto step = handler(context, slot, container);
        co_await step;
    }
}

Engine::Task<SaveOperationResult> SaveManager::LoadAsync(SaveContext context, int slot) {
    // With nobody to receive the data, the load counts as done without touching storage.
    if (!loadHandlers.contains(context)) {
        RaiseLoadDone(context);
        co_return SaveOperationResult::Sucess;
    }
    try {
        std::string fileName = GetFileName(context, slot);
        int depth = storage->GetBackupDepth(fileName);
        int missing = 0;
        // Index 0 is the main file. The bound is inclusive because, when the main file is missing,
        // the copies sit at 1 to depth. A depth of 0 reads nothing and ends as ErrorNoFile below.
        for (int index = 0; depth > 0 && index <= depth; ++index) {
            std::exception_ptr failure;
            try {
                auto opening = storage->OpenRead(fileName, index);
                auto opened = co_await opening;
                if (opened.result == SaveOperationResult::ErrorNoFile) {
                    ++missing;
                }
                if (opened.result != SaveOperationResult::Sucess) {
                    // Raised for each index that fails, including the last, so subscribers can
                    // hear several of these before the final result.
                    RaiseLoadError(context, SaveOperationResult::ErrorLoadTryingNextBackup);
                    continue;
                }
                // If a handler throws, the next copy starts again from the first handler, so
                // handlers must cope with being called more than once in one load.
                auto handlers = RunLoadHandlers(context, slot, opened.container);
                co_await handlers;
                auto closing = storage->CloseRead(opened.container);
                co_await closing;
                RaiseLoadDone(context);
                co_return SaveOperationResult::Sucess;
            } catch (...) {
                failure = std::current_exception();
            }
            Exception(failure, "SaveManager::LoadAsync");
            Engine::Log::Error("Failed to load context:'{}' backupIndex:'{}'", NameOf(context), index);
            RaiseLoadError(context, SaveOperationResult::ErrorLoadTryingNextBackup);
        }
        // Example: with depth 3, a missing main file and three copies that fail to load, 3 - 1 = 2
        // is left, so the result is ErrorLoadAllBackupsFaied rather than ErrorNoFile.
        if (depth - missing <= 0) {
            RaiseLoadError(context, SaveOperationResult::ErrorNoFile);
            co_return SaveOperationResult::ErrorNoFile;
        }
        RaiseLoadError(context, SaveOperationResult::ErrorLoadAllBackupsFaied);
        co_return SaveOperationResult::ErrorLoadAllBackupsFaied;
    } catch (...) {
        Exception(std::current_exception(), "SaveManager::LoadAsync");
    }
    Engine::Log::Error("Failed to load context:'{}' with unexpected issue", NameOf(context));
    RaiseLoadError(context, SaveOperationResult::ErrorException);
    co_return SaveOperationResult::ErrorException;
}

Engine::Task<SaveOperationResult> SaveManager::LoadCleanAsync(SaveContext context, int slot, bool isContextRequired) {
    auto loading = LoadAsync(context, slot);
    SaveOperationResult result = co_await loading;
    if (result != SaveOperationResult::Sucess) {
        // Clears what a partly completed load left in the handlers. This runs before the
        // optional-file check below, so a missing optional file also resets them; the outcome of
        // the reset itself does not change the result.
        auto reset = LoadNullAsync(context, slot);
        co_await reset;
    }
    if (!isContextRequired && result == SaveOperationResult::ErrorNoFile) {
        Engine::Log::Warning(
            "Warning: Tried to load context {}, but file was not found.\nContinuing because context was marked as not required",
            NameOf(context));
        result = SaveOperationResult::Sucess;
    }
    co_return result;
}

Engine::Task<SaveOperationResult> SaveManager::LoadNullAsync(SaveContext context, int slot) {
    if (!loadHandlers.contains(context)) {
        co_return SaveOperationResult::Sucess;
    }
    try {
        // The handlers take their normal load path, only with a NullContainer. OnLoadDone follows,
        // so a failed LoadCleanAsync can raise load errors first and then a load done.
        auto handlers = RunLoadHandlers(context, slot, std::make_shared<NullContainer>());
        co_await handlers;
        RaiseLoadDone(context);
        co_return SaveOperationResult::Sucess;
    } catch (...) {
        Exception(std::current_exception(), "SaveManager::LoadNullAsync");
    }
    co_return SaveOperationResult::ErrorException;
}

Engine::Task<SaveOperationResult> SaveManager::SaveAsync(SaveContext context, int slot) {
    // Under a rate limit: join a waiting save of the same file, or let a waiting save of another file go first.
    while (!pendingSaves.empty()) {
        auto same = std::ranges::find_if(pendingSaves, [&](const auto& p) { return p->context == context && p->slot == slot; });
        if (same != pendingSaves.end()) {
            auto joined = (*same)->result.GetTask();
            co_return co_await joined;
        }
        // The loop checks again after each wait, since another caller resumed earlier may have
        // listed a save of its own.
        auto other = pendingSaves.front()->result.GetTask();
        co_await other;
    }
    auto pending = std::make_shared<PendingSave>(PendingSave{context, slot, {}});
    auto waiting = WairForSaveRateLimit(pending);
    co_await waiting;
    // The disk work ends frames later: a save of a file that is still being saved waits for that one, so that
    // each rotates the copies of the one before and writes the state of its own turn.
    std::string fileName = GetFileName(context, slot);
    Engine::TaskCompletionSource<SaveOperationResult> mine;
    // Leaves this save's task as the new tail and takes the previous one in a single step. If A is
    // running, B waits for A and C waits for B, so saves of one file run in call order.
    auto earlier = std::exchange(savesUnderWay[fileName], mine.GetTask());
    if (!earlier.IsDone()) {
        try {
            co_await earlier;
        } catch (const Engine::TaskCancelledError&) {
            // it never finished; this one goes ahead
        }
    }
    auto saving = SaveNow(context, slot);
    SaveOperationResult result = co_await saving;
    // Releases the next save in the chain, whether this one succeeded or failed.
    mine.SetResult(result);
    // Looked up afresh because the map may have changed during the waits. A later save has put its
    // own unfinished task here, and that entry has to stay for those who come after it.
    if (auto last = savesUnderWay.find(fileName); last != savesUnderWay.end() && last->second.IsDone()) {
        savesUnderWay.erase(last);  // nobody came after
    }
    co_return CompliteSaveAsync(pending, result);
}

Engine::Task<> SaveManager::WairForSaveRateLimit(std::shared_ptr<PendingSave> pending) {
    if (!hasRateLimit) {
        co_return;
    }
    // Seconds since the last successful save of any context. With a limit of 10 and a save 3.5
    // seconds ago, 6.5 remain and the delay is truncated to 6.
    double since = static_cast<double>(DateTime::UtcNow().TickCount() - lastSaveTime.TickCount()) / DateTime::kTicksPerSecond;
    auto remaining = static_cast<float>(storage->SaveRateLimt() - since);
    if (remaining > 0) {
        // Only a save that has to wait is listed. It stays listed until CompliteSaveAsync removes
        // it, and meanwhile other calls join it or wait behind it.
        pendingSaves.push_back(pending);
        auto delay = Engine::Delay(std::trunc(remaining));
        co_await delay;
    }
}

SaveOperationResult SaveManager::CompliteSaveAsync(const std::shared_ptr<PendingSave>& pending, SaveOperationResult result) {
    auto listed = std::ranges::find(pendingSaves, pending);
    if (listed != pendingSaves.end()) {
        // Removed before the result is set, so that a caller resumed by SetResult does not find
        // the finished entry again in its loop.
        pendingSaves.erase(listed);
        pending->result.SetResult(result);
    }
    return result;
}

Engine::Task<SaveOperationResult> SaveManager::SaveNow(SaveContext context, int slot) {
    SaveOperationResult invalidateResult = SaveOperationResult::None;
    SaveOperationResult restoreResult = SaveOperationResult::None;
    std::string fileName = GetFileName(context, slot);
    std::exception_ptr failure;
    try {
        // The file is gathered first, and then its copies are rotated and it is written in one go: a storage that
        // works on a thread of its own is handed both steps in the same frame, so that quitting, which finishes
        // the steps handed to it, never leaves a save with its copies rotated and the file itself unwritten.
        std::shared_ptr<IStorageContainerWrite> container;
        // A context without save handlers opens and writes no file, but its Backup step below
        // still runs.
        if (auto handlers = saveHanderls.find(context); handlers != saveHanderls.end()) {
            auto opening = storage->OpenWrite(fileName);
            auto opened = co_await opening;
            if (opened.result != SaveOperationResult::Sucess) {
                RaiseSaveError(context, opened.result);
                // Returns before Backup, so a failed open leaves the copies unrotated.
                co_return opened.result;
            }
            std::vector<AsyncSaveHandler> list = handlers->second;
            for (const auto& handler : list) {
                auto step = handler(context, slot, opened.container);
                co_await step;
            }
            container = std::move(opened.container);
        }
        auto backup = storage->Backup(fileName);
        auto closing = container ? storage->CloseWrite(container) : Engine::Task<>::Completed();
        // Both steps were started above, before either is awaited. Backup reports through its
        // result, while CloseWrite has none and can fail only by throwing, which leads to the
        // recovery below.
        SaveOperationResult result = co_await backup;
        co_await closing;
        if (result != SaveOperationResult::Sucess) {
            RaiseSaveError(context, result);
            co_return result;
        }
        RaiseSaveDone(context);
        // Only a successful save restarts the rate limit interval; a failed one can be retried
        // without a new wait.
        lastSaveTime = DateTime::UtcNow();
        co_return SaveOperationResult::Sucess;
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block, and the recovery
        // has to await storage.
        failure = std::current_exception();
    }

    Exception(failure, "SaveManager::SaveAsync");
    Engine::Log::Error("Failed to save context:'{}'", NameOf(context));
    try {
        auto invalidate = storage->InvalidateWrite(fileName);
        co_await invalidate;
        invalidateResult = SaveOperationResult::Sucess;
    } catch (...) {
        invalidateResult = SaveOperationResult::ErrorException;
        Exception(std::current_exception(), "SaveManager::SaveAsync");
        Engine::Log::Error("Failed to invalidate write context:'{}'", NameOf(context));
    }
    try {
        // Without a main file the copies are 1 to depth; with one, the last index finds nothing to restore.
        int depth = storage->GetBackupDepth(fileName);
        // Stops at the first copy that can be restored. With depth 0 the loop does not run,
        // restoreResult stays None and ErrorBackupRestoreFailed is raised below.
        for (int index = 1; index <= depth; ++index) {
            try {
                auto restore = storage->RestoreBackup(fileName, index);
                co_await restore;
                restoreResult = SaveOperationResult::Sucess;
                break;
            } catch (...) {
                restoreResult = SaveOperationResult::ErrorException;
                Exception(std::current_exception(), "SaveManager::SaveAsync");
                Engine::Log::Error("Failed to restore backup context:'{}' backupIndex:'{}'", NameOf(context), index);
            }
        }
    } catch (...) {
        restoreResult = SaveOperationResult::ErrorException;
        Exception(std::current_exception(), "SaveManager::SaveAsync");
        Engine::Log::Error("Failed to restore any backup context:'{}'", NameOf(context));
    }
    // One failed save raises up to three errors: this one, then one each for a failed invalidation
    // and a failed restore. The result is ErrorException even after a successful restore, since
    // the new state was not saved.
    RaiseSaveError(context, SaveOperationResult::ErrorException);
    if (invalidateResult != SaveOperationResult::Sucess) {
        RaiseSaveError(context, SaveOperationResult::ErrorContainerInvalidationFailed);
    }
    if (restoreResult != SaveOperationResult::Sucess) {
        RaiseSaveError(context, SaveOperationResult::ErrorBackupRestoreFailed);
    }
    co_return SaveOperationResult::ErrorException;
}

Engine::Task<SaveOperationResult> SaveManager::DeleteAsync(SaveContext context, bool deleteBackup, int slot) {
    try {
        auto deleting = storage->Delete(GetFileName(context, slot), deleteBackup);
        // Awaited inside the try, so that an exception from the deletion becomes a result.
        // Deleting raises no save or load event.
        co_return co_await deleting;
    } catch (...) {
        Exception(std::current_exception(), "SaveManager::DeleteAsync");
    }
    Engine::Log::Error("Failed to Delete savg context:'{}'", NameOf(context));
    co_return SaveOperationResult::ErrorException;
}

Engine::Task<SaveOperationResult> SaveManager::DeleteCleanAsync(SaveContext context, bool deleteBackup, int slot) {
    auto deleting = DeleteAsync(context, deleteBackup, slot);
    SaveOperationResult result = co_await deleting;
    // Memory is reset only once the file is gone; after a failed delete the handlers keep their
    // state.
    if (result == SaveOperationResult::Sucess) {
        auto reset = LoadNullAsync(context, slot);
        co_await reset;
    }
    co_return result;
}

}  // namespace Taviq::Kelvor
