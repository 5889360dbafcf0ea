#include "engine/host/CommandLine.h"

#include <algorithm>
#include <map>

#include <CLI/CLI.hpp>

namespace Engine {

bool CommandLine::Has(std::string_view argument) const { return std::ranges::find(arguments, argument) != arguments.end(); }

CommandLine CommandLine::Parse(std::vector<std::string> arguments) {
    CommandLine result;
    result.arguments = arguments;

    static const std::map<std::string, LogLevel> kLevels{
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning}, {"error", LogLevel::Error}};
    std::string data;
    std::string level = "info";
    CLI::App app("Kelvor: found a bus company and drive its buses.", "kelvor");
    app.allow_extras();
    app.add_option("--data", data, "folder of the baked data");
    app.add_option("--log-level", level, "least level printed: debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));

    // CLI11 takes the arguments last first.
    std::ranges::reverse(arguments);
    try {
        app.parse(arguments);
    } catch (const CLI::CallForHelp&) {
        throw CommandLineError(app.help(), true);
    } catch (const CLI::ParseError& error) {
        throw CommandLineError(fmt::format("kelvor: {}", error.what()), false);
    }
    result.dataFolder = data;
    result.logLevel = kLevels.at(level);
    return result;
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return Parse(std::move(arguments));
}

}  // namespace Engine
