#include "content/scenes/TrafficScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "content/vehicles/TrafficCars.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/traffic/AITrafficCarLights.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/DynamicTrafficScaling.h"
#include "drive/traffic/ERIAITrafficLight.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/TrafficCameraView.h"
#include "drive/traffic/TrafficLightGlow.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "drive/traffic/YieldIntersectionManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "routes/BusStopData.h"

namespace Taviq::Kelvor::Content {

namespace {

namespace Flowmere = Pellacor::Flowmere;

constexpr const char* kTrafficFile = "city/traffic.json";
constexpr const char* kStopFile = "city/stops.json";

/// A light's pole as the bake placed it.
struct LightPole {
    int junction = -1;
    glm::vec3 at{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
};

/// What the bake tells the traffic beyond the network: the junctions with lights and their poles, and those with
/// zebra crossings, behind which cars wait.
struct TrafficData {
    std::set<int> lightJunctions;
    std::set<int> crossingJunctions;
    std::vector<LightPole> poles;
};

glm::vec3 Vector(const nlohmann::json& json) { return {json.at(0).get<float>(), json.at(1).get<float>(), json.at(2).get<float>()}; }

TrafficData ReadTrafficData() {
    TrafficData data;
    const auto json = nlohmann::json::parse(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kTrafficFile, kTrafficFile));
    for (const auto& id : json.at("lightJunctions")) {
        data.lightJunctions.insert(id.get<int>());
    }
    if (auto crossings = json.find("crossingJunctions"); crossings != json.end()) {
        for (const auto& id : *crossings) {
            data.crossingJunctions.insert(id.get<int>());
        }
    }
    for (const auto& pole : json.at("lights")) {
        data.poles.push_back({pole.at("junction").get<int>(), Vector(pole.at("at")), Vector(pole.at("facing"))});
    }
    return data;
}

/// The starting tuning of the drive's traffic.
Flowmere::AITrafficSettings TrafficTuning() {
    Flowmere::AITrafficSettings tuning;
    tuning.speedMultiplier = 1;
    // A car parked by an incident stands on the road and the land beside it, which are driven on.
    if (int layer = Engine::Physics::LayerFromName("RoadNetwork"); layer >= 0) {
        tuning.layerMaskCarStaticSpawn = 1u << static_cast<uint32_t>(layer);
    }
    tuning.carsInPool = 20;
    // Eight cars round the bus: with every car now placed where it stays, ten took the drive's frame over its
    // triangle budget.
    tuning.density = 8;
    tuning.spawnRate = 1;
    tuning.minSpawnZone = 50;
    tuning.actizeZone = 130;
    tuning.spawnZone = 200;
    tuning.complexProcessingDistance = 50;
    tuning.simpleProcessingDistance = 60;
    tuning.stopThreshold = 4;
    tuning.creepSpeed = 1;
    tuning.steerSensitivity = 0.0385f;
    tuning.maxSteerAngle = 37;
    tuning.unmovingDespawnTime = 60;
    tuning.invisibleDespawnTime = 30;
    tuning.maxBoxcastsPerPhysicsFrame = 60;
    return tuning;
}

/// The slot whose drivers see a pole facing that way: the road it looks down.
int SlotFacing(const ERIConnectorData& connector, const glm::vec3& facing) {
    int best = -1;
    float bestDot = -2;
    for (int slot = 0; slot < connector.RoadCount(); ++slot) {
        const float angle = connector.roadAnglesFromXAxisCCW[static_cast<size_t>(slot)];
        const float dot = glm::dot(glm::vec3(std::cos(angle), 0.0f, std::sin(angle)), glm::normalize(facing));
        if (dot > bestDot) {
            bestDot = dot;
            best = slot;
        }
    }
    return best;
}

/// Hangs a pole's lamps, unlit until its group shows them. Each lamp's halo grows about its own middle when seen from
/// afar; the lit lens keeps the size of the lens it lights.
std::shared_ptr<Flowmere::AITrafficLight> PoleLamps(Engine::Scene& scene, const Engine::Model& lamps, const LightPole& pole) {
    Engine::Object& foot = scene.CreateObject("TrafficLight");
    foot.GetTransform().SetPose(pole.at, glm::quatLookAtLH(glm::normalize(pole.facing), glm::vec3(0.0f, 1.0f, 0.0f)));
    Engine::Object& head = lamps.Instantiate(foot, "TrafficLightLamps");
    auto light = std::make_shared<Flowmere::AITrafficLight>();
    light->redLamp = head.FindDescendant("Red");
    light->yellowLamp = head.FindDescendant("Yellow");
    light->greenLamp = head.FindDescendant("Green");
    for (const auto& lamp : {light->redLamp, light->yellowLamp, light->greenLamp}) {
        if (Engine::Ref<Engine::Object> halo = lamp ? lamp->FindDescendant("Halo") : Engine::Ref<Engine::Object>()) {
            halo->AddComponent<Flowmere::TrafficLightGlow>();
        }
    }
    return light;
}

void BuildLights(Engine::Scene& scene, const ERINetwork& network, const TrafficNetwork& traffic, const std::vector<LightPole>& poles,
                 std::vector<TrafficLightIntersectionEntry>& entries) {
    const auto lamps = Engine::Model::Load((Engine::Assets::DataFolder() / "city" / "traffic_light_lamps.gltf").string());
    for (const TrafficLightJunction& junction : traffic.lightJunctions) {
        Engine::Object& object = scene.CreateObject(fmt::format("TrafficLights{}", junction.connectorId), false);
        auto& manager = object.AddComponent<Flowmere::AITrafficLightManager>();
        TrafficLightIntersectionEntry entry;
        entry.connectorId = junction.connectorId;
        entry.lightManager = manager;
        for (size_t group = 0; group < junction.groups.size(); ++group) {
            Flowmere::AITrafficLightCycle cycle;
            // Each approach has its turn: a crossing of four cycles in 56 s, so nobody waits much above 40 s.
            cycle.greenTimer = 9;
            cycle.yellowTimer = 3;
            cycle.redtimer = 2;
            auto light = std::make_shared<Flowmere::AITrafficLight>();
            light->waypointRoutes = junction.groupRoutes[group];
            cycle.trafficLights.push_back(light);
            manager.trafficLightCycles.push_back(std::move(cycle));
            entry.cycles.push_back({junction.groups[group]});
        }
        const ERIConnectorData& connector = network.GetConnector(junction.connectorId);
        for (const LightPole& pole : poles) {
            const int slot = pole.junction == junction.connectorId && lamps ? SlotFacing(connector, pole.facing) : -1;
            const int group = slot >= 0 ? junction.slotGroups[static_cast<size_t>(slot)] : -1;
            if (group >= 0) {
                manager.trafficLightCycles[static_cast<size_t>(group)].trafficLights.push_back(PoleLamps(scene, *lamps, pole));
            }
        }
        object.AddComponent<ERIAITrafficLight>([&](ERIAITrafficLight& light) {
            light.connectorId = junction.connectorId;
            light.trafficLightManager = manager;
            light.connectionLightGroups = junction.slotGroups;
        });
        entries.push_back(std::move(entry));
        object.SetActive(true);
    }
}

/// Where speed cameras stand: on the town's 30 km/h streets, where a driver in a hurry goes far too fast, at a
/// straight stretch well away from the stops and the junctions (where everybody is slow anyway), at least
/// `kCameraSpacing` apart, each watching the stretch round it.
constexpr int kMostSpeedCameras = 8;
constexpr int kCameraStreetLimit = 30;        ///< km/h: the streets that get cameras
constexpr float kCameraSpacing = 150.0f;      ///< m
constexpr float kCameraFromStop = 60.0f;      ///< m, at least, to the nearest stop
constexpr float kCameraFromJunction = 30.0f;  ///< m, at least, along the road to either end
constexpr float kCameraStraight = 25.0f;      ///< m on either side that must run straight
constexpr float kCameraWatches = 30.0f;       ///< m of road watched on either side of the camera

/// A point of a road's centre line, and its heading.
struct RoadPoint {
    glm::vec3 at{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
};

/// The point `distance` metres along a polyline, clamped to its ends.
RoadPoint AlongLine(const std::vector<glm::vec3>& points, float distance) {
    float walked = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float step = glm::distance(points[i], points[i + 1]);
        if (step > 1e-4f && walked + step >= distance) {
            const float f = std::clamp((distance - walked) / step, 0.0f, 1.0f);
            return {glm::mix(points[i], points[i + 1], f), glm::normalize(points[i + 1] - points[i])};
        }
        walked += step;
    }
    return {points.back(), glm::vec3(0.0f, 0.0f, 1.0f)};
}

/// The best place for a camera on a road: the straight point farthest from every stop, or none.
std::optional<float> CameraSpot(const ERIRoadData& road, const std::vector<glm::vec3>& stops) {
    const auto& points = road.centerSpline->Points();
    const float length = road.CenterSplineLength();
    std::optional<float> best;
    float bestGap = kCameraFromStop;
    for (float d = kCameraFromJunction; d <= length - kCameraFromJunction; d += 5.0f) {
        const RoadPoint here = AlongLine(points, d);
        const RoadPoint before = AlongLine(points, std::max(0.0f, d - kCameraStraight));
        const RoadPoint after = AlongLine(points, std::min(length, d + kCameraStraight));
        if (glm::dot(before.heading, after.heading) < std::cos(glm::radians(8.0f))) {
            continue;
        }
        float gap = std::numeric_limits<float>::max();
        for (const glm::vec3& stop : stops) {
            gap = std::min(gap, glm::distance(glm::vec2(stop.x, stop.z), glm::vec2(here.at.x, here.at.z)));
        }
        if (gap >= bestGap) {
            bestGap = gap;
            best = d;
        }
    }
    return best;
}

std::vector<glm::vec3> StopPositions() {
    std::vector<glm::vec3> positions;
    try {
        const auto stops =
            BusStopDatabase::FromJson(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kStopFile, kStopFile), kStopFile);
        for (const BusStopData& stop : stops.GetAllBusStops()) {
            positions.push_back(stop.Position());
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The speed cameras do not know where the stops are: {}", error.what());
    }
    return positions;
}

void PlaceSpeedCamera(Engine::Scene& scene, const Engine::Model* model, const ERINetwork& network, int32_t id, float distance) {
    const ERIRoadData& road = network.GetRoad(id);
    const float length = road.CenterSplineLength();
    const auto [at, heading] = AlongLine(road.centerSpline->Points(), distance);
    // On the kerb to the right of traffic along the road, facing it.
    const glm::vec3 right = -glm::normalize(glm::cross(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
    Engine::Object& object = scene.CreateObject(fmt::format("SpeedCamera{}", id), false);
    object.GetTransform().SetPose(at + right * (road.width * 0.5f + 1.0f), glm::quatLookAtLH(-heading, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (model != nullptr) {
        model->Instantiate(object, "Look");
    }
    Engine::Object& flash = object.AddChild("Flash");
    flash.GetTransform().SetLocalPosition({0.11f, 2.97f, 0.45f});  // just before the model's window for the flash
    auto& particles = flash.AddComponent<Engine::ParticleSystem>([](Engine::ParticleSystem& p) {
        p.emitting = false;
        p.lifetime = 0.18f;
        p.speed = 0.0f;
        p.spread = 0.0f;
        p.startSize = 1.6f;
        p.endSize = 2.4f;
        p.startColour = {1.0f, 1.0f, 0.96f, 1.0f};
        p.endColour = {1.0f, 1.0f, 1.0f, 0.0f};
    });
    // The watched stretch, in the road's parameter, which runs with the distance along its centre line.
    Engine::Object& watched = object.AddChild("Segment");
    watched.GetTransform().SetPosition(at);
    watched.AddComponent<SpeedCameraSegment>([&](SpeedCameraSegment& segment) {
        segment.SetRoadId(id);
        segment.startT = std::max(0.0f, (distance - kCameraWatches) / length);
        segment.endT = std::min(1.0f, (distance + kCameraWatches) / length);
    });
    object.AddComponent<SpeedCamera>([&](SpeedCamera& camera) { camera.flashEffect = particles; });
    object.SetActive(true);
}

void PlaceSpeedCameras(Engine::Scene& scene, const ERINetwork& network) {
    const auto model = Engine::Model::Load((Engine::Assets::DataFolder() / "city" / "speed_camera.gltf").string());
    const std::vector<glm::vec3> stops = StopPositions();
    struct Spot {
        int32_t road;
        float distance;
    };
    std::vector<Spot> spots;
    for (int32_t id = 0; id < static_cast<int32_t>(network.roads.size()); ++id) {
        const ERIRoadData& road = network.GetRoad(id);
        if (road.centerSpline && road.speedLimitKPH == kCameraStreetLimit && road.centerSpline->Points().size() >= 2) {
            if (auto distance = CameraSpot(road, stops)) {
                spots.push_back({id, *distance});
            }
        }
    }
    // Longest streets first, and the road's number breaks a tie: the same town gets the same cameras on every run.
    std::ranges::sort(spots, [&](const Spot& a, const Spot& b) {
        const float la = network.GetRoad(a.road).CenterSplineLength();
        const float lb = network.GetRoad(b.road).CenterSplineLength();
        return la != lb ? la > lb : a.road < b.road;
    });
    std::vector<glm::vec3> placed;
    for (const Spot& spot : spots) {
        if (static_cast<int>(placed.size()) >= kMostSpeedCameras) {
            break;
        }
        const glm::vec3 at = AlongLine(network.GetRoad(spot.road).centerSpline->Points(), spot.distance).at;
        if (std::ranges::any_of(placed, [&](const glm::vec3& other) { return glm::distance(other, at) < kCameraSpacing; })) {
            continue;
        }
        placed.push_back(at);
        PlaceSpeedCamera(scene, model ? &*model : nullptr, network, spot.road, spot.distance);
    }
}

void BuildTraffic(Engine::Scene& scene) {
    TrafficNetwork traffic;
    TrafficData data;
    const ERINetwork* network = nullptr;
    try {
        data = ReadTrafficData();
        network = &ERINetwork::Instance();
        traffic = BuildTrafficNetwork(*network, data.lightJunctions, {}, data.crossingJunctions);
    } catch (const std::exception& error) {
        Engine::Log::Error("The drive has no traffic: {}: {}", kTrafficFile, error.what());
        return;
    }
    Engine::Object& root = scene.CreateObject("AITraffic", false);
    root.AddComponent<ERITrafficMapper>().SetData(traffic.entries, traffic.connectorEntries);
    std::vector<TrafficLightIntersectionEntry> lights;
    BuildLights(scene, *network, traffic, data.poles, lights);
    root.AddComponent<YieldIntersectionManager>([&](YieldIntersectionManager& yield) {
        yield.yieldIntersections = traffic.yieldIntersections;
        yield.trafficLightIntersections = std::move(lights);
    });
    root.AddComponent<Flowmere::AITrafficController>([&](Flowmere::AITrafficController& controller) {
        controller.settings = TrafficTuning();
        controller.trafficTemplates = TrafficCarTemplates();
        // In sight is what the player's camera sees: cars appear and leave only out of it, or far away.
        controller.isVisible = [](const glm::vec3& point, float radius) {
            const auto& camera = Flowmere::MainCameraThisFrame();
            if (!camera) {
                return true;
            }
            Engine::Bounds bounds;
            bounds.min = point - glm::vec3(radius);
            bounds.max = point + glm::vec3(radius);
            return camera->frustum.Intersects(bounds);
        };
        for (const auto& route : traffic.routes) {
            controller.RegisterRoute(route);
        }
        // A priority road's areas are named by no point, yet the yield rules count who is in them.
        for (const auto& junction : traffic.yieldIntersections) {
            for (const auto& road : junction.roads) {
                for (const auto& trigger : road.yieldTriggers) {
                    controller.RegisterYieldTrigger(trigger);
                }
            }
        }
    });
    root.AddComponent<DynamicTrafficScaling>();
    root.SetActive(true);
    PlaceSpeedCameras(scene, *network);
}

}  // namespace

void RegisterTrafficScene() {
    // What a car blocking the stop shows is registered with the other drive-event markers.
    Engine::Assets::RegisterScene("MainTraffic", BuildTraffic);
}

}  // namespace Taviq::Kelvor::Content
