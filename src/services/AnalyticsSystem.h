#pragma once

#include "app/states/EGameStateType.h"

namespace Taviq::Kelvor {

class SettingsManager;

/// Where the game's reports go. Reports never fail towards the caller.
class IAnalyticsSystem {
public:
    virtual ~IAnalyticsSystem() = default;
    virtual void ReportAppStart() = 0;
    /// The state just entered.
    virtual void ReportSwitchState(EGameStateType state) = 0;
    /// Both in s: the time spent on scenes and the whole loading.
    virtual void ReportLoadingTime(double sceneLoadTime, double totalLoadTime) = 0;
    /// Every setting's value, as the player leaves the settings.
    virtual void ReportSettings(const SettingsManager& settings) = 0;
};

/// Drops every report.
class NullAnalytics : public IAnalyticsSystem {
public:
    void ReportAppStart() override {}
    void ReportSwitchState(EGameStateType) override {}
    void ReportLoadingTime(double, double) override {}
    void ReportSettings(const SettingsManager&) override {}
};

}  // namespace Taviq::Kelvor
