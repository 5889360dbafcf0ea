/*
 * Holds two independent display switches, both off at first, in one shared object. The getters and
 * setters read and write it directly, so a change notifies nobody and readers must ask again.
 */
#include "debug/DebugVisualizations.h"

#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {

struct Switches {
    bool passengers = false;
    bool pedestrians = false;
};
Engine::Global<Switches> switches;

}  // namespace

bool DebugVisualizations::PassengerVisualizations() { return switches->passengers; }
void DebugVisualizations::SetPassengerVisualizations(bool value) { switches->passengers = value; }
bool DebugVisualizations::PedestrianVisualizations() { return switches->pedestrians; }
void DebugVisualizations::SetPedestrianVisualizations(bool value) { switches->pedestrians = value; }

}  // namespace Taviq::Kelvor
