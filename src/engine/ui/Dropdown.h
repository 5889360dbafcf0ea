#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

/// A choice of one option from a list that opens over everything else. Writing `SetValue` from code raises
/// `ValueChanged`; `SetValueWithoutNotify` does not. Open, the list takes the selection; cancel or a tap beside
/// it closes it.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct Option {
        std::string text;
        Sprite image;
    };
    /// Builds the open list's panel under `canvasRoot`, sized and placed by the drop-down afterwards, and returns
    /// the object the options go into.
    using ListBuilder = std::function<Object&(Object& panel)>;
    /// Builds one option under `list` and returns its toggle.
    using ItemBuilder = std::function<Toggle&(Object& list, const Option& option, int index)>;

    Ref<Text> caption;
    Ref<UiImage> captionImage;
    ListBuilder buildList;         ///< a plain panel when none
    ItemBuilder buildItem;         ///< a plain row when none
    float itemHeight = 88.0f;      ///< units
    float maxListHeight = 600.0f;  ///< units

    Event<int> ValueChanged;

    [[nodiscard]] const std::vector<Option>& Options() const { return options; }
    void ClearOptions();
    void AddOptions(std::vector<Option> more);
    [[nodiscard]] int Value() const { return value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    /// Shows the present option in the caption.
    void RefreshShownValue();

    [[nodiscard]] bool IsExpanded() const { return static_cast<bool>(list); }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent& event) override;
    void OnSubmit() override;
    void OnCancel() override;

protected:
    void OnDisable() override;

private:
    friend class DropdownItem;
    void Pick(int index);

    std::vector<Option> options;
    int value = 0;
    Ref<Object> list;  // the blocker, with the panel inside
    std::vector<Ref<Toggle>> items;
};

/// Sits on each option of an open list: cancel there closes the list.
class DropdownItem : public Component, public ICancelHandler {
public:
    Ref<Dropdown> owner;
    void OnCancel() override;
};

}  // namespace Engine
