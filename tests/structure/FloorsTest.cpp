// The floors of the source tree: each includes only the floors below it, and the platform libraries stay inside
// the engine's .cpp files and its internal headers (named *Internal.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(KELVOR_SOURCE_DIR) / "src";

/// 0 engine, 1 framework, 2 the game's rules, 3 content, 4 the programs.
int FloorOf(const std::string& path) {
    if (path.starts_with("engine/"))
        return 0;
    if (path.starts_with("framework/"))
        return 1;
    if (path.starts_with("content/"))
        return 3;
    if (path.find('/') == std::string::npos)
        return 4;  // main.cpp
    return 2;
}

struct Include {
    std::string file;
    int line;
    std::string target;
    bool quoted;
};

std::vector<Include> IncludesUnder(const fs::path& root) {
    std::vector<Include> found;
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch match;
            if (std::regex_search(text, match, pattern)) {
                found.push_back({fs::relative(entry.path(), root).string(), number, match[2], match[1] == "\""});
            }
        }
    }
    return found;
}

TEST(Floors, EachFloorIncludesOnlyTheFloorsBelow) {
    for (const auto& include : IncludesUnder(kSource)) {
        if (!include.quoted)
            continue;
        int from = FloorOf(include.file);
        int to = FloorOf(include.target);
        EXPECT_LE(to, from) << include.file << ":" << include.line << " includes " << include.target << ", a floor above it";
    }
}

TEST(Floors, PlatformLibrariesStayInsideTheEngine) {
    static const std::regex platform(
        R"(^(SDL|GLES|EGL|GL/|bullet/|btBulletDynamics|btBulletCollision|LinearMath|BulletCollision|BulletDynamics|AL/|ft2build|freetype|hb\.h|hb-|harfbuzz|unicode/))");
    for (const auto& include : IncludesUnder(kSource)) {
        if (include.quoted || !std::regex_search(include.target, platform))
            continue;
        bool inEngine = include.file.starts_with("engine/");
        bool privateFile = include.file.ends_with(".cpp") || include.file.ends_with("Internal.h");
        EXPECT_TRUE(inEngine && privateFile) << include.file << ":" << include.line << " includes " << include.target;
    }
}

// GCC 12 destroys a capturing lambda written inside a co_await expression twice, which frees what it captured while
// the routine still waits on it. Name the wait (or the lambda) first, then co_await the name.
TEST(Coroutines, NoCapturingLambdaInsideACoAwait) {
    static const std::regex lambdaInAwait(R"(co_await[^;]*\[[^\]]+\]\s*(\(|\{|mutable))");
    for (const char* folder : {"src", "tests", "tools", "bench"}) {
        fs::path root = fs::path(KELVOR_SOURCE_DIR) / folder;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            // The code without its comment lines; statements may span lines, so look at each from its co_await to its
            // semicolon.
            std::ifstream in(entry.path());
            std::string text;
            for (std::string line; std::getline(in, line);) {
                if (line.find_first_not_of(" \t") != std::string::npos && line.compare(line.find_first_not_of(" \t"), 2, "//") == 0)
                    continue;
                text += line + '\n';
            }
            for (size_t at = text.find("co_await"); at != std::string::npos; at = text.find("co_await", at + 1)) {
                std::string statement = text.substr(at, text.find(';', at) - at + 1);
                EXPECT_FALSE(std::regex_search(statement, lambdaInAwait))
                    << fs::relative(entry.path(), fs::path(KELVOR_SOURCE_DIR)).string() << ": " << statement.substr(0, 80);
            }
        }
    }
}

}  // namespace
