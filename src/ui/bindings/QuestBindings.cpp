/*
 * Turns missions, daily quests, unlock requirements and reveals into plain view structs and hands
 * them to widgets through data contexts. The views are built from the managers' current state and
 * copied into an instance's context, where small bindings read them back in BindData. Lists and
 * overlays recognise what they show by a string key, so a changed key stands for changed content.
 * The widgets of the quests screen share the selection held by StateQuests, which is the part of
 * an errand's key before its first slash.
 */
#include "ui/bindings/QuestBindings.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include <fmt/format.h>

#include "app/AssetResolverSystem.h"
#include "app/common/MoneyText.h"
#include "app/states/StateQuests.h"
#include "career/BusManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/UnlockManager.h"
#include "career/tutorial/TutorialManager.h"
#include "drive/RatingGameplay.h"
#include "engine/scene/Object.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "routes/BusStopManager.h"
#include "routes/RouteManager.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

using Application::UI::DataContext;

namespace {

std::string Amount(int64_t value) {
    return Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
}

}  // namespace

// The cast needs a value inside the enum's range, so 0 becomes the rank with value 1 and anything
// above Rank::S becomes S.
std::string RankName(int64_t value) { return EnumText(static_cast<Rank>(std::clamp<int64_t>(value, 1, static_cast<int64_t>(Rank::S)))); }

// The order of the tests decides. A rating, or a target of 0 or less, is a checkmark whatever else
// holds. Levels are sorted out before the last line, so a level objective with target 1 still gets
// a counter, while another counting objective with target 1 gets a checkmark and one with target 5
// a counter.
ObjectiveDisplay DisplayOf(const ObjectiveData& objective) {
    const auto type = objective.Type;
    // A rank is reached or not; a level counts up to the one asked for.
    const bool rating = type == TrackType::RouteRating || type == TrackType::RouteRatingSpecific || type == TrackType::RouteRatingTag ||
                        type == TrackType::RouteRatingDistrict;
    // This relies on the order of TrackType: a member placed between DriverLevel and
    // BusLevelSpecific is treated as a level.
    const bool level = type >= TrackType::DriverLevel && type <= TrackType::BusLevelSpecific;
    // A share of the fleet is a percentage already, and reads best along a bar.
    const bool share = type == TrackType::OwnBusTypePercentage || type == TrackType::OwnBusEngineTypePercentage;
    if (objective.TargetValue <= 0 || rating) {
        return ObjectiveDisplay::Checkmark;
    }
    if (level) {
        return ObjectiveDisplay::Absolute;
    }
    if (share) {
        return ObjectiveDisplay::Percentage;
    }
    return objective.TargetValue == 1 ? ObjectiveDisplay::Checkmark : ObjectiveDisplay::Absolute;
}

namespace {

bool IsOneOf(TrackType type, std::initializer_list<TrackType> kinds) { return std::ranges::find(kinds, type) != kinds.end(); }

/// How many story missions come between the running one and the one an objective asks to finish.
int32_t MissionsBefore(const ObjectiveData& data, const MissionManager& missions) {
    const auto id = Guid::Parse(data.Param);
    const auto target = id ? missions.TryGetStoryMissionIndex(*id) : std::nullopt;
    const auto running = missions.CurrentMissionIndex();
    if (!target || !running) {
        // A parameter that is no Guid, an unknown mission and the lack of a running mission end
        // here alike, and ObjectiveView::Of then uses the wording for the current mission.
        return 0;
    }
    // With mission 2 running and mission 5 asked for, 5 - 2 - 1 = 2 missions lie between, numbers
    // 3 and 4. If the running mission 2 is itself the target, the result is -1, which
    // ObjectiveView::Of also takes as current.
    return *target - *running - (*running != 0 ? 1 : 0);
}

}  // namespace

// The meaning of Param depends on the type: a Guid, a stop group's number or the name of an enum
// member. If it cannot be resolved, route and stop texts get a fixed fallback, while district, tag
// and bus arguments are left out.
Engine::TextArgs ObjectiveTextArguments(const ObjectiveData& data, const MissionManager* missions, const RouteManager* routes) {
    using enum TrackType;
    Engine::TextArgs args;
    args.With("amount", data.TargetValue);  // a number, so that the texts can say "once", "twice" or "3 times"
    args.With("rank", RankName(data.TargetValue));
    const TrackType type = data.Type;
    if (IsOneOf(type, {BuyRouteSpecific, RouteDrivenSpecific, RouteRatingSpecific})) {
        const auto id = Guid::Parse(data.Param);
        const auto route = id && routes != nullptr ? routes->RouteDB().TryGetRouteByGUID(*id) : std::nullopt;
        args.With("route_name", route ? route->RouteName() : std::string("NO ROUTE FOUND"));
    }
    if (type == ServeStopSpecific) {
        // The parameter is a stop group's number.
        const auto* stops = missions != nullptr ? missions->Stops() : nullptr;
        int32_t groupId = 0;
        const auto [end, fault] = std::from_chars(data.Param.data(), data.Param.data() + data.Param.size(), groupId);
        // from_chars also succeeds when it stops early, so the end position is compared too: for
        // "12a" it reads 12, stops at the letter, and the parameter is rejected.
        const bool number = fault == std::errc() && end == data.Param.data() + data.Param.size() && !data.Param.empty();
        const auto group = number && stops != nullptr ? stops->StopDatabase().TryGetGroupData(groupId) : std::nullopt;
        args.With("bus_stop_name", group ? group->GroupName() : std::string("NO STOP DATA FOUND"));
    }
    if (IsOneOf(type, {DistrictLevelSpecific, BuyRouteDistrict, ServeStopDistrict, RouteDrivenDistrict, RouteRatingDistrict})) {
        if (auto district = EnumFromName<DistrictID>(data.Param)) {
            args.With("district_name", Engine::Localization::Get(District::GetDistrictNameFull(*district)));
        }
    }
    if (IsOneOf(type, {BuyRouteTag, RouteDrivenTag, RouteRatingTag})) {
        if (auto tag = EnumFromName<RouteTag>(data.Param)) {
            args.With("route_tag", Engine::Localization::Get(Route::RouteTagLocaKey(*tag)));
        }
    }
    // The bus texts stand in their own table, under the model's or the member's name.
    if (IsOneOf(type, {BusLevelSpecific, BuyBusSpecific, RouteDrivenBus, OwnBusSpecific, AssignSpecificBus})) {
        if (auto bus = EnumFromName<BusID>(data.Param)) {
            args.With("bus_name", Engine::Localization::Get(BusData::GetBusNameFull(*bus)));
        }
    }
    if (IsOneOf(type, {BuyBusType, OwnBusType, RouteDrivenBusType, OwnBusTypePercentage})) {
        if (auto kind = EnumFromName<BusType>(data.Param)) {
            args.With("bus_type", Engine::Localization::Get(BusData::GetBusTypeName(*kind)));
        }
    }
    if (IsOneOf(type, {BuyBusEngineType, RouteDrivenBusEngineType, OwnBusEngineType, OwnBusEngineTypePercentage})) {
        if (auto engine = EnumFromName<BusEngineType>(data.Param)) {
            args.With("bus_engine_type", Engine::Localization::Get(BusData::GetBusEngineTypeName(*engine)));
        }
    }
    if (type == MissionCompleted && missions != nullptr) {
        auto id = Guid::Parse(data.Param);
        auto index = id ? missions->TryGetStoryMissionIndex(*id) : std::nullopt;
        // This relies on TryGetStoryMissionIndex answering with positions in StoryMissions. An
        // unknown mission gives an empty name rather than a missing argument.
        args.With("mission_name", index ? missions->StoryMissions()[static_cast<size_t>(*index)].MissionName() : std::string());
        args.With("count", MissionsBefore(data, *missions));
    }
    return args;
}

