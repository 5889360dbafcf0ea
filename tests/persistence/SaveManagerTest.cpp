// The save manager over the file storage: rotation of copies, fall-back on load, damaged files, failing disks and
// a process killed in mid-save.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>
#include <thread>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/NullStorage.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {
namespace {

using Testing::Await;
using Testing::kBom;
using Testing::TempFolder;
using R = SaveOperationResult;

/// A manager with one key, "Value", in the profile context.
struct Counter : IAsyncSaveLoadHandler {
    // The handler's whole state: written under "Value" by a save and replaced by a load.
    int value = 0;
    int loads = 0;
    bool failSave = false;
    bool failLoad = false;
    std::string padding;  ///< written after the value, to make a save take longer

    // Fails by throwing out of the call itself, whereas HandleSave fails through the task it
    // returns, so the two handlers cover both ways in which an error can reach the manager.
    Engine::Task<> HandleLoad(SaveContext, int, std::shared_ptr<IStorageContainerRead> file) override {
        ++loads;
        if (failLoad) {
            throw std::runtime_error("load handler failed");
        }
        // The fallback -1 makes a reset visible: a container without "Value" leaves -1 behind, a
        // number that no test saves.
        value = StorrageContainerUtil::ReadEntry(*file, "Value", -1);
        return Engine::Task<>::Completed();
    }
    Engine::Task<> HandleSave(SaveContext, int, std::shared_ptr<IStorageContainerWrite> file) override {
        file->WriteEntry("Value", value);
        if (!padding.empty()) {
            file->WriteEntry("Padding", padding);
        }
        // The entries are already in the container at this point, so the manager has to discard a
        // partly filled file.
        if (failSave) {
            return Engine::Task<>::FromError(std::make_exception_ptr(std::runtime_error("save handler failed")));
        }
        return Engine::Task<>::Completed();
    }
};

/// The device's file system, with a disk that can be made full, read-only or held up.
class FaultyIo final : public SystemIOFunctionLibrary {
public:
    // Blocks creating, moving and deleting. Reading is not overridden, so loads still work while
    // this is set.
    bool readOnly = false;
    size_t bytesLeft = SIZE_MAX;     ///< room on the disk
    std::atomic<bool> held = false;  ///< putting a file on the disk waits while this is set, for at most 5 s
    std::atomic<int> commits = 0;    ///< files put on the disk

    bool FileDelete(const std::string& file) override {
        Check(file);
        return SystemIOFunctionLibrary::FileDelete(file);
    }
    // Checks the destination only; that is the path named in the error.
    bool FileMove(const std::string& src, const std::string& dest) override {
        Check(dest);
        return SystemIOFunctionLibrary::FileMove(src, dest);
    }
    std::unique_ptr<IFileSink> FileCreate(const std::string& file) override {
        Check(file);
        return std::make_unique<Sink>(SystemIOFunctionLibrary::FileCreate(file), *this);
    }

private:
    struct Sink final : IFileSink {
        // Keeps a reference to the disk's remaining room and not a copy, so what one file uses up
        // is missing for the next, and a test can change the room at any time between writes. The
        // sink must not outlive the disk.
        Sink(std::unique_ptr<IFileSink> inner, FaultyIo& disk) : inner(std::move(inner)), room(disk.bytesLeft), disk(disk) {}
        void Write(std::string_view bytes) override {
            // Writes what still fits before it fails, as a real full disk may. With 10 bytes left
            // and 40 to write, 10 reach the file, the room drops to 0 and ENOSPC is thrown,
            // leaving a truncated file behind.
            size_t fits = std::min(bytes.size(), room);
            inner->Write(bytes.substr(0, fits));
            room -= fits;
            if (fits < bytes.size()) {
                throw std::system_error(ENOSPC, std::generic_category(), "cannot write");
            }
        }
        void Commit() override {
            // The deadline keeps a test that never clears the flag from hanging. The flag is
            // atomic because the test changes it while another thread may be waiting here.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (disk.held && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            inner->Commit();
            // Counted after the inner commit returns, so a waiting or failed file does not count.
            ++disk.commits;
        }
        std::unique_ptr<IFileSink> inner;
        size_t& room;
        FaultyIo& disk;
    };

