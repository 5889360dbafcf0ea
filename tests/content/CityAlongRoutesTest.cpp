// A camera driven along every route, where the chase camera rides, with the city streaming round it as in a drive:
// what the city costs a frame at Medium (the streamed cells, the ground, the sea and the hills, over all passes)
// leaves a third of the frame's 70,000 triangles to the bus, the cars and the people. KELVOR_ROUTE_STEP sets the
// metres between two views (100 by default); the heaviest views and the processor time of the frames in which a cell
// came in are printed, since tests assert counts and not times. Every view also ends in the town, the hills or the
// water; KELVOR_VIEW_PICTURES names a folder for the pictures of those that do not, the places looked at marked red.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include <fmt/format.h>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "HiddenDevice.h"
#include "app/loading/LoadingAwareCamera.h"
#include "content/PhysicsLayers.h"
#include "content/people/CharacterTemplates.h"
#include "content/scenes/CityScene.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "roadnet/CellStreamingManager.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/Environment.h"
#include "roadnet/PathfindingHelper.h"

namespace {

using namespace Taviq::Kelvor;

constexpr int kCityBudget = 70000 * 2 / 3;  ///< triangles: the Medium frame less a third

/// The processor time of this thread, ms: on a machine shared with other work, what the frame itself cost.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

nlohmann::json ReadJson(const std::filesystem::path& path) { return nlohmann::json::parse(std::ifstream(path)); }

/// Where a route's bus drives, from its first stop to its last, as points along the lanes of its shortest paths.
std::vector<glm::vec3> RouteLine(const ERINetwork& network, const nlohmann::json& route, const std::map<std::string, RoadPosition>& stops) {
    std::vector<glm::vec3> line;
    const auto& guids = route["stops"];
    for (size_t i = 0; i + 1 < guids.size(); ++i) {
        RoadPositionProviderPassthrough from(stops.at(guids[i]));
        RoadPositionProviderPassthrough to(stops.at(guids[i + 1]));
        const IRoadPositionProvider* ends[] = {&to};
        auto path = PathfindingHelper::FindShortestPath(network, from, ends);
        EXPECT_TRUE(path) << route["debugName"] << ": no way from stop " << i;
        if (!path)
            continue;
        for (const auto& segment : path->Segments())
            for (const glm::vec3& p : segment.Spline()->ControlPoints())
                line.push_back(p);
    }
    return line;
}

/// Points every `step` metres along a line, with the way it runs there.
std::vector<std::pair<glm::vec3, glm::vec3>> Resample(const std::vector<glm::vec3>& line, float step) {
    std::vector<std::pair<glm::vec3, glm::vec3>> out;
    float next = 0.0f;  // m from the start of the piece at hand to the next point
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec3 d = line[i + 1] - line[i];
        const float length = glm::length(d);
        for (; next < length; next += step)
            out.emplace_back(line[i] + d * (next / length), d / length);
        next -= length;
    }
    return out;
}

/// Whether a frame's group is the city's: the cells' own meshes and what stands in them, the ground, the sea and the
/// hills, but not the cells' people, who come out of the third left to the bus, the cars and the people.
bool IsTheCitys(const Engine::GroupCost& group) {
    const bool inTheCity = group.scene.find("/Cells/") != std::string::npos || group.scene == "City";
    return inTheCity && group.root != "Sitter" && group.root != "Stander";
}

