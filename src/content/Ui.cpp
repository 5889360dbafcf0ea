#include "content/Ui.h"

#include <algorithm>
#include <cmath>

#include "content/ButtonIcons.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "framework/binding/ValueBindings.h"
#include "input/DirectBind.h"
#include "ui/navigation/NavigationList.h"
#include "ui/widgets/LocalizedText.h"
#include "ui/widgets/ScreenWidgets.h"
#include "ui/widgets/SelectableWidgets.h"

namespace Taviq::Kelvor::Ui {
namespace {

using Engine::Object;

Engine::RectTransform& RectOf(Object& o) {
    auto rect = o.GetComponent<Engine::RectTransform>();
    return rect ? *rect : o.AddComponent<Engine::RectTransform>();
}

Engine::LayoutElement& ElementOf(Object& o) {
    auto element = o.GetComponent<Engine::LayoutElement>();
    return element ? *element : o.AddComponent<Engine::LayoutElement>();
}

/// The background of a box, nine-sliced from the theme's shapes.
Engine::UiImage& Background(Object& o, Shape shape, glm::vec4 colour) {
    auto& image = o.AddComponent<Engine::UiImage>();
    image.sprite = Theme::SpriteFor(shape);
    image.type = shape == Shape::None || shape == Shape::Disc ? Engine::UiImage::Type::Simple : Engine::UiImage::Type::Sliced;
    image.colour = colour;
    return image;
}

Engine::Text& TextOf(Object& o, const LabelStyle& style, std::string text) {
    auto& label = o.AddComponent<Engine::Text>();
    label.text = std::move(text);
    label.size = style.size;
    label.weight = style.weight;
    label.colour = style.colour;
    label.alignment = style.alignment;
    label.raycastTarget = false;
    label.shrinkToFit = true;
    label.minSize = Theme::Caption.size * 0.75f;
    return label;
}

}  // namespace

Object& RingOverlay(Object& parent, const std::string& name, float outset, glm::vec4 colour) {
    Object& ring = parent.AddChild(name, false);
    ring.AddComponent<Engine::RectTransform>().Stretch(-outset);
    ring.AddComponent<Engine::LayoutElement>().ignoreLayout = true;
    auto& image = ring.AddComponent<Engine::UiImage>();
    image.sprite = Theme::Ring();
    image.type = Engine::UiImage::Type::Sliced;
    image.colour = colour;
    image.raycastTarget = false;
    return ring;
}

namespace {

/// Adds a control of type T with the theme's states.
template <class T>
T& Control(Object& o) {
    T& s = o.AddComponent<T>();
    s.colours = Engine::StateColours{glm::vec4(1.0f), glm::vec4(1.0f),          {0.8f, 0.8f, 0.8f, 1.0f},
                                     glm::vec4(1.0f), {0.6f, 0.6f, 0.6f, 0.5f}, Theme::kStateFadeSeconds};
    return s;
}

/// Makes its button the back button of the root above while it is shown: the pages of a wizard each have their own.
class BackOfRoot : public Engine::Component {
protected:
    void OnEnable() override {
        auto button = GetComponent<Engine::Button>();
        auto root = Owner().GetComponentInParent<Orbin::Input::NavigationContainer>();
        if (button && root) {
            root->backButton = button;
        }
    }
};

/// Offers the line of its list that shows the present pick (or the tile whose "Chosen" mark shows) as the first
/// selection of the root above, ahead of the other candidates, and takes the offer back when the pick moves on.
class PickedFirstSelection : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -200;  ///< before the navigation looks for where the focus goes

