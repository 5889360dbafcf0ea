/*
 * Tracks which input method the player uses, picks the icons that name an action's control on it,
 * and shapes steering input. Device events and pad changes lead to SetLastInput, which stores the
 * method and notifies listeners; CurrentInputMethod then lays the display option and the fixed
 * method over it. The icon lookups follow that overlaid method, while the steering sensitivity
 * follows the last input itself. Settings have to be filled before Init, which builds the icon
 * lookup from them, attaches the device handlers and completes the sensitivity options.
 */
#include "input/InputMethodManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/text/Localization.h"
#include "input/GyroHelper.h"
#include "input/InputOptions.h"
#include "input/OnScreenInputDevice.h"

namespace Taviq::Kelvor {

namespace {

// The closing bracket is part of each entry, so the prefix test in IsGamepadPath cannot match a
// longer layout name that merely begins the same way.
constexpr std::string_view kGamepadLayouts[] = {"<Gamepad>",           "<AndroidGamepad>", "<AndroidGamepadXboxController>",
                                                "<iOSGameController>", "<NPad>",           "<SwitchProControllerHID>"};

[[nodiscard]] bool IsGamepadPath(std::string_view path) {
    return std::ranges::any_of(kGamepadLayouts, [&](std::string_view layout) { return path.starts_with(layout); });
}

// "<Gamepad>/dpad/up" gives "up"; a path without a slash comes back whole.
[[nodiscard]] std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// The usage of a path of any device ("*/{Submit}" gives "Submit"); empty for other paths.
[[nodiscard]] std::string UsageOf(std::string_view path) {
    if (!path.starts_with("*/{") || !path.ends_with("}")) {
        return {};
    }
    return std::string(path.substr(3, path.size() - 4));
}

/// The first control of `layout` or its bases that carries `usage`; empty when none does or no input system runs.
[[nodiscard]] std::string ControlWithUsage(std::string_view layout, std::string_view usage) {
    if (!Engine::InputSystem::HasCurrent()) {
        return {};
    }
    const auto& input = Engine::InputSystem::Current();
    // Goes from the layout towards its bases, so a control of the derived layout wins over an
    // inherited one. An empty or unknown base name ends the walk.
    for (const Engine::InputLayout* l = input.FindLayout(layout); l != nullptr; l = l->base.empty() ? nullptr : input.FindLayout(l->base)) {
        for (const auto& entry : l->controls) {
            if (std::ranges::find(entry.usages, usage) != entry.usages.end()) {
                return entry.name;
            }
        }
    }
    return {};
}

[[nodiscard]] bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        // The casts matter: tolower is undefined for negative char values, which bytes outside
        // ASCII can have.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

/// The key icon's sprite name: "space" Space, "upArrow" UpArrow, "escape" Esc, "a" KeyA, "#(1)" Key1.
[[nodiscard]] std::string KeySpriteName(std::string key) {
    // Only a single character in the brackets is unwrapped, so "#(1)" becomes "1" and then "Key1"
    // below.
    if (key.size() == 4 && key.starts_with("#(") && key.back() == ')') {
        key = key.substr(2, 1);
    }
    if (key.empty()) {
        return key;
    }
    // Must come before the comparisons: "escape" matches only as "Escape", and "a" has to be "A"
    // to become "KeyA".
    key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (key == "Escape") {
        return "Esc";
    }
    if (key.size() == 1) {
        return "Key" + key;
    }
    return key;
}

// Each point is an [x, y] array. A point that is too short or not numeric throws a JSON exception,
// which FromJson reports with the curve's name.
[[nodiscard]] Engine::Maths::Curve ReadCurve(const nlohmann::json& points) {
    std::vector<std::pair<float, float>> keys;
    for (const auto& point : points) {
        keys.emplace_back(point.at(0).get<float>(), point.at(1).get<float>());
    }
    return Engine::Maths::Curve::Linear(keys);
}

}  // namespace

InputMethodSettings InputMethodSettings::FromJson(std::string_view json, std::string_view source) {
    InputMethodSettings settings;
    // Holds the name of the part being read, so the catch below can say where it failed. Update it
    // before each read; a syntax error is reported against the document as a whole.
    std::string member = "the document";
    try {
        nlohmann::json root = nlohmann::json::parse(json);
        member = "displayButtons";
        for (const auto& row : root.at(member)) {
            settings.displayButtons.push_back({row.at("InputName").get<std::string>(), row.at("GamePadGeneric").get<std::string>(),
                                               row.at("GamePadSwitch").get<std::string>()});
        }
        member = "userActions";
        for (const auto& row : root.at(member)) {
            // Assignment lets the last row win when a user action is listed twice.
            settings.userActions[static_cast<UserAction>(row.at("UserAction").get<int32_t>())] = row.at("InputAction").get<std::string>();
        }
        member = "keyboardAtlas";
        settings.keyboardAtlas = root.at(member).get<std::vector<std::string>>();
        member = "lowSensCurve";
        settings.lowSensCurve = ReadCurve(root.at(member));
        member = "highSensCurve";
        settings.highSensCurve = ReadCurve(root.at(member));
        member = "gyroMinAngleDegrees";
        // The two angles are optional and keep their defaults when absent; the members read with
        // at() above are required.
        settings.gyroMinAngleDegrees = root.value(member, settings.gyroMinAngleDegrees);
        member = "gyroMaxAngleDegrees";
        settings.gyroMaxAngleDegrees = root.value(member, settings.gyroMaxAngleDegrees);
    } catch (const nlohmann::json::exception& error) {
        // Rethrown as a standard exception whose text carries source and member, so a caller can
        // log it as it stands.
        throw std::runtime_error(fmt::format("{}: {}: {}", source, member, error.what()));
    }
    return settings;
}

InputMethodManager::InputMethodManager() = default;
InputMethodManager::~InputMethodManager() = default;

// Tries the key with the method's suffix first: "start" on a pad looks for "start_pad" and falls
// back to "start" when the localization has no such entry. Touch and unknown methods get the plain
// key.
std::string PromptKeyFor(std::string_view key, InputMethod method) {
    const char* suffix = method == InputMethod::GamePad ? "_pad" : method == InputMethod::Keyboard ? "_keys" : nullptr;
    if (suffix != nullptr && !key.empty()) {
        std::string worded = std::string(key) + suffix;
        if (Engine::Localization::Has(worded)) {
            return worded;
        }
    }
    return std::string(key);
}

// The player's display option comes first, then the method fixed at Init, and only then what was
// last used. A forced display therefore hides device changes from the hints.
InputMethod InputMethodManager::CurrentInputMethod() const {
    switch (InputDisplaySettingsOption::DisplayType()) {
        case InputDisplayType::ForceTouch:
            return InputMethod::Touch;
        case InputDisplayType::ForceGamePad:
            return InputMethod::GamePad;
        default:
            break;
    }
    return fixedInputMethod != InputMethod::Unknown ? fixedInputMethod : lastInput;
}

namespace {

// A device reported as removed is passed as leaving, so it does not count even if the list still
// holds it.
bool AnyPadPluggedIn(const Engine::InputDevice* leaving = nullptr) {
    return std::ranges::any_of(Engine::InputSystem::Current().Devices(),
                               [leaving](const Engine::InputDevice* d) { return d != leaving && d->IsA("Gamepad"); });
}

}  // namespace

void InputMethodManager::Init(InputMethod defaultMethod, InputDisplayType defaultDisplay, SteerSensitivities given) {
    lastInput = defaultMethod;
    // A desktop that expects a pad may have none: its hints then name the keys, which are always there, until a pad
    // comes. One plugged in before anything was pressed is the pad the player means to use.
    padByDefault = defaultMethod == InputMethod::GamePad;
    // A pad or unknown default falls back to the keyboard; a touch default stays touch.
    // OnDeviceChange uses this when the last pad goes.
    withoutPad = padByDefault || defaultMethod == InputMethod::Unknown ? InputMethod::Keyboard : defaultMethod;
    if (padByDefault && Engine::InputSystem::HasCurrent() && !AnyPadPluggedIn()) {
        lastInput = withoutPad;
    }
    if (defaultDisplay == InputDisplayType::ForceTouch || defaultDisplay == InputDisplayType::ForceGamePad) {
        // The cast relies on these two display types having the same numbers as the matching input
        // methods; keep both enums in step.
        fixedInputMethod = static_cast<InputMethod>(defaultDisplay);
    }
    for (const auto& row : settings.displayButtons) {
        // The first row for a control name wins, and rows are copied, so later changes to the
        // settings do not reach the lookup.
        inputDisplayLookup.try_emplace(row.InputName, row);
    }
    if (Engine::InputSystem::HasCurrent()) {
        Engine::InputSystem::Current().onDeviceEvent.Add(*this, &InputMethodManager::OnDeviceEvent);
        Engine::InputSystem::Current().onDeviceChange.Add(*this, &InputMethodManager::OnDeviceChange);
    }
    // Uses the given option, or keeps a newly made one in standIns and points to that. Given
    // options are not owned and are read at each steering call, so they have to outlive their use
    // here.
    auto standIn = [this](const InputSensitivityOptionsBase* option, auto made) -> const InputSensitivityOptionsBase* {
        if (option != nullptr) {
            return option;
        }
        standIns.push_back(std::move(made));
        return standIns.back().get();
    };
    sensitivities.global = standIn(given.global, MakeSettingsOption<InputSteerSensitivityOptions>());
    sensitivities.touch = standIn(given.touch, MakeSettingsOption<InputSteerTouchSensitivityOptions>());
    sensitivities.gamePad = standIn(given.gamePad, MakeSettingsOption<InputSteerGamePadSensitivityOptions>());
    sensitivities.digital = standIn(given.digital, MakeSettingsOption<InputSteerDigitalSensitivityOptions>());
    sensitivities.gyro = standIn(given.gyro, MakeSettingsOption<InputSteerGyroSensitivityOptions>());
    announced = CurrentInputMethod();  // what the hints show from the start needs no news
}

void InputMethodManager::OnDeviceEvent(const Engine::InputDevice& device) {
    if (device.IsA("Keyboard")) {
        const Engine::InputControl* anyKey = device.FindControl("anyKey");
        // Some pads announce themselves as keyboards too; their keys are no keyboard use.
        if (anyKey && anyKey->IsPressed() && !ContainsIgnoringCase(device.ProductName(), "controller")) {
            Detected(InputMethod::Keyboard);
        }
        return;
    }
    if (device.IsA("Mouse")) {
        const Engine::InputControl* delta = device.FindControl("delta");
        glm::vec2 moved = delta ? delta->ReadVector() : glm::vec2(0.0f);
        // Compares the squared length, so the limit is a movement of 0.00001; events without
        // movement, such as a plain click, do not switch the method.
        if (glm::dot(moved, moved) >= 1e-10f) {
            Detected(InputMethod::Keyboard);
        }
        return;
    }
    if (device.IsA("Touchscreen") || device.IsA(OnScreenInputDevice::kLayout)) {
        // The left mouse button is a finger too: a click, also on a bus button, is no touch. The mouse's player
        // plays with keys and mouse, and the texts that name keys name what they click as well.
        const auto& fingers = Engine::InputSystem::Current().Fingers();
        // Also true for an empty finger list, so a touch event counts only while at least one real
        // finger is listed.
        if (std::ranges::none_of(fingers, [](const Engine::Finger& f) { return !f.fromMouse; })) {
            return;
        }
    }
    if (device.AnyControlPressed()) {
        // What is neither keyboard, mouse nor gamepad counts as touch once one of its controls is
        // pressed.
        Detected(device.IsA("Gamepad") ? InputMethod::GamePad : InputMethod::Touch);
    }
}

void InputMethodManager::OnDeviceChange(const Engine::InputDevice& device, bool added) {
    if (!device.IsA("Gamepad")) {
        return;
    }
    // Plugging in is not use, so this calls SetLastInput and leaves detected false: a pad removed
    // and plugged in again still takes over until some device has really been used.
    if (added && padByDefault && !detected) {
        SetLastInput(InputMethod::GamePad);
    } else if (!added && lastInput == InputMethod::GamePad && !AnyPadPluggedIn(&device)) {
        // The pad in use is gone: the hints name what is left, the keys on a desktop, the screen on a phone.
        SetLastInput(withoutPad);
    }
}

void InputMethodManager::Detected(InputMethod method) {
    // Set even when the method stays the same, since SetLastInput returns early then and
    // OnDeviceChange still has to know that a device was used.
    detected = true;
    SetLastInput(method);
}

void InputMethodManager::SetLastInput(InputMethod method) {
    if (method == lastInput) {
        return;
    }
    lastInput = method;
    // Updated before the notification, so listeners find the new state and Update does not
    // announce the same change again.
    announced = CurrentInputMethod();
    NotifyPropertyChanged("SetLastInput");
}

void InputMethodManager::Update() {
    // Catches changes that bypass SetLastInput, such as a new display option, and announces them
    // under the same property name so listeners need only one case.
    if (CurrentInputMethod() != announced) {
        announced = CurrentInputMethod();
        NotifyPropertyChanged("SetLastInput");
    }
}

// Both outputs are cleared first, so no old value survives. With an action given, locaKey is
// filled even when the result is false; sprite is then empty, so a caller can still show the text
// without an icon.
bool InputMethodManager::TryGetActionMappedInfo(const Engine::InputAction* action, std::string& locaKey, std::string& sprite) const {
    sprite.clear();
    locaKey.clear();
    if (action == nullptr) {
        return false;
    }
    locaKey = "ui_gamepadHelp_" + action->Name();
    // Read from the bindings rather than the present devices, so a forced gamepad display has icons before a pad is
    // plugged in.
    const auto& bindings = action->Bindings();
    // Two passes over the bindings: a path that names a control directly wins over a usage,
    // whatever their order in the list.
    auto control = [&](std::string_view layout, auto test) -> std::string {
        for (const auto& b : bindings) {
            if (!b.path.empty() && test(b.path)) {
                return LastSegment(b.path);
            }
        }
        // A usage ("*/{Submit}") is the control of the layout that carries it: Enter on keys, south on a pad.
        for (const auto& b : bindings) {
            if (std::string usage = UsageOf(b.path); !usage.empty()) {
                if (std::string found = ControlWithUsage(layout, usage); !found.empty()) {
                    return found;
                }
            }
        }
        return {};
    };
    switch (CurrentInputMethod()) {
        case InputMethod::GamePad: {
            // The common pad's own binding first: another maker's pad may swap the face buttons.
            std::string key = control("Gamepad", [](std::string_view path) { return path.starts_with("<Gamepad>/"); });
            if (key.empty()) {
                // The first call has already tried usages, so another maker's path is reached only
                // when the action has neither a common pad binding nor a usage that the pad layout
                // carries.
                key = control("Gamepad", IsGamepadPath);
            }
            auto it = inputDisplayLookup.find(key);
            if (key.empty() || it == inputDisplayLookup.end()) {
                Engine::Log::Warning("no Icon for buttonKey:{} for action {}", key, action->Name());
                return false;
            }
            sprite = it->second.GamePadGeneric;
            return !sprite.empty();
        }
        case InputMethod::Keyboard: {
            std::string key = control("Keyboard", [](std::string_view path) { return path.starts_with("<Keyboard>/"); });
            if (key.empty()) {
                return false;
            }
            std::string name = KeySpriteName(key);
            // The atlas lists the key icons that exist; a bound key outside it counts as having no
            // icon.
            if (std::ranges::find(settings.keyboardAtlas, name) == settings.keyboardAtlas.end()) {
                return false;
            }
            sprite = name;
            return true;
        }
        default:
            return false;
    }
}

std::string InputMethodManager::PairedKeySprite(const Engine::InputAction* action) const {
    if (action == nullptr || CurrentInputMethod() != InputMethod::Keyboard) {
        return {};
    }
    // The parts of a composite follow it; the first key bound decides which composite is shown.
    const auto& bindings = action->Bindings();
    auto isKey = [](const Engine::InputBinding& b) { return b.path.starts_with("<Keyboard>/"); };
    auto first = std::ranges::find_if(bindings, isKey);
    if (first == bindings.end() || !first->isPartOfComposite) {
        return {};
    }
    // With parts bound to A and D, A is the first key and this returns "KeyD". The walk stops at
    // the first binding that is not a part, so it cannot run on into unrelated bindings; a second
    // key without an icon gives an empty name.
    for (auto it = std::next(first); it != bindings.end() && it->isPartOfComposite; ++it) {
        if (isKey(*it)) {
            std::string name = KeySpriteName(LastSegment(it->path));
            return std::ranges::find(settings.keyboardAtlas, name) != settings.keyboardAtlas.end() ? name : std::string();
        }
    }
    return {};
}

bool InputMethodManager::TryGetUserActionSprite(UserAction action, const Engine::InputActionAsset* asset, std::string& locaKey,
                                                std::string& sprite) const {
    // Goes from user action to action name to the asset's action. An unlisted action, a null asset
    // or an unknown name all end in the cleared failure below.
    auto it = settings.userActions.find(action);
    const Engine::InputAction* input = it != settings.userActions.end() && asset ? asset->FindAction(it->second) : nullptr;
    if (input == nullptr) {
        locaKey.clear();
        sprite.clear();
        return false;
    }
    return TryGetActionMappedInfo(input, locaKey, sprite);
}

// Blends the input with a curve, weighted by the size of the sensitivity; its sign picks the
// curve. Input 0.5, sensitivity 0.5 and a curve value of 0.8 give 0.5 + 0.5 * 0.3 = 0.65.
// Sensitivity 0 leaves the clamped input alone, 1 or -1 gives the curve itself, and the result
// stays within -1 to 1.
float InputMethodManager::Shape(float input, float sensitivity) const {
    input = std::clamp(input, -1.0f, 1.0f);
    sensitivity = std::clamp(sensitivity, -1.0f, 1.0f);
    if (sensitivity == 0.0f) {
        return input;
    }
    const Engine::Maths::Curve& curve = sensitivity > 0.0f ? settings.highSensCurve : settings.lowSensCurve;
    float weight = std::abs(sensitivity);
    float c = std::clamp(curve.Evaluate(input), -1.0f, 1.0f);
    return input + weight * (c - input);
}

float InputMethodManager::ApplySteerSensitivity(float input) const {
    float sensitivity = sensitivities.global ? sensitivities.global->ValueRaw() : 0.0f;
    // Chosen by lastInput rather than CurrentInputMethod, so forcing the hints to another device
    // does not change how the steering feels. An unknown method adds nothing to the global value.
    const InputSensitivityOptionsBase* own = lastInput == InputMethod::Touch      ? sensitivities.touch
                                             : lastInput == InputMethod::Keyboard ? sensitivities.digital
                                             : lastInput == InputMethod::GamePad  ? sensitivities.gamePad
                                                                                  : nullptr;
    // The sum may leave the range; Shape clamps it, so 0.8 + 0.5 acts as 1.
    return Shape(input, sensitivity + (own ? own->ValueRaw() : 0.0f));
}

float InputMethodManager::ApplySteerSensitivityGyro(float input) const {
    float sensitivity =
        (sensitivities.global ? sensitivities.global->ValueRaw() : 0.0f) + (sensitivities.gyro ? sensitivities.gyro->ValueRaw() : 0.0f);
    return Shape(input, sensitivity);
}

// Maps a tilt in radians to -1 to 1 with a dead zone. With limits of 5 and 45 degrees, a tilt of
// 25 degrees gives (25 - 5) / 40 = 0.5, and the sign of the tilt is kept.
float InputMethodManager::RawGyroToSteerInput(float raw) const {
    const float minimum = settings.gyroMinAngleDegrees * 0.017453292f;
    const float maximum = settings.gyroMaxAngleDegrees * 0.017453292f;
    float a = std::abs(raw);
    float sign = raw < 0.0f ? -1.0f : 1.0f;
    if (a <= minimum) {
        return 0.0f;
    }
    // Equal or reversed limits leave no range to divide by, so tilt beyond the dead zone then goes
    // straight to full steering.
    if (a >= maximum || maximum <= minimum) {
        return sign;
    }
    return sign * (a - minimum) / (maximum - minimum);
}

bool InputMethodManager::IsUsingGyroInput() const {
    // Uses the displayed method, so a forced gamepad display turns gyro steering off even while
    // the sensor is enabled and the option selects it.
    return GyroHelper::IsGyroEnabled() && CurrentInputMethod() == InputMethod::Touch &&
           MobileSteeringMethodOption::SteeringMethod() == MobileSteeringMethodOption::MobileSteeringMethod::Gyro;
}

}  // namespace Taviq::Kelvor
