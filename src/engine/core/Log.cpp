/*
 * Sends each message through one path: formatted messages and caught exceptions all end in Write,
 * which counts errors, prints to standard error through spdlog and then calls the hooks. A single
 * shared state holds the hooks, the error count and the console level. Its mutex guards the hook
 * map and the printing, while the count and the level are atomics, read and set without it.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine::Log {
namespace {

struct State {
    std::mutex mutex;
    std::map<int, Hook> hooks;
    int nextHook = 1;
    std::atomic<int> errors = 0;
    std::atomic<LogLevel> consoleLevel = LogLevel::Info;
    std::shared_ptr<spdlog::logger> console = spdlog::stderr_color_st("kelvor");
};

// Built on first use, so logging also works from the static initialisers of other source files.
State& TheState() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::err;
}

}  // namespace

void Write(LogLevel level, std::string_view message) {
    auto& state = TheState();
    if (level == LogLevel::Error) {
        ++state.errors;
    }
    std::map<int, Hook> hooks;
    {
        std::scoped_lock lock(state.mutex);
        if (level >= state.consoleLevel) {
            state.console->log(ToSpd(level), "{}", message);
        }
        // The hooks are copied under the lock and called after it is released, so a hook may
        // itself log or add and remove hooks without deadlocking. A hook removed meanwhile can
        // still get this one message.
        hooks = state.hooks;
    }
    for (auto& [id, hook] : hooks) {
        hook(level, message);
    }
}

void Exception(const std::exception& error, std::string_view where) { Write(LogLevel::Error, fmt::format("{}: {}", where, error.what())); }

void Exception(std::exception_ptr error, std::string_view where) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Exception(e, where);
    } catch (...) {
        Write(LogLevel::Error, fmt::format("{}: unknown exception", where));
    }
}

int AddHook(Hook hook) {
    auto& state = TheState();
    std::scoped_lock lock(state.mutex);
    state.hooks.emplace(state.nextHook, std::move(hook));
    return state.nextHook++;
}

void RemoveHook(int id) {
    auto& state = TheState();
    std::scoped_lock lock(state.mutex);
    state.hooks.erase(id);
}

void SetConsoleLevel(LogLevel level) { TheState().consoleLevel = level; }

int ErrorCount() { return TheState().errors; }

void ResetErrorCount() { TheState().errors = 0; }

}  // namespace Engine::Log
