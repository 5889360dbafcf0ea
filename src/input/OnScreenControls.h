#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
class RectTransform;
}

namespace Taviq::Kelvor {

/// Base of the HUD's touch controls: feeds a value into the on-screen device's control named by the control path
/// ("<OnScreenInputDevice>/Accelerate"). One-axis values are kept within -1 .. 1 before they are narrowed to 16 bits,
/// so no control can wrap a pedal round to the other end.
class KelvorOnScreenControl : public Engine::Component {
public:
    static constexpr std::string_view kDevicePrefix = "<OnScreenInputDevice>/";

    [[nodiscard]] const std::string& ControlPath() const { return controlPath; }
    void SetControlPath(std::string path);
    /// The control's name on the device; empty when the path is not on it.
    [[nodiscard]] const std::string& OnScreenButtonName() const { return onScreenButtonName; }

    void SetValue(float v) const;
    void SetValue(glm::vec2 v) const;

    /// The controls that are active and enabled now, so that what stands over the HUD can keep clear of them.
    [[nodiscard]] static std::vector<Engine::Ref<KelvorOnScreenControl>> Shown();
    /// What the control takes of the screen: its own rectangle; none for one that takes the whole of it.
    [[nodiscard]] virtual Engine::Ref<Engine::RectTransform> Footprint() const;

public:
    void Validate() override;
    void Awake() override;

private:
    std::string controlPath;
    std::string onScreenButtonName;
};

/// A button: pressed while a pointer holds it, idle when released, left or disabled.
class OnScreenButton : public KelvorOnScreenControl,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler,
                       public Engine::IPointerExitHandler {
public:
    float ValueIdle = 0.0f;
    float ValuePressed = 1.0f;

    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;
    void OnPointerExit(const Engine::PointerEvent& event) override;
    void BeginTouch() { SetValue(ValuePressed); }
    void EndTouch() { SetValue(ValueIdle); }
    /// Pressed for one frame, as a tap.
    void EmulateClick();

public:
    void OnDisable() override;

private:
    Engine::Routine Click();
};

/// A control that follows a dragging pointer. Releasing the pointer, the last finger lifting and the control being
/// disabled or hidden all end the drag and write the rest value, so nothing stays held. A finger that slides off
/// keeps the drag: a pedal pressed past the end of its travel stays pressed.
class OnScreenDragControl : public KelvorOnScreenControl,
                            public Engine::IPointerDownHandler,
                            public Engine::IPointerUpHandler,
                            public Engine::IDragHandler,
                            public Engine::IPointerExitHandler {
public:
    [[nodiscard]] bool IsDragging() const { return dragging; }

    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;
    void OnDrag(const Engine::PointerEvent& event) override;
    void OnPointerExit(const Engine::PointerEvent& event) override;
    /// Starts a drag at a point of the parent's rectangle, without an event.
    void StartDrag(glm::vec2 local);
    void EndDrag();
    /// The rectangle that it moves in: a pedal's whole track, not only its plate.
    [[nodiscard]] Engine::Ref<Engine::RectTransform> Footprint() const override;

public:
    void Validate() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// The pointer in the parent's rectangle, relative to its pivot.
    [[nodiscard]] glm::vec2 Local(const Engine::PointerEvent& event) const;
    virtual void Begin(glm::vec2 local) = 0;
    virtual void Move(glm::vec2 local) = 0;
    virtual void End() = 0;

    Engine::Ref<Engine::RectTransform> trans;
    Engine::Ref<Engine::RectTransform> parentTrans;
    glm::vec2 startPos{0.0f};  ///< the control's anchored position at rest

private:
    bool dragging = false;
};

/// One-axis stick, the pedals: the knob follows the finger within the movement range, the value is the offset over
/// the input range.
class OnScreen1DStick : public OnScreenDragControl {
public:
    glm::vec2 m_InputRangeMin{50.0f, 50.0f};
    glm::vec2 m_InputRangeMax{50.0f, 50.0f};
    glm::vec2 m_MovementRangeMin{50.0f, 50.0f};
    glm::vec2 m_MovementRangeMax{50.0f, 50.0f};
    float m_InputScale = 1.0f;

public:
    void Begin(glm::vec2 local) override;
    void Move(glm::vec2 local) override;
    void End() override;

private:
    glm::vec2 pointerDownPos{0.0f};
};

/// Two-axis stick, the steering slider: each axis is the offset over its input maximum, through its curve.
class OnScreen2DStick : public OnScreenDragControl {
public:
    glm::vec2 m_InputRangeMax{50.0f, 50.0f};
    glm::vec2 m_MovementRangeMin{50.0f, 50.0f};
    glm::vec2 m_MovementRangeMax{50.0f, 50.0f};
    glm::vec2 m_InputScale{1.0f, 1.0f};
    Engine::Maths::Curve m_SensitivityX = Engine::Maths::Curve::Linear({{-1.0f, 1.0f}, {1.0f, 1.0f}});
    Engine::Maths::Curve m_SensitivityY = Engine::Maths::Curve::Linear({{-1.0f, 1.0f}, {1.0f, 1.0f}});
    /// The offset counts from where the finger lands; otherwise from the rest position, so the knob jumps there.
    bool relativeStartPos = false;

