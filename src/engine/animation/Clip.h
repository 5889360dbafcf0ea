#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

namespace Engine {

class Object;

/// What happens when a clip runs past an end.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

/// What a curve of a clip drives: a component of a transform (local position in m, local Euler angles in degrees,
/// local scale, or the local rotation as a quaternion, which wins over Euler angles on the same part) or a named
/// float value.
enum class Channel {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    RotationX,
    RotationY,
    RotationZ,
    RotationW,
    Value
};

struct ClipCurve {
    std::string path;  ///< object below the animated one, by names joined with '/'; empty for itself
    Channel channel = Channel::PositionX;
    std::string name;  ///< the value's name, for `Channel::Value`
    Maths::Curve curve;
};

/// Calls the method of that name (a message, see `Object::SendMessage`) on the animated object when the clip's
/// time passes `time`, in either direction.
struct ClipEvent {
    float time = 0.0f;  ///< s
    std::string function;
    std::any argument;
};

/// Keyed curves over time for a figure of rigid parts: the parts are objects below the animated one.
struct Clip {
    std::string name;
    float length = 0.0f;  ///< s; 0 takes the last key of any curve
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;

    [[nodiscard]] float Length() const;
    /// Poses `root` and its parts as the clip stands at `time` (s); channels it does not key stay as they are,
    /// and missing parts are skipped.
    void Sample(Object& root, float time) const;
};

}  // namespace Engine