// Translates one objective into what the widgets show. The result holds finished texts and
// numbers, so the bindings that read it need no manager. Either manager may be null; the texts
// then use their fallbacks.
ObjectiveView ObjectiveView::Of(const ActiveObjective& objective, const MissionManager* missions, const RouteManager* routes) {
    const ObjectiveData& data = objective.Data();
    const Engine::TextArgs args = ObjectiveTextArguments(data, missions, routes);
    ObjectiveView view;
    if (data.Type == TrackType::MissionCompleted) {
        // "Finish the mission ..." while other missions come first, "Complete the current mission" once it runs; no title.
        const bool current = missions == nullptr || MissionsBefore(data, *missions) < 1;
        view.description = Engine::Localization::Get(data.TextKey() + (current ? "_current" : "_description"), args);
    } else {
        view.title = Engine::Localization::Get(data.TextKey() + "_title", args);
        view.description = Engine::Localization::Get(data.TextKey() + "_description", args);
    }
    // A target of at least 1 gives a progress bar a range that is not empty, and it gives the
    // clamp below an upper bound that is not under its lower one, which std::clamp requires.
    view.target = std::max<int32_t>(1, objective.ProgressTargetValue());
    // Progress beyond the target is cut off for display: 7 of 5 is shown as 5 of 5.
    view.progress = std::clamp(objective.ProgressValue(), 0, view.target);
    // Completion compares the raw values, not the adjusted ones. With a raw target of 0 and
    // progress 0 the objective is complete, although the view holds target 1 and progress 0.
    view.completed = objective.ProgressValue() >= objective.ProgressTargetValue();
    view.display = DisplayOf(data);
    return view;
}

namespace {

// Progress values 2 and 0 give "/2/0". The slash in front matters: the selection cuts a key at its
// first slash, and so keeps an id that stays the same while the progress moves.
std::string ProgressKey(const std::vector<ObjectiveView>& objectives) {
    std::string key;
    for (const auto& objective : objectives) {
        key += fmt::format("/{}", objective.progress);
    }
    return key;
}

// Shared by running, started and completed missions. The key and the story flags are left to the
// caller, because they differ between these cases.
ErrandView ViewOfMission(const Mission& mission, const std::vector<ActiveObjective>& objectives, const MissionManager& missions,
                         const RouteManager* routes) {
    ErrandView view;
    view.title = mission.MissionName();
    view.description = Engine::Localization::Get(mission.missionDescription);
    view.briefing = Engine::Localization::Get(mission.missionBriefing);
    view.completion = Engine::Localization::Get(mission.missionCompletion);
    // The text keys are kept beside the translated texts, since the voice-over bindings work with
    // the key.
    view.briefingKey = mission.missionBriefing;
    view.completionKey = mission.missionCompletion;
    for (const auto& objective : objectives) {
        view.objectives.push_back(ObjectiveView::Of(objective, &missions, routes));
    }
    view.rewards = mission.rewards;
    view.headline = view.title;
    view.completable = true;
    return view;
}

// Like ViewOfMission, this leaves the key to the caller. The briefing and completion keys stay
// unset, so a daily quest has no voice-over.
ErrandView ViewOfDaily(const DailyQuest& quest, const MissionManager& missions, const RouteManager* routes) {
    ErrandView view;
    view.title = Engine::Localization::Get(DailyQuest::Title);
    view.description = Engine::Localization::Get(DailyQuest::Description);
    view.timeLimit = quest.timeLimit;
    view.isNew = quest.IsNew();
    for (const auto& objective : quest.objectives) {
        view.objectives.push_back(ObjectiveView::Of(objective, &missions, routes));
    }
    view.rewards = quest.rewards;
    view.completable = true;
    // The title is shared by the daily quests, so the first objective's title tells them apart; a
    // quest without objectives falls back to the shared title.
    view.headline = view.objectives.empty() ? view.title : view.objectives.front().title;
    return view;
}

// The view is returned as a copy. A binding that stores it keeps the values from its last
// BindData, whatever happens to the context afterwards.
std::optional<ErrandView> ViewIn(const Engine::Component& binding) {
    if (auto context = DataContext::FindDataContext<ErrandView>(binding.Owner())) {
        return *context->Value().As<ErrandView>();
    }
    return std::nullopt;
}

std::optional<ObjectiveView> ObjectiveIn(const Engine::Component& binding) {
    if (auto context = DataContext::FindDataContext<ObjectiveView>(binding.Owner())) {
        return *context->Value().As<ObjectiveView>();
    }
    return std::nullopt;
}

// This one returns a pointer and not a copy, because the callers change the state's selection and
// follow its changes.
StateQuests* StateIn(const Engine::Component& binding) {
    auto context = DataContext::FindDataContext<StateQuests>(binding.Owner());
    return context ? context->Value().As<StateQuests>() : nullptr;
}

/// The daily quests that are still open, with their places in the manager's list.
std::vector<size_t> OpenDailies(const MissionManager& missions) {
    std::vector<size_t> open;
    for (size_t i = 0; i < missions.DailySlots().size(); ++i) {
        if (!missions.DailySlots()[i].IsDone) {
            // Places are collected instead of quests, because a daily's place becomes part of its
            // key. With slots 0 and 2 open and slot 1 done, the result is 0 and 2.
            open.push_back(i);
        }
    }
    return open;
}

}  // namespace

