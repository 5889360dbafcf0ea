#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

namespace Engine {
class InputDevice;
class InputSystem;
}  // namespace Engine

namespace Taviq::Kelvor {

/// The one record that every on-screen control of the drive HUD writes: 36 bytes, little-endian, format "MYDV".
struct OnScreenInputDeviceState {
    static constexpr uint32_t kFormat = 0x4D594456u;  ///< "MYDV", 'M' in the highest byte

    uint32_t buttons = 0;    ///< one bit per button control; bit 0 carries none
    uint32_t buttons2 = 0;   ///< five more button bits (1 to 5)
    int16_t Accelerate = 0;  ///< pedal, value × 32767
    int16_t Break = 0;       ///< pedal, value × 32767
    float Steer[2] = {0.0f, 0.0f};
    float Look[2] = {0.0f, 0.0f};
    float LookRelative[2] = {0.0f, 0.0f};

    void Reset() { *this = OnScreenInputDeviceState(); }
};
static_assert(sizeof(OnScreenInputDeviceState) == 36);

/// The virtual device behind the touch controls. Its layout "OnScreenInputDevice" (display name "OnScreen") is bound
/// in the action asset like any device's; the controls write values into `GlobalState` by control name, and the
/// device hands the whole record to the input system, which samples it once a frame.
class OnScreenInputDevice {
public:
    static constexpr std::string_view kLayout = "OnScreenInputDevice";
    static constexpr std::string_view InterfaceId = "OnScreen";

    /// Makes sure the current input system has exactly one such device, with its record at rest.
    static void MakePressent();
    /// The device of the current input system; null before `MakePressent`.
    [[nodiscard]] static Engine::InputDevice* DeviceInstance();
    /// The record the controls write.
    [[nodiscard]] static const OnScreenInputDeviceState& GlobalState();
    /// Back to rest, and the device told so.
    static void ResetState();

    /// Presses or releases a named button; false for a name that is no button.
    static bool TryHandleDirect(std::string_view name, bool pressed);
    /// "Accelerate" and "Break" store the value; any other name is a button pressed above 1.
    static bool TryHandleDirect(std::string_view name, int16_t value);
    /// "Steer", "Look" and "LookRelative" store the vector; false for any other name.
    static bool TryHandleDirect(std::string_view name, float x, float y);
};

}  // namespace Taviq::Kelvor
