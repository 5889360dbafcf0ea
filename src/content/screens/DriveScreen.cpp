#include "content/screens/DriveScreen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/common/EnumHelper.h"
#include "content/DriveControls.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ControlsCard.h"
#include "content/screens/GuideBanner.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "content/screens/SettingsScreen.h"
#include "content/vehicles/DriveEventLooks.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "input/OnScreenControls.h"
#include "input/PlayerInputManager.h"
#include "ui/bindings/DriveEventBindings.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/PauseMenuBindings.h"
#include "ui/bindings/RouteInfoBindings.h"
#include "ui/bindings/SettingsBindings.h"
#include "ui/bindings/TicketBindings.h"
#include "ui/bindings/TutorialBindings.h"
#include "ui/drive/DriveScreenLink.h"
#include "ui/drive/Hud.h"
#include "ui/drive/RadialMenu.h"
#include "ui/drive/RadialMenuGenerator.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/widgets/Fades.h"
#include "ui/widgets/InputMethodBindings.h"
#include "ui/widgets/SelectableWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

using Engine::Object;

constexpr BoxStyle kClear{Shape::None, {}, {0, 0, 0, 0}, 0.0f};
constexpr BoxStyle kBar{
    Shape::Rounded, Theme::kPanel, {3 * Theme::kGrid, Theme::kGrid / 2, 3 * Theme::kGrid, Theme::kGrid / 2}, 3 * Theme::kGrid};
constexpr BoxStyle kKnob{Shape::Pill, Theme::kPanel, {0, 0, 0, 0}, 0.0f};
constexpr BoxStyle kOn{Shape::Pill, Theme::kSelection, {0, 0, 0, 0}, 0.0f};
constexpr float kButton = 112.0f;                         ///< units: a bus button, above the touch size, for a thumb on the move
constexpr float kPedalsTop = Theme::kMargin + 280.0f;     ///< units from the bottom: the top of the pedals' tracks
constexpr float kPedalsWidth = 2 * 144.0f + Theme::kGap;  ///< units, both pedals side by side
constexpr float kBusButtonsWidth = 3 * kButton + 2 * Theme::kGap;
constexpr float kBusButtonsBottom = kPedalsTop + 3 * Theme::kGrid;  ///< units from the bottom
constexpr float kReadoutCell = 144.0f;                  ///< units: the speed's cell and the limit's, with a pad's tell-tales 480 wide
constexpr float kLampsWidth = 8 * (56 + Theme::kGrid);  ///< units: room for every status light lit at once
/// units from the bottom left corner: the middle of the bottom edge is the bus's, its tail in the chase view and its
/// wheel and dials from the driver's seat, so the speed panel and its lamps stand to the left, with the
/// indicator buttons in the panel, above the thumb's steering (the room of the slider until the steering's own is
/// measured). A pad player has neither, and the panel takes the corner: at 4:3 it would otherwise reach over the
/// dashboard's dials.
constexpr float kSliderRoom = 176.0f;
constexpr float kPauseWidth = 720.0f;   ///< units
constexpr int kPauseCanvasOrder = 460;  ///< above the guide's cards (450), below the popups (500)
/// The pause menu takes the focus from the guide's cards (their roots stand at the menu tutorial's 120) and gives it to
/// the popups (200).
constexpr int kPauseZOrder = 140;
constexpr float kRadialRadius = 230.0f;                   ///< units from the menu's centre to an option's centre
constexpr float kSubmenuRadius = kRadialRadius + 128.0f;  ///< units: the ring a submenu fans out on, outside the top one
constexpr float kSubmenuReach = kSubmenuRadius + 54.0f;   ///< units from the centre to a submenu's highlight's outer edge
constexpr float kTopBarTop = 2 * Theme::kGrid;            ///< units from the top edge
constexpr float kTopBarHeight = 88.0f;
constexpr float kTopBarFoot = kTopBarTop + kTopBarHeight;
constexpr float kTopBarWidth = 1000.0f;
/// units: what the narrowest canvas leaves beside the top bar
constexpr float kSubtitleWidth = (Engine::Canvas::kReferenceSize.x - kTopBarWidth) / 2 - Theme::kMargin - 2 * Theme::kGrid;
/// units from the top edge: under the passengers' words, which three lines of the longest German line make this tall
constexpr float kNoticesTop = 232.0f;
constexpr float kRadialBelowTop = kTopBarFoot + kSubmenuReach + Theme::kGap;  ///< see `RadialMenuSpot`
// From the driver's seat the mirrors stand where the notices and the passengers' mood do from behind the bus: the
// driver's own in the top left corner, the passenger mirror right of the middle under the top bar, and on a wide
// screen the door side's at the right edge. There the mood and the passengers' words keep to the top right corner,
// over the cab's roof beside the top bar and above the mirrors, and the notices stand at the left under the driver's
// mirror, over the driver's window.
/// units: the mood's one line in the top right corner
constexpr float kCabMoodHeight = 64.0f;
/// units: the passengers' words under it, narrow enough to keep right of the passenger mirror
constexpr float kCabSubtitleWidth = 350.0f;
/// units from the screen's middle: the furthest a panel in the top right corner reaches, short of the door side's
/// mirror that a wide screen shows
constexpr float kCabReach = 940.0f;

struct Templates {
    std::shared_ptr<const Engine::Template> stopDot, defaultNotice, eventNotice, ticketNotice, satisfaction, ticketSale, option90, option45,
        option20;
};
Engine::Global<Templates> templates;

std::string OnScreen(const std::string& control) { return "<OnScreenInputDevice>/" + control; }

/// A text of the string tables.
Ui::Node Text(const LabelStyle& style, std::string key) {
    return Ui::Label(style).With<BindText_DriveScreen_Key>([key = std::move(key)](BindText_DriveScreen_Key& b) { b.key = key; });
}

/// Shown from everywhere but the driver's seat, where the cab's own instruments show the same: the speedometer the
/// speed, the binnacle's arrows the indicators, the lamps of the console's door buttons the open doors. There the
/// readouts over the dashboard had stood over the street beside it.
Ui::Node OutsideTheCab(Ui::Node node) {
    return Ui::ShownBy<BindActive_CameraMode>(std::move(node), [](BindActive_CameraMode& b) {
        b.CameraMode = TaviqVehicleCameraController::Mode::FirstPerson;
        b.invert = true;
    });
}

/// A tell-tale of the speed panel: its icon dim, and lit in `colour` while its binding `T` shows the lit copy.
template <class T>
Ui::Node Lamp(const std::string& icon, glm::vec4 colour, std::function<void(T&)> init = {}) {
    return Ui::Panel(kClear, {Ui::Icon(icon, 48.0f, Theme::Hex(0xFFFFFF, 0.22f)).At({0.5f, 0.5f}, {48, 48}),
                              Ui::Icon(icon, 48.0f, colour).Name("Lit").At({0.5f, 0.5f}, {48, 48})})
        .Name(icon)
        .Width(56 + 2 * Theme::kGrid)  // its own margin: the panel keeps none between what it shows and what it hides
        .Height(56)
        .After([init = std::move(init)](Object& o) {
            T& binding = o.AddComponent<T>();
            binding.target = o.FindChild("Lit");
            if (init) {
                init(binding);
            }
        });
}

/// The drive's own drawing of a symbol (`art/drive/NAME.png`, drawn white), in `colour` and `size` units square, as
/// the headlamps' symbols a dashboard shows, which the icon font lacks; the font's `glyph` where the drawing is missing.
Ui::Node Symbol(const std::string& name, const std::string& glyph, float size, glm::vec4 colour = Theme::kText) {
    if (auto picture = DrivePicture(name)) {
        return Ui::Picture({size, size}, colour, Shape::None).Name(name).Do([sprite = *picture](Object& o) {
            o.GetComponent<Engine::UiImage>()->sprite = sprite;
        });
    }
    return Ui::Icon(glyph, size, colour);
}

