/*
 * Drives small visual and sound effects from enabling, elapsed time or a clip value. The two fades
 * restart whenever they are enabled and count unscaled time, so they go on while game time is
 * paused. FramedAnimationController takes its time step from the caller and shows its state
 * through material floats. SlideInFromEdges keeps no clock: it reads one value from its clip
 * player in LateUpdate and derives position, opacity and input from it.
 */
#include "ui/widgets/Fades.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Taviq::Kelvor {

// EnableFadeOut

void EnableFadeOut::Awake() {
    target = GetComponent<Engine::UiImage>();
    if (target) {
        // Taken before any fade touches the image, since OnEnable restores this colour after an
        // earlier fade has brought the alpha down.
        startcolor = target->colour;
    }
    Owner().SetActive(false);  // hidden until someone shows it
}

void EnableFadeOut::OnEnable() {
    if (target) {
        target->colour = startcolor;
    }
    waited = 0.0f;
    elapsed = 0.0f;
}

void EnableFadeOut::Update() {
    float delta = Engine::Time::UnscaledDelta();
    // The frame that completes the wait does not fade yet. With a wait of 0.5 and steps of 0.2,
    // three frames are spent waiting and the fourth begins the fade.
    if (waited < waitBeforeFadeSeconds) {
        waited += delta;
        return;
    }
    // A fade time of 0 skips this block and its division, and the object is hidden right after the
    // wait. Otherwise the alpha scales from the starting one: 0.8 at a quarter of the time gives
    // 0.6.
    if (elapsed < fadeTimeSeconds) {
        elapsed += delta;
        float t = std::clamp(elapsed / fadeTimeSeconds, 0.0f, 1.0f);
        if (target) {
            target->colour.a = startcolor.a * (1.0f - t);
        }
    }
    if (elapsed >= fadeTimeSeconds) {
        Owner().SetActive(false);
    }
}

// CanvasGroupFadeIn

void CanvasGroupFadeIn::Awake() {
    if (!target) {
        target = GetComponent<Engine::CanvasGroup>();
    }
}

void CanvasGroupFadeIn::OnEnable() {
    if (target) {
        target->alpha = 0.0f;
    }
    waited = 0.0f;
    elapsed = 0.0f;
    running = true;
}

void CanvasGroupFadeIn::Update() {
    if (!running) {
        return;
    }
    float delta = Engine::Time::UnscaledDelta();
    if (waited < waitBeforeFadeSeconds) {
        waited += delta;
        return;
    }
    if (elapsed < fadeTimeSeconds) {
        elapsed += delta;
        float t = fadeTimeSeconds > 0.0f ? std::clamp(elapsed / fadeTimeSeconds, 0.0f, 1.0f) : 0.0f;
        if (target) {
            // Eases in and out instead of rising evenly: t = 0.25 gives about 0.16, t = 0.5 gives
            // 0.5.
            target->alpha = 3.0f * t * t - 2.0f * t * t * t;
        }
    }
    // Also reached directly with a fade time of 0, which makes the group fully visible in the
    // first frame after the wait.
    if (elapsed >= fadeTimeSeconds) {
        if (target) {
            target->alpha = 1.0f;
        }
        running = false;
    }
}

// PlaySoundOnEnable

void PlaySoundOnEnable::OnEnable() {
    if (hasPlayed || eventReference.empty() || !Engine::AudioSystem::HasCurrent()) {
        return;
    }
    Engine::AudioSystem::Current().PlayOneShot(eventReference);
    // Set only once the sound was really requested, so enabling without an audio system leaves the
    // chance to a later enabling.
    hasPlayed = true;
}

// FramedAnimationController

FramedAnimationController::FramedAnimationController(std::vector<FramedAnimationDefinition> definitions,
                                                     std::shared_ptr<Engine::Material> material)
    : anims(std::move(definitions)), targetMaterial(std::move(material)) {}

// With duplicate keys the first definition wins. The -1 for an unknown key makes PlayAnimation
// throw if it is passed on unchecked.
int FramedAnimationController::GetIndexForKey(std::string_view key) const {
    auto found = std::ranges::find(anims, key, &FramedAnimationDefinition::key);
    return found == anims.end() ? -1 : static_cast<int>(found - anims.begin());
}

const FramedAnimationDefinition* FramedAnimationController::Current() const {
    return currentAnim >= 0 && currentAnim < static_cast<int>(anims.size()) ? &anims[static_cast<size_t>(currentAnim)] : nullptr;
}

