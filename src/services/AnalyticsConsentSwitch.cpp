/*
 * Starts on analytics that drop everything and swaps in the factory's product once the opt-in is
 * accepted, checked at `Init` and then at each property change of the manager.
 */
#include "services/AnalyticsConsentSwitch.h"

#include "services/OptInManager.h"

namespace Taviq::Kelvor {

AnalyticsConsentSwitch::AnalyticsConsentSwitch(Factory makeAnalytics)
    : makeAnalytics(std::move(makeAnalytics)), current(std::make_shared<NullAnalytics>()) {}

void AnalyticsConsentSwitch::Init(OptInManager& manager) {
    optIns = &manager;
    SwitchIfAccepted();
    if (!switched) {
        manager.PropertyChanged().Add(*this, [this](const Application::INotifyPropertyChanged&, std::string_view) { SwitchIfAccepted(); });
    }
}

void AnalyticsConsentSwitch::SwitchIfAccepted() {
    if (switched || optIns == nullptr || !makeAnalytics) {
        return;
    }
    const auto key = optIns->GetKeyForType(OptInType::Analytics);
    if (!key || !optIns->GetOptInValue(*key)) {
        return;
    }
    // A factory that returns null leaves the switch open, so the next change tries again.
    if (auto made = makeAnalytics()) {
        current = std::move(made);
        switched = true;
    }
}

}  // namespace Taviq::Kelvor
