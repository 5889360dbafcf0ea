/*
 * Connects the tutorial's present step to the screen: popups, hints, texts, icons, the guide's
 * voice, and marks that point at the control to use. Manager pointers start null and arrive
 * through callbacks set up in each Bindings(), so code that uses them tests them first. Popups and
 * hints put the step into the data context of the copy they create, and the step bindings inside
 * read it back with StepOf. Places to point at enter a shared registry in OnEnable and leave it in
 * OnDisable; the action indicator searches that registry every frame in LateUpdate.
 */
#include "ui/bindings/TutorialBindings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "app/AssetResolverSystem.h"
#include "app/platform/IPlatform.h"
#include "app/states/GameStateManager.h"
#include "career/MissionManager.h"
#include "career/tutorial/TutorialManager.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/InOutAnimation.h"
#include "input/InputIcons.h"
#include "input/InputMethodManager.h"
#include "input/PlayerInputManager.h"
#include "persistence/EnumNames.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

using Application::UI::DataContext;
using Tutorial::StepVisual;
using Tutorial::TutorialStep;

namespace {

/// The registered places, by action, in the order they registered.
struct Points {
    // The references can go empty when a point is destroyed, so whoever walks a list tests each
    // entry before using it.
    std::map<UserAction, std::vector<Engine::Ref<UserActionPoint>>> byAction;
};
Engine::Global<Points> points;

// Empty text counts as blank too: find_first_not_of finds nothing and returns npos. " \t" is
// blank, " a" is not.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

/// The middle of an interface element, in world space (screen pixels on a screen canvas).
glm::vec3 CentreOf(const Engine::Object& object) {
    if (auto rect = object.GetComponent<Engine::RectTransform>()) {
        glm::vec3 corners[4];
        rect->WorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle wherever the pivot
        // is: (100, 200) and (300, 260) give (200, 230).
        return (corners[0] + corners[2]) * 0.5f;
    }
    return object.GetTransform().Position();
}

/// A mission overlay has the screen: the guide waits.
bool MissionOverlayUp(const MissionManager* missions) {
    // While the mission manager is still unknown, no overlay counts as up.
    return missions != nullptr && (missions->CurrentCompletedErrand() || missions->StartedMission());
}

// Returns a copy of the step in the data context found from the binding's owner, or nothing when
// there is no such context. The bindings keep that copy and do not follow the tutorial manager's
// present step by themselves.
std::optional<TutorialStep> StepOf(const Engine::Component& binding) {
    if (auto context = DataContext::FindDataContext<TutorialStep>(binding.Owner())) {
        return *context->Value().As<TutorialStep>();
    }
    return std::nullopt;
}

}  // namespace

// Places of user actions.

void UserActionPoint::OnEnable() {
    if (userAction == UserAction::None) {
        return;
    }
    points->byAction[userAction].emplace_back(*this);
    // Remembered so that OnDisable does not look for a point that never entered the registry, as
    // happens with the action None.
    registered = true;
}

void UserActionPoint::OnDisable() {
    if (!registered) {
        return;
    }
    auto& list = points->byAction[userAction];
    // Entries whose point no longer exists are swept out along with this one.
    std::erase_if(list, [this](const Engine::Ref<UserActionPoint>& each) { return !each || each.Get() == this; });
    registered = false;
}

// A fixed parameter decides alone and must match exactly. Without one, the answer depends on the
// action: route and district actions compare `param` with the data the place stands in, and other
// actions accept any parameter.
bool UserActionPoint::CheckParam(const std::string& param) const {
    if (!IsBlank(fixedParam)) {
        return param == fixedParam;
    }
    switch (userAction) {
        case UserAction::DriveRoute:
        case UserAction::SelectRoute:
        case UserAction::SetRouteActive:
        case UserAction::BuyRoute: {
            auto context = DataContext::FindDataContext<Route>(Owner());
            auto id = Guid::Parse(param);
            // A parameter that is no valid Guid, or a place outside any route's context, does not
            // match.
            return context && id && context->Value().As<Route>()->RouteID == *id;
        }
        case UserAction::ToggleDistrictExpand: {
            auto context = DataContext::FindDataContext<District>(Owner());
            if (!context) {
                return false;
            }
            auto named = EnumFromName<DistrictID>(param);
            // A parameter that names no district matches every place that has a district in its
            // context; a valid name matches only that district.
            return !named || context->Value().As<District>()->ID == *named;
        }
        default:
            return true;
    }
}

