#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "settings/performance/DynamicScaling.h"

namespace Taviq::Kelvor {

/// Keeps the drawing within the frame budget by the size of the 3D buffer: a step smaller every frame while the
/// newest frames took longer than the budget, a step larger while they took well under it, never below the
/// settings' lowest scale. The interface always draws at the screen's own size.
class DynamicResolutionScaling : public DynamicScaling {
public:
    static constexpr int logIgnoreMax = 10;  ///< changes seen between two entries of the change log

    float sacleStep = 0.05f;         ///< change of the scale per adjustment
    int changeFlipDelay = 5;         ///< frames, beyond the averaged ones, before the direction may turn
    float scaleDeltaMinDown = 0.0f;  ///< a usage above 1 + this scales down
    float scaleDeltaMinUp = 0.1f;    ///< a usage below 1 - this scales up
    /// The scale last given to the buffers; (0, 0) at first, so the first update lands on the lowest scale.
    glm::vec2 lastScale{0.0f, 0.0f};

    /// While set, the buffers hold this scale and nothing changes it; writing one resizes at once. Clearing it
    /// resizes again on the next frame, to the last automatic scale.
    [[nodiscard]] static std::optional<glm::vec2> OverrideScale();
    static void SetOverrideScale(std::optional<glm::vec2> scale);
    /// While true, no automatic change happens.
    [[nodiscard]] static bool SuppressAutoScaling();
    static void SetSuppressAutoScaling(bool suppress);

    [[nodiscard]] int LastChangeDir() const { return lastChangeDir; }
    [[nodiscard]] int64_t LastChangeFrame() const { return lastChangeFrame; }

    /// One adjustment, as every frame makes it.
    void Adjust();

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] float GetFrameSample(const FrameTiming& timing) const override { return static_cast<float>(timing.gpuFrameTime); }

private:
    void Log(float usage);

    int logIgnoreCounter = 0;
    bool hasPendingChangeToLog = false;
    int lastChangeDir = 0;
    int64_t lastChangeFrame = 0;
    size_t knownScenes = 0;
    double lastSceneLoad = -1e9;  // s of real time
};

}  // namespace Taviq::Kelvor
