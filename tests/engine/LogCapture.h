#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Testing {

/// Keeps the errors and the warnings logged while it lives, so that a test can see how many were written and what they
/// name.
class LogCapture {
public:
    LogCapture() {
        id = Engine::Log::AddHook([this](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error) {
                errors.emplace_back(message);
            } else if (level == Engine::LogLevel::Warning) {
                warnings.emplace_back(message);
            }
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Engine::Log::RemoveHook(id); }

    /// Thread-safe enough for tests: the hook runs on the thread that logs, and tests read after joining.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    int id = 0;
};

}  // namespace Testing