    void Check(const std::string& path) const {
        if (readOnly) {
            throw std::system_error(EROFS, std::generic_category(), path);
        }
    }
};

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        auto ioOwned = std::make_unique<FaultyIo>();
        // Ownership moves into the storage in the next line; this plain pointer stays valid only
        // as long as the storage lives.
        io = ioOwned.get();
        storage = std::make_shared<FileStorageSystemBase>(std::move(ioOwned), folder.Path(), true);
        manager = &world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
        manager->InitDependencies(storage);
        manager->Register(SaveContext::Profile, counter);
        // The subscribers capture nothing and reach their lists through static functions. These
        // lists outlive each fixture, hence the clearing below before a test starts.
        manager->OnLoadError.Add([](SaveContext, R code) { loadErrors().push_back(code); });
        manager->OnSaveError.Add([](SaveContext, R code) { saveErrors().push_back(code); });
        loadErrors().clear();
        saveErrors().clear();
    }

    static std::vector<R>& loadErrors() {
        static std::vector<R> list;
        return list;
    }
    static std::vector<R>& saveErrors() {
        static std::vector<R> list;
        return list;
    }

    R Save(int value) {
        counter.value = value;
        return Await(manager->SaveAsync(SaveContext::Profile, 0));
    }
    /// The value a fresh load finds, -1 for defaults.
    int Load() {
        // -99 is neither a saved value nor the handler's default, so a load that never reached the
        // handler can't pass for a good one.
        counter.value = -99;
        // With true as the last argument a missing file comes back as ErrorNoFile; with false the
        // same situation counts as Sucess, as the null storage test shows.
        auto result = Await(manager->LoadCleanAsync(SaveContext::Profile, 0, true));
        return result == R::Sucess ? counter.value : -1;
    }
    std::string FileOf(int value) { return kBom + R"({"FileFormatVersion":0,"Value":)" + std::to_string(value) + "}"; }

    // Declared first and so destroyed last: the manager and the storage are gone before the folder
    // they write to.
    TempFolder folder;
    Engine::World world;
    FaultyIo* io = nullptr;
    std::shared_ptr<FileStorageSystemBase> storage;
    SaveManager* manager = nullptr;
    Counter counter;
};

TEST_F(SaveManagerTest, EachSaveRotatesTwoCopies) {
    EXPECT_EQ(Save(1), R::Sucess);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Profile0.save"}));
    EXPECT_EQ(folder.Read("Profile0.save"), FileOf(1));
    Save(2);
    Save(3);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Profile0.1.save", "Profile0.2.save", "Profile0.save"}));
    EXPECT_EQ(folder.Read("Profile0.save"), FileOf(3));
    EXPECT_EQ(folder.Read("Profile0.1.save"), FileOf(2));
    EXPECT_EQ(folder.Read("Profile0.2.save"), FileOf(1));
    Save(4);
    // The fourth save pushes the copies on once more: 3 moves to copy 1, 2 to copy 2, and 1 drops
    // out. The depth of 3 is the current file plus two copies.
    EXPECT_EQ(folder.Read("Profile0.2.save"), FileOf(2));
    EXPECT_EQ(storage->GetBackupDepth("Profile0"), 3);
}

TEST_F(SaveManagerTest, RotationKeepsGapsForeignFilesAndOtherContexts) {
    folder.Write("Profile0.save", FileOf(1));
    // Copy 1 is missing here. Backup moves the current file into that gap, and copy 2 stays where
    // it is because nothing has to move into its place.
    folder.Write("Profile0.2.save", FileOf(0));
    folder.Write("Profile0.old.save", FileOf(7));
    folder.Write("Profile0Meta.save", FileOf(8));
    EXPECT_EQ(storage->GetBackupDepth("Profile0"), 3);  // the foreign file counts
    EXPECT_EQ(Await(storage->Backup("Profile0")), R::Sucess);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Profile0.1.save", "Profile0.2.save", "Profile0.old.save", "Profile0Meta.save"}));
    EXPECT_EQ(folder.Read("Profile0.1.save"), FileOf(1));
    EXPECT_EQ(folder.Read("Profile0.2.save"), FileOf(0));

    std::string name;
    int index = -1;
    EXPECT_TRUE(FileStorageSystemBase::GetFileInfo("/x/Profile0.old.save", name, index));
    EXPECT_EQ(name, "Profile0.old");
    // "old" is no number, so it stays part of the name and the index is 0, the same as for a
    // current file. A name that does not end in .save is refused.
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(FileStorageSystemBase::GetFileInfo("/x/Profile0.save.tmp", name, index));
}

