/*
 * Connects the garage screen's widgets to the garage state: tiles, buttons, swatches and panels
 * look up their state and their bus in the data context, then read the state's bus selection to
 * decide what to show. Taps travel the other way, as calls on the state or on its BusSelection,
 * and the state's change notices bring the widgets up to date again. BindData runs the lookups
 * that the later callbacks depend on, so those callbacks test for a missing state, selection or
 * bus first. Selection panels go one step further and assign the chosen bus and model to their own
 * copy, where bindings inside it find them.
 */
#include "ui/bindings/BusGarageBindings.h"

#include "app/common/AsyncHelper.h"
#include "career/ExperienceManager.h"
#include "career/UnlockManager.h"
#include "framework/binding/AssetResolver.h"
#include "framework/binding/DataContext.h"
#include "ui/bindings/CompanyLook.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

// Yields an empty Ref when no garage is found above the binding, which is why the callbacks test
// `state` before using it.
Engine::Ref<StateBusGarage> GarageOf(const Engine::Component& binding) {
    auto context = DataContext::FindDataContext<StateBusGarage>(binding.Owner());
    return context ? Engine::Ref<StateBusGarage>(*context->Value().As<StateBusGarage>()) : Engine::Ref<StateBusGarage>();
}

}  // namespace

// Looks for the interface rather than the garage itself, so the tile works under any state that
// offers a selection. A tile without a fleet bus keeps an empty Guid, which IsSelected treats as
// no match.
void BindButton_BusGarage_SelectBus::BindData() {
    auto context = DataContext::FindDataContext<IHasBusSelection>(Owner());
    owner = context ? context->Value().As<IHasBusSelection>() : nullptr;
    auto found = FleetBusOf(*this);
    bus = found ? found->Guid : Guid();
}
void BindButton_BusGarage_SelectBus::Bindings() {
    BindSelectableButton::Bindings();
    // IHasBusSelection is a separate interface from the change notifier, so the cast crosses to
    // the other base of the same state object. A null owner stays null through the cast.
    BindAndEvaluate(dynamic_cast<Application::INotifyPropertyChanged*>(owner));
}
bool BindButton_BusGarage_SelectBus::IsSelected() {
    BusSelection* selection = owner != nullptr ? owner->GetBusSelection() : nullptr;
    // The IsEmpty test comes first because two empty Guids would compare equal: a tile without a
    // bus would otherwise light up whenever the selection has no owned bus.
    return selection != nullptr && !bus.IsEmpty() && selection->SelectedFleetBus().Guid == bus;
}
void BindButton_BusGarage_SelectBus::OnSelect() {
    if (BusSelection* selection = owner != nullptr ? owner->GetBusSelection() : nullptr) {
        selection->UserSelectBus(bus);
    }
}
// Acts on whatever the selection holds, not on this tile's `bus`, and so relies on OnSelect having
// selected the tile's bus beforehand.
void BindButton_BusGarage_SelectBus::OnClick() {
    if (BusSelection* selection = owner != nullptr ? owner->GetBusSelection() : nullptr) {
        selection->UserSetSelectedBusActive();
    }
}

void BindImageColor_BusGarage_Selected::BindData() {
    auto context = DataContext::FindDataContext<IHasBusSelection>(Owner());
    owner = context ? context->Value().As<IHasBusSelection>() : nullptr;
    auto found = FleetBusOf(*this);
    bus = found ? found->Guid : Guid();
}
void BindImageColor_BusGarage_Selected::Bindings() {
    BindImageColor::Bindings();
    BindAndEvaluate(dynamic_cast<Application::INotifyPropertyChanged*>(owner));
}
// Uses the same test as the fleet tile's IsSelected, so tint and selected state agree. A missing
// owner, a missing selection or an empty Guid gives NormalColor.
glm::vec4 BindImageColor_BusGarage_Selected::Color() {
    BusSelection* selection = owner != nullptr ? owner->GetBusSelection() : nullptr;
    return selection != nullptr && !bus.IsEmpty() && selection->SelectedFleetBus().Guid == bus ? SelectedColor : NormalColor;
}

