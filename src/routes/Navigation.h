#pragma once

#include <memory>
#include <optional>

#include "app/IInitWithApplicationManager.h"
#include "engine/scene/Component.h"
#include "roadnet/ERIPath.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

class BusPositionTracker;

/// The way to the current target, as the arrows show it. A new target makes a new one, so readers tell targets
/// apart by the object.
struct NavigationPath {
    RoadPosition roadPositionStart;
    RoadPosition roadPositionEnd;
    bool pathChangedThisFrame = false;
    std::optional<ERITrackedPath> path;  ///< none while no way is known
    [[nodiscard]] bool IsValid() const { return path.has_value(); }
};

/// Keeps the shortest lane path from the bus to the next stop of the route, follows the bus along it and plans
/// again when the bus turns away from it, overshoots its end or leaves it for another road.
class Navigation : public Engine::Component, public IGameplay {
public:
    static constexpr float RetryInterval = 1.0f;  ///< s between attempts while no way is known

    Engine::Ref<BusPositionTracker> busPositionTracker;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    /// A new target; none clears it.
    void SetRouteTarget(const IRoadPositionProvider* target);
    void UnsetNavigationTarget() { SetRouteTarget(nullptr); }
    /// Drops the planned way, so that the retry plans a new one.
    void InvalidateCurrentPath();
    void Update() override;

    [[nodiscard]] const std::shared_ptr<NavigationPath>& CurrentNavigationPath() const { return currentNavigationPath; }

private:
    /// The road position a way starts from: the tracker's, or in a junction the mouth of the road the bus heads into.
    [[nodiscard]] RoadPosition WhereTheBusIs() const;
    /// Plans from where the bus is to the target's lane; the change flag is set whether a way was found or not.
    void Plan(NavigationPath& navigation) const;
    void Follow(NavigationPath& navigation);

    std::shared_ptr<NavigationPath> currentNavigationPath;
    float timeSinceLastRetry = 0.0f;  ///< s
};

}  // namespace Taviq::Kelvor
