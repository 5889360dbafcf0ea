/*
 * Builds a ring menu from a RadialMenuConfig and drives it from pad, keyboard and touch. Show
 * rebuilds the option objects, and each carries its ring indices, through which ConfigOf finds the
 * config entry whenever text, icon or events are needed. Input arrives as a direction
 * (AngleSelect), a submit (ToggleCurrentSelected) or a pointer press on an option (OnPress); the
 * last two meet in OptionSubmit, which raises the events and opens submenus. currentSelectedIndex,
 * isControlInSubmenu and thresholdPassedOnce together decide which ring the input steers, so
 * CloseSubmenu and ClearSelection reset all three. RadialMenuControl polls its actions in Update,
 * while RadialMenuDragControl opens the menu from a delayed routine.
 */
#include "ui/drive/RadialMenu.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "app/ApplicationManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "input/PlayerInputManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {
namespace {

using Bindings::UISoundEvent;

/// Brought into [0, 360).
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and needs the added turn to become
    // 270.
    float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// Positive degrees turn counter-clockwise about z, so an option at 90 has its up axis pointing
// left.
glm::quat AboutViewer(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)); }

}  // namespace

// --- RadialOption ---------------------------------------------------------------------------------------------

void RadialOption::SetAngle(float degrees) {
    // Kept apart from the transform because GetClosestAngle compares this plain number instead of
    // reading a rotation back.
    setAngle = degrees;
    Owner().GetTransform().SetLocalRotation(AboutViewer(degrees));
    if (icon) {
        icon->Owner().GetTransform().SetLocalRotation(AboutViewer(-degrees));  // the icon stays upright
    }
}

bool RadialOption::Selected() const { return selected && selected->ActiveSelf(); }
void RadialOption::SetSelected(bool value) {
    if (selected) {
        selected->SetActive(value);
    }
}
bool RadialOption::Active() const { return active && active->ActiveSelf(); }
void RadialOption::SetActive(bool value) {
    // The menu's Update calls this for its options, so the object is touched only when the state
    // really changes.
    if (active && active->ActiveSelf() != value) {
        active->SetActive(value);
    }
}

void RadialOption::SetIcon(const Engine::Sprite* sprite) {
    if (!icon) {
        return;
    }
    icon->sprite = sprite != nullptr ? *sprite : Engine::Sprite{};
    icon->colour.a = sprite != nullptr ? 1.0f : 0.0f;  // no plain white square for an unknown icon
}

void RadialOption::SetGlyph(const std::string& name) {
    if (glyph) {
        glyph->SetText(name.empty() ? std::string() : "<icon=" + name + ">");
    }
}

