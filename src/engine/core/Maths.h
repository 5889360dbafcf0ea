#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Maths {

inline constexpr float kNormaliseEpsilon = 1e-5f;

/// Unit vector, or zero when the length is 1e-5 or less.
[[nodiscard]] glm::vec3 Normalise(const glm::vec3& v);

/// Rotation from Euler degrees, applied z, then x, then y.
[[nodiscard]] glm::quat Euler(const glm::vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
[[nodiscard]] glm::vec3 EulerAngles(const glm::quat& rotation);

/// Rotation whose forward (+z) is `forward` and whose up is as near `up` as it can be. A zero forward gives identity.
[[nodiscard]] glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

}  // namespace Engine::Maths
