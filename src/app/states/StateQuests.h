#pragma once

#include <string>

#include "app/states/GameState.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

class CompanyManager;
class MissionManager;
class RouteManager;
class UnlockManager;
class UserActionManager;
struct ActiveMission;
struct DailyQuest;

/// One entry of the quest list: the running story mission or one of the daily quests. Compared by identity.
struct Errand {
    const ActiveMission* mission = nullptr;
    const DailyQuest* quest = nullptr;

    [[nodiscard]] bool IsNone() const { return mission == nullptr && quest == nullptr; }
    bool operator==(const Errand&) const = default;
};

/// The quest list (the story mission and the daily quests) with a selected entry, refreshed once a second, from
/// which a drive on the active route starts.
class StateQuests : public GameState {
public:
    [[nodiscard]] const Errand& SelectedErrand() const { return selectedErrand; }
    /// Notifies "SelectedErrand" when the entry differs; a daily quest selected is no longer new.
    void SetSelectedErrand(Errand errand);
    /// The screen's selection: "story:" and the mission, or "daily:", the quest's slot, ":" and its deadline in
    /// ticks. Notifies "SelectedErrand" when it differs; a daily quest selected is no longer new.
    [[nodiscard]] const std::string& SelectedErrandId() const { return selectedErrandId; }
    void SetSelectedErrandId(std::string id);

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    /// Starts a drive on the active route. Without a route that can be started the action ends as failed, so that
    /// the screen can still be left.
    void UserStartQuickDrive();

private:
    Engine::Routine SlowUpdate();
    void OnMissionsChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    void ClearNew(DailyQuest& quest);
    DailyQuest* FindDailyQuest(const DailyQuest& quest);
    /// The daily quest that a selection names, if it is still in its slot.
    DailyQuest* DailyQuestOf(std::string_view id);

    CompanyManager* companyManager = nullptr;  // services outlive the states
    MissionManager* missionManager = nullptr;
    UnlockManager* unlockManager = nullptr;
    RouteManager* routeManager = nullptr;
    UserActionManager* userActions = nullptr;
    Errand selectedErrand;
    std::string selectedErrandId;
    Engine::RoutineHandle slowUpdate;
};

}  // namespace Taviq::Kelvor
