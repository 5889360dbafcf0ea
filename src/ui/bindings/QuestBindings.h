#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "career/RevealManager.h"
#include "career/Reward.h"
#include "engine/assets/Template.h"
#include "engine/text/TextArgs.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "persistence/DateTime.h"
#include "persistence/Guid.h"
#include "routes/RouteData.h"
#include "ui/widgets/SortedPrefabPopup.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class ActiveObjective;
struct ObjectiveData;
class AssetResolverSystem;
class GameProgressionTracker;
class MissionManager;
class RouteManager;
class StateQuests;
class TutorialManager;
class UnlockManager;

/// How a goal's progress reads: not at all, a tick, "3 / 10", or a share of a hundred along a bar ("40 %").
enum class ObjectiveDisplay { Default, Checkmark, Absolute, Percentage };

/// What the screens show of one objective, in the player's language.
struct ObjectiveView {
    std::string title, description;
    int32_t progress = 0, target = 1;
    bool completed = false;
    ObjectiveDisplay display = ObjectiveDisplay::Default;

    /// The objective's texts, with the route, district, tag, bus kind or mission it names, and its progress as
    /// last checked.
    [[nodiscard]] static ObjectiveView Of(const ActiveObjective& objective, const MissionManager* missions, const RouteManager* routes);
};

/// What the screens show of one errand (the story mission, a daily quest, a finished one), taken when it is shown.
struct ErrandView {
    std::string key;  ///< another errand, or other progress, gives another key
    std::string title, description, briefing, completion;
    /// What the errand is called in lists and overlays: a story mission's title, or a daily quest's first goal
    /// ("Drive Meadowside Loop"), so that the quests of a day tell themselves apart.
    std::string headline;
    std::string briefingKey, completionKey;  ///< the texts' keys, which name the guide's voice lines
    bool isStory = false;                    ///< a running story mission
    bool isCompletedStory = false;           ///< a finished story mission
    bool isNew = false;
    bool completable = false;  ///< missions and quests can be completed; the requirements of an unlock cannot
    /// The bus model, route or district that this errand's goals open, for the requirements of an unlock; none for
    /// missions and quests, which are always open.
    std::variant<std::monostate, BusID, Guid, DistrictID> unlocks;
    std::optional<DateTime> timeLimit;  ///< UTC; daily quests only
    std::vector<ObjectiveView> objectives;
    std::vector<Reward> rewards;

    /// The story mission or daily quest at place `index` of the quest list (the story first), none past its end.
    [[nodiscard]] static std::optional<ErrandView> OfQuestList(const MissionManager& missions, const RouteManager* routes, size_t index);
    [[nodiscard]] static size_t QuestListSize(const MissionManager& missions);
    [[nodiscard]] static ErrandView OfStarted(const MissionManager& missions, const RouteManager* routes);
    [[nodiscard]] static ErrandView OfCompleted(const MissionManager& missions, const RouteManager* routes);
};

/// How an objective's progress reads: a tick for ranks and for a single deed, a count for levels and tallies, a
/// bar for shares of the fleet.
[[nodiscard]] ObjectiveDisplay DisplayOf(const ObjectiveData& objective);

/// The named values that an objective's texts read: "amount" and "rank" always, and by its kind the name of the
/// route, district, route tag, bus model, bus kind, engine or story mission that its parameter names.
[[nodiscard]] Engine::TextArgs ObjectiveTextArguments(const ObjectiveData& objective, const MissionManager* missions,
                                                      const RouteManager* routes);

/// The letter a drive's rank is shown by, for a rank's number (1 is D, 3 is B, 5 is S).
[[nodiscard]] std::string RankName(int64_t value);
/// "3 / 10", "25 %" or nothing, by the objective's display.
[[nodiscard]] std::string ProgressText(const ObjectiveView& objective);
/// The time left until `limit` as the game's clocks read, "2:05:03", "0:04:59"; "0:00:00" once it has passed.
[[nodiscard]] std::string TimerText(DateTime limit, DateTime now);

// The quests screen.

/// One entry per errand of the quest list; the story mission has its own template.
class BindList_MissionManager_QuestList final : public Bindings::BindList<std::string> {
public:
    const Engine::Template* storyPrefab = nullptr;

protected:
    void BindData() override;
    void Bindings() override;
    std::vector<std::string> List() override;
    const Engine::Template* GetPrefab(const std::string& key) override;
    void InitInstance(Engine::Object& instance, const std::string& key) override;

private:
    MissionManager* missions = nullptr;
    RouteManager* routes = nullptr;
    StateQuests* state = nullptr;
    std::vector<ErrandView> shown;
};

