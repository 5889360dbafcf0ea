// Cameras, culling and distance levels work without a renderer, as visibility tests need.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override { ResetGlobals(); }

    Camera& MakeCamera(const std::string& name) { return scene.CreateObject(name).AddComponent<Camera>(); }
    /// A box of `size` standing at `at`.
    Ref<MeshRenderer> Part(const char* name, const glm::vec3& size, const glm::vec3& at) {
        Object& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Box(size);
        return Ref<MeshRenderer>(renderer);
    }

    World world;
    Scene& scene = world.CreateScene("Test");
};

TEST_F(CameraTest, ProjectsLeftHandedWithXRightAndYUp) {
    Camera& camera = MakeCamera("Eye");
    camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    glm::vec3 right = camera.WorldToViewportPoint({2.0f, 0.0f, 0.0f});
    glm::vec3 up = camera.WorldToViewportPoint({0.0f, 2.0f, 0.0f});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-4f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_NEAR(up.z, 10.0f, 1e-3f);

    // Turned right by 90 degrees it looks along +x, and what was on its right is now in front.
    camera.GetTransform().SetRotation(Maths::Euler({0.0f, 90.0f, 0.0f}));
    camera.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(camera.Sees(Bounds{{9.0f, -1.0f, -1.0f}, {11.0f, 1.0f, 1.0f}}));
    EXPECT_FALSE(camera.Sees(Bounds{{-11.0f, -1.0f, -1.0f}, {-9.0f, 1.0f, 1.0f}}));
    // A point on its left (+z after the turn) lands left of centre.
    EXPECT_LT(camera.WorldToViewportPoint({10.0f, 0.0f, 3.0f}).x, 0.5f);
}

TEST_F(CameraTest, CullsWhatLiesOutsideTheViewVolume) {
    Camera& camera = MakeCamera("Eye");
    camera.farClip = 100.0f;
    struct Case {
        glm::vec3 centre;
        bool seen;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, true},    // ahead
        {{0.0f, 0.0f, -10.0f}, false},  // behind
        {{0.0f, 0.0f, 150.0f}, false},  // past the far plane
        {{40.0f, 0.0f, 10.0f}, false},  // far off to the side
        {{0.0f, 0.0f, 99.5f}, true},    // straddles the far plane
        {{0.0f, 0.0f, 0.0f}, true},     // round the camera
    };
    for (const auto& c : cases) {
        Bounds box{c.centre - glm::vec3(1.0f), c.centre + glm::vec3(1.0f)};
        EXPECT_EQ(camera.Sees(box), c.seen) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
    EXPECT_FALSE(camera.Sees(Bounds{})) << "an empty box is never seen";

    Object& thing = scene.CreateObject("Thing");
    thing.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& renderer = thing.AddComponent<MeshRenderer>();
    renderer.mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(renderer.IsVisibleFrom(camera));
    thing.SetLayer(5);
    camera.cullingMask = ~(1u << 5);
    EXPECT_FALSE(renderer.IsVisibleFrom(camera)) << "its layer is not drawn";
    camera.cullingMask = ~0u;

    camera.projection = Camera::Projection::Orthographic;
    camera.orthographicSize = 5.0f;
    EXPECT_TRUE(camera.Sees(Bounds{{7.0f, 4.0f, 50.0f}, {8.0f, 4.5f, 51.0f}})) << "inside the 16:9 box";
    EXPECT_FALSE(camera.Sees(Bounds{{0.0f, 6.0f, 50.0f}, {1.0f, 7.0f, 51.0f}})) << "above it";
}

