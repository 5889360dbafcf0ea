/*
 * Connects overridable getters to parts of the scene: visibility, buttons, toggles, sliders,
 * images, transforms, materials, animators and lines. Typically Awake looks up the component,
 * OnEnable subscribes to its events, BindingUpdate writes the getters' present values, and
 * OnDisable unsubscribes or resets what was shown. Toggles and sliders also carry the player's
 * input back to the data, and raise `ignoreChanges` while they write so that their own writes are
 * not taken for input. Bindings that smooth or simplify their values do so before writing.
 */
#include "framework/binding/ValueBindings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"

namespace Taviq::Bindings {

// BindActive

void BindActive::Awake() {
    BindBase::Awake();
    hasTarget = static_cast<bool>(target);
    if (!hasTarget) {
        Engine::Log::Error("{}.target has not been assigned. ('{}')", ClassName(), Owner().Name());
        return;
    }
    // Hidden until OnEnable decides, so the target does not show before its binding has been
    // asked.
    target->SetActive(false);
    // An animation assigned beforehand wins over the one found on the target.
    if (!inOutAnimation) {
        inOutAnimation = target->GetComponent<InOutAnimation>();
    }
}

void BindActive::OnEnable() {
    forceInactive = false;
    if (target) {
        // Comparing with `invert` flips the answer when it is set: visible and inverted gives
        // hidden. With playInAnimationInitially the target stays inactive at first, so that
        // BindingUpdate finds it inactive and plays the in-animation instead of meeting it already
        // shown.
        target->SetActive(IsVisible() != invert && !playInAnimationInitially);
    }
    BindBase::OnEnable();
}

void BindActive::OnDisable() {
    // Raised before the forced evaluation, which has to find it set in order to hide the target.
    // OnEnable lowers it again before anything is evaluated.
    forceInactive = true;
    ForceEvaluate();  // never leave the target shown while the binding is off
    BindBase::OnDisable();
}

bool BindActive::BindingUpdate() {
    if (!target) {
        return false;
    }
    bool active = IsActive();
    if (!inOutAnimation) {
        target->SetActive(active);
        return true;
    }
    // With an animation the target is not switched off here: it remains active while it plays out
    // and is deactivated at the end.
    if (!active) {
        InOutAnimation::PlayOutAndDeactivate(target.Get());
        return false;
    }
    // Three cases are left for a target that should show. An inactive one is switched on and
    // played in, one on its way out is turned round, and one already shown is left alone, so
    // repeated evaluations do not restart its animation.
    if (!target->ActiveSelf()) {
        target->SetActive(true);
        InOutAnimation::PlayIn(target.Get());
        return true;
    }
    if (inOutAnimation->Enabled() && inOutAnimation->IsPlayingOut()) {
        inOutAnimation->PlayIn();  // shown again while it was leaving: turn it round, or it would end hidden
        return true;
    }
    return false;
}

// BindActives

bool BindActives::BindingUpdate() {
    if (targets.empty()) {
        return false;
    }
    int shown = VisibleCount();
    int length = static_cast<int>(targets.size());
    for (int i = 0; i < length; ++i) {
        // With five targets and a count of 2 this shows indices 0 and 1, or 3 and 4 when the order
        // is inverted. A count above the length shows them all and a negative one none, so it
        // needs no clamping.
        bool visible = invertOrder ? i >= length - shown : i < shown;
        // An empty entry is skipped but still takes up its place in the count.
        if (targets[static_cast<size_t>(i)]) {
            targets[static_cast<size_t>(i)]->SetActive(visible != invertActive);
        }
    }
    return true;
}

// BindEnabled

void BindEnabled::Awake() {
    BindBase::Awake();
    hasTarget = static_cast<bool>(target);
    if (!hasTarget) {
        Engine::Log::Error("{}.target has not been assigned. ('{}')", ClassName(), Owner().Name());
        return;
    }
    target->SetEnabled(false);
}

void BindEnabled::OnEnable() {
    forceInactive = false;
    if (target) {
        // Set directly, before the base class is enabled, so the target does not keep the disabled
        // state from Awake or OnDisable until the next evaluation.
        target->SetEnabled(IsActive());
    }
    BindBase::OnEnable();
}

void BindEnabled::OnDisable() {
    // As in BindActive, the flag has to be up before the forced evaluation, so that the target is
    // switched off together with its binding.
    forceInactive = true;
    ForceEvaluate();
    BindBase::OnDisable();
}

bool BindEnabled::BindingUpdate() {
    if (!target) {
        return false;
    }
    target->SetEnabled(IsActive());
    return true;
}

// BindButton

void BindButton::Awake() {
    BindBase::Awake();
    button = GetComponent<Engine::Button>();
}

void BindButton::OnEnable() {
    BindBase::OnEnable();
    if (button) {
        button->Clicked.Add(*this, &BindButton::Clicked);
    }
}

void BindButton::OnDisable() {
    BindBase::OnDisable();
    if (button) {
        button->Clicked.Remove(*this, &BindButton::Clicked);
    }
}

void BindButton::Clicked() {
    // The action runs before the sound is chosen, so SelectSound sees the state that the click has
    // produced.
    OnClick();
    if (soundPlayer != nullptr) {
        soundPlayer->Play(SelectSound());
    }
}

void BindButton_SetActive::Start() {
    BindButton::Start();
    // Starts the target in the opposite of the state a click gives it: with `active` true it is
    // hidden now and shown by the click.
    if (setOffOnStart && target) {
        target->SetActive(!active);
    }
}

void BindButton_SetActive::OnClick() {
    if (target) {
        target->SetActive(active);
    }
}

// BindSelectableButton

void BindSelectableButton::Awake() {
    BindBase::Awake();
    button = GetComponent<Engine::Button>();
}

void BindSelectableButton::OnEnable() {
    BindBase::OnEnable();
    if (button) {
        button->Clicked.Add(*this, &BindSelectableButton::Clicked);
    }
}

void BindSelectableButton::OnDisable() {
    BindBase::OnDisable();
    if (button) {
        button->Clicked.Remove(*this, &BindSelectableButton::Clicked);
    }
}

void BindSelectableButton::OnSelect(const Engine::SelectionEvent& event) {
    // A selection by pointer is left to Clicked, which selects on the first tap. Handling it here
    // too would select twice for one tap.
    if (!event.byPointer) {
        Select();
    }
}

void BindSelectableButton::Select() {
    // Frame and time are noted for Clicked, which uses them to tell a separate second tap from the
    // one that selected.
    selectFrame = Engine::Time::Frame();
    selectTime = Engine::Time::RealTime();
    everSelected = true;
    // Asked before OnSelect, which may change the answer. Selecting what is already selected makes
    // no sound but still runs OnSelect.
    if (soundPlayer != nullptr && !IsSelected()) {
        soundPlayer->Play(SelectSound());
    }
    OnSelect();
}

void BindSelectableButton::Clicked() {
    if (!IsSelected()) {
        Select();  // the first tap only selects
        return;
    }
    // Ignores a click that follows the selection too closely. With timeClickDelay at 0.3 and a
    // selection at 10.0, a click at 10.2 is dropped and one at 10.5 goes through. Without
    // `everSelected`, an item that the data had selected from the start would be measured against
    // a selection that did not happen.
    if (everSelected && (Engine::Time::Frame() == selectFrame || Engine::Time::RealTime() - selectTime < timeClickDelay)) {
        return;
    }
    OnClick();
    if (soundPlayer != nullptr) {
        soundPlayer->Play(ClickSound());
    }
}

// BindSelectable

void BindSelectable::Awake() {
    BindBase::Awake();
    selectable = GetComponent<Engine::Selectable>();
}

void BindSelectable::OnEnable() {
    BindBase::OnEnable();
    if (selectable) {
        selectable->Selected.Add(*this, &BindSelectable::Selected);
        selectable->Deselected.Add(*this, &BindSelectable::Deselected);
    }
}

void BindSelectable::OnDisable() {
    BindBase::OnDisable();
    if (selectable) {
        selectable->Selected.Remove(*this, &BindSelectable::Selected);
        selectable->Deselected.Remove(*this, &BindSelectable::Deselected);
    }
}

// BindInteractable, BindGroup

void BindInteractable::Awake() {
    BindBase::Awake();
    selectable = GetComponent<Engine::Selectable>();
}

bool BindInteractable::BindingUpdate() {
    bool wanted = IsInteractable() != invert;
    // Writes when the state differs and leaves the selectable untouched otherwise.
    if (!selectable || selectable->Interactable() == wanted) {
        return false;
    }
    selectable->SetInteractable(wanted);
    return true;
}

void BindGroup::Awake() {
    BindBase::Awake();
    group = GetComponent<Engine::CanvasGroup>();
}

bool BindGroup::BindingUpdate() {
    if (group) {
        group->interactable = Interactable();
    }
    return false;
}

// BindToggle

void BindToggle::Awake() {
    BindBase::Awake();
    toggle = GetComponent<Engine::Toggle>();
}

void BindToggle::OnEnable() {
    BindBase::OnEnable();
    if (toggle) {
        toggle->ValueChanged.Add(*this, &BindToggle::Changed);
    }
}

void BindToggle::OnDisable() {
    if (toggle) {
        toggle->ValueChanged.Remove(*this, &BindToggle::Changed);
    }
    BindBase::OnDisable();
}

void BindToggle::Changed(bool value) {
    if (ignoreChanges) {
        return;
    }
    // The data hears of the change before the toggle is evaluated again, so a change that the data
    // refuses turns the toggle back.
    OnToggleChanged(value);
    if (soundPlayer != nullptr) {
        soundPlayer->Play(SelectSound());
    }
    Evaluate();
}

bool BindToggle::BindingUpdate() {
    // Covers both writes below, since SetIsOn can raise ValueChanged. The catch lowers the flag
    // before passing the exception on; left up, it would make Changed ignore the player from then
    // on.
    ignoreChanges = true;
    try {
        toggle->SetIsOn(GetIsOn());
        toggle->SetInteractable(IsInteractable());
    } catch (...) {
        ignoreChanges = false;
        throw;
    }
    ignoreChanges = false;
    return false;
}

// BindSlider, BindProgressSlider

void BindSlider::Awake() {
    BindBase::Awake();
    slider = GetComponent<Engine::Slider>();
}

void BindSlider::OnEnable() {
    BindBase::OnEnable();
    if (slider) {
        slider->ValueChanged.Add(*this, &BindSlider::Changed);
    }
}

void BindSlider::OnDisable() {
    if (slider) {
        slider->ValueChanged.Remove(*this, &BindSlider::Changed);
    }
    BindBase::OnDisable();
}

void BindSlider::Changed(float value) {
    if (ignoreChanges) {
        return;
    }
    // As with the toggle, the evaluation afterwards shows the value that the data accepted, which
    // may differ from where the handle was dragged.
    SetValue(value);
    Evaluate();
}

bool BindSlider::BindingUpdate() {
    ignoreChanges = true;
    try {
        // The range goes in before the value. With an old range of 0 to 1 still in place, a slider
        // that clamps would cut a new value of 50 down to 1. Changes caused by the new limits fall
        // under the flag too and do not reach SetValue.
        slider->SetWholeNumbers(WholeNumbers());
        slider->SetMinValue(MinValue());
        slider->SetMaxValue(MaxValue());
        slider->SetValue(Value());
    } catch (...) {
        ignoreChanges = false;
        throw;
    }
    ignoreChanges = false;
    return false;
}

void BindProgressSlider::Awake() {
    BindBase::Awake();
    slider = GetComponent<Engine::Slider>();
}

bool BindProgressSlider::BindingUpdate() {
    if (!slider) {
        return false;
    }
    // This slider is for display: the player cannot move it, and the value is set without
    // notifying, so no guard flag is needed.
    slider->SetInteractable(false);
    slider->SetWholeNumbers(false);
    slider->SetMinValue(MinValue());
    slider->SetMaxValue(MaxValue());
    slider->SetValueWithoutNotify(Value());
    return true;
}

// Images, names, scale, animators

void BindImage::Awake() {
    BindBase::Awake();
    image = GetComponent<Engine::UiImage>();
    // Remembered before any colour is written by this binding, as it is the fallback when Color()
    // gives none.
    if (image) {
        defaultColor = image->colour;
    }
}

void BindImage::OnDisable() {
    BindBase::OnDisable();
    if (image) {
        // Drops the bound picture, so a disabled binding does not leave its last one behind.
        image->overrideSprite.reset();
    }
}

bool BindImage::BindingUpdate() {
    std::optional<Engine::Sprite> sprite = Sprite();
    // Without a picture the whole image is switched off; the next evaluation that has one switches
    // it on again.
    if (!sprite) {
        image->SetEnabled(false);
        return false;
    }
    image->SetEnabled(true);
    image->overrideSprite = *sprite;
    if (OverrideImageColor) {
        image->colour = Color().value_or(defaultColor);
    }
    return false;
}

void BindSprite::Awake() {
    BindBase::Awake();
    spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void BindSprite::OnDisable() {
    BindBase::OnDisable();
    if (spriteRenderer) {
        spriteRenderer->SetSprite({});
    }
}

bool BindSprite::BindingUpdate() {
    spriteRenderer->SetSprite(Sprite().value_or(Engine::Sprite{}));
    return false;
}

void BindProgress::Awake() {
    BindBase::Awake();
    bar = GetComponent<Engine::RectTransform>();
    // A maximum of zero in both directions counts as not set. If either one is given, the
    // configured pair is kept as it stands.
    if (bar && std::abs(maxWidthHeight.x) < 1e-6f && std::abs(maxWidthHeight.y) < 1e-6f) {
        maxWidthHeight = bar->Size();  // the size it has in its screen is its full size
    }
}

bool BindProgress::BindingUpdate() {
    if (!bar) {
        return false;
    }
    // For a maximum of 200 by 20, horizontal, a Value of 0.25 gives a width of 50, or 150 when
    // inverted, and the height stays 20. Nothing is clamped here, so keeping to 0 to 1 is up to
    // Value.
    float v = Invert ? 1.0f - Value() : Value();
    glm::vec2 size = maxWidthHeight;
    int axis = orientation == Orientation::Horizontal ? 0 : 1;
    size[axis] = std::nearbyint(v * maxWidthHeight[axis]);  // half to even
    glm::vec2 present = bar->Size();
    // Equal within a millionth of the larger magnitude. The tiny lower bound lets two zeros count
    // as equal, which a purely relative test with a strict comparison would not. The bar is
    // resized when either side differs by more.
    auto close = [](float a, float b) {
        return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8.0f * std::numeric_limits<float>::min());
    };
    if (!close(size.x, present.x) || !close(size.y, present.y)) {
        bar->SetSize(size);
    }
    return false;
}

void BindProgressAni::OnEnable() {
    // Begins at the present progress and at rest, so that enabling does not replay the way from an
    // older value.
    current = Progress();
    velocity = 0.0f;
    BindProgress::OnEnable();
}

void BindProgressAni::Update() {
    float target = Progress();
    float delta = Engine::Time::Delta();
    // A frame in which no time passes keeps the value and its velocity. Otherwise this is a
    // critically damped step: from 1 towards 0 at rest, with smoothTime 0.5 and a delta of 0.05,
    // omega is 4, k about 0.819 and the result about 0.983.
    if (delta > 0.0f) {
        float s = std::max(0.0001f, smoothTime);
        float omega = 2.0f / s;
        float x = omega * delta;
        float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float temp = (velocity + omega * change) * delta;
        velocity = (velocity - omega * temp) * k;
        float result = target + (change + temp) * k;
        // Catches a step that would cross the target from either side, ends it there and clears
        // the velocity, so the bar does not swing back and forth.
        if ((target - current > 0.0f) == (result > target)) {
            result = target;
            velocity = 0.0f;
        }
        current = result;
    }
    Evaluate();
}

void BindImageColor::Awake() {
    BindBase::Awake();
    image = GetComponent<Engine::UiImage>();
}

bool BindImageColor::BindingUpdate() {
    image->colour = Color();
    return false;
}

bool BindMultiImageColor::BindingUpdate() {
    // Asked once, so the images in one pass share the same colour even if the getter's answer
    // varies.
    glm::vec4 colour = Color();
    for (auto& image : targets) {
        if (image) {
            image->colour = colour;
        }
    }
    return false;
}

bool BindVoiceOver::BindingUpdate() {
    auto key = LocalizedSoundKey();
    // No key and an empty key both mean that there is nothing to say.
    if (key && !key->empty() && soundPlayer != nullptr) {
        soundPlayer->PlayVoiceOver("Yelka_VO_" + *key);
    }
    return false;
}

void BindVoiceOver::OnDisable() {
    BindBase::OnDisable();
    // The key is asked for again rather than remembered, so the line stopped is the one the data
    // names at this moment.
    auto key = LocalizedSoundKey();
    if (key && !key->empty() && soundPlayer != nullptr) {
        soundPlayer->StopVoiceOver("Yelka_VO_" + *key);
    }
}

void BindImageFill::Awake() {
    BindBase::Awake();
    image = GetComponent<Engine::UiImage>();
}

bool BindImageFill::BindingUpdate() {
    // A value of 1.2 fills the image completely and -0.5 empties it.
    image->fillAmount = std::clamp(Value(), 0.0f, 1.0f);
    return false;
}

bool BindName::BindingUpdate() {
    Owner().SetName(Name());
    return false;
}

bool BindScale::BindingUpdate() {
    GetTransform().SetLocalScale(Scale());
    return true;
}

bool BindPosition::BindingUpdate() {
    GetTransform().SetPosition(Position());
    return false;
}

bool BindRotation::BindingUpdate() {
    GetTransform().SetRotation(Rotation());
    return false;
}

bool BindTransform::BindingUpdate() {
    // Starts from the origin and the identity rotation (glm takes w first), so an override that
    // sets one of the two leaves the other neutral.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    GetPositionRotation(position, rotation);
    // The same numbers mean a pose in the world or one relative to the parent, depending on this
    // flag.
    if (isGlobal) {
        GetTransform().SetPosition(position);
        GetTransform().SetRotation(rotation);
    } else {
        GetTransform().SetLocalPose(position, rotation);
    }
    return false;
}

bool BindRect::BindingUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    // x and y are the anchored position, z and w the size: (10, 20, 300, 40) is a rectangle of 300
    // by 40 at (10, 20).
    glm::vec4 wanted = GetRect();
    rect->SetSize({wanted.z, wanted.w});
    rect->SetAnchoredPosition({wanted.x, wanted.y});
    return true;
}

