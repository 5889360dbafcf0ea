/*
 * Two sources of rewarded adverts sit here, and both answer a `ServeAd` call through a task
 * completion source that is replaced only once its answer is given, so calls made meanwhile share
 * one task. The simulator runs a routine per advert, and either its clock or the button ends the
 * request through `EndServe`. The network provider moves in a cycle: `PreLoadNextAd` prepares an
 * advert, `ServeAd` shows it, and its handlers lead to `Finish`, which answers and prepares the
 * next.
 */
#include "services/AdProvider.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "services/RemoteConfig.h"

namespace Taviq::Kelvor {

// --- The simulator ----------------------------------------------------------------------------------------------

Engine::Task<bool> AdProviderSimulator::ServeAd() {
    if (!Pending()) {
        adServe.emplace();
        StartRoutine(Simulate(*adServe));
    }
    return adServe->GetTask();
}

// `request` refers to the advert this routine was started for, while `adServe` may already hold a
// later one. Closed at 2 s and served again at 3 s, the first routine wakes at 5 s, finds its own
// request done and leaves the second to run until 8 s.
Engine::Routine AdProviderSimulator::Simulate(Engine::TaskCompletionSource<bool> request) {
    auto shown = Engine::Assets::Instantiate(interstitial, Owner());
    auto ready = Engine::Wait::Until([shown] { return shown.IsDone(); });
    co_await ready;
    // A template that fails to load only skips the display: the time below still runs and grants
    // the reward.
    if (shown.Succeeded() && shown.Result()) {
        instance = shown.Result();
        if (auto canvas = instance->GetComponentInChildren<Engine::Canvas>(true)) {
            canvas->sortingOrder = 100;
        }
        if (auto ad = instance->FindDescendant("Ad")) {
            if (auto button = ad->FindChild("Button"); button && button->GetComponent<Engine::Button>()) {
                button->GetComponent<Engine::Button>()->Clicked.Add(*this, [this] { CloseAd(); });
            }
        }
    }
    auto running = Engine::Wait::RealSeconds(time);
    co_await running;
    if (!request.IsDone()) {
        EndServe(true);
    }
}

void AdProviderSimulator::CloseAd() {
    if (Pending()) {
        EndServe(false);
    }
}

void AdProviderSimulator::EndServe(bool result) {
    if (!Pending()) {
        return;
    }
    adServe->SetResult(result);
    if (instance) {
        Engine::Assets::ReleaseInstance(*instance);
        instance = {};
    }
}

// --- The ads network ----------------------------------------------------------------------------------------------

void AdMobProvider::Init(IRemoteConfig& remoteConfig) {
    network->Initialize([this, alive = Lifetime()] {
        if (alive->alive) {
            initialized = true;
            PreLoadNextAd();
        }
    });
    // Defaults go in before the configuration is read, because a key it lacks leaves the value as
    // it stands.
    ApplyDefaultConfig();
    remoteConfig.ConfigUpdated.Add(*this, &AdMobProvider::OnRemoteConfigUpdated);
    OnRemoteConfigUpdated(remoteConfig);
}

void AdMobProvider::ApplyDefaultConfig() {
    serveAds = true;
    adUnitId = DefaultAdUnitId;
}

void AdMobProvider::OnRemoteConfigUpdated(IRemoteConfig& remoteConfig) {
    std::string text;
    if (remoteConfig.TryGetValue("AdMobServeAds", text)) {
        if (auto serve = ParseRemoteBool(text)) {
            serveAds = *serve;
        }
    }
    if (remoteConfig.TryGetValue("AdMobAdUnitId_Android", text)) {
        adUnitId = text;  // taken with the next load
    }
}

void AdMobProvider::PreLoadNextAd() {
    if (!initialized) {
        return;
    }
    // The advert being replaced is silenced first, so a late failure of its load cannot mark the
    // new one as failed.
    if (nextAd) {
        nextAd->SetHandlers({});
    }
    loadFailed = false;
    nextAd = network->CreateRewardedAd(adUnitId);
    // Wraps a handler so that it does nothing once the provider is gone, since the network may
    // hold it for longer.
    auto guard = [this, alive = Lifetime()](auto then) {
        return [this, alive, then](auto... args) {
            if (alive->alive) {
                then(this, args...);
            }
        };
    };
    nextAd->SetHandlers({
        guard([](AdMobProvider* self, std::string error) { self->PreLoadNextAddFailed(std::move(error)); }),
        guard([](AdMobProvider* self) { self->Finish(true); }),
        guard([](AdMobProvider* self, std::string error) {
            Engine::Log::Error("The rewarded ad could not be shown: {}", error);
            self->Finish(true);
        }),
        guard([](AdMobProvider* self) { self->Finish(false); }),
    });
    nextAd->Load();
}

void AdMobProvider::PreLoadNextAddFailed(std::string error) {
    // Not loaded again here: offline, every load fails at once, and retrying at once would never end.
    Engine::Log::Error("The rewarded ad could not be loaded: {}", error);
    loadFailed = true;
}

void AdMobProvider::Finish(bool result) {
    if (basicServeTask && !basicServeTask->IsDone()) {
        basicServeTask->SetResult(result);
    }
    // A new advert, and the shown one's handlers detached: only the first outcome of an advert counts.
    PreLoadNextAd();
}

Engine::Task<bool> AdMobProvider::ServeAd() {
    // The retry only helps this call if the load finishes at once; otherwise the reward is granted
    // below and the fresh advert serves a later call.
    if (loadFailed) {
        PreLoadNextAd();
    }
    if (serveAds && nextAd && nextAd->IsLoaded()) {
        if (!basicServeTask || basicServeTask->IsDone()) {
            basicServeTask.emplace();
            nextAd->Show();
        }
        return basicServeTask->GetTask();
    }
    // With adverts switched off or none loaded, the player gets the reward without waiting.
    return Engine::Task<bool>::FromResult(true);
}

}  // namespace Taviq::Kelvor
