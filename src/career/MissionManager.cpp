/*
 * Runs the story missions in catalogue order, next to a limited set of daily quests with
 * deadlines, and measures both against the values in GameProgressionTracker.
 * MissionSettings::FromJson supplies the catalogue, and Init must run before daily quests can be
 * enabled. UpdateMissionState is the step that moves everything on: it starts or completes the
 * story mission, pays and replaces daily quests, and feeds finished ones to a queue that is shown
 * one entry at a time. Objectives are mostly created through CountFromNow, so the moment of their
 * creation relative to tracker reports and payouts matters. Loading and saving handle the profile
 * context only.
 */
#include "career/MissionManager.h"

#include <set>

#include <nlohmann/json.hpp>

#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "persistence/EnumNames.h"
#include "routes/BusStopManager.h"
#include "routes/GameRandom.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

namespace {

using Json = nlohmann::ordered_json;

ObjectiveData ReadObjective(const Json& entry) {
    return {EnumAt(entry, "TrackType", TrackType::RouteDriven), entry.value("Param", std::string()),
            EnumAt(entry, "TrackMode", TrackMode::Increment), entry.value("TargetValue", int64_t{0})};
}

Reward ReadReward(const Json& entry) {
    Reward reward;
    reward.kind = EnumAt(entry, "kind", Reward::Kind::currency);
    reward.amount = entry.value("amount", 0);
    reward.bus = EnumAt(entry, "bus", BusID::None);
    reward.district = EnumAt(entry, "district", DistrictID::Meadowside);
    return reward;
}

// Only missionID is required; the other fields fall back to defaults when absent. With
// requireAllObjectives left out, a mission needs all of its objectives.
Mission ReadMission(const Json& entry) {
    Mission mission;
    auto id = Guid::Parse(entry.at("missionID").get<std::string>());
    if (!id) {
        // FromJson catches this for the single entry, so one bad identifier does not cost the rest
        // of the catalogue.
        throw std::runtime_error("missionID is not a GUID");
    }
    mission.missionID = *id;
    mission.missionName = entry.value("missionName", std::string());
    mission.missionDescription = entry.value("missionDescription", std::string());
    mission.missionBriefing = entry.value("missionBriefing", std::string());
    mission.missionCompletion = entry.value("missionCompletion", std::string());
    mission.requireAllObjectives = entry.value("requireAllObjectives", true);
    for (const auto& objective : entry.value("objectives", Json::array())) {
        mission.objectives.push_back(ReadObjective(objective));
    }
    for (const auto& reward : entry.value("rewards", Json::array())) {
        mission.rewards.push_back(ReadReward(reward));
    }
    return mission;
}

/// The save form of a daily quest. Rewards are kept as one sum per kind, so a quest with two rewards of one kind
/// pays both after a reload; "Done" keeps a paid quest from being paid again.
struct SerializedDailyQuest {
    DateTime TimeStamp;
    // The field names given as strings in JsonFields are the keys of the save, so renaming one
    // cuts it off from values already stored.
    std::vector<SerializedObjective> Objectives;
    int64_t RewardManagementXP = 0;
    int64_t RewardDriverXP = 0;
    int64_t RewardCurrency = 0;
    bool New = true;
    std::optional<bool> Done;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("TimeStamp", &SerializedDailyQuest::TimeStamp),
                          JsonField("Objectives", &SerializedDailyQuest::Objectives),
                          JsonField("RewardManagementXP", &SerializedDailyQuest::RewardManagementXP),
                          JsonField("RewardDriverXP", &SerializedDailyQuest::RewardDriverXP),
                          JsonField("RewardCurrency", &SerializedDailyQuest::RewardCurrency),
                          JsonField("New", &SerializedDailyQuest::New),
                          JsonField("Done", &SerializedDailyQuest::Done)};
    }
};

struct MissionState {
    int32_t MissionIndex = 0;
    std::vector<SerializedObjective> ActiveObjectives;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("MissionIndex", &MissionState::MissionIndex),
                          JsonField("ActiveObjectives", &MissionState::ActiveObjectives)};
    }
};