void BindRect::OnDisable() {
    BindBase::OnDisable();
    if (auto rect = GetComponent<Engine::RectTransform>()) {
        // Collapses the rectangle while the binding is off; the next BindingUpdate gives it its
        // size back.
        rect->SetSize({0.0f, 0.0f});
    }
}

bool BindMaterialColor::BindingUpdate() {
    GetComponent<Engine::MeshRenderer>()->Values().SetColour(propertyName, Color());
    return false;
}

bool BindMaterialColors::BindingUpdate() {
    auto renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) {
        return false;
    }
    const auto colours = Colors();
    for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
        const auto& material = renderer->materials[slot];
        if (!material) {
            continue;
        }
        // The lookup can fail, or find an entry that holds no texture. Both count as having no
        // mask.
        const auto* mask = material->values.FindTexture("_PaintMask");
        const bool masked = mask != nullptr && *mask != nullptr;
        for (const auto& [name, colour] : colours) {
            // A slot takes a colour if its material has a paint mask or already defines a colour
            // of that name; other slots keep their look. The write goes to the renderer's values
            // for the slot, not to the material.
            if (masked || material->values.FindColour(name) != nullptr) {
                renderer->SlotValues(slot).SetColour(name, colour);
            }
        }
    }
    return false;
}

bool BindAnimationBool::BindingUpdate() {
    animator->SetBool(parameterName, AnimationParameterValue());
    return false;
}

