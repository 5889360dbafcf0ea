#include "content/screens/RouteEndScreen.h"

#include <memory>
#include <string>

#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/ui/Slider.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/RouteEndBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

using Engine::Object;

constexpr BoxStyle kClear{Shape::None, {}, {0, 0, 0, 0}, 0.0f};

Ui::Node Text(const LabelStyle& style, std::string key) {
    return Ui::Label(style).With<BindText_DriveScreen_Key>([key = std::move(key)](BindText_DriveScreen_Key& b) { b.key = key; });
}

/// One star position: an empty, a half and a full star, of which the view state shows at most one.
Ui::Node Star(Rank position) {
    std::vector<Ui::Node> images;
    for (auto [icon, type, colour] :
         {std::tuple{"star_border", RevealedStarType::Empty, Theme::kTextMuted},
          std::tuple{"star_half", RevealedStarType::Half, Theme::kAction}, std::tuple{"star", RevealedStarType::Full, Theme::kAction}}) {
        images.push_back(
            Ui::ShownBy<BindActive_RouteEndUIState_RevealedStars>(Ui::Icon(icon, 112.0f, colour), [position, shown = type](auto& b) {
                b.starIndex = position;
                b.revealedStarType = shown;
            }).Fill());
    }
    return Ui::Panel(kClear, std::move(images)).Width(120).Height(120);
}

/// A figure of the drive: its name and its value.
template <class Figure>
Ui::Node FigureRow(const char* key, const char* icon) {
    return Ui::Row(Theme::ListEntry, Ui::Icon(icon, 40.0f, Theme::kTextMuted), Text(Theme::Body, key).Grow(),
                   Ui::Label({34.0f, Engine::FontWeight::SemiBold, Theme::kText, Engine::Alignment::Right}).Width(200).With<Figure>());
}

/// The result panel of the drive just rated.
Ui::Node ResultPanel() {
    return Ui::Column(Theme::Panel, FigureRow<BindText_RatingResult_PassengerSatisfaction>("result_satisfaction", "mood"),
                      FigureRow<BindText_RatingResult_TicketsSold>("result_tickets", "confirmation_number"),
                      FigureRow<BindText_RatingResult_FaresDoged>("result_fares_dodged", "money_off"),
                      FigureRow<BindText_RatingResult_DriveEvents>("result_drive_events", "task_alt"),
                      FigureRow<BindText_RatingResult_DriveError>("result_faults", "report"));
}

/// An experience track: its name over its level bar, the level and the way to the next one under it, and the
/// gain of this drive beside the name while the view state shows it.
template <class Shown, class Gain, class Bar, class Level, class Progress>
Ui::Node ExperienceGain(const char* key, const char* icon) {
    return Ui::Column(
        Theme::Stack,
        Ui::Row(Theme::Stack, Ui::Icon(icon, 40.0f, Theme::kAction), Text(Theme::Body, key).Grow(),
                Ui::ShownBy<Shown>(
                    Ui::Label({34.0f, Engine::FontWeight::Bold, Theme::kGain, Engine::Alignment::Right}).Width(200).With<Gain>())),
        Ui::Slider().With<Bar>().After([](Object& o) {
            auto slider = o.GetComponent<Engine::Slider>();
            slider->SetInteractable(false);
            if (slider->handleRect) {
                slider->handleRect->Owner().SetActive(false);  // a bar that nobody drags
            }
        }),
        Ui::Row(Theme::Stack, Text(Theme::Caption, "result_level"), Ui::Label(Theme::Caption).With<Level>(), Ui::Spacer(),
                Ui::Label({Theme::Caption.size, Theme::Caption.weight, Theme::Caption.colour, Engine::Alignment::Right})
                    .Width(260)
                    .With<Progress>()));
}

struct Templates {
    std::shared_ptr<const Engine::Template> result;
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
    }
    Engine::Ref<Object> canvas = stateRoot.FindChild("Canvas");
    Object& parent = canvas ? *canvas : stateRoot;
    Ui::Node stars = Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, 0.0f, Engine::Alignment::Centre}, Star(Rank::D),
                             Star(Rank::C), Star(Rank::B), Star(Rank::A), Star(Rank::S));
    Ui::Node gains =
        Ui::Column(Theme::Stack, Text(Theme::Title, "result_title"), std::move(stars),
                   ExperienceGain<BindActive_RouteEndUIState_DriverXPLabelShown, BindText_RatingResult_DriveXP,
                                  BindSlider_ExperienceManager_DriverInfo_LevelProgress, BindText_ExperienceManager_DriverInfo_Level,
                                  BindText_ExperienceManager_DriverInfo_LevelProgress>("result_driver_xp", "badge"),
                   Ui::Panel(kClear).Height(2 * Theme::kGap),  // the two tracks apart
                   ExperienceGain<BindActive_RouteEndUIState_ReputationXPLabelShown, BindText_RatingResult_ManagmentXP,
                                  BindSlider_ExperienceManager_ManagmentInfo_LevelProgress, BindText_ExperienceManager_ManagmentInfo_Level,
                                  BindText_ExperienceManager_ManagmentInfo_LevelProgress>("result_company_xp", "apartment"))
            .Width(660);
    Ui::Node figures = Ui::Panel(kClear)
                           .Name("Result")
                           .Width(640)
                           .Height(5 * (Theme::kTouchTarget + Theme::kGrid) + 6 * Theme::kGap)
                           .With<BindPrefab_RatingSystem_RatingResult>([](auto& b) { b.prefab = templates->result.get(); });
    Ui::Node screen =
        Ui::Panel(
            {Shape::None, Theme::Hex(0x0B1322), {}, 0.0f},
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
