// The three profile slots with their summaries, play time, queue and cloud copies, over real files.

#include "TestSupport.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "persistence/GooglePlayCloudSync.h"
#include "persistence/ProfileKeeper.h"
#include "persistence/ProfileSlotManager.h"

namespace Taviq::Kelvor {
namespace {

using Testing::kBom;
using Testing::TempFolder;
using R = SaveOperationResult;
using namespace std::chrono_literals;

/// Stands in for the career managers: the company's name, money and colour, stored with the profile.
struct Company : IAsyncSaveLoadHandler, IProfileMetaDataSource {
    std::string name;
    int64_t money = 0;

    Engine::Task<> HandleLoad(SaveContext, int, std::shared_ptr<IStorageContainerRead> file) override {
        name = StorrageContainerUtil::ReadEntry<std::string>(*file, "CompanyName");
        // A file without "Money" gives 500. No test founds a company with that amount, so 500
        // shows that defaults were loaded.
        money = StorrageContainerUtil::ReadEntry<int64_t>(*file, "Money", 500);
        return Engine::Task<>::Completed();
    }
    Engine::Task<> HandleSave(SaveContext, int, std::shared_ptr<IStorageContainerWrite> file) override {
        file->WriteEntry("CompanyName", name);
        file->WriteEntry("Money", money);
        return Engine::Task<>::Completed();
    }
    void Register(SaveManager& saves) { saves.Register(SaveContext::Profile, *this); }
    // Logo, avatar, level and colour are fixed, so the test of the summary's bytes finds them
    // again in the file.
    void UpdateMetaData(ProfileMetaInfo& meta) override {
        meta.Name = name;
        meta.Money = money;
        meta.Logo = 2;
        meta.Avatar = 1;
        meta.Level = 3;
        meta.PrimaryColor = SerializableColor(1, 0.5f, 0, 1);
    }
};

// Records the slot numbers in the order they are reported, so a test sees a missing report as well
// as one too many.
struct Reports : IProfileSlotReports {
    std::vector<int> sessions, deletes;
    void ReportSessionStart(const ProfileSlot& slot) override { sessions.push_back(slot.SlotIndex); }
    void ReportDeleteRrofile(int32_t slot) override { deletes.push_back(slot); }
};

/// The clocks of a test: UTC, with the device in UTC too.
struct Clock {
    // Time moves only when a test adds to it, which makes play times and save times exact.
    std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 28} + 10h;
};

/// One start of the game on a save folder, wired as the registry does: services created in order, then every
/// `InitDependencies`, then every `Init`, last created first.
class Game {
public:
    Game(const std::string& saveFolder, std::shared_ptr<ISavedGames> savedGames, Clock& clock) {
        // Both clocks read the same object by reference, so `clock.now += ...` moves UTC and local
        // time together. The Clock must outlive the Game.
        Engine::Time::SetClocks([&clock] { return clock.now; }, [&clock] { return clock.now; });
        Engine::Object& root = world.PersistentScene().CreateObject("ApplicationManager");
        saves = &root.AddComponent<SaveManager>();
        playTime = &root.AddComponent<PlayTimeManager>();
        auto storage = std::make_shared<SystemIOStorageSystem>(saveFolder, true);
        std::shared_ptr<ICloudSync> cloudSync;
        // Without saved games the empty cloud sync is used, and the slot queue then runs each
        // request at once.
        if (savedGames) {
            cloudSync = std::make_shared<GooglePlayCloudSync>(savedGames);
        } else {
            cloudSync = std::make_shared<NullCloudSync>();
        }
        // The save manager gets its storage before the slot manager, which receives both, and
        // before anything loads.
        saves->InitDependencies(storage);
        // The addresses of `company` and `reports` and a callback on `this` are handed over here,
        // so a Game must stay where it was built. Tests that replace one hold it by unique_ptr.
        slots.InitDependencies({*saves, storage, cloudSync, *playTime, {&company}, &reports, [this] { return online; }});
        company.Register(*saves);
        playTime->Init(*saves);
        cloud.Init(*saves);
        slots.Init(root);
        keeper = &root.AddComponent<ProfileKeeper>();
        // `maySave` is read through the callback at the time of asking, so a test can change it
        // during play.
        keeper->Init(slots, [this] { return maySave; });
    }

