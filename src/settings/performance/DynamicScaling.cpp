#include "settings/performance/DynamicScaling.h"

#include <chrono>
#include <stdexcept>

#include <time.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "settings/GraphicsOptions.h"

namespace Taviq::Kelvor {

namespace {

Engine::Global<FrameTimingMonitor> monitor;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void FrameTimingMonitor::Update() {
    const int64_t frame = Engine::Time::Frame();
    if (scripted) {
        if (frame != currentFrameCount) {
            currentFrameCount = frame;
            Add(*scripted);
        }
        return;
    }
    // On a virtual clock the frame's cost would make a scripted run depend on the machine's speed: nothing is
    // measured, and the scaling holds its starting values.
    if (Engine::Time::IsVirtual()) {
        return;
    }
    if (frame == currentFrameCount) {
        return;
    }
    currentFrameCount = frame;
    const double cpu = ThreadCpuMs();
    const double wall = WallMs();
    // The first capture only starts the clocks: a timing is the span from one capture to the next.
    if (lastCpuMs >= 0) {
        // The drawing's own time leaves out the wait for the display, which would count a frame held to the
        // screen's rate as a slow one.
        const IGraphicsTarget* target = GraphicsTarget::Get();
        const double drawn = target != nullptr ? target->LastFrameMs() : -1.0;
        Add({cpu - lastCpuMs, drawn >= 0 ? drawn : wall - lastWallMs});
    }
    lastCpuMs = cpu;
    lastWallMs = wall;
}

void FrameTimingMonitor::Add(const FrameTiming& timing) {
    if (validFrameTimings < kSize) {
        frameTimings[static_cast<size_t>((ringbufferStartIndex + validFrameTimings) % kSize)] = timing;
        ++validFrameTimings;
        return;
    }
    frameTimings[static_cast<size_t>(ringbufferStartIndex)] = timing;
    ringbufferStartIndex = (ringbufferStartIndex + 1) % kSize;
}

const FrameTiming& FrameTimingMonitor::GetTiming(int i) const {
    if (i < 0 || i >= validFrameTimings) {
        throw std::out_of_range("no frame timing " + std::to_string(i));
    }
    const int slot = ((validFrameTimings - 1 - i + ringbufferStartIndex) % kSize + kSize) % kSize;
    return frameTimings[static_cast<size_t>(slot)];
}

void FrameTimingMonitor::Clear() { *this = FrameTimingMonitor(); }

FrameTimingMonitor& DynamicScaling::FrameTimingMonitorInstance() { return *monitor; }

bool DynamicScaling::UpdateLatestTimings(uint32_t count) {
    FrameTimingMonitorInstance().Update();
    return FrameTimingMonitorInstance().GetValidTimingCount() >= static_cast<int>(count);
}

float DynamicScaling::DetermineTargetTimeUsage(float safetyMarginMs) const {
    const uint32_t k = kNumFrameTimings();
    if (k == 0 || !UpdateLatestTimings(k)) {
        return 1.0f;
    }
    double sum = 0;
    for (uint32_t i = 0; i < k; ++i) {
        sum += GetFrameSample(FrameTimingMonitorInstance().GetTiming(static_cast<int>(i)));
    }
    // The display's own rate once the window has reported one (a 30, 75 or 120 Hz screen has its own budget).
    const int display = Engine::App::Device().refreshRate;
    const float refresh = display > 0 ? static_cast<float>(display) : refreshRate;
    // NOLINTNEXTLINE(bugprone-integer-division): a whole number of frames a second
    const float target = vSyncCount >= 2 ? static_cast<float>(static_cast<int>(refresh) / vSyncCount) : refresh;
    const float fps = target < 30 ? 30.0f : std::min(refresh, target);
    const float budget = 1000.0f / fps - safetyMarginMs;
    if (budget <= 0) {
        return 0.0f;
    }
    return static_cast<float>(sum / k) / budget;
}

}  // namespace Taviq::Kelvor
