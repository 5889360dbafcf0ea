// Rewarded adverts from a network steered by remote configuration, and signing in with the games service.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/MainThread.h"
#include "persistence/TestSupport.h"
#include "services/AdProvider.h"
#include "services/AuthSystem.h"
#include "services/RemoteConfig.h"
#include "services/SocialPlatform.h"

namespace {

using namespace Taviq::Kelvor;
using Taviq::Kelvor::Testing::Await;
using Taviq::Kelvor::Testing::TempFolder;

/// An ads network whose adverts answer as the test says: each load succeeds or fails, each show is answered by
/// the test calling the advert's handlers.
class ScriptedNetwork : public IRewardedAdsNetwork {
public:
    // Holds a reference back to its network so that loads and shows of all adverts are counted in
    // one place; the network must therefore outlive the adverts it makes.
    class Ad : public IRewardedAd {
    public:
        explicit Ad(ScriptedNetwork& network, std::string unit) : network(network), unit(std::move(unit)) {}
        void SetHandlers(Handlers value) override { handlers = std::move(value); }
        // A failure is reported from inside this call, so the provider's handler runs before Load
        // returns. A success calls no handler and only sets the flag that IsLoaded reads.
        void Load() override {
            ++network.loads;
            if (network.loadsFail) {
                if (handlers.loadFailed) {
                    handlers.loadFailed("offline");
                }
            } else {
                loaded = true;
            }
        }
        [[nodiscard]] bool IsLoaded() const override { return loaded; }
        // Only counts. The outcome stays open until the test calls one of the advert's handlers,
        // which lets a test look at the time while an advert is on screen.
        void Show() override { ++network.shows; }

        ScriptedNetwork& network;
        std::string unit;
        Handlers handlers;
        bool loaded = false;
    };

    // Answers before returning, so whatever the provider does once the network is ready has
    // already happened when its Init comes back.
    void Initialize(std::function<void()> initialized) override { initialized(); }
    std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string adUnitId) override {
        last = std::make_shared<Ad>(*this, std::move(adUnitId));
        return last;
    }

    bool loadsFail = false;
    int loads = 0;
    int shows = 0;
    // The newest advert made. It is replaced with each creation, so a test that needs an earlier
    // advert must keep its own pointer.
    std::shared_ptr<Ad> last;
};

/// Remote values set by the test.
class FixedConfig : public NullRemoteConfig {
public:
    std::map<std::string, std::string> values;
    // A missing key gives false and an empty text, while a key stored with an empty text still
    // counts as found. The key is copied to a string because this map cannot be searched by a
    // view.
    bool TryGetValue(std::string_view key, std::string& value) const override {
        auto found = values.find(std::string(key));
        value = found != values.end() ? found->second : "";
        return found != values.end();
    }
    // Changing `values` alone tells nobody; the tests call this afterwards to announce the new
    // values to the provider.
    void Update() { ConfigUpdated.Raise(*this); }
};

class Ads : public ::testing::Test {
protected:
    // The main thread's queue and the globals outlive a single test, so both are emptied here to
    // keep one test's leftovers out of the next.
    void TearDown() override {
        Engine::MainThread::Clear();
        Engine::ResetGlobals();
    }
    std::shared_ptr<ScriptedNetwork> network = std::make_shared<ScriptedNetwork>();
    FixedConfig config;
    // Declared last: its initializer needs `network` to exist already, and it is destroyed before
    // the config and the network it was given.
    AdMobProvider provider{network};
};

TEST_F(Ads, OnlyTheFirstOutcomeOfAShownAdvertCountsAndCallsShareIt) {
    provider.Init(config);
    auto first = provider.ServeAd();
    auto second = provider.ServeAd();
    EXPECT_EQ(network->shows, 1) << "calls while it is shown share one advert";
    EXPECT_FALSE(first.IsDone());
    // Kept in its own pointer because `last` may point to another advert once the reward is
    // reported.
    auto shown = network->last;
    shown->handlers.userEarnedReward();
    EXPECT_FALSE(shown->handlers.closed) << "the shown advert's handlers are detached: its close cannot undo the reward";
    EXPECT_TRUE(Await(first));
    EXPECT_TRUE(Await(second));

    // A close with no reward before it gives false, whereas the failed show below gives true.
    auto closedEarly = provider.ServeAd();
    network->last->handlers.closed();
    EXPECT_FALSE(Await(closedEarly));
    auto failedToShow = provider.ServeAd();
    network->last->handlers.failedToShow("no fill");
    EXPECT_TRUE(Await(failedToShow)) << "a show that fails never costs the player the reward";
}

TEST_F(Ads, RemoteConfigurationSwitchesAdvertsAndPointsThemElsewhere) {
    provider.Init(config);
    EXPECT_EQ(provider.AdUnitId(), AdMobProvider::DefaultAdUnitId);
    config.values = {{"AdMobServeAds", "False"}, {"AdMobAdUnitId_Android", "unit-b"}};
    config.Update();
    EXPECT_FALSE(provider.ServeAds());
    auto off = provider.ServeAd();
    EXPECT_TRUE(off.IsDone() && off.Result()) << "switched off, the reward comes at once";
    EXPECT_EQ(network->shows, 0);
    // The assignment replaces the whole map, so the ad unit key is gone as well. The provider
    // still answers "unit-b" below: a key that is missing leaves the earlier value in force, just
    // as an unreadable flag does.
    config.values = {{"AdMobServeAds", "perhaps"}};
    config.Update();
    EXPECT_FALSE(provider.ServeAds()) << "a text that is no flag changes nothing";
    EXPECT_EQ(provider.AdUnitId(), "unit-b");
    config.values = {{"AdMobServeAds", "TRUE"}};
    config.Update();
    EXPECT_TRUE(provider.ServeAds());
    // The advert from Init was made for the default unit, so the change shows only on an advert
    // created after it.
    provider.PreLoadNextAd();
    EXPECT_EQ(network->last->unit, "unit-b") << "a new unit is taken with the next load";
}

