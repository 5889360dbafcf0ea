#pragma once

namespace Taviq::Kelvor {

/// Switches for the debug drawings of passengers and pedestrians, off at start; the "Debug Visuals" cheats set
/// them. One pair for the whole process.
class DebugVisualizations {
public:
    [[nodiscard]] static bool PassengerVisualizations();
    static void SetPassengerVisualizations(bool value);
    [[nodiscard]] static bool PedestrianVisualizations();
    static void SetPedestrianVisualizations(bool value);
};

}  // namespace Taviq::Kelvor
