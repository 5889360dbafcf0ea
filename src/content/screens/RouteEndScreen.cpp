#include "content/screens/RouteEndScreen.h"

#include <memory>
#include <string>

#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/RouteEndBindings.h"
#include "ui/widgets/Fades.h"

namespace Taviq::Kelvor::Content {
namespace {

using Engine::Object;

constexpr BoxStyle kClear{Shape::None, {}, {0, 0, 0, 0}, 0.0f};
constexpr float kExperiencePanelHeight = 11 * Theme::kGrid;
constexpr float kStar = 12 * Theme::kGrid;  ///< a star's box, and the rank medal's
constexpr float kMedalFadeSeconds = 0.35f;
constexpr LabelStyle kScale{Theme::Caption.size, Theme::Caption.weight, Theme::kTextMuted};  ///< the line under the stars

Ui::Node Text(const LabelStyle& style, std::string key) {
    return Ui::Label(style).With<BindText_DriveScreen_Key>([key = std::move(key)](BindText_DriveScreen_Key& b) { b.key = key; });
}

/// `node`, playing the sound `event` each time it is shown.
Ui::Node Sounded(Ui::Node node, std::string event) {
    return std::move(node).Do([event = std::move(event)](Object& o) { o.AddComponent<PlaySoundOnEnable>().eventReference = event; });
}

/// One star position: an empty, a half and a full star, of which the view state shows at most one once the
/// presentation reaches it. Nothing stands there before: an outline while the stars count up read as a star not
/// earned, and a picture taken then as a drive of one star.
Ui::Node Star(Rank position) {
    std::vector<Ui::Node> images;
    for (auto [icon, type, colour] :
         {std::tuple{"star_border", RevealedStarType::Empty, Theme::kTextMuted},
          std::tuple{"star_half", RevealedStarType::Half, Theme::kAction}, std::tuple{"star", RevealedStarType::Full, Theme::kAction}}) {
        Ui::Node image = Ui::Icon(icon, kStar, colour);
        if (type != RevealedStarType::Empty) {
            image = Sounded(std::move(image), "event:/UI/Pop");  // each star earned lands with a sound
        }
        images.push_back(Ui::ShownBy<BindActive_RouteEndUIState_RevealedStars>(std::move(image), [position, shown = type](auto& b) {
                             b.starIndex = position;
                             b.revealedStarType = shown;
                         }).Fill());
    }
    return Ui::Panel(kClear, std::move(images)).Width(kStar).Height(kStar);
}

/// The rank's letter in a round medal beside the stars; it lands with the last star, fading in with a fanfare.
Ui::Node RankMedal() {
    return Ui::ShownBy<BindActive_RouteEndUIState_StarRevealed>(
        Sounded(Ui::Panel({Shape::Disc, Theme::kPanelRaised, {}, 0.0f},
                          {Ui::Label({64.0f, Engine::FontWeight::Bold, Theme::kAction, Engine::Alignment::Centre})
                               .Name("RankLetter")
                               .Fill()
                               .With<BindText_RatingResult_Rank>()})
                    .Do([](Object& o) {
                        o.AddComponent<Engine::CanvasGroup>();
                        o.AddComponent<CanvasGroupFadeIn>().fadeTimeSeconds = kMedalFadeSeconds;
                    }),
                "event:/UI/AcceptBig"),
        [](auto& b) { b.starIndex = Rank::S; });
}

/// The rating: five stars in a row and the rank beside them.
Ui::Node Rating() {
    std::vector<Ui::Node> row;
    for (Rank position : {Rank::D, Rank::C, Rank::B, Rank::A, Rank::S}) {
        row.push_back(Star(position));
    }
    row.push_back(Ui::Spacer());
    row.push_back(Ui::Panel(kClear, {RankMedal().Fill()}).Width(kStar).Height(kStar));  // keeps the row's width while hidden
    return Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, kStar, Engine::Alignment::Left}, std::move(row)).Name("Rating");
}

/// A figure of the drive: its name and its value, as wide as the mood's above, so that a German name such as
/// "Verkaufte Fahrkarten" keeps to one line.
template <class Figure>
Ui::Node FigureRow(const char* key, const char* icon) {
    return Ui::Row(Theme::ListEntry, Ui::Icon(icon, 40.0f, Theme::kTextMuted), Text(Theme::Body, key).Grow(),
                   Ui::Label({34.0f, Engine::FontWeight::SemiBold, Theme::kText, Engine::Alignment::Right}).Width(120).With<Figure>());
}