UserActionPoint* UserActionPoint::TryGetUserActionPoint(UserAction action, const std::string& param) {
    // find() and not operator[], so that asking for an action nobody registered adds no empty
    // list.
    auto found = points->byAction.find(action);
    if (found == points->byAction.end()) {
        return nullptr;
    }
    UserActionPoint* best = nullptr;
    int bestPriority = std::numeric_limits<int>::min();
    float bestX = std::numeric_limits<float>::max();
    float bestY = std::numeric_limits<float>::lowest();
    for (const auto& candidate : found->second) {
        // Being registered is not enough: the object may be gone, or a parent may be switched off.
        if (!candidate || !candidate->Enabled() || !candidate->Owner().ActiveInHierarchy()) {
            continue;
        }
        // A blank `param` accepts every place of the action, even one with a fixed parameter of
        // its own.
        if (!IsBlank(param) && !candidate->CheckParam(param)) {
            continue;
        }
        const glm::vec3 at = CentreOf(candidate->Owner());
        // Priority comes before position: a place with priority 5 replaces one with priority 0
        // wherever the two stand, and a lower priority never replaces a higher one.
        if (best == nullptr || candidate->priority > bestPriority ||
            (candidate->priority == bestPriority && (at.x < bestX || at.y > bestY))) {
            best = candidate.Get();
            bestPriority = candidate->priority;
            bestX = at.x;
            bestY = at.y;
        }
    }
    return best;
}

// The guide's popups.

void BindPrioPrefab_TutorialManager_CurrentStep::Bindings() {
    BindSortedPrefabPopup::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
}

std::optional<std::string> BindPrioPrefab_TutorialManager_CurrentStep::SortedKey() {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    if (step == nullptr) {
        return std::nullopt;
    }
    // The step's id serves as the key; without a present step there is no key.
    return step->Id().ToString();
}

bool BindPrioPrefab_TutorialManager_CurrentStep::CanShow() {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    // Every bit of `visual` is required here, where the hint below needs only one: with `visual`
    // 3, a step with 2 is refused, since 2 & 3 is 2. None is ruled out separately, because 0 & 0
    // == 0 would let every step through.
    const bool carries = step != nullptr && visual != StepVisual::None &&
                         (static_cast<int32_t>(step->Visual) & static_cast<int32_t>(visual)) == static_cast<int32_t>(visual);
    return carries && !MissionOverlayUp(missions) && BindSortedPrefabPopup::CanShow();
}

void BindPrioPrefab_TutorialManager_CurrentStep::InitInstance(Engine::Object& copy) {
    if (const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr) {
        // Placed in the copy's data context, which is where StepOf looks for it.
        DataContext::AssignData(copy, Engine::DataValue::Copy(*step));
    }
}