/// A status light over the speed panel: nothing while off, its symbol in `colour` while its binding `T` is on. The
/// lit ones gather in the middle over the speed, on a tab of the panel, so that a single one sits on the panel and
/// never floats off to a side. One that the cab's own instruments show stays off from the driver's seat (`inTheCab`).
template <class T>
Ui::Node StatusChip(Ui::Node symbol, const std::string& name, std::function<void(T&)> init = {}, bool inTheCab = true) {
    Ui::Node chip =
        Ui::Panel(kClear, {Ui::Panel(kClear, {std::move(symbol).At({0.5f, 0.5f}, {36, 36})}).Name("Lit").At({0.5f, 0.5f}, {56, 56})})
            .Name(name)
            .Width(56 + Theme::kGrid)
            .Height(56);
    return Ui::ShownBy<T>(inTheCab ? std::move(chip) : OutsideTheCab(std::move(chip)), std::move(init));
}

/// A status light whose symbol is the icon font's `icon`.
template <class T>
Ui::Node StatusChip(const std::string& icon, glm::vec4 colour, std::function<void(T&)> init = {}, bool inTheCab = true) {
    return StatusChip<T>(Ui::Icon(icon, 36.0f, colour), icon, std::move(init), inTheCab);
}

/// The text key of the name of the on-screen control `control`, as the controls card and the hint bar name it.
std::string ControlKey(const std::string& control) { return "ui_gamepadHelp_" + control; }

/// A round bus button that presses its on-screen control while held.
Ui::Node HoldButton(const std::string& icon, const std::string& control) {
    return Ui::Panel(kKnob, {Ui::Icon(icon, 52.0f).At({0.5f, 0.5f}, {52, 52})})
        .Name(control)
        .Width(kButton)
        .Height(kButton)
        .With<OnScreenButton>([control](OnScreenButton& b) { b.SetControlPath(OnScreen(control)); });
}

/// The button that answers a notice: its picture by touch, and on keys or a pad the key or button that answers it as
/// well (Space, the pad's A), which a pad player could not otherwise tell. Built as a notice comes, once the player's
/// actions are read.
Ui::Node AnswerButton(const std::string& icon) {
    Ui::Node glyph = Ui::ShownBy<BindActive_InputMethodManager_CurrentInputMethod>(Ui::Icon(icon, 52.0f), [](auto& b) {
                         b.displayWithInputMethod = InputMethod::Touch;
                     }).At({0.5f, 0.5f}, {52, 52});
    // Nothing by touch: the binding names no control there.
    Ui::Node prompt = HintIcon<BindImage_InputActionReference>("AnswerKey", [](BindImage_InputActionReference& b) {
                          auto players = Engine::World::Current().FindComponent<PlayerInputManager>(true);
                          b.action = players && players->Input() ? players->Input()->FindAction("InGame/EventInteract") : nullptr;
                          b.scale = 1.5f;
                      }).At({0.5f, 0.5f}, {80, 48});
    return Ui::Panel(kKnob, {std::move(glyph), std::move(prompt)})
        .Width(kButton)
        .Height(kButton)
        .With<OnScreenButton>([](OnScreenButton& b) { b.SetControlPath(OnScreen("EventInteract")); });
}

/// Makes the object's "On" child the mark of a toggle for the thumbs. Keys and pads have their own bindings, so
/// arrows never land on it, and a tap leaves no focus on it that Enter or Space (which help a passenger) would press.
void ThumbToggle(Object& o) {
    auto& toggle = o.AddComponent<Engine::Toggle>();
    toggle.checkmark = o.FindChild("On");
    Engine::Navigation none;
    none.mode = Engine::NavigationMode::None;
    toggle.SetNavigation(none);
}

/// A bus button whose blue fill shows the function on: the HUD keeps its toggle on the bus's state.
Ui::Node ToggleButton(Ui::Node symbol, const std::string& control) {
    return Ui::Panel(kKnob, {Ui::Panel(kOn).Name("On").Fill(), std::move(symbol).At({0.5f, 0.5f}, {52, 52})})
        .Name(control)
        .Width(kButton)
        .Height(kButton)
        .With<OnScreenButton>([control](OnScreenButton& b) { b.SetControlPath(OnScreen(control)); })
        .With<HudInput>()
        .After(ThumbToggle);
}

Ui::Node ToggleButton(const std::string& icon, const std::string& control) { return ToggleButton(Ui::Icon(icon, 52.0f), control); }

/// Next stop, stops done, time to the stop and passengers on board, in a slim bar along the top edge, each value
/// under what it is; the route's stops stand as dots beside "Next stop". The bar and a strip of dots under it had
/// covered the far end of the street and the church tower.
Ui::Node TopBar() {
    constexpr BoxStyle kNamed{Shape::None, {}, {0, 0, 0, 0}, 0.0f};
    constexpr BoxStyle kValue{Shape::None, {}, {0, 0, 0, 0}, kBar.spacing};
    constexpr BoxStyle kCaptionLine{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, 0.0f, Engine::Alignment::Left};
    Ui::Node stops = Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::Left}, std::vector<Ui::Node>{})
                         .Name("StopStrip")
                         .Do([](Object& o) { o.AddComponent<Engine::SizeFitter>().horizontal = Engine::SizeFitter::Fit::Preferred; })
                         .With<BindList_HUD_BusStops>([](auto& list) { list.prefab = templates->stopDot.get(); });
    return Ui::Row(kBar,
                   Ui::Badge().Name("StopCount").Do([](Object& o) { o.FindChild("Text")->AddComponent<BindText_HUD_RemainingBusStops>(); }),
                   Ui::Column(kNamed, Ui::Row(kCaptionLine, Text(Theme::Caption, "hud_next_stop"), std::move(stops)),
                              Ui::Label(Theme::Heading).Name("NextStop").With<BindText_HUD_NextBusStop_Name>())
                       .Grow(),
                   Ui::Column(kNamed, Text(Theme::Caption, "hud_time_to_stop"),
                              Ui::Row(kValue, Ui::Icon("schedule", 36.0f, Theme::kTextMuted),
                                      Ui::Label(Theme::Heading).Name("TimeToStop").Width(170)))
                       .Name("StopClock"),
                   Ui::Column(kNamed, Text(Theme::Caption, "hud_passengers"),
                              Ui::Row(kValue, Ui::Icon("groups", 36.0f, Theme::kTextMuted),
                                      Ui::Label(Theme::Heading).Name("Passengers").Width(64).With<BindText_HUD_PassengerCount>())))
        .Name("TopBar")
        .At({0.5f, 1.0f}, {kTopBarWidth, kTopBarHeight}, {0.0f, -kTopBarTop});
}

/// One dot of the route's stops: dim ahead, white once served, and the stop driven to larger in the theme's blue.
Ui::Node StopDot() {
    return Ui::Panel(kClear, {Ui::Panel({Shape::Pill, Theme::kTrack, {}, 0.0f}).At({0.5f, 0.5f}, {14, 14}),
                              Ui::Panel({Shape::Pill, Theme::kTextMuted, {}, 0.0f}).Name("Served").At({0.5f, 0.5f}, {14, 14}),
                              Ui::Panel({Shape::Pill, Theme::kSelection, {}, 0.0f}).Name("Current").At({0.5f, 0.5f}, {20, 20})})
        .Width(24)
        .Height(24)
        .After([](Object& o) {
            o.AddComponent<BindActive_BusStop_WasServed>().target = o.FindChild("Served");
            o.AddComponent<BindActive_BusStop_IsCurrentStop>().target = o.FindChild("Current");
        });
}

/// A drive event's notice: its title, what to do, and a help button while it can be acted on.
Ui::Node DriveEventNotice() {
    return Ui::Row(Theme::ListEntry, Ui::Icon("priority_high", 44.0f, Theme::kAction),
                   Ui::Column(Theme::Stack, Ui::Label(Theme::Body).With<BindText_DriveEventInstance_Title>(),
                              Ui::Label(Theme::Caption).With<BindText_DriveEventInstance_Description>())
                       .Grow(),
                   Ui::ShownBy<BindActive_DriveEventInstance_InteractButton>(AnswerButton("front_hand").Name("Interact")));
}