/// The passengers' mood: where it ended, and under it where it started, what it won and what it lost.
Ui::Node SatisfactionRow() {
    auto part = [](const char* key, glm::vec4 colour, Ui::Node value) {
        return Ui::Row(Theme::Tight, Text(Theme::Caption, key), std::move(value).Do([colour](Object& o) {
            if (auto text = o.GetComponent<Engine::Text>()) {
                text->colour = colour;
                text->wrap = false;  // a sign alone on one line and its number on the next read as two values
            }
        }));
    };
    // The value stands on the title's line, so that the three parts below have the whole width: in German they are
    // long.
    return Ui::Row(Theme::ListEntry, Ui::Icon("mood", 40.0f, Theme::kTextMuted),
                   Ui::Column(Theme::Tight,
                              Ui::Row(Theme::Tight, Text(Theme::Body, "result_satisfaction").Grow(),
                                      Ui::Label({34.0f, Engine::FontWeight::SemiBold, Theme::kText, Engine::Alignment::Right})
                                          .Width(120)
                                          .With<BindText_RatingResult_PassengerSatisfaction>()),
                              Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid},
                                      part("result_mood_start", Theme::kTextMuted,
                                           Ui::Label(Theme::Caption).With<BindText_RatingResult_FixedPassengerSatisfaction>()),
                                      part("result_mood_gained", Theme::kGain,
                                           Ui::Label(Theme::Caption).With<BindText_RatingResult_PositivePassengerSatisfaction>()),
                                      part("result_mood_lost", Theme::kLoss,
                                           Ui::Label(Theme::Caption).With<BindText_RatingResult_NegativePassengerSatisfaction>()),
                                      Ui::Spacer()))
                       .Grow());
}

/// A figure of the whole company under the drive's own: a quieter line.
template <class Figure>
Ui::Node CompanyFact(const char* key, const char* icon, const char* name) {
    return Ui::Row(Theme::FactRow, Ui::Icon(icon, 36.0f, Theme::kTextMuted), Text(Theme::Caption, key).Grow(),
                   Ui::Label({Theme::Caption.size, Theme::Caption.weight, Theme::kText, Engine::Alignment::Right})
                       .Width(160)
                       .Name(name)
                       .With<Figure>());
}

/// The result panel of the drive just rated.
Ui::Node ResultPanel() {
    return Ui::Column(Theme::Panel, SatisfactionRow(),
                      FigureRow<BindText_RatingResult_TicketsSold>("result_tickets", "confirmation_number"),
                      FigureRow<BindText_RatingResult_FaresDoged>("result_fares_dodged", "money_off"),
                      FigureRow<BindText_RatingResult_DriveEvents>("result_drive_events", "task_alt"),
                      FigureRow<BindText_RatingResult_DriveError>("result_faults", "report"),
                      CompanyFact<BindText_RatingResult_AssignedBuses>("result_assigned_buses", "directions_bus", "AssignedBuses"),
                      CompanyFact<BindText_RatingResult_AverageRouteRating>("result_average_rating", "star", "AverageRating"));
}

/// The panel of an experience track, counted up by the results' reveal: the level, and in one form how far into it
/// the track is, as a figure ("113 / 200": earned in this level, and what the level needs) and as a bar.
Ui::Node ExperiencePanel() {
    return Ui::Column(Theme::Stack,
                      Ui::Row(Theme::Stack, Ui::Label(Theme::Heading).Name("Level").With<BindText_ExperienceInfo_Level>([](auto& b) {
                          b.withLabel = true;
                      }),
                              Ui::Spacer(),
                              Ui::Label({Theme::Body.size, Engine::FontWeight::SemiBold, Theme::kText, Engine::Alignment::Right})
                                  .Width(300)
                                  .Name("LevelProgress")
                                  .With<BindText_ExperienceInfo_LevelProgress>()),
                      Ui::ProgressBar().With<BindSlider_ExperienceInfo_LevelProgress>());
}