TEST_F(CameraTest, APictureComposedForPartOfTheScreenIsThatPartsPictureAndGoesOnPastIt) {
    // The yard beside a panel: drawn into the right 60 % alone, or over the whole screen composed for that part, the
    // points inside that part land on the same pixels, and the whole screen shows more round them.
    Camera::SetScreenSize({1024, 768});
    Camera& limited = MakeCamera("Limited");
    Camera& composed = MakeCamera("Composed");
    for (Camera* camera : {&limited, &composed}) {
        camera->GetTransform().SetPose({2.0f, 3.0f, -20.0f}, Maths::Euler({8.0f, 14.0f, 0.0f}));
        camera->fieldOfView = 38.0f;
    }
    const glm::vec4 part{0.4f, 0.1f, 0.6f, 0.9f};
    limited.viewport = part;
    composed.composition = part;
    EXPECT_FLOAT_EQ(composed.Aspect(), limited.Aspect());
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {4.0f, 1.5f, 3.0f}, {-3.0f, 0.5f, -4.0f}, {8.0f, -1.0f, 12.0f}};
    for (const glm::vec3& point : points) {
        const glm::vec3 inPart = limited.WorldToViewportPoint(point);
        const glm::vec3 onScreen = composed.WorldToViewportPoint(point);
        EXPECT_NEAR(onScreen.x, part.x + inPart.x * part.z, 1e-4f) << point.x << " " << point.z;
        EXPECT_NEAR(onScreen.y, part.y + inPart.y * part.w, 1e-4f) << point.x << " " << point.z;
        EXPECT_NEAR(onScreen.z, inPart.z, 1e-3f);
    }
    // Left of the part, where the panel stands, the composed picture still draws the yard.
    const glm::vec3 aside =
        composed.GetTransform().Position() + composed.GetTransform().Forward() * 15.0f - composed.GetTransform().Right() * 6.5f;
    const Bounds post{aside - glm::vec3(0.2f), aside + glm::vec3(0.2f)};
    EXPECT_LT(composed.WorldToViewportPoint(aside).x, part.x);
    EXPECT_GT(composed.WorldToViewportPoint(aside).x, 0.0f);
    EXPECT_TRUE(composed.Sees(post));
    EXPECT_FALSE(limited.Sees(post));
    // The sun's shadows reach over the whole picture, behind the panel too.
    const glm::vec3 towardsSun = Maths::Normalise({-0.4f, 0.8f, -0.45f});
    const SunShadowFit fit = SunShadowFit::For(composed, towardsSun, 80.0f, 2048);
    const glm::vec4 clip = fit.worldToClip * glm::vec4(aside, 1.0f);
    EXPECT_LE(std::abs(clip.x / clip.w), 1.0f);
    EXPECT_LE(std::abs(clip.y / clip.w), 1.0f);
    EXPECT_GT(fit.radius, SunShadowFit::For(limited, towardsSun, 80.0f, 2048).radius);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneSoMarked) {
    Camera& plain = MakeCamera("Plain");
    EXPECT_FALSE(Camera::Main());
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    first.isMain = true;
    second.isMain = true;
    EXPECT_EQ(Camera::Main(), first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second.Owner().SetActive(false);
    EXPECT_FALSE(Camera::Main());
    (void)plain;
}

TEST_F(CameraTest, AmongSeveralMainCamerasTheFirstInTheHierarchyWinsWhateverTheOrderTheyCameOn) {
    Camera& early = MakeCamera("Early");
    Camera& late = MakeCamera("Late");
    early.isMain = true;
    late.isMain = true;
    early.SetEnabled(false);
    early.SetEnabled(true);  // now listed after the later one
    EXPECT_EQ(Camera::Main(), early);
    // A camera below the earlier object comes before any later root; one above it among the roots before both.
    Engine::Object& below = early.Owner().AddChild("Below");
    auto& child = below.AddComponent<Camera>();
    child.isMain = true;
    early.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), child);
    late.Owner().SetSiblingIndex(0);
    EXPECT_EQ(Camera::Main(), late);
}

TEST_F(CameraTest, AStandInStepsAsideForAnotherMainCamera) {
    Camera& standIn = MakeCamera("Scene's own");
    standIn.isMain = true;
    standIn.standIn = true;
    Camera& mirror = MakeCamera("Mirror");
    EXPECT_EQ(Camera::Main(), standIn) << "alone, it is the main camera";
    EXPECT_TRUE(standIn.Draws());
    Camera& drive = MakeCamera("Drive");
    drive.isMain = true;
    EXPECT_EQ(Camera::Main(), drive);
    EXPECT_FALSE(standIn.Draws()) << "the town would be drawn twice";
    EXPECT_TRUE(mirror.Draws()) << "cameras that are not main draw as before";
    drive.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), standIn);
    EXPECT_TRUE(standIn.Draws());
}

