/*
 * Manages the profile slots: which one is current, the summary held in memory for each, and the
 * loading, saving, resetting and deleting of their files and cloud copies. Public operations are
 * scheduled on the sync component, whose callbacks run the matching Exec coroutines; these go
 * through the save manager and, for slots marked for it, the cloud service. Summaries reach memory
 * through the load handler registered in Init, so reloading a file is what refreshes a slot.
 * LastUsedProfileSlot is shared by nearly all of this, with -1 for no current slot.
 * InitDependencies must come before Init, and Init before any scheduled operation.
 */
#include "persistence/ProfileSlotManager.h"

#include "engine/core/Log.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {
namespace {

bool InRange(int slot) { return slot >= 0 && slot < ProfileSlotManager::MaxSlotCount; }

// Logs a failure and throws it on, so the returned task still ends as faulted. The log entry
// matters for the background save, which drops its task and would otherwise leave the error
// unseen.
Engine::Task<SaveOperationResult> LogIfFaulted(Engine::Task<SaveOperationResult> task) {
    try {
        co_return co_await task;
    } catch (...) {
        Engine::Log::Exception(std::current_exception(), "saving the profile in the background");
        throw;
    }
}

}  // namespace

ProfileSlotManager::ProfileSlotManager() = default;

void ProfileSlotManager::InitDependencies(Services given) {
    services = std::move(given);
    // Null when the storage does not keep files. Cloud names then fall back to the plain name with
    // ".save", and no local summary is looked up. The pointer does not own the storage; `services`
    // does.
    fileStorageSystem = dynamic_cast<FileStorageSystemBase*>(services.storage.get());
}

void ProfileSlotManager::Init(Engine::Object& registryObject) {
    // The handlers capture `this` as a plain pointer, so each checks the shared lifetime flag
    // before it touches a member.
    auto alive = Lifetime();
    Saves().RegisterLoad(SaveContext::AppData, [this, alive](SaveContext context, int, std::shared_ptr<IStorageContainerRead> file) {
        if (alive->alive && context == SaveContext::AppData) {
            LastUsedProfileSlot = StorrageContainerUtil::ReadEntry<int32_t>(*file, LastUsedProfileSlotKey, LastUsedProfileSlotDefaultValue);
        }
        return Engine::Task<>::Completed();
    });
    Saves().RegisterSave(SaveContext::AppData, [this, alive](SaveContext context, int, std::shared_ptr<IStorageContainerWrite> file) {
        if (alive->alive && context == SaveContext::AppData) {
            file->WriteEntry(LastUsedProfileSlotKey, LastUsedProfileSlot);
        }
        return Engine::Task<>::Completed();
    });
    Saves().RegisterLoad(SaveContext::ProfileMetaData,
                         [this, alive](SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> file) {
                             if (alive->alive && context == SaveContext::ProfileMetaData) {
                                 if (InRange(slot)) {
                                     // The file is read into a new summary, which replaces the
                                     // slot's only after Load returns. If Load throws, for
                                     // instance on a play time out of range, the slot keeps the
                                     // summary it had.
                                     auto meta = std::make_shared<ProfileMetaInfo>();
                                     meta->Load(*file);
                                     PutSlot(slot, std::move(meta));
                                 }
                                 NotifyPropertyChanged("HandleLoadMetaData");
                             }
                             return Engine::Task<>::Completed();
                         });
    Saves().RegisterSave(SaveContext::ProfileMetaData,
                         [this, alive](SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> file) {
                             if (alive->alive && context == SaveContext::ProfileMetaData) {
                                 // A slot without a profile gives null here, and then no entry is
                                 // written.
                                 if (auto meta = UpdateMetaData(slot)) {
                                     meta->Save(*file);
                                 }
                             }
                             return Engine::Task<>::Completed();
                         });

    sync = registryObject.AddComponent<ProfileSlotOperationSync>();
    sync->SyncEnabled = HasRealCloudSync();
    for (int i = 0; i < MaxSlotCount; ++i) {
        // A slot already filled by a load is kept. The others get a blank summary that is not
        // valid, so HasProfile is false for them while HasSlotCloudSync can still read their
        // MetaInfo.
        if (!slots[i]) {
            slots[i] = std::make_shared<ProfileSlot>(ProfileSlot{i, std::make_shared<ProfileMetaInfo>()});
        }
        slots[i]->SlotIndex = i;
    }
}

