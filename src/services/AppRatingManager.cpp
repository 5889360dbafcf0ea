/*
 * Picks a review prompt at the end of a route and carries it through to the store's request.
 * `ProcessRouteEnd` sets the current prompt and records it as shown, `DoAppRating` starts the
 * request as a routine, and `ClosePopup` is where both the player's dismissal and the finished
 * request end up. The list of shown prompts travels with the profile save through the load and
 * save handlers, so `Init` has to register them first.
 */
#include "services/AppRatingManager.h"

#include <algorithm>

#include "app/ApplicationManager.h"
#include "app/platform/IPlatform.h"
#include "app/platform/PlatformSystem.h"
#include "career/GameProgressionTracker.h"
#include "services/AppReviewSystem.h"

namespace Taviq::Kelvor {

void AppRatingManager::InitDependencies(ApplicationManager& registry) {
    Services wired;
    wired.tracker = registry.Get<GameProgressionTracker>();
    if (auto* rating = registry.Get<RatingGameplay>()) {
        wired.result = [rating] { return std::optional<RatingResult>(rating->CurrentResult()); };
    }
    if (auto* platforms = registry.Get<PlatformSystem>()) {
        wired.reviews = [platforms]() -> std::shared_ptr<IAppReviewSystem> {
            return platforms->Platform() != nullptr ? platforms->Platform()->AppReviewSystem() : nullptr;
        };
    }
    InitDependencies(std::move(wired));
}

void AppRatingManager::InitDependencies(Services wired) { services = std::move(wired); }

void AppRatingManager::Init(ApplicationManager& registry) { Init(registry.Get<SaveManager>()); }

void AppRatingManager::Init(SaveManager* saveManager) {
    // Registered once only, so a repeated `Init` resets the prompt without adding a second
    // handler.
    if (saveManager != nullptr && !registered) {
        saveManager->Register(SaveContext::Profile, *this);
        registered = true;
    }
    currentPrompt = nullptr;
    NotifyPropertyChanged("CurrentPrompt");
}

bool AppRatingManager::IsDue(const AppRatingPrompt& prompt, const RatingResult& result) const {
    if (std::ranges::find(shownAppRatings, prompt.guid) != shownAppRatings.end() || result.Rank < prompt.MinimumRating) {
        return false;
    }
    // Without a tracker no objective can be checked, so only a prompt that has none may appear.
    if (services.tracker == nullptr) {
        return prompt.objectives.empty();
    }
    // Finished missions count from the profile's start; anything else from this moment.
    return std::ranges::all_of(prompt.objectives, [this](const ObjectiveData& objective) {
        ActiveObjective live = objective.Type == TrackType::MissionCompleted ? ActiveObjective(objective, 0)
                                                                             : ActiveObjective::CountFromNow(objective, *services.tracker);
        return live.CheckCompletion(*services.tracker);
    });
}

// At most one prompt is taken per route. With two due, the first appears now and is recorded,
// which leaves the second for the next route's end. `currentPrompt` points into `prompts`, so that
// list must not change while a prompt is current.
void AppRatingManager::ProcessRouteEnd() {
    const AppRatingPrompt* before = currentPrompt;
    currentPrompt = nullptr;
    if (auto result = services.result ? services.result() : std::nullopt) {
        for (const auto& prompt : prompts) {
            if (IsDue(prompt, *result)) {
                currentPrompt = &prompt;
                shownAppRatings.push_back(prompt.guid);  // saved with the route end's profile save
                break;
            }
        }
    }
    // Listeners hear of it only when the prompt differs from the one before the call.
    if (currentPrompt != before) {
        NotifyPropertyChanged("CurrentPrompt");
    }
}

void AppRatingManager::DoAppRating() {
    if (appRatingRoutine.IsRunning()) {
        return;
    }
    appRatingRoutine = StartRoutine(RequestAppReview());
}

Engine::Routine AppRatingManager::RequestAppReview() {
    inRequest = true;
    NotifyPropertyChanged("InRequest");
    // Held here, so the review system lives as long as its request.
    std::shared_ptr<IAppReviewSystem> reviews = services.reviews ? services.reviews() : nullptr;
    if (!reviews) {
        reviews = std::make_shared<NullAppReviewSystem>();
    }
    auto request = reviews->RequestAppReviewRoutine();
    co_await std::move(request);
    inRequest = false;
    // The handle is emptied before `ClosePopup`, which would otherwise find this routine still
    // running and stop it from within.
    appRatingRoutine = {};
    ClosePopup();
}

void AppRatingManager::ClosePopup() {
    currentPrompt = nullptr;
    inRequest = false;
    NotifyPropertyChanged("CurrentPrompt");
    if (appRatingRoutine.IsRunning()) {
        // Closing during a request stops the routine at its wait, so its own closing steps do not
        // run. The member is cleared before the stop, and the copy keeps the handle to stop.
        auto running = appRatingRoutine;
        appRatingRoutine = {};
        StopRoutine(running);
    }
}

Engine::Task<> AppRatingManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    std::vector<Guid> stored;
    if (container && container->TryReadEntry(SaveKey, stored)) {
        shownAppRatings = std::move(stored);
    } else {
        // A profile without the entry starts with an empty list; otherwise the marks of the
        // profile loaded before would carry over and hold back its prompts.
        shownAppRatings.clear();
    }
}

Engine::Task<> AppRatingManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile || !container) {
        co_return;
    }
    container->WriteEntry(SaveKey, shownAppRatings);
}

}  // namespace Taviq::Kelvor
