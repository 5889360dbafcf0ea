#pragma once

#include <coroutine>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>  // engine/core/Task.h needs it and does not include it
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace Engine {

class Object;
class Scene;
class World;

enum class LoadStatus { Pending, Succeeded, Failed };

template <class T = void>
class AssetHandle;
template <>
class AssetHandle<void>;

namespace Detail {

/// One request for a load, an instantiation or an unload, shared by its handles and the queue.
struct LoadRequest : Trackable {
    struct Completion {
        std::shared_ptr<LifetimeFlag> owner;
        unsigned id = 0;
        std::function<void(const AssetHandle<void>&)> call;
    };

    std::string address;
    LoadStatus status = LoadStatus::Pending;
    bool done = false;      // the completions have run
    bool released = false;  // its last reference is gone
    int references = 1;
    std::string error;

    std::shared_ptr<const void> asset;  // a template, catalogue or file
    std::type_index type = typeid(void);
    Ref<Object> instance;
    Ref<Scene> scene;

    std::function<bool()> ready;                 // polled on the main thread
    std::function<void(LoadRequest&)> complete;  // on the main thread: fills the result or sets `error`
    std::vector<Completion> completions;
    std::vector<std::function<void()>> waiters;  // awaiting tasks, resumed however the request ends
    unsigned lastCompletion = 0;

    void AddWaiter(std::function<void()> resume);
};

}  // namespace Detail

/// A counted handle on one load or instantiation, made by the functions of `Assets`. It never completes inside the
/// call that made it: completions come in request order, in the frame's Loads step, and a request's callbacks have
/// run before anybody sees it done. A failed load completes too. Copies of a handle share one reference; `Acquire`
/// adds one and `Release` gives one up.
template <>
class AssetHandle<void> {
public:
    using Callback = std::function<void(const AssetHandle<>& handle)>;

    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<Detail::LoadRequest> request) : request(std::move(request)) {}

    /// Requested and not yet released.
    [[nodiscard]] bool IsValid() const { return request && !request->released; }
    /// Completed with its callbacks run. An empty or released handle counts as done.
    [[nodiscard]] bool IsDone() const { return !IsValid() || request->done; }
    [[nodiscard]] bool Succeeded() const { return IsValid() && request->status == LoadStatus::Succeeded; }
    [[nodiscard]] LoadStatus Status() const { return IsValid() ? request->status : LoadStatus::Failed; }
    [[nodiscard]] const std::string& Address() const;
    /// Why it failed; empty otherwise.
    [[nodiscard]] const std::string& Error() const;

    /// One more reference, for which the caller owes one more `Release`.
    void Acquire();
    /// Gives up a reference. The last one drops the asset or destroys the instance; in mid-load it cancels the
    /// request, whose callbacks then never run. Releasing an invalid handle is harmless.
    void Release();

    /// Runs `callback` when the request completes, after those added before; at once when it is done already. An
    /// exception out of it is logged and ends only that call.
    HandlerId OnCompleted(Callback callback);
    /// The same, dropped once `owner` is gone.
    HandlerId OnCompleted(const Trackable& owner, Callback callback);
    void RemoveCompleted(HandlerId id);

    bool operator==(const AssetHandle<>& other) const { return request == other.request; }
    /// The shared request, for the loading code itself.
    [[nodiscard]] const std::shared_ptr<Detail::LoadRequest>& Request() const { return request; }

    // A task can `co_await` a handle; a routine waits on `IsDone`.
    bool await_ready() const { return IsDone(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) const {
        request->AddWaiter(Detail::ResumeLater(waiter));
    }
    void await_resume() const {}

protected:
    [[noreturn]] void ThrowNoResult() const;

    std::shared_ptr<Detail::LoadRequest> request;
};

/// A handle whose result is a `T`: an `Object` for an instantiation, a `Scene` for a scene (both as `Ref`s), or
/// the loaded asset (a `Template`, a catalogue record, a file's text).
template <class T>
class AssetHandle : public AssetHandle<void> {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<Detail::LoadRequest> request) : AssetHandle<void>(std::move(request)) {}

    using TypedCallback = std::function<void(const AssetHandle<T>& handle)>;
    HandlerId OnCompleted(TypedCallback callback) { return AssetHandle<void>::OnCompleted(Typed(std::move(callback))); }
    HandlerId OnCompleted(const Trackable& owner, TypedCallback callback) {
        return AssetHandle<void>::OnCompleted(owner, Typed(std::move(callback)));
    }

    /// The object or scene (empty unless it succeeded), or the asset, which throws unless it succeeded.
    [[nodiscard]] decltype(auto) Result() const {
        if constexpr (std::is_same_v<T, Object>) {
            return Succeeded() ? request->instance : Ref<Object>();
        } else if constexpr (std::is_same_v<T, Scene>) {
            return Succeeded() ? request->scene : Ref<Scene>();
        } else {
            if (!Succeeded()) {
                ThrowNoResult();
            }
            return static_cast<const T&>(*static_cast<const T*>(request->asset.get()));
        }
    }

private:
    static Callback Typed(TypedCallback callback) {
        return [callback = std::move(callback)](const AssetHandle<>& handle) { callback(AssetHandle<T>(handle.Request())); };
    }
};

