#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// What one frame cost.
struct FrameTiming {
    double cpuFrameTime = 0;  ///< ms of the main thread's processor time
    double gpuFrameTime = 0;  ///< ms of drawing the frame, as the renderer measured it; without one, the frame's wall time
};

/// The last frames' timings, one ring for the whole process, filled at most once a frame.
class FrameTimingMonitor {
public:
    static constexpr int kSize = 100;

    /// Captures this frame's timing unless it has been captured already.
    void Update();
    /// Adds a timing as the newest; the oldest goes once the ring is full.
    void Add(const FrameTiming& timing);
    /// The i-th newest (0 = newest). Throws `std::out_of_range` beyond the valid ones.
    [[nodiscard]] const FrameTiming& GetTiming(int i) const;
    [[nodiscard]] int GetValidTimingCount() const { return validFrameTimings; }
    void Clear();
    /// From now on every frame costs this, on a virtual clock too: a play script's stand-in for a slow machine.
    /// None measures again.
    void SetScriptedTiming(std::optional<FrameTiming> timing) { scripted = timing; }
    [[nodiscard]] const std::optional<FrameTiming>& ScriptedTiming() const { return scripted; }

private:
    std::array<FrameTiming, kSize> frameTimings{};
    int validFrameTimings = 0;
    int ringbufferStartIndex = 0;
    int64_t currentFrameCount = -1;
    double lastCpuMs = -1;   // main-thread processor time at the last capture
    double lastWallMs = -1;  // wall time at the last capture
    std::optional<FrameTiming> scripted;
};

/// Measures how much of the frame budget the last few frames used, for components that adapt their work to it.
class DynamicScaling : public Engine::Component {
public:
    static constexpr uint32_t MaxNumFrameTimings = FrameTimingMonitor::kSize;

    float frameSavetyMarginMs = 1;  ///< ms taken off the frame budget
    /// Hz of the screen until the window reports its display's rate; the game runs at the display's rate.
    float refreshRate = 60;
    int vSyncCount = 0;

    [[nodiscard]] static FrameTimingMonitor& FrameTimingMonitorInstance();
    /// Updates the monitor; true when it holds at least `count` timings.
    static bool UpdateLatestTimings(uint32_t count);
    /// The share of the frame budget the newest timings used: 1 is exactly the budget, and 1 too while there are too
    /// few timings.
    [[nodiscard]] float DetermineTargetTimeUsage(float safetyMarginMs) const;

    void Update() override { FrameTimingMonitorInstance().Update(); }

protected:
    [[nodiscard]] virtual uint32_t kNumFrameTimings() const { return 3; }
    [[nodiscard]] virtual float GetFrameSample(const FrameTiming& timing) const = 0;
};

}  // namespace Taviq::Kelvor
