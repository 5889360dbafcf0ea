#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Playtest.h"

namespace {

using Taviq::Kelvor::Playtest;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One run of a short drive among the traffic, traced a line a frame; the trace's text.
std::string TracedDrive(uint64_t seed, const std::filesystem::path& trace) {
    Playtest::Options options;
    options.seed = seed;
    Playtest playtest(options);
    EXPECT_TRUE(playtest.Started()) << playtest.Failure();
    const std::string script = "trace " + trace.string() +
                               "\n"
                               "wait-state CompanySelection 300\n"
                               "given company\n"
                               "given drive\n"
                               "drive careful 25\n"
                               "trace off\n";
    EXPECT_TRUE(playtest.RunScript(script, "repeat.play")) << playtest.Failure();
    return ReadText(trace);
}

// A scripted run is a function of its seed and script alone: loads, sounds, worker jobs and the machine's speed
// must not show in it. Two runs in one process, frame by frame: the bus, the passengers, the shared generator and
// every traffic car.
TEST(Playtest, TheSameSeedAndScriptGiveTheSameRunFrameByFrame) {
    const auto folder = std::filesystem::temp_directory_path() / ("kelvor-repeat-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string first = TracedDrive(7, folder / "first.txt");
    const std::string second = TracedDrive(7, folder / "second.txt");
    const std::string other = TracedDrive(8, folder / "other.txt");
    std::filesystem::remove_all(folder);

    int driven = 0;
    int withCars = 0;
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" DriveRoute ") != std::string::npos) {
            ++driven;
            withCars += line.find(" cars ") != std::string::npos && !line.ends_with(" cars 0") ? 1 : 0;
        }
    }
    // The first spawn pass waits for the bus, a second into the drive.
    ASSERT_GT(driven, 60 * 20) << "the drive did not run";
    EXPECT_GT(withCars, driven - 90) << "frames of the drive had no traffic";
    if (first != second) {
        std::istringstream a(first);
        std::istringstream b(second);
        std::string lineA;
        std::string lineB;
        while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) {
        }
        FAIL() << "the runs part at\n  " << lineA << "\n  " << lineB;
    }
    // The seed reaches the game: another one draws other numbers.
    EXPECT_NE(first, other);
}

}  // namespace
