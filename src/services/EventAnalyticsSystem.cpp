/*
 * Turns what happens in the game into named events with typed parameters and hands them to a sink;
 * the sink defined here appends them to a file as JSON lines. A report builds its events inside
 * `Guarded`, which logs a standard exception instead of passing it on, and sends them through
 * `Log`. Device facts come from a function given at construction and are asked for anew by each
 * report that needs them. The event and parameter names are output that the receiver matches on,
 * so their spelling matters as it stands.
 */
#include "services/EventAnalyticsSystem.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/tutorial/TutorialData.h"
#include "drive/DriveEvent.h"
#include "drive/DrivingNotification.h"
#include "drive/RatingGameplay.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/render/Quality.h"
#include "engine/text/Localization.h"
#include "persistence/EnumNames.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteData.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOptionSelector.h"

namespace Taviq::Kelvor {

namespace {

using Value = std::variant<std::string, int64_t, double>;

// These three helpers settle which alternative the variant holds, and with it the JSON key of the
// value: an int32_t slot number is widened to int64_t by the parameter and comes out under
// "integer".
AnalyticsParameter Text(std::string name, std::string_view value) { return {std::move(name), Value(std::string(value))}; }
AnalyticsParameter Integer(std::string name, int64_t value) { return {std::move(name), Value(value)}; }
// A float argument is widened, not rounded to its decimal text: 0.1f is written to the JSON as
// 0.10000000149011612.
AnalyticsParameter Double(std::string name, double value) { return {std::move(name), Value(value)}; }

// Flags travel as capitalised text, since the variant has no bool alternative.
std::string_view BoolText(bool value) { return value ? "True" : "False"; }

std::string OptionalColorText(const std::optional<SerializableColor>& color) {
    // Without a colour the text is empty, so the parameter is still sent and the event keeps its
    // shape.
    return color ? EventAnalyticsSystem::ColorText(color->R, color->G, color->B, color->A) : std::string();
}

std::string ColorOf(const SerializableColor& color) { return EventAnalyticsSystem::ColorText(color.R, color.G, color.B, color.A); }

}  // namespace

// Visits each variant to pick the key that tells its kind. Slot 2 reported as a login gives
// {"event":"login","parameters":[{"name":"item_id","integer":2}]}.
std::string AnalyticsEvent::ToJsonLine() const {
    // The ordered kind keeps keys as they were inserted; plain nlohmann::json would sort them by
    // name and put "integer" before "name".
    nlohmann::ordered_json parameterList = nlohmann::ordered_json::array();
    for (const auto& parameter : parameters) {
        nlohmann::ordered_json entry{{"name", parameter.name}};
        std::visit(
            [&entry](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // `decltype(value)` is a const reference here, so without the decay neither
                // comparison would match and a text would end up under "double".
                if constexpr (std::is_same_v<T, std::string>) {
                    entry["text"] = value;
                } else if constexpr (std::is_same_v<T, int64_t>) {
                    entry["integer"] = value;
                } else {
                    // nlohmann writes a NaN or an infinity as null, so such a value still gives a
                    // valid line.
                    entry["double"] = value;
                }
            },
            parameter.value);
        parameterList.push_back(std::move(entry));
    }
    nlohmann::ordered_json line{{"event", name}, {"parameters", std::move(parameterList)}};
    // The indent of -1 keeps everything on one line, which the line-based file relies on. Invalid
    // UTF-8 is replaced by U+FFFD; the default handler would throw and the event would be lost.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalyticsSink::LogEvent(const AnalyticsEvent& event) {
    std::error_code error;
    // The error code only keeps this call from throwing. If the folder could not be made, opening
    // the file below fails and that error names the file.
    std::filesystem::create_directories(file.parent_path(), error);
    // Opened for each event and closed on return, so no handle stays open between events.
    // Appending keeps the lines of earlier runs, and binary mode keeps the line end a single byte
    // on every platform.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) {
        throw std::runtime_error(fmt::format("cannot write the analytics file {}", file.string()));
    }
    out << event.ToJsonLine() << '\n';
}

AnalyticsDeviceFacts AnalyticsDeviceFacts::OfThisDevice() {
    // Fields not set below keep their defaults from the struct: the battery level stays -1, the
    // graphics memory 0 and the processor frequency 0.
    AnalyticsDeviceFacts facts;
    const Engine::DeviceInfo& device = Engine::App::Device();
    // The operating system's text fills the device model here and the processor type further down.
    facts.deviceModel = device.operatingSystem;
    facts.graphicsDeviceName = GraphicsTarget::Device().name;
    facts.graphicsDeviceVendor = GraphicsTarget::Device().vendor;
    facts.graphicsShaderLevel = GraphicsTarget::Device().shaderLevel;
    facts.processorCount = device.cpuCount;
    facts.processorType = device.operatingSystem;
    // Whole units of 1024 * 1024 bytes, rounded down: 4294967296 bytes give 4096.
    facts.systemMemorySize = static_cast<int64_t>(device.memoryBytes / (1024ULL * 1024));
    facts.screenWidth = device.screenSize.x;
    facts.screenHeight = device.screenSize.y;
    // The quality level has one render scale, which serves for both axes.
    facts.dynamicWidthScale = Engine::Quality::Current().renderScale;
    facts.dynamicHeightScale = Engine::Quality::Current().renderScale;
    facts.qualityLevel = Engine::Quality::Current().name;
    return facts;
}

