#include "content/screens/QuestsScreen.h"

#include <functional>

#include "app/states/StateQuests.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/bindings/QuestBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kListWidth = 760.0f;
constexpr float kPanelWidth = 980.0f;

struct Templates {
    std::shared_ptr<const Engine::Template> story, daily, detail;
};
Engine::Global<Templates> templates;

LabelStyle Tinted(LabelStyle style, glm::vec4 colour) {
    style.colour = colour;
    return style;
}

/// The blue bar beside the chosen entry.
Ui::Node SelectedMark() {
    return Ui::ShownBy<BindActive_StateQuests_SelectedErrand>(Ui::Panel({Shape::Pill, Theme::kSelection, {}, 0.0f}).Width(8).Height(72));
}

/// One errand of the list: what kind it is (a daily quest's own title says so), its name, and for a daily quest the
/// time left. A daily quest's time stands on the line of its kind, so that its name has the entry's whole width:
/// "Drive in Meadowside district" beside a clock would wrap onto three lines.
Ui::Node ErrandEntry(bool story) {
    Ui::Node kind = story ? Ui::Label(Tinted(Theme::Caption, Theme::kSelection)).Key("ui_quests_story")
                          : Ui::Row(Theme::Tight, Ui::Label(Theme::Caption).With<BindText_IErrand_Title>(), Ui::Spacer(),
                                    Ui::Icon("schedule", 28, Theme::kTextMuted), Ui::Label(Theme::Caption).With<BindText_IErrand_Timer>());
    std::vector<Ui::Node> parts;
    parts.push_back(SelectedMark());
    parts.push_back(Ui::Icon(story ? "auto_stories" : "today", 48, story ? Theme::kSelection : Theme::kTextMuted));
    parts.push_back(Ui::Column(Theme::Tight, std::move(kind), Ui::Label(Theme::Heading).With<BindText_IErrand_Headline>()).Grow());
    parts.push_back(Ui::ShownBy<BindActive_IErrand_IsUnlocked>(Ui::Icon("lock", 40, Theme::kTextMuted), [](auto& b) { b.invert = true; }));
    if (story) {
        parts.push_back(Ui::ShownBy<BindActive_IErrand_IsNew>(Ui::Badge("", Theme::kSelection).Key("ui_badge_new")));
    }
    return Ui::Row(Theme::ListEntry, std::move(parts))
        .Name(story ? "StoryEntry" : "DailyEntry")
        .Selectable()
        .With<BindButton_StateQuests_SelectErrand>();
}

/// The chosen errand: its story, its goals, what it pays, its time and the drive.
Ui::Node Detail() {
    return Ui::Column(
               Theme::Panel, Ui::Label(Theme::Title).Name("ErrandTitle").With<BindText_IErrand_Headline>(),
               Ui::Label(Theme::Body).Name("ErrandDescription").With<BindText_IErrand_Description>().Do(Muted),
               Ui::ShownBy<BindActive_IErrand_HasTimer>(
                   Fact("schedule", "ui_quests_time_left", Ui::Label(Theme::Heading).With<BindText_IErrand_Timer>())),
               Ui::Label(Theme::Caption).Key("ui_quests_objectives"), ErrandObjectives(),
               // What it pays and the drive towards it, for what can be completed at all.
               Ui::ShownBy<BindActive_IErrand_IsComplitable>(Ui::Column(
                   Theme::Stack, Ui::Label(Theme::Caption).Key("ui_quests_rewards"), ErrandRewards(),
                   Ui::Row(Theme::DialogButtons, Ui::Spacer(),
                           Ui::PrimaryButton("").Key("ui_quests_drive").Name("QuestDrive").With<BindButton_StateQuest_StartQuickDrive>()))))
        .Name("ErrandDetail");
}

const Templates& Made() {
    if (!templates->story) {
        templates->story = EntryTemplate("StoryEntry", [] { return ErrandEntry(true); });
        templates->daily = EntryTemplate("DailyEntry", [] { return ErrandEntry(false); });
        templates->detail = EntryTemplate("ErrandDetail", Detail);
    }
    return *templates;
}

Ui::Node Screen() {
    const auto& made = Made();
    Ui::Node header = Ui::Row(
        Theme::Bar, Ui::IconButton("arrow_back").Name("Back").BackButton().FocusFallback().With<BindButton_SwitchGameState>([](auto& b) {
            b.targetState = EGameStateType::MainMenu;
            b.fadeOnly = true;
        }),
        Ui::Label(Theme::Title).Key("ui_quests_title").Grow());
    // A story mission and at most three daily quests: the list is never long, so it is as tall as its entries and
    // leaves the map below it free.
    // Once the story is told, the list says so above the daily quests.
    Ui::Node storyDone = Ui::ShownBy<BindActive_StoryMission_IsAvailable>(
        Ui::Label(Theme::Body).Name("StoryDone").Key("ui_quests_story_done").Do(Muted), [](auto& b) { b.invert = true; });
    Ui::Node list = Ui::Column(Theme::Panel, {std::move(header), std::move(storyDone),
                                              Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
                                                  .Name("QuestList")
                                                  .FocusStart()
                                                  .With<BindList_MissionManager_QuestList>([&made](auto& b) {
                                                      b.prefab = made.daily.get();
                                                      b.storyPrefab = made.story.get();
                                                  })})
                        .Name("Quests")
                        .At({0.0f, 1.0f}, {kListWidth, 0.0f}, {Theme::kMargin, -Theme::kMargin})
                        .Do([](Engine::Object& o) { o.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred; });
    Ui::Node detail =
        Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
            .Name("DetailHolder")
            .With<BindPrefab_StateQuests_SelectedErrand>([&made](auto& b) { b.prefab = made.detail.get(); })
            .At({1.0f, 1.0f}, {kPanelWidth, 0.0f}, {-Theme::kMargin, -Theme::kMargin})
            .Do([](Engine::Object& o) { o.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred; });
    // The career's popups stand beside the screen's own root, never inside it.
    return Ui::Panel(BoxStyle{},
                     {Ui::Panel(BoxStyle{}, {std::move(list), std::move(detail)}).Fill().NavigationRoot(Ui::ZOrder::Menu), CareerPopups()})
        .Name("QuestsScreen");
}

}  // namespace

std::shared_ptr<const Engine::Template> QuestsState() {
    return StateTemplate<StateQuests>("Quests", [](StateQuests& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        Engine::Object& built = Screen().Build(canvas);
        built.GetComponent<Engine::RectTransform>()->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
