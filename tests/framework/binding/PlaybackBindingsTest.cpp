/*
 * Checks bindings that start and stop films, run clips to and fro, draw lines and show effects
 * according to their data. The fixture advances the world in steps of 0.1 s, so lengths given in
 * seconds turn into a known number of frames. Most tests build their object inactive, set up the
 * player and the binding, and activate it last, so that the first enabling already sees the
 * complete setup. The small subclasses return fixed data and count the calls they get, and their
 * setters ask for a new evaluation after a change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/World.h"
#include "framework/binding/PlaybackBindings.h"
#include "framework/binding/ValueBindings.h"

namespace {

using namespace Taviq::Bindings;

class Film : public BindVideo {
public:
    bool allowed = true;
    // One second long; the waits in the tests are chosen around that length.
    std::shared_ptr<const Engine::VideoClip> clip = std::make_shared<Engine::VideoClip>(Engine::VideoClip{"intro", 1.0});
    int starts = 0;
    int ends = 0;

    void Allow(bool value) {
        allowed = value;
        // Evaluates even when the value is the same, which is how a test starts a finished film
        // again.
        Evaluate();
    }

protected:
    void BindData() override {}
    bool CanPLay() override { return allowed; }
    std::shared_ptr<const Engine::VideoClip> VideoClip() override { return clip; }
    void OnVideoStarted() override { ++starts; }
    void OnVideoStopped() override { ++ends; }
};

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<BindBaseUpdater>();
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Seconds(float seconds) {
        // The small margin absorbs rounding in the repeated additions, so that 0.5 s gives five
        // ticks and not sometimes six.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            world.Tick(0.1f);
        }
    }
    Film& MakeFilm(bool playOnAwake) {
        Engine::Object& object = world.PersistentScene().CreateObject("screen", false);
        // Set before activation, because the player decides when it is enabled whether to play by
        // itself.
        object.AddComponent<Engine::VideoPlayer>().playOnAwake = playOnAwake;
        Film& film = object.AddComponent<Film>();
        object.SetActive(true);
        return film;
    }
    Engine::World world;
};

TEST_F(Playback, AFilmStartsRunsItsLengthAndEndsOnTheEngineClock) {
    Film& film = MakeFilm(false);
    // The film is playing after the first frame, but the start is checked one frame later. After
    // 0.7 s in all it must still run, and after 1.3 s it must have ended once.
    Seconds(0.1f);
    EXPECT_TRUE(film.IsPlaying());
    Seconds(0.1f);
    EXPECT_EQ(film.starts, 1);
    Seconds(0.5f);
    EXPECT_EQ(film.ends, 0);
    EXPECT_TRUE(film.IsPlaying());
    Seconds(0.6f);
    EXPECT_EQ(film.ends, 1);
    EXPECT_FALSE(film.IsPlaying());

    // At scale 0 the film can still be started, but 3 s of ticks do not move it along, so the end
    // count stays at 1.
    Engine::Time::SetScale(0.0f);
    film.Allow(true);  // again, but game time stands still
    Seconds(3.0f);
    EXPECT_EQ(film.starts, 2);
    EXPECT_EQ(film.ends, 1);

    Engine::Time::SetScale(1.0f);
    film.Allow(false);
    Seconds(0.2f);
    EXPECT_FALSE(film.GetComponent<Engine::VideoPlayer>()->IsPlaying());
    // Longer than the whole film, so an end that was still due would have been counted by now.
    Seconds(2.0f);
    EXPECT_EQ(film.ends, 1) << "a stopped film never reaches its end";
}

TEST_F(Playback, EnablingAFilmAgainAddsNoSecondCall) {
    Film& film = MakeFilm(false);
    // If each enabling added its handlers again without removing the old ones, one film would
    // count several starts and ends.
    for (int i = 0; i < 3; ++i) {
        film.SetEnabled(false);
        film.SetEnabled(true);
    }
    Seconds(1.5f);
    EXPECT_EQ(film.starts, 1);
    EXPECT_EQ(film.ends, 1);

    film.SetEnabled(false);
    // Plays the film past the disabled binding; its counters must not move although the player
    // runs.
    film.GetComponent<Engine::VideoPlayer>()->Play();
    Seconds(1.5f);
    EXPECT_EQ(film.starts, 1) << "a disabled binding hears nothing";
}

TEST_F(Playback, APlayerThatPlaysByItselfFollowsTheDataFromTheFirstFrame) {
    Engine::Object& object = world.PersistentScene().CreateObject("screen", false);
    auto& player = object.AddComponent<Engine::VideoPlayer>();
    // Has a clip and a length of its own, so the test can tell which film is playing once the data
    // allows one.
    player.SetClip(std::make_shared<Engine::VideoClip>(Engine::VideoClip{"own", 5.0}));
    Film& film = object.AddComponent<Film>();
    film.allowed = false;
    object.SetActive(true);
    EXPECT_TRUE(player.IsPlaying()) << "it plays its own film when enabled";
    Seconds(0.1f);
    EXPECT_FALSE(player.IsPlaying()) << "the data does not allow it";
    film.Allow(true);
    Seconds(0.1f);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Clip(), film.clip) << "the data's film, not the player's own";
}

TEST_F(Playback, ALoopingFilmReportsEveryPassAndRealTimeRunsWhilePaused) {
    Engine::Object& object = world.PersistentScene().CreateObject("screen", false);
    auto& player = object.AddComponent<Engine::VideoPlayer>();
    player.SetClip(std::make_shared<Engine::VideoClip>(Engine::VideoClip{"loop", 0.5}));
    player.isLooping = true;
    // Makes the film follow real time, so the time scale of 0 set below does not hold it.
    player.useRealTime = true;
    int passes = 0;
    player.LoopPointReached.Add(player, [&](Engine::VideoPlayer&) { ++passes; });
    object.SetActive(true);
    Engine::Time::SetScale(0.0f);
    Seconds(2.0f);  // the first frame starts it, the other 19 run 1.9 s
    // 1.9 s of a film lasting 0.5 s are three full passes with 0.4 s left over, which is the
    // position checked below.
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.4, 1e-4);
}

/// A clip that moves its object from x 0 to x 1 in a second.
std::shared_ptr<Engine::Clip> Slide() {
    auto clip = std::make_shared<Engine::Clip>();
    // Linear over one second, so x equals the clip's position in seconds and can be compared
    // directly.
    clip->curves.push_back({"", Engine::Channel::PositionX, "", Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}})});
    return clip;
}

class Drawer : public BindAnimation {
public:
    bool open = false;
    void Open(bool value) {
        open = value;
        Evaluate();
    }

protected:
    void BindData() override {}
    bool IsVisible() override { return open; }
};

TEST_F(Playback, AClipTurnsRoundFromWhereItIsWhenTheDataChangesItsMind) {
    Engine::Object& object = world.PersistentScene().CreateObject("drawer", false);
    object.AddComponent<Engine::ClipPlayer>().AddClip(Slide(), "slide");
    Drawer& drawer = object.AddComponent<Drawer>();
    object.SetActive(true);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 0.0f) << "an inactive binding rests on the start pose";
    drawer.Open(true);
    // Stops partway through the one-second clip, so that closing has to turn it round before it
    // reaches its end.
    Seconds(0.6f);
    float opened = object.GetTransform().LocalPosition().x;
    EXPECT_GT(opened, 0.3f);
    drawer.Open(false);
    Seconds(0.2f);
    // One step back is enough to tell a reversal from a jump: x must be smaller than when the
    // drawer began to close, and the rest of the way is checked after another second.
    EXPECT_LT(object.GetTransform().LocalPosition().x, opened) << "it runs back from where it was";
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 0.0f);
}

class Track : public BindLine {
public:
    std::vector<glm::vec3> points;

protected:
    void BindData() override {}
    float SetWidth() override { return 0.5f; }
    glm::vec4 SetColor() override { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    std::vector<glm::vec3> SetPositions() override { return points; }
};

TEST_F(Playback, ALineLeavesOutPointsOnTheLineThroughItsNeighbours) {
    Engine::Object& object = world.PersistentScene().CreateObject("track", false);
    auto& line = object.AddComponent<Engine::LineRenderer>();
    Track& track = object.AddComponent<Track>();
    // The third point is off the line by only 0.0005 and is dropped, as are the second and the
    // fifth. What remains is (0,0,0), the corner (3,0,0) and (3,0,3).
    track.points = {{0, 0, 0}, {1, 0, 0}, {2, 0.0005f, 0}, {3, 0, 0}, {3, 0, 2}, {3, 0, 3}};
    object.SetActive(true);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(line.width, 0.5f);
    EXPECT_EQ(line.colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.points[1], glm::vec3(3, 0, 0)) << "the corner stays";
}

Engine::Template Spark("Spark", [](Engine::Object&) {});

class Sparks : public BindEffect {
public:
    int prepared = 0;

protected:
    void BindData() override {}
    const Engine::Template* Effect() override { return &Spark; }
    void InitInstance(Engine::Object& copy) override {
        // The copy must be prepared before it is shown, so it has to be inactive at this moment.
        EXPECT_FALSE(copy.ActiveSelf());
        ++prepared;
    }
};

TEST_F(Playback, AnEffectIsCopiedOnceAndFollowsTheBinding) {
    Instantiator instantiator;
    Engine::Object& object = world.PersistentScene().CreateObject("holder", false);
    Sparks& sparks = object.AddComponent<Sparks>();
    sparks.instantiator = &instantiator;
    object.SetActive(true);
    // The copy exists as soon as the object is activated, before any frame.
    ASSERT_EQ(object.ChildCount(), 1u);
    EXPECT_TRUE(object.Child(0).ActiveSelf());
    sparks.SetEnabled(false);
    // Disabling hides the copy at once but keeps it, so enabling shows the same child again and
    // `prepared` stays at 1.
    EXPECT_FALSE(object.Child(0).ActiveSelf());
    sparks.SetEnabled(true);
    Seconds(0.1f);
    EXPECT_EQ(object.ChildCount(), 1u);
    EXPECT_TRUE(object.Child(0).ActiveSelf());
    EXPECT_EQ(sparks.prepared, 1);
}

}  // namespace