/// A passenger asking for a ticket; the button opens the sale. Closing the doors on them makes the request pulse
/// amber and say why the doors stay open. The guide hears of the request as it comes on screen.
Ui::Node TicketRequestNotice() {
    constexpr BoxStyle kRequest{
        Shape::Rounded, Theme::kPanelRaised, {3 * Theme::kGrid, Theme::kGrid, 3 * Theme::kGrid, Theme::kGrid}, Theme::kGrid};
    constexpr BoxStyle kLine{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, Theme::kTouchTarget + Theme::kGrid};
    return Ui::Column(kRequest,
                      Ui::Row(kLine, Ui::Icon("confirmation_number", 44.0f, Theme::kAction),
                              Ui::Label(Theme::Body).With<BindText_TicketRequest_Description>().Grow(),
                              AnswerButton("point_of_sale").Name("Sell")),
                      Ui::ShownBy<BindActive_TicketGameplay_Reminded>(
                          Ui::Row(Theme::Tight, Ui::Icon("door_sliding", 32.0f, Theme::kAction),
                                  Text(Theme::Caption, "TicketSale_DoorsHeld").Name("DoorsHeld").Grow())))
        .Name("TicketRequest")
        .With<Bind_TicketRequest_Announce>()
        .After([](Object& o) {
            auto& pulse = o.AddComponent<Bind_TicketGameplay_ReminderPulse>();
            pulse.target = o.GetComponent<Engine::UiImage>();
            pulse.flashColour = Theme::Hex(0xB8860B);
        });
}

/// One change of the passengers' mood: a coloured mark and its reason. The mark's face smiles at a gain, frowns at a
/// loss and stays straight at none or at a passenger helped at a cost.
Ui::Node SatisfactionEntry() {
    constexpr float kFace = 36.0f;  ///< units
    Ui::Node face = Ui::Picture({kFace, kFace}, Theme::kPanel, Shape::None)
                        .At({0.5f, 0.5f}, {kFace, kFace})
                        .Name("MoodFace")
                        // Until its change is bound, so that it never shows as a plain square.
                        .Do([](Object& o) { o.GetComponent<Engine::UiImage>()->sprite = Ui::IconSprite("sentiment_neutral", kFace); })
                        .With<BindImage_SatisfactionChange_PositiveNegative>([](auto& image) {
                            image.spritePositive = Ui::IconSprite("sentiment_satisfied", kFace);
                            image.spriteNeutral = Ui::IconSprite("sentiment_neutral", kFace);
                            image.spriteNegative = Ui::IconSprite("sentiment_dissatisfied", kFace);
                        });
    return Ui::Row(
        BoxStyle{Shape::Rounded, Theme::kPanel, {Theme::kGrid, Theme::kGrid, 3 * Theme::kGrid, Theme::kGrid}, Theme::kGap, 64},
        Ui::Panel({Shape::Pill, Theme::kGain, {}, 0.0f}, {std::move(face)}).Name("Mood").Width(48).Height(48).After([](Object& o) {
            auto& colour = o.AddComponent<BindMultiImageColor_SatisfactionChange_Icon>();
            colour.colorPositive = Theme::kGain;
            colour.colorNeutral = Theme::kTextMuted;
            colour.colorNegative = Theme::kLoss;
            colour.targets = {o.GetComponent<Engine::UiImage>()};
        }),
        Ui::Label(Theme::Body).With<BindText_SatisfactionChange_Text>().Grow());
}

std::shared_ptr<const Engine::Template> TemplateOf(const char* name, std::function<Ui::Node()> node) {
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();  // as tall as its content, in the list's column
        node().Build(root);
    });
}

/// A notice of a list at the screen's side: as wide as its text and no wider than the list, so that a short
/// notice is a short pill against the edge.
std::shared_ptr<const Engine::Template> NoticeTemplateOf(const char* name, std::function<Ui::Node()> node) {
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        root.AddComponent<Engine::LayoutElement>().flexibleSize.x = 0.0f;
        node().Build(root);
    });
}

/// A column of notices that keeps each at its own width, against the side `alignment` names.
void HugTheSide(Object& column, Engine::Alignment alignment) {
    auto layout = column.GetComponent<Engine::VerticalLayout>();
    layout->forceExpandWidth = false;
    layout->childAlignment = alignment;
}

/// The sale: the ticket the passenger wants and one button for each of the nine tickets.
Ui::Node TicketSale() {
    using D = EPassengerTicketDuration;
    using T = EPassengerTicketType;
    std::vector<Ui::Node> rows;
    for (D duration : {D::Single, D::Day, D::Week}) {
        std::vector<Ui::Node> buttons;
        for (T type : {T::Regular, T::Student, T::Senior}) {
            std::string name = "Ticket" + EnumHelper::ToString(duration) + EnumHelper::ToString(type);
            Ui::Node button = Ui::Button("").Name(name);
            if (duration == D::Single && type == T::Regular) {
                button = std::move(button).FocusStart();  // a pad player starts on the first ticket
            }
            // All alike, and taller than the touch size: they are pressed at a stop with the clock running.
            buttons.push_back(
                std::move(button)
                    .Width(224)
                    .Height(Theme::kTouchTarget + 2 * Theme::kGrid)
                    .With<BindButton_TicketGameplay_TicketChoice>([duration, type](BindButton_TicketGameplay_TicketChoice& b) {
                        b.ticketDuration = duration;
                        b.ticketType = type;
                    })
                    .Do([duration, type](Object& o) {
                        auto label = o.FindChild("Text");
                        label->AddComponent<BindText_DriveScreen_Key>().key = "TicketSale_Type" + EnumHelper::ToString(type);
                        (void)duration;
                    }));
        }
        rows.push_back(Ui::Row(Theme::Bar, Text(Theme::Body, "TicketSale_Duration" + EnumHelper::ToString(duration)).Width(220),
                               std::move(buttons[0]), std::move(buttons[1]), std::move(buttons[2])));
    }
    Ui::Node wanted = Ui::Row(Theme::ListEntry, Ui::Icon("confirmation_number", 48.0f, Theme::kAction),
                              Ui::Label(Theme::Heading).With<BindText_TicketGameplay_TicketDuration>(),
                              Ui::Label(Theme::Heading).With<BindText_TicketGameplay_TicketType>().Grow(),
                              Money(Ui::Label(Theme::Heading).With<BindText_TicketGameplay_TicketPrice>()));
    std::vector<Ui::Node> column;
    column.push_back(Text(Theme::Title, "TicketSale_Title"));
    column.push_back(Text(Theme::Caption, "TicketSale_Hint"));
    column.push_back(std::move(wanted));
    for (auto& row : rows) {
        column.push_back(std::move(row));
    }
    return Ui::Column(Theme::Dialog, std::move(column)).Name("TicketSale").At({0.5f, 0.5f}, {1040.0f, 0.0f}).FitHeight();
}

/// One option of the radial menu, turned round the centre by the menu: a round button at the rim whose sector,
/// `sector` degrees wide, takes touches.
std::shared_ptr<const Engine::Template> OptionTemplate(const char* name, float sector, float size, float radius = kRadialRadius) {
    return std::make_shared<const Engine::Template>(name, [sector, size, radius](Object& root) {
        root.SetName("Option");
        root.AddComponent<Engine::RectTransform>().Stretch();
        Ui::Panel({Shape::Disc, Theme::kSelection, {}, 0.0f})
            .Name("Selected")
            .At({0.5f, 0.5f}, {size + 20, size + 20}, {0.0f, radius})
            .Build(root);
        Ui::Panel(
            BoxStyle{Shape::Disc, Theme::kPanelRaised, {}, 0.0f},
            {Ui::Panel(kClear, {Ui::Icon("", size * 0.5f).Name("Glyph").At({0.5f, 0.5f}, {size * 0.5f, size * 0.5f})}).Name("Icon").Fill(),
             Ui::Panel({Shape::Disc, Theme::kGain, {}, 0.0f}).Name("Active").At({0.5f, 0.0f}, {20, 20}, {0.0f, 6.0f})})
            .Name("Button")
            .At({0.5f, 0.5f}, {size, size}, {0.0f, radius})
            .Build(root);
        auto& option = root.AddComponent<RadialOption>();
        option.angleArea = sector;
        option.selected = root.FindDescendant("Selected");
        option.active = root.FindDescendant("Active");
        Engine::Ref<Object> icon = root.FindDescendant("Icon");
        option.icon = icon->AddComponent<Engine::UiImage>();
        option.icon->raycastTarget = false;
        option.icon->preserveAspect = true;
        option.glyph = root.FindDescendant("Glyph")->GetComponent<Engine::Text>();
        auto& hit = root.AddComponent<RadialSectorImage>();
        hit.colour = glm::vec4(0.0f);
        hit.option = Engine::Ref<RadialOption>(option);
    });
}