/// The city scene streaming round a camera set as the drive's chase camera is, and a walk along every route.
class CityAlongTheRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        data = std::filesystem::path(KELVOR_DATA_DIR);
        ASSERT_TRUE(std::filesystem::exists(data / "city" / "routes.json")) << "bake the data first";
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        Engine::Assets::SetDataFolder(data);
        Content::RegisterPhysicsLayers();
        Content::RegisterCityScenes();
        // The cells' people stand at their spots as in a drive; they are not the city's share of the frame.
        Content::RegisterCharacterTemplates();
        std::string error;
        device = OpenHiddenDevice(error);
        ASSERT_TRUE(device) << error;

        // Medium as it is, but for a small shadow map: the counts do not depend on its size, the time does.
        auto levels = Engine::Quality::Levels();
        const int medium = Engine::Quality::FindLevel("Medium");
        ASSERT_GE(medium, 0);
        levels[static_cast<size_t>(medium)].shadowResolution = 256;
        Engine::Quality::SetLevels(levels);
        Engine::Quality::SetLevel(medium);

        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        auto city = Engine::Assets::LoadScene("City");
        for (int i = 0; i < 10 && !city.IsDone(); ++i)
            world->Tick(1.0f / 60.0f);
        ASSERT_TRUE(city.Succeeded());
        // The city's own camera, set as the drive's chase camera is, and let render as after the game's first loading.
        LoadingAwareCamera::SetCameraLoadingState(true);
        camera = world->FindComponent<Engine::Camera>();
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->Enabled());
        camera->fieldOfView = 46.0f;
        camera->nearClip = 0.1f;
        camera->farClip = 6000.0f;
        camera->drawReach = 1500.0f;
        streaming = world->FindComponents<CellStreamingManager>();
        ASSERT_EQ(streaming.size(), 2u) << "the full cells and the distant ring";

        renderer = std::make_unique<Engine::Renderer>(*world, nullptr);
        renderer->SetScreenSize({320, 180});  // the game's 16:9: what is in view is what counts

        network = ERISerialization::LoadNetwork(data / "eri_network.json");
        const nlohmann::json stopList = ReadJson(data / "city" / "stops.json");
        routes = ReadJson(data / "city" / "routes.json");
        for (const auto& stop : stopList["stops"])
            stops[stop["guid"]] =
                RoadPosition({stop["roadId"], static_cast<ERIRoadSide>(stop["side"].get<int>()), stop["laneIndex"]}, stop["laneT"]);
    }

    void TearDown() override {
        // The city comes in whole, its people included, with nothing missing on the way.
        EXPECT_EQ(Engine::Log::ErrorCount(), 0);
        renderer.reset();
        loader.reset();
        world.reset();
        device.reset();
        Engine::ResetGlobals();
    }

    /// Looks every `step` m along every route as the chase camera rides behind a 12 m bus there, once for each place
    /// and heading that routes share, with the city streamed in round it; `look` gets the route's name, the place,
    /// the way the road runs and the eye, after the view's frame is drawn.
    void Walk(float step, const std::function<void(const std::string&, glm::vec3, glm::vec3, glm::vec3)>& look) {
        std::set<std::tuple<int, int, int>> seen;  // routes share streets: each place and heading is looked at once
        for (const auto& route : routes["routes"]) {
            const auto line = RouteLine(network, route, stops);
            bool arrived = false;  // the first view of a route jumps there, and the whole city round it comes in
            for (const auto& [at, along] : Resample(line, step)) {
                const int heading = static_cast<int>(std::lround(std::atan2(along.x, along.z) / (glm::pi<float>() / 4.0f))) & 7;
                if (!seen.emplace(static_cast<int>(at.x / 20.0f), static_cast<int>(at.z / 20.0f), heading).second)
                    continue;
                // 18.5 m from the point on the roof over the bus's middle that it looks at, 12 degrees down.
                const glm::vec3 target = at + glm::vec3(0.0f, 3.0f, 0.0f);
                const glm::vec3 eye = target - along * 18.1f + glm::vec3(0.0f, 3.85f, 0.0f);
                camera->GetTransform().SetPose(eye, Engine::Maths::LookRotation(target - eye));
                // Streaming settles with the camera off, so that only the frame measured is drawn.
                CellStreamingManager::SetOverridePos(eye);
                camera->SetEnabled(false);
                // Cells load on worker threads: on a busy machine they take longer than 120 frames, so past those the
                // frames wait for them (a minute at most) rather than measure a view whose city is still coming in.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                for (int frame = 0; frame < 120 || std::chrono::steady_clock::now() < deadline; ++frame) {
                    if (frame >= 120)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    int64_t loadsBefore = streaming[0]->lastLoadDone + streaming[1]->lastLoadDone;
                    const double start = ThreadMs();
                    world->Tick(1.0f / 60.0f);
                    const double ms = ThreadMs() - start;
                    if (arrived)
                        (streaming[0]->lastLoadDone + streaming[1]->lastLoadDone != loadsBefore ? loadMs : otherMs).push_back(ms);
                    if (std::ranges::all_of(streaming, [](const auto& s) { return s->loadsPending == 0; }))
                        break;
                }
                arrived = true;
                CellStreamingManager::SetOverridePos(std::nullopt);
                camera->SetEnabled(true);
                world->Tick(1.0f / 60.0f);
                look(route["debugName"].get<std::string>(), at, along, eye);
            }
        }
    }

    std::filesystem::path data;
    std::unique_ptr<Engine::RenderDevice> device;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::Ref<Engine::Camera> camera;
    std::vector<Engine::Ref<CellStreamingManager>> streaming;
    std::unique_ptr<Engine::Renderer> renderer;
    ERINetwork network;
    std::map<std::string, RoadPosition> stops;
    nlohmann::json routes;
    std::vector<double> loadMs;   // the processor time of the frames in which a cell came in
    std::vector<double> otherMs;  // and of the others, for comparison
};