// Must count just as OfQuestList numbers its entries. With a running story mission and two open
// dailies the size is 3, and the valid indices are 0 to 2.
size_t ErrandView::QuestListSize(const MissionManager& missions) {
    return (missions.CurrentMission() ? 1 : 0) + OpenDailies(missions).size();
}

std::optional<ErrandView> ErrandView::OfQuestList(const MissionManager& missions, const RouteManager* routes, size_t index) {
    if (const auto& story = missions.CurrentMission()) {
        if (index == 0) {
            ErrandView view = ViewOfMission(story->mission, story->objectives, missions, routes);
            view.isStory = true;
            view.isNew = story->IsNew;
            // The mission's id stands before the first slash and the progress after it, for
            // example "story:", the id, then "/1/0" for two objectives.
            view.key = "story:" + story->mission.missionID.ToString() + ProgressKey(view.objectives);
            return view;
        }
        // The story mission holds place 0, so the dailies move up by one: index 2 becomes 1, the
        // second open daily.
        --index;
    }
    const auto open = OpenDailies(missions);
    if (index >= open.size()) {
        // An index past the end gives nullopt instead of failing, which also covers a list with no
        // errands at all.
        return std::nullopt;
    }
    const DailyQuest& quest = missions.DailySlots()[open[index]];
    // The key below joins the slot's place and the tick count of the time limit, then the
    // progress. For slot 2 with tick count T and one objective at 1, a new quest gets
    // "daily:2:T/1/new", and "daily:2:T" is the id used for the selection.
    ErrandView view = ViewOfDaily(quest, missions, routes);
    // Its mark as new is part of the key, so that the entry loses its badge once it has been looked at.
    view.key =
        fmt::format("daily:{}:{}", open[index], quest.timeLimit.TickCount()) + ProgressKey(view.objectives) + (quest.IsNew() ? "/new" : "");
    return view;
}

ErrandView ErrandView::OfStarted(const MissionManager& missions, const RouteManager* routes) {
    // A started mission must exist here. The start overlay meets this because its SortedKey gives
    // no key without one.
    const Mission& mission = *missions.StartedMission();
    std::vector<ActiveObjective> objectives;
    objectives.reserve(mission.objectives.size());
    for (const auto& data : mission.objectives) {
        // The objectives are made from the mission's definition, not taken from the running ones
        // that OfQuestList uses.
        objectives.emplace_back(data, 0);
    }
    ErrandView view = ViewOfMission(mission, objectives, missions, routes);
    view.isStory = true;
    view.key = "started:" + mission.missionID.ToString();
    return view;
}

ErrandView ErrandView::OfCompleted(const MissionManager& missions, const RouteManager* routes) {
    // A completed errand must be present, which the overlay's SortedKey checks before it calls
    // this method. An errand with neither a mission nor a daily quest gives a view without
    // objectives and with an empty key.
    const CompletedErrand& done = *missions.CurrentCompletedErrand();
    ErrandView view;
    if (done.mission) {
        std::vector<ActiveObjective> objectives;
        for (const auto& data : done.mission->objectives) {
            ActiveObjective objective(data, 0);
            objectives.push_back(objective);
        }
        view = ViewOfMission(*done.mission, objectives, missions, routes);
        view.isCompletedStory = true;
        view.key = "done:" + done.mission->missionID.ToString();
    } else if (done.daily) {
        view = ViewOfDaily(*done.daily, missions, routes);
        // A finished quest has nothing left to count down. Without a limit the timer text is empty
        // and HasTimer is false.
        view.timeLimit.reset();
        view.key = fmt::format("done:daily:{}", done.daily->timeLimit.TickCount());
    }
    for (auto& objective : view.objectives) {
        // Whatever progress the objectives carry, a finished errand shows them as full: a target
        // of 5 reads 5 / 5.
        objective.completed = true;
        objective.progress = objective.target;
    }
    return view;
}

// Expects the progress as ObjectiveView::Of left it, already limited to the target.
std::string ProgressText(const ObjectiveView& objective) {
    switch (objective.display) {
        case ObjectiveDisplay::Absolute:
            // Both numbers are written in the selected locale, without decimals.
            return fmt::format("{} / {}", Amount(objective.progress), Amount(objective.target));
        case ObjectiveDisplay::Percentage:
            // The progress already counts in percent, while the formatter is given a fraction: 45
            // is passed on as 0.45. The target is not shown.
            return Engine::TextFormat::Percent(static_cast<double>(objective.progress) / 100.0, 0, Engine::Localization::SelectedLocale());
        case ObjectiveDisplay::Default:
        case ObjectiveDisplay::Checkmark:
            // A checkmark says everything by itself, so these kinds end with an empty text.
            break;
    }
    return "";
}