bool RadialOption::HitsSector(glm::vec2 local) const {
    float length = glm::length(local);
    // The centre has no direction and would divide by zero below; it counts as inside for any
    // sector that is not negative in width.
    if (length < 1e-15f) {
        return AngleAreaHalf() >= 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. With a 45
    // degree sector the half is 22.5: the point (1, 3) lies 18.4 degrees off the axis and hits,
    // (1, 2) lies 26.6 degrees off and misses.
    float cosine = std::clamp(local.y / length, -1.0f, 1.0f);  // against the option's own up axis
    return glm::degrees(std::acos(cosine)) <= AngleAreaHalf();
}

Engine::Ref<RadialOption> RadialOption::GetClosestAngle(const std::vector<Engine::Ref<RadialOption>>& list, float angle) {
    Engine::Ref<RadialOption> best;
    float bestDistance = 0.0f;
    for (const auto& option : list) {
        if (!option) {
            continue;
        }
        // The difference is folded to the shorter way round: an option at 350 and an angle of 10
        // give 340, then 20, which a half width of 22.5 still accepts.
        float d = Wrap360(option->Angle() - angle);
        if (d > 180.0f) {
            d = 360.0f - d;
        }
        if (d > option->AngleAreaHalf()) {
            continue;
        }
        if (!best || d < bestDistance) {
            best = option;
            bestDistance = d;
        }
    }
    return best;
}

void RadialOption::OnPointerDown(const Engine::PointerEvent& event) {
    if (event.button == 0 && OnPress) {
        OnPress(true);
    }
}

void RadialOption::OnPointerUp(const Engine::PointerEvent& event) {
    if (event.button == 0 && OnPress) {
        OnPress(false);
    }
}

// --- RadialMenu -----------------------------------------------------------------------------------------------

float RadialMenu::RingAngle(int index, int count) {
    // A lone option sits at the offset itself. The early return also covers an empty ring.
    if (count < 2) {
        return 0.0f;
    }
    // Six options get eight slots of 45 degrees, so index 5 lands at -225 and the last two slots
    // stay empty. The result is negative because the ring is filled clockwise.
    int slots = 1;
    while (slots < count) {
        slots *= 2;
    }
    return -(360.0f / static_cast<float>(slots)) * static_cast<float>(index);
}

bool RadialMenu::IsOpen() const { return Owner().ActiveSelf(); }

void RadialMenu::InitDependencies(ApplicationManager&) {
    soundPlayer = &soundProxy;  // the audio manager, once start-up has installed it
}

void RadialMenu::FindCanvas() {
    // Runs from Start, and again from Show if no canvas is known by then. Of two sprites with the
    // same name the later one wins, and an empty iconSource leaves the table as it was.
    canvas = Owner().GetComponentInParent<Engine::Canvas>();
    if (!iconSource.empty()) {
        icons.clear();
        for (const auto& sprite : iconSource) {
            icons[sprite.name] = sprite;
        }
    }
}

// Scales each axis by canvas size over screen size: on a 960x540 screen with a 1920x1080 canvas,
// (480, 270) becomes (960, 540). Without a canvas or a positive screen size the point passes
// through unchanged.
glm::vec2 RadialMenu::ToCanvas(glm::vec2 screen) const {
    if (!canvas) {
        return screen;
    }
    glm::vec2 canvasSize = canvas->Rect().Size();
    glm::vec2 screenSize = glm::vec2(Engine::App::Device().screenSize);
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        return screen;
    }
    return screen * canvasSize / screenSize;
}

std::string RadialMenu::Title() const { return selectetText ? selectetText->text : std::string(); }

void RadialMenu::SetTitle(const std::string& text) {
    if (selectetText) {
        selectetText->SetText(text);
    }
}

void RadialMenu::Show(OpenContext openContext, glm::vec2 position, bool isScreenPosition) {
    context = openContext;
    if (!canvas) {
        FindCanvas();
    }
    glm::vec2 at = isScreenPosition ? ToCanvas(position) : position;
    glm::vec2 canvasSize = canvas ? canvas->Rect().Size() : glm::vec2(Engine::Canvas::kReferenceSize);
    for (int axis = 0; axis < 2; ++axis) {
        // With a save area of 100 on a canvas 1920 wide, x = 30 moves to 100 and x = 1900 to 1820.
        // The upper limit is applied last, so it wins on a canvas too small for both margins.
        at[axis] = std::min(std::max(at[axis], saveArea), canvasSize[axis] - saveArea);
    }
    menuPos = at;
    if (auto rect = GetComponent<Engine::RectTransform>()) {
        // menuPos is measured from the canvas corner and stays so for PositionSelect; the
        // transform gets the offset from the canvas centre, so 960 on a width of 1920 becomes 0.
        rect->SetAnchoredPosition(menuPos - canvasSize * 0.5f);
    }
    // The ring is rebuilt on every opening, which is when a config given to SetConfig takes
    // effect. ClearSelection follows so that the title and submenu state match the new ring.
    ApplyConfig();
    ClearSelection(openContext);
    Owner().SetActive(true);
    thresholdPassedOnce = false;
    Play(UISoundEvent::RadialOpenLayer1);
}

