#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/InOutAnimation.h"
#include "framework/binding/UISoundPlayer.h"

namespace Engine {
class Animator;
class Bitmap;
class Button;
class CanvasGroup;
class LineRenderer;
class Texture;
class Selectable;
class Slider;
class SpriteRenderer;
class Toggle;
class UiImage;
struct SelectionEvent;
}  // namespace Engine

namespace Taviq::Bindings {

/// Shows and hides another object, with its show and hide animation when it has one. The target is hidden from the
/// binding's creation until it is first evaluated, and hidden again at once when the binding is disabled. It must
/// not be the binding's own object, which would switch the binding off with it.
class BindActive : public BindBase {
public:
    Engine::Ref<Engine::Object> target;
    bool invert = false;
    /// The target starts hidden and plays in at the first update.
    bool playInAnimationInitially = false;
    Engine::Ref<InOutAnimation> inOutAnimation;  ///< the target's own when not set

    /// The state the target should have.
    [[nodiscard]] bool IsActive() { return IsVisible() != invert && !forceInactive; }

protected:
    BindActive() : BindBase(UpdatePass::Visibility) {}
    void Init(Engine::Object& newTarget, bool newInvert) {
        target = Engine::Ref<Engine::Object>::Of(newTarget);
        invert = newInvert;
    }
    [[nodiscard]] const Engine::Ref<Engine::Object>& Target() const { return target; }

    [[nodiscard]] virtual bool IsVisible() = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    bool forceInactive = true;
    bool hasTarget = false;
};

/// Shows the first `VisibleCount` of its targets (the last ones with `invertOrder`; swapped with `invertActive`).
class BindActives : public BindBase {
public:
    std::vector<Engine::Ref<Engine::Object>> targets;
    bool invertActive = false;
    bool invertOrder = false;

protected:
    BindActives() : BindBase(UpdatePass::Visibility) {}
    [[nodiscard]] virtual int VisibleCount() = 0;
    bool BindingUpdate() override;
};

/// Switches another component on and off; off from creation and again at once when the binding is disabled.
class BindEnabled : public BindBase {
public:
    Engine::Ref<Engine::Component> target;
    bool invert = false;

    [[nodiscard]] bool IsActive() { return IsEnabled() != invert && !forceInactive; }

protected:
    BindEnabled() : BindBase(UpdatePass::Visibility) {}
    [[nodiscard]] virtual bool IsEnabled() = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    bool forceInactive = true;
    bool hasTarget = false;
};

/// Runs `OnClick` when the button on its object is clicked, and plays the click and hover sounds.
class BindButton : public BindBase {
public:
    IUISoundPlayer* soundPlayer = &soundProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"soundPlayer", soundPlayer}}; }
    UISoundEvent ButtonClickSoundEvent = UISoundEvent::Accept01;
    UISoundEvent ButtonHoverSoundEvent = UISoundEvent::HoverCursor;

protected:
    BindButton() : BindBase(UpdatePass::Content) {}
    virtual void OnClick() = 0;
    [[nodiscard]] virtual UISoundEvent SelectSound() { return ButtonClickSoundEvent; }
    [[nodiscard]] virtual UISoundEvent HoverSound() { return ButtonHoverSoundEvent; }
    [[nodiscard]] virtual bool IsInteractible() { return true; }
    [[nodiscard]] const Engine::Ref<Engine::Button>& GetButton() const { return button; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override { return false; }

private:
    void Clicked();

    UISoundPlayerProxy soundProxy;
    Engine::Ref<Engine::Button> button;
};

/// A button that sets another object's active flag.
class BindButton_SetActive final : public BindButton {
public:
    Engine::Ref<Engine::Object> target;
    bool active = true;
    /// At start the target takes the opposite state.
    bool setOffOnStart = false;

protected:
    void BindData() override {}
    void Start() override;
    void OnClick() override;
};

