#pragma once

#include <map>
#include <vector>

#include "drive/traffic/AITrafficLightManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Ties a light-controlled junction of the road network to its light manager: which group serves each road.
class ERIAITrafficLight : public Engine::Component {
public:
    int connectorId = -1;  ///< the junction's id in the road network
    Engine::Ref<Pellacor::Flowmere::AITrafficLightManager> trafficLightManager;
    std::vector<int> connectionLightGroups;  ///< by the junction's road slot: the group serving traffic from that road

    /// The group serving that road slot; -1 for a slot without one.
    [[nodiscard]] int GroupForSlot(int slot) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Finds the light of a junction by its id. The light enabled last for a junction wins.
namespace ERIAITrafficLightCoupler {
void RegisterTrafficLight(int connectorId, ERIAITrafficLight& light);
/// Leaves the entry alone when it holds another light.
void UnregisterTrafficLight(int connectorId, const ERIAITrafficLight& light);
[[nodiscard]] Engine::Ref<ERIAITrafficLight> GetTrafficLight(int connectorId);
}  // namespace ERIAITrafficLightCoupler

}  // namespace Taviq::Kelvor