// Counts whole seconds, dropping a started one, and stays at 00:00:00 once the limit has passed.
// With 3661.5 seconds left the text is 01:01:01, and with 90061 seconds left it is 25:01:01, since
// hours do not roll over into days.
std::string TimerText(DateTime limit, DateTime now) {
    const int64_t seconds = std::max<int64_t>(0, (limit.TickCount() - now.TickCount()) / DateTime::kTicksPerSecond);
    // Two digits each, so a countdown keeps its width; a limit beyond a day keeps its whole hours.
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The quests screen.

void BindList_MissionManager_QuestList::BindData() { state = StateIn(*this); }

void BindList_MissionManager_QuestList::Bindings() {
    BindList::Bindings();
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

// Fills the keys and the views in the same pass. The caller gets only the keys, and InitInstance
// later finds the view for a key in shown.
std::vector<std::string> BindList_MissionManager_QuestList::List() {
    shown.clear();
    std::vector<std::string> keys;
    if (missions == nullptr) {
        return keys;
    }
    for (size_t i = 0; i < ErrandView::QuestListSize(*missions); ++i) {
        // The view is moved away after its key has been copied, so the order of the next two lines
        // matters.
        if (auto view = ErrandView::OfQuestList(*missions, routes, i)) {
            keys.push_back(view->key);
            shown.push_back(std::move(*view));
        }
    }
    // The screen opens on the first errand, and follows it when it is gone.
    if (state != nullptr) {
        const std::string& selected = state->SelectedErrandId();
        // Only the part before the first slash is compared, so progress going from "/1" to "/2"
        // does not lose the selection. A key without a slash is kept whole.
        auto id = [](const std::string& key) { return key.substr(0, key.find('/')); };
        const bool present = std::ranges::any_of(shown, [&](const ErrandView& view) { return id(view.key) == selected; });
        if (!present) {
            // With no errands left the selection is emptied, and the detail panel then finds
            // nothing to show.
            state->SetSelectedErrandId(shown.empty() ? std::string() : id(shown.front().key));
        }
    }
    return keys;
}

const Engine::Template* BindList_MissionManager_QuestList::GetPrefab(const std::string& key) {
    // Story entries are told apart by the prefix that OfQuestList gives their keys, so the two
    // must change together. Without a story prefab they look like dailies.
    return key.starts_with("story:") && storyPrefab != nullptr ? storyPrefab : DefaultPrefab();
}

void BindList_MissionManager_QuestList::InitInstance(Engine::Object& instance, const std::string& key) {
    // The search uses the full key with its progress, which matches because shown and the keys
    // come from the same run of List.
    auto found = std::ranges::find(shown, key, &ErrandView::key);
    if (found != shown.end()) {
        DataContext::AssignData(instance, Engine::DataValue::Copy(*found));
    }
}

namespace {
// Must cut the key the same way as List does, because the result is compared with the selection
// stored there.
std::string IdOf(const ErrandView& view) { return view.key.substr(0, view.key.find('/')); }
}  // namespace

void BindButton_StateQuests_SelectErrand::BindData() {
    state = StateIn(*this);
    errand = ViewIn(*this);
}

void BindButton_StateQuests_SelectErrand::OnClick() {
    if (state != nullptr && errand) {
        // Only the id is stored, so the selection survives later progress on the errand.
        state->SetSelectedErrandId(IdOf(*errand));
    }
}

void BindActive_StateQuests_SelectedErrand::BindData() {
    state = StateIn(*this);
    errand = ViewIn(*this);
}

void BindActive_StateQuests_SelectedErrand::Bindings() {
    BindActive::Bindings();
    // Names the property this visibility depends on, while the detail panel follows the state
    // without naming one.
    BindAndEvaluate(state, "SelectedErrand");
}

bool BindActive_StateQuests_SelectedErrand::IsVisible() { return state != nullptr && errand && state->SelectedErrandId() == IdOf(*errand); }

void BindPrefab_StateQuests_SelectedErrand::BindData() { state = StateIn(*this); }

void BindPrefab_StateQuests_SelectedErrand::Bindings() {
    BindBase::Bindings();
    BindAndEvaluate(state);
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

// Looks the selected id up in the current errands and rebuilds the panel when the full key
// differs. A step of progress therefore replaces the panel, although the selection itself stays
// the same. The return value tells whether the update went past the check for an unchanged panel.
bool BindPrefab_StateQuests_SelectedErrand::BindingUpdate() {
    std::optional<ErrandView> selected;
    if (state != nullptr && missions != nullptr) {
        for (size_t i = 0; i < ErrandView::QuestListSize(*missions); ++i) {
            auto view = ErrandView::OfQuestList(*missions, routes, i);
            if (view && IdOf(*view) == state->SelectedErrandId()) {
                selected = std::move(view);
                break;
            }
        }
    }
    const std::string key = selected ? selected->key : std::string();
    // Nothing is done while the key is the same and either its panel stands or there is none to
    // show. The same key without a panel goes on, so an instantiation that gave nothing is tried
    // again.
    if (key == instanceKey && (instance || key.empty())) {
        return false;
    }
    if (instance) {
        // The old panel is destroyed before its reference is dropped below, since afterwards this
        // binding has no way to reach it.
        instance->Destroy();
    }
    instance.Reset();
    // The key is stored even if no panel is made, so the next update recognises an empty selection
    // as unchanged.
    instanceKey = key;
    if (!selected || prefab == nullptr) {
        return true;
    }
    Bindings::IstantiatorProxy proxy;
    // The callback gives the copy its errand as part of the instantiation, so the bindings inside
    // it can find an ErrandView in their data context.
    if (Engine::Object* copy = Bindings::InstantiatorUtil::Instantiate(
            proxy, *prefab, Owner(), [&](Engine::Object& c) { DataContext::AssignData(c, Engine::DataValue::Copy(*selected)); })) {
        instance = Engine::Ref<Engine::Object>(*copy);
    }
    return true;
}

void BindButton_StateQuest_StartQuickDrive::BindData() { state = StateIn(*this); }

void BindButton_StateQuest_StartQuickDrive::OnClick() {
    if (state != nullptr) {
        state->UserStartQuickDrive();
    }
}

// Errands, objectives and rewards.

void BindText_IErrand_Title::BindData() { text = ViewIn(*this) ? ViewIn(*this)->title : ""; }
void BindText_ActiveMission_Name::BindData() {
    const auto view = ViewIn(*this);
    // Only views marked as a running or just started story mission give a name. Dailies and
    // completed missions leave the text empty, because OfCompleted sets a different flag.
    text = view && view->isStory ? view->title : "";
}
void BindText_IErrand_Headline::BindData() { text = ViewIn(*this) ? ViewIn(*this)->headline : ""; }
void BindText_IErrand_Description::BindData() { text = ViewIn(*this) ? ViewIn(*this)->description : ""; }

void BindText_ActiveMission_Briefing::BindData() { text = ViewIn(*this) ? ViewIn(*this)->briefing : ""; }
void BindText_MissionComplete_Dialogue::BindData() {
    auto view = ViewIn(*this);
    // The completion text exists in the view of a running mission as well, so the flag is what
    // keeps it from being shown too early.
    text = view && view->isCompletedStory ? view->completion : "";
}

void BindVoiceOver_Mission_Briefing::BindData() {
    auto view = ViewIn(*this);
    // No key means there is nothing to speak, which is the case for dailies and for missions
    // without a briefing.
    key = view && !view->briefingKey.empty() ? std::optional<std::string>(view->briefingKey) : std::nullopt;
}
void BindVoiceOver_Mission_Complete::BindData() {
    auto view = ViewIn(*this);
    // The flag is needed beside the key, because a mission's view carries its completion key from
    // the start.
    key = view && view->isCompletedStory && !view->completionKey.empty() ? std::optional<std::string>(view->completionKey) : std::nullopt;
}

void BindText_IErrand_Timer::BindData() {
    auto view = ViewIn(*this);
    limit = view ? view->timeLimit : std::nullopt;
}

void BindText_IErrand_Timer::OnEnable() {
    BindTMPText::OnEnable();
    // Time passes without any property changing, so a routine has to refresh the text.
    StartRoutine(Tick());
}

Engine::Routine BindText_IErrand_Timer::Tick() {
    while (true) {
        // On to the moment the time left passes a whole second, and a little past it: counting a second from when
        // each was shown, the list's clocks and the panel's went a second apart.
        const int64_t part = limit ? (limit->TickCount() - DateTime::UtcNow().TickCount()) % DateTime::kTicksPerSecond : 0;
        // With 12.4 seconds left the wait is 0.4 + 0.01 seconds, after which 11.99 are left and
        // the text goes from 12 to 11. On an exact second, past the limit or without a limit, the
        // remainder is not positive and the wait is a full second.
        const double toNext = part > 0 ? static_cast<double>(part) / DateTime::kTicksPerSecond : 1.0;
        auto second = Engine::Wait::RealSeconds(toNext + 0.01);
        co_await second;
        // The bound errand is the same as before and only the clock has moved, so the evaluation
        // has to be forced.
        ForceEvaluate();
    }
}

std::string BindText_IErrand_Timer::LocalizedText() { return limit ? TimerText(*limit, DateTime::UtcNow()) : ""; }

void BindActive_IErrand_HasTimer::BindData() {
    auto view = ViewIn(*this);
    hasTimer = view && view->timeLimit.has_value();
}

void BindActive_IErrand_IsStoryMission::BindData() {
    auto view = ViewIn(*this);
    // Holds for a completed story mission only; a running one carries isStory instead and does not
    // count here.
    story = view && view->isCompletedStory;
}

void BindActive_IErrand_IsNew::BindData() {
    auto view = ViewIn(*this);
    isNew = view && view->isNew;
}

void BindActive_IErrand_IsComplitable::BindData() {
    auto view = ViewIn(*this);
    completable = view && view->completable;
}

void BindActive_IErrand_IsUnlocked::BindData() {
    errand = ViewIn(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
bool BindActive_IErrand_IsUnlocked::IsVisible() {
    if (!errand || unlocks == nullptr) {
        // With no errand, or until the unlock manager arrives, the element is shown, just like an
        // errand that has no unlock condition.
        return true;
    }
    // The unlock manager answers true for everything in a sandbox company.
    return std::visit(
        [this](const auto& key) {
            // The choice has to be made at compile time. With a plain if, the call of IsUnlocked
            // would be compiled for monostate as well.
            if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::monostate>) {
                return true;
            } else {
                return unlocks->IsUnlocked(key);
            }
        },
        errand->unlocks);
}

void BindActive_StoryMission_IsAvailable::BindData() {
    auto context = DataContext::FindDataContext<MissionManager>(Owner());
    const MissionManager* missions = context ? context->Value().As<MissionManager>() : nullptr;
    // The answer is worked out while the data is bound and then kept, so a mission that starts
    // later counts from the next BindData on.
    available = missions != nullptr && missions->CurrentMission().has_value();
}

void UnlockRequirementsList::Bindings() {
    BindList::Bindings();
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { tracker = value; });
    BindExternal<MissionManager>([this](MissionManager* value) { missions = value; });
    BindExternal<RouteManager>([this](RouteManager* value) { routes = value; });
}

// Gets the objectives from the derived list through Requirements, brings their progress up to date
// and keeps the finished views in shown. Without an unlock manager the list is empty.
std::vector<int> UnlockRequirementsList::List() {
    shown.clear();
    if (unlocks != nullptr) {
        // The objective is taken by value, because CheckCompletion works on it directly and may
        // change its progress.
        for (ActiveObjective objective : Requirements(*unlocks)) {
            // Without a tracker the requirements are still listed, with the progress they came
            // with.
            if (tracker != nullptr) {
                (void)objective.CheckCompletion(*tracker);
            }
            shown.push_back(ObjectiveView::Of(objective, missions, routes));
        }
    }
    std::vector<int> indices(shown.size());
    // The entries are places in shown: three requirements give 0, 1 and 2. An index is therefore
    // only good until List runs again and refills shown.
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

const Engine::Template* UnlockRequirementsList::GetPrefab(const int& index) {
    const auto display = shown[static_cast<size_t>(index)].display;
    if (display == ObjectiveDisplay::Absolute && counterPrefab != nullptr) {
        return counterPrefab;
    }
    if (display == ObjectiveDisplay::Percentage && sliderPrefab != nullptr) {
        return sliderPrefab;
    }
    // Checkmarks end up here, and so do counters and percentages whose prefab is not set.
    return DefaultPrefab();
}

void UnlockRequirementsList::InitInstance(Engine::Object& instance, const int& index) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(shown[static_cast<size_t>(index)]));
}

void BindList_RouteSelection_District_UnlockRequirements::BindData() {
    auto context = DataContext::FindDataContext<District>(Owner());
    // Only the id is kept, as that is what the unlock manager is asked for.
    district = context ? std::optional<DistrictID>(context->Value().As<District>()->ID) : std::nullopt;
}
std::vector<ActiveObjective> BindList_RouteSelection_District_UnlockRequirements::Requirements(UnlockManager& unlocks) {
    // Without a district in the data context there is nothing to ask about, and the list stays
    // empty.
    return district ? unlocks.GetUnlockRequirments(*district) : std::vector<ActiveObjective>{};
}

void BindList_RouteSelection_Route_UnlockRequirements::BindData() {
    auto context = DataContext::FindDataContext<Route>(Owner());
    route = context ? std::optional<Guid>(context->Value().As<Route>()->RouteID) : std::nullopt;
}
std::vector<ActiveObjective> BindList_RouteSelection_Route_UnlockRequirements::Requirements(UnlockManager& unlocks) {
    return route ? unlocks.GetUnlockRequirments(*route) : std::vector<ActiveObjective>{};
}
const Engine::Template* BindList_RouteSelection_Route_UnlockRequirements::GetPrefab(const int& index) {
    // Routes choose by the target and not by the kind of display: a target of 1 gets the default
    // prefab and a target of 5 the slider. The rating objectives, otherwise a checkmark, follow
    // this rule too.
    return shown[static_cast<size_t>(index)].target >= 2 && sliderPrefab != nullptr ? sliderPrefab : DefaultPrefab();
}

void BindList_UnlockManager_Bus_UnlockRequirements::BindData() {
    auto context = DataContext::FindDataContext<BusData>(Owner());
    bus = context ? std::optional<BusID>(context->Value().As<BusData>()->busID) : std::nullopt;
}
std::vector<ActiveObjective> BindList_UnlockManager_Bus_UnlockRequirements::Requirements(UnlockManager& unlocks) {
    return bus ? unlocks.GetUnlockRequirments(*bus) : std::vector<ActiveObjective>{};
}

void BindList_IErrand_IObjectives::BindData() { errand = ViewIn(*this); }

std::vector<int> BindList_IErrand_IObjectives::List() {
    std::vector<int> indices;
    // The errand is tested before its objectives are read, so an entry without an errand gives an
    // empty list.
    for (size_t i = 0; errand && i < errand->objectives.size(); ++i) {
        indices.push_back(static_cast<int>(i));
    }
    return indices;
}

const Engine::Template* BindList_IErrand_IObjectives::GetPrefab(const int& index) {
    // Reading errand without a test relies on the index coming from List, which gives no indices
    // when there is no errand.
    const auto display = errand->objectives[static_cast<size_t>(index)].display;
    if (display == ObjectiveDisplay::Absolute && counterPrefab != nullptr) {
        return counterPrefab;
    }
    if (display == ObjectiveDisplay::Percentage && sliderPrefab != nullptr) {
        return sliderPrefab;
    }
    return DefaultPrefab();
}

void BindList_IErrand_IObjectives::InitInstance(Engine::Object& instance, const int& index) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(errand->objectives[static_cast<size_t>(index)]));
}

