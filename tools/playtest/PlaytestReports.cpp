// What the game reports of the run: the analytics events that the phone variant writes to its save folder.

#include <fstream>
#include <sstream>

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/platform/Platforms.h"
#include "career/GameProgressionTracker.h"
#include "content/Game.h"
#include "engine/host/App.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

namespace {

/// A parameter's value as a script writes it: text as it is, numbers in their shortest form.
std::string ValueText(const nlohmann::json& parameter) {
    // The first kind present wins, in this order: {"integer": 3} gives 3 and {"double": 0.5} gives
    // 0.5. Text is returned without the quotes that dump() would put round it.
    for (const char* kind : {"text", "integer", "double"}) {
        if (auto found = parameter.find(kind); found != parameter.end()) {
            return found->is_string() ? found->get<std::string>() : found->dump();
        }
    }
    // A parameter with none of the three kinds reads as empty text, so NAME= matches it.
    return {};
}

}  // namespace

// Reads the whole file afresh at each call, so an event counts however early in the file it
// stands. words[0] is the command itself.
bool Playtest::ExpectReport(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return Fail("expect-report takes none, or an event and NAME=VALUE parameters it must have");
    }
    // A file that cannot be opened yields no lines and so no events: "none" then passes and a
    // named event fails.
    const auto file = Engine::App::SaveFolder() / AndroidPlatform::AnalyticsFileName;
    std::ifstream in(file);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        // The false turns exceptions off: a malformed line comes back as a discarded value, tested
        // next.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded()) {
            return Fail("the analytics file holds a line that is no JSON: " + line.substr(0, 80));
        }
        events.push_back(std::move(event));
    }
    if (words[1] == "none") {
        return events.empty() || Fail(fmt::format("{} events were reported, the first {}", events.size(), events.front().dump()));
    }
    for (const auto& event : events) {
        if (event.value("event", std::string()) != words[1]) {
            continue;
        }
        // One event must carry all the parameters; they are not gathered from several. With no
        // parameters given, the name alone is enough.
        bool all = true;
        for (size_t k = 2; k < words.size() && all; ++k) {
            // Split at the first '=': a=b=c asks for b=c in a. A word without '=' asks only that
            // the parameter is there, whatever its value.
            const auto split = words[k].find('=');
            const std::string name = words[k].substr(0, split);
            const std::string wanted = split == std::string::npos ? std::string() : words[k].substr(split + 1);
            bool found = false;
            for (const auto& parameter : event.value("parameters", nlohmann::json::array())) {
                if (parameter.value("name", std::string()) == name && (split == std::string::npos || ValueText(parameter) == wanted)) {
                    found = true;
                    break;
                }
            }
            all = found;
        }
        if (all) {
            return true;
        }
    }
    // Each name once, in the order first reported, to keep the message short.
    std::vector<std::string> names;
    for (const auto& event : events) {
        if (auto name = event.value("event", std::string()); std::ranges::find(names, name) == names.end()) {
            names.push_back(name);
        }
    }
    return Fail(
        fmt::format("no \"{}\" event with those parameters among the {} reported ({})", words[1], events.size(), fmt::join(names, ", ")));
}

bool Playtest::GivenProgress(const std::vector<std::string>& words) {
    // The word count is checked first, so words[2] to words[4] are read only when they exist.
    const auto type = words.size() == 5 ? EnumFromName<TrackType>(words[2]) : std::nullopt;
    int64_t amount = 0;
    if (!type || !(std::istringstream(words[4]) >> amount)) {
        return Fail("given progress takes a track type, a parameter (- for none) and a whole amount");
    }
    auto* tracker = game->Registry().Get<GameProgressionTracker>();
    if (tracker == nullptr) {
        return Fail("the game has no progress table");
    }
    tracker->TrackValue(*type, words[3] == "-" ? std::string() : words[3], TrackMode::Increment, amount);
    return true;
}

bool Playtest::SwitchPlatform(const std::string& platform) {
    if (platform != "desktop" && platform != "phone" && platform != "editor") {
        return Fail("platform takes desktop, phone or editor, not \"" + platform + "\"");
    }
    // Set only once the name is accepted, and before the start; the 1 lets setenv replace an
    // earlier value.
    options.platform = platform;
    setenv("KELVOR_PLATFORM", platform.c_str(), 1);
    return StartGame();
}

}  // namespace Taviq::Kelvor
