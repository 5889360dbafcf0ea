#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "settings/performance/DynamicScaling.h"

namespace Pellacor::Flowmere {
class AITrafficController;
}

namespace Taviq::Kelvor {

/// Keeps the traffic's density within the processor's frame budget: once a second of real time, fewer cars when the
/// last frames ran over it, more when they ran well under.
class DynamicTrafficScaling : public DynamicScaling {
public:
    Engine::Ref<Pellacor::Flowmere::AITrafficController> controller;  ///< on the same object unless set
    int minTrafficDensity = 2;
    int maxTrafficDensity = 15;
    float updateIntervall = 1;      ///< s of real time
    float scaleMinTimeOff = 0.05f;  ///< share of the budget either side within which the density stays
    bool overrideDensity = false;
    int overrideDensityValue = 15;
    int maxTrafficDensityChangePerUpdate = 5;

    /// One adjustment, as the routine makes it every interval.
    void Tick();

protected:
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] float GetFrameSample(const FrameTiming& timing) const override { return static_cast<float>(timing.cpuFrameTime); }

private:
    Engine::Routine Scale();
    Engine::RoutineHandle scaling;
};

}  // namespace Taviq::Kelvor
