/*
 * Turns XP totals into levels and rewards. An ExperienceInfo derives its whole level state from a
 * total and an XPTable; ExperienceManager holds one for the driver, one for the management and one
 * per bus model and district. The ApplyXP overloads add XP, compare the level before and after,
 * and pass gains to the tracker and analytics, with money and reveal cards for the management.
 * Saves hold only totals, so loading rebuilds the levels from the current tables. OnProfileLoaded
 * runs once the profile load is done and brings the tracker up to date.
 */
#include "career/ExperienceManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "engine/core/Log.h"
#include "persistence/EnumNames.h"
#include "persistence/JsonCodec.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

// Never below 1, even for an empty table, so the clamp in TotalForLevel has a valid range.
int32_t XPTable::HighestLevel() const { return std::max(PostTableMaxLevel, std::max(1, static_cast<int32_t>(Levels.size()))); }

// Levels outside the range are clamped. With entries 0, 100, 300, a last level of 5 and 200 XP per
// further level: level 2 begins at 100, level 4 at 300 + 1 * 200 = 500, and level 9 is treated as
// 5, which gives 700.
int64_t XPTable::TotalForLevel(int32_t level) const {
    auto n = static_cast<int32_t>(Levels.size());
    level = std::clamp(level, 1, HighestLevel());
    if (n == 0) {
        return 0;
    }
    return level <= n ? Levels[static_cast<size_t>(level - 1)] : Levels.back() + (level - n) * PostTableXPPerLevel;
}

ExperienceInfo::ExperienceInfo(int64_t totalXP, XPTable table) : table(std::move(table)), totalXP(totalXP) { UpdateData(); }

int32_t ExperienceInfo::UpdateData() {
    int32_t before = level;
    // XP may be negative, but a total never falls below 0.
    totalXP = std::max<int64_t>(totalXP, 0);
    const auto& levels = table.Levels;
    auto n = static_cast<int32_t>(levels.size());
    // Finds the first level not yet reached. The comparison is strict, so a total equal to an
    // entry has reached that level: with 0, 100, 300 a total of 100 is already level 2.
    auto above = std::ranges::find_if(levels, [&](int64_t start) { return totalXP < start; });
    if (n == 0) {
        // A table without entries has one level and nothing to gain.
        maxLevel = true;
        level = 1;
        totalXP = levelXP = nextLevelTotalXP = nextLevelXP = nextLevelMissingXP = 0;
    } else if (above != levels.end()) {
        // The index of the first unreached entry equals the number of reached ones, which is the
        // level. With 0, 100, 300 and a total of 150, k is 2: level 2, 50 XP into a step of 200,
        // 150 missing. k is 0 only for a table that starts above the total; that counts as level
        // 1, measured from 0.
        auto k = static_cast<int32_t>(above - levels.begin());
        maxLevel = false;
        level = k == 0 ? 1 : k;
        int64_t from = k == 0 ? 0 : levels[static_cast<size_t>(level - 1)];
        int64_t to = levels[static_cast<size_t>(k == 0 ? 0 : level)];
        levelXP = totalXP - from;
        nextLevelTotalXP = to;
        nextLevelXP = to - from;
        nextLevelMissingXP = to - totalXP;
    } else if (table.PostTableMaxLevel > n) {
        ApplyPostTable();
    } else {
        maxLevel = true;
        level = n;
        int64_t top = levels[static_cast<size_t>(n - 1)];
        int64_t below = n < 2 ? 0 : levels[static_cast<size_t>(n - 2)];
        // XP beyond the last entry is dropped when no levels follow the table: with 0, 100, 300 a
        // total of 450 becomes 300. The last step then shows as full, 200 of 200. ApplyPostTable
        // leaves the total uncapped.
        totalXP = top;
        nextLevelTotalXP = top;
        levelXP = nextLevelXP = top - below;
        nextLevelMissingXP = 0;
    }
    // Listeners are notified on every recomputation, whether or not a value changed.
    NotifyPropertyChanged("UpdateData");
    return level - before;
}

