#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseBinder.h"
#include "engine/scene/Component.h"

namespace Engine {

namespace Detail {
class AnimationSystem;
}

/// Runs an animator controller on its object and the parts below it: parameters drive transitions between states,
/// whose clips cross-fade. Clip events are messages to the object, sent with or without a renderer. Enabling starts
/// every layer again at its entry state; parameters keep their values.
class Animator : public Component {
public:
    /// Game time, or real time that runs on while the game is paused.
    bool useRealTime = false;
    float speed = 1.0f;

    [[nodiscard]] const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }
    /// Takes the controller's parameters at their defaults and starts its layers.
    void SetController(std::shared_ptr<const AnimatorController> value);

    [[nodiscard]] bool HasParameter(std::string_view name) const;
    [[nodiscard]] const std::vector<AnimatorParameter>& Parameters() const;
    // Setting or reading a parameter the controller does not have logs a warning and does nothing.
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    [[nodiscard]] int GetInt(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    /// Stays set until a transition uses it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    /// Fades from the present state to that one over `seconds` (0 switches at once).
    void CrossFade(std::string_view state, float seconds, int layer = 0);
    void Play(std::string_view state, int layer = 0) { CrossFade(state, 0.0f, layer); }

    /// The state a layer is in; while fading, the one it fades to.
    [[nodiscard]] std::string CurrentState(int layer = 0) const;
    [[nodiscard]] bool IsInTransition(int layer = 0) const;
    /// How far the current state has run, in lengths of its clip.
    [[nodiscard]] float NormalizedTime(int layer = 0) const;
    /// A named float value of the clips.
    [[nodiscard]] float Value(std::string_view name) const;

    /// Runs the state machines on by `seconds`; the engine calls it every frame.
    void Advance(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;  // s
        bool fresh = true;  // events at its start are still to come
    };
    struct LayerRun {
        Playing current;
        Playing next;  // the state faded to; state -1 when not fading
        float fade = 0.0f;
        float fadeLength = 0.0f;
        bool started = false;
    };

    [[nodiscard]] float* Find(std::string_view name, ParameterType type, bool warn);
    [[nodiscard]] const float* Find(std::string_view name, ParameterType type) const;
    [[nodiscard]] bool Holds(const AnimatorCondition& condition) const;
    [[nodiscard]] int StateIndex(const AnimatorLayer& layer, std::string_view name) const;
    bool TryTransitions(size_t layerIndex, const std::vector<AnimatorTransition>& transitions, bool fromAny);
    void Begin(size_t layerIndex, int state, float seconds);
    void Enter(const AnimatorLayer& layer, int from, int to);
    void Exit(const AnimatorLayer& layer, int from, int to);
    void Restart();
    [[nodiscard]] float Normalised(const AnimatorLayer& layer, const Playing& playing) const;
    void RunState(size_t layerIndex, bool fadingIn, float seconds);
    bool AdvanceLayer(size_t layerIndex, float seconds);
    void ApplyPoses();

    std::shared_ptr<Detail::AnimationSystem> system;
    std::shared_ptr<const AnimatorController> controller;
    std::vector<float> parameters;  // by the controller's order; bools and triggers as 0 or 1
    std::vector<LayerRun> layers;
    Detail::PoseBinder binder;
    bool bound = false;
    std::map<std::string, float, std::less<>> values;
};

}  // namespace Engine