void RadialMenu::Hide(OpenContext, bool playSound) {
    // A press the player still holds is let go, or a horn chosen in the menu would sound on after it closed.
    if (heldOption) {
        // Has to come before CloseSubmenu, which destroys submenu options, while ConfigOf needs
        // the held option's indices.
        if (RadialOptionConfig* held = ConfigOf(*heldOption)) {
            // Emptied before the event is raised, so a handler that calls Hide again finds nothing
            // held and the release is not sent twice. Only OnSelectPress is raised: closing the
            // menu ends a hold but does not count as choosing the option.
            heldOption = {};
            held->OnSelectPress.Raise(*held, false);
        }
    }
    heldOption = {};
    context = OpenContext::None;
    Owner().SetActive(false);
    CloseSubmenu();
    if (playSound) {
        Play(UISoundEvent::RadialClose);
    }
}

void RadialMenu::ClearOptions(std::vector<Engine::Ref<RadialOption>>& list) {
    for (auto& option : list) {
        if (option) {
            option->Owner().Destroy();
        }
    }
    list.clear();
}

Engine::Ref<RadialOption> RadialMenu::MakeOption(const Engine::Template* blueprint, const RadialOptionConfig& optionConfig, int parent,
                                                 int index, float angle) {
    // An empty result tells the callers to leave this option out of their list.
    if (blueprint == nullptr || !optionContainer) {
        return {};
    }
    Engine::Object& copy = blueprint->Instantiate(*optionContainer);
    auto option = copy.GetComponent<RadialOption>();
    if (!option) {
        return {};
    }
    // These indices are the option's only link to its config entry. They come from the config and
    // not from the list of made options, so the others still resolve correctly when one could not
    // be made.
    option->ParentIndex = parent;
    option->Index = index;
    RadialOptionVisual visual = optionConfig.Visual();
    ShowIcon(*option, visual.Icon);
    option->SetActive(visual.IsActive);
    option->SetAngle(angle);
    option->SetSelected(false);
    Engine::Ref<RadialOption> self = option;
    // The callback holds a bare pointer to the menu, so the menu must outlive the options it
    // makes.
    option->OnPress = [this, self](bool pressed) { OptionSubmit(self, pressed); };
    return option;
}

void RadialMenu::ApplyConfig() {
    ClearOptions(options);
    if (!config) {
        SetTitle({});
        return;
    }
    const int count = static_cast<int>(config->Options.size());
    // Up to four options are spaced 90 or 180 degrees apart and five to eight 45 degrees, so the
    // template has to suit the spacing that RingAngle gives.
    const Engine::Template* blueprint = count < 5 ? blueprint4Options : blueprint8Options;
    for (int i = 0; i < count; ++i) {
        // With the default offset of 90, four options get 90, 0, 270 and 180 degrees, which is
        // left, up, right and down.
        if (auto option =
                MakeOption(blueprint, *config->Options[static_cast<size_t>(i)], -1, i, Wrap360(angleOffset + RingAngle(i, count)))) {
            options.push_back(option);
        }
    }
    SetTitle(config->Title);
}

void RadialMenu::ShowIcon(RadialOption& option, const std::string& name) const {
    // A sprite takes precedence and the font glyph is looked up only without one. Both are set on
    // every call, so a name found in neither table clears whatever the option showed before.
    auto sprite = icons.find(name);
    option.SetIcon(sprite != icons.end() ? &sprite->second : nullptr);
    auto glyph = sprite == icons.end() ? iconGlyphs.find(name) : iconGlyphs.end();
    option.SetGlyph(glyph != iconGlyphs.end() ? glyph->second : std::string());
}

// Parent index 2 with index 1 means the second child of the third top option. An index outside the
// lists gives null, as can happen when SetConfig swaps in a shorter config while old options still
// exist. The pointer belongs to the config and must not be kept beyond it.
RadialOptionConfig* RadialMenu::ConfigOf(const RadialOption& option) const {
    if (!config) {
        return nullptr;
    }
    auto at = [](const std::vector<RadialMenuConfig::Option>& list, int index) -> RadialOptionConfig* {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
    };
    if (option.ParentIndex < 0) {
        return at(config->Options, option.Index);
    }
    RadialOptionConfig* parent = at(config->Options, option.ParentIndex);
    return parent != nullptr && parent->Children ? at(*parent->Children, option.Index) : nullptr;
}

