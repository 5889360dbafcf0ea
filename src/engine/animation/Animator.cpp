/*
 * Runs a controller's layers as state machines and poses the object from their clips. Each Advance
 * steps every layer that has states, through running clips, fades and transitions, and only then
 * blends and applies the poses. Parameters of every type live as floats in one list, in the
 * controller's order. Behaviours and clip events may call back into the animator and even replace
 * its controller, so the stepping code holds on to the old controller and checks after each
 * callback that it is still the one in use.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {

const std::vector<AnimatorParameter> kNoParameters;

}  // namespace

// Only marks the layers as not started; their entry states begin in the next Advance. Holding the
// shared pointer keeps the world's system alive.
void Animator::OnEnable() {
    system = Detail::AnimationSystem::Of(GetWorld());
    system->Add(*this);
    Restart();
}

void Animator::OnDisable() {
    if (system) {
        system->Remove(*this);
        system.reset();
    }
}

// A null controller leaves no parameters and no layers, and Advance then does nothing. Clearing
// `bound` makes the next Advance reset the binder.
void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    parameters.clear();
    if (controller) {
        for (const AnimatorParameter& parameter : controller->parameters) {
            parameters.push_back(parameter.defaultValue);
        }
    }
    bound = false;
    Restart();
}

// Drops the running states without calling OnExit on their behaviours.
void Animator::Restart() { layers.assign(controller ? controller->layers.size() : 0, LayerRun{}); }

// --- Parameters --------------------------------------------------------------------------------------------------

const std::vector<AnimatorParameter>& Animator::Parameters() const { return controller ? controller->parameters : kNoParameters; }

bool Animator::HasParameter(std::string_view name) const {
    return std::ranges::any_of(Parameters(), [&](const AnimatorParameter& p) { return p.name == name; });
}

// An index in the controller's list is also the index of the value. Name and type must both match,
// so a Bool can't be read as a Float. The pointer holds only until SetController refills the list.
const float* Animator::Find(std::string_view name, ParameterType type) const {
    const auto& list = Parameters();
    for (size_t i = 0; i < list.size() && i < parameters.size(); ++i) {
        if (list[i].name == name && list[i].type == type) {
            return &parameters[i];
        }
    }
    return nullptr;
}

float* Animator::Find(std::string_view name, ParameterType type, bool warn) {
    auto* found = const_cast<float*>(std::as_const(*this).Find(name, type));
    if (!found && warn) {
        Log::Warning("animator on '{}' has no parameter '{}' of that type", Owner().Name(), name);
    }
    return found;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (float* p = Find(name, ParameterType::Bool, true)) {
        *p = value ? 1.0f : 0.0f;
    }
}
// Unlike the setters, the getters log nothing for a missing parameter; they give false or zero.
bool Animator::GetBool(std::string_view name) const {
    const float* p = Find(name, ParameterType::Bool);
    return p && *p != 0.0f;
}
// Kept as a float, which is exact for whole numbers up to 16777216.
void Animator::SetInt(std::string_view name, int value) {
    if (float* p = Find(name, ParameterType::Int, true)) {
        *p = static_cast<float>(value);
    }
}
int Animator::GetInt(std::string_view name) const {
    const float* p = Find(name, ParameterType::Int);
    return p ? static_cast<int>(*p) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (float* p = Find(name, ParameterType::Float, true)) {
        *p = value;
    }
}
float Animator::GetFloat(std::string_view name) const {
    const float* p = Find(name, ParameterType::Float);
    return p ? *p : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (float* p = Find(name, ParameterType::Trigger, true)) {
        *p = 1.0f;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (float* p = Find(name, ParameterType::Trigger, true)) {
        *p = 0.0f;
    }
}

// Finds the parameter by name alone, whatever its type. A missing one fails every mode, IfNot
// included. Equals and NotEqual compare floats exactly, which suits ints better than computed
// values.
bool Animator::Holds(const AnimatorCondition& condition) const {
    const auto& list = Parameters();
    auto found = std::ranges::find_if(list, [&](const AnimatorParameter& p) { return p.name == condition.parameter; });
    if (found == list.end()) {
        return false;
    }
    float value = parameters[static_cast<size_t>(found - list.begin())];
    switch (condition.mode) {
        case ConditionMode::If:
            return value != 0.0f;
        case ConditionMode::IfNot:
            return value == 0.0f;
        case ConditionMode::Greater:
            return value > condition.threshold;
        case ConditionMode::Less:
            return value < condition.threshold;
        case ConditionMode::Equals:
            return value == condition.threshold;
        case ConditionMode::NotEqual:
            return value != condition.threshold;
    }
    return false;
}

// --- States ------------------------------------------------------------------------------------------------------

int Animator::StateIndex(const AnimatorLayer& layer, std::string_view name) const {
    // With duplicate names the first state wins; -1 means none.
    for (size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    if (!controller || layer < 0 || static_cast<size_t>(layer) >= controller->layers.size() || layers.size() != controller->layers.size()) {
        Log::Error("animator on '{}' has no layer {}", Owner().Name(), layer);
        return;
    }
    int index = StateIndex(controller->layers[static_cast<size_t>(layer)], state);
    if (index < 0) {
        Log::Error("animator on '{}' has no state '{}'", Owner().Name(), state);
        return;
    }
    // Keeps AdvanceLayer from starting the entry state over the one asked for. On a layer that
    // never ran there is nothing to fade from, so Begin switches at once whatever `seconds` says.
    layers[static_cast<size_t>(layer)].started = true;
    Begin(static_cast<size_t>(layer), index, seconds);
}

std::string Animator::CurrentState(int layer) const {
    if (!controller || layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
        return {};
    }
    const LayerRun& run = layers[static_cast<size_t>(layer)];
    int state = run.next.state >= 0 ? run.next.state : run.current.state;
    return state >= 0 ? controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].name : std::string();
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers.size() && layers[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::NormalizedTime(int layer) const {
    if (!controller || layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
        return 0.0f;
    }
    const LayerRun& run = layers[static_cast<size_t>(layer)];
    const Playing& playing = run.next.state >= 0 ? run.next : run.current;
    return playing.state >= 0 ? Normalised(controller->layers[static_cast<size_t>(layer)], playing) : 0.0f;
}

float Animator::Value(std::string_view name) const {
    auto found = values.find(name);
    return found == values.end() ? 0.0f : found->second;
}

// Not wrapped: 3 s into a 2 s clip gives 1.5. A state without a clip counts as 1 s long, and a
// clip of no length counts as finished.
float Animator::Normalised(const AnimatorLayer& layer, const Playing& playing) const {
    const AnimatorState& state = layer.states[static_cast<size_t>(playing.state)];
    float length = state.clip ? state.clip->Length() : 1.0f;
    return length > 0.0f ? playing.time / length : 1.0f;
}

// The group's behaviours run before the state's own, and only when the group changes; Exit mirrors
// this order. Moving between two states of one group leaves the group's behaviours alone.
void Animator::Enter(const AnimatorLayer& layer, int from, int to) {
    const AnimatorState& state = layer.states[static_cast<size_t>(to)];
    bool newGroup = !state.group.empty() && (from < 0 || layer.states[static_cast<size_t>(from)].group != state.group);
    if (newGroup) {
        if (auto found = layer.groupBehaviours.find(state.group); found != layer.groupBehaviours.end()) {
            for (const auto& behaviour : found->second) {
                CallLogged("animator behaviour", [&] { behaviour->OnEnter(*this); });
            }
        }
    }
    for (const auto& behaviour : state.behaviours) {
        CallLogged("animator behaviour", [&] { behaviour->OnEnter(*this); });
    }
}

void Animator::Exit(const AnimatorLayer& layer, int from, int to) {
    if (from < 0) {
        return;
    }
    const AnimatorState& state = layer.states[static_cast<size_t>(from)];
    for (const auto& behaviour : state.behaviours) {
        CallLogged("animator behaviour", [&] { behaviour->OnExit(*this); });
    }
    bool leftGroup = !state.group.empty() && (to < 0 || layer.states[static_cast<size_t>(to)].group != state.group);
    if (leftGroup) {
        if (auto found = layer.groupBehaviours.find(state.group); found != layer.groupBehaviours.end()) {
            for (const auto& behaviour : found->second) {
                CallLogged("animator behaviour", [&] { behaviour->OnExit(*this); });
            }
        }
    }
}

// Starts a state, at once or as a fade. In a fade the target is entered now, but the old state is
// exited only when AdvanceLayer completes the fade, so for a while both count as entered.
void Animator::Begin(size_t layerIndex, int state, float seconds) {
    auto keep = controller;  // a behaviour may swap the controller
    const AnimatorLayer& layer = keep->layers[layerIndex];
    LayerRun& run = layers[layerIndex];
    if (run.next.state >= 0) {
        // A new fade starts from where the last one was going.
        int old = run.current.state;
        // If A is fading to B when C is asked for, A exits, B becomes the current state with its
        // time kept, and C starts from B. The layer is updated before Exit so that a behaviour
        // asking for the state sees the new one.
        run.current = run.next;
        run.next.state = -1;
        Exit(layer, old, run.current.state);
        if (layers.size() <= layerIndex || controller != keep) {
            return;
        }
    }
    // Fetched again, as OnExit may have refilled the layers and `run` can't be relied on after it.
    LayerRun& now = layers[layerIndex];
    int from = now.current.state;
    bool fading = seconds > 0.0f && from >= 0;
    if (fading) {
        now.next = Playing{state, 0.0f, true};
        now.fade = 0.0f;
        now.fadeLength = seconds;
    } else {
        now.current = Playing{state, 0.0f, true};
        now.next.state = -1;
        Exit(layer, from, state);
        if (layers.size() <= layerIndex || controller != keep) {
            return;
        }
    }
    Enter(layer, from, state);
    // After the behaviours, which may set the offset as the state begins.
    const AnimatorState& entered = layer.states[static_cast<size_t>(state)];
    // The offset is in clip lengths: 0.25 on a 2 s clip starts at 0.5 s. The checks make sure that
    // the behaviours have not changed the controller or moved this layer on in the meantime.
    if (!entered.cycleOffset.empty() && entered.clip && layers.size() > layerIndex && controller == keep) {
        if (const float* offset = Find(entered.cycleOffset, ParameterType::Float)) {
            Playing& playing = fading ? layers[layerIndex].next : layers[layerIndex].current;
            if (playing.state == state && playing.fresh) {
                playing.time = *offset * entered.clip->Length();
            }
        }
    }
}

// Takes the first transition in list order that is ready. It expects a started layer with no fade
// running, as it measures exit times on the current state.
bool Animator::TryTransitions(size_t layerIndex, const std::vector<AnimatorTransition>& transitions, bool fromAny) {
    const AnimatorLayer& layer = controller->layers[layerIndex];
    const LayerRun& run = layers[layerIndex];
    for (const AnimatorTransition& transition : transitions) {
        int target = StateIndex(layer, transition.to);
        // An any-state transition would otherwise restart its own target every frame while its
        // conditions hold. A state's own list may still lead back to itself.
        if (target < 0 || (fromAny && target == run.current.state)) {
            continue;
        }
        if (!std::ranges::all_of(transition.conditions, [&](const AnimatorCondition& c) { return Holds(c); })) {
            continue;
        }
        // With conditions alone a transition fires as soon as they hold. With no conditions and no
        // exit time it waits for 1.0, the clip's end: 2 s into a 2 s clip. An exit time of 0.5
        // there allows it from 1 s.
        if (transition.exitTime || transition.conditions.empty()) {
            if (Normalised(layer, run.current) < transition.exitTime.value_or(1.0f)) {
                continue;
            }
        }
        // Triggers are used up only by the transition taken; those of rejected ones stay set.
        // Clearing comes before Begin, so a trigger that a behaviour sets there survives for the
        // next transition.
        for (const AnimatorCondition& condition : transition.conditions) {
            if (float* trigger = Find(condition.parameter, ParameterType::Trigger, false)) {
                *trigger = 0.0f;
            }
        }
        Begin(layerIndex, target, transition.duration);
        return true;
    }
    return false;
}

void Animator::RunState(size_t layerIndex, bool fadingIn, float seconds) {
    const AnimatorLayer& layer = controller->layers[layerIndex];
    Playing& playing = fadingIn ? layers[layerIndex].next : layers[layerIndex].current;
    const AnimatorState& state = layer.states[static_cast<size_t>(playing.state)];
    float before = playing.time;
    playing.time += seconds * speed * state.speed;
    float after = playing.time;
    // Cleared before the events fire, so a callback sees the state as already running and events
    // at the start are not sent twice.
    bool fresh = std::exchange(playing.fresh, false);
    if (auto clip = state.clip) {
        // Last, as its messages may call back into this animator.
        Detail::FireEvents(*clip, clip->wrap, before, after, fresh, Owner());
    }
}

// Returns false once a callback has replaced the controller, and the caller must then stop. `keep`
// holds the old controller alive, because `layer` refers into it.
bool Animator::AdvanceLayer(size_t layerIndex, float seconds) {
    auto keep = controller;
    auto stillOurs = [&] { return controller == keep && layerIndex < layers.size(); };
    const AnimatorLayer& layer = keep->layers[layerIndex];
    if (!layers[layerIndex].started) {
        layers[layerIndex].started = true;
        // An unknown entry name falls back to state 0, which exists because Advance skips layers
        // without states.
        Begin(layerIndex, std::max(StateIndex(layer, layer.entry), 0), 0.0f);
        if (!stillOurs()) {
            return false;
        }
    }
    // Noted before any events fire: a fade that the current state's events start during this step
    // should not also be advanced by it.
    int fadingTo = layers[layerIndex].next.state;
    RunState(layerIndex, false, seconds);
    if (!stillOurs()) {
        return false;
    }
    if (fadingTo >= 0 && layers[layerIndex].next.state == fadingTo) {
        RunState(layerIndex, true, seconds);
        if (!stillOurs()) {
            return false;
        }
        LayerRun& run = layers[layerIndex];
        // Fades run in plain seconds; the speeds of the animator and the state affect only the
        // clips.
        run.fade += seconds;
        if (run.next.state >= 0 && run.fade >= run.fadeLength) {
            int old = run.current.state;
            // The target keeps the time it reached during the fade, so its clip runs on without a
            // jump.
            run.current = run.next;
            run.next.state = -1;
            Exit(layer, old, run.current.state);
        }
    } else if (layers[layerIndex].next.state < 0 && !TryTransitions(layerIndex, layer.fromAnyState, true)) {
        // Transitions are tested only when no fade is running, any-state ones first. The state's
        // own list is tried only if none of those fired, so at most one is taken per frame.
        TryTransitions(layerIndex, layer.states[static_cast<size_t>(layers[layerIndex].current.state)].transitions, false);
    }
    return stillOurs();
}

void Animator::ApplyPoses() {
    for (size_t i = 0; i < controller->layers.size() && i < layers.size(); ++i) {
        const AnimatorLayer& layer = controller->layers[i];
        const LayerRun& run = layers[i];
        if (run.current.state < 0) {
            continue;
        }
        Detail::PoseBinder::Pose pose;
        binder.Clear(pose);
        // With 0.1 s of a 0.4 s fade done, the blend is 0.25: the current state weighs 0.75 and
        // the next 0.25. Without a fade the current state has the full weight.
        float blend = run.next.state >= 0 && run.fadeLength > 0.0f ? std::clamp(run.fade / run.fadeLength, 0.0f, 1.0f) : 0.0f;
        auto add = [&](const Playing& playing, float weight) {
            const AnimatorState& state = layer.states[static_cast<size_t>(playing.state)];
            if (state.clip && weight > 0.0f) {
                binder.Accumulate(*state.clip, Detail::LocalTime(*state.clip, state.clip->wrap, playing.time), weight, pose);
            }
        };
        add(run.current, 1.0f - blend);
        if (run.next.state >= 0) {
            add(run.next, blend);
        }
        // Layers are applied in the controller's order, each with full weight.
        binder.Apply(pose, 1.0f, values);
    }
    // A curve on a value of a float parameter's name drives the parameter.
    for (const auto& [name, value] : values) {
        // Runs after the transitions, so a curve's value counts for them from the next frame on,
        // and it replaces what SetFloat stored under that name.
        if (float* p = Find(name, ParameterType::Float, false)) {
            *p = value;
        }
    }
}

void Animator::Advance(float seconds) {
    if (!controller) {
        return;
    }
    if (!bound) {
        binder.Reset(Owner());
        bound = true;
    }
    // The loop walks this copy, which stays valid if a callback replaces the controller. In that
    // case no pose is applied this frame, and the new controller starts with the next Advance.
    auto keep = controller;
    for (size_t i = 0; i < keep->layers.size(); ++i) {
        if (!keep->layers[i].states.empty() && !AdvanceLayer(i, seconds)) {
            return;  // a callback changed the controller
        }
    }
    ApplyPoses();
}

}  // namespace Engine
