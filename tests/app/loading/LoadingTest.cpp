// The loading progress and the loading manager's scene bookkeeping.

#include <gtest/gtest.h>

#include "app/loading/LoadingAwareCamera.h"
#include "app/loading/LoadingManager.h"
#include "app/loading/LoadingProgress.h"
#include "app/loading/LoadingScreen.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "roadnet/CellStreamingManager.h"

namespace {

using namespace Taviq::Kelvor;

TEST(LoadingProgress, NeverFallsDuringOneLoadingAndReachesOneOnlyAtTheEnd) {
    LoadingProgress progress;
    progress.BeginLoad();
    progress.CountTodo(3);
    progress.LimitUpTo(0.3f);
    progress.CountDone(1);
    progress.UpdateProgress();
    EXPECT_FLOAT_EQ(progress.Progress(), 0.1f);  // 1 of 3 counted steps, within 0.3
    progress.LimitUpTo(0.8f);
    // The total is now 8 with 1 done, and 0.8 / 8 is 0.1, just the value reached before. Without
    // the floor any further step added to the total would pull the shown progress back.
    progress.CountTodo(5);  // more work raises the total but the value keeps its floor
    progress.UpdateProgress();
    EXPECT_FLOAT_EQ(progress.Progress(), std::max(0.1f, 0.8f / 8.0f));
    float before = progress.Progress();
    progress.LimitUpTo(1.0f);
    // Now 8 of 8 steps are done under a limit of 1, yet the test asks only that the value has not
    // fallen and is not above 1. The exact 1 is demanded after EndLoad.
    progress.CountDone(7);
    progress.UpdateProgress();
    EXPECT_GE(progress.Progress(), before);
    EXPECT_LE(progress.Progress(), 1.0f);
    progress.EndLoad();
    EXPECT_FLOAT_EQ(progress.Progress(), 1.0f);
    EXPECT_FALSE(progress.UpdateProgress()) << "finished stays finished";
}

class LoadingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error count is global, and a test below reads it as an absolute number, so it has to
        // start from zero.
        Engine::Log::ResetErrorCount();
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        Engine::Assets::RegisterScene("Good", [](Engine::Scene& scene) { scene.CreateObject("Thing"); });
        Engine::Object& object = world->PersistentScene().CreateObject("LoadingManager");
        manager = Engine::Ref<LoadingManager>(object.AddComponent<LoadingManager>());
        // The state's object is created inactive. The tests use the component for its list of
        // scenes only and hand it to the manager themselves.
        Engine::Object& stateObject = world->PersistentScene().CreateObject("State", false);
        state = Engine::Ref<StateMainMenu>(stateObject.AddComponent<StateMainMenu>());
    }
    void TearDown() override {
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    // Ticks until the routine ends, for at most 100 frames, so a routine that hangs fails the test
    // instead of blocking the run. The ASSERT leaves only this helper; the calling test goes on
    // after a failure here.
    void RunUntil(const Engine::RoutineHandle& routine) {
        for (int i = 0; i < 100 && routine.IsRunning(); ++i) {
            world->Tick(1.0f / 60.0f);
        }
        ASSERT_FALSE(routine.IsRunning());
    }

    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::Ref<LoadingManager> manager;
    Engine::Ref<StateMainMenu> state;
};

TEST_F(LoadingManagerTest, AFailedSceneIsLoggedAndForgottenSoTheNextLoadingTriesAgain) {
    // "Missing" is not registered yet, so its load fails while "Good" beside it succeeds. One bad
    // scene must not stop the others or the routine itself.
    state->scenes = {"Good", "Missing"};
    RunUntil(manager->LoadState(state.Get(), nullptr));
    EXPECT_TRUE(manager->LoadedScenes().contains("Good"));
    EXPECT_FALSE(manager->LoadedScenes().contains("Missing"));
    EXPECT_GE(Engine::Log::ErrorCount(), 1);

    // The scene exists from now on. Had the failed load stayed in the bookkeeping, the second
    // LoadState would take it for loaded and never ask for it again.
    Engine::Assets::RegisterScene("Missing", [](Engine::Scene&) {});
    RunUntil(manager->LoadState(state.Get(), nullptr));
    EXPECT_TRUE(manager->LoadedScenes().contains("Missing")) << "the load is tried again";
    EXPECT_TRUE(world->FindScene("Missing"));
}