/// A button that must be selected before a click acts, for lists where the first tap selects a line and a second
/// opens it. A click within 0.2 s of real time after the selection, or in its frame, is ignored.
class BindSelectableButton : public BindBase, public Engine::ISelectHandler {
public:
    static constexpr double timeClickDelay = 0.2;  ///< s
    IUISoundPlayer* soundPlayer = &soundProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"soundPlayer", soundPlayer}}; }
    UISoundEvent ButtonClickSoundEvent = UISoundEvent::Accept01;
    UISoundEvent ButtonHoverSoundEvent = UISoundEvent::HoverCursor;
    UISoundEvent ButtonSelectSoundEvent = UISoundEvent::Accept02;

    void OnSelect(const Engine::SelectionEvent& event) override;
    /// Its line is the one picked now (the route or the bus shown).
    [[nodiscard]] bool IsPicked() { return IsSelected(); }

protected:
    BindSelectableButton() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool IsSelected() = 0;
    virtual void OnClick() = 0;
    virtual void OnSelect() = 0;
    [[nodiscard]] virtual UISoundEvent ClickSound() { return ButtonClickSoundEvent; }
    [[nodiscard]] virtual UISoundEvent SelectSound() { return ButtonSelectSoundEvent; }
    [[nodiscard]] virtual UISoundEvent HoverSound() { return ButtonHoverSoundEvent; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override { return false; }

private:
    void Clicked();
    void Select();

    UISoundPlayerProxy soundProxy;
    Engine::Ref<Engine::Button> button;
    int64_t selectFrame = -1;
    double selectTime = -1.0;  ///< s of real time
    bool everSelected = false;
};

/// Tells the subclass when the selectable on its object gains or loses the selection.
class BindSelectable : public BindBase {
protected:
    BindSelectable() : BindBase(UpdatePass::Content) {}
    virtual void OnSelectionChange(bool selected) = 0;
    [[nodiscard]] virtual bool IsInteractible() { return true; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override { return false; }

private:
    void Selected(const Engine::SelectionEvent&) { OnSelectionChange(true); }
    void Deselected(const Engine::SelectionEvent&) { OnSelectionChange(false); }

    Engine::Ref<Engine::Selectable> selectable;
};

/// Makes the control on its object interactable or not; writes only on a change.
class BindInteractable : public BindBase {
public:
    bool invert = false;

protected:
    BindInteractable() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool IsInteractable() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::Selectable> selectable;
};

/// Makes the canvas group on its object interactable or not.
class BindGroup : public BindBase {
protected:
    BindGroup() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool Interactable() { return true; }
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::CanvasGroup> group;
};

/// A toggle that shows a value of the data and hands the player's changes back to it. Writing the value from the
/// data never echoes back as a change.
class BindToggle : public BindBase {
public:
    IUISoundPlayer* soundPlayer = &soundProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"soundPlayer", soundPlayer}}; }

protected:
    BindToggle() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool GetIsOn() = 0;
    virtual void OnToggleChanged(bool value) = 0;
    [[nodiscard]] virtual bool IsInteractable() { return true; }
    [[nodiscard]] virtual UISoundEvent SelectSound() { return UISoundEvent::Accept01; }
    [[nodiscard]] virtual UISoundEvent HoverSound() { return UISoundEvent::HoverCursor; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void Changed(bool value);

    UISoundPlayerProxy soundProxy;
    Engine::Ref<Engine::Toggle> toggle;
    bool ignoreChanges = false;
};

/// A slider over a value of the data, with the player's moves written back. The range is written before the value,
/// so a value outside the old range is not clamped to it.
class BindSlider : public BindBase {
protected:
    BindSlider() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float Value() = 0;
    virtual void SetValue(float value) = 0;
    [[nodiscard]] virtual float MinValue() = 0;
    [[nodiscard]] virtual float MaxValue() = 0;
    /// A slider over a choice between whole values (off and on, say) steps from one to the next by keys and pad and
    /// lands on the nearest by touch; any other runs through its range.
    [[nodiscard]] virtual bool WholeNumbers() { return false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void Changed(float value);

    Engine::Ref<Engine::Slider> slider;
    bool ignoreChanges = false;
};

/// A value shown on a slider that the player cannot move, such as loading progress.
class BindProgressSlider : public BindBase {
protected:
    BindProgressSlider() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float Value() = 0;
    [[nodiscard]] virtual float MinValue() { return 0.0f; }
    [[nodiscard]] virtual float MaxValue() { return 1.0f; }

    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::Slider> slider;
};

/// The sprite of the image on its object, shown as its override; no sprite switches the image off.
class BindImage : public BindBase {
public:
    bool OverrideImageColor = true;

protected:
    BindImage() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::optional<Engine::Sprite> Sprite() = 0;
    [[nodiscard]] virtual std::optional<glm::vec4> Color() { return std::nullopt; }
    [[nodiscard]] const Engine::Ref<Engine::UiImage>& Image() const { return image; }

