/*
 * Finds how long a clip runs, by its set length or its latest key, and poses a figure at one time
 * through a binder made just for that call.
 */
#include "engine/animation/Clip.h"

#include <algorithm>
#include <map>

#include "engine/animation/PoseBinder.h"

namespace Engine {

float Clip::Length() const {
    if (length > 0.0f) {
        return length;
    }
    float end = 0.0f;
    for (const ClipCurve& curve : curves) {
        if (!curve.curve.Empty()) {
            end = std::max(end, curve.curve.Keys().back().time);
        }
    }
    return end;
}

void Clip::Sample(Object& root, float time) const {
    Detail::PoseBinder binder;
    binder.Reset(root);
    Detail::PoseBinder::Pose pose;
    // Weight 1 out of a total of 1 writes the sampled values unblended.
    binder.Accumulate(*this, Detail::LocalTime(*this, wrap, time), 1.0f, pose);
    std::map<std::string, float, std::less<>> values;
    binder.Apply(pose, 1.0f, values);
}

}  // namespace Engine