// Reaching the last entry is level n; every further step adds one.
void ExperienceInfo::ApplyPostTable() {
    // The caller guarantees a table with entries and a total at or past the last one, so back() is
    // valid and `past` is not negative.
    auto n = static_cast<int64_t>(table.Levels.size());
    int64_t top = table.Levels.back();
    int64_t step = table.PostTableXPPerLevel;
    int64_t past = totalXP - top;
    // The test keeps a step of 0 from dividing by zero.
    int64_t steps = step > 0 ? past / step : 0;
    int64_t reached = n + steps;
    // With 0, 100, 300, a step of 200 and a last level of 5, a total of 550 is 250 past the table:
    // one whole step, so level 4, 50 XP into it, 150 missing, next level at 700. At 700 two steps
    // are done and level 5, the maximum, is reached.
    if (reached < table.PostTableMaxLevel) {
        maxLevel = false;
        level = static_cast<int32_t>(reached);
        nextLevelTotalXP = top + step * (steps + 1);
        nextLevelXP = step;
        levelXP = past - steps * step;
        nextLevelMissingXP = step - levelXP;
    } else {
        maxLevel = true;
        level = table.PostTableMaxLevel;
        levelXP = nextLevelXP = step;
        nextLevelTotalXP = top + (steps + 1) * step;
        nextLevelMissingXP = 0;
    }
}

void ExperienceInfo::ApplyXP(int64_t xp) {
    totalXP += xp;
    UpdateData();
}

void ExperienceInfo::Reset() {
    totalXP = 0;
    level = 0;
}

namespace {

XPTable ReadTable(const nlohmann::ordered_json& json) {
    XPTable table;
    // Levels is required and throws when absent; the two values for levels past the table are
    // optional and default to 0, which ends the levels with the table.
    table.Levels = json.at("Levels").get<std::vector<int64_t>>();
    table.PostTableMaxLevel = json.value("PostTableMaxLevel", 0);
    table.PostTableXPPerLevel = json.value("PostTableXPPerLevel", int64_t{0});
    // The size test comes first because front() needs an entry. Equal neighbours pass the sort
    // check. Levels past the table need a positive step, or their number could not be computed
    // from the XP.
    if (table.Levels.size() < 2 || table.Levels.front() != 0 || !std::ranges::is_sorted(table.Levels) ||
        (table.PostTableMaxLevel > static_cast<int32_t>(table.Levels.size()) && table.PostTableXPPerLevel <= 0)) {
        throw std::runtime_error("a table needs two or more ascending entries from 0, and XP per level past its end");
    }
    return table;
}

}  // namespace

ExperienceSettings ExperienceSettings::FromJson(std::string_view text) {
    ExperienceSettings settings;
    try {
        auto json = nlohmann::ordered_json::parse(text);
        // The order decides what survives an error: if the reputation table fails, the common
        // table already read stays, while the money and the scale keep their defaults. A table
        // that was not read stays empty, and its tracks then remain at level 1 with 0 XP.
        settings.commonXPTable = ReadTable(json.at("commonXPTable"));
        settings.reputationXPTable = ReadTable(json.at("reputationXPTable"));
        settings.levelUpMoney = json.value("levelUpMoney", settings.levelUpMoney);
        settings.scaleFactor = json.value("scaleFactor", settings.scaleFactor);
    } catch (const std::exception& error) {
        Engine::Log::Error("The experience tables cannot be read: {}", error.what());
    }
    return settings;
}

// The tracks read `this->settings` because the parameter of the same name has been moved from.
// This relies on `settings` being declared before them in the class, since members are initialised
// in declaration order.
ExperienceManager::ExperienceManager(ExperienceSettings settings)
    : settings(std::move(settings)), managmentInfo(0, this->settings.reputationXPTable), driverInfo(0, this->settings.commonXPTable) {}

// Only the pointers are kept, not the services themselves, so these must outlive their use here.
// Each is tested for null before it is used.
void ExperienceManager::InitDependencies(Services wired) { services = wired; }