TEST_F(SaveManagerTest, LoadFallsBackOverTheCopies) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        int loaded;
        R result;
        std::vector<R> errors;
    };
    const R next = R::ErrorLoadTryingNextBackup;
    // The fourth row has one damaged file and no copies, yet two errors for the next copy come
    // before the final one. In the last row the missing current file and the damaged copy 1 each
    // add one before copy 2 loads. With no file at all, the only report is ErrorNoFile.
    const Case cases[] = {
        {{}, -1, R::ErrorNoFile, {R::ErrorNoFile}},
        {{{"Profile0.save", FileOf(3)}}, 3, R::Sucess, {}},
        {{{"Profile0.save", "{\"Val"}, {"Profile0.1.save", FileOf(2)}}, 2, R::Sucess, {next}},
        {{{"Profile0.save", "{"}}, -1, R::ErrorLoadAllBackupsFaied, {next, next, R::ErrorLoadAllBackupsFaied}},
        {{{"Profile0.1.save", "x"}, {"Profile0.2.save", FileOf(1)}}, 1, R::Sucess, {next, next}},
    };
    for (const auto& c : cases) {
        for (const auto& name : folder.Names()) {
            std::filesystem::remove(folder.File(name));
        }
        for (const auto& [name, bytes] : c.files) {
            folder.Write(name, bytes);
        }
        loadErrors().clear();
        counter.value = -99;
        EXPECT_EQ(Await(manager->LoadCleanAsync(SaveContext::Profile, 0, true)), c.result);
        EXPECT_EQ(counter.value, c.loaded) << "defaults after a failed load";
        EXPECT_EQ(loadErrors(), c.errors);
    }
}