TEST_F(CameraTest, DistanceLevelsFollowTheHeightOnThePicture) {
    LodGroup group;
    group.levels = {{0.5f, {}}, {0.1f, {}}, {0.02f, {}}};
    struct Case {
        float height;
        float bias;
        int level;
    };
    const Case cases[] = {{0.8f, 1.0f, 0},   {0.5f, 1.0f, 0}, {0.3f, 1.0f, 1}, {0.05f, 1.0f, 2},
                          {0.01f, 1.0f, -1}, {0.3f, 2.0f, 0}, {0.01f, 2.0f, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(group.LevelFor(c.height, c.bias), c.level) << c.height << " at bias " << c.bias;
    }

    Camera& camera = MakeCamera("Eye");
    Bounds box{{-1.0f, -1.0f, 9.0f}, {1.0f, 1.0f, 11.0f}};
    float near = camera.ScreenHeightOf(box);
    camera.GetTransform().SetPosition({0.0f, 0.0f, -90.0f});
    EXPECT_NEAR(camera.ScreenHeightOf(box), near / 10.0f, near * 0.01f);
}

TEST_F(CameraTest, DistanceLevelsSwitchAtTheirDistanceAndComeBackWellInside) {
    LodGroup group;
    group.levels = {{0.0f, {}, 0.0f}, {0.0f, {}, 40.0f}, {0.0f, {}, 100.0f}};
    group.hysteresis = 0.1f;
    ASSERT_TRUE(group.ByDistance());
    struct Case {
        float distance;
        int current;
        float bias;
        int level;
    };
    const Case cases[] = {
        {10.0f, -1, 1.0f, 0}, {40.0f, -1, 1.0f, 1}, {39.0f, -1, 1.0f, 0}, {500.0f, -1, 1.0f, 2},  // the last level has no end
        {38.0f, 1, 1.0f, 1},  {36.0f, 1, 1.0f, 0},  {41.0f, 0, 1.0f, 1},                          // back to finer only 10 % inside
        {95.0f, 2, 1.0f, 2},  {50.0f, 2, 1.0f, 1},  {10.0f, 2, 1.0f, 0},  // from the coarsest, as far as the distance says
        {60.0f, -1, 2.0f, 0}, {60.0f, -1, 0.5f, 2},                       // the quality's bias
    };
    for (const auto& c : cases) {
        EXPECT_EQ(group.LevelAt(c.distance, c.bias, c.current), c.level)
            << c.distance << " m from level " << c.current << " at bias " << c.bias;
    }
}

TEST_F(CameraTest, DistanceLevelsMeasureToTheObjectsOwnBoxHoweverItIsTurned) {
    // A bus of 3 x 3 x 12 m whose cab draws only within 1 m; turned across the street, its box along the world's
    // axes would take in an eye 1.5 m beside its windows.
    Object& bus = scene.CreateObject("Bus");
    auto& body = bus.AddChild("Body").AddComponent<MeshRenderer>();
    body.mesh = Mesh::Box({3.0f, 3.0f, 12.0f});
    LodGroup& group = bus.AddComponent<LodGroup>();
    group.levels = {{0.0f, {Ref<MeshRenderer>(body)}, 0.0f}, {0.0f, {Ref<MeshRenderer>(body)}, 1.0f}};
    for (const float heading : {0.0f, 45.0f, 90.0f}) {
        const glm::quat turned = glm::angleAxis(glm::radians(heading), glm::vec3(0.0f, 1.0f, 0.0f));
        bus.GetTransform().SetRotation(turned);
        Time::BeginFrame(1.0f / 60.0f);
        EXPECT_EQ(group.LevelSeenFrom(turned * glm::vec3(3.0f, 0.0f, 4.0f), 1.0f, -1), 1) << heading;
        EXPECT_EQ(group.LevelSeenFrom(turned * glm::vec3(1.8f, 0.0f, 4.0f), 1.0f, -1), 0) << heading;
        EXPECT_EQ(group.LevelSeenFrom(turned * glm::vec3(0.0f, 0.0f, -6.5f), 1.0f, -1), 0) << heading;
    }
}

TEST_F(CameraTest, AnObjectInsideAnotherIsDrawnPlainFromOutsideIt) {
    // A passenger (a box of half a metre) in an articulated bus of 18 x 3 x 3 m: from outside, only through glass.
    LodGroup& bus = scene.CreateObject("Bus").AddComponent<LodGroup>();
    const Ref<MeshRenderer> body = Part("Body", {3.0f, 3.0f, 18.0f}, {0.0f, 1.5f, 0.0f});
    bus.levels = {{0.0f, {body}, 0.0f}};
    LodGroup& passenger = scene.CreateObject("Passenger").AddComponent<LodGroup>();
    const Ref<MeshRenderer> figure = Part("Figure", glm::vec3(0.5f), {0.0f, 1.0f, 3.0f});
    passenger.levels = {{0.0f, {figure}, 0.0f}, {0.0f, {figure}, 8.0f}, {0.0f, {figure}, 25.0f}, {0.0f, {figure}, 50.0f}};
    struct Case {
        glm::vec3 eye;
        bool aboard;
        int level;
    };
    const Case cases[] = {
        {{0.0f, 1.5f, 0.0f}, true, 0},   {{0.0f, 1.5f, -6.0f}, true, 1},    // inside the bus, by distance
        {{2.5f, 1.5f, 3.0f}, true, 3},   {{0.0f, 6.0f, -14.0f}, true, 3},   // outside, however near
        {{2.5f, 1.5f, 3.0f}, false, 0},  {{0.0f, 1.5f, -30.0f}, false, 2},  // got off: by distance again
        {{0.0f, 1.5f, -80.0f}, true, 3},
    };
    for (const auto& c : cases) {
        passenger.enclosure = c.aboard ? Ref<LodGroup>(bus) : Ref<LodGroup>();
        passenger.enclosedLevel = 3;
        EXPECT_EQ(passenger.LevelSeenFrom(c.eye, 1.0f, -1), c.level)
            << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << (c.aboard ? " aboard" : "");
    }
    // Turned across the street, the bus's box along the world's axes would take in an eye beside its windows.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    bus.GetTransform().SetRotation(turned);
    body->GetTransform().SetRotation(turned);
    Time::BeginFrame(1.0f / 60.0f);  // the bus's own bounds are worked out once a frame
    passenger.enclosure = bus;
    EXPECT_EQ(passenger.LevelSeenFrom(turned * glm::vec3(2.5f, 0.0f, 0.0f) + glm::vec3(0.0f, 1.5f, 0.0f), 1.0f, -1), 3);
}

TEST_F(CameraTest, WhatRidesInsideIsDrawnOnlyWhereAnOpeningLetsTheEyeSeeIt) {
    // A bus of 3 x 3 x 12 m with a rear window and one pane on its left, each seen into by its outer face, and
    // passengers of half a metre: at the rear window, by the pane and at the front.
    LodGroup& bus = scene.CreateObject("Bus").AddComponent<LodGroup>();
    bus.levels = {{0.0f, {Part("Body", {3.0f, 3.0f, 12.0f}, {0.0f, 1.5f, 0.0f})}, 0.0f}};
    const Opening rear{{{-1.0f, 1.0f, -6.05f}, {1.0f, 2.2f, -5.95f}}, 1u << 4};
    const Opening left{{{-1.55f, 1.0f, -4.0f}, {-1.45f, 2.2f, -2.0f}}, 1u << 0};
    auto passenger = [&](const char* name, const glm::vec3& at) -> LodGroup& {
        LodGroup& group = scene.CreateObject(name).AddComponent<LodGroup>();
        const Ref<MeshRenderer> figure = Part(name, glm::vec3(0.5f), at);
        group.levels = {{0.0f, {figure}, 0.0f}, {0.0f, {figure}, 50.0f}};
        group.enclosure = bus;
        group.enclosedLevel = 1;
        return group;
    };
    LodGroup& atTheBack = passenger("Back", {0.0f, 1.5f, -5.5f});
    LodGroup& byThePane = passenger("Pane", {-1.0f, 1.5f, -3.0f});
    LodGroup& atTheFront = passenger("Front", {0.0f, 1.5f, 4.0f});
    struct Case {
        glm::vec3 eye;
        LodGroup* who;
        int level;
    };
    const Case cases[] = {
        {{0.0f, 1.6f, -20.0f}, &atTheFront, 1},                                            // level with the rear window, down the aisle
        {{0.0f, 8.0f, -14.0f}, &atTheFront, -1}, {{0.0f, 8.0f, -14.0f}, &atTheBack, 1},    // from above: the roof hides the front
        {{-6.0f, 1.8f, -3.0f}, &byThePane, 1},   {{-6.0f, 1.8f, -3.0f}, &atTheFront, -1},  // through the pane, not past it
        {{6.0f, 1.8f, -3.0f}, &byThePane, -1},   {{0.0f, 1.6f, 20.0f}, &atTheFront, -1},   // no glass on that side, nor in front
        {{0.0f, 1.6f, 0.0f}, &atTheFront, 0},                                              // aboard, by distance
    };
    for (const bool glazed : {true, false}) {
        bus.openings = glazed ? std::vector<Opening>{rear, left} : std::vector<Opening>{};
        for (const auto& c : cases) {
            // Without openings a bus is seen into from anywhere.
            const int expected = glazed || c.level >= 0 ? c.level : 1;
            EXPECT_EQ(c.who->LevelSeenFrom(c.eye, 1.0f, -1), expected)
                << c.who->Owner().Name() << " from " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << (glazed ? "" : " unglazed");
        }
    }
}

TEST_F(CameraTest, InAnArticulatedBusEachPartIsSeenIntoByItsOwnPanesAndTheOtherThroughTheJoint) {
    // A front part 10 m long (z 0 to 10) with a windscreen, and a rear part of 8 m that turns at the joint (z 0) with
    // a rear window: the rear has no levels of its own, only its shell. Each is open at the joint to the other.
    LodGroup& front = scene.CreateObject("Front").AddComponent<LodGroup>();
    front.levels = {{0.0f, {Part("Body", {3.0f, 3.0f, 10.0f}, {0.0f, 1.5f, 5.0f})}, 0.0f}};
    LodGroup& rear = scene.CreateObject("Rear").AddComponent<LodGroup>();
    rear.shell = {{-1.5f, 0.0f, -8.0f}, {1.5f, 3.0f, 0.0f}};
    const Opening windscreen{{{-1.0f, 1.0f, 9.95f}, {1.0f, 2.2f, 10.05f}}, 1u << 5};
    const Opening rearWindow{{{-1.0f, 1.0f, -8.05f}, {1.0f, 2.2f, -7.95f}}, 1u << 4};
    const Bounds joint{{-1.5f, 0.0f, -0.3f}, {1.5f, 3.0f, 0.3f}};
    front.openings = {windscreen, {joint, 1u << 4 | Opening::kFromNeighbour}};
    front.neighbour = rear;
    rear.neighbour = front;
    auto passenger = [&](const char* name, const glm::vec3& at, LodGroup& part) -> LodGroup& {
        LodGroup& group = scene.CreateObject(name).AddComponent<LodGroup>();
        const Ref<MeshRenderer> figure = Part(name, glm::vec3(0.5f), at);
        group.levels = {{0.0f, {figure}, 0.0f}, {0.0f, {figure}, 50.0f}};
        group.enclosure = part;
        group.enclosedLevel = 1;
        return group;
    };
    LodGroup& inFront = passenger("InFront", {0.0f, 1.5f, 8.0f}, front);
    LodGroup& atTheBack = passenger("AtTheBack", {0.0f, 1.5f, -7.5f}, rear);
    LodGroup& byTheJoint = passenger("ByTheJoint", {0.0f, 1.5f, -1.0f}, rear);
    struct Case {
        glm::vec3 eye;
        LodGroup* who;
        int glazed, blind;  ///< the level with the rear window, and without it
    };
    const Case cases[] = {
        {{0.0f, 1.6f, -22.0f}, &inFront, 1, -1},  // down the aisle, through the rear window and the joint
        {{0.0f, 1.6f, -22.0f}, &atTheBack, 1, -1},
        {{0.0f, 8.0f, -22.0f}, &atTheBack, 1, -1},    // from the chase camera: the back row through the rear window
        {{0.0f, 8.0f, -22.0f}, &byTheJoint, -1, -1},  // and the roof over the rest
        {{6.0f, 1.8f, -4.0f}, &byTheJoint, -1, -1},   // no pane on that side
        {{0.0f, 1.6f, 22.0f}, &byTheJoint, 1, 1},     // through the windscreen and the joint
        {{0.0f, 1.6f, 22.0f}, &inFront, 1, 1},
        {{0.0f, 1.6f, 5.0f}, &atTheBack, 1, 1},  // from inside the front, through the joint alone
    };
    for (const bool glazed : {true, false}) {
        rear.openings = {{joint, 1u << 5 | Opening::kFromNeighbour}};
        if (glazed) {
            rear.openings.push_back(rearWindow);
        }
        for (const auto& c : cases) {
            EXPECT_EQ(c.who->LevelSeenFrom(c.eye, 1.0f, -1), glazed ? c.glazed : c.blind)
                << c.who->Owner().Name() << " from " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << (glazed ? "" : " blind");
        }
    }
    // Turned at the joint (further than a bus bends, to make it plain), the rear's openings turn with it.
    rear.openings.push_back(rearWindow);
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    rear.GetTransform().SetRotation(turned);
    atTheBack.levels[0].renderers[0]->GetTransform().SetPosition(turned * glm::vec3(0.0f, 1.5f, -7.5f));
    Time::BeginFrame(1.0f / 60.0f);  // own bounds are worked out once a frame
    EXPECT_EQ(atTheBack.LevelSeenFrom(turned * glm::vec3(0.0f, 1.6f, -22.0f), 1.0f, -1), 1) << "behind its window";
    EXPECT_EQ(atTheBack.LevelSeenFrom({0.0f, 1.6f, -22.0f}, 1.0f, -1), -1) << "beside the turned part";
}

TEST_F(CameraTest, AnArticulatedBusSeenFromOffOnePartDrawsTheOtherAtTheLevelOfItsOwnDistance) {
    // A front part of 10 m (z 0 to 10) and a rear of 8 m behind the joint at z 0, each with a near form, one from 7 m
    // and one from 15 m; the bus's one group lists both, the rear's renderers marked as the rear part's, which go
    // apart within 7 m of the whole.
    Object& busRoot = scene.CreateObject("Bus");
    Object& rearPart = busRoot.AddChild("Rear");
    LodGroup& rear = rearPart.AddComponent<LodGroup>();
    rear.shell = {{-1.5f, 0.0f, -8.0f}, {1.5f, 3.0f, 0.0f}};
    auto body = [&](Object& parent, const char* name, float middle, float length) {
        Object& object = parent.AddChild(name);
        object.GetTransform().SetLocalPosition({0.0f, 1.5f, middle});
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Box({3.0f, 3.0f, length});
        return Ref<MeshRenderer>(renderer);
    };
    const Ref<MeshRenderer> frontNear = body(busRoot, "FrontNear", 5.0f, 10.0f), frontFar = body(busRoot, "FrontFar", 5.0f, 10.0f);
    const Ref<MeshRenderer> rearNear = body(rearPart, "RearNear", -4.0f, 8.0f), rearFar = body(rearPart, "RearFar", -4.0f, 8.0f);
    const Ref<MeshRenderer> frontPlain = body(busRoot, "FrontPlain", 5.0f, 10.0f), rearPlain = body(rearPart, "RearPlain", -4.0f, 8.0f);
    for (const Ref<MeshRenderer>& renderer : {rearNear, rearFar, rearPlain}) {
        renderer->lodPart = rear;
    }
    LodGroup& bus = busRoot.AddComponent<LodGroup>();
    bus.levels = {{0.0f, {frontNear, rearNear}, 0.0f}, {0.0f, {frontFar, rearFar}, 7.0f}, {0.0f, {frontPlain, rearPlain}, 15.0f}};
    bus.partsApartWithin = 7.0f;
    bus.Apply();
    struct Case {
        glm::vec3 eye;
        int front, rear;  ///< the levels of the renderers of no part, and of the rear's
    };
    const Case cases[] = {
        {{2.5f, 2.0f, -10.0f}, 1, 0},  // off the rear's tail corner: the front lies 10 m on
        {{2.5f, 2.0f, 12.0f}, 0, 1},   // off the front's nose
        {{4.0f, 2.0f, 0.0f}, 0, 0},    // beside the joint, near both
        {{0.0f, 1.6f, 8.0f}, 0, 0},    // aboard: one level for all, as before
        {{2.5f, 2.0f, -9.0f}, 1, 0},   // off the rear's side
        {{0.0f, 8.0f, -30.0f}, 2, 2},  // from the chase camera
        {{0.0f, 8.0f, -17.0f}, 1, 1},  // the front 17 m off, but the whole over 7 m: both go together
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bus.PartLevelSeenFrom(c.eye, 1.0f, -1, nullptr), c.front)
            << "front from " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
        EXPECT_EQ(bus.PartLevelSeenFrom(c.eye, 1.0f, -1, &rear), c.rear) << "rear from " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
    }
}

