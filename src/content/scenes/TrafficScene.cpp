#include "content/scenes/TrafficScene.h"

#include <cmath>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "content/vehicles/TrafficCars.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/DynamicTrafficScaling.h"
#include "drive/traffic/ERIAITrafficLight.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "drive/traffic/YieldIntersectionManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "roadnet/ERINetwork.h"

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
    tuning.density = 10;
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

/// Hangs a pole's lamps, unlit until its group shows them.
std::shared_ptr<Flowmere::AITrafficLight> PoleLamps(Engine::Scene& scene, const Engine::Model& lamps, const LightPole& pole) {
    Engine::Object& head = lamps.Instantiate(scene, "TrafficLightLamps");
    head.GetTransform().SetPose(pole.at, glm::quatLookAtLH(glm::normalize(pole.facing), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto light = std::make_shared<Flowmere::AITrafficLight>();
    light->redLamp = head.FindChild("Red");
    light->yellowLamp = head.FindChild("Yellow");
    light->greenLamp = head.FindChild("Green");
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
            cycle.greenTimer = 12;
            cycle.yellowTimer = 3;
            cycle.redtimer = 3;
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
        // In sight is what the player's camera sees: cars appear and leave only out of it, or far away. The camera's
        // view is taken once a frame, since finding the main camera walks the scenes.
        struct View {
            int64_t frame = -1;
            std::optional<Engine::Frustum> frustum;
        };
        controller.isVisible = [view = std::make_shared<View>()](const glm::vec3& point, float radius) {
            if (view->frame != Engine::Time::Frame()) {
                view->frame = Engine::Time::Frame();
                auto camera = Engine::Camera::Main();
                view->frustum = camera ? std::optional<Engine::Frustum>(camera->ViewFrustum()) : std::nullopt;
            }
            if (!view->frustum) {
                return true;
            }
            Engine::Bounds bounds;
            bounds.min = point - glm::vec3(radius);
            bounds.max = point + glm::vec3(radius);
            return view->frustum->Intersects(bounds);
        };
        for (const auto& route : traffic.routes) {
            controller.RegisterRoute(route);
        }
    });
    root.AddComponent<DynamicTrafficScaling>();
    root.SetActive(true);
}

}  // namespace

void RegisterTrafficScene() {
    // What a car blocking the stop shows is registered with the other drive-event markers.
    Engine::Assets::RegisterScene("MainTraffic", BuildTraffic);
}

}  // namespace Taviq::Kelvor::Content