/// The radial menu of bus functions: a dark disc, the options round its rim and the title in the middle.
Ui::Node RadialMenuNode() {
    const float disc = 2.0f * kRadialRadius + 200.0f;
    return Ui::Panel(kClear, {Ui::Panel({Shape::Disc, Theme::Hex(0x101B2D, 0.82f), {}, 0.0f}).Name("Disc").At({0.5f, 0.5f}, {disc, disc}),
                              Ui::Panel(kClear).Name("Options").At({0.5f, 0.5f}, {disc, disc}),
                              Ui::Label({40.0f, Engine::FontWeight::SemiBold, Theme::kText, Engine::Alignment::Centre})
                                  .Name("Title")
                                  .At({0.5f, 0.5f}, {360, 120})})
        .Name("RadialMenu")
        .At({0.5f, 0.5f}, {disc, disc})
        .Hidden()
        .After([](Object& o) {
            auto& menu = o.AddComponent<RadialMenu>();
            menu.optionContainer = o.FindChild("Options");
            menu.selectetText = o.FindChild("Title")->GetComponent<Engine::Text>();
            menu.saveArea = kSubmenuReach + Theme::kGrid;  // a submenu opened by a finger at the edge stays on the screen
            menu.positionSelectMinMaxDis = {60.0f, 420.0f};
            menu.blueprint4Options = templates->option90.get();
            menu.blueprint8Options = templates->option45.get();
            menu.blueprintSubmenu = templates->option20.get();
            menu.iconGlyphs = {{"IconHorn", "campaign"},
                               {"IconDoor", "door_sliding"},
                               {"IconDoorAll", "door_sliding"},
                               {"IconDoor01", "looks_one"},
                               {"IconDoor02", "looks_two"},
                               {"IconDoor03", "looks_3"},
                               {"IconDoor04", "looks_4"},
                               {"IconCamera", "videocam"},
                               {"IconWindshieldWiper", "water_drop"},
                               {"IconSpeedLimit", "speed"},
                               {"IconReset", "settings_backup_restore"},
                               {"IconHazardWarningLight", "warning"},
                               {"IconLights", "light_mode"},
                               {"IconLightsOff", "lightbulb_outline"},
                               {"IconLightsLowBeam", "brightness_low"},
                               {"IconLightsHighBeam", "brightness_high"}};
            // The headlamps' options show the dashboard's symbols that the status lights show, where drawn.
            for (auto [option, drawing] : {std::pair{"IconLights", "headlamp_low"}, std::pair{"IconLightsLowBeam", "headlamp_low"},
                                           std::pair{"IconLightsHighBeam", "headlamp_high"}}) {
                if (auto picture = DrivePicture(drawing)) {
                    picture->name = option;
                    menu.iconSource.push_back(*picture);
                }
            }
        });
}

/// The bus buttons a driver needs at every stop, over the pedals under the right thumb: doors and horn nearest, then
/// the drawer of the rarer functions. On a wide screen one row keeps them low, over the dashboard from
/// the driver's seat, where a block of two rows stood over the kerb the bus pulls in to; on a narrower one they stand
/// two by two (`BusButtonsShape`).
Ui::Node BusButtons() {
    auto at = [](UserAction action) { return [action](UserActionPoint& point) { point.userAction = action; }; };
    return Ui::Panel(kClear, {Ui::Panel(kClear).Name("Spacer").Hidden(),
                              Ui::Panel(kKnob, {Ui::Panel(kOn).Name("On").Fill(), Ui::Icon("more_horiz", 52.0f).At({0.5f, 0.5f}, {52, 52})})
                                  .Name("More")
                                  .Tip(ControlKey("MoreControls"))
                                  .Width(kButton)
                                  .Height(kButton)
                                  .After(ThumbToggle),
                              HoldButton("campaign", "Horn").Tip(ControlKey("Horn")).With<UserActionPoint>(at(UserAction::BusHorn)),
                              ToggleButton("door_sliding", "OpenAllDoors")
                                  .Tip(ControlKey("OpenAllDoors"))
                                  .With<UserActionPoint>(at(UserAction::BusToggleDoor))})
        .Name("BusButtons")
        .At({1.0f, 0.0f}, {kBusButtonsWidth, kButton}, {-Theme::kMargin, kBusButtonsBottom})
        .Do([](Object& o) {
            auto& grid = o.AddComponent<Engine::GridLayout>();
            grid.cellSize = {kButton, kButton};
            grid.spacing = {Theme::kGap, Theme::kGap};
            grid.columns = 4;
            grid.childAlignment = Engine::Alignment::BottomRight;
        })
        .With<BusButtonsShape>()
        .After([](Object& o) { o.GetComponent<BusButtonsShape>()->spacer = o.FindChild("Spacer"); });
}

/// The pause button in the top left corner, away from the thumbs, and the camera beside it: changing the view is no
/// thumb's work on the move, and in the row over the pedals it reached onto the dashboard's route display.
Ui::Node PauseCorner() {
    return Ui::Panel(kClear, {HoldButton("pause", "MenuPause")
                                  .Tip(ControlKey("MenuPause"))
                                  .At({0.0f, 1.0f}, {kButton, kButton}, {Theme::kMargin, -Theme::kMargin}),
                              HoldButton("videocam", "NextCamera")
                                  .Tip(ControlKey("NextCamera"))
                                  .At({0.0f, 1.0f}, {kButton, kButton}, {Theme::kMargin + kButton + Theme::kGap, -Theme::kMargin})})
        .Fill();
}

/// The drawer: hazard lights, headlights and wipers over the single doors, opened above the bus buttons in the
/// screen's corner, clear of the bus and of the top bar; what no part of the game hears yet is built hidden.
Ui::Node Drawer() {
    std::vector<Ui::Node> doors;
    for (int i = 1; i <= 4; ++i) {
        doors.push_back(ToggleButton(i == 1   ? "looks_one"
                                     : i == 2 ? "looks_two"
                                     : i == 3 ? "looks_3"
                                              : "looks_4",
                                     "OpenDoor" + std::to_string(i))
                            .Tip(ControlKey("OpenDoor" + std::to_string(i))));
    }
    Ui::Node hidden = Ui::Row(Theme::Stack, ToggleButton("sensor_door", "DriverDoor"), ToggleButton("sensor_window", "DriverWindow"),
                              ToggleButton("blinds", "WindowBlinds"), ToggleButton("radio", "Radio"),
                              ToggleButton("local_parking", "GearP"), ToggleButton("settings_backup_restore", "GearR"),
                              ToggleButton("arrow_upward", "GearD"), ToggleButton("radio_button_unchecked", "GearN"))
                          .Name("Unheard")
                          .Hidden();
    constexpr BoxStyle kDrawer{Shape::Rounded, Theme::kPanel, {Theme::kGap, Theme::kGap, Theme::kGap, Theme::kGap},
                               Theme::kGap,    0.0f,          Engine::Alignment::Right};
    constexpr BoxStyle kRight{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap};
    const float width = 4 * kButton + 5 * Theme::kGap, height = 2 * kButton + 3 * Theme::kGap;
    return Ui::Panel(kClear,
                     {Ui::Column(kDrawer,
                                 Ui::Row(kRight, ToggleButton("warning", "HazardWarning").Tip(ControlKey("HazardWarning")),
                                         ToggleButton(Symbol("headlamp_low", "light_mode", 52.0f), "Lights").Tip(ControlKey("Lights")),
                                         ToggleButton("water_drop", "WindshieldWiper").Tip(ControlKey("WindshieldWiper"))),
                                 Ui::Row(kRight, std::move(doors[0]), std::move(doors[1]), std::move(doors[2]), std::move(doors[3])),
                                 std::move(hidden))
                          .Name("DrawerContent")
                          .At({1.0f, 0.0f}, {width, height})
                          .Do([](Object& o) {
                              // As small as the buttons the bus has.
                              auto& fitter = o.AddComponent<Engine::SizeFitter>();
                              fitter.horizontal = Engine::SizeFitter::Fit::Preferred;
                              fitter.vertical = Engine::SizeFitter::Fit::Preferred;
                          })})
        .Name("Drawer")
        // Its buttons right over the bus buttons': the drawer's own margin stands out beyond theirs.
        .At({1.0f, 0.0f}, {width, height}, {-Theme::kMargin + Theme::kGap, kBusButtonsBottom + kButton + Theme::kGap});
}