TEST_F(Ads, AFailedLoadIsTriedAgainAtTheNextServeNeverInALoop) {
    // Set before Init, because Init already makes the first load. The count then runs 1 after
    // Init, 2 after the serve that fails, and 3 after the serve that works.
    network->loadsFail = true;
    provider.Init(config);
    EXPECT_EQ(network->loads, 1) << "offline, the failed load is not repeated on its own";
    // With no advert to show, the player gets the reward at once, so the task is done without any
    // handler being called.
    auto nothing = provider.ServeAd();
    EXPECT_TRUE(nothing.IsDone() && nothing.Result());
    EXPECT_EQ(network->loads, 2);
    network->loadsFail = false;
    auto shown = provider.ServeAd();
    EXPECT_EQ(network->loads, 3) << "back online, the next serve loads and shows";
    EXPECT_EQ(network->shows, 1);
    network->last->handlers.userEarnedReward();
    EXPECT_TRUE(Await(shown));
}

class SignIn : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::MainThread::Clear();
        Engine::ResetGlobals();
    }
};

TEST_F(SignIn, WithoutAnActivePlatformSignInFailsAtOnceAndTheMockAlwaysSignsIn) {
    // The same object is used before and after a platform is set, so the active platform has to be
    // looked up at each call and not once at construction.
    EngineSocialAuthSystem auth;
    auto none = auth.StartUpAuth();
    ASSERT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Result());

    auto mock = MockSocial::Create();
    ISocialPlatform::SetActive(mock);
    auto signedIn = auth.StartUpAuth();
    EXPECT_TRUE(Await(signedIn));
    std::string message;
    // The message is checked straight after the call without running the main thread, so the mock
    // must answer before Authenticate returns. The same holds for LoadUsers below.
    mock->LocalUser()->Authenticate([&](bool success, const std::string& id) { message = success ? id : "failed"; });
    EXPECT_EQ(message, "ID-MockUser");

    std::vector<std::string> names;
    // The answer keeps the order asked for: "ID-MockUser" comes back named "MockUser", and "X",
    // which has no such prefix, is named "X".
    mock->LoadUsers({"ID-MockUser", "X"}, [&](const ISocialPlatform::Users& users) {
        for (const auto& user : users) {
            names.push_back(user->UserName());
        }
    });
    EXPECT_EQ(names, (std::vector<std::string>{"MockUser", "X"}));

    MockLocalUser orphan{std::weak_ptr<ISocialPlatform>()};
    // Starts as true so that the false expected below can only come from the callback having run.
    bool answered = true;
    orphan.Authenticate([&](bool success) { answered = success; });
    EXPECT_FALSE(answered) << "a player whose platform is gone is not signed in";
}

TEST_F(SignIn, ThePhonesGamesServiceAnswersAsScriptedAndCanFailToStart) {
    TempFolder folder;
    EngineSocialAuthSystem auth;
    ISocialPlatform::SetActive(LocalGamesService::Start(folder.Path()));
    auto signedIn = auth.StartUpAuth();
    // One pass over the pending work is not enough to finish the sign-in; Await then sees it
    // through to the answer.
    Engine::MainThread::RunPending(0);
    EXPECT_FALSE(signedIn.IsDone()) << "the service answers at a later frame";
    EXPECT_TRUE(Await(signedIn));

    // Written while the service is already running, so the script must be read again for a later
    // sign-in and not just at Start.
    folder.Write("services.json", R"({"gamesSignIn": "fails"})");
    auto refused = auth.StartUpAuth();
    EXPECT_FALSE(Await(refused));
    folder.Write("services.json", R"({"gamesSignIn": "never"})");
    auto silent = auth.StartUpAuth();
    // The continuation captures a copy of this pointer and the test then drops its own, so `watch`
    // tells whether the continuation itself is still being held.
    auto waiter = std::make_shared<int>(0);
    std::weak_ptr<int> watch = waiter;
    silent.ContinueWith([waiter] {});
    waiter.reset();
    for (int i = 0; i < 20; ++i) {
        Engine::MainThread::RunPending(0);
    }
    EXPECT_FALSE(silent.IsDone()) << "a service that never answers leaves the task running, and nobody waits for it";
    EXPECT_FALSE(watch.expired()) << "what waits for the answer is kept while the service lives";
    // The test kept no pointer of its own to the service, so clearing the active platform can end
    // it. The pass that follows gives the main thread its chance to let go of what was waiting.
    ISocialPlatform::SetActive(nullptr);
    Engine::MainThread::RunPending(0);
    EXPECT_TRUE(watch.expired()) << "and let go with the service, not held for ever by a sign-in nobody can answer";

    folder.Write("services.json", R"({"gamesSetUp": "fails"})");
    EXPECT_THROW((void)LocalGamesService::Start(folder.Path()), std::runtime_error);
}

}  // namespace
