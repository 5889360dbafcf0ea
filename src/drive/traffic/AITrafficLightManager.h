#pragma once

#include <memory>
#include <vector>

#include "drive/traffic/AITrafficRoute.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Pellacor::Flowmere {

/// The state a light group shows.
enum class TrafficLightCycle { Red = 0, RedYellow = 1, Green = 2, Yellow = 3 };

/// One light at a junction: it shows its group's state and tells the routes behind it whether to stop.
class AITrafficLight {
public:
    std::shared_ptr<AITrafficWaypointRoute> waypointRoute;
    std::vector<std::shared_ptr<AITrafficWaypointRoute>> waypointRoutes;
    /// The lamps that show the state, active while lit; any may be missing.
    Engine::Ref<Engine::Object> redLamp;
    Engine::Ref<Engine::Object> yellowLamp;
    Engine::Ref<Engine::Object> greenLamp;

    void EnableRedLight();
    void EnableRedAndYellowLight();
    void EnableGreenLight();
    void EnableYellowLight();
    [[nodiscard]] TrafficLightCycle Shown() const { return shown; }

private:
    void Show(TrafficLightCycle state);
    TrafficLightCycle shown = TrafficLightCycle::Red;
};

/// The times of one light group and its lights.
struct AITrafficLightCycle {
    float greenTimer = 12;  ///< s
    float yellowTimer = 3;  ///< s, also the red-and-yellow phase
    float redtimer = 3;     ///< s, the group's red before the next group's turn
    std::vector<std::shared_ptr<AITrafficLight>> trafficLights;
};

/// Runs the light groups of one junction in turn. The game can ask it to serve the bus's group next and hold its
/// green while the bus comes.
class AITrafficLightManager : public Engine::Component {
public:
    std::vector<AITrafficLightCycle> trafficLightCycles;
    std::vector<bool> isTrafficLightGroupRed;  ///< one per group, filled when it starts
    int currentGroupIndex = 0;
    TrafficLightCycle currentGroupCycle = TrafficLightCycle::Red;
    int busOverrideIndex = -1;  ///< the group to serve for the bus; -1 for none

    void BeginBusOverride(int busGroupIndex) { busOverrideIndex = busGroupIndex; }
    void StopBusOverride() { busOverrideIndex = -1; }

protected:
    void Start() override;

private:
    Engine::Routine Cycle();
    void Advance();
    void ApplyToCurrentGroup();
    [[nodiscard]] float TimeOfCurrentState() const;
    float timeLeft = 0;  // s in the current state
};

}  // namespace Pellacor::Flowmere
