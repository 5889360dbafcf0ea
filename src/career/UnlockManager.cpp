/*
 * Decides which bus models, routes and districts are open to the player and keeps their seen-state
 * in the profile. A JSON catalogue is read into an UnlockDatabase, InitDependencies turns its
 * entries into live Unlockable objects in three maps, and queries look an item up there and test
 * its objectives against the progression tracker. A sandbox company skips those tests.
 * InitDependencies has to run before a profile is loaded, because loading only updates items
 * already in the maps. Saving writes the current answers, which the next load turns into lasting
 * unlocks.
 */
#include "career/UnlockManager.h"

#include <nlohmann/json.hpp>

#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "engine/core/Log.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

namespace {

using Json = nlohmann::ordered_json;

UnlockableData ReadData(const Json& entry) {
    UnlockableData data;
    data.Title = entry.value("Title", std::string());
    data.Description = entry.value("Description", std::string());
    for (const auto& objective : entry.value("Objectives", Json::array())) {
        data.Objectives.push_back({EnumAt<TrackType>(objective, "TrackType"), objective.value("Param", std::string()),
                                   EnumAt<TrackMode>(objective, "TrackMode"), objective.value("TargetValue", int64_t{0})});
    }
    return data;
}

template <class Key, class ReadKey>
void ReadList(const Json& json, const char* list, std::map<Key, UnlockableData>& into, ReadKey readKey) {
    for (const auto& entry : json.value(list, Json::array())) {
        try {
            // Key and data are both read before anything is inserted, so an entry that throws
            // halfway adds nothing and the loop goes on with the next one.
            into.try_emplace(readKey(entry), ReadData(entry));
        } catch (const std::exception& error) {
            Engine::Log::Error("An entry of {} in the unlock database: {}", list, error.what());
        }
    }
}

// The saved form of one item. IsUnlocked holds the answer computed at save time and comes back as
// IsAlreadyUnlocked.
struct SerializedUnlockable {
    UnlockableState State = UnlockableState::New;
    bool IsUnlocked = false;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("State", &SerializedUnlockable::State), JsonField("IsUnlocked", &SerializedUnlockable::IsUnlocked)};
    }
};

template <class Key>
void Apply(IStorageContainerRead& container, std::string_view name, std::map<Key, Unlockable>& items) {
    std::map<Key, SerializedUnlockable> stored;
    if (!container.TryReadEntry(name, stored)) {
        // Nothing is stored under this name, so states and unlocks left from an earlier profile
        // are wiped.
        for (auto& [key, item] : items) {
            item.State = UnlockableState::New;
            item.IsAlreadyUnlocked = false;
        }
        return;
    }
    for (const auto& [key, saved] : stored) {
        // A stored key that the database does not list is skipped; loading never creates items.
        if (auto found = items.find(key); found != items.end()) {
            found->second.State = saved.State;
            found->second.IsAlreadyUnlocked = saved.IsUnlocked;
        }
    }
}

}  // namespace

UnlockDatabase UnlockDatabase::FromJson(std::string_view text) {
    UnlockDatabase database;
    // The last two arguments switch parse exceptions off, so bad text comes back as a discarded
    // value. The result is then an empty database, in which nothing is locked.
    auto json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Engine::Log::Error("The unlock database cannot be read");
        return database;
    }
    ReadList(json, "buses", database.buses, [](const Json& entry) { return EnumAt<BusID>(entry, "busID"); });
    ReadList(json, "districts", database.districts, [](const Json& entry) { return EnumAt<DistrictID>(entry, "districtID"); });
    ReadList(json, "routes", database.routes, [](const Json& entry) {
        auto id = Guid::Parse(entry.at("routeGuid").get<std::string>());
        if (!id) {
            // ReadList catches this, so a bad GUID costs one entry and the other routes are still
            // read.
            throw std::runtime_error("routeGuid is not a GUID");
        }
        return *id;
    });
    return database;
}

Unlockable::Unlockable(UnlockableData unlockData) : data(std::move(unlockData)) {
    // Reads the member, not the parameter, which has been moved from by now.
    for (const ObjectiveData& objective : data.Objectives) {
        objectives.emplace_back(objective, 0);
    }
}

