#include "content/scenes/TrafficScene.h"

#include <cmath>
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
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"

namespace Taviq::Kelvor::Content {

namespace {

namespace Flowmere = Pellacor::Flowmere;

constexpr const char* kTrafficFile = "city/traffic.json";

/// A light's pole as the bake placed it.
struct LightPole {
    int junction = -1;
    glm::vec3 at{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
};

/// What the bake tells the traffic beyond the network: the junctions with lights and their poles.
struct TrafficData {
    std::set<int> lightJunctions;
    std::vector<LightPole> poles;
};

glm::vec3 Vector(const nlohmann::json& json) { return {json.at(0).get<float>(), json.at(1).get<float>(), json.at(2).get<float>()}; }

TrafficData ReadTrafficData() {
    TrafficData data;
    const auto json = nlohmann::json::parse(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kTrafficFile, kTrafficFile));
    for (const auto& id : json.at("lightJunctions")) {
        data.lightJunctions.insert(id.get<int>());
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
    tuning.steerSensitivity = 0.02f;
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

/// The middle of a pole's three lamps, from its foot (the lamps model's origin): where they grow about when seen from
/// afar.
constexpr glm::vec3 kLampsCentre{0.0f, 2.7f, 0.3f};

/// Hangs a pole's lamps, unlit until its group shows them.
std::shared_ptr<Flowmere::AITrafficLight> PoleLamps(Engine::Scene& scene, const Engine::Model& lamps, const LightPole& pole) {
    Engine::Object& foot = scene.CreateObject("TrafficLight");
    foot.GetTransform().SetPose(pole.at, glm::quatLookAtLH(glm::normalize(pole.facing), glm::vec3(0.0f, 1.0f, 0.0f)));
    Engine::Object& centre = foot.AddChild("LampsCentre");
    centre.GetTransform().SetLocalPosition(kLampsCentre);
    centre.AddComponent<Flowmere::TrafficLightGlow>();
    Engine::Object& head = lamps.Instantiate(centre, "TrafficLightLamps");
    head.GetTransform().SetLocalPosition(-kLampsCentre);
    auto light = std::make_shared<Flowmere::AITrafficLight>();
    light->redLamp = head.FindDescendant("Red");
    light->yellowLamp = head.FindDescendant("Yellow");
    light->greenLamp = head.FindDescendant("Green");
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

/// Where speed cameras stand: on the long roads with a limit of 50 km/h or more, the longest first, at least
/// `kCameraSpacing` apart, each watching the middle of its road.
constexpr int kMostSpeedCameras = 8;
constexpr float kCameraSpacing = 250.0f;     ///< m
constexpr float kCameraRoadLength = 140.0f;  ///< m, the shortest road that gets one
constexpr float kWatchedShare = 0.25f;       ///< of the road's parameter on either side of the camera

/// The point halfway along a polyline and the heading there.
std::pair<glm::vec3, glm::vec3> Halfway(const std::vector<glm::vec3>& points, float length) {
    float walked = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float step = glm::distance(points[i], points[i + 1]);
        if (walked + step >= length * 0.5f && step > 1e-4f) {
            const float f = (length * 0.5f - walked) / step;
            return {glm::mix(points[i], points[i + 1], f), glm::normalize(points[i + 1] - points[i])};
        }
        walked += step;
    }
    return {points.front(), glm::vec3(0.0f, 0.0f, 1.0f)};
}

void PlaceSpeedCameras(Engine::Scene& scene, const ERINetwork& network) {
    const auto model = Engine::Model::Load((Engine::Assets::DataFolder() / "city" / "speed_camera.gltf").string());
    std::vector<int32_t> roads;
    for (int32_t id = 0; id < static_cast<int32_t>(network.roads.size()); ++id) {
        const ERIRoadData& road = network.GetRoad(id);
        if (road.centerSpline && road.speedLimitKPH >= 50 && road.CenterSplineLength() >= kCameraRoadLength) {
            roads.push_back(id);
        }
    }
    // Longest first, and the road's number breaks a tie: the same town gets the same cameras on every run.
    std::ranges::sort(roads, [&](int32_t a, int32_t b) {
        const float la = network.GetRoad(a).CenterSplineLength();
        const float lb = network.GetRoad(b).CenterSplineLength();
        return la != lb ? la > lb : a < b;
    });
    std::vector<glm::vec3> placed;
    for (int32_t id : roads) {
        if (static_cast<int>(placed.size()) >= kMostSpeedCameras) {
            break;
        }
        const ERIRoadData& road = network.GetRoad(id);
        const auto [middle, heading] = Halfway(road.centerSpline->Points(), road.CenterSplineLength());
        if (std::ranges::any_of(placed, [&, at = middle](const glm::vec3& other) { return glm::distance(other, at) < kCameraSpacing; })) {
            continue;
        }
        placed.push_back(middle);
        // On the kerb to the right of traffic along the road, facing it.
        const glm::vec3 right = -glm::normalize(glm::cross(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
        Engine::Object& object = scene.CreateObject(fmt::format("SpeedCamera{}", id), false);
        object.GetTransform().SetPose(middle + right * (road.width * 0.5f + 1.0f),
                                      glm::quatLookAtLH(-heading, glm::vec3(0.0f, 1.0f, 0.0f)));
        if (model) {
            model->Instantiate(object, "Look");
        }
        Engine::Object& flash = object.AddChild("Flash");
        flash.GetTransform().SetLocalPosition({0.0f, 2.95f, 0.45f});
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
        // The watched stretch: the middle of the road, found as the speed check finds the bus, by the nearest road.
        const float t = PathfindingHelper::GetClosestRoadIndex(network, middle).roadT;
        object.AddChild("Segment").GetTransform().SetPosition(middle);
        auto& segment = object.FindChild("Segment")->AddComponent<SpeedCameraSegment>([&](SpeedCameraSegment& watched) {
            watched.SetRoadId(id);
            watched.startT = std::max(0.0f, t - kWatchedShare);
            watched.endT = std::min(1.0f, t + kWatchedShare);
        });
        (void)segment;
        object.AddComponent<SpeedCamera>([&](SpeedCamera& camera) { camera.flashEffect = particles; });
        object.SetActive(true);
    }
}

void BuildTraffic(Engine::Scene& scene) {
    TrafficNetwork traffic;
    TrafficData data;
    const ERINetwork* network = nullptr;
    try {
        data = ReadTrafficData();
        network = &ERINetwork::Instance();
        traffic = BuildTrafficNetwork(*network, data.lightJunctions);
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