// Negative values become 0 and values above 2147483647 become 2147483647. Reward sums are saved in
// 64 bits, while a Reward takes an int.
int32_t ClampToInt(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max())); }

}  // namespace

std::string Mission::MissionName() const { return missionName.empty() ? "no name" : Engine::Localization::Get(missionName); }

// Does not throw on malformed text: the parser is told to return a discarded value, and the caller
// then gets default settings. The missions are read one by one and the daily section as a whole,
// so an error in one leaves the other usable.
MissionSettings MissionSettings::FromJson(std::string_view text) {
    MissionSettings settings;
    auto json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Engine::Log::Error("The mission catalogue cannot be read");
        return settings;
    }
    std::set<Guid> seen;
    auto missions = json.value("storyMissions", Json::array());
    for (size_t i = 0; i < missions.size(); ++i) {
        try {
            Mission mission = ReadMission(missions[i]);
            if (!seen.insert(mission.missionID).second) {
                Engine::Log::Error("Mission {} repeats the identifier {}", i, mission.missionID.ToString());
                // The repeat becomes a default Mission instead of being dropped, so it still fills
                // a position and the missions after it keep their indices, which is what the save
                // refers to.
                mission = Mission();
                seen.insert(mission.missionID);
            }
            settings.storyMissions.push_back(std::move(mission));
        } catch (const std::exception& error) {
            Engine::Log::Error("Mission {} of the mission catalogue: {}", i, error.what());
        }
    }
    // The whole daily section shares one try block. When a field throws, the ones read before it
    // keep their catalogue values and the later ones keep their defaults.
    try {
        const Json& daily = json.at("daily");
        settings.dailyQuestRequirement = ReadObjective(daily.at("requirement"));
        settings.maxAmountDailyQuests = daily.value("maxAmountDailyQuests", settings.maxAmountDailyQuests);
        settings.timeLimitDailyQuests = daily.value("timeLimitDailyQuests", settings.timeLimitDailyQuests);
        settings.rewardValue = daily.value("rewardValue", settings.rewardValue);
        settings.currencyRewardScale = daily.value("currencyRewardScale", settings.currencyRewardScale);
        settings.driverXPRewardScale = daily.value("driverXPRewardScale", settings.driverXPRewardScale);
        settings.managementXPRewardScale = daily.value("managementXPRewardScale", settings.managementXPRewardScale);
        for (const auto& config : daily.value("possibleObjectives", Json::array())) {
            settings.possibleObjectives.push_back({EnumAt(config, "trackType", TrackType::RouteDriven),
                                                   EnumAt(config, "trackMode", TrackMode::Increment), config.value("minTargetValue", 1),
                                                   config.value("maxTargetValue", 1)});
        }
        for (const auto& kind : daily.value("possibleRewards", Json::array())) {
            // A reward name that matches no Reward::Kind is skipped without a log entry.
            if (auto member = EnumFromName<Reward::Kind>(kind.get<std::string>())) {
                settings.possibleRewards.push_back(*member);
            }
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The daily quests of the mission catalogue: {}", error.what());
    }
    return settings;
}

// Completion latches: once IsDone is set, the tracker is no longer asked, so a later Reset of the
// tracker cannot undo it. UpdateDailyState relies on the change from false to true to pay exactly
// at that moment.
bool DailyQuest::CheckCompletion(const GameProgressionTracker& tracker) {
    if (IsDone) {
        return true;
    }
    IsDone = std::ranges::all_of(objectives, [&](ActiveObjective& objective) { return objective.CheckCompletion(tracker); });
    return IsDone;
}

MissionManager::MissionManager(MissionSettings settings) : settings(std::move(settings)) {}

void MissionManager::InitDependencies(Services wired) { services = std::move(wired); }

void MissionManager::Init(SaveManager& saveManager) {
    saveManager.Register(SaveContext::Profile, *this);
    currentMission.reset();
    // The requirement is built with a fixed 0 instead of through CountFromNow, which the mission
    // and quest objectives use. Until this line has run, HasDailiesEnabled returns false.
    dailyRequirement = ActiveObjective(settings.dailyQuestRequirement, 0);
}

