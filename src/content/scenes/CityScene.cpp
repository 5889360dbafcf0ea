#include "content/scenes/CityScene.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "app/loading/LoadingAwareCamera.h"
#include "content/PhysicsLayers.h"
#include "content/people/CharacterTemplates.h"
#include "content/services/Catalogues.h"
#include "content/vehicles/TrafficCars.h"
#include "drive/passengers/DecorativePedestrian.h"
#include "engine/assets/Assets.h"
#include "engine/core/Bounds.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/PostVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "roadnet/AutoLights.h"
#include "roadnet/CellStreamingManager.h"
#include "roadnet/DetachRigidbodyOnCollision.h"
#include "roadnet/Environment.h"
#include "roadnet/StreetLights.h"
#include "settings/PostProcessOption.h"
#include "settings/VegetationSettings.h"
#include "settings/audio/AmbienceLoop.h"
#include "vehicle/GroundMaterialManager.h"

namespace Taviq::Kelvor::Content {

namespace {

// The baked grid: x from 0 to 1500 m and z from 0 to 2000 m, a spare cell round the city on every side.
constexpr int kColumns = 15;
constexpr int kRows = 20;
constexpr float kCellWidth = 100.0f;
constexpr int kReach = 1;              ///< the full cells: 3 x 3 round the camera
constexpr int kDistantReach = 2;       ///< and their distant level in the ring beyond, to 5 x 5
constexpr float kPropEasesOut = 1.5f;  ///< m/s, the fastest a knocked prop is pushed out of the bus

/// A post volume with its quality switch, holding a colour grade and, where its look says so, a stronger glow of the
/// lamps.
Engine::Ref<Engine::PostVolume> AddPostVolume(Engine::Scene& scene, const std::string& name, const Environment::VolumeLook& look) {
    Engine::Object& object = scene.CreateObject(name);
    auto& volume = object.AddComponent<Engine::PostVolume>();
    volume.profile = std::make_shared<Engine::PostProfile>();
    volume.profile->grading = Engine::ProfileEntry<Engine::ColourGrading>{true, look.grade};
    if (look.glow) {
        volume.profile->bloom = Engine::ProfileEntry<Engine::EffectStrength>{true, {true, *look.glow}};
    }
    object.AddComponent<PostProcessOption>().volume = Engine::Ref<Engine::PostVolume>(volume);
    return Engine::Ref<Engine::PostVolume>(volume);
}

/// The day's grade, and each time block's over it, as the light of the day describes them (a pale, soft morning off
/// the sea, and a cool blue hour against which the warm lamps and windows stand out and bleed more light).
void AddTimeBlocks(Engine::Scene& scene, Environment& environment) {
    environment.ppVolume = AddPostVolume(scene, "PostVolume Day", environment.baseLook);
    environment.blocks.clear();
    for (const Environment::TimeBlockLook& block : environment.blockLooks) {
        environment.blocks.push_back({block.Time, AddPostVolume(scene, "PostVolume " + block.name, block.look), {}, {}});
    }
}

/// The lamp heads of every cell, as the bake listed them, and the data folder they were read from.
struct LampCache {
    std::filesystem::path readFrom;
    std::map<std::pair<int, int>, std::vector<glm::vec3>> lamps;
};
Engine::Global<LampCache> lampCache;

/// Read once, at the first cell.
const std::map<std::pair<int, int>, std::vector<glm::vec3>>& LampsByCell() {
    auto& [readFrom, lamps] = *lampCache;
    if (!readFrom.empty() && readFrom == Engine::Assets::DataFolder()) {
        return lamps;
    }
    readFrom = Engine::Assets::DataFolder();
    lamps.clear();
    auto file = readFrom / "city" / "lamps.json";
    std::ifstream in(file);
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("cells")) {
        Engine::Log::Warning("{}: no street lamps to light", file.string());
        return lamps;
    }
    for (const auto& cell : json["cells"]) {
        auto& heads = lamps[{cell.value("x", -1), cell.value("y", -1)}];
        for (const auto& p : cell.value("lamps", nlohmann::json::array())) {
            if (p.is_array() && p.size() == 3) {
                heads.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
            }
        }
    }
    return lamps;
}

/// The cell's street lamps as light sources, shining down on the road, which the drive's `AutoLightsManager`
/// switches with the time of day; its distant level (`sources` false) has only the glow round their heads. The glow,
/// the pools on the ground and every lens that the bake gave the street lamps' switch follow that switch. Without a
/// manager they stay dark.
void AddStreetLights(Engine::Scene& scene, int x, int y, bool sources) {
    auto found = LampsByCell().find({x, y});
    std::span<const glm::vec3> heads;
    if (sources && found != LampsByCell().end()) {
        heads = found->second;
    }
    auto manager = AutoLightsManager::Instance();
    StreetLights::AddTo(scene, heads, manager ? manager->streetLights : nullptr);
}

/// Somebody at a spot of a cell, standing or seated, or a car parked there, as the bake placed them.
struct TownSpot {
    glm::vec3 at{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    bool seated = false;
    float room = 0.0f;  ///< m, a parked car's bay
    float pick = 0.0f;
    std::string model;  ///< the car model a place wants, such as a van on the fish quay; empty takes any that fits
};
/// A bin or a bollard at the kerb that the bus may knock over, as the bake placed it: its model and its spot.
struct TownProp {
    std::string model;  ///< the file's name in the city's folder
    TownSpot spot;
};
struct CellLife {
    std::vector<TownSpot> figures;
    std::vector<TownSpot> cars;
    std::vector<TownProp> props;
};

/// Each cell's people and parked cars, as the bake listed them, and the data folder they were read from.
struct LifeCache {
    std::filesystem::path readFrom;
    std::map<std::pair<int, int>, CellLife> cells;
};
Engine::Global<LifeCache> lifeCache;

/// A spot of the file; none when it is not one, which the caller reports.
std::optional<TownSpot> ReadSpot(const nlohmann::json& entry) {
    const auto at = entry.find("at"), facing = entry.find("facing");
    if (!entry.is_object() || at == entry.end() || facing == entry.end() || !at->is_array() || at->size() != 3 || !facing->is_array() ||
        facing->size() != 2 || !std::ranges::all_of(*at, &nlohmann::json::is_number) ||
        !std::ranges::all_of(*facing, &nlohmann::json::is_number)) {
        return std::nullopt;
    }
    TownSpot spot;
    spot.at = {(*at)[0].get<float>(), (*at)[1].get<float>(), (*at)[2].get<float>()};
    spot.facing = Engine::Maths::Normalise(glm::vec3((*facing)[0].get<float>(), 0.0f, (*facing)[1].get<float>()));
    if (spot.facing == glm::vec3(0.0f)) {
        return std::nullopt;
    }
    spot.seated = entry.value("seated", false);
    spot.room = entry.value("room", 0.0f);
    spot.pick = std::clamp(entry.value("pick", 0.0f), 0.0f, 1.0f);
    spot.model = entry.value("model", std::string());
    return spot;
}

/// Read once, at the first cell; a damaged file or entry is reported, naming it, and left out.
const std::map<std::pair<int, int>, CellLife>& LifeByCell() {
    auto& [readFrom, cells] = *lifeCache;
    if (!readFrom.empty() && readFrom == Engine::Assets::DataFolder()) {
        return cells;
    }
    readFrom = Engine::Assets::DataFolder();
    cells.clear();
    auto file = readFrom / "city" / "life.json";
    std::ifstream in(file);
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("cells") || !json["cells"].is_array()) {
        Engine::Log::Warning("{}: nobody stands about the town and no car is parked", file.string());
        return cells;
    }
    int damaged = 0;
    for (const auto& cell : json["cells"]) {
        if (!cell.is_object()) {
            ++damaged;
            continue;
        }
        auto& life = cells[{cell.value("x", -1), cell.value("y", -1)}];
        for (auto [list, key] : {std::pair{&life.figures, "figures"}, std::pair{&life.cars, "cars"}}) {
            for (const auto& entry : cell.value(key, nlohmann::json::array())) {
                if (auto spot = ReadSpot(entry)) {
                    list->push_back(*spot);
                } else {
                    ++damaged;
                }
            }
        }
        for (const auto& entry : cell.value("props", nlohmann::json::array())) {
            auto spot = ReadSpot(entry);
            const auto model = entry.is_object() ? entry.find("model") : entry.end();
            if (spot && model != entry.end() && model->is_string()) {
                life.props.push_back({model->get<std::string>(), *spot});
            } else {
                ++damaged;
            }
        }
    }
    if (damaged > 0) {
        Engine::Log::Error(
            "{}: {} entries are no spot (an \"at\" of three numbers and a \"facing\" of two, and a prop's \"model\") "
            "and are left out",
            file.string(), damaged);
    }
    return cells;
}

/// The props' models, each read once from the data folder and shared by every prop built from it; none where the
/// file is missing or damaged, which its load has logged.
struct PropModels {
    std::filesystem::path readFrom;
    std::map<std::string, std::optional<Engine::Model>, std::less<>> models;
};
Engine::Global<PropModels> propModels;

const std::optional<Engine::Model>& PropModel(const std::string& name) {
    auto& [readFrom, models] = *propModels;
    if (readFrom != Engine::Assets::DataFolder()) {
        readFrom = Engine::Assets::DataFolder();
        models.clear();
    }
    auto found = models.find(name);
    if (found == models.end()) {
        found = models.emplace(name, Engine::Model::Load((readFrom / "city" / name).string())).first;
    }
    return found->second;
}

/// A bin or a bollard at the kerb: it stands fixed, a trigger the bus drives into, until the bus knocks it over (see
/// `DetachRigidbodyOnCollision`); then it falls clear of the bus, which it neither stops nor lifts.
void AddProp(Engine::Scene& scene, const TownProp& prop) {
    const auto& model = PropModel(prop.model);
    if (!model || model->roots.empty()) {
        return;
    }
    const auto& values = model->nodes[static_cast<size_t>(model->roots.front())].values;
    const auto box = values.find("box");
    const auto mass = values.find("mass");
    if (box == values.end() || box->second.size() != 3 || mass == values.end() || mass->second.size() != 1 || !(mass->second[0] > 0.0f)) {
        Engine::Log::Error("{}: a prop needs a \"box\" of three sizes and a \"mass\" above 0 in its root's extras", model->path);
        return;
    }
    Engine::Object& object = scene.CreateObject("Prop", false);
    object.SetLayer(kPropLayer);
    object.GetTransform().SetPosition(prop.spot.at);
    object.GetTransform().SetRotation(Engine::Maths::LookRotation(prop.spot.facing));
    model->Instantiate(object);
    const glm::vec3 size(box->second[0], box->second[1], box->second[2]);
    object.AddComponent<Engine::BoxCollider>([&](Engine::BoxCollider& collider) {
        collider.SetSize(size);
        collider.SetCentre({0.0f, size.y * 0.5f, 0.0f});
        collider.SetTrigger(true);
    });
    object.AddComponent<Engine::RigidBody>([&](Engine::RigidBody& body) {
        body.SetMass(mass->second[0]);
        body.SetKinematic(true);
        body.SetInterpolation(true);
        // Made solid inside the bus, it eases out of it rather than springing away.
        body.SetMaxDepenetrationVelocity(kPropEasesOut);
    });
    object.AddComponent<DetachRigidbodyOnCollision>().fallenLayer = kFallenPropLayer;
    object.SetActive(true);
}

/// The cell's people at their spots, who come and go with the camera (see `DecorativePedestrian`), its parked
/// cars and the props at its kerbs. The cell's own manager looks after its people, so that they show whichever scene
/// came in first.
void AddTownLife(Engine::Scene& scene, int x, int y) {
    auto found = LifeByCell().find({x, y});
    if (found == LifeByCell().end()) {
        return;
    }
    const CellLife& life = found->second;
    if (!life.figures.empty()) {
        scene.CreateObject("DecorativePedestrians").AddComponent<DecorativePedestrianManager>();
        for (const TownSpot& spot : life.figures) {
            Engine::Object& place = scene.CreateObject(spot.seated ? "Sitter" : "Stander", false);
            place.GetTransform().SetPosition(spot.at);
            place.GetTransform().SetRotation(Engine::Maths::LookRotation(spot.facing));
            place.AddComponent<DecorativePedestrian>([&spot](DecorativePedestrian& figure) {
                for (const char* look : kLooks) {
                    figure.possibleCharacters.push_back(fmt::format("Pedestrian{}", look));
                }
                figure.overrideMesh =
                    std::min(static_cast<int>(spot.pick * static_cast<float>(kLooks.size())), static_cast<int>(kLooks.size()) - 1);
                figure.characterAnimation = spot.seated ? "Sit" : "Idle";
                figure.animationParam = spot.seated ? "IsSitting" : "";
            });
            place.SetActive(true);
        }
    }
    for (const TownSpot& spot : life.cars) {
        Engine::Object& car = scene.CreateObject("Parked");
        car.GetTransform().SetPosition(spot.at);
        car.GetTransform().SetRotation(Engine::Maths::LookRotation(spot.facing));
        ParkedCar(car, spot.room, spot.pick, spot.model);
    }
    for (const TownProp& prop : life.props) {
        AddProp(scene, prop);
    }
}

/// The part of `mesh` that one of its materials covers, with only the corners it uses.
std::shared_ptr<Engine::CollisionMesh> CollisionPart(const Engine::Mesh& mesh, size_t subMesh) {
    auto shape = std::make_shared<Engine::CollisionMesh>();
    const Engine::Mesh::SubMesh range = mesh.SubMeshAt(subMesh);
    std::map<uint32_t, uint32_t> kept;
    for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
        auto [at, added] = kept.try_emplace(mesh.indices[i], static_cast<uint32_t>(shape->vertices.size()));
        if (added) {
            shape->vertices.push_back(mesh.positions[mesh.indices[i]]);
        }
        shape->indices.push_back(at->second);
    }
    return shape;
}