void BindAnimationTrigger::OnEnable() {
    BindBase::OnEnable();
    // Change detection starts afresh at each enabling. With startSet false, a condition that is
    // already true counts as a change at the next evaluation and fires the on-trigger.
    lastSet = startSet;
}

bool BindAnimationTrigger::BindingUpdate() {
    bool set = IsTriggerSet();
    // Triggers fire on a change, not on a state, so evaluating again with the same answer does not
    // set the trigger a second time.
    if (set == lastSet) {
        return false;
    }
    if (set) {
        animator->SetTrigger(parameterNameOn);
    } else if (!parameterNameOff.empty()) {
        animator->SetTrigger(parameterNameOff);
    }
    // Remembered even when no off-trigger is named, or the next switch to on would not be seen as
    // a change.
    lastSet = set;
    return false;
}

// BindToggleState

void BindToggleState::Awake() {
    BindBase::Awake();
    toggle = GetComponent<Engine::Toggle>();
}

void BindToggleState::OnEnable() {
    // The lists are gathered again at each enabling, so they follow children added in between, and
    // before the base class is enabled, so an evaluation from there on finds them filled. They
    // stay empty unless both targets are set.
    enabledImages.clear();
    colorImages.clear();
    if (EnabledTarget && ColorTarget) {
        enabledImages = EnabledTarget->GetComponentsInChildren<Engine::UiImage>();
        colorImages = ColorTarget->GetComponentsInChildren<Engine::UiImage>();
    }
    BindBase::OnEnable();
    if (toggle) {
        toggle->ValueChanged.Add(*this, &BindToggleState::Changed);
    }
}

