/*
 * Runs show and hide animations as a small state machine. Begin records the state, enables the
 * component and calls StartIn or StartOut; Update then asks UpdateIn or UpdateOut until one
 * returns false, and applies the ending: going idle, deactivating the owner or destroying it. The
 * Ease and Apply overrides turn elapsed time into an opacity or a pivot, while the clip and
 * trigger variants hand the motion to a player or an animator. The continuous animations at the
 * end stand apart from this and alternate between moving and pausing.
 */
#include "framework/binding/InOutAnimation.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Taviq::Bindings {
namespace {

/// The eased progress by `curve`; an empty curve is linear.
float EaseBy(const Engine::Maths::Curve& curve, float progress) { return curve.Empty() ? progress : curve.Evaluate(progress); }

/// A group's opacity `eased` of the way in (from `hidden` to `shown`) or out (back).
void Fade(const Engine::Ref<Engine::CanvasGroup>& group, float hidden, float shown, float eased, bool in) {
    if (group) {
        // With hidden 0, shown 0.8 and eased 0.25, the way in gives 0.2 and the way out 0.6.
        // Swapping the ends lets eased run from 0 to 1 in both directions.
        float from = in ? hidden : shown;
        float to = in ? shown : hidden;
        group->alpha = from + (to - from) * eased;
    }
}

/// The pivot `eased` of the way from `from` to `to`, on both axes at once.
void Slide(const Engine::Ref<Engine::RectTransform>& rect, glm::vec2 from, glm::vec2 to, float eased) {
    if (rect) {
        rect->SetPivot(from + (to - from) * eased);
    }
}

}  // namespace

// A request is dropped while the owner is inactive in the hierarchy. Otherwise it replaces
// whatever was running, so an in animation started during OutAndDestroy also cancels the pending
// destruction.
void InOutAnimation::Begin(State next) {
    if (!Owner().ActiveInHierarchy()) {
        return;
    }
    state = next;
    // Update switches the component off when it goes idle, so each start has to switch it on
    // again.
    SetEnabled(true);
    if (next == State::In) {
        StartIn();
    } else {
        StartOut();
    }
}

void InOutAnimation::PlayIn() { Begin(State::In); }
void InOutAnimation::PlayOutAndDeactivate() { Begin(State::OutAndDeactivate); }
void InOutAnimation::PlayOutAndDestroy() { Begin(State::OutAndDestroy); }

void InOutAnimation::Awake() {}

void InOutAnimation::OnEnable() {}

void InOutAnimation::Update() {
    switch (state) {
        case State::None:
            SetEnabled(false);
            break;
        case State::In:
            if (!UpdateIn()) {
                state = State::None;
                SetEnabled(false);
            }
            break;
        case State::OutAndDeactivate:
            if (!UpdateOut()) {
                // The state is cleared before the component and its owner are switched off, so
                // that OnDisable finds None and does not apply the ending a second time.
                state = State::None;
                SetEnabled(false);
                Owner().SetActive(false);
            }
            break;
        case State::OutAndDestroy:
            if (!UpdateOut()) {
                state = State::None;
                Owner().Destroy();
            }
            break;
    }
}

void InOutAnimation::OnDisable() {
    // An interrupted out animation still ends with its effect.
    State was = state;
    // Cleared before the ending is applied, so a nested call finds nothing left to finish. An
    // interrupted in animation needs no ending.
    state = State::None;
    if (was == State::OutAndDestroy) {
        Owner().Destroy();
    } else if (was == State::OutAndDeactivate) {
        Owner().SetActive(false);
    }
}

void InOutAnimation::PlayIn(Engine::Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto animation = object->GetComponent<InOutAnimation>()) {
        animation->PlayIn();
    }
}

// Without an animation component the object is deactivated at once, so the caller need not know
// whether it is animated. PlayOutAndDestroy falls back on destruction in the same way.
void InOutAnimation::PlayOutAndDeactivate(Engine::Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto animation = object->GetComponent<InOutAnimation>()) {
        animation->PlayOutAndDeactivate();
    } else {
        object->SetActive(false);
    }
}

void InOutAnimation::PlayOutAndDestroy(Engine::Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto animation = object->GetComponent<InOutAnimation>()) {
        animation->PlayOutAndDestroy();
    } else {
        object->Destroy();
    }
}

bool InOutAnimation::IsPlayingOut(const Engine::Object* object) {
    if (object == nullptr) {
        return false;
    }
    auto animation = object->GetComponent<InOutAnimation>();
    // A finished animation disables itself, so a disabled component counts as not playing out.
    return animation && animation->Enabled() && animation->IsPlayingOut();
}

void AutoStartInOutAnimation::Awake() { inOutAnimation = GetComponent<InOutAnimation>(); }

void AutoStartInOutAnimation::OnEnable() {
    if (inOutAnimation) {
        inOutAnimation->PlayIn();
    }
}

void AutoStartInOutAnimation::OnDisable() {
    if (inOutAnimation) {
        inOutAnimation->PlayOutAndDeactivate();
    }
}