TEST_F(LoadingManagerTest, ASceneListedByTheNextStateStaysAndTheOthersAreUnloaded) {
    Engine::Assets::RegisterScene("Other", [](Engine::Scene&) {});
    state->scenes = {"Good", "Other"};
    RunUntil(manager->LoadState(state.Get(), nullptr));
    Engine::Object& nextObject = world->PersistentScene().CreateObject("Next", false);
    auto& next = nextObject.AddComponent<StateRouteSelection>();
    next.scenes = {"Good"};
    // The next state is passed so that the manager can compare the lists: "Good" is in both and
    // stays, "Other" is only in the old one and goes.
    RunUntil(manager->UnloadState(state.Get(), &next));
    // One more frame is given to the unloading before the world is searched for the scene.
    world->Tick(1.0f / 60.0f);
    EXPECT_TRUE(manager->LoadedScenes().contains("Good"));
    EXPECT_FALSE(manager->LoadedScenes().contains("Other"));
    EXPECT_FALSE(world->FindScene("Other"));
    EXPECT_TRUE(world->FindScene("Good"));
}

TEST_F(LoadingManagerTest, TheStreamingWaitLastsWhileTheCellsAreFrozenAndEndsOnceTheySettle) {
    // Every cell of the 2 by 2 grid gets an empty scene, so any cell that streams in can be loaded
    // and the cells are able to settle.
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            Engine::Assets::RegisterScene(CellStreamingManager::CellScene::AddressOf(x, y), [](Engine::Scene&) {});
        }
    }
    auto& cells = world->PersistentScene().CreateObject("CellStreaming").AddComponent<CellStreamingManager>();
    cells.ApplyGrid(2, 2, 100.0f, 1);
    // The freeze is static and not tied to this manager, so it would outlast the object. It is
    // switched on and off in pairs here, and the test ends with it lifted.
    CellStreamingManager::SetSupsendCellUpdates(true);
    world->Tick(1.0f / 60.0f);
    ASSERT_FALSE(CellStreamingManager::IsStable()) << "frozen cells are not settled";
    Engine::Object& eye = world->PersistentScene().CreateObject("Eye");
    eye.GetTransform().SetPosition({150.0f, 2.0f, 50.0f});
    eye.AddComponent<Engine::Camera>().isMain = true;

    // A limit of 0 means no limit, not "give up at once". The 30 frames that follow are half a
    // second, as long as the limit used further down, and the wait is still running after them.
    auto wait = manager->StartRoutine(StateLoading::WaitForPendingStreaming(0.0f));
    for (int i = 0; i < 30; ++i) {
        world->Tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(wait.IsRunning()) << "no limit: it waits as long as the cells are frozen";
    // While it runs, the wait puts the main camera's position in as the place to stream round. It
    // must take this back however it ends, or the cells would stay tied to that spot; both endings
    // are checked.
    ASSERT_TRUE(CellStreamingManager::OverridePos());
    EXPECT_FLOAT_EQ(CellStreamingManager::OverridePos()->x, 150.0f) << "the cells stream round the camera meanwhile";

    CellStreamingManager::SetSupsendCellUpdates(false);
    RunUntil(wait);
    EXPECT_TRUE(CellStreamingManager::IsStable());
    EXPECT_FALSE(CellStreamingManager::OverridePos());

    // With a limit it gives up, and lets the cells follow the camera again.
    CellStreamingManager::SetSupsendCellUpdates(true);
    world->Tick(1.0f / 60.0f);
    // Half a second is about 30 frames, well within the 100 that RunUntil allows. The cells are
    // still frozen when the wait returns, so its end does not mean that they are stable.
    RunUntil(manager->StartRoutine(StateLoading::WaitForPendingStreaming(0.5f)));
    EXPECT_FALSE(CellStreamingManager::IsStable());
    EXPECT_FALSE(CellStreamingManager::OverridePos());
    CellStreamingManager::SetSupsendCellUpdates(false);
}

class LoadingScreenTest : public LoadingManagerTest {
protected:
    void SetUp() override {
        // The base has to run first, since the world in which the objects below are created is
        // made there.
        LoadingManagerTest::SetUp();
        Engine::Object& eye = world->PersistentScene().CreateObject("Camera");
        camera = Engine::Ref<Engine::Camera>(eye.AddComponent<Engine::Camera>());
        camera->isMain = true;
        // Starts inactive, the state to which Hide is expected to return it.
        Engine::Object& object = world->PersistentScene().CreateObject("LoadingScreen", false);
        screen = Engine::Ref<LoadingScreen>(object.AddComponent<LoadingScreen>());
        screen->loadingContainer = Engine::Ref<Engine::CanvasGroup>(object.AddChild("Content").AddComponent<Engine::CanvasGroup>());
        screen->fadeContainer = Engine::Ref<Engine::CanvasGroup>(object.AddChild("Cover").AddComponent<Engine::CanvasGroup>());
        // Six frames at 60 per second, short enough for several fades in a row within RunUntil's
        // limit.
        screen->fadeTime = 0.1f;
    }
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<LoadingScreen> screen;
};