    /// While no finger holds it, the knob stands where the steering is (-1 .. 1, right positive), so that keys or a
    /// pad turning the bus show on it too. It writes no value.
    void Follow(float steering);

public:
    void Begin(glm::vec2 local) override;
    void Move(glm::vec2 local) override;
    void End() override;

private:
    /// Moves the knob by an offset from its rest, within the movement range.
    void Place(glm::vec2 offset);

    glm::vec2 pointerDownPos{0.0f};
};

/// Swipe area for looking round: the movement since the last drag event, scaled.
class OnScreen2DSwipe : public OnScreenDragControl {
public:
    glm::vec2 m_InputScale{1.0f, 1.0f};

public:
    void Begin(glm::vec2 local) override { lastPos = local; }
    void Move(glm::vec2 local) override;
    void End() override { SetValue(glm::vec2(0.0f)); }
    /// It lies under the whole HUD: nothing could keep clear of it.
    [[nodiscard]] Engine::Ref<Engine::RectTransform> Footprint() const override { return {}; }

private:
    glm::vec2 lastPos{0.0f};
};

/// The steering wheel: turned by a finger in its ring, relative to where it was grabbed, up to half a turn each way.
class OnScreenWheel : public OnScreenDragControl {
public:
    float m_InputScale = 1.0f;
    float m_MinDist = 0.1f;  ///< inner edge of the ring, in half sizes of the parent
    float m_MaxDist = 1.0f;  ///< outer edge of the ring
    Engine::Maths::Curve m_SensitivityX = Engine::Maths::Curve::Linear({{-1.0f, 1.0f}, {1.0f, 1.0f}});

    /// rad, -π .. π
    [[nodiscard]] float CurrentAngle() const { return currentAngle; }
    /// While no finger holds it, the wheel stands turned as the steering is (-1 .. 1, right positive: full steering
    /// is half a turn), so that keys or a pad turning the bus show on it too. It writes no value.
    void Follow(float steering);

public:
    void Begin(glm::vec2 local) override;
    void Move(glm::vec2 local) override;
    void End() override;

private:
    [[nodiscard]] bool InRing(glm::vec2 local) const;
    /// Shows the wheel turned by an angle in rad, clockwise.
    void Turn(float angle);

    float currentAngle = 0.0f;  // rad
    float startAngle = 0.0f;    // rad
};

/// Widens the touch zone of a stick: forwards its pointer events to the first stick among its children.
class OnScreenStickArea : public Engine::Component,
                          public Engine::IPointerDownHandler,
                          public Engine::IPointerUpHandler,
                          public Engine::IDragHandler,
                          public Engine::IPointerExitHandler {
public:
    Engine::Ref<OnScreenDragControl> childStickElement;

    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;
    void OnDrag(const Engine::PointerEvent& event) override;
    void OnPointerExit(const Engine::PointerEvent& event) override;

public:
    void Start() override;
};

}  // namespace Taviq::Kelvor
