#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

class IRemoteConfig;

/// Rewarded adverts.
class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    /// True when the reward was earned, no advert could be shown, or a shown one ran its full time; false when the
    /// player closed it first.
    virtual Engine::Task<bool> ServeAd() = 0;
};

/// Shows nothing and grants the reward at once.
class NullAdProvider : public IAdProvider {
public:
    Engine::Task<bool> ServeAd() override { return Engine::Task<bool>::FromResult(true); }
};

/// The service that holds the platform's ad provider, taken when it is wired.
class AdSystem {
public:
    void InitDependencies() {}
    void Init(std::shared_ptr<IAdProvider> platformProvider) { provider = std::move(platformProvider); }
    /// None before `Init`.
    [[nodiscard]] const std::shared_ptr<IAdProvider>& Provider() const { return provider; }

private:
    std::shared_ptr<IAdProvider> provider;
};

/// The developers' stand-in for adverts: a full-screen interstitial that grants the reward after `time` seconds of
/// real time, or refuses it when its button closes it first. Calls while one is shown share its answer.
class AdProviderSimulator : public Engine::Component, public IAdProvider {
public:
    /// The interstitial's template: a canvas, and a button at "Ad/Button" that closes it.
    std::string interstitial = "DummyAds/Interstitials/1024x768";
    float time = 5.0f;  ///< s of real time an advert runs

    Engine::Task<bool> ServeAd() override;
    /// The interstitial's button: the player gives up the reward.
    void CloseAd();
    /// Ends the pending request with `result` and takes the interstitial away; nothing without a request.
    void EndServe(bool result);

    [[nodiscard]] Engine::Ref<Engine::Object> Instance() const { return instance; }

private:
    Engine::Routine Simulate(Engine::TaskCompletionSource<bool> request);
    [[nodiscard]] bool Pending() const { return adServe && !adServe->IsDone(); }

    std::optional<Engine::TaskCompletionSource<bool>> adServe;
    Engine::Ref<Engine::Object> instance;
};

/// One rewarded advert of an ads network, as the provider uses it. The handlers are called on the main thread.
class IRewardedAd {
public:
    struct Handlers {
        std::function<void(std::string error)> loadFailed;
        std::function<void()> userEarnedReward;
        std::function<void(std::string error)> failedToShow;
        std::function<void()> closed;
    };
    virtual ~IRewardedAd() = default;
    /// Replaces the handlers; empty ones detach them.
    virtual void SetHandlers(Handlers handlers) = 0;
    virtual void Load() = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

/// An ads network: started once, then asked for adverts of an ad unit.
class IRewardedAdsNetwork {
public:
    virtual ~IRewardedAdsNetwork() = default;
    virtual void Initialize(std::function<void()> initialized) = 0;
    [[nodiscard]] virtual std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string adUnitId) = 0;
};

/// Rewarded adverts from an ads network, switched and pointed by remote configuration ("AdMobServeAds",
/// "AdMobAdUnitId_Android"). One advert is kept loading or loaded; after a failed load the next `ServeAd` tries
/// again, so an offline device never loops.
class AdMobProvider : public IAdProvider, public Engine::Trackable {
public:
    /// The ad unit until remote configuration names another.
    static constexpr std::string_view DefaultAdUnitId = "kelvor-rewarded-default";
    /// The network's unit that always serves test adverts.
    static constexpr std::string_view TestAdUnitId = "kelvor-rewarded-test";

    explicit AdMobProvider(std::shared_ptr<IRewardedAdsNetwork> network) : network(std::move(network)) {}

    /// Starts the network, takes the defaults and follows the configuration from now on.
    void Init(IRemoteConfig& remoteConfig);
    void ApplyDefaultConfig();
    void OnRemoteConfigUpdated(IRemoteConfig& remoteConfig);
    void SetAdAsDebug() { adUnitId = TestAdUnitId; }
    void PreLoadNextAd();
    Engine::Task<bool> ServeAd() override;

    [[nodiscard]] bool ServeAds() const { return serveAds; }
    [[nodiscard]] const std::string& AdUnitId() const { return adUnitId; }

private:
    void PreLoadNextAddFailed(std::string error);
    void Finish(bool result);

    std::shared_ptr<IRewardedAdsNetwork> network;
    bool initialized = false;
    std::shared_ptr<IRewardedAd> nextAd;
    std::optional<Engine::TaskCompletionSource<bool>> basicServeTask;
    bool serveAds = true;
    bool loadFailed = false;  ///< the last load failed: the next serve loads again
    std::string adUnitId;
};

}  // namespace Taviq::Kelvor
