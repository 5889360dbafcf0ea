#pragma once

namespace Engine {
class Template;
}

namespace Taviq::Kelvor::Content {

/// The scene of the city map, for the main menu and the route selection: add "Map" to a state's `scenes`.
///
/// It holds the town plan seen from above by the main camera (orthographic, on the layer "MapUI"), one icon per stop
/// group, and the route lines. A screen over it takes from the loaded scenes the `RoutePathCreator` (await its
/// `Init` once while preparing; then `SetPathActive(route.RouteID)` or `SetNoPathActive()`) and the
/// `RoadNetworkUICameraController` (`FocusOnPoint(creator.GetCenterOfRoute(route.RouteID))` to fly to a route).
/// The camera reads touches and the mouse wheel; keep the map's part of the screen free of panels that block taps.
void RegisterMapScene();

/// The map's stop-group marker: its icon by the group's state and its name label.
[[nodiscard]] const Engine::Template& StopGroupMarker();

}  // namespace Taviq::Kelvor::Content