// NullCloudSync stands in for a missing service, so it counts as no cloud at all.
bool ProfileSlotManager::HasRealCloudSync() const { return services.cloudSync && !dynamic_cast<NullCloudSync*>(services.cloudSync.get()); }

void ProfileSlotManager::PutSlot(int slot, std::shared_ptr<ProfileMetaInfo> meta) {
    // Puts a new slot object in place instead of changing the old one: whoever still holds the
    // former pointer keeps seeing the former summary.
    slots[slot] = std::make_shared<ProfileSlot>(ProfileSlot{slot, std::move(meta)});
}

std::shared_ptr<ProfileSlot> ProfileSlotManager::CurrentSlot() const {
    return HasProfile(LastUsedProfileSlot) ? slots[LastUsedProfileSlot] : nullptr;
}

// Gives the current slot's summary, or null when it has none. With `create`, a slot in range
// without a valid profile gets a fresh summary already marked valid; with no current slot (-1) the
// result is null even then.
std::shared_ptr<ProfileMetaInfo> ProfileSlotManager::TryGetCurrentMetaInfo(bool create) {
    if (!InRange(LastUsedProfileSlot)) {
        return nullptr;
    }
    if (HasProfile(LastUsedProfileSlot)) {
        return slots[LastUsedProfileSlot]->MetaInfo;
    }
    if (!create) {
        return nullptr;
    }
    auto meta = std::make_shared<ProfileMetaInfo>();
    meta->Valid = true;
    PutSlot(LastUsedProfileSlot, meta);
    return meta;
}

bool ProfileSlotManager::HasProfile(int slot) const {
    // The range check comes first because the slot indexes the array: -1 ends here as false.
    return InRange(slot) && slots[slot] && slots[slot]->MetaInfo && slots[slot]->MetaInfo->Valid;
}

int ProfileSlotManager::ValidSlotCount() const {
    int count = 0;
    for (int i = 0; i < MaxSlotCount; ++i) {
        count += HasProfile(i) ? 1 : 0;
    }
    return count;
}

bool ProfileSlotManager::HasSlotCloudSync(int slot) const { return InRange(slot) && slots[slot] && slots[slot]->MetaInfo->IsCloudSave; }

// Gives one file name per context, in the order asked for, or nothing when there is no real cloud
// service. Callers take that empty result as the sign to skip their cloud step.
std::optional<std::vector<std::string>> ProfileSlotManager::TryGetCloudFileNames(int slot, const std::vector<SaveContext>& contexts) const {
    if (!HasRealCloudSync()) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (SaveContext context : contexts) {
        std::string name = SaveManager::GetFileName(context, slot);
        files.push_back(fileStorageSystem ? FileStorageSystemBase::GetFilePath(fileStorageSystem->BaseDir(), name, 0) : name + ".save");
    }
    return files;
}

// Refreshes the slot's summary in place and returns that same shared object, so holders of the
// slot see the new values at once. Does nothing for a slot without a profile.
std::shared_ptr<ProfileMetaInfo> ProfileSlotManager::UpdateMetaData(int slot) {
    if (!HasProfile(slot)) {
        return nullptr;
    }
    auto meta = slots[slot]->MetaInfo;
    for (auto* source : services.metaDataSources) {
        source->UpdateMetaData(*meta);
    }
    if (services.playTime) {
        // Set after the sources have run, so the play time manager's count wins over a value one
        // of them may have put there.
        meta->PlayTime = services.playTime->PlayTime();
    }
    CloudSyncManager::UpdateMetaData(*meta);
    meta->LastSaveTime = DateTime::LocalNow();
    NotifyPropertyChanged("UpdateMetaData");
    return meta;
}

void ProfileSlotManager::UpdateCurrentMetaData() {
    if (LastUsedProfileSlot != -1) {
        UpdateMetaData(LastUsedProfileSlot);
    }
}

void ProfileSlotManager::MakeSlotValid(int slot) {
    if (!InRange(slot)) {
        return;
    }
    // The slot must become the current one first, because the next call works on
    // LastUsedProfileSlot. A summary that is already valid is kept as it is.
    LastUsedProfileSlot = slot;
    MakeCurrentSlotValid();
}

void ProfileSlotManager::MakeCurrentSlotValid() {
    if (auto meta = TryGetCurrentMetaInfo(true)) {
        meta->Valid = true;
    }
}