/// Selects the entry's errand on the screen.
class BindButton_StateQuests_SelectErrand final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    StateQuests* state = nullptr;
    std::optional<ErrandView> errand;
};

/// Shows its target while the entry's errand is the selected one.
class BindActive_StateQuests_SelectedErrand final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    StateQuests* state = nullptr;
    std::optional<ErrandView> errand;
};

/// The detail panel of the selected errand.
class BindPrefab_StateQuests_SelectedErrand final : public Bindings::BindBase {
public:
    const Engine::Template* prefab = nullptr;
    BindPrefab_StateQuests_SelectedErrand() : BindBase(UpdatePass::Content) {}

protected:
    void BindData() override;
    void Bindings() override;
    bool BindingUpdate() override;

private:
    StateQuests* state = nullptr;
    MissionManager* missions = nullptr;
    RouteManager* routes = nullptr;
    Engine::Ref<Engine::Object> instance;
    std::string instanceKey;
};

class BindButton_StateQuest_StartQuickDrive final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    StateQuests* state = nullptr;
};

// What opens a district, a route or a bus model.

/// One entry per objective of an unlock, following every change of the unlocks and of the progress: a counter
/// for counts, a bar for shares, a plain row for the rest (the default template).
class UnlockRequirementsList : public Bindings::BindList<int> {
public:
    const Engine::Template* sliderPrefab = nullptr;
    const Engine::Template* counterPrefab = nullptr;

protected:
    void Bindings() override;
    std::vector<int> List() override;
    const Engine::Template* GetPrefab(const int& index) override;
    void InitInstance(Engine::Object& instance, const int& index) override;
    /// The objectives of the unlock; none without one.
    [[nodiscard]] virtual std::vector<ActiveObjective> Requirements(UnlockManager& unlocks) = 0;

    std::vector<ObjectiveView> shown;

private:
    UnlockManager* unlocks = nullptr;
    GameProgressionTracker* tracker = nullptr;
    MissionManager* missions = nullptr;
    RouteManager* routes = nullptr;
};

/// What opens the entry's district.
class BindList_RouteSelection_District_UnlockRequirements final : public UnlockRequirementsList {
protected:
    void BindData() override;
    std::vector<ActiveObjective> Requirements(UnlockManager& unlocks) override;

private:
    std::optional<DistrictID> district;
};

/// What opens the entry's route: a bar for anything counted to 2 or more, a plain row for the rest.
class BindList_RouteSelection_Route_UnlockRequirements final : public UnlockRequirementsList {
protected:
    void BindData() override;
    std::vector<ActiveObjective> Requirements(UnlockManager& unlocks) override;
    const Engine::Template* GetPrefab(const int& index) override;

private:
    std::optional<Guid> route;
};

/// What opens the bus model in the data context.
class BindList_UnlockManager_Bus_UnlockRequirements final : public UnlockRequirementsList {
protected:
    void BindData() override;
    std::vector<ActiveObjective> Requirements(UnlockManager& unlocks) override;

private:
    std::optional<BusID> bus;
};

// Errand, objective and reward widgets; the view in the data context.

class BindText_IErrand_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The errand's headline: its title, or a daily quest's first goal.
class BindText_IErrand_Headline final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindText_IErrand_Description final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The time left of a daily quest, counted down once a second.
class BindText_IErrand_Timer final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    void OnEnable() override;
    std::string LocalizedText() override;

private:
    Engine::Routine Tick();
    std::optional<DateTime> limit;
};

/// The name of the story mission that starts; empty for anything else.
class BindText_ActiveMission_Name final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The guide's briefing of a mission that starts.
class BindText_ActiveMission_Briefing final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The guide speaks the briefing of a mission that starts, and falls silent when its overlay closes.
class BindVoiceOver_Mission_Briefing final : public Bindings::BindVoiceOver {
protected:
    void BindData() override;
    std::optional<std::string> LocalizedSoundKey() override { return key; }

private:
    std::optional<std::string> key;
};

/// The guide speaks her word on a finished story mission; a daily quest's completion is not spoken.
class BindVoiceOver_Mission_Complete final : public Bindings::BindVoiceOver {
protected:
    void BindData() override;
    std::optional<std::string> LocalizedSoundKey() override { return key; }

private:
    std::optional<std::string> key;
};

