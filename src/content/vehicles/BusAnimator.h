#pragma once

#include <span>

#include "content/vehicles/BusTemplateLooks.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

class Bus;

/// The bus model's animator, on the template's root so that it reaches an articulated bus's rear doors too: each
/// door's leaves open and shut on the door's own bool, and the wipers sweep while "WindshieldWiper_StartStop" is
/// set, each sweep sending "PlayWindscreenWiperSound" to the root. The bus's animation hookup sets the bools from
/// the bus. Nothing is added when the model has no moving part.
void AddBusAnimator(Engine::Object& root, Bus& bus, std::span<const BusPartMotion> motions);

}  // namespace Taviq::Kelvor
