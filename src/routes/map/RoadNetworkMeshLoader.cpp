#include "routes/map/RoadNetworkMeshLoader.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/Instantiator.h"
#include "roadnet/ERINetwork.h"
#include "routes/map/MapLayers.h"
#include "routes/map/MapZoomScale.h"

namespace Taviq::Kelvor {

void RoadNetworkMeshLoader::Start() {
    auto model = Engine::Model::Load((Engine::Assets::DataFolder() / roadNetworkMeshRef).string());
    if (!model) {
        Engine::Log::Error("Could not async load {}", roadNetworkMeshRef);
        return;
    }
    Engine::Object& plan = model->Instantiate(Owner(), "Plan");
    plan.SetLayerRecursively(MapLayers::kMapUI);
    Engine::Bounds bounds;
    for (auto& renderer : plan.GetComponentsInChildren<Engine::MeshRenderer>()) {
        bounds.Encapsulate(renderer->WorldBounds());
    }
    boundsCentre = bounds.Centre();
    Owner().GetTransform().SetPosition(-bounds.Centre());
}

void RoadNetworkIconLoader::Update() {
    if (!cam) {
        cam = Engine::Camera::Main();
        if (!cam) {
            return;  // the map waits for its camera
        }
        busStopsHandle = Engine::Assets::Load<BusStopDatabase>(std::string(BusStopDatabase::Address));
        loading = true;
    }
    if (loading && busStopsHandle.IsDone()) {
        loading = false;
        if (!busStopsHandle.Succeeded() || busStopMarkerTemplate == nullptr) {
            Engine::Log::Error("The map's icons cannot be made\nBusStopDatabase: {}\nBusStopIcon: {}",
                               busStopsHandle.Succeeded() ? "Succeeded" : "Failed", busStopMarkerTemplate ? "Succeeded" : "Failed");
            SetEnabled(false);
            return;
        }
        try {
            CreateBusStopGroupIcons(ERINetwork::Instance(), busStopsHandle.Result());
        } catch (const std::exception& error) {
            Engine::Log::Error("The map's icons cannot be placed: {}", error.what());
        }
        busStopsHandle.Release();
    }
    ResizeMarkers(cam->orthographicSize);
}

void RoadNetworkIconLoader::ResizeMarkers(float zoom) {
    float t = camMaxZoom > 0.0f ? std::clamp(zoom / camMaxZoom, 0.0f, 1.0f) : 1.0f;
    float scale = minScale + (maxScale - minScale) * t;
    const float raster = MapLayers::CrispPixelsPerUnit(scale, zoom);
    for (auto& icon : busStops) {
        if (icon) {
            icon->GetTransform().SetLocalScale(glm::vec3(scale));
            if (auto canvas = icon->GetComponent<Engine::Canvas>()) {
                canvas->worldPixelsPerUnit = raster;
            }
        }
    }
}

void RoadNetworkIconLoader::CreateBusStopGroupIcons(const ERINetwork& network, const BusStopDatabase& database) {
    const auto& groups = database.GetAllBusStopGroups();
    if (groups.empty()) {
        Engine::Log::Error("No BusStopsGroups to generate!");
        return;
    }
    if (Owner().ChildCount() == 0) {
        Engine::Log::Error("The map's icon loader has no child to put its icons under");
        return;
    }
    Engine::Object& parent = Owner().Child(0);
    markerCenter = glm::min(markerCenter, glm::vec2(1.0f));
    auto roadPoint = [&](const BusStopData& stop, bool nearest) -> std::optional<glm::vec3> {
        auto position = stop.GetRoadPosition(network);
        if (!position) {
            return std::nullopt;
        }
        const ERIRoadData& road = network.roads.at(static_cast<size_t>(position->RoadLaneReference.roadId));
        if (!road.centerSpline) {
            return std::nullopt;
        }
        if (nearest) {
            return road.centerSpline->GetPos(road.centerSpline->ProjectPoint(stop.stopPosition));
        }
        float roadT = position->RoadLaneReference.side == ERIRoadSide::Right ? position->LaneT : 1.0f - position->LaneT;
        return road.centerSpline->GetPos(SplinePosition::FromSplineParameter(road.centerSpline->SegmentCount(), roadT));
    };
    std::vector<PlacedMarker> placed;
    for (const BusStopGroup& group : groups) {
        if (group.busStops.empty()) {
            Engine::Log::Warning("StopList in BusStopGroup ID:{} Name:{} is empty!", group.groupId, group.GroupName());
            continue;
        }
        PlacedMarker grouped{glm::vec3(0.0f), glm::vec3(0.0f), &group};
        int found = 0;
        for (const Guid& id : group.busStops) {
            auto stop = database.TryGetStopData(id);
            if (!stop) {
                Engine::Log::Error("Could not find bus-stop with guid: {}!", id.ToString());
                continue;
            }
            auto point = roadPoint(*stop, group.showSeparateIcons);
            if (!point) {
                Engine::Log::Warning("Could not find road position for bus-stop with guid: {}!", id.ToString());
                continue;
            }
            if (group.showSeparateIcons) {
                placed.push_back({*point, stop->stopPosition, &group});
            } else {
                grouped.point += *point;
                grouped.kerb += stop->stopPosition;
                ++found;
            }
        }
        // A grouped icon stands at the mean of the stops that were found, so that a gap in the catalogue does not
        // pull it off the roads.
        if (!group.showSeparateIcons && found > 0) {
            grouped.point /= static_cast<float>(found);
            grouped.kerb /= static_cast<float>(found);
            placed.push_back(grouped);
        }
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        Engine::Object& icon = CreateMarker(parent, placed[i].point, *placed[i].group);
        StandAside(icon, placed, i);
    }
    parent.SetActive(true);
}

namespace {
constexpr float kAsideGap = 4.0f;  ///< marker units between two markers that stand aside from each other
}  // namespace

void RoadNetworkIconLoader::StandAside(Engine::Object& icon, const std::vector<PlacedMarker>& placed, size_t index) const {
    auto rect = icon.GetComponent<Engine::RectTransform>();
    if (!rect) {
        return;
    }
    // Two stops across the street from each other, or a few steps apart, stand on the centre line within a marker
    // of each other: the one drawn last would hide the other. Such a marker stands aside from the nearest, by half
    // its size in its own units, so that the two stay apart at every zoom; one across the street goes to its kerb.
    const float size = std::max(rect->Size().x, rect->Size().y);
    const PlacedMarker& self = placed[index];
    // In the marker's own plane, where its square lies; the squares of two markers overlap when both parts of the
    // step between them are shorter than a marker.
    const glm::quat toLocal = glm::inverse(icon.GetTransform().Rotation());
    const auto inPlane = [&](glm::vec3 world) {
        const glm::vec3 local = toLocal * world;
        return glm::vec2(local.x, local.y);
    };
    const auto longest = [](glm::vec2 v) { return std::max(std::abs(v.x), std::abs(v.y)); };
    std::optional<glm::vec2> nearest;
    for (const PlacedMarker& other : placed) {
        const glm::vec2 away = inPlane(self.point - other.point);
        if (&other != &self && longest(away) < crowdedWithin && (!nearest || longest(away) < longest(*nearest))) {
            nearest = away;
        }
    }
    if (!nearest) {
        return;
    }
    const glm::vec2 across = longest(*nearest) > 1.0f ? *nearest : inPlane(self.kerb - self.point);
    if (longest(across) < 1e-2f) {
        return;
    }
    // Measured by the larger of its two parts, so that the markers' squares stand apart too, not only their discs.
    const glm::vec2 step = across / longest(across);
    rect->SetPivot(markerCenter - (0.5f + kAsideGap / size) * step);
}

Engine::Object& RoadNetworkIconLoader::CreateMarker(Engine::Object& parent, const glm::vec3& point, const BusStopGroup& group) {
    Taviq::Bindings::IstantiatorProxy instantiator;
    auto pivot = markerCenter;
    Engine::Object* icon = instantiator.Instantiate(*busStopMarkerTemplate, parent, [&](Engine::Object& copy) {
        Taviq::Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(group));
        if (auto rect = copy.GetComponent<Engine::RectTransform>()) {
            rect->SetPivot(pivot);
        }
    });
    if (icon == nullptr) {
        throw std::runtime_error("the icon template made nothing");
    }
    icon->SetLayerRecursively(MapLayers::kMapUI);
    const float* q = MapLayers::kIconRotation;
    icon->GetTransform().SetPose(point - center + glm::vec3(0.0f, MapLayers::kLineHeight + 1.0f, 0.0f), glm::quat(q[3], q[0], q[1], q[2]));
    busStops.emplace_back(*icon);
    return *icon;
}

}  // namespace Taviq::Kelvor
