#include "content/PhysicsLayers.h"

#include "engine/physics/Physics.h"

namespace Taviq::Kelvor::Content {

void RegisterPhysicsLayers() {
    Engine::Physics::SetLayerName(8, "RoadNetwork");
    Engine::Physics::SetLayerName(9, "Bus");
    Engine::Physics::SetLayerName(10, "BusHornReceiver");
    Engine::Physics::SetLayerName(11, "BlockEdit");
    Engine::Physics::SetLayerName(12, "Traffic");
    Engine::Physics::SetLayerName(13, "MapUI");
}

}  // namespace Taviq::Kelvor::Content
