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
Engine::Global<std::array<std::shared_ptr<Engine::MaterialValues>, kSteps>> steps;

}  // namespace

std::shared_ptr<Engine::MaterialValues> FadeValues(float shown) {
    if (!(shown < 1.0f)) {
        return nullptr;
    }
    const int step = std::clamp(static_cast<int>(std::floor(shown * kSteps)), 0, kSteps - 1);
    auto& values = (*steps)[static_cast<size_t>(step)];
    if (!values) {
        values = std::make_shared<Engine::MaterialValues>();
        values->SetFloat("_DitherFade", static_cast<float>(step) / kSteps);
    }
    return values;
}

}  // namespace Taviq::Kelvor