void ExperienceManager::Init(SaveManager& saveManager) {
    saveManager.Register(SaveContext::Profile, *this);
    // HandleLoad restores this manager's own tracks; this callback waits until loading is done
    // before it compares them with the tracker.
    saveManager.OnLoadDone.Add(*this, [this](SaveContext context) {
        if (context == SaveContext::Profile) {
            OnProfileLoaded();
        }
    });
    managmentInfo = ExperienceInfo(0, settings.reputationXPTable);
    driverInfo = ExperienceInfo(0, settings.commonXPTable);
}

void ExperienceManager::TrackLevelUp(TrackType type, std::string_view param, int32_t gained, int32_t level) {
    if (services.tracker) {
        // A gain feeds two statistics: the sum of levels gained and the highest level reached.
        // Going from 2 to 4 adds 2 to the first and offers 4 to the second.
        services.tracker->TrackValue(type, param, TrackMode::Increment, gained);
        services.tracker->TrackValue(type, param, TrackMode::Highest, level);
    }
}

bool ExperienceManager::ApplyXP(ExperienceTarget target, int64_t xp) {
    if (target != ExperienceTarget::Driver && target != ExperienceTarget::Managment) {
        return false;
    }
    ExperienceInfo& info = target == ExperienceTarget::Driver ? driverInfo : managmentInfo;
    int32_t levelBefore = info.Level();
    info.ApplyXP(xp);
    // The difference can span several levels. Zero or negative XP gains none, so nothing is
    // tracked, reported or paid, yet listeners are still notified.
    int32_t gained = info.Level() - levelBefore;
    if (gained > 0) {
        if (target == ExperienceTarget::Driver) {
            TrackLevelUp(TrackType::DriverLevel, "", gained, info.Level());
        } else {
            TrackLevelUp(TrackType::ManagementLevel, "", gained, info.Level());
        }
        analytics->ReportLevelUp(info.Level(), target, "");
        if (target == ExperienceTarget::Managment) {
            // Paid level by level, so that each level gets its own card: two levels at the default
            // 50000 make two grants and two cards, 100000 in all. Without a company nothing is
            // granted and no card is staged.
            for (int32_t i = 0; i < gained && services.company; ++i) {
                services.company->GrantMoney(settings.levelUpMoney);
                if (services.reveals) {
                    services.reveals->StageRevealable({Revealable::Currency{settings.levelUpMoney, RewardSource::LevelUp}});
                }
            }
        }
    }
    NotifyPropertyChanged("ApplyXP");
    return true;
}

void ExperienceManager::RaiseDriverRecord(int32_t level) {
    bool changed = false;
    // The missing XP is 0 at the maximum level, which ends the loop when `level` lies beyond the
    // table. A `level` at or below the present one changes nothing, so the record is never
    // lowered.
    while (driverInfo.Level() < level && driverInfo.NextLevelMissingXP() > 0) {
        driverInfo.ApplyXP(driverInfo.NextLevelMissingXP());
        changed = true;
    }
    if (changed) {
        NotifyPropertyChanged("DriverInfo");
    }
}

void ExperienceManager::ApplyXPWithoutRewards(int64_t xp) {
    driverInfo.ApplyXP(xp);
    managmentInfo.ApplyXP(xp);
    NotifyPropertyChanged("DriverInfo");
    NotifyPropertyChanged("ManagmentInfo");
}

bool ExperienceManager::ApplyXP(BusID bus, int64_t xp) {
    if (bus == BusID::None) {
        return false;
    }
    // The first XP for a bus creates its track from zero; an existing track is left as it is and
    // only added to.
    auto [track, created] = busXP.try_emplace(bus, 0, settings.commonXPTable);
    int32_t before = track->second.Level();
    track->second.ApplyXP(xp);
    int32_t gained = track->second.Level() - before;
    if (gained > 0) {
        // Tracked twice: once for buses as a whole, with an empty parameter, and once under this
        // bus's name.
        TrackLevelUp(TrackType::BusLevel, "", gained, track->second.Level());
        TrackLevelUp(TrackType::BusLevelSpecific, EnumText(bus), gained, track->second.Level());
        analytics->ReportLevelUp(track->second.Level(), ExperienceTarget::BusType, EnumText(bus));
    }
    NotifyPropertyChanged("ApplyXP");
    return true;
}

