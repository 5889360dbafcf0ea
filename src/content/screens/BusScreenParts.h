#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/navigation/NavigationList.h"

namespace Taviq::Kelvor::Content {

// What the bus screens (garage, dealership, the stand's bus pick) share.

/// The panel along the left edge, as tall as the screen, with the screen's parts inside its margin.
inline Ui::Node SidePanel(std::vector<Ui::Node> children, float width = Theme::kSidePanelWidth) {
    return Ui::Panel(Theme::SidePanel, {Ui::Column(Theme::Stack, std::move(children)).Fill(Theme::kMargin)})
        .Name("SidePanel")
        .Do([width](Engine::Object& o) {
            auto& rect = *o.GetComponent<Engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
            rect.SetPivot({0.0f, 0.5f});
            rect.SetOffsets({0.0f, 0.0f}, {width, 0.0f});
            o.AddComponent<Engine::LayoutElement>().ignoreLayout = true;
        });
}

/// The free part of the screen right of the side panel, through which the depot shows.
inline Ui::Node Stage(float left = Theme::kSidePanelWidth) {
    return Ui::Panel(Theme::Stack).Name("Stage").Fill().Do([left](Engine::Object& o) {
        o.GetComponent<Engine::RectTransform>()->SetOffsets({left, 0.0f}, {0.0f, 0.0f});
    });
}

/// The place of the chosen bus's panel along the stage's foot, clear of the input hints; the bus in the yard stands
/// above it. It spans the stage of a 16:9 screen inside its margins, and on a wider one keeps that width in the stage's
/// middle, under the bus: stretched across a 21:9 stage its lines ran long and its buttons stood far from the name.
inline Ui::Node StageFoot() {
    constexpr float kWidth = 1920.0f - Theme::kSidePanelWidth - 2 * Theme::kMargin;  // no canvas is narrower than 1920
    constexpr float kMiddle = Theme::kSidePanelWidth / 2;                            // of the stage, from the screen's
    return Ui::Column(Theme::Stack, {})
        .Name("Selection")
        .At({0.5f, 0.0f}, {0, 0}, {0, kClearOfPromptBar})
        .FitHeight()
        .Do([](Engine::Object& o) {
            auto& rect = *o.GetComponent<Engine::RectTransform>();
            rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            rect.SetOffsets({kMiddle - kWidth / 2, kClearOfPromptBar}, {kMiddle + kWidth / 2, kClearOfPromptBar});
        });
}

/// Makes the ends of a built scrolling list fade over `length` units: the panel's colour, solid, over the outer
/// `solid` units where the chevron stands, and the gradient inside it.
inline void FadeEnds(Engine::Object& list, float solid, float length) {
    for (const bool top : {true, false}) {
        auto fade = list.FindChild(top ? "MoreAbove" : "MoreBelow");
        auto ramp = fade ? fade->FindChild("Ramp") : Engine::Ref<Engine::Object>();
        if (!ramp) {
            continue;
        }
        fade->GetComponent<Engine::RectTransform>()->SetOffsets({0.0f, top ? -solid : 0.0f}, {0.0f, top ? 0.0f : solid});
        ramp->GetComponent<Engine::RectTransform>()->SetOffsets({0.0f, top ? -(length - solid) : 0.0f},
                                                                {0.0f, top ? 0.0f : length - solid});
    }
}

/// The ends of a built scrolling grid of bus tiles `row` units tall, `gap` apart: short fades, a chevron's strip and a
/// little ramp, with whole rows between them. A tile that reaches under a fade is hidden until it is scrolled wholly
/// into view, and one scrolled to stands clear of the fades, so that the grid ends on whole tiles and the chevron
/// stands over the panel: a third of a tile left under the fade read as a tile cut off. A notch of the wheel moves
/// the grid by a row.
inline void TileListEnds(Engine::Object& list, float row, float gap) {
    constexpr float kSolid = 5 * Theme::kGrid;
    constexpr float kFade = kSolid + 2 * Theme::kGrid;
    auto& navigation = *list.GetComponent<Orbin::Input::NavigationList>();
    navigation.paddingStart = kFade;
    navigation.paddingEnd = kFade;
    FadeEnds(list, kSolid, kFade);
    list.GetComponent<Engine::ScrollView>()->scrollSensitivity = row + gap;
    if (auto fades = list.GetComponent<ScrollEdgeFades>()) {
        fades->hidePeeking = true;
    }
}

/// What a model of the catalogue costs, in `price` beside a money mark of `icon` units, with a tick while the fleet
/// holds one and a lock while it is closed; under it, for a closed model, what opens it (`brief`: in short, for a
/// narrow tile).
inline Ui::Node ModelOffer(const LabelStyle& price, float icon, bool brief = false) {
    auto closed = [](BindActive_BusData_IsUnlocked& b) { b.invert = true; };
    return Ui::Column(
        Theme::Tight,
        Ui::Row(Theme::Tight, Ui::Icon("payments", icon, Theme::kTextMuted), Ui::Label(price).Name("Price").With<BindText_BusData_Cost>(),
                Ui::Spacer(), Ui::ShownBy<BindActive_BusData_InFleet>(Ui::Icon("check_circle", icon, Theme::kSelection).Name("InFleet")),
                Ui::ShownBy<BindActive_BusData_IsUnlocked>(Ui::Icon("lock", icon, Theme::kTextMuted).Name("Locked"), closed)),
        Ui::ShownBy<BindActive_BusData_IsUnlocked>(Ui::Label(Theme::Caption)
                                                       .Name("Opens")
                                                       .With<BindText_BusData_UnlockRequirements>([brief](auto& b) { b.brief = brief; })
                                                       .Do(Muted),
                                                   closed));
}

/// What a model is: its build, its engine and its price.
inline Ui::Node BusFacts() {
    return Ui::Column(Theme::Tight, Fact("airport_shuttle", "ui_bus_kind", Ui::Label(Theme::Body).With<BindText_BusData_BusKind>()),
                      Fact("local_gas_station", "ui_bus_engine", Ui::Label(Theme::Body).With<BindText_BusData_BusEngineType>()),
                      Fact("payments", "ui_bus_price", Ui::Label(Theme::Body).With<BindText_BusData_Cost>()));
}

}  // namespace Taviq::Kelvor::Content