// Every draw in this class goes through here, so wiring services.random governs the shuffles,
// targets and parameters together.
Engine::Random& MissionManager::Random() { return services.random ? *services.random : GameRandom(); }

// Expiry checks and new deadlines both take their time from here, so they agree on one clock even
// when utcNow is wired to another source.
DateTime MissionManager::Now() const { return services.utcNow ? services.utcNow() : DateTime::UtcNow(); }

void MissionManager::SaveInBackground() const {
    if (services.saveInBackground) {
        services.saveInBackground();
    }
}

// Each objective takes its starting point from the tracker at this moment. Reports and rewards
// that belong to the previous mission must therefore be booked before the call.
ActiveMission MissionManager::MakeActive(const Mission& mission) const {
    ActiveMission active{mission, {}, true};
    for (const ObjectiveData& objective : mission.objectives) {
        active.objectives.push_back(ActiveObjective::CountFromNow(objective, *services.tracker));
    }
    return active;
}

// Empty both before the story has started and after it has ended; HasCompletedAllMissions tells
// the two apart.
std::optional<int32_t> MissionManager::CurrentMissionIndex() const {
    return currentMission ? std::optional<int32_t>(currentMissionIndex) : std::nullopt;
}

// The index runs one past the last mission when the story is over: with three missions, 3 means
// finished. An empty catalogue counts as finished at index 0.
bool MissionManager::HasCompletedAllMissions() const { return currentMissionIndex >= static_cast<int32_t>(settings.storyMissions.size()); }

bool MissionManager::HasDailiesEnabled() { return dailyRequirement && dailyRequirement->CheckCompletion(*services.tracker); }

