#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

/// A command line that cannot be used, or a call for help; the message is what to print.
class CommandLineError : public std::runtime_error {
public:
    CommandLineError(const std::string& message, bool help) : std::runtime_error(message), help(help) {}
    /// True for --help, whose text is no error.
    [[nodiscard]] bool IsHelp() const { return help; }
    [[nodiscard]] int ExitCode() const { return help ? 0 : 2; }

private:
    bool help;
};

/// The options the host understands. Everything else stays in `arguments` for the game to read, such as "-bench".
struct CommandLine {
    std::vector<std::string> arguments;  ///< all of them after the program's name, as given
    std::filesystem::path dataFolder;    ///< --data: the baked data; empty means the data folder beside the program
    LogLevel logLevel = LogLevel::Info;  ///< --log-level: the least level printed

    /// True when one argument is exactly `argument` (case counts).
    [[nodiscard]] bool Has(std::string_view argument) const;

    /// Reads the arguments after the program's name; throws `CommandLineError`.
    [[nodiscard]] static CommandLine Parse(std::vector<std::string> arguments);
    [[nodiscard]] static CommandLine Parse(int argc, const char* const* argv);
};

}  // namespace Engine