/// The status lights over the speed panel, each lit only while its function is on: doors, horn, hazards, low and
/// high beam, wipers, limiter and the free camera. They stand out of the panel's layout, so that many of them lit
/// reach out beyond it rather than push the panel aside.
Ui::Node StatusLights() {
    using Light = Vehicle::VehicleLight;
    // The lit lights' ground: a tab of the panel's navy on its top edge, as wide as they are, so that a lone light
    // reads as the panel's own and not as a button floating over the road. Placed by the row.
    Ui::Node tab = Ui::Panel({Shape::Rounded, Theme::kPanel, {}, 0.0f}).Name("Tab").After([](Object& o) {
        auto element = o.GetComponent<Engine::LayoutElement>();
        (element ? *element : o.AddComponent<Engine::LayoutElement>()).ignoreLayout = true;
        o.GetComponent<Engine::UiImage>()->raycastTarget = false;
        auto& rect = *o.GetComponent<Engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rect.SetPivot({0.5f, 0.0f});
        // Its lower corners below the row, which cuts them off: the tab stands square on the panel's edge, and
        // the two read as one.
        rect.SetAnchoredPosition({0.0f, -Theme::kRadius});
    });
    // No spacing: a chip that is off takes no room, and the lit ones keep their own margins.
    return Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::Centre}, std::move(tab),
                   StatusChip<BindActive_BusDoorsOpen>("door_sliding", Theme::kAction, {}, false),
                   StatusChip<BindActive_BusHorn>("campaign", Theme::kText),
                   StatusChip<BindActive_BusIndicator>("warning", Theme::kLoss, [](auto& b) { b.indicatorSide = IndicatorSide::Hazards; }),
                   // The headlamps' symbols as a dashboard shows them: the dipped beam green, the main beam blue.
                   StatusChip<BindActive_BusLights>(Symbol("headlamp_low", "light_mode", 36.0f, Theme::kGain), "LowBeam",
                                                    [](auto& b) { b.allowedLights = {{Light::LowBeam}}; }),
                   StatusChip<BindActive_BusLights>(Symbol("headlamp_high", "brightness_high", 36.0f, Theme::kSelection), "HighBeam",
                                                    [](auto& b) { b.allowedLights = {{Light::HighBeam}}; }),
                   StatusChip<BindActive_BusWipers>("water_drop", Theme::kSelection),
                   StatusChip<BindActive_SpeedLimiter>("speed", Theme::kAction),
                   // Only the free camera, the one view that leaves the bus: a light for the driver's seat was lit
                   // the whole time one looked through the windscreen, and told nothing.
                   StatusChip<BindActive_CameraMode>("videocam", Theme::kSelection,
                                                     [](auto& b) { b.CameraMode = TaviqVehicleCameraController::Mode::FreeCamera; }))
        .Name("Lamps")
        .At({0.5f, 1.0f}, {kLampsWidth, 56.0f + Theme::kGrid}, {0.0f, 56.0f + Theme::kGrid})
        .Do([](Object& o) {
            auto element = o.GetComponent<Engine::LayoutElement>();
            (element ? *element : o.AddComponent<Engine::LayoutElement>()).ignoreLayout = true;
            o.AddComponent<Engine::RectClip>();  // cuts the tab's lower corners square on the panel's edge
        })
        .With<StatusLightsRow>();
}

/// An indicator's tell-tale for a pad player; whoever touches or clicks has the indicator buttons, a pair in the
/// panel, which light up themselves, and would see every indicator twice. From the driver's seat the binnacle's own
/// arrows show it.
Ui::Node TellTale(const char* icon, IndicatorSide side) {
    return Ui::ShownBy<BindActive_InputMethodManager_CurrentInputMethod>(
        OutsideTheCab(Lamp<BindActive_BusIndicator>(icon, Theme::kGain, [side](auto& b) { b.indicatorSide = side; })),
        [](auto& b) { b.displayWithInputMethod = InputMethod::GamePad; });
}

/// The sign of the road under the bus, as the street's own signs show it: one picture for each limit of the town.
Ui::Node LimitSign() {
    std::vector<BindImage_HUD_SpeedLimit::SpeedLimitSpriteDefinition> signs;
    for (int kph : {30, 50, 70}) {
        if (auto picture = DrivePicture("speed_limit_" + std::to_string(kph))) {
            signs.push_back({static_cast<float>(kph), *picture});
        }
    }
    return Ui::Picture({112, 112}, glm::vec4(1.0f), Shape::Pill)
        .Name("Limit")
        .With<BindImage_HUD_SpeedLimit>([signs = std::move(signs)](BindImage_HUD_SpeedLimit& b) { b.speedLimitDefinitions = signs; });
}

/// Speed and the road's limit at the bottom, with an amber ring once the bus nears the limit, between the
/// indicators' tell-tales: low and compact, beside the bus rather than over it. The two stand in cells of one size,
/// side by side or, beside the touch wheel, one over the other. Whoever touches or clicks has both indicator
/// buttons at the panel's left end, `indicator`: one panel over the steering, where a button, the panel and the
/// slider of three widths had piled up in the corner. From the driver's seat the binnacle's arrows show the
/// indicators, so the panel drops their tell-tales there, and its readout takes its smaller form (`CabReadout`), where
/// the whole panel had reached over the street beside the dashboard.
Ui::Node SpeedCluster(Ui::Node indicator) {
    Ui::Node speed =
        Ui::Column(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::Centre},
                   Ui::Label({80.0f, Engine::FontWeight::Bold, Theme::kText, Engine::Alignment::Centre}, "0").Name("Speed").Width(152),
                   Text({24.0f, Engine::FontWeight::Medium, Theme::kTextMuted, Engine::Alignment::Centre}, "hud_kmh"))
            .Name("SpeedReading");
    Ui::Node sign = Ui::Panel(kClear, {Ui::Panel({Shape::Pill, Theme::kAction, {}, 0.0f}).Name("Near").At({0.5f, 0.5f}, {124, 124}),
                                       LimitSign().At({0.5f, 0.5f}, {112, 112})})
                        .Name("SpeedSign")
                        .After([](Object& o) { o.AddComponent<BindActive_HUD_NearSpeedLimit>().target = o.FindChild("Near"); });
    // Side by side, or one over the other beside the touch wheel (`SteeringRoom`); smaller from the driver's seat.
    Ui::Node readout = Ui::Panel(kClear, {std::move(speed), std::move(sign)}).Name("Readout").After([](Object& o) {
        auto& grid = o.AddComponent<Engine::GridLayout>();
        grid.cellSize = {kReadoutCell, 128.0f};
        grid.spacing = {2 * Theme::kGrid, 2 * Theme::kGrid};
        grid.columns = 0;
        o.AddComponent<CabReadout>().speed = o.FindDescendant("Speed")->GetComponent<Engine::Text>();
    });
    return Ui::Row(BoxStyle{Shape::Rounded,
                            Theme::kPanel,
                            {2 * Theme::kGrid, Theme::kGrid, 2 * Theme::kGrid, Theme::kGrid},
                            0.0f,
                            0.0f,
                            Engine::Alignment::Centre},
                   std::move(indicator), TellTale("turn_left", IndicatorSide::Left), std::move(readout),
                   TellTale("turn_right", IndicatorSide::Right), StatusLights())
        .Name("SpeedCluster")
        .Do([](Object& o) { o.GetComponent<Engine::HorizontalLayout>()->forceExpandHeight = false; });
}

/// Shown to players who touch or click, in the layout of its parent; a pad player drives without on-screen controls.
Ui::Node TouchOnly(Ui::Node node) {
    return Ui::ShownBy<BindActive_InputMethodManager_CurrentInputMethod>(std::move(node), [](auto& b) {
        b.displayWithInputMethod =
            static_cast<InputMethod>(static_cast<int32_t>(InputMethod::Touch) | static_cast<int32_t>(InputMethod::Keyboard));
    });
}

/// The same over the whole HUD, for controls that place themselves.
Ui::Node ForTouch(Ui::Node node) { return TouchOnly(std::move(node)).Fill(); }

