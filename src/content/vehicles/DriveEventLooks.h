#pragma once

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The markers that float over whatever a drive event is about: the car in the stop, the passenger in the door,
/// the one who missed the stop and the one asleep.
void RegisterDriveEventMarkers();
/// The bus's side of the drive events: where each marker appears and the splash surface behind the windscreen.
/// `front` and `roof` are the bus's front and top in its own frame (m); `eye` is where the driver looks from.
void AddDriveEventEffects(Engine::Object& bus, float front, float roof, const Engine::Object* eye);
/// The insect splash on the drive screen, seen from behind the bus: a small view of the glass at the side, hidden
/// until it hits.
void AddHudSplash(Engine::Object& screen);

}  // namespace Taviq::Kelvor::Content
