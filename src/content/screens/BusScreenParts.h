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
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/bindings/FleetBindings.h"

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

/// The place of the chosen bus's panel along the stage's foot, from the side panel to the screen's right margin and
/// clear of the input hints; the bus in the yard stands above it.
inline Ui::Node StageFoot() {
    return Ui::Column(Theme::Stack, {})
        .Name("Selection")
        .At({0.5f, 0.0f}, {0, 0}, {0, kClearOfPromptBar})
        .FitHeight()
        .Do([](Engine::Object& o) {
            auto& rect = *o.GetComponent<Engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
            rect.SetOffsets({Theme::kSidePanelWidth + Theme::kMargin, kClearOfPromptBar}, {-Theme::kMargin, kClearOfPromptBar});
        });
}

/// What a model is: its build, its engine and its price.
inline Ui::Node BusFacts() {
    return Ui::Column(Theme::Tight, Fact("airport_shuttle", "ui_bus_kind", Ui::Label(Theme::Body).With<BindText_BusData_BusType>()),
                      Fact("local_gas_station", "ui_bus_engine", Ui::Label(Theme::Body).With<BindText_BusData_BusEngineType>()),
                      Fact("payments", "ui_bus_price", Ui::Label(Theme::Body).With<BindText_BusData_Cost>()));
}

}  // namespace Taviq::Kelvor::Content