    void Update() override {
        Object* picked = nullptr;
        for (auto& line : Owner().GetComponentsInChildren<Bindings::BindSelectableButton>(false)) {
            if (line && line->IsPicked()) {
                picked = &line->Owner();
                break;
            }
        }
        for (auto& tile : Owner().GetComponentsInChildren<Engine::Selectable>(false)) {
            if (picked != nullptr) {
                break;
            }
            Engine::Ref<Object> mark = tile ? tile->Owner().FindChild("Chosen") : Engine::Ref<Object>();
            if (mark && mark->ActiveSelf()) {
                picked = &tile->Owner();
            }
        }
        if (picked == offered.Get() && (picked != nullptr || !offered)) {
            return;
        }
        auto root = Owner().GetComponentInParent<Orbin::Input::NavigationContainer>();
        if (!root) {
            return;
        }
        std::erase(root->firstSelected, offered);
        offered = picked != nullptr ? Engine::Ref<Object>(*picked) : Engine::Ref<Object>();
        if (picked != nullptr) {
            root->InsertFirstSelection(*picked, 0);
        }
    }

private:
    Engine::Ref<Object> offered;
};

/// Joins the first selections of the root above at their end, a few frames after it is shown, when the lists before
/// it have had the time to fill in.
class LateFirstSelection : public Engine::Component {
public:
    void Update() override {
        if (framesLeft < 0 || --framesLeft > 0) {
            return;
        }
        framesLeft = -1;
        root = Owner().GetComponentInParent<Orbin::Input::NavigationContainer>();
        if (root) {
            root->InsertFirstSelection(Owner(), static_cast<int>(root->firstSelected.size()));
        }
    }

protected:
    void OnEnable() override { framesLeft = kFrames; }
    void OnDisable() override {
        if (root) {
            std::erase(root->firstSelected, Engine::Ref<Object>(Owner()));
        }
        root.Reset();
    }

private:
    static constexpr int kFrames = 3;  ///< as a list waits before it wires its lines
    int framesLeft = -1;
    Engine::Ref<Orbin::Input::NavigationContainer> root;
};

/// Keeps left and right inside a row of controls (a page's back and next), while up and down leave it as they would:
/// the links are set afresh whenever a control of the row takes the selection, since what lies above changes.
class RowNavigation : public Engine::Component {
protected:
    void Start() override {
        for (auto& control : Owner().GetComponentsInChildren<Engine::Selectable>(true)) {
            control->Selected.Add(*this, [this](const Engine::SelectionEvent&) { Link(); });
        }
    }

private:
    void Link() {
        auto controls = Owner().GetComponentsInChildren<Engine::Selectable>(false);
        for (size_t i = 0; i < controls.size(); ++i) {
            auto& control = *controls[i];
            control.SetNavigation({});
            Engine::Navigation links;
            links.mode = Engine::NavigationMode::Explicit;
            links.up = control.FindSelectable(Engine::MoveDirection::Up);
            links.down = control.FindSelectable(Engine::MoveDirection::Down);
            if (i > 0) {
                links.left = controls[i - 1];
            }
            if (i + 1 < controls.size()) {
                links.right = controls[i + 1];
            }
            control.SetNavigation(std::move(links));
        }
    }
};

/// A faint light over a control's box while the pointer is on it or presses it, so that a mouse sees what a click
/// would press, and a pad's or the keys' focus is lit under its ring. It lies under the control's contents, in the
/// box's own shape; a control with no box of its own gets none.
void PointerShade(Object& o) {
    auto box = o.GetComponent<Engine::UiImage>();
    if (!box || box->colour.a <= 0.0f || o.GetComponent<SelectableVisualGraphics>()) {
        return;
    }
    Object& shade = o.AddChild("PointerShade", false);
    shade.AddComponent<Engine::RectTransform>().Stretch();
    shade.AddComponent<Engine::LayoutElement>().ignoreLayout = true;
    auto& image = shade.AddComponent<Engine::UiImage>();
    image.sprite = box->sprite;
    image.type = box->type;
    image.raycastTarget = false;
    shade.SetActive(true);

    SelectableVisualGraphics::GraphicsTransition light;
    light.TargetGraphic = Engine::Ref<Engine::Graphic>(image);
    light.Colors.normalColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    light.Colors.highlightedColor = glm::vec4(1.0f, 1.0f, 1.0f, Theme::kPointerShade);
    light.Colors.selectedColor = light.Colors.highlightedColor;
    light.Colors.pressedColor = glm::vec4(1.0f, 1.0f, 1.0f, 2.0f * Theme::kPointerShade);
    light.Colors.disabledColor = light.Colors.normalColor;
    light.Colors.fadeDuration = Theme::kStateFadeSeconds;
    o.AddComponent<SelectableVisualGraphics>().graphics.push_back(light);
}

void MakeSelectable(Object& o) {
    if (!o.GetComponent<Engine::Selectable>()) {
        Control<Engine::Button>(o);
        PointerShade(o);
    }
}

Node Box(std::string name, const BoxStyle& style, std::vector<Node> children, int axis) {
    Node node(std::move(name));
    node = std::move(node).Do([style, axis](Object& o) {
        if (style.shape != Shape::None || style.colour.a > 0.0f) {
            Background(o, style.shape, style.colour).raycastTarget = style.colour.a > 0.0f;
        }
        if (axis >= 0) {
            Engine::LinearLayoutGroup& group = axis == 0
                                                   ? static_cast<Engine::LinearLayoutGroup&>(o.AddComponent<Engine::HorizontalLayout>())
                                                   : static_cast<Engine::LinearLayoutGroup&>(o.AddComponent<Engine::VerticalLayout>());
            group.padding = style.padding;
            group.spacing = style.spacing;
            group.childAlignment = style.alignment;
            if (axis == 0) {
                // A centred row keeps its children's own heights, centred across it.
                group.forceExpandHeight = style.alignment != Engine::Alignment::Centre;
            }
        }
        if (style.minHeight > 0.0f) {
            ElementOf(o).minSize.y = style.minHeight;
        }
    });
    for (auto& child : children) {
        node = std::move(node).Child(std::move(child));
    }
    return node;
}

}  // namespace

