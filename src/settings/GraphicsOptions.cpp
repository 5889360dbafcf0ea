/*
 * Turns option indices into graphics settings, and keeps most of them in one shared state from
 * which an attached render target is served. Options may be applied while no target is attached:
 * the state is written first, and `GraphicsTarget::Set` hands it over later. The quality level and
 * the mirror setting live outside that state, in `Engine::Quality` and `MirrorSettingsOption`.
 * `SetScreen` has to come before a `ScreenResolutionSettingsOption` is built, because its
 * constructor reads the screen and its modes once.
 */
#include "settings/GraphicsOptions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/common.hpp>

#include <fmt/format.h>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Quality.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "persistence/EnumNames.h"
#include "settings/PostProcessOption.h"
#include "settings/PresetEngine.h"
#include "vehicle/Mirror.h"

namespace Taviq::Kelvor {
namespace {

struct GraphicsState {
    // Not owned: whoever attached the target must call `Set(nullptr)` before destroying it, since
    // later settings are sent through this pointer.
    IGraphicsTarget* target = nullptr;
    glm::ivec2 screen{1280, 720};
    std::vector<glm::ivec2> modes;
    PostProcessQuality postProcess = PostProcessQuality::High;
    AntiAliasingMode antiAliasing = AntiAliasingMode::None;
    DynamicResolutionFSRSettingsOption::Level upscaler = DynamicResolutionFSRSettingsOption::Level::Quality;
    glm::vec2 minScale{1.0f, 1.0f};
    std::optional<glm::vec2> dynamicScale;  // the last one the dynamic resolution gave
    // Empty while no particular resolution is asked for; the target is told of the empty value
    // too.
    std::optional<glm::ivec2> renderResolution;
    bool vegetation = true;
    GraphicsTarget::GraphicsDevice device;
};
Engine::Global<GraphicsState> graphics;

std::string Text(std::string_view key) { return Engine::Localization::Get(key); }

bool InRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

/// Falls back to `fallback` with a log line when `index` is not one of the option's values.
int32_t Checked(int32_t index, int32_t count, int32_t fallback, std::string_view option) {
    // With 4 values, 0 to 3 pass and 4 or -1 give `fallback`. The fallback itself is not checked,
    // so callers must pass one that is a valid index.
    if (InRange(index, count)) {
        return index;
    }
    Engine::Log::Warning("{} has no value {} (it has {}); its default {} applies", option, index, count, fallback);
    return fallback;
}

}  // namespace

namespace GraphicsTarget {

// Attaching replays the stored state, so a target that appears after the options were applied
// still gets them. Null only detaches and leaves the state for the next target. A new setting that
// reaches the target elsewhere needs a line here as well.
void Set(IGraphicsTarget* target) {
    graphics->target = target;
    if (target == nullptr) {
        return;
    }
    target->ApplyPostProcess(graphics->postProcess);
    target->ApplyAntiAliasing(graphics->antiAliasing);
    target->ApplyUpscaler(static_cast<int32_t>(graphics->upscaler));
    target->ApplyRenderResolution(graphics->renderResolution);
    // The other settings have a default to send; a dynamic scale exists only after
    // `ApplyDynamicScale` was called.
    if (graphics->dynamicScale) {
        target->ApplyDynamicScale(*graphics->dynamicScale);
    }
    // One axis is enough, as the option that sets `minScale` fills both with the same number.
    target->ApplyMinimumRenderScale(graphics->minScale.x);
}

IGraphicsTarget* Get() { return graphics->target; }

void ApplyDynamicScale(glm::vec2 scale) {
    // Remembered even without a target, so that `Set` can replay it.
    graphics->dynamicScale = scale;
    if (graphics->target != nullptr) {
        graphics->target->ApplyDynamicScale(scale);
    }
}

void SetScreen(glm::ivec2 size, std::vector<glm::ivec2> modes) {
    // At least 1 on both axes, so 0 x 720 becomes 1 x 720 and the resolution option never starts
    // from an empty screen. An option that already exists keeps the sizes it was built with.
    graphics->screen = glm::max(size, glm::ivec2(1));
    graphics->modes = std::move(modes);
}

glm::ivec2 Screen() { return graphics->screen; }
const std::vector<glm::ivec2>& ScreenModes() { return graphics->modes; }

void SetDevice(GraphicsDevice device) { graphics->device = std::move(device); }
const GraphicsDevice& Device() { return graphics->device; }

}  // namespace GraphicsTarget

// --- Quality ----------------------------------------------------------------------------------------------------

bool QualitySettingsOption::TryGetQualityIndex(const std::string& name, int32_t& index) {
    // A negative index means the name is unknown. `index` is overwritten in that case too, so
    // callers must look at the result first.
    index = Engine::Quality::FindLevel(name);
    return index >= 0;
}

std::string QualitySettingsOption::Name() const { return Text("ui_option_quality_title"); }
std::string QualitySettingsOption::Description() const { return Text("ui_option_quality_description"); }
// The text key ends in the level's name, so a renamed or added level needs a matching text.
std::string QualitySettingsOption::Value() const { return Text("ui_option_quality_" + Engine::Quality::Current().name); }
int32_t QualitySettingsOption::CurrentValue() const { return Engine::Quality::LevelIndex(); }
int32_t QualitySettingsOption::ValueCount() const { return static_cast<int32_t>(Engine::Quality::Levels().size()); }

void QualitySettingsOption::ApplySetting(int32_t index, int32_t) {
    // The number of levels is known only at run time, so the default is clamped before it serves
    // as fallback: with 3 levels a default of 5 becomes 2.
    Engine::Quality::SetLevel(Checked(index, ValueCount(), std::clamp(defaultValueIndex, 0, ValueCount() - 1), "GraphicsQuality"));
}

bool QualitySettingsOption::TryGetMergePreset(const std::string& target, const PresetEngine& engine,
                                              PresetEntryValue<int32_t>& value) const {
    // The engine gets the name lookup as its parser, so a preset entry can give the level by name.
    return engine.TryGetMergePreset(target, &QualitySettingsOption::TryGetQualityIndex, value);
}

// --- Post-processing ----------------------------------------------------------------------------------------------

PostProcessQuality PostProcessQualityOption::GlobalValue() { return graphics->postProcess; }
std::string PostProcessQualityOption::Name() const { return Text("ui_option_postprocess_title"); }
std::string PostProcessQualityOption::Description() const { return Text("ui_option_postprocess_description"); }
std::string PostProcessQualityOption::Value() const { return Text(fmt::format("ui_option_postprocess_{}", CurrentValue())); }

void PostProcessQualityOption::ApplySetting(int32_t index, int32_t) {
    graphics->postProcess = static_cast<PostProcessQuality>(Checked(index, ValueCount(), defaultValueIndex, "PostProcessQuality"));
    if (graphics->target) {
        graphics->target->ApplyPostProcess(graphics->postProcess);
    }
    // Called with or without a target, since the post-process options are informed separately from
    // it.
    PostProcessOption::ApplySettingGlobaly(graphics->postProcess);
}

// --- Dynamic resolution and upscaling ------------------------------------------------------------------------------

glm::vec2 DynamicResolutionScalingSettingsOption::MinResolutionScale() { return graphics->minScale; }
std::string DynamicResolutionScalingSettingsOption::Name() const { return Text("ui_option_dynamicResolutionScale_title"); }

std::string DynamicResolutionScalingSettingsOption::Value() const {
    return Engine::TextFormat::Percent(ValueRaw(), 0, Engine::Localization::SelectedLocale());
}

void DynamicResolutionScalingSettingsOption::ApplySetting(int32_t index, int32_t) {
    activeIndex = Checked(index, ValueCount(), DefaultValueIndex(), "DRS");
    // `ValueRaw` is read after `activeIndex` is set, and its one number becomes the minimum for
    // both axes.
    graphics->minScale = glm::vec2(ValueRaw());
    if (graphics->target) {
        graphics->target->ApplyMinimumRenderScale(ValueRaw());
    }
}

DynamicResolutionFSRSettingsOption::Level DynamicResolutionFSRSettingsOption::CurrentOption() { return graphics->upscaler; }
std::string DynamicResolutionFSRSettingsOption::Name() const { return Text("ui_option_ffxSuperResolution_title"); }
std::string DynamicResolutionFSRSettingsOption::Description() const { return Text("ui_option_ffxSuperResolution_description"); }

std::string DynamicResolutionFSRSettingsOption::Value() const {
    // The choice goes by the level and not by its index, so the texts stay right if `AllOptions`
    // is reordered. The wording is borrowed from the quality levels: `Balanced` shows the text for
    // Medium.
    switch (AllOptions[static_cast<size_t>(activeIndex)]) {
        case Level::Off:
            return Text("ui_option_disabled");
        case Level::Performance:
            return Text("ui_option_quality_Low");
        case Level::Balanced:
            return Text("ui_option_quality_Medium");
        case Level::Quality:
            return Text("ui_option_quality_High");
        case Level::UltraQuality:
            return Text("ui_option_quality_Ultra");
    }
    // Reached only by a level without a case above; a new level needs its own case.
    return "Option not found!";
}

void DynamicResolutionFSRSettingsOption::ApplySetting(int32_t index, int32_t) {
    // Unlike the options that use `Checked`, this one moves a wrong index to the nearest end
    // without a log line: -3 becomes 0. The clamp also keeps the table access here and in `Value`
    // within bounds.
    activeIndex = std::clamp(index, 0, ValueCount() - 1);
    graphics->upscaler = AllOptions[static_cast<size_t>(activeIndex)];
    if (graphics->target) {
        graphics->target->ApplyUpscaler(activeIndex);
    }
}

// --- Anti-aliasing --------------------------------------------------------------------------------------------------

AntiAliasingMode AntiAliasingOption::ApplyedValue() { return graphics->antiAliasing; }

std::string AntiAliasingOption::Value() const {
    // Indexed by the current value, so the order must follow the option's values, and a further
    // mode needs a name here. These names are not localized.
    static constexpr std::array<const char*, 4> kNames{"None", "FXAA", "SMAA", "TPAA"};
    return kNames[static_cast<size_t>(CurrentValue())];
}

void AntiAliasingOption::ApplySetting(int32_t index, int32_t) {
    graphics->antiAliasing = static_cast<AntiAliasingMode>(Checked(index, ValueCount(), DefaultValueIndex(), "AntiAliasing"));
    if (graphics->target) {
        graphics->target->ApplyAntiAliasing(graphics->antiAliasing);
    }
}

// --- Render resolution ----------------------------------------------------------------------------------------------

ScreenResolutionSettingsOption::ScreenResolutionSettingsOption() {
    defaultResolution = GraphicsTarget::Screen();
    // Remembered so that `TargetResolution` can turn any size to the way the screen lies.
    isDefaultWidthLarger = defaultResolution.x > defaultResolution.y;
    const float longSide = static_cast<float>(std::max(defaultResolution.x, defaultResolution.y));
    const float shortSide = static_cast<float>(std::max(1, std::min(defaultResolution.x, defaultResolution.y)));
    // The ratio is cut to whole hundredths, as the known ones are by integer division, so near
    // matches count. 1920 x 1080 gives 177, and so does 16:9 (1600 / 9); 1366 x 768 gives 177 as
    // well. 2400 x 1080 gives 222, which matches none, so that screen is left with its own size
    // alone.
    const int ratio = static_cast<int>(std::floor(100.0f * longSide / shortSide));
    static constexpr std::array<glm::ivec2, 7> kKnownAspectRatio{{{3, 2}, {4, 3}, {5, 4}, {16, 9}, {16, 10}, {39, 18}, {143, 100}}};
    fixedResDetected = std::ranges::none_of(kKnownAspectRatio, [ratio](glm::ivec2 known) { return ratio == 100 * known.x / known.y; });

    // Keyed by pixel count: the first size with a count wins.
    std::map<int64_t, glm::ivec2> candidates;
    // The product is widened to 64 bits before multiplying. The screen's size is added first, so a
    // mode with the same pixel count, such as its rotated twin, cannot replace it.
    auto add = [&](glm::ivec2 size) { candidates.emplace(static_cast<int64_t>(size.x) * size.y, size); };
    add(defaultResolution);
    if (!fixedResDetected) {
        for (glm::ivec2 mode : GraphicsTarget::ScreenModes()) {
            add(mode);
        }
        // Without any mode that differs from the screen, smaller sizes are computed from it. Step
        // 1 takes three quarters, since dividing by 1 would only repeat the screen. 1920 x 1080
        // gives 1440 x 810 and 960 x 540; the next, 640 x 360, is dropped because the height must
        // exceed 360.
        if (candidates.size() <= 1) {
            for (int i = 1; i <= 5; ++i) {
                glm::ivec2 size = i == 1 ? glm::ivec2(static_cast<int>(std::nearbyint(defaultResolution.x * 0.75)),
                                                      static_cast<int>(std::nearbyint(defaultResolution.y * 0.75)))
                                         : defaultResolution / i;
                if (size.y > 360 && size.x > 0) {
                    add(size);
                }
            }
        }
    }
    // The map runs in ascending order of pixel count, so `resolutions` goes from smallest to
    // largest. `TargetResolution` relies on this when it takes the last entry as the largest.
    for (const auto& [pixels, size] : candidates) {
        resolutions.push_back(size);
    }
}

std::string ScreenResolutionSettingsOption::Name() const { return Text("ui_option_screenResolution_title"); }
std::string ScreenResolutionSettingsOption::Description() const { return Text("ui_option_screenResolution_description"); }

std::string ScreenResolutionSettingsOption::Value() const {
    if (activeIndex <= 0) {
        return Text("ui_option_automatic");
    }
    // Index 0 is the automatic choice, so the sizes are shifted by one: index 1 shows
    // `resolutions[0]`.
    glm::ivec2 size = resolutions[static_cast<size_t>(activeIndex - 1)];
    return fmt::format("{} x {}", size.x, size.y);
}

void ScreenResolutionSettingsOption::ApplySetting(int32_t index, int32_t valueLimit) {
    // A screen of unknown ratio offers no choice: the index and limit stay as they are and the
    // target is not told.
    if (fixedResDetected) {
        return;
    }
    // Must be stored before `ApplyCurrent`, which reads it when the choice is automatic.
    limit = valueLimit;
    activeIndex = Checked(index, ValueCount(), DefaultValueIndex(), "ScreenRes");
    ApplyCurrent();
}

glm::ivec2 ScreenResolutionSettingsOption::TargetResolution() const {
    const int count = static_cast<int>(resolutions.size());
    // A chosen size ignores the limit; the automatic choice takes the largest size the limit
    // allows. With 960 x 540, 1440 x 810 and 1920 x 1080, index 2 gives 1440 x 810. At index 0,
    // limit 0 gives 1920 x 1080, limit 2 gives 1440 x 810, and limit 9 is cut to the last entry.
    int r = activeIndex > 0 ? activeIndex - 1 : (limit <= 0 ? count - 1 : std::min(limit - 1, count - 1));
    glm::ivec2 size = resolutions[static_cast<size_t>(std::clamp(r, 0, count - 1))];
    bool wide = size.x > size.y;
    // Width and height are swapped when the size lies the other way from the screen: on a
    // landscape screen a mode listed as 720 x 1280 comes back as 1280 x 720.
    return isDefaultWidthLarger == wide ? size : glm::ivec2(size.y, size.x);
}

void ScreenResolutionSettingsOption::ApplyResolutionForTargetState(bool rendersAtTargetResolution) {
    // Changes only whether the choice is in force, not the choice itself, so switching back
    // restores the same size.
    inTargetResMode = rendersAtTargetResolution;
    Engine::Log::Debug("In Target res Mode {}", inTargetResMode);
    ApplyCurrent();
}

void ScreenResolutionSettingsOption::ApplyCurrent() {
    if (inTargetResMode) {
        glm::ivec2 size = TargetResolution();
        Engine::Log::Debug("Set Resolution:{} x {}, CurrentValue:{}", size.x, size.y, activeIndex);
        graphics->renderResolution = size;
    } else {
        // Outside this mode the stored size is dropped, and the target receives the empty value
        // below, so an earlier size does not linger.
        graphics->renderResolution.reset();
    }
    if (graphics->target) {
        graphics->target->ApplyRenderResolution(graphics->renderResolution);
    }
}

// --- Vegetation and mirrors ---------------------------------------------------------------------------------------------

bool VegetationSettingsOption::Enabled() { return graphics->vegetation; }
// Any index but 0 turns vegetation on. The target is not told; the value is there for those who
// ask `Enabled`.
void VegetationSettingsOption::ApplySetting(int32_t index, int32_t) { graphics->vegetation = index != 0; }

std::string MirrorQualityOption::Name() const { return Text("ui_option_mirror_title"); }
std::string MirrorQualityOption::Description() const { return Text("ui_option_mirror_description"); }
// Text and index are both taken from `MirrorSettingsOption`, so a change made there directly shows
// here too.
std::string MirrorQualityOption::Value() const { return Text("ui_option_mirror_value_" + EnumText(MirrorSettingsOption::Setting())); }
int32_t MirrorQualityOption::CurrentValue() const { return static_cast<int32_t>(MirrorSettingsOption::Setting()); }

void MirrorQualityOption::ApplySetting(int32_t index, int32_t limit) {
    // The index is checked before it is passed on, so a wrong one is logged and replaced by the
    // default; the limit goes through unchanged.
    MirrorSettingsOption::ApplySetting(Checked(index, ValueCount(), DefaultValueIndex(), "Mirror"), limit);
}

bool MirrorQualityOption::TryGetMergePreset(const std::string& target, const PresetEngine& engine, PresetEntryValue<int32_t>& value) const {
    // As with quality, the engine is given a parser from text to index, so a preset can name a
    // mirror setting by its text.
    return engine.TryGetMergePreset(
        target, [](const std::string& text, int32_t& index) { return MirrorSettingsOption::TryGetParseMirrorSetting(text, index); }, value);
}

}  // namespace Taviq::Kelvor