// Advances by one frame and returns whether time is left. With duration 0.5 and frames of 0.2 the
// progress is 0.4, 0.8 and then 1.2; under linear easing the last is clamped to 1 and ends the
// animation. A duration of zero or less applies progress 1 at once. The clamp comes after the
// easing, so a curve that overshoots is cut off at 0 and 1.
bool TimedInOutAnimation::Step(float duration, bool in) {
    seconds += Engine::Time::Delta();
    float progress = duration > 0.0f ? seconds / duration : 1.0f;
    Apply(std::clamp(Ease(progress, in), 0.0f, 1.0f), in);
    return seconds < duration;
}

void InOutAnimation_Alpha_Simple::Awake() {
    InOutAnimation::Awake();
    group = GetComponent<Engine::CanvasGroup>();
    if (group) {
        // The opacity found here is taken as the fully shown value, so the way in ends on it
        // rather than on a fixed 1.
        alpha = group->alpha;
    }
}

void InOutAnimation_Alpha_Simple::Apply(float eased, bool in) { Fade(group, hiddenAlpha, alpha, eased, in); }

float InOutAnimation_Alpha_Curve_Simple::Ease(float progress, bool) const { return EaseBy(curve, progress); }

void InOutAnimation_Group_Function_Simple::Awake() {
    InOutAnimation::Awake();
    group = GetComponent<Engine::CanvasGroup>();
    if (group) {
        transparency = group->alpha;
    }
}

void InOutAnimation_Group_Function_Simple::Apply(float eased, bool in) { Fade(group, hiddenTransparency, transparency, eased, in); }

float InOutAnimation_Group_Curve_Simple::Ease(float progress, bool) const { return EaseBy(curve, progress); }

void InOutAnimation_Pivot_Simple::Awake() {
    InOutAnimation::Awake();
    rect = GetComponent<Engine::RectTransform>();
    if (rect) {
        // The pivot found here is the resting place that the way in ends on and the way out starts
        // from.
        pivot = rect->Pivot();
    }
}

void InOutAnimation_Pivot_Simple::Apply(float eased, bool in) {
    if (in) {
        Slide(rect, hiddenPivot, pivot, eased);
    } else {
        Slide(rect, pivot, hiddenPivot, eased);
    }
}

float InOutAnimation_Pivot_Curve_Simple::Ease(float progress, bool) const { return EaseBy(curve, progress); }

void InOutAnimation_Pivot_Function::Awake() {
    InOutAnimation::Awake();
    rect = GetComponent<Engine::RectTransform>();
    if (rect) {
        pivot = rect->Pivot();
    }
}

// The two directions have their own far ends, so the rectangle can enter from one side and leave
// by another.
void InOutAnimation_Pivot_Function::Apply(float eased, bool in) {
    if (in) {
        Slide(rect, inPivot, pivot, eased);
    } else {
        Slide(rect, pivot, outPivot, eased);
    }
}

// The out curve is also read forwards from 0 to 1, because Apply already swaps the ends.
float InOutAnimation_Pivot_Curve::Ease(float progress, bool in) const { return EaseBy(in ? inCurve : outCurve, progress); }

float InOutAnimation_Pivot_Hermite::Hermite(float progress) {
    // Past the end the cubic falls back (1.5 gives 0): the last frame must land on 1.
    float t = std::clamp(progress, 0.0f, 1.0f);
    // The slope is zero at both ends: 0.25 gives 0.15625, 0.5 gives 0.5 and 0.75 gives 0.84375.
    return t * t * (3.0f - 2.0f * t);
}

void InOutAnimation_Clip::Awake() {
    InOutAnimation::Awake();
    player = GetComponent<Engine::ClipPlayer>();
    if (!inClip && !outClip) {
        Engine::Log::Warning("InOutAnimation_Clip component has neither inClip nor outClip set to an animation. ('{}')", Owner().Name());
    }
    if (!player) {
        return;
    }
    if (inClip) {
        player->AddClip(inClip, "in");
    }
    if (outClip) {
        player->AddClip(outClip, "out");
    }
    // UpdateIn and UpdateOut wait for the player to stop, which a looping clip would not do by
    // itself.
    for (Engine::ClipState* state : player->States()) {
        state->wrap = Engine::WrapMode::Once;
    }
}

void InOutAnimation_Clip::StartIn() {
    if (DelayAnimationStart) {
        // Update counts this down and starts the clip once it falls below zero; a negative value
        // means that nothing is waiting.
        delayLeft = AnimationDelay;
        return;
    }
    PlayInClip();
}

void InOutAnimation_Clip::PlayInClip() {
    delayLeft = -1.0f;
    if (!player) {
        return;
    }
    if (!inClip && UseReversedOutClipForMissingInClip) {
        if (player->Play("out")) {
            Engine::ClipState* state = player->State("out");
            // Starting at the end with speed -1 runs the out clip backwards as a way in.
            state->time = state->Length();
            state->speed = -1.0f;
        }
        return;
    }
    if (player->Play("in")) {
        // StartOut may have left this clip's speed at -1 after playing it in reverse, so forward
        // speed is set again.
        player->State("in")->speed = 1.0f;
    }
}