void BindToggleState::OnDisable() {
    if (toggle) {
        toggle->ValueChanged.Remove(*this, &BindToggleState::Changed);
    }
    BindBase::OnDisable();
}

void BindToggleState::Changed(bool value) {
    // The state comes from the event's argument and is stored first, because the evaluation reads
    // `isOn` to choose images and colours.
    isOn = value;
    Evaluate();
}

bool BindToggleState::BindingUpdate() {
    if (!EnabledTarget || !ColorTarget) {
        throw std::logic_error(ClassName() + " on '" + Owner().Name() + "' needs both EnabledTarget and ColorTarget");
    }
    for (auto& image : enabledImages) {
        // An image may have gone since the list was gathered, so each reference is tested before
        // use.
        if (image) {
            image->SetEnabled(isOn);
        }
    }
    for (auto& image : colorImages) {
        if (image) {
            image->colour = isOn ? OnColor : OffColor;
        }
    }
    return false;
}

// Textures and lines

bool BindUITexture::BindingUpdate() {
    GetComponent<Engine::UiImage>()->sprite = Engine::Sprite::Of(Texture());
    return false;
}

bool BindMaterialTexture::BindingUpdate() {
    GetComponent<Engine::MeshRenderer>()->Values().SetTexture(propertyName, Texture());
    return false;
}

