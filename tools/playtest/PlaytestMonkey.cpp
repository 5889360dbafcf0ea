// `monkey EVENTS`: a restless player's random input, through the same devices as a script's.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "Playtest.h"
#include "app/states/StateSupport.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/input/InputSystem.h"

namespace Taviq::Kelvor {

namespace {
constexpr int kMonkeyPad = 3;
constexpr float kFrameSeconds = 1.0f / 60.0f;
/// A state that shows nothing to press for this long, and is not loading, cannot be left by a player.
constexpr float kStuckSeconds = 60.0f;

constexpr std::array kKeys = {"upArrow", "downArrow", "leftArrow", "rightArrow", "enter", "escape", "space", "tab", "backspace", "delete",
                              "home",    "end",       "w",         "a",          "s",     "d",      "e",     "f",   "h",         "q",
                              "r",       "t",         "u",         "v",          "x",     "c",      "o",     "j",   "f2",        "f9"};
constexpr std::array kButtons = {"buttonSouth",  "buttonEast",    "buttonWest",     "buttonNorth",    "start",     "select",
                                 "leftShoulder", "rightShoulder", "dpad/up",        "dpad/down",      "dpad/left", "dpad/right",
                                 "leftTrigger",  "rightTrigger",  "leftStickPress", "rightStickPress"};
constexpr std::array kTexts = {"a", "Bus", " ", "Ø", "<b>", "\"", "0", "Quenwick Lines", "%s", "\\"};
/// Errors that the game logs by design as its answer to what a player asked for: the monkey's text makes a support
/// code now and then, which support never gave out, and the game then logs that nothing was restored besides
/// showing its popup. Such an error is counted in the monkey's summary and fails no run; any other fails it.
constexpr std::array kAnswersToThePlayer = {StateSupport::NothingRestoredError};

/// Counts, while it lives, the errors logged that are answers to the player.
class AnswerCounter {
public:
    AnswerCounter()
        : hook(Engine::Log::AddHook([this](Engine::LogLevel level, std::string_view message) {
              if (level == Engine::LogLevel::Error && std::ranges::find(kAnswersToThePlayer, message) != kAnswersToThePlayer.end()) {
                  ++count;
              }
          })) {}
    ~AnswerCounter() { Engine::Log::RemoveHook(hook); }
    AnswerCounter(const AnswerCounter&) = delete;
    AnswerCounter& operator=(const AnswerCounter&) = delete;

