#pragma once

#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

class OptInManager;

/// Analytics that wait for the player's agreement: reports are dropped until the analytics question is accepted,
/// from then on they reach the real analytics, made at that moment. A run never switches back; a later decline
/// counts from the next start.
class AnalyticsConsentSwitch : public Engine::Trackable {
public:
    using Factory = std::function<std::shared_ptr<IAnalyticsSystem>()>;

    explicit AnalyticsConsentSwitch(Factory makeAnalytics);

    /// The analytics to report to now.
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> Current() const { return current; }
    [[nodiscard]] bool IsSwitched() const { return switched; }

    /// Switches at once when the answer is already yes, otherwise when the consent manager says so. Without an
    /// analytics question nothing is ever reported.
    void Init(OptInManager& optIns);

private:
    void SwitchIfAccepted();

    Factory makeAnalytics;
    std::shared_ptr<IAnalyticsSystem> current;
    OptInManager* optIns = nullptr;  // a service that outlives the platform's use of it
    bool switched = false;
};

}  // namespace Taviq::Kelvor