/// The guide's word on a finished story mission.
class BindText_MissionComplete_Dialogue final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// Shows its target for an errand that has a time limit, or (with `invert`) for one that has none.
class BindActive_IErrand_HasTimer final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return hasTimer; }

private:
    bool hasTimer = false;
};

class BindActive_IErrand_IsStoryMission final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return story; }

private:
    bool story = false;
};

class BindActive_IErrand_IsNew final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return isNew; }

private:
    bool isNew = false;
};

class BindActive_IErrand_IsComplitable final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return completable; }

private:
    bool completable = false;
};

/// Shows its target while what the errand opens is open: always for missions and quests, and in a sandbox company.
class BindActive_IErrand_IsUnlocked final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<ErrandView> errand;
    UnlockManager* unlocks = nullptr;  // a service that outlives the screens
};

/// Shows its target while a story mission runs; the mission manager is the screen's data.
class BindActive_StoryMission_IsAvailable final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return available; }

private:
    bool available = false;
};

/// The errand's objectives: a counter for absolute ones, a bar for shares, a plain row for the rest.
class BindList_IErrand_IObjectives final : public Bindings::BindList<int> {
public:
    const Engine::Template* sliderPrefab = nullptr;
    const Engine::Template* counterPrefab = nullptr;

protected:
    void BindData() override;
    std::vector<int> List() override;
    const Engine::Template* GetPrefab(const int& index) override;
    void InitInstance(Engine::Object& instance, const int& index) override;

private:
    std::optional<ErrandView> errand;
};

/// The errand's rewards: money and experience have their own looks, and reputation (the management's experience)
/// one of its own when `reputationPrefab` is set.
class BindList_IErrand_IRewards final : public Bindings::BindList<int> {
public:
    const Engine::Template* moneyPrefab = nullptr;
    const Engine::Template* experiencePrefab = nullptr;
    const Engine::Template* reputationPrefab = nullptr;

protected:
    void BindData() override;
    std::vector<int> List() override;
    const Engine::Template* GetPrefab(const int& index) override;
    void InitInstance(Engine::Object& instance, const int& index) override;

private:
    std::optional<ErrandView> errand;
};

class BindText_IObjective_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindText_IObjective_Description final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindText_IObjective_Progress final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindActive_IObjective_IsCompleted final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return completed; }

private:
    bool completed = false;
};

/// The objective's progress as a bar that takes no input.
class BindSlider_IObjective_Progress final : public Bindings::BindProgressSlider {
protected:
    void BindData() override;
    float Value() override { return value; }
    float MaxValue() override { return maximum; }

private:
    float value = 0.0f, maximum = 1.0f;
};

/// "20,000 money" and the like.
class BindText_IReward_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// What kind of reward the entry is, in a word: "Money", "Driver XP", "Reputation".
class BindText_IReward_RewardType final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The model in the data context is unlocked and the player has not seen it yet.
class BindActive_UnlockManager_Bus_IsNew final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<BusID> bus;
    UnlockManager* unlocks = nullptr;
};

/// "Mission complete: First shift": the text of `missionComplete`, then the errand's title.
class BindText_MissionManager_MissionComplete_Title final : public Bindings::BindTMPText {
public:
    std::string missionComplete = "ui_mission_complete";  ///< a text key

protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

// The mission overlays. Each comes in two forms over one rule: the plain one shows its card as soon as the manager
// has an item (`Base` = BindItemPrefab); the one in `BindPrio...` waits for its turn among the popups
// (`Base` = BindSortedPrefabPopup). A screen carries one form of each, never both.

/// What both mission overlays read: the missions, and the routes that their goals name.
template <class Base>
class MissionOverlay : public Base {
public:
    const Engine::Template* prefab = nullptr;

protected:
    void BindData() override {}
    void Bindings() override;
    const Engine::Template* Prefab() override { return prefab; }

    MissionManager* missions = nullptr;  // services outlive the screens
    RouteManager* routes = nullptr;
};

/// The start of a story mission: the guide's briefing, the goals and what they pay.
template <class Base>
class MissionStartOverlay : public MissionOverlay<Base> {
protected:
    std::optional<std::string> SortedKey() override;
    void InitInstance(Engine::Object& copy) override;
};

/// A finished errand: its title, the guide's word for a story mission, and what it paid.
template <class Base>
class MissionCompleteOverlay : public MissionOverlay<Base> {
protected:
    std::optional<std::string> SortedKey() override;
    void InitInstance(Engine::Object& copy) override;
};

class BindPrefab_MissionManager_MissionStartOverlay final : public MissionStartOverlay<BindItemPrefab> {};
class BindPrefab_MissionManager_MissionCompleteOverlay final : public MissionCompleteOverlay<BindItemPrefab> {};

class BindPrioPrefab_MissionManager_MissionStartOverlay final : public MissionStartOverlay<BindSortedPrefabPopup> {
public:
    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return PopupOrchestrator::PopupPriority::Mission; }
};

