/*
 * Fills the pavements near the player's bus with walkers and takes them away again. Two routines,
 * started on BusSpawn and stopped on Clear, run a step every `Period`: the search keeps
 * `possibleSideWalks` in line with where the bus is, and the placing first takes back far walkers,
 * then puts out at most one new one. A placement draws a line beside a sidewalk's middle, lays it
 * on the ground, takes a figure from `pool` or makes one from the loaded templates, and hands it
 * line, bus and obstacle layers. Nothing is placed before SetUpPool has set `poolReady`.
 */
#include "drive/passengers/PedestrianManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/ApplicationManager.h"
#include "career/CompanyCustomizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/Spline.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

constexpr float kGroundProbe = 0.6f;  ///< m above and below a line point where its ground is looked for

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

/// A coin toss that comes up "below a half" as often as not: values in [0, 1).
bool Heads() { return GameRandom().NextDouble() < 0.5; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Start-up and the drive's steps

void PedestrianManager::InitDependencies(ApplicationManager& applicationManager) {
    if (auto* company = applicationManager.Get<CompanyCustomizationManager>()) {
        customization = Engine::Ref<CompanyCustomizationManager>(*company);
    }
}

void PedestrianManager::Init(ApplicationManager&) {
    // A mask that is already set is kept; the layer names fill in a zero one. Each layer found
    // adds its bit, layer 3 giving 8, and a negative index is skipped, since shifting by it would
    // be undefined. If the mask stays 0, OnGround leaves the lines at their own height.
    if (groundMask == 0) {
        for (const char* name : {"Default", "RoadNetwork"}) {
            if (int layer = Engine::Physics::LayerFromName(name); layer >= 0) {
                groundMask |= 1u << static_cast<uint32_t>(layer);
            }
        }
    }
    if (obstacleMask == 0) {
        // People and houses stand on the default layer, the pavements' furniture on the one only the camera keeps
        // out of, the bins and bollards that the bus may knock over on their own, standing or fallen; the ground is
        // apart, on its own.
        for (const char* name : {"Default", "ViewBlocker", "Props", "FallenProps"}) {
            if (int layer = Engine::Physics::LayerFromName(name); layer >= 0) {
                obstacleMask |= 1u << static_cast<uint32_t>(layer);
            }
        }
    }
    BuildPool();
}

// Loads templates and makes no figures yet: GetFigure has them made one at a time when the pool
// has none to offer.
void PedestrianManager::BuildPool() { StartRoutine(SetUpPool()); }

void PedestrianManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::BusSpawn) {
        InitPedestrians(std::move(bus));
    } else if (gameplayEvent == GameplayEvent::Clear) {
        // Puts the walkers in the pool, which ResetPedestrians then destroys. The templates and
        // `poolReady` outlast a Clear, so the next BusSpawn needs no new loading.
        KillPedestrians();
        ResetPedestrians();
    }
}

Engine::Routine PedestrianManager::SetUpPool() {
    characterAssets.clear();
    // A copy of the shared pointer, so that the list being walked lives on across each `co_await`
    // even if `characterDB` is replaced meanwhile.
    const auto characters = characterDB;
    if (characters) {
        for (const CharacterAsset& character : characters->characterAssets) {
            auto handle = Engine::Assets::Load<Engine::Template>(character.templateAddress);
            co_await handle;
            if (handle.Succeeded()) {
                characterAssets.push_back(handle);
            }
        }
    }
    if (characterAssets.empty()) {
        Engine::Log::Warning("PedestrianManager: no figure to walk the pavements with");
    }
    // Set even when no template loaded: a placement then gets an empty Ref from SpawnPedestrian
    // and gives up.
    poolReady = true;
}

void PedestrianManager::OnDestroy() {
    for (auto& handle : characterAssets) {
        handle.Release();
    }
    characterAssets.clear();
}

