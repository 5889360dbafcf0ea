// The window reports its size and its close button to the application, and draws the world.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Global.h"
#include "engine/host/App.h"
#include "engine/render/window/GameWindow.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

TEST(GameWindow, ReportsItsSizeAndTheCloseButtonAndDrawsTheWorld) {
    // The final 0 leaves a driver already set in the environment alone, so "offscreen" is just the
    // default. It must be set before the window opens, because SDL picks its video driver when
    // video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    {
        World world;
        std::string error;
        auto window = GameWindow::Open(world, {.width = 320, .height = 200, .hidden = true, .vsync = false}, error);
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(App::Device().screenSize, glm::ivec2(320, 200));
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(window->GetRenderer().Capture().width, 320) << "the renderer draws in the world's frame";

        EXPECT_FALSE(App::IsQuitting());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        window->PumpEvents();
        EXPECT_TRUE(App::IsQuitting());
    }
    // Comes after the inner block, so the window and the world are already destroyed when the
    // global state is reset.
    ResetGlobals();
}

}  // namespace
}  // namespace Engine