/// The node of the baked surfaces, and the object of the city scene, that holds the houses' walls and roofs (with the
/// landmarks, sheds and other solid blocks of the town).
constexpr std::string_view kHouses = "Solids";

/// Colliders of what is driven on, from the baked surfaces: the carriageways, the junctions and the land beside them
/// with its pavements on "RoadNetwork", so that a wheel over the kerb is no knock; and of what is driven into, the
/// houses, tree trunks and hedges, on "Default", which also keeps the chase camera out of them (the trunks and hedges only while the
/// vegetation shows); and of what only the camera keeps out of, the lamp posts, awnings and shelters, on "ViewBlocker", which nothing
/// collides with. They stand in the city scene itself, never in a cell, so the bus has ground under it wherever it is placed, also while
/// the cells are still streaming in. What is driven on carries the material of its surface (asphalt, setts, quay, paving, grass), by which
/// the wheels find its ground material, and whose friction, for what slides over it, is that material's grip.
void AddSurfaceColliders(Engine::Scene& scene, const std::vector<GroundMaterial>& grounds) {
    auto file = Engine::Assets::DataFolder() / "city" / "city_surfaces.gltf";
    auto model = Engine::Model::Load(file.string());
    if (!model) {
        return;  // the load has logged which file
    }
    static const auto wall = std::make_shared<const Engine::PhysicsMaterial>(Engine::PhysicsMaterial{"Wall", 0.5f, 0.1f});
    std::map<std::string, std::shared_ptr<const Engine::PhysicsMaterial>, std::less<>> surfaces;
    auto surfaceOf = [&](const std::shared_ptr<Engine::Material>& drawn) {
        const std::string name = drawn ? drawn->name : std::string();
        auto& material = surfaces[name];
        if (!material) {
            auto record = std::ranges::find(grounds, name, &GroundMaterial::physicMaterial);
            material = std::make_shared<const Engine::PhysicsMaterial>(
                Engine::PhysicsMaterial{name, record != grounds.end() ? record->grip : Engine::PhysicsMaterial{}.friction});
        }
        return material;
    };
    for (const auto& node : model->nodes) {
        bool road = node.name == "RoadSurface";
        bool trees = node.name == "TreeSolids";
        bool solid = node.name == kHouses || trees;
        bool view = node.name == "ViewBlockers";
        if ((!road && !solid && !view && node.name != "Land") || node.mesh < 0) {
            continue;
        }
        const auto meshIndex = static_cast<size_t>(node.mesh);
        const Engine::Mesh& mesh = *model->meshes[meshIndex];
        Engine::Object& holder = trees ? scene.CreateObject("Trees").AddChild(node.name) : scene.CreateObject(node.name);
        if (trees) {
            // The trunks are there while the trees are: hidden by the graphics settings, they stop nothing.
            holder.Parent()->AddComponent<VegetationSettings>().vegetationSystem = Engine::Ref<Engine::Object>(holder);
        }
        if (int layer = Engine::Physics::LayerFromName(view ? "ViewBlocker" : solid ? "Default" : "RoadNetwork"); layer >= 0) {
            holder.SetLayer(layer);
        }
        if (solid || view) {
            auto shape = std::make_shared<Engine::CollisionMesh>();
            shape->vertices = mesh.positions;
            shape->indices = mesh.indices;
            auto& collider = holder.AddComponent<Engine::MeshCollider>();
            collider.SetMesh(std::move(shape));
            collider.SetMaterial(wall);
            continue;
        }
        const auto& drawn = model->meshMaterials[meshIndex];
        for (size_t part = 0; part < mesh.SubMeshCount(); ++part) {
            auto& collider = holder.AddComponent<Engine::MeshCollider>();
            collider.SetMesh(CollisionPart(mesh, part));
            collider.SetMaterial(surfaceOf(part < drawn.size() ? drawn[part] : nullptr));
        }
    }
}

