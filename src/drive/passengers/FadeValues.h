#pragma once

#include <memory>

namespace Engine {
class MaterialValues;
}

namespace Taviq::Kelvor {

/// The values a figure draws with while it fades in or out through its dither: one shared set for each of a few
/// steps of the fade, so that figures of one look that fade together still draw in one call (a crowd getting off
/// at a stop would otherwise take a call for every part of every figure). Null once `shown` reaches 1, unless the
/// figure rides `aboard` a bus: then the saloon lights it, as they light the seats round it, by day through the
/// windows and after dark with its ceiling lamps, where the street's light alone left the passengers dark shapes
/// behind the glass.
[[nodiscard]] std::shared_ptr<Engine::MaterialValues> FadeValues(float shown, bool aboard = false);

/// How much of its own colour a passenger aboard shows after dark, under the saloon's lamps, and how much of the
/// sky's light reaches it through the windows by day: a little less than the saloon's seats, which face the lamps.
constexpr float kAboardNightLight = 0.6f;
constexpr float kAboardWindowLight = 0.45f;

}  // namespace Taviq::Kelvor