/// The speed panel with its status lights above it and the indicators in it, a pair at its left end, in the bottom
/// left corner: the right one had stood alone by the pedals. They stand on the room of the steering, which is kept
/// only while it shows, so that a pad player's panel sits low in the corner; beside the touch wheel instead of on it,
/// the indicators over the wheel.
Ui::Node Cluster() {
    Ui::Node indicator =
        Ui::Panel(kClear, {ToggleButton("turn_left", "IndicatorLeft")
                               .Tip(ControlKey("IndicatorLeft"))
                               .With<UserActionPoint>([](UserActionPoint& point) { point.userAction = UserAction::BusIndicatorLeft; })
                               .At({0.0f, 0.5f}, {kButton, kButton}),
                           ToggleButton("turn_right", "IndicatorRight")
                               .Tip(ControlKey("IndicatorRight"))
                               .With<UserActionPoint>([](UserActionPoint& point) { point.userAction = UserAction::BusIndicatorRight; })
                               .At({0.0f, 0.5f}, {kButton, kButton}, {kButton + Theme::kGap, 0.0f})})
            .Name("IndicatorRoom")
            .Width(2 * kButton + 2 * Theme::kGap)
            .Height(kButton);
    Ui::Node row = Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::BottomLeft},
                           SpeedCluster(TouchOnly(std::move(indicator))))
                       .Name("PanelRow")
                       .Do([](Object& o) { o.GetComponent<Engine::HorizontalLayout>()->forceExpandHeight = false; });
    return Ui::Column(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::BottomLeft}, std::move(row),
                      TouchOnly(Ui::Panel(kClear).Name("SteeringRoom").Height(kSliderRoom).With<SteeringRoom>()))
        .Name("Cluster")
        .At({0.0f, 0.0f}, {0.0f, 0.0f}, {Theme::kMargin, Theme::kMargin})
        .Do([](Object& o) {
            auto& fit = o.AddComponent<Engine::SizeFitter>();
            fit.horizontal = Engine::SizeFitter::Fit::Preferred;
            fit.vertical = Engine::SizeFitter::Fit::Preferred;
        });
}

/// A button of the pause menu with its text and its binding.
template <class T>
Ui::Node PauseButton(const char* key, bool primary, std::function<void(T&)> init = {}) {
    return (primary ? Ui::PrimaryButton("") : Ui::Button("")).Name(key).With<T>(std::move(init)).Do([key](Object& o) {
        o.FindChild("Text")->AddComponent<BindText_DriveScreen_Key>().key = key;
    });
}

/// Where the pause menu's pages stand: under the top bar, which stays in sight behind the scrim, with a gap below it,
/// and over the prompt bar. Centred on the whole screen, the pair stood a few units under the top bar at 16:9.
Ui::Node PauseRoom(Ui::Node page) {
    return Ui::Panel(kClear, {std::move(page)}).Name("PauseRoom").Do([](Object& o) {
        auto& rect = *o.GetComponent<Engine::RectTransform>();
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect.SetOffsets({Theme::kMargin, kClearOfPromptBar}, {-Theme::kMargin, -kTopBarFoot - 2 * Theme::kGap});
    });
}

/// The settings page: as tall as the room, and its list scrolls.
void StandTallInRoom(Object& o) {
    constexpr float kWidth = 1320.0f;
    auto& rect = *o.GetComponent<Engine::RectTransform>();
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    rect.SetOffsets({-kWidth / 2, 0.0f}, {kWidth / 2, 0.0f});
}

/// The pause menu's first page: the menu and, for keys and pads, what they do in a drive beside it, the two together
/// in the middle of the room under the top bar with their tops level; by touch the menu stands there alone.
Ui::Node GeneralPage(std::vector<Ui::Node> content) {
    constexpr float kControlsWidth = 544.0f;
    constexpr BoxStyle kPair{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, 0.0f, Engine::Alignment::Top};
    Ui::Node pair =
        Ui::Row(kPair, Ui::Column(Theme::Dialog, std::move(content)).Name("PauseButtons").Width(kPauseWidth), ControlsCard(kControlsWidth))
            .Name("PausePair")
            .At({0.5f, 0.5f}, {0.0f, 0.0f})
            .Do([](Object& o) {
                o.GetComponent<Engine::HorizontalLayout>()->forceExpandHeight = false;
                auto& fit = o.AddComponent<Engine::SizeFitter>();
                fit.horizontal = Engine::SizeFitter::Fit::Preferred;
                fit.vertical = Engine::SizeFitter::Fit::Preferred;
            });
    return Ui::ShownBy<BindActive_RouteDrive_PauseMenuPopupState>(
               Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f}, {PauseRoom(std::move(pair))})
                   .Fill()
                   .NavigationRoot(Ui::ZOrder::Custom, kPauseZOrder)
                   .Do([](Object& o) {
                       // Each pause starts on Resume: the button clicked last time (Reset bus) kept the focus ring
                       // beside the amber Resume, and Enter would have pressed it again.
                       o.GetComponent<Orbin::Input::NavigationContainer>()->forgetWhenHidden = true;
                   }),
               [](auto& b) { b.targetState = DrivePauseMenuPopupState::General; })
        .Fill();
}

Ui::Node PauseMenu() {
    using Page = DrivePauseMenuPopupState;
    std::vector<Ui::Node> general;
    general.push_back(Text(Theme::Title, "pause_title"));
    general.push_back(Ui::Label(Theme::Heading).Name("RouteName").With<BindText_RouteManager_CurrentRouteName>());
    // The same clock as the menus' header: a second clock that followed the town's light read as the wrong time.
    general.push_back(Ui::Label(Theme::Caption).Name("DateTime").With<BindText_CurrentDateTime>().Do(Muted));
    general.push_back(PauseButton<BindButton_RouteDrive_ContinueDrive>("pause_continue", true).FocusStart().BackButton());
    general.push_back(PauseButton<BindButton_RouteDrive_Reset>("pause_reset", false));
    general.push_back(PauseButton<BindButton_RouteDrive_SetPauseMenuPopupState>("pause_settings", false,
                                                                                [](auto& b) { b.targetState = Page::Settings; }));
    general.push_back(PauseButton<BindButton_RouteDrive_EndDrive>("pause_end", false));
    general.push_back(
        Ui::ShownBy<BindActive_Platfrom_AllowBugReport>(PauseButton<BindButton_PauseMenu_MakeBugReport>("pause_bug_report", false)));
    // The settings that make sense in the middle of a drive, saved as the page closes.
    Ui::Node settings = Ui::ShownBy<BindActive_RouteDrive_PauseMenuPopupState>(
                            Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f},
                                      {PauseRoom(Ui::Column(Theme::Dialog, Text(Theme::Title, "pause_settings"),
                                                            SettingsList(SettingsVisibilityFlag::Ingame).With<SaveSettingsWhenHidden>(),
                                                            PauseButton<BindButton_RouteDrive_SetPauseMenuPopupState>(
                                                                "pause_back", true, [](auto& b) { b.targetState = Page::General; })
                                                                .BackButton())
                                                     .Name("PauseSettings")
                                                     .Do(StandTallInRoom))})
                                .Fill()
                                .NavigationRoot(Ui::ZOrder::Custom, kPauseZOrder),
                            [](auto& b) { b.targetState = Page::Settings; })
                            .Fill();
    return Ui::Panel(kClear, {GeneralPage(std::move(general)), std::move(settings)}).Name("PauseMenu").Fill();
}

/// What a passenger aboard is saying, who speaks over their words, in the top right corner beside the top bar and
/// over the notices: from the driver's seat that is the cabin's roof, where under the stop strip the line stood over
/// the far end of the road.
Ui::Node PassengerSubtitle() {
    constexpr BoxStyle kSpeech{Shape::Rounded,
                               Theme::kPanel,
                               {3 * Theme::kGrid, 2 * Theme::kGrid, 3 * Theme::kGrid, 2 * Theme::kGrid},
                               Theme::kGrid,
                               3 * Theme::kGrid};
    return Ui::ShownBy<BindActive_HUD_IsBarkPlaying>(
               Ui::Column(kSpeech,
                          Ui::Row(Theme::Tight, Ui::Icon("chat_bubble", 32.0f, Theme::kTextMuted),
                                  Text(Theme::Caption, "hud_passenger_says").Grow()),
                          Ui::Label(Theme::Body).Name("SubtitleLine").With<BindText_HUD_BarkSubtitle>()))
        .Name("Subtitle")
        .At({1.0f, 1.0f}, {kSubtitleWidth, 0.0f}, {-Theme::kMargin, -Theme::kMargin})
        .FitHeight()
        .With<KeepBelowGuideBanners>()  // Yelka's hints come first; a passenger speaks under them
        .With<CabPlace>([](CabPlace& cab) {
            cab.corner = {1.0f, 1.0f};
            cab.offset = {-Theme::kMargin, -(Theme::kMargin + kCabMoodHeight + Theme::kGap)};
            cab.size = {kCabSubtitleWidth, 0.0f};
            cab.reach = kCabReach;
        });
}

