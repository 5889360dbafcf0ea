#include "content/screens/GuideScreens.h"

#include <functional>
#include <memory>
#include <string>

#include "content/Theme.h"
#include "content/screens/GuideBanner.h"
#include "content/screens/ScreenParts.h"
#include "drive/TicketGameplay.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/bindings/AppRatingBindings.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/QuestBindings.h"
#include "ui/bindings/TutorialBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

using Engine::Object;
using Tutorial::StepVisual;

constexpr int kTutorialCanvasOrder = 450;  ///< above every screen and its popups' dimming, below the generic popup
constexpr BoxStyle kClear{};
constexpr BoxStyle kScrimBox{Shape::None, Theme::kScrim, {}, 0.0f};
/// The missions' overlays stand over busy screens (the results, the menu's map): a deeper dimming.
constexpr BoxStyle kOverlayScrim{Shape::None, Theme::Hex(0x000000, 0.86f), {}, 0.0f};
constexpr BoxStyle kMissionCard{Shape::Rounded,
                                Theme::Hex(0x101B2D, 0.98f),
                                {5 * Theme::kGrid, 4 * Theme::kGrid, 5 * Theme::kGrid, 5 * Theme::kGrid},
                                4 * Theme::kGrid};
constexpr float kMissionPortrait = 200.0f;
constexpr float kMissionCardWidth = Theme::kDialogWidth + kMissionPortrait + 12 * Theme::kGrid;
constexpr BoxStyle kBubble{
    Shape::Rounded, Theme::kPanelRaised, {3 * Theme::kGrid, 2 * Theme::kGrid, 3 * Theme::kGrid, 2 * Theme::kGrid}, Theme::kGrid};

struct Templates {
    std::shared_ptr<const Engine::Template> toaster, dialogue, infoPage, padHint, tap, swipe, hold;
    std::shared_ptr<const Engine::Template> missionStart, missionComplete, objective, objectiveCounter, objectiveSlider, reward,
        rewardMoney, rewardXP, rewardReputation;
    std::shared_ptr<const Engine::Template> revealDefault, revealCounted, revealBus, revealRoute, revealDistrict;
    std::shared_ptr<const Engine::Template> reviewPrompt;
};
Engine::Global<Templates> templates;

/// A template whose root sits where the layout puts it (an entry).
std::shared_ptr<const Engine::Template> Entry(const char* name, std::function<Ui::Node()> node) {
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        node().Build(root);
    });
}

/// The guide's face in a ring of amber.
Ui::Node Portrait(float size) {
    return Ui::Panel({Shape::Disc, Theme::kAction, {}, 0.0f}, {Ui::Picture({size - 8, size - 8}, glm::vec4(1.0f), Shape::Disc)
                                                                   .With<BindImage_Guide_Portrait>()
                                                                   .At({0.5f, 0.5f}, {size - 8, size - 8})})
        .Name("Yelka")
        .Width(size)
        .Height(size);
}

Ui::Node StepTitle(const LabelStyle& style) { return Ui::Label(style).Name("StepTitle").With<BindText_TutorialStep_Title>(); }
Ui::Node StepText() { return Ui::Label(Theme::Body).Name("StepText").With<BindText_TutorialStep_Text>(); }

Ui::Node NextButton(const char* key) {
    return Ui::PrimaryButton("")
        .Key(key)
        .Name("TutorialNext")
        .FocusStart()
        .With<BindButton_TutorialManager_NextStep>()
        .With<BindButtonPromptTextOverride_Direct>([key](auto& b) { b.buttonPromptText = key; });
}

/// units: room for the longer hints in three or four lines beside the guide's face, while the card keeps left of
/// the road ahead.
constexpr float kToasterWidth = 704.0f;
/// units from the top, at the height of the drive's satisfaction column, which moves under the card.
constexpr float kToasterTop = 200.0f;

/// units from the top: the guide's cards begin under the drive's top bar and the menus' header, which end 136 units
/// down, and over the drive's stop strip: from under the strip her first words ran down onto the bus buttons.
constexpr float kCardsTop = 152.0f;

/// The cards of a row keep their own heights, their tops level.
void KeepTopsLevel(Object& row) { row.GetComponent<Engine::HorizontalLayout>()->forceExpandHeight = false; }