/// What each of the town's surfaces does to the tyres rolling on it, by the name of its material: the records of
/// the scene's ground materials.
std::vector<GroundMaterial> ReadGroundMaterials() {
    constexpr const char* kFile = "GroundMaterials.json";
    return GroundMaterial::FromJson(Content::ReadCatalogue(kFile), std::string("catalogues/") + kFile);
}

}  // namespace

bool HousesHide(const glm::vec3& eye, const Engine::Bounds& box) {
    // Every corner of the box lies behind a house: the fronts stand in unbroken rows, far wider than a figure, so
    // no part of it shows between them. A ray that meets anything else first (a tree's trunk, a figure) shows it.
    const uint32_t mask = 1u << 0;  // "Default", where the houses are
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 to((corner & 1) != 0 ? box.max.x : box.min.x, (corner & 2) != 0 ? box.max.y : box.min.y,
                           (corner & 4) != 0 ? box.max.z : box.min.z);
        const float distance = glm::distance(eye, to);
        if (distance < 1e-3f) {
            return false;
        }
        const auto hit = Engine::Physics::Raycast(eye, (to - eye) / distance, distance, mask);
        if (!hit || !hit->collider || hit->collider->Owner().Name() != kHouses) {
            return false;
        }
    }
    return true;
}

/// The model of a city file, read on a worker, or none where the bake made no such file.
std::shared_ptr<const void> ReadCityModel(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return nullptr;
    }
    return std::make_shared<const Engine::Model>(Engine::Model::Read(file.string()));
}

