/*
 * Plays and samples animation clips on a figure, then checks the yaw of its door and the events
 * that reach the log. The fixture puts a player on the figure and starts the log listening; the
 * tests add clips and step time with Run and Frame. The last test poses the figure straight from a
 * clip, without the player.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "AnimationFixture.h"
#include "engine/animation/ClipPlayer.h"

namespace {

using Engine::Maths::Curve;

class ClipPlayerTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        player = &figure->AddComponent<Engine::ClipPlayer>();
        log->Listen("HandleAnimationEvent");
    }
    Engine::ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlaysOnceForwardsAndBackwardsWithItsEvents) {
    player->AddClip(Swing("out", 0.0f, 90.0f, "done"), "out");
    ASSERT_TRUE(player->Play("out"));
    EXPECT_FALSE(player->Play("in")) << "no clip of that name";
    EXPECT_TRUE(player->IsPlaying("out"));
    Run(0.5f);
    EXPECT_NEAR(DoorYaw(), 45.0f, 0.01f);
    EXPECT_TRUE(log->seen.empty());
    Run(0.6f);
    EXPECT_NEAR(DoorYaw(), 90.0f, 0.01f) << "it holds its last pose";
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log->seen, std::vector<std::string>{"HandleAnimationEvent:done"});

    // The out clip run backwards stands in for a missing in clip.
    ASSERT_TRUE(player->Play("out"));
    // Started from its end at speed -1, the clip stands at 0.75 s after a frame of 0.25 s, so the
    // yaw is 0.75 * 90 = 67.5.
    Engine::ClipState* state = player->State("out");
    state->time = state->Length();
    state->speed = -1.0f;
    Frame(0.25f);
    EXPECT_NEAR(DoorYaw(), 67.5f, 0.01f);
    EXPECT_EQ(log->seen.size(), 2u) << "its event at the start of the run backwards";
    Run(1.0f);
    EXPECT_NEAR(DoorYaw(), 0.0f, 0.01f);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipPlayerTest, RealTimeRunsWhileTheGameIsPausedAndLoopsRepeatTheirEvents) {
    auto clip = Swing("wave", 0.0f, 40.0f, "tick");
    clip->wrap = Engine::WrapMode::Loop;
    player->AddClip(clip, "wave");
    player->Play("wave");
    Engine::Time::SetScale(0.0f);
    Run(0.5f);
    EXPECT_NEAR(DoorYaw(), 0.0f, 0.01f) << "game time stands still";
    player->useRealTime = true;
    Frame(0.25f);
    EXPECT_NEAR(DoorYaw(), 10.0f, 0.01f);
    // The clip stood at 0.25 s, so 1.9 s more takes it to 2.15 s, past the ends at 1 s and 2 s:
    // two ticks.
    Run(1.9f);  // past the loop's end twice
    EXPECT_EQ(log->seen.size(), 2u);
    EXPECT_TRUE(player->IsPlaying());
    Engine::Time::SetScale(1.0f);
}

TEST_F(ClipPlayerTest, ClipsCanBeSampledAndMissingPartsAreSkipped) {
    auto clip = Swing("swing", 10.0f, 30.0f);
    clip->curves.push_back({"Body/Missing", Engine::Channel::PositionX, "", Curve::Linear({{0.0f, 1.0f}})});
    clip->curves.push_back({"", Engine::Channel::PositionY, "", Curve::Linear({{0.0f, 0.0f}, {1.0f, 2.0f}})});
    figure->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    clip->Sample(*figure, 0.5f);
    EXPECT_NEAR(DoorYaw(), 20.0f, 0.01f);
    EXPECT_NEAR(figure->GetTransform().LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(figure->GetTransform().LocalPosition().x, 5.0f, 1e-5f) << "what the clip does not key stays";

    // A quarter turn right as a quaternion, keyed over the Euler angles of the same part.
    Engine::Clip turn;
    const float half = std::sqrt(0.5f);
    // This steady 45 degrees alone would give a forward.x of 0.707 at 1 s; the 1.0 expected below
    // shows that the quaternion wins.
    turn.curves.push_back({"Body/Door", Engine::Channel::EulerY, "", Curve::Linear({{0.0f, 45.0f}})});
    turn.curves.push_back({"Body/Door", Engine::Channel::RotationY, "", Curve::Linear({{0.0f, 0.0f}, {1.0f, half}})});
    turn.curves.push_back({"Body/Door", Engine::Channel::RotationW, "", Curve::Linear({{0.0f, 1.0f}, {1.0f, half}})});
    turn.Sample(*figure, 1.0f);
    glm::vec3 forward = door->GetTransform().LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    // Here the curves give y 0.354 and w 0.854, a quaternion of length 0.924. Normalised it is a
    // turn of 45 degrees with forward.x 0.707; used raw it would give about 0.604.
    turn.Sample(*figure, 0.5f);
    forward = door->GetTransform().LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.x, half, 1e-3f) << "half way, an eighth of a turn";
}

}  // namespace
