#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "app/states/EGameStateType.h"

namespace Taviq::Kelvor {

namespace Tutorial {
struct TutorialBlock;
struct TutorialStep;
}  // namespace Tutorial

struct BusCustomization;
struct CompanyCustomization;
struct FleetBus;
struct Mission;
struct ProfileSlot;
struct RatingResult;
struct Revealable;
struct Route;
class SettingsManager;
enum class DriveEvent : int32_t;
enum class DrivingNotificationsType : int32_t;
enum class ExperienceTarget : int32_t;

/// Where the game's reports go: what the player does and how the device performs. Reports never fail towards the
/// caller. The platform chooses the implementation; until the player has agreed to analytics it drops everything.
class IAnalyticsSystem {
public:
    virtual ~IAnalyticsSystem() = default;
    /// Once a run, with the device's facts.
    virtual void ReportAppStart() = 0;
    /// A profile slot was loaded.
    virtual void ReportSessionStart(const ProfileSlot& slot) = 0;
    virtual void ReportProfileCreation(const ProfileSlot& slot, bool sandboxMode, bool skipTutorial, bool simulationMode,
                                       bool cloudSave) = 0;
    virtual void ReportDeleteRrofile(int32_t slot) = 0;
    /// The state just entered.
    virtual void ReportSwitchState(EGameStateType state) = 0;
    virtual void ReportCustomization(const CompanyCustomization& companyCustomization) = 0;
    virtual void ReportBusCustomization(const BusCustomization& customization) = 0;
    virtual void ReportDriveRouteStart(const Route& route, const FleetBus& bus) = 0;
    /// `cameraMode` is the name of the drive camera's mode, or "Unknown".
    virtual void ReportDriveRouteEnd(const Route& route, const FleetBus& bus, const RatingResult& result, std::string_view cameraMode) = 0;
    /// `targetName` names the bus model or the district; empty for the driver and the management.
    virtual void ReportLevelUp(int32_t level, ExperienceTarget target, std::string_view targetName) = 0;
    virtual void ReportPayOutMonney(int64_t ammount) = 0;
    virtual void ReportBuyInGameMonney(int64_t price, std::string_view itemName) = 0;
    virtual void ReportTutorialStarted(const Tutorial::TutorialBlock& block) = 0;
    virtual void ReportTutorialDone(const Tutorial::TutorialBlock& block) = 0;
    virtual void ReportTutorialStepComplited(const Tutorial::TutorialBlock& block, const Tutorial::TutorialStep& step) = 0;
    virtual void ReportMissionComplited(const Mission& mission) = 0;
    virtual void ReportDriveEventComplited(DriveEvent driveEvent, bool solved) = 0;
    virtual void ReportDriveNotiofication(DrivingNotificationsType type, float severity) = 0;
    virtual void ReportReveal(const Revealable& revealable) = 0;
    /// Both in s: the time spent on scenes and the whole loading.
    virtual void ReportLoadingTime(double sceneLoadTime, double totalLoadTime) = 0;
    /// All in ms, over the drive just ended.
    virtual void ReportRenderMetric(float averageCpuTime, float lowCpuTime, float averageFrameTime, float lowFrameTime) = 0;
    /// Every setting's value, as the player leaves the settings.
    virtual void ReportSettings(const SettingsManager& settings) = 0;
    virtual void ReportMemoryMetric() = 0;
};

/// Drops every report.
class NullAnalytics final : public IAnalyticsSystem {
public:
    void ReportAppStart() override {}
    void ReportSessionStart(const ProfileSlot&) override {}
    void ReportProfileCreation(const ProfileSlot&, bool, bool, bool, bool) override {}
    void ReportDeleteRrofile(int32_t) override {}
    void ReportSwitchState(EGameStateType) override {}
    void ReportCustomization(const CompanyCustomization&) override {}
    void ReportBusCustomization(const BusCustomization&) override {}
    void ReportDriveRouteStart(const Route&, const FleetBus&) override {}
    void ReportDriveRouteEnd(const Route&, const FleetBus&, const RatingResult&, std::string_view) override {}
    void ReportLevelUp(int32_t, ExperienceTarget, std::string_view) override {}
    void ReportPayOutMonney(int64_t) override {}
    void ReportBuyInGameMonney(int64_t, std::string_view) override {}
    void ReportTutorialStarted(const Tutorial::TutorialBlock&) override {}
    void ReportTutorialDone(const Tutorial::TutorialBlock&) override {}
    void ReportTutorialStepComplited(const Tutorial::TutorialBlock&, const Tutorial::TutorialStep&) override {}
    void ReportMissionComplited(const Mission&) override {}
    void ReportDriveEventComplited(DriveEvent, bool) override {}
    void ReportDriveNotiofication(DrivingNotificationsType, float) override {}
    void ReportReveal(const Revealable&) override {}
    void ReportLoadingTime(double, double) override {}
    void ReportRenderMetric(float, float, float, float) override {}
    void ReportSettings(const SettingsManager&) override {}
    void ReportMemoryMetric() override {}
};

/// How a service below the registry reaches the analytics of the moment. The platform may replace its analytics
/// during a run (the phone does once the player agrees), so the link asks afresh at every report instead of keeping
/// what was there at wiring.
class AnalyticsLink {
public:
    using Source = std::function<std::shared_ptr<IAnalyticsSystem>()>;

    AnalyticsLink() = default;
    explicit AnalyticsLink(Source current) : current(std::move(current)) {}

    /// The analytics now; reports are dropped while nothing is linked.
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> Get() const {
        std::shared_ptr<IAnalyticsSystem> now = current ? current() : nullptr;
        return now ? now : std::make_shared<NullAnalytics>();
    }
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> operator->() const { return Get(); }

private:
    Source current;
};

}  // namespace Taviq::Kelvor