// True at once for an item stored as unlocked, without asking the tracker. An item with no
// objectives is unlocked too, since all_of holds for an empty list.
bool Unlockable::IsUnlocked(const GameProgressionTracker& tracker) {
    return IsAlreadyUnlocked ||
           std::ranges::all_of(objectives, [&](ActiveObjective& objective) { return objective.CheckCompletion(tracker); });
}

void UnlockManager::InitDependencies(const UnlockDatabase& database, Services wired) {
    // The map insertions below use emplace, so a second call would replace the services but keep
    // items already present.
    services = wired;
    for (const auto& [key, data] : database.buses) {
        busUnlocks.emplace(key, Unlockable(data));
    }
    for (const auto& [key, data] : database.routes) {
        routeUnlocks.emplace(key, Unlockable(data));
    }
    for (const auto& [key, data] : database.districts) {
        districtUnlocks.emplace(key, Unlockable(data));
    }
}

void UnlockManager::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

// Without a company the answer is no, and the normal requirements apply.
bool UnlockManager::IsSandbox() const { return services.company && services.company->IsSandbox(); }

// The pointer refers into the map, which keeps ownership; null means the key is not listed. Map
// nodes do not move, so later insertions leave it valid.
Unlockable* UnlockManager::Find(BusID bus) {
    auto found = busUnlocks.find(bus);
    return found == busUnlocks.end() ? nullptr : &found->second;
}
Unlockable* UnlockManager::Find(const Guid& route) {
    auto found = routeUnlocks.find(route);
    return found == routeUnlocks.end() ? nullptr : &found->second;
}
// Hands out a copy, so a caller cannot change the live objectives.
std::vector<ActiveObjective> UnlockManager::GetUnlockRequirments(const Guid& route) {
    Unlockable* item = Find(route);
    return item != nullptr ? item->objectives : std::vector<ActiveObjective>{};
}
std::vector<ActiveObjective> UnlockManager::GetUnlockRequirments(BusID bus) {
    Unlockable* item = Find(bus);
    return item != nullptr ? item->objectives : std::vector<ActiveObjective>{};
}
std::vector<ActiveObjective> UnlockManager::GetUnlockRequirments(DistrictID district) {
    Unlockable* item = Find(district);
    return item != nullptr ? item->objectives : std::vector<ActiveObjective>{};
}

Unlockable* UnlockManager::Find(DistrictID district) {
    auto found = districtUnlocks.find(district);
    return found == districtUnlocks.end() ? nullptr : &found->second;
}

// The order of the tests matters: the tracker is dereferenced only for a listed item outside a
// sandbox, and it must be wired by then.
bool UnlockManager::IsUnlocked(BusID bus) {
    Unlockable* item = Find(bus);
    return IsSandbox() || !item || item->IsUnlocked(*services.tracker);
}
bool UnlockManager::IsUnlocked(const Guid& route) {
    Unlockable* item = Find(route);
    return IsSandbox() || !item || item->IsUnlocked(*services.tracker);
}
bool UnlockManager::IsUnlocked(DistrictID district) {
    Unlockable* item = Find(district);
    return IsSandbox() || !item || item->IsUnlocked(*services.tracker);
}

// The key only selects the overload, because the caller has already found the item.
bool UnlockManager::IsOpen(BusID, Unlockable& item) { return IsSandbox() || item.IsUnlocked(*services.tracker); }
bool UnlockManager::IsOpen(DistrictID, Unlockable& item) { return IsSandbox() || item.IsUnlocked(*services.tracker); }
// Stricter than IsUnlocked for a route: the route must be in the route database and its district
// must be unlocked as well. With its own objectives met but the district locked, IsUnlocked says
// true and this says false.
bool UnlockManager::IsOpen(const Guid& route, Unlockable& item) {
    if (IsSandbox()) {
        return true;
    }
    auto found = services.routes ? services.routes->RouteDB().TryGetRouteByGUID(route) : std::nullopt;
    return found && IsUnlocked(found->District) && item.IsUnlocked(*services.tracker);
}

