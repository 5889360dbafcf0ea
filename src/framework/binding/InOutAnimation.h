#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Animator;
struct Clip;
class ClipPlayer;
class CanvasGroup;
class Object;
class RectTransform;
}  // namespace Engine

namespace Taviq::Bindings {

/// The base of every show and hide animation. Whoever shows or hides an object that carries one asks it to play in,
/// or to play out and then deactivate or destroy the object. It is enabled only while it animates, and runs on the
/// frame's scaled time.
class InOutAnimation : public Engine::Component {
public:
    enum class State { None = 0, In = 1, OutAndDeactivate = 2, OutAndDestroy = 3 };

    // On this component; each does nothing on an object that is not active in the hierarchy.
    void PlayIn();
    void PlayOutAndDeactivate();
    void PlayOutAndDestroy();

    [[nodiscard]] State CurrentState() const { return state; }
    [[nodiscard]] bool IsPlayingIn() const { return state == State::In; }
    [[nodiscard]] bool IsPlayingOut() const { return state == State::OutAndDeactivate || state == State::OutAndDestroy; }

    // On any object (null: nothing). Without an animation the object is left alone, deactivated or destroyed at once.
    static void PlayIn(Engine::Object* object);
    static void PlayOutAndDeactivate(Engine::Object* object);
    static void PlayOutAndDestroy(Engine::Object* object);
    /// True when `object` carries an animation that is playing out.
    [[nodiscard]] static bool IsPlayingOut(const Engine::Object* object);

    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void StartIn() {}
    /// True while the in animation still runs.
    virtual bool UpdateIn() = 0;
    virtual void StartOut() {}
    /// True while the out animation still runs.
    virtual bool UpdateOut() = 0;

private:
    void Begin(State next);

    State state = State::None;
};

/// Plays in whenever it is enabled and out whenever it is disabled, on the first animation of its object.
class AutoStartInOutAnimation final : public Engine::Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<InOutAnimation> inOutAnimation;
};

/// A tween of one phase: `seconds` since the phase began, and the eased progress clamped to 0 to 1.
class TimedInOutAnimation : public InOutAnimation {
public:
    float inSeconds = 0.25f;   ///< s
    float outSeconds = 0.25f;  ///< s

protected:
    void StartIn() override { seconds = 0.0f; }
    void StartOut() override { seconds = 0.0f; }
    bool UpdateIn() override { return Step(inSeconds, true); }
    bool UpdateOut() override { return Step(outSeconds, false); }

    /// The eased progress of `progress`; the caller clamps it.
    [[nodiscard]] virtual float Ease(float progress, bool in) const = 0;
    /// Writes the animated property at `eased` (0 to 1) of the way.
    virtual void Apply(float eased, bool in) = 0;

private:
    bool Step(float duration, bool in);

    float seconds = 0.0f;  ///< s
};

/// Fades the object's canvas group between `hiddenAlpha` and the opacity it had when created.
class InOutAnimation_Alpha_Simple : public TimedInOutAnimation {
public:
    float hiddenAlpha = 0.0f;

protected:
    void Awake() override;
    void Apply(float eased, bool in) override;

private:
    Engine::Ref<Engine::CanvasGroup> group;
    float alpha = 1.0f;
};

/// The opacity tween eased by `curve` (linear when empty).
class InOutAnimation_Alpha_Curve_Simple final : public InOutAnimation_Alpha_Simple {
public:
    Engine::Maths::Curve curve;

protected:
    [[nodiscard]] float Ease(float progress, bool in) const override;
};

/// Fades the object's canvas group between `hiddenTransparency` and the opacity it had when created.
class InOutAnimation_Group_Function_Simple : public TimedInOutAnimation {
public:
    float hiddenTransparency = 0.0f;

protected:
    void Awake() override;
    void Apply(float eased, bool in) override;

private:
    Engine::Ref<Engine::CanvasGroup> group;
    float transparency = 1.0f;
};

/// The group fade eased by `curve` (linear when empty).
class InOutAnimation_Group_Curve_Simple final : public InOutAnimation_Group_Function_Simple {
public:
    Engine::Maths::Curve curve;

protected:
    [[nodiscard]] float Ease(float progress, bool in) const override;
};

/// Moves the pivot of the object's rectangle between `hiddenPivot` and the pivot it had when created: in from there,
/// out back to it.
class InOutAnimation_Pivot_Simple : public TimedInOutAnimation {
public:
    glm::vec2 hiddenPivot{0.0f, 0.0f};

protected:
    void Awake() override;
    void Apply(float eased, bool in) override;

private:
    Engine::Ref<Engine::RectTransform> rect;
    glm::vec2 pivot{0.5f, 0.5f};
};

/// The pivot move eased by `curve` (linear when empty).
class InOutAnimation_Pivot_Curve_Simple final : public InOutAnimation_Pivot_Simple {
public:
    Engine::Maths::Curve curve;

protected:
    [[nodiscard]] float Ease(float progress, bool in) const override;
};