/// An experience track: its name with this drive's gain beside it while the view state shows it, over the track's
/// panel, which counts up from what the player had; the gain counts with it.
template <class Shown, class Gain, class Info>
Ui::Node ExperienceGain(const char* key, const char* icon, const Engine::Template* panel) {
    return Ui::Column(
        Theme::Stack,
        Ui::Row(Theme::Stack, Ui::Icon(icon, 40.0f, Theme::kAction), Text(Theme::Body, key).Grow(),
                Ui::ShownBy<Shown>(
                    Ui::Label({34.0f, Engine::FontWeight::Bold, Theme::kGain, Engine::Alignment::Right}).Width(200).With<Gain>([](Gain& b) {
                        b.prefix = "+";
                        b.countedWithBar = true;
                    }))),
        Ui::Panel(kClear).Height(kExperiencePanelHeight).With<Info>([panel](Info& b) {
            b.prefab = panel;
            b.useRevealSystem = true;
        }));
}

struct Templates {
    std::shared_ptr<const Engine::Template> result;
    std::shared_ptr<const Engine::Template> experience;
};
Engine::Global<Templates> templates;

}  // namespace

void BuildRouteEndScreen(Engine::Object& stateRoot) {
    if (!templates->result) {
        templates->result = std::make_shared<const Engine::Template>("RatingResult", [](Object& root) {
            root.SetName("RatingResult");
            root.AddComponent<Engine::RectTransform>().Stretch();
            ResultPanel().Fill().Build(root);
        });
        templates->experience = std::make_shared<const Engine::Template>("ExperiencePanel", [](Object& root) {
            root.SetName("ExperiencePanel");
            root.AddComponent<Engine::RectTransform>().Stretch();
            ExperiencePanel().Fill().Build(root);
        });
    }
    Engine::Ref<Object> canvas = stateRoot.FindChild("Canvas");
    Object& parent = canvas ? *canvas : stateRoot;
    const Engine::Template* panel = templates->experience.get();
    BoxStyle fromTop = Theme::Stack;
    fromTop.alignment = Engine::Alignment::TopLeft;
    // The rating on top; the two tracks, which count up after it, sit at the foot, level with the company's figures.
    // Under the stars, how they stand for the rank that the missions ask for.
    Ui::Node gains =
        Ui::Column(fromTop, Text(Theme::Title, "result_title"), Rating(), Text(kScale, "result_rank_scale").Name("RankScale"), Ui::Spacer(),
                   ExperienceGain<BindActive_RouteEndUIState_DriverXPLabelShown, BindText_RatingResult_DriveXP,
                                  BindPrefab_ExperienceManager_DriverInfo>("result_driver_xp", "badge", panel),
                   Ui::Panel(kClear).Height(Theme::kGap),  // the two tracks apart
                   ExperienceGain<BindActive_RouteEndUIState_ReputationXPLabelShown, BindText_RatingResult_ManagmentXP,
                                  BindPrefab_ExperienceManager_ManagmentInfo>("result_company_xp", "apartment", panel),
                   Ui::Label(Theme::Caption).Name("ReputationObjective").With<BindText_RouteEnd_ReputationObjective>())
            .Width(660);
    Ui::Node figures =
        Ui::Panel(kClear)
            .Name("Result")
            .Width(640)
            .Height(5 * (Theme::kTouchTarget + Theme::kGrid) + 6 * Theme::kGap + 2 * Theme::FactRow.minHeight + 6 * Theme::kGrid)
            .With<BindPrefab_RatingSystem_RatingResult>([](auto& b) { b.prefab = templates->result.get(); });
    Ui::Node screen =
        // The drive's last picture stays behind the results, dimmed so that the panel reads.
        Ui::Panel(
            {Shape::None, Theme::kScrim, {}, 0.0f},
            {Ui::Column(Theme::Dialog,
                        Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 5 * Theme::kGrid}, std::move(gains), std::move(figures)),
                        Ui::Row(Theme::DialogButtons, Ui::Spacer(),
                                Ui::PrimaryButton("").Name("Continue").With<BindButton_RouteEnd_EndDrive>().FocusStart().Do([](Object& o) {
                                    o.FindChild("Text")->AddComponent<BindText_DriveScreen_Key>().key = "result_continue";
                                })))
                 .At({0.5f, 0.5f}, {1480.0f, 0.0f})
                 .FitHeight()})
            .Name("RouteEndScreen")
            .Fill()
            .NavigationRoot(Ui::ZOrder::Menu);
    screen.Build(parent);
}

}  // namespace Taviq::Kelvor::Content
