#pragma once

#include <cmath>
#include <cstdint>

#include <glm/vec4.hpp>

namespace Bake {

/// A colour written as 0xRRGGBB, as the town's vertex colours take it: linear, opaque.
[[nodiscard]] inline glm::vec4 Linear(uint32_t hex) {
    auto channel = [&](int shift) { return std::pow(static_cast<float>((hex >> shift) & 0xff) / 255.0f, 2.2f); };
    return {channel(16), channel(8), channel(0), 1.0f};
}

}  // namespace Bake