/// The white flash over the whole screen when a speed camera catches the bus: it flares up and fades in half a
/// second, in real time, under the pause menu.
Ui::Node CameraFlash() {
    return Ui::Panel(kClear, {Ui::Panel({Shape::None, Theme::Hex(0xFFFFFF, 0.85f), {}, 0.0f})
                                  .Name("Flash")
                                  .Fill()
                                  .Do([](Object& o) { o.GetComponent<Engine::UiImage>()->raycastTarget = false; })
                                  .With<EnableFadeOut>([](EnableFadeOut& fade) {
                                      fade.waitBeforeFadeSeconds = 0.06f;
                                      fade.fadeTimeSeconds = 0.5f;
                                  })})
        .Name("CameraFlash")
        .Fill()
        .After([](Object& o) { o.AddComponent<Bind_SpeedCameraGameplay_Flash>().anim = o.FindChild("Flash"); });
}

}  // namespace

void RadialMenuSpot::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    if (!control || !rect) {
        return;
    }
    const glm::vec2 size = rect->Size();
    control->screenPos = {size.x * 0.5f, size.y - belowTop};
}

void BusButtonsShape::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    auto grid = GetComponent<Engine::GridLayout>();
    auto screen = Owner().Parent() ? Owner().Parent()->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
    if (!rect || !grid || !screen || screen->Size().y <= 0.0f) {
        return;
    }
    const int buttons = std::max(static_cast<int>(Owner().ChildCount()) - (spacer ? 1 : 0), 1);
    const bool twoRows = screen->Size().x / screen->Size().y < twoRowsBelow;
    if (spacer) {
        spacer->SetActive(twoRows && buttons % 2 == 1);
    }
    const int count = buttons + (spacer && spacer->ActiveSelf() ? 1 : 0);
    const int columns = twoRows ? std::min(2, count) : count;
    const int rows = (count + columns - 1) / columns;
    const glm::vec2 size = glm::vec2(columns, rows) * grid->cellSize + glm::vec2(columns - 1, rows - 1) * grid->spacing;
    grid->columns = columns;
    rect->SetSizeDelta(size);
    if (drawer) {
        // The drawer's buttons right over the bus buttons'.
        drawer->SetAnchoredPosition({drawer->AnchoredPosition().x, rect->AnchoredPosition().y + size.y + grid->spacing.y});
    }
}

void CabReadout::Awake() {
    if (auto grid = GetComponent<Engine::GridLayout>()) {
        ownCell = grid->cellSize;
    }
    if (speed) {
        ownSize = speed->size;
    }
}

void CabReadout::LateUpdate() {
    const bool seat = CabPlace::FromTheDriversSeat();
    auto grid = GetComponent<Engine::GridLayout>();
    if (seat == inTheCab || !grid) {
        return;
    }
    inTheCab = seat;
    grid->cellSize = seat ? cell : ownCell;
    if (speed) {
        speed->size = seat ? size : ownSize;
    }
}

bool CabPlace::FromTheDriversSeat() {
    auto camera = Engine::Camera::Main();
    auto rig = camera ? camera->Owner().GetComponentInParent<TaviqVehicleCameraController>() : Engine::Ref<TaviqVehicleCameraController>();
    return rig && rig->CurrentMode() == TaviqVehicleCameraController::Mode::FirstPerson;
}

void CabPlace::Awake() {
    if (auto rect = GetComponent<Engine::RectTransform>()) {
        own = {rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(), rect->AnchoredPosition(), rect->SizeDelta(), std::nullopt};
        if (auto layout = GetComponent<Engine::VerticalLayout>()) {
            own.alignment = layout->childAlignment;
        }
    }
}

void CabPlace::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    auto screen = Owner().Parent() ? Owner().Parent()->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
    if (!rect || !screen) {
        return;
    }
    if (!FromTheDriversSeat()) {
        if (applied) {
            applied.reset();
            Apply(own);
        }
        return;
    }
    Place cab{corner, corner, {corner.x, 1.0f}, offset, size, hug};
    if (reach > 0.0f && corner.x == 1.0f) {
        cab.position.x = std::min(offset.x, reach - screen->Size().x / 2);
    }
    // Only on a change: laying the screen out again every frame would cost the frame.
    if (!applied || applied->position != cab.position) {
        applied = cab;
        Apply(cab);
    }
}

void CabPlace::Apply(const Place& place) {
    auto rect = GetComponent<Engine::RectTransform>();
    rect->SetAnchors(place.anchorMin, place.anchorMax);
    rect->SetPivot(place.pivot);
    if (auto keep = GetComponent<KeepBelowGuideBanners>()) {
        keep->SetOwnPlace(place.position, place.size);
    } else {
        rect->SetAnchoredPosition(place.position);
        rect->SetSizeDelta(place.size);
    }
    auto layout = GetComponent<Engine::VerticalLayout>();
    if (layout && place.alignment) {
        layout->childAlignment = *place.alignment;
    }
}

void StatusLightsRow::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    auto panel = Owner().Parent() ? Owner().Parent()->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
    if (!rect || !panel) {
        return;
    }
    auto row = GetComponent<Engine::HorizontalLayout>();
    if (!row) {
        return;
    }
    // The lit lights side by side, each with its margin: the row's own width were it to fit them. They stand
    // centred in the row, which stands centred over the panel until it moves right.
    const float lit = row->CalculateLayout(0, *rect).preferred;
    const float overhang = std::max((lit - panel->Size().x) / 2, 0.0f);
    rect->SetAnchoredPosition({overhang, rect->AnchoredPosition().y});
    if (auto tab = Owner().FindChild("Tab")) {
        // From the panel's top edge to the row's, as wide as the lights with one more margin.
        tab->SetActive(lit > 0.0f);
        tab->GetComponent<Engine::RectTransform>()->SetSizeDelta({lit + Theme::kGrid, rect->Size().y + Theme::kRadius});
    }
}

