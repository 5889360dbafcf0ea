#pragma once

#include <optional>

#include <glm/vec4.hpp>

#include "app/states/StateRouteSelection.h"
#include "career/BusManager.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/BindList.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "routes/RouteData.h"
#include "ui/bindings/ButtonPromptBindings.h"

namespace Taviq::Kelvor {

class GameProgressionTracker;
class MissionManager;
struct ObjectiveData;
class RouteManager;
class UnlockManager;

/// What the route screen's bindings read: the state from the screen's data context, the district or route of the
/// list entry they sit in, and the published managers. Each binding asks only for what it uses.
struct RouteSelectionSources {
    Engine::Ref<StateRouteSelection> state;
    std::optional<District> district;
    std::optional<Route> route;
    RouteManager* routes = nullptr;
    UnlockManager* unlocks = nullptr;
    GameProgressionTracker* tracker = nullptr;
    BusManager* buses = nullptr;
    MissionManager* missions = nullptr;

    void FetchState(const Engine::Component& binding);
    void FetchEntry(const Engine::Component& binding, bool wantDistrict, bool wantRoute);
    /// The best rank driven on the route, 0 to 5; 0 when never rated.
    [[nodiscard]] int Rating(const Route& entry) const;
    /// What an open requirement asks, in the player's words.
    [[nodiscard]] std::string RequirementText(const ObjectiveData& objective) const;
};

// The player's operations.

/// A second tap on a route: buys it when it is not owned, then makes an owned route the active one.
Engine::Task<> BuyOrActivateRoute(Engine::Ref<StateRouteSelection> state, RouteManager* routes, Route route);

/// A route entry's input hints: its select hint reads `buttonPromptTextBuy` while the route is open and not yet
/// bought, and keeps its usual label otherwise.
class BindButtonPromptTextOverride_BuyRoute final : public BindButtonPromptTextOverride {
public:
    std::string buttonPromptTextBuy = "ui_route_buy";  ///< a label key

    [[nodiscard]] std::optional<std::string> ButtonPromptText() const override;

protected:
    void BindData() override;
    void Bindings() override;

private:
    RouteSelectionSources sources;
};

/// A district entry gaining (or losing) the selection selects its district.
class BindSelectable_RouteSelection_SelectedDistrict final : public Taviq::Bindings::BindSelectable {
protected:
    void BindData() override;
    void Bindings() override;
    void OnSelectionChange(bool selected) override;

private:
    RouteSelectionSources sources;
};

/// A district's expand button folds or unfolds its route list.
class BindButton_RouteSelection_ExpandedDistrict final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void Bindings() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

/// A route entry: the first tap selects it and draws it; a second buys it, or makes an owned route the active one.
class BindButton_RouteSelection_SelectOrBuyRoute final : public Taviq::Bindings::BindSelectableButton {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsSelected() override;
    void OnClick() override;
    void OnSelect() override;

private:
    RouteSelectionSources sources;
};

/// Shows the entry's route on the map.
class BindButton_RouteSelection_UpdateRouteOnMap final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

/// The selected route's buy button: buys the route, which makes it the active one.
class BindButton_RouteSelection_BuyRoute final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

/// A fixed text of the string tables, by its key.
class BindText_RouteSelection_Key final : public Taviq::Bindings::BindTMPTextLocalized {
public:
    std::string key;

protected:
    void BindData() override {}
    [[nodiscard]] std::string LocalizedKey() override { return key; }
};

/// The district's requirements that are still open, one line each; empty once it is unlocked.
class BindText_RouteSelection_District_UnlockRequirements final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

class BindButton_RouteSelection_SetActiveRoute final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

class BindButton_RouteSelection_DriveRoute final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

/// On the route list it opens `page` to pick a bus; on `page` it confirms the picked bus.
class BindButton_RouteSelection_AssignNPCBus final : public Taviq::Bindings::BindButton {
public:
    StateRouteSelection::SubNavigationPage page = StateRouteSelection::SubNavigationPage::Fleet;

protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

class BindButton_RouteSelection_UnassignNpcBus final : public Taviq::Bindings::BindButton {
public:
    StateRouteSelection::SubNavigationPage page = StateRouteSelection::SubNavigationPage::AssignedBuses;

protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

/// From a bus page back to the route list, from the route list out of the screen.
class BindButton_RouteSelection_Back final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
};

// What the screen shows.

/// Visible while the entry's district is the selected one, and while no district is selected.
class BindActive_District_IsSelected final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

class BindActive_District_IsExpanded final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

class BindActive_District_IsUnlocked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// Visible while the entry's district, or a route of it, is new to the player.
class BindActive_District_IsMarked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// Visible while the entry's district is the selected one and still locked, so that what opens it shows then.
class BindActive_RouteSelection_District_SelectedAndLocked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// The same for the district `district` outside the lists (its name on the map): the route screen is found through
/// the published states. Each evaluation switches the target off and on again (or on and off), so that whatever the
/// target does when it is shown runs anew; it plays no show or hide animation.
class BindActive_SpecificDistrict_IsSelectedAndLocked final : public Taviq::Bindings::BindActive {
public:
    DistrictID district = DistrictID::Meadowside;

protected:
    void BindData() override {}
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;
    bool BindingUpdate() override;

private:
    RouteSelectionSources sources;
    StateRouteSelection* bound = nullptr;
};

/// Visible while `page` is shown.
class BindActive_RouteSelection_SubNavigation final : public Taviq::Bindings::BindActive {
public:
    StateRouteSelection::SubNavigationPage page = StateRouteSelection::SubNavigationPage::Routes;

protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// Visible while a route is selected (`invert`: while none is).
class BindActive_RouteSelection_HasSelectedRoute final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// The panel of the selected route; with `onlyPurchase` only while the route is owned.
class BindPrefab_RouteSelection_SelectedRoute final : public Taviq::Bindings::BindPrefabValueType<std::optional<Route>> {
public:
    bool onlyPurchase = false;

protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::optional<Route> Data() override;
    [[nodiscard]] UpdateResponse NeedsUpdate(const std::optional<Route>& oldValue, const std::optional<Route>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<Route>& data) override;

private:
    RouteSelectionSources sources;
};

/// The panel of the selected district while it is unlocked; with `districtOnly` none while a route is selected.
class BindPrefab_RouteSelection_SelectedDistrict final : public Taviq::Bindings::BindPrefabValueType<std::optional<District>> {
public:
    bool districtOnly = true;

protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::optional<District> Data() override;
    [[nodiscard]] UpdateResponse NeedsUpdate(const std::optional<District>& oldValue, const std::optional<District>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<District>& data) override;

private:
    RouteSelectionSources sources;
};

class BindTMPText_RouteSelection_SelectedRouteName final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// What to do on the fleet page: pick a bus, or, while the selected route has no rating yet, drive it first, since
/// the assignment would be refused only after a bus is picked.
class BindText_RouteSelection_PickBusHint final : public Taviq::Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::string LocalizedKey() override;

private:
    RouteSelectionSources sources;
};

/// Puts the focus on `target` when the entry's route is the selected one as the entry is shown, so that coming
/// back to the list with a pad or keys finds the route where it was left.
class BindSelected_RouteSelection_SelectedRoute final : public Taviq::Bindings::BindBase {
public:
    Engine::Ref<Engine::Object> target;  ///< the entry's selectable control; its own object when not set

