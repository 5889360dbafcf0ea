#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "career/tutorial/TutorialData.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/SaveManager.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

class BusResetHandler;
class DriveEventGameplay;
class DriveFlagManager;
class DrivingNotificationGameplay;
class ExperienceManager;
class GameProgressionTracker;
class IBinarySettingsOption;
class MissionManager;
class RevealManager;
class RouteManager;
class TicketGameplay;
class UnlockManager;
class UserActionManager;
struct DrivingNotification;

/// Runs the authored tutorial: picks the block that starts in a game state, walks its steps as gameplay events
/// arrive, shows the step of the moment to the overlay, switches gameplay off while steps are shown, remembers the
/// solved blocks and hints with the profile, and pays the first drive's reward once.
class TutorialManager : public Application::NotifyPropertyChangedComponent, public IAsyncSaveLoadHandler {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    using Block = Tutorial::TutorialBlock;
    using Step = Tutorial::TutorialStep;
    using Condition = Tutorial::Condition;

    /// What the manager reads and drives; every member may be missing.
    struct Services {
        UserActionManager* userActions = nullptr;
        TicketGameplay* tickets = nullptr;
        DriveEventGameplay* driveEvents = nullptr;
        DrivingNotificationGameplay* notifications = nullptr;
        DriveFlagManager* driveFlags = nullptr;
        RouteManager* routes = nullptr;
        RevealManager* reveals = nullptr;
        ExperienceManager* experience = nullptr;
        GameProgressionTracker* tracker = nullptr;
        MissionManager* missions = nullptr;
        UnlockManager* unlocks = nullptr;  ///< brought up to date with the missions when the first drive counts in the office
        /// The profile's tutorial-skip setting, asked for when needed: the settings build their options after the
        /// tutorial is wired. None is off.
        std::function<const IBinarySettingsOption*()> skipOption;
        std::function<EGameStateType()> currentState;    ///< the state now (Loading while one loads)
        std::function<EGameStateType()> loadingTarget;   ///< where the loading state goes
        std::function<BusResetHandler*()> resetHandler;  ///< the drive's automatic reset, while a drive exists
        std::function<bool()> hasValidSlots;             ///< any profile slot holds a company
        std::function<void()> saveInBackground;          ///< saves the present profile
        std::function<double()> realTime;                ///< s since start; the engine's when empty
    };

    static constexpr std::string_view TUTORIAL_SOLVED_KEY = "SolvedTutorails";
    [[nodiscard]] static Guid FirstDriveRoute();
    [[nodiscard]] static Guid FirstDriveTutorialBlock();

    explicit TutorialManager(Tutorial::TutorialDatabase database = {});
    /// Takes the services and subscribes to their events; call once.
    void InitDependencies(Services services);
    void Init(SaveManager& saveManager);

    [[nodiscard]] const std::vector<Block>& Blocks() const { return blocks; }
    [[nodiscard]] bool Enabled() const;
    [[nodiscard]] bool IsFirstDriveCompleted() const;
    [[nodiscard]] const Block* CurrentBlock() const { return currentBlock; }
    [[nodiscard]] const Step* CurrentStep() const { return currentStep; }
    [[nodiscard]] const std::vector<Guid>& Solved() const { return solved; }
    /// The conditions awaited now, with their steps (for the overlay and tests).
    [[nodiscard]] const std::vector<std::pair<Condition, const Step*>>& StepTargets() const { return stepTargets; }
    [[nodiscard]] size_t SkipOverCount() const { return canSkipOver.size(); }

    // The signals, as gameplay raises them.
    void OnChangedGameState();
    void OnUserAction(UserAction action, const std::string& param);
    void OnDriveEventStarted(DriveEvent event);
    void OnDriveEventEnded(DriveEvent event, bool success);
    void OnDriveNotification(const DrivingNotification& notification);
    void OnDriveFlagChanged(DriveFlag previous, DriveFlag flags);
    void OnDriveFlag(DriveFlag flags);

    /// The overlay's Next button.
    void UserNextStep();
    /// The overlay's skip button: the running block ends as cancelled.
    void CancelBlock();
    void ShowDebugStep();
    /// The player declines the lessons: the running block is cancelled, every block counts as solved and the first
    /// drive's reward is paid, once. A company set up for a test, with its own level and money, is paid nothing.
    void SkipTutorial(bool payFirstDrive = true);
    /// The trade-fair drive's hook: nothing to do.
    void ShowVandrelStep() {}
    /// Feeds one gameplay event in.
    void OnEvent(const Condition& event);

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

    /// Feeds the time since the last step change.
    void Update() override;

private:
    [[nodiscard]] double Now() const;
    [[nodiscard]] EGameStateType StateNow() const;
    [[nodiscard]] bool IsSolved(const Guid& id) const;
    [[nodiscard]] bool SkipOn() const;
    void TryStartBlock();
    [[nodiscard]] bool CheckBlockTrigger(const Block& block) const;
    void OnStepCompleted(const Step* step, bool reset);
    void ScanAfterNextStepInSequence(size_t index);
    void OnStepTriggerd(const Step& step);
    void OnBlockCompleted();
    void OnBlockCanceled();
    void HandleBlockEndFlags(bool success);
    void SetBlockCompleted(const Block& block);
    void ApplyDissabledFeatures(Tutorial::GamePlayFeatures features);
    void RewardFirstDrive();
    void CountFirstDrive();  ///< the intro route as driven once, for the missions and the statistics
    /// The missions, unlocks and the next reveal, as the office brings them up to date when it opens.
    void BringOfficeUpToDate();
    [[nodiscard]] bool CheckConditionInUserProfile(const Condition& condition) const;
    [[nodiscard]] std::optional<size_t> IndexOf(const Step& step) const;

    std::vector<Block> blocks;
    Block debugBlock;
    Services services;
    std::vector<std::pair<Condition, const Step*>> stepTargets;
    std::map<const Step*, bool> canSkipOver;
    const Block* currentBlock = nullptr;  // points into `blocks` or at `debugBlock`, which never change
    const Step* currentStep = nullptr;
    double stepTime = 0.0;
    std::vector<Guid> solved;
    bool resetDissabledFeaturesOnStateChange = false;
    bool firstDriveCountAtDriveEnd = false;  ///< paid during the first drive, which counts itself when it ends
};

}  // namespace Taviq::Kelvor