void RadialMenu::SetOptionSelected(RadialOption& option, bool flag) {
    option.SetSelected(flag);
    RadialOptionConfig* optionConfig = ConfigOf(option);
    // Closes the submenu when its parent loses the highlight, or gains it again while control is
    // inside the submenu. The parent index test is needed because a submenu option may have the
    // same Index as the open parent.
    if (optionConfig != nullptr && optionConfig->HasSubmenu() && (!flag || isControlInSubmenu) && currentSelectedIndex == option.Index &&
        option.ParentIndex < 0) {
        CloseSubmenu();
    }
    // Highlighting a submenu option leaves the title alone; AngleSelect and Refresh set it for
    // those.
    if (flag && option.ParentIndex < 0 && optionConfig != nullptr) {
        SetTitle(optionConfig->Visual().Text);
    }
}

void RadialMenu::CloseSubmenu() {
    // Without this reset a stick at rest after going back would still count as a release in
    // AngleSelect and open the same submenu again.
    thresholdPassedOnce = false;
    currentSelectedIndex = -1;
    isControlInSubmenu = false;
    ClearOptions(currentSubmenu);
}

void RadialMenu::ShowSubmenu(int index) {
    // Comes first because it resets the index and the control flag that are set below.
    CloseSubmenu();
    RadialOptionConfig* parent = config && index >= 0 && index < static_cast<int>(config->Options.size())
                                     ? config->Options[static_cast<size_t>(index)].get()
                                     : nullptr;
    if (parent != nullptr && parent->HasSubmenu()) {
        currentSelectedIndex = index;
        const int n = static_cast<int>(config->Options.size());
        const int m = static_cast<int>(parent->Children->size());
        for (int j = 0; j < m; ++j) {
            // Centres the children on their parent's angle: three at 20 degrees get +20, 0 and
            // -20, two get +10 and -10. Under a parent at 0 the three wrap to 20, 0 and 340.
            float spread = m < 2 ? 0.0f : submenuElementAngularSize * (static_cast<float>(m - 1) * 0.5f - static_cast<float>(j));
            float angle = Wrap360(angleOffset + RingAngle(index, n) + spread);
            if (auto option = MakeOption(blueprintSubmenu, *(*parent->Children)[static_cast<size_t>(j)], index, j, angle)) {
                currentSubmenu.push_back(option);
            }
        }
        // From here on AngleSelect and ToggleCurrentSelected work on the submenu. Its first option
        // is highlighted at once, so a submit has a target before the stick moves.
        isControlInSubmenu = true;
        if (!currentSubmenu.empty()) {
            currentSubmenu.front()->SetSelected(true);
        }
    }
    Play(UISoundEvent::RadialOpenLayer2);
}

// Reads the visual again after a submit, since the handlers may have changed the option's text,
// icon or on state.
void RadialMenu::Refresh(RadialOption& option) const {
    if (RadialOptionConfig* optionConfig = ConfigOf(option)) {
        RadialOptionVisual visual = optionConfig->Visual();
        ShowIcon(option, visual.Icon);
        option.SetActive(visual.IsActive);
        if (selectetText) {
            selectetText->SetText(visual.Text);
        }
    }
}

void RadialMenu::OptionSubmit(const Engine::Ref<RadialOption>& option, bool pressed) {
    if (!option) {
        return;
    }
    RadialOptionConfig* optionConfig = ConfigOf(*option);
    if (optionConfig == nullptr) {
        return;
    }
    if (!pressed && heldOption && heldOption.Get() != option.Get()) {
        // The highlight moved while another option was held: that one is let go too.
        if (RadialOptionConfig* held = ConfigOf(*heldOption)) {
            held->OnSelectPress.Raise(*held, false);
        }
    }
    // Set before the handlers run. If a press handler closes the menu, Hide finds the option and
    // releases it; if a release handler does, nothing is held and no second release follows.
    heldOption = pressed ? option : Engine::Ref<RadialOption>();
    optionConfig->TriggerOnSelec(pressed);
    if (!pressed) {
        // Only the option's own ring loses its highlight, so choosing inside a submenu leaves the
        // parent lit and the submenu open.
        auto& ring = option->ParentIndex < 0 ? options : currentSubmenu;
        for (auto& other : ring) {
            if (other && other.Get() != option.Get()) {
                SetOptionSelected(*other, false);
            }
        }
        SetOptionSelected(*option, true);
        // If this option's submenu was already open, the highlight call above has just closed it,
        // and it is built afresh here.
        if (option->ParentIndex < 0 && optionConfig->HasSubmenu()) {
            ShowSubmenu(option->Index);
        }
        if (config) {
            config->TriggerOnSelect(*optionConfig);
        }
        Play(UISoundEvent::RadialSelect);
    }
    if (option) {
        Refresh(*option);
    }
}