Engine::Object& InstantiateCityModel(Engine::Scene& scene, const Engine::Model& model) {
    // The town's drawn meshes are never read back (its colliders come from a file of their own), so the large ones
    // keep no copy beside the driver's.
    for (const auto& mesh : model.meshes) {
        mesh->gpuOnly = true;
    }
    Engine::Object& root = model.Instantiate(scene);
    if (auto vegetation = root.FindDescendant("Vegetation")) {
        root.AddComponent<VegetationSettings>().vegetationSystem = vegetation;
    }
    return root;
}

void AddCityModel(Engine::Scene& scene, const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    if (auto model = Engine::Model::Load(file.string())) {
        InstantiateCityModel(scene, *model);
    }  // else the load has logged which file
}

void AddCityGround(Engine::Scene& scene) {
    // The land, the sea and the hills, and the tall landmarks that show over the roofs past the streamed cells.
    for (const char* name : {"city_ground.gltf", "city_skyline.gltf"}) {
        const auto file = Engine::Assets::DataFolder() / "city" / name;
        if (auto model = Engine::Model::Load(file.string())) {
            for (const auto& renderer : InstantiateCityModel(scene, *model).GetComponentsInChildren<Engine::MeshRenderer>(true)) {
                renderer->toFarPlane = true;
            }
        }  // else the load has logged which file
    }
}

