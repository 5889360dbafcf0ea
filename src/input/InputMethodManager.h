#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/IPlatform.h"
#include "engine/core/Maths.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "input/UserAction.h"

namespace Engine {
class InputAction;
class InputActionAsset;
class InputDevice;
}  // namespace Engine

namespace Taviq::Kelvor {

class InputSensitivityOptionsBase;

/// The icons, tables and curves of the input method manager, read from "InputMethodManager.json".
struct InputMethodSettings {
    /// One row of the gamepad icon table.
    struct InputDisplayInfo {
        std::string InputName;       ///< last segment of a gamepad control's path, "buttonSouth"
        std::string GamePadGeneric;  ///< sprite name
        std::string GamePadSwitch;   ///< sprite name on the console with its own button faces
    };
    std::vector<InputDisplayInfo> displayButtons;
    std::map<UserAction, std::string> userActions;  ///< "Map/Action" of each user action
    std::vector<std::string> keyboardAtlas;         ///< sprite names of the key icons
    Engine::Maths::Curve lowSensCurve;              ///< over -1 .. 1, for negative sensitivity
    Engine::Maths::Curve highSensCurve;             ///< over -1 .. 1, for positive sensitivity
    float gyroMinAngleDegrees = 5.0f;               ///< ° of tilt below which steering is 0
    float gyroMaxAngleDegrees = 45.0f;              ///< ° of tilt that steers fully

    /// Throws std::runtime_error naming `source` and the member at fault.
    [[nodiscard]] static InputMethodSettings FromJson(std::string_view json, std::string_view source);
};

/// The text key of a prompt worded for the input the player uses: the "_pad" entry of `key` for a gamepad, its
/// "_keys" entry for keys and mouse, when the string tables hold one; else `key` itself, the touch wording and the
/// one of texts that name no input.
[[nodiscard]] std::string PromptKeyFor(std::string_view key, InputMethod method);

/// The five sensitivities that shape steering; the settings manager's own options, or stand-ins at their defaults.
struct SteerSensitivities {
    const InputSensitivityOptionsBase* global = nullptr;
    const InputSensitivityOptionsBase* touch = nullptr;
    const InputSensitivityOptionsBase* gamePad = nullptr;
    const InputSensitivityOptionsBase* digital = nullptr;
    const InputSensitivityOptionsBase* gyro = nullptr;
};

/// Knows which kind of input the player uses, from the raw device events, and turns it into what the interface
/// shows (the label and icon of an action) and how steering feels (sensitivity curves, tilt to steering).
class InputMethodManager : public Application::NotifyPropertyChangedComponent {
public:
    InputMethodSettings settings;

    InputMethodManager();
    ~InputMethodManager() override;

    /// The method that prompts and icons follow: a forced display setting, else the platform's fixed method, else
    /// the last one detected.
    [[nodiscard]] InputMethod CurrentInputMethod() const;
    [[nodiscard]] InputMethod LastInput() const { return lastInput; }
    [[nodiscard]] InputMethod FixedInputMethod() const { return fixedInputMethod; }
    void SetFixedInputMethod(InputMethod method) { fixedInputMethod = method; }

    /// Starts detection on the current input system. Options left null are replaced by stand-ins at their defaults.
    void Init(InputMethod defaultMethod, InputDisplayType defaultDisplay, SteerSensitivities sensitivities);

    /// The label key ("ui_gamepadHelp_" + the action's name) and the icon of the control bound on the current
    /// method; false, with the key still set, when there is no icon.
    bool TryGetActionMappedInfo(const Engine::InputAction* action, std::string& locaKey, std::string& sprite) const;
    /// On keys, the icon of the other key of the pair that the action's first key belongs to (the right arrow beside
    /// the left one for steering); empty on other methods, for a key that stands alone, or without an icon.
    [[nodiscard]] std::string PairedKeySprite(const Engine::InputAction* action) const;
    /// The same for the action mapped to a user action, found in `asset`.
    bool TryGetUserActionSprite(UserAction action, const Engine::InputActionAsset* asset, std::string& locaKey, std::string& sprite) const;

    /// -1 .. 1, shaped by the global sensitivity plus that of the last detected method.
    [[nodiscard]] float ApplySteerSensitivity(float input) const;
    /// -1 .. 1, shaped by the global plus the tilt sensitivity.
    [[nodiscard]] float ApplySteerSensitivityGyro(float input) const;
    /// rad of tilt to -1 .. 1: nothing below the minimum angle, full from the maximum, linear between.
    [[nodiscard]] float RawGyroToSteerInput(float raw) const;
    /// Tilt steering is on: a sensor is enabled, the method is touch and the steering setting is tilt.
    [[nodiscard]] bool IsUsingGyroInput() const;

    /// Detection, for one device event.
    void OnDeviceEvent(const Engine::InputDevice& device);
    /// A pad plugged in or pulled out: the hints follow the pad that the platform expects while nothing else was
    /// used, and leave a pad that is gone.
    void OnDeviceChange(const Engine::InputDevice& device, bool added);
    /// A display setting changed in the settings takes the hints over at once, not at the next device's use.
    void Update() override;

private:
    void Detected(InputMethod method);
    void SetLastInput(InputMethod method);
    [[nodiscard]] float Shape(float input, float sensitivity) const;

    InputMethod lastInput = InputMethod::Unknown;
    InputMethod fixedInputMethod = InputMethod::Unknown;
    InputMethod withoutPad = InputMethod::Touch;   ///< what the hints name while no pad is plugged in
    bool padByDefault = false;                     ///< the platform expects a pad
    bool detected = false;                         ///< some input has been used since the start
    InputMethod announced = InputMethod::Unknown;  ///< the method the hints were last told of
    std::map<std::string, InputMethodSettings::InputDisplayInfo, std::less<>> inputDisplayLookup;
    SteerSensitivities sensitivities;
    std::vector<std::unique_ptr<InputSensitivityOptionsBase>> standIns;
};

}  // namespace Taviq::Kelvor
