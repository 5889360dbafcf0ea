#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/UISoundPlayer.h"

namespace Taviq::Bindings::TMP {

/// Fills the drop-down on its own object with one option for each distinct item of `Items`, keeps the control on
/// `SelectedItem`, and hands the player's pick to `OnValueChanged`. A subclass that refuses a pick leaves
/// `SelectedItem` alone, and the next update puts the control back. The options are built when the binding is
/// enabled; a subclass that knows `Items` changed calls `UpdateOptions`.
template <std::equality_comparable T>
class BindTMPDropDown : public BindBase, public Engine::IPointerEnterHandler {
public:
    /// An offered item and the option made for it; the index of a pair is the index of its option in the control.
    struct Entry {
        T Item;
        Engine::Dropdown::Option Data;
    };

    IUISoundPlayer* soundPlayer = &soundProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"soundPlayer", soundPlayer}}; }

    /// The index in the offered items that the binding takes as selected; 0 at first.
    [[nodiscard]] int32_t SelectedIndex() const { return selectedIndex; }
    [[nodiscard]] const std::vector<Entry>& OfferedItems() const { return items; }

    void OnPointerEnter(const Engine::PointerEvent& /*event*/) override {
        if (soundPlayer != nullptr) {
            soundPlayer->Play(HoverSound());
        }
    }

protected:
    BindTMPDropDown() : BindBase(UpdatePass::Content) {}

    [[nodiscard]] virtual bool IsInteractible() const { return true; }
    /// What to offer; empty offers nothing.
    [[nodiscard]] virtual std::vector<T> Items() = 0;
    [[nodiscard]] virtual T SelectedItem() = 0;
    /// The player picked `item`.
    virtual void OnValueChanged(const T& item) = 0;
    [[nodiscard]] virtual UISoundEvent SelectSound() const { return UISoundEvent::Accept01; }
    [[nodiscard]] virtual UISoundEvent HoverSound() const { return UISoundEvent::HoverCursor; }
    /// The option shown for `item`; none leaves the item out.
    [[nodiscard]] virtual std::optional<Engine::Dropdown::Option> InitOption(const T& item) = 0;

    void Awake() override {
        BindBase::Awake();
        dropdown = GetComponent<Engine::Dropdown>();
    }

    void OnEnable() override {
        if (dropdown) {
            dropdown->ClearOptions();
        }
        UpdateOptions();
        BindBase::OnEnable();
        if (dropdown) {
            dropdown->ValueChanged.Add(*this, &BindTMPDropDown::Picked);
        }
    }

    void OnDisable() override {
        if (dropdown) {
            dropdown->ClearOptions();
        }
        items.clear();
        BindBase::OnDisable();
        if (dropdown) {
            dropdown->ValueChanged.Remove(*this, &BindTMPDropDown::Picked);
        }
    }

    bool BindingUpdate() override {
        selectedIndex = GetSelectedItemIndex();
        if (dropdown) {
            dropdown->SetValueWithoutNotify(selectedIndex);
        }
        return false;
    }

    /// Builds the options anew from `Items`; with nothing to offer the control keeps what it has.
    void UpdateOptions() {
        std::vector<T> offered = Items();
        if (offered.empty()) {
            return;
        }
        items.clear();
        if (dropdown) {
            dropdown->ClearOptions();
        }
        for (const T& item : offered) {
            if (std::ranges::any_of(items, [&](const Entry& entry) { return entry.Item == item; })) {
                continue;
            }
            if (std::optional<Engine::Dropdown::Option> option = InitOption(item)) {
                items.push_back({item, std::move(*option)});
            }
        }
        selectedIndex = GetSelectedItemIndex();
        if (dropdown) {
            std::vector<Engine::Dropdown::Option> options;
            options.reserve(items.size());
            for (const Entry& entry : items) {
                options.push_back(entry.Data);
            }
            dropdown->AddOptions(std::move(options));
            dropdown->SetValue(selectedIndex);
            dropdown->RefreshShownValue();
        }
    }

private:
    /// The index of `SelectedItem` among the offered items; 0 when it is not offered.
    [[nodiscard]] int32_t GetSelectedItemIndex() {
        const T selected = SelectedItem();
        for (size_t i = 0; i < items.size(); ++i) {
            if (selected == items[i].Item) {
                return static_cast<int32_t>(i);
            }
        }
        return 0;
    }

    void Picked(int itemIndex) {
        if (itemIndex == selectedIndex || itemIndex < 0 || static_cast<size_t>(itemIndex) >= items.size()) {
            return;
        }
        selectedIndex = itemIndex;
        OnValueChanged(items[static_cast<size_t>(itemIndex)].Item);
        Evaluate();
    }

    UISoundPlayerProxy soundProxy;
    Engine::Ref<Engine::Dropdown> dropdown;
    int32_t selectedIndex = 0;
    std::vector<Entry> items;
};

}  // namespace Taviq::Bindings::TMP