const ERINetwork* PedestrianManager::Network() {
    if (!network) {
        try {
            // Made from an empty owner and a plain address, this pointer tests as set but owns
            // nothing, so the singleton is not deleted through it. A failed lookup leaves
            // `network` empty, and the next search tries again.
            network = std::shared_ptr<const ERINetwork>(std::shared_ptr<const ERINetwork>{}, &ERINetwork::Instance());
        } catch (const std::exception&) {
            return nullptr;  // the network has logged which file it could not read
        }
    }
    return network.get();
}

// Needs a bus: the callers check `playerBus` first.
glm::vec3 PedestrianManager::BusPosition() const { return playerBus->GetTransform().Position(); }

// ---------------------------------------------------------------------------------------------------------------
// Starting and stopping

void PedestrianManager::InitPedestrians(Engine::Ref<Bus> bus) {
    playerBus = std::move(bus);
    // A bus changed in the middle of a drive would otherwise run two of each routine, twice the walkers a second.
    StopPedestrians();
    searching = StartRoutine(SearchLoop());
    spawning = StartRoutine(SpawnLoop());
}

void PedestrianManager::StopPedestrians() {
    if (searching.IsRunning()) {
        StopRoutine(searching);
    }
    if (spawning.IsRunning()) {
        StopRoutine(spawning);
    }
}

void PedestrianManager::KillPedestrians() {
    while (!currentPeoples.empty()) {
        // A copy, because pop_back destroys the list's own Ref before ReleaseFigure needs the
        // figure.
        Engine::Ref<PedestrianComponent> last = currentPeoples.back();
        currentPeoples.pop_back();
        ReleaseFigure(last);
    }
}

void PedestrianManager::ResetPedestrians() {
    // The routines stop first, so that no later step refills the lists emptied below.
    StopPedestrians();
    KillPedestrians();
    for (auto& kept : pool) {
        if (kept) {
            kept->Owner().SetActive(false);
            kept->Owner().Destroy();
        }
    }
    pool.clear();
    // The list and the id set are emptied together: an id left behind would keep AddSideWalk from
    // listing that sidewalk in the next drive.
    possibleSideWalks.clear();
    possibleSideWalkIds.clear();
    lastRoad.reset();
}

Engine::Routine PedestrianManager::SearchLoop() {
    while (true) {
        SearchSideWalks();
        const auto wait = Engine::Wait::Seconds(Period);
        co_await wait;
    }
}

