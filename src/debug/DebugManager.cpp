/*
 * Turns one debug-or-release decision into the state of the debug aids, and gathers recent errors
 * into a bug-report address. Start applies the decision once, and SetIsDebugBuild can change it
 * later. Between OnEnable and OnDisable a log hook feeds errors through Keep into a queue guarded
 * by a mutex, which Logs copies out for GetLog. BugReportUrl joins that text with GetSystemInfo
 * and escapes it. State changes are heard from Init on and use the registry that InitDependencies
 * stored.
 */
#include "debug/DebugManager.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "app/ApplicationManager.h"
#include "app/states/GameState.h"
#include "app/states/GameStateManager.h"
#include "debug/CheatSystem.h"
#include "debug/PerformanceOverlay.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"
#include "settings/performance/DynamicResolutionScaling.h"

namespace Taviq::Kelvor {
namespace {

/// The broken-down local time of the engine's clock (which tests may set).
std::tm LocalTime() {
    // Keep calls this on whichever thread logs, so the result goes into a struct of the caller's
    // own instead of the shared one std::gmtime returns.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Engine::Time::LocalNow());
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // the local clock is already shifted by the local offset
    return parts;
}

// Takes the first "model name" line and drops the blanks after its colon, so "model name : Foo 3"
// gives "Foo 3". When no line matches, or the file cannot be opened, the machine's architecture
// from uname stands in.
std::string CpuName() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.starts_with("model name")) {
            if (auto colon = line.find(':'); colon != std::string::npos) {
                return line.substr(line.find_first_not_of(' ', colon + 1));
            }
        }
    }
    utsname name{};
    return uname(&name) == 0 ? std::string(name.machine) : std::string("unknown");
}

std::string DeviceModel() {
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string model;
    if (std::getline(product, model) && !model.empty()) {
        return model;
    }
    return "unknown";
}

const char* KindName(DebugManager::LogKind kind) {
    switch (kind) {
        case DebugManager::LogKind::Assert:
            return "Assert";
        case DebugManager::LogKind::Exception:
            return "Exception";
        default:
            return "Error";
    }
}

}  // namespace

void DebugManager::Configure(const DebugManagerSettings& settings) {
    overrideCheats = settings.overrideCheats;
    overrideIsDebugBuild = settings.overrideIsDebugBuild;
    overrideIsDebugBuildState = settings.overrideIsDebugBuildState;
    overrideDebugSettings = settings.overrideDebugSettings;
    reportUrl = settings.reportUrl;
    // At least one entry is kept even for a configured 0 or negative number. OnEnable copies this
    // bound into the hook, so a later change reaches hooked entries only at the next enable, while
    // EngineLog reads the field on each call.
    maxLogCount = std::max(1, settings.maxLogCount);
}