void RadialMenu::AngleSelect(OpenContext, float angle, bool passedMinimumThreshold) {
    // With the offset of 90, a stick pushed straight up reads 90 and becomes 0, the angle of an
    // unrotated option. In a ring of four that is index 1.
    const float a = Wrap360(angle - angleOffset);
    if (passedMinimumThreshold) {
        thresholdPassedOnce = true;
    }
    // A release is the stick coming back to rest after it was pushed far enough at least once. A
    // menu opened by touch has no such release.
    const bool release = context != OpenContext::Drag && thresholdPassedOnce && !passedMinimumThreshold;
    const std::vector<Engine::Ref<RadialOption>>* candidates = &options;
    if (isControlInSubmenu) {
        // In a submenu a stick at rest keeps the current highlight, so it can be let go before
        // submitting.
        if (!passedMinimumThreshold) {
            return;
        }
        candidates = &currentSubmenu;
    } else if (release) {
        // Letting the stick go opens the highlighted option's submenu. A plain option is not
        // chosen this way; it stays highlighted and waits for submit.
        for (const auto& option : options) {
            if (option && option->Selected()) {
                RadialOptionConfig* optionConfig = ConfigOf(*option);
                if (optionConfig != nullptr && optionConfig->HasSubmenu()) {
                    OptionSubmit(option, false);
                }
                break;
            }
        }
        return;
    }
    Engine::Ref<RadialOption> found = RadialOption::GetClosestAngle(*candidates, a);
    // Until the stick has passed the threshold once, small deflections highlight nothing.
    if (!thresholdPassedOnce) {
        ClearSelection(context);
        return;
    }
    // The title falls back in steps: the option found, then the submenu's parent when the angle
    // lies between submenu sectors, then the config's own title.
    if (found) {
        if (RadialOptionConfig* optionConfig = ConfigOf(*found)) {
            SetTitle(optionConfig->Visual().Text);
        }
    } else if (isControlInSubmenu && config && currentSelectedIndex >= 0 &&
               currentSelectedIndex < static_cast<int>(config->Options.size())) {
        SetTitle(config->Options[static_cast<size_t>(currentSelectedIndex)]->Visual().Text);
    } else if (config) {
        SetTitle(config->Title);
    }
    // A copy: un-highlighting may close the submenu and empty the list being walked.
    auto list = *candidates;
    // When no sector matched, found is empty and every option in the list loses its highlight.
    for (auto& option : list) {
        if (option) {
            SetOptionSelected(*option, option.Get() == found.Get());
        }
    }
    Play(UISoundEvent::RadialSelect);
}

void RadialMenu::PositionSelect(OpenContext openContext, glm::vec2 position, bool isScreenPosition) {
    glm::vec2 at = (isScreenPosition ? ToCanvas(position) : position) - menuPos;
    float r = glm::length(at);
    // Points beyond the outer radius change nothing, while points inside the inner one are passed
    // on as below the threshold. A point 100 right and 100 up of the centre is about 141 away at
    // 45 degrees, and with the default radii it counts as a direction.
    if (r > positionSelectMinMaxDis.y) {
        return;
    }
    AngleSelect(openContext, glm::degrees(std::atan2(at.y, at.x)), r >= positionSelectMinMaxDis.x);
}

void RadialMenu::ToggleCurrentSelected(OpenContext, bool pressed) {
    if (!IsOpen()) {
        return;
    }
    // The parent stays highlighted while its submenu is open, so the search must use the ring that
    // has control, or submit would hit the parent again.
    const auto& ring = isControlInSubmenu ? currentSubmenu : options;
    for (const auto& option : ring) {
        if (option && option->Selected()) {
            OptionSubmit(option, pressed);
            return;
        }
    }
}