void BindList_IErrand_IRewards::BindData() { errand = ViewIn(*this); }

std::vector<int> BindList_IErrand_IRewards::List() {
    std::vector<int> indices;
    for (size_t i = 0; errand && i < errand->rewards.size(); ++i) {
        indices.push_back(static_cast<int>(i));
    }
    return indices;
}

const Engine::Template* BindList_IErrand_IRewards::GetPrefab(const int& index) {
    // As with the objectives, a valid index implies that an errand is present.
    const RewardType type = errand->rewards[static_cast<size_t>(index)].Type();
    if (type == RewardType::Currency && moneyPrefab != nullptr) {
        return moneyPrefab;
    }
    if (type == RewardType::ManagementXP && reputationPrefab != nullptr) {
        return reputationPrefab;
    }
    // ManagementXP is listed again on purpose of the fallback: it gets here only if the reputation
    // prefab is not set, and then looks like other experience.
    if ((type == RewardType::DriverXP || type == RewardType::ManagementXP || type == RewardType::DistrictXP || type == RewardType::BusXP) &&
        experiencePrefab != nullptr) {
        return experiencePrefab;
    }
    return DefaultPrefab();
}

void BindList_IErrand_IRewards::InitInstance(Engine::Object& instance, const int& index) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(errand->rewards[static_cast<size_t>(index)]));
}

