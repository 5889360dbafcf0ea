#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Taviq::Kelvor {

/// The full-screen cover with the loading content (progress and a "Loading" text), shown with its content or as a
/// plain fade. It switches the main camera off while it is shown.
class LoadingScreen : public Engine::Component {
public:
    float minDisplayTime = 0.5f;  ///< s of real time; runs down while shown, and is not restored
    float fadeTime = 1.0f;        ///< s of real time, each fade
    /// The cover's opacity over the fade's elapsed fraction, 0 to 1.
    Engine::Maths::Curve fadeCurve = Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}});
    Engine::Ref<Engine::Text> loadingText;
    Engine::Ref<Engine::CanvasGroup> loadingContainer;
    // The fade is made by the first of these that is switched on; with none, showing and hiding do not fade.
    bool useFadeContainer = false;
    Engine::Ref<Engine::CanvasGroup> fadeContainer;
    bool useFadeAnimation = false;
    Engine::Ref<Engine::ClipPlayer> fadeAnimation;
    std::string inAnimation;
    std::string outAnimation;
    bool useFadeAnimator = false;
    Engine::Ref<Engine::Animator> fadeAnimator;
    std::string showAnimatorName;  ///< a boolean parameter: true fades in

    Engine::RoutineHandle Show(bool fadeOnly);
    Engine::RoutineHandle Hide();
    /// Whether the cover or the loading content hides the whole picture, so that nothing drawn under it shows: the
    /// cameras come back and the next state's first frames run behind it, with their scene left undrawn.
    [[nodiscard]] bool HidesPicture() const;

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine ShowRoutine(bool fadeOnly);
    Engine::Routine HideRoutine();
    Engine::Routine Fade(bool in);
    void SetContentAlpha(float alpha);
    void SetCoverAlpha(float alpha);

    int loadingDots = 0;
    bool onlyFade = false;
    Engine::Ref<Engine::Camera> mainCamera;
};

}  // namespace Taviq::Kelvor