    /// Runs frames until the task ends, each after the save writer's work, as on the game's virtual clock.
    template <class T>
    decltype(auto) Run(const Engine::Task<T>& task) {
        // The limit of 2000 frames is 100 s of game time; a task that never ends fails the test
        // instead of hanging in this loop.
        for (int i = 0; i < 2000 && !task.IsDone(); ++i) {
            Engine::MainThread::WaitForWork(30.0);
            world.Tick(0.05f);
        }
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(task.IsDone()) << "the task did not end";
        return task.Result();
    }

    /// The start-up routine's part.
    void Start() {
        // The order matters: the device's data names the last used slot, the refresh brings newer
        // summaries from the cloud, reading the summaries shows which slots hold a company, and
        // only then can the last one be loaded.
        Run(saves->LoadCleanAsync(SaveContext::AppData, 0, true));
        Run(slots.UpdateCloudMetaData());
        Run(slots.LoadAllMetaData());
        Run(slots.LoadLastUsedProfileSlot());
    }

    /// Company creation in slot `slot`.
    void Found(int slot, std::string name, int64_t money) {
        slots.MakeSlotValid(slot);
        // The reset comes before the name and money are set, as it would put them back to
        // defaults. It also leaves the slot without a valid profile, so MakeCurrentSlotValid()
        // must follow or the save is refused.
        Run(slots.ResetCurrentProfileSlot());
        slots.MakeCurrentSlotValid();
        company.name = std::move(name);
        company.money = money;
        EXPECT_EQ(Run(slots.SaveCurrentProfileSlot()), R::Sucess);
        // Loading what was just saved makes this the loaded profile and reports the session start.
        EXPECT_TRUE(Run(slots.LoadSlot(slot)));
    }

    Engine::World world;
    SaveManager* saves = nullptr;
    PlayTimeManager* playTime = nullptr;
    ProfileKeeper* keeper = nullptr;
    bool maySave = true;
    CloudSyncManager cloud;
    Company company;
    Reports reports;
    ProfileSlotManager slots;
    bool online = true;
};

class ProfileSlots : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        // The local zone is fixed to UTC, since a save time is written with its offset; tzset()
        // makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        Engine::Time::Reset();
        Engine::ResetGlobals();
    }
    /// Ends one start of the game and begins the next on the same folders.
    std::unique_ptr<Game> Restart(std::unique_ptr<Game>& game, std::shared_ptr<ISavedGames> savedGames = nullptr) {
        // The old game must be gone before the globals are reset and a new one opens the same
        // folder. The caller then assigns the returned game to the pointer emptied here.
        game.reset();
        Engine::ResetGlobals();
        auto next = std::make_unique<Game>(folder.Path(), std::move(savedGames), clock);
        next->Start();
        return next;
    }

    TempFolder folder;
    Clock clock;
};

