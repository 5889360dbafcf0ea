/*
 * Turns pointer events on the HUD's controls into values that SetValue hands to the on-screen
 * input device under each control's name. Dragging controls share one path: StartDrag calls Begin,
 * drag events reach Move as points from Local, and EndDrag calls End, while the subclass decides
 * what a point is worth. Start records the rest position that the sticks and the wheel are placed
 * from and return to, so they must stand at rest when it runs. Follow moves the picture of an idle
 * stick or wheel without touching the device. Woken controls are also kept in one shared list,
 * which Shown filters.
 */
#include "input/OnScreenControls.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "input/InputUtil.h"
#include "input/OnScreenInputDevice.h"

namespace Taviq::Kelvor {

namespace {

/// Every control that has been woken, destroyed ones dropped as they are found.
Engine::Global<std::vector<Engine::Ref<KelvorOnScreenControl>>> woken;

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

/// A zero range divides by a tiny number instead; the clamp on writing keeps the result within -1 .. 1.
[[nodiscard]] float Divisor(float d) { return d == 0.0f ? 1e-11f : d; }

// The cast to int16_t needs a number in range, and std::clamp would pass NaN through. NaN
// therefore becomes 0 and an infinity becomes the end on its side.
[[nodiscard]] float Clamp01Signed(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : (std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f));
}

// std::fmod keeps the sign of its first argument, so a negative remainder is moved up one turn:
// -π/2 becomes 3π/2.
[[nodiscard]] float PositiveMod2Pi(float a) {
    float r = std::fmod(a, kTwoPi);
    return r < 0.0f ? r + kTwoPi : r;
}

/// The clockwise angle of `p` round the centre, from the top and then from `offset`, in [-π, π).
[[nodiscard]] float WheelAngle(glm::vec2 p, float offset) {
    // With offset 0, the top has atan2 = π/2, so 3π/2 - π/2 - π = 0; the right side gives π/2 and
    // the bottom -π. The modulo comes before the last subtraction, which puts the seam opposite
    // the point where the angle is 0.
    return PositiveMod2Pi(3.0f * kPi / 2.0f - std::atan2(p.y, p.x) - offset) - kPi;
}

}  // namespace

void KelvorOnScreenControl::SetControlPath(std::string path) {
    controlPath = std::move(path);
    // A path without the prefix leaves the name empty, also when an earlier path had set one.
    onScreenButtonName = controlPath.starts_with(kDevicePrefix) ? controlPath.substr(kDevicePrefix.size()) : std::string();
}

void KelvorOnScreenControl::Validate() {}

void KelvorOnScreenControl::Awake() { woken->emplace_back(*this); }

std::vector<Engine::Ref<KelvorOnScreenControl>> KelvorOnScreenControl::Shown() {
    // Empty references must go first, because the filter below calls through each one that is
    // left.
    std::erase_if(*woken, [](const Engine::Ref<KelvorOnScreenControl>& c) { return !c; });
    std::vector<Engine::Ref<KelvorOnScreenControl>> shown;
    std::ranges::copy_if(*woken, std::back_inserter(shown), [](const auto& c) { return c->IsActiveAndEnabled(); });
    return shown;
}

Engine::Ref<Engine::RectTransform> KelvorOnScreenControl::Footprint() const { return GetComponent<Engine::RectTransform>(); }

void KelvorOnScreenControl::SetValue(float v) const {
    // Scaling by 32767 keeps both ends symmetric: -1 gives -32767, and 0.5 gives 16383 after
    // truncation.
    const float raw = std::trunc(Clamp01Signed(v) * 32767.0f);
    // Paths off the on-screen device have no other way in here; they are left alone.
    (void)OnScreenInputDevice::TryHandleDirect(onScreenButtonName, static_cast<int16_t>(raw));
}

void KelvorOnScreenControl::SetValue(glm::vec2 v) const {
    // Vectors are stored as floats and may be larger than 1 (a swipe's movement); only what is no number is dropped.
    (void)OnScreenInputDevice::TryHandleDirect(onScreenButtonName, std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f);
}

// Button.

void OnScreenButton::OnPointerDown(const Engine::PointerEvent&) { SetValue(ValuePressed); }
void OnScreenButton::OnPointerUp(const Engine::PointerEvent&) { SetValue(ValueIdle); }
void OnScreenButton::OnPointerExit(const Engine::PointerEvent&) { SetValue(ValueIdle); }
void OnScreenButton::OnDisable() { SetValue(ValueIdle); }
void OnScreenButton::EmulateClick() { StartRoutine(Click()); }

Engine::Routine OnScreenButton::Click() {
    SetValue(ValuePressed);
    // The pressed value has to last into the next frame, or code that polls once a frame would not
    // see the tap.
    co_await Engine::Wait::Frames(1);
    SetValue(ValueIdle);
}

// Dragging controls.

void OnScreenDragControl::Validate() {
    KelvorOnScreenControl::Validate();
    trans = GetComponent<Engine::RectTransform>();
    parentTrans = trans ? trans->ParentRect() : Engine::Ref<Engine::RectTransform>();
}