Engine::Routine PedestrianManager::SpawnLoop() {
    while (true) {
        SpawnStep();
        const auto wait = Engine::Wait::Seconds(Period);
        co_await wait;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sidewalks near the bus

void PedestrianManager::SearchSideWalks() {
    const ERINetwork* roads = Network();
    if (roads == nullptr) {
        return;
    }
    if (playerBus) {
        const glm::vec3 bus = BusPosition();
        const float radiusSq = settings.roadCheckRadius * settings.roadCheckRadius;
        // The id goes together with the pointer, so a sidewalk can be listed again when the bus
        // comes back. At a radius of 200 m a middle exactly 200 m away is dropped, which matches
        // the `>=` in AddSideWalk.
        std::erase_if(possibleSideWalks, [&](const ERISideWalkData* sideWalk) {
            if (SquaredDistance(sideWalk->centerSpline->Bounds().center, bus) < radiusSq) {
                return false;
            }
            possibleSideWalkIds.erase(sideWalk->sidewalkId);
            return true;
        });
    } else {
        return;  // no bus to look round
    }
    const ClosestRoad closest = PathfindingHelper::GetClosestRoadIndex(*roads, BusPosition(), lastRoad);
    if (closest.roadId < 0) {
        return;
    }
    lastRoad = closest.roadId;
    AddSideWalksOf(closest.roadId);
    const ERIRoadData& road = roads->GetRoad(closest.roadId);
    // Neighbours are the roads that meet the bus's road at either end. An end whose connector id
    // is outside the list is passed over, and the bus's own road is skipped because it was added
    // above.
    for (int32_t connectorId : {road.connectionStartId, road.connectionEndId}) {
        if (connectorId < 0 || connectorId >= static_cast<int32_t>(roads->connectors.size())) {
            continue;
        }
        for (int32_t other : roads->GetConnector(connectorId).connectedRoadIds) {
            if (other != closest.roadId && other >= 0 && other < static_cast<int32_t>(roads->roads.size())) {
                AddSideWalksOf(other);
            }
        }
    }
}

void PedestrianManager::AddSideWalksOf(int32_t roadId) {
    // Reads `network` directly, so Network() must have succeeded before, as it has in
    // SearchSideWalks.
    const ERIRoadData& road = network->GetRoad(roadId);
    AddSideWalk(road.SideWalkDataLeft());
    AddSideWalk(road.SideWalkDataRight());
}

void PedestrianManager::AddSideWalk(const ERISideWalkData* sideWalk) {
    if (sideWalk == nullptr || sideWalk->sidewalkId == -1 || possibleSideWalkIds.contains(sideWalk->sidewalkId)) {
        return;
    }
    const ERISideWalkData* own = network->GetSideWalk(sideWalk->sidewalkId);
    // FindBestSideWalk and GetRandomSidewalk use the centre line without checking it, so it has to
    // exist and have a segment to get into the list.
    if (own == nullptr || !own->centerSpline || own->centerSpline->SegmentCount() < 1) {
        return;
    }
    // The nearest road may lie far off (a bus in the depot's yard, say): its sidewalks would only be forgotten again
    // at the next search, and walkers put there taken back at once.
    const float radiusSq = settings.roadCheckRadius * settings.roadCheckRadius;
    if (SquaredDistance(own->centerSpline->Bounds().center, BusPosition()) >= radiusSq) {
        return;
    }
    possibleSideWalks.push_back(own);
    possibleSideWalkIds.insert(sideWalk->sidewalkId);
}

// ---------------------------------------------------------------------------------------------------------------
// Walkers

void PedestrianManager::SpawnStep() {
    // Runs before the count, so a walker taken back now frees its place in the same step. With one
    // placement a step, a limit of 20 takes at least 20 steps to fill.
    Despawn();
    if (possibleSideWalks.empty() || !poolReady || ActiveCount() >= Limit()) {
        return;
    }
    Place(WalkBackwards());
}

void PedestrianManager::SpawnSinglePedestrian() {
    if (!poolReady || possibleSideWalks.empty()) {
        return;
    }
    Place(false);
}

void PedestrianManager::Despawn() {
    if (!playerBus) {
        return;
    }
    const glm::vec3 bus = BusPosition();
    const float radiusSq = settings.maxPedestrianSpawnRadius * settings.maxPedestrianSpawnRadius;
    // Goes from the back so that erasing skips nobody: with five walkers and number 3 erased,
    // number 4, already checked, slides into its place and the loop goes on with 2. An empty list
    // ends the loop at once.
    for (size_t i = currentPeoples.size(); i-- > 0;) {
        Engine::Ref<PedestrianComponent> walker = currentPeoples[i];
        if (!walker || SquaredDistance(walker->Position(), bus) >= radiusSq) {
            currentPeoples.erase(currentPeoples.begin() + static_cast<std::ptrdiff_t>(i));
            ReleaseFigure(walker);
        }
    }
}

bool PedestrianManager::WalkBackwards() const {
    if (!customization) {
        return false;
    }
    std::string name = customization->Customization().Name;
    // The unsigned char parameter matters: tolower is undefined for the negative values that a
    // plain char may hold.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "sidestep";
}

void PedestrianManager::Place(bool walkBackwards) {
    if (!playerBus) {
        return;
    }
    // The line is drawn before a figure is taken, so a failed draw leaves no active figure outside
    // both `pool` and `currentPeoples`.
    auto line = GetRandomSidewalk();
    if (!line) {
        return;
    }
    Engine::Ref<PedestrianComponent> walker = GetFigure();
    if (!walker) {
        return;
    }
    PedestrianConfig config;
    config.path = OnGround(std::move(line->first));
    config.startIndex = line->second;
    config.speed = GameRandom().Range(settings.minPedestrianSpeed, settings.maxPedestrianSpeed);
    config.walkPingPong = true;
    config.walkBackwards = walkBackwards;
    // Measured on the finished line, so `path` and `startIndex` have to be filled in by now.
    config.kerb = KerbBeside(config.path, config.startIndex);
    walker->SetConfig(std::move(config));
    walker->KeepClearOf(playerBus.Get());
    walker->StepRound(obstacleMask);
    walker->TeleportToStartPathPoint(GameRandom());
    walker->FadeIn(settings.fadeSeconds);
    currentPeoples.push_back(walker);
}

std::optional<std::pair<std::vector<glm::vec3>, int>> PedestrianManager::GetRandomSidewalk() {
    if (!playerBus || possibleSideWalks.empty()) {
        return std::nullopt;
    }
    Engine::Random& random = GameRandom();
    // The probe lies ahead of or behind the bus. A cone of 90 degrees turns the forward axis by
    // -45 to 45 degrees, and a `side` of -1 mirrors the point to the rear: a distance of 40 at 0
    // degrees lands 40 m ahead or 40 m behind.
    const float side = Heads() ? -1.0f : 1.0f;
    const float distance = random.Range(settings.minPedestrianSpawnRadius, settings.maxPedestrianSpawnRadius);
    const float angle = random.Range(-settings.coneAngle / 2.0f, settings.coneAngle / 2.0f);
    const Engine::Transform& bus = playerBus->GetTransform();
    const glm::vec3 direction = Engine::Maths::Normalise(glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f)) * bus.Forward());
    const glm::vec3 probe = bus.Position() + side * distance * direction;

    const ERISideWalkData* chosen = FindBestSideWalk(probe);
    if (chosen == nullptr) {
        chosen = possibleSideWalks[static_cast<size_t>(random.Below(static_cast<int>(possibleSideWalks.size())))];
    }
    const LineSegmentSpline& spline = *chosen->centerSpline;
    const int start = spline.ProjectPoint(probe).Index();
    // Half the width times the share: a sidewalk 3 m wide with a share of 0.6 gives up to 0.9 m,
    // and a second toss picks the side.
    const float offset = random.Range(0.0f, chosen->width * 0.5f * settings.sideWalkMaxArea);
    std::vector<glm::vec3> path = SplineHelper::OffsetSplineInXAxis(spline.ControlPoints(), Heads() ? -offset : offset);
    return std::pair{std::move(path), start};
}

