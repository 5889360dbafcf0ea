#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "career/Objective.h"
#include "career/Reward.h"
#include "engine/core/Random.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/DateTime.h"
#include "persistence/Guid.h"
#include "persistence/SaveManager.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

class BusManager;
class BusStopManager;
class CompanyManager;
class ExperienceManager;
class GameProgressionTracker;
class RouteManager;

/// One story mission of the catalogue. The four texts are text keys.
struct Mission {
    Guid missionID = Guid::NewGuid();
    std::string missionName, missionDescription, missionBriefing, missionCompletion;
    std::vector<ObjectiveData> objectives;
    bool requireAllObjectives = true;
    std::vector<Reward> rewards;

    /// The name shown to the player, in the selected language; "no name" for a mission without a name key.
    [[nodiscard]] std::string MissionName() const;
    /// The name's key, which the reports read in one language.
    [[nodiscard]] const std::string& MissionNameRaw() const { return missionName; }
};

/// The running story mission.
struct ActiveMission {
    Mission mission;
    std::vector<ActiveObjective> objectives;
    bool IsNew = true;  ///< its start overlay has not been closed yet
};

/// A template for generating a daily quest's objective.
struct DailyConfig {
    TrackType trackType = TrackType::RouteDriven;
    TrackMode trackMode = TrackMode::Increment;
    int32_t minTargetValue = 1;
    int32_t maxTargetValue = 1;  ///< inclusive
};

/// A generated quest that lasts a day.
struct DailyQuest : Application::NotifyPropertyChangedBase {
    std::vector<ActiveObjective> objectives;
    std::vector<Reward> rewards;
    DateTime timeLimit;   ///< UTC; the quest is over from this moment on
    bool IsDone = false;  ///< completed and paid; stays so

    /// Not yet looked at on the quests screen.
    [[nodiscard]] bool IsNew() const { return isNew; }
    /// Notifies "IsNew".
    void SetIsNew(bool value) {
        isNew = value;
        NotifyPropertyChanged("IsNew");
    }

    static constexpr std::string_view Title = "ui_DailyQuest_title";
    static constexpr std::string_view Description = "ui_DailyQuest_description";
    bool CheckCompletion(const GameProgressionTracker& tracker);
    [[nodiscard]] bool HasExpired(DateTime now) const { return timeLimit <= now; }

private:
    bool isNew = true;
};

/// A completed errand waiting for the completion overlay.
struct CompletedErrand {
    std::optional<Mission> mission;   ///< a story mission, or
    std::optional<DailyQuest> daily;  ///< a daily quest
};

/// The story and the daily quests, with their tuning.
struct MissionSettings {
    std::vector<Mission> storyMissions;
    ObjectiveData dailyQuestRequirement{TrackType::DriverLevel, "", TrackMode::Highest, 3};
    int32_t maxAmountDailyQuests = 3;
    int32_t timeLimitDailyQuests = 24;  ///< hours
    std::vector<DailyConfig> possibleObjectives;
    int32_t rewardValue = 100;
    int32_t currencyRewardScale = 1000;
    int32_t driverXPRewardScale = 2;
    int32_t managementXPRewardScale = 5;
    std::vector<Reward::Kind> possibleRewards;  ///< only the kind of each template matters

    /// Reads the catalogue's JSON form; a broken mission is logged and left out, a repeated identifier gets a new one.
    [[nodiscard]] static MissionSettings FromJson(std::string_view text);
};

/// Runs the story one mission at a time and keeps the daily quests; pays what they give.
class MissionManager : public Application::NotifyPropertyChangedComponent, public IAsyncSaveLoadHandler {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    struct Services {
        GameProgressionTracker* tracker = nullptr;
        CompanyManager* company = nullptr;
        ExperienceManager* experience = nullptr;
        RouteManager* routes = nullptr;
        BusManager* buses = nullptr;
        std::function<void()> saveInBackground;  ///< saves the present profile; may be empty
        std::function<DateTime()> utcNow;        ///< the clock; the engine's when empty
        Engine::Random* random = nullptr;        ///< the game's shared generator when null
        const BusStopManager* stops = nullptr;   ///< the stop groups of generated quests; may be null
    };

    explicit MissionManager(MissionSettings settings = {});
    void InitDependencies(Services services);
    void Init(SaveManager& saveManager);

    /// Completes at most one story mission and updates the daily quests; true when anything changed.
    bool UpdateMissionState();
    void StartStory();
    void UserHandleMissionComplete() { UpdateCompletedMissionQueue(); }
    void UserStartMission();
    void ForceCompleteCurrentMission();
    /// Throws the daily quests away and draws new ones.
    void ForceGenerateNewDailyMissions();
    /// Reaches every open daily quest's goals, then pays what is done.
    void ForceCompleteDailies();

    [[nodiscard]] const std::optional<ActiveMission>& CurrentMission() const { return currentMission; }
    [[nodiscard]] std::optional<int32_t> CurrentMissionIndex() const;
    [[nodiscard]] bool HasCompletedAllMissions() const;
    [[nodiscard]] bool HasDailiesEnabled();
    [[nodiscard]] const std::vector<Mission>& StoryMissions() const { return settings.storyMissions; }
    [[nodiscard]] std::optional<int32_t> TryGetStoryMissionIndex(const Guid& mission) const;
    [[nodiscard]] const std::vector<DailyQuest>& DailySlots() const { return dailySlots; }
    /// The stops whose groups its quests name; may be null.
    [[nodiscard]] const BusStopManager* Stops() const { return services.stops; }
    /// The quest in that slot, to mark it as looked at; none past the last slot.
    [[nodiscard]] DailyQuest* DailySlot(size_t slot) { return slot < dailySlots.size() ? &dailySlots[slot] : nullptr; }
    [[nodiscard]] const std::optional<CompletedErrand>& CurrentCompletedErrand() const { return currentCompletedErrand; }
    [[nodiscard]] const std::optional<Mission>& StartedMission() const { return startedMission; }
    [[nodiscard]] size_t CompletedErrandQueueSize() const { return completedErrandQueue.size(); }

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    [[nodiscard]] DateTime Now() const;
    [[nodiscard]] Engine::Random& Random();
    void SaveInBackground() const;
    [[nodiscard]] ActiveMission MakeActive(const Mission& mission) const;
    [[nodiscard]] bool CheckForCompletion(ActiveMission& mission) const;
    void CompleteMission();
    void PayOutRewards(const std::vector<Reward>& rewards);
    void UpdateCompletedMissionQueue();
    bool UpdateDailyState();
    void GenerateNewDailyQuests();
    [[nodiscard]] ObjectiveData ObjectiveFromConfig(const DailyConfig& config);

    MissionSettings settings;
    Services services;
    int32_t currentMissionIndex = 0;
    std::optional<ActiveMission> currentMission;
    std::optional<ActiveObjective> dailyRequirement;
    std::vector<DailyQuest> dailySlots;
    std::deque<CompletedErrand> completedErrandQueue;
    std::optional<CompletedErrand> currentCompletedErrand;
    std::optional<Mission> startedMission;
};

}  // namespace Taviq::Kelvor