// --- Node -----------------------------------------------------------------------------------------------------

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node Node::Grow(float share) && {
    // Along the parent's row or column only: growing across it would make the whole row grow in its own parent.
    return std::move(*this).Do([share](Object& o) {
        Object* parent = o.ParentPointer();
        auto& flexible = ElementOf(o).flexibleSize;
        if (parent != nullptr && parent->GetComponent<Engine::HorizontalLayout>()) {
            flexible.x = share;
        } else if (parent != nullptr && parent->GetComponent<Engine::VerticalLayout>()) {
            flexible.y = share;
        } else {
            flexible = {share, share};
        }
    });
}
Node Node::Name(std::string value) && {
    name = std::move(value);
    return std::move(*this);
}
Node Node::Width(float units) && {
    return std::move(*this).Do([units](Object& o) {
        auto& e = ElementOf(o);
        e.minSize.x = units;
        e.preferredSize.x = units;
        RectOf(o).SetSizeDelta({units, RectOf(o).SizeDelta().y});
    });
}
Node Node::Height(float units) && {
    return std::move(*this).Do([units](Object& o) {
        auto& e = ElementOf(o);
        e.minSize.y = units;
        e.preferredSize.y = units;
        RectOf(o).SetSizeDelta({RectOf(o).SizeDelta().x, units});
    });
}
Node Node::Fill(float inset) && {
    return std::move(*this).Do([inset](Object& o) {
        RectOf(o).Stretch(inset);
        ElementOf(o).ignoreLayout = true;
    });
}
Node Node::At(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) && {
    return std::move(*this).Do([=](Object& o) {
        RectOf(o).Place(anchor, size, offset);
        ElementOf(o).ignoreLayout = true;
    });
}
Node Node::Selectable() && {
    return std::move(*this).Do([](Object& o) { MakeSelectable(o); });
}
Node Node::OnClick(std::function<void()> action) && {
    return std::move(*this).Do([action = std::move(action)](Object& o) {
        MakeSelectable(o);
        if (auto button = o.GetComponent<Engine::Button>(); button && action) {
            button->Clicked.Add(o, action);
        }
    });
}
Node Node::Hidden() && {
    hidden = true;
    return std::move(*this);
}
Node Node::Key(std::string key) && {
    return std::move(*this).Do([key = std::move(key)](Object& o) {
        Object* label = &o;
        if (!o.GetComponent<Engine::Text>()) {
            if (auto child = o.FindChild("Text")) {
                label = child.Get();
            }
        }
        label->AddComponent<BindText_LocalizedKey>().key = key;
    });
}
Node Node::RowNavigation() && {
    return std::move(*this).After([](Object& o) { o.AddComponent<Ui::RowNavigation>(); });
}
Node Node::FitHeight() && {
    return std::move(*this).Do([](Object& o) { o.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred; });
}
Node Node::NavigationRoot(ZOrder order, int customZOrder) && {
    return std::move(*this).Do([order, customZOrder](Object& o) {
        auto& root = o.AddComponent<Orbin::Input::NavigationContainer>();
        root.CustomZOrder = customZOrder;
        root.SetZOrder(order);
        root.restoreLastSelected = true;
    });
}
Node Node::FocusStart() && {
    return std::move(*this).After([](Object& o) {
        // A box of controls (a page, a grid of tiles, filled in by a list later) offers its first control shown.
        if (!o.GetComponent<Engine::Selectable>() && !o.GetComponent<Orbin::Input::NavigationList>()) {
            o.AddComponent<Orbin::Input::NavigationList>().scrolltype = Orbin::Input::ScrollType::None;
        }
        o.AddComponent<Orbin::Input::NavigationContainerFirstSelection>();
    });
}
Node Node::FocusFallback() && {
    return std::move(*this).Do([](Object& o) { o.AddComponent<LateFirstSelection>(); });
}
Node Node::FocusStartOnPick() && { return std::move(*this).FocusStart().FocusStartOnChosen(); }
Node Node::FocusStartOnChosen() && {
    return std::move(*this).After([](Object& o) { o.AddComponent<PickedFirstSelection>(); });
}
Node Node::BackButton() && {
    return std::move(*this).Do([](Object& o) { o.AddComponent<BackOfRoot>(); });
}
namespace {
constexpr float kKeyHeight = Content::kIconHeight;
constexpr float kKeyWidth = 2.0f * kKeyHeight;
constexpr float kKeyDrop = kKeyBelow - kKeyHeight;  ///< units between a round button's foot and the key under it

/// The key pictures below `o` that a shortcut of `o` shows.
void CollectShortcutKeys(Object& o, std::vector<Engine::Ref<Engine::UiImage>>& keys) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        Object& child = o.Child(i);
        if (child.Name() == "ShortcutKey") {
            keys.push_back(child.GetComponent<Engine::UiImage>());
        } else {
            CollectShortcutKeys(child, keys);
        }
    }
}
}  // namespace