void BuildDriveScreen(Engine::Object& stateRoot) {
    if (!templates->stopDot) {
        templates->stopDot = TemplateOf("StopDot", StopDot);
        templates->defaultNotice = NoticeTemplateOf(
            "Notice", [] { return Ui::Row(Theme::ListEntry, Ui::Icon("info", 44.0f), Text(Theme::Body, "hud_next_stop")); });
        templates->eventNotice = NoticeTemplateOf("DriveEventNotice", DriveEventNotice);
        templates->ticketNotice = NoticeTemplateOf("TicketRequestNotice", TicketRequestNotice);
        templates->satisfaction = NoticeTemplateOf("SatisfactionChange", SatisfactionEntry);
        // Over the whole screen, which it dims as a popup does: in a list's column of its own, the dimming had no size.
        templates->ticketSale = std::make_shared<const Engine::Template>("TicketSale", [](Object& root) {
            root.SetName("TicketSale");
            root.AddComponent<Engine::RectTransform>().Stretch();
            Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f}, {TicketSale()}).Fill().NavigationRoot(Ui::ZOrder::GameMenu).Build(root);
        });
        templates->option90 = OptionTemplate("RadialOption4", 90.0f, 120.0f);
        templates->option45 = OptionTemplate("RadialOption8", 45.0f, 112.0f);
        // 20 degrees apart on their ring: a finger's size, with room between the highlights.
        templates->option20 = OptionTemplate("RadialOptionSubmenu", 20.0f, Theme::kTouchTarget, kSubmenuRadius);
    }
    Engine::Ref<Object> canvas = stateRoot.FindChild("Canvas");
    Object& parent = canvas ? *canvas : stateRoot;

    Ui::Node hud = Ui::Panel(kClear, {ForTouch(DriveControls()), TopBar(),
                                      Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
                                          .Name("Satisfaction")
                                          .At({0.0f, 1.0f}, {560.0f, 360.0f}, {Theme::kMargin, -200.0f})
                                          .Do([](Object& o) {
                                              HugTheSide(o, Engine::Alignment::TopLeft);
                                              o.AddComponent<Engine::RectClip>();
                                          })
                                          .With<BindObservableList_SatisfactionChange>([](auto& list) {
                                              list.prefab = templates->satisfaction.get();
                                              list.reverseOrder = true;
                                          })
                                          // Yelka's hint stands in the same corner: under it the column ends where it did, over
                                          // the speed panel and the indicators, and shows the newest changes that fit.
                                          .With<KeepBelowGuideBanners>([](KeepBelowGuideBanners& keep) { keep.keepFoot = true; })
                                          // From the seat the driver's mirror stands in that corner: the newest
                                          // change goes to the top right corner.
                                          .With<CabPlace>([](CabPlace& cab) {
                                              cab.corner = {1.0f, 1.0f};
                                              cab.offset = {-Theme::kMargin, -Theme::kMargin};
                                              cab.size = {560.0f, kCabMoodHeight};
                                              cab.reach = kCabReach;
                                              cab.hug = Engine::Alignment::TopRight;
                                          }),
                                      Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
                                          .Name("Notices")
                                          .At({1.0f, 1.0f}, {560.0f, 300.0f}, {-Theme::kMargin, -kNoticesTop})
                                          .Do([](Object& o) { HugTheSide(o, Engine::Alignment::TopRight); })
                                          .With<CabPlace>([](CabPlace& cab) {
                                              cab.corner = {0.0f, 0.5f};
                                              cab.offset = {Theme::kMargin, 0.0f};
                                              cab.size = {560.0f, 250.0f};
                                              cab.hug = Engine::Alignment::TopLeft;
                                          })
                                          .With<BindObservableList_DriveNotifications>([](auto& list) {
                                              list.prefab = templates->defaultNotice.get();
                                              list.driveEventTemplate = templates->eventNotice.get();
                                              list.ticketRequestTemplate = templates->ticketNotice.get();
                                          }),
                                      PassengerSubtitle(), Cluster(), ForTouch(PauseCorner()), ForTouch(Drawer()), ForTouch(BusButtons())})
                       .Name("HudContainer")
                       .Fill();

    Ui::Node screen =
        Ui::Panel(kClear,
                  {std::move(hud),
                   Ui::Panel(kClear).Name("TicketSaleHolder").Fill().With<BindPrefab_TicketGameplay_CurrentTicketOrder>([](auto& b) {
                       b.prefab = templates->ticketSale.get();
                   }),
                   RadialMenuNode(),
                   Ui::Panel({Shape::None, glm::vec4(1.0f), {}, 0.0f})
                       .Name("ResetFade")
                       .Do([](Object& o) { o.GetComponent<Engine::UiImage>()->raycastTarget = false; })
                       .Fill()
                       .With<BindColor_BusResetHandler_FadeValue>([](auto& b) {
                           b.colourTransparent = Theme::Hex(0x050A14, 0.0f);
                           b.colourSolid = Theme::Hex(0x050A14, 1.0f);
                       }),
                   CameraFlash()})
            .Name("DriveScreen")
            .Fill()
            .After([](Object& o) {
                // Under every control: the splash is on the glass, the buttons are not.
                AddHudSplash(o);
                o.Child(o.ChildCount() - 1).SetSiblingIndex(0);
                auto& hudComponent = o.AddComponent<Hud>();
                hudComponent.Container = o.FindChild("HudContainer");
                hudComponent.LinearSteeringContainer = o.FindDescendant("SteeringSlider");
                hudComponent.WheelSteeringContainer = o.FindDescendant("SteeringWheel");
                hudComponent.GyroSteeringContainer = o.FindDescendant("SteeringTilt");
                hudComponent.TwoButtonSteeringContainer = o.FindDescendant("SteeringButtons");
                hudComponent.steeringKnob = hudComponent.LinearSteeringContainer->FindDescendant("Knob")->GetComponent<OnScreen2DStick>();
                hudComponent.steeringWheel = hudComponent.WheelSteeringContainer->FindDescendant("Rim")->GetComponent<OnScreenWheel>();
                auto room = o.FindDescendant("SteeringRoom")->GetComponent<SteeringRoom>();
                room->steering = {hudComponent.LinearSteeringContainer, hudComponent.WheelSteeringContainer,
                                  hudComponent.GyroSteeringContainer, hudComponent.TwoButtonSteeringContainer};
                room->beside = hudComponent.WheelSteeringContainer;
                room->indicatorRoom = o.FindDescendant("IndicatorRoom")->GetComponent<Engine::LayoutElement>();
                room->indicator = o.FindDescendant("IndicatorLeft")->GetComponent<Engine::RectTransform>();
                room->indicatorRight = o.FindDescendant("IndicatorRight")->GetComponent<Engine::RectTransform>();
                room->panel = o.FindDescendant("SpeedCluster");
                room->row = o.FindDescendant("PanelRow");
                room->readout = o.FindDescendant("Readout")->GetComponent<Engine::GridLayout>();
                hudComponent.speed = o.FindDescendant("Speed")->GetComponent<Engine::Text>();
                hudComponent.timeToNextStop = o.FindDescendant("TimeToStop")->GetComponent<Engine::Text>();
                hudComponent.stopClock = o.FindDescendant("StopClock");
                hudComponent.overdueColour = Theme::kLoss;
                hudComponent.drawerRoot = o.FindDescendant("DrawerContent")->GetComponent<Engine::RectTransform>();
                hudComponent.drawerRootMovement = {-400.0f, 0.0f};
                Engine::Ref<Object> drawerObject = o.FindDescendant("Drawer");
                o.FindDescendant("BusButtons")->GetComponent<BusButtonsShape>()->drawer =
                    drawerObject->GetComponent<Engine::RectTransform>();
                auto& drawer = drawerObject->AddComponent<HudDrawer>();
                drawer.toggle = o.FindDescendant("More")->GetComponent<Engine::Toggle>();
                drawer.Container = o.FindDescendant("DrawerContent");
                // The names of the drawer's buttons and of the bus buttons under it stand over the open drawer,
                // where they cover none of its buttons.
                for (const Engine::Ref<Object>& holder : {drawerObject, o.FindDescendant("BusButtons")}) {
                    for (auto& tip : holder->GetComponentsInChildren<ControlTip>(true)) {
                        tip->clearOf = hudComponent.drawerRoot;
                    }
                }
                hudComponent.Assemble();

                auto menu = o.FindChild("RadialMenu")->GetComponent<RadialMenu>();
                auto& control = o.AddComponent<RadialMenuControl>();
                control.menu = menu;
                auto& spot = o.AddComponent<RadialMenuSpot>();
                spot.control = Engine::Ref<RadialMenuControl>(control);
                spot.belowTop = kRadialBelowTop;
                auto& generator = o.AddComponent<RadialMenuGenerator>();
                generator.menu = menu;
                Engine::Ref<Object> lookArea = o.FindDescendant("LookArea");
                auto& drag = lookArea->AddComponent<RadialMenuDragControl>();
                drag.menu = menu;
                drag.menuControl = Engine::Ref<RadialMenuControl>(control);
                drag.touchDelay = 0.5f;
                drag.maxDelta = 400.0f;

                auto& link = o.AddComponent<DriveScreenLink>();
                link.hud = Engine::Ref<Hud>(hudComponent);
                link.radialMenu = menu;
                link.generator = Engine::Ref<RadialMenuGenerator>(generator);
                for (int i = 1; i <= 4; ++i) {
                    link.doorButtons.push_back(o.FindDescendant("OpenDoor" + std::to_string(i)));
                }
            });
    screen.Build(parent);

    // The pause menu has a canvas of its own, above the guide's cards, so that a lesson never covers it.
    Object& pauseCanvas = stateRoot.AddChild("PauseCanvas");
    pauseCanvas.AddComponent<Engine::Canvas>().sortingOrder = kPauseCanvasOrder;
    pauseCanvas.AddComponent<Engine::RectTransform>().Stretch();
    PauseMenu().Build(pauseCanvas);
}

}  // namespace Taviq::Kelvor::Content
