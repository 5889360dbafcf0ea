/*
 * Turns the value indices chosen in the settings into the input state that other code reads.
 * ApplySetting is the way in: it brings the index into range, then stores the result. Display type
 * and steering method go to one shared state, which static getters read without an option object,
 * while each sensitivity stays in its own option object. Names and values are looked up by key at
 * every call and not cached here.
 */
#include "input/InputOptions.h"

#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "input/GyroHelper.h"

namespace Taviq::Kelvor {

namespace {

using Method = MobileSteeringMethodOption::MobileSteeringMethod;

// Kept outside the option objects because DisplayType and SteeringMethod are static. Until a
// setting is applied, the hints are automatic and steering is the slider.
struct InputOptionState {
    InputDisplayType displayType = InputDisplayType::Automatic;
    Method steeringMethod = Method::Slider;
    // Empty until SupportedSteeringMethods is first called, which tells a list not yet built from
    // a built one.
    std::optional<std::vector<Method>> supported;
};

Engine::Global<InputOptionState> state;

std::string Text(std::string_view key) { return Engine::Localization::Get(key); }

// The names complete text keys, as in "ui_option_inputdisplay_ForceTouch", so changing one also
// changes the key that is looked up.
const char* DisplayTypeName(InputDisplayType type) {
    switch (type) {
        case InputDisplayType::ForceTouch:
            return "ForceTouch";
        case InputDisplayType::ForceGamePad:
            return "ForceGamePad";
        default:
            return "Automatic";
    }
}

}  // namespace

InputDisplayType InputDisplaySettingsOption::DisplayType() { return state->displayType; }
std::string InputDisplaySettingsOption::Name() const { return Text("ui_option_inputdisplay_title"); }
std::string InputDisplaySettingsOption::Description() const { return Text("ui_option_inputdisplay_description"); }
std::string InputDisplaySettingsOption::Value() const {
    return Text(std::string("ui_option_inputdisplay_") + DisplayTypeName(DisplayType()));
}

void InputDisplaySettingsOption::ApplySetting(int32_t index, int32_t) {
    // The index is cast straight to the enum and CurrentValue casts it back, so the enum's numbers
    // must match the indices 0 to 2. An index of -1 or 3 gives Automatic.
    state->displayType = index >= 0 && index < ValueCount() ? static_cast<InputDisplayType>(index) : InputDisplayType::Automatic;
}

const std::vector<Method>& MobileSteeringMethodOption::SupportedSteeringMethods() {
    // The sensor is asked only while the list is built. The list is not changed afterwards, so the
    // returned reference stays valid and an index keeps its meaning.
    if (!state->supported) {
        // This order defines the indices, and it differs from the enum's numbers: Buttons is 3 in
        // the enum but has index 2, while Gyro is 2 in the enum but has index 3. With Gyro last,
        // the other indices are the same with or without a sensor.
        state->supported = std::vector<Method>{Method::Slider, Method::Wheel, Method::Buttons};
        if (GyroHelper::IsGyroSupported()) {
            state->supported->push_back(Method::Gyro);
        }
    }
    return *state->supported;
}

int32_t MobileSteeringMethodOption::GetSteeringMethodIndex(MobileSteeringMethod method) {
    const auto& methods = SupportedSteeringMethods();
    // Goes through the list rather than casting the enum, since the two numberings differ. A
    // method that is not offered gives -1.
    auto it = std::find(methods.begin(), methods.end(), method);
    return it == methods.end() ? -1 : static_cast<int32_t>(it - methods.begin());
}

std::optional<std::string> MobileSteeringMethodOption::GetLocaKeyForSteeringMethod(MobileSteeringMethod method) {
    switch (method) {
        case Method::Slider:
            return "ui_option_steeringOption_slider";
        case Method::Wheel:
            return "ui_option_steeringOption_wheel";
        case Method::Gyro:
            return "ui_option_steeringOption_gyro";
        case Method::Buttons:
            return "ui_option_steeringOption_buttons";
        default:
            return std::nullopt;
    }
}

MobileSteeringMethodOption::MobileSteeringMethod MobileSteeringMethodOption::SteeringMethod() { return state->steeringMethod; }
std::string MobileSteeringMethodOption::Name() const { return Text("ui_option_chooseSteeringMethod_title"); }
std::string MobileSteeringMethodOption::Description() const { return Text("ui_option_chooseSteeringMethod_description"); }
std::string MobileSteeringMethodOption::Hint() const { return Text("ui_option_chooseSteeringMethod_hint"); }

std::string MobileSteeringMethodOption::Value() const {
    auto key = GetLocaKeyForSteeringMethod(SteeringMethod());
    // Invalid has no key and shows as empty text instead of being looked up.
    return key ? Text(*key) : std::string();
}

int32_t MobileSteeringMethodOption::DefaultValueIndex() const { return std::max(GetSteeringMethodIndex(Method::Slider), 0); }

void MobileSteeringMethodOption::ApplySetting(int32_t index, int32_t) {
    // Index 3 is Gyro where a sensor exists. Without one ValueCount is 3, so the same index is out
    // of range and becomes 0, the slider.
    if (index < 0 || index >= ValueCount()) {
        index = DefaultValueIndex();
    }
    currentValue = index;
    state->steeringMethod = SupportedSteeringMethods()[static_cast<size_t>(index)];
}

std::string InputSensitivityOptionsBase::Value() const {
    // Shows the whole step from -5 to 5, not the fraction that ValueRaw returns.
    return Engine::TextFormat::Number(static_cast<double>(value), 1, Engine::Localization::SelectedLocale());
}

void InputSensitivityOptionsBase::ApplySetting(int32_t index, int32_t) {
    // Kept within the eleven values: a stored index from elsewhere cannot push the sensitivity past ±1.
    index = std::clamp(index, 0, 10);
    // Index 5 is neutral. Index 3 gives value -2 and sensitivity -0.4; index 10 gives 5 and 1.0.
    value = index - 5;
    sensitivity = static_cast<float>(value) / 5.0f;
}

std::string InputSteerSensitivityOptions::Name() const { return Text("ui_option_inputSteerSensitivity_title"); }
std::string InputSteerSensitivityOptions::Description() const { return Text("ui_option_inputSteerSensitivity_description"); }
std::string InputSteerTouchSensitivityOptions::Name() const { return Text("ui_option_inputSteerTouchSensitivity_title"); }
std::string InputSteerTouchSensitivityOptions::Description() const { return Text("ui_option_inputSteerTouchSensitivity_description"); }
std::string InputSteerGamePadSensitivityOptions::Name() const {
    return Text("ui_option_inputSteerGamePadSensitivity_otherplatforms_title");
}
std::string InputSteerGamePadSensitivityOptions::Description() const {
    return Text("ui_option_inputSteerGamePadSensitivity_otherplatforms_description");
}
std::string InputSteerDigitalSensitivityOptions::Name() const { return Text("ui_option_inputSteerDigitalSensitivity_title"); }
std::string InputSteerDigitalSensitivityOptions::Description() const { return Text("ui_option_inputSteerDigitalSensitivity_description"); }
std::string InputSteerGyroSensitivityOptions::Name() const { return Text("ui_option_inputSteerGyroSensitivity_title"); }
std::string InputSteerGyroSensitivityOptions::Description() const { return Text("ui_option_inputSteerGyroSensitivity_description"); }

}  // namespace Taviq::Kelvor
