#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "career/Objective.h"
#include "drive/RatingGameplay.h"
#include "engine/scene/Routine.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/Guid.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

class IAppReviewSystem;

/// One invitation to rate the game, authored with the service: shown once per profile after a drive of at least
/// `MinimumRating` once all its objectives are met.
struct AppRatingPrompt {
    Guid guid;
    std::vector<ObjectiveData> objectives;
    Rank MinimumRating = Rank::None;
    std::string Message;  ///< text key
};

/// Decides at the end of every route whether a review prompt is due, remembers per profile which were shown, and
/// runs the store's review request when the player agrees. The prompt is a popup that waits its turn.
class AppRatingManager : public Application::NotifyPropertyChangedComponent,
                         public IAsyncSaveLoadHandler,
                         public IInitWithApplicationManager {
public:
    static constexpr bool Enabled = true;
    static constexpr std::string_view SaveKey = "ShownAppRatings";

    /// In priority order.
    std::vector<AppRatingPrompt> prompts;

    [[nodiscard]] const AppRatingPrompt* CurrentPrompt() const { return currentPrompt; }
    [[nodiscard]] bool InRequest() const { return inRequest; }
    [[nodiscard]] const std::vector<Guid>& ShownAppRatings() const { return shownAppRatings; }

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    /// The same wiring without a registry. The review system is asked for at each request.
    struct Services {
        GameProgressionTracker* tracker = nullptr;
        /// The rating of the drive just ended; none without a rating module.
        std::function<std::optional<RatingResult>()> result;
        std::function<std::shared_ptr<IAppReviewSystem>()> reviews;
    };
    void InitDependencies(Services services);
    void Init(SaveManager* saveManager);

    /// At the route's end, with the drive rated: the first prompt that is due becomes current.
    void ProcessRouteEnd();
    /// The popup's rate button: asks the store, then closes the popup. Nothing while a request runs.
    void DoAppRating();
    /// The popup's continue button, and the end of every request.
    void ClosePopup();

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    [[nodiscard]] bool IsDue(const AppRatingPrompt& prompt, const RatingResult& result) const;
    Engine::Routine RequestAppReview();

    Services services;
    const AppRatingPrompt* currentPrompt = nullptr;
    bool inRequest = false;
    std::vector<Guid> shownAppRatings;
    Engine::RoutineHandle appRatingRoutine;
    bool registered = false;
};

}  // namespace Taviq::Kelvor