TEST_F(CameraTest, SunShadowsStandStillWhileTheCameraMovesAndTurns) {
    Camera& camera = MakeCamera("Eye");
    glm::vec3 towardsSun = Maths::Normalise({-0.4f, 0.8f, -0.45f});
    constexpr int kResolution = 2048;
    const glm::vec3 point{3.3f, 0.0f, 41.7f};  // a shadow edge on the road
    auto texelOf = [&](const SunShadowFit& fit) {
        glm::vec4 clip = fit.worldToClip * glm::vec4(point, 1.0f);
        return (glm::vec2(clip) * 0.5f + 0.5f) * static_cast<float>(kResolution);
    };
    SunShadowFit first = SunShadowFit::For(camera, towardsSun, 80.0f, kResolution);
    glm::vec2 start = texelOf(first);
    struct Pose {
        glm::vec3 position;
        glm::vec3 euler;
    };
    const Pose poses[] = {{{0.013f, 0.0f, 0.0f}, {0, 0, 0}},
                          {{0.4f, 1.7f, 2.21f}, {0, 0, 0}},
                          {{0, 0, 0}, {0, 37.0f, 0}},
                          {{5.5f, 2.0f, -3.1f}, {12, 200, 0}}};
    for (const auto& pose : poses) {
        camera.GetTransform().SetPose(pose.position, Maths::Euler(pose.euler));
        SunShadowFit fit = SunShadowFit::For(camera, towardsSun, 80.0f, kResolution);
        EXPECT_EQ(fit.radius, first.radius) << "the map keeps its size";
        glm::vec2 moved = texelOf(fit);
        glm::vec2 within = moved - glm::floor(moved);
        glm::vec2 before = start - glm::floor(start);
        EXPECT_NEAR(within.x, before.x, 2e-3f) << "the point keeps its place in its texel";
        EXPECT_NEAR(within.y, before.y, 2e-3f);
    }
}

