#pragma once

#include <exception>
#include <functional>
#include <string_view>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The one log of the game. Thread-safe; hooks are called on the thread that writes.
namespace Log {

using Hook = std::function<void(LogLevel level, std::string_view message)>;

void Write(LogLevel level, std::string_view message);

/// Logs an exception as an error, with where it was caught.
void Exception(const std::exception& error, std::string_view where);
void Exception(std::exception_ptr error, std::string_view where);

/// Returns an id for `RemoveHook`.
int AddHook(Hook hook);
void RemoveHook(int id);

/// Least level printed to standard error; hooks see everything.
void SetConsoleLevel(LogLevel level);

/// Errors written since the start or the last reset; the playtest tool fails a run on any.
[[nodiscard]] int ErrorCount();
void ResetErrorCount();

template <class... A>
void Debug(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Debug, fmt::format(format, std::forward<A>(args)...));
}
template <class... A>
void Info(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
}
template <class... A>
void Warning(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
}

}  // namespace Log

/// Runs `call`, logging any exception out of it as an error that names `where`. Returns false when it threw.
/// This is how the engine calls every callback, routine step and interface event.
template <class F>
bool CallLogged(std::string_view where, F&& call) {
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& error) {
        Log::Exception(error, where);
    } catch (...) {
        Log::Exception(std::current_exception(), where);
    }
    return false;
}

}  // namespace Engine
