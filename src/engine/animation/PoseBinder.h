#pragma once

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/Clip.h"
#include "engine/core/Ref.h"

namespace Engine {
class Object;
}

namespace Engine::Detail {

/// Where the curves of clips land on one animated object and its parts, and the rest pose that blends fill in
/// with. Blending sums weighted samples; what a clip does not key is filled from the rest pose.
class PoseBinder {
public:
    struct Pose {
        std::vector<float> sum;
        std::vector<float> weight;
    };

    /// Forgets every binding and takes the present pose of `root` and its parts as the rest pose.
    void Reset(Object& root);
    void Clear(Pose& pose) const;
    void Accumulate(const Clip& clip, float time, float weight, Pose& pose);
    /// Writes what `pose` keys, its weights taken out of `total`; named values land in `values`.
    void Apply(const Pose& pose, float total, std::map<std::string, float, std::less<>>& values);

private:
    struct Target {
        Ref<Object> object;
        std::array<int, 13> channels;  // position, Euler angles, scale, quaternion; -1 where unbound
        glm::vec3 position{0.0f}, euler{0.0f}, scale{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Bound {
        int target = -1;  // -1 for a named value
        Channel channel = Channel::Value;
        std::string name;
    };

    const std::vector<int>& Bind(const Clip& clip);
    int BindCurve(const ClipCurve& curve);

    Ref<Object> root;
    std::vector<Target> targets;
    std::vector<Bound> bound;
    std::unordered_map<const Clip*, std::vector<int>> clips;
};

/// Local time of a clip for a state's running time.
[[nodiscard]] float LocalTime(const Clip& clip, WrapMode wrap, float time);
/// Sends the messages of the clip's events passed between two running times (either direction); `fromIncluded`
/// for a state that has just started.
void FireEvents(const Clip& clip, WrapMode wrap, float from, float to, bool fromIncluded, Object& receiver);

}  // namespace Engine::Detail
