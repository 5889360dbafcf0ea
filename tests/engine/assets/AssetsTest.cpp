/*
 * Drives the asset loader through requests for templates, scenes, catalogues and tracked work, and
 * checks when and in what order they complete. The fixture registers the addresses, writes a
 * catalogue into a temporary data folder and owns a world with a loader; requests return handles
 * at once, and world ticks complete them. Components and callbacks append to one shared list of
 * calls, so a single comparison shows how waking and completion interleave. Tests that read files
 * must wait for the reads as well as tick, while those that need no file can count exact frames.
 * The closing test uses a template directly, with no loader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace AssetsTesting {
// The catalogue written by the fixture has no depots entry and still loads, so a member missing
// from the file is no error.
struct Fleet {
    std::vector<std::string> buses;
    int depots = 1;
};
// The description has to stand in the struct's own namespace, where lookup by argument type finds
// it.
BOOST_DESCRIBE_STRUCT(Fleet, (), (buses, depots))
}  // namespace AssetsTesting

namespace {

using AssetsTesting::Fleet;
namespace fs = std::filesystem;
namespace Assets = Engine::Assets;
using Engine::AssetHandle;
using Engine::Object;
using Engine::Scene;

// Shared by the whole file, so the fixture's constructor and the template test both clear it
// before they start.
std::vector<std::string> calls;

/// Notes when it wakes.
class Waker : public Engine::Component {
protected:
    void Awake() override { calls.push_back("Awake " + Owner().Name()); }
};

class AssetsTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the world and the loader already exist
    // when the globals are reset and the addresses registered.
    AssetsTest() {
        Engine::ResetGlobals();
        calls.clear();
        fs::create_directories(data / "catalogues");
        Assets::SetDataFolder(data);
        Assets::RegisterTemplate("Popup", [](Object& root) {
            root.AddComponent<Waker>();
            root.AddChild("Title").AddComponent<Waker>();
        });
        // The false makes the template inactive: its copies end inactive and their Waker does not
        // wake.
        Assets::RegisterTemplate(
            "Hidden", [](Object& root) { root.AddComponent<Waker>(); }, false);
        Assets::RegisterTemplate("Broken", [](Object&) { throw std::runtime_error("no title"); });
        Assets::RegisterScene("Garage", [](Scene& scene) { scene.CreateObject("CameraGarage").AddComponent<Waker>(); });
        Assets::RegisterCatalogue<Fleet>("Fleet", "catalogues/fleet.json");
        Write("catalogues/fleet.json", R"({"buses": ["Aldern12", "Pellby9"]})");
    }
    ~AssetsTest() override { fs::remove_all(data); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load can read it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(data / name) << text; }
    void Frame() { world.Tick(1.0f / 60.0f); }
    /// Frames until `done` holds, each after the files being read have been (however loaded the machine).
    template <class F>
    void FramesUntil(F&& done) {
        // The bound of 200 frames turns a load that never completes into a failure instead of a
        // hang. Waiting for the reads first keeps the frame count independent of the disk's speed.
        for (int i = 0; i < 200 && !done(); ++i) {
            ASSERT_TRUE(Assets::WaitForReads(30.0));
            Frame();
        }
        ASSERT_TRUE(done());
    }
    /// Records the completion of `handle` as `name`, and whether it looked done from inside its callback.
    void Note(Engine::AssetHandle<> handle, const std::string& name) {
        // A handle does not yet look done from inside its own callback, so the tests expect the
        // bare name; the suffix would make their comparison fail.
        handle.OnCompleted([name](const AssetHandle<>& h) { calls.push_back(name + (h.IsDone() ? " seen done" : "")); });
    }

    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path data = fs::temp_directory_path() / ("kelvor-assets-" + std::to_string(getpid()));
    Engine::World world;
    // Declared after the world it refers to, so it is built after it and destroyed before it.
    Engine::AssetLoader loader{world};
};

TEST_F(AssetsTest, CompletionsKeepRequestOrderAndNeverComeInsideTheRequestingCall) {
    // Holds the decoder until the test lets it go, which makes the first request reliably the
    // slowest. The decoder waits on a local latch by reference, so nothing may leave the test
    // before count_down; that is why the checks up to there are EXPECT and not ASSERT.
    std::latch decoded(1);
    auto slow = Assets::LoadFile<int>("catalogues/fleet.json", [&](std::string_view, const std::string&) {
        decoded.wait();
        return 7;
    });
    auto popup = Assets::Instantiate("Popup");
    auto fleet = Assets::Load<Fleet>("Fleet");
    auto missing = Assets::Load<Fleet>("Nowhere");
    Note(slow, "slow");
    Note(popup, "popup");
    Note(fleet, "fleet");
    Note(missing, "missing");
    EXPECT_FALSE(popup.IsDone()) << "nothing completes inside the requesting call, not even a failure";
    EXPECT_FALSE(missing.IsDone());

    Frame();
    Frame();
    EXPECT_TRUE(calls.empty()) << "later requests wait for the slow one";
    EXPECT_FALSE(popup.IsDone());

    decoded.count_down();
    FramesUntil([&] { return missing.IsDone(); });
    // The popup wakes in its own turn, after slow has completed and before its own callback, the
    // root ahead of its child. The failed request keeps its place at the end too.
    EXPECT_EQ(calls, (std::vector<std::string>{"slow", "Awake Popup", "Awake Title", "popup", "fleet", "missing"}));
    EXPECT_EQ(slow.Result(), 7);
    EXPECT_EQ(fleet.Result().buses, (std::vector<std::string>{"Aldern12", "Pellby9"}));
    EXPECT_TRUE(popup.Result()->ActiveInHierarchy());
    EXPECT_FALSE(missing.Succeeded());
}

TEST_F(AssetsTest, ARequestMadeInACallbackCompletesInALaterFrame) {
    auto first = Assets::Load<Engine::Template>("Popup");
    AssetHandle<Engine::Template> second;
    first.OnCompleted([&](const AssetHandle<Engine::Template>& h) {
        EXPECT_EQ(h.Result().Name(), "Popup");
        // Assigned from inside the callback of the first load; the frame that runs this callback
        // must not complete the new request as well.
        second = Assets::Load<Engine::Template>("Hidden");
    });
    Frame();
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsValid());
    EXPECT_FALSE(second.IsDone());
    Frame();
    EXPECT_TRUE(second.Succeeded());
    EXPECT_FALSE(second.Result().ActiveSelf());
}

TEST_F(AssetsTest, TheCallbackGetsTheCopyInactiveAndTheTemplateFlagDecidesItsActivation) {
    Object& parent = world.PersistentScene().CreateObject("Canvas");
    auto shown = Assets::Instantiate("Popup", parent, [](Object& copy) {
        calls.push_back(copy.ActiveSelf() ? "active" : "inactive");
        // The copy is renamed before it wakes, so its Waker already reports the new name while the
        // untouched child keeps Title.
        copy.SetName("Popup 1");
    });
    auto hidden = Assets::Instantiate("Hidden", parent, [](Object&) { calls.push_back("hidden callback"); });
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"inactive", "Awake Popup 1", "Awake Title", "hidden callback"}));
    EXPECT_TRUE(shown.Result()->ActiveSelf());
    EXPECT_FALSE(hidden.Result()->ActiveSelf());
    EXPECT_EQ(parent.ChildCount(), 2u);
}

TEST_F(AssetsTest, ReleasingAnInstanceDestroysItAlsoInMidLoad) {
    auto early = Assets::Instantiate("Popup");
    Note(early, "early");
    // Released before any frame has run, so the request is dropped: neither its Waker nor its
    // callback appears in the calls.
    early.Release();
    EXPECT_TRUE(early.IsDone()) << "a released handle counts as done";
    auto late = Assets::Instantiate("Popup");
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake Popup", "Awake Title"})) << "the released one was never built";
    Engine::Ref<Object> copy = late.Result();
    ASSERT_TRUE(copy);
    // The handle turns invalid at once, but the object is only dead after the next frame.
    Assets::ReleaseInstance(*copy);
    EXPECT_FALSE(late.IsValid());
    Frame();
    EXPECT_TRUE(copy.IsDead());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(AssetsTest, AMissingAddressOrAWrongKindIsOneErrorNamingItAndTheLoadStillCompletes) {
    Testing::LogCapture log;
    auto missing = Assets::Instantiate("PopupManager");
    // Fleet is registered, but as a catalogue, so this request fails on its kind and not on its
    // address.
    auto wrong = Assets::LoadScene("Fleet");
    Note(missing, "missing");
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"missing"}));
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.Succeeded());
    // A failed instantiation gives an empty reference here, whereas asking a catalogue load for a
    // result it does not have throws, as the last check shows.
    EXPECT_FALSE(missing.Result());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0], "there is no asset at the address 'PopupManager'");
    EXPECT_EQ(log.errors[1], "the asset at 'Fleet' is a Fleet, not a scene");
    EXPECT_TRUE(AssetHandle<Object>().IsDone()) << "an empty handle counts as done";
    EXPECT_THROW((void)Assets::Load<Fleet>("Nowhere").Result(), std::logic_error);
}

TEST_F(AssetsTest, ABrokenCatalogueIsOneErrorNamingTheFileForEveryLoadThatSharedIt) {
    Write("catalogues/fleet.json", R"({"buses": ["Aldern12"], "depots": "two"})");
    Testing::LogCapture log;
    auto a = Assets::Load<Fleet>("Fleet");
    ASSERT_TRUE(Assets::WaitForReads(30.0));  // the read has failed before the second load, but nobody has seen it yet
    // Joins the failed read instead of starting another, which is why two failed handles leave a
    // single error in the log.
    auto b = Assets::Load<Fleet>("Fleet");
    FramesUntil([&] { return a.IsDone() && b.IsDone(); });
    EXPECT_FALSE(a.Succeeded());
    EXPECT_FALSE(b.Succeeded());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "catalogues/fleet.json: depots: expected a whole number, found text");

    // The failure is not kept: with the file mended, a new request reads it again and succeeds.
    Write("catalogues/fleet.json", R"({"buses": ["Pellby9"]})");
    auto again = Assets::Load<Fleet>("Fleet");
    FramesUntil([&] { return again.IsDone(); });
    EXPECT_EQ(again.Result().buses, std::vector<std::string>{"Pellby9"}) << "a failed load is tried again";
}

TEST_F(AssetsTest, LoadsOfOneAddressShareTheAssetWhileAnyHoldsIt) {
    auto a = Assets::Load<Fleet>("Fleet");
    FramesUntil([&] { return a.IsDone(); });
    // Changes the file while a still holds the asset. The second load must ignore the new text,
    // and it completes in one frame because nothing has to be read.
    Write("catalogues/fleet.json", R"({"buses": []})");
    auto b = Assets::Load<Fleet>("Fleet");
    Frame();
    ASSERT_TRUE(b.Succeeded());
    EXPECT_EQ(&a.Result(), &b.Result());
    // Both handles have to go; while either one held the asset, the third load would share the old
    // fleet with its two buses.
    a.Release();
    b.Release();
    auto c = Assets::Load<Fleet>("Fleet");
    FramesUntil([&] { return c.IsDone(); });
    EXPECT_TRUE(c.Result().buses.empty()) << "once every handle is released the file is read again";
}

TEST_F(AssetsTest, ScenesLoadAdditivelyInOneOrTwoPhasesAndUnloadAlsoInMidLoad) {
    // With false the scene is built but left inactive: its object can be found, yet it wakes only
    // inside Activate.
    auto garage = Assets::LoadScene("Garage", false);
    Frame();
    ASSERT_TRUE(garage.Succeeded());
    Engine::Ref<Scene> scene = garage.Result();
    EXPECT_TRUE(calls.empty()) << "a scene loaded in two phases waits for its activation";
    EXPECT_TRUE(world.FindObject("CameraGarage"));
    scene->Activate();
    EXPECT_EQ(calls, std::vector<std::string>{"Awake CameraGarage"});

    auto unload = Assets::UnloadScene(garage);
    EXPECT_FALSE(unload.IsDone());
    Frame();
    EXPECT_TRUE(unload.Succeeded());
    EXPECT_TRUE(scene.IsDead());

    calls.clear();
    auto abandoned = Assets::LoadScene("Garage");
    // Unloading a request that has not had its turn cancels the build, and the unload itself still
    // succeeds.
    auto gone = Assets::UnloadScene(abandoned);
    Frame();
    EXPECT_TRUE(gone.Succeeded());
    EXPECT_TRUE(calls.empty()) << "a scene unloaded in mid-load is never built";
    // One scene remains in the world, so neither garage was left behind.
    EXPECT_EQ(world.Scenes().size(), 1u);
}

TEST_F(AssetsTest, AScenesFilesAreReadOnAWorkerAndItsObjectsMadeInItsTurn) {
    const auto main = std::this_thread::get_id();
    std::latch decoded(1);
    // A scene can be registered in two parts: the first runs on a worker and returns what it read,
    // the second receives that on the main thread and makes the objects.
    Assets::RegisterScene(
        "Cell",
        [&](const fs::path& folder) {
            decoded.wait();
            std::ifstream in(folder / "catalogues" / "fleet.json");
            auto read = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            EXPECT_NE(std::this_thread::get_id(), main);
            return std::shared_ptr<const void>(read);
        },
        [](Scene& scene, const std::shared_ptr<const void>& read) {
            // The data travels as a pointer to void, so this cast must name the very type the
            // reader made. The file's text becomes the object's name, which lets the test prove
            // where it came from.
            scene.CreateObject(*std::static_pointer_cast<const std::string>(read)).AddComponent<Waker>();
        });
    // The reader throws on the worker, so the second part never runs, and the error arrives in the
    // log like that of any other failed load.
    Assets::RegisterScene(
        "DamagedCell", [](const fs::path&) -> std::shared_ptr<const void> { throw std::runtime_error("cell_1_2.gltf is damaged"); },
        [](Scene& scene, const std::shared_ptr<const void>&) { scene.CreateObject("Never"); });
    Testing::LogCapture log;
    auto cell = Assets::LoadScene("Cell");
    auto popup = Assets::Instantiate("Popup");
    auto damaged = Assets::LoadScene("DamagedCell");
    // Two frames pass with the reader still held. Neither the scene nor the popup behind it may
    // complete.
    Frame();
    Frame();
    EXPECT_FALSE(cell.IsDone()) << "the scene waits for its files, and the later requests for it";
    EXPECT_FALSE(popup.IsDone());
    decoded.count_down();
    FramesUntil([&] { return damaged.IsDone(); });
    ASSERT_TRUE(cell.Succeeded());
    EXPECT_TRUE(world.FindObject(R"({"buses": ["Aldern12", "Pellby9"]})")) << "made from what the worker read";
    EXPECT_EQ(calls.front(), R"(Awake {"buses": ["Aldern12", "Pellby9"]})") << "in request order, before the popup";
    EXPECT_FALSE(damaged.Succeeded());
    EXPECT_FALSE(world.FindObject("Never"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cell_1_2.gltf is damaged"), std::string::npos) << log.errors[0];
}

TEST_F(AssetsTest, AFailingBuildOrCallbackIsLoggedAndTheRestGoesOn) {
    Testing::LogCapture log;
    // Broken throws while it is being built. That fails its own handle only, and the popup
    // requested after it still succeeds in the same frame.
    auto broken = Assets::Instantiate("Broken");
    auto popup = Assets::Instantiate("Popup");
    popup.OnCompleted([](const AssetHandle<Object>&) { throw std::runtime_error("callback failed"); });
    Note(popup, "popup");
    Frame();
    EXPECT_FALSE(broken.Succeeded());
    EXPECT_TRUE(popup.Succeeded());
    EXPECT_EQ(calls.back(), "popup") << "a throwing callback ends only itself";
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0], "loading 'Broken' failed: no title");
    // The remains of the broken copy are destroyed by the end of this second frame, so the objects
    // are counted only after it.
    Frame();
    EXPECT_EQ(world.ObjectCount(), 2u) << "the half-built copy is gone; the popup and its title stay";
}

TEST_F(AssetsTest, OtherWorkTakesItsTurnAmongTheLoads) {
    Engine::TaskCompletionSource<> banks;
    // Puts a task from outside into the queue of requests; the text is the name used in its error.
    auto tracked = Assets::Track("sound banks", banks.GetTask());
    auto popup = Assets::Instantiate("Popup");
    Frame();
    EXPECT_FALSE(tracked.IsDone());
    EXPECT_FALSE(popup.IsDone()) << "the load waits for the work requested before it";
    // A failed task gives up its place like a finished one, so the next frame completes the popup
    // too.
    banks.SetError(std::make_exception_ptr(std::runtime_error("no sound card")));
    Testing::LogCapture log;
    Frame();
    EXPECT_TRUE(tracked.IsDone());
    EXPECT_FALSE(tracked.Succeeded());
    EXPECT_TRUE(popup.Succeeded());
    EXPECT_EQ(log.errors, std::vector<std::string>{"'sound banks' failed: no sound card"});
}

// The handle is taken by value, so the coroutine keeps its own copy while it is suspended.
Engine::Routine Announce(AssetHandle<Object> handle) {
    co_await handle;
    calls.push_back(handle.Result() ? "routine saw " + handle.Result()->Name() : "routine saw nothing");
}

TEST_F(AssetsTest, ARoutineWaitsForALoadAndRequestsDieWithTheirLoader) {
    auto popup = Assets::Instantiate("Popup");
    world.StartRoutine(Announce(popup));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake Popup", "Awake Title", "routine saw Popup"}));

    // An optional lets the test end the loader at a chosen moment. As it is declared before the
    // world it uses, it would outlive that world if it were not reset first.
    std::optional<Engine::AssetLoader> second;
    Engine::World other;
    second.emplace(other);
    auto orphan = Assets::Instantiate("Popup", &other.PersistentScene());
    second.reset();
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_EQ(Assets::PendingCount(), 0u);
}

Engine::Task<int> CountBuses(AssetHandle<Fleet> handle) {
    co_await handle;
    co_return static_cast<int>(handle.Result().buses.size());
}

TEST_F(AssetsTest, ATaskCanAwaitAHandle) {
    // The task runs up to its co_await and stops there, since a load does not complete inside the
    // requesting call.
    auto task = CountBuses(Assets::Load<Fleet>("Fleet"));
    EXPECT_FALSE(task.IsDone());
    FramesUntil([&] { return task.IsDone(); });
    EXPECT_EQ(task.Result(), 2);
}

}  // namespace

namespace {

TEST(Template, InstantiatesAtOnceIntoAnInactiveCopyAndPassesFailuresOn) {
    // No fixture stands behind this test, so it clears the globals and the calls itself.
    Engine::ResetGlobals();
    calls.clear();
    Engine::World world;
    Object& parent = world.PersistentScene().CreateObject("Parent");
    Engine::Template popup("Popup", [](Object& root) { root.AddComponent<Waker>(); });
    // Instantiate builds, calls back and activates before it returns, without a frame: the
    // callback sees an inactive copy and the Waker wakes right after it.
    Object& copy = popup.Instantiate(parent, [](Object& c) { calls.push_back(c.ActiveInHierarchy() ? "active" : "inactive"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"inactive", "Awake Popup"}));
    EXPECT_TRUE(copy.ActiveSelf());

    popup.SetActive(false);
    EXPECT_FALSE(popup.Instantiate(world.PersistentScene()).ActiveSelf()) << "copies end with the template's flag";

    popup.SetActive(true);
    // Keeps hold of the copy after the exception, as Instantiate then returns nothing to look at.
    Engine::Ref<Object> prepared;
    EXPECT_THROW(popup.Instantiate(parent,
                                   [&](Object& c) {
                                       prepared = c;
                                       throw std::runtime_error("no data");
                                   }),
                 std::runtime_error);
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->ActiveSelf()) << "a copy whose callback failed stays inactive";

    Engine::Template broken("Broken", [](Object& root) {
        root.AddChild("Half");
        throw std::runtime_error("no title");
    });
    EXPECT_THROW(broken.Instantiate(parent), std::runtime_error);
    // Destruction is deferred, so it is flushed before counting. The two children left are the
    // first copy and the prepared one; the copy made in the persistent scene is not a child of
    // this parent.
    world.FlushDestruction();
    EXPECT_EQ(parent.ChildCount(), 2u) << "the half-built copy is destroyed";
}

}  // namespace
