#include "content/scenes/BusStops.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "career/tutorial/TutorialManager.h"
#include "career/tutorial/TutorialSpawn.h"
#include "content/people/CharacterTemplates.h"
#include "drive/passengers/DecorativePedestrian.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "roadnet/ERINetwork.h"
#include "routes/BusStop.h"
#include "routes/BusStopData.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor::Content {

namespace {

constexpr const char* kStopFile = "city/stops.json";
constexpr const char* kRouteFile = "catalogues/BusRouteDatabase.json";
constexpr float kSeaBed = -3.5f;  ///< m, the top of the harbour's and the sea's bed, under the water at -1.4

/// The stopping area and the pavement, in the stop's frame (x right, z along the lane).
struct StopLook {
    /// m; long enough for an articulated bus, and narrow enough to keep clear of the stop across the road
    glm::vec3 triggerSize{3.0f, 4.0f, 24.0f};
    float triggerToKerb = 0.5f;  ///< m the stopping area's middle lies from the lane's towards the kerb
    // Where passengers wait: on the pavement beside the shelter and under its roof, back from the kerb's edge, over
    // which a bus pulled in close overhangs a few tenths of a metre, its front corner more as it swings in; and short
    // of the bench and of the pavement's back, a hedge or a garden where the street has one.
    float pavementDepth = 0.8f;              ///< m, across the pavement where passengers' middles stand
    float pavementLength = 6.0f;             ///< m, along the kerb
    float pavementSetBack = 1.2f;            ///< m from the kerb's edge to the nearest passenger's middle
    glm::ivec2 passengersToSpawn{1, 5};      ///< how many wait at a stop: 1 to 4
    glm::ivec2 busyPassengersToSpawn{4, 9};  ///< at a busy one: 4 to 8
    float busyChance = 0.3f;                 ///< share of stops that are busy, chosen by the stop's place
    float personalSpace = 0.8f;              ///< m between two waiting passengers' middles, at the least
    // The shelter's bench, as the city bake builds it: its seat runs along the kerb, 1.1 m beyond the stop's kerb
    // point and 0.62 m above the carriageway.
    float benchOut = 1.15f;      ///< m from the kerb point to a sitter's hip point, away from the road
    float hipHeight = 0.69f;     ///< m above the kerb point
    float seatSpacing = 0.62f;   ///< m between two sitters' middles
    float seatedChance = 0.25f;  ///< share of stops where somebody sits and watches the buses go by
    // The mark over the stopping area of the stop to serve next (the city bake makes it as large as the trigger box):
    // amber where to stop, blue while people get on and off, red while the doors are shut on people still waiting.
    // The theme's colours in linear light.
    glm::vec4 markToServe{1.0f, 0.54f, 0.03f, 0.9f};
    glm::vec4 markBoarding{0.01f, 0.31f, 0.93f, 0.9f};
    glm::vec4 markInterrupted{1.0f, 0.11f, 0.11f, 0.9f};
};

/// A board that carries a stop's name, in the stop's frame (x away from the road, z along the lane), as the city bake
/// builds it: white letters on navy.
struct NameBoard {
    float out = 0.0f;       ///< m from the kerb point away from the road, to the face's middle
    float ahead = 0.0f;     ///< m from the kerb point along the lane
    float middle = 0.0f;    ///< m above the carriageway
    bool facesRoad = true;  ///< read from the road, across the kerb; else by the drivers coming up the lane
    glm::vec2 size{0.0f};   ///< m, the face less a margin round the letters
    float letters = 0.0f;   ///< m, the capitals' height
    bool wrap = false;      ///< a long name may take two lines
    float through = 0.0f;   ///< m from the face to the one behind it, on a board that carries the name on both
};

/// The fascia along the front of the shelter's roof, read from the road as the bus pulls in: the capitals the
/// fascia's half, as on a street's name plate.
constexpr NameBoard kShelterBoard{-0.34f, 0.0f, 2.58f, true, {4.0f, 0.56f}, 0.32f, false};
/// The flag on the post before the shelter, square to the road, read by a driver coming up from afar; its face lies
/// on the side the drivers come from, and its back, read by those coming the other way and by a bus passing it, says
/// the same.
constexpr NameBoard kFlagBoard{0.44f, -3.03f, 2.59f, false, {1.3f, 0.8f}, 0.15f, true, 0.06f};
constexpr float kBoardUnits = 100.0f;  ///< canvas units to the metre
constexpr float kBoardRaster = 1.2f;   ///< glyph px per canvas unit: an em of some 53 px on the fascia, as the name shows from 5 m

/// One face of a name board: a canvas in the world, its middle at `middle`, read looking along `reading`.
void WriteFace(Engine::Scene& scene, const std::string& name, const std::string& objectName, glm::vec3 middle, glm::vec3 reading,
               const NameBoard& board) {
    Engine::Object& face = scene.CreateObject(objectName, false);
    face.GetTransform().SetPosition(middle);
    face.GetTransform().SetRotation(Engine::Maths::LookRotation(reading));
    face.GetTransform().SetLocalScale(glm::vec3(1.0f / kBoardUnits));
    face.AddComponent<Engine::RectTransform>().SetSize(board.size * kBoardUnits);
    face.AddComponent<Engine::Canvas>([&board](Engine::Canvas& canvas) {
        canvas.mode = Engine::Canvas::Mode::World;
        // Rastered as large as they show from the kerb; from further off, and at a slant, their smaller copies
        // keep them whole.
        canvas.worldPixelsPerUnit = kBoardRaster;
        canvas.drawReach = board.letters * Engine::Canvas::kLettersReach;  // 60 m for the flag, 128 m for the fascia
    });
    Engine::Object& glyphs = face.AddChild("Letters");
    glyphs.AddComponent<Engine::RectTransform>().Stretch();
    glyphs.AddComponent<Engine::Text>([&](Engine::Text& text) {
        text.text = name;
        text.size = board.letters * kBoardUnits / 0.72f;  // the face's capitals stand at about 0.72 of its size
        text.minSize = text.size * 0.55f;
        text.shrinkToFit = true;
        text.weight = Engine::FontWeight::Bold;
        text.alignment = Engine::Alignment::Centre;
        text.wrap = board.wrap;
        text.richText = false;
        text.colour = glm::vec4(0.96f, 0.96f, 0.94f, 1.0f);
        text.raycastTarget = false;
    });
    face.SetActive(true);
}

/// Writes the name players know the stop by, the one the drive shows for it, on one of the stop's boards.
void LetterBoard(Engine::Scene& scene, const BusStopData& data, const std::string& name, glm::vec3 along, const NameBoard& board,
                 const std::string& objectName) {
    along.y = 0.0f;
    along = Engine::Maths::Normalise(along);
    if (along == glm::vec3(0.0f) || name.empty()) {
        return;
    }
    const glm::vec3 out(along.z, 0.0f, -along.x);  // away from the road
    // A canvas is read looking along its +z: from the road towards the shelter, or up the lane.
    const glm::vec3 reading = board.facesRoad ? out : along;
    const glm::vec3 middle = data.stopPosition + out * board.out + along * board.ahead + glm::vec3(0.0f, board.middle, 0.0f);
    WriteFace(scene, name, objectName + " " + data.stopName, middle, reading, board);
    // The back is the front turned round, so that its name reads the right way round too.
    if (board.through > 0.0f) {
        WriteFace(scene, name, objectName + "Back " + data.stopName, middle + reading * board.through, -reading, board);
    }
}

/// Whether many people wait at the stop, at every visit: chosen by the stop's place, as its sitters are.
bool IsBusy(const BusStopData& data, const StopLook& look) {
    Engine::Random random(static_cast<uint64_t>(std::lround(data.stopPosition.z * 5.0f)) * 6007u +
                          static_cast<uint64_t>(std::lround(data.stopPosition.x * 11.0f)));
    return random.Value() < look.busyChance;
}

/// Somebody on the shelter's bench, who is no passenger: one or two at about a quarter of the stops, chosen by the stop's
/// place so that a stop looks the same at every visit.
void SeatOnBench(Engine::Scene& scene, const BusStopData& data, glm::vec3 along, const StopLook& look) {
    const glm::vec3 kerb = data.stopPosition;
    Engine::Random random(static_cast<uint64_t>(std::lround(kerb.x * 7.0f)) * 7919u + static_cast<uint64_t>(std::lround(kerb.z * 3.0f)));
    if (random.Value() >= look.seatedChance) {
        return;
    }
    along.y = 0.0f;
    along = Engine::Maths::Normalise(along);
    if (along == glm::vec3(0.0f)) {
        return;
    }
    const glm::vec3 out(along.z, 0.0f, -along.x);  // away from the road
    const int sitters = random.Value() < 0.3f ? 2 : 1;
    const float first = sitters == 2 ? -look.seatSpacing / 2.0f : random.Range(-look.seatSpacing, look.seatSpacing) / 2.0f;
    for (int i = 0; i < sitters; ++i) {
        Engine::Object& seat = scene.CreateObject(fmt::format("Sitter {} {}", data.stopName, i), false);
        seat.GetTransform().SetPosition(kerb + out * look.benchOut + along * (first + look.seatSpacing * static_cast<float>(i)) +
                                        glm::vec3(0.0f, look.hipHeight, 0.0f));
        seat.GetTransform().SetRotation(Engine::Maths::LookRotation(-out));
        seat.AddComponent<DecorativePedestrian>([&random](DecorativePedestrian& sitter) {
            for (const char* figure : kLooks) {
                sitter.possibleCharacters.push_back(fmt::format("Pedestrian{}", figure));
            }
            sitter.overrideMesh = random.Below(static_cast<int>(sitter.possibleCharacters.size()));
            sitter.characterAnimation = "Sit";
            sitter.animationParam = "IsSitting";
        });
        seat.SetActive(true);
    }
}

/// m from a point on a lane of the road to the edge of the road's asphalt on that side.
float KerbEdgeFromLane(const ERIRoadData& road, const glm::vec3& onLane) {
    if (!road.centerSpline) {
        return road.width * 0.25f;
    }
    glm::vec3 off = onLane - road.centerSpline->GetPos(road.centerSpline->ProjectPoint(onLane));
    off.y = 0.0f;
    return std::max(road.width * 0.5f - glm::length(off), 0.0f);
}

Engine::Object* BuildStop(Engine::Scene& scene, const BusStopData& data, const std::string& name, const ERINetwork& network,
                          const StopLook& look, const Engine::Model* mark) {
    const auto place = data.GetRoadPosition(network);
    const auto lane = place ? network.GetPosDir(place->RoadLaneReference, place->LaneT) : std::nullopt;
    if (!lane) {
        Engine::Log::Error("{}: the stop {} ({}) names a lane the road network lacks", kStopFile, data.stopName, data.stopID.ToString());
        return nullptr;
    }
    Engine::Object& object = scene.CreateObject("BusStop " + data.stopName, false);
    Engine::Transform& transform = object.GetTransform();
    transform.SetPosition(lane->pos);
    transform.SetRotation(Engine::Maths::LookRotation(glm::vec3(lane->dir.x, 0.0f, lane->dir.z)));
    // The pavement lies on the kerb's side of the lane, whichever side of the bus that is. The catalogue's kerb point
    // stands on the pavement, on the shelter's line; the kerb's edge is where the road's asphalt ends.
    glm::vec3 kerb = transform.InverseTransformPoint(data.stopPosition);
    kerb.y = 0.0f;
    const float side = kerb.x >= 0.0f ? 1.0f : -1.0f;
    const float edge = KerbEdgeFromLane(network.GetRoad(place->RoadLaneReference.roadId), lane->pos);
    auto& busStop = object.AddComponent<BusStop>([&](BusStop& stop) {
        stop.busStopID = data.stopID.ToString();
        stop.passengersToSpawn = IsBusy(data, look) ? look.busyPassengersToSpawn : look.passengersToSpawn;
        stop.overlapRadius = look.personalSpace;
        stop.spawnVolumeCentre = {side * (edge + look.pavementSetBack + look.pavementDepth / 2.0f), 0.0f, 0.0f};
        stop.spawnVolumeSize = {look.pavementDepth, 0.0f, look.pavementLength};
        stop.stopPoint = {0.0f, 0.0f, 0.0f};
    });
    Engine::Object& area = object.AddChild("Trigger");
    area.SetLayer(Engine::Physics::kIgnoreRaysLayer);
    area.GetTransform().SetLocalPosition({side * look.triggerToKerb, 0.0f, 0.0f});
    auto& box = area.AddComponent<Engine::BoxCollider>();
    box.SetSize(look.triggerSize);
    box.SetTrigger(true);
    area.AddComponent<BusStopTrigger>();
    if (mark != nullptr) {
        Engine::Object& holder = object.AddChild("Marker");
        holder.GetTransform().SetLocalPosition(area.GetTransform().LocalPosition());
        mark->Instantiate(holder, "Mark");
        busStop.busStopMarker = Engine::Ref<BusStopMarker>(holder.AddComponent<BusStopMarker>([&look](BusStopMarker& marker) {
            marker.Active = look.markToServe;
            marker.Boarding = look.markBoarding;
            marker.BoardingInterrupted = look.markInterrupted;
        }));
    }
    object.SetActive(true);
    SeatOnBench(scene, data, lane->dir, look);
    LetterBoard(scene, data, name, lane->dir, kShelterBoard, "ShelterName");
    LetterBoard(scene, data, name, lane->dir, kFlagBoard, "StopFlag");
    return &object;
}

/// The first stop of the first drive, from the baked route catalogue; none when the catalogue cannot say.
std::optional<Guid> FirstDriveStop() {
    try {
        const auto routes = BusRouteDatabase::FromJson(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kRouteFile, kRouteFile));
        if (auto route = routes.TryGetRouteByGUID(TutorialManager::FirstDriveRoute()); route && !route->Stops.empty()) {
            return route->Stops.front();
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The first drive keeps its bus at its first stop: {}", error.what());
    }
    return std::nullopt;
}

/// The first drive begins squarely in its first stop's bay, at the kerb where the stop is best served, so that the
/// guide's first lesson (the doors) starts with the best stop the player can have.
void AddFirstDriveSpawn(Engine::Object& stop) {
    auto trigger = stop.FindChild("Trigger");
    Engine::Object& marker = stop.AddChild("TutorialSpawn");
    marker.GetTransform().SetLocalPosition(trigger ? trigger->GetTransform().LocalPosition() : glm::vec3(0.0f));
    marker.AddComponent<TutorialSpawn>().TutorialBlockId = TutorialManager::FirstDriveTutorialBlock().ToString();
}

}  // namespace

