// kelvor-playtest [--data DIR] [--seed N] [--size WxH] [--platform desktop|phone|editor] SCRIPT
// Runs the real game on a virtual clock without a display, steered by a play script ("-" reads standard input).
// The last line printed is a JSON summary; a failed command or any logged error gives a non-zero exit.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <CLI/CLI.hpp>

#include "Playtest.h"

int main(int argc, char** argv) {
    CLI::App app{"Runs the game on a virtual clock without a display, steered by a play script."};
    Taviq::Kelvor::Playtest::Options options;
    std::string data;
    std::string size = "1280x720";
    std::string script;
    app.add_option("--data", data, "the baked data (default: beside the program)");
    app.add_option("--seed", options.seed, "the random seed (1)");
    app.add_option("--size", size, "the screen in px, WxH (1280x720)");
    app.add_option("--platform", options.platform, "desktop, phone or editor")->check(CLI::IsMember({"desktop", "phone", "editor"}));
    app.add_option("script", script, "the play script, or - for standard input")->required();
    CLI11_PARSE(app, argc, argv);

    std::smatch match;
    static const std::regex pattern(R"((\d{2,4})x(\d{2,4}))");
    if (!std::regex_match(size, match, pattern) || std::stoi(match[1]) < 64 || std::stoi(match[2]) < 64) {
        std::fprintf(stderr, "--size must be WxH, each 64 to 9999, not \"%s\"\n", size.c_str());
        return 2;
    }
    options.size = {std::stoi(match[1]), std::stoi(match[2])};
    options.data = data;

    std::stringstream text;
    std::filesystem::path source = script == "-" ? std::filesystem::path("stdin") : std::filesystem::path(script);
    if (script == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", script.c_str());
            return 2;
        }
        text << in.rdbuf();
    }

    Taviq::Kelvor::Playtest playtest(options);
    bool ok = playtest.Started() && playtest.RunScript(text.str(), source);
    if (!ok) {
        std::fprintf(stderr, "%s\n", playtest.Failure().c_str());
    } else if (playtest.Errors() > 0) {
        std::fprintf(stderr, "%s: %d error(s) logged\n", source.filename().c_str(), playtest.Errors());
        ok = false;
    }
    std::printf("%s\n", playtest.Summary().c_str());
    return ok ? 0 : 1;
}
