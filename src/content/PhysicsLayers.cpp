#include "content/PhysicsLayers.h"

#include "engine/physics/Physics.h"

namespace Taviq::Kelvor::Content {

void RegisterPhysicsLayers() {
    Engine::Physics::SetLayerName(8, "RoadNetwork");
    Engine::Physics::SetLayerName(9, "Bus");
    Engine::Physics::SetLayerName(10, "BusHornReceiver");
    // The horn finds its hearers by a query: their triggers meet nothing, not even the ground under each car.
    for (int layer = 0; layer < 32; ++layer) {
        Engine::Physics::SetLayersCollide(10, layer, false);
    }
    Engine::Physics::SetLayerName(11, "BlockEdit");
    Engine::Physics::SetLayerName(12, "Traffic");
    Engine::Physics::SetLayerName(13, "MapUI");
    // What only the chase camera keeps out of and walkers step round (lamp posts, awnings, shelters, café tables):
    // nothing collides with it, and only the queries that ask for it find it.
    Engine::Physics::SetLayerName(kViewBlockerLayer, "ViewBlocker");
    for (int layer = 0; layer < 32; ++layer) {
        Engine::Physics::SetLayersCollide(kViewBlockerLayer, layer, false);
    }
    // A bin or a bollard at the kerb, which the bus knocks over by driving into it. Once it falls, it falls clear, onto
    // the ground that is driven and walked on and against its like, while the bus, the traffic and the people pass by
    // it: pushed along by the bus it would wedge under the body, and a walker stepping into it would fling it away.
    Engine::Physics::SetLayerName(kPropLayer, "Props");
    Engine::Physics::SetLayerName(kFallenPropLayer, "FallenProps");
    for (int layer = 0; layer < 32; ++layer) {
        // A standing one only waits for the bus to enter its trigger: met with the ground it stands on, it would be
        // looked at against the road's triangles every step.
        Engine::Physics::SetLayersCollide(kPropLayer, layer, layer == 9);
        Engine::Physics::SetLayersCollide(kFallenPropLayer, layer, layer == 8 || layer == kFallenPropLayer);
    }
}

}  // namespace Taviq::Kelvor::Content