bool ExperienceManager::ApplyXP(DistrictID district, int64_t xp) {
    // Works as for buses, but no district value is refused.
    auto [track, created] = districtXP.try_emplace(district, 0, settings.commonXPTable);
    int32_t before = track->second.Level();
    track->second.ApplyXP(xp);
    int32_t gained = track->second.Level() - before;
    if (gained > 0) {
        TrackLevelUp(TrackType::DistrictLevel, "", gained, track->second.Level());
        TrackLevelUp(TrackType::DistrictLevelSpecific, EnumText(district), gained, track->second.Level());
        analytics->ReportLevelUp(track->second.Level(), ExperienceTarget::District, EnumText(district));
    }
    NotifyPropertyChanged("ApplyXP");
    return true;
}

ExperienceInfo ExperienceManager::GetBusExperienceInfo(BusID bus) const {
    auto found = busXP.find(bus);
    return found == busXP.end() ? ExperienceInfo(0, settings.commonXPTable) : found->second;
}

ExperienceInfo ExperienceManager::GetDistrictExperienceInfo(DistrictID district) const {
    auto found = districtXP.find(district);
    return found == districtXP.end() ? ExperienceInfo(0, settings.commonXPTable) : found->second;
}

int64_t ExperienceManager::CalculateAverageRatingFromAssignedBusses() const {
    if (!services.routes || !services.tracker) {
        return 0;
    }
    float sum = 0;
    int64_t count = 0;
    for (const Route& route : services.routes->GetAvailableRoutes(false)) {
        // A route counts as soon as it has a slot for a bus; how many are assigned is not asked.
        // Routes without slots are left out of the divisor as well.
        if (route.MaxNumberOfAssignedBussesValue() >= 1) {
            sum += static_cast<float>(static_cast<int32_t>(
                services.tracker->GetValueRaw(TrackType::RouteRatingSpecific, TrackMode::Highest, route.ID().ToString())));
            ++count;
        }
    }
    // The result is cut to a whole number: ratings of 80 and 75 give 155 / 2 = 77. No counted
    // route gives 0.
    return count == 0 ? 0 : static_cast<int64_t>(sum) / count;
}

int64_t ExperienceManager::CalculateReputationFromAssignedBusses() const {
    if (!services.routes || !services.tracker) {
        return 0;
    }
    float sum = 0;
    int64_t count = 0;
    for (const Route& route : services.routes->GetAvailableRoutes(false)) {
        // Unlike in the average rating, a route without slots counts in the divisor and adds
        // nothing, so it lowers the result.
        ++count;
        int32_t slots = route.MaxNumberOfAssignedBussesValue();
        if (slots >= 1) {
            auto rating = static_cast<float>(static_cast<int32_t>(
                services.tracker->GetValueRaw(TrackType::RouteRatingSpecific, TrackMode::Highest, route.ID().ToString())));
            // Integer division on purpose of the weight: it stays 0 until every slot is filled.
            // With a scale of 0.5 and a rating of 80, 2 of 4 buses give 0.5 * 80 = 40 and 4 of 4
            // give 1.5 * 80 = 120.
            int32_t staffed = services.routes->GetAmountOfAssignedBussesOnRoute(route.ID()) / slots;
            sum += (settings.scaleFactor + static_cast<float>(staffed)) * rating;
        }
    }
    return count == 0 ? 0 : static_cast<int64_t>(sum) / count;
}

void ExperienceManager::TrackLoadedLevel(TrackType type, int32_t level) {
    if (services.tracker) {
        services.tracker->TrackValue(type, "", TrackMode::Increment, level);
        services.tracker->TrackValue(type, "", TrackMode::Highest, level);
    }
}