Engine::Ref<Engine::RectTransform> OnScreenDragControl::Footprint() const {
    auto rect = GetComponent<Engine::RectTransform>();
    auto parent = rect ? rect->ParentRect() : Engine::Ref<Engine::RectTransform>();
    return parent ? parent : rect;
}

void OnScreenDragControl::Start() {
    if (!trans) {
        Validate();
    }
    if (trans) {
        startPos = trans->AnchoredPosition();
    }
}

glm::vec2 OnScreenDragControl::Local(const Engine::PointerEvent& event) const {
    // Relative to the middle of the parent's rectangle, wherever its pivot is.
    if (const Engine::RectTransform* frame = parentTrans ? parentTrans.Get() : trans.Get()) {
        // For a rectangle from (0, 0) to (200, 100), the middle (100, 50) is subtracted, so a
        // finger there reads (0, 0).
        Engine::Rect rect = frame->LocalRect();
        return frame->ScreenToLocal(event.position) - (rect.min + rect.max) * 0.5f;
    }
    return event.position;
}

void OnScreenDragControl::OnPointerDown(const Engine::PointerEvent& event) { StartDrag(Local(event)); }

void OnScreenDragControl::StartDrag(glm::vec2 local) {
    dragging = true;
    Begin(local);
}

void OnScreenDragControl::OnDrag(const Engine::PointerEvent& event) {
    if (dragging) {
        Move(Local(event));
    }
}

void OnScreenDragControl::OnPointerUp(const Engine::PointerEvent&) { EndDrag(); }

void OnScreenDragControl::OnPointerExit(const Engine::PointerEvent&) {}

void OnScreenDragControl::EndDrag() {
    // Release, disabling and the check in Update may all arrive for one drag; the flag lets End
    // run once.
    if (!dragging) {
        return;
    }
    dragging = false;
    End();
}

void OnScreenDragControl::Update() {
    // A finger that lifted where no control heard it (another window, a hidden panel) must not leave a pedal down.
    if (dragging && !InputUtil::AnyFingerDown()) {
        EndDrag();
    }
}

void OnScreenDragControl::OnDisable() { EndDrag(); }

// One-axis stick.

void OnScreen1DStick::Begin(glm::vec2 local) { pointerDownPos = local; }

void OnScreen1DStick::Move(glm::vec2 local) {
    glm::vec2 d = local - pointerDownPos;
    if (trans) {
        trans->SetAnchoredPosition(startPos + glm::vec2(std::clamp(d.x, std::min(m_MovementRangeMin.x, m_MovementRangeMax.x),
                                                                   std::max(m_MovementRangeMin.x, m_MovementRangeMax.x)),
                                                        std::clamp(d.y, std::min(m_MovementRangeMin.y, m_MovementRangeMax.y),
                                                                   std::max(m_MovementRangeMin.y, m_MovementRangeMax.y))));
    }
    glm::vec2 lo = glm::min(m_InputRangeMin, m_InputRangeMax);
    glm::vec2 hi = glm::max(m_InputRangeMin, m_InputRangeMax);
    // The clamp makes an axis whose two ends are 0 yield 0. With y running from 0 to 100, a drag
    // of 40 gives 40 / -100 = -0.4, and the length below turns that into 0.4.
    glm::vec2 n(std::clamp(d.x, lo.x, hi.x) / Divisor(m_InputRangeMin.x - m_InputRangeMax.x),
                std::clamp(d.y, lo.y, hi.y) / Divisor(m_InputRangeMin.y - m_InputRangeMax.y));
    SetValue(glm::length(n) * m_InputScale);
}

void OnScreen1DStick::End() {
    if (trans) {
        trans->SetAnchoredPosition(startPos);
    }
    SetValue(0.0f);
}

// Two-axis stick.

void OnScreen2DStick::Begin(glm::vec2 local) {
    if (relativeStartPos) {
        // Only the origin is stored here, so no value is written until the finger moves.
        pointerDownPos = local;
        return;
    }
    pointerDownPos = startPos;
    Move(local);
}

void OnScreen2DStick::Place(glm::vec2 offset) {
    if (trans) {
        trans->SetAnchoredPosition(startPos + glm::clamp(offset, glm::min(m_MovementRangeMin, m_MovementRangeMax),
                                                         glm::max(m_MovementRangeMin, m_MovementRangeMax)));
    }
}

void OnScreen2DStick::Follow(float steering) {
    if (!IsDragging()) {
        // Uses the input range that Move divides by: with a maximum of 50, steering 0.5 puts the
        // knob 25 units to the right. Place then limits it to the movement range.
        Place({std::clamp(steering, -1.0f, 1.0f) * std::abs(m_InputRangeMax.x), 0.0f});
    }
}

