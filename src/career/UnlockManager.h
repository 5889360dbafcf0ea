#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "career/Objective.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"
#include "persistence/SaveManager.h"
#include "routes/RouteData.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class CompanyManager;
struct DailyQuest;
class GameProgressionTracker;
class RevealManager;
class RouteManager;

/// Whether the player has seen a listed item.
enum class UnlockableState : int32_t { New = 0, Marked = 1, Cleared = 2 };
BOOST_DESCRIBE_ENUM(UnlockableState, New, Marked, Cleared)

/// What has to be met before an item can be had. Title and description are text keys.
struct UnlockableData {
    std::vector<ObjectiveData> Objectives;  ///< all of them
    std::string Title, Description;
};

/// "UnlockDatabase": the bus models, routes and districts that are locked behind requirements. What it does not
/// list is open from the start.
struct UnlockDatabase {
    static constexpr std::string_view Address = "UnlockDatabase";

    std::map<BusID, UnlockableData> buses;
    std::map<Guid, UnlockableData> routes;
    std::map<DistrictID, UnlockableData> districts;

    /// A broken entry is logged and left out; a repeated key keeps its first entry.
    [[nodiscard]] static UnlockDatabase FromJson(std::string_view text);
};

/// The live form of one listed item. Its objectives count everything the profile ever reported.
struct Unlockable {
    UnlockableData data;
    std::vector<ActiveObjective> objectives;
    UnlockableState State = UnlockableState::New;
    bool IsAlreadyUnlocked = false;  ///< unlocked when the profile was last saved

    explicit Unlockable(UnlockableData data);
    bool IsUnlocked(const GameProgressionTracker& tracker);
};

/// Answers every unlock question of the game and keeps the seen-state of the listed items with the profile.
class UnlockManager : public Application::NotifyPropertyChangedBase, public IAsyncSaveLoadHandler {
public:
    struct Services {
        GameProgressionTracker* tracker = nullptr;
        CompanyManager* company = nullptr;
        RouteManager* routes = nullptr;
        RevealManager* reveals = nullptr;  ///< where newly unlocked items are staged; may be null
    };
    /// Newly unlocked items that have not been shown yet, handed to the reveals.
    struct Fresh {
        std::vector<BusID> buses;
        std::vector<Guid> routes;
        std::vector<DistrictID> districts;
    };

    /// The database is read before the first profile is loaded, so its saved states always find their items.
    void InitDependencies(const UnlockDatabase& database, Services services);
    void Init(SaveManager& saveManager);

    [[nodiscard]] bool IsUnlocked(BusID bus);
    [[nodiscard]] bool IsUnlocked(const Guid& route);
    [[nodiscard]] bool IsUnlocked(DistrictID district);
    [[nodiscard]] bool IsState(BusID bus, UnlockableState state);
    [[nodiscard]] bool IsState(const Guid& route, UnlockableState state);
    [[nodiscard]] bool IsState(DistrictID district, UnlockableState state);
    [[nodiscard]] bool IsNew(BusID bus) { return IsState(bus, UnlockableState::New); }
    [[nodiscard]] bool IsNew(const Guid& route) { return IsState(route, UnlockableState::New); }
    [[nodiscard]] bool IsNew(DistrictID district) { return IsState(district, UnlockableState::New); }
    template <class Key>
    void AdvanceState(const Key& key, UnlockableState expected);
    /// The requirements of a listed bus model, route or district with their progress; empty for what is not listed.
    [[nodiscard]] std::vector<ActiveObjective> GetUnlockRequirments(BusID bus);
    [[nodiscard]] std::vector<ActiveObjective> GetUnlockRequirments(const Guid& route);
    [[nodiscard]] std::vector<ActiveObjective> GetUnlockRequirments(DistrictID district);
    template <class Key>
    void ClearNew(const Key& key);
    /// An errand of the quest list has been looked at: a daily quest is no longer new. The story mission has no
    /// such mark here (its start overlay clears its own).
    void ClearNew(DailyQuest& quest);
    template <class Key>
    void ForceUnlock(const Key& key);
    /// Stages a reveal for every listed item that its own requirement unlocks and that is still `New`, and answers
    /// them; they stay `New` until shown.
    Fresh RefreshUnlocks();

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    [[nodiscard]] bool IsSandbox() const;
    /// The rule for the seen-state and saving: a route also needs its district.
    [[nodiscard]] bool IsOpen(BusID bus, Unlockable& item);
    [[nodiscard]] bool IsOpen(const Guid& route, Unlockable& item);
    [[nodiscard]] bool IsOpen(DistrictID district, Unlockable& item);
    Unlockable* Find(BusID bus);
    Unlockable* Find(const Guid& route);
    Unlockable* Find(DistrictID district);

    Services services;
    std::map<BusID, Unlockable> busUnlocks;
    std::map<Guid, Unlockable> routeUnlocks;
    std::map<DistrictID, Unlockable> districtUnlocks;
};

template <class Key>
void UnlockManager::AdvanceState(const Key& key, UnlockableState expected) {
    if (Unlockable* item = Find(key); item && item->State == expected) {
        item->State = item->State == UnlockableState::New ? UnlockableState::Marked : UnlockableState::Cleared;
        NotifyPropertyChanged("AdvanceState");
    }
}

template <class Key>
void UnlockManager::ClearNew(const Key& key) {
    Unlockable* item = Find(key);
    if (item && item->State != UnlockableState::New) {
        return;
    }
    if (item) {
        item->State = UnlockableState::Marked;
    }
    NotifyPropertyChanged("ClearNew");
}

template <class Key>
void UnlockManager::ForceUnlock(const Key& key) {
    if (Unlockable* item = Find(key)) {
        item->IsAlreadyUnlocked = true;
    }
}

}  // namespace Taviq::Kelvor
