/*
 * Translates SDL events into the engine's device events and queues them on the current
 * InputSystem, which applies them later in its own update. StartSdlInput brings up SDL's
 * controller and sensor subsystems, HandleSdlEvent then takes SDL events one at a time, and
 * StopSdlInput closes what was opened. Pads and the accelerometer must be open for SDL to report
 * them, so their handles are held in one shared record that the pad, tilt, start and stop code all
 * use. Positions leave here in drawable pixels with y counted from the bottom, whereas SDL counts
 * from the top.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace Engine {
namespace {

/// The pads and the sensor that SDL has opened for us.
struct SdlDevices {
    // Keyed by SDL's instance id, which button, axis and removal events carry too; the device
    // index in an added event is a different number.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // The one accelerometer in use, or null when there is none or it could not be opened.
    SDL_Sensor* tilt = nullptr;
    // True between a successful StartSdlInput and StopSdlInput, so that each subsystem start is
    // matched by one quit.
    bool started = false;

    SdlDevices() = default;
    // A copy would hold the same handles, and both destructors would close them.
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;
    ~SdlDevices() { Close(); }

    /// After SDL has shut down its handles are gone already.
    void Close() {
        // The subsystem is asked for here because Close also runs from the destructor, possibly
        // after SDL has quit; closing a handle then would touch freed memory. The map is emptied
        // either way, so a second Close does nothing.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
            for (auto& [id, pad] : pads) {
                SDL_GameControllerClose(pad);
            }
        }
        pads.clear();
        if (tilt && SDL_WasInit(SDL_INIT_SENSOR) != 0) {
            SDL_SensorClose(tilt);
        }
        tilt = nullptr;
    }
};

Global<SdlDevices> sdl;

// Maps a physical key to the control name used in the keyboard layout, or null for a key without
// one. Scancodes name positions, so a binding stays on the same key whatever keyboard language is
// set. The names are string literals, so the returned pointer stays valid for the whole run.
const char* KeyName(SDL_Scancode code) {
    // Built by the lambda on the first call and constant from then on.
    static const std::map<SDL_Scancode, const char*> names = [] {
        std::map<SDL_Scancode, const char*> table{{SDL_SCANCODE_SPACE, "space"},
                                                  {SDL_SCANCODE_RETURN, "enter"},
                                                  {SDL_SCANCODE_ESCAPE, "escape"},
                                                  {SDL_SCANCODE_TAB, "tab"},
                                                  {SDL_SCANCODE_BACKSPACE, "backspace"},
                                                  {SDL_SCANCODE_LEFT, "leftArrow"},
                                                  {SDL_SCANCODE_RIGHT, "rightArrow"},
                                                  {SDL_SCANCODE_UP, "upArrow"},
                                                  {SDL_SCANCODE_DOWN, "downArrow"},
                                                  {SDL_SCANCODE_HOME, "home"},
                                                  {SDL_SCANCODE_END, "end"},
                                                  {SDL_SCANCODE_DELETE, "delete"},
                                                  {SDL_SCANCODE_INSERT, "insert"},
                                                  {SDL_SCANCODE_PAGEUP, "pageUp"},
                                                  {SDL_SCANCODE_PAGEDOWN, "pageDown"},
                                                  {SDL_SCANCODE_LSHIFT, "leftShift"},
                                                  {SDL_SCANCODE_RSHIFT, "rightShift"},
                                                  {SDL_SCANCODE_LCTRL, "leftCtrl"},
                                                  {SDL_SCANCODE_RCTRL, "rightCtrl"},
                                                  {SDL_SCANCODE_LALT, "leftAlt"},
                                                  {SDL_SCANCODE_RALT, "rightAlt"},
                                                  {SDL_SCANCODE_MINUS, "minus"},
                                                  {SDL_SCANCODE_EQUALS, "equals"},
                                                  {SDL_SCANCODE_COMMA, "comma"},
                                                  {SDL_SCANCODE_PERIOD, "period"},
                                                  {SDL_SCANCODE_SLASH, "slash"},
                                                  {SDL_SCANCODE_BACKSLASH, "backslash"},
                                                  {SDL_SCANCODE_SEMICOLON, "semicolon"},
                                                  {SDL_SCANCODE_APOSTROPHE, "quote"},
                                                  {SDL_SCANCODE_LEFTBRACKET, "leftBracket"},
                                                  {SDL_SCANCODE_RIGHTBRACKET, "rightBracket"},
                                                  {SDL_SCANCODE_GRAVE, "backquote"},
                                                  {SDL_SCANCODE_KP_ENTER, "numpadEnter"},
                                                  {SDL_SCANCODE_KP_0, "numpad0"}};
        // Relies on SDL numbering its letter scancodes in a row from A to Z: i = 2 gives
        // SDL_SCANCODE_C and "c".
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        for (int i = 0; i < 26; ++i) {
            table[static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)] = letters[i];
        }
        // SDL counts the digit row from 1 to 9, then 0.
        static const char* digits[] = {"digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9", "digit0"};
        // The keypad also counts from 1 to 9, with 0 after; its 0 is already in the table above,
        // so this run has nine entries.
        static const char* numpad[] = {"numpad1", "numpad2", "numpad3", "numpad4", "numpad5", "numpad6", "numpad7", "numpad8", "numpad9"};
        for (int i = 0; i < 10; ++i) {
            table[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = digits[i];
        }
        for (int i = 0; i < 9; ++i) {
            table[static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)] = numpad[i];
        }
        static const char* functions[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        for (int i = 0; i < 12; ++i) {
            table[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] = functions[i];
        }
        return table;
    }();
    auto it = names.find(code);
    return it == names.end() ? nullptr : it->second;
}

// Null for buttons without a control name, such as the guide button; the caller then queues
// nothing. A name with a slash addresses a part of a control, here one direction of the pad.
const char* ButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "buttonSouth";
        case SDL_CONTROLLER_BUTTON_B:
            return "buttonEast";
        case SDL_CONTROLLER_BUTTON_X:
            return "buttonWest";
        case SDL_CONTROLLER_BUTTON_Y:
            return "buttonNorth";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "select";
        case SDL_CONTROLLER_BUTTON_START:
            return "start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "leftStickPress";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "rightStickPress";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "leftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "rightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "dpad/up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "dpad/down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "dpad/left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "dpad/right";
        default:
            return nullptr;
    }
}

// Picks the name of the layout that the new pad's device is asked to use; a type without a case of
// its own gets the general one.
const char* PadLayout(SDL_GameController* pad) {
    switch (SDL_GameControllerGetType(pad)) {
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return "SwitchProControllerHID";
        default:
            return "Gamepad";
    }
}

/// Window points to drawable pixels, and the drawable height, for flipping y.
struct Surface {
    // Drawable pixels per window point: a window 800 points wide with a drawable of 1600 pixels
    // has scale 2. The width alone decides it, and it serves both axes.
    float scale = 1.0f;
    // In drawable pixels, so a y must be scaled before it is subtracted from this.
    float height = 0.0f;
};

Surface SurfaceOf(Uint32 windowId) {
    Surface surface;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) {
        // An event may name no living window; the system's last known screen height then stands
        // in, with scale 1.
        surface.height = InputSystem::Current().ScreenSize().y;
        return surface;
    }
    int w = 0;
    int h = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // Without a usable drawable size the window's own size is taken, which makes the scale 1.
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    // A width of zero would divide by zero.
    surface.scale = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    surface.height = static_cast<float>(ph);
    return surface;
}

/// Keys type different characters on different keyboard layouts.
void UpdateKeyCharacters() {
    InputDevice& keyboard = InputSystem::Current().Keyboard();
    // SDL_SCANCODE_A is the lowest scancode with a key behind it, so this walk meets every key
    // that KeyName knows.
    for (int code = SDL_SCANCODE_A; code < SDL_NUM_SCANCODES; ++code) {
        const char* name = KeyName(static_cast<SDL_Scancode>(code));
        if (!name) {
            continue;
        }
        SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
        // Printable ASCII alone fits the one-byte string: on a German layout the key at
        // SDL_SCANCODE_Y gives 'z', 122, and is stored. Enter is 13 and the arrows lie far above
        // 127, so they are skipped, and a key that types a non-ASCII letter keeps the character it
        // had.
        if (InputControl* control = keyboard.FindControl(name); control && key >= 32 && key < 127) {
            keyboard.SetCharacter(*control, std::string(1, static_cast<char>(key)));
        }
    }
}

// Takes a device index, valid just for the moment of the added event, and turns it into the
// instance id under which the pad is known from then on.
void OpenPad(int index) {
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    if (!pad) {
        Log::Warning("a gamepad could not be opened: {}", SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts the opens of a pad, so a repeated added event must give back the extra one; the
    // first handle stays open and no second connection is queued.
    if (sdl->pads.contains(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    sdl->pads[id] = pad;
    const char* product = SDL_GameControllerName(pad);
    // The instance id serves as the pad number, the same one that later control and disconnect
    // events carry. SDL may have no name for a pad, hence the empty string.
    InputSystem::Current().Queue(PadConnectedEvent{id, product ? product : "", PadLayout(pad)});
}

// Takes an instance id. The disconnect is queued even if the pad was not in the map.
void ClosePad(SDL_JoystickID id) {
    if (auto it = sdl->pads.find(id); it != sdl->pads.end()) {
        SDL_GameControllerClose(it->second);
        sdl->pads.erase(it);
    }
    InputSystem::Current().Queue(PadDisconnectedEvent{id});
}

}  // namespace

// Returns true if the subsystems run, also when called again or when no accelerometer is found.
// Pads are not searched for here, because SDL announces those already plugged in with added
// events. Without a current InputSystem the key characters wait for the next keymap change and the
// sensor is not announced until its first usable reading.
bool StartSdlInput() {
    if (sdl->started) {
        return true;
    }
    // Buttons by position, so that "buttonSouth" is the bottom button on every pad.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::Warning("gamepads and sensors are not available: {}", SDL_GetError());
        return false;
    }
    sdl->started = true;
    if (InputSystem::HasCurrent()) {
        UpdateKeyCharacters();
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sdl->tilt = SDL_SensorOpen(i);
            if (sdl->tilt && InputSystem::HasCurrent()) {
                InputSystem::Current().Queue(TiltEvent{});  // the sensor exists from now on
            }
            // The first accelerometer settles the search, even if it failed to open.
            break;
        }
    }
    return true;
}

void StopSdlInput() {
    // Handles have to be closed while their subsystems still run; after the quit, Close would skip
    // them.
    sdl->Close();
    // Clearing the flag as it is read makes a second stop harmless and lets StartSdlInput run
    // again.
    if (std::exchange(sdl->started, false)) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }
}

namespace {

/// A press or release of a mouse button, at the pointer; a finger's, which SDL also reports as the mouse's, comes as
/// a touch.
void QueueMouseButton(InputSystem& input, const SDL_MouseButtonEvent& event, bool down) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // Further buttons, such as the side ones, yield null and are dropped.
    const char* button = event.button == SDL_BUTTON_LEFT     ? "leftButton"
                         : event.button == SDL_BUTTON_RIGHT  ? "rightButton"
                         : event.button == SDL_BUTTON_MIDDLE ? "middleButton"
                                                             : nullptr;
    if (button) {
        Surface surface = SurfaceOf(event.windowID);
        glm::vec2 position{event.x * surface.scale, surface.height - event.y * surface.scale};
        // The queue keeps its order, so this move puts the pointer in place before the button
        // changes. Its delta is zero because the motion itself was already reported by motion
        // events. At scale 2 and height 1200, a click at (100, 50) lands on (200, 1100).
        input.Queue(MouseMoveEvent{position, {0.0f, 0.0f}});
        input.Queue(MouseButtonEvent{button, down});
    }
}

/// A finger on the screen, in pixels of the drawable from the bottom left.
void QueueFinger(InputSystem& input, const SDL_TouchFingerEvent& event, TouchPhase phase) {
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return;  // the mouse, which is a finger already
    }
    Surface surface = SurfaceOf(event.windowID);
    glm::vec2 size = input.ScreenSize();
    // The window's own drawable is preferred over the stored screen size, which may lag behind a
    // resize still in the queue.
    if (SDL_GetWindowFromID(event.windowID)) {
        size = {0.0f, surface.height};
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(SDL_GetWindowFromID(event.windowID), &w, &h);
        size.x = static_cast<float>(w);
    }
    // SDL gives finger positions as fractions of the window from its top left: (0.25, 0.1) on a
    // 1600 by 1200 drawable becomes (400, 1080).
    input.Queue(TouchEvent{static_cast<int64_t>(event.fingerId), phase, {event.x * size.x, (1.0f - event.y) * size.y}});
}

/// A stick's or a trigger's move, from -1 to 1 with the sticks' y up.
void QueuePadAxis(InputSystem& input, const SDL_ControllerAxisEvent& event) {
    // SDL's range is -32768 to 32767, so the lowest value would come out slightly below -1 without
    // the limit. Triggers rest at 0 and reach 1.
    float value = std::max(static_cast<float>(event.value) / 32767.0f, -1.0f);
    const char* name = nullptr;
    switch (event.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            name = "leftStick/x";
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            name = "leftStick/y";
            value = -value;  // SDL's y points down
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            name = "rightStick/x";
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            name = "rightStick/y";
            value = -value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            name = "leftTrigger";
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            name = "rightTrigger";
            break;
        default:
            break;
    }
    if (name) {
        input.Queue(PadControlEvent{event.which, name, value});
    }
}

/// The tilt sensor's gravity, as the angle the device is turned by.
void QueueTilt(InputSystem& input, const SDL_SensorEvent& event) {
    // Other sensors may report through the same event type; their readings must not turn the tilt.
    if (!sdl->tilt || event.which != SDL_SensorGetInstanceID(sdl->tilt)) {
        return;
    }
    // Held in landscape with its x axis up: turning it like a wheel moves gravity between x and y.
    const float* a = event.data;
    // Lying flat, gravity is nearly all in z and the angle would be noise, so the last tilt is
    // kept.
    if (std::abs(a[0]) + std::abs(a[1]) > 1e-3f) {
        // With gravity wholly on x, (9.8, 0), the angle is 0; at (0, -9.8) it is 90 and at (0,
        // 9.8) it is -90.
        float degrees = glm::degrees(std::atan2(-a[1], a[0]));
        input.Queue(TiltEvent{TiltAbout(degrees)});
    }
}

}  // namespace

// Returns true for an event that belongs to input, even if nothing came of it, as with an unnamed
// key; false leaves it to the caller. Nothing changes a device here, since the handlers just
// queue.
bool HandleSdlEvent(const SDL_Event& event) {
    if (!InputSystem::HasCurrent()) {
        return false;
    }
    InputSystem& input = InputSystem::Current();
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send further key downs; dropping them leaves one press and one
            // release.
            if (event.key.repeat) {
                return true;
            }
            if (const char* name = KeyName(event.key.keysym.scancode)) {
                input.Queue(KeyEvent{name, event.type == SDL_KEYDOWN});
            }
            return true;
        }
        case SDL_KEYMAPCHANGED:
            UpdateKeyCharacters();
            return true;
        case SDL_TEXTINPUT:
            input.Queue(TextEvent{event.text.text});
            return true;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return true;  // a finger, which arrives as a touch
            }
            Surface surface = SurfaceOf(event.motion.windowID);
            glm::vec2 position{event.motion.x * surface.scale, surface.height - event.motion.y * surface.scale};
            // A delta is a distance, so its y is just negated, whereas the position is also
            // measured from the drawable's height.
            glm::vec2 delta{event.motion.xrel * surface.scale, -event.motion.yrel * surface.scale};
            input.Queue(MouseMoveEvent{position, delta});
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            QueueMouseButton(input, event.button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_MOUSEWHEEL: {
            // With the system's natural scrolling on, SDL reports the wheel reversed and marks it
            // as flipped; the sign is turned back so that one direction means the same everywhere.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Queue(MouseWheelEvent{{event.wheel.preciseX * flip, event.wheel.preciseY * flip}});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            QueueFinger(input, event.tfinger,
                        event.type == SDL_FINGERDOWN ? TouchPhase::Began
                        : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // Here SDL's field holds a device index, but in the removed event below it holds an
            // instance id.
            OpenPad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = ButtonName(event.cbutton.button)) {
                // Buttons travel as control values like the axes, 1 when down and 0 when up.
                input.Queue(PadControlEvent{event.cbutton.which, name, event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f});
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            QueuePadAxis(input, event.caxis);
            return true;
        case SDL_SENSORUPDATE:
            QueueTilt(input, event.sensor);
            return true;
        case SDL_WINDOWEVENT:
            // The shown event gives the size of a window that has not been resized yet. The size
            // is in drawable pixels, the same unit as the pointer and finger positions.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
                if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) {
                    int w = 0;
                    int h = 0;
                    SDL_GL_GetDrawableSize(window, &w, &h);
                    input.Queue(ScreenSizeEvent{{static_cast<float>(w), static_cast<float>(h)}});
                }
            }
            // Window events concern more than input, so they are reported as unhandled even when a
            // size was queued.
            return false;
        default:
            return false;
    }
}

}  // namespace Engine
