#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Taviq::Kelvor {

class GameState;

/// How the "DebugManager" template is configured ("catalogues/DebugManager.json").
struct DebugManagerSettings {
    bool overrideCheats = false;
    bool overrideIsDebugBuild = false;
    bool overrideIsDebugBuildState = false;
    bool overrideDebugSettings = false;
    std::string reportUrl;     ///< the bug-report form's address, without query; empty: there is no form
    int32_t maxLogCount = 20;  ///< errors kept for the report; at least 1
};
BOOST_DESCRIBE_STRUCT(DebugManagerSettings, (),
                      (overrideCheats, overrideIsDebugBuild, overrideIsDebugBuildState, overrideDebugSettings, reportUrl, maxLogCount))

/// The debug switchboard: decides whether the build counts as a debug build and switches the debug aids below it
/// accordingly (the performance overlay and the error console on, dynamic resolution off), tells the settings
/// whether the developers' options are listed, keeps the latest errors of the log, and opens a prefilled bug-report
/// form with a summary of the machine and those errors. In a debug build it hands each new state's canvas to the
/// cheat system.
class DebugManager : public Application::NotifyPropertyChangedComponent, public IInitWithApplicationManager {
public:
    /// One entry of the log, as the report lists it.
    struct Log {
        std::string type;  ///< the kind: "Error", "Assert" or "Exception"
        std::string time;  ///< local time, "[HH:mm:ss]"
        std::string message;
        std::string stackTrace;
    };
    /// The kinds of entries the log hook hears; only the last three are kept.
    enum class LogKind { Message, Warning, Error, Assert, Exception };

    /// Cheats attach to every state even in a release build.
    bool overrideCheats = false;
    /// When set, `overrideIsDebugBuildState` is the answer of `IsDebugBuild`.
    bool overrideIsDebugBuild = false;
    bool overrideIsDebugBuildState = false;
    /// The developers' settings are listed even in a release build.
    bool overrideDebugSettings = false;
    std::string reportUrl;
    int32_t maxLogCount = 20;

    void Configure(const DebugManagerSettings& settings);

    /// The override when one is set; otherwise true inside the editor platform or in a development build
    /// (configured with `KELVOR_DEVELOPMENT_BUILD`).
    [[nodiscard]] bool IsDebugBuild() const;
    /// Sets the override to `value` and applies it; later reads give `value`.
    void SetIsDebugBuild(bool value);
    [[nodiscard]] bool EnableDebugSettings() const { return IsDebugBuild() || overrideDebugSettings; }
    /// Shows or hides the debug aids: the overlay and the console follow the flag, dynamic resolution the opposite.
    void ApplyIsDebugBuild(bool isDebugBuild);

    /// Opens the bug-report form with `GetSystemInfo` and `GetLog` in its "prefill_Log" field. Without a configured
    /// address it only logs that there is none.
    void MakeBugReport();
    /// The address `MakeBugReport` opens; empty without a configured address.
    [[nodiscard]] std::string BugReportUrl() const;
    /// The date, the processor, memory, graphics, screen and system, each piece ending in "|".
    [[nodiscard]] std::string GetSystemInfo() const;
    /// The kept errors, oldest first: "|[Error][12:00:01] message|stack|" each; empty without any.
    [[nodiscard]] std::string GetLog() const;
    /// `text` escaped for a URL query from its UTF-8 bytes: letters, digits and "-_.~" stay, every other byte
    /// becomes %XX.
    [[nodiscard]] static std::string ParseToUTF8(std::string_view text);

    /// The log hook; callable from any thread. Messages and warnings are ignored.
    void EngineLog(std::string_view condition, std::string_view stackTrace, LogKind kind);
    /// A copy of the kept entries, oldest first.
    [[nodiscard]] std::vector<Log> Logs() const;
    /// Grows with every kept entry, for views that redraw on a change.
    [[nodiscard]] uint64_t LogVersion() const;

    /// Enables the first component of type T on this object, else the first one below it; nothing when none.
    template <class T>
    void ChildComponentSetEnable(bool enable) {
        Engine::Ref<T> found = GetComponent<T>();
        if (!found) {
            found = Owner().GetComponentInChildren<T>(true);
        }
        if (found) {
            found->SetEnabled(enable);
        }
    }
    /// Activates the object of the first component of type T on this object or below it; nothing when none.
    template <class T>
    void ChildObjectSetActive(bool active) {
        if (Engine::Ref<T> found = Owner().GetComponentInChildren<T>(true)) {
            found->Owner().SetActive(active);
        }
    }

    void InitDependencies(ApplicationManager& applicationManager) override;
    /// Hears every state switch.
    void Init(ApplicationManager& applicationManager) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// What the log hook reaches from other threads; it outlives the component while a hook call is under way.
    struct LogQueue {
        mutable std::mutex mutex;
        std::deque<Log> entries;
        uint64_t version = 0;
    };

    static void Keep(LogQueue& queue, int32_t bound, std::string_view condition, std::string_view stackTrace, LogKind kind);
    void GameStateManager_OnChangedGameState(GameState* previous, GameState* current);
    /// Dynamic resolution lives on the root object in this game; the manager's own subtree is searched first.
    void SetDynamicResolutionEnabled(bool enable);

    Engine::Ref<ApplicationManager> applicationManager;
    std::shared_ptr<LogQueue> logs = std::make_shared<LogQueue>();
    int logHook = 0;
};

}  // namespace Taviq::Kelvor