TEST_F(CityAlongTheRoutes, LeavesAThirdOfTheMediumFrameToTheBusTheCarsAndThePeople) {
    const float step = std::getenv("KELVOR_ROUTE_STEP") ? std::max(5.0f, std::strtof(std::getenv("KELVOR_ROUTE_STEP"), nullptr)) : 100.0f;
    renderer->countByGroup = true;
    struct View {
        int triangles = 0;
        int drawCalls = 0;
        std::string where;
        std::string route;
    };
    std::vector<View> views;
    int people = 0;  // triangles of the cells' people, over all views, kept out of the city's share
    Walk(step, [&](const std::string& route, glm::vec3 at, glm::vec3, glm::vec3) {
        View view{0, 0, fmt::format("{} at ({:.0f}, {:.0f})", route, at.x, at.z), route};
        for (const Engine::GroupCost& group : renderer->LastFrame().byGroup) {
            if (IsTheCitys(group)) {
                view.triangles += group.triangles;
                view.drawCalls += group.drawCalls;
            } else if (group.scene.find("/Cells/") != std::string::npos) {
                people += group.triangles;
            }
        }
        EXPECT_LE(view.triangles, kCityBudget) << view.where;
        views.push_back(view);
    });
    ASSERT_GT(views.size(), 100u) << "every route gives views";
    EXPECT_GT(people, 0) << "the cells' people stand in the views, and are told apart from the city";
    std::ranges::sort(views, std::greater{}, &View::triangles);
    // The heaviest view of each route, so that a change to the bake shows where it costs.
    std::set<std::string> listed;
    std::printf("the heaviest view of each route:");
    for (const View& view : views)
        if (listed.insert(view.route).second)
            std::printf(" %s %d (%d calls);", view.where.c_str(), view.triangles, view.drawCalls);
    std::printf("\n");
    EXPECT_GT(views[views.size() / 2].triangles, 10000) << "the streamed cells are in the views";
    std::printf("%zu views every %.0f m; median %d triangles; the most:", views.size(), step, views[views.size() / 2].triangles);
    for (size_t i = 0; i < 3; ++i)
        std::printf(" %d (%d calls, %s)", views[i].triangles, views[i].drawCalls, views[i].where.c_str());
    std::ranges::sort(loadMs);
    std::ranges::sort(otherMs);
    if (!loadMs.empty() && !otherMs.empty()) {
        // What a cell adds to the frame it comes in: the frame's processor time less that of a frame without one.
        const double base = otherMs[otherMs.size() / 2];
        std::printf(
            "; a frame without a cell coming in takes %.1f ms, one with a cell %.1f ms more at the median, %.1f ms at the "
            "99th percentile and %.1f ms at most, %td of %zu over 4 ms more\n",
            base, loadMs[loadMs.size() / 2] - base, loadMs[loadMs.size() * 99 / 100] - base, loadMs.back() - base,
            std::ranges::count_if(loadMs, [&](double ms) { return ms - base > 4.0; }), loadMs.size());
    }
}

