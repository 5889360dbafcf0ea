#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "framework/binding/UISoundPlayer.h"
#include "ui/drive/RadialMenuConfig.h"

namespace Engine {
class Canvas;
class InputAction;
class Template;
class Text;
class UiImage;
}  // namespace Engine

namespace Taviq::Kelvor {

class PlayerInputManager;
class UserActionManager;

/// One option on the ring: turned to its angle with its icon kept upright, a highlight marker and an "on" marker.
/// It takes touches only inside its own sector.
class RadialOption : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    Engine::Ref<Engine::UiImage> icon;
    Engine::Ref<Engine::Text> glyph;       ///< below `icon`: a glyph of the icon font, for icons drawn as glyphs
    Engine::Ref<Engine::Object> selected;  ///< shown while highlighted
    Engine::Ref<Engine::Object> active;    ///< shown while its function is on; optional
    float angleArea = 45.0f;               ///< degrees, the width of its sector
    int ParentIndex = -1;                  ///< -1 on the top ring, else the index of the parent option
    int Index = 0;                         ///< its place in its ring
    /// Set by the menu: true when a pointer goes down on the option, false when it goes up.
    std::function<void(bool)> OnPress;

    void SetAngle(float degrees);
    [[nodiscard]] float Angle() const { return setAngle; }
    [[nodiscard]] float AngleAreaHalf() const { return angleArea * 0.5f; }
    [[nodiscard]] bool Selected() const;
    void SetSelected(bool value);
    [[nodiscard]] bool Active() const;
    void SetActive(bool value);
    void SetIcon(const Engine::Sprite* sprite);
    /// An icon of the icon font by its glyph name; empty shows none.
    void SetGlyph(const std::string& name);
    /// Whether a point in the option's own units lies in its sector.
    [[nodiscard]] bool HitsSector(glm::vec2 local) const;
    /// The option whose sector holds `angle` most closely; on a tie the earlier one; none when no sector holds it.
    [[nodiscard]] static Engine::Ref<RadialOption> GetClosestAngle(const std::vector<Engine::Ref<RadialOption>>& options, float angle);

    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;

private:
    float setAngle = 0.0f;
};

/// The touch area of an option: an invisible image whose hits are limited to its option's sector.
class RadialSectorImage : public Engine::UiImage {
public:
    Engine::Ref<RadialOption> option;
    [[nodiscard]] bool HitTest(glm::vec2 local) const override { return !option || option->HitsSector(local); }
};

/// The drive's radial menu of bus functions: a ring of options round a centre with a title naming the highlighted one,
/// opened for pad and keyboard at a fixed point or under a finger after a long touch. A stick direction highlights,
/// a release of submit (or of the finger) chooses; an option with a submenu opens a narrower second ring. The menu
/// stays open after a choice. Its own object is the menu and is active only while open.
class RadialMenu : public Engine::Component, public IInitWithApplicationManager {
public:
    enum class OpenContext : int32_t { None = 0, Unknown = 1, Drag = 2, Input = 3 };

    // Templates, all kept alive by content for the whole run.
    const Engine::Template* blueprint4Options = nullptr;  ///< a top ring of fewer than 5 options
    const Engine::Template* blueprint8Options = nullptr;  ///< 5 or more
    const Engine::Template* blueprintSubmenu = nullptr;
    Engine::Ref<Engine::Object> optionContainer;
    Engine::Ref<Engine::Text> selectetText;
    float angleOffset = 90.0f;                         ///< degrees, the first top option
    float submenuElementAngularSize = 20.0f;           ///< degrees between submenu options
    float saveArea = 100.0f;                           ///< canvas units kept between the centre and the border
    glm::vec2 positionSelectMinMaxDis{60.0f, 420.0f};  ///< canvas units from the centre for pointer selection
    std::vector<Engine::Sprite> iconSource;            ///< keyed by their names
    /// Icons drawn from the icon font: an icon name and its glyph name, for names `iconSource` lacks.
    std::map<std::string, std::string, std::less<>> iconGlyphs;
    Bindings::IUISoundPlayer* soundPlayer = &soundProxy;

    [[nodiscard]] bool IsOpen() const;
    void Show(OpenContext context, glm::vec2 position, bool isScreenPosition);
    /// Closes the menu; an option held down is released first, so a held horn stops.
    void Hide(OpenContext context, bool playSound);
    void AngleSelect(OpenContext context, float angle, bool passedMinimumThreshold);
    void PositionSelect(OpenContext context, glm::vec2 position, bool isScreenPosition);
    void ToggleCurrentSelected(OpenContext context, bool pressed);
    void ClearSelection(OpenContext context);
    void ReturnFromSubmenu(OpenContext context);

