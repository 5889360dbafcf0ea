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

Engine::Routine LoadingScreen::ShowRoutine(bool fadeOnly) {
    co_await Fade(true);
    if (!fadeOnly) {
        SetContentAlpha(1.0f);
        co_await Fade(false);
    }
}

Engine::Routine LoadingScreen::HideRoutine() {
    if (minDisplayTime > 0.0f) {
        co_await Engine::Wait::Frames(1);
    }
    if (!onlyFade) {
        co_await Fade(true);
        SetContentAlpha(0.0f);
    }
    co_await Fade(false);
    Owner().SetActive(false);
}

Engine::Routine LoadingScreen::Fade(bool in) {
    if (useFadeContainer) {
        float elapsed = 0.0f;
        while (elapsed < fadeTime) {
            float value = fadeCurve.Evaluate(elapsed / fadeTime);
            SetCoverAlpha(in ? value : 1.0f - value);
            elapsed += Engine::Time::UnscaledDelta();
            co_await Engine::Wait::Frames(1);
        }
        SetCoverAlpha(in ? 1.0f : 0.0f);
    } else if (useFadeAnimation) {
        if (fadeAnimation) {
            fadeAnimation->Play(in ? inAnimation : outAnimation);
        }
        co_await Engine::Wait::RealSeconds(fadeTime);
    } else if (useFadeAnimator) {
        if (fadeAnimator) {
            fadeAnimator->SetBool(showAnimatorName, in);
        }
        co_await Engine::Wait::RealSeconds(fadeTime);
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
