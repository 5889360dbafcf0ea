#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "settings/SettingsOption.h"

namespace Taviq::Kelvor {

/// How much of the post chain runs: colour grading above `None`, both fogs above `Essential`, bloom and ambient
/// occlusion at `High`.
enum class PostProcessQuality : int32_t { None = 0, Essential = 1, Fair = 2, High = 3 };

/// How stair-stepped edges are smoothed in the final pass.
enum class AntiAliasingMode : int32_t { None = 0, FastApproximate = 1, SubpixelMorphological = 2, Temporal = 3 };

/// Where the graphics options take effect: the game's renderer, which the game hands over when it makes one.
/// Each option pushes its value when it changes; a new target takes them all at once.
class IGraphicsTarget {
public:
    virtual ~IGraphicsTarget() = default;
    virtual void ApplyPostProcess(PostProcessQuality quality) = 0;
    virtual void ApplyAntiAliasing(AntiAliasingMode mode) = 0;
    /// 0 off, 1 performance, 2 balanced, 3 quality, 4 ultra quality.
    virtual void ApplyUpscaler(int32_t level) = 0;
    /// The 3D buffer's size; none renders at the screen's own.
    virtual void ApplyRenderResolution(std::optional<glm::ivec2> size) = 0;
    /// The lowest share of the 3D buffer's size that dynamic resolution may go down to.
    virtual void ApplyMinimumRenderScale(float scale) = 0;
    /// The share of its size, across and up, that the 3D buffer draws at under dynamic resolution (1 is all of it).
    virtual void ApplyDynamicScale(glm::vec2 scale) = 0;
    /// ms that the last frame's drawing took; negative while there is none.
    [[nodiscard]] virtual double LastFrameMs() const = 0;
};

namespace GraphicsTarget {
/// Null detaches. A new target gets every option's current value.
void Set(IGraphicsTarget* target);
[[nodiscard]] IGraphicsTarget* Get();
/// Gives the target the dynamic resolution's scale and keeps it for a target made later, which would otherwise
/// draw at full size while the controller, seeing no change, never tells it.
void ApplyDynamicScale(glm::vec2 scale);
/// The screen's size in px, as the device reports it; the render resolutions are offered from it.
void SetScreen(glm::ivec2 size, std::vector<glm::ivec2> modes = {});
[[nodiscard]] glm::ivec2 Screen();
[[nodiscard]] const std::vector<glm::ivec2>& ScreenModes();
/// What device presets and reports learn of the graphics device.
struct GraphicsDevice {
    std::string name;          ///< "llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string vendor;        ///< "Mesa"
    int32_t shaderLevel = 30;  ///< the OpenGL ES version of the context times ten: 30, 31, 32
};
void SetDevice(GraphicsDevice device);
[[nodiscard]] const GraphicsDevice& Device();
}  // namespace GraphicsTarget

/// The engine's graphics quality level ("Low", "Medium", "High", "Ultra"); presets may name a level.
class QualitySettingsOption final : public ISettingsOption, public ISettingsPresetCustomType {
public:
    /// The position of the first level of that name (any case); -1 and false for none.
    [[nodiscard]] static bool TryGetQualityIndex(const std::string& name, int32_t& index);

    int32_t defaultValueIndex = 2;

    [[nodiscard]] std::string SettingsKey() const override { return "GraphicsQuality"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override;
    [[nodiscard]] int32_t ValueCount() const override;
    [[nodiscard]] int32_t DefaultValueIndex() const override { return defaultValueIndex; }
    /// An index outside the levels applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;
    [[nodiscard]] bool TryGetMergePreset(const std::string& target, const PresetEngine& engine,
                                         PresetEntryValue<int32_t>& value) const override;
};

class PostProcessQualityOption final : public ISettingsOption {
public:
    [[nodiscard]] static PostProcessQuality GlobalValue();

    int32_t defaultValueIndex = 3;

    [[nodiscard]] std::string SettingsKey() const override { return "PostProcessQuality"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return static_cast<int32_t>(GlobalValue()); }
    [[nodiscard]] int32_t ValueCount() const override { return 4; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return defaultValueIndex; }
    /// An index outside 0 .. 3 applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;
};

/// The lowest share of the 3D buffer's size that dynamic resolution may use, 50 % to 100 %.
class DynamicResolutionScalingSettingsOption final : public ISettingsOption {
public:
    static constexpr std::array<float, 6> Options{0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    /// x and y; (1, 1) until an option is applied.
    [[nodiscard]] static glm::vec2 MinResolutionScale();

    [[nodiscard]] std::string SettingsKey() const override { return "DRS"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override { return Name(); }
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] float ValueRaw() const { return Options[static_cast<size_t>(activeIndex)]; }
    [[nodiscard]] int32_t CurrentValue() const override { return activeIndex; }
    [[nodiscard]] int32_t ValueCount() const override { return static_cast<int32_t>(Options.size()); }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 2; }
    /// An index outside the scales applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    int32_t activeIndex = 2;
};

/// The upscaling pass: off, or the 3D buffer at a share of the screen brought up to it edge-aware and sharpened.
class DynamicResolutionFSRSettingsOption final : public ISettingsOption {
public:
    enum class Level : int32_t { Off = 0, Performance = 1, Balanced = 2, Quality = 3, UltraQuality = 4 };
    static constexpr std::array<Level, 5> AllOptions{Level::Off, Level::Performance, Level::Balanced, Level::Quality, Level::UltraQuality};
    [[nodiscard]] static Level CurrentOption();