namespace {

/// Keeps the points of `points` between `first` and `last` that lie farther than `tolerance` from the line through
/// the kept ones around them.
void Simplify(const std::vector<glm::vec3>& points, size_t first, size_t last, float tolerance, std::vector<char>& keep) {
    // Neighbouring points have nothing between them, which is where the recursion ends.
    if (last <= first + 1) {
        return;
    }
    glm::vec3 a = points[first];
    glm::vec3 along = points[last] - a;
    float lengthSquared = glm::dot(along, along);
    // Below any real distance, so the first inner point is taken as a candidate even if it lies
    // exactly on the line.
    float farthest = -1.0f;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i) {
        glm::vec3 offset = points[i] - a;
        // The position of the nearest spot along the stretch, held between its ends. If both ends
        // coincide, as on a closed loop, t is 0 and the plain distance to that point counts, which
        // avoids a division by zero.
        float t = lengthSquared > 0.0f ? std::clamp(glm::dot(offset, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        float distance = glm::length(offset - along * t);
        if (distance > farthest) {
            farthest = distance;
            index = i;
        }
    }
    // For (0,0,0), (1,0.5,0), (2,0,0) the middle point has t = 0.5 and a distance of 0.5: a
    // tolerance of 0.1 keeps it, one of 0.5 drops it. Once the farthest point is near enough, so
    // are the others in this stretch.
    if (farthest <= tolerance) {
        return;
    }
    // The farthest point is kept and becomes the shared end of two shorter stretches, which are
    // checked against their own new lines.
    keep[index] = 1;
    Simplify(points, first, index, tolerance, keep);
    Simplify(points, index, last, tolerance, keep);
}

}  // namespace

void BindLine::Awake() {
    BindBase::Awake();
    line = GetComponent<Engine::LineRenderer>();
}

bool BindLine::BindingUpdate() {
    line->width = SetWidth();
    line->colour = SetColor();
    std::vector<glm::vec3> points = SetPositions();
    // Two points or fewer cannot be simplified, and an empty list goes straight to the line.
    if (points.size() > 2) {
        std::vector<char> keep(points.size(), 0);
        // Simplify marks inner points, so both ends have to be marked here or the line would lose
        // them.
        keep.front() = keep.back() = 1;
        Simplify(points, 0, points.size() - 1, kSimplifyTolerance, keep);
        std::vector<glm::vec3> kept;
        // Copying in index order keeps the line's course; the recursion marks points in a
        // different order.
        for (size_t i = 0; i < points.size(); ++i) {
            if (keep[i] != 0) {
                kept.push_back(points[i]);
            }
        }
        points = std::move(kept);
    }
    line->points = std::move(points);
    return false;
}

}  // namespace Taviq::Bindings
