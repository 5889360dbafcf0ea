#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/platform/PlatformHelper.h"
#include "app/states/EGameStateType.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class GameState;
class InputMethodManager;
class PlatformSystem;
class PopupManager;
struct GenericPopupInfo;

/// Switches the game to `targetState` through the state in the data context.
class BindButton_SwitchGameState final : public Bindings::BindButton {
public:
    EGameStateType targetState = EGameStateType::MainMenu;
    bool fadeOnly = false;

protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<GameState> state;
};

/// Opens `url` (a web page, a "mailto:" address) with the system's handler.
class BindButton_OpenLink final : public Bindings::BindButton {
public:
    std::string url;

protected:
    void BindData() override {}
    void OnClick() override;
};

/// Asks the application to quit; with `askFirst` the player confirms in a popup first.
class BindButton_QuitGame final : public Bindings::BindButton {
public:
    bool askFirst = false;

protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<PopupManager> popups;
    std::weak_ptr<GenericPopupInfo> question;  ///< asked and not answered yet
};

/// Switches every object of `toggleList` after `clicksRequired` clicks that follow each other within `resetTime`
/// seconds of game time (never reset with 0 or less); every further click switches them again.
class BindButton_ToggleCounter final : public Bindings::BindButton {
public:
    std::vector<Engine::Ref<Engine::Object>> toggleList;
    int clicksRequired = 1;
    float resetTime = -1.0f;  ///< s

    void Update() override;

protected:
    void BindData() override {}
    void OnClick() override;

private:
    int counter = 0;
    float resetTimer = 0.0f;  ///< s
};

/// One of `hintsLocaKeys`, drawn at random each time it is shown and worded for the input in hand; shown again
/// within a second of real time, it keeps the one it had, so a short loading does not flash a second hint.
class BindText_RandomHint final : public Bindings::BindTMPTextLocalized {
public:
    std::vector<std::string> hintsLocaKeys;

protected:
    void BindData() override {}
    void OnEnable() override;
    void Bindings() override;
    std::string LocalizedKey() override;

private:
    InputMethodManager* inputMethods = nullptr;  // a service that outlives the screens
    bool shownAgain = true;                      // enabled since the last draw; a change of input keeps the hint
    Engine::Random random;
    int hintIndex = -1;
    double LastHintGenTime = 0.0;  ///< s of real time
};

/// The game's version, as players quote it in a question or a bug report: "Version 1.0.0".
class BindText_VersionInfo final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return versionString; }

private:
    std::string versionString;
};

/// An element that is never shown on the platforms the game runs on.
class BindActive_WindowsOnly final : public Bindings::BindActive {
protected:
    void BindData() override {}
    bool IsVisible() override { return false; }
};

/// Shown only on the platforms of `platformMask` (the platform the game runs as), and in the editor as `editorRule`
/// says.
class BindActive_Platform final : public Bindings::BindActive {
public:
    enum class EditorRule { NeverShowInEditor = 0, AdditionallyShowInEditor = 1, OnlyShowInEditor = 2 };
    PlatformHelper::Platform platformMask = PlatformHelper::Platform::PC;
    EditorRule editorRule = EditorRule::NeverShowInEditor;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    PlatformSystem* platformSystem = nullptr;  // a service that outlives the screens
};

/// Shown when the platform has a privacy policy to show, and when no platform is known.
class BindActive_Platfrom_HasPrivacyPolicy final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    PlatformSystem* platformSystem = nullptr;  // a service that outlives the screens
};

}  // namespace Taviq::Kelvor