std::optional<int32_t> MissionManager::TryGetStoryMissionIndex(const Guid& mission) const {
    auto found = std::ranges::find(settings.storyMissions, mission, &Mission::missionID);
    if (found == settings.storyMissions.end()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(found - settings.storyMissions.begin());
}

// Returns whether anything changed, and raises the notification only then. In a sandbox company
// nothing moves, neither the story nor the daily quests.
bool MissionManager::UpdateMissionState() {
    if (services.company && services.company->IsSandbox()) {
        return false;
    }
    bool changed = false;
    if (HasCompletedAllMissions()) {
        changed = currentMission.has_value();
        currentMission.reset();
    } else {
        // No active mission while the index is still inside the catalogue means that the story has
        // not begun, as after loading a profile without a "CurrentMission" entry.
        if (!currentMission) {
            StartStory();
            changed = true;
        }
        // At most one story mission is completed per call. The mission that CompleteMission
        // activates is first checked on the next call, even if its objectives are already met.
        if (currentMission && CheckForCompletion(*currentMission)) {
            CompleteMission();
            changed = true;
        }
    }
    // UpdateDailyState stands on the left of the || because the operator short-circuits: the other
    // way round, a story change would skip the daily quests for this pass.
    changed = UpdateDailyState() || changed;
    // A daily quest done while no completion is on screen shows at once; waiting for the next story mission would
    // hide it for a long time, and for good once the story is over.
    if (!currentCompletedErrand && !completedErrandQueue.empty()) {
        UpdateCompletedMissionQueue();
    }
    if (changed) {
        NotifyPropertyChanged("UpdateMissionState");
    }
    return changed;
}

void MissionManager::StartStory() {
    currentMissionIndex = 0;
    if (settings.storyMissions.empty()) {
        currentMission.reset();
    } else {
        currentMission = MakeActive(settings.storyMissions.front());
    }
    SaveInBackground();
}

// With no objectives, all_of is true and any_of is false, so an empty mission completes at its
// first check when it requires all objectives, and not at all otherwise. Both algorithms stop as
// soon as the answer is known, so later objectives may go unchecked in a pass.
bool MissionManager::CheckForCompletion(ActiveMission& mission) const {
    auto& objectives = mission.objectives;
    auto done = [&](ActiveObjective& objective) { return objective.CheckCompletion(*services.tracker); };
    return mission.mission.requireAllObjectives ? std::ranges::all_of(objectives, done) : std::ranges::any_of(objectives, done);
}

void MissionManager::CompleteMission() {
    // A copy is needed because currentMission is reset or overwritten below, while the completed
    // mission still has to go into the queue.
    Mission completed = currentMission->mission;
    // The completion is reported and the rewards are paid before the next mission is activated, so
    // neither counts towards that mission's objectives when they count from now.
    services.tracker->TrackValue(TrackType::MissionCompleted, completed.missionID.ToString(), TrackMode::Increment, 1);
    analytics->ReportMissionComplited(completed);
    PayOutRewards(completed.rewards);
    ++currentMissionIndex;
    if (HasCompletedAllMissions()) {
        currentMission.reset();
    } else {
        currentMission = MakeActive(settings.storyMissions[static_cast<size_t>(currentMissionIndex)]);
    }
    // Requested after the index, the payout and the next mission are all in place. Saved earlier,
    // the profile could hold the reward with the old index and pay the mission again after a
    // reload.
    SaveInBackground();
    completedErrandQueue.push_back({completed, std::nullopt});
    UpdateCompletedMissionQueue();
}

// Money is skipped when no company is wired. A bus or district reward has no effect here, so
// granting one has to happen elsewhere.
void MissionManager::PayOutRewards(const std::vector<Reward>& rewards) {
    for (const Reward& reward : rewards) {
        switch (reward.kind) {
            case Reward::Kind::currency:
                if (services.company) {
                    services.company->GrantMoney(reward.amount);
                }
                break;
            case Reward::Kind::driver_xp:
                services.experience->ApplyXP(ExperienceTarget::Driver, reward.amount);
                break;
            case Reward::Kind::management_xp:
                services.experience->ApplyXP(ExperienceTarget::Managment, reward.amount);
                break;
            case Reward::Kind::bus_xp:
                services.experience->ApplyXP(reward.bus, reward.amount);
                break;
            case Reward::Kind::district_xp:
                services.experience->ApplyXP(reward.district, reward.amount);
                break;
            case Reward::Kind::bus:
            case Reward::Kind::district:
                break;  // shown only
        }
    }
}

// Each call moves on by one entry: the front of the queue becomes the current completion. Only a
// call that finds the queue empty clears the completion and offers the active mission as started,
// so completions are shown before the new mission's introduction.
void MissionManager::UpdateCompletedMissionQueue() {
    if (!completedErrandQueue.empty()) {
        currentCompletedErrand = completedErrandQueue.front();
        completedErrandQueue.pop_front();
    } else {
        currentCompletedErrand.reset();
        // IsNew is cleared by UserStartMission and is false after a load, so a mission the player
        // has already started is not introduced again.
        if (currentMission && currentMission->IsNew) {
            startedMission = currentMission->mission;
        }
    }
    NotifyPropertyChanged("UpdateCompletedMissionQueue");
}

void MissionManager::UserStartMission() {
    if (currentMission) {
        currentMission->IsNew = false;
    }
    startedMission.reset();
    NotifyPropertyChanged("UserStartMission");
}

// Reports to the tracker the value each objective still needs and then runs the normal update, so
// rewards, saving and the completion queue work as for a mission that was played. The reports are
// ordinary progress and also count for other objectives that read the same track.
void MissionManager::ForceCompleteCurrentMission() {
    if (currentMission) {
        for (const ActiveObjective& objective : currentMission->objectives) {
            const ObjectiveData& data = objective.Data();
            services.tracker->TrackValue(data.Type, data.Param, data.Mode, objective.GetRequiredTrackingValue(*services.tracker));
        }
    }
    UpdateMissionState();
}

// Drops all current quests, paid or not, without checking whether daily quests are enabled. If
// they are not, the next UpdateMissionState removes the new ones again.
void MissionManager::ForceGenerateNewDailyMissions() {
    dailySlots.clear();
    GenerateNewDailyQuests();
    NotifyPropertyChanged("ForceGenerateNewDailyMissions");
}

void MissionManager::ForceCompleteDailies() {
    for (const DailyQuest& quest : dailySlots) {
        if (quest.IsDone) {
            // A done quest has been paid already and stays in its slot only until its deadline, so
            // it needs no further progress.
            continue;
        }
        for (const ActiveObjective& objective : quest.objectives) {
            const ObjectiveData& data = objective.Data();
            services.tracker->TrackValue(data.Type, data.Param, data.Mode, objective.GetRequiredTrackingValue(*services.tracker));
        }
    }
    UpdateMissionState();
}

// A finished quest keeps its slot until it expires, which holds back its replacement: with a
// maximum of three, finishing one leaves three slots taken and draws nothing new. When daily
// quests are disabled, all slots are emptied without payment.
bool MissionManager::UpdateDailyState() {
    bool enabled = HasDailiesEnabled();
    DateTime now = Now();
    bool changed = false;
    std::vector<DailyQuest> kept;
    for (DailyQuest& quest : dailySlots) {
        // Completion is checked before expiry, so a quest whose goal is met by the first update
        // after its deadline is still paid and then removed. The IsDone test keeps the payment to
        // a single time.
        if (enabled && !quest.IsDone && quest.CheckCompletion(*services.tracker)) {
            PayOutRewards(quest.rewards);
            // The queue takes a copy, because the quest itself is moved into kept or dropped just
            // below.
            completedErrandQueue.push_back({std::nullopt, quest});
            changed = true;
        }
        if (!enabled || quest.HasExpired(now)) {
            changed = true;
        } else {
            kept.push_back(std::move(quest));
        }
    }
    dailySlots = std::move(kept);
    if (enabled && static_cast<int32_t>(dailySlots.size()) < settings.maxAmountDailyQuests) {
        GenerateNewDailyQuests();
        changed = true;
    }
    return changed;
}

// Turns a configuration into a concrete goal by drawing a target and, for types that need one, a
// parameter. The parameter stays empty when the manager is not wired or has nothing available to
// draw.
ObjectiveData MissionManager::ObjectiveFromConfig(const DailyConfig& config) {
    ObjectiveData objective{config.trackType, "", config.trackMode,
                            config.minTargetValue + Random().Below(std::max(1, config.maxTargetValue - config.minTargetValue + 1))};
    switch (config.trackType) {
        case TrackType::DistrictLevelSpecific:
        case TrackType::ServeStopDistrict:
        case TrackType::RouteDrivenDistrict:
        case TrackType::RouteRatingDistrict:
            if (auto district = services.routes ? services.routes->GetRandomAvailableRouteDistrict(Random()) : std::nullopt) {
                objective.Param = EnumText(*district);
            }
            break;
        case TrackType::RouteDrivenSpecific:
        case TrackType::RouteRatingSpecific:
            if (auto route = services.routes ? services.routes->GetRandomAvailableRoute(Random()) : std::nullopt) {
                objective.Param = route->ID().ToString();
            }
            break;
        case TrackType::RouteDrivenTag:
        case TrackType::RouteRatingTag:
            if (auto tag = services.routes ? services.routes->GetRandomAvailableRouteTag(Random()) : std::nullopt) {
                objective.Param = EnumText(*tag);
            }
            break;
        // Only what the player can reach: unlocked models, their kinds and engines, the stops of open routes.
        case TrackType::BusLevelSpecific:
        case TrackType::BuyBusSpecific:
        case TrackType::RouteDrivenBus:
            if (auto bus = services.buses ? services.buses->GetRandomAvailableBusData(Random()) : std::nullopt) {
                objective.Param = EnumText(bus->busID);
            }
            break;
        case TrackType::BuyBusType:
        case TrackType::RouteDrivenBusType:
            if (auto kind = services.buses ? services.buses->GetRandomAvailableBusType(Random()) : std::nullopt) {
                objective.Param = EnumText(*kind);
            }
            break;
        case TrackType::BuyBusEngineType:
        case TrackType::RouteDrivenBusEngineType:
            if (auto engine = services.buses ? services.buses->GetRandomAvailableBusEngineType(Random()) : std::nullopt) {
                objective.Param = EnumText(*engine);
            }
            break;
        case TrackType::ServeStopSpecific:
            if (services.stops != nullptr) {
                objective.Param = std::to_string(services.stops->GetRandomAvailableBusStopGroup(Random()));
            }
            break;
        default:
            break;
    }
    return objective;
}

// Fills the free slots up to maxAmountDailyQuests and leaves existing quests alone. The
// configurations are shuffled and then used in turn, so one call does not use the same entry
// twice, though a new quest may resemble one that is already in a slot.
void MissionManager::GenerateNewDailyQuests() {
    constexpr int kDailyRedraws = 8;
    std::vector<DailyConfig> configs = settings.possibleObjectives;
    for (size_t i = configs.size(); i > 1; --i) {
        std::swap(configs[i - 1], configs[static_cast<size_t>(Random().Below(static_cast<int>(i)))]);
    }
    // The limit is given in hours: 24 gives 24 * 3600 = 86400 seconds, scaled to ticks. The
    // int64_t factor keeps the product from overflowing 32 bits. Quests made in the same call
    // share this deadline and so expire together.
    DateTime deadline(Now().TickCount() + int64_t{settings.timeLimitDailyQuests} * 3600 * DateTime::kTicksPerSecond, DateTimeKind::Utc);
    for (size_t k = 0; static_cast<int32_t>(dailySlots.size()) < settings.maxAmountDailyQuests; ++k) {
        std::vector<Reward::Kind> templates = settings.possibleRewards;
        // Shuffling a fresh copy and taking the first n entries picks n list entries without
        // repeating a position, so a kind appears twice only if the catalogue lists it twice.
        for (size_t i = templates.size(); i > 1; --i) {
            std::swap(templates[i - 1], templates[static_cast<size_t>(Random().Below(static_cast<int>(i)))]);
        }
        auto count = static_cast<int32_t>(templates.size());
        int32_t n = count < 2 ? count : 1 + Random().Range(1, count);  // 2 to all of the templates
        DailyQuest quest;
        ObjectiveData objective = k < configs.size() ? ObjectiveFromConfig(configs[k]) : ObjectiveData{};
        // A goal already met when it is drawn (a best rank earned before) would pay for nothing: draw it again.
        for (int attempt = 0; attempt < kDailyRedraws && k < configs.size() &&
                              ActiveObjective::CountFromNow(objective, *services.tracker).CheckCompletion(*services.tracker);
             ++attempt) {
            objective = ObjectiveFromConfig(configs[k]);
        }
        quest.objectives.push_back(ActiveObjective::CountFromNow(objective, *services.tracker));
        for (int32_t i = 0; i < n; ++i) {
            // The value is split evenly with integer division, and the remainder is lost before
            // scaling: 100 over 3 rewards gives 33 each, and a scale of 2 makes that 66. With no
            // templates n is 0, but then the loop body does not run and nothing is divided.
            int32_t share = settings.rewardValue / n;
            switch (templates[static_cast<size_t>(i)]) {
                case Reward::Kind::currency:
                    quest.rewards.push_back({Reward::Kind::currency, share * settings.currencyRewardScale});
                    break;
                case Reward::Kind::driver_xp:
                    quest.rewards.push_back({Reward::Kind::driver_xp, share * settings.driverXPRewardScale});
                    break;
                // Any other kind in possibleRewards is paid as management experience, so a quest
                // carries just the three kinds that the save form has sums for.
                default:
                    quest.rewards.push_back({Reward::Kind::management_xp, share * settings.managementXPRewardScale});
                    break;
            }
        }
        quest.timeLimit = deadline;
        dailySlots.push_back(std::move(quest));
    }
}

// Replaces the mission state and the daily quests with those of the profile. Objectives are
// restored or created against the tracker, so its values matter here as well as in later updates.
Engine::Task<> MissionManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // What the last company completed or started is not this one's to show.
    completedErrandQueue.clear();
    currentCompletedErrand.reset();
    startedMission.reset();

    MissionState state;
    currentMission.reset();
    currentMissionIndex = 0;
    if (container->TryReadEntry("CurrentMission", state)) {
        // A negative stored index is raised to 0. One at or past the end of the catalogue counts
        // as a finished story and leaves no active mission.
        currentMissionIndex = std::max(0, state.MissionIndex);
        if (!HasCompletedAllMissions()) {
            const Mission& mission = settings.storyMissions[static_cast<size_t>(currentMissionIndex)];
            // Saved objectives are accepted only while their number equals that of the catalogue's
            // mission. Otherwise the mission stays the same but its objectives start again and
            // count from now.
            if (state.ActiveObjectives.size() == mission.objectives.size()) {
                currentMission = ActiveMission{mission, {}, false};
                for (const SerializedObjective& saved : state.ActiveObjectives) {
                    currentMission->objectives.push_back(ActiveObjective::FromSerialized(saved));
                }
            } else {
                currentMission = MakeActive(mission);
                // MakeActive marks the mission as new, but here it was already under way, so it
                // must not be introduced again.
                currentMission->IsNew = false;
            }
        }
    }

    std::vector<SerializedDailyQuest> quests;
    container->TryReadEntry("DailyQuests", quests);
    dailySlots.clear();
    DateTime now = Now();
    for (const SerializedDailyQuest& saved : quests) {
        // Quests that expired in the meantime are dropped unpaid; the next update fills their
        // slots if daily quests are enabled.
        if (saved.TimeStamp <= now) {
            continue;
        }
        DailyQuest quest;
        quest.timeLimit = saved.TimeStamp;
        quest.SetIsNew(saved.New);
        for (const SerializedObjective& objective : saved.Objectives) {
            quest.objectives.push_back(ActiveObjective::FromSerialized(objective));
        }
        if (saved.RewardCurrency > 0) {
            quest.rewards.push_back({Reward::Kind::currency, ClampToInt(saved.RewardCurrency)});
        }
        if (saved.RewardDriverXP > 0) {
            quest.rewards.push_back({Reward::Kind::driver_xp, ClampToInt(saved.RewardDriverXP)});
        }
        if (saved.RewardManagementXP > 0) {
            quest.rewards.push_back({Reward::Kind::management_xp, ClampToInt(saved.RewardManagementXP)});
        }
        if (saved.Done) {
            quest.IsDone = *saved.Done;
        } else {
            // A quest stored without "Done" is settled against the tracker without a payout. If
            // its goal is met, it loads as done and UpdateDailyState will not pay for it.
            quest.CheckCompletion(*services.tracker);
        }
        dailySlots.push_back(std::move(quest));
    }
    NotifyPropertyChanged("LoadMissionState");
}

