/*
 * Runs the showing and hiding of the loading cover as coroutines built on one shared fade step.
 * Show and Hide both stop the routines still running before they start their own, so two fades
 * never fight over the alphas. Show records its choice in onlyFade because Hide has to undo the
 * same sequence, and the hiding ends by deactivating the owner.
 */
#include "app/loading/LoadingScreen.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

Engine::RoutineHandle LoadingScreen::Show(bool fadeOnly) {
    SetCoverAlpha(0.0f);
    SetContentAlpha(0.0f);
    onlyFade = fadeOnly;
    StopAllRoutines();  // a hide still fading gives way to the new showing
    Owner().SetActive(true);
    return StartRoutine(ShowRoutine(fadeOnly));
}

Engine::RoutineHandle LoadingScreen::Hide() {
    StopAllRoutines();
    return StartRoutine(HideRoutine());
}

bool LoadingScreen::HidesPicture() const {
    if (!Owner().ActiveInHierarchy()) {
        return false;
    }
    // Both are opaque panels over the whole screen.
    const auto opaque = [](const Engine::Ref<Engine::CanvasGroup>& group) { return group && group->alpha >= 1.0f; };
    // The fade panel counts only when switched on, as SetCoverAlpha leaves it untouched otherwise.
    return opaque(loadingContainer) || (useFadeContainer && opaque(fadeContainer));
}

Engine::Routine LoadingScreen::ShowRoutine(bool fadeOnly) {
    auto fadeIn = Fade(true);
    co_await std::move(fadeIn);
    // A plain fade ends with the cover still on; otherwise the content is switched on behind it
    // and the cover fades away to reveal it.
    if (!fadeOnly) {
        SetContentAlpha(1.0f);
        auto fadeOut = Fade(false);
        co_await std::move(fadeOut);
    }
}

Engine::Routine LoadingScreen::HideRoutine() {
    const auto frame = Engine::Wait::Frames(1);
    if (minDisplayTime > 0.0f) {
        co_await frame;
    }
    // After a plain fade the cover is already on, so only the fade out remains.
    if (!onlyFade) {
        auto fadeIn = Fade(true);
        co_await std::move(fadeIn);
        SetContentAlpha(0.0f);
    }
    auto fadeOut = Fade(false);
    co_await std::move(fadeOut);
    Owner().SetActive(false);
}

Engine::Routine LoadingScreen::Fade(bool in) {
    const auto frame = Engine::Wait::Frames(1);
    if (useFadeContainer) {
        float elapsed = 0.0f;
        // With fadeTime 2 and 0.5 s elapsed, the default curve gives 0.25: alpha 0.25 fading in,
        // 0.75 fading out. A fadeTime of 0 skips the loop and its division.
        while (elapsed < fadeTime) {
            float value = fadeCurve.Evaluate(elapsed / fadeTime);
            SetCoverAlpha(in ? value : 1.0f - value);
            elapsed += Engine::Time::UnscaledDelta();
            co_await frame;
        }
        // The loop can end short of the last value, and HidesPicture needs a full 1.
        SetCoverAlpha(in ? 1.0f : 0.0f);
    } else if (useFadeAnimation) {
        if (fadeAnimation) {
            fadeAnimation->Play(in ? inAnimation : outAnimation);
        }
        auto fadeWait = Engine::Wait::RealSeconds(fadeTime);
        co_await fadeWait;
    } else if (useFadeAnimator) {
        if (fadeAnimator) {
            fadeAnimator->SetBool(showAnimatorName, in);
        }
        auto fadeWait = Engine::Wait::RealSeconds(fadeTime);
        co_await fadeWait;
    }
}

void LoadingScreen::Update() {
    if (loadingText) {
        loadingDots = (loadingDots + 1) % 3;
        loadingText->SetText("Loading " + std::string(static_cast<size_t>(loadingDots + 1), '.'));
    }
    minDisplayTime = std::max(0.0f, minDisplayTime - Engine::Time::UnscaledDelta());
}

void LoadingScreen::OnEnable() {
    // Kept so that OnDisable can switch the same camera on again.
    mainCamera = Engine::Camera::Main();
    if (mainCamera) {
        mainCamera->SetEnabled(false);
    }
}

void LoadingScreen::OnDisable() {
    if (mainCamera) {
        mainCamera->SetEnabled(true);
    }
    mainCamera = {};
}

void LoadingScreen::SetContentAlpha(float alpha) {
    if (loadingContainer) {
        loadingContainer->alpha = alpha;
    }
}

void LoadingScreen::SetCoverAlpha(float alpha) {
    if (useFadeContainer && fadeContainer) {
        fadeContainer->alpha = alpha;
    }
}

}  // namespace Taviq::Kelvor
