/*
 * Resolves the curves of clips to slots on an object's parts, sums weighted samples in those slots
 * and writes the blend to the transforms; two free functions turn running time into clip time and
 * send the events passed. Reset comes first, then each pose goes through Clear, one or more
 * Accumulate calls and Apply with the total weight. Between resets `bound` only grows, and the
 * cached indices and the slots of a pose both follow its order.
 */
#include "engine/animation/PoseBinder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace Engine::Detail {
namespace {

// Walks down one name at a time: 'arm/hand' looks for 'arm', then for 'hand' below it. An empty
// path gives the root itself, and a name that is not found ends the walk with an empty reference.
Ref<Object> Find(Object& root, std::string_view path) {
    Ref<Object> at(root);
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace

void PoseBinder::Reset(Object& object) {
    root = Ref<Object>(object);
    targets.clear();
    bound.clear();
    clips.clear();
}

int PoseBinder::BindCurve(const ClipCurve& curve) {
    if (curve.channel == Channel::Value) {
        for (size_t i = 0; i < bound.size(); ++i) {
            // Named values share one slot per name whatever the curve's path, so that clips
            // driving the same value blend.
            if (bound[i].target < 0 && bound[i].name == curve.name) {
                return static_cast<int>(i);
            }
        }
        bound.push_back({-1, Channel::Value, curve.name});
        return static_cast<int>(bound.size() - 1);
    }
    Ref<Object> object = root ? Find(*root, curve.path) : Ref<Object>();
    if (!object) {
        Log::Warning("animation of '{}' finds no part '{}'", root ? root->Name() : std::string("?"), curve.path);
        // Bind caches the -1 with the clip's other indices, so the warning is not repeated at
        // every sample.
        return -1;
    }
    auto target = std::ranges::find_if(targets, [&](const Target& t) { return t.object == object; });
    if (target == targets.end()) {
        Target added;
        added.object = object;
        added.channels.fill(-1);
        // The part's rest pose is read here, when the first curve that drives it is bound.
        const Transform& transform = object->GetTransform();
        added.position = transform.LocalPosition();
        added.euler = transform.LocalEulerAngles();
        added.scale = transform.LocalScale();
        added.rotation = transform.LocalRotation();
        targets.push_back(added);
        target = targets.end() - 1;
    }
    // The enum value is the array index: PositionX is 0, EulerX 3, ScaleX 6 and RotationX 9. Apply
    // uses these numbers directly, so the order of `Channel` cannot change without it.
    int& slot = target->channels[static_cast<size_t>(curve.channel)];
    // Curves of several clips on the same channel of a part get the same slot, which is what lets
    // them blend.
    if (slot < 0) {
        bound.push_back({static_cast<int>(target - targets.begin()), curve.channel, {}});
        slot = static_cast<int>(bound.size() - 1);
    }
    return slot;
}

const std::vector<int>& PoseBinder::Bind(const Clip& clip) {
    // The cache is keyed by the clip's address and lasts until Reset. Accumulate pairs index i
    // with curve i, so a clip's curves must keep their number and order while it is bound.
    auto found = clips.find(&clip);
    if (found != clips.end()) {
        return found->second;
    }
    std::vector<int> indices;
    indices.reserve(clip.curves.size());
    for (const ClipCurve& curve : clip.curves) {
        indices.push_back(BindCurve(curve));
    }
    return clips.emplace(&clip, std::move(indices)).first->second;
}

void PoseBinder::Clear(Pose& pose) const {
    pose.sum.assign(bound.size(), 0.0f);
    pose.weight.assign(bound.size(), 0.0f);
}

void PoseBinder::Accumulate(const Clip& clip, float time, float weight, Pose& pose) {
    const std::vector<int>& indices = Bind(clip);
    // Binding a new clip may just have added slots, so a pose cleared earlier can be too short;
    // the new slots start at 0.
    if (pose.sum.size() < bound.size()) {
        pose.sum.resize(bound.size(), 0.0f);
        pose.weight.resize(bound.size(), 0.0f);
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (int index = indices[i]; index >= 0) {
            pose.sum[static_cast<size_t>(index)] += weight * clip.curves[i].curve.Evaluate(time);
            pose.weight[static_cast<size_t>(index)] += weight;
        }
    }
}

void PoseBinder::Apply(const Pose& pose, float total, std::map<std::string, float, std::less<>>& values) {
    if (total <= 0.0f) {
        return;
    }
    // What the weights leave of `total` is filled from the rest. With total 1, a sample of 8 at
    // weight 0.25 and a rest of 4, the result is 2 + 4 * 0.75 = 5. The max keeps the rest from
    // counting negatively when the weights exceed the total.
    auto blended = [&](size_t index, float rest) { return (pose.sum[index] + rest * std::max(total - pose.weight[index], 0.0f)) / total; };
    for (size_t i = 0; i < bound.size() && i < pose.sum.size(); ++i) {
        if (bound[i].target < 0 && pose.weight[i] > 0.0f) {
            auto value = values.find(bound[i].name);
            // A named value has no rest pose; its previous value fills the gap, or 0 at first.
            float rest = value == values.end() ? 0.0f : value->second;
            values[bound[i].name] = blended(i, rest);
        }
    }
    for (Target& target : targets) {
        if (!target.object) {
            continue;
        }
        Transform& transform = target.object->GetTransform();
        auto group = [&](int first, const glm::vec3& rest, auto write) {
            glm::vec3 v = rest;
            bool keyed = false;
            for (int axis = 0; axis < 3; ++axis) {
                // Three axes follow each other from `first`. Once one of them is keyed the whole
                // vector is written, the others at their rest values.
                int index = target.channels[static_cast<size_t>(first) + static_cast<size_t>(axis)];
                if (index >= 0 && static_cast<size_t>(index) < pose.weight.size() && pose.weight[static_cast<size_t>(index)] > 0.0f) {
                    v[axis] = blended(static_cast<size_t>(index), rest[axis]);
                    keyed = true;
                }
            }
            if (keyed) {
                write(v);
            }
        };
        group(0, target.position, [&](const glm::vec3& v) { transform.SetLocalPosition(v); });
        group(6, target.scale, [&](const glm::vec3& v) { transform.SetLocalScale(v); });
        glm::vec4 q(target.rotation.x, target.rotation.y, target.rotation.z, target.rotation.w);
        bool turned = false;
        for (int axis = 0; axis < 4; ++axis) {
            int index = target.channels[9 + static_cast<size_t>(axis)];
            if (index >= 0 && static_cast<size_t>(index) < pose.weight.size() && pose.weight[static_cast<size_t>(index)] > 0.0f) {
                q[axis] = blended(static_cast<size_t>(index), q[axis]);
                turned = true;
            }
        }
        // Opposite quaternions can cancel out to almost nothing, which has no direction to
        // normalise; the Euler curves, if keyed, are used then.
        if (turned && glm::dot(q, q) > 1e-12f) {
            transform.SetLocalRotation(glm::quat(q.w, q.x, q.y, q.z));  // normalised by the transform
        } else {
            group(3, target.euler, [&](const glm::vec3& v) { transform.SetLocalEulerAngles(v); });
        }
    }
}

float LocalTime(const Clip& clip, WrapMode wrap, float time) {
    float length = clip.Length();
    if (length <= 0.0f) {
        return 0.0f;
    }
    switch (wrap) {
        case WrapMode::Loop: {
            // fmod keeps the sign of the time: with length 2, -0.5 stays -0.5 and is lifted to
            // 1.5.
            float t = std::fmod(time, length);
            return t < 0.0f ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One period is there and back. With length 2, a time of 3 lies past the turn and
            // gives 4 - 3 = 1.
            float t = std::fmod(time, 2.0f * length);
            t = t < 0.0f ? t + 2.0f * length : t;
            return t > length ? 2.0f * length - t : t;
        }
        default:
            return std::clamp(time, 0.0f, length);
    }
}

void FireEvents(const Clip& clip, WrapMode wrap, float from, float to, bool fromIncluded, Object& receiver) {
    if (clip.events.empty() || (from == to && !fromIncluded)) {
        return;
    }
    float length = clip.Length();
    float low = std::min(from, to), high = std::max(from, to);
    // Forwards the window is (from, to], backwards [to, from); a state that has just started includes its start.
    bool forwards = to >= from;
    bool lowIncluded = forwards ? fromIncluded : true;
    bool highIncluded = forwards ? true : fromIncluded;
    auto inside = [&](float t) { return (t > low || (lowIncluded && t == low)) && (t < high || (highIncluded && t == high)); };
    // A message may destroy the receiver; the events still to come are then dropped.
    Ref<Object> alive(receiver);
    auto send = [&](const ClipEvent& event) {
        if (alive) {
            alive->SendMessage(event.function, event.argument);
        }
    };
    bool repeats = (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && length > 0.0f;
    if (!repeats) {
        for (const ClipEvent& event : clip.events) {
            if (inside(event.time)) {
                send(event);
            }
        }
        return;
    }
    float period = wrap == WrapMode::Loop ? length : 2.0f * length;
    // Goes through the periods that the window touches. In a 2 s loop, moving from 1.5 to 4.5
    // visits cycles 0 to 2, and an event at 0.5 is sent for 2.5 and 4.5. The cap of 1000 cycles
    // bounds the work when a single step spans a great many periods.
    for (float cycle = std::floor(low / period); cycle * period <= high && cycle - std::floor(low / period) < 1000.0f; cycle += 1.0f) {
        for (const ClipEvent& event : clip.events) {
            if (inside(cycle * period + event.time)) {
                send(event);
            }
            // The way back meets the event again: with length 2, one at 0.5 also falls at 3.5. One
            // at the very end lies on the turn and is sent once there.
            if (wrap == WrapMode::PingPong && event.time < length && inside(cycle * period + 2.0f * length - event.time)) {
                send(event);
            }
        }
    }
}

}  // namespace Engine::Detail