/// A hint never stands in the way of the controls it talks about: taps go through it.
void PassTouchesThrough(Object& o) {
    for (auto& image : o.GetComponentsInChildren<Engine::UiImage>(true)) {
        image->raycastTarget = false;
    }
}

/// Fades a guide's hint out while the ticket sale is open: the sale stands where the hints do and says the same.
class GiveWayToTicketSale : public Engine::Component {
public:
    void Awake() override {
        group = GetComponent<Engine::CanvasGroup>();
        if (!group) {
            group = Owner().AddComponent<Engine::CanvasGroup>();
        }
    }
    void Update() override {
        if (!tickets) {
            tickets = Engine::World::Current().FindComponent<TicketGameplay>();
        }
        bool selling = tickets && tickets->CurrentTicket().has_value();
        group->alpha = selling ? 0.0f : 1.0f;
    }

private:
    Engine::Ref<TicketGameplay> tickets;
    Engine::Ref<Engine::CanvasGroup> group;
};

/// A hint in the upper left corner, under the drive's top bar, that waits for the player to do what it says. In the
/// middle it stood over the far end of the road, just where the arrows lead; at the left it covers the other side of
/// the street, and the passengers' mood and a passenger's subtitle move under it. The notices on the right, a ticket
/// request among them, stay where they are.
Ui::Node Toaster() {
    return Ui::Row(
               Theme::Panel, Ui::Column(Theme::Stack, Portrait(120), Ui::Spacer()),
               Ui::Column(
                   Theme::Tight, Ui::Label(Theme::Caption).Key("ui_guide_name"),
                   // The key or button to press beside what to do, for keys and pads.
                   // The steps that ask for a control show its key or button beside what to do.
                   Ui::Row(Theme::Tight, StepTitle(Theme::Heading).Grow(),
                           Ui::ShownBy<BindActive_TutorialStep_Visual>(
                               Ui::Picture({56, 56}, Theme::kText, Shape::None).Name("StepInput").With<BindImage_TutorialStep_InputIcon>(),
                               [](auto& shown) { shown.visual = StepVisual::GamePadHint; })),
                   StepText())
                   .Grow())
        .Name("TutorialToaster")
        .With<BindVoiceOver_Tutorial_TutorialStep>()
        .With<GuideBanner>()
        .At({0.0f, 1.0f}, {kToasterWidth, 0.0f}, {Theme::kMargin, -kToasterTop})
        .FitHeight()
        .After(PassTouchesThrough)
        .Do([](Object& o) {
            o.AddComponent<GiveWayToTicketSale>();
            o.AddComponent<StandClearOfTheMapsFocus>().offset = {Theme::kMargin, -(Theme::kHeaderHeight + 2 * Theme::kMargin)};
        });
}

/// The guide speaks: the screen dims, she stands beside her words, and the player answers. Both stand high, under
/// the drive's top bar, clear of the speed panel and the bus buttons at the bottom that she talks about.
Ui::Node Dialogue() {
    constexpr BoxStyle kBeside{Shape::None, {}, {0, 0, 0, 0}, 3 * Theme::kGrid, 0.0f, Engine::Alignment::Top};
    constexpr float kPortrait = 300.0f;
    return Ui::Panel(
               kScrimBox,
               {Ui::Row(
                    kBeside, Portrait(kPortrait),
                    Ui::Column(Theme::Dialog, Ui::Label(Theme::Caption).Key("ui_guide_name"), StepTitle(Theme::Title), StepText(),
                               Ui::Row(Theme::DialogButtons,
                                       Ui::Button("").Key("ui_tutorial_skip").Name("TutorialSkip").With<BindButton_TutorialManager_Skip>(),
                                       Ui::Spacer(), NextButton("ui_tutorial_next")))
                        .Width(Theme::kDialogWidth))
                    .Name("GuideCard")
                    .At({0.5f, 1.0f}, {kPortrait + 3 * Theme::kGrid + Theme::kDialogWidth, 0.0f}, {0.0f, -kCardsTop})
                    .FitHeight()
                    .Do(KeepTopsLevel)
                    .Do([](Object& o) {
                        // Over the menus' map she talks about the panels at the top: there she stood on the list she
                        // explains.
                        auto& clear = o.AddComponent<StandClearOfTheMapsFocus>();
                        clear.corner = {0.5f, 0.0f};
                        clear.offset = {0.0f, Theme::kMargin};  // the hints of keys and pads keep to the corners
                    })})
        .Name("TutorialDialogue")
        .With<BindVoiceOver_Tutorial_TutorialStep>()
        .Fill()
        .NavigationRoot(Ui::ZOrder::MenuTutorial);
}