Engine::Task<bool> ProfileSlotManager::LoadAllMetaData() {
    // The -1 is passed where other operations give their slot, as this one covers all of them.
    return sync->Schedule<bool>(std::function<Engine::Task<bool>()>([this] { return ExecLoadAllMetaData(); }), Op::LoadAllMetaData, -1);
}

Engine::Task<bool> ProfileSlotManager::ExecLoadAllMetaData() {
    bool all = true;
    for (int slot = 0; slot < MaxSlotCount; ++slot) {
        // The result carries only success or failure; the summary itself arrives through the load
        // handler registered in Init.
        auto loading = Saves().LoadCleanAsync(SaveContext::ProfileMetaData, slot, true);
        SaveOperationResult result = co_await loading;
        // The load was awaited before this test, so one failed slot makes the answer false but
        // does not keep the later ones from loading.
        all = all && result == SaveOperationResult::Sucess;
    }
    co_return all;
}

Engine::Task<> ProfileSlotManager::UpdateCloudMetaData() {
    // Offline, the task is complete at once and nothing is scheduled, so the local summaries stay
    // as they are.
    if (!services.isInternetReachable()) {
        return Engine::Task<>::Completed();
    }
    return sync->ScheduleVoid([this](int) { return ExecUpdateCloudMetaData(); }, Op::UpdateCloudMetaData, -1);
}

// Tells whether the slot's summary on disk holds a profile with cloud saving off. It reads the
// file directly, past the save manager, so no load handler runs and the summary in memory does not
// change.
Engine::Task<bool> ProfileSlotManager::IsLocalSummaryWithoutCloud(int slot) {
    if (!fileStorageSystem) {
        co_return false;
    }
    std::string name = SaveManager::GetFileName(SaveContext::ProfileMetaData, slot);
    int depth = fileStorageSystem->GetBackupDepth(name);
    // Tries index 0 up to and including the depth, so a depth of 2 means the indices 0, 1 and 2,
    // and a depth of 0 means no file. The first one that opens and can be read decides.
    for (int index = 0; depth > 0 && index <= depth; ++index) {
        try {
            auto opening = fileStorageSystem->OpenRead(name, index);
            auto opened = co_await opening;
            if (opened.result != SaveOperationResult::Sucess) {
                continue;
            }
            bool cloud = StorrageContainerUtil::ReadEntry<bool>(*opened.container, ProfileMetaInfo::IsCloudSaveKey);
            // HasData is needed because an empty container also reads the cloud flag as false, and
            // would pass for a slot whose player had switched it off.
            co_return StorrageContainerUtil::HasData(*opened.container) && !cloud;
        } catch (const std::exception&) {
            // A damaged file says nothing; try its copy.
        }
    }
    co_return false;
}

Engine::Task<> ProfileSlotManager::ExecUpdateCloudMetaData() {
    int count = 0;
    for (int slot = 0; slot < MaxSlotCount; ++slot) {
        auto files = TryGetCloudFileNames(slot, {SaveContext::ProfileMetaData});
        if (!files) {
            continue;
        }
        // A slot whose player switched cloud saving off keeps its own summary: the cloud's is older.
        auto local = IsLocalSummaryWithoutCloud(slot);
        if (co_await local) {
            continue;
        }
        // Only the summary is fetched here; the profile's own file follows in ExecLoadSlot.
        auto pulling = services.cloudSync->Pull(*files);
        if (co_await pulling == CloudSyncResult::Sucess) {
            ++count;
            // The pull changes only the file, so the summary is loaded again to bring the one in
            // memory up to date.
            auto loading = Saves().LoadCleanAsync(SaveContext::ProfileMetaData, slot, true);
            co_await loading;
        }
    }
    // Slots that were skipped or whose pull did not succeed are not counted, so this is reached
    // when no slot got a summary from the cloud.
    if (count == 0) {
        CloudSyncManager::ClearHasCloudSave();
    }
}

Engine::Task<bool> ProfileSlotManager::LoadSlot(int slot) {
    return sync->Schedule<bool>(std::function<Engine::Task<bool>(int)>([this](int s) { return ExecLoadSlot(s); }), Op::LoadSlot, slot);
}