EventAnalyticsSystem::EventAnalyticsSystem(std::shared_ptr<IAnalyticsSink> sink, std::function<AnalyticsDeviceFacts()> deviceFacts,
                                           std::string englishLocale)
    : sink(std::move(sink)), deviceFacts(std::move(deviceFacts)), locale(std::move(englishLocale)) {}

std::string EventAnalyticsSystem::ColorText(float r, float g, float b, float a) {
    // Three decimals whatever the value, and a point as decimal sign whatever the locale: 0.5,
    // 0.25, 0, 1 gives "RGBA(0.500, 0.250, 0.000, 1.000)".
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

void EventAnalyticsSystem::Guarded(std::string_view report, const std::function<void()>& build) {
    try {
        // Runs before `Guarded` returns, which is why the reports may capture their arguments by
        // reference. Keeping `build` for later would leave those references dangling.
        build();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, report);
    }
}

void EventAnalyticsSystem::Log(std::string name, std::vector<AnalyticsParameter> parameters) {
    // A missing sink is not refused at construction. It surfaces here, and as the reports call
    // this inside `Guarded`, each event attempted without a sink becomes a line in the log.
    if (!sink) {
        throw std::runtime_error("the analytics have no sink");
    }
    sink->LogEvent({std::move(name), std::move(parameters)});
}

void EventAnalyticsSystem::ReportAppStart() {
    Guarded("ReportAppStart", [this] {
        // Asked inside the guard, so a failure while reading the device is logged like a failure
        // of the sink.
        const AnalyticsDeviceFacts facts = deviceFacts();
        Log("SYSTEM_INFO",
            {Text("deviceModel", facts.deviceModel), Integer("graphicsDeviceID", facts.graphicsDeviceID),
             Text("graphicsDeviceName", facts.graphicsDeviceName), Text("graphicsDeviceType", facts.graphicsDeviceType),
             Text("graphicsDeviceVendor", facts.graphicsDeviceVendor), Integer("graphicsDeviceVendorID", facts.graphicsDeviceVendorID),
             Text("graphicsDeviceVersion", facts.graphicsDeviceVersion), Integer("graphicsMemorySize", facts.graphicsMemorySize),
             Integer("graphicsShaderLevel", facts.graphicsShaderLevel), Integer("processorCount", facts.processorCount),
             Integer("processorFrequency", facts.processorFrequency), Text("processorType", facts.processorType),
             Integer("supportedRenderTargetCount", facts.supportedRenderTargetCount), Integer("systemMemorySize", facts.systemMemorySize)});
    });
}

void EventAnalyticsSystem::ReportSessionStart(const ProfileSlot& slot) {
    Guarded("ReportSessionStart", [&] { Log("login", {Integer("item_id", slot.SlotIndex)}); });
}

void EventAnalyticsSystem::ReportProfileCreation(const ProfileSlot& slot, bool, bool, bool, bool) {
    // Only the slot's number is sent; the four flags are unnamed because the event does not carry
    // them.
    Guarded("ReportProfileCreation", [&] { Log("PROFILE_CREATE", {Integer("item_id", slot.SlotIndex)}); });
}

void EventAnalyticsSystem::ReportDeleteRrofile(int32_t slot) {
    Guarded("ReportDeleteRrofile", [&] { Log("PROFILE_DELETE", {Integer("item_id", slot)}); });
}

void EventAnalyticsSystem::ReportSwitchState(EGameStateType state) {
    Guarded("ReportSwitchState", [&] { Log("screen_view", {Text("screen_class", EnumText(state))}); });
}

void EventAnalyticsSystem::ReportCustomization(const CompanyCustomization& customization) {
    Guarded("ReportCustomization", [&] {
        // One event per choice, as each event holds a single pair of content type and item.
        // Colours go out as text, while the logo and the avatar go out as integers, so "item_id"
        // has no fixed kind. If one call throws, the choices after it are not sent.
        Log("select_content", {Text("content_type", "PrimaryColor"), Text("item_id", OptionalColorText(customization.PrimaryColor))});
        Log("select_content", {Text("content_type", "SecondaryColor"), Text("item_id", OptionalColorText(customization.SecondaryColor))});
        Log("select_content", {Text("content_type", "Logo"), Integer("item_id", customization.Logo)});
        Log("select_content", {Text("content_type", "Avatar"), Integer("item_id", customization.Avatar)});
    });
}