void BindPrefab_TutorialManager_CurrentStep::Bindings() {
    BindBase::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
    BindExternal<MissionManager>([this](MissionManager* manager) { missions = manager; });
    BindExternal<GameStateManager>([this](GameStateManager* manager) { states = manager; });
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

bool BindPrefab_TutorialManager_CurrentStep::Loading() const {
    return states != nullptr && states->GetCurrentEGameStateType() == EGameStateType::Loading;
}

// The step the hint should show now, or null when it should show none. BindingUpdate compares the
// result with `instanceStep` to decide whether to replace the copy.
const TutorialStep* BindPrefab_TutorialManager_CurrentStep::ShownStep() const {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    if (waitingForLoading || step == nullptr || MissionOverlayUp(missions) || Loading()) {
        return nullptr;
    }
    // A pad hint stays hidden as long as the input method is unknown, not just while touch or
    // keyboard is in use.
    if (Tutorial::Has(visual, StepVisual::GamePadHint) &&
        (inputMethods == nullptr || inputMethods->CurrentInputMethod() != InputMethod::GamePad)) {
        return nullptr;
    }
    return Tutorial::SharesBit(step->Visual, visual) ? step : nullptr;
}

bool BindPrefab_TutorialManager_CurrentStep::BindingUpdate() {
    // Comes before ShownStep, which returns null once the flag is up. The flag also keeps a second
    // waiting routine from starting at the next evaluation.
    if (!waitingForLoading && tutorial != nullptr && tutorial->CurrentStep() != nullptr && !MissionOverlayUp(missions) && Loading()) {
        waitingForLoading = true;
        loadingWait = StartRoutine(AwaitLoadingEnd());
    }
    const TutorialStep* step = ShownStep();
    // Nothing to do for the same step with its copy still there, or for no step again. If the copy
    // has vanished while the step stays, a new one is made.
    if (step == instanceStep && (instance || step == nullptr)) {
        return false;
    }
    Bindings::InOutAnimation::PlayOutAndDestroy(instance.Get());
    // The old copy is left to its out animation; dropping the reference frees `instance` for the
    // next copy at once.
    instance.Reset();
    // Kept only for comparison and never read through, so it does no harm if the step it points to
    // goes away.
    instanceStep = step;
    if (step == nullptr || prefab == nullptr) {
        return true;
    }
    Bindings::IstantiatorProxy proxy;
    if (Engine::Object* copy = Bindings::InstantiatorUtil::Instantiate(
            proxy, *prefab, Owner(), [step](Engine::Object& c) { DataContext::AssignData(c, Engine::DataValue::Copy(*step)); })) {
        instance = Engine::Ref<Engine::Object>(*copy);
    }
    return true;
}

Engine::Routine BindPrefab_TutorialManager_CurrentStep::AwaitLoadingEnd() {
    while (Loading()) {
        const auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
    // Must go down before the evaluation is forced: while it is up, ShownStep returns null and the
    // step would stay hidden.
    waitingForLoading = false;
    ForceEvaluate();
}

void BindPrefab_TutorialManager_CurrentStep::OnDisable() {
    // A routine of an object switched off is gone: the next showing asks afresh.
    StopRoutine(loadingWait);
    // Left up, it would block both ShownStep and the start of a new wait, and the hint would never
    // come back.
    waitingForLoading = false;
    BindBase::OnDisable();
}

// What the present step shows.

void BindActive_TutorialManager_CurrentStep_Visual::Bindings() {
    BindActive::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
}

// One shared bit is enough. Loading and mission overlays are not considered here, unlike in the
// popups and the hint.
bool BindActive_TutorialManager_CurrentStep_Visual::IsVisible() {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    return step != nullptr && Tutorial::SharesBit(step->Visual, visual);
}

void BindActive_TutorialManager_TouchIndicator::Awake() {
    BindActive::Awake();
    // The chain ends with the binding's own place, where the mark stands when nothing before it is shown.
    const Engine::Ref<Engine::Object> own(Owner());
    // A chain that already names this place keeps it where it stands, and it is not added twice.
    if (std::ranges::find(positionChain, own) == positionChain.end()) {
        positionChain.push_back(own);
    }
}

void BindActive_TutorialManager_TouchIndicator::Bindings() {
    BindActive::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
}

bool BindActive_TutorialManager_TouchIndicator::IsVisible() {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    // Compares the action that triggers the step, whereas the action indicator follows the one
    // that resolves it.
    return step != nullptr && step->TriggerCondition.UserAction == userAction;
}

// After the base's update, an active target moves to the first place in the chain that is active
// in the hierarchy. This happens at evaluations, not every frame; if no place is shown, the target
// stays where it is.
bool BindActive_TutorialManager_TouchIndicator::BindingUpdate() {
    BindActive::BindingUpdate();
    if (Target() && IsActive()) {
        auto shown = std::ranges::find_if(positionChain, [](const auto& place) { return place && place->ActiveInHierarchy(); });
        if (shown != positionChain.end()) {
            // A laid-out control stands where its middle is; a transform's own position is only its pivot's.
            const glm::vec3 at = CentreOf(**shown);
            if (auto rect = Target()->GetComponent<Engine::RectTransform>()) {
                rect->SetWorldPosition(at);
            } else {
                Target()->GetTransform().SetPosition(at);
            }
        }
    }
    return true;
}

void BindActive_TutorialStep_Visual::BindData() { step = StepOf(*this); }
bool BindActive_TutorialStep_Visual::IsVisible() { return step && Tutorial::SharesBit(step->Visual, visual); }

void BindText_TutorialStep_TextGamePad::BindData() { step = StepOf(*this); }
std::string BindText_TutorialStep_TextGamePad::LocalizedText() {
    return step && !step->TextGamePad.empty() ? Engine::Localization::Get(step->TextGamePad) : "";
}

// What the popups show.

void BindVoiceOver_Tutorial_TutorialStep::BindData() { step = StepOf(*this); }
std::optional<std::string> BindVoiceOver_Tutorial_TutorialStep::LocalizedSoundKey() {
    // The touch text's key names the voice line whatever the input method; a step without touch
    // text is silent.
    return step && !step->TextTouch.empty() ? std::optional<std::string>(step->TextTouch) : std::nullopt;
}

void BindText_TutorialStep_Title::BindData() { step = StepOf(*this); }

std::string BindText_TutorialStep_Title::LocalizedText() {
    return step && !step->Title.empty() ? Engine::Localization::Get(step->Title) : "";
}

void BindImage_TutorialStep_InputIcon::BindData() { step = StepOf(*this); }

void BindImage_TutorialStep_InputIcon::Bindings() {
    BindImage::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

std::optional<Engine::Sprite> BindImage_TutorialStep_InputIcon::Sprite() {
    // An unknown input method hides the icon just as touch does.
    if (!step || step->ResolveCondition.Type != Tutorial::ConditionType::UserAction || inputMethods == nullptr ||
        inputMethods->CurrentInputMethod() == InputMethod::Touch) {
        return std::nullopt;
    }
    auto players = Engine::World::Current().FindComponent<PlayerInputManager>();
    std::string key, sprite;
    // Both a failed lookup and an empty sprite name mean there is no picture to show.
    if (!players || !inputMethods->TryGetUserActionSprite(step->ResolveCondition.UserAction, players->Input(), key, sprite) ||
        sprite.empty()) {
        return std::nullopt;
    }
    return InputIcons::FindFor(sprite, *this);
}

void BindText_TutorialStep_Text::BindData() { step = StepOf(*this); }

void BindText_TutorialStep_Text::Bindings() {
    BindTMPText::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

std::string BindText_TutorialStep_Text::LocalizedText() {
    if (!step) {
        return "";
    }
    // Until the input manager is known, the player is taken to be on touch.
    const InputMethod method = inputMethods != nullptr ? inputMethods->CurrentInputMethod() : InputMethod::Touch;
    // Falls back straight to the touch text: on a pad, a step without pad text shows its touch
    // text even if it has keyboard text.
    const std::string& key = method == InputMethod::GamePad && !step->TextGamePad.empty()     ? step->TextGamePad
                             : method == InputMethod::Keyboard && !step->TextKeyboard.empty() ? step->TextKeyboard
                                                                                              : step->TextTouch;
    return key.empty() ? "" : Engine::Localization::Get(key);
}

void BindImage_Guide_Portrait::Bindings() {
    BindImage::Bindings();
    BindExternal<AssetResolverSystem>([this](AssetResolverSystem* system) { resolver = system; });
}

std::optional<Engine::Sprite> BindImage_Guide_Portrait::Sprite() {
    return resolver != nullptr ? resolver->GetGuidePortrait() : std::nullopt;
}

void BindButton_TutorialManager_NextStep::Bindings() {
    BindButton::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
}

void BindButton_TutorialManager_NextStep::OnClick() {
    if (tutorial != nullptr) {
        tutorial->UserNextStep();
    }
}

void BindButton_TutorialManager_Skip::Bindings() {
    BindButton::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
}

void BindButton_TutorialManager_Skip::OnClick() {
    if (tutorial != nullptr) {
        tutorial->SkipTutorial();
    }
}

// Pointing at the place of the action.

void Bind_TutorialManager_UserActionIndicator::Bindings() {
    BindBase::Bindings();
    BindExternal<TutorialManager>([this](TutorialManager* manager) { tutorial = manager; });
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

// Only notes what to point at; LateUpdate finds the place and sets the mark. When one pointing
// step follows another, the old mark is kept here and then moved or exchanged by Place.
bool Bind_TutorialManager_UserActionIndicator::BindingUpdate() {
    const TutorialStep* step = tutorial != nullptr ? tutorial->CurrentStep() : nullptr;
    const bool points = step != nullptr && Tutorial::Has(step->Visual, StepVisual::TouchIndicator) &&
                        step->ResolveCondition.Type == Tutorial::ConditionType::UserAction &&
                        step->ResolveCondition.UserAction != UserAction::None;
    if (points) {
        trackedAction = step->ResolveCondition.UserAction;
        trackedParam = step->ResolveCondition.Param;
    } else {
        trackedAction = UserAction::None;
        trackedParam.clear();
        Remove();
    }
    point.Reset();
    return true;
}

void Bind_TutorialManager_UserActionIndicator::LateUpdate() {
    if (trackedAction == UserAction::None) {
        return;
    }
    // The tracked action is kept, so the mark returns as soon as the pad is put aside, without a
    // new evaluation.
    if (inputMethods != nullptr && inputMethods->CurrentInputMethod() == InputMethod::GamePad) {
        Remove();
        return;
    }
    if (point && !point->Owner().ActiveInHierarchy()) {
        point.Reset();
    }
    // Searched afresh each frame, so a place that appears later or has a higher priority takes
    // over the mark.
    UserActionPoint* found = UserActionPoint::TryGetUserActionPoint(trackedAction, trackedParam);
    if (found == nullptr) {
        Remove();
        return;
    }
    point = Engine::Ref<UserActionPoint>(*found);
    Place(trackedAction, CentreOf(found->Owner()));
}

void Bind_TutorialManager_UserActionIndicator::Place(UserAction action, glm::vec3 position) {
    // Opening the radial menu gets the hold mark, orbiting the camera the swipe mark, and every
    // other action the tap mark.
    const Engine::Template* wanted = action == UserAction::ToggleRadialMenu ? holdIndicator
                                     : action == UserAction::CameraOrbit    ? swipeIndicator
                                                                            : tapIndicator;
    // The world origin is where a place that was never laid out sits: pointing there would point at nothing.
    if (action == UserAction::None || glm::dot(position, position) < 1e-10f || wanted == nullptr) {
        Remove();
        return;
    }
    // Another kind of mark needs another copy. With the same template the existing copy is just
    // moved, so it is not rebuilt every frame.
    if (instance && instanceTemplate != wanted) {
        Remove();
    }
    if (!instance) {
        Bindings::IstantiatorProxy proxy;
        // If no copy comes back, `instance` stays empty and the next LateUpdate tries again.
        if (Engine::Object* copy = Bindings::InstantiatorUtil::Instantiate(proxy, *wanted, Owner(), {})) {
            instance = Engine::Ref<Engine::Object>(*copy);
            instanceTemplate = wanted;
        }
    }
    if (instance) {
        if (auto rect = instance->GetComponent<Engine::RectTransform>()) {
            rect->SetWorldPosition(position);
        }
    }
}

// Destroys the mark at once, without an out animation. Calling it with no mark does nothing, which
// LateUpdate relies on when it calls it frame after frame.
void Bind_TutorialManager_UserActionIndicator::Remove() {
    if (instance) {
        instance->Destroy();
    }
    instance.Reset();
    instanceTemplate = nullptr;
}

void Bind_TutorialManager_UserActionIndicator::OnDisable() {
    // `trackedAction` stays set, so LateUpdate can make the mark anew once the binding runs again.
    Remove();
    BindBase::OnDisable();
}

}  // namespace Taviq::Kelvor
