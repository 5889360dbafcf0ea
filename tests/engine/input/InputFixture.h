#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace InputTests {

/// A fresh input system, and a record of what actions report.
class InputFixture : public ::testing::Test, public Engine::Trackable {
protected:
    void SetUp() override { Engine::Time::Reset(); }

    /// Queues events and runs one input update in a new frame.
    template <class... E>
    void Frame(E&&... events) {
        (input.Queue(Engine::DeviceEvent(std::forward<E>(events))), ...);
        Engine::Time::BeginFrame(1.0f / 60.0f);
        input.Update();
    }

    std::unique_ptr<Engine::InputActionAsset> Load(const std::string& json) {
        return Engine::InputActionAsset::FromJson(json, "test.json");
    }

    /// Records "started", "performed" and "canceled" with the action's name.
    void Watch(Engine::InputAction& action) {
        action.started.Add(*this, [this](const Engine::InputActionContext& c) { heard.push_back(c.action->Name() + ".started"); });
        action.performed.Add(*this, [this](const Engine::InputActionContext& c) { heard.push_back(c.action->Name() + ".performed"); });
        action.canceled.Add(*this, [this](const Engine::InputActionContext& c) { heard.push_back(c.action->Name() + ".canceled"); });
    }

    Engine::InputSystem input;
    std::vector<std::string> heard;
};

/// One map "M" with the given actions and bindings, written in the asset's JSON form.
inline std::string MapJson(const std::string& actions, const std::string& bindings) {
    return R"({"name": "Controls", "maps": [{"name": "M", "id": "m-1", "actions": [)" + actions + R"(], "bindings": [)" + bindings + "]}]}";
}

inline std::string Action(const std::string& name, const std::string& type, const std::string& control = "Button", bool initial = false) {
    return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "id": "id-)" + name + R"(", "expectedControlType": ")" + control +
           R"(", "processors": "", "interactions": "", "initialStateCheck": )" + (initial ? "true" : "false") + "}";
}

inline std::string Binding(const std::string& action, const std::string& path, const std::string& name = "", bool composite = false,
                           bool part = false) {
    return R"({"name": ")" + name + R"(", "path": ")" + path + R"(", "groups": "Default", "action": ")" + action + R"(", "isComposite": )" +
           (composite ? "true" : "false") + R"(, "isPartOfComposite": )" + (part ? "true" : "false") + "}";
}

}  // namespace InputTests
