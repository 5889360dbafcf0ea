#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "content/Theme.h"
#include "engine/scene/Object.h"
#include "engine/ui/Sprite.h"
#include "ui/navigation/NavigationContainer.h"

namespace Engine {
class Button;
}

namespace Taviq::Kelvor::Ui {

/// How high a navigation root stands: the highest one shown has the focus.
using ZOrder = Orbin::Input::NavigationContainer::ZOrderDef;
/// Where a shortcut shows its key: inside the right end of a wide control, centred at the foot of a round one, or in
/// the places its control made for it with `ShortcutKey` (beside the name of a button of the menu's column).
enum class KeyPlace { End, Below, Own };
/// How far a key at the foot of a round button reaches below it, its own height and a grid step between them: room
/// to leave under the button.
inline constexpr float kKeyBelow = 40.0f;  ///< units

/// A piece of a screen, described before it is built: what it is, its children, and the components added to it.
/// Screens are functions that put nodes together; `Build` makes the objects.
class Node {
public:
    using Step = std::function<void(Engine::Object&)>;

    explicit Node(std::string name = "Node");

    /// Adds a component of type T to the object (a binding, a behaviour), optionally set up by `init`.
    template <class T>
    Node With(std::function<void(T&)> init = {}) && {
        steps.push_back([init = std::move(init)](Engine::Object& o) {
            T& added = o.AddComponent<T>();
            if (init) {
                init(added);
            }
        });
        return std::move(*this);
    }
    /// Takes the space its row or column has left over.
    Node Grow(float share = 1.0f) &&;
    Node Name(std::string value) &&;
    Node Width(float units) &&;
    Node Height(float units) &&;
    /// Placed by its anchors inside its parent, outside the parent's layout: fills it, inset on every side.
    Node Fill(float inset = 0.0f) &&;
    /// Placed at a point of its parent (0 to 1, also its pivot), outside the parent's layout.
    Node At(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f}) &&;
    /// Takes taps, mouse, keyboard and pad: it can be selected, the selection marker frames it while it is, and it
    /// dims while pressed.
    Node Selectable() &&;
    /// Selectable, and calls `action` when tapped or submitted.
    Node OnClick(std::function<void()> action) &&;
    Node Hidden() &&;
    /// Its text (or its "Text" child's, for a button) is the text of `key` in the string tables, in the player's
    /// language.
    Node Key(std::string key) &&;
    /// For a row of controls: left and right stay inside the row, up and down leave it as usual.
    Node RowNavigation() &&;
    /// As tall as its content: for a box placed with `At` whose height its children decide.
    Node FitHeight() &&;
    /// A root of keyboard and pad navigation: a screen, a popup. While it is the highest root shown it has the focus
    /// and the controls of every other root are switched off; when it gains the focus back it returns to its last
    /// selection. Roots never nest: the switched-off outer one would switch this one's controls off too. `Custom`
    /// stands at `customZOrder`.
    Node NavigationRoot(ZOrder order, int customZOrder = 0) &&;
    /// Where the focus starts in the root above, before the candidates given earlier; a box that is no control
    /// stands for its first control shown.
    Node FocusStart() &&;
    /// Where the focus goes when nothing else of the root above offers itself: lists fill in a few frames after their
    /// screen shows, and an empty one must not leave keys and pads without a focus (and the screen without a way back).
    Node FocusFallback() &&;
    /// For a list of lines picked by a first tap: the focus starts on the line picked now, else as `FocusStart`.
    /// Landing on another line would pick that one. Tiles with a "Chosen" mark count as picked while it shows.
    Node FocusStartOnPick() &&;
    /// For a control (or a box of them) with a "Chosen" mark: the focus starts on it while the mark shows, ahead of
    /// the root's other candidates.
    Node FocusStartOnChosen() &&;
    /// The back button of the root above: Escape and the pad's east button press it.
    Node BackButton() &&;
    /// A shortcut of this button or toggle: the player's action `action` ("UI/NextRoute") presses it while it can
    /// take input, the prompt bar lists it in `order`, and the key or pad button that presses it shows at `place`.
    Node Shortcut(std::string action, int order = 100, KeyPlace place = KeyPlace::End) &&;
    /// A place in a row for the key of the shortcut above (`KeyPlace::Own`); it takes no room by touch.
    static Node ShortcutKey();
    Node Child(Node child) &&;
    /// For a control that is only a picture: the text of `key` in the player's language names it beside it while a
    /// pointer is over it, a finger presses it, or keys or a pad have brought the focus to it.
    Node Tip(std::string key) &&;
    /// Runs `step` on the built object (for what the vocabulary has no word for), before its children are built.
    Node Do(Step step) &&;
    /// Runs `step` once the children are built too.
    Node After(Step step) &&;

