#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "app/IInitWithApplicationManager.h"
#include "drive/passengers/CharacterInfo.h"
#include "drive/passengers/PedestrianComponent.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

class Bus;
class CompanyCustomizationManager;
class ERINetwork;
struct ERISideWalkData;

/// How many walkers there are and where they go, set with the manager's template.
struct PedestrianSettings {
    int maxPedestrians = 20;                 ///< the limit of walkers, also the number of released figures kept for reuse
    float minPedestrianSpawnRadius = 25.0f;  ///< m from the bus: no walker appears nearer
    float maxPedestrianSpawnRadius = 90.0f;  ///< m: none appears farther, and those beyond are removed
    float coneAngle = 90.0f;                 ///< degrees of spread round the bus's axis, ahead and behind
    float roadCheckRadius = 200.0f;          ///< m: sidewalks whose middle is farther are forgotten
    float sideWalkMaxArea = 0.6f;            ///< share of half a sidewalk's width that a walker's line may stray from its middle
    float minPedestrianSpeed = 0.9f;         ///< m/s
    float maxPedestrianSpeed = 1.5f;         ///< m/s
    float fadeSeconds = 0.6f;                ///< s a new walker takes to appear
};

/// Keeps people walking the pavements round the player's bus during a drive: once a second it learns the sidewalks
/// of the bus's road and its neighbours, places one walker from a pool of figures ahead of or behind the bus until
/// the limit is reached, and takes back those left too far behind.
class PedestrianManager : public Engine::Component, public IInitWithApplicationManager, public IGameplay {
public:
    static constexpr const char* FigureName = "Ambient_Pedestrian";
    static constexpr double Period = 1.0;  ///< s of game time between two searches and two placements

    /// The figures, taken in turn.
    std::shared_ptr<const CharacterAssetDatabase> characterDB;
    PedestrianSettings settings;
    /// Replaces `maxPedestrians` as the limit while set.
    std::optional<int> OverrideMaxPedestrians;
    /// Layers that the walkers' lines are laid on: a line point with ground under it stands on it.
    uint32_t groundMask = 0;
    /// Layers of what walkers step round: people at their spots, café tables, posts, shelters, trunks.
    uint32_t obstacleMask = 0;

    void InitDependencies(ApplicationManager& applicationManager) override;
    /// Builds the pool.
    void Init(ApplicationManager& applicationManager) override;
    /// Loads the figures' templates, after which the pool makes its figures from them.
    void BuildPool();
    /// BusSpawn starts the walkers round that bus; Clear takes them all away and empties the pool.
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    /// The network the sidewalks come from; the game's own unless one is given.
    void SetNetwork(std::shared_ptr<const ERINetwork> value) { network = std::move(value); }
    void SetCustomization(Engine::Ref<CompanyCustomizationManager> value) { customization = std::move(value); }

    /// Remembers the bus and (re)starts the search and the placing.
    void InitPedestrians(Engine::Ref<Bus> bus);
    void StopPedestrians();
    /// Every walker back to the pool, last first.
    void KillPedestrians();
    /// Stops, takes every walker back and destroys the pool and the sidewalks known.
    void ResetPedestrians();
    /// One walker at once, whatever the limit; nothing without a pool or a known sidewalk.
    void SpawnSinglePedestrian();

    // One step of each routine, for the routines and for tests.
    void SearchSideWalks();
    void SpawnStep();

    [[nodiscard]] int Limit() const { return OverrideMaxPedestrians.value_or(settings.maxPedestrians); }
    [[nodiscard]] const std::vector<Engine::Ref<PedestrianComponent>>& Pedestrians() const { return currentPeoples; }
    [[nodiscard]] const std::vector<const ERISideWalkData*>& KnownSideWalks() const { return possibleSideWalks; }
    [[nodiscard]] bool HasPool() const { return poolReady; }
    [[nodiscard]] int KeptFigures() const { return static_cast<int>(pool.size()); }
    /// A walker's line from a probe point: the chosen sidewalk's points shifted sideways, and the point to start on.
    [[nodiscard]] std::optional<std::pair<std::vector<glm::vec3>, int>> GetRandomSidewalk();
    /// m from a walker's line, at its point `start`, to the edge of the nearest road's carriageway: positive with the
    /// road on the line's right seen from its first point, negative on its left, 0 without a road or on one.
    [[nodiscard]] float KerbBeside(std::span<const glm::vec3> line, int start) const;
    /// The known sidewalk nearest to the probe that does not start within the inner radius of the bus; none when
    /// every one does.
    [[nodiscard]] const ERISideWalkData* FindBestSideWalk(const glm::vec3& probe) const;

protected:
    void OnDestroy() override;

private:
    Engine::Routine SetUpPool();
    Engine::Routine SearchLoop();
    Engine::Routine SpawnLoop();

    [[nodiscard]] const ERINetwork* Network();
    [[nodiscard]] glm::vec3 BusPosition() const;
    void AddSideWalk(const ERISideWalkData* sideWalk);
    void AddSideWalksOf(int32_t roadId);
    void Despawn();
    void Place(bool walkBackwards);
    [[nodiscard]] bool WalkBackwards() const;
    [[nodiscard]] std::vector<glm::vec3> OnGround(std::vector<glm::vec3> path) const;

    // The pool: `SpawnPedestrian` makes a figure when none is kept.
    [[nodiscard]] Engine::Ref<PedestrianComponent> GetFigure();
    void ReleaseFigure(const Engine::Ref<PedestrianComponent>& figure);
    [[nodiscard]] Engine::Ref<PedestrianComponent> SpawnPedestrian();
    [[nodiscard]] int ActiveCount() const { return static_cast<int>(currentPeoples.size()); }

    std::shared_ptr<const ERINetwork> network;
    Engine::Ref<CompanyCustomizationManager> customization;
    Engine::Ref<Bus> playerBus;
    std::vector<Engine::AssetHandle<Engine::Template>> characterAssets;  ///< the loaded figures' templates
    int characterIdx = 0;
    bool poolReady = false;
    std::vector<Engine::Ref<PedestrianComponent>> pool;  ///< released figures kept for reuse
    std::vector<Engine::Ref<PedestrianComponent>> currentPeoples;
    std::vector<const ERISideWalkData*> possibleSideWalks;  ///< inside `network`
    std::set<int32_t> possibleSideWalkIds;
    std::optional<int32_t> lastRoad;  ///< a good first guess for the next closest-road query
    Engine::RoutineHandle searching;
    Engine::RoutineHandle spawning;
};

}  // namespace Taviq::Kelvor