    void Awake() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::UiImage> image;
    glm::vec4 defaultColor{1.0f};
};

/// The sprite of the sprite renderer on its object, a picture standing in the scene; no sprite shows nothing.
class BindSprite : public BindBase {
protected:
    BindSprite() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::optional<Engine::Sprite> Sprite() = 0;
    [[nodiscard]] const Engine::Ref<Engine::SpriteRenderer>& SpriteRenderer() const { return spriteRenderer; }

    void Awake() override;
    /// Leaves the renderer empty, so a hidden screen shows no stale picture when it comes back.
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
};

/// A bar whose width (or height) is a share of its full size, 0 to 1; the full size is the one it has in its screen
/// unless set.
class BindProgress : public BindBase {
public:
    enum class Orientation { Horizontal = 0, Vertical = 1 };
    bool Invert = false;
    Orientation orientation = Orientation::Horizontal;
    glm::vec2 maxWidthHeight{0.0f};  ///< units

protected:
    BindProgress() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float Value() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::RectTransform> bar;
};

/// The bar runs smoothly towards its progress.
class BindProgressAni : public BindProgress {
public:
    float smoothTime = 0.5f;  ///< s

    void Update() override;

protected:
    [[nodiscard]] virtual float Progress() = 0;
    [[nodiscard]] float Value() final { return current; }
    void OnEnable() override;

private:
    float current = 0.0f;
    float velocity = 0.0f;
};

/// The colour of the image on its object.
class BindImageColor : public BindBase {
public:
    static constexpr glm::vec4 DefaultColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    BindImageColor() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec4 Color() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::UiImage> image;
};

/// One colour for several images.
class BindMultiImageColor : public BindBase {
public:
    std::vector<Engine::Ref<Engine::UiImage>> targets;

protected:
    BindMultiImageColor() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec4 Color() = 0;
    bool BindingUpdate() override;
};

/// Plays the assistant's spoken line for a text key, and stops it when disabled.
class BindVoiceOver : public BindBase {
public:
    IUISoundPlayer* soundPlayer = &soundProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"soundPlayer", soundPlayer}}; }

protected:
    BindVoiceOver() : BindBase(UpdatePass::Content) {}
    /// The key of the text that is spoken; none or empty speaks nothing.
    [[nodiscard]] virtual std::optional<std::string> LocalizedSoundKey() = 0;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    UISoundPlayerProxy soundProxy;
};

/// How much of the filled image on its object is shown, 0 to 1.
class BindImageFill : public BindBase {
protected:
    BindImageFill() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float Value() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::UiImage> image;
};

/// The name of its object.
class BindName : public BindBase {
protected:
    BindName() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::string Name() = 0;
    bool BindingUpdate() override;
};

/// The local scale of its object.
class BindScale : public BindBase {
protected:
    BindScale() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec3 Scale() = 0;
    bool BindingUpdate() override;
};

/// The world position of its object.
class BindPosition : public BindBase {
protected:
    BindPosition() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec3 Position() = 0;
    bool BindingUpdate() override;
};

/// The world rotation of its object.
class BindRotation : public BindBase {
protected:
    BindRotation() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::quat Rotation() = 0;
    bool BindingUpdate() override;
};

/// The position and rotation of its object, in the world or relative to its parent.
class BindTransform : public BindBase {
public:
    bool isGlobal = true;

protected:
    BindTransform() : BindBase(UpdatePass::Content) {}
    virtual void GetPositionRotation(glm::vec3& position, glm::quat& rotation) = 0;
    bool BindingUpdate() override;
};