TEST_F(LoadingScreenTest, AFadeOnlyShowingCoversWithoutContentAndSwitchesTheMainCameraOffUntilHidden) {
    screen->useFadeContainer = true;
    // The argument asks for the fade alone: the cover stays opaque and the content stays at 0. The
    // camera can be off meanwhile because the cover hides everything, and Hide has to switch it on
    // again.
    RunUntil(screen->Show(true));
    EXPECT_FLOAT_EQ(screen->fadeContainer->alpha, 1.0f);
    EXPECT_FLOAT_EQ(screen->loadingContainer->alpha, 0.0f);
    EXPECT_FALSE(camera->Enabled());
    RunUntil(screen->Hide());
    EXPECT_FLOAT_EQ(screen->fadeContainer->alpha, 0.0f);
    EXPECT_FALSE(screen->Owner().ActiveSelf());
    EXPECT_TRUE(camera->Enabled());
}

TEST_F(LoadingScreenTest, WithContentTheCoverClearsOverItAndWithNoFadeModeNothingWaits) {
    screen->useFadeContainer = true;
    RunUntil(screen->Show(false));
    // With content the cover ends transparent, otherwise it would hide the loading display that
    // has just been shown.
    EXPECT_FLOAT_EQ(screen->fadeContainer->alpha, 0.0f);
    EXPECT_FLOAT_EQ(screen->loadingContainer->alpha, 1.0f);
    RunUntil(screen->Hide());

    screen->useFadeContainer = false;
    auto show = screen->Show(false);
    // Three frames are fewer than the six of a fade, so a routine that still waited for one would
    // be caught running here.
    for (int i = 0; i < 3 && show.IsRunning(); ++i) {
        world->Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(show.IsRunning()) << "no fade mode: nothing to wait for";
    EXPECT_FLOAT_EQ(screen->loadingContainer->alpha, 1.0f);
}

TEST_F(LoadingScreenTest, MarkedCamerasStayOffUntilTheFirstLoadingHasFinishedAndFollowEveryLaterOne) {
    // Camera and marker are added while the object is inactive and come alive together in
    // SetActive, as they would in a loaded scene.
    Engine::Object& eye = world->PersistentScene().CreateObject("SceneCamera", false);
    auto& sceneCamera = eye.AddComponent<Engine::Camera>();
    eye.AddComponent<LoadingAwareCamera>();
    eye.SetActive(true);
    EXPECT_FALSE(sceneCamera.Enabled()) << "a scene loaded before the first loading ends starts dark";
    // True means that the cameras may show, false that a loading is under way. The value is kept
    // for cameras that appear later, too, as the next test uses it.
    LoadingAwareCamera::SetCameraLoadingState(true);
    EXPECT_TRUE(sceneCamera.Enabled());
    LoadingAwareCamera::SetCameraLoadingState(false);
    EXPECT_FALSE(sceneCamera.Enabled());
    EXPECT_TRUE(camera->Enabled()) << "an unmarked camera is left alone";
}

TEST_F(LoadingScreenTest, TheHeldMainCameraIsTheGamesOwnBeforeAStandIn) {
    // Makes a main camera that carries the marker. The flags are set through the initialiser, so
    // they hold before LoadingAwareCamera is added to the object.
    auto marked = [&](const char* name, bool standIn) -> Engine::Camera& {
        Engine::Object& eye = world->PersistentScene().CreateObject(name);
        auto& held = eye.AddComponent<Engine::Camera>([&](Engine::Camera& c) {
            c.isMain = true;
            c.standIn = standIn;
        });
        eye.AddComponent<LoadingAwareCamera>();
        return held;
    };
    LoadingAwareCamera::SetCameraLoadingState(false);  // a loading under way
    // The fixture's own main camera does not count, as it carries no marker.
    EXPECT_FALSE(LoadingAwareCamera::HeldMainCamera());
    Engine::Camera& town = marked("CityStandIn", true);
    EXPECT_EQ(LoadingAwareCamera::HeldMainCamera().Get(), &town);
    Engine::Camera& yard = marked("DepotCamera", false);
    EXPECT_FALSE(yard.Enabled());
    EXPECT_EQ(LoadingAwareCamera::HeldMainCamera().Get(), &yard) << "the cells come in where the player will look";
    yard.Owner().SetActive(false);
    EXPECT_EQ(LoadingAwareCamera::HeldMainCamera().Get(), &town) << "a camera put away shows nothing";
}

}  // namespace
