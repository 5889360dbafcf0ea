#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "career/tutorial/TutorialData.h"
#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "input/UserAction.h"
#include "ui/widgets/SortedPrefabPopup.h"

namespace Taviq::Kelvor {

class AssetResolverSystem;
class GameStateManager;
class InputMethodManager;
class MissionManager;
class TutorialManager;

/// Marks the place on screen where the player performs `userAction`, so that the guide can point at it. It counts
/// only while it is enabled and active.
class UserActionPoint final : public Engine::Component {
public:
    UserAction userAction = UserAction::None;  ///< None: never counts
    int priority = 0;                          ///< the highest wins
    std::string fixedParam;                    ///< when not blank, the only parameter this place matches

    /// The best enabled point for `action` and `param`: the highest priority, then the leftmost, then the highest.
    [[nodiscard]] static UserActionPoint* TryGetUserActionPoint(UserAction action, const std::string& param);
    [[nodiscard]] bool CheckParam(const std::string& param) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered = false;
};

/// One of the guide's popups (toaster, dialogue, info page) for the present tutorial step, in its turn among the
/// other popups. A step is taken when it carries every flag of `visual`.
class BindPrioPrefab_TutorialManager_CurrentStep final : public BindSortedPrefabPopup {
public:
    Tutorial::StepVisual visual = Tutorial::StepVisual::None;
    const Engine::Template* prefab = nullptr;

    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return PopupOrchestrator::PopupPriority::Tutorial; }

protected:
    void BindData() override {}
    void Bindings() override;
    [[nodiscard]] std::optional<std::string> SortedKey() override;
    [[nodiscard]] const Engine::Template* Prefab() override { return prefab; }
    void InitInstance(Engine::Object& copy) override;
    [[nodiscard]] bool CanShow() override;

private:
    TutorialManager* tutorial = nullptr;
    MissionManager* missions = nullptr;
};

/// A small hint beside the popups, outside their turns: one copy of its template for the present step while the
/// step has a bit of `visual`, none during loading or while a mission overlay is up; the gamepad hint only while a
/// pad is played.
class BindPrefab_TutorialManager_CurrentStep final : public Bindings::BindBase {
public:
    Tutorial::StepVisual visual = Tutorial::StepVisual::GamePadHint;
    const Engine::Template* prefab = nullptr;

    BindPrefab_TutorialManager_CurrentStep() : BindBase(UpdatePass::Content) {}

protected:
    void BindData() override {}
    void Bindings() override;
    bool BindingUpdate() override;
    void OnDisable() override;

private:
    [[nodiscard]] const Tutorial::TutorialStep* ShownStep() const;
    [[nodiscard]] bool Loading() const;
    /// Nobody announces the end of a loading: this looks once a frame and shows the step at once then.
    Engine::Routine AwaitLoadingEnd();

    TutorialManager* tutorial = nullptr;
    MissionManager* missions = nullptr;
    GameStateManager* states = nullptr;
    InputMethodManager* inputMethods = nullptr;
    Engine::Ref<Engine::Object> instance;
    const Tutorial::TutorialStep* instanceStep = nullptr;
    Engine::RoutineHandle loadingWait;
    bool waitingForLoading = false;
};

/// Shows its target while the tutorial's present step carries a bit of `visual`, following every change of step.
class BindActive_TutorialManager_CurrentStep_Visual final : public Bindings::BindActive {
public:
    Tutorial::StepVisual visual = Tutorial::StepVisual::None;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    TutorialManager* tutorial = nullptr;
};

/// Shows its target while the present step comes after the player's `userAction`, and moves it onto the first
/// place of `positionChain` that is shown (the binding's own place ends the chain), so that it points at what the
/// step talks about.
class BindActive_TutorialManager_TouchIndicator final : public Bindings::BindActive {
public:
    UserAction userAction = UserAction::None;
    std::vector<Engine::Ref<Engine::Object>> positionChain;  ///< the places to point at, the first shown one wins

protected:
    void Awake() override;
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;
    bool BindingUpdate() override;

private:
    TutorialManager* tutorial = nullptr;
};

/// Shows its target when the step in the data context carries a bit of `visual`.
class BindActive_TutorialStep_Visual final : public Bindings::BindActive {
public:
    Tutorial::StepVisual visual = Tutorial::StepVisual::None;

protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<Tutorial::TutorialStep> step;
};

/// The guide speaks the step: the voice line named after its touch text, stopped when the step goes.
class BindVoiceOver_Tutorial_TutorialStep final : public Bindings::BindVoiceOver {
protected:
    void BindData() override;
    std::optional<std::string> LocalizedSoundKey() override;

private:
    std::optional<Tutorial::TutorialStep> step;
};

/// The step's title.
class BindText_TutorialStep_Title final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<Tutorial::TutorialStep> step;
};

/// The step's text in the words of the way the player plays: touch, pad or keyboard.
class BindText_TutorialStep_Text final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::optional<Tutorial::TutorialStep> step;
    InputMethodManager* inputMethods = nullptr;
};

/// The step's words for the pad, whatever is played now; empty for a step that has none.
class BindText_TutorialStep_TextGamePad final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<Tutorial::TutorialStep> step;
};

/// The picture of the key or pad button that does what the step asks, on the input in hand ("F", the pad's X);
/// hidden for touch, for a step that asks for no action and for an action with no such control.
class BindImage_TutorialStep_InputIcon final : public Bindings::BindImage {
protected:
    void BindData() override;
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    std::optional<Tutorial::TutorialStep> step;
    InputMethodManager* inputMethods = nullptr;  // services outlive the screens
};

/// The guide's face.
class BindImage_Guide_Portrait final : public Bindings::BindImage {
protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    AssetResolverSystem* resolver = nullptr;
};

/// The Next button of the guide's popups.
class BindButton_TutorialManager_NextStep final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    TutorialManager* tutorial = nullptr;
};

/// Skips the tutorial: no more lessons, and the first drive's reward is paid all the same.
class BindButton_TutorialManager_Skip final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    TutorialManager* tutorial = nullptr;
};

/// Points at the place of the action that the present step waits for: a tap, a swipe or a press-and-hold mark on
/// the `UserActionPoint` of that action, followed every frame; none while no such place is shown, with a pad, or
/// for a step that shows no touch indicator.
class Bind_TutorialManager_UserActionIndicator final : public Bindings::BindBase {
public:
    const Engine::Template* tapIndicator = nullptr;
    const Engine::Template* swipeIndicator = nullptr;
    const Engine::Template* holdIndicator = nullptr;

    Bind_TutorialManager_UserActionIndicator() : BindBase(UpdatePass::Content) {}
    /// Follows the place every frame: a place inside a scrolling list keeps its mark on it.
    void LateUpdate() override;

protected:
    void BindData() override {}
    void Bindings() override;
    bool BindingUpdate() override;
    void OnDisable() override;

private:
    void Place(UserAction action, glm::vec3 position);
    void Remove();

    TutorialManager* tutorial = nullptr;
    InputMethodManager* inputMethods = nullptr;
    UserAction trackedAction = UserAction::None;
    std::string trackedParam;
    Engine::Ref<UserActionPoint> point;
    const Engine::Template* instanceTemplate = nullptr;
    Engine::Ref<Engine::Object> instance;
};

}  // namespace Taviq::Kelvor