TEST_F(SaveManagerTest, DamagedFilesNeverCrashAndFallBackToTheCopy) {
    Save(1);
    Save(2);
    std::string good = folder.Read("Profile0.save");
    // The fixed seed gives the same damaged files in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> damaged = {
        "",
        kBom,
        kBom + R"({"FileFormatVersion":0,"Value":"two"})",
        kBom + R"({"FileFormatVersion":0,"Value":null})",
        kBom + R"({"FileFormatVersion":0,"Value":1e300})",
        kBom + R"({"FileFormatVersion":0,"Value":)" + std::string(100'000, '[') + "1" + std::string(100'000, ']') + "}",
        kBom + std::string(100'000, '{'),
        kBom + "[" + good + "]",
    };
    // Covers each proper prefix from the empty file up to one byte short; the complete file is
    // left out because it would load as 2.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        damaged.push_back(good.substr(0, cut));
    }
    // Each round flips one bit of one byte in a fresh copy of the good file, so damage does not
    // pile up.
    for (int flips = 0; flips < 300; ++flips) {
        std::string bytes = good;
        const int bit = 1 << (random() % 8);
        char& flipped = bytes[random() % bytes.size()];
        flipped = static_cast<char>(flipped ^ bit);
        damaged.push_back(bytes);
    }
    for (const auto& bytes : damaged) {
        folder.Write("Profile0.save", bytes);
        int value = Load();
        // A flip may leave the file readable (a changed digit or key): then it loads as it reads.
        if (value != 1) {
            // A value other than 1 means that copy 1 was not used. That is accepted only if the
            // reader can open the damaged bytes by itself; for instance, a flip that turns the
            // digit 2 into 3 leaves a well-formed file.
            FileStreamStorageContainerReader reader(bytes);
            ASSERT_NO_THROW(reader.Begin()) << "a damaged file did not fall back: " << bytes;
        }
    }
}

TEST_F(SaveManagerTest, AFailingHandlerKeepsTheLastGoodSave) {
    Save(1);
    counter.failSave = true;
    // Four attempts are more than the two copies kept. If each failure left its rotation in place,
    // the save with value 1 would be pushed out before the loop ends.
    for (int attempt = 0; attempt < 4; ++attempt) {
        saveErrors().clear();
        EXPECT_EQ(Save(10 + attempt), R::ErrorException);
        EXPECT_EQ(saveErrors(), std::vector<R>{R::ErrorException});
        EXPECT_FALSE(folder.Exists("Profile0.save.tmp"));
        counter.failSave = false;
        EXPECT_EQ(Load(), 1);
        counter.failSave = true;
    }
    // Copy 1 went back into place; the copies did not rotate the last good save away.
    EXPECT_EQ(folder.Read("Profile0.save"), FileOf(1));
    counter.failSave = false;
    EXPECT_EQ(Save(5), R::Sucess);
    // The good file becomes copy 1 only now, which confirms that the failed attempts had put it
    // back as the current file.
    EXPECT_EQ(folder.Read("Profile0.1.save"), FileOf(1));
}

TEST_F(SaveManagerTest, AFirstSaveThatFailsSaysThatNoCopyWasRestored) {
    counter.failSave = true;
    EXPECT_EQ(Save(1), R::ErrorException);
    // The second code follows from the first: after a failed save the manager tries to restore a
    // copy, and on a first save there is none.
    EXPECT_EQ(saveErrors(), (std::vector<R>{R::ErrorException, R::ErrorBackupRestoreFailed}));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SaveManagerTest, AFullDiskReportsAndLeavesTheLastSaveLoadable) {
    Save(1);
    Save(2);
    // Too little for even the smallest save, so the write stops partway through; the later 0 stops
    // it before the first byte. In both cases the save with value 2 must remain loadable.
    io->bytesLeft = 10;
    EXPECT_EQ(Save(3), R::ErrorException);
    EXPECT_EQ(saveErrors().front(), R::ErrorException);
    EXPECT_EQ(Load(), 2);
    io->bytesLeft = 0;
    EXPECT_EQ(Save(4), R::ErrorException);
    EXPECT_EQ(Load(), 2);
    io->bytesLeft = SIZE_MAX;
    EXPECT_EQ(Save(5), R::Sucess);
    EXPECT_EQ(Load(), 5);
    // Had a truncated file been rotated, it would stand here. Copy 1 holds 2, the last save that
    // finished before the disk filled up.
    EXPECT_EQ(folder.Read("Profile0.1.save"), FileOf(2));
}

TEST_F(SaveManagerTest, AReadOnlyFolderReportsAndLeavesTheLastSaveLoadable) {
    Save(1);
    Save(2);
    io->readOnly = true;
    std::vector<std::string> logged;  // errors logged on the main thread; the writer's thread logs none
    const auto mainThread = std::this_thread::get_id();
    const int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Error) {
            // The conditional yields a string_view, in the second case over a temporary string.
            // That string lives until emplace_back has copied it into the list.
            logged.emplace_back(std::this_thread::get_id() == mainThread ? message : "off the main thread: " + std::string(message));
        }
    });
    EXPECT_EQ(Save(3), R::ErrorException);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    Engine::Log::RemoveHook(hook);
    EXPECT_FALSE(saveErrors().empty());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find(folder.File("Profile0")), std::string::npos) << "the error names the file: " << logged.front();
    EXPECT_TRUE(std::ranges::none_of(logged, [](const std::string& m) { return m.starts_with("off the main thread"); }));
    EXPECT_EQ(Load(), 2);
    EXPECT_EQ(Await(manager->DeleteAsync(SaveContext::Profile, true, 0)), R::ErrorException);
    io->readOnly = false;
    EXPECT_EQ(Load(), 2);
}