Engine::Task<> ExperienceManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    if (services.reveals) {
        services.reveals->Clear();  // the last company's cards are not this one's
    }
    int64_t total = 0;
    bool found = container->TryReadEntry("DriverXP", total);
    driverInfo = ExperienceInfo(total, settings.commonXPTable);
    if (!found) {
        TrackLoadedLevel(TrackType::DriverLevel, driverInfo.Level());
    }
    // The track was just built at its level, so adding 0 gains nothing and pays nothing; the call
    // only notifies listeners. The same holds for the management below.
    ApplyXP(ExperienceTarget::Driver, 0);

    found = container->TryReadEntry("ManagementXP", total);
    managmentInfo = ExperienceInfo(total, settings.reputationXPTable);
    if (!found) {
        TrackLoadedLevel(TrackType::ManagementLevel, managmentInfo.Level());
    }
    ApplyXP(ExperienceTarget::Managment, 0);

    std::map<BusID, int64_t> buses;
    busXP.clear();
    if (container->TryReadEntry("BusXP", buses)) {
        for (auto [bus, xp] : buses) {
            // Entries for None or for a value without an enumerator name are skipped, and so are
            // absent from the next save. Tracks are put in directly, without ApplyXP, so loading
            // counts no level-ups.
            if (bus != BusID::None && EnumMemberName(bus)) {
                busXP.try_emplace(bus, xp, settings.commonXPTable);
            }
        }
    } else {
        // Without a saved entry every described bus model except None starts with a zero track.
        // With one, a model it does not list gets its track on its first XP.
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<BusID>>([&](auto member) {
            if (member.value != BusID::None) {
                busXP.try_emplace(member.value, 0, settings.commonXPTable);
            }
        });
    }

    std::map<DistrictID, int64_t> districts;
    districtXP.clear();
    if (container->TryReadEntry("DistrictXP", districts)) {
        for (auto [district, xp] : districts) {
            if (EnumMemberName(district)) {
                districtXP.try_emplace(district, xp, settings.commonXPTable);
            }
        }
    } else {
        for (DistrictID district : kAllDistricts) {
            districtXP.try_emplace(district, 0, settings.commonXPTable);
        }
    }
    // Called last, when all the tracks are rebuilt, so that the reveals see the loaded levels.
    if (services.reveals) {
        services.reveals->OnExperienceManagerLoaded();
    }
}

Engine::Task<> ExperienceManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // The keys must match those in HandleLoad. Levels are not written, so a changed table takes
    // effect on the next load.
    container->WriteEntry("DriverXP", driverInfo.TotalXP());
    container->WriteEntry("ManagementXP", managmentInfo.TotalXP());
    std::map<BusID, int64_t> buses;
    for (const auto& [bus, info] : busXP) {
        buses.emplace(bus, info.TotalXP());
    }
    container->WriteEntry("BusXP", buses);
    std::map<DistrictID, int64_t> districts;
    for (const auto& [district, info] : districtXP) {
        districts.emplace(district, info.TotalXP());
    }
    container->WriteEntry("DistrictXP", districts);
}

void ExperienceManager::OnProfileLoaded() {
    if (!services.tracker) {
        return;
    }
    for (auto [type, level] :
         {std::pair{TrackType::DriverLevel, driverInfo.Level()}, std::pair{TrackType::ManagementLevel, managmentInfo.Level()}}) {
        // Increment adds up, so the level is entered only when the tracker has no value yet;
        // adding it on every load would count level 5 as 10 after two loads. Highest can be sent
        // each time, since repeating a level does not raise it.
        if (!services.tracker->GetValue(type, TrackMode::Increment, "")) {
            services.tracker->TrackValue(type, "", TrackMode::Increment, level);
        }
        services.tracker->TrackValue(type, "", TrackMode::Highest, level);
    }
}

}  // namespace Taviq::Kelvor