Node Node::ShortcutKey() {
    // The picture stands centred in its box; hidden, the row closes up.
    return Node("ShortcutKey")
        .Do([](Object& o) {
            auto& image = o.AddComponent<Engine::UiImage>();
            image.raycastTarget = false;
            image.preserveAspect = true;
            auto& element = ElementOf(o);
            element.minSize = element.preferredSize = {kKeyWidth, kKeyHeight};
        })
        .Hidden();  // until the shortcut knows the control
}

Node Node::Shortcut(std::string action, int order, KeyPlace place) && {
    // The key or pad button that presses it; by touch there is none.
    if (place != KeyPlace::Own) {
        Node key = ShortcutKey().Do([place](Object& o) {
            auto& rect = RectOf(o);
            ElementOf(o).ignoreLayout = true;
            if (place == KeyPlace::End) {
                // Inside the right end, clear of a centred label.
                rect.Place({1.0f, 0.5f}, {kKeyWidth, kKeyHeight}, {-Theme::kGrid, 0.0f});
            } else {
                // Centred under the button, clear of its round: on the corner it covered the picture, and
                // tucked over the foot it sat on the rim.
                rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
                rect.SetPivot({0.5f, 1.0f});
                rect.SetSizeDelta({kKeyWidth, kKeyHeight});
                rect.SetAnchoredPosition({0.0f, -kKeyDrop});
            }
        });
        *this = std::move(*this).Child(std::move(key));
    }
    return std::move(*this).After([action = std::move(action), order](Object& o) {
        auto name = [&](DirectBindBase& shortcut) {
            shortcut.actionName = action;
            shortcut.buttonPromptOrder = order;
            CollectShortcutKeys(o, shortcut.images);
            shortcut.disableImageWhenNotBound = true;
        };
        if (o.GetComponent<Engine::Toggle>()) {
            o.AddComponent<DirectBindToggle>(name);
        } else {
            o.AddComponent<DirectBindButton>(name);
        }
    });
}
Node Node::Child(Node child) && {
    children.push_back(std::move(child));
    return std::move(*this);
}
Node Node::Tip(std::string key) && {
    // Light on the navy of the panels and buttons round it, where a panel's own colour would vanish.
    BoxStyle chip = Theme::Chip;
    chip.colour = Theme::kText;
    chip.alignment = Engine::Alignment::Centre;
    LabelStyle label = Theme::Body;
    label.colour = Theme::Hex(0x101B2D);
    // Out of the control's layout and of the touches: it must not take a tap meant for a neighbour it covers.
    Node name = Row(chip, Label(label).Key(std::move(key))).Name("Tip").Hidden().Do([](Object& o) {
        ElementOf(o).ignoreLayout = true;
        o.GetComponent<Engine::UiImage>()->raycastTarget = false;
        auto& fit = o.AddComponent<Engine::SizeFitter>();
        fit.horizontal = Engine::SizeFitter::Fit::Preferred;
        fit.vertical = Engine::SizeFitter::Fit::Preferred;
    });
    return std::move(*this).Child(std::move(name)).After([](Object& o) {
        auto& tip = o.AddComponent<ControlTip>();
        tip.tip = o.FindChild("Tip");
        tip.gap = Theme::kGap;
    });
}
Node Node::Do(Step step) && {
    steps.push_back(std::move(step));
    return std::move(*this);
}
Node Node::After(Step step) && {
    after.push_back(std::move(step));
    return std::move(*this);
}

Object& Node::Build(Object& parent) const {
    // Built inactive, so that every component is in place before anything wakes.
    Object& o = parent.AddChild(name, false);
    RectOf(o);
    for (const auto& step : steps) {
        step(o);
    }
    for (const auto& child : children) {
        child.Build(o);
    }
    for (const auto& step : after) {
        step(o);
    }
    o.SetActive(!hidden);
    return o;
}

// --- Words ----------------------------------------------------------------------------------------------------

Node Row(const BoxStyle& style, std::vector<Node> children) { return Box("Row", style, std::move(children), 0); }
Node Column(const BoxStyle& style, std::vector<Node> children) { return Box("Column", style, std::move(children), 1); }
Node Panel(const BoxStyle& style, std::vector<Node> children) { return Box("Panel", style, std::move(children), -1); }

Node Grid(glm::vec2 cell, int columns, std::vector<Node> children) {
    Node node("Grid");
    node = std::move(node).Do([cell, columns](Object& o) {
        auto& grid = o.AddComponent<Engine::GridLayout>();
        grid.cellSize = cell;
        grid.spacing = {1.5f * Theme::kGrid, 1.5f * Theme::kGrid};
        grid.columns = columns;
    });
    for (auto& child : children) {
        node = std::move(node).Child(std::move(child));
    }
    return node;
}