TEST_F(SaveManagerTest, TheFrameNeverWaitsForTheDiskAndSavesLandInOrder) {
    Save(1);
    io->held = true;  // a disk that takes its time
    const int before = io->commits;
    counter.value = 2;
    // No save is awaited between here and the release of the disk: the point is that both calls
    // return while the first commit is still held.
    auto second = manager->SaveAsync(SaveContext::Profile, 0);  // the copies are rotated and the file written
    for (int frame = 0; frame < 5; ++frame) {
        Engine::MainThread::RunPending(Engine::MainThread::Now() + 0.1);  // frames go on while the disk holds
    }
    counter.value = 3;
    auto third = manager->SaveAsync(SaveContext::Profile, 0);
    // Still open after five frames and a second request. Together with the unchanged commit count
    // this shows that neither call waited on the disk.
    EXPECT_FALSE(second.IsDone());
    EXPECT_EQ(io->commits, before) << "nothing reached the disk yet, and nobody waited for it";
    io->held = false;
    // Waits for the later save first, on purpose: the files below must be in order even though the
    // test does not wait in that order.
    EXPECT_EQ(Await(third), R::Sucess);
    EXPECT_EQ(Await(second), R::Sucess);
    EXPECT_EQ(folder.Read("Profile0.save"), FileOf(3)) << "the later save landed last";
    // Copy 1 holds 2, so the third save rotated only after the second had landed; otherwise 1
    // would stand here.
    EXPECT_EQ(folder.Read("Profile0.1.save"), FileOf(2));
    EXPECT_EQ(folder.Read("Profile0.2.save"), FileOf(1));
}

TEST_F(SaveManagerTest, ALoadRightAfterASaveSeesIt) {
    Save(1);
    io->held = true;
    counter.value = 2;
    auto saving = manager->SaveAsync(SaveContext::Profile, 0);  // the file is handed to the writer
    Engine::MainThread::RunPending(Engine::MainThread::Now() + 0.1);
    EXPECT_FALSE(saving.IsDone());
    // Released before the load, because the load has to wait for the pending file. The folder
    // still holds 1 on disk at that moment, and the load must give 2.
    io->held = false;
    EXPECT_EQ(Load(), 2);
    EXPECT_EQ(Await(saving), R::Sucess);
}

TEST(SaveManagerQuit, GoingAwayFinishesTheWritesUnderWay) {
    TempFolder folder;
    Counter counter;
    // Declared outside the inner block so that the thread can still be running while the world is
    // torn down; it is joined only afterwards.
    std::jthread release;
    {
        // The game as it quits with a save on its way to a slow disk: the world goes, with the save manager and
        // the last hold on the storage.
        Engine::World world;
        auto ioOwned = std::make_unique<FaultyIo>();
        FaultyIo* io = ioOwned.get();
        auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
        // The storage is passed on without keeping a pointer to it, so it goes away together with
        // the manager.
        manager.InitDependencies(std::make_shared<FileStorageSystemBase>(std::move(ioOwned), folder.Path(), true));
        manager.Register(SaveContext::Profile, counter);
        io->held = true;
        counter.value = 2;
        auto saving = manager.SaveAsync(SaveContext::Profile, 0);  // the file is handed to the writer at once
        EXPECT_FALSE(saving.IsDone());
        // The delay lets the block end while the commit is still held, so the teardown itself has
        // to wait for the write. This wait also keeps the disk object alive until the thread
        // clears its flag.
        release = std::jthread([io] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            io->held = false;
        });
    }
    release.join();
    EXPECT_EQ(folder.Read("Profile0.save"), kBom + R"({"FileFormatVersion":0,"Value":2})");
    EXPECT_FALSE(folder.Exists("Profile0.save.tmp"));
    Engine::MainThread::Clear();
}

TEST_F(SaveManagerTest, ContextsWithoutHandlersStillRotate) {
    Save(1);
    folder.Write("Profile0Session.save", FileOf(1));
    EXPECT_EQ(Await(manager->SaveAsync(SaveContext::ProfileSession, 0)), R::Sucess);
    // The old file moved to copy 1 and no new one took its place, since no handler had anything to
    // write. The save and the following load still report Sucess.
    EXPECT_FALSE(folder.Exists("Profile0Session.save"));
    EXPECT_TRUE(folder.Exists("Profile0Session.1.save"));
    EXPECT_EQ(Await(manager->LoadAsync(SaveContext::ProfileSession, 0)), R::Sucess);
}