void BindText_IObjective_Title::BindData() { text = ObjectiveIn(*this) ? ObjectiveIn(*this)->title : ""; }
void BindText_IObjective_Description::BindData() { text = ObjectiveIn(*this) ? ObjectiveIn(*this)->description : ""; }
void BindText_IObjective_Progress::BindData() { text = ObjectiveIn(*this) ? ProgressText(*ObjectiveIn(*this)) : ""; }

void BindActive_IObjective_IsCompleted::BindData() {
    auto objective = ObjectiveIn(*this);
    completed = objective && objective->completed;
}

void BindSlider_IObjective_Progress::BindData() {
    auto objective = ObjectiveIn(*this);
    value = objective ? static_cast<float>(objective->progress) : 0.0f;
    // Without an objective the bar stands at 0 of 1, which is empty but still has a range.
    maximum = objective ? static_cast<float>(objective->target) : 1.0f;
}

void BindText_IReward_Title::BindData() {
    auto context = DataContext::FindDataContext<Reward>(Owner());
    if (!context) {
        // The text is cleared so that a title from an earlier binding does not remain.
        text.clear();
        return;
    }
    const Reward& reward = *context->Value().As<Reward>();
    std::string second;
    if (reward.kind == Reward::Kind::district_xp || reward.kind == Reward::Kind::district) {
        second = Engine::Localization::Get(District::GetDistrictNameShort(reward.district));
    } else if (reward.kind == Reward::Kind::bus_xp || reward.kind == Reward::Kind::bus) {
        second = Engine::Localization::Get(fmt::format("BusData_{}_Name", EnumText(reward.bus)));
    }
    // The title text takes two arguments. The first is the name for a bus, a money text for
    // currency and a plain number otherwise. The second names the district or bus the reward
    // belongs to and stays empty if there is none, so a bus reward has its name in both.
    const std::string first = reward.kind == Reward::Kind::bus        ? second
                              : reward.Type() == RewardType::Currency ? MoneyText(static_cast<double>(reward.amount))
                                                                      : Amount(reward.amount);
    text = Engine::Localization::Get(reward.TitleKey(), {first, second});
}

void BindText_IReward_RewardType::BindData() {
    auto context = DataContext::FindDataContext<Reward>(Owner());
    text = context ? Engine::Localization::Get(fmt::format("game_reward_{}_name", EnumText(context->Value().As<Reward>()->Type()))) : "";
}