// Start() is left out so that each step can be checked by itself. On an empty folder, loading
// finds nothing and saving without a current slot is refused.
TEST_F(ProfileSlots, AFirstStartHasNoProfile) {
    Game game(folder.Path(), nullptr, clock);
    EXPECT_FALSE(game.slots.Sync().SyncEnabled) << "without a real cloud sync every request runs at once";
    EXPECT_FALSE(game.Run(game.slots.LoadAllMetaData()));
    EXPECT_FALSE(game.Run(game.slots.LoadLastUsedProfileSlot()));
    EXPECT_FALSE(game.slots.HasValidSlots());
    const auto& meta = *game.slots.Slots()[1]->MetaInfo;
    EXPECT_FALSE(meta.Valid);
    EXPECT_FALSE(meta.Name);
    EXPECT_EQ(meta.Logo, -1);
    EXPECT_EQ(meta.Level, -1);
    EXPECT_EQ(meta.PlayTime, Ticks(0));
    EXPECT_EQ(game.Run(game.slots.SaveCurrentProfileSlot()), R::ErrorUnknown);
    // Slots run from 0 to 2, so 3 and −1 are the first indexes outside on either side; both must
    // answer false.
    EXPECT_FALSE(game.slots.HasProfile(3));
    EXPECT_FALSE(game.slots.HasSlotCloudSync(-1));
    EXPECT_FALSE(game.slots.TryGetCloudFileNames(0, {SaveContext::Profile}));
    // Neither the loads nor the refused save may create a file.
    EXPECT_TRUE(folder.Names().empty());
}

// Compares whole files, so a change in key order, spelling or number format fails here. The key
// "Monney" and the second "IsCloudSave" belong to the expected bytes.
TEST_F(ProfileSlots, TheSummaryFileMatchesByteForByte) {
    Game game(folder.Path(), nullptr, clock);
    game.Start();
    game.Found(0, "Harbour Lines", 1500);
    EXPECT_EQ(folder.Read("Profile0Meta.save"),
              kBom + R"({"FileFormatVersion":0,"IsCloudSave":false,"Name":"Harbour Lines","Logo":2,"Avatar":1,"Progress":0.0,)"
                     R"("Level":3,"Monney":1500,"CreateTime":"0001-01-01T00:00:00","LastSaveTime":"2026-12-28T10:00:00+00:00",)"
                     R"("PlayTime":0.0,"PrimaryColor":{"R":1.0,"G":0.5,"B":0.0,"A":1.0},"SecondaryColor":null,"IsCloudSave":false})");
    EXPECT_EQ(folder.Read("Profile0.save"), kBom + R"({"FileFormatVersion":0,"CompanyName":"Harbour Lines","Money":1500})");
    EXPECT_EQ(folder.Read("AppData.save"), kBom + R"({"FileFormatVersion":0,"HasCloudSave":false,"LastUsedProfileSlot":0})");
    EXPECT_FALSE(folder.Exists("Profile0Session.save"));
    // Only the load at the end of Found() reports a session; the start without a profile and the
    // save report none.
    EXPECT_EQ(game.reports.sessions, std::vector<int>{0});
}

TEST_F(ProfileSlots, ACompanySurvivesARestart) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Start();
    game->Found(1, "Quenwick Transit", 2000);
    // The second save must win: 2500 is expected after the restart, both in the company and in the
    // summary, not the 2000 it was founded with.
    game->company.money = 2500;
    EXPECT_EQ(game->Run(game->slots.SaveCurrentProfileSlot()), R::Sucess);
    game = Restart(game);
    EXPECT_EQ(game->slots.LastUsedProfileSlot, 1);
    EXPECT_TRUE(game->slots.HasCurrentSlotLoaded());
    EXPECT_EQ(game->company.name, "Quenwick Transit");
    EXPECT_EQ(game->company.money, 2500);
    EXPECT_EQ(game->slots.Slots()[1]->MetaInfo->Money, 2500);
    EXPECT_EQ(game->slots.ValidSlotCount(), 1);
}

TEST_F(ProfileSlots, AFailedLoadResetsAndLeavesNoCurrentSlot) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Found(2, "Gone", 100);
    // The file and its copy 1 are both removed, so nothing is left to load while the summary still
    // promises a company. std::filesystem::remove just returns false if a file is not there.
    std::filesystem::remove(folder.File("Profile2.save"));
    std::filesystem::remove(folder.File("Profile2.1.save"));
    const int errorsBefore = Engine::Log::ErrorCount();
    EXPECT_FALSE(game->Run(game->slots.LoadSlot(2)));
    EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1) << "a company whose files vanished is an error";
    EXPECT_EQ(game->slots.LastUsedProfileSlot, -1);
    // The 500 is HandleLoad's default, so the company's own 100 was replaced and not merely left
    // in memory.
    EXPECT_EQ(game->company.money, 500) << "defaults";
}

