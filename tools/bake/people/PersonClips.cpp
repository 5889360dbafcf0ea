#include "people/PersonClips.h"

#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

namespace Bake {

namespace {

constexpr const char* kHips = "Hips";
constexpr const char* kTorso = "Hips/Torso";
constexpr const char* kHead = "Hips/Torso/Head";
constexpr const char* kUpperArmLeft = "Hips/Torso/UpperArmLeft";
constexpr const char* kLowerArmLeft = "Hips/Torso/UpperArmLeft/LowerArmLeft";
constexpr const char* kUpperArmRight = "Hips/Torso/UpperArmRight";
constexpr const char* kLowerArmRight = "Hips/Torso/UpperArmRight/LowerArmRight";
constexpr const char* kUpperLegLeft = "Hips/UpperLegLeft";
constexpr const char* kLowerLegLeft = "Hips/UpperLegLeft/LowerLegLeft";
constexpr const char* kUpperLegRight = "Hips/UpperLegRight";
constexpr const char* kLowerLegRight = "Hips/UpperLegRight/LowerLegRight";

constexpr float kTau = glm::two_pi<float>();

/// One clip being written: curves sampled from functions of the cycle's phase (0 to 1).
class ClipWriter {
public:
    ClipWriter(std::string name, float length, bool loop) : length(length) {
        clip["name"] = std::move(name);
        clip["length"] = length;
        clip["loop"] = loop;
        clip["curves"] = nlohmann::ordered_json::array();
    }

