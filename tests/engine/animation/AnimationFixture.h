#pragma once

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

/// Collects the clip events sent to its object, as "function:argument".
class EventLog : public Engine::Component {
public:
    std::vector<std::string> seen;
    void Listen(const std::string& function) {
        OnMessage(function, [this, function](const std::any& argument) {
            const auto* text = std::any_cast<std::string>(&argument);
            seen.push_back(function + ":" + (text ? *text : std::string()));
        });
    }
};

/// A figure with a door below it, for clips to move.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        figure = &world.PersistentScene().CreateObject("figure");
        door = &figure->AddChild("Body").AddChild("Door");
        log = &figure->AddComponent<EventLog>();
    }
    void Frame(float seconds = 0.05f) { world.Tick(seconds); }
    /// Frames of 0.05 s (a frame longer than 0.25 s counts as 0.25 s).
    void Run(float seconds) {
        for (long i = 0; i < std::lround(seconds / 0.05f); ++i) {
            Frame();
        }
    }

    /// Turns the door about y from `from` to `to` degrees in one second, with an event at its end.
    static std::shared_ptr<Engine::Clip> Swing(const std::string& name, float from, float to, const std::string& key = "") {
        auto clip = std::make_shared<Engine::Clip>();
        clip->name = name;
        clip->curves.push_back({"Body/Door", Engine::Channel::EulerY, "", Engine::Maths::Curve::Linear({{0.0f, from}, {1.0f, to}})});
        if (!key.empty()) {
            clip->events.push_back({1.0f, "HandleAnimationEvent", std::string(key)});
        }
        return clip;
    }
    float DoorYaw() const { return door->GetTransform().LocalEulerAngles().y; }

    Engine::World world;
    Engine::Object* figure = nullptr;
    Engine::Object* door = nullptr;
    EventLog* log = nullptr;
};