/// Loading by address, and the registry that content fills at start:
///
///     Engine::Assets::RegisterTemplate("PopupManager", BuildPopupManager);
///     Engine::Assets::RegisterScene("BusGarage", BuildBusGarage);
///     Engine::Assets::RegisterCatalogue<BusDatabase>("BusData", "catalogues/buses.json");  // Catalogue.h
///
/// A missing address, or one of another kind, gives one error that names it and a failed request.
namespace Assets {

using SceneBuild = std::function<void(Scene& scene)>;
/// Turns a file's bytes into an asset on a worker thread; throws to fail, with a message that names `file`.
using Decoder = std::function<std::shared_ptr<const void>(std::string_view bytes, const std::string& file)>;

/// Reads and decodes a scene's files from the data folder on a worker thread; throws to fail, with a message that
/// names the file. It must touch no scene and nothing else that the main thread changes.
using ScenePrepare = std::function<std::shared_ptr<const void>(const std::filesystem::path& dataFolder)>;
/// Makes a scene's objects on the main thread from what its `ScenePrepare` returned.
using PreparedSceneBuild = std::function<void(Scene& scene, const std::shared_ptr<const void>& prepared)>;

void RegisterTemplate(std::string address, Template::Build build, bool active = true);
void RegisterScene(std::string address, SceneBuild build);
/// A scene whose heavy part, reading and decoding its files, runs on a worker before `build` runs in its turn.
void RegisterScene(std::string address, ScenePrepare prepare, PreparedSceneBuild build);
/// An asset of type `type` read from `file` (relative to the data folder) and decoded on a worker.
void RegisterFileAsset(std::string address, const std::type_info& type, std::string file, Decoder decode);
[[nodiscard]] bool IsRegistered(std::string_view address);

/// The read-only folder of baked data that files are read from.
void SetDataFolder(std::filesystem::path folder);
[[nodiscard]] const std::filesystem::path& DataFolder();

/// Loads a registered asset. Loads of one address share the asset while any of their handles holds it.
template <class T>
[[nodiscard]] AssetHandle<T> Load(std::string_view address);
[[nodiscard]] AssetHandle<> LoadUntyped(std::string_view address, const std::type_info& type);

/// Builds a copy of the template at `address` under `parent`, or as a root of `scene` (the persistent one when
/// none is given). `beforeEnable` gets the copy while it is inactive. A parent gone by then fails the request.
[[nodiscard]] AssetHandle<Object> Instantiate(std::string_view address, Object& parent, Template::BeforeEnable beforeEnable = {});
[[nodiscard]] AssetHandle<Object> Instantiate(std::string_view address, Scene* scene = nullptr, Template::BeforeEnable beforeEnable = {});
/// Destroys an instance made by `Instantiate` and releases its handle; any other object is just destroyed.
void ReleaseInstance(Object& instance);

/// Loads a scene additively. With `activate` false its objects wait for `Scene::Activate` (two-phase loading).
[[nodiscard]] AssetHandle<Scene> LoadScene(std::string_view address, bool activate = true);
/// Unloads the scene of `handle` and releases the handle; in mid-load the scene is never built. The returned
/// request completes in order like the others.
[[nodiscard]] AssetHandle<> UnloadScene(AssetHandle<Scene> handle);

/// A file of the data folder as text, read on a worker.
[[nodiscard]] AssetHandle<std::string> LoadFile(const std::string& path);
/// A file decoded on a worker into a `T`; `decode` throws to fail.
template <class T>
[[nodiscard]] AssetHandle<T> LoadFile(const std::string& path, std::function<T(std::string_view bytes, const std::string& file)> decode);
[[nodiscard]] AssetHandle<> LoadFileUntyped(const std::string& path, const std::type_info& type, Decoder decode);

/// Any other work that should complete among the loads, in request order: a request that completes once `task`
/// has ended, as failed (with one error naming `name`) when the task faulted or was cancelled.
[[nodiscard]] AssetHandle<> Track(std::string_view name, Task<> task);

/// Completes what is ready, in request order, stopping at the first request still at work. `AssetLoader` calls
/// it in the frame's Loads step.
void RunCompletions();
/// Requests not yet completed.
[[nodiscard]] size_t PendingCount();
/// Blocks until every file being read and decoded on a worker has finished, or `limitSeconds` of real time have
/// passed; answers whether all finished.
bool WaitForReads(double limitSeconds);
/// With a limit above 0, `RunCompletions` first waits for every read under way (an error is logged after the
/// limit): a read then completes in the first Loads step after its request, however long the worker takes, as a
/// host on a virtual clock needs. 0, the default, completes what happens to be ready.
void SetAwaitReads(double limitSeconds);

template <class T>
AssetHandle<T> Load(std::string_view address) {
    return AssetHandle<T>(LoadUntyped(address, typeid(T)).Request());
}

template <class T>
AssetHandle<T> LoadFile(const std::string& path, std::function<T(std::string_view bytes, const std::string& file)> decode) {
    Decoder untyped = [decode = std::move(decode)](std::string_view bytes, const std::string& file) -> std::shared_ptr<const void> {
        return std::make_shared<const T>(decode(bytes, file));
    };
    return AssetHandle<T>(LoadFileUntyped(path, typeid(T), std::move(untyped)).Request());
}

}  // namespace Assets

/// Hooks the asset completions into the Loads step of a world's frame while it lives. The host keeps one for its
/// world; a test that loads keeps its own. Make it after the world and end it before; requests still pending then
/// are released, so that they never complete into another world.
class AssetLoader {
public:
    explicit AssetLoader(World& world);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    ~AssetLoader();

private:
    World& world;
    int system = 0;
};

}  // namespace Engine
