// The platform variants and the loading optimizer's choice of scenes to keep.

#include <gtest/gtest.h>

#include "app/platform/LoadingOptimizer.h"
#include "app/platform/PlatformHelper.h"
#include "app/platform/PlatformSystem.h"
#include "app/platform/Platforms.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "persistence/GooglePlayCloudSync.h"
#include "persistence/NullStorage.h"
#include "persistence/TestSupport.h"
#include "services/AnalyticsSystem.h"
#include "services/AuthSystem.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"

namespace {

using namespace Taviq::Kelvor;

/// Saves and the online services' stand-ins go to a folder of the test's own while it lives.
class TestHome {
public:
    // Both members already exist when this body runs, so the folder has its path by the time the
    // variable is pointed at it.
    TestHome() {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv changes the same variable.
        if (const char* saved = std::getenv("XDG_DATA_HOME")) {
            before = saved;
        }
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        Engine::ResetGlobals();  // the save folder is looked up afresh
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    // The body runs before the members are destroyed, so the variable has stopped naming the
    // folder by the time the folder object goes.
    ~TestHome() {
        Engine::ResetGlobals();
        before ? setenv("XDG_DATA_HOME", before->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    }
    Taviq::Kelvor::Testing::TempFolder folder;

private:
    // Empty means the variable was not set at all, and the destructor then unsets it; a variable
    // that was set to an empty text is still put back as set.
    std::optional<std::string> before;
};

TEST(Platforms, TheFallBackHandsOutAFreshNullServiceOnEveryReadAndTheDesktopIsChosenByDefault) {
    TestHome home;
    FallBackPlatform fallBack;
    // Both results live until the comparison ends, so a reused address cannot make two fresh
    // services look like one.
    EXPECT_NE(fallBack.StorageSystem(), fallBack.StorageSystem());
    EXPECT_NE(fallBack.AnalyticsSystem(), fallBack.AnalyticsSystem());
    EXPECT_NE(fallBack.AuthSystem(), fallBack.AuthSystem());
    EXPECT_FALSE(fallBack.HasPrivacyPolicy());

    PlatformOverride settings;
    // The raw pointer is only compared with null inside the expression that keeps the located
    // platform alive; it must not be stored from here.
    EXPECT_NE(dynamic_cast<WindowsPlatform*>(PlatformSystem::Locate("", settings).get()), nullptr);
    EXPECT_NE(dynamic_cast<WindowsPlatform*>(PlatformSystem::Locate("desktop", settings).get()), nullptr);
    // An unknown name gives null and does not fall back to the default, so a caller has to check
    // the result.
    EXPECT_EQ(PlatformSystem::Locate("Phone", settings), nullptr);
    // Both settings are filled in while OverrideActive is still false: the editor already hands
    // out null storage in that state, but does not report cloud sync.
    settings.NullStorage = true;
    settings.HasCloudSync = true;
    auto editor = PlatformSystem::Locate("editor", settings);
    EXPECT_FALSE(editor->HasCloudSync()) << "an override that is not active gives nothing";
    EXPECT_NE(std::dynamic_pointer_cast<NullStorageSystem>(editor->StorageSystem()), nullptr);
    settings.OverrideActive = true;
    // The platform is located anew after the settings change, so nothing here depends on whether
    // an existing one notices it.
    EXPECT_TRUE(PlatformSystem::Locate("editor", settings)->HasCloudSync());

    EXPECT_EQ(PlatformHelper::CurrentPlatform, PlatformHelper::Platform::PC);
    // 1 | 2 makes the mask 3, which need not be a named enumerator; the check passes because the
    // current platform is part of it.
    EXPECT_TRUE(PlatformHelper::IsCurrentPlatformInMask(static_cast<PlatformHelper::Platform>(1 | 2)));
    EXPECT_FALSE(PlatformHelper::IsCurrentPlatformInMask(PlatformHelper::Platform::Android));
}

TEST(Platforms, ThePhoneSignsInWithItsGamesServiceAndHasNoRemoteDatabaseBeforeItsServicesStart) {
    TestHome home;
    {
        // The inner block destroys the phone while the test's folder and environment variable are
        // still in place.
        AndroidPlatform phone;
        EXPECT_NE(std::dynamic_pointer_cast<GooglePlayCloudSync>(phone.CloudSync()), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<EngineSocialAuthSystem>(phone.AuthSystem()), nullptr);
        EXPECT_NE(ISocialPlatform::Active(), nullptr) << "the games service is the active social platform";
        EXPECT_FALSE(phone.RemoteDatabase()) << "made only once the services have started";
        EXPECT_TRUE(phone.RemoteConfig());
        // The path starts at the test's own folder because TestHome had set the variable and reset
        // the globals before the phone was made.
        EXPECT_EQ(PlatformBase::StandInFolder(), std::filesystem::path(home.folder.Path()) / "kelvor" / "remote");
    }
}

class Optimizer : public ::testing::Test {
protected:
    // The world comes first because the loader is built on a reference to it.
    void SetUp() override {
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        // "mainterrain" differs from "MainTerrain" only in case, so a lookup that ignored case
        // would be caught.
        for (const char* name : {"MainTerrain", "DistrictHarbor", "BusGarage", "mainterrain", "Other"}) {
            // The scenes are built empty, since the optimizer's answer is tested against their
            // names alone.
            Engine::Assets::RegisterScene(name, [](Engine::Scene&) {});
        }
    }
    void TearDown() override {
        // The loader goes before the world it was built on, the reverse of SetUp.
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    // Ticks the world at most ten times, about a sixth of a second of game time, and stops as soon
    // as the load is done. A load that needs longer comes back unfinished, without a failure here.
    Engine::AssetHandle<Engine::Scene> Loaded(const char* name) {
        auto handle = Engine::Assets::LoadScene(name);
        for (int i = 0; i < 10 && !handle.IsDone(); ++i) {
            world->Tick(1.0f / 60.0f);
        }
        return handle;
    }
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
};

TEST_F(Optimizer, KeepsScenesByTheirExactNamesAndNothingByDefault) {
    GenericLoadingOptimizer none;
    GenericLoadingOptimizer maps(true);
    struct Case {
        const char* scene;
        bool keptWithMaps;
    };
    // Each scene is asked of both optimizers: the one without flags keeps none of them, while the
    // one with the first flag keeps the two maps and refuses the garage, the lower-case name and
    // the unrelated scene.
    for (auto [scene, kept] : {Case{"MainTerrain", true}, Case{"DistrictHarbor", true}, Case{"BusGarage", false},
                               Case{"mainterrain", false}, Case{"Other", false}}) {
        auto handle = Loaded(scene);
        EXPECT_FALSE(none.Preserve(handle)) << scene;
        EXPECT_EQ(maps.Preserve(handle), kept) << scene;
    }
    // Only the third flag is on, and the handle was never given a scene, so there is no name to
    // match.
    GenericLoadingOptimizer others(false, false, true);
    EXPECT_TRUE(others.Preserve(Engine::AssetHandle<Engine::Scene>())) << "an empty handle counts as other";
}

}  // namespace