void BindButton_BusGarage_PreviewBus::BindData() {
    state = GarageOf(*this);
    bus = BusDataOf(*this);
}
void BindButton_BusGarage_PreviewBus::Bindings() {
    BindSelectableButton::Bindings();
    BindAndEvaluate(state.Get());
}
// An owned bus also has a model, so matching busID is not enough. The selected Guid must be empty
// as well: with an owned bus of this same model selected, the catalogue thumbnail stays
// unselected.
bool BindButton_BusGarage_PreviewBus::IsSelected() {
    BusSelection* selection = state ? state->GetBusSelection() : nullptr;
    return selection != nullptr && bus && selection->SelectedBusGuid().IsEmpty() && selection->SelectedBusData() &&
           selection->SelectedBusData()->busID == bus->busID;
}
// The click handler cannot wait for the preview to finish, so the result is discarded here and a
// failure goes to the helper's log.
void BindButton_BusGarage_PreviewBus::OnSelect() {
    if (state && bus) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserSetPreviewBus(*bus));
    }
}

void BindButton_BusGarage_SetSelectedBusActive::BindData() { state = GarageOf(*this); }
void BindButton_BusGarage_SetSelectedBusActive::OnClick() {
    if (state && state->GetBusSelection() != nullptr) {
        state->GetBusSelection()->UserSetSelectedBusActive();
    }
}

void BindButton_BusGarage_SellSelectedlBus::BindData() { state = GarageOf(*this); }
void BindButton_BusGarage_SellSelectedlBus::OnClick() {
    if (state) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserSellBus());
    }
}

void BindButton_BusGarage_UserBeginCustomizeColor::BindData() { state = GarageOf(*this); }
void BindButton_BusGarage_UserBeginCustomizeColor::OnClick() {
    if (state) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserBeginCustomizeColor(colorToCustomize));
    }
}

// A default swatch needs no colour id and skips the lookup. Any other takes the int32_t of its
// tile's context, or -1 when there is none.
void BindButton_BusGarage_UserCustomizeColor::BindData() {
    state = GarageOf(*this);
    if (!defaultColor) {
        auto context = DataContext::FindDataContext<int32_t>(Owner());
        auto* id = context ? context->Value().As<int32_t>() : nullptr;
        colorId = id != nullptr ? *id : -1;
    }
}
void BindButton_BusGarage_UserCustomizeColor::Bindings() {
    BindButton::Bindings();
    BindAndEvaluate(state.Get());  // a picker opening, a colour applied
}
// OverrideColor decides before the colours do. With it off, the manufacturer's swatch is the worn
// one, and a catalogue swatch is not, even if it equals the stored PrimaryColor. With it on and
// `open` Secondary, the swatch is compared with SecondaryColor alone.
bool BindButton_BusGarage_UserCustomizeColor::IsWorn(const BusCustomization& look, CustomisationColor open,
                                                     std::optional<glm::vec4> colour) {
    if (open == CustomisationColor::None) {
        return false;
    }
    if (!colour) {
        return !look.OverrideColor;
    }
    const SerializableColor& worn = open == CustomisationColor::Primary ? look.PrimaryColor : look.SecondaryColor;
    return look.OverrideColor && SameColour(worn.ToColor(), *colour);
}
// The mark is refreshed before the base update, whose result is passed on unchanged. A swatch
// without a "Chosen" child skips this step.
bool BindButton_BusGarage_UserCustomizeColor::BindingUpdate() {
    if (auto mark = Owner().FindChild("Chosen")) {
        BusSelection* selection = state ? state->GetBusSelection() : nullptr;
        std::optional<glm::vec4> colour;
        if (!defaultColor) {
            colour = Bindings::AssetResolverProxy::Instance().GetCompanyColor(colorId);
        }
        // The order of the tests matters: a non-null selection proves that `state` is set, so
        // `state` may be dereferenced in the IsWorn arguments. An invalid fleet bus, such as when
        // a catalogue model is previewed, hides the mark.
        mark->SetActive(selection != nullptr && selection->SelectedFleetBus().IsValid() &&
                        IsWorn(selection->SelectedFleetBus().Customization, state->CustomisationColorPopup(), colour));
    }
    return BindButton::BindingUpdate();
}
// The default swatch sends -1 in place of a catalogue id, whatever `colorId` holds.
void BindButton_BusGarage_UserCustomizeColor::OnClick() {
    if (state) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserCustomizeColor(defaultColor ? -1 : colorId));
    }
}

void BindButton_BusGarage_ToggleModeCustomizeFleetBus::BindData() { state = GarageOf(*this); }
void BindButton_BusGarage_ToggleModeCustomizeFleetBus::OnClick() {
    if (state) {
        state->UserToggleModeCustomizeFleetBus();
    }
}