void BindActive_UnlockManager_Bus_IsNew::BindData() {
    auto context = DataContext::FindDataContext<BusData>(Owner());
    bus = context ? std::optional<BusID>(context->Value().As<BusData>()->busID) : std::nullopt;
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
bool BindActive_UnlockManager_Bus_IsNew::IsVisible() {
    // New only ever holds for what is open.
    return bus && unlocks != nullptr && unlocks->IsNew(*bus);
}

void BindText_MissionManager_MissionComplete_Title::BindData() {
    auto view = ViewIn(*this);
    text = view ? Engine::Localization::Get(missionComplete) + ": " + view->title : "";
}

// The mission overlays.

template <class Base>
void MissionOverlay<Base>::Bindings() {
    Base::Bindings();
    // The "this->template" form is required because BindExternal comes from a base class that
    // depends on the template parameter.
    this->template BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
    this->template BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

template <class Base>
std::optional<std::string> MissionStartOverlay<Base>::SortedKey() {
    if (this->missions == nullptr || !this->missions->StartedMission()) {
        // No key means there is no overlay to show.
        return std::nullopt;
    }
    return this->missions->StartedMission()->missionID.ToString();
}

template <class Base>
void MissionStartOverlay<Base>::InitInstance(Engine::Object& copy) {
    // Reads the managers without testing them, so it may only run after SortedKey has given a key.
    DataContext::AssignData(copy, Engine::DataValue::Copy(ErrandView::OfStarted(*this->missions, this->routes)));
}

template <class Base>
std::optional<std::string> MissionCompleteOverlay<Base>::SortedKey() {
    if (this->missions == nullptr || !this->missions->CurrentCompletedErrand()) {
        return std::nullopt;
    }
    // The queue's length tells two completions of one kind apart.
    return fmt::format("{}#{}", ErrandView::OfCompleted(*this->missions, this->routes).key, this->missions->CompletedErrandQueueSize());
}

template <class Base>
void MissionCompleteOverlay<Base>::InitInstance(Engine::Object& copy) {
    // Builds the view afresh from the errand at the front, under the same condition as the start
    // overlay: SortedKey must have given a key.
    DataContext::AssignData(copy, Engine::DataValue::Copy(ErrandView::OfCompleted(*this->missions, this->routes)));
}

// The template bodies stand in this source file, so other source files can link only to the
// versions named here. Using an overlay with a further base class needs a line for it.
template class MissionOverlay<BindItemPrefab>;
template class MissionOverlay<BindSortedPrefabPopup>;
template class MissionStartOverlay<BindItemPrefab>;
template class MissionStartOverlay<BindSortedPrefabPopup>;
template class MissionCompleteOverlay<BindItemPrefab>;
template class MissionCompleteOverlay<BindSortedPrefabPopup>;

void BindButton_MissionManager_CloseMissionStartOverlay::Bindings() {
    BindButton::Bindings();
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
}

void BindButton_MissionManager_CloseMissionStartOverlay::OnClick() {
    if (missions != nullptr) {
        // The overlay's key comes from the manager's started mission, so the click is reported to
        // the manager and not to the overlay.
        missions->UserStartMission();
    }
}

void BindButton_MissionManager_CloseMissionCompleteOverlay::Bindings() {
    BindButton::Bindings();
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
}

void BindButton_MissionManager_CloseMissionCompleteOverlay::OnClick() {
    if (missions != nullptr) {
        // The manager owns the queue of completed errands, and the overlay's key holds its length,
        // so a following completion counts as a new overlay.
        missions->UserHandleMissionComplete();
    }
}

// The reveal cards.

namespace {

glm::vec4 LabelColour(RewardType type, const Revealable& reveal) {
    // A reveal with the combine id None is treated as money here, as it is for the label and the
    // value in ViewOfReveal.
    if (reveal.CombineId() == CombineRevealableId::None) {
        return {0xF7 / 255.0f, 0xAA / 255.0f, 0x21 / 255.0f, 1.0f};  // money
    }
    (void)type;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

RevealView ViewOfReveal(const Revealable& reveal) {
    RevealView view;
    // The reveal itself travels along in the view, because the picture bindings and the text about
    // further items need more than the finished texts.
    view.reveal = reveal;
    // A route is named by its own text key; the others by the reveal's.
    const auto* routes = std::get_if<std::vector<Route>>(&reveal.content);
    view.title = routes != nullptr && !routes->empty() ? routes->front().RouteName() : Engine::Localization::Get(reveal.TitleKey());
    switch (reveal.CombineId()) {
        case CombineRevealableId::Bus:
            view.label = Engine::Localization::Get("ui_reveal_new_bus");
            break;
        case CombineRevealableId::Route:
            view.label = Engine::Localization::Get("ui_reveal_new_route");
            break;
        case CombineRevealableId::District:
            view.label = Engine::Localization::Get("ui_reveal_new_district");
            break;
        case CombineRevealableId::None:
            view.label = Engine::Localization::Get("ui_reveal_money");
            break;
    }
    view.value =
        "+" + (reveal.CombineId() == CombineRevealableId::None ? MoneyText(static_cast<double>(reveal.Value())) : Amount(reveal.Value()));
    view.labelColour = LabelColour(reveal.Type(), reveal);
    // A count of 3 buses sets this flag, a single bus does not. Money is left out, since its value
    // is an amount and not a number of items.
    view.multiple = reveal.CombineId() != CombineRevealableId::None && reveal.Value() > 1;
    return view;
}

std::optional<RevealView> RevealIn(const Engine::Component& binding) {
    if (auto context = DataContext::FindDataContext<RevealView>(binding.Owner())) {
        return *context->Value().As<RevealView>();
    }
    return std::nullopt;
}

}  // namespace

template <class Base>
void RevealPopup<Base>::Bindings() {
    Base::Bindings();
    this->template BindExternal<RevealManager>([this](RevealManager* manager) { reveals = manager; });
    this->template BindExternal<UnlockManager>([this](UnlockManager* manager) { unlocks = manager; });
    this->template BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
    this->template BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
    this->template BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}

template <class Base>
std::optional<std::string> RevealPopup<Base>::SortedKey() {
    if (reveals == nullptr || !reveals->CurrentReveal()) {
        return std::nullopt;
    }
    // Each card of the queue is another reveal, even of the same kind.
    const Revealable& reveal = *reveals->CurrentReveal();
    // The queue's length is part of the key, so two cards with the same kind, title and value
    // still differ as the queue gets shorter.
    return fmt::format("{}:{}:{}:{}", static_cast<int>(reveal.CombineId()), reveal.TitleKey(), reveal.Value(), reveals->QueuedCount());
}

template <class Base>
bool RevealPopup<Base>::CanShow() {
    // The guide and the missions go first.
    if (tutorial != nullptr && tutorial->CurrentStep() != nullptr) {
        return false;
    }
    // A card waits while a completion or a start overlay has something to show, so the two do not
    // compete for the player.
    if (missions != nullptr && (missions->CurrentCompletedErrand() || missions->StartedMission())) {
        return false;
    }
    // The base class is asked before the marks are cleared below. In the other order, items would
    // lose their mark as new although their card was held back.
    if (!Base::CanShow()) {
        return false;
    }
    if (unlocks != nullptr && reveals != nullptr && reveals->CurrentReveal()) {
        // The loop is chosen by the type of the content. Content that is none of the three lists
        // has no marks and is left alone.
        std::visit(
            [this](const auto& items) {
                using Items = std::decay_t<decltype(items)>;
                if constexpr (std::is_same_v<Items, std::vector<BusID>>) {
                    for (BusID bus : items) {
                        // Clears the mark for the whole list, including the items that the card
                        // only counts and does not picture.
                        unlocks->ClearNew(bus);
                    }
                } else if constexpr (std::is_same_v<Items, std::vector<Route>>) {
                    for (const Route& route : items) {
                        unlocks->ClearNew(route.RouteID);
                    }
                } else if constexpr (std::is_same_v<Items, std::vector<District>>) {
                    for (const District& district : items) {
                        unlocks->ClearNew(district.ID);
                    }
                }
            },
            reveals->CurrentReveal()->content);
    }
    return true;
}

template <class Base>
const Engine::Template* RevealPopup<Base>::Prefab() {
    const Engine::Template* chosen = nullptr;
    // A current reveal must exist here, which is what SortedKey tests before it gives a key.
    switch (reveals->CurrentReveal()->CombineId()) {
        case CombineRevealableId::Bus:
            chosen = busPrefab;
            break;
        case CombineRevealableId::Route:
            chosen = routePrefab;
            break;
        case CombineRevealableId::District:
            chosen = districtPrefab;
            break;
        case CombineRevealableId::None:
            chosen = countedPrefab;
            break;
    }
    // A kind whose prefab is not set uses the default one.
    return chosen != nullptr ? chosen : defaultPrefab;
}

template <class Base>
void RevealPopup<Base>::InitInstance(Engine::Object& copy) {
    const Revealable& reveal = *reveals->CurrentReveal();
    DataContext::AssignData(copy, Engine::DataValue::Copy(ViewOfReveal(reveal)));
    // A new bus: its model's data beside the reveal, for the bus widgets of the card (its picture).
    const auto* models = std::get_if<std::vector<BusID>>(&reveal.content);
    // Only the first model's data is added, matching the single item a card pictures. Without the
    // bus manager or its data the card still has its reveal.
    if (models != nullptr && !models->empty() && buses != nullptr) {
        if (auto data = buses->GetBusData(models->front())) {
            DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
        }
    }
}

// As with the mission overlays, a further base class needs its own line here.
template class RevealPopup<BindItemPrefab>;
template class RevealPopup<BindSortedPrefabPopup>;

void BindButton_RevealManager_Next::Bindings() {
    BindButton::Bindings();
    BindExternal<RevealManager>([this](RevealManager* manager) { reveals = manager; });
}

void BindButton_RevealManager_Next::OnClick() {
    if (reveals != nullptr) {
        (void)reveals->UserNext();
    }
}

void RevealImageBinding::BindData() {
    auto view = RevealIn(*this);
    // A copy is kept, so the picture can still be worked out after the manager has moved on to the
    // next reveal.
    reveal = view ? std::optional<Revealable>(view->reveal) : std::nullopt;
}

void RevealImageBinding::Bindings() {
    BindImage::Bindings();
    BindExternal<AssetResolverSystem>([this](AssetResolverSystem* system) { resolver = system; });
}

std::optional<Engine::Sprite> RevealImageBinding::Sprite() {
    // PictureOf may set the colour as a side effect, as the district and route pictures do. It is
    // reset first so that the tint of an earlier reveal does not stay when no picture is found.
    colour.reset();
    std::optional<Engine::Sprite> picture = reveal && resolver != nullptr ? PictureOf(*reveal, *resolver) : std::nullopt;
    if (picture) {
        return picture;
    }
    // Without a picture the image keeps the sprite it has, and without an image there is nothing
    // to give.
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

std::optional<Engine::Sprite> BindImage_Revealable_Image::PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) {
    return resolver.GetRewardImage(reveal.Type());
}

std::optional<Engine::Sprite> BindImage_Revealable_CountIcon::PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) {
    return resolver.GetRewardCountIcon(reveal.Type());
}

std::optional<Engine::Sprite> BindImage_RevealableDistrict_Image::PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) {
    const auto* districts = std::get_if<std::vector<District>>(&reveal.content);
    if (districts == nullptr || districts->empty()) {
        // For another kind of reveal, or an empty list, nullopt makes Sprite fall back to the
        // image's present sprite.
        return std::nullopt;
    }
    DistrictUIData data = resolver.GetDistrictSprite(districts->front().ID);
    // Sprite and colour come from the same district entry, so they are always replaced together.
    colour = data.Color;
    return data.Sprite;
}

std::optional<Engine::Sprite> BindImage_RevealableRoute_Image::PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) {
    const auto* routes = std::get_if<std::vector<Route>>(&reveal.content);
    if (routes == nullptr || routes->empty()) {
        return std::nullopt;
    }
    // A route is pictured by the sprite and colour of the district it belongs to; with several
    // routes the first one decides.
    DistrictUIData data = resolver.GetDistrictSprite(routes->front().District);
    colour = data.Color;
    return data.Sprite;
}

