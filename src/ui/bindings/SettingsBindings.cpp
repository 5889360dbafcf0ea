/*
 * Connects the rows of a settings list to the options held by `SettingsManager`. The list filters
 * the manager's options and hands each row a selector; the row's buttons, texts and switch look
 * that selector up in `BindData` and read from it. Changes go the other way through the manager,
 * which the step buttons call with their selector. Leaving goes through `StateSettings`, and a
 * separate component saves and reports when its object is hidden.
 */
#include "ui/bindings/SettingsBindings.h"

#include "app/ApplicationManager.h"
#include "app/states/StateSettings.h"
#include "engine/scene/World.h"
#include "framework/binding/DataContext.h"
#include "services/AnalyticsSystem.h"
#include "settings/SettingsManager.h"

namespace Taviq::Kelvor {
namespace {

SettingsOptionSelector* SelectorOf(const Engine::Component& binding) { return Application::UI::FindData<SettingsOptionSelector>(binding); }

}  // namespace

void BindButton_SettingsMenu_Back::BindData() {
    auto* found = Application::UI::FindData<StateSettings>(*this);
    // A missing state becomes an empty reference, which `OnClick` tests, so the button does
    // nothing outside a settings state.
    state = found != nullptr ? Engine::Ref<StateSettings>(*found) : Engine::Ref<StateSettings>();
}

void BindButton_SettingsMenu_Back::OnClick() {
    if (state) {
        state->UserSwitchGameState(state->BackTarget(), true);
    }
}

bool BindList_SettingsManager_SettingsOptionSelector::Listed(const SettingsOptionSelector& selector, SettingsVisibilityFlag filter) {
    // One shared bit is enough: a flag value of 3 passes a filter of 2, since 3 & 2 is 2. A
    // selector with no bits set is listed under no filter.
    return selector.Visbile && (static_cast<int32_t>(selector.VisibilityFlag) & static_cast<int32_t>(filter)) != 0;
}

SettingsVisibilityFlag BindList_SettingsManager_SettingsOptionSelector::Filter() const {
    auto* state = Application::UI::FindData<StateSettings>(*this);
    // Entering from profile selection overrides whatever `visibilityFlagFilter` was set to. `List`
    // asks again on every call, so the entry type is never cached.
    if (state != nullptr && state->CurrentEnterType() == StateSettings::EnterType::FromProfileSelection) {
        return SettingsVisibilityFlag::ProfileSelection;
    }
    return visibilityFlagFilter;
}

void BindList_SettingsManager_SettingsOptionSelector::Bindings() {
    BindList::Bindings();
    if (Mode() == BindMode::Bind) {
        BindExternal<SettingsManager>([this](SettingsManager* published) {
            manager = published;
            // `List` reads `manager`, so the evaluation has to follow the assignment; a null
            // manager gives an empty list.
            Evaluate();
        });
    }
}

std::vector<SettingsOptionSelector*> BindList_SettingsManager_SettingsOptionSelector::List() {
    std::vector<SettingsOptionSelector*> listed;
    if (manager == nullptr) {
        return listed;
    }
    SettingsVisibilityFlag filter = Filter();
    for (const auto& selector : manager->Options()) {
        if (Listed(*selector, filter)) {
            // The rows borrow these pointers; the objects stay with the manager's options.
            listed.push_back(selector.get());
        }
    }
    return listed;
}

void BindList_SettingsManager_SettingsOptionSelector::InitInstance(Engine::Object& instance, SettingsOptionSelector* const& selector) {
    BindList::InitInstance(instance, selector);
    if (selector == nullptr) {
        return;
    }
    // A row lacking one of these buttons is simply passed over.
    for (const char* step : {"Previous", "Next", "Switch"}) {
        if (auto button = instance.FindDescendant(step)) {
            button->SetName(selector->Option().SettingsKey() + step);
        }
    }
}

void BindButton_SettingsOptionSelector::BindData() { selector = SelectorOf(*this); }

void BindButton_SettingsOptionSelector::Bindings() {
    BindButton::Bindings();
    BindExternal<SettingsManager>([this](SettingsManager* published) { manager = published; });
}

void BindButton_SettingsOptionSelector::OnClick() {
    // The two pointers arrive separately, the selector from `BindData` and the manager from its
    // binding, so either may still be null at a click.
    if (selector == nullptr || manager == nullptr) {
        return;
    }
    if (moveValueNext) {
        manager->UserChangeSettingNext(*selector);
    } else {
        manager->UserChangeSettingLast(*selector);
    }
}

void BindText_SettingsOptionSelector::BindData() { selector = SelectorOf(*this); }

void BindText_SettingsOptionSelector::Bindings() {
    BindTMPText::Bindings();
    // Passes on the pointer that `BindData` stored, which therefore has to be set before this
    // runs.
    BindAndEvaluate(selector);
}

std::string BindText_SettingsOptionSelector::LocalizedText() {
    if (selector == nullptr) {
        return {};
    }
    switch (part) {
        case Part::Title:
            return selector->Option().Name();
        case Part::Description:
            return selector->Option().Description();
        case Part::Value:
            return selector->Option().Value();
    }
    return {};
}

void BindToggle_SettingsOptionSelector::BindData() { selector = SelectorOf(*this); }

void BindToggle_SettingsOptionSelector::Bindings() {
    BindSlider::Bindings();
    BindAndEvaluate(selector);
}

// The index serves directly as the slider position: 0 is the minimum and 1 the maximum. A missing
// selector rests at 0.
float BindToggle_SettingsOptionSelector::Value() { return selector != nullptr ? static_cast<float>(selector->ValueIndex()) : 0.0f; }

void BindActive_SettingsOptionSelector_IsBinary::BindData() { selector = SelectorOf(*this); }

bool BindActive_SettingsOptionSelector_IsBinary::IsVisible() { return selector != nullptr && selector->Option().IsOnOff(); }

void SaveSettingsWhenHidden::OnDisable() {
    // Set by `OnEnable` and cleared below, so each showing is saved at most once.
    if (shown) {
        if (auto* manager = SettingsManager::Instance()) {
            // Saving needs only the settings manager; the report also needs an
            // `ApplicationManager` in the world and is left out without one.
            manager->SaveDeviceSettings();
            if (auto registry = GetWorld().FindComponent<ApplicationManager>()) {
                registry->AnalyticsSystem()->ReportSettings(*manager);
            }
        }
    }
    shown = false;
}

}  // namespace Taviq::Kelvor