TEST_F(CameraTest, LightsTakeEachOthersPlacesByFadingNeverBySwitching) {
    // A street lit by more lamps than a picture takes, 15 m apart on alternate sides, and a bus's two headlights
    // ahead of a chase camera that follows the bus down the street; then the camera, following nothing, looks round
    // where it stands. Between two frames a small step apart no light's share of its strength jumps where it
    // reaches into the view, and the bus's own lights are always lit in full.
    Camera& camera = MakeCamera("Eye");
    std::vector<Light*> lights;
    auto add = [&](glm::vec3 at) -> Light& {
        Object& lamp = scene.CreateObject("Lamp");
        lamp.GetTransform().SetPosition(at);
        lamp.GetTransform().SetRotation(Maths::Euler({90.0f, 0.0f, 0.0f}));
        Light& light = lamp.AddComponent<Light>();
        light.range = 16.0f;
        lights.push_back(&light);
        return light;
    };
    for (int i = 0; i < 16; ++i)
        add({i % 2 == 0 ? 5.0f : -5.0f, 6.0f, 15.0f * static_cast<float>(i)});
    Light& left = add({-1.0f, 1.0f, 0.0f});
    Light& right = add({1.0f, 1.0f, 0.0f});

    std::vector<float> last(lights.size(), -1.0f);
    std::vector<bool> everLit(lights.size(), false), everLeftOut(lights.size(), false);
    float steepest = 0.0f;
    // What reaches no further than outside one side of the view lights nothing in it, whatever its share.
    auto reaches = [&](size_t i) {
        const glm::vec3 at = lights[i]->GetTransform().Position();
        return std::ranges::all_of(camera.ViewFrustum().planes,
                                   [&](const glm::vec4& p) { return glm::dot(glm::vec3(p), at) + p.w > -16.0f; });
    };
    auto look = [&](glm::vec3 eye, float yaw) {
        camera.GetTransform().SetPose(eye, Maths::Euler({15.0f, yaw, 0.0f}));
        left.GetTransform().SetPosition(eye + glm::vec3(-1.0f, -4.0f, 20.0f));
        right.GetTransform().SetPosition(eye + glm::vec3(1.0f, -4.0f, 20.0f));
        const auto lit = Light::Lighting(camera, camera.ViewFrustum());
        EXPECT_LE(static_cast<int>(lit.size()), Light::kMaxLights);
        std::vector<float> now(lights.size(), 0.0f);
        for (const LightShare& l : lit)
            now[static_cast<size_t>(std::ranges::find(lights, l.light) - lights.begin())] = l.share;
        for (size_t i = 0; i < lights.size(); ++i) {
            const glm::vec3 at = lights[i]->GetTransform().Position();
            if (reaches(i) && last[i] >= 0.0f)
                steepest = std::max(steepest, std::abs(now[i] - last[i]));
            everLit[i] = everLit[i] || now[i] >= 1.0f;
            everLeftOut[i] = everLeftOut[i] || (now[i] == 0.0f && camera.Sees(Bounds{at - glm::vec3(1.0f), at + glm::vec3(1.0f)}));
            last[i] = reaches(i) ? now[i] : -1.0f;
        }
        if (camera.keepInView) {
            EXPECT_EQ(now[lights.size() - 2], 1.0f) << "the bus's left headlight at " << eye.z;
            EXPECT_EQ(now[lights.size() - 1], 1.0f) << "the bus's right headlight at " << eye.z;
        }
    };
    for (float z = -10.0f; z <= 120.0f; z += 0.25f) {
        camera.keepInView = glm::vec3(0.0f, 1.5f, z + 14.0f);
        look({0.0f, 5.0f, z}, 0.0f);
    }
    camera.keepInView.reset();  // a cut: from here it looks ahead of itself
    std::ranges::fill(last, -1.0f);
    for (float yaw = 0.0f; yaw <= 180.0f; yaw += 0.25f)
        look({0.0f, 5.0f, 120.0f}, yaw);
    EXPECT_LT(steepest, 0.1f) << "a light came or went at a step";
    int cameAndWent = 0;
    for (size_t i = 0; i < lights.size(); ++i)
        cameAndWent += everLit[i] && everLeftOut[i] ? 1 : 0;
    EXPECT_GE(cameAndWent, 4) << "the lamps down the street take their turns";
}

TEST(Bounds, MovedBoxesStayAroundTheirCorners) {
    Bounds box{{-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}};
    glm::mat4 turned = glm::mat4_cast(Maths::Euler({0.0f, 90.0f, 0.0f}));
    turned[3] = glm::vec4(10.0f, 0.0f, 0.0f, 1.0f);
    Bounds moved = box.Transformed(turned);
    EXPECT_NEAR(moved.min.x, 7.0f, 1e-4f);
    EXPECT_NEAR(moved.max.x, 13.0f, 1e-4f);
    EXPECT_NEAR(moved.max.z, 1.0f, 1e-4f);
    EXPECT_TRUE(Bounds{}.Transformed(turned).Empty());
}

}  // namespace
}  // namespace Engine
