#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"

namespace Engine {

class InputAction;
class InputActionMap;
class InputActionAsset;
class InputSystem;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

/// One binding as written in the asset. A composite ("2DVector") is followed by its parts, whose names are the
/// directions.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;  ///< "<Gamepad>/leftStick", "*/{Submit}", "<Keyboard>/#(1)", "<Touchscreen>/touch*/press"; empty binds nothing
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;
};

/// What an action's callbacks receive.
struct InputActionContext {
    InputAction* action = nullptr;
    /// The control that caused it; null when the action was cancelled by being disabled or losing its device.
    const InputControl* control = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;

    [[nodiscard]] float ReadFloat() const;
    [[nodiscard]] glm::vec2 ReadVector() const;
    /// The control counts as pressed.
    [[nodiscard]] bool ControlIsPressed() const { return control && control->IsPressed(); }
};

/// A named input of the game, bound to controls of any device. A button is performed once when it reaches the
/// press point and stays performed while it is held; a value is performed on every change and reads the most
/// actuated of its controls; a pass-through is performed on every change of any control. Disabling a held action
/// cancels it, and so does losing the last control that held it (a pad unplugged).
class InputAction {
public:
    InputAction(InputActionMap& map, std::string name, InputActionType type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;
    ~InputAction();

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const std::string& Id() const { return id; }
    [[nodiscard]] InputActionType Type() const { return type; }
    [[nodiscard]] const std::string& ExpectedControlType() const { return expectedControlType; }
    [[nodiscard]] InputActionMap& Map() const { return *map; }
    [[nodiscard]] const std::vector<InputBinding>& Bindings() const { return bindings; }

    void Enable();
    void Disable();
    [[nodiscard]] bool Enabled() const { return enabled; }
    [[nodiscard]] InputActionPhase Phase() const { return phase; }

    /// The present value: 0 while disabled or at rest.
    [[nodiscard]] float ReadFloat() const;
    [[nodiscard]] glm::vec2 ReadVector() const;
    /// Performed during the present frame's input update.
    [[nodiscard]] bool WasPerformedThisFrame() const;
    /// The control that drives the action now; null when none does. Valid until the next input update.
    [[nodiscard]] const InputControl* ActiveControl() const { return activeControl; }
    /// The controls of present devices that its bindings reach, each once, in binding order.
    [[nodiscard]] std::vector<const InputControl*> Controls();

    Event<const InputActionContext&> started;
    Event<const InputActionContext&> performed;
    Event<const InputActionContext&> canceled;

    // Built by the map while reading the asset.
    std::string id;
    std::string expectedControlType;
    bool initialStateCheck = false;
    std::vector<InputBinding> bindings;

private:
    friend class InputSystem;

    /// One source of value: a control, or a composite over its parts' controls.
    struct Source {
        const InputControl* control = nullptr;  // null for a composite
        std::vector<const InputControl*> up, down, left, right;
        glm::vec2 lastValue{0.0f};
    };
    struct Reading {
        glm::vec2 value{0.0f};
        float magnitude = 0.0f;
        const InputControl* control = nullptr;
    };

    void Resolve(InputSystem& system);
    /// Re-reads the controls and raises the callbacks that follow from them.
    void Evaluate();
    void Cancel();
    void Raise(Event<const InputActionContext&>& event, InputActionPhase newPhase, const InputControl* control);
    [[nodiscard]] Reading Read(const Source& source) const;
    [[nodiscard]] bool UsesDevice(const InputDevice& device) const;

    InputActionMap* map;
    std::string name;
    InputActionType type;
    InputSystem* system = nullptr;
    bool enabled = false;
    InputActionPhase phase = InputActionPhase::Disabled;
    std::vector<Source> sources;
    uint64_t resolvedGeneration = 0;  // of the devices and the asset's device list last bound to
    uint64_t resolvedFilter = 0;
    const InputControl* activeControl = nullptr;
    glm::vec2 value{0.0f};
    int64_t performedFrame = -1;
    bool pressed = false;
    bool waitForRelease = false;
    bool initialCheckDue = false;
};

/// A named group of actions that is enabled and disabled together; each action can also be enabled alone.
class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const std::string& Id() const { return id; }
    [[nodiscard]] InputActionAsset& Asset() const { return *asset; }
    [[nodiscard]] const std::vector<std::unique_ptr<InputAction>>& Actions() const { return actions; }
    /// By name or id; null when missing.
    [[nodiscard]] InputAction* FindAction(std::string_view nameOrId) const;

    void Enable();
    void Disable();
    /// Any of its actions is enabled.
    [[nodiscard]] bool Enabled() const;

    InputAction& AddAction(std::string actionName, InputActionType type);

private:
    InputActionAsset* asset;
    std::string name;
    std::string id;
    std::vector<std::unique_ptr<InputAction>> actions;
};

/// The actions of the game as read from JSON: maps of actions with their bindings, and control schemes. Actions
/// listen to every device unless the asset is given a list of devices.
class InputActionAsset {
public:
    struct ControlScheme {
        std::string name;
        std::string bindingGroup;
        std::vector<std::string> devices;  ///< required or optional device paths, "<Gamepad>"
    };

    InputActionAsset() = default;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;
    ~InputActionAsset();

    /// Reads the asset; throws std::runtime_error naming `source` and the entry at fault.
    [[nodiscard]] static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view source);

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const std::vector<std::unique_ptr<InputActionMap>>& Maps() const { return maps; }
    [[nodiscard]] const std::vector<ControlScheme>& ControlSchemes() const { return schemes; }
    /// By name or id; null when missing.
    [[nodiscard]] InputActionMap* FindMap(std::string_view nameOrId) const;
    /// "Map/Action", or an action name or id searched in every map; null when missing.
    [[nodiscard]] InputAction* FindAction(std::string_view path) const;

    void Enable();
    void Disable();

    /// Restricts the actions to these devices (by id); none means every device.
    void SetDevices(std::optional<std::vector<int>> deviceIds);
    [[nodiscard]] const std::optional<std::vector<int>>& Devices() const { return devices; }

    InputActionMap& AddMap(std::string mapName, std::string id = {});

private:
    friend class InputAction;

    std::string name;
    std::vector<std::unique_ptr<InputActionMap>> maps;
    std::vector<ControlScheme> schemes;
    std::optional<std::vector<int>> devices;
    uint64_t deviceFilterVersion = 0;
};

/// Finds the controls of `device` that a binding path reaches. Paths name a layout (`<Gamepad>`, which a derived
/// layout matches too) or any device (`*`), then controls by name with `*` wildcards, usages (`{Submit}`) or the
/// character of a key (`#(1)`), ignoring case.
[[nodiscard]] std::vector<const InputControl*> MatchControlPath(std::string_view path, const InputDevice& device);

}  // namespace Engine
