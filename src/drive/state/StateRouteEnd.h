#pragma once

#include "app/states/GameState.h"
#include "drive/RatingGameplay.h"
#include "engine/scene/Routine.h"
#include "framework/application/NotifyPropertyChangedBase.h"

namespace Taviq::Kelvor {

/// What the results screen shows, step by step; every setter notifies, also when the value stays.
class RouteEndUIState : public Application::NotifyPropertyChangedBase {
public:
    [[nodiscard]] Rank CurrentStars() const { return currentStars; }
    void SetCurrentStars(Rank value) { currentStars = value, NotifyPropertyChanged("CurrentStars"); }
    /// The best rank on the route before this drive; `None` for a first drive.
    [[nodiscard]] Rank MaxStars() const { return maxStars; }
    void SetMaxStars(Rank value) { maxStars = value, NotifyPropertyChanged("MaxStars"); }
    /// How many of the five star slots are revealed, 0 to 5.
    [[nodiscard]] int RevealedStars() const { return revealedStars; }
    void SetRevealedStars(int value) { revealedStars = value, NotifyPropertyChanged("RevealedStars"); }
    [[nodiscard]] bool DriverExpLabelShown() const { return driverExpLabelShown; }
    void SetDriverExpLabelShown(bool value) { driverExpLabelShown = value, NotifyPropertyChanged("DriverExpLabelShown"); }
    [[nodiscard]] bool ReputationExpLabelShown() const { return reputationExpLabelShown; }
    void SetReputationExpLabelShown(bool value) { reputationExpLabelShown = value, NotifyPropertyChanged("ReputationExpLabelShown"); }

private:
    Rank currentStars = Rank::None;
    Rank maxStars = Rank::None;
    int revealedStars = 0;
    bool driverExpLabelShown = false;
    bool reputationExpLabelShown = false;
};

/// The results of a drive: entered straight from the drive once its end shot ran. It stops game time, records the
/// drive, rates it, pays its experience and saves, then reveals the stars and the experience on its screen.
class StateRouteEnd : public GameState {
public:
    [[nodiscard]] bool RendersAtChosenResolution() const override { return true; }
    /// Hide each experience label again after its count-up.
    bool disableXPGainFieldsAfterReveal = true;

    [[nodiscard]] RouteEndUIState& UIState() { return routeEndUIState; }
    [[nodiscard]] const RatingResult& Result() const { return result; }
    [[nodiscard]] bool IsPresenting() const { return presentation.IsRunning(); }

    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    /// The end-drive button: on to the main menu.
    void UserContinue() { UserSwitchGameState(EGameStateType::MainMenu, false); }

private:
    void RecordDrive();
    void PayReward();
    /// The drive's result to the analytics, with the camera the player drove in.
    void ReportDrive();
    /// Stars one by one, then each experience track's gain and its count-up.
    Engine::Routine Present();
    /// The counted experience tracks jump to the real ones.
    void CatchUpExperience();

    static constexpr float kXPRevealSeconds = 1.0f;

    RouteEndUIState routeEndUIState;
    RatingResult result;
    Engine::RoutineHandle presentation;
};

}  // namespace Taviq::Kelvor
