// The camera rig's scripted moves as the game authors them: each ends with the key the drive waits for (the
// pedals stay dead until the start flight reports, the results until the end shot does), and the flights move
// the camera about the rig, never the rig itself, which the code places.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/vehicles/BusTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/BusAnimation.h"

namespace {

using namespace Taviq::Kelvor;

class CameraRigClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Object& root = world.PersistentScene().CreateObject("Rig");
        BuildCameraRig(root);
        rig = root;
        animator = root.GetComponent<Engine::Animator>();
        ASSERT_TRUE(animator);
        root.GetComponent<AnimatorEventHandler>()->OnEvent().Add(keeper, [this](IAnimatorEventHandler&, const std::string& key) {
            keys.push_back({key, seconds});
        });
        offset = root.FindDescendant("CameraOffset");
        ASSERT_TRUE(offset);
        Run(0.5f);
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Run(float time) {
        for (float t = 0.0f; t < time; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
            seconds += 1.0f / 60.0f;
        }
    }
    [[nodiscard]] float Away() const { return glm::length(offset->GetTransform().LocalPosition()); }

    struct Key {
        std::string key;
        float at;
    };
    Engine::World world;
    Engine::Trackable keeper;
    Engine::Ref<Engine::Object> rig;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Object> offset;
    std::vector<Key> keys;
    float seconds = 0.0f;
};

TEST_F(CameraRigClipTest, EachMoveReportsItsKeyOnceAtItsEnd) {
    struct Case {
        const char* trigger;
        const char* key;
        float length;        ///< s
        bool endsAtTheBase;  ///< the camera is back behind the bus
    };
    for (const Case& move : {Case{"RouteStart", "reachedBasePosition", 3.0f, true}, Case{"TutorialOnly", "reachedBasePosition", 5.0f, true},
                             Case{"RouteEnd", "reachedRouteEnd", 3.0f, false}}) {
        SCOPED_TRACE(move.trigger);
        keys.clear();
        const float start = seconds;
        animator->SetTrigger(move.trigger);
        Run(0.5f);
        EXPECT_GT(Away(), 0.5f) << "the camera is flying";
        EXPECT_TRUE(keys.empty());
        Run(move.length + 1.0f);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].key, move.key);
        EXPECT_NEAR(keys[0].at - start, move.length, 0.1f);
        EXPECT_EQ(move.endsAtTheBase, Away() < 0.01f);
        EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(0.0f)) << "the root is the code's";
    }
}

TEST_F(CameraRigClipTest, TheBasePositionPutsTheCameraBackAtOnce) {
    animator->SetTrigger("RouteEnd");
    Run(1.0f);
    ASSERT_GT(Away(), 1.0f);
    animator->CrossFade("Base Position", 0.0f);
    Run(0.1f);
    EXPECT_LT(Away(), 0.01f);
    EXPECT_TRUE(animator->HasParameter("DoorOpen"));
}

}  // namespace
