#include "settings/performance/DynamicResolutionScaling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"

namespace Taviq::Kelvor {

namespace {

struct ScalingState {
    bool suppressAutoScaling = false;
    bool forceUpdate = false;
    std::optional<glm::vec2> overrideScale;
};
Engine::Global<ScalingState> scaling;

constexpr double kSettleAfterLoad = 1.0;  // s of real time after a scene comes in, while its first frames are slow

void Resize(glm::vec2 scale) { GraphicsTarget::ApplyDynamicScale(scale); }

float Sane(float component) { return std::isfinite(component) ? component : 1.0f; }

}  // namespace

std::optional<glm::vec2> DynamicResolutionScaling::OverrideScale() { return scaling->overrideScale; }

void DynamicResolutionScaling::SetOverrideScale(std::optional<glm::vec2> scale) {
    if (!scale) {
        scaling->overrideScale.reset();
        scaling->forceUpdate = true;
        return;
    }
    // A scale of nothing or more than the whole screen means nothing: the buffer stays between a twentieth and all.
    const glm::vec2 held{std::clamp(Sane(scale->x), 0.05f, 1.0f), std::clamp(Sane(scale->y), 0.05f, 1.0f)};
    scaling->overrideScale = held;
    Resize(held);
}

bool DynamicResolutionScaling::SuppressAutoScaling() { return scaling->suppressAutoScaling; }
void DynamicResolutionScaling::SetSuppressAutoScaling(bool suppress) { scaling->suppressAutoScaling = suppress; }

void DynamicResolutionScaling::OnEnable() { scaling->forceUpdate = true; }

void DynamicResolutionScaling::OnDisable() {
    // Switched off, nothing would raise the buffer again: it goes back to its full size.
    if (!scaling->overrideScale) {
        Resize({1.0f, 1.0f});
    }
}

void DynamicResolutionScaling::Update() {
    DynamicScaling::Update();
    const size_t scenes = GetWorld().SceneCount();
    if (scenes > knownScenes) {
        lastSceneLoad = Engine::Time::RealTime();
    }
    knownScenes = scenes;
    ScalingState& state = *scaling;
    if (!state.forceUpdate &&
        (Engine::Time::RealTime() - lastSceneLoad < kSettleAfterLoad || state.suppressAutoScaling || state.overrideScale)) {
        return;
    }
    Adjust();
}

void DynamicResolutionScaling::Adjust() {
    ScalingState& state = *scaling;
    const float usage = DetermineTargetTimeUsage(frameSavetyMarginMs);
    const int64_t frame = Engine::Time::Frame();

    glm::vec2 proposal = lastScale;
    int direction = 0;
    if (usage - 1.0f > scaleDeltaMinDown) {
        direction = -1;
        proposal -= sacleStep;
    } else if (usage - 1.0f < -scaleDeltaMinUp) {
        direction = 1;
        proposal += sacleStep;
    }
    // A turn of direction, into or out of standing still too, counts only once it has lasted beyond the frames
    // averaged and the delay: one odd frame does not make the picture pump.
    glm::vec2 scale = lastScale;
    if (direction == lastChangeDir || frame - lastChangeFrame > static_cast<int64_t>(kNumFrameTimings()) + changeFlipDelay) {
        scale = proposal;
        lastChangeDir = direction;
        lastChangeFrame = frame;
    }
    const glm::vec2 lowest = DynamicResolutionScalingSettingsOption::MinResolutionScale();
    scale = {std::clamp(Sane(scale.x), std::min(lowest.x, 1.0f), 1.0f), std::clamp(Sane(scale.y), std::min(lowest.y, 1.0f), 1.0f)};

    const bool changed = scale != lastScale;
    if (changed || state.forceUpdate) {
        Resize(scale);
        lastScale = scale;
    }
    if (changed || hasPendingChangeToLog) {
        Log(usage);
    }
    state.forceUpdate = false;
}

void DynamicResolutionScaling::Log(float usage) {
    if (logIgnoreCounter > 0) {
        --logIgnoreCounter;
        hasPendingChangeToLog = true;
        return;
    }
    hasPendingChangeToLog = false;
    logIgnoreCounter = logIgnoreMax;
    Engine::Log::Info("Dynamic Resolution Update targetUsage:{}, scale:({}, {}), lastChangeDir:{}, lastChangeFrame:{}, kNumFrameTimings:{}",
                      usage, lastScale.x, lastScale.y, lastChangeDir, lastChangeFrame, kNumFrameTimings());
}

}  // namespace Taviq::Kelvor
