#pragma once

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The drive's screen, built under the drive state's object: the HUD along the edges (next stop and time at the top,
/// notices and satisfaction at the sides, speed and limit at the bottom, steering and pedals under the thumbs), the
/// bus buttons with their drawer, the ticket sale and the radial menu of bus functions.
void BuildDriveScreen(Engine::Object& stateRoot);

}  // namespace Taviq::Kelvor::Content
