#pragma once

#include <array>
#include <string>

#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// The modes of the drive's camera rig.
enum class TaviqVehicleCameraMode { FirstPerson = 0, AttachTo = 1, ThirdPerson = 2, FreeCamera = 3 };
BOOST_DESCRIBE_ENUM(TaviqVehicleCameraMode, FirstPerson, AttachTo, ThirdPerson, FreeCamera)

/// The height of the first-person camera, in ten steps; the camera reads `GlobalValue`.
class CameraYOffsetOption {
public:
    static constexpr int StepCount = 10;
    static constexpr bool OnOff = false;

    CameraYOffsetOption();
    int DefaultValueIndex = 4;

    [[nodiscard]] static int GlobalValue();
    [[nodiscard]] static float GlobalValuePercent() { return static_cast<float>(GlobalValue()) / StepCount; }

    [[nodiscard]] std::string SettingsKey() const { return "CameraYOffset"; }
    [[nodiscard]] std::string Name() const { return "ui_option_cameraoffset_title"; }
    [[nodiscard]] std::string Description() const { return "ui_option_cameraoffset_description"; }
    [[nodiscard]] std::string Hint() const { return "ui_option_cameraoffset_hint"; }
    /// The height as a whole percentage, "40%".
    [[nodiscard]] std::string Value() const;
    [[nodiscard]] int CurrentValue() const { return GlobalValue(); }
    [[nodiscard]] int ValueCount() const { return StepCount + 1; }
    /// Clamped to 0 .. limit - 1, or to 0 .. 10 without a limit (a negative one): a stored index out of range, from
    /// another version say, cannot put the camera outside its span.
    void ApplySetting(int index, int limit = -1);
};

/// Whether looking up and down is inverted; the bus input reads `InvertYEnabled`. On by default.
class InvertYAxisOption {
public:
    static constexpr bool OnOff = true;

    InvertYAxisOption() { ApplySetting(DefaultValueIndex()); }

    [[nodiscard]] static bool InvertYEnabled();

    [[nodiscard]] std::string SettingsKey() const { return "InvertYAxis"; }
    [[nodiscard]] std::string Name() const { return "ui_option_invertYAxis_title"; }
    [[nodiscard]] std::string Description() const { return "ui_option_invertYAxis_description"; }
    [[nodiscard]] std::string Hint() const { return "ui_option_invertYAxis_hint"; }
    /// The text key of the state.
    [[nodiscard]] std::string Value() const { return InvertYEnabled() ? "ui_option_enabled" : "ui_option_disabled"; }
    [[nodiscard]] int CurrentValue() const { return index; }
    [[nodiscard]] int ValueCount() const { return 2; }
    [[nodiscard]] int DefaultValueIndex() const { return 1; }
    void ApplySetting(int value, int limit = -1);

private:
    int index = 0;
};

/// The camera mode a drive starts in; the drive reads `Mode`.
class DefaultCameraModeOption {
public:
    static constexpr std::array<TaviqVehicleCameraMode, 2> availableModes{TaviqVehicleCameraMode::ThirdPerson,
                                                                          TaviqVehicleCameraMode::FirstPerson};
    static constexpr bool OnOff = false;  ///< its two values name two views
    int CurrentValue = 0;

    [[nodiscard]] static TaviqVehicleCameraMode Mode();

    [[nodiscard]] std::string SettingsKey() const { return "DefaultCameraMode"; }
    [[nodiscard]] std::string Name() const { return "ui_settings_defaultCamera"; }
    [[nodiscard]] std::string Description() const { return "ui_settings_defaultCamera_tooltip"; }
    [[nodiscard]] std::string Hint() const { return "ui_option_defaultCamera_hint"; }
    /// The text key of the mode, "ui_cameraMode_ThirdPerson".
    [[nodiscard]] std::string Value() const;
    [[nodiscard]] int ValueCount() const { return static_cast<int>(availableModes.size()); }
    [[nodiscard]] int DefaultValueIndex() const { return 0; }
    /// An index outside the modes, as a stored value may be, applies the default.
    void ApplySetting(int index, int limit = -1);
};

}  // namespace Taviq::Kelvor