Node Picture(glm::vec2 size, glm::vec4 colour, Shape shape) {
    return Node("Picture")
        .Do([colour, shape](Object& o) {
            auto& image = Background(o, shape, colour);
            image.raycastTarget = false;
            image.preserveAspect = true;
        })
        .Width(size.x)
        .Height(size.y);
}

Node Label(const LabelStyle& style, std::string text) {
    return Node("Label").Do([style, text = std::move(text)](Object& o) { TextOf(o, style, text); });
}

Node Icon(std::string name, float size, glm::vec4 colour) {
    return Node("Icon")
        .Do([name = std::move(name), size, colour](Object& o) {
            LabelStyle style{size * 0.87f, Engine::FontWeight::Regular, colour, Engine::Alignment::Centre};
            TextOf(o, style, "<icon=" + name + ">").shrinkToFit = false;
        })
        .Width(size)
        .Height(size);
}

Engine::Sprite IconSprite(std::string_view name, float size) {
    auto font = Engine::Font::Icons();
    if (!font || !font->IsValid()) {
        return {};
    }
    // Drawn as `Icon` draws its glyph at the canvas's design size, where a unit is a pixel.
    const int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
    const auto glyphs = font->Shape(name, Engine::FontWeight::Regular, static_cast<float>(pixels));
    if (glyphs.size() != 1) {
        return {};  // no icon of that name: its letters stay apart
    }
    Engine::Sprite sprite = font->Rasterise(Engine::FontWeight::Regular, glyphs.front().index, pixels).sprite;
    sprite.name = std::string(name);
    return sprite;
}

Node Badge(std::string text, glm::vec4 colour) {
    return Node("Badge").Do([text = std::move(text), colour](Object& o) {
        Background(o, Shape::Pill, colour).raycastTarget = false;
        auto& row = o.AddComponent<Engine::HorizontalLayout>();
        row.padding = {2 * Theme::kGrid, Theme::kGrid * 0.5f, 2 * Theme::kGrid, Theme::kGrid * 0.5f};
        row.childAlignment = Engine::Alignment::Centre;
        auto& element = ElementOf(o);
        // Wide enough for three digits, so labels after badges line up.
        element.minSize = {10 * Theme::kGrid, 7 * Theme::kGrid};
        element.preferredSize.y = 7 * Theme::kGrid;
        Object& label = o.AddChild("Text");
        LabelStyle style = Theme::Heading;
        style.size = 32.0f;
        style.weight = Engine::FontWeight::Bold;
        style.alignment = Engine::Alignment::Centre;
        TextOf(label, style, text).shrinkToFit = false;
    });
}

Node Spacer() { return Node("Spacer").Grow(); }

namespace {
Node ButtonWith(std::string text, std::function<void()> action, bool primary) {
    return Node(primary ? "PrimaryButton" : "Button")
        .Do([text = std::move(text), primary](Object& o) {
            Background(o, Shape::Rounded, primary ? Theme::kAction : Theme::kPanelRaised);
            auto& row = o.AddComponent<Engine::HorizontalLayout>();
            row.padding = {4 * Theme::kGrid, Theme::kGrid, 4 * Theme::kGrid, Theme::kGrid};
            row.childAlignment = Engine::Alignment::Centre;
            ElementOf(o).minSize = {Theme::kTouchTarget * 2.0f, Theme::kTouchTarget};
            Object& label = o.AddChild("Text");
            LabelStyle style = Theme::Heading;
            style.size = 34.0f;
            style.colour = primary ? Theme::kOnAction : Theme::kText;
            style.alignment = Engine::Alignment::Centre;
            TextOf(label, style, text).shrinkToFit = false;
        })
        .OnClick(std::move(action));
}
}  // namespace

Node PrimaryButton(std::string text, std::function<void()> action) { return ButtonWith(std::move(text), std::move(action), true); }
Node Button(std::string text, std::function<void()> action) { return ButtonWith(std::move(text), std::move(action), false); }

Node IconButton(std::string icon, std::function<void()> action) {
    return Node("IconButton")
        .Do([icon = std::move(icon)](Object& o) {
            Background(o, Shape::Pill, Theme::kPanelRaised);
            Object& glyph = o.AddChild("Icon");
            RectOf(glyph).Stretch();
            TextOf(glyph, {40.0f, Engine::FontWeight::Regular, Theme::kText, Engine::Alignment::Centre}, "<icon=" + icon + ">")
                .shrinkToFit = false;
        })
        .Width(Theme::kTouchTarget)
        .Height(Theme::kTouchTarget)
        .OnClick(std::move(action));
}