void FramedAnimationController::PlayAnimation(int index, bool startPaused) {
    // Every negative index is refused, not only -1: anything else below 0 would index out of range.
    if (index < 0 || index >= static_cast<int>(anims.size())) {
        throw std::invalid_argument("Invalid animation!");
    }
    // Set before WriteFrame, which finds the definition through it. The check above throws before
    // any state changes, so a refused index leaves the running animation as it was.
    currentAnim = index;
    currentTime = 0.0f;
    if (targetMaterial) {
        targetMaterial->SetFloat("_AnimState", static_cast<float>(index));
    }
    WriteFrame(0.0f);
    Paused = startPaused;
}

void FramedAnimationController::WriteFrame(float time) {
    const FramedAnimationDefinition* anim = Current();
    if (anim == nullptr || !targetMaterial) {
        return;
    }
    // The frame is fractional and stops at the last one. With 5 frames at 10 per second, 0.25
    // seconds gives 2.5, and the end at 0.5 seconds would give 5 but is held at 4.
    targetMaterial->SetFloat("_CurrentAnimationFrame", std::min(anim->frameRate * time, static_cast<float>(anim->frameCount - 1)));
}

void FramedAnimationController::Update(float deltaTime) {
    const FramedAnimationDefinition* anim = Current();
    if (anim == nullptr || Paused) {
        return;
    }
    // A rate of 0 or less gives length 0, which avoids the division and holds the time at 0.
    float length = anim->frameRate > 0.0f ? static_cast<float>(anim->frameCount) / anim->frameRate : 0.0f;
    currentTime = std::min(currentTime + deltaTime, length);
    WriteFrame(currentTime);
}

std::optional<std::string> FramedAnimationController::CurrentAnimationKey() const {
    const FramedAnimationDefinition* anim = Current();
    return anim != nullptr ? std::optional<std::string>(anim->key) : std::nullopt;
}

bool FramedAnimationController::CurrentAnimationRunning() const {
    const FramedAnimationDefinition* anim = Current();
    if (anim == nullptr) {
        return false;
    }
    float length = anim->frameRate > 0.0f ? static_cast<float>(anim->frameCount) / anim->frameRate : 0.0f;
    // Paused plays no part here: an animation halted halfway still counts as running.
    return currentTime < length;
}

}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor {

void SlideInFromEdges::Awake() {
    player = GetComponent<Engine::ClipPlayer>();
    group = GetComponent<Engine::CanvasGroup>();
}

void SlideInFromEdges::Start() {
    for (size_t i = 0; i < Owner().ChildCount(); ++i) {
        auto rect = Owner().Child(i).GetComponent<Engine::RectTransform>();
        if (!rect) {
            continue;
        }
        // The middle of the anchors picks the edge, and x is tested before y: a panel at (0.1,
        // 0.1) slides to the left, not down. One anchored at the centre takes the last direction,
        // positive y.
        glm::vec2 anchor = (rect->AnchorMin() + rect->AnchorMax()) * 0.5f;
        glm::vec2 direction = anchor.x < 0.3f   ? glm::vec2(-1.0f, 0.0f)
                              : anchor.x > 0.7f ? glm::vec2(1.0f, 0.0f)
                              : anchor.y < 0.3f ? glm::vec2(0.0f, -1.0f)
                                                : glm::vec2(0.0f, 1.0f);
        slides.push_back({rect, rect->AnchoredPosition(), direction});
    }
    // Runs after the rest positions are stored, because it moves the panels away from them.
    LateUpdate();
}

void SlideInFromEdges::LateUpdate() {
    if (!player) {
        return;
    }
    // Kept to tell coming from going. A rise from 0.4 to 0.6 is arriving, a repeated 0.6 keeps the
    // last answer, and a drop to 0.5 is leaving.
    const float before = shown;
    shown = std::clamp(player->Value(valueName), 0.0f, 1.0f);
    // Coming in, the panels take a tap at once: a player who clicks as they appear is not ignored.
    arriving = shown >= 1.0f || shown > before || (arriving && shown == before);
    for (const auto& slide : slides) {
        if (slide.rect) {
            // With a rest x of 50, a distance of 200 to the left and shown at 0.25, the panel
            // stands at 50 - 150 = -100.
            slide.rect->SetAnchoredPosition(slide.rest + slide.direction * distance * (1.0f - shown));
            // Gone, the panels leave the focus to what stays.
            slide.rect->Owner().SetActive(shown > 0.0f);
        }
    }
    if (group) {
        group->alpha = shown;
        // Panels on their way out refuse input but still block raycasts until they are gone, so a
        // tap on them does not reach what lies behind.
        group->interactable = shown > 0.0f && arriving;
        group->blocksRaycasts = shown > 0.0f;
    }
}

}  // namespace Taviq::Kelvor