void RadialMenu::ClearSelection(OpenContext) {
    SetTitle(config ? config->Title : std::string());
    auto list = options;
    // Un-highlighting the parent also closes an open submenu, but only while currentSelectedIndex
    // still names it. That is why the index is reset after the loop.
    for (auto& option : list) {
        if (option) {
            SetOptionSelected(*option, false);
        }
    }
    thresholdPassedOnce = false;
    currentSelectedIndex = -1;
    isControlInSubmenu = false;
}

void RadialMenu::ReturnFromSubmenu(OpenContext) {
    if (isControlInSubmenu) {
        CloseSubmenu();
    }
}

void RadialMenu::Update() {
    // The on markers are polled, so they follow functions switched from outside the menu. Icons
    // are not reread here.
    for (const auto* ring : {&options, &currentSubmenu}) {
        for (const auto& option : *ring) {
            if (option) {
                if (RadialOptionConfig* optionConfig = ConfigOf(*option)) {
                    option->SetActive(optionConfig->Visual().IsActive);
                }
            }
        }
    }
}

// --- RadialMenuControl ----------------------------------------------------------------------------------------

void RadialMenuControl::InitDependencies(ApplicationManager& registry) {
    // A manager that is not registered leaves an empty reference: without player input no actions
    // are looked up, and without the user action manager nothing is reported.
    playerInput = registry.Get<PlayerInputManager>() != nullptr ? Engine::Ref<PlayerInputManager>(*registry.Get<PlayerInputManager>())
                                                                : Engine::Ref<PlayerInputManager>();
    userActionManager = registry.Get<UserActionManager>() != nullptr
                            ? Engine::Ref<UserActionManager>::Of(*registry.Get<UserActionManager>())
                            : Engine::Ref<UserActionManager>();
}

void RadialMenuControl::ReportUserActionToggleMenu() {
    if (userActionManager) {
        userActionManager->ReportAction(UserAction::ToggleRadialMenu);
    }
}

bool RadialMenuControl::Performed(const Engine::InputAction* action) {
    return action != nullptr && action->Phase() == Engine::InputActionPhase::Performed;
}

bool RadialMenuControl::FindActions() {
    // The select action is left out of this test because the menu also works without it. If one of
    // these five does not exist, the lookup is repeated on each call and Performed treats the null
    // as not pressed.
    if (inputOpen != nullptr && inputToggle != nullptr && inputClose != nullptr && inputBack != nullptr && inputSubmit != nullptr) {
        return true;
    }
    if (!playerInput || playerInput->Input() == nullptr) {
        return false;
    }
    Engine::InputActionMap* map = playerInput->Input()->FindMap("InGame");
    if (map == nullptr) {
        return false;
    }
    inputOpen = map->FindAction("RadialMenuOpen");
    inputToggle = map->FindAction("RadialMenuToggle");
    inputClose = map->FindAction("RadialMenuClose");
    inputBack = map->FindAction("RadialMenuBack");
    inputSubmit = map->FindAction("RadialMenuSubmit");
    inputSelectDirection = map->FindAction("RadialMenuSelect");
    return true;
}

