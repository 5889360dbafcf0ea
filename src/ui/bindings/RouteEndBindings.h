#pragma once

#include <cstdint>
#include <string>

#include "drive/RatingGameplay.h"
#include "drive/state/StateRouteEnd.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class ExperienceManager;
class IExperienceInfo;
class RevealableExperienceInfo;
class GameProgressionTracker;
class RouteManager;

/// A figure of the result in the running language's grouping, "1,234,567".
[[nodiscard]] std::string FormatFigure(int64_t value);
[[nodiscard]] std::string NameOf(Rank rank);

/// The result panel of the drive just rated, while there is one.
class BindPrefab_RatingSystem_RatingResult final : public Bindings::BindPrefabValueType<std::optional<RatingResult>> {
protected:
    void Bindings() override;
    std::optional<RatingResult> Data() override;
    UpdateResponse NeedsUpdate(const std::optional<RatingResult>& oldValue, const std::optional<RatingResult>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<RatingResult>& data) override;

private:
    RatingGameplay* rating = nullptr;  // a service that outlives the screens
};

/// The first "rank" of its targets are shown: one star per rank, five for S.
class BindActives_RatingResult_Rank final : public Bindings::BindActives {
protected:
    void BindData() override;
    int VisibleCount() override { return result ? static_cast<int>(result->Rank) : 0; }

private:
    std::optional<RatingResult> result;
};

/// One figure of the result panel, chosen by `figure`.
class BindText_RatingResult : public Bindings::BindTMPText {
public:
    enum class Figure {
        Rank,
        TicketsSold,
        FaresDoged,
        PassengerSatisfaction,
        FixedPassengerSatisfaction,
        PositivePassengerSatisfaction,
        NegativePassengerSatisfaction,
        DriveEvents,
        DriveError,
        DriveXP,
        ManagmentXP
    };
    Figure figure = Figure::Rank;
    std::string prefix;  ///< written before the figure, "+" for a gain
    /// For the drive's experience beside its track's bar, which counts it up: only the part that the bar has counted
    /// so far, so that "+49" stands beside "49 / 100" while the bar fills, and nothing once it has all landed.
    bool countedWithBar = false;
    [[nodiscard]] static std::string TextFor(const RatingResult& result, Figure figure);
    /// The part of `gain` counted by a bar that shows `shownTotal` on its way to `total`: from 0 up to the gain.
    [[nodiscard]] static int64_t Counted(int64_t gain, int64_t total, int64_t shownTotal);

protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::optional<RatingResult> result;
    RevealableExperienceInfo* shown = nullptr;  // the reveal service's, which outlives the screens
};

/// The result panel's figures by name.
template <BindText_RatingResult::Figure F>
class BindText_RatingResultFigure final : public BindText_RatingResult {
public:
    BindText_RatingResultFigure() { figure = F; }
};
using RatingFigure = BindText_RatingResult::Figure;
using BindText_RatingResult_Rank = BindText_RatingResultFigure<RatingFigure::Rank>;
using BindText_RatingResult_TicketsSold = BindText_RatingResultFigure<RatingFigure::TicketsSold>;
using BindText_RatingResult_FaresDoged = BindText_RatingResultFigure<RatingFigure::FaresDoged>;
using BindText_RatingResult_PassengerSatisfaction = BindText_RatingResultFigure<RatingFigure::PassengerSatisfaction>;
using BindText_RatingResult_FixedPassengerSatisfaction = BindText_RatingResultFigure<RatingFigure::FixedPassengerSatisfaction>;
using BindText_RatingResult_PositivePassengerSatisfaction = BindText_RatingResultFigure<RatingFigure::PositivePassengerSatisfaction>;
using BindText_RatingResult_NegativePassengerSatisfaction = BindText_RatingResultFigure<RatingFigure::NegativePassengerSatisfaction>;
using BindText_RatingResult_DriveEvents = BindText_RatingResultFigure<RatingFigure::DriveEvents>;
using BindText_RatingResult_DriveError = BindText_RatingResultFigure<RatingFigure::DriveError>;
using BindText_RatingResult_DriveXP = BindText_RatingResultFigure<RatingFigure::DriveXP>;
using BindText_RatingResult_ManagmentXP = BindText_RatingResultFigure<RatingFigure::ManagmentXP>;