// Here the remembered slot never had a company, which is an ordinary state. The test above, where
// a founded company has vanished, has to log an error; this one must not.
TEST_F(ProfileSlots, ARememberedSlotWithoutACompanyStartsWithNoneAndNoError) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Start();
    game->Found(0, "Harbour Lines", 1500);
    // A second company is begun in slot 1, and something saves the device's data (a setting) before it is founded.
    game->slots.MakeSlotValid(1);
    // MakeSlotValid(1) has already made slot 1 the current one, so this save writes 1 as the last
    // used slot although no Profile1 file exists.
    EXPECT_EQ(game->Run(game->saves->SaveAsync(SaveContext::AppData, -1)), R::Sucess);
    // The count starts again here, so errors from the founding cannot hide those of the restart.
    Engine::Log::ResetErrorCount();
    game = Restart(game);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    EXPECT_EQ(game->slots.LastUsedProfileSlot, -1);
    EXPECT_FALSE(game->slots.HasCurrentSlotLoaded());
    EXPECT_TRUE(game->slots.HasProfile(0)) << "the first company is still there to choose";
}

// Two ways lead to a slot without a profile: creation that was given up, and deletion. In both, a
// later save must be refused, or an empty or deleted company would appear on disk.
TEST_F(ProfileSlots, ASlotWithoutProfileIsNeverSaved) {
    Game game(folder.Path(), nullptr, clock);
    game.slots.MakeSlotValid(0);
    // MakeSlotValid() counts at once, before anything is saved; the reset below takes that back
    // but leaves slot 0 as the last used one.
    EXPECT_EQ(game.slots.ValidSlotCount(), 1);
    game.Run(game.slots.ResetCurrentProfileSlot());  // company creation left without founding
    EXPECT_EQ(game.slots.LastUsedProfileSlot, 0);
    EXPECT_EQ(game.Run(game.slots.SaveCurrentProfileSlot()), R::ErrorUnknown);
    EXPECT_TRUE(folder.Names().empty());

    game.Found(0, "Deleted", 10);
    game.Run(game.slots.DeleteSlot(0));
    EXPECT_EQ(game.Run(game.slots.SaveCurrentProfileSlot()), R::ErrorUnknown);
    for (const std::string& name : folder.Names()) {
        EXPECT_TRUE(name.starts_with("AppData")) << "only the device's note of the last slot stays, not " << name;
    }
}

// Found() is not used because it ends with a load. The remembered slot must come from the save
// alone.
TEST_F(ProfileSlots, ANewCompanyIsTheOneLoadedAtTheNextStart) {
    {
        Game game(folder.Path(), nullptr, clock);
        game.slots.MakeSlotValid(1);  // company creation: saved, never loaded
        game.Run(game.slots.ResetCurrentProfileSlot());
        game.slots.MakeCurrentSlotValid();
        game.company.name = "Kestrel";
        // The inner block ends here, so the first game is destroyed before the next one opens the
        // folder.
        EXPECT_EQ(game.Run(game.slots.SaveCurrentProfileSlot()), R::Sucess);
    }
    Game next(folder.Path(), nullptr, clock);
    next.Start();
    EXPECT_EQ(next.slots.LastUsedProfileSlot, 1);
    EXPECT_EQ(next.company.name, "Kestrel");
}