void RadialMenuControl::Update() {
    using Context = RadialMenu::OpenContext;
    // While time stands still no input is read, and the latch and submit state keep their values.
    if (Engine::Time::Scale() <= 0.0f || !menu || !FindActions()) {
        return;
    }
    // Set when this update opens, closes or steps back, so that submit and direction do not act on
    // the menu in the same frame.
    bool stepTaken = false;
    if (!menu->IsOpen()) {
        // An action can stay in the performed phase over several frames. Without the latch, a
        // toggle that opens the menu in one frame would close it in the next.
        if (!openCloseBlocked && (Performed(inputOpen) || Performed(inputToggle)) &&
            !playerInput->HandleConditionalCallback(PlayerInputManager::ConditionalCallbacks::TicketSellOpen)) {
            openCloseBlocked = true;
            stepTaken = true;
            menu->Show(Context::Input, screenPos, false);
            ReportUserActionToggleMenu();
        }
    } else if (!openCloseBlocked) {
        if (Performed(inputClose) || Performed(inputToggle)) {
            openCloseBlocked = true;
            stepTaken = true;
            menu->Hide(Context::Input, true);
            ReportUserActionToggleMenu();
        } else if (Performed(inputBack)) {
            openCloseBlocked = true;
            stepTaken = true;
            // Back leaves one level at a time: first the submenu, and on a later press the menu.
            if (menu->IsInSubmenu()) {
                menu->ReturnFromSubmenu(Context::Input);
            } else {
                menu->Hide(Context::Input, true);
                ReportUserActionToggleMenu();
            }
        }
    }
    const bool submitNow = Performed(inputSubmit);
    if (menu->IsOpen() && !stepTaken) {
        // While submit is held, true is sent on every update, and the first update after it ends
        // sends false: held, held, let go gives true, true, false. Press handlers must therefore
        // accept repeated presses.
        if (submitNow || wasPerformingSubmit) {
            menu->ToggleCurrentSelected(Context::Input, submitNow);
        } else if (inputSelectDirection != nullptr) {
            glm::vec2 direction = inputSelectDirection->ReadVector();
            float angle = glm::degrees(std::atan2(direction.y, direction.x));
            // Compares squared length, so 0.1 means a deflection of about 0.32.
            bool passed = glm::dot(direction, direction) >= minInput;
            // A stick at rest must not disturb a menu opened by touch; only a real deflection
            // steers it.
            if (menu->Context() != Context::Drag || passed) {
                menu->AngleSelect(Context::Input, angle, passed);
            }
        }
    }
    // The latch opens only once all four actions have ended, so sliding from one button to another
    // does not count as a new press.
    if (!Performed(inputBack) && !Performed(inputClose) && !Performed(inputOpen) && !Performed(inputToggle)) {
        openCloseBlocked = false;
    }
    wasPerformingSubmit = submitNow;
}

// --- RadialMenuDragControl ------------------------------------------------------------------------------------

void RadialMenuDragControl::Start() {
    // Brings the menu to its closed state at the start, without the closing sound.
    if (menu) {
        menu->Hide(RadialMenu::OpenContext::Drag, false);
    }
}

void RadialMenuDragControl::Begin(glm::vec2 position) {
    // A pointer press and the drag that grows out of it both arrive here; while the first wait
    // runs, the second call is ignored.
    if (!menu || menu->IsOpen() || waiting) {
        return;
    }
    // Starts at the press point, so a finger that never drags measures a distance of zero.
    lastDragPos = position;
    waiting = true;
    pending = StartRoutine(WaitAndOpen(Engine::Ref<RadialMenuDragControl>(*this), position));
}

void RadialMenuDragControl::Cancel() {
    // The handle is stopped only while a wait is running; WaitAndOpen clears the flag itself when
    // the wait is over.
    if (waiting) {
        StopRoutine(pending);
    }
    waiting = false;
}

Engine::Routine RadialMenuDragControl::WaitAndOpen(Engine::Ref<RadialMenuDragControl> self, glm::vec2 start) {
    const auto wait = Engine::Wait::RealSeconds(self->touchDelay);
    co_await wait;
    // The component may have been destroyed during the wait. For that reason the routine is static
    // and reaches it through a reference it can test.
    if (!self) {
        co_return;
    }
    self->waiting = false;
    glm::vec2 moved = self->lastDragPos - start;
    // The limit is a squared distance, so 400 allows 20 px: a move of (12, 16) still opens the
    // menu, (15, 15) gives 450 and does not. Only the last position counts, not the path taken to
    // it.
    if (glm::dot(moved, moved) <= self->maxDelta && self->menu && !self->menu->IsOpen()) {
        self->menu->Show(RadialMenu::OpenContext::Drag, start, true);
        if (self->menuControl) {
            self->menuControl->ReportUserActionToggleMenu();
        }
    }
}

}  // namespace Taviq::Kelvor
