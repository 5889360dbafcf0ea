#pragma once

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The route's end, built under the route-end state's object: the stars revealed one after another, the driver's and
/// the company's experience with their bars, the figures of the drive and the way back to the main menu.
void BuildRouteEndScreen(Engine::Object& stateRoot);

}  // namespace Taviq::Kelvor::Content
