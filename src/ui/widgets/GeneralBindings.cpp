/*
 * Carries out the general bindings of the screens: buttons that switch the game state, open a
 * link, quit or toggle objects, a random hint, the version text, and elements shown by platform.
 * BindData and Bindings fetch what a binding needs, from the data context or as an external
 * service, and OnClick, LocalizedKey and IsVisible read it later. A dependency may still be null
 * then, so these readers test for it and have an answer ready, such as ignoring the press or
 * assuming touch input.
 */
#include "ui/widgets/GeneralBindings.h"

#include <stdexcept>

#include <fmt/format.h>

#include "app/platform/IPlatform.h"
#include "app/platform/PlatformSystem.h"
#include "app/states/GameState.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/Object.h"
#include "engine/text/Localization.h"
#include "framework/binding/DataContext.h"
#include "input/InputMethodManager.h"
#include "ui/PopupManager.h"

namespace Taviq::Kelvor {

void BindButton_SwitchGameState::BindData() {
    GameState* found = Application::UI::GetData<GameState>(*this);
    // Assigned in both cases, so a rebind to a context without a state drops the former one and
    // OnClick then does nothing.
    state = found != nullptr ? Engine::Ref<GameState>(*found) : Engine::Ref<GameState>();
}

void BindButton_SwitchGameState::OnClick() {
    if (state) {
        state->UserSwitchGameState(targetState, fadeOnly);
    }
}

void BindButton_OpenLink::OnClick() { (void)Engine::App::OpenUrl(url); }

void BindButton_QuitGame::BindData() {
    if (!askFirst || popups) {
        return;
    }
    Engine::Ref<BindButton_QuitGame> self(*this);
    GetExternal<PopupManager>([self](PopupManager* found) {
        if (self && found != nullptr) {
            self->popups = Engine::Ref<PopupManager>(*found);
        }
    });
}

void BindButton_QuitGame::OnClick() {
    if (!askFirst || !popups) {
        (void)Engine::App::RequestQuit();  // without popups nobody can ask: the press stands
        return;
    }
    if (!question.expired()) {
        return;  // a second press waits for the first answer
    }
    // Only the confirm callback quits; the refuse one is empty and leaves the game running. The
    // result is kept weakly, so this button does not hold the popup's record alive, and once the
    // record is released the next press asks again.
    question = popups->CreateGenericPopup("ui_quit_title", "ui_quit_message", true, PopupType::Warning, PopupResolutions::ConfirmRefuse,
                                          PopupContext::Neutral, [] { (void)Engine::App::RequestQuit(); }, {});
}

// With clicksRequired 3 and resetTime 2, clicks one and two only count, the third toggles the
// list, and a fourth within 2 s toggles it again, as the counter is not cleared here. Each click
// restarts the full 2 s.
void BindButton_ToggleCounter::OnClick() {
    ++counter;
    if (counter >= clicksRequired) {
        for (auto& object : toggleList) {
            if (object) {
                object->SetActive(!object->ActiveSelf());
            }
        }
    }
    if (resetTime > 0.0f) {
        resetTimer = resetTime;
    }
}

void BindButton_ToggleCounter::Update() {
    if (resetTimer <= 0.0f) {
        return;
    }
    resetTimer -= Engine::Time::Delta();  // stands still while the game is paused
    if (resetTimer <= 0.0f) {
        counter = 0;
    }
}

void BindText_RandomHint::OnEnable() {
    shownAgain = true;
    BindTMPTextLocalized::OnEnable();
}

void BindText_RandomHint::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

std::string BindText_RandomHint::LocalizedKey() {
    int count = static_cast<int>(hintsLocaKeys.size());
    if (count == 0) {
        return {};
    }
    double now = Engine::Time::RealTime();
    // The second runs from the last draw, not from the last showing: drawn at 10.0, the hint stays
    // for a showing at 10.6 and is drawn anew, perhaps the same one, at 11.2. The range tests
    // cover the first call and a list that has shrunk since.
    if (hintIndex < 0 || hintIndex >= count || (shownAgain && now - LastHintGenTime > 1.0)) {
        hintIndex = random.Below(count);
        LastHintGenTime = now;
    }
    shownAgain = false;
    const InputMethod method = inputMethods != nullptr ? inputMethods->CurrentInputMethod() : InputMethod::Touch;
    return PromptKeyFor(hintsLocaKeys[static_cast<size_t>(hintIndex)], method);
}

void BindActive_Platform::Bindings() {
    BindActive::Bindings();
    BindExternal<PlatformSystem>([this](PlatformSystem* system) { platformSystem = system; });
}

bool BindActive_Platform::IsVisible() {
    // One program carries every variant, so the platform is the one it runs as: the phone's variant is a phone.
    const IPlatform* platform = platformSystem != nullptr ? platformSystem->Platform() : nullptr;
    const auto running = platform != nullptr ? platform->RuntimePlatform() : PlatformHelper::CurrentPlatform;
    // One shared bit is enough: a mask of 6 takes in a platform of value 2 but not one of value 1.
    bool inMask = (static_cast<int32_t>(platformMask) & static_cast<int32_t>(running)) != 0;
    bool inEditor = PlatformHelper::IsInEditor();
    switch (editorRule) {
        case EditorRule::OnlyShowInEditor:
            return inEditor && inMask;
        case EditorRule::AdditionallyShowInEditor:
            return inEditor || inMask;
        case EditorRule::NeverShowInEditor:
            return !inEditor && inMask;
    }
    throw std::invalid_argument(fmt::format("EditorRule {} is not valid!", static_cast<int>(editorRule)));
}

void BindActive_Platfrom_HasPrivacyPolicy::Bindings() {
    BindActive::Bindings();
    BindExternal<PlatformSystem>([this](PlatformSystem* system) { platformSystem = system; });
}

bool BindActive_Platfrom_HasPrivacyPolicy::IsVisible() {
    IPlatform* platform = platformSystem != nullptr ? platformSystem->Platform() : nullptr;
    return platform == nullptr || platform->HasPrivacyPolicy();
}

void BindText_VersionInfo::BindData() {
    // Read again at each showing, so a change of language shows at once.
    versionString = Engine::Localization::Get("ui_version", {std::string(KELVOR_VERSION)});
}

}  // namespace Taviq::Kelvor