/// How many buses serve the company's routes against the routes' places for buses: "3/8".
class BindText_RatingResult_AssignedBuses final : public Bindings::BindTMPText {
public:
    [[nodiscard]] static std::string TextFor(const RouteManager& routes);

protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::optional<RatingResult> result;
    RouteManager* routes = nullptr;  // services outlive the screens
};

/// The mean of the best ranks over every route the company may drive, unrated ones counting 0: "2.7".
class BindText_RatingResult_AverageRouteRating final : public Bindings::BindTMPText {
public:
    [[nodiscard]] static std::string TextFor(const RouteManager& routes, const GameProgressionTracker& tracker);

protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::optional<RatingResult> result;
    RouteManager* routes = nullptr;
    GameProgressionTracker* tracker = nullptr;
};

/// What the company's reputation needs for its next level and what that level pays. While the results count the
/// drive's reputation up, it reads the figures being shown, so it always agrees with the bar beside it.
class BindText_RouteEnd_ReputationObjective final : public Bindings::BindTMPText {
public:
    /// The text for `reputation`, the company's record or the one on show.
    [[nodiscard]] static std::string TextFor(const ExperienceManager& experience, const IExperienceInfo& reputation);

protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    ExperienceManager* experience = nullptr;  // services outlive the screens
    RevealableExperienceInfo* shown = nullptr;
};

/// Continues from the route's end to the main menu.
class BindButton_RouteEnd_EndDrive final : public Bindings::BindButton {
protected:
    void BindData() override { state = Owner().GetComponentInParent<StateRouteEnd>(); }
    void OnClick() override {
        if (state) {
            state->UserContinue();
        }
    }

private:
    Engine::Ref<StateRouteEnd> state;
};

/// A binding of the route-end screen's view state, followed for its changes.
template <class Base>
class RouteEndViewBinding : public Base {
protected:
    void BindData() override {
        auto state = this->Owner().template GetComponentInParent<StateRouteEnd>();
        view = state ? &state->UIState() : nullptr;
    }
    void Bindings() override {
        Base::Bindings();
        this->BindAndEvaluate(view);
    }
    RouteEndUIState* view = nullptr;  // the state's own, which outlives its screen
};

class BindActive_RouteEndUIState_DriverXPLabelShown final : public RouteEndViewBinding<Bindings::BindActive> {
protected:
    bool IsVisible() override { return view != nullptr && view->DriverExpLabelShown(); }
};

class BindActive_RouteEndUIState_ReputationXPLabelShown final : public RouteEndViewBinding<Bindings::BindActive> {
protected:
    bool IsVisible() override { return view != nullptr && view->ReputationExpLabelShown(); }
};

enum class RevealedStarType : int32_t { Empty = 0, Half = 1, Full = 2 };

/// One image of one star: full up to the stars earned, half up to the best, empty beyond; none before it is revealed.
class BindActive_RouteEndUIState_RevealedStars final : public RouteEndViewBinding<Bindings::BindActive> {
public:
    Rank starIndex = Rank::D;
    RevealedStarType revealedStarType = RevealedStarType::Full;
    /// The image a star position shows, or none while it is not revealed.
    [[nodiscard]] static std::optional<RevealedStarType> Shown(int star, int current, int max, int revealed);

protected:
    bool IsVisible() override;
};

/// Shown once the presentation has revealed the star at `starIndex`: what belongs to the rating as a whole, such as
/// the rank's letter, comes with the last star and never gives the stars away before they land.
class BindActive_RouteEndUIState_StarRevealed final : public RouteEndViewBinding<Bindings::BindActive> {
public:
    Rank starIndex = Rank::S;

protected:
    bool IsVisible() override { return view != nullptr && view->RevealedStars() >= static_cast<int>(starIndex); }
};

/// The whole-number mean rating of the routes the company's buses serve.
class BindText_ExperienceManager_AverageRouteRating final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    ExperienceManager* experience = nullptr;
};

}  // namespace Taviq::Kelvor