    [[nodiscard]] const std::shared_ptr<RadialMenuConfig>& Config() const { return config; }
    void SetConfig(std::shared_ptr<RadialMenuConfig> value) { config = std::move(value); }
    [[nodiscard]] OpenContext Context() const { return context; }
    [[nodiscard]] bool IsInSubmenu() const { return isControlInSubmenu; }
    [[nodiscard]] glm::vec2 MenuPosition() const { return menuPos; }
    [[nodiscard]] const std::vector<Engine::Ref<RadialOption>>& Options() const { return options; }
    [[nodiscard]] const std::vector<Engine::Ref<RadialOption>>& Submenu() const { return currentSubmenu; }
    [[nodiscard]] std::string Title() const;

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}

    /// Ring angle of option `index` of `count` before the offset: the ring has a power-of-two number of slots.
    [[nodiscard]] static float RingAngle(int index, int count);

    void Update() override;

protected:
    void Start() override { FindCanvas(); }

private:
    void FindCanvas();
    void ApplyConfig();
    void ClearOptions(std::vector<Engine::Ref<RadialOption>>& list);
    Engine::Ref<RadialOption> MakeOption(const Engine::Template* blueprint, const RadialOptionConfig& option, int parent, int index,
                                         float angle);
    void SetOptionSelected(RadialOption& option, bool flag);
    void ShowSubmenu(int index);
    void CloseSubmenu();
    void OptionSubmit(const Engine::Ref<RadialOption>& option, bool pressed);
    [[nodiscard]] RadialOptionConfig* ConfigOf(const RadialOption& option) const;
    void Refresh(RadialOption& option) const;
    void ShowIcon(RadialOption& option, const std::string& name) const;
    void SetTitle(const std::string& text);
    [[nodiscard]] glm::vec2 ToCanvas(glm::vec2 screen) const;
    void Play(Bindings::UISoundEvent sound) {
        if (soundPlayer != nullptr) {
            soundPlayer->Play(sound);
        }
    }

    Bindings::UISoundPlayerProxy soundProxy;
    std::shared_ptr<RadialMenuConfig> config;
    OpenContext context = OpenContext::None;
    std::map<std::string, Engine::Sprite, std::less<>> icons;
    std::vector<Engine::Ref<RadialOption>> options;
    std::vector<Engine::Ref<RadialOption>> currentSubmenu;
    int currentSelectedIndex = -1;
    bool isControlInSubmenu = false;
    bool thresholdPassedOnce = false;
    /// The option last pressed and not yet released, released by `Hide`.
    Engine::Ref<RadialOption> heldOption;
    Engine::Ref<Engine::Canvas> canvas;
    glm::vec2 menuPos{0.0f};
};

/// Pad and keyboard control of the radial menu: open, toggle, close and back through the "InGame" actions, a stick
/// direction to highlight and submit to press and release. One press opens or closes only once.
class RadialMenuControl : public Engine::Component, public IInitWithApplicationManager {
public:
    Engine::Ref<RadialMenu> menu;
    glm::vec2 screenPos{960.0f, 540.0f};  ///< canvas units: the centre when pad or keyboard opens the menu
    float minInput = 0.1f;                ///< squared stick deflection that counts as a direction

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}
    void ReportUserActionToggleMenu();
    void Update() override;

private:
    [[nodiscard]] bool FindActions();
    [[nodiscard]] static bool Performed(const Engine::InputAction* action);

    Engine::Ref<PlayerInputManager> playerInput;
    Engine::Ref<UserActionManager> userActionManager;
    Engine::InputAction* inputOpen = nullptr;
    Engine::InputAction* inputToggle = nullptr;
    Engine::InputAction* inputClose = nullptr;
    Engine::InputAction* inputBack = nullptr;
    Engine::InputAction* inputSubmit = nullptr;
    Engine::InputAction* inputSelectDirection = nullptr;
    bool openCloseBlocked = false;
    bool wasPerformingSubmit = false;
};

/// A touch held still on the drive screen's free area for `touchDelay` seconds opens the menu under the finger;
/// moving the finger first, or lifting it, cancels.
class RadialMenuDragControl : public Engine::Component,
                              public Engine::IPointerDownHandler,
                              public Engine::IPointerUpHandler,
                              public Engine::IBeginDragHandler,
                              public Engine::IDragHandler,
                              public Engine::IEndDragHandler {
public:
    float touchDelay = 0.5f;  ///< s of real time
    float maxDelta = 400.0f;  ///< squared px a finger may wander while it waits
    Engine::Ref<RadialMenu> menu;
    Engine::Ref<RadialMenuControl> menuControl;

    void OnPointerDown(const Engine::PointerEvent& event) override { Begin(event.position); }
    void OnBeginDrag(const Engine::PointerEvent& event) override { Begin(event.pressPosition); }
    void OnDrag(const Engine::PointerEvent& event) override { lastDragPos = event.position; }
    void OnPointerUp(const Engine::PointerEvent&) override { Cancel(); }
    void OnEndDrag(const Engine::PointerEvent&) override { Cancel(); }

protected:
    void Start() override;

private:
    void Begin(glm::vec2 position);
    void Cancel();
    static Engine::Routine WaitAndOpen(Engine::Ref<RadialMenuDragControl> self, glm::vec2 start);

    Engine::RoutineHandle pending;
    bool waiting = false;
    glm::vec2 lastDragPos{0.0f};
};

}  // namespace Taviq::Kelvor
