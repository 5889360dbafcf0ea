/*
 * Turns input bindings into controls, and control readings into started, performed and canceled
 * callbacks. FromJson builds an asset of maps, actions and bindings, and Enable ties an action to
 * the current input system. Each Evaluate then has Resolve rebuild the action's sources if the
 * devices or the asset's device filter changed, takes readings through Read, and moves the phase
 * on through Raise or Cancel. Sources and the active control are plain pointers to controls the
 * devices own, so Resolve has to run before they are read.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace Engine {
namespace {

// The cast matters because std::tolower is undefined for negative values other than EOF, which a
// signed char can hold for bytes above 127.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

/// `*` matches any run of characters. Linear in practice: it goes back only to the last star.
bool Glob(std::string_view pattern, std::string_view text) {
    // Example: "*ab" against "aab" notes the star at 0, matches 'a', then fails 'b' against the
    // second 'a'. It goes back to p = 1 and t = 1, matches "ab" there and ends with p = 3, the
    // pattern's size.
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // The star swallows one more character and the rest of the pattern is tried again
            // after it.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing at all, so "touch*" also accepts "touch".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// The parts are views into `path`, whose text must outlive them. "<Keyboard>/#(/)" gives
// "<Keyboard>" and "#(/)". An empty path gives one empty part, not an empty list.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    int depth = 0;  // '/' inside "#(/)" is a character
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '(') {
            ++depth;
        } else if (path[i] == ')') {
            --depth;
        } else if (path[i] == '/' && depth == 0) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(path.substr(start));
    return parts;
}

// The form of the segment picks the test: braces compare usages, "#(...)" compares the key's
// character, and anything else is a name pattern. For "#(1)" the size is 4, so substr(2, 1) leaves
// "1". The size checks keep the subtractions from wrapping around on short text such as "{".
bool SegmentMatches(std::string_view segment, const InputControl& control) {
    if (segment.size() >= 2 && segment.front() == '{' && segment.back() == '}') {
        auto usage = segment.substr(1, segment.size() - 2);
        return std::ranges::any_of(control.Usages(), [&](const std::string& u) { return EqualNoCase(u, usage); });
    }
    if (segment.size() >= 3 && segment.starts_with("#(") && segment.back() == ')') {
        // A control without a character never matches, not even the empty "#()".
        return !control.Character().empty() && EqualNoCase(control.Character(), segment.substr(2, segment.size() - 3));
    }
    return Glob(segment, control.Name());
}

// Each segment descends exactly one level, and only controls that match the last segment are
// collected. "<Gamepad>/leftStick" therefore gives the stick but not its children. `segments` must
// not be empty, because front() is read for every control.
void MatchBelow(std::span<const std::string_view> segments, const std::vector<const InputControl*>& level,
                std::vector<const InputControl*>& found) {
    for (const InputControl* control : level) {
        if (!SegmentMatches(segments.front(), *control)) {
            continue;
        }
        if (segments.size() == 1) {
            found.push_back(control);
        } else {
            std::vector<const InputControl*> children(control->Children().begin(), control->Children().end());
            MatchBelow(segments.subspan(1), children, found);
        }
    }
}

// A device part is either "*" or a layout in angle brackets. A bare name without brackets matches
// no device.
bool DeviceMatches(std::string_view part, const InputDevice& device) {
    if (part == "*") {
        return true;
    }
    if (part.size() >= 2 && part.front() == '<' && part.back() == '>') {
        return device.IsA(part.substr(1, part.size() - 2));
    }
    return false;
}

}  // namespace

std::vector<const InputControl*> MatchControlPath(std::string_view path, const InputDevice& device) {
    std::vector<const InputControl*> found;
    auto segments = Split(path);
    // A path needs a device part and at least one control part, so "<Gamepad>" alone reaches
    // nothing, and neither does an empty path.
    if (segments.size() < 2 || !DeviceMatches(segments.front(), device)) {
        return found;
    }
    std::vector<const InputControl*> top;
    for (const auto& control : device.Controls()) {
        // The device's list can also hold nested controls. Starting only from those without a
        // parent keeps the first control segment at the top level.
        if (control->Parent() == nullptr) {
            top.push_back(control.get());
        }
    }
    MatchBelow(std::span(segments).subspan(1), top, found);
    return found;
}

// --- Context --------------------------------------------------------------------------------------------------

float InputActionContext::ReadFloat() const { return action ? action->ReadFloat() : 0.0f; }
glm::vec2 InputActionContext::ReadVector() const { return action ? action->ReadVector() : glm::vec2(0.0f); }

// --- Actions --------------------------------------------------------------------------------------------------

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type) : map(&map), name(std::move(name)), type(type) {}

// Only unregisters: a held action destroyed while enabled raises no canceled. The asset's
// destructor disables its actions first, which does raise it.
InputAction::~InputAction() {
    if (system) {
        system->UnregisterAction(*this);
    }
}

// Calling it again while enabled changes nothing. Without an input system it logs an error and
// leaves the action disabled.
void InputAction::Enable() {
    if (enabled) {
        return;
    }
    if (!InputSystem::HasCurrent()) {
        Log::Error("the action '{}' cannot be enabled: there is no input system", name);
        return;
    }
    enabled = true;
    phase = InputActionPhase::Waiting;
    // Set before Resolve and Read, which take the press point from the system's settings when
    // there is one.
    system = &InputSystem::Current();
    system->RegisterAction(*this);
    Resolve(*system);
    pressed = false;
    value = {0.0f, 0.0f};
    activeControl = nullptr;
    // Resolve returns early when nothing changed since the last binding, so the baselines are
    // refreshed here as well. Otherwise a pass-through would report a change that happened while
    // it was disabled.
    for (auto& source : sources) {
        source.lastValue = Read(source).value;
    }
    // A button already held when it is enabled acts only after it was let go.
    if (type == InputActionType::Button) {
        float most = 0.0f;
        for (const auto& source : sources) {
            most = std::max(most, Read(source).magnitude);
        }
        waitForRelease = most >= system->settings.pressPoint;
    }
    initialCheckDue = type == InputActionType::Value && initialStateCheck;
}

void InputAction::Disable() {
    if (!enabled) {
        return;
    }
    // Must come while the action is still enabled and registered: it raises canceled if the action
    // was started or performed, and the callback still sees Enabled() as true.
    Cancel();
    enabled = false;
    phase = InputActionPhase::Disabled;
    value = {0.0f, 0.0f};
    activeControl = nullptr;
    // A canceled callback may itself call Disable, which clears `system` before this outer call
    // gets here.
    if (system) {
        system->UnregisterAction(*this);
        system = nullptr;
    }
}

void InputAction::Cancel() {
    // From any other phase nothing is raised, so repeated calls give one canceled event. The value
    // is cleared before raising because the context reads it live from the action, so callbacks
    // see 0.
    if (phase == InputActionPhase::Started || phase == InputActionPhase::Performed) {
        value = {0.0f, 0.0f};
        activeControl = nullptr;
        pressed = false;
        Raise(canceled, InputActionPhase::Canceled, nullptr);
    }
    // If a canceled callback disabled the action, its phase is already Disabled and must not go
    // back to Waiting.
    if (enabled) {
        phase = InputActionPhase::Waiting;
    }
}

// A two-axis control read as a number gives its length, so (0.6, 0.8) reads as 1.0. When the
// action expects "Vector2", or the active control is of another type, the x component is returned
// with its sign.
float InputAction::ReadFloat() const {
    if (!enabled) {
        return 0.0f;
    }
    return activeControl && activeControl->Type() == ControlType::Vector2 && expectedControlType != "Vector2" ? glm::length(value)
                                                                                                              : value.x;
}

glm::vec2 InputAction::ReadVector() const { return enabled ? value : glm::vec2(0.0f); }

// performedFrame starts at -1 and is not reset by Disable. The enabled test is what hides a
// performance from earlier in the same frame.
bool InputAction::WasPerformedThisFrame() const { return enabled && performedFrame == Time::Frame(); }

// Resolves first, so it also works on an action that is not enabled. If there is no input system
// it lists the controls found by the last Resolve. Composite parts are listed in the order up,
// down, left, right.
std::vector<const InputControl*> InputAction::Controls() {
    std::vector<const InputControl*> list;
    if (InputSystem::HasCurrent()) {
        Resolve(InputSystem::Current());
    }
    auto add = [&](const InputControl* control) {
        if (std::ranges::find(list, control) == list.end()) {
            list.push_back(control);
        }
    };
    for (const auto& source : sources) {
        if (source.control) {
            add(source.control);
        }
        for (auto* part : {&source.up, &source.down, &source.left, &source.right}) {
            for (const InputControl* control : *part) {
                add(control);
            }
        }
    }
    return list;
}

void InputAction::Resolve(InputSystem& input) {
    // Both numbers must match to keep the sources: one follows the devices present, the other is
    // raised by SetDevices.
    if (resolvedGeneration == input.DeviceGeneration() && resolvedFilter == map->Asset().deviceFilterVersion) {
        return;
    }
    resolvedGeneration = input.DeviceGeneration();
    resolvedFilter = map->Asset().deviceFilterVersion;
    sources.clear();
    const auto& filter = map->Asset().Devices();
    std::vector<InputDevice*> usable;
    for (InputDevice* device : input.Devices()) {
        // No filter admits every device, whereas a filter holding an empty list admits none.
        if (!filter || std::ranges::find(*filter, device->Id()) != filter->end()) {
            usable.push_back(device);
        }
    }
    auto controlsOf = [&](const std::string& path) {
        std::vector<const InputControl*> found;
        if (path.empty()) {
            return found;
        }
        for (InputDevice* device : usable) {
            for (const InputControl* control : MatchControlPath(path, *device)) {
                if (std::ranges::find(found, control) == found.end()) {
                    found.push_back(control);
                }
            }
        }
        return found;
    };
    // Every control counts once, however many bindings reach it.
    std::vector<const InputControl*> seen;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const InputBinding& binding = bindings[i];
        // The composite ahead of the parts has already collected them in the loop below.
        if (binding.isPartOfComposite) {
            continue;
        }
        if (binding.isComposite) {
            Source composite;
            // Takes the parts that directly follow the composite and stops at the first binding
            // that is none. This works on the action's own list, so bindings of other actions in
            // the asset do not break up a composite.
            for (size_t j = i + 1; j < bindings.size() && bindings[j].isPartOfComposite; ++j) {
                auto part = controlsOf(bindings[j].path);
                std::string direction;
                std::ranges::transform(bindings[j].name, std::back_inserter(direction), Lower);
                // Any name other than up, down or left lands in `right`. ReadMap has already
                // rejected names that are not one of the four directions.
                auto* target = direction == "up"     ? &composite.up
                               : direction == "down" ? &composite.down
                               : direction == "left" ? &composite.left
                                                     : &composite.right;
                target->insert(target->end(), part.begin(), part.end());
            }
            // A composite whose parts reach no present control is dropped.
            if (!composite.up.empty() || !composite.down.empty() || !composite.left.empty() || !composite.right.empty()) {
                sources.push_back(std::move(composite));
            }
            continue;
        }
        for (const InputControl* control : controlsOf(binding.path)) {
            // The first binding that reaches a control decides its place among the sources. Parts
            // of composites are not entered in `seen`, so a control can serve both a composite and
            // a binding of its own.
            if (std::ranges::find(seen, control) == seen.end()) {
                seen.push_back(control);
                Source single;
                single.control = control;
                sources.push_back(std::move(single));
            }
        }
    }
    // New sources start from their present reading, so that being bound anew does not count as a
    // change for a pass-through.
    for (size_t i = 0; i < sources.size(); ++i) {
        sources[i].lastValue = Read(sources[i]).value;
    }
    // The old active control may belong to a device that is gone, so it is only compared by
    // address and never followed. `seen` lacks composite parts, hence the second search through
    // the sources. If it is found in neither, the pointer is dropped.
    if (activeControl && std::ranges::none_of(seen, [&](const InputControl* c) { return c == activeControl; })) {
        bool inComposite = false;
        for (const auto& source : sources) {
            for (auto* part : {&source.up, &source.down, &source.left, &source.right}) {
                inComposite = inComposite || std::ranges::find(*part, activeControl) != part->end();
            }
        }
        if (!inComposite) {
            activeControl = nullptr;
        }
    }
}

InputAction::Reading InputAction::Read(const Source& source) const {
    Reading reading;
    if (source.control) {
        reading.control = source.control;
        reading.value = source.control->ReadVector();
        reading.magnitude = source.control->Magnitude();
        return reading;
    }
    // A 2D composite reads its parts as buttons and gives a vector of length 1 at most.
    float pressPoint = system ? system->settings.pressPoint : 0.5f;
    // Shared by all four calls of `part`, so the reading names the most actuated control of the
    // whole composite. Each direction itself counts as 0 or 1, with 1 as soon as one of its
    // controls reaches the press point.
    float best = 0.0f;
    auto part = [&](const std::vector<const InputControl*>& controls) {
        float result = 0.0f;
        for (const InputControl* control : controls) {
            float magnitude = control->Magnitude();
            if (magnitude > best) {
                best = magnitude;
                reading.control = control;
            }
            if (magnitude >= pressPoint) {
                result = 1.0f;
            }
        }
        return result;
    };
    glm::vec2 vector{part(source.right) - part(source.left), part(source.up) - part(source.down)};
    float length = glm::length(vector);
    // Up and right together give (1, 1) with length 1.414, scaled to about (0.707, 0.707). Left
    // and right together cancel out to 0.
    reading.value = length > 1.0f ? vector / length : vector;
    reading.magnitude = glm::length(reading.value);
    // A composite at rest names no control, even if a part is pressed lightly or opposite parts
    // cancel out.
    if (reading.magnitude == 0.0f) {
        reading.control = nullptr;
    }
    return reading;
}

// Looks at the sources from the last Resolve without renewing them, and follows their control
// pointers, so those controls must still exist.
bool InputAction::UsesDevice(const InputDevice& device) const {
    for (const auto& source : sources) {
        if (source.control && &source.control->Device() == &device) {
            return true;
        }
        for (auto* part : {&source.up, &source.down, &source.left, &source.right}) {
            if (std::ranges::any_of(*part, [&](const InputControl* c) { return &c->Device() == &device; })) {
                return true;
            }
        }
    }
    return false;
}

void InputAction::Raise(Event<const InputActionContext&>& event, InputActionPhase newPhase, const InputControl* control) {
    // Phase and frame are set before the event, so a callback that asks Phase() or
    // WasPerformedThisFrame() already gets the new state.
    phase = newPhase;
    if (newPhase == InputActionPhase::Performed) {
        performedFrame = Time::Frame();
    }
    InputActionContext context{this, control, newPhase};
    CallLogged(fmt::format("input action '{}'", name), [&] { event.Raise(context); });
}

void InputAction::Evaluate() {
    if (!enabled || !system) {
        return;
    }
    // Comes before any reading, so that the sources belong to the present devices and filter. If
    // the control that held the action is gone, the readings below fall to 0 and the action is
    // cancelled.
    Resolve(*system);
    const InputSettings& settings = system->settings;

    if (type == InputActionType::PassThrough) {
        for (auto& source : sources) {
            Reading reading = Read(source);
            // Each source is compared with its own last value, so several can perform in one
            // evaluation. Going back to rest counts as a change too and raises performed with a
            // zero value, not canceled.
            if (reading.value != source.lastValue) {
                source.lastValue = reading.value;
                value = reading.value;
                activeControl = reading.control ? reading.control : source.control;
                Raise(performed, InputActionPhase::Performed, activeControl);
                // The callback may have disabled the action, in which case the remaining sources
                // must not raise anything.
                if (!enabled) {
                    return;
                }
            }
        }
        return;
    }

    // The most actuated source wins; on a tie the one already active keeps it.
    Reading best;
    for (auto& source : sources) {
        Reading reading = Read(source);
        source.lastValue = reading.value;
        // If an earlier source and the active one both read 1.0, the earlier becomes `best` first
        // and the active one then takes it back. If the active one comes first, the later one is
        // not greater and cannot displace it.
        bool keeps = reading.control && reading.control == activeControl && reading.magnitude == best.magnitude;
        if (reading.magnitude > best.magnitude || keeps) {
            best = reading;
        }
    }
    bool initialCheck = std::exchange(initialCheckDue, false);

    if (type == InputActionType::Button) {
        if (waitForRelease) {
            // The press carried over from Enable ends only below the release point. Until then no
            // callback is raised and the value stays 0.
            if (best.magnitude >= settings.releasePoint) {
                return;
            }
            waitForRelease = false;
        }
        if (!pressed) {
            // Pressing and releasing use separate thresholds. With a press point of 0.5 and a
            // release point of 0.4, a trigger at 0.45 is not yet pressed on the way up but still
            // held on the way down.
            if (best.magnitude >= settings.pressPoint) {
                pressed = true;
                value = best.value;
                activeControl = best.control;
                // A trigger pulled slowly has already raised started below the press point, so it
                // is not raised a second time. A key that jumps straight to 1 raises started and
                // performed in the same evaluation.
                if (phase != InputActionPhase::Started) {
                    Raise(started, InputActionPhase::Started, activeControl);
                }
                // The started callback may have disabled the action.
                if (enabled) {
                    Raise(performed, InputActionPhase::Performed, activeControl);
                }
            } else if (best.magnitude > 0.0f && phase == InputActionPhase::Waiting) {
                value = best.value;
                activeControl = best.control;
                Raise(started, InputActionPhase::Started, activeControl);
            } else if (best.magnitude == 0.0f && phase == InputActionPhase::Started) {
                Cancel();
            } else if (best.magnitude > 0.0f) {
                value = best.value;
                activeControl = best.control;
            }
        } else if (best.magnitude < settings.releasePoint) {
            Cancel();
        } else {
            // While held, the value follows the control without raising performed again.
            value = best.value;
            activeControl = best.control;
        }
        return;
    }

    // A value.
    if (best.magnitude > 0.0f) {
        // A switch to another control counts as a change even when the value is the same. Compared
        // before the two assignments below overwrite the old state.
        bool changed = best.value != value || best.control != activeControl || initialCheck;
        value = best.value;
        activeControl = best.control;
        if (phase == InputActionPhase::Waiting) {
            Raise(started, InputActionPhase::Started, activeControl);
            // Makes the first performed follow started at once, although `value` already holds the
            // new reading.
            changed = true;
        }
        if (enabled && changed) {
            Raise(performed, InputActionPhase::Performed, activeControl);
        }
    } else {
        // Does nothing but keep the phase at Waiting if the action was already at rest.
        Cancel();
    }
}

// --- Maps -----------------------------------------------------------------------------------------------------

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset(&asset), name(std::move(name)), id(std::move(id)) {}

// Compares with case and returns the first match in the order added. The check for an empty id
// keeps an empty search text from finding actions that have no id.
InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (const auto& action : actions) {
        if (action->Name() == nameOrId || (!action->Id().empty() && action->Id() == nameOrId)) {
            return action.get();
        }
    }
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& action : actions) {
        action->Enable();
    }
}

void InputActionMap::Disable() {
    for (auto& action : actions) {
        action->Disable();
    }
}

// One enabled action is enough, so a map can count as enabled while others in it are off. A map
// without actions is never enabled.
bool InputActionMap::Enabled() const {
    return std::ranges::any_of(actions, [](const auto& action) { return action->Enabled(); });
}

// Actions are held by pointer, so the returned reference stays valid as more are added. Duplicate
// names are not checked here; ReadMap does that beforehand.
InputAction& InputActionMap::AddAction(std::string actionName, InputActionType type) {
    actions.push_back(std::make_unique<InputAction>(*this, std::move(actionName), type));
    return *actions.back();
}

// --- Asset ----------------------------------------------------------------------------------------------------

InputActionAsset::~InputActionAsset() { Disable(); }

InputActionMap* InputActionAsset::FindMap(std::string_view nameOrId) const {
    for (const auto& map : maps) {
        if (map->Name() == nameOrId || (!map->Id().empty() && map->Id() == nameOrId)) {
            return map.get();
        }
    }
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view path) const {
    // Splits at the first slash: "Player/Move" looks for "Move" in the map "Player" only and does
    // not fall back to other maps. Without a slash the maps are searched in order and the first
    // hit wins.
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        InputActionMap* map = FindMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& map : maps) {
        if (InputAction* action = map->FindAction(path)) {
            return action;
        }
    }
    return nullptr;
}

void InputActionAsset::Enable() {
    for (auto& map : maps) {
        map->Enable();
    }
}

void InputActionAsset::Disable() {
    for (auto& map : maps) {
        map->Disable();
    }
}

void InputActionAsset::SetDevices(std::optional<std::vector<int>> deviceIds) {
    devices = std::move(deviceIds);
    // Nothing is bound anew here. The raised number makes each action's next Resolve rebuild its
    // sources, and an action held only by a device now excluded is cancelled at its next
    // evaluation.
    ++deviceFilterVersion;
}

InputActionMap& InputActionAsset::AddMap(std::string mapName, std::string id) {
    maps.push_back(std::make_unique<InputActionMap>(*this, std::move(mapName), std::move(id)));
    return *maps.back();
}

namespace {

using Json = nlohmann::ordered_json;

// Messages read like "source: map 'Player': appears twice". Being noreturn, it lets TypeOf end
// without a return value.
[[noreturn]] void Fail(std::string_view source, const std::string& where, const std::string& what) {
    throw std::runtime_error(fmt::format("{}: {}: {}", source, where, what));
}

// A missing key and a null are treated alike: empty text, or an error if required. Empty text that
// is present satisfies `required`. On a value that is no object, find gives end(), so the key
// counts as missing.
std::string Text(const Json& object, const char* key, std::string_view source, const std::string& where, bool required = false) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) {
            Fail(source, where, fmt::format("'{}' is missing", key));
        }
        return {};
    }
    if (!it->is_string()) {
        Fail(source, where, fmt::format("'{}' must be text", key));
    }
    return it->get<std::string>();
}

bool Flag(const Json& object, const char* key, std::string_view source, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        Fail(source, where, fmt::format("'{}' must be true or false", key));
    }
    return it->get<bool>();
}

const Json& List(const Json& object, const char* key, std::string_view source, const std::string& where) {
    // Static, because the function returns a reference that must outlive the call. Otherwise the
    // reference points into the document, which the caller has to keep alive.
    static const Json empty = Json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return empty;
    }
    if (!it->is_array()) {
        Fail(source, where, fmt::format("'{}' must be a list", key));
    }
    return *it;
}

// The spelling must match exactly, so "button" is an error.
InputActionType TypeOf(const std::string& text, std::string_view source, const std::string& where) {
    if (text == "Value") {
        return InputActionType::Value;
    }
    if (text == "Button") {
        return InputActionType::Button;
    }
    if (text == "PassThrough") {
        return InputActionType::PassThrough;
    }
    Fail(source, where, fmt::format("unknown action type '{}'", text));
}

void ReadMap(InputActionAsset& asset, const Json& json, std::string_view source, size_t index) {
    std::string where = fmt::format("maps[{}]", index);
    if (!json.is_object()) {
        Fail(source, where, "must be an object");
    }
    std::string mapName = Text(json, "name", source, where, true);
    where = fmt::format("map '{}'", mapName);
    // FindMap also compares ids, so a name equal to the id of an earlier map is refused as well.
    if (asset.FindMap(mapName)) {
        Fail(source, where, "appears twice");
    }
    InputActionMap& map = asset.AddMap(mapName, Text(json, "id", source, where));
    for (const auto& entry : List(json, "actions", source, where)) {
        // An entry that is no object fails here too, reported as a missing name.
        std::string actionName = Text(entry, "name", source, where + " action", true);
        std::string at = fmt::format("{} action '{}'", where, actionName);
        if (map.FindAction(actionName)) {
            Fail(source, at, "appears twice");
        }
        InputAction& action = map.AddAction(actionName, TypeOf(Text(entry, "type", source, at, true), source, at));
        action.id = Text(entry, "id", source, at);
        action.expectedControlType = Text(entry, "expectedControlType", source, at);
        action.initialStateCheck = Flag(entry, "initialStateCheck", source, at);
    }
    // Read after the actions, because each binding looks up its action in the map.
    const Json& bindings = List(json, "bindings", source, where);
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Json& entry = bindings[i];
        std::string at = fmt::format("{} bindings[{}]", where, i);
        if (!entry.is_object()) {
            Fail(source, at, "must be an object");
        }
        InputBinding binding;
        binding.name = Text(entry, "name", source, at);
        binding.id = Text(entry, "id", source, at);
        binding.path = Text(entry, "path", source, at);
        binding.groups = Text(entry, "groups", source, at);
        binding.action = Text(entry, "action", source, at, true);
        binding.isComposite = Flag(entry, "isComposite", source, at);
        binding.isPartOfComposite = Flag(entry, "isPartOfComposite", source, at);
        InputAction* action = map.FindAction(binding.action);
        if (!action) {
            Fail(source, at, fmt::format("names the action '{}', which the map lacks", binding.action));
        }
        if (binding.isComposite) {
            // "2DVector", "2D Vector" and "2DVector(mode=2)" are the same composite.
            std::string kind;
            // Cuts at the first '(' and drops blanks: "2D Vector(mode=2)" becomes "2DVector".
            // Without a bracket, find gives npos and the whole path is kept.
            std::ranges::copy_if(std::string_view(binding.path).substr(0, binding.path.find('(')), std::back_inserter(kind),
                                 [](char c) { return c != ' '; });
            if (!EqualNoCase(kind, "2DVector")) {
                Fail(source, at, fmt::format("unknown composite '{}'", binding.path));
            }
        }
        if (binding.isPartOfComposite) {
            // Checks the last binding of this action, not the previous entry in the list. This
            // upholds what Resolve relies on: parts directly follow their composite in the
            // action's own bindings.
            if (action->bindings.empty() || !(action->bindings.back().isComposite || action->bindings.back().isPartOfComposite)) {
                Fail(source, at, "is a part of a composite but follows none");
            }
            std::string direction;
            std::ranges::transform(binding.name, std::back_inserter(direction), Lower);
            if (direction != "up" && direction != "down" && direction != "left" && direction != "right") {
                Fail(source, at, fmt::format("'{}' is no direction of a 2D composite", binding.name));
            }
        }
        // Keeps the order of the asset, which decides both composite membership and the order of
        // sources.
        action->bindings.push_back(std::move(binding));
    }
}

}  // namespace

// Any failure throws, and the partly filled asset is destroyed with its unique_ptr, so a caller
// never receives half an asset.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json, std::string_view source) {
    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::parse_error& error) {
        throw std::runtime_error(fmt::format("{}: not valid JSON: {}", source, error.what()));
    }
    if (!document.is_object()) {
        throw std::runtime_error(fmt::format("{}: must hold an object", source));
    }
    auto asset = std::make_unique<InputActionAsset>();
    asset->name = Text(document, "name", source, "the asset");
    const Json& maps = List(document, "maps", source, "the asset");
    for (size_t i = 0; i < maps.size(); ++i) {
        ReadMap(*asset, maps[i], source, i);
    }
    // Schemes are only stored. Resolve looks at neither them nor the bindings' groups when it
    // picks controls; only the device filter narrows the choice.
    for (const auto& entry : List(document, "controlSchemes", source, "the asset")) {
        ControlScheme scheme;
        scheme.name = Text(entry, "name", source, "control scheme", true);
        scheme.bindingGroup = Text(entry, "bindingGroup", source, "control scheme '" + scheme.name + "'");
        for (const auto& device : List(entry, "devices", source, "control scheme '" + scheme.name + "'")) {
            scheme.devices.push_back(Text(device, "devicePath", source, "control scheme '" + scheme.name + "'"));
        }
        asset->schemes.push_back(std::move(scheme));
    }
    return asset;
}

}  // namespace Engine