/// The size and position of its object's rectangle; back to no size when disabled.
class BindRect : public BindBase {
protected:
    BindRect() : BindBase(UpdatePass::Content) {}
    /// x, y, width, height in units.
    [[nodiscard]] virtual glm::vec4 GetRect() = 0;
    void OnDisable() override;
    bool BindingUpdate() override;
};

/// A colour of the renderer on its object, written into the renderer's own values (materials stay shared).
class BindMaterialColor : public BindBase {
public:
    std::string propertyName = "_Color";

protected:
    BindMaterialColor() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec4 Color() = 0;
    bool BindingUpdate() override;
};

/// Several colours of the renderer on its object, by value name, written into the values of its painted slots
/// alone: those whose material names the colour itself or carries a "_PaintMask". So a body's paint leaves the glass,
/// tyres and lamps that share its renderer as they are, and no material is copied or changed.
class BindMaterialColors : public BindBase {
protected:
    BindMaterialColors() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::vector<std::pair<std::string, glm::vec4>> Colors() = 0;
    bool BindingUpdate() override;
};

/// A bool parameter of an animator.
class BindAnimationBool : public BindBase {
public:
    Engine::Ref<Engine::Animator> animator;
    std::string parameterName;

protected:
    BindAnimationBool() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool AnimationParameterValue() = 0;
    bool BindingUpdate() override;
};

/// Fires `parameterNameOn` when the data's flag is set and `parameterNameOff` when it is cleared.
class BindAnimationTrigger : public BindBase {
public:
    Engine::Ref<Engine::Animator> animator;
    std::string parameterNameOn;
    std::string parameterNameOff;
    bool startSet = false;

protected:
    BindAnimationTrigger() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool IsTriggerSet() = 0;
    void OnEnable() override;
    bool BindingUpdate() override;

private:
    bool lastSet = false;
};

/// Shows the toggle on its object as pictures: the images below `EnabledTarget` are on while the toggle is, and
/// the images below `ColorTarget` take `OnColor` or `OffColor`. It follows the player's changes of the toggle from
/// the first after its enabling; both targets must be set.
class BindToggleState : public BindBase {
public:
    Engine::Ref<Engine::Object> EnabledTarget;
    Engine::Ref<Engine::Object> ColorTarget;
    glm::vec4 OnColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 OffColor{1.0f, 0.0f, 0.0f, 1.0f};

    [[nodiscard]] bool IsOn() const { return isOn; }

protected:
    BindToggleState() : BindBase(UpdatePass::Content) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void Changed(bool value);

    Engine::Ref<Engine::Toggle> toggle;
    std::vector<Engine::Ref<Engine::UiImage>> enabledImages;
    std::vector<Engine::Ref<Engine::UiImage>> colorImages;
    bool isOn = false;
};

/// A whole picture shown by the image on its object, such as a camera's render target.
class BindUITexture : public BindBase {
protected:
    BindUITexture() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::shared_ptr<Engine::Bitmap> Texture() = 0;
    bool BindingUpdate() override;
};

/// The main texture of the renderer on its object, written into the renderer's own values (materials stay shared).
class BindMaterialTexture : public BindBase {
public:
    std::string propertyName = "_MainTex";

protected:
    BindMaterialTexture() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::shared_ptr<Engine::Texture> Texture() = 0;
    bool BindingUpdate() override;
};

/// The line drawn by the line renderer on its object: its width, colour and points. Points that lie within 1 mm
/// of the line through their neighbours are left out.
class BindLine : public BindBase {
public:
    static constexpr float kSimplifyTolerance = 0.001f;  ///< m

protected:
    BindLine() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float SetWidth() = 0;  ///< m
    [[nodiscard]] virtual glm::vec4 SetColor() = 0;
    [[nodiscard]] virtual std::vector<glm::vec3> SetPositions() = 0;

    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::LineRenderer> line;
};

}  // namespace Taviq::Bindings