float PedestrianManager::KerbBeside(std::span<const glm::vec3> line, int start) const {
    if (network == nullptr || line.size() < 2) {
        return 0.0f;
    }
    // The segment that begins at the start point gives the direction. The last point begins none,
    // so the one before it is used: with 5 points a start of 4 becomes 3.
    const size_t at = static_cast<size_t>(std::clamp(start, 0, static_cast<int>(line.size()) - 2));
    const glm::vec3 along = Engine::Maths::Normalise(glm::vec3(line[at + 1].x - line[at].x, 0.0f, line[at + 1].z - line[at].z));
    const ClosestRoad road = PathfindingHelper::GetClosestRoadIndex(*network, line[at]);
    if (road.roadId < 0 || along == glm::vec3(0.0f)) {
        return 0.0f;
    }
    // For a line along +z, right is +x. A road point 4 m to that side, on a road 6 m wide, gives 4
    // - 3 = 1, and on the other side -1. At 2 m the result is 2 - 3, below zero: the line lies on
    // the road, and 0 is returned.
    const glm::vec3 right(along.z, 0.0f, -along.x);
    const float across = glm::dot(road.point - line[at], right);
    const float kerb = std::abs(across) - network->GetRoad(road.roadId).width * 0.5f;
    return kerb > 0.0f ? std::copysign(kerb, across) : 0.0f;
}