/// A page of its own: the guide explains what the screen around the player shows, from under the top bar, so that
/// the speed panel she names at the bottom stays in sight.
Ui::Node InfoPage() {
    return Ui::Panel(
               kScrimBox,
               {Ui::Row(Theme::Dialog,
                        Ui::Column(Theme::Centred, Portrait(240), Ui::Label(Theme::Caption).Key("ui_guide_name").Do(Centred)).Width(260),
                        Ui::Column(Theme::Stack, StepTitle(Theme::Title), StepText(),
                                   Ui::Row(Theme::DialogButtons, Ui::Spacer(), NextButton("ui_tutorial_next")))
                            .Grow())
                    .Name("GuideCard")
                    .At({0.5f, 1.0f}, {1240.0f, 0.0f}, {0.0f, -kCardsTop})
                    .FitHeight()})
        .Name("TutorialInfoPage")
        .With<BindVoiceOver_Tutorial_TutorialStep>()
        .Fill()
        .NavigationRoot(Ui::ZOrder::MenuTutorial);
}

/// The pad's words for the step, low in the middle, while a pad is played and no banner of Yelka's says them already.
Ui::Node PadHint() {
    return Ui::Row(Theme::Chip, Ui::Icon("sports_esports", 44, Theme::kAction),
                   Ui::Label(Theme::Body).Name("StepText").With<BindText_TutorialStep_TextGamePad>())
        .Name("TutorialPadHint")
        .At({0.5f, 0.0f}, {900.0f, 96.0f}, {0.0f, 300.0f})
        .After(PassTouchesThrough)
        .Do([](Object& o) {
            o.AddComponent<GiveWayToTicketSale>();
            o.AddComponent<GiveWayToGuideBanners>();
        });
}

}  // namespace

Ui::Node TouchMark(const char* name, const char* icon) {
    return Ui::Panel({Shape::Disc, Theme::Hex(0xFFC233, 0.30f), {}, 0.0f},
                     {Ui::Panel({Shape::Disc, Theme::Hex(0xFFC233, 0.55f), {}, 0.0f}).At({0.5f, 0.5f}, {104, 104}),
                      Ui::Icon(icon, 72, Theme::kText).At({0.62f, 0.32f}, {72, 72})})
        .Name(name)
        .After(PassTouchesThrough);
}