TEST_F(SaveManagerTest, ResetDeleteAndTwiceRegisteredHandlers) {
    // SetUp has registered this handler already. A second registration is not merged with the
    // first: the handler runs twice, and "Value" is written twice.
    manager->Register(SaveContext::Profile, counter);
    Save(6);
    EXPECT_EQ(folder.Read("Profile0.save"), kBom + R"({"FileFormatVersion":0,"Value":6,"Value":6})");
    counter.loads = 0;
    EXPECT_EQ(Load(), 6);
    EXPECT_EQ(counter.loads, 2);
    // Gives the handler a container without entries, so it falls back to -1; the file on disk
    // stays.
    EXPECT_EQ(Await(manager->LoadNullAsync(SaveContext::Profile, 0)), R::Sucess);
    EXPECT_EQ(counter.value, -1);
    Save(7);
    EXPECT_EQ(Await(manager->DeleteAsync(SaveContext::Profile, false, 0)), R::Sucess);
    // With false only the current file goes. The save with 6, rotated by the save with 7, remains
    // as copy 1; the call with true below removes it too and also resets the handler.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Profile0.1.save"}));
    counter.value = 9;
    EXPECT_EQ(Await(manager->DeleteCleanAsync(SaveContext::Profile, true, 0)), R::Sucess);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(counter.value, -1);
}

TEST_F(SaveManagerTest, AThrowingSubscriberDoesNotFailTheLoad) {
    Save(1);
    // The load has done its work when this runs, so the exception must not turn its result into an
    // error.
    manager->OnLoadDone.Add([](SaveContext) { throw std::runtime_error("subscriber"); });
    EXPECT_EQ(Load(), 1);
}

TEST(SaveManagerMissingFolder, AFolderThatIsNotCreatedFailsTheLoad) {
    TempFolder parent;
    Engine::World world;
    auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
    // With false the storage does not create the folder. The load then reports ErrorException and
    // not ErrorNoFile, so a missing folder is not mistaken for a player without saves.
    manager.InitDependencies(std::make_shared<SystemIOStorageSystem>(parent.File("absent"), false));
    Counter counter;
    manager.Register(SaveContext::Profile, counter);
    EXPECT_EQ(Await(manager.LoadAsync(SaveContext::Profile, 0)), R::ErrorException);
    EXPECT_EQ(Await(manager.SaveAsync(SaveContext::Profile, 0)), R::ErrorException);
}

TEST(SaveManagerNames, FileNames) {
    EXPECT_EQ(SaveManager::GetFileName(SaveContext::ProfileMetaData, 2), "Profile2Meta");
    EXPECT_EQ(SaveManager::GetFileName(SaveContext::AppData, -1), "AppData");
    EXPECT_EQ(SaveManager::GetFileName(SaveContext::ProfileSession, 1), "Profile1Session");
    EXPECT_EQ(SaveManager::GetFileName(static_cast<SaveContext>(2), 0), "");
}

TEST(SaveManagerNull, TheNullStorageResetsAndSavesNothing) {
    Engine::World world;
    auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
    manager.InitDependencies(std::make_shared<NullStorageSystem>());
    Counter counter;
    manager.Register(SaveContext::AppData, counter);
    counter.value = 5;
    // Nothing can be found here, but the handler is still called with an empty container, which is
    // why the value goes from 5 to -1.
    EXPECT_EQ(Await(manager.LoadCleanAsync(SaveContext::AppData, 0, true)), R::ErrorNoFile);
    EXPECT_EQ(counter.value, -1);
    EXPECT_EQ(Await(manager.LoadCleanAsync(SaveContext::AppData, 0, false)), R::Sucess);
    EXPECT_EQ(Await(manager.SaveAsync(SaveContext::AppData, 0)), R::Sucess);
    EXPECT_EQ(Await(manager.DeleteAsync(SaveContext::AppData, true, 0)), R::Sucess);
}

