/*
 * Drives an EffectHookup on a bare bus through world ticks and counts the marker objects it leaves
 * under its owner. The registered template does nothing but name the new root "zzz", and that name
 * is how the tests find a marker again. Starts and ends are requests: frames have to pass before
 * the count is read.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicle/EffectHookup.h"

namespace {

using Taviq::Kelvor::EffectHookup;
using Taviq::Kelvor::EffectType;

class EffectTest : public ::testing::Test {
protected:
    EffectTest() {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Assets::RegisterTemplate("SleepMarker", [](Engine::Object& root) { root.SetName("zzz"); });
        Engine::Object& bus = world.PersistentScene().CreateObject("bus");
        hookup = &bus.AddComponent<EffectHookup>([](EffectHookup& h) {
            // A lifetime of 0 stays until it is ended; 3 seconds runs out by itself. Each of the
            // two tests leans on one of them.
            for (auto [type, lifetime] : {std::pair{EffectType::PassengerSleep, 0.0f}, {EffectType::PassengerMissedStop, 3.0f}}) {
                EffectHookup::Effect effect;
                effect.Type = type;
                effect.Template = "SleepMarker";
                effect.Timealive = lifetime;
                h.effects.push_back(std::move(effect));
            }
        });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
    [[nodiscard]] size_t Markers() const {
        size_t count = 0;
        for (size_t i = 0; i < hookup->Owner().ChildCount(); ++i) {
            const Engine::Object& child = hookup->Owner().Child(i);
            // A child already marked for destruction may still be in the list, so it must not
            // count as shown.
            count += child.Name() == "zzz" && !child.IsBeingDestroyed() ? 1 : 0;
        }
        return count;
    }

    Engine::World world;
    // Takes the world, so it has to be declared after it.
    Engine::AssetLoader loader{world};
    EffectHookup* hookup = nullptr;
};

TEST_F(EffectTest, TwoStartsWhileLoadingShowOneThatCanBeEnded) {
    hookup->TriggerEffectStart(EffectType::PassengerSleep);
    hookup->TriggerEffectStart(EffectType::PassengerSleep);
    Frames(10);
    hookup->TriggerEffectStart(EffectType::PassengerSleep);
    Frames(10);
    EXPECT_EQ(Markers(), 1u);
    EXPECT_TRUE(hookup->IsShown(EffectType::PassengerSleep));
    hookup->TriggerEffectEnd(EffectType::PassengerSleep);
    Frames(2);
    EXPECT_EQ(Markers(), 0u);
    hookup->TriggerEffectStart(EffectType::CarBlocking);  // not on this bus
    Frames(10);
    EXPECT_EQ(Markers(), 0u);
}

TEST_F(EffectTest, ALifetimeEndsTheEffectByItself) {
    hookup->TriggerEffectStart(EffectType::PassengerMissedStop);
    Frames(60);
    EXPECT_EQ(Markers(), 1u);
    // 60 + 150 frames are 3.5 s, half a second past the lifetime of 3 s.
    Frames(150);
    EXPECT_EQ(Markers(), 0u);
}

}  // namespace
