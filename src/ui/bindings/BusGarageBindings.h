#pragma once

#include <optional>

#include <glm/vec4.hpp>

#include "app/states/StateBusGarage.h"
#include "career/BusManager.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/BindPrefab.h"
#include "framework/binding/ValueBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor {

class ExperienceManager;
class UnlockManager;

// The garage screen's bindings. They find the garage in the screen's data context and the bus of their tile in the
// tile's; a fleet tile finds any state with a bus selection, so that it serves every screen that picks buses.

/// A fleet tile: the first tap selects the bus (it rolls into the yard), a second makes it the active bus.
class BindButton_BusGarage_SelectBus final : public Bindings::BindSelectableButton {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsSelected() override;
    void OnSelect() override;
    void OnClick() override;

private:
    IHasBusSelection* owner = nullptr;  // a state, which outlives its screen
    Guid bus;
};

/// The tile's tint: `SelectedColor` while its bus is the one shown in the yard.
class BindImageColor_BusGarage_Selected final : public Bindings::BindImageColor {
public:
    glm::vec4 NormalColor{1.0f};
    glm::vec4 SelectedColor{1.0f};

protected:
    void BindData() override;
    void Bindings() override;
    glm::vec4 Color() override;

private:
    IHasBusSelection* owner = nullptr;  // a state, which outlives its screen
    Guid bus;
};

/// A catalogue model's thumbnail: the first tap rolls the model into the yard in its manufacturer's paint.
class BindButton_BusGarage_PreviewBus final : public Bindings::BindSelectableButton {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsSelected() override;
    void OnSelect() override;
    void OnClick() override {}

private:
    Engine::Ref<StateBusGarage> state;
    std::optional<BusData> bus;
};

/// Makes the selected bus the active one.
class BindButton_BusGarage_SetSelectedBusActive final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
};

class BindButton_BusGarage_SellSelectedlBus final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Opens the picker of `colorToCustomize`.
class BindButton_BusGarage_UserBeginCustomizeColor final : public Bindings::BindButton {
public:
    CustomisationColor colorToCustomize = CustomisationColor::Primary;

protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// A swatch of the open picker: paints the tile's colour of the company catalogue, or with `defaultColor` puts the
/// bus back in its manufacturer's paint. Its "Chosen" child shows while the swatch is what the bus wears now, so
/// that the picker opens on the bus's own colour.
class BindButton_BusGarage_UserCustomizeColor final : public Bindings::BindButton {
public:
    bool defaultColor = false;

    /// True when the swatch of catalogue colour `colour` (none for the manufacturer's paint) is what `look` wears
    /// for the colour `open`.
    [[nodiscard]] static bool IsWorn(const BusCustomization& look, CustomisationColor open, std::optional<glm::vec4> colour);

protected:
    void BindData() override;
    void Bindings() override;
    bool BindingUpdate() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
    int32_t colorId = -1;
};

/// Switches the garage's panel between the selected bus's paint and the rest of it.
class BindButton_BusGarage_ToggleModeCustomizeFleetBus final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Closes the open picker without painting.
class BindButton_BusGarage_CloseColorPicker final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Visible while the picker of `colorToCustomize` is open; with `None`, while no picker is.
class BindActive_BusGarage_CustomisationColorPopup final : public Bindings::BindActive {
public:
    CustomisationColor colorToCustomize = CustomisationColor::None;

protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Visible while the selection shows an owned bus (`invert`: a catalogue model).
class BindActive_BusGarage_IsFleetBus final : public Bindings::BindActive {
public:
    /// Shown in the garage's paint mode rather than outside it.
    bool ModeCustomizeFleetBusActive = false;

protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// The swatch of one colour of the tile's bus; white while it wears its manufacturer's paint.
class BindImageColor_FleetBus_CustomColor final : public Bindings::BindImageColor {
public:
    CustomisationColor colorToCustomize = CustomisationColor::Primary;

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    std::optional<FleetBus> bus;
};

/// Visible while the data context holds an owned bus, not a model of the catalogue.
class BindActive_FleetBus_IsValid final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override { return valid; }

private:
    bool valid = false;
};

/// Visible while the tile's bus wears its own colours rather than the manufacturer's paint.
class BindActive_FleetBus_OverrideColor final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<FleetBus> bus;
};

/// The panel of the selected bus or model. Selecting a second bus of one model makes a new panel; a new paint is
/// pushed into the panel there is.
class BindPrefab_BusGarage_Selection final : public Bindings::BindPrefabValueType<std::optional<BusData>> {
protected:
    void BindData() override;
    void Bindings() override;
    void OnPropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property) override;
    std::optional<BusData> Data() override;
    UpdateResponse NeedsUpdate(const std::optional<BusData>& oldValue, const std::optional<BusData>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<BusData>& data) override;

private:
    Engine::Ref<StateBusGarage> state;
    ExperienceManager* experience = nullptr;  // a service that outlives the screens
    FleetBus shown;
};

/// Visible while the selection holds a model (an owned bus or one of the catalogue).
class BindActive_BusGarage_PurchasedBus_Active final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Visible while the panel shows a catalogue model, not an owned bus, that the company may buy.
class BindActive_BusGarage_CanBuy final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<BusData> bus;
    std::optional<FleetBus> fleetBus;
    UnlockManager* unlocks = nullptr;  // a service that outlives the screens
};

/// Visible while the panel's model is unlocked: the tiles' own test.
using BindActive_BusGarage_IsUnlocked = BindActive_BusData_IsUnlocked;

/// Visible while the fleet has a bus to drive.
class BindActive_BusManager_HasActiveBus final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    BusManager* buses = nullptr;
};

/// The swatch of one colour of the tile's bus as a picture: `customColor` tinted with that colour while the bus
/// wears its own paint, `defaultColor` in white while it wears the manufacturer's.
class BindImage_FleetBus_CustomColor final : public Bindings::BindImage {
public:
    CustomisationColor colorToCustomize = CustomisationColor::Primary;
    std::optional<Engine::Sprite> defaultColor;
    std::optional<Engine::Sprite> customColor;

protected:
    void BindData() override;
    std::optional<Engine::Sprite> Sprite() override;
    std::optional<glm::vec4> Color() override;

private:
    std::optional<FleetBus> bus;
};

/// One copy of its template for the model in the yard, with the model's `BusData`; none while the yard is empty.
class BindPrefab_BusManager_PreviewBus final : public Bindings::BindPrefabValueType<std::optional<BusData>> {
protected:
    void BindData() override;
    void Bindings() override;
    std::optional<BusData> Data() override;
    UpdateResponse NeedsUpdate(const std::optional<BusData>& oldValue, const std::optional<BusData>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<BusData>& data) override;

private:
    Engine::Ref<StateBusGarage> state;
};

/// Leaves the garage for `targetState`; the garage's name for the menus' switch button.
using BindButton_BusGarage_Back = BindButton_SwitchGameState;

}  // namespace Taviq::Kelvor