TEST_F(ProfileSlots, DeletingAnotherSlotKeepsTheLoadedCompany) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Found(1, "Other", 111);
    // Founding slot 0 last makes it the loaded one; slot 1 is then deleted as the other slot.
    game->Found(0, "Mine", 999);
    game->Run(game->slots.DeleteSlot(1));
    EXPECT_EQ(game->company.name, "Mine");
    EXPECT_FALSE(game->slots.HasProfile(1));
    EXPECT_TRUE(game->slots.HasProfile(0));
    EXPECT_EQ(game->Run(game->slots.SaveCurrentProfileSlot()), R::Sucess);
    EXPECT_EQ(game->reports.deletes, std::vector<int>{1});
    // The prefix covers the profile, its summary and the kept copies alike, so no trace of slot 1
    // may remain.
    for (const auto& name : folder.Names()) {
        EXPECT_FALSE(name.starts_with("Profile1")) << name;
    }
    game = Restart(game);
    EXPECT_EQ(game->company.name, "Mine");
    EXPECT_EQ(game->company.money, 999);
}

// Play time is kept per slot: it starts at zero for a new company, comes back with a load, and
// grows only while the game is in front.
TEST_F(ProfileSlots, PlayTimeBelongsToTheLoadedProfile) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Found(0, "A", 1);
    clock.now += 3725s;
    game->Run(game->slots.SaveCurrentProfileSlot());
    // 3725 s are 3600 + 120 + 5, shown as 1:02:05.
    EXPECT_EQ(FormatPlayTime(game->slots.Slots()[0]->MetaInfo->PlayTime), "1:02:05");
    game->Found(1, "B", 2);  // a new company starts from zero
    clock.now += 100s;
    game->Run(game->slots.SaveCurrentProfileSlot());
    EXPECT_EQ(game->slots.Slots()[1]->MetaInfo->PlayTime, Ticks(100s));
    EXPECT_EQ(game->slots.Slots()[0]->MetaInfo->PlayTime, Ticks(3725s)) << "slot 0 keeps its own play time";

    game = Restart(game);  // loads slot 1
    EXPECT_EQ(game->playTime->PlayTime(), Ticks(100s));
    // Slot 1's 100 s must be replaced by slot 0's 3725 s, not added to them.
    EXPECT_TRUE(game->Run(game->slots.LoadSlot(0)));
    EXPECT_EQ(game->playTime->PlayTime(), Ticks(3725s));
    Engine::App::SetPaused(true);
    clock.now += 300s;  // in the background: not counted
    Engine::App::SetPaused(false);
    clock.now += 3s;
    Engine::App::SetFocus(false);
    clock.now += 60s;  // another window has the focus: not counted
    Engine::App::SetFocus(true);
    clock.now += 2s;
    game->Run(game->slots.SaveCurrentProfileSlot());
    // Only the 3 s and 2 s in front count: 3725 + 5 = 3730. The 300 s paused and 60 s without
    // focus are left out.
    EXPECT_NE(folder.Read("Profile0Meta.save").find(R"("PlayTime":3730.0)"), std::string::npos);
    // Hours run on past 24 and are not turned into days.
    EXPECT_EQ(FormatPlayTime(Ticks(25h)), "25:00:00") << "a whole day is never dropped";
}

// The first request to quit is turned down while a save is under way, and the game closes by
// itself once the files are written. No save is called here, so the 600 s can reach the file only
// through quitting.
TEST_F(ProfileSlots, ClosingTheGameKeepsTheTimePlayedSinceTheLastSave) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Found(0, "A", 1);
    clock.now += 600s;
    EXPECT_FALSE(Engine::App::RequestQuit()) << "the quit waits for the files";
    // Frames must go on after the refusal, as the save finishes in them; 200 frames are 10 s of
    // game time at most.
    for (int i = 0; i < 200 && !Engine::App::IsQuitting(); ++i) {
        Engine::MainThread::WaitForWork(30.0);
        game->world.Tick(0.05f);
    }
    ASSERT_TRUE(Engine::App::IsQuitting()) << "once they are written, the game closes";
    EXPECT_NE(folder.Read("Profile0Meta.save").find(R"("PlayTime":600.0)"), std::string::npos);
    game = Restart(game);
    EXPECT_EQ(game->slots.CurrentMetaInfo()->PlayTime, Ticks(600s));
    EXPECT_EQ(game->company.name, "A");
}