void RegisterBusStopScene() {
    Engine::Assets::RegisterScene("BusStops", [](Engine::Scene& scene) {
        // The people waiting at the stops and walking by come in during the drive: their figures are read here,
        // behind the loading screen.
        PreloadFigures();
        BusStopDatabase catalogue;
        const ERINetwork* network = nullptr;
        try {
            catalogue =
                BusStopDatabase::FromJson(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kStopFile, kStopFile), kStopFile);
            network = &ERINetwork::Instance();
        } catch (const std::exception& error) {
            Engine::Log::Error("The drive has no stops: {}", error.what());
            return;
        }
        // The city's own surfaces hold the buses up: its streets and its land (the city scene makes their colliders).
        // Only the harbour and the sea have none; their bed, under the water, stops a bus that leaves a quay until
        // the off-road reset brings it back.
        Engine::Object& seaBed = scene.CreateObject("SeaBed");
        seaBed.GetTransform().SetPosition({750.0f, kSeaBed - 1.0f, 1000.0f});
        seaBed.AddComponent<Engine::BoxCollider>().SetSize({4000.0f, 2.0f, 4000.0f});
        // Before any of the figures that register with it.
        scene.CreateObject("DecorativePedestrians").AddComponent<DecorativePedestrianManager>();
        const StopLook look;
        const std::optional<Guid> firstDriveStop = FirstDriveStop();
        const auto mark = Engine::Model::Load((Engine::Assets::DataFolder() / "city" / "stop_marker.gltf").string());
        if (!mark) {
            Engine::Log::Error("city/stop_marker.gltf cannot be read: the stops show no mark where the bus is to stop");
        }
        for (const BusStopData& stop : catalogue.GetAllBusStops()) {
            const auto group = catalogue.TryGetGroupData(stop.busStopGroupId);
            Engine::Object* built =
                BuildStop(scene, stop, group ? group->GroupName() : stop.stopName, *network, look, mark ? &*mark : nullptr);
            if (built != nullptr && firstDriveStop && stop.stopID == *firstDriveStop) {
                AddFirstDriveSpawn(*built);
            }
        }
    });
}

}  // namespace Taviq::Kelvor::Content
