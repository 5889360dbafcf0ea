#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/IPlatform.h"
#include "settings/SettingsOption.h"

namespace Taviq::Kelvor {

/// Which input hints to show: detected, or forced to touch or gamepad.
class InputDisplaySettingsOption final : public ISettingsOption {
public:
    /// Process-wide: read by the input method manager.
    [[nodiscard]] static InputDisplayType DisplayType();

    [[nodiscard]] std::string SettingsKey() const override { return "InputDisplay"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return static_cast<int32_t>(DisplayType()); }
    [[nodiscard]] int32_t ValueCount() const override { return 3; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    /// An index outside the three values shows hints as detected.
    void ApplySetting(int32_t index, int32_t limit) override;
};

/// Which touch steering control the drive shows. Tilt steering is offered only with a tilt sensor.
class MobileSteeringMethodOption final : public ISettingsOption {
public:
    enum class MobileSteeringMethod : int32_t { Invalid = -1, Slider = 0, Wheel = 1, Gyro = 2, Buttons = 3 };

    /// Slider, wheel, buttons, and tilt when the device has a sensor; fixed at the first use in a run.
    [[nodiscard]] static const std::vector<MobileSteeringMethod>& SupportedSteeringMethods();
    [[nodiscard]] static int32_t GetSteeringMethodIndex(MobileSteeringMethod method);
    [[nodiscard]] static std::optional<std::string> GetLocaKeyForSteeringMethod(MobileSteeringMethod method);
    /// Process-wide: the HUD shows the matching steering container, the input method manager tests for tilt.
    [[nodiscard]] static MobileSteeringMethod SteeringMethod();

    [[nodiscard]] std::string SettingsKey() const override { return "MobileSteeringType"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override;
    [[nodiscard]] int32_t CurrentValue() const override { return currentValue; }
    [[nodiscard]] int32_t ValueCount() const override { return static_cast<int32_t>(SupportedSteeringMethods().size()); }
    [[nodiscard]] int32_t DefaultValueIndex() const override;
    /// An index outside the supported methods selects the default, the slider.
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    int32_t currentValue = 0;
};

/// A steering sensitivity from -1 to 1 in steps of 0.2, as value indices 0 to 10.
class InputSensitivityOptionsBase : public ISettingsOption {
public:
    /// -1 .. 1
    [[nodiscard]] float ValueRaw() const { return sensitivity; }

    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return value + 5; }
    [[nodiscard]] int32_t ValueCount() const override { return 11; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 5; }
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    int32_t value = 0;         ///< -5 .. 5
    float sensitivity = 0.0f;  ///< value / 5
};

/// Added to every method's own sensitivity; starts on the softer side.
class InputSteerSensitivityOptions final : public InputSensitivityOptionsBase {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "InputSteerSensitivity"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 3; }
};

class InputSteerTouchSensitivityOptions final : public InputSensitivityOptionsBase {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "InputSteerTouchSensitivity"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
};

class InputSteerGamePadSensitivityOptions final : public InputSensitivityOptionsBase {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "InputSteerGamePadSensitivity"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
};

class InputSteerDigitalSensitivityOptions final : public InputSensitivityOptionsBase {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "InputSteerDigitalSensitivity"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
};

class InputSteerGyroSensitivityOptions final : public InputSensitivityOptionsBase {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "InputSteerGyroSensitivity"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
};

}  // namespace Taviq::Kelvor