// Covers two saves the player does not ask for: one when the game is paused and one at each
// interval while playing.
TEST_F(ProfileSlots, TheBackgroundAndAFewMinutesOfPlaySaveTheCompany) {
    auto game = std::make_unique<Game>(folder.Path(), nullptr, clock);
    game->Found(0, "A", 1);
    const auto savedPlayTime = [this] {
        auto file = folder.Read("Profile0Meta.save");
        auto at = file.find(R"("PlayTime":)");
        // The key with its quotes and colon is 11 characters long; what follows up to the comma is
        // the value, such as 120.0.
        return at == std::string::npos ? std::string() : file.substr(at + 11, file.find(',', at) - at - 11);
    };
    clock.now += 120s;
    Engine::App::SetPaused(true);
    game->Run(game->slots.SaveCurrentProfileSlot());  // waits for the save that the pause started
    EXPECT_EQ(savedPlayTime(), "120.0");
    Engine::App::SetPaused(false);

    clock.now += 60s;
    game->keeper->saveInterval = 1.0f;
    game->maySave = false;  // a company being founded is not kept
    const auto frames = [&game](int count) {
        for (int i = 0; i < count; ++i) {
            Engine::MainThread::WaitForWork(30.0);
            // Twenty frames of 0.6 s make 12 s, so an interval of 1 s comes due several times.
            // Play time follows `clock.now` and not these frames, which keeps the expected 180.0
            // exact.
            game->world.Tick(0.6f);
        }
    };
    frames(20);
    // Still 120.0 although the interval has passed: `maySave` blocks the save but does not lose
    // the 60 s, which arrive once it is true again.
    EXPECT_EQ(savedPlayTime(), "120.0");
    game->maySave = true;
    frames(20);
    EXPECT_EQ(savedPlayTime(), "180.0") << "the interval saves what was played";
}

// Drive time runs from Start to the latest ending event. Clear does not set it, and the later
// Complited measures from the same Start: 240 + 60 = 300.
TEST_F(ProfileSlots, DriveTimeCountsFromStartToEnd) {
    Game game(folder.Path(), nullptr, clock);
    IGameplay& module = *game.playTime;
    module.HandleGameplayEvent(GameplayEvent::Start, {}, nullptr);
    clock.now += 240s;
    module.HandleGameplayEvent(GameplayEvent::Canceled, {}, nullptr);
    EXPECT_EQ(game.playTime->DriveTime(), Ticks(240s));
    clock.now += 60s;
    module.HandleGameplayEvent(GameplayEvent::Clear, {}, nullptr);
    EXPECT_EQ(game.playTime->DriveTime(), Ticks(240s)) << "leaving the drive ends nothing";
    module.HandleGameplayEvent(GameplayEvent::Complited, {}, nullptr);
    EXPECT_EQ(game.playTime->DriveTime(), Ticks(300s));
}

// The summary is written by hand with few keys and with lower-case colour names. It must still
// count as valid, with defaults for the rest.
TEST_F(ProfileSlots, ASummaryWithoutOptionalKeysReadsAndWritesThemBack) {
    folder.Write("Profile0Meta.save",
                 kBom + R"({"FileFormatVersion":0,"Name":"Old","PlayTime":3725.0,"PrimaryColor":{"r":1,"g":0,"b":0,"a":1}})");
    Game game(folder.Path(), nullptr, clock);
    game.Run(game.slots.LoadAllMetaData());
    auto meta = game.slots.Slots()[0]->MetaInfo;
    ASSERT_TRUE(meta->Valid);
    EXPECT_EQ(meta->Progress, 0);
    EXPECT_EQ(meta->CreateTime, DateTime());
    EXPECT_EQ(meta->PlayTime, Ticks(3725s));
    EXPECT_EQ(meta->PrimaryColor, SerializableColor(1, 0, 0, 1));
    EXPECT_EQ(meta->SecondaryColor, SerializableColor()) << "a missing colour reads as (0, 0, 0, 0)";
}

