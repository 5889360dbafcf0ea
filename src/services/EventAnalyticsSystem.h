#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

/// One value of an analytics event: text, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

/// A named event with its parameters in order: what an analytics service receives.
struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    /// `{"event": name, "parameters": [{"name": ..., "text"|"integer"|"double": ...}, ...]}` on one line.
    [[nodiscard]] std::string ToJsonLine() const;
};

/// Where the built events go: an analytics service's transport.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    /// May throw; the analytics catch and log it.
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
};

/// Appends every event as one JSON line to a file, made at the first event: the stand-in for an online service.
class JsonLinesAnalyticsSink final : public IAnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file) : file(std::move(file)) {}
    /// Throws when the file cannot be written, naming it.
    void LogEvent(const AnalyticsEvent& event) override;
    [[nodiscard]] const std::filesystem::path& File() const { return file; }

private:
    std::filesystem::path file;
};

/// What the device reports of itself at the start and after each drive.
struct AnalyticsDeviceFacts {
    std::string deviceModel;
    int64_t graphicsDeviceID = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceType = "OpenGLES3";
    std::string graphicsDeviceVendor;
    int64_t graphicsDeviceVendorID = 0;
    std::string graphicsDeviceVersion = "OpenGL ES 3.0";
    int64_t graphicsMemorySize = 0;  ///< MB; 0 when the driver does not say
    int64_t graphicsShaderLevel = 30;
    int64_t processorCount = 1;
    int64_t processorFrequency = 0;  ///< MHz; 0 when unknown
    std::string processorType;
    int64_t supportedRenderTargetCount = 4;
    int64_t systemMemorySize = 0;  ///< MB
    double batteryLevel = -1.0;    ///< 0 to 1; -1 without a battery
    std::string batteryStatus = "Unknown";
    int64_t screenWidth = 0;  ///< px
    int64_t screenHeight = 0;
    double dynamicWidthScale = 1.0;  ///< of the screen's width that the 3D picture has now
    double dynamicHeightScale = 1.0;
    std::string qualityLevel;

    /// Read from the engine: the machine, the graphics device and the quality level in force.
    [[nodiscard]] static AnalyticsDeviceFacts OfThisDevice();
};

/// The game's reports as named events with typed parameters (names, kinds and order as the analytics dashboards
/// expect them), handed to a sink. Each report is guarded: a failure is logged and the caller never sees it; an event
/// logged before the failure stays logged.
class EventAnalyticsSystem final : public IAnalyticsSystem {
public:
    /// `englishLocale` is where mission names are read, whatever language the player uses.
    explicit EventAnalyticsSystem(std::shared_ptr<IAnalyticsSink> sink,
                                  std::function<AnalyticsDeviceFacts()> deviceFacts = &AnalyticsDeviceFacts::OfThisDevice,
                                  std::string englishLocale = "en");

    void ReportAppStart() override;
    void ReportSessionStart(const ProfileSlot& slot) override;
    void ReportProfileCreation(const ProfileSlot& slot, bool sandboxMode, bool skipTutorial, bool simulationMode, bool cloudSave) override;
    void ReportDeleteRrofile(int32_t slot) override;
    void ReportSwitchState(EGameStateType state) override;
    void ReportCustomization(const CompanyCustomization& companyCustomization) override;
    void ReportBusCustomization(const BusCustomization& customization) override;
    void ReportDriveRouteStart(const Route& route, const FleetBus& bus) override;
    void ReportDriveRouteEnd(const Route& route, const FleetBus& bus, const RatingResult& result, std::string_view cameraMode) override;
    void ReportLevelUp(int32_t level, ExperienceTarget target, std::string_view targetName) override;
    void ReportPayOutMonney(int64_t ammount) override;
    void ReportBuyInGameMonney(int64_t price, std::string_view itemName) override;
    void ReportTutorialStarted(const Tutorial::TutorialBlock& block) override;
    void ReportTutorialDone(const Tutorial::TutorialBlock& block) override;
    void ReportTutorialStepComplited(const Tutorial::TutorialBlock& block, const Tutorial::TutorialStep& step) override;
    void ReportMissionComplited(const Mission& mission) override;
    void ReportDriveEventComplited(DriveEvent driveEvent, bool solved) override;
    void ReportDriveNotiofication(DrivingNotificationsType type, float severity) override;
    void ReportReveal(const Revealable& revealable) override;
    void ReportLoadingTime(double sceneLoadTime, double totalLoadTime) override;
    void ReportRenderMetric(float averageCpuTime, float lowCpuTime, float averageFrameTime, float lowFrameTime) override;
    void ReportSettings(const SettingsManager& settings) override;
    void ReportMemoryMetric() override;

    /// "RGBA(1.000, 0.000, 0.000, 1.000)".
    [[nodiscard]] static std::string ColorText(float r, float g, float b, float a);

private:
    /// Runs `report`, which logs its events through `Log`; a failure is logged under the report's name.
    void Guarded(std::string_view report, const std::function<void()>& build);
    void Log(std::string name, std::vector<AnalyticsParameter> parameters);

    std::shared_ptr<IAnalyticsSink> sink;
    std::function<AnalyticsDeviceFacts()> deviceFacts;
    std::string locale;
};

}  // namespace Taviq::Kelvor
