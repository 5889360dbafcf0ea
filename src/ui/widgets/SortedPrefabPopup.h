#pragma once

#include <optional>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/Instantiator.h"
#include "ui/PopupOrchestrator.h"

namespace Taviq::Kelvor {

/// A full-screen card for the item a manager holds now (a tutorial step, a mission, a revealed reward), shown as
/// soon as there is one. The copy of its template is made under the binding's object, holds the item in its data
/// context, and goes when the item goes or changes. With no item nothing is shown.
class BindItemPrefab : public Bindings::BindBase {
public:
    Bindings::IInstantiator* instantiator = &proxy;

    [[nodiscard]] Engine::Object* Instance() const { return instance.Get(); }

protected:
    BindItemPrefab() : BindBase(UpdatePass::Content) {}

    /// The identity of the manager's item now (another item gives another text), or none.
    [[nodiscard]] virtual std::optional<std::string> SortedKey() = 0;
    /// The template for the present item; none shows nothing.
    [[nodiscard]] virtual const Engine::Template* Prefab() = 0;
    /// Puts the present item into the copy's data context.
    virtual void InitInstance(Engine::Object& copy) = 0;
    /// Whether the item may be shown now: whenever there is one.
    [[nodiscard]] virtual bool CanShow() { return SortedKey().has_value(); }

    bool BindingUpdate() override;
    void OnDestroy() override;
    void DestroyInstance();

private:
    Bindings::IstantiatorProxy proxy;
    Engine::Ref<Engine::Object> instance;
    std::optional<std::string> instanceKey;
};

/// The same card, shown only when the popup orchestrator gives it its turn, so that no two such popups are open
/// together.
class BindSortedPrefabPopup : public BindItemPrefab, public IPriorityPopup {
public:
    Engine::Object* ShowCallback() override;
    void HideCallback() override;

protected:
    BindSortedPrefabPopup() = default;

    /// Whether the item may be shown now; asks for a turn the first time.
    [[nodiscard]] bool CanShow() override;

    void Bindings() override;

    PopupOrchestrator* popupOrchestrator = nullptr;  // services outlive the screens

private:
    bool canShow = false;
    bool popupQueued = false;
};

}  // namespace Taviq::Kelvor