    /// Builds the object under `parent` and returns it.
    Engine::Object& Build(Engine::Object& parent) const;

private:
    std::string name;
    std::vector<Step> steps;
    std::vector<Step> after;
    std::vector<Node> children;
    bool hidden = false;
};

/// Lays children out left to right, or top to bottom.
Node Row(const BoxStyle& style, std::vector<Node> children);
Node Column(const BoxStyle& style, std::vector<Node> children);
/// A box with no layout of its own: children place themselves with `Fill` and `At`.
Node Panel(const BoxStyle& style, std::vector<Node> children = {});
/// Children in rows of `columns` cells of one size (as many as fit for 0), for tiles to pick from.
Node Grid(glm::vec2 cell, int columns = 0, std::vector<Node> children = {});

/// The same with the children written out: `Ui::Row(Theme::ListEntry, Ui::Badge(), Ui::Label(Theme::Heading))`.
template <class... Children>
requires(sizeof...(Children) > 0 && (std::convertible_to<Children, Node> && ...)) Node Row(const BoxStyle& style, Children&&... children) {
    std::vector<Node> list;
    (list.push_back(Node(std::forward<Children>(children))), ...);
    return Row(style, std::move(list));
}
template <class... Children>
requires(sizeof...(Children) > 0 && (std::convertible_to<Children, Node> && ...)) Node
    Column(const BoxStyle& style, Children&&... children) {
    std::vector<Node> list;
    (list.push_back(Node(std::forward<Children>(children))), ...);
    return Column(style, std::move(list));
}
/// Text in one of the theme's styles; its data usually comes from a binding.
Node Label(const LabelStyle& style, std::string text = "");
/// A ring of the theme's shape round the edge of `parent`, `outset` units outside it (negative: inside), left out
/// of layout and touches, and hidden until something shows it: the selection marker and marks of a pick.
Engine::Object& RingOverlay(Engine::Object& parent, const std::string& name, float outset, glm::vec4 colour);
/// An icon of the icon set by name ("directions_bus"), as tall as `size`.
Node Icon(std::string name, float size = 40.0f, glm::vec4 colour = Theme::kText);
/// The same icon as a white picture for an image, which tints it with its colour: for a binding that swaps the
/// image's sprite. Empty when the icon set has no icon of that name.
[[nodiscard]] Engine::Sprite IconSprite(std::string_view name, float size = 40.0f);
/// A picture (a portrait, a logo) of the given size, kept in its proportions; its sprite usually comes from a
/// binding. With a colour and no picture it is a plain rounded swatch.
Node Picture(glm::vec2 size, glm::vec4 colour = glm::vec4(1.0f), Shape shape = Shape::Rounded);
/// A small pill with a number or word: a route's number, a count.
Node Badge(std::string text = "", glm::vec4 colour = Theme::kSelection);
/// Empty space that grows.
Node Spacer();

/// The one main action of a screen (amber), or an ordinary one.
Node PrimaryButton(std::string text, std::function<void()> action = {});
Node Button(std::string text, std::function<void()> action = {});
Node IconButton(std::string icon, std::function<void()> action = {});
/// A labelled switch.
Node Toggle(std::string text);
Node Slider(float min = 0.0f, float max = 1.0f);
/// A bar that shows a share and takes no input (progress, experience).
Node ProgressBar();
/// An on or off shown as the switch of `Toggle` draws it, on a slider from 0 to 1 that takes no input: what a
/// binding writes, the knob shows.
Node SwitchView();
Node TextField(std::string placeholder);
Node Dropdown(std::vector<std::string> options);
/// A column that scrolls, with the given entries; it scrolls the selected one into view.
Node ScrollList(std::vector<Node> entries, float spacing = Theme::kGrid);

/// `child` inside a box that carries the visibility binding `T`, whose target is the child: the binding shows and
/// hides the child, never itself.
template <class T>
Node ShownBy(Node child, std::function<void(T&)> init = {}) {
    return Column(Theme::Stack, std::move(child)).Name("Shown").After([init = std::move(init)](Engine::Object& o) {
        T& binding = o.AddComponent<T>();
        if (o.ChildCount() > 0) {
            binding.target = Engine::Ref<Engine::Object>(o.Child(0));
        }
        if (init) {
            init(binding);
        }
    });
}

/// A screen canvas filling the screen with the screen's root box inside.
Engine::Object& BuildScreen(Engine::Scene& scene, const std::string& name, const Node& root, int sortingOrder = 0);

}  // namespace Taviq::Kelvor::Ui