void EventAnalyticsSystem::ReportBusCustomization(const BusCustomization& customization) {
    Guarded("ReportBusCustomization", [&] {
        // The colours and the skin are checked separately, and only what the bus overrides is
        // sent: both overrides give three events, the colours alone two, the skin alone one, and a
        // bus with neither sends nothing.
        if (customization.OverrideColor) {
            Log("select_content", {Text("content_type", "PrimaryColor"), Text("item_id", ColorOf(customization.PrimaryColor))});
            Log("select_content", {Text("content_type", "SecondaryColor"), Text("item_id", ColorOf(customization.SecondaryColor))});
        }
        if (customization.OverrideCompanySkin) {
            Log("select_content", {Text("content_type", "SkinId"), Integer("item_id", customization.SkinId)});
        }
    });
}

void EventAnalyticsSystem::ReportDriveRouteStart(const Route& route, const FleetBus& bus) {
    Guarded("ReportDriveRouteStart", [&] {
        // The same route key is sent at the end of the drive, so the two events can be matched by
        // "level_name".
        Log("level_start", {Text("level_name", route.RouteNameKey())});
        Log("select_content", {Text("content_type", "Bus"), Text("item_id", EnumText(bus.ID))});
    });
}

void EventAnalyticsSystem::ReportDriveRouteEnd(const Route& route, const FleetBus& bus, const RatingResult& result,
                                               std::string_view cameraMode) {
    Guarded("ReportDriveRouteEnd", [&] {
        // Logged before the score is built, so the end of the drive is on record even if the
        // longer event below fails.
        Log("level_end", {Text("level_name", route.RouteNameKey())});
        Log("post_score",
            {Text("score", EnumText(result.Rank)), Text("level", route.RouteNameKey()), Text("character", EnumText(bus.ID)),
             Integer("RATING_RESULT_TICKEDTS_SOLD", result.TicketsSold),
             Integer("RATING_RESULT_SATISFACTION", result.PassengerSatisfaction), Integer("RATING_RESULT_DRIVE_EVENTS", result.DriveEvents),
             Integer("RATING_RESULT_DRIVE_ERRORS", result.DriveError), Integer("RATING_RESULT_DRIVER_XP", result.DiverXP),
             Integer("RATING_RESULT_MANAGER_XP", result.ManagerXP), Integer("RATING_RESULT_CURRENCY", result.Currency),
             Text("CAMERA_MODE", cameraMode)});
    });
}

void EventAnalyticsSystem::ReportLevelUp(int32_t level, ExperienceTarget target, std::string_view targetName) {
    Guarded("ReportLevelUp", [&] {
        // The driver's and the districts' levels name whom they belong to; the others only their kind.
        const bool named = target == ExperienceTarget::Driver || target == ExperienceTarget::District;
        // For a district called "North" reaching level 3, the event holds level 3 and the
        // character "North"; `targetName` is not used for the unnamed kinds.
        Log("level_up", {Integer("level", level), Text("character", named ? std::string(targetName) : EnumText(target))});
    });
}

void EventAnalyticsSystem::ReportPayOutMonney(int64_t ammount) {
    Guarded("ReportPayOutMonney", [&] {
        Log("earn_virtual_currency", {Text("virtual_currency_name", "Monney"), Integer("value", ammount)});
    });
}

void EventAnalyticsSystem::ReportBuyInGameMonney(int64_t price, std::string_view itemName) {
    Guarded("ReportBuyInGameMonney", [&] {
        // The price is sent with the sign it came with; the event's name alone tells spending from
        // earning.
        Log("spend_virtual_currency", {Text("virtual_currency_name", "Monney"), Integer("value", price), Text("item_name", itemName)});
    });
}

void EventAnalyticsSystem::ReportTutorialStarted(const Tutorial::TutorialBlock& block) {
    Guarded("ReportTutorialStarted", [&] { Log("tutorial_begin", {Text("TUTORIAL_BLOCK", block.Id().ToString())}); });
}

void EventAnalyticsSystem::ReportTutorialDone(const Tutorial::TutorialBlock& block) {
    Guarded("ReportTutorialDone", [&] { Log("tutorial_complete", {Text("TUTORIAL_BLOCK", block.Id().ToString())}); });
}