    BindSelected_RouteSelection_SelectedRoute() : BindBase(UpdatePass::Content) {}

protected:
    void BindData() override;
    bool BindingUpdate() override;

private:
    RouteSelectionSources sources;
};

/// The entry route's line number; "00" without one.
class BindText_RouteSelection_Route_Number final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

class BindText_RouteSelection_Route_Tag final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// Star `starPosition` (from 1) of a route's best rank: `color1` when reached, `color2` when not or without a route.
/// The stars are glyphs of the icon font, so the colour is the text's.
class RatingStarBinding : public Taviq::Bindings::BindTMPTextColor {
public:
    glm::vec4 color1{1.0f, 0.761f, 0.2f, 1.0f};
    glm::vec4 color2{1.0f, 1.0f, 1.0f, 0.25f};
    int starPosition = 1;

protected:
    [[nodiscard]] virtual std::optional<Route> RatedRoute() const = 0;
    [[nodiscard]] glm::vec4 Color() override;
    RouteSelectionSources sources;
};

/// The star of the entry route.
class BindColor_Route_RatingStars final : public RatingStarBinding {
protected:
    void BindData() override;
    [[nodiscard]] std::optional<Route> RatedRoute() const override { return sources.route; }
};

/// The star of the active route, unless it is a hidden one.
class BindColor_SelectedRoute_RatingStars final : public RatingStarBinding {
protected:
    void BindData() override;
    [[nodiscard]] std::optional<Route> RatedRoute() const override;
};

/// The entry route's tint: `ActiveColor` while it is the active route.
class BindImageColor_RouteManager_ActiveRoute final : public Taviq::Bindings::BindImageColor {
public:
    glm::vec4 NormalColor{1.0f};
    glm::vec4 ActiveColor = StateRouteSelection::DefaultActiveRouteColor;

protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] glm::vec4 Color() override;

private:
    RouteSelectionSources sources;
};

// The bus pages.

/// The fleet, one tile per bus in fleet order; the tiles get the `FleetBus`.
class BindList_RouteSelection_FleetBuses final : public Taviq::Bindings::BindList<Guid> {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::vector<Guid> List() override;
    void InitInstance(Engine::Object& instance, const Guid& item) override;

private:
    RouteSelectionSources sources;
};

/// The buses on the selected route, in fleet order; empty while no route is selected.
class BindList_RouteManager_AssignedFleetBuses final : public Taviq::Bindings::BindList<Guid> {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::vector<Guid> List() override;
    void InitInstance(Engine::Object& instance, const Guid& item) override;

private:
    RouteSelectionSources sources;
};

/// A bus tile: tapping it picks the bus in the screen's bus selection.
class BindButton_RouteSelection_PickBus final : public Taviq::Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    RouteSelectionSources sources;
    Guid bus;
};

/// Visible while the tile's bus is the picked one.
class BindActive_RouteSelection_BusPicked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
    Guid bus;
};

/// The name of the route the tile's bus serves, or "ui_bus_notassigned".
class BindText_RouteManager_AssignedBus final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
    Guid bus;
};

}  // namespace Taviq::Kelvor