/// A storage that asks for a pause between saves.
class RateLimitedStorage final : public IStorageSystem {
public:
    explicit RateLimitedStorage(std::shared_ptr<IStorageSystem> inner) : inner(std::move(inner)) {}
    // Passes everything on to the inner storage except this pause, which makes a second save in
    // quick succession wait.
    [[nodiscard]] float SaveRateLimt() const override { return 2.5f; }
    Engine::Task<SaveOperationResult> Backup(std::string f) override { return inner->Backup(f); }
    int GetBackupDepth(const std::string& f) override { return inner->GetBackupDepth(f); }
    Engine::Task<> RestoreBackup(std::string f, int d) override { return inner->RestoreBackup(f, d); }
    Engine::Task<OpenResult<IStorageContainerRead>> OpenRead(std::string f, int d) override { return inner->OpenRead(f, d); }
    Engine::Task<> CloseRead(std::shared_ptr<IStorageContainerRead> c) override { return inner->CloseRead(c); }
    Engine::Task<OpenResult<IStorageContainerWrite>> OpenWrite(std::string f) override {
        // Counts the files opened for writing. A save that joins a waiting one does not get here,
        // and that is how the test tells the two apart.
        ++writes;
        return inner->OpenWrite(f);
    }
    Engine::Task<> CloseWrite(std::shared_ptr<IStorageContainerWrite> c) override { return inner->CloseWrite(c); }
    Engine::Task<> InvalidateWrite(std::string f) override { return inner->InvalidateWrite(f); }
    Engine::Task<SaveOperationResult> Delete(std::string f, bool b) override { return inner->Delete(f, b); }
    int writes = 0;

private:
    std::shared_ptr<IStorageSystem> inner;
};

TEST(SaveManagerRateLimit, OnlyASaveOfTheSameFileJoinsAWaitingOne) {
    TempFolder folder;
    Engine::World world;
    auto storage = std::make_shared<RateLimitedStorage>(std::make_shared<SystemIOStorageSystem>(folder.Path(), true));
    auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
    manager.InitDependencies(storage);
    Counter profile0, meta0;
    manager.Register(SaveContext::Profile, profile0);
    manager.Register(SaveContext::ProfileMetaData, meta0);

    EXPECT_EQ(Await(manager.SaveAsync(SaveContext::Profile, 0)), R::Sucess);  // no save yet: no wait
    auto waiting = manager.SaveAsync(SaveContext::Profile, 0);
    EXPECT_TRUE(manager.HasSaveRateLimitPending());
    // Same context and slot, hence the same file as the waiting save, so it shares that save's
    // result. The next two differ in slot or context and need files of their own.
    auto joined = manager.SaveAsync(SaveContext::Profile, 0);
    auto otherSlot = manager.SaveAsync(SaveContext::Profile, 1);
    auto otherContext = manager.SaveAsync(SaveContext::ProfileMetaData, 0);
    EXPECT_EQ(Await(waiting), R::Sucess);
    EXPECT_EQ(Await(joined), R::Sucess);
    EXPECT_EQ(Await(otherSlot), R::Sucess);
    EXPECT_EQ(Await(otherContext), R::Sucess);
    // The four are the first save, the waiting one, the other slot and the other context.
    EXPECT_EQ(storage->writes, 4) << "the joined save wrote nothing itself; the others were written";
    EXPECT_TRUE(folder.Exists("Profile1.save"));
    EXPECT_TRUE(folder.Exists("Profile0Meta.save"));
    EXPECT_FALSE(manager.HasSaveRateLimitPending());
}

constexpr size_t kPadding = 20'000;  // bytes of each save in the kill test

/// How long one save of the kill test takes on this machine and build, in microseconds.
int64_t TimeOfOneSave() {
    TempFolder folder;
    Engine::World world;
    auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
    manager.InitDependencies(std::make_shared<SystemIOStorageSystem>(folder.Path(), true));
    Counter counter;
    counter.padding.assign(kPadding, 'p');
    manager.Register(SaveContext::Profile, counter);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        Await(manager.SaveAsync(SaveContext::Profile, 0));
    }
    auto spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 5;
    // The lower limit also keeps the result away from zero, because the kill test uses it as a
    // divisor when it picks a random delay.
    return std::clamp<int64_t>(spent, 20, 8000);  // a slow disk must not make the test slow
}