Node Toggle(std::string text) {
    return Node("Toggle").Do([text = std::move(text)](Object& o) {
        auto& row = o.AddComponent<Engine::HorizontalLayout>();
        row.spacing = Theme::kGap;
        row.childAlignment = Engine::Alignment::Left;
        row.forceExpandHeight = false;
        ElementOf(o).minSize.y = Theme::kTouchTarget;
        // Transparent, so the whole row takes the tap.
        o.AddComponent<Engine::UiImage>().colour = glm::vec4(0.0f);
        Object& label = o.AddChild("Label");
        TextOf(label, Theme::Body, text);
        ElementOf(label).flexibleSize.x = 1.0f;
        Object& track = o.AddChild("Switch");
        ElementOf(track).preferredSize = {12 * Theme::kGrid, 6 * Theme::kGrid};
        ElementOf(track).minSize = {12 * Theme::kGrid, 6 * Theme::kGrid};
        Background(track, Shape::Pill, Theme::kTrack).raycastTarget = false;
        Object& knobOff = track.AddChild("Knob");
        RectOf(knobOff).Place({0.0f, 0.5f}, {5 * Theme::kGrid, 5 * Theme::kGrid}, {0.5f * Theme::kGrid, 0.0f});
        Background(knobOff, Shape::Pill, Theme::kTextMuted).raycastTarget = false;
        Object& on = track.AddChild("On");
        RectOf(on).Stretch();
        Background(on, Shape::Pill, Theme::kSelection).raycastTarget = false;
        Object& knobOn = on.AddChild("Knob");
        RectOf(knobOn).Place({1.0f, 0.5f}, {5 * Theme::kGrid, 5 * Theme::kGrid}, {-0.5f * Theme::kGrid, 0.0f});
        Background(knobOn, Shape::Pill, Theme::kText).raycastTarget = false;
        Control<Engine::Toggle>(o).checkmark = on;
        on.SetActive(false);
    });
}

namespace {
/// Makes `o` a slider from `min` to `max` over its fill and its handle, resting at `min`.
Engine::Slider& SliderOver(Object& o, Object& fill, Object& handle, float min, float max) {
    auto& slider = Control<Engine::Slider>(o);
    slider.fillRect = fill.GetComponent<Engine::RectTransform>();
    slider.handleRect = handle.GetComponent<Engine::RectTransform>();
    slider.SetMaxValue(max);
    slider.SetMinValue(min);
    slider.SetValueWithoutNotify(min);
    return slider;
}

/// A slider that only shows what a binding writes: it takes no input and is drawn as it is, not greyed like a
/// switched-off control.
void ShownAsIs(Engine::Slider& slider) {
    slider.SetInteractable(false);
    slider.colours.disabled = glm::vec4(1.0f);
}
}  // namespace

Node Slider(float min, float max) {
    return Node("Slider").Do([min, max](Object& o) {
        ElementOf(o).minSize = {Theme::kTouchTarget * 3.0f, Theme::kTouchTarget};
        ElementOf(o).preferredSize.y = Theme::kTouchTarget;
        o.AddComponent<Engine::UiImage>().colour = glm::vec4(0.0f);  // the whole height takes touches
        Object& track = o.AddChild("Track");
        RectOf(track).SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
        RectOf(track).SetOffsets({3 * Theme::kGrid, -Theme::kGrid}, {-3 * Theme::kGrid, Theme::kGrid});
        Background(track, Shape::Pill, Theme::kTrack).raycastTarget = false;
        Object& fill = track.AddChild("Fill");
        RectOf(fill).Stretch();
        Background(fill, Shape::Pill, Theme::kSelection).raycastTarget = false;
        Object& handle = track.AddChild("Handle");
        RectOf(handle).Place({0.0f, 0.5f}, {6 * Theme::kGrid, 6 * Theme::kGrid});
        RectOf(handle).SetPivot({0.5f, 0.5f});
        Background(handle, Shape::Pill, Theme::kText).raycastTarget = false;
        SliderOver(o, fill, handle, min, max);
    });
}

Node ProgressBar() {
    return Slider().Name("ProgressBar").After([](Object& o) {
        auto slider = o.GetComponent<Engine::Slider>();
        ShownAsIs(*slider);
        if (slider->handleRect) {
            slider->handleRect->Owner().SetActive(false);
        }
        // With no handle to leave room for, the track runs the bar's whole width, flush with the texts above it.
        if (auto track = o.FindChild("Track")) {
            track->GetComponent<Engine::RectTransform>()->SetOffsets({0.0f, -Theme::kGrid}, {0.0f, Theme::kGrid});
        }
        o.GetComponent<Engine::LayoutElement>()->minSize.y = 3 * Theme::kGrid;
        o.GetComponent<Engine::LayoutElement>()->preferredSize.y = 3 * Theme::kGrid;
    });
}

