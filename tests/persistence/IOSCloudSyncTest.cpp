// The cloud copy through the bridge to the iOS games service, with a local folder as its native half.

#include "TestSupport.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "persistence/IOSCloudSync.h"

namespace Taviq::Kelvor {
namespace {

using Testing::Await;
using Testing::TempFolder;

// Joins the sync to a native side that keeps saved games as files in cloudFolder. Tests prepare
// and inspect the cloud through that folder and make calls fail through `cloud->failing`.
class GameCenter : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        // The native side is set before Init(), which already goes through the bridge.
        GKNativeExtensions::SetNativeSide(native);
        sync.Init();
    }
    void TearDown() override { Engine::ResetGlobals(); }

    TempFolder local, cloudFolder;
    // Members are built in the order of their declaration: the folder, the cloud on its path, then
    // the native side on the cloud.
    std::shared_ptr<LocalFolderSavedGames> cloud = std::make_shared<LocalFolderSavedGames>(cloudFolder.Path());
    std::shared_ptr<SavedGamesNativeSide> native = std::make_shared<SavedGamesNativeSide>(cloud);
    IOSCloudSync sync;
};

// Profile1.save is in the cloud but not in the request, so it must not appear locally. The empty
// Profile0Meta.save must not overwrite the local one.
TEST_F(GameCenter, PullTakesOnlyTheNamedFilesAndKeepsWhatItReplaces) {
    cloudFolder.Write("Profile0.save", "cloud 0");
    cloudFolder.Write("Profile1.save", "cloud 1");
    cloudFolder.Write("Profile0Meta.save", "");
    local.Write("Profile0.save", "local 0");
    local.Write("Profile0Meta.save", "local meta");
    EXPECT_EQ(Await(sync.Pull({local.File("Profile0.save"), local.File("Profile0Meta.save")})), CloudSyncResult::Sucess);
    EXPECT_EQ(local.Read("Profile0.save"), "cloud 0");
    EXPECT_EQ(local.Read("Profile0.1.save"), "local 0") << "the replaced local file is kept as copy 1";
    EXPECT_EQ(local.Read("Profile0Meta.save"), "local meta") << "an empty saved game changes nothing";
    EXPECT_FALSE(local.Exists("Profile1.save"));
}

// Profile2Meta.save is listed but does not exist locally: pushing skips it, and deleting it from a
// cloud that never had it still succeeds.
TEST_F(GameCenter, PushSkipsMissingFilesAndCountsRefusals) {
    local.Write("Profile2.save", "two");
    std::vector<std::string> files{local.File("Profile2.save"), local.File("Profile2Meta.save")};
    EXPECT_EQ(Await(sync.Push(std::nullopt, files)), CloudSyncResult::Sucess);
    EXPECT_EQ(cloudFolder.Names(), std::vector<std::string>{"Profile2.save"});

    // A save while another save is busy is answered at once with nothing.
    std::optional<SavedGameDataGameCenter> busy = SavedGameDataGameCenter{};
    // This save is left running on purpose, so the next request meets a busy bridge.
    GKNativeExtensions::GKSaveGame("x", "Other.save", [](const std::optional<SavedGameDataGameCenter>&) {});
    GKNativeExtensions::GKSaveGame("y", "Other.save", [&](const std::optional<SavedGameDataGameCenter>& r) { busy = r; });
    // `busy` started with a value, so finding it empty proves that the second callback ran, and
    // within the call itself.
    EXPECT_FALSE(busy);
    EXPECT_EQ(Await(sync.Push(std::nullopt, files)), CloudSyncResult::ErrorUnknown) << "refused while the first save runs";

    Await(Engine::Delay(0.5));  // the first save ends
    cloud->failing = {SavedGamesCall::Commit};
    EXPECT_EQ(Await(sync.Push(std::nullopt, files)), CloudSyncResult::ErrorUnknown);
    cloud->failing.clear();
    EXPECT_EQ(Await(sync.DeleteSlot(files)), CloudSyncResult::Sucess);
    // Other.save comes from the first GKSaveGame, which did finish; the refused second one left
    // nothing else.
    EXPECT_EQ(cloudFolder.Names(), std::vector<std::string>{"Other.save"});
    cloud->failing = {SavedGamesCall::Delete};
    EXPECT_EQ(Await(sync.DeleteSlot(files)), CloudSyncResult::ErrorUnknown);
}

// Two failures give the same result: the fetch brings no list at all, or the list arrives and
// reading a file fails. Neither may leave a local file behind.
TEST_F(GameCenter, AFetchWithoutAListIsAFailedPull) {
    native->answerFetchWithNothing = true;
    EXPECT_EQ(Await(sync.Pull({local.File("Profile0.save")})), CloudSyncResult::ErrorUnknown);
    native->answerFetchWithNothing = false;
    cloud->failing = {SavedGamesCall::Read};
    cloudFolder.Write("Profile0.save", "cloud");
    EXPECT_EQ(Await(sync.Pull({local.File("Profile0.save")})), CloudSyncResult::ErrorUnknown);
    EXPECT_FALSE(local.Exists("Profile0.save"));
}

// SetUp has already initialised the bridge through sync.Init(). A further GKInit answers its
// handler once, before returning, and with no list; it does not fetch again.
TEST_F(GameCenter, ASecondInitOnlyAnswersTheConflictHandler) {
    int calls = 0;
    bool empty = false;
    GKNativeExtensions::GKInit(
        [&](const std::optional<std::vector<SavedGameDataGameCenter>>& games) {
            ++calls;
            empty = !games;
        },
        nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(empty);
    GKNativeExtensions::saveCompleteCalled(nullptr);  // no request waits: logged, nothing else
}

}  // namespace
}  // namespace Taviq::Kelvor