Engine::Task<bool> ProfileSlotManager::LoadLastUsedProfileSlot() {
    if (LastUsedProfileSlot == -1) {
        co_return false;
    }
    auto loading = LoadSlot(LastUsedProfileSlot);
    co_return co_await loading;
}

// Loads the profile, then its session data, and makes the slot current only when both succeeded.
// Otherwise the managers are reset, no slot is current and the result is false.
Engine::Task<bool> ProfileSlotManager::ExecLoadSlot(int slot) {
    try {
        bool fromCloud = false;
        if (HasSlotCloudSync(slot)) {
            if (auto files = TryGetCloudFileNames(slot, {SaveContext::Profile, SaveContext::ProfileMetaData})) {
                // Pulled before the load, so that the load reads the files it brought.
                auto pulling = services.cloudSync->Pull(*files);
                co_await pulling;
                fromCloud = true;
            }
        }
        auto loading = Saves().LoadCleanAsync(SaveContext::Profile, slot, true);
        SaveOperationResult r = co_await loading;
        if (r == SaveOperationResult::Sucess) {
            auto session = Saves().LoadCleanAsync(SaveContext::ProfileSession, slot, false);
            // The session's result replaces the profile's, so a failure here fails the whole slot.
            r = co_await session;
        }
        if (r != SaveOperationResult::Sucess) {
            // The device may remember a slot in which no company was ever founded (a creation left unfinished,
            // or a company deleted): nothing was lost, and the player chooses again. A company that vanished or
            // cannot be read is an error.
            if (r == SaveOperationResult::ErrorNoFile && !HasProfile(slot)) {
                Engine::Log::Info("Profile slot {} holds no company", slot);
            } else {
                Engine::Log::Error("Loading Profile Slot {} failed!\nError: {}", slot, EnumText(r));
            }
            // The managers get the empty container, which sends them back to their defaults, so
            // nothing from the failed load or the company before it stays in play.
            auto resetProfile = Saves().LoadNullAsync(SaveContext::Profile, slot);
            co_await resetProfile;
            auto resetSession = Saves().LoadNullAsync(SaveContext::ProfileSession, slot);
            co_await resetSession;
            LastUsedProfileSlot = -1;
            co_return false;
        }
        CloudSyncManager::SetCurrentProfileHasCloudSync(fromCloud);
        LastUsedProfileSlot = slot;
        // The counter belongs to the profile: it goes on from what this slot had played.
        if (services.playTime && HasProfile(slot)) {
            // This has to follow the profile's load: the play time manager's own load handler
            // zeroes the counter or leaves it alone, and would otherwise carry on from the slot
            // loaded before.
            services.playTime->SetPlayTime(slots[slot]->MetaInfo->PlayTime);
        }
        // The AppData save handler writes LastUsedProfileSlot, so the field must be set before
        // this.
        auto saving = Saves().SaveAsync(SaveContext::AppData, -1);
        co_await saving;
        if (auto current = CurrentSlot(); current && services.reports) {
            services.reports->ReportSessionStart(*current);
        }
        co_return true;
    } catch (const std::exception& error) {
        // An exception is logged and becomes a false result, so the caller gets an ordinary
        // failure instead of a faulted task.
        Engine::Log::Exception(error, "ProfileSlotManager::LoadSlot");
    }
    co_return false;
}

Engine::Task<SaveOperationResult> ProfileSlotManager::SaveCurrentProfileSlot() {
    if (LastUsedProfileSlot == -1) {
        return Engine::Task<SaveOperationResult>::FromResult(SaveOperationResult::ErrorUnknown);
    }
    // The slot number is read now, when the save is scheduled, and handed over as an argument; the
    // operation does not look at LastUsedProfileSlot to learn which slot to save.
    return sync->Schedule<SaveOperationResult>(
        std::function<Engine::Task<SaveOperationResult>(int)>([this](int s) { return ExecSaveProfileSlot(s); }), Op::SaveSlot,
        LastUsedProfileSlot);
}

void ProfileSlotManager::SaveCurrentProfileSlotInBackground() { (void)LogIfFaulted(SaveCurrentProfileSlot()); }

