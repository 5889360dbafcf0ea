// The registry without its content: a template service that cannot be made leaves its place empty, and start-up
// goes on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ApplicationManager.h"
#include "app/common/PauseManager.h"
#include "app/loading/LoadingManager.h"
#include "app/platform/LoadingOptimizer.h"
#include "app/platform/PlatformSystem.h"
#include "app/states/GameStateManager.h"
#include "career/UnlockManager.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "framework/binding/BindBase.h"
#include "input/DirectBind.h"
#include "input/PlayerInputManager.h"
#include "persistence/SaveManager.h"
#include "persistence/TestSupport.h"
#include "routes/BusStopManager.h"
#include "routes/RouteManager.h"
#include "routes/map/MarkerLinkManager.h"
#include "services/AdProvider.h"
#include "services/AnalyticsSystem.h"
#include "settings/SettingsManager.h"
#include "settings/audio/AudioManager.h"
#include "ui/UserActionManager.h"

namespace {

using namespace Taviq::Kelvor;

class Registry : public ::testing::Test {
protected:
    // A test that has already dropped the loader and the world can still end here, since resetting
    // an empty unique_ptr does nothing.
    void TearDown() override {
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    // Builds a registry and runs its start-up. It returns after at most 120 frames, about two
    // seconds of game time, whether or not start-up has finished, so a test that depends on the
    // end has to check IsStartUpDone itself. The returned reference is valid only as long as the
    // world.
    ApplicationManager& Start(const std::function<void(ApplicationManager&)>& configure = {}) {
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        // The root is created inactive so that the event system is in place and configure has set
        // the registry's fields before SetActive lets start-up begin. On an active root the
        // registry would start within AddComponent, before configure could run.
        Engine::Object& root = world->PersistentScene().CreateObject("ApplicationManager", false);
        root.AddComponent<Engine::EventSystem>();
        auto& registry = root.AddComponent<ApplicationManager>();
        if (configure) {
            configure(registry);
        }
        root.SetActive(true);
        for (int i = 0; i < 120 && !registry.IsStartUpDone(); ++i) {
            world->Tick(1.0f / 60.0f);
        }
        return registry;
    }
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
};

TEST_F(Registry, MissingTemplatesAreLoggedTheirPlacesStayEmptyAndStartUpCompletes) {
    // Two kinds of failure are set up here. This template exists but lacks the wanted component,
    // while PlatformSystem and GameStateManager have no template at all. The first gives the
    // "Failed to Get Target Component" message, the others "Failed to load".
    Engine::Assets::RegisterTemplate("LoadingManager", [](Engine::Object&) {});  // holds no loading manager
    ::Testing::LogCapture log;
    auto& registry = Start();
    EXPECT_TRUE(registry.IsStartUpDone());
    EXPECT_EQ(registry.Get<PlatformSystem>(), nullptr);
    EXPECT_EQ(registry.Get<LoadingManager>(), nullptr);
    EXPECT_EQ(registry.Get<GameStateManager>(), nullptr);
    EXPECT_NE(registry.Get<SaveManager>(), nullptr);
    EXPECT_NE(registry.Get<SettingsManager>(), nullptr);
    EXPECT_NE(registry.Get<PauseManager>(), nullptr);
    EXPECT_TRUE(registry.AnalyticsSystem()) << "without a platform the pass-throughs give null services";
    EXPECT_TRUE(registry.LoadingOptimizer());
    ASSERT_NE(registry.Get<AdSystem>(), nullptr);
    EXPECT_TRUE(registry.Get<AdSystem>()->Provider()) << "the ads hold the null provider of a missing platform";
    EXPECT_FALSE(registry.RemoteDatabase()) << "no platform, no remote database: a restore shows its download error";
    // Compares whole messages, not parts of them, so a count of 1 shows both the exact wording and
    // that the failure was reported just once.
    auto named = [&](const std::string& text) { return std::ranges::count(log.errors, text); };
    EXPECT_EQ(named("Failed to load PlatformSystem in ApplicationManager"), 1);
    EXPECT_EQ(named("Failed to Get Target Component type of LoadingManager after loading LoadingManager"), 1);
    EXPECT_EQ(named("Failed to load GameStateManager in ApplicationManager"), 1);
}

TEST_F(Registry, TextsNameThePlatformTheGameRunsAs) {
    Taviq::Kelvor::Testing::TempFolder home;  // the phone keeps its stand-ins of online services here
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may no longer be valid after setenv. An
    // empty copy stands for "not set" when the variable is put back at the end.
    const std::string savedHome = dataHome != nullptr ? dataHome : "";
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    struct Case {
        const char* platform;
        const char* name;
    };
    // "editor" has no group of its own below and so shows the default name, "Desktop". Each round
    // begins with fresh globals, which is why the template is registered again inside the loop.
    for (auto [platform, name] : {Case{"phone", "Phone"}, Case{"desktop", "Desktop"}, Case{"editor", "Desktop"}}) {
        Engine::ResetGlobals();
        Engine::Assets::RegisterTemplate("PlatformSystem", [](Engine::Object& object) { object.AddComponent<PlatformSystem>(); });
        setenv("KELVOR_PLATFORM", platform, 1);
        Start([](ApplicationManager& registry) {
            // The groups have to be set before the root is activated, so they go in through
            // configure. Two rows name Android, and "phone" must give "Phone" and not "Second":
            // the first matching row wins.
            registry.defaultPlatformLocalisationVariableGroup =
                ApplicationManager::LocalisationVariableGroup{{"name", std::string("Desktop")}};
            registry.platformLocalisationVariableGroupOverrides = {{PlatformHelper::Platform::Switch, {{"name", std::string("Switch")}}},
                                                                   {PlatformHelper::Platform::Android, {{"name", std::string("Phone")}}},
                                                                   {PlatformHelper::Platform::Android, {{"name", std::string("Second")}}}};
        });
        EXPECT_EQ(Engine::Localization::Format("{platform.name}"), name) << platform;
        // The world is dropped within the round, so that the ResetGlobals at the top of the next
        // one does not run under living objects.
        loader.reset();
        world.reset();
    }
    unsetenv("KELVOR_PLATFORM");
    savedHome.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
}

TEST_F(Registry, TheServicesArePublishedInTheirOrderAndThoseWhoAskedEarlierAreServedThen) {
    // Of the published services, those that need no content, in publication order.
    std::vector<std::string> served;
    // The type_identity argument is only a tag from which T is deduced. A call with null is not
    // recorded, so the list holds real services only. The callbacks keep a reference to the list,
    // which must therefore outlive the start-up that serves them.
    auto ask = [&]<class T>(std::type_identity<T>, const char* name) {
        Taviq::Bindings::BindBase::GetExternal<T>([&served, name](T* value) {
            if (value != nullptr) {
                served.emplace_back(name);
            }
        });
    };
    // The requests are made in a different order from the one expected below:
    // DirectBindButtonManager asks first and is served last. The recorded order thus comes from
    // publication, not from who asked first.
    ask(std::type_identity<DirectBindButtonManager>{}, "DirectBindButtonManager");
    ask(std::type_identity<RouteManager>{}, "RouteManager");
    ask(std::type_identity<PlayerInputManager>{}, "PlayerInputManager");
    ask(std::type_identity<UnlockManager>{}, "UnlockManager");
    ask(std::type_identity<MarkerLinkManager>{}, "MarkerLinkManager");
    ask(std::type_identity<BusStopManager>{}, "BusStopManager");
    ask(std::type_identity<UserActionManager>{}, "UserActionManager");
    auto& registry = Start();
    ASSERT_TRUE(registry.IsStartUpDone());
    EXPECT_EQ(served, (std::vector<std::string>{"RouteManager", "BusStopManager", "UnlockManager", "UserActionManager", "MarkerLinkManager",
                                                "PlayerInputManager", "DirectBindButtonManager"}));
    Taviq::Bindings::BindBase::GetExternal<BusStopManager>(
        [&](BusStopManager* value) { EXPECT_EQ(value, registry.Get<BusStopManager>()) << "a later request is served at once"; });
}

TEST_F(Registry, ThePlainServicesAndComponentsAreThereWithinTheCreationCall) {
    world = std::make_unique<Engine::World>();
    loader = std::make_unique<Engine::AssetLoader>(*world);
    ::Testing::LogCapture log;
    // Unlike in Start, the root is active from the beginning, so the registry sets itself up
    // inside AddComponent. No frame is ticked in this test: whatever is found afterwards was made
    // within that call, and the rest of start-up is still to come.
    Engine::Object& root = world->PersistentScene().CreateObject("ApplicationManager");
    auto& registry = root.AddComponent<ApplicationManager>();
    EXPECT_NE(registry.Get<SaveManager>(), nullptr);
    EXPECT_EQ(root.GetComponent<SaveManager>().Get(), registry.Get<SaveManager>()) << "a component service sits on the root";
    EXPECT_NE(registry.Get<SettingsManager>(), nullptr);
    EXPECT_FALSE(registry.IsStartUpDone());
}

}  // namespace

namespace {

TEST_F(Registry, TheAudioManagerAnswersTheInterfaceSoundsOnceStartUpIsDone) {
    Engine::Assets::RegisterTemplate("AudioManager", [](Engine::Object& root) { root.AddComponent<AudioManager>(); });
    auto& registry = Start();
    ASSERT_TRUE(registry.IsStartUpDone());
    ASSERT_NE(registry.Get<AudioManager>(), nullptr);
    // The proxy hands out a reference to the interface type; equal addresses show that it is the
    // registry's own manager and not a second player.
    EXPECT_EQ(&Taviq::Bindings::UISoundPlayerProxy::Instance(), registry.Get<AudioManager>());
    loader.reset();
    world.reset();
    // The registry died with the world, so its reference must not be used from here on. The proxy
    // still gives a valid object, and the null result of the cast shows that it is no longer an
    // AudioManager.
    EXPECT_EQ(dynamic_cast<AudioManager*>(&Taviq::Bindings::UISoundPlayerProxy::Instance()), nullptr)
        << "gone with the manager, back to silence";
}

}  // namespace
