#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// A light template as the junction builder picks it: its kind and how many lanes it spans.
class TrafficLight : public Engine::Component {
public:
    enum TrafficLightOptions : int { None = 0, Short = 1, WithPedestrianLights = 2, OverLane = 4 };
    static constexpr int LaneIndex = 32;

    int options = None;  ///< TrafficLightOptions flags
    int laneWidth = 1;   ///< lanes the light spans

    [[nodiscard]] int Options() const { return options; }
    [[nodiscard]] int LaneWidth() const { return laneWidth; }
};

/// The light templates by kind and width, with one to fall back on.
class TrafficLightDb {
public:
    TrafficLightDb() = default;
    /// `defaultIndex` out of range leaves no default.
    TrafficLightDb(const std::vector<Engine::Ref<TrafficLight>>& lights, int defaultIndex);

    [[nodiscard]] static int GenKey(int options, int lanes);
    /// A second light of the same kind and width is refused with an error.
    void Add(const Engine::Ref<TrafficLight>& light);
    /// The light of those options that spans the most lanes up to `lanes`; the default when none does.
    [[nodiscard]] Engine::Ref<TrafficLight> Get(int options, int lanes) const;

    Engine::Ref<TrafficLight> defaultLight;

private:
    std::map<int, Engine::Ref<TrafficLight>> lights;
};

}  // namespace Taviq::Kelvor
