#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "content/ButtonIcons.h"
#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {

/// A state's template: its object with the state, and a canvas that `build` fills with the screen.
template <class T>
std::shared_ptr<const Engine::Template> StateTemplate(const char* name, std::function<void(T&, Engine::Object& canvas)> build) {
    return std::make_shared<const Engine::Template>(name, [name, build](Engine::Object& root) {
        root.SetName(name);
        auto& state = root.AddComponent<T>();
        state.musicParameter = {true, "Menu"};
        Engine::Object& canvas = root.AddChild("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>().Stretch();
        build(state, canvas);
    });
}

/// A list entry's template: the entry is built into the copy's root, which takes the entry's size.
inline std::shared_ptr<const Engine::Template> EntryTemplate(const char* name, std::function<Ui::Node()> node) {
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        node().Build(root);
    });
}

/// A template whose copy fills its parent, a popup's or a box with no layout of its own.
inline std::shared_ptr<const Engine::Template> FillingTemplate(const char* name, std::function<Ui::Node()> node) {
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>().Stretch();
        node().Build(root);
    });
}

/// The root of a list entry's template: a box of at least `size` that its list lays out and that grows with it.
inline void ListEntryRoot(Engine::Object& root, glm::vec2 size) {
    root.AddComponent<Engine::RectTransform>();
    auto& element = root.AddComponent<Engine::LayoutElement>();
    element.minSize = size;
    element.preferredSize = size;
    element.flexibleSize = {1.0f, 1.0f};
}

/// What marks a player's present pick on its tile (a colour, a logo): a white ring inside the focus ring and a tick
/// in the corner, hidden until the tile's binding shows its "Chosen" child.
inline void ChosenMark(Engine::Object& tile) {
    Engine::Object& mark = Ui::RingOverlay(tile, "Chosen", -2.0f, Theme::kText);
    // On a dark disc, so that the tick reads on a white swatch as on a dark one.
    Engine::Object& badge = Ui::Picture({34, 34}, Theme::kPanel, Shape::Disc).At({1.0f, 1.0f}, {34, 34}, {-2, -2}).Build(mark);
    Ui::Icon("check_circle", 30, Theme::kText).At({0.5f, 0.5f}, {30, 30}).Build(badge);
}

/// A built `Ui::ScrollList` of short rows that shows whole rows only: a row that reaches under a fade at its ends is
/// hidden until it is scrolled wholly into view, so that no half a text shows under the fade's arrow.
inline Ui::Node WholeRows(Ui::Node scrollList) {
    return std::move(scrollList).After([](Engine::Object& o) {
        if (auto fades = o.GetComponent<ScrollEdgeFades>()) {
            fades->hidePeeking = true;
        }
    });
}

/// A sum of money as every screen shows it: the money mark, then `figure`, a label whose binding writes the sum.
inline Ui::Node Money(Ui::Node figure, float markSize = 40.0f) {
    return Ui::Row(Theme::Tight, Ui::Icon("payments", markSize, Theme::kTextMuted), std::move(figure));
}

/// Label steps for `Ui::Node::Do`.
inline void Centred(Engine::Object& o) {
    if (auto text = o.GetComponent<Engine::Text>()) {
        text->alignment = Engine::Alignment::Centre;
    }
}
inline void Muted(Engine::Object& o) {
    if (auto text = o.GetComponent<Engine::Text>()) {
        text->colour = Theme::kTextMuted;
    }
}
/// Never broken over two lines: the label takes the room its text needs from what grows beside it.
inline void OnOneLine(Engine::Object& o) {
    if (auto text = o.GetComponent<Engine::Text>()) {
        text->wrap = false;
    }
}

/// Across the top of its parent, as tall as the theme's header.
inline void StretchTop(Engine::Object& o) {
    auto& rect = *o.GetComponent<Engine::RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetOffsets({0.0f, -Theme::kHeaderHeight}, {0.0f, 0.0f});
}

/// The picture of a key or pad control, filled by `IconBinding` as `init` sets it up.
template <class IconBinding>
Ui::Node HintIcon(const char* name = "Icon", std::function<void(IconBinding&)> init = {}) {
    return Ui::Node(name)
        .Do([](Engine::Object& o) {
            auto& image = o.AddComponent<Engine::UiImage>();
            image.raycastTarget = false;
            image.preserveAspect = true;
        })
        .Height(kIconHeight)
        .template With<IconBinding>(std::move(init));
}

/// One input hint: `icon` beside what it does there, filled by `TextBinding`. With `iconWidth` the pictures stand
/// centred in a column that wide and the texts take the rest, so a list of hints lines up; without, the entry is as
/// wide as its two parts.
template <class TextBinding>
Ui::Node HintEntryWith(Ui::Node icon, const BoxStyle& row, const LabelStyle& label, float iconWidth = 0.0f) {
    Ui::Node text = Ui::Label(label).Name("Label").template With<TextBinding>();
    if (iconWidth > 0.0f) {
        icon = Ui::Column(Theme::Centred, std::move(icon)).Width(iconWidth);
        text = std::move(text).Grow();
    }
    return Ui::Row(row, std::move(icon), std::move(text));
}

/// One input hint with the picture that `IconBinding` chooses.
template <class IconBinding, class TextBinding>
Ui::Node HintEntry(const BoxStyle& row, const LabelStyle& label, float iconWidth = 0.0f) {
    return HintEntryWith<TextBinding>(HintIcon<IconBinding>(), row, label, iconWidth);
}

/// A value of a screen's header in a chip: its icon, what it is in a muted caption, then the value itself, so that no
/// number there stands unexplained. A name (the bus's) says what it is by itself and its icon: it takes no caption.
inline Ui::Node HeaderValue(const char* icon, const char* captionKey, Ui::Node value) {
    std::vector<Ui::Node> parts;
    parts.push_back(Ui::Icon(icon, 40, Theme::kTextMuted));
    if (captionKey != nullptr) {
        parts.push_back(Ui::Label(Theme::Caption).Key(captionKey).Do(Muted));
    }
    parts.push_back(std::move(value));
    return Ui::Row(Theme::Chip, std::move(parts));
}

/// One line of facts: an icon, what it is, and its value on the right.
inline Ui::Node Fact(std::string icon, std::string key, Ui::Node value) {
    return Ui::Row(Theme::FactRow, Ui::Icon(std::move(icon), 36, Theme::kTextMuted),
                   Ui::Label(Theme::Body).Key(std::move(key)).Do(Muted).Grow(), std::move(value).Do([](Engine::Object& o) {
                       if (auto text = o.GetComponent<Engine::Text>()) {
                           text->alignment = Engine::Alignment::Right;
                       }
                   }));
}

}  // namespace Taviq::Kelvor::Content