    /// Those counted since the last call.
    int Take() { return count.exchange(0); }

private:
    std::atomic<int> count = 0;  // hooks may be called from any thread
    int hook;
};
}  // namespace

bool Playtest::Monkey(int64_t events) {
    // Its own stream, so the game's generators draw what they would without it; a second monkey goes on from
    // where the first stopped.
    std::mt19937_64 random(options.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(++monkeyRuns));
    auto pick = [&](int64_t below) { return std::uniform_int_distribution<int64_t>(0, below - 1)(random); };
    auto unit = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); };
    // A new start makes a new input system: the monkey's hands are looked up afresh after one.
    Engine::InputSystem* devices = &Engine::InputSystem::Current();
    const glm::vec2 screen(options.size);
    auto anywhere = [&] { return glm::vec2(unit() * screen.x, unit() * screen.y); };
    float idle = 0.0f;  // seconds without anything to press
    std::string what;   // the event under way, for a message
    // Where the events went, in the order the states were first met, so a run tells what it covered.
    std::vector<std::pair<std::string, int64_t>> eventsByState;
    AnswerCounter answers;
    int answered = 0;

    for (int64_t event = 0; event < events; ++event) {
        if (Engine::App::IsQuitting()) {
            // The monkey found the way out: the player starts the game again, on the same saves.
            if (!StartGame()) {
                return false;
            }
            devices = &Engine::InputSystem::Current();
        }
        if (!monkeyPadConnected) {
            devices->Queue(Engine::PadConnectedEvent{kMonkeyPad, "Monkey pad", "Gamepad"});
            monkeyPadConnected = true;
        }
        const int errorsBefore = Errors();
        const std::string state = StateName();
        auto tally = std::ranges::find(eventsByState, state, &std::pair<std::string, int64_t>::first);
        if (tally == eventsByState.end()) {
            eventsByState.emplace_back(state, 1);
        } else {
            ++tally->second;
        }
        const auto controls = VisibleControls();
        const int64_t kind = pick(100);
        if (kind < 40 && !controls.empty()) {
            const glm::vec2 point = controls[static_cast<size_t>(pick(static_cast<int64_t>(controls.size())))].second;
            what = fmt::format("a tap at ({:.0f}, {:.0f})", point.x, point.y);
            devices->Queue(Engine::TouchEvent{1, Engine::TouchPhase::Began, point});
            Frame();
            devices->Queue(Engine::TouchEvent{1, Engine::TouchPhase::Ended, point});
        } else if (kind < 52) {
            const glm::vec2 point = anywhere();
            what = fmt::format("a tap at ({:.0f}, {:.0f})", point.x, point.y);
            devices->Queue(Engine::TouchEvent{1, Engine::TouchPhase::Began, point});
            Frame();
            devices->Queue(Engine::TouchEvent{1, Engine::TouchPhase::Ended, point});
        } else if (kind < 62) {
            const glm::vec2 from = anywhere();
            const glm::vec2 to = anywhere();
            glm::vec2 point = from;
            const int steps = 2 + static_cast<int>(pick(10));
            what = fmt::format("a drag from ({:.0f}, {:.0f})", point.x, point.y);
            devices->Queue(Engine::TouchEvent{2, Engine::TouchPhase::Began, point});
            for (int step = 1; step <= steps && !Engine::App::IsQuitting(); ++step) {
                Frame();
                point = glm::mix(from, to, static_cast<float>(step) / static_cast<float>(steps));
                devices->Queue(Engine::TouchEvent{2, Engine::TouchPhase::Moved, point});
            }
            devices->Queue(Engine::TouchEvent{2, Engine::TouchPhase::Ended, point});
        } else if (kind < 82) {
            const char* key = kKeys[static_cast<size_t>(pick(kKeys.size()))];
            const int held = pick(4) == 0 ? 1 + static_cast<int>(pick(90)) : 1;
            what = fmt::format("the key {} for {} frames", key, held);
            devices->Queue(Engine::KeyEvent{key, true});
            Frames(held);
            devices->Queue(Engine::KeyEvent{key, false});
        } else if (kind < 95) {
            const int held = 1 + static_cast<int>(pick(60));
            if (pick(3) == 0) {
                const glm::vec2 stick(unit() * 2.0f - 1.0f, unit() * 2.0f - 1.0f);
                const char* which = pick(2) == 0 ? "leftStick" : "rightStick";
                what = fmt::format("the pad's {} at ({:.2f}, {:.2f}) for {} frames", which, stick.x, stick.y, held);
                devices->Queue(Engine::PadControlEvent{kMonkeyPad, which, 0.0f, stick});
                Frames(held);
                devices->Queue(Engine::PadControlEvent{kMonkeyPad, which, 0.0f, {}});
            } else {
                const char* button = kButtons[static_cast<size_t>(pick(kButtons.size()))];
                const float amount = pick(2) == 0 ? 1.0f : unit();
                what = fmt::format("the pad's {} at {:.2f} for {} frames", button, amount, held);
                devices->Queue(Engine::PadControlEvent{kMonkeyPad, button, amount, {}});
                Frames(held);
                devices->Queue(Engine::PadControlEvent{kMonkeyPad, button, 0.0f, {}});
            }
        } else {
            const char* text = kTexts[static_cast<size_t>(pick(kTexts.size()))];
            what = fmt::format("the text \"{}\"", text);
            devices->Queue(Engine::TextEvent{text});
        }
        // Then a pause, as a player's hand rests: from a frame to two seconds.
        const int rest = 1 + static_cast<int>(pick(pick(8) == 0 ? 120 : 12));
        Frames(rest);

        const int answeredNow = answers.Take();
        forgivenErrors += answeredNow;
        answered += answeredNow;
        if (Errors() > errorsBefore) {
            return Fail(fmt::format("event {} of the monkey, {} in {}, logged an error", event + 1, what, StateName()));
        }
        // A drive needs no control on screen: keys and pad steer it and always reach its pause menu.
        const bool steered = StateName().starts_with("Drive");
        idle = controls.empty() && TakesInput() && !steered ? idle + static_cast<float>(rest + 1) * kFrameSeconds : 0.0f;
        if (idle > kStuckSeconds) {
            return Fail(fmt::format("after event {} of the monkey, {}, {} showed nothing to press for {:.0f} s: {}", event + 1, what,
                                    StateName(), kStuckSeconds, Dump()));
        }
    }
    // Whatever the monkey holds is let go, so the next command starts from rest.
    for (const char* button : kButtons) {
        devices->Queue(Engine::PadControlEvent{kMonkeyPad, button, 0.0f, {}});
    }
    Frame();
    std::string tallies;
    for (const auto& [name, count] : eventsByState) {
        tallies += fmt::format("{}{} {}", tallies.empty() ? "" : ", ", name, count);
    }
    if (answered > 0) {
        tallies += fmt::format("; {} logged error(s) were the game's answer to the player", answered);
    }
    std::printf("monkey: %lld events began in %s\n", static_cast<long long>(events), tallies.c_str());
    return true;
}

}  // namespace Taviq::Kelvor