Node SwitchView() {
    return Node("SwitchView").Do([](Object& o) {
        ElementOf(o).preferredSize = {12 * Theme::kGrid, 6 * Theme::kGrid};
        ElementOf(o).minSize = {12 * Theme::kGrid, 6 * Theme::kGrid};
        Background(o, Shape::Pill, Theme::kTrack).raycastTarget = false;
        Object& fill = o.AddChild("Fill");
        RectOf(fill).Stretch();
        Background(fill, Shape::Pill, Theme::kSelection).raycastTarget = false;
        // The knob's centre runs between half a knob and a little from either end, so it rests inside the track.
        Object& area = o.AddChild("KnobArea");
        RectOf(area).Stretch();
        RectOf(area).SetOffsets({3 * Theme::kGrid, 0.0f}, {-3 * Theme::kGrid, 0.0f});
        Object& knob = area.AddChild("Knob");
        RectOf(knob).Place({0.0f, 0.5f}, {5 * Theme::kGrid, 5 * Theme::kGrid});
        RectOf(knob).SetPivot({0.5f, 0.5f});
        Background(knob, Shape::Pill, Theme::kText).raycastTarget = false;
        ShownAsIs(SliderOver(o, fill, knob, 0.0f, 1.0f));
    });
}

Node TextField(std::string placeholder) {
    return Node("TextField").Do([placeholder = std::move(placeholder)](Object& o) {
        Background(o, Shape::Rounded, Theme::kPanelRaised);
        ElementOf(o).minSize = {Theme::kTouchTarget * 3.0f, Theme::kTouchTarget};
        ElementOf(o).preferredSize.y = Theme::kTouchTarget;
        Object& textObject = o.AddChild("Text");
        RectOf(textObject).Stretch(3 * Theme::kGrid);
        auto& text = TextOf(textObject, Theme::Body, "");
        text.wrap = false;
        text.richText = false;  // what the player types is shown as typed, never read as markup
        Object& hint = o.AddChild("Placeholder");
        RectOf(hint).Stretch(3 * Theme::kGrid);
        LabelStyle muted = Theme::Body;
        muted.colour = Theme::kTextMuted;
        auto& hintText = TextOf(hint, muted, placeholder);
        hintText.wrap = false;
        Object& caret = textObject.AddChild("Caret");
        auto& caretImage = caret.AddComponent<Engine::UiImage>();
        caretImage.colour = Theme::kSelection;
        caretImage.raycastTarget = false;
        auto& field = Control<Engine::TextField>(o);
        field.textComponent = text;
        field.placeholder = hintText;
        field.caret = caretImage;
    });
}

