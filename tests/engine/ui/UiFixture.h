/*
 * Gives interface tests a world with a 1920 by 1080 screen canvas and short helpers to build
 * elements under it. The constructor resets the clock and makes the canvas, a test then adds
 * elements and panels, and a frame is ticked so that they are laid out before anything is pressed
 * or measured.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace UiTest {

/// A world with one screen canvas of a given screen size.
class UiFixture : public ::testing::Test {
protected:
    // Time is static state shared by every test in the process, so it is reset before the canvas
    // is made.
    UiFixture() {
        Engine::Time::Reset();
        Engine::Object& root = world.PersistentScene().CreateObject("Canvas");
        canvas = &root.AddComponent<Engine::Canvas>();
        Engine::UiSystem::Of(world).SetScreenSize({1920, 1080});
    }

    void Frame() { world.Tick(1.0f / 60.0f); }
    // Ticks once as well, so the new size has been through an update when the call returns.
    void SetScreen(int w, int h) {
        Engine::UiSystem::Of(world).SetScreenSize({w, h});
        Frame();
    }

    /// An element placed at a point of its parent (anchor and pivot alike), with a size and an offset.
    Engine::Object& Element(Engine::Object& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        Engine::Object& o = parent.AddChild(std::move(name));
        o.AddComponent<Engine::RectTransform>().Place(anchor, size, position);
        return o;
    }
    Engine::Object& Element(std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        return Element(Root(), std::move(name), anchor, size, position);
    }
    Engine::UiImage& Panel(Engine::Object& o, glm::vec4 colour = {1, 1, 1, 1}) {
        auto& image = o.AddComponent<Engine::UiImage>();
        image.colour = colour;
        return image;
    }
    Engine::Object& Root() { return canvas->Owner(); }
    // The element must already have a RectTransform, as the pointer is not checked; Element adds
    // one.
    Engine::RectTransform& RectOf(Engine::Object& o) { return *o.GetComponent<Engine::RectTransform>(); }
    Engine::EventSystem& Events() { return Engine::EventSystem::Current(); }

    Engine::World world;
    Engine::Canvas* canvas = nullptr;
};

}  // namespace UiTest
