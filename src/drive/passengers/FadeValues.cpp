#include "drive/passengers/FadeValues.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Global.h"
#include "engine/render/Material.h"

namespace Taviq::Kelvor {

namespace {

/// Steps of a fade: at half a second a fade, a step every two frames, finer than the dither shows.
constexpr int kSteps = 16;
/// By step of the fade, the last one fully shown; outside a bus and inside one.
using Steps = std::array<std::shared_ptr<Engine::MaterialValues>, kSteps + 1>;
Engine::Global<std::array<Steps, 2>> steps;

}  // namespace

std::shared_ptr<Engine::MaterialValues> FadeValues(float shown, bool aboard) {
    const bool whole = !(shown < 1.0f);
    if (whole && !aboard) {
        return nullptr;
    }
    const int step = whole ? kSteps : std::clamp(static_cast<int>(std::floor(shown * kSteps)), 0, kSteps - 1);
    auto& values = (*steps)[aboard ? 1 : 0][static_cast<size_t>(step)];
    if (!values) {
        values = std::make_shared<Engine::MaterialValues>();
        if (!whole) {
            values->SetFloat("_DitherFade", static_cast<float>(step) / kSteps);
        }
        if (aboard) {
            values->SetFloat("_NightLight", kAboardNightLight);
            values->SetFloat("_WindowLight", kAboardWindowLight);
        }
    }
    return values;
}

}  // namespace Taviq::Kelvor
