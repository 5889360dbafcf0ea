#include "content/vehicles/BusAnimator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAnimation.h"

namespace Taviq::Kelvor {
namespace {

using Channel = Engine::Channel;

constexpr float kWiperSweepSeconds = 1.6f;  ///< over the glass and back
constexpr int kSamples = 16;                ///< keys along each motion
/// The bool that the bus's animation hookup sets while the wipers run.
constexpr const char* kWipersParameter = "WindshieldWiper_StartStop";

/// A moving part found below the template's root, with its pose at rest.
struct MovingPart {
    std::string path;  ///< from the root, as a clip finds it
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    const BusPartMotion* motion = nullptr;
};

/// The names from `root` down to `part`, joined with '/'.
std::string PathBelow(const Engine::Object& root, const Engine::Object& part) {
    std::string path = part.Name();
    for (const Engine::Object* up = part.ParentPointer(); up != nullptr && up != &root; up = up->ParentPointer()) {
        path.insert(0, "/").insert(0, up->Name());
    }
    return path;
}

MovingPart Found(const Engine::Object& root, const Engine::Object& part, const BusPartMotion& motion) {
    return {PathBelow(root, part), part.GetTransform().LocalPosition(), part.GetTransform().LocalRotation(), &motion};
}

/// Keys for `part` moved by the share `amount(t)` of its motion over `seconds`: its slide, and its turn as Euler
/// angles kept continuous from key to key.
void AddCurves(Engine::Clip& clip, const MovingPart& part, float seconds, const std::function<float(float)>& amount) {
    std::vector<std::pair<float, float>> keys[6];
    glm::vec3 lastEuler(0.0f);
    for (int i = 0; i <= kSamples; ++i) {
        const float t = seconds * static_cast<float>(i) / kSamples;
        const float share = amount(t);
        const glm::vec3 position = part.position + part.motion->slide * share;
        glm::vec3 euler =
            Engine::Maths::EulerAngles(part.rotation * glm::angleAxis(glm::radians(part.motion->angle * share), part.motion->axis));
        for (int c = 0; c < 3 && i > 0; ++c) {
            euler[c] += 360.0f * std::round((lastEuler[c] - euler[c]) / 360.0f);
        }
        lastEuler = euler;
        for (int c = 0; c < 3; ++c) {
            keys[c].emplace_back(t, position[c]);
            keys[3 + c].emplace_back(t, euler[c]);
        }
    }
    const bool slides = part.motion->slide != glm::vec3(0.0f);
    const bool turns = part.motion->axis != glm::vec3(0.0f) && part.motion->angle != 0.0f;
    static constexpr Channel kChannels[6] = {Channel::PositionX, Channel::PositionY, Channel::PositionZ,
                                             Channel::EulerX,    Channel::EulerY,    Channel::EulerZ};
    for (int c = 0; c < 6; ++c) {
        if (c < 3 ? slides : turns) {
            clip.curves.push_back({part.path, kChannels[c], {}, Engine::Maths::Curve::Linear(keys[c])});
        }
    }
}

/// A clip of `parts` running `amount` over `seconds`.
std::shared_ptr<Engine::Clip> MotionClip(const std::vector<MovingPart>& parts, float seconds, Engine::WrapMode wrap,
                                         const std::function<float(float)>& amount) {
    auto clip = std::make_shared<Engine::Clip>();
    clip->wrap = wrap;
    clip->length = seconds;
    for (const auto& part : parts) {
        AddCurves(*clip, part, seconds, amount);
    }
    return clip;
}

float Ease(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

Engine::AnimatorCondition Is(const std::string& parameter, bool set) {
    return {parameter, set ? Engine::ConditionMode::If : Engine::ConditionMode::IfNot, 0.0f};
}

/// A part's three states on one bool: at rest at first, `on` while the bool is set and `off` once it is cleared,
/// each taking over from where the other left within `fade` seconds.
Engine::AnimatorLayer OnOffLayer(const std::string& parameter, std::shared_ptr<const Engine::Clip> on,
                                 std::shared_ptr<const Engine::Clip> off, float fade) {
    Engine::AnimatorLayer layer;
    layer.name = parameter;
    layer.entry = "Rest";
    Engine::AnimatorState rest;
    rest.name = "Rest";
    rest.transitions.push_back({"On", {Is(parameter, true)}, std::nullopt, 0.0f});
    Engine::AnimatorState running;
    running.name = "On";
    running.clip = std::move(on);
    running.transitions.push_back({"Off", {Is(parameter, false)}, std::nullopt, fade});
    Engine::AnimatorState stopping;
    stopping.name = "Off";
    stopping.clip = std::move(off);
    stopping.transitions.push_back({"On", {Is(parameter, true)}, std::nullopt, 0.3f});
    layer.states = {std::move(rest), std::move(running), std::move(stopping)};
    return layer;
}

/// One door: opening while its bool is set and closing once it is cleared.
Engine::AnimatorLayer DoorLayer(const std::string& parameter, const std::vector<MovingPart>& leaves) {
    float seconds = 0.0f;
    for (const auto& leaf : leaves) {
        seconds = std::max(seconds, leaf.motion->seconds);
    }
    return OnOffLayer(
        parameter, MotionClip(leaves, seconds, Engine::WrapMode::ClampForever, [seconds](float t) { return Ease(t / seconds); }),
        MotionClip(leaves, seconds, Engine::WrapMode::ClampForever, [seconds](float t) { return 1.0f - Ease(t / seconds); }), 0.3f);
}

/// The wipers: sweeping over the glass and back while the bool is set, each stroke with its sound, and easing back
/// to rest after.
Engine::AnimatorLayer WiperLayer(const std::string& parameter, const std::vector<MovingPart>& wipers) {
    auto sweep = MotionClip(wipers, kWiperSweepSeconds, Engine::WrapMode::Loop,
                            [](float t) { return 0.5f - 0.5f * std::cos(glm::two_pi<float>() * t / kWiperSweepSeconds); });
    sweep->events = {{0.0f, "PlayWindscreenWiperSound", {}}, {kWiperSweepSeconds / 2.0f, "PlayWindscreenWiperSound", {}}};
    return OnOffLayer(parameter, std::move(sweep),
                      MotionClip(wipers, kWiperSweepSeconds, Engine::WrapMode::ClampForever, [](float) { return 0.0f; }), 0.6f);
}

}  // namespace

void AddBusAnimator(Engine::Object& root, Bus& bus, std::span<const BusPartMotion> motions) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    for (int i = 0; i < bus.GetDoorCount(); ++i) {
        const std::string& parameter = bus.GetDoorAnimationParameter(i);
        Engine::Ref<Engine::Object> door = bus.GetDoorTransform(i);
        std::vector<MovingPart> leaves;
        for (const auto& motion : motions) {
            Engine::Ref<Engine::Object> leaf = door ? door->FindDescendant(motion.part) : Engine::Ref<Engine::Object>();
            if (leaf && motion.kind == BusPartMotion::Kind::DoorLeaf && motion.seconds > 0.0f) {
                leaves.push_back(Found(root, *leaf, motion));
            }
        }
        if (!leaves.empty() && !parameter.empty()) {
            controller->parameters.push_back({parameter, Engine::ParameterType::Bool, 0.0f});
            controller->layers.push_back(DoorLayer(parameter, leaves));
        }
    }
    std::vector<MovingPart> wipers;
    for (const auto& motion : motions) {
        Engine::Ref<Engine::Object> wiper = bus.Owner().FindDescendant(motion.part);
        if (wiper && motion.kind == BusPartMotion::Kind::Wiper) {
            wipers.push_back(Found(root, *wiper, motion));
        }
    }
    if (!wipers.empty()) {
        const std::string parameter = kWipersParameter;
        controller->parameters.push_back({parameter, Engine::ParameterType::Bool, 0.0f});
        controller->layers.push_back(WiperLayer(parameter, wipers));
    }
    if (controller->layers.empty()) {
        return;
    }
    auto& animator = root.AddComponent<Engine::Animator>([&](Engine::Animator& a) { a.SetController(controller); });
    bus.Owner().AddComponent<BusAnimationHookup>([&](BusAnimationHookup& hookup) {
        hookup.bus = Engine::Ref<Bus>(bus);
        hookup.busAnimator = Engine::Ref<Engine::Animator>(animator);
    });
}

}  // namespace Taviq::Kelvor