// A child process loads, then saves an ever-growing number in a loop and reports each finished save through a
// pipe. It is killed at a random moment, nothing is cleaned up, and the next child starts from what it finds; the next load must give the
// last finished save or the one being written.
TEST(SaveManagerKill, AKilledSaveNeverLosesTheLastFinishedOne) {
    TempFolder folder;
    // Fixes the number of saves and the delays per round, but not the exact point of the kill,
    // which still depends on scheduling.
    std::mt19937 random(12345);
    const auto saveTime = TimeOfOneSave();
    int lastFinished = 0;
    for (int round = 0; round < 200; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        // Any manager and storage made before this point are already destroyed, so the child
        // builds its own and does not inherit one whose threads are absent after the fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
            Engine::World world;
            auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
            manager.InitDependencies(std::make_shared<SystemIOStorageSystem>(folder.Path(), true));
            Counter counter;
            manager.Register(SaveContext::Profile, counter);
            // A folder without a loadable save leaves the handler's -1 behind. Starting from 0
            // makes the first saved number 1, which the check after the kill relies on.
            if (Await(manager.LoadCleanAsync(SaveContext::Profile, 0, true)) != R::Sucess) {
                counter.value = 0;
            }
            counter.padding.assign(kPadding, 'p');
            int ready = 0;
            // Tells the parent that loading and setting up are done. The random delay starts after
            // this message, so it falls into saving and not into start-up.
            if (write(report[1], &ready, sizeof ready) != sizeof ready) {
                // _exit ends the child at once, without running the destructors or the test
                // framework's shutdown that it inherited through fork.
                _exit(4);
            }
            while (true) {
                ++counter.value;
                if (Await(manager.SaveAsync(SaveContext::Profile, 0)) != R::Sucess) {
                    _exit(3);
                }
                // Sent only after the save has reported success, so each number the parent
                // receives stands for a finished save. The kill may still fall between the two
                // steps.
                if (write(report[1], &counter.value, sizeof counter.value) != sizeof counter.value) {
                    _exit(4);
                }
            }
        }
        // The parent must give up its own write end. Otherwise the reading loop after the kill
        // would never see the end of the pipe and would block.
        close(report[1]);
        int ready = -1;
        ASSERT_EQ(read(report[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        // Runs of four rounds kill within the first save, so that interrupted saves follow each other; the rounds
        // between them let one to eight saves finish first (counted, not timed, so a loaded machine still gets
        // through them) and kill within the next.
        int finished = 0;
        // Rounds 0 to 3 of each eight skip this block; rounds 4 to 7 wait for one to eight
        // reports. Each read blocks until the child has finished another save.
        if (round % 8 >= 4) {
            for (int saves = 1 + static_cast<int>(random() % 8); saves > 0; --saves) {
                ASSERT_EQ(read(report[0], &finished, sizeof finished), static_cast<ssize_t>(sizeof finished));
                lastFinished = finished;
            }
        }
        // The delay is shorter than the measured time of one save, so the kill tends to fall
        // inside the save that is under way.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % saveTime));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that stopped by itself, with 3 for a failed save or 4 for a failed report, would
        // have tested nothing, so the test stops here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << WEXITSTATUS(status);
        // Collects reports sent between the last counted read and the kill. The loop ends when the
        // pipe is empty, as the killed child's write end is closed.
        while (read(report[0], &finished, sizeof finished) == sizeof finished) {
            lastFinished = finished;
        }
        close(report[0]);

        Engine::World world;
        auto& manager = world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
        manager.InitDependencies(std::make_shared<SystemIOStorageSystem>(folder.Path(), true));
        Counter counter;
        manager.Register(SaveContext::Profile, counter);
        R result = Await(manager.LoadCleanAsync(SaveContext::Profile, 0, true));
        if (lastFinished == 0) {
            // No save has been reported yet: either nothing reached the folder, or the first save
            // landed just before the kill and gives 1.
            EXPECT_TRUE(result == R::ErrorNoFile || counter.value == 1) << "round " << round;
        } else {
            ASSERT_EQ(result, R::Sucess) << "round " << round;
            // One more than the last report is right too: after report 7 the kill may hit before
            // save 8 lands, giving 7, or after it but before its report, giving 8.
            ASSERT_TRUE(counter.value == lastFinished || counter.value == lastFinished + 1)
                << "round " << round << ": loaded " << counter.value << " after finishing " << lastFinished;
        }
        // The next child goes on from the loaded number, so an unreported save that landed has to
        // count as well. The maximum keeps 0 when nothing was found and the handler holds -1.
        lastFinished = std::max(lastFinished, counter.value);
    }
    EXPECT_GT(lastFinished, 50) << "the children saved too little to test anything";
}

}  // namespace
}  // namespace Taviq::Kelvor