Engine::Task<> MissionManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // The index is written even without an active mission, because it alone records that the story
    // is finished.
    MissionState state{currentMissionIndex, {}};
    if (currentMission) {
        for (const ActiveObjective& objective : currentMission->objectives) {
            state.ActiveObjectives.push_back(objective.GetSerialized());
        }
    }
    container->WriteEntry("CurrentMission", state);
    std::vector<SerializedDailyQuest> quests;
    for (const DailyQuest& quest : dailySlots) {
        SerializedDailyQuest saved;
        saved.TimeStamp = quest.timeLimit;
        saved.New = quest.IsNew();
        saved.Done = quest.IsDone;
        for (const ActiveObjective& objective : quest.objectives) {
            saved.Objectives.push_back(objective.GetSerialized());
        }
        for (const Reward& reward : quest.rewards) {
            if (reward.kind == Reward::Kind::currency) {
                // Rewards of one kind are added up in 64 bits: two currency rewards of 50 and 30
                // are saved as 80 and come back as a single reward.
                saved.RewardCurrency += reward.amount;
            } else if (reward.kind == Reward::Kind::driver_xp) {
                saved.RewardDriverXP += reward.amount;
            } else if (reward.kind == Reward::Kind::management_xp) {
                saved.RewardManagementXP += reward.amount;
            }
        }
        quests.push_back(std::move(saved));
    }
    container->WriteEntry("DailyQuests", quests);
}

}  // namespace Taviq::Kelvor