namespace {

// Missions.

/// An open ring, ticked once the goal is reached.
Ui::Node ObjectiveMark() {
    return Ui::Panel(
               kClear,
               {Ui::Icon("radio_button_unchecked", 36, Theme::kTextMuted).At({0.5f, 0.5f}, {36, 36}),
                Ui::ShownBy<BindActive_IObjective_IsCompleted>(Ui::Icon("check_circle", 36, Theme::kGain)).At({0.5f, 0.5f}, {36, 36})})
        .Width(40)
        .Height(40);
}

Ui::Node ObjectiveRow(bool counter) {
    Ui::Node progress = counter ? Ui::Label(Theme::Body).With<BindText_IObjective_Progress>().Do([](Object& o) {
        if (auto text = o.GetComponent<Engine::Text>()) {
            text->alignment = Engine::Alignment::Right;
            text->colour = Theme::kTextMuted;
        }
    })
                                : Ui::Spacer();
    return Ui::Row(Theme::FactRow, ObjectiveMark(), Ui::Label(Theme::Body).With<BindText_IObjective_Description>().Grow(),
                   std::move(progress).Width(counter ? 160.0f : 0.0f));
}

/// A goal measured as a share: its name, a bar of the way there and the share reached, under what it asks.
Ui::Node ObjectiveBar() {
    return Ui::Row(Theme::FactRow, ObjectiveMark(),
                   Ui::Column(Theme::Tight,
                              Ui::Row(Theme::Tight, Ui::Label(Theme::Body).Name("ObjectiveTitle").With<BindText_IObjective_Title>().Grow(),
                                      Ui::Label(Theme::Body).With<BindText_IObjective_Progress>().Do([](Object& o) {
                                          if (auto text = o.GetComponent<Engine::Text>()) {
                                              text->alignment = Engine::Alignment::Right;
                                              text->colour = Theme::kTextMuted;
                                          }
                                      })),
                              Ui::ProgressBar().With<BindSlider_IObjective_Progress>(),
                              Ui::Label(Theme::Caption).With<BindText_IObjective_Description>())
                       .Grow());
}

/// A reward: its kind in a word over what it gives.
Ui::Node RewardChip(const char* icon, glm::vec4 colour) {
    return Ui::Row(Theme::Chip, Ui::Icon(icon, 36, colour),
                   Ui::Column(Theme::Tight, Ui::Label(Theme::Caption).Name("RewardType").With<BindText_IReward_RewardType>().Do(Muted),
                              Ui::Label(Theme::Body).With<BindText_IReward_Title>()));
}

/// A mission's overlay: the guide's portrait beside what she says, in one card over a screen dimmed well enough
/// that the card is all one reads.
Ui::Node MissionOverlay(const char* name, std::vector<Ui::Node> body) {
    Ui::Node content = Ui::Column(Theme::Stack, std::move(body)).Grow();
    return Ui::Panel(kOverlayScrim,
                     {Ui::Row(kMissionCard, Ui::Column(Theme::Stack, Portrait(kMissionPortrait), Ui::Spacer()), std::move(content))
                          .Name("MissionCard")
                          // Over the screens' left column, its edge on theirs: wherever else it stood, the edges of
                          // the dimmed panels behind ran into its side beside the portrait. So it also ends short of
                          // the names beside the main menu's buttons, their key caps included.
                          .At({0.0f, 0.5f}, {kMissionCardWidth, 0.0f}, {Theme::kMargin, 0.0f})
                          .FitHeight()})
        .Name(name)
        .Fill()
        .NavigationRoot(Ui::ZOrder::MenuTutorial);
}

Ui::Node MissionStart() {
    return MissionOverlay("MissionStartOverlay",
                          {Ui::Label({Theme::Caption.size, Engine::FontWeight::Bold, Theme::kSelection}).Key("ui_mission_new"),
                           Ui::Label(Theme::Title).Name("MissionName").With<BindText_ActiveMission_Name>(),
                           Ui::Column(kBubble, Ui::Label(Theme::Caption).Key("ui_guide_name"),
                                      Ui::Label(Theme::Body).Name("Briefing").With<BindText_ActiveMission_Briefing>()),
                           Ui::Label(Theme::Caption).Key("ui_quests_objectives"), ErrandObjectives(),
                           Ui::Label(Theme::Caption).Key("ui_quests_rewards"), ErrandRewards(),
                           Ui::Row(Theme::DialogButtons, Ui::Spacer(),
                                   Ui::PrimaryButton("")
                                       .Key("ui_mission_start")
                                       .Name("MissionStart")
                                       .FocusStart()
                                       .With<BindButton_MissionManager_CloseMissionStartOverlay>())})
        .With<BindVoiceOver_Mission_Briefing>();
}

Ui::Node MissionComplete() {
    return MissionOverlay(
               "MissionCompleteOverlay",
               {// A story mission is named with its success, on one line at the heading's size: at the title's it
                // broke as "Mission complete: First / shift". A daily quest by its first goal, under the day's word.
                Ui::ShownBy<BindActive_IErrand_IsStoryMission>(
                    Ui::Label(Theme::Heading).Name("MissionCompleteTitle").With<BindText_MissionManager_MissionComplete_Title>()),
                Ui::ShownBy<BindActive_IErrand_IsStoryMission>(
                    Ui::Column(Theme::Tight,
                               Ui::Label({Theme::Caption.size, Engine::FontWeight::Bold, Theme::kGain}).Key("LevelUp_name_Daily"),
                               Ui::Label(Theme::Title).Name("MissionName").With<BindText_IErrand_Headline>()),
                    [](auto& b) { b.invert = true; }),
                Ui::ShownBy<BindActive_IErrand_IsStoryMission>(
                    Ui::Column(kBubble, Ui::Label(Theme::Caption).Key("ui_guide_name"),
                               Ui::Label(Theme::Body).Name("Completion").With<BindText_MissionComplete_Dialogue>())),
                // A daily quest has no story of its own: Yelka says a word of thanks instead.
                Ui::ShownBy<BindActive_IErrand_IsStoryMission>(
                    Ui::Column(kBubble, Ui::Label(Theme::Caption).Key("ui_guide_name"),
                               Ui::Label(Theme::Body).Name("DailyCompletion").Key("ui_daily_done_line")),
                    [](auto& b) { b.invert = true; }),
                Ui::Label(Theme::Caption).Key("ui_quests_objectives"), ErrandObjectives(),
                Ui::Label(Theme::Caption).Key("ui_quests_rewards"), ErrandRewards(),
                Ui::Row(Theme::DialogButtons, Ui::Spacer(),
                        Ui::PrimaryButton("")
                            .Key("ui_mission_continue")
                            .Name("MissionContinue")
                            .FocusStart()
                            .With<BindButton_MissionManager_CloseMissionCompleteOverlay>())})
        .With<BindVoiceOver_Mission_Complete>();
}

// Reveals.

constexpr float kRevealPicture = 220.0f;

/// The card's big picture from the reward's own.
template <class Binding>
Ui::Node RevealPicture() {
    return Ui::Picture({kRevealPicture, kRevealPicture}, Theme::kText, Shape::None).With<Binding>();
}

/// A card of one revealed reward: what it is, a big picture of its kind, its name, and for money the amount; for a
/// bus, a route or a district, the line `hintKey` says what the player can do with it now.
Ui::Node RevealCard(Ui::Node picture, bool counted, const char* hintKey = nullptr) {
    LabelStyle value{88.0f, Engine::FontWeight::Bold, Theme::kAction, Engine::Alignment::Centre};
    LabelStyle title = Theme::Title;
    title.alignment = Engine::Alignment::Centre;
    LabelStyle label = Theme::Heading;
    label.alignment = Engine::Alignment::Centre;
    std::vector<Ui::Node> content;
    content.push_back(Ui::Label(label).With<BindText_Revealable_Label>().With<BindTextColor_Revealable>());
    content.push_back(Ui::Row(Theme::Centred, std::move(picture).Name("RevealPicture")));
    content.push_back(Ui::Label(title).Name("RevealTitle").With<BindText_Revealable_Title>());
    if (counted) {
        content.push_back(Ui::Row(Theme::Centred, Ui::Picture({72, 72}, Theme::kText, Shape::None).With<BindImage_Revealable_CountIcon>(),
                                  Ui::Label(value).Name("RevealValue").With<BindText_Revealable_Value>()));
    } else {
        LabelStyle more = Theme::Body;
        more.alignment = Engine::Alignment::Centre;
        content.push_back(Ui::ShownBy<BindActivet_Revealable_HasMultible>(
            Ui::Label(more).Name("RevealOthers").With<BindText_Revealable_Others>().Do(Muted)));
    }
    if (hintKey != nullptr) {
        LabelStyle hint = Theme::Body;
        hint.alignment = Engine::Alignment::Centre;
        content.push_back(Ui::Label(hint).Key(hintKey).Name("RevealHint"));
    }
    // The button as wide as its word, as on every other card: across the card it read as a banner.
    content.push_back(Ui::Row(Theme::Centred, Ui::PrimaryButton("")
                                                  .Key("ui_reveal_next")
                                                  .Name("RevealNext")
                                                  .Width(Theme::kTouchTarget * 3.0f)
                                                  .FocusStart()
                                                  .With<BindButton_RevealManager_Next>()));
    // Over the menu's map, as the missions' overlays: their deeper dimming and a card that nothing shows through, or
    // the names of the streets behind stand half in it and the menu's amber button turns a muddy olive beside it.
    return Ui::Panel(
               kOverlayScrim,
               {Ui::Column({Shape::Rounded, Theme::Hex(0x101B2D), {48, 48, 48, 48}, 3 * Theme::kGrid, 0.0f, Engine::Alignment::Centre},
                           std::move(content))
                    .At({0.5f, 0.5f}, {680.0f, 0.0f})
                    .FitHeight()})
        .Name("RevealCard")
        .Fill()
        .NavigationRoot(Ui::ZOrder::MenuTutorial);
}

/// The invitation to rate the game: five amber stars over the guide's question, the store's button and a way on.
Ui::Node ReviewPrompt() {
    LabelStyle title = Theme::Title;
    title.alignment = Engine::Alignment::Centre;
    LabelStyle message = Theme::Body;
    message.alignment = Engine::Alignment::Centre;
    std::vector<Ui::Node> stars;
    stars.reserve(5);
    for (int k = 0; k < 5; ++k) {
        stars.push_back(Ui::Icon("star", 72, Theme::kAction));
    }
    return Ui::Panel(
               kScrimBox,
               {Ui::Column(
                    {Shape::Rounded, Theme::Hex(0x101B2D), {48, 48, 48, 48}, 3 * Theme::kGrid, 0.0f, Engine::Alignment::Centre},
                    Ui::Row(Theme::Centred, std::move(stars)), Ui::Label(title).Key("ui_rating_title"),
                    Ui::Label(message).Name("RatingMessage").With<BindText_AppRatingPrompt_Message>(),
                    Ui::Row(
                        Theme::DialogButtons, Ui::Spacer(),
                        Ui::Button("").Key("ui_rating_later").Name("RatingLater").BackButton().With<BindButton_AppRatingPrompt_Continue>(),
                        Ui::PrimaryButton("")
                            .Key("ui_rating_rate")
                            .Name("RatingRate")
                            .FocusStart()
                            .With<BindButton_AppRatingPrompt_RateApp>(),
                        Ui::Spacer()))
                    .At({0.5f, 0.5f}, {Theme::kDialogWidth, 0.0f})
                    .FitHeight()})
        .Name("ReviewPrompt")
        .Fill()
        .NavigationRoot(Ui::ZOrder::MenuTutorial);
}

/// A mark that the pointer places with its middle on the place of the action.
std::shared_ptr<const Engine::Template> Pointer(const char* name, const char* icon) {
    return std::make_shared<const Engine::Template>(name, [name, icon](Object& root) {
        root.SetName(name);
        auto& rect = root.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({168.0f, 168.0f});
        TouchMark(name, icon).Fill().Build(root);
    });
}

/// A layer that fills the screen and lets taps through where it shows nothing.
Ui::Node Layer(const char* name) { return Ui::Panel(kClear).Name(name).Fill(); }

const Templates& Made() {
    if (!templates->toaster) {
        templates->toaster = FillingTemplate("TutorialToaster", Toaster);
        templates->dialogue = FillingTemplate("TutorialDialogue", Dialogue);
        templates->infoPage = FillingTemplate("TutorialInfoPage", InfoPage);
        templates->padHint = FillingTemplate("TutorialPadHint", PadHint);
        templates->tap = Pointer("TapIndicator", "touch_app");
        templates->swipe = Pointer("SwipeIndicator", "swipe");
        templates->hold = Pointer("HoldIndicator", "back_hand");
        templates->missionStart = FillingTemplate("MissionStartOverlay", MissionStart);
        templates->missionComplete = FillingTemplate("MissionCompleteOverlay", MissionComplete);
        templates->objective = Entry("Objective", [] { return ObjectiveRow(false); });
        templates->objectiveCounter = Entry("ObjectiveCounter", [] { return ObjectiveRow(true); });
        templates->objectiveSlider = Entry("ObjectiveSlider", ObjectiveBar);
        templates->reward = Entry("Reward", [] { return RewardChip("redeem", Theme::kText); });
        templates->rewardMoney = Entry("RewardMoney", [] { return RewardChip("payments", Theme::kTextMuted); });
        templates->rewardXP = Entry("RewardXP", [] { return RewardChip("star", Theme::kSelection); });
        templates->rewardReputation = Entry("RewardReputation", [] { return RewardChip("apartment", Theme::kSelection); });
        templates->revealDefault =
            FillingTemplate("RevealDefault", [] { return RevealCard(RevealPicture<BindImage_Revealable_Image>(), false); });
        templates->revealCounted =
            FillingTemplate("RevealCounted", [] { return RevealCard(RevealPicture<BindImage_Revealable_Image>(), true); });
        templates->revealBus = FillingTemplate("RevealBus", [] {
            // The new model itself, as the dealership shows it: the card has its bus data beside the reveal.
            return RevealCard(
                Ui::Picture({2 * kRevealPicture, kRevealPicture}, Theme::kText, Shape::None).With<BindImage_BusData_IconBig>(), false,
                "ui_reveal_bus_hint");
        });
        templates->revealRoute = FillingTemplate(
            "RevealRoute", [] { return RevealCard(RevealPicture<BindImage_RevealableRoute_Image>(), false, "ui_reveal_route_hint"); });
        templates->revealDistrict = FillingTemplate("RevealDistrict", [] {
            return RevealCard(RevealPicture<BindImage_RevealableDistrict_Image>(), false, "ui_reveal_district_hint");
        });
        templates->reviewPrompt = FillingTemplate("ReviewPrompt", ReviewPrompt);
    }
    return *templates;
}

}  // namespace

