#include "ui/navigation/NavigationContainer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "ui/navigation/NavigationList.h"
#include "ui/navigation/NavigationManager.h"

namespace Orbin::Input {

void NavigationContainer::SetZOrder(ZOrderDef preset) {
    if (preset != ZOrderDef::Custom) {
        CustomZOrder = static_cast<int>(preset);
    }
}

void NavigationContainer::Awake() {
    // New list lines under a root that is switched off must be switched off too.
    OnMessage("OnBindListInstanceAdded", [this](const std::any&) {
        if (navigationDisabled) {
            Refresh();
        }
    });
}

void NavigationContainer::OnEnable() {
    if (autoRegister) {
        SetActive(true);
    }
}

void NavigationContainer::OnDisable() {
    if (autoRegister) {
        SetActive(false);
    }
    if (forgetWhenHidden) {
        lastSelected.Reset();
    }
}

void NavigationContainer::SetActive(bool state) {
    NavigationManager* manager = NavigationManager::Instance();
    if (manager == nullptr) {
        return;
    }
    if (state) {
        manager->Register(*this);
    } else {
        manager->UnRegister(*this);
    }
}

void NavigationContainer::InsertFirstSelection(Engine::Object& object, int index) {
    index = std::clamp(index, 0, static_cast<int>(firstSelected.size()));
    firstSelected.insert(firstSelected.begin() + index, Engine::Ref<Engine::Object>(object));
}

Engine::Object* NavigationContainer::GetEntrySelection() {
    // A control switched off meanwhile is no place to return to: the observer would refuse it, and the focus would
    // be lost for good.
    auto usable = [](const Engine::Object& object) {
        auto selectable = object.GetComponent<Engine::Selectable>();
        return object.ActiveInHierarchy() && (!selectable || selectable->Interactable());
    };
    // Nor is the back button: pressed, it left the screen, and found again on the way back in it would take the
    // player straight out again at the next press.
    const bool leftByBack = backButton && lastSelected.Get() == &backButton->Owner();
    if (restoreLastSelected && lastSelected && !leftByBack) {
        SetEnableNavigation(true);  // its controls have their own flags back before they are judged
        if (usable(*lastSelected)) {
            Engine::Object* restored = lastSelected.Get();
            lastSelected.Reset();  // a restore happens once
            return restored;
        }
    }
    return GetFirstSelected();
}

Engine::Object* NavigationContainer::GetFirstSelected() {
    SetEnableNavigation(true);
    for (auto& candidate : firstSelected) {
        if (!candidate || !candidate->ActiveInHierarchy()) {
            continue;
        }
        if (auto list = candidate->GetComponent<NavigationList>()) {
            if (Engine::Selectable* first = list->TryGetFirstSelected()) {
                return &first->Owner();
            }
            continue;
        }
        auto selectable = candidate->GetComponent<Engine::Selectable>();
        if (!selectable || selectable->Interactable()) {
            return candidate.Get();
        }
    }
    return nullptr;
}

void NavigationContainer::UpdateLastSelected(Engine::Object* selected) {
    if (selected != nullptr) {
        lastSelected = Engine::Ref<Engine::Object>(*selected);
    }
}

Engine::Ref<Engine::Object> NavigationContainer::BackTarget() const {
    for (const ClosingPanel& closing : closesFirst) {
        if (closing.panel && closing.panel->ActiveInHierarchy()) {
            return closing.opener;
        }
    }
    return backButton ? Engine::Ref<Engine::Object>(backButton->Owner()) : Engine::Ref<Engine::Object>();
}

bool NavigationContainer::Back() {
    for (ClosingPanel& closing : closesFirst) {
        if (closing.panel && closing.panel->ActiveInHierarchy()) {
            closing.panel->SetActive(false);
            return true;
        }
    }
    if (!backButton) {
        return false;
    }
    if (backButton->IsActiveAndEnabled() && backButton->IsInteractable()) {
        backButton->OnSubmit();
    }
    return true;
}

void NavigationContainer::SetEnableNavigation(bool state) {
    if (state) {
        if (!navigationDisabled) {
            return;
        }
        navigationDisabled = false;
        for (auto& remembered : navOverrides) {
            if (remembered.Selectable) {
                remembered.Selectable->SetInteractable(remembered.Interactable);
            }
        }
        navOverrides.clear();
        return;
    }
    if (navigationDisabled) {
        return;
    }
    navigationDisabled = true;
    Refresh();
}

void NavigationContainer::Update() {
    if (navigationDisabled) {
        Refresh();
    }
}

void NavigationContainer::Refresh() {
    // Held off, not broken: a control that was on keeps its own colours, and whatever has the focus in front of it
    // (a popup and its dimming) darkens it. One that was off stays as it looked.
    for (auto& selectable : Owner().GetComponentsInChildren<Engine::Selectable>(false)) {
        if (!selectable || std::ranges::any_of(navOverrides, [&](const NavOverride& o) { return o.Selectable == selectable; })) {
            continue;
        }
        navOverrides.push_back({selectable, selectable->Interactable()});
        selectable->SetInteractable(false, !navOverrides.back().Interactable);
    }
    // The screen may switch a control on while it is held off (the drive button once the route is known): it gets
    // that flag back, and stays held off meanwhile.
    for (auto& remembered : navOverrides) {
        if (remembered.Selectable && remembered.Selectable->Interactable()) {
            remembered.Interactable = true;
            remembered.Selectable->SetInteractable(false, false);
        }
    }
}

void NavigationContainerFirstSelection::Awake() {
    auto container = Owner().GetComponentInParent<NavigationContainer>();
    if (!container) {
        return;
    }
    if (index < 0 || index > static_cast<int>(container->firstSelected.size())) {
        Engine::Log::Error("The first selection '{}' asks for place {} of {} in '{}'", Owner().Name(), index,
                           container->firstSelected.size(), container->Name());
        return;
    }
    container->InsertFirstSelection(Owner(), index);
}

}  // namespace Orbin::Input