void BindText_Revealable_Title::BindData() { text = RevealIn(*this) ? RevealIn(*this)->title : ""; }

void BindText_Revealable_Label::BindData() {
    auto view = RevealIn(*this);
    text = view ? view->label : "";
}

void BindTextColor_Revealable::BindData() {
    auto view = RevealIn(*this);
    // White is used when there is no reveal, the same colour that labels other than money get.
    colour = view ? view->labelColour : glm::vec4(1.0f);
}

void BindText_Revealable_Value::BindData() { text = RevealIn(*this) ? RevealIn(*this)->value : ""; }

void BindText_Revealable_Others::BindData() {
    auto view = RevealIn(*this);
    if (!view || !view->multiple) {
        text.clear();
        return;
    }
    // Money never has the multiple flag, so what remains after routes and districts is a bus.
    const char* key = view->reveal.CombineId() == CombineRevealableId::Route      ? "ui_reveal_more_route"
                      : view->reveal.CombineId() == CombineRevealableId::District ? "ui_reveal_more_district"
                                                                                  : "ui_reveal_more_bus";
    // The item on the card is taken off the count: with a value of 3 the text speaks of 2 more.
    text = Engine::Localization::Get(key, Engine::TextArgs{}.With("amount", view->reveal.Value() - 1));
}

void BindActivet_Revealable_HasMultible::BindData() {
    auto view = RevealIn(*this);
    multiple = view && view->multiple;
}

}  // namespace Taviq::Kelvor