void EventAnalyticsSystem::ReportTutorialStepComplited(const Tutorial::TutorialBlock& block, const Tutorial::TutorialStep& step) {
    Guarded("ReportTutorialStepComplited", [&] {
        // Shares its event name with `ReportTutorialDone`. Only the extra TUTORIAL_STEP parameter
        // tells a finished step from a finished block, so a count of "tutorial_complete" includes
        // both.
        Log("tutorial_complete", {Text("TUTORIAL_BLOCK", block.Id().ToString()), Text("TUTORIAL_STEP", step.Id().ToString())});
    });
}

void EventAnalyticsSystem::ReportMissionComplited(const Mission& mission) {
    // The name is looked up in the fixed `locale`, so one mission is not split into several items
    // by the players' languages.
    Guarded("ReportMissionComplited",
            [&] { Log("MISSION_COMPLITED", {Text("item_name", Engine::Localization::GetInLocale(locale, mission.MissionNameRaw()))}); });
}

void EventAnalyticsSystem::ReportDriveEventComplited(DriveEvent driveEvent, bool solved) {
    Guarded("ReportDriveEventComplited", [&] {
        Log("DRIVE_EVENT_COMPLETED", {Text("item_name", EnumText(driveEvent)), Text("value", BoolText(solved))});
    });
}

void EventAnalyticsSystem::ReportDriveNotiofication(DrivingNotificationsType type, float severity) {
    Guarded("ReportDriveNotiofication", [&] {
        // Formatted from the float itself, which gives its shortest text: 0.1f is sent as "0.1",
        // without the extra digits that widening to a double would show.
        Log("DRIVE_NOTIFICATION", {Text("item_name", EnumText(type)), Text("value", fmt::format("{}", severity))});
    });
}

void EventAnalyticsSystem::ReportReveal(const Revealable& revealable) {
    Guarded("ReportReveal", [&] {
        // The value is turned into text here, so the receiver finds it under "text" and not under
        // a number's key.
        Log("ITEM_REVEALED", {Text("item_category", EnumText(revealable.Type())), Text("item_name", revealable.TitleKey()),
                              Text("value", std::to_string(revealable.Value()))});
    });
}

void EventAnalyticsSystem::ReportLoadingTime(double sceneLoadTime, double totalLoadTime) {
    Guarded("ReportLoadingTime", [&] {
        // The times pass through float and back to double, which keeps about seven significant
        // digits: 12.3 is written as 12.300000190734863.
        Log("LOAD",
            {Double("SCENE_LOAD_TIME", static_cast<float>(sceneLoadTime)), Double("TOTAL_LOD_TIME", static_cast<float>(totalLoadTime))});
    });
}

void EventAnalyticsSystem::ReportRenderMetric(float averageCpuTime, float lowCpuTime, float averageFrameTime, float lowFrameTime) {
    Guarded("ReportRenderMetric", [&] {
        // Read at the moment of the report and not remembered from the start, so the render scale
        // and quality level are those in force now.
        const AnalyticsDeviceFacts facts = deviceFacts();
        Log("PERFORMANCE",
            {Double("AVERAGE_CPU_TIME", averageCpuTime), Double("LOW_CPU_TIME", lowCpuTime), Double("AVERAGE_FRAME_TIME", averageFrameTime),
             Double("LOW_FRAME_TIME", lowFrameTime), Double("batteryLevel", facts.batteryLevel), Text("batteryStatus", facts.batteryStatus),
             Text("DEVICE_NAME", facts.graphicsDeviceName), Integer("SCREEN_WIDTH", facts.screenWidth),
             Integer("SCREEN_HEIGHT", facts.screenHeight), Double("DRS_WIDTH", facts.dynamicWidthScale),
             Double("DRS_HEIGHT", facts.dynamicHeightScale), Text("QUALITY_LEVEL", facts.qualityLevel)});
    });
}

void EventAnalyticsSystem::ReportSettings(const SettingsManager& settings) {
    Guarded("ReportSettings", [&] {
        std::vector<AnalyticsParameter> parameters;
        for (const auto& selector : settings.Options()) {
            // One parameter per option, in the order the settings list them and with every value
            // as text. The name is the option's `ClassName()`, so a change there changes what the
            // receiver sees. Without options the event still goes out, with an empty list.
            parameters.push_back(Text(selector->Option().ClassName(), selector->Option().Value()));
        }
        Log("SETTINGS", std::move(parameters));
    });
}

void EventAnalyticsSystem::ReportMemoryMetric() {
    Guarded("ReportMemoryMetric", [&] {
        const AnalyticsDeviceFacts facts = deviceFacts();
        // With the facts from `OfThisDevice` the graphics memory is 0, which means unknown and not
        // a device without any.
        Log("MEMORY", {Integer("graphicsMemorySize", facts.graphicsMemorySize), Integer("systemMemorySize", facts.systemMemorySize)});
    });
}

}  // namespace Taviq::Kelvor