void OnScreen2DStick::Move(glm::vec2 local) {
    glm::vec2 d = local - pointerDownPos;
    Place(d);
    glm::vec2 max = glm::abs(m_InputRangeMax);
    // The knob and the value have separate limits. With a maximum of 50, an offset of -75 counts
    // as -1; the curve is then read at -1 and multiplies the value as a gain.
    glm::vec2 n(std::clamp(d.x, -max.x, max.x) / Divisor(max.x), std::clamp(d.y, -max.y, max.y) / Divisor(max.y));
    SetValue(glm::vec2(n.x * m_SensitivityX.Evaluate(n.x) * m_InputScale.x, n.y * m_SensitivityY.Evaluate(n.y) * m_InputScale.y));
}

void OnScreen2DStick::End() {
    if (trans) {
        trans->SetAnchoredPosition(startPos);
    }
    SetValue(glm::vec2(0.0f));
}

// Swipe area.

void OnScreen2DSwipe::Move(glm::vec2 local) {
    SetValue((local - lastPos) * m_InputScale);
    // Stored after the value is written, so that each drag event reports only its own step.
    lastPos = local;
}

// Wheel.

bool OnScreenWheel::InRing(glm::vec2 p) const {
    // Distances are measured in half sizes of the parent, so its edge lies at 1 on both axes and a
    // parent that is not square has an elliptical ring. In one 200 wide, a point 50 from the
    // centre is at 0.5. Squares are compared, which saves the root.
    glm::vec2 size = parentTrans ? parentTrans->Size() : (trans ? trans->Size() : glm::vec2(1.0f));
    float x = 2.0f * p.x / Divisor(size.x);
    float y = 2.0f * p.y / Divisor(size.y);
    float r = x * x + y * y;
    return m_MinDist * m_MinDist <= r && r <= m_MaxDist * m_MaxDist;
}

void OnScreenWheel::Begin(glm::vec2 local) {
    if (InRing(local)) {
        startAngle = WheelAngle(local, 0.0f);
    }
    // Measured from the angle just stored, a grab in the ring reads 0. The wheel does not jump to
    // the finger, and currentAngle loses what the previous drag left in it.
    Move(local);
}

void OnScreenWheel::Move(glm::vec2 local) {
    if (!InRing(local)) {
        return;
    }
    float a = WheelAngle(local, startAngle);
    // It stops at half a turn either way instead of jumping across.
    if (a > kPi / 4.0f && currentAngle < -kPi / 2.0f) {
        // From -3.0, a finger crossing the seam reads about 3.1 and is held at -π. As currentAngle
        // then stays at -π, later readings above π/4 are held too.
        a = -kPi;
    } else if (a < -kPi / 4.0f && currentAngle > kPi / 2.0f) {
        a = kPi;
    }
    // Updated only after the comparisons above, which need the angle of the previous event.
    currentAngle = a;
    Turn(a);
    float t = a / kPi;
    SetValue(glm::vec2(t * m_SensitivityX.Evaluate(t) * m_InputScale, 0.0f));
}

void OnScreenWheel::Turn(float angle) {
    if (trans) {
        // The axis points along -z so that a positive angle turns clockwise, as WheelAngle counts
        // it.
        trans->GetTransform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, -1.0f)));
        // Carries the control round a circle through its rest position. Angle 0 gives (0, radius),
        // which matches the rest position only if that is at the centre or straight above it.
        trans->SetAnchoredPosition(glm::length(startPos) * glm::vec2(std::sin(angle), std::cos(angle)));
    }
}

void OnScreenWheel::Follow(float steering) {
    if (!IsDragging()) {
        // currentAngle is left alone, so CurrentAngle tells of dragging and not of the steering
        // shown here.
        Turn(std::clamp(steering, -1.0f, 1.0f) * kPi);
    }
}

void OnScreenWheel::End() {
    if (trans) {
        trans->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        trans->SetAnchoredPosition(startPos);
    }
    SetValue(glm::vec2(0.0f));
}

// Stick area.

void OnScreenStickArea::Start() {
    // A stick assigned beforehand is kept; the search only fills an empty reference.
    if (!childStickElement) {
        childStickElement = Owner().GetComponentInChildren<OnScreenDragControl>();
    }
}

void OnScreenStickArea::OnPointerDown(const Engine::PointerEvent& event) {
    if (childStickElement) {
        // The event is passed on unchanged: the stick converts the screen position with its own
        // parent's rectangle, so the area's size and place do not shift the value.
        childStickElement->OnPointerDown(event);
    }
}
void OnScreenStickArea::OnPointerUp(const Engine::PointerEvent& event) {
    if (childStickElement) {
        childStickElement->OnPointerUp(event);
    }
}
void OnScreenStickArea::OnDrag(const Engine::PointerEvent& event) {
    if (childStickElement) {
        childStickElement->OnDrag(event);
    }
}
void OnScreenStickArea::OnPointerExit(const Engine::PointerEvent& event) {
    if (childStickElement) {
        childStickElement->OnPointerExit(event);
    }
}

}  // namespace Taviq::Kelvor
