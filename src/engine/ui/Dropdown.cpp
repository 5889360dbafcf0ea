/*
 * Shows the chosen option in a caption and opens a list of toggles to choose another. Show builds
 * the list under the canvas, on a full-screen blocker, and wires each toggle to Pick, which sets
 * the value and calls Hide; Hide destroys it all, so each opening builds afresh from the current
 * options. While it is open, list holds the blocker and items the toggles in option order.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace Engine {

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<Option> more) {
    for (auto& o : more) {
        options.push_back(std::move(o));
    }
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    // With three options 7 becomes 2 and -1 becomes 0; no options give 0, since clamp needs a low
    // end no greater than its high end.
    index = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value) {
        // An unchanged value raises no event, but the caption still picks up an edited option.
        RefreshShownValue();
        return;
    }
    value = index;
    RefreshShownValue();
    ValueChanged.Raise(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const Option* shown = value >= 0 && value < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value)] : nullptr;
    if (caption) {
        caption->text = shown ? shown->text : "";
    }
    if (captionImage) {
        captionImage->sprite = shown ? shown->image : Sprite{};
        captionImage->SetEnabled(shown && shown->image.IsValid());
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) {
        return;
    }
    auto canvas = GetComponent<RectTransform>()->GetCanvas();
    if (!canvas) {
        return;
    }
    // A full-screen blocker on top of the canvas: a tap beside the list closes it.
    Object& blocker = canvas->Owner().AddChild("DropdownBlocker");
    auto& blockerRect = blocker.AddComponent<RectTransform>();
    blockerRect.Stretch();
    auto& shade = blocker.AddComponent<UiImage>();
    shade.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& close = blocker.AddComponent<Button>();
    Navigation none;
    none.mode = NavigationMode::None;
    close.SetNavigation(none);
    // The callbacks hold a Ref and test it, so they do nothing once the dropdown is gone.
    Ref<Dropdown> self(*this);
    close.Clicked.Add(*this, [self] {
        if (self) {
            self->Hide();
        }
    });
    list = blocker;

    Object& panel = blocker.AddChild("DropdownList");
    auto& panelRect = panel.AddComponent<RectTransform>();
    Object* content = nullptr;
    if (buildList) {
        content = &buildList(panel);
    } else {
        panel.AddComponent<UiImage>().colour = {0.1f, 0.1f, 0.1f, 0.95f};
        auto& column = panel.AddComponent<VerticalLayout>();
        column.forceExpandWidth = true;
        content = &panel;
    }
    items.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        Toggle* toggle = nullptr;
        if (buildItem) {
            toggle = &buildItem(*content, options[i], static_cast<int>(i));
        } else {
            Object& row = content->AddChild(options[i].text);
            row.AddComponent<RectTransform>();
            row.AddComponent<LayoutElement>().preferredSize = {-1.0f, itemHeight};
            row.AddComponent<UiImage>().colour = {1.0f, 1.0f, 1.0f, 0.0f};
            toggle = &row.AddComponent<Toggle>();
            Object& label = row.AddChild("Label");
            label.AddComponent<RectTransform>().Stretch(16.0f);
            auto& text = label.AddComponent<Text>();
            text.text = options[i].text;
            text.alignment = Alignment::Left;
            text.raycastTarget = false;
        }
        // Set without notifying and before the callback is added, so marking the current option
        // does not pick it.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value);
        int index = static_cast<int>(i);
        // The new state is ignored: tapping the current option turns its toggle off, yet still
        // reaches Pick, which closes the list without raising the dropdown's ValueChanged.
        toggle->ValueChanged.Add(*this, [self, index](bool) {
            if (self) {
                self->Pick(index);
            }
        });
        toggle->Owner().AddComponent<DropdownItem>().owner = self;
        items.emplace_back(*toggle);
    }
    // Explicit up and down through the options.
    for (size_t i = 0; i < items.size(); ++i) {
        Navigation nav;
        nav.mode = NavigationMode::Explicit;
        nav.up = i > 0 ? Ref<Selectable>(items[i - 1]) : Ref<Selectable>();
        nav.down = i + 1 < items.size() ? Ref<Selectable>(items[i + 1]) : Ref<Selectable>();
        items[i]->SetNavigation(nav);
    }

    // As tall as its options want (measured once they are built), under the control where it fits, above it
    // otherwise.
    float scale = std::max(0.0001f, canvas->ScaleFactor());
    Rect own = GetComponent<RectTransform>()->ScreenRect();
    glm::vec2 canvasSize = canvas->Rect().Size();
    auto place = [&](float height) {
        glm::vec2 bottomLeft = own.min / scale;
        glm::vec2 topLeft = glm::vec2(own.min.x, own.max.y) / scale;
        // Below also wins when neither side has room. On a canvas 1080 high, a control from 100 to
        // 140 with a list of 300 has 100 - 300 below zero and 140 + 300 within 1080, so it opens
        // above.
        bool below = bottomLeft.y - height >= 0.0f || topLeft.y + height > canvasSize.y;
        panelRect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        panelRect.SetPivot({0.0f, below ? 1.0f : 0.0f});
        panelRect.SetSizeDelta({own.Width() / scale, height});
        panelRect.SetAnchoredPosition(below ? bottomLeft : topLeft);
        LayoutRebuilder::Rebuild(blocker);
    };
    // Placed first at an estimated height, so that the options have been laid out at this width
    // when their preferred height is read; a measurement of 0 keeps the estimate.
    place(std::min(maxListHeight, itemHeight * float(options.size())));
    float wanted = LayoutRebuilder::SizesOf(panelRect, 1).preferred;
    if (wanted > 0.0f) {
        place(std::min(maxListHeight, wanted));
    }
    if (value >= 0 && value < static_cast<int>(items.size())) {
        EventSystem::Current().SetSelected(&items[static_cast<size_t>(value)]->Owner(), false);
    }
}

void Dropdown::Hide() {
    if (!list) {
        return;
    }
    // Found out while the list still stands; focus returns to the control only if it was on or
    // inside the list, so a selection elsewhere is left alone.
    bool hadFocus = false;
    if (auto* events = EventSystem::Find(); events != nullptr && events->Selected()) {
        hadFocus = events->Selected()->IsDescendantOf(*list) || events->Selected() == *list;
    }
    list->Destroy();
    list->SetActive(false);
    list = {};
    items.clear();
    if (hadFocus && IsActiveAndEnabled()) {
        EventSystem::Current().SetSelected(&Owner(), false);
    }
}

void Dropdown::Pick(int index) {
    // Handlers of ValueChanged run while the list is still open; if one closes it, Hide has
    // nothing left to do.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(const PointerEvent& event) {
    if (event.button == 0) {
        Show();
    }
}

void Dropdown::OnSubmit() { Show(); }
void Dropdown::OnCancel() { Hide(); }

void Dropdown::OnDisable() {
    // The list hangs from the canvas, not from this object, so it has to be closed here
    // explicitly.
    Hide();
    Selectable::OnDisable();
}

void DropdownItem::OnCancel() {
    if (owner) {
        owner->Hide();
    }
}

}  // namespace Engine
