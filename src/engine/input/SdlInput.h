#pragma once

union SDL_Event;

namespace Engine {

/// Opens SDL's gamepad and sensor support. Pads already plugged in arrive as events, like those plugged in later.
/// SDL itself is started by the host; returns false when the subsystems cannot start (input then comes from the
/// keyboard, mouse and touch alone).
bool StartSdlInput();
/// Closes the pads and the sensor.
void StopSdlInput();

/// Turns one SDL event into device events for the current input system. The host calls it for every event it
/// polls; returns true when the event was input.
bool HandleSdlEvent(const SDL_Event& event);

}  // namespace Engine