Engine::Task<SaveOperationResult> ProfileSlotManager::ExecSaveProfileSlot(int slot) {
    // A slot without a profile (deleted, or a creation that was cancelled) would be saved as a nameless company.
    if (!HasProfile(slot)) {
        co_return SaveOperationResult::ErrorUnknown;
    }
    // The profile goes first: its save handlers bring the play time up to date, and the summary
    // saved next copies that count. The first failure ends the save, leaving the contexts already
    // written as they are and the cloud untouched.
    for (SaveContext context : {SaveContext::Profile, SaveContext::ProfileMetaData, SaveContext::ProfileSession}) {
        auto saving = Saves().SaveAsync(context, slot);
        SaveOperationResult r = co_await saving;
        if (r != SaveOperationResult::Sucess) {
            co_return r;
        }
    }
    // A company saved for the first time has never been loaded: the device learns here that it is the last used,
    // so that the next start goes on with it.
    if (slot == LastUsedProfileSlot) {
        auto remembering = Saves().SaveAsync(SaveContext::AppData, -1);
        co_await remembering;
    }
    // The push comes last, so only files whose saves have succeeded are sent. The session context
    // is not among them.
    if (HasSlotCloudSync(slot)) {
        if (auto files = TryGetCloudFileNames(slot, {SaveContext::Profile, SaveContext::ProfileMetaData})) {
            std::optional<ProfileMetaInfo> meta;
            if (auto current = CurrentMetaInfo()) {
                // A copy, so that later changes to the live summary do not reach the one given to
                // the push.
                meta = *current;
            }
            auto pushing = services.cloudSync->Push(meta, *files);
            co_await pushing;
        }
    }
    co_return SaveOperationResult::Sucess;
}

Engine::Task<SaveOperationResult> ProfileSlotManager::ResetCurrentProfileSlot() {
    if (LastUsedProfileSlot == -1) {
        return Engine::Task<SaveOperationResult>::FromResult(SaveOperationResult::ErrorUnknown);
    }
    return sync->Schedule<SaveOperationResult>(
        std::function<Engine::Task<SaveOperationResult>(int)>([this](int s) { return ExecResetSlot(s); }), Op::ResetSlot,
        LastUsedProfileSlot);
}

// Hands the empty container to the handlers of each context in turn and stops at the first
// failure. For the summary this means a new one that is not valid, so HasProfile is false until
// the slot is made valid again; the slot stays the current one.
Engine::Task<SaveOperationResult> ProfileSlotManager::ExecResetSlot(int slot) {
    SaveOperationResult r = SaveOperationResult::Sucess;
    for (SaveContext context : {SaveContext::Profile, SaveContext::ProfileMetaData, SaveContext::ProfileSession}) {
        auto reset = Saves().LoadNullAsync(context, slot);
        r = co_await reset;
        if (r != SaveOperationResult::Sucess) {
            co_return r;
        }
    }
    co_return r;
}

Engine::Task<> ProfileSlotManager::DeleteSlot(int slot) {
    return sync->ScheduleVoid([this](int s) { return ExecDeleteSlot(s); }, Op::DeleteSlot, slot);
}

Engine::Task<> ProfileSlotManager::ExecDeleteSlot(int slot) {
    // Both facts are read before anything is deleted: afterwards the slot may hold a blank
    // summary, whose cloud flag is false, and the cloud copies would be left behind.
    bool hadCloud = HasSlotCloudSync(slot);
    bool current = slot == LastUsedProfileSlot;
    for (SaveContext context : {SaveContext::Profile, SaveContext::ProfileMetaData, SaveContext::ProfileSession}) {
        if (current) {
            auto deleting = Saves().DeleteCleanAsync(context, true, slot);
            co_await deleting;
        } else {
            // Another slot: the loaded company's managers keep their state; only that slot's summary goes.
            auto deleting = Saves().DeleteAsync(context, true, slot);
            co_await deleting;
        }
    }
    if (!current && InRange(slot)) {
        // No load handler resets the summary for a slot that is not current, so it is blanked by
        // hand; otherwise its card would go on showing the deleted company.
        PutSlot(slot, std::make_shared<ProfileMetaInfo>());
    }
    if (hadCloud) {
        if (auto files = TryGetCloudFileNames(slot, {SaveContext::Profile, SaveContext::ProfileMetaData})) {
            // The file names are built from slot and context alone, so they can still be made
            // after the local files are gone.
            auto deleting = services.cloudSync->DeleteSlot(*files);
            co_await deleting;
        }
    }
    if (services.reports) {
        services.reports->ReportDeleteRrofile(slot);
    }
}

}  // namespace Taviq::Kelvor