void UseTownLook(Environment& environment) {
    environment.UsePlainDay();
    environment.ReadLook(ReadCatalogue("Environment.json"), "catalogues/Environment.json");
}

void RegisterCityScenes() {
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            // A cell's file is read and decoded on a worker while the drive goes on; only its objects are made in
            // the frame it comes in.
            const std::string near = fmt::format("cell_{}_{}.gltf", x, y), distant = fmt::format("cell_{}_{}_lod.gltf", x, y);
            Engine::Assets::RegisterScene(
                CellStreamingManager::CellScene::AddressOf(x, y),
                [near](const std::filesystem::path& data) { return ReadCityModel(data / "city" / near); },
                [x, y](Engine::Scene& scene, const std::shared_ptr<const void>& model) {
                    if (model) {
                        InstantiateCityModel(scene, *std::static_pointer_cast<const Engine::Model>(model));
                    }
                    AddStreetLights(scene, x, y, true);
                    AddTownLife(scene, x, y);
                });
            Engine::Assets::RegisterScene(
                CellStreamingManager::CellScene::AddressOf(x, y) + "_lod",
                [distant](const std::filesystem::path& data) { return ReadCityModel(data / "city" / distant); },
                [x, y](Engine::Scene& scene, const std::shared_ptr<const void>& model) {
                    if (model) {
                        InstantiateCityModel(scene, *std::static_pointer_cast<const Engine::Model>(model));
                    }
                    AddStreetLights(scene, x, y, false);
                });
        }
    }
    Engine::Assets::RegisterScene("City", [](Engine::Scene& scene) {
        // The ground, the sea and the hills stay loaded: only what stands on them streams.
        AddCityGround(scene);
        std::vector<GroundMaterial> grounds = ReadGroundMaterials();
        AddSurfaceColliders(scene, grounds);
        scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>().groundMaterials = std::move(grounds);

        // The town's hum and its distant traffic, under everything else.
        for (const char* loop : {"event:/Ambience/Town", "event:/Ambience/Traffic"}) {
            scene.CreateObject("Ambience").AddComponent<AmbienceLoop>([loop](AmbienceLoop& ambience) { ambience.event = loop; });
        }
        auto& environment = scene.CreateObject("Environment").AddComponent<Environment>();
        UseTownLook(environment);
        // The town's own sky, which the time of day colours and turns: the stars wheel with it.
        Engine::Object& sky = scene.CreateObject("Sky");
        auto& skybox = sky.AddComponent<Engine::Skybox>();
        skybox.material = std::make_shared<Engine::Material>(Engine::Shading::Sky, "TownSky");
        skybox.material->SetFloat("_CloudCover", 0.5f);  // fair-weather clouds, with the blue between them
        environment.skyBoxMaterial = skybox.material;
        environment.skyRotation = Engine::Ref<Engine::Object>(sky);
        environment.skybox = Engine::Ref<Engine::Skybox>(skybox);
        AddTimeBlocks(scene, environment);
        // The town's lights: lamps, and the glow of their heads, which every cell's street lamps share.
        environment.Owner().AddChild("AutoLights").AddComponent<AutoLightsManager>([](AutoLightsManager& manager) {
            manager.streetLights = std::make_shared<Engine::Material>(Engine::Shading::Unlit, "StreetLights");
        });

        auto& streaming = scene.CreateObject("CellStreaming").AddComponent<CellStreamingManager>();
        streaming.ApplyGrid(kColumns, kRows, kCellWidth, kReach);
        // The ring beyond the full cells shows their distant level; the loading screen waits for the full ones.
        auto& distant = scene.CreateObject("CellStreamingDistant").AddComponent<CellStreamingManager>();
        distant.ApplyGrid(kColumns, kRows, kCellWidth, kDistantReach);
        distant.publishesStability = false;
        for (size_t i = 0; i < distant.cells.size(); ++i) {
            auto& visible = distant.cells[i].VisibleCells;
            const auto& own = distant.scenes[i];
            std::erase_if(visible, [&](int32_t cell) {
                const auto& other = distant.scenes[static_cast<size_t>(cell)];
                return std::abs(other.X - own.X) <= kReach && std::abs(other.Y - own.Y) <= kReach;
            });
            distant.scenes[i].Path += "_lod";
        }

        // A camera over the harbour front, until the drive puts its own.
        Engine::Object& eye = scene.CreateObject("Main Camera");
        eye.GetTransform().SetPosition({433.0f, 1.7f, 335.0f});
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.isMain = true;
        camera.standIn = true;  // the drive's own camera sets it aside, or the town would be drawn twice
        camera.fieldOfView = 55.0f;
        camera.farClip = 3000.0f;
        eye.AddComponent<LoadingAwareCamera>();
    });
}

}  // namespace Taviq::Kelvor::Content