const ERISideWalkData* PedestrianManager::FindBestSideWalk(const glm::vec3& probe) const {
    const glm::vec3 bus = playerBus ? BusPosition() : probe;
    const float innerSq = settings.minPedestrianSpawnRadius * settings.minPedestrianSpawnRadius;
    const ERISideWalkData* best = nullptr;
    float bestSq = 0.0f;
    for (const ERISideWalkData* sideWalk : possibleSideWalks) {
        const LineSegmentSpline& spline = *sideWalk->centerSpline;
        const glm::vec3 candidate = spline.Points()[static_cast<size_t>(spline.ProjectPoint(probe).Index())];
        if (SquaredDistance(candidate, bus) < innerSq) {
            continue;
        }
        const float distanceSq = SquaredDistance(candidate, probe);
        // `bestSq` means nothing until a first candidate is taken, hence the null check. On a tie
        // the earlier sidewalk stays.
        if (best == nullptr || distanceSq < bestSq) {
            best = sideWalk;
            bestSq = distanceSq;
        }
    }
    return best;
}

std::vector<glm::vec3> PedestrianManager::OnGround(std::vector<glm::vec3> path) const {
    if (groundMask == 0) {
        return path;
    }
    // The line runs at the carriageway's height; the pavement stands a kerb higher, and the quays higher still.
    for (glm::vec3& point : path) {
        // The ray starts 0.6 m over the point and runs 1.2 m down, so it finds ground from 0.6 m
        // above to 0.6 m below. A surface leaning more than about 37 degrees (cosine 0.8) does not
        // count as footing, and the point keeps its height.
        const glm::vec3 from = point + glm::vec3(0.0f, kGroundProbe, 0.0f);
        auto hit = Engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, 2.0f * kGroundProbe, groundMask);
        if (hit && hit->normal.y > 0.8f) {
            point.y = hit->point.y;
        }
    }
    return path;
}

// ---------------------------------------------------------------------------------------------------------------
// The pool

Engine::Ref<PedestrianComponent> PedestrianManager::GetFigure() {
    Engine::Ref<PedestrianComponent> figure;
    // Empty Refs in the pool are thrown away until a live figure turns up or the pool runs out.
    while (!pool.empty() && !figure) {
        figure = pool.back();
        pool.pop_back();
    }
    if (!figure) {
        figure = SpawnPedestrian();
    }
    if (figure) {
        figure->Owner().SetActive(true);
    }
    return figure;
}

void PedestrianManager::ReleaseFigure(const Engine::Ref<PedestrianComponent>& figure) {
    if (!figure) {
        return;
    }
    figure->Owner().SetActive(false);
    // With the limit overridden above `maxPedestrians`, more figures can come back than the pool
    // keeps; the surplus is destroyed.
    if (static_cast<int>(pool.size()) < settings.maxPedestrians) {
        pool.push_back(figure);
    } else {
        figure->Owner().Destroy();
    }
}

Engine::Ref<PedestrianComponent> PedestrianManager::SpawnPedestrian() {
    if (characterAssets.empty()) {
        return {};
    }
    // Steps on before use: with three templates the first figure comes from number 1, the next
    // from 2, then 0.
    characterIdx = (characterIdx + 1) % static_cast<int>(characterAssets.size());
    Engine::Ref<PedestrianComponent> made;
    Engine::CallLogged("PedestrianManager", [&] {
        Engine::Object& figure =
            characterAssets[static_cast<size_t>(characterIdx)].Result().Instantiate(Owner(), [&made](Engine::Object& copy) {
                // The callback is where `made` gets its value. If copying stops before it runs,
                // `made` stays empty and GetFigure passes that on to Place.
                copy.SetName(FigureName);
                made = Engine::Ref<PedestrianComponent>(copy.AddComponent<PedestrianComponent>());
            });
        figure.SetActive(false);
        figure.GetTransform().SetLocalPosition(glm::vec3(0.0f));
        figure.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    });
    return made;
}

}  // namespace Taviq::Kelvor