bool InOutAnimation_Clip::UpdateIn() {
    if (delayLeft >= 0.0f) {
        return true;  // still waiting to start
    }
    return player && player->IsPlaying();
}

void InOutAnimation_Clip::Update() {
    // A delay of 0.5 with frames of 0.2 leaves 0.3, 0.1 and then -0.1, so the clip starts on the
    // third update. Reaching exactly zero still waits one more.
    if (delayLeft >= 0.0f) {
        delayLeft -= Engine::Time::Delta();
        if (delayLeft < 0.0f) {
            PlayInClip();
        }
    }
    InOutAnimation::Update();
}

bool InOutAnimation_Clip::UpdateOut() { return player && player->IsPlaying(); }

void InOutAnimation_Clip::StartOut() {
    // Cancels an in clip that is still waiting, which would otherwise start in the middle of the
    // way out.
    delayLeft = -1.0f;
    if (!player) {
        return;
    }
    // A missing out clip is replaced by the in clip in reverse, without an option to ask for it as
    // PlayInClip has.
    if (!outClip) {
        if (player->Play("in")) {
            Engine::ClipState* state = player->State("in");
            state->time = state->Length();
            state->speed = -1.0f;
        }
        return;
    }
    if (player->Play("out")) {
        player->State("out")->speed = 1.0f;
    }
}

void InOutAnimation_Trigger::Awake() {
    InOutAnimation::Awake();
    // An animator that is already set is kept; the one on this object is only the default.
    if (!targetAnimator) {
        targetAnimator = GetComponent<Engine::Animator>();
    }
    if (triggerIn.empty() && triggerOut.empty()) {
        Engine::Log::Warning("InOutAnimation_Trigger component has neither triggerIn nor triggerOut set. ('{}')", Owner().Name());
    }
    OnMessage("FinishInAnimation", [this](const std::any&) { FinishInAnimation(); });
    OnMessage("FinishOutAnimation", [this](const std::any&) { FinishOutAnimation(); });
}

void InOutAnimation_Trigger::StartIn() {
    if (triggerIn.empty()) {
        return;
    }
    inAnimationFinished = false;
    if (DelayAnimationStart) {
        delayLeft = AnimationDelay;
        return;
    }
    SetTrigger(triggerIn);
}

void InOutAnimation_Trigger::StartOut() {
    delayLeft = -1.0f;  // an in trigger still waiting is no longer wanted
    if (triggerOut.empty()) {
        outAnimationFinished = true;  // no animation was asked for, so none will say it ended
        return;
    }
    // Cleared before the trigger is set, so a finish message arriving during that call is not
    // overwritten.
    outAnimationFinished = false;
    SetTrigger(triggerOut);
}

void InOutAnimation_Trigger::Update() {
    if (delayLeft >= 0.0f) {
        delayLeft -= Engine::Time::Delta();
        // Fires once per delay, since the value then stays negative until StartIn sets it again.
        if (delayLeft < 0.0f) {
            SetTrigger(triggerIn);
        }
    }
    InOutAnimation::Update();
}

void InOutAnimation_Trigger::SetTrigger(const std::string& trigger) {
    if (targetAnimator) {
        targetAnimator->SetTrigger(trigger);
    }
}

void ContinuousAnimation::Play(Engine::Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto animation = object->GetComponent<ContinuousAnimation>()) {
        animation->PlayContinuous();
    }
}

void ContinuousAnimation::Update() {
    if (Owner().ActiveInHierarchy()) {
        Play(&Owner());
    }
}

void ContinuousAnimation_Pivot_Function::Awake() { rect = GetComponent<Engine::RectTransform>(); }

void ContinuousAnimation_Pivot_Function::SetPivot(float progress) {
    if (!rect) {
        return;
    }
    // The clamp keeps the pivot between minPivot and maxPivot even when the easing overshoots.
    float eased = std::clamp(EasingCurve(progress), 0.0f, 1.0f);
    rect->SetPivot(minPivot + (maxPivot - minPivot) * eased);
}

// Each call adds one frame's time and does one step of the cycle. With activeDuration 1 and frames
// of 0.4, pivots are set for 0.4 and 0.8, and the third call, at 1.2, switches to Pause. The end
// of the pause jumps back to progress 0. Time beyond a limit is dropped, not carried into the next
// phase.
void ContinuousAnimation_Pivot_Function::PlayContinuous() {
    seconds += Engine::Time::Delta();
    if (state == State::Pause) {
        if (seconds > pauseDuration) {
            seconds = 0.0f;
            state = State::Playing;
            SetPivot(0.0f);
        }
        return;
    }
    if (seconds > activeDuration) {
        seconds = 0.0f;
        state = State::Pause;  // the last pivot holds through the pause
        return;
    }
    // With an activeDuration of zero this line is reached when no time has passed, and the
    // fallback avoids dividing zero by zero.
    SetPivot(activeDuration > 0.0f ? seconds / activeDuration : 1.0f);
}

}  // namespace Taviq::Bindings
