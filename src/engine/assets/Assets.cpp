/*
 * Loads templates, files, scenes and copies of templates by address. A load puts a request in one
 * queue and returns a handle; files and scene preparation run on worker threads meanwhile. Once a
 * frame RunCompletions finishes requests in the order they were made, stopping at the first that
 * is not ready, and Complete fills in the result, runs the callbacks and posts the waiters.
 * Releasing the last reference drops the asset and takes down the copy or scene. The shared state
 * has no lock: workers touch only their own job, and the rest belongs to the main thread.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

using Detail::LoadRequest;

// `kind` decides which fields are set: a template has `prototype`, a file has `file` and `decode`,
// and a scene has either `scene` alone or `prepare` together with `preparedScene`.
struct Entry {
    enum class Kind { Template, Scene, File };
    Kind kind = Kind::Template;
    const std::type_info* type = &typeid(void);
    std::shared_ptr<const Template> prototype;
    Assets::SceneBuild scene;
    Assets::ScenePrepare prepare;
    Assets::PreparedSceneBuild preparedScene;
    std::string file;
    Assets::Decoder decode;
};

/// A file read and decoded on a worker thread; the main thread polls `finished`.
struct FileJob {
    std::atomic<bool> finished = false;
    std::shared_ptr<const void> result;
    std::string error;
    bool reported = false;  // main thread only
};

// Destroying a worker joins its thread, so erasing one whose job is still running would block
// until that job ends. The sweeps therefore pick finished jobs.
struct Worker {
    std::shared_ptr<FileJob> job;
    std::jthread thread;
};

struct State {
    std::map<std::string, Entry, std::less<>> registry;
    std::filesystem::path dataFolder = "data";
    std::deque<std::shared_ptr<LoadRequest>> queue;
    // Weak, so that the cache keeps nothing alive by itself: once the last holder lets an asset
    // go, the next load reads the file again.
    std::map<std::string, std::weak_ptr<const void>, std::less<>> loaded;  // shared assets by address
    std::map<std::string, std::weak_ptr<FileJob>, std::less<>> reading;    // reads under way by address
    // Lets ReleaseInstance get from a copy back to the request that made it.
    std::vector<std::weak_ptr<LoadRequest>> instances;
    std::list<Worker> workers;  // joined when the state is reset
    double awaitReads = 0;      // s; 0 completes what is ready
};

Global<State> state;

// Handles without a request return a reference to this, so it has to outlive the call.
const std::string kNothing;

// Every request is queued at once, even one that has already failed or needs no work, because its
// place in the queue fixes when its callbacks run.
std::shared_ptr<LoadRequest> NewRequest(std::string_view address, std::type_index type) {
    auto request = std::make_shared<LoadRequest>();
    request->address = std::string(address);
    request->type = type;
    state->queue.push_back(request);
    return request;
}

/// Fails a request at once; it still completes in its turn.
std::shared_ptr<LoadRequest> Refuse(std::shared_ptr<LoadRequest> request, std::string message) {
    Log::Error("{}", message);
    // With an error set Complete skips the work, and with no `ready` function the request holds up
    // nobody behind it.
    request->error = std::move(message);
    return request;
}

const Entry* Find(std::string_view address) {
    auto found = state->registry.find(address);
    return found == state->registry.end() ? nullptr : &found->second;
}

std::string KindName(const Entry& entry) {
    switch (entry.kind) {
        case Entry::Kind::Template:
            return "template";
        case Entry::Kind::Scene:
            return "scene";
        case Entry::Kind::File:
            return TypeNameOf(*entry.type);
    }
    return "?";
}

/// The entry at `address` of the wanted kind, or a message saying why not.
const Entry* Lookup(std::string_view address, Entry::Kind kind, const std::type_info& type, std::string& error) {
    const Entry* entry = Find(address);
    if (entry == nullptr) {
        error = fmt::format("there is no asset at the address '{}'", address);
        return nullptr;
    }
    // A file must also match the requested type exactly, as comparing type_info knows nothing of
    // base classes.
    bool fits = entry->kind == kind && (kind != Entry::Kind::File || *entry->type == type);
    if (!fits) {
        std::string wanted = kind == Entry::Kind::File ? TypeNameOf(type) : (kind == Entry::Kind::Scene ? "scene" : "template");
        error = fmt::format("the asset at '{}' is a {}, not a {}", address, KindName(*entry), wanted);
        return nullptr;
    }
    return entry;
}

void Register(std::string address, Entry entry) {
    if (state->registry.contains(address)) {
        Log::Error("the address '{}' is registered twice; the later one counts", address);
    }
    state->registry.insert_or_assign(std::move(address), std::move(entry));
}

std::string ReadAll(const std::filesystem::path& path, const std::string& shownName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Thrown on the worker and caught in StartJob, which finds the file's name in the message
        // and does not prefix it again.
        throw std::runtime_error(fmt::format("{}: cannot be read", shownName));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

/// Runs `work` on a worker; a failure's message is prefixed with `name` unless it names it already.
std::shared_ptr<FileJob> StartJob(std::string name, std::function<std::shared_ptr<const void>()> work) {
    // Finished workers are swept here as well as in RunCompletions, so the list stays short
    // however many jobs start within one frame.
    std::erase_if(state->workers, [](const Worker& w) { return w.job->finished.load(); });
    auto job = std::make_shared<FileJob>();
    // The thread shares ownership of the job, so the job outlasts a request that is released while
    // the read is still running.
    state->workers.push_back({job, std::jthread([job, name = std::move(name), work = std::move(work)] {
                                  // A standard exception leaving the thread function would
                                  // terminate the program, so it is carried over as text instead.
                                  try {
                                      job->result = work();
                                  } catch (const std::exception& error) {
                                      std::string message = error.what();
                                      job->error = message.find(name) == std::string::npos ? fmt::format("{}: {}", name, message) : message;
                                  }
                                  // Must come last: the main thread reads `result` and `error`
                                  // without a lock as soon as it sees this flag.
                                  job->finished = true;
                              })});
    return job;
}

std::shared_ptr<FileJob> StartRead(const std::string& file, Assets::Decoder decode) {
    // The full path is put together now, on the calling thread. The worker thus never reads the
    // shared state, and a later SetDataFolder does not affect a read under way.
    return StartJob(file,
                    [path = state->dataFolder / file, file, decode = std::move(decode)] { return decode(ReadAll(path, file), file); });
}

/// Waits for `job`, then takes its result or fails with its error, logged once however many requests shared it.
void Await(LoadRequest& request, std::shared_ptr<FileJob> job, std::string sharedAddress) {
    request.ready = [job] { return job->finished.load(); };
    request.complete = [job, sharedAddress = std::move(sharedAddress)](LoadRequest& r) {
        if (!job->error.empty()) {
            // The first request to hand out the failure logs it. The flag also tells LoadUntyped
            // that the next load of this address may start a new read.
            if (!job->reported) {
                job->reported = true;
                Log::Error("{}", job->error);
            }
            r.error = job->error;
            return;
        }
        r.asset = job->result;
        // Without a shared address the result belongs to this request alone and is not entered in
        // the cache.
        if (!sharedAddress.empty()) {
            state->loaded.insert_or_assign(sharedAddress, job->result);
        }
    };
}

void PostWaiters(LoadRequest& request) {
    // The list is taken out first, so that a waiter added from now on is not mixed up with those
    // being posted; clear() gives the moved-from vector a definite state.
    auto waiters = std::move(request.waiters);
    request.waiters.clear();
    for (auto& resume : waiters) {
        MainThread::Post(std::move(resume));
    }
}

// Finishes one request in a fixed order: its work unless it has failed already, the status, the
// callbacks, and only then `done` and the waiters. An exception from the work becomes the
// request's error, so one bad asset does not stop the queue.
void Complete(const std::shared_ptr<LoadRequest>& request) {
    const auto since = FrameProfile::Clock::now();
    if (request->error.empty() && request->complete) {
        try {
            request->complete(*request);
        } catch (const std::exception& error) {
            request->error = fmt::format("loading '{}' failed: {}", request->address, error.what());
            Log::Error("{}", request->error);
        } catch (...) {
            request->error = fmt::format("loading '{}' failed", request->address);
            Log::Error("{}", request->error);
        }
    }
    // These functions hold on to jobs, prototypes and tasks; dropping them frees what nobody else
    // uses.
    request->complete = nullptr;
    request->ready = nullptr;
    request->status = request->error.empty() ? LoadStatus::Succeeded : LoadStatus::Failed;
    AssetHandle<> handle(request);
    // Callbacks may add callbacks, which then run in this same walk, or release the request, which ends it.
    for (size_t i = 0; i < request->completions.size() && !request->released; ++i) {
        // Copied, because the callback may add another and so move the vector's elements, or
        // release the request and so clear the vector.
        auto completion = request->completions[i];
        // The owner went away while the load was pending, so its callback is skipped. A callback
        // without an owner has a null here and runs.
        if (completion.owner && !completion.owner->alive) {
            continue;
        }
        CallLogged(fmt::format("completion of '{}'", request->address), [&] { completion.call(handle); });
    }
    request->completions.clear();
    // Set only after the walk: a callback added during it joins the list, while one added
    // afterwards is called straight away by OnCompleted.
    request->done = true;
    PostWaiters(*request);
    if (World::HasCurrent()) {
        World::Current().Profile().EndCall(since, "loading", request->address);
    }
}

}  // namespace

// --- Requests and handles -------------------------------------------------------------------------------------

void Detail::LoadRequest::AddWaiter(std::function<void()> resume) {
    // PostWaiters has already run for such a request, so a waiter put in the list now would never
    // be resumed.
    if (done || released) {
        MainThread::Post(std::move(resume));
    } else {
        waiters.push_back(std::move(resume));
    }
}

const std::string& AssetHandle<void>::Address() const { return request ? request->address : kNothing; }

const std::string& AssetHandle<void>::Error() const { return request ? request->error : kNothing; }

void AssetHandle<void>::Acquire() {
    if (IsValid()) {
        ++request->references;
    }
}

void AssetHandle<void>::Release() {
    // While other references remain, only the count goes down.
    if (!IsValid() || --request->references > 0) {
        return;
    }
    // Raised before the teardown, since other code looks at it: Complete ends its walk,
    // RunCompletions skips the request if it is still queued, and whatever runs during Destroy or
    // UnloadScene finds it set.
    request->released = true;
    request->asset.reset();
    request->completions.clear();
    request->complete = nullptr;
    if (request->instance) {
        request->instance->Destroy();
    }
    if (request->scene) {
        request->scene->GetWorld().UnloadScene(*request->scene);
    }
    // Waiters are resumed without a result too; otherwise a release before completion would leave
    // them waiting for good.
    PostWaiters(*request);
}

HandlerId AssetHandle<void>::OnCompleted(Callback callback) {
    if (!IsValid()) {
        return {};
    }
    return OnCompleted(*request, std::move(callback));
}

HandlerId AssetHandle<void>::OnCompleted(const Trackable& owner, Callback callback) {
    if (!IsValid()) {
        return {};
    }
    // Too late for the list, so the callback runs before this call returns, and the empty id says
    // that there is nothing to remove.
    if (request->done) {
        CallLogged(fmt::format("completion of '{}'", request->address), [&] { callback(*this); });
        return {};
    }
    unsigned id = ++request->lastCompletion;
    // The request itself owns callbacks that have no owner; it must not keep itself alive through them.
    auto lifetime = &owner == request.get() ? nullptr : owner.Lifetime();
    request->completions.push_back({std::move(lifetime), id, std::move(callback)});
    return HandlerId{id};
}

void AssetHandle<void>::RemoveCompleted(HandlerId id) {
    if (request) {
        std::erase_if(request->completions, [&](const auto& c) { return c.id == id.value; });
    }
}

// Picks the first reason that applies: no request, released, the load's own error, and failing
// those, not loaded yet.
void AssetHandle<void>::ThrowNoResult() const {
    std::string why = !request ? "it was never requested" : request->released ? "it was released" : request->error;
    if (why.empty()) {
        why = "it has not loaded yet";
    }
    throw std::logic_error(fmt::format("the asset '{}' has no result: {}", Address(), why));
}

// --- The registry ---------------------------------------------------------------------------------------------

namespace Assets {

void RegisterTemplate(std::string address, Template::Build build, bool active) {
    Entry entry;
    entry.kind = Entry::Kind::Template;
    entry.type = &typeid(Template);
    entry.prototype = std::make_shared<const Template>(address, std::move(build), active);
    Register(std::move(address), std::move(entry));
}

void RegisterScene(std::string address, SceneBuild build) {
    Entry entry;
    entry.kind = Entry::Kind::Scene;
    entry.type = &typeid(Scene);
    entry.scene = std::move(build);
    Register(std::move(address), std::move(entry));
}

// Splits the work in two: `prepare` runs on a worker with just the data folder and so must leave
// the world alone, then `build` runs on the main thread and fills the scene from what `prepare`
// returned.
void RegisterScene(std::string address, ScenePrepare prepare, PreparedSceneBuild build) {
    Entry entry;
    entry.kind = Entry::Kind::Scene;
    entry.type = &typeid(Scene);
    entry.prepare = std::move(prepare);
    entry.preparedScene = std::move(build);
    Register(std::move(address), std::move(entry));
}

void RegisterFileAsset(std::string address, const std::type_info& type, std::string file, Decoder decode) {
    Entry entry;
    entry.kind = Entry::Kind::File;
    entry.type = &type;
    entry.file = std::move(file);
    entry.decode = std::move(decode);
    Register(std::move(address), std::move(entry));
}

bool IsRegistered(std::string_view address) { return Find(address) != nullptr; }

void SetDataFolder(std::filesystem::path folder) { state->dataFolder = std::move(folder); }

const std::filesystem::path& DataFolder() { return state->dataFolder; }

// --- Loading --------------------------------------------------------------------------------------------------

AssetHandle<> LoadUntyped(std::string_view address, const std::type_info& type) {
    auto request = NewRequest(address, type);
    bool isTemplate = type == typeid(Template);
    std::string error;
    const Entry* entry = Lookup(address, isTemplate ? Entry::Kind::Template : Entry::Kind::File, type, error);
    if (entry == nullptr) {
        return AssetHandle<>(Refuse(request, std::move(error)));
    }
    if (isTemplate) {
        // Nothing has to be read, so the asset is there at once; status and callbacks still wait
        // for the request's turn.
        request->asset = entry->prototype;
    } else if (auto shared = state->loaded[std::string(address)].lock()) {
        request->asset = shared;
    } else {
        // A failed read is tried again only once its failure has been handed out: until then the worker's speed
        // would decide whether a second request shares the failure or starts a read of its own.
        auto job = state->reading[std::string(address)].lock();
        // The pointer is weak, so a job is found only while a request or its worker still holds
        // it. Two loads of one address made before the read is handed out share one job and,
        // through it, one result.
        if (!job || job->reported) {
            job = StartRead(entry->file, entry->decode);
            state->reading.insert_or_assign(std::string(address), job);
        }
        Await(*request, job, std::string(address));
    }
    return AssetHandle<>(request);
}

// Bypasses the registry: `path` is taken relative to the data folder, and no shared address is
// passed on, so each call reads and decodes the file anew.
AssetHandle<> LoadFileUntyped(const std::string& path, const std::type_info& type, Decoder decode) {
    auto request = NewRequest(path, type);
    Await(*request, StartRead(path, std::move(decode)), {});
    return AssetHandle<>(request);
}

AssetHandle<std::string> LoadFile(const std::string& path) {
    return LoadFile<std::string>(path, [](std::string_view bytes, const std::string&) { return std::string(bytes); });
}

namespace {

// Checks the address now but makes the copy only when the request's turn comes, so the parent or
// scene may disappear in between.
AssetHandle<Object> Instantiate(std::string_view address, Ref<Object> parent, Ref<Scene> scene, Template::BeforeEnable beforeEnable) {
    auto request = NewRequest(address, typeid(Object));
    std::string error;
    const Entry* entry = Lookup(address, Entry::Kind::Template, typeid(Template), error);
    if (entry == nullptr) {
        return AssetHandle<Object>(Refuse(request, std::move(error)));
    }
    // Noted now, because later an empty reference could mean either that none was given or that
    // the target was destroyed while the request waited. Without a parent or a scene the copy goes
    // into the persistent scene.
    bool underParent = parent.IsSet();
    bool intoScene = scene.IsSet();
    request->complete = [prototype = entry->prototype, parent, scene, underParent, intoScene,
                         beforeEnable = std::move(beforeEnable)](LoadRequest& r) {
        if ((underParent && !parent) || (intoScene && !scene)) {
            r.error = fmt::format("the copy of '{}' has nowhere to go: its {} is gone", r.address, underParent ? "parent" : "scene");
            Log::Error("{}", r.error);
            return;
        }
        Ref<Object> made;
        auto prepare = [&](Object& copy) {
            // Noted before the caller's function runs, so that the copy can still be found and
            // destroyed if that function throws.
            made = copy;
            if (beforeEnable) {
                beforeEnable(copy);
            }
        };
        try {
            Object& copy = underParent ? prototype->Instantiate(*parent, prepare)
                                       : prototype->Instantiate(intoScene ? *scene : World::Current().PersistentScene(), prepare);
            r.instance = copy;
        } catch (...) {
            if (made) {
                made->Destroy();  // nobody could ever release it
            }
            // Passed on to Complete, which turns it into the request's error.
            throw;
        }
    };
    // Drops the entries of requests that no longer exist, so the list does not grow with every
    // copy ever made.
    std::erase_if(state->instances, [](const auto& weak) { return weak.expired(); });
    state->instances.push_back(request);
    return AssetHandle<Object>(request);
}

}  // namespace

AssetHandle<Object> Instantiate(std::string_view address, Object& parent, Template::BeforeEnable beforeEnable) {
    return Instantiate(address, Ref<Object>(parent), Ref<Scene>(), std::move(beforeEnable));
}

AssetHandle<Object> Instantiate(std::string_view address, Scene* scene, Template::BeforeEnable beforeEnable) {
    return Instantiate(address, Ref<Object>(), scene ? Ref<Scene>(*scene) : Ref<Scene>(), std::move(beforeEnable));
}

// Looks for the request that made the object and releases it whatever handles are still about. An
// object that did not come from a live request is simply destroyed.
void ReleaseInstance(Object& instance) {
    for (auto& weak : state->instances) {
        auto request = weak.lock();
        if (request && !request->released && request->instance == instance) {
            // With the count forced to 1, the Release below is the last one, however many
            // references there were.
            request->references = 1;
            AssetHandle<>(request).Release();
            return;
        }
    }
    instance.Destroy();
}

AssetHandle<Scene> LoadScene(std::string_view address, bool activate) {
    auto request = NewRequest(address, typeid(Scene));
    std::string error;
    const Entry* entry = Lookup(address, Entry::Kind::Scene, typeid(Scene), error);
    if (entry == nullptr) {
        return AssetHandle<Scene>(Refuse(request, std::move(error)));
    }
    std::shared_ptr<FileJob> job;
    if (entry->prepare) {
        // Preparation starts with the request, not at its turn. The folder is copied, so the
        // worker does not read the shared state.
        job = StartJob(std::string(address), [prepare = entry->prepare, folder = state->dataFolder] { return prepare(folder); });
        request->ready = [job] { return job->finished.load(); };
    }
    request->complete = [build = entry->scene, preparedBuild = entry->preparedScene, job, activate](LoadRequest& r) {
        // Tested before the scene is created, so a failed preparation leaves nothing to undo.
        if (job && !job->error.empty()) {
            Log::Error("{}", job->error);
            r.error = job->error;
            return;
        }
        World& world = World::Current();
        Scene& scene = world.CreateScene(r.address, activate);
        try {
            if (job) {
                preparedBuild(scene, job->result);
            } else {
                build(scene);
            }
        } catch (...) {
            // A build that throws leaves a half-filled scene. It goes at once, as `r.scene` is not
            // set yet and Release could not find it.
            world.UnloadScene(scene);
            throw;
        }
        r.scene = scene;
    };
    return AssetHandle<Scene>(request);
}

// The handle is released within this call; the returned request has no work of its own and only
// reports in its turn. A scene that is still queued is marked as released, so RunCompletions drops
// it and it is never built.
AssetHandle<> UnloadScene(AssetHandle<Scene> handle) {
    auto request = NewRequest(handle.Address(), typeid(void));
    if (!handle.IsValid()) {
        request->error = fmt::format("the scene '{}' cannot be unloaded: its handle is not valid", handle.Address());
        Log::Warning("{}", request->error);
        return AssetHandle<>(request);
    }
    // Overrides the references held by other handles, so that the release really unloads the
    // scene.
    handle.Request()->references = 1;
    handle.Release();
    return AssetHandle<>(request);
}

// Puts a task in the queue like a load. It completes in request order, so an unfinished task also
// holds back the requests made after it.
AssetHandle<> Track(std::string_view name, Task<> task) {
    auto request = NewRequest(name, typeid(void));
    request->ready = [task] { return task.IsDone(); };
    request->complete = [task](LoadRequest& r) {
        if (task.IsSucceeded()) {
            return;
        }
        try {
            // Called for the exception that explains the failure; the line after it gives a plain
            // message in case nothing is thrown.
            task.Result();
            r.error = fmt::format("'{}' failed", r.address);
        } catch (const std::exception& error) {
            r.error = fmt::format("'{}' failed: {}", r.address, error.what());
        }
        Log::Error("{}", r.error);
    };
    return AssetHandle<>(request);
}

// --- The frame ------------------------------------------------------------------------------------------------

void RunCompletions() {
    // A worker's speed must not decide the frame of a completion: a read requested earlier in this frame may or
    // may not have finished by now.
    if (state->awaitReads > 0) {
        const auto since = FrameProfile::Clock::now();
        // Running out of time only logs: a request whose read is unfinished stays in the queue and
        // is looked at again next frame.
        if (!WaitForReads(state->awaitReads)) {
            Log::Error("A file has been read for over {} s", state->awaitReads);
        }
        if (World::HasCurrent()) {
            World::Current().Profile().EndCall(since, "waiting", "the files being read");
        }
    }
    // A finished worker lets go of its job, so that a released asset is dropped.
    std::erase_if(state->workers, [](const Worker& w) { return w.job->finished.load(); });
    auto& queue = state->queue;
    // What callbacks request now waits for the next frame.
    for (size_t count = queue.size(); count > 0 && !queue.empty(); --count) {
        auto request = queue.front();
        if (!request->released) {
            if (request->ready && !request->ready()) {
                break;  // later requests wait for it, so that completions keep request order
            }
            // Taken out before its callbacks run, since they may change the queue; `request` is a
            // pointer of its own and keeps the request alive.
            queue.pop_front();
            Complete(request);
        } else {
            // Released while waiting: it goes without callbacks, and its waiters were already
            // posted by Release.
            queue.pop_front();
        }
    }
}

// Waits for every worker under one common deadline, not one each: with a limit of 2 s, a first
// read that takes 1.5 s leaves 0.5 s for the others. Gives false as soon as the time is up with a
// job still running.
bool WaitForReads(double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (const auto& worker : state->workers) {
        while (!worker.job->finished.load()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return true;
}

// A negative limit becomes 0, which turns the waiting off.
void SetAwaitReads(double limitSeconds) { state->awaitReads = std::max(limitSeconds, 0.0); }

size_t PendingCount() {
    // Released requests stay in the queue until their turn, so they have to be left out of the
    // count.
    return static_cast<size_t>(std::ranges::count_if(state->queue, [](const auto& r) { return !r->released; }));
}

}  // namespace Assets

AssetLoader::AssetLoader(World& world) : world(world) {
    system = world.AddSystem(FramePhase::Loads, "load completions", [] { Assets::RunCompletions(); });
}

AssetLoader::~AssetLoader() {
    world.RemoveSystem(system);
    // What was asked of this world goes with it; a later world must not receive its copies and scenes.
    auto pending = std::move(state->queue);
    // The loop works on its own list, so requests made by code that a release sets off cannot
    // disturb it.
    state->queue.clear();
    for (auto& request : pending) {
        // Each request is released outright, whoever still holds a handle: its callbacks are
        // dropped, and its waiters are posted so that they can finish.
        request->references = 1;
        AssetHandle<>(request).Release();
    }
}

}  // namespace Engine