// The override wins over the environment variable, which wins over the build flag. The answer is
// worked out anew on each call.
bool DebugManager::IsDebugBuild() const {
    if (overrideIsDebugBuild) {
        return overrideIsDebugBuildState;
    }
    const char* platform = std::getenv("KELVOR_PLATFORM");
    if (platform != nullptr && std::string_view(platform) == "editor") {
        return true;
    }
#ifdef KELVOR_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

// The override is stored before it is applied, so a listener told of the change already reads the
// new value from IsDebugBuild.
void DebugManager::SetIsDebugBuild(bool value) {
    overrideIsDebugBuild = true;
    overrideIsDebugBuildState = value;
    ApplyIsDebugBuild(value);
}

void DebugManager::ApplyIsDebugBuild(bool isDebugBuild) {
    ChildObjectSetActive<PerformanceOverlay>(isDebugBuild);
    SetDynamicResolutionEnabled(!isDebugBuild);
    ChildObjectSetActive<DeveloperConsole>(isDebugBuild);
    NotifyPropertyChanged("IsDebugBuild");
}

// Stops at the first match: this object, then its subtree, then the whole world. Without a match
// nothing happens.
void DebugManager::SetDynamicResolutionEnabled(bool enable) {
    Engine::Ref<DynamicResolutionScaling> found = GetComponent<DynamicResolutionScaling>();
    if (!found) {
        found = Owner().GetComponentInChildren<DynamicResolutionScaling>(true);
    }
    if (!found) {
        found = GetWorld().FindComponent<DynamicResolutionScaling>();
    }
    if (found) {
        found->SetEnabled(enable);
    }
}

std::string DebugManager::GetSystemInfo() const {
    const std::tm now = LocalTime();
    const Engine::DeviceInfo& device = Engine::App::Device();
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-3. Month and day are
    // not padded, the time is.
    std::string info = fmt::format("DATE: [{}-{}-{} {:02}:{:02}:{:02}] |", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                                   now.tm_min, now.tm_sec);
    info += fmt::format("CPU: {} [{} cores] |", CpuName(), device.cpuCount);
    info += fmt::format("RAM: {}MB |", device.memoryBytes / (1024ULL * 1024ULL));
    info += "Graphics API: " + (device.graphics.empty() ? std::string("OpenGL ES 3.0") : device.graphics) + " |";
    // A software renderer and the phones' shared memory have no graphics memory of their own to report.
    info += "VRAM: 0MB. ";
    info += fmt::format("Shader level: {} |", GraphicsTarget::Device().shaderLevel);
    info += fmt::format("Screen: {}x{}@{}Hz |", device.screenSize.x, device.screenSize.y, device.refreshRate);
    info += "OS: " + device.operatingSystem + " |Device: " + DeviceModel() + " |";
    return info;
}

std::string DebugManager::GetLog() const {
    std::string text;
    for (const Log& entry : Logs()) {
        std::string trace = entry.stackTrace;
        std::string barred;
        for (char c : trace) {
            // Each space of the trace becomes two bars: "at main" turns into "at||main".
            barred += c == ' ' ? std::string("||") : std::string(1, c);
        }
        text += "|[" + entry.type + "]" + entry.time + " " + entry.message + "|" + barred + "|";
    }
    return text;
}

std::string DebugManager::ParseToUTF8(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (char c : text) {
        // The byte must be unsigned: a negative char shifted right would give a negative index
        // into kHex. A space (0x20) becomes %20, and the two bytes of "é" become %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
                           byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

std::string DebugManager::BugReportUrl() const {
    if (reportUrl.empty()) {
        return {};
    }
    // The whole text is escaped in one go, so its bars and line breaks stay within the one query
    // field.
    return reportUrl + "?prefill_Log=" + ParseToUTF8("SystemInfo:|" + GetSystemInfo() + "|Log:|" + GetLog());
}

void DebugManager::MakeBugReport() {
    const std::string url = BugReportUrl();
    if (url.empty()) {
        Engine::Log::Warning("No bug report is opened: no report address is configured (reportUrl in catalogues/DebugManager.json)");
        return;
    }
    Engine::App::OpenUrl(url);
    Engine::Log::Info("Open BugReport");
}

void DebugManager::EngineLog(std::string_view condition, std::string_view stackTrace, LogKind kind) {
    Keep(*logs, maxLogCount, condition, stackTrace, kind);
}

// Static and given its queue, so that the hook can run without the manager. The entry is built
// before the lock is taken, which keeps formatting out of the locked part.
void DebugManager::Keep(LogQueue& queue, int32_t bound, std::string_view condition, std::string_view stackTrace, LogKind kind) {
    if (kind == LogKind::Message || kind == LogKind::Warning) {
        return;
    }
    const std::tm now = LocalTime();
    Log entry{KindName(kind), fmt::format("[{:02}:{:02}:{:02}]", now.tm_hour, now.tm_min, now.tm_sec), std::string(condition),
              std::string(stackTrace)};
    std::scoped_lock lock(queue.mutex);
    // Makes room before adding: with a bound of 20 and 20 entries, one goes and the new one is the
    // 20th again. If the bound has shrunk, several go. The floor of 1 ends the loop at an empty
    // queue, where pop_front would be undefined.
    while (static_cast<int32_t>(queue.entries.size()) >= std::max(1, bound)) {
        queue.entries.pop_front();
    }
    queue.entries.push_back(std::move(entry));
    // Raised under the same lock as the entry, and also when the queue's size stays the same, so a
    // view can notice a replaced entry.
    ++queue.version;
}

std::vector<DebugManager::Log> DebugManager::Logs() const {
    std::scoped_lock lock(logs->mutex);
    return {logs->entries.begin(), logs->entries.end()};
}

uint64_t DebugManager::LogVersion() const {
    std::scoped_lock lock(logs->mutex);
    return logs->version;
}

void DebugManager::InitDependencies(ApplicationManager& registry) { applicationManager = Engine::Ref<ApplicationManager>(registry); }

void DebugManager::Init(ApplicationManager& registry) {
    if (auto* states = registry.Get<GameStateManager>()) {
        states->OnChangedGameState.Add(*this, &DebugManager::GameStateManager_OnChangedGameState);
    }
}

void DebugManager::Start() { ApplyIsDebugBuild(IsDebugBuild()); }

void DebugManager::OnEnable() {
    // The hook holds the queue, not the manager, so that a call under way on another thread never reaches a
    // manager that is gone. The engine's log knows errors only.
    logHook = Engine::Log::AddHook([queue = logs, bound = maxLogCount](Engine::LogLevel level, std::string_view message) {
        Keep(*queue, bound, message, {}, level == Engine::LogLevel::Error ? LogKind::Error : LogKind::Message);
    });
}

void DebugManager::OnDisable() {
    Engine::Log::RemoveHook(logHook);
    logHook = 0;
}

void DebugManager::GameStateManager_OnChangedGameState(GameState* /*previous*/, GameState* current) {
    // Asked at each state change, so switching the debug flag affects the cheats from the next
    // state on, not the current one.
    if (!IsDebugBuild() && !overrideCheats) {
        return;
    }
    auto* cheats = applicationManager ? applicationManager->Get<CheatSystem>() : nullptr;
    if (cheats == nullptr || current == nullptr || !current->Canvas()) {
        return;
    }
    CheatSystem::AttachToCanvas(*current->Canvas());
    CheatSystem::UpdateStateShownAll();
}

}  // namespace Taviq::Kelvor