class BindPrioPrefab_MissionManager_MissionCompleteOverlay final : public MissionCompleteOverlay<BindSortedPrefabPopup> {
public:
    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return PopupOrchestrator::PopupPriority::Mission; }
};

class BindButton_MissionManager_CloseMissionStartOverlay final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    MissionManager* missions = nullptr;
};

class BindButton_MissionManager_CloseMissionCompleteOverlay final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    MissionManager* missions = nullptr;
};

// The reveal cards.

/// What a reveal card shows, taken when it is shown.
struct RevealView {
    Revealable reveal;
    std::string title, label, value;
    glm::vec4 labelColour{1.0f};
    bool multiple = false;
};

/// The card of the reward being revealed, after the guide and the missions: by kind a counted value, a bus, a
/// route, a district or the default card. Showing it marks its unlocks as seen. Plain or in its turn among the
/// popups, as the mission overlays.
template <class Base>
class RevealPopup : public Base {
public:
    const Engine::Template* defaultPrefab = nullptr;
    const Engine::Template* countedPrefab = nullptr;
    const Engine::Template* busPrefab = nullptr;
    const Engine::Template* routePrefab = nullptr;
    const Engine::Template* districtPrefab = nullptr;

protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<std::string> SortedKey() override;
    const Engine::Template* Prefab() override;
    void InitInstance(Engine::Object& copy) override;
    bool CanShow() override;

private:
    RevealManager* reveals = nullptr;
    UnlockManager* unlocks = nullptr;
    MissionManager* missions = nullptr;
    TutorialManager* tutorial = nullptr;
    BusManager* buses = nullptr;
};

class BindPrefab_RevealManager_CurrentReveal final : public RevealPopup<BindItemPrefab> {};

class BindPrioPrefab_RevealManager_CurrentReveal final : public RevealPopup<BindSortedPrefabPopup> {
public:
    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return PopupOrchestrator::PopupPriority::Revealable; }
};

class BindButton_RevealManager_Next final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    RevealManager* reveals = nullptr;
};

class BindText_Revealable_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindText_Revealable_Label final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// The card's label colour by what it reveals: amber for money, blue for experience, white for the rest.
class BindTextColor_Revealable final : public Bindings::BindTMPTextColor {
protected:
    void BindData() override;
    glm::vec4 Color() override { return colour; }

private:
    glm::vec4 colour{1.0f};
};

class BindText_Revealable_Value final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// "and 3 more new buses" on a card that stands for four unlocks: how many more than the one it names, and of what.
class BindText_Revealable_Others final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

class BindActivet_Revealable_HasMultible final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return multiple; }

private:
    bool multiple = false;
};

/// A picture of the card's reward from the interface catalogue; the image keeps its own without a reveal.
class RevealImageBinding : public Bindings::BindImage {
protected:
    void BindData() override;
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;
    std::optional<glm::vec4> Color() override { return colour; }
    /// The picture and colour for the card's reveal; none keeps the image's own picture.
    virtual std::optional<Engine::Sprite> PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) = 0;

    std::optional<glm::vec4> colour;

private:
    std::optional<Revealable> reveal;
    AssetResolverSystem* resolver = nullptr;  // a service that outlives the screens
};

/// The reward's mark: a coin for money, the experience mark, else the catalogue's default.
class BindImage_Revealable_Image final : public RevealImageBinding {
protected:
    std::optional<Engine::Sprite> PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) override;
};

/// The small mark beside the reward's amount.
class BindImage_Revealable_CountIcon final : public RevealImageBinding {
protected:
    std::optional<Engine::Sprite> PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) override;
};

/// The revealed district's picture in its colour.
class BindImage_RevealableDistrict_Image final : public RevealImageBinding {
protected:
    std::optional<Engine::Sprite> PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) override;
};

/// The picture of the district the revealed route runs in, in that district's colour.
class BindImage_RevealableRoute_Image final : public RevealImageBinding {
protected:
    std::optional<Engine::Sprite> PictureOf(const Revealable& reveal, const AssetResolverSystem& resolver) override;
};

}  // namespace Taviq::Kelvor