/// Moves the pivot of the object's rectangle in from `inPivot` to the pivot it had when created, and out to
/// `outPivot`, so the element slides in and away.
class InOutAnimation_Pivot_Function : public TimedInOutAnimation {
public:
    glm::vec2 inPivot{0.0f, 0.0f};
    glm::vec2 outPivot{0.0f, 0.0f};

protected:
    void Awake() override;
    void Apply(float eased, bool in) override;

private:
    Engine::Ref<Engine::RectTransform> rect;
    glm::vec2 pivot{0.5f, 0.5f};
};

/// The pivot slide eased by `inCurve` on the way in and `outCurve` on the way out (linear when empty).
class InOutAnimation_Pivot_Curve final : public InOutAnimation_Pivot_Function {
public:
    Engine::Maths::Curve inCurve;
    Engine::Maths::Curve outCurve;

protected:
    [[nodiscard]] float Ease(float progress, bool in) const override;
};

/// The pivot slide eased by t * t * (3 - 2t), on the progress clamped to 1 so that the last frame lands.
class InOutAnimation_Pivot_Hermite final : public InOutAnimation_Pivot_Function {
public:
    [[nodiscard]] static float Hermite(float progress);

protected:
    [[nodiscard]] float Ease(float progress, bool) const override { return Hermite(progress); }
};

/// Plays clips of the clip player on its object: "in" to show, "out" to hide; a missing clip is the other one run
/// backwards (for the in phase only with `UseReversedOutClipForMissingInClip`).
class InOutAnimation_Clip final : public InOutAnimation {
public:
    std::shared_ptr<const Engine::Clip> inClip;
    std::shared_ptr<const Engine::Clip> outClip;
    bool UseReversedOutClipForMissingInClip = true;
    bool DelayAnimationStart = false;
    float AnimationDelay = 4.0f;  ///< s of game time before the in clip starts

    void Update() override;

protected:
    void Awake() override;
    void StartIn() override;
    bool UpdateIn() override;
    void StartOut() override;
    bool UpdateOut() override;

private:
    void PlayInClip();

    Engine::Ref<Engine::ClipPlayer> player;
    float delayLeft = -1.0f;  ///< s; below 0 when no start is waiting
};

/// Sets triggers of an animator; a phase lasts until the animator's clip calls `FinishInAnimation` or
/// `FinishOutAnimation` (an event by name). Without an out trigger the out phase finishes at once, so the object is
/// still hidden or destroyed; without an in trigger the in phase waits for `FinishInAnimation`.
class InOutAnimation_Trigger final : public InOutAnimation {
public:
    Engine::Ref<Engine::Animator> targetAnimator;  ///< the object's own when not set
    std::string triggerIn;
    std::string triggerOut;
    bool DelayAnimationStart = false;
    float AnimationDelay = 4.0f;  ///< s of game time before the in trigger is set

    void FinishInAnimation() { inAnimationFinished = true; }
    void FinishOutAnimation() { outAnimationFinished = true; }
    void Update() override;

protected:
    void Awake() override;
    void StartIn() override;
    bool UpdateIn() override { return !inAnimationFinished; }
    void StartOut() override;
    bool UpdateOut() override { return !outAnimationFinished; }

private:
    void SetTrigger(const std::string& trigger);

    float delayLeft = -1.0f;  ///< s; below 0 when no in trigger is waiting
    bool inAnimationFinished = false;
    bool outAnimationFinished = false;
};

/// An animation that runs every frame while its object is active, such as a pulsing marker.
class ContinuousAnimation : public Engine::Component {
public:
    /// Runs the first continuous animation on `object` one step.
    static void Play(Engine::Object* object);
    void Update() override;

protected:
    virtual void PlayContinuous() = 0;
};

/// Sweeps the pivot from `minPivot` towards `maxPivot` in `activeDuration`, holds for `pauseDuration`, and starts
/// again; the sweep's easing is the subclass's.
class ContinuousAnimation_Pivot_Function : public ContinuousAnimation {
public:
    enum class State { Playing = 0, Pause = 1 };
    float activeDuration = 0.25f;  ///< s
    float pauseDuration = 1.0f;    ///< s
    glm::vec2 minPivot{0.0f, 0.0f};
    glm::vec2 maxPivot{0.0f, 0.0f};

protected:
    void Awake() override;
    void PlayContinuous() override;
    /// The eased progress of the sweep, 0 to 1 (clamped after).
    [[nodiscard]] virtual float EasingCurve(float progress) const = 0;

private:
    void SetPivot(float progress);

    Engine::Ref<Engine::RectTransform> rect;
    State state = State::Playing;
    float seconds = 0.0f;  ///< s
};

/// The pivot sweep eased by `curve` (linear when empty).
class ContinuousAnimation_Pivot_Curve final : public ContinuousAnimation_Pivot_Function {
public:
    Engine::Maths::Curve curve;

protected:
    [[nodiscard]] float EasingCurve(float progress) const override { return curve.Empty() ? progress : curve.Evaluate(progress); }
};

}  // namespace Taviq::Bindings
