#pragma once

#include <glm/vec4.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace Taviq::Kelvor {

/// How a label is set: one of the theme's four sizes of Inter.
struct LabelStyle {
    float size = 32.0f;  ///< canvas units
    Engine::FontWeight weight = Engine::FontWeight::Regular;
    glm::vec4 colour{1.0f};
    Engine::Alignment alignment = Engine::Alignment::Left;
};

/// The shape behind a box.
enum class Shape { None, Rounded, Pill, Disc };

/// How a row, a column or a panel looks and spaces its children.
struct BoxStyle {
    Shape shape = Shape::None;
    glm::vec4 colour{0.0f};
    glm::vec4 padding{0.0f};  ///< units left, bottom, right, top
    float spacing = 0.0f;     ///< units
    float minHeight = 0.0f;   ///< units; rows people touch are at least `kTouchTarget`
    Engine::Alignment alignment = Engine::Alignment::Left;
};

/// The one look of every screen: deep navy panels over the live scene, white text, blue for what is selected,
/// amber for the one main action, green and red for gain and loss, on an 8-unit grid of the 1920 x 1080 canvas.
namespace Theme {

constexpr glm::vec4 Hex(unsigned rgb, float alpha = 1.0f) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

// Colours.
inline constexpr glm::vec4 kPanel = Hex(0x101B2D, 0.90f);
inline constexpr glm::vec4 kPanelRaised = Hex(0x1C2B45, 0.96f);  ///< fields, entries and buttons on a panel
inline constexpr glm::vec4 kText = Hex(0xFFFFFF);
inline constexpr glm::vec4 kTextMuted = Hex(0xA9B6CC);
inline constexpr glm::vec4 kSelection = Hex(0x1B97F7);
inline constexpr glm::vec4 kAction = Hex(0xFFC233);
inline constexpr glm::vec4 kOnAction = Hex(0x1A1405);  ///< text on amber
inline constexpr glm::vec4 kGain = Hex(0x3DD68C);
inline constexpr glm::vec4 kLoss = Hex(0xFF5C5C);
inline constexpr glm::vec4 kTrack = Hex(0x33445F);  ///< the unlit part of sliders and switches
/// Dims the screen behind a popup. Neutral, so that what lies under it keeps its hue and only darkens: a tint of the
/// panels' navy turned amber olive.
inline constexpr glm::vec4 kScrim = Hex(0x000000, 0.62f);

// Sizes, in canvas units.
inline constexpr float kGrid = 8.0f;
inline constexpr float kTouchTarget = 88.0f;
inline constexpr float kRadius = 24.0f;
inline constexpr float kGap = 2.0f * kGrid;
inline constexpr float kMargin = 4.0f * kGrid;
inline constexpr float kFocusRing = 4.0f;  ///< width of the ring round the selected control
inline constexpr float kDialogWidth = 880.0f;
inline constexpr float kCardWidth = 520.0f;       ///< a company's card on the selection screen
inline constexpr float kSidePanelWidth = 860.0f;  ///< a panel beside the 3D scene
inline constexpr float kRouteCardWidth = 760.0f;
inline constexpr float kHeaderHeight = 13 * kGrid;

// Motion, in seconds.
inline constexpr float kShowSeconds = 0.18f;
inline constexpr float kHideSeconds = 0.12f;
inline constexpr float kStateFadeSeconds = 0.08f;
/// How much white lies over a control under the pointer (twice as much while pressed).
inline constexpr float kPointerShade = 0.08f;

// The four sizes of Inter.
inline constexpr LabelStyle Title{64.0f, Engine::FontWeight::Bold, kText};
inline constexpr LabelStyle Heading{40.0f, Engine::FontWeight::SemiBold, kText};
inline constexpr LabelStyle Body{30.0f, Engine::FontWeight::Regular, kText};
inline constexpr LabelStyle Caption{28.0f, Engine::FontWeight::Medium, kTextMuted};  // readable on a phone held at arm's length

// Boxes.
inline constexpr BoxStyle Screen{Shape::None, {}, {kMargin, kMargin, kMargin, kMargin}, 3.0f * kGrid};
inline constexpr BoxStyle Panel{Shape::Rounded, kPanel, {3 * kGrid, 3 * kGrid, 3 * kGrid, 3 * kGrid}, kGap};
inline constexpr BoxStyle ListEntry{Shape::Rounded, kPanelRaised, {3 * kGrid, kGrid, 3 * kGrid, kGrid}, kGap, kTouchTarget + kGrid};
inline constexpr BoxStyle Bar{Shape::None, {}, {0, 0, 0, 0}, kGap, kTouchTarget};
inline constexpr BoxStyle Stack{Shape::None, {}, {0, 0, 0, 0}, kGap};
/// A panel along one edge of the screen, beside the 3D scene.
inline constexpr BoxStyle SidePanel{Shape::None, Hex(0x101B2D, 0.96f), {0, 0, 0, 0}, 0};
/// Cards side by side, a card, and what stands in it.
inline constexpr BoxStyle Cards{Shape::None, {}, {0, 0, 0, 0}, 3 * kGrid};
inline constexpr BoxStyle Card{Shape::Rounded, kPanel, {0, 0, 0, 0}, 0};
inline constexpr BoxStyle CardBody{Shape::None, {}, {4 * kGrid, 4 * kGrid, 4 * kGrid, 4 * kGrid}, 2 * kGrid};
/// A row whose children sit in its middle; a raised square behind a picture to pick.
inline constexpr BoxStyle Centred{Shape::None, {}, {0, 0, 0, 0}, 3 * kGrid, 0.0f, Engine::Alignment::Centre};
inline constexpr BoxStyle TileBox{Shape::Rounded, kPanelRaised, {0, 0, 0, 0}, 0};
/// The menus' header across the top, a value in it, and lines set close together.
inline constexpr BoxStyle HeaderBar{Shape::Rounded, kPanel, {3 * kGrid, 2 * kGrid, 3 * kGrid, 2 * kGrid}, 3 * kGrid};
inline constexpr BoxStyle Chip{Shape::Pill, kPanelRaised, {2 * kGrid, kGrid, 3 * kGrid, kGrid}, kGrid};
inline constexpr BoxStyle Tight{Shape::None, {}, {0, 0, 0, 0}, 0.5f * kGrid};
/// A fact on a card: icon, name, value.
inline constexpr BoxStyle FactRow{Shape::None, {}, {0, 0, 0, 0}, kGap, 6 * kGrid};
/// A popup's card and its row of answers.
inline constexpr BoxStyle Dialog{Shape::Rounded, Hex(0x101B2D, 0.98f), {5 * kGrid, 4 * kGrid, 5 * kGrid, 5 * kGrid}, 3 * kGrid};
inline constexpr BoxStyle DialogButtons{Shape::None, {}, {0, 0, 0, 0}, kGap, kTouchTarget};

/// Nine-sliced sprites of the theme's shapes, drawn once into the shared atlas at twice the canvas density, so
/// corners stay smooth on a 4K screen.
[[nodiscard]] const Engine::Sprite& Rounded();
[[nodiscard]] const Engine::Sprite& Pill();
/// A soft-edged circle drawn whole, for round things of any size and turn (the radial menu).
[[nodiscard]] const Engine::Sprite& Disc();
/// A strip that fades from opaque at its bottom, or its top, to clear at the other end: tinted in a panel's colour at
/// the edge of a scrolling list, it shows that the list goes on past that edge.
[[nodiscard]] const Engine::Sprite& FadeBelow();
[[nodiscard]] const Engine::Sprite& FadeAbove();
/// The outline drawn round the selected control.
[[nodiscard]] const Engine::Sprite& Ring();
[[nodiscard]] const Engine::Sprite& SpriteFor(Shape shape);

}  // namespace Theme
}  // namespace Taviq::Kelvor