// Adds a folder as the cloud. It outlives each Game, so a restarted game or a second device finds
// the same saved games.
class CloudSlots : public ProfileSlots {
protected:
    std::shared_ptr<LocalFolderSavedGames> MakeCloud() { return std::make_shared<LocalFolderSavedGames>(cloudFolder.Path()); }
    TempFolder cloudFolder;
};

TEST_F(CloudSlots, ACloudProfileMovesToANewDevice) {
    auto cloud = MakeCloud();
    auto game = std::make_unique<Game>(folder.Path(), cloud, clock);
    game->Start();
    EXPECT_TRUE(game->slots.Sync().SyncEnabled);
    game->Found(0, "Travelling Co", 4200);
    // The flag belongs to the current profile, so it is set after founding. The save that follows
    // is the one that carries both files to the cloud.
    CloudSyncManager::SetCurrentProfileHasCloudSync(true);
    EXPECT_EQ(game->Run(game->slots.SaveCurrentProfileSlot()), R::Sucess);
    EXPECT_EQ(cloudFolder.Names(), (std::vector<std::string>{"Profile0.save", "Profile0Meta.save"}));
    EXPECT_EQ(cloud->lastDescription, "Travelling Co");
    game.reset();

    // Restart() would keep the local folder; a new device needs an empty one with the same cloud.
    TempFolder newDevice;
    Engine::ResetGlobals();
    auto other = std::make_unique<Game>(newDevice.Path(), cloud, clock);
    other->Start();
    // At this point only the start has run, so the company is known from its summary in the cloud.
    // The load below brings the profile itself.
    ASSERT_TRUE(other->slots.HasProfile(0));
    EXPECT_TRUE(other->slots.HasSlotCloudSync(0));
    EXPECT_TRUE(other->Run(other->slots.LoadSlot(0)));
    EXPECT_EQ(other->company.name, "Travelling Co");
    EXPECT_TRUE(CloudSyncManager::CurrentProfileHasCloudSave());
}

// The cloud keeps its old pair of files, with the flag on and 100 in money, while the local files
// move on. A restart reads that old summary and must not switch the option back on or replace the
// 900.
TEST_F(CloudSlots, SwitchingTheCloudOffIsNotUndoneByTheOldCloudSummary) {
    auto cloud = MakeCloud();
    auto game = std::make_unique<Game>(folder.Path(), cloud, clock);
    game->Found(0, "Cloudy", 100);
    CloudSyncManager::SetCurrentProfileHasCloudSync(true);
    game->Run(game->slots.SaveCurrentProfileSlot());
    CloudSyncManager::SetCurrentProfileHasCloudSync(false);  // the option switched off
    game->company.money = 900;
    game->Run(game->slots.SaveCurrentProfileSlot());
    // Switching the option off does not remove the cloud's copy, so one still counts as present.
    EXPECT_TRUE(CloudSyncManager::AnyProfileHasCloudSave());

    game = Restart(game, cloud);
    EXPECT_FALSE(game->slots.HasSlotCloudSync(0));
    EXPECT_EQ(game->company.money, 900) << "the newer local profile was kept";
}