// False for an unlisted item whatever state is asked for, so a bus that is open from the start is
// never reported as new.
bool UnlockManager::IsState(BusID bus, UnlockableState state) {
    Unlockable* item = Find(bus);
    return item && item->State == state && IsOpen(bus, *item);
}
bool UnlockManager::IsState(const Guid& route, UnlockableState state) {
    Unlockable* item = Find(route);
    return item && item->State == state && IsOpen(route, *item);
}
bool UnlockManager::IsState(DistrictID district, UnlockableState state) {
    Unlockable* item = Find(district);
    return item && item->State == state && IsOpen(district, *item);
}

// This overload keeps a quest out of the header's ClearNew template, which would look for a Find
// that takes a DailyQuest.
void UnlockManager::ClearNew(DailyQuest& quest) { quest.SetIsNew(false); }

UnlockManager::Fresh UnlockManager::RefreshUnlocks() {
    Fresh fresh;
    // A sandbox company (the company's setting chosen at its creation) has everything from the start: nothing to reveal.
    if (IsSandbox()) {
        return fresh;
    }
    for (auto& [key, item] : busUnlocks) {
        // Tests the item's own objectives and not IsOpen, so a route can be collected while its
        // district is still locked. The state is left alone here, so the next call collects the
        // same item again unless AdvanceState or ClearNew has moved it on.
        if (item.State == UnlockableState::New && item.IsUnlocked(*services.tracker)) {
            fresh.buses.push_back(key);
        }
    }
    for (auto& [key, item] : routeUnlocks) {
        if (item.State == UnlockableState::New && item.IsUnlocked(*services.tracker)) {
            fresh.routes.push_back(key);
        }
    }
    for (auto& [key, item] : districtUnlocks) {
        if (item.State == UnlockableState::New && item.IsUnlocked(*services.tracker)) {
            fresh.districts.push_back(key);
        }
    }
    // Staging is optional; the collected items are returned either way. Each one becomes a
    // revealable of its own.
    if (services.reveals) {
        for (BusID bus : fresh.buses) {
            services.reveals->StageRevealable({std::vector<BusID>{bus}});
        }
        for (const Guid& id : fresh.routes) {
            // A route that the route database does not know is not staged, yet it stays in the
            // returned list.
            if (auto route = services.routes ? services.routes->RouteDB().TryGetRouteByGUID(id) : std::nullopt) {
                services.reveals->StageRevealable({std::vector<Route>{*route}});
            }
        }
        for (DistrictID district : fresh.districts) {
            services.reveals->StageRevealable({std::vector<District>{{district, 1}}});
        }
    }
    return fresh;
}

Engine::Task<> UnlockManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    // Only the profile context carries unlocks.
    if (context != SaveContext::Profile) {
        co_return;
    }
    Apply(*container, "BusUnlockables", busUnlocks);
    Apply(*container, "DistrictUnlockables", districtUnlocks);
    Apply(*container, "RouteUnlockables", routeUnlocks);
    // Sent after all three lists are applied, so listeners do not see a half-loaded profile.
    NotifyPropertyChanged("HandleLoadProfile");
}

Engine::Task<> UnlockManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    std::map<BusID, SerializedUnlockable> buses;
    for (auto& [key, item] : busUnlocks) {
        // Stores the IsOpen answer, not the old flag, so an item that is open now stays unlocked
        // after loading even if its requirements are raised later. A route whose district is
        // locked is written as not unlocked, and in a sandbox every listed item is written as
        // unlocked.
        buses.emplace(key, SerializedUnlockable{item.State, IsOpen(key, item)});
    }
    std::map<DistrictID, SerializedUnlockable> districts;
    for (auto& [key, item] : districtUnlocks) {
        districts.emplace(key, SerializedUnlockable{item.State, IsOpen(key, item)});
    }
    std::map<Guid, SerializedUnlockable> routes;
    for (auto& [key, item] : routeUnlocks) {
        routes.emplace(key, SerializedUnlockable{item.State, IsOpen(key, item)});
    }
    // The three names must match those in HandleLoad; a name that is not found there resets its
    // whole list.
    container->WriteEntry("BusUnlockables", buses);
    container->WriteEntry("DistrictUnlockables", districts);
    container->WriteEntry("RouteUnlockables", routes);
}

}  // namespace Taviq::Kelvor