Node Dropdown(std::vector<std::string> options) {
    return Node("Dropdown").Do([options = std::move(options)](Object& o) {
        Background(o, Shape::Rounded, Theme::kPanelRaised);
        ElementOf(o).minSize = {Theme::kTouchTarget * 3.0f, Theme::kTouchTarget};
        ElementOf(o).preferredSize.y = Theme::kTouchTarget;
        Object& caption = o.AddChild("Caption");
        RectOf(caption).Stretch(3 * Theme::kGrid);
        RectOf(caption).SetOffsets({3 * Theme::kGrid, Theme::kGrid}, {-Theme::kTouchTarget, -Theme::kGrid});
        auto& captionText = TextOf(caption, Theme::Body, "");
        Object& chevron = o.AddChild("Chevron");
        RectOf(chevron).Place({1.0f, 0.5f}, {Theme::kTouchTarget, Theme::kTouchTarget});
        TextOf(chevron, {40.0f, Engine::FontWeight::Regular, Theme::kTextMuted, Engine::Alignment::Centre}, "<icon=expand_more>");
        auto& dropdown = Control<Engine::Dropdown>(o);
        dropdown.caption = captionText;
        dropdown.itemHeight = Theme::kTouchTarget;
        dropdown.buildList = [](Object& panel) -> Object& {
            Background(panel, Shape::Rounded, Theme::Hex(0x14213A));
            auto& column = panel.AddComponent<Engine::VerticalLayout>();
            column.padding = glm::vec4(Theme::kGrid);
            return panel;
        };
        dropdown.buildItem = [](Object& list, const Engine::Dropdown::Option& option, int) -> Engine::Toggle& {
            Object& row = list.AddChild("Option");
            ElementOf(row).preferredSize.y = Theme::kTouchTarget;
            Background(row, Shape::Rounded, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
            Object& label = row.AddChild("Label");
            RectOf(label).Stretch(2 * Theme::kGrid);
            TextOf(label, Theme::Body, option.text);
            Object& tick = row.AddChild("Tick");
            RectOf(tick).Place({1.0f, 0.5f}, {Theme::kTouchTarget, Theme::kTouchTarget});
            TextOf(tick, {36.0f, Engine::FontWeight::Regular, Theme::kSelection, Engine::Alignment::Centre}, "<icon=check>");
            auto& toggle = Control<Engine::Toggle>(row);
            toggle.checkmark = tick;
            return toggle;
        };
        std::vector<Engine::Dropdown::Option> list;
        list.reserve(options.size());
        for (const auto& text : options) {
            list.push_back({text, {}});
        }
        dropdown.AddOptions(std::move(list));
    });
}

namespace {

constexpr float kScrollFade = 10 * Theme::kGrid;  ///< units of a list's end that fade while more lies beyond
constexpr float kScrollChevron = 5 * Theme::kGrid;

/// The end of a scrolling list where more of it lies beyond: a strip of the panel's colour along the edge, in which
/// a chevron points the way, and from its inner side a gradient in which the entries fade into the panel. No text
/// shows under the chevron, and no cut edge of an entry at the list's end. It takes no touches, so a drag that
/// starts on it still scrolls, and the entry under it takes a tap.
Node ScrollFade(std::string name, bool top) {
    return Node(std::move(name))
        .Do([top](Object& o) {
            auto& rect = RectOf(o);
            rect.SetAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
            rect.SetPivot({0.5f, top ? 1.0f : 0.0f});
            rect.SetOffsets({0.0f, top ? -kScrollChevron : 0.0f}, {0.0f, top ? 0.0f : kScrollChevron});
            auto& solid = o.AddComponent<Engine::UiImage>();
            solid.colour = glm::vec4(glm::vec3(Theme::kPanel), 1.0f);
            solid.raycastTarget = false;
            Object& ramp = o.AddChild("Ramp");
            auto& ramped = RectOf(ramp);
            const float inner = top ? 0.0f : 1.0f;  // the gradient hangs from the strip's inner edge into the list
            ramped.SetAnchors({0.0f, inner}, {1.0f, inner});
            ramped.SetPivot({0.5f, top ? 1.0f : 0.0f});
            const float length = kScrollFade - kScrollChevron;
            ramped.SetOffsets({0.0f, top ? -length : 0.0f}, {0.0f, top ? 0.0f : length});
            auto& gradient = ramp.AddComponent<Engine::UiImage>();
            gradient.sprite = top ? Theme::FadeAbove() : Theme::FadeBelow();
            gradient.colour = solid.colour;
            gradient.raycastTarget = false;
        })
        .Child(Icon(top ? "expand_less" : "expand_more", kScrollChevron, Theme::kTextMuted)
                   .At({0.5f, top ? 1.0f : 0.0f}, {kScrollChevron, kScrollChevron}))
        .Hidden();
}

}  // namespace

Node ScrollList(std::vector<Node> entries, float spacing) {
    Node content = Column(BoxStyle{Shape::None, {}, {Theme::kGrid, Theme::kGrid, Theme::kGrid, Theme::kGrid}, spacing}, std::move(entries))
                       .Name("Content")
                       .Do([](Object& o) {
                           auto& rect = RectOf(o);
                           rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
                           rect.SetPivot({0.5f, 1.0f});
                           rect.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
                           o.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred;
                       });
    return Node("ScrollList")
        .Do([](Object& o) {
            o.AddComponent<Engine::UiImage>().colour = glm::vec4(0.0f);  // drags start anywhere in the view
            o.AddComponent<Engine::RectClip>();
            o.AddComponent<Engine::ScrollView>();
        })
        .Child(std::move(content))
        .Child(ScrollFade("MoreAbove", true))
        .Child(ScrollFade("MoreBelow", false))
        .Grow()
        .After([](Object& o) {
            auto content = o.FindChild("Content");
            if (!content) {
                return;
            }
            auto scroll = o.GetComponent<Engine::ScrollView>();
            scroll->content = content->GetComponent<Engine::RectTransform>();
            auto& fades = o.AddComponent<ScrollEdgeFades>();
            fades.content = scroll->content;
            fades.before = o.FindChild("MoreAbove");
            fades.after = o.FindChild("MoreBelow");
            auto& list = o.AddComponent<Orbin::Input::NavigationList>();
            list.scrollRect = scroll;
            list.container = content;
            // An entry scrolled to stands clear of the fades, with a glimpse of its neighbour under them.
            list.paddingStart = kScrollFade;
            list.paddingEnd = kScrollFade;
        });
}

Engine::Object& BuildScreen(Engine::Scene& scene, const std::string& name, const Node& root, int sortingOrder) {
    Object& canvasObject = scene.CreateObject(name, false);
    auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    Object& built = root.Build(canvasObject);
    RectOf(built).Stretch();
    canvasObject.SetActive(true);
    return canvasObject;
}

}  // namespace Taviq::Kelvor::Ui