TEST_F(CloudSlots, APullKeepsTheLocalFileItReplaces) {
    auto cloud = MakeCloud();
    auto game = std::make_unique<Game>(folder.Path(), cloud, clock);
    game->Found(0, "Kept", 100);
    CloudSyncManager::SetCurrentProfileHasCloudSync(true);
    game->Run(game->slots.SaveCurrentProfileSlot());
    // From here the cloud stays at 100 while the local file reaches 777. The load then prefers the
    // cloud copy and moves the local file aside.
    cloud->failing = {SavedGamesCall::Commit};
    game->company.money = 777;  // saved while the cloud refused it
    EXPECT_EQ(game->Run(game->slots.SaveCurrentProfileSlot()), R::Sucess) << "cloud failures never fail a slot operation";
    cloud->failing.clear();
    EXPECT_TRUE(game->Run(game->slots.LoadSlot(0)));
    EXPECT_EQ(game->company.money, 100) << "the cloud copy was loaded";
    EXPECT_NE(folder.Read("Profile0.1.save").find(R"("Money":777)"), std::string::npos) << "the local progress survives as copy 1";
}

// Uses the cloud sync directly, because slot operations succeed even when the cloud fails and
// would hide these results.
TEST_F(CloudSlots, CloudOperationsReportFailedFiles) {
    auto cloud = MakeCloud();
    Game game(folder.Path(), cloud, clock);
    GooglePlayCloudSync sync(cloud);
    folder.Write("Profile0.save", kBom + "{}");
    std::vector<std::string> files{folder.File("Profile0.save"), folder.File("Missing.save")};
    EXPECT_EQ(game.Run(sync.Push(std::nullopt, files)), CloudSyncResult::Sucess) << "a missing local file is skipped";
    EXPECT_EQ(cloudFolder.Names(), std::vector<std::string>{"Profile0.save"});
    // Missing.save has no content in the cloud, so the pull succeeds without creating an empty
    // local file.
    EXPECT_EQ(game.Run(sync.Pull(files)), CloudSyncResult::Sucess) << "an empty saved game changes nothing";
    EXPECT_FALSE(folder.Exists("Missing.save"));
    cloud->failing = {SavedGamesCall::Read};
    EXPECT_EQ(game.Run(sync.Pull(files)), CloudSyncResult::ErrorUnknown);
    // Open saved games are reused; a new sync has to open them and is refused.
    cloud->failing = {SavedGamesCall::Open};
    // `sync` holds its games open and would not notice that opening fails, hence the fresh object.
    // Each of its operations has to open a game first, so all three fail.
    GooglePlayCloudSync refused(cloud);
    EXPECT_EQ(game.Run(refused.Pull(files)), CloudSyncResult::ErrorUnknown);
    EXPECT_EQ(game.Run(refused.Push(std::nullopt, files)), CloudSyncResult::ErrorUnknown);
    EXPECT_EQ(game.Run(refused.DeleteSlot(files)), CloudSyncResult::ErrorUnknown);
    cloud->failing.clear();
    EXPECT_EQ(game.Run(sync.DeleteSlot(files)), CloudSyncResult::Sucess);
    game.Run(Engine::Delay(0.2));
    EXPECT_TRUE(cloudFolder.Names().empty());
}

// Being refused and being offline are different cases. A refresh that ran and got nothing clears
// the flags, while one that cannot run leaves them as they are.
TEST_F(CloudSlots, ARefreshThatPullsNothingClearsTheFlags) {
    auto cloud = MakeCloud();
    Game game(folder.Path(), cloud, clock);
    CloudSyncManager::SetCurrentProfileHasCloudSync(true);
    cloud->failing = {SavedGamesCall::Open};
    game.Run(game.slots.UpdateCloudMetaData());
    EXPECT_FALSE(CloudSyncManager::AnyProfileHasCloudSave());
    game.online = false;
    CloudSyncManager::SetCurrentProfileHasCloudSync(true);
    // Offline, the task is already done when it is returned, so no frames are run here.
    EXPECT_TRUE(game.slots.UpdateCloudMetaData().IsDone());
    EXPECT_TRUE(CloudSyncManager::CurrentProfileHasCloudSave());
}

}  // namespace
}  // namespace Taviq::Kelvor