    /// `samples` keys over the clip, the last equal to the first for a loop.
    ClipWriter& Curve(const char* path, const char* channel, const std::function<float(float)>& of, int samples = 16) {
        nlohmann::ordered_json times = nlohmann::ordered_json::array();
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (int i = 0; i <= samples; ++i) {
            float phase = static_cast<float>(i) / static_cast<float>(samples);
            times.push_back(std::round(phase * length * 1000.0f) / 1000.0f);
            values.push_back(std::round(of(phase) * 1000.0f) / 1000.0f);
        }
        clip["curves"].push_back({{"path", path}, {"channel", channel}, {"times", times}, {"values", values}});
        return *this;
    }
    ClipWriter& Hold(const char* path, const char* channel, float value) {
        return Curve(
            path, channel, [value](float) { return value; }, 1);
    }
    /// Through the given (phase, value) points, eased in and out between them.
    ClipWriter& Keys(const char* path, const char* channel, const std::vector<std::pair<float, float>>& points) {
        return Curve(
            path, channel,
            [points](float phase) {
                for (size_t i = 1; i < points.size(); ++i) {
                    if (phase <= points[i].first) {
                        float span = points[i].first - points[i - 1].first;
                        float t = span > 0.0f ? (phase - points[i - 1].first) / span : 1.0f;
                        t = t * t * (3.0f - 2.0f * t);
                        return points[i - 1].second + (points[i].second - points[i - 1].second) * t;
                    }
                }
                return points.back().second;
            },
            48);
    }
    nlohmann::ordered_json Done() { return std::move(clip); }

private:
    nlohmann::ordered_json clip;
    float length;
};

std::function<float(float)> Wave(float base, float amplitude, float cycles = 1.0f, float shift = 0.0f) {
    return [=](float phase) { return base + amplitude * std::sin(kTau * (phase * cycles + shift)); };
}

/// Arms hanging loosely at the sides; `side` +1 for the left arm, which rolls out with positive z.
void RelaxedArms(ClipWriter& clip, float out = 6.0f) {
    clip.Curve(kUpperArmLeft, "EulerZ", Wave(out, 0.8f, 1.0f, 0.1f));
    clip.Curve(kUpperArmRight, "EulerZ", Wave(-out, 0.8f, 1.0f, 0.35f));
    clip.Hold(kUpperArmLeft, "EulerX", 3.0f);
    clip.Hold(kUpperArmRight, "EulerX", 5.0f);
    clip.Hold(kLowerArmLeft, "EulerX", -14.0f);
    clip.Hold(kLowerArmRight, "EulerX", -10.0f);
}

void Breathing(ClipWriter& clip, float lean = 2.0f) {
    clip.Curve(kTorso, "EulerX", Wave(lean, 1.2f));
    clip.Curve(kHead, "EulerX", Wave(2.0f, 1.5f, 1.0f, 0.2f));
}

/// The weight on one leg, the right for a positive `amount` and the left for a negative one, 1 for a full lean: the
/// hips drop over the straight leg to the other side, the other knee bends loose and the shoulders tip back against
/// the hips, so that nobody stands as a post.
void WeightOn(ClipWriter& clip, float amount, float sway = 0.0f) {
    const bool right = amount > 0.0f;
    const float lean = std::abs(amount);
    clip.Curve(kHips, "EulerZ", Wave(-3.0f * amount, sway));
    clip.Curve(kTorso, "EulerZ", Wave(2.5f * amount, sway * 0.5f));
    clip.Hold(right ? kUpperLegLeft : kUpperLegRight, "EulerX", -7.0f * lean);
    clip.Hold(kUpperLegLeft, "EulerZ", -3.0f * amount);
    clip.Hold(right ? kLowerLegLeft : kLowerLegRight, "EulerX", 14.0f * lean);
    clip.Hold(kUpperLegRight, "EulerZ", 3.0f * amount);
}

nlohmann::ordered_json IdleStand(float) {
    ClipWriter clip("Idle0", 4.0f, true);
    Breathing(clip);
    RelaxedArms(clip, 8.0f);
    WeightOn(clip, -0.8f, 0.6f);  // on the left, as those resting and on the phone stand on the right
    clip.Curve(kHead, "EulerY", Wave(0.0f, 6.0f, 1.0f, 0.25f));
    return clip.Done();
}

/// Looks at a phone held in the right hand.
nlohmann::ordered_json IdlePhone(float) {
    ClipWriter clip("Idle1", 5.0f, true);
    clip.Curve(kTorso, "EulerX", Wave(5.0f, 0.8f));
    clip.Curve(kHead, "EulerX", Wave(24.0f, 2.0f, 1.0f, 0.3f));
    clip.Hold(kUpperArmRight, "EulerX", -28.0f);
    clip.Hold(kUpperArmRight, "EulerZ", 8.0f);
    clip.Curve(kLowerArmRight, "EulerX", Wave(-82.0f, 3.0f, 2.0f));
    clip.Hold(kUpperArmLeft, "EulerX", 2.0f);
    clip.Hold(kUpperArmLeft, "EulerZ", 5.0f);
    clip.Hold(kLowerArmLeft, "EulerX", -12.0f);
    WeightOn(clip, 0.6f);
    return clip.Done();
}

/// Weight on the right leg, the left knee loose, hands behind the back.
nlohmann::ordered_json IdleRest(float) {
    ClipWriter clip("Idle2", 6.0f, true);
    Breathing(clip, 1.0f);
    WeightOn(clip, 1.0f, 0.6f);
    clip.Curve(kHead, "EulerY", Wave(0.0f, 12.0f));
    clip.Hold(kUpperArmLeft, "EulerX", 16.0f);
    clip.Hold(kUpperArmRight, "EulerX", 16.0f);
    clip.Hold(kUpperArmLeft, "EulerZ", 6.0f);
    clip.Hold(kUpperArmRight, "EulerZ", -6.0f);
    clip.Hold(kLowerArmLeft, "EulerX", -35.0f);
    clip.Hold(kLowerArmRight, "EulerX", -35.0f);
    return clip.Done();
}

/// Looks down the street for the bus, one way and the other.
nlohmann::ordered_json IdleLookAround(float) {
    ClipWriter clip("Idle3", 6.0f, true);
    Breathing(clip);
    RelaxedArms(clip);
    clip.Keys(kHead, "EulerY", {{0.0f, 0.0f}, {0.2f, -50.0f}, {0.42f, -50.0f}, {0.65f, 40.0f}, {0.82f, 40.0f}, {1.0f, 0.0f}});
    clip.Keys(kTorso, "EulerY", {{0.0f, 0.0f}, {0.2f, -14.0f}, {0.42f, -14.0f}, {0.65f, 11.0f}, {0.82f, 11.0f}, {1.0f, 0.0f}});
    clip.Keys(kHead, "EulerX", {{0.0f, 2.0f}, {0.3f, -4.0f}, {0.7f, -3.0f}, {1.0f, 2.0f}});
    // The weight goes onto the leg on the side looked to, the other knee loosening.
    clip.Keys(kHips, "EulerZ", {{0.0f, 0.0f}, {0.2f, 2.5f}, {0.42f, 2.5f}, {0.65f, -2.5f}, {0.82f, -2.5f}, {1.0f, 0.0f}});
    clip.Keys(kTorso, "EulerZ", {{0.0f, 0.0f}, {0.2f, -2.0f}, {0.42f, -2.0f}, {0.65f, 2.0f}, {0.82f, 2.0f}, {1.0f, 0.0f}});
    clip.Keys(kLowerLegRight, "EulerX", {{0.0f, 4.0f}, {0.2f, 12.0f}, {0.42f, 12.0f}, {0.65f, 2.0f}, {0.82f, 2.0f}, {1.0f, 4.0f}});
    clip.Keys(kLowerLegLeft, "EulerX", {{0.0f, 4.0f}, {0.2f, 2.0f}, {0.42f, 2.0f}, {0.65f, 12.0f}, {0.82f, 12.0f}, {1.0f, 4.0f}});
    return clip.Done();
}

/// A walk cycle: left leg forward at the start, the arms swinging against the legs, the hips bobbing twice.
nlohmann::ordered_json Walk(const char* name, float length, float stride, float armSwing, float elbow, float lean, float hipHeight) {
    ClipWriter clip(name, length, true);
    auto leg = [stride](float shift) { return Wave(0.0f, -stride, 1.0f, 0.25f + shift); };
    clip.Curve(kUpperLegLeft, "EulerX", leg(0.0f));
    clip.Curve(kUpperLegRight, "EulerX", leg(0.5f));
    // The knee folds while the leg swings through, and is nearly straight when the heel strikes.
    auto knee = [stride](float shift) {
        return [stride, shift](float phase) {
            float p = std::fmod(phase + shift + 1.0f, 1.0f);
            float swing = std::max(0.0f, std::sin(kTau * (p - 0.5f)));
            return 6.0f + stride * 2.0f * swing * swing;
        };
    };
    clip.Curve(kLowerLegLeft, "EulerX", knee(0.0f), 24);
    clip.Curve(kLowerLegRight, "EulerX", knee(0.5f), 24);
    clip.Curve(kUpperArmLeft, "EulerX", Wave(0.0f, armSwing, 1.0f, 0.25f));
    clip.Curve(kUpperArmRight, "EulerX", Wave(0.0f, -armSwing, 1.0f, 0.25f));
    clip.Hold(kUpperArmLeft, "EulerZ", 7.0f);
    clip.Hold(kUpperArmRight, "EulerZ", -7.0f);
    clip.Curve(kLowerArmLeft, "EulerX", Wave(elbow, armSwing * 0.4f, 1.0f, 0.25f));
    clip.Curve(kLowerArmRight, "EulerX", Wave(elbow, -armSwing * 0.4f, 1.0f, 0.25f));
    clip.Curve(kTorso, "EulerY", Wave(0.0f, 6.0f, 1.0f, 0.25f));
    clip.Hold(kTorso, "EulerX", lean);
    clip.Curve(kHips, "EulerY", Wave(0.0f, -6.0f, 1.0f, 0.25f));
    // The hips drop towards the leg that swings through, and the shoulders answer them.
    clip.Curve(kHips, "EulerZ", Wave(0.0f, 3.0f));
    clip.Curve(kTorso, "EulerZ", Wave(0.0f, -2.5f));
    clip.Curve(kHips, "PositionY", [hipHeight](float phase) { return hipHeight - 0.018f * hipHeight * std::abs(std::cos(kTau * phase)); });
    clip.Curve(kHead, "EulerX", Wave(3.0f, 1.0f, 2.0f));
    return clip.Done();
}

/// Seated: the pelvis at the figure's origin, which the game puts on the seat's hip point.
nlohmann::ordered_json Sit(float) {
    ClipWriter clip("Sit", 5.0f, true);
    clip.Hold(kHips, "PositionY", 0.0f);
    clip.Hold(kHips, "PositionZ", -0.04f);
    clip.Hold(kUpperLegLeft, "EulerX", -86.0f);
    clip.Hold(kUpperLegRight, "EulerX", -86.0f);
    // The knees a little apart and the feet a little ahead of them, as people sit: drawn together, the shins read
    // as one post under the seat.
    clip.Hold(kUpperLegLeft, "EulerY", 7.0f);
    clip.Hold(kUpperLegRight, "EulerY", -7.0f);
    clip.Hold(kLowerLegLeft, "EulerX", 74.0f);
    clip.Hold(kLowerLegRight, "EulerX", 78.0f);
    clip.Curve(kTorso, "EulerX", Wave(-4.0f, 1.0f));
    clip.Curve(kHead, "EulerX", Wave(6.0f, 1.5f, 1.0f, 0.2f));
    clip.Curve(kHead, "EulerY", Wave(0.0f, 15.0f, 1.0f, 0.1f));
    clip.Hold(kUpperArmLeft, "EulerX", -24.0f);
    clip.Hold(kUpperArmRight, "EulerX", -24.0f);
    clip.Hold(kUpperArmLeft, "EulerZ", 6.0f);
    clip.Hold(kUpperArmRight, "EulerZ", -6.0f);
    clip.Hold(kLowerArmLeft, "EulerX", -52.0f);
    clip.Hold(kLowerArmRight, "EulerX", -52.0f);
    return clip.Done();
}

}  // namespace

nlohmann::ordered_json BuildPersonClips(const PersonDescription& d) {
    const float hipHeight = 0.53f * d.height;
    // A stride of 2 x leg x sin(swing) a step, two steps a cycle, at the passengers' 1.4 m/s: taller figures take
    // longer strides and so fewer of them.
    const float stride = 22.0f;
    const float pace = d.height / 1.75f;
    nlohmann::ordered_json clips = nlohmann::ordered_json::array();
    clips.push_back(IdleStand(d.height));
    clips.push_back(IdlePhone(d.height));
    clips.push_back(IdleRest(d.height));
    clips.push_back(IdleLookAround(d.height));
    clips.push_back(Walk("Walk0", 0.92f * pace, stride, 16.0f, -14.0f, 4.0f, hipHeight));
    clips.push_back(Walk("Walk1", 0.83f * pace, stride * 0.9f, 6.0f, -40.0f, 2.0f, hipHeight));
    clips.push_back(Sit(d.height));
    return {{"figure", d.name}, {"clips", clips}};
}

std::vector<std::string> RequiredPersonClips() { return {"Idle0", "Idle1", "Idle2", "Idle3", "Walk0", "Walk1", "Sit"}; }

}  // namespace Bake
