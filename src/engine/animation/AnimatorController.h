#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Clip.h"

namespace Engine {

class Animator;

enum class ParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0.0f;  ///< bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// `If` and `IfNot` test a bool or a trigger; the others compare an int or a float with the threshold.
struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

/// Leaves a state when every condition holds and, with an exit time, once the state has run that far. A
/// transition without conditions needs an exit time and gets 1. Triggers it tests are used up.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  ///< in lengths of the state's clip
    float duration = 0.25f;         ///< s of cross-fade
};

/// Code that runs when the animator enters or leaves a state, or a group of states from outside the group. One
/// behaviour serves every animator of a controller, so it keeps no state of its own.
class AnimatorBehaviour {
public:
    virtual ~AnimatorBehaviour() = default;
    virtual void OnEnter(Animator& animator) { (void)animator; }
    virtual void OnExit(Animator& animator) { (void)animator; }
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const Clip> clip;  ///< may be empty: the state then holds for its transitions
    float speed = 1.0f;
    std::string group;  ///< states of a group share the group's behaviours
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<AnimatorBehaviour>> behaviours;
    /// A float parameter that says where in its clip the state starts, in lengths, so that figures sharing a
    /// controller do not move in step. Empty starts at 0.
    std::string cycleOffset;
};

/// One state machine. Layers run side by side on the same parameters; a later layer overrides what an earlier one
/// animates.
struct AnimatorLayer {
    std::string name;
    std::string entry;  ///< the state it starts in; the first state when empty
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> fromAnyState;
    std::map<std::string, std::vector<std::shared_ptr<AnimatorBehaviour>>> groupBehaviours;
};

/// The shared description of an animator: parameters and layers.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

}  // namespace Engine