Ui::Node ErrandObjectives() {
    const auto& made = Made();
    return Ui::Column(Theme::Stack, std::vector<Ui::Node>{}).Name("Objectives").With<BindList_IErrand_IObjectives>([&made](auto& list) {
        list.prefab = made.objective.get();
        list.counterPrefab = made.objectiveCounter.get();
        list.sliderPrefab = made.objectiveSlider.get();
    });
}

Ui::Node ErrandRewards() {
    const auto& made = Made();
    return Ui::Row(Theme::Stack, std::vector<Ui::Node>{}).Name("Rewards").With<BindList_IErrand_IRewards>([&made](auto& list) {
        list.prefab = made.reward.get();
        list.moneyPrefab = made.rewardMoney.get();
        list.experiencePrefab = made.rewardXP.get();
        list.reputationPrefab = made.rewardReputation.get();
    });
}

void UseGoalTemplates(UnlockRequirementsList& list) {
    const auto& made = Made();
    list.prefab = made.objective.get();
    list.counterPrefab = made.objectiveCounter.get();
    list.sliderPrefab = made.objectiveSlider.get();
}

Ui::Node CareerPopups() {
    const auto& made = Made();
    return Ui::Panel(kClear, {Layer("MissionStart").With<BindPrioPrefab_MissionManager_MissionStartOverlay>([&made](auto& b) {
                                  b.prefab = made.missionStart.get();
                              }),
                              Layer("MissionComplete").With<BindPrioPrefab_MissionManager_MissionCompleteOverlay>([&made](auto& b) {
                                  b.prefab = made.missionComplete.get();
                              }),
                              Layer("Reveal").With<BindPrioPrefab_RevealManager_CurrentReveal>([&made](auto& b) {
                                  b.defaultPrefab = made.revealDefault.get();
                                  b.countedPrefab = made.revealCounted.get();
                                  b.busPrefab = made.revealBus.get();
                                  b.routePrefab = made.revealRoute.get();
                                  b.districtPrefab = made.revealDistrict.get();
                              }),
                              Layer("ReviewPrompt").With<BindPrioPrefab_AppRatingManager_CurrentPrompt>([&made](auto& b) {
                                  b.prefab = made.reviewPrompt.get();
                              })})
        .Name("CareerPopups")
        .Fill();
}

