/*
 * Files light templates in a map under one integer made of options and width, and finds the widest
 * fit by trying ever smaller widths.
 */
#include "drive/traffic/TrafficLightDb.h"

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

TrafficLightDb::TrafficLightDb(const std::vector<Engine::Ref<TrafficLight>>& lights, int defaultIndex) {
    if (defaultIndex >= 0 && defaultIndex < static_cast<int>(lights.size())) {
        defaultLight = lights[static_cast<size_t>(defaultIndex)];
    }
    for (const auto& light : lights) {
        Add(light);
    }
}

// Options fill the bits below 32 and the width sets one bit above: options 2 with 1 lane give 2 +
// 64 = 66, with 2 lanes 2 + 128 = 130.
int TrafficLightDb::GenKey(int options, int lanes) {
    // The shift wraps at 32 as a 32-bit shift does; unsigned, so wide lights give no undefined value.
    uint32_t width = static_cast<uint32_t>(TrafficLight::LaneIndex) << (static_cast<uint32_t>(lanes) & 31u);
    return static_cast<int>(static_cast<uint32_t>(options) + width);
}

void TrafficLightDb::Add(const Engine::Ref<TrafficLight>& light) {
    if (!light) {
        return;
    }
    int key = GenKey(light->Options(), light->LaneWidth());
    if (!lights.emplace(key, light).second) {
        Engine::Log::Error("Two traffic lights with options {} and {} lanes; the second is left out", light->Options(), light->LaneWidth());
    }
}

Engine::Ref<TrafficLight> TrafficLightDb::Get(int options, int lanes) const {
    // With widths 1 and 2 stored, a request for 4 lanes misses at 4 and 3 and returns 2. A
    // negative request goes straight to the default.
    for (int width = lanes; width >= 0; --width) {
        if (auto found = lights.find(GenKey(options, width)); found != lights.end() && found->second) {
            return found->second;
        }
    }
    return defaultLight;
}

}  // namespace Taviq::Kelvor
