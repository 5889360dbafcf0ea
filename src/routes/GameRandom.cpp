/*
 * Keeps one generator private here and lends it by reference.
 */
#include "routes/GameRandom.h"

#include "engine/core/Global.h"

namespace Taviq::Kelvor {

namespace {
Engine::Global<Engine::Random> random;
}

Engine::Random& GameRandom() { return *random; }

}  // namespace Taviq::Kelvor