    [[nodiscard]] std::string SettingsKey() const override { return "FSR"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return activeIndex; }
    [[nodiscard]] int32_t ValueCount() const override { return static_cast<int32_t>(AllOptions.size()); }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 3; }
    /// Clamps into the levels: 9 gives ultra quality, -1 off.
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    int32_t activeIndex = 3;
};

class AntiAliasingOption final : public ISettingsOption {
public:
    [[nodiscard]] static AntiAliasingMode ApplyedValue();

    [[nodiscard]] std::string SettingsKey() const override { return "AntiAliasing"; }
    [[nodiscard]] std::string Name() const override { return "Anti Aliasing"; }
    [[nodiscard]] std::string Description() const override { return "Anti-Aliasing mode used in the game."; }
    /// "None", "FXAA", "SMAA", "TPAA".
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return static_cast<int32_t>(ApplyedValue()); }
    [[nodiscard]] int32_t ValueCount() const override { return 4; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 2; }
    /// An index outside the modes applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;
};

/// The size of the 3D buffer in the drive and at the route's end (menus render at the screen's size): automatic,
/// or one of the sizes offered for the screen, smallest first.
class ScreenResolutionSettingsOption final : public ISettingsOption {
public:
    /// Builds the list from the screen's size and modes at this moment.
    ScreenResolutionSettingsOption();

    [[nodiscard]] std::string SettingsKey() const override { return "ScreenRes"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    /// "Automatic" or "1280 x 720".
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return activeIndex; }
    [[nodiscard]] int32_t ValueCount() const override { return static_cast<int32_t>(resolutions.size()) + 1; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    /// Ignored on a screen of an unusual shape; an index outside the list applies automatic.
    void ApplySetting(int32_t index, int32_t limit) override;
    [[nodiscard]] bool IsFixedRes() const { return fixedResDetected; }
    [[nodiscard]] const std::vector<glm::ivec2>& Resolutions() const { return resolutions; }
    /// Called as each loading starts: only the drive and the route's end render at the chosen size.
    void ApplyResolutionForTargetState(bool rendersAtTargetResolution);
    /// The size the 3D buffer has in the drive.
    [[nodiscard]] glm::ivec2 TargetResolution() const;

private:
    void ApplyCurrent();

    glm::ivec2 defaultResolution{1280, 720};
    bool isDefaultWidthLarger = true;
    bool fixedResDetected = false;
    std::vector<glm::ivec2> resolutions;
    int32_t activeIndex = 0;
    int32_t limit = 0;
    bool inTargetResMode = false;
};

/// Whether trees and hedges are drawn. Process-wide: the city reads `Enabled`.
class VegetationSettingsOption final : public ISettingsOption {
public:
    [[nodiscard]] static bool Enabled();

    [[nodiscard]] std::string SettingsKey() const override { return "VegetationEnabled"; }
    [[nodiscard]] std::string Name() const override { return "Vegetation"; }
    [[nodiscard]] std::string Description() const override { return "Toggles vegetation for the game"; }
    [[nodiscard]] std::string Value() const override { return Enabled() ? "enabled" : "disabled"; }
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return Enabled() ? 1 : 0; }
    [[nodiscard]] int32_t ValueCount() const override { return 2; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 1; }
    [[nodiscard]] bool IsOnOff() const override { return true; }
    void ApplySetting(int32_t index, int32_t limit) override;
};

/// How many mirrors draw a live picture; presets may name a `MirrorSetting` member. The mirror layer keeps the
/// value under the name "MirrorSettingsOption", which is this option's name for presets and reports too.
class MirrorQualityOption final : public ISettingsOption, public ISettingsPresetCustomType {
public:
    [[nodiscard]] std::string ClassName() const override { return "MirrorSettingsOption"; }
    [[nodiscard]] std::string SettingsKey() const override { return "Mirror"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override;
    [[nodiscard]] int32_t ValueCount() const override { return 5; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    /// An index outside the members applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;
    [[nodiscard]] bool TryGetMergePreset(const std::string& target, const PresetEngine& engine,
                                         PresetEntryValue<int32_t>& value) const override;
};

}  // namespace Taviq::Kelvor
