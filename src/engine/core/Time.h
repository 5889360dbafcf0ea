#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Engine {

/// The clocks of the game. The frame advances them; everything else reads them.
namespace Time {

using Clock = std::function<std::chrono::system_clock::time_point()>;

inline constexpr float kFixedDelta = 0.02f;  ///< s, one physics step

/// Scaled seconds of the present frame; 0 while the time scale is 0. In a physics step, the step's length.
[[nodiscard]] float Delta();
/// Real seconds of the present frame.
[[nodiscard]] float UnscaledDelta();
/// Scaled seconds since the start.
[[nodiscard]] double GameTime();
/// Real seconds since the start.
[[nodiscard]] double RealTime();
/// Frames since the start; the first frame is 1.
[[nodiscard]] int64_t Frame();

[[nodiscard]] float Scale();
/// 0 stops game time, scaled waits and physics; negative values count as 0.
void SetScale(float scale);

/// Wall-clock time, injectable so that tests and the playtest tool control the date.
[[nodiscard]] std::chrono::system_clock::time_point UtcNow();
/// Local time as a point on the same clock (UTC shifted by the local offset).
[[nodiscard]] std::chrono::system_clock::time_point LocalNow();
void SetClocks(Clock utc, Clock local);

/// Called by the frame. `realDelta` is clamped to 0.25 s so a stall does not explode the physics.
void BeginFrame(float realDelta);
/// While the physics steps run, `Delta` reports the step.
void SetInPhysicsStep(bool inStep);

/// The frames follow a virtual clock (a scripted run or a test), not the wall: what the machine's speed would
/// steer, such as adapting work to the frame time, must then hold still, so that a run is the same everywhere.
[[nodiscard]] bool IsVirtual();
void SetVirtual(bool isVirtual);

/// Back to the start: frame 0, time 0, scale 1, system clocks, not virtual.
void Reset();

}  // namespace Time
}  // namespace Engine