void BuildTutorialOverlay(Engine::Object& root) {
    const auto& made = Made();
    Object& canvasObject = root.AddChild("TutorialOverlay");
    canvasObject.AddComponent<Engine::Canvas>().sortingOrder = kTutorialCanvasOrder;
    canvasObject.AddComponent<Engine::RectTransform>().Stretch();
    auto popup = [&made](const char* name, StepVisual visual, const Engine::Template* prefab) {
        return Layer(name).With<BindPrioPrefab_TutorialManager_CurrentStep>([visual, prefab](auto& b) {
            b.visual = visual;
            b.prefab = prefab;
        });
    };
    Ui::Panel(kClear, {popup("Toaster", StepVisual::YelkaToaster, made.toaster.get()),
                       popup("Dialogue", StepVisual::YelkaDialogue, made.dialogue.get()),
                       popup("InfoPage", StepVisual::YelkaInfoPage, made.infoPage.get()),
                       Layer("PadHint").With<BindPrefab_TutorialManager_CurrentStep>([&made](auto& b) {
                           b.visual = StepVisual::GamePadHint;
                           b.prefab = made.padHint.get();
                       }),
                       // The marks that point at the place of the action, for the steps that show one.
                       Ui::ShownBy<BindActive_TutorialManager_CurrentStep_Visual>(
                           Layer("Pointer").With<Bind_TutorialManager_UserActionIndicator>([&made](auto& b) {
                               b.tapIndicator = made.tap.get();
                               b.swipeIndicator = made.swipe.get();
                               b.holdIndicator = made.hold.get();
                           }),
                           [](auto& shown) { shown.visual = StepVisual::TouchIndicator; })
                           .Fill()})
        .Name("TutorialLayers")
        .Fill()
        .Build(canvasObject);
}

}  // namespace Taviq::Kelvor::Content