void BindButton_BusGarage_CloseColorPicker::BindData() { state = GarageOf(*this); }
void BindButton_BusGarage_CloseColorPicker::OnClick() {
    if (state) {
        state->UserCloseColorPicker();
    }
}

void BindActive_BusGarage_CustomisationColorPopup::BindData() { state = GarageOf(*this); }
void BindActive_BusGarage_CustomisationColorPopup::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
// Without a state this is hidden even for `None`, although no picker can be open then.
bool BindActive_BusGarage_CustomisationColorPopup::IsVisible() { return state && state->CustomisationColorPopup() == colorToCustomize; }

void BindActive_BusGarage_IsFleetBus::BindData() { state = GarageOf(*this); }
void BindActive_BusGarage_IsFleetBus::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
// Two conditions must hold together: the selection has a valid owned bus, and the garage's paint
// mode equals this binding's flag. With the flag false, the object shows for an owned bus outside
// paint mode and hides once the mode is switched on.
bool BindActive_BusGarage_IsFleetBus::IsVisible() {
    return state && state->GetBusSelection() != nullptr && state->GetBusSelection()->SelectedFleetBus().IsValid() &&
           state->ModeCustomizeFleetBusActive() == ModeCustomizeFleetBusActive;
}

void BindImageColor_FleetBus_CustomColor::BindData() { bus = FleetBusOf(*this); }
// `None` is turned away along with unpainted buses, so the choice below has just Primary and
// Secondary left to tell apart.
glm::vec4 BindImageColor_FleetBus_CustomColor::Color() {
    if (!bus || !bus->IsValid() || !bus->Customization.OverrideColor || colorToCustomize == CustomisationColor::None) {
        return DefaultColor;
    }
    const SerializableColor& colour =
        colorToCustomize == CustomisationColor::Secondary ? bus->Customization.SecondaryColor : bus->Customization.PrimaryColor;
    return {colour.R, colour.G, colour.B, colour.A};
}

// Validity is worked out here once and kept; IsVisible merely returns it, so the answer changes
// when BindData runs again.
void BindActive_FleetBus_IsValid::BindData() {
    auto bus = FleetBusOf(*this);
    valid = bus && bus->IsValid();
}

void BindActive_FleetBus_OverrideColor::BindData() { bus = FleetBusOf(*this); }
bool BindActive_FleetBus_OverrideColor::IsVisible() { return bus && bus->IsValid() && bus->Customization.OverrideColor; }

void BindPrefab_BusGarage_Selection::BindData() { state = GarageOf(*this); }
void BindPrefab_BusGarage_Selection::Bindings() {
    BindPrefabValueType::Bindings();
    BindAndEvaluate(state.Get());
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
// A "FleetBus" notice is kept from the base class, so it does not go through Data and NeedsUpdate;
// other properties take that usual route.
void BindPrefab_BusGarage_Selection::OnPropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property) {
    if (property != "FleetBus") {
        BindPrefabValueType::OnPropertyChanged(sender, property);
        return;
    }
    // A new paint: the panel stays, and what stands in it reads the bus again.
    if (state && state->GetBusSelection() != nullptr && Instance() != nullptr && !(state->GetBusSelection()->SelectedFleetBus() == shown)) {
        DataContext::AssignData(*Instance(), Engine::DataValue::Copy(state->GetBusSelection()->SelectedFleetBus()));
        // Assigning the data comes first, since the forced update makes the bindings in the panel
        // read it.
        BindBase::ForceUpdate(*Instance());
    }
}
std::optional<BusData> BindPrefab_BusGarage_Selection::Data() {
    return state && state->GetBusSelection() != nullptr ? state->GetBusSelection()->SelectedBusData() : std::nullopt;
}
// Compares Guid as well as model. With bus A shown and bus B of the same model picked, busID
// matches but the Guids differ, so the result is NewData and the panel is rebuilt. A missing
// instance also counts as new.
BindPrefab_BusGarage_Selection::UpdateResponse BindPrefab_BusGarage_Selection::NeedsUpdate(const std::optional<BusData>& oldValue,
                                                                                           const std::optional<BusData>& newValue) {
    if (!newValue) {
        return UpdateResponse::InvalidData;
    }
    const Guid selected = state && state->GetBusSelection() != nullptr ? state->GetBusSelection()->SelectedFleetBus().Guid : Guid();
    const bool same = oldValue && oldValue->busID == newValue->busID && selected == shown.Guid && Instance() != nullptr;
    return same ? UpdateResponse::SameData : UpdateResponse::NewData;
}
// Assigns up to three values of different types to one copy, so that bindings inside can each ask
// for the type they need. `shown` must be set here, because NeedsUpdate compares the next
// selection's Guid with it. Experience is added when the service has been found and there is a
// model.
void BindPrefab_BusGarage_Selection::InitInstance(Engine::Object& copy, const std::optional<BusData>& data) {
    DataContext::AssignData(copy, Engine::DataValue::Copy(data.value_or(BusData{})));
    shown = state && state->GetBusSelection() != nullptr ? state->GetBusSelection()->SelectedFleetBus() : FleetBus::Empty();
    DataContext::AssignData(copy, Engine::DataValue::Copy(shown));
    if (experience != nullptr && data) {
        DataContext::AssignData(copy, Engine::DataValue::Copy(experience->GetBusExperienceInfo(data->busID)));
    }
}

