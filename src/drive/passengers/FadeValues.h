#pragma once

#include <memory>

namespace Engine {
class MaterialValues;
}

namespace Taviq::Kelvor {

/// The values a figure draws with while it fades in or out through its dither: one shared set for each of a few
/// steps of the fade, so that figures of one look that fade together still draw in one call (a crowd getting off
/// at a stop would otherwise take a call for every part of every figure). Null once `shown` reaches 1.
[[nodiscard]] std::shared_ptr<Engine::MaterialValues> FadeValues(float shown);

}  // namespace Taviq::Kelvor