// Every view along the routes ends in the town, the hills or the water, never in void, in the afternoon and in the
// evening: a degree over the level of the eye, across the chase camera's view, what the frame shows differs from
// what the sky alone shows there. Where the haze took all of the far land, or nothing stood there, the two would be
// alike.
TEST_F(CityAlongTheRoutes, EveryViewEndsInTheTownTheHillsOrTheWater) {
    constexpr float kStep = 300.0f;     ///< m between two views
    constexpr float kOverLevel = 1.0f;  ///< degrees over the level of the eye
    constexpr float kApart = 0.02f;     ///< the least difference from the sky alone, in any channel, of what ends a view
    const Engine::Ref<Environment> environment = world->FindComponent<Environment>();
    ASSERT_TRUE(environment);
    for (const int preset : {1, 2}) {
        environment->SetTimeOfDayWithIndex(preset);
        int views = 0;
        float closest = 1.0f;  // the smallest difference seen, printed for tuning the look
        Walk(kStep, [&](const std::string& route, glm::vec3 at, glm::vec3 along, glm::vec3 eye) {
            const Engine::Image view = renderer->Capture();
            camera->cullingMask = 0;  // the sky alone, from the same eye
            world->Tick(1.0f / 60.0f);
            const Engine::Image sky = renderer->Capture();
            camera->cullingMask = 0xFFFFFFFFu;
            ++views;
            const glm::vec3 flat = glm::normalize(glm::vec3(along.x, 0.0f, along.z));
            Engine::Image marked = view;
            bool open = false;
            for (float degrees = -30.0f; degrees <= 30.0f; degrees += 5.0f) {
                const float turn = glm::radians(degrees);
                const glm::vec3 way(flat.x * std::cos(turn) + flat.z * std::sin(turn), 0.0f,
                                    flat.z * std::cos(turn) - flat.x * std::sin(turn));
                const glm::vec3 seen =
                    camera->WorldToViewportPoint(eye + way * 1000.0f + glm::vec3(0.0f, 1000.0f * std::tan(glm::radians(kOverLevel)), 0.0f));
                const int x = std::clamp(static_cast<int>(seen.x * static_cast<float>(view.width)), 0, view.width - 1);
                const int y = std::clamp(static_cast<int>((1.0f - seen.y) * static_cast<float>(view.height)), 0, view.height - 1);
                const glm::vec4 a = view.Pixel(x, y), b = sky.Pixel(x, y);
                const float apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                closest = std::min(closest, apart);
                EXPECT_GT(apart, kApart) << "preset " << preset << ", " << route << " at (" << at.x << ", " << at.z << "), " << degrees
                                         << " degrees off the road: the view ends in the sky";
                if (apart <= kApart) {
                    open = true;
                    marked.SetPixel(x, y, {1.0f, 0.0f, 0.0f, 1.0f});
                }
            }
            if (const char* folder = std::getenv("KELVOR_VIEW_PICTURES"); folder != nullptr && open) {
                EXPECT_TRUE(marked.SavePng(fmt::format("{}/{}-{}-{:.0f}-{:.0f}.png", folder, preset, route, at.x, at.z)));
            }
        });
        ASSERT_GT(views, 50) << "every route gives views";
        std::printf("%s: %d views every %.0f m; the end of a view differs from the sky alone by %.3f at the least\n",
                    preset == 1 ? "afternoon" : "evening", views, kStep, closest);
    }
}

}  // namespace