void BindActive_BusGarage_PurchasedBus_Active::BindData() { state = GarageOf(*this); }
void BindActive_BusGarage_PurchasedBus_Active::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
// A model with BusID::None counts as no selection, just like missing data.
bool BindActive_BusGarage_PurchasedBus_Active::IsVisible() {
    BusSelection* selection = state ? state->GetBusSelection() : nullptr;
    return selection != nullptr && selection->SelectedBusData() && selection->SelectedBusData()->busID != BusID::None;
}

void BindActive_BusGarage_CanBuy::BindData() {
    bus = BusDataOf(*this);
    fleetBus = FleetBusOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
// A catalogue model may arrive with no FleetBus in the context or with an invalid one, as the
// selection panel assigns FleetBus::Empty() when it has no selection; both pass as not owned.
// Until the unlock service is known the object stays hidden.
bool BindActive_BusGarage_CanBuy::IsVisible() {
    return bus && !(fleetBus && fleetBus->IsValid()) && unlocks != nullptr && unlocks->IsUnlocked(bus->busID);
}

void BindActive_BusManager_HasActiveBus::BindData() {
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
bool BindActive_BusManager_HasActiveBus::IsVisible() { return buses != nullptr && buses->HasActiveBus(); }

void BindImage_FleetBus_CustomColor::BindData() { bus = FleetBusOf(*this); }
std::optional<Engine::Sprite> BindImage_FleetBus_CustomColor::Sprite() {
    return bus && bus->IsValid() && bus->Customization.OverrideColor ? customColor : defaultColor;
}
// White leaves the sprite's own colours as they are. With `None` the tint is white even on a
// repainted bus, while Sprite still picks `customColor` for it.
std::optional<glm::vec4> BindImage_FleetBus_CustomColor::Color() {
    if (!bus || !bus->IsValid() || !bus->Customization.OverrideColor || colorToCustomize == CustomisationColor::None) {
        return glm::vec4(1.0f);
    }
    return SerializableColor::ToColor(colorToCustomize == CustomisationColor::Secondary ? bus->Customization.SecondaryColor
                                                                                        : bus->Customization.PrimaryColor);
}

void BindPrefab_BusManager_PreviewBus::BindData() { state = GarageOf(*this); }
void BindPrefab_BusManager_PreviewBus::Bindings() {
    BindPrefabValueType::Bindings();
    BindAndEvaluate(state.Get());
}
std::optional<BusData> BindPrefab_BusManager_PreviewBus::Data() {
    return state && state->GetBusSelection() != nullptr ? state->GetBusSelection()->SelectedBusData() : std::nullopt;
}
// Compares the model alone, unlike the selection panel: moving between two owned buses of one
// model keeps the existing copy, which carries nothing but BusData.
BindPrefab_BusManager_PreviewBus::UpdateResponse BindPrefab_BusManager_PreviewBus::NeedsUpdate(const std::optional<BusData>& oldValue,
                                                                                               const std::optional<BusData>& newValue) {
    if (!newValue) {
        return UpdateResponse::InvalidData;
    }
    return oldValue && oldValue->busID == newValue->busID && Instance() != nullptr ? UpdateResponse::SameData : UpdateResponse::NewData;
}
void BindPrefab_BusManager_PreviewBus::InitInstance(Engine::Object& copy, const std::optional<BusData>& data) {
    DataContext::AssignData(copy, Engine::DataValue::Copy(data.value_or(BusData{})));
}

}  // namespace Taviq::Kelvor
