// The developers' free camera.

#include <gtest/gtest.h>

#include "debug/AITrafficLogDebug.h"
#include "debug/FlyCamera.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using Taviq::Kelvor::FlyCamera;

TEST(FlyCamera, MovesAStepAFrameSoItsSpeedFollowsTheFrameRate) {
    // Each rate gets its own world and input, so neither the position nor the held key carries
    // over.
    for (int rate : {30, 60}) {
        Engine::World world;
        Engine::InputSystem input;
        input.Attach(world);
        Engine::Object& camera = world.PersistentScene().CreateObject("FlyCamera");
        camera.AddComponent<FlyCamera>();
        input.Queue(Engine::KeyEvent{"w", true});
        // Runs one second of game time at either rate. The camera covers about 29 units at 30
        // frames and 59 at 60, because its step belongs to the frame and is not scaled by the time
        // passed.
        for (int frame = 0; frame < rate; ++frame) {
            world.Tick(1.0f / static_cast<float>(rate));
        }
        // The key counts from the frame after its press.
        EXPECT_NEAR(camera.GetTransform().Position().z, static_cast<float>(rate - 1), 1.01f) << rate << " frames a second";
        // "w" was never released, so this frame moves by 2 where a frame without Shift moves by 1.
        input.Queue(Engine::KeyEvent{"leftShift", true});
        const float before = camera.GetTransform().Position().z;
        world.Tick(1.0f / static_cast<float>(rate));
        EXPECT_FLOAT_EQ(camera.GetTransform().Position().z - before, 2.0f) << "Shift hurries it";
    }
}

TEST(FlyCamera, TheTrafficLogHolderStaysUnlessToldToGo) {
    Engine::World world;
    Engine::Object& kept = world.PersistentScene().CreateObject("Kept");
    kept.AddComponent<Taviq::Kelvor::AITrafficLogDebug>();
    Engine::Object& gone = world.PersistentScene().CreateObject("Gone");
    // Go by the effect and not the name: false makes the holder's object disappear, while the
    // default leaves it alone.
    gone.AddComponent<Taviq::Kelvor::AITrafficLogDebug>([](auto& holder) { holder.overrideDestroy = false; });
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(world.FindObject("Kept"));
    EXPECT_FALSE(world.FindObject("Gone"));
}

}  // namespace
