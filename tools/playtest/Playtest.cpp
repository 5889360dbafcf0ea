/*
 * Runs the game without a window, frame by frame on a virtual clock, and drives it by scripts of
 * one command a line. RunScript splits each line into words and hands them to Run, which queues
 * input, changes the game's services or checks what is shown, and steps the game through Frame,
 * where times and draw counts are gathered. A failing command returns false with its reason in
 * `failure`, and the script stops there. Restarts replace the game but keep saves, counts and
 * drives, which Summary gives as JSON.
 */
#include "Playtest.h"

#include "Autopilot.h"

#include <sys/resource.h>
#include <unistd.h>

#include <malloc.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/loading/LoadingScreen.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "app/states/StateSupport.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/tutorial/TutorialManager.h"
#include "content/Game.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "persistence/ProfileSlotManager.h"
#include "roadnet/Environment.h"
#include "routes/GameRandom.h"
#include "routes/RouteManager.h"
#include "settings/SettingsManager.h"
#include "settings/performance/DynamicScaling.h"
#include "ui/navigation/NavigationManager.h"
#include "ui/navigation/SelectionMarker.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {

// The clock moves on by this much each frame, whatever the frame costs in wall time, so seconds in
// a script are a fixed number of frames: 1.5 s are lround(1.5 * 60) = 90.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kDefaultStateWait = 30.0f;  ///< s of game clock

/// Splits a line into words; "quoted text" is one word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Tells an empty word from no word: a pair of quotes with nothing between them sets it without
    // adding a character, so the empty argument is still pushed. Testing word.empty() instead
    // would drop it and shift the arguments behind it.
    bool inWord = false;
    for (char c : line) {
        // The quotes are dropped and may stand inside a word: a"b c"d gives the one word ab cd. A
        // quote left open takes in spaces and # up to the end of the line, without an error.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        // Outside quotes a # ends the line even in the middle of a word; what stood before it is
        // still pushed after the loop. A line with nothing but a comment gives no words, and
        // RunScript passes over it.
        if (!quoted && c == '#') {
            break;
        }
        // The cast is needed because std::isspace is undefined for negative values, which the
        // bytes of UTF-8 letters are where char is signed.
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

// Takes the whole text or nothing: for "12abc" std::stod reads 12 and uses 2 of 5 characters, so
// it is refused. Text without digits and numbers too large for a double throw and give nothing as
// well. Negative numbers are refused too, so a caller that wants them has to deal with the sign
// itself, as Pad does.
std::optional<double> Number(const std::string& text) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value) || value < 0) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An active object that its canvas groups have faded to 0.01 or less counts as not shown, so a
// panel that has faded out but was not switched off does not satisfy a check or get tapped.
bool Visible(const Engine::Object& object) { return object.ActiveInHierarchy() && Engine::CanvasGroup::AlphaOf(object) > 0.01f; }

/// A text as a player reads it: the no-break spaces that a language sets before a percent sign or a time's AM read as
/// spaces, so that a script can write them.
std::string AsRead(std::string text) {
    for (std::string_view space : {std::string_view("\u00A0"), std::string_view("\u202F")}) {
        // A no-break space is two or three bytes in UTF-8 and becomes one, so the search goes on
        // at `at + 1`, the first byte behind the space just put in.
        for (size_t at = text.find(space); at != std::string::npos; at = text.find(space, at + 1)) {
            text.replace(at, space.size(), " ");
        }
    }
    return text;
}

/// Where an element of `canvas` shows on the screen (px): a world canvas's as the main camera draws it, nothing
/// while it stands behind the camera.
Engine::Rect OnScreen(const Engine::Canvas& canvas, const Engine::RectTransform& rect) {
    auto camera = Engine::Camera::Main();
    // Without a main camera there is nothing to project with, so a world canvas then falls back to
    // its plain screen rectangle like the others.
    if (canvas.mode != Engine::Canvas::Mode::World || !camera) {
        return rect.ScreenRect();
    }
    glm::vec3 corners[4];
    rect.WorldCorners(corners);
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    std::optional<Engine::Rect> shown;
    for (const glm::vec3& corner : corners) {
        const glm::vec3 seen = camera->WorldToViewportPoint(corner);
        // One corner behind the camera empties the whole result: a point behind the eye projects
        // mirrored, and a box drawn round it and the others would lie in the wrong place.
        if (seen.z <= 0.0f) {
            return {};
        }
        const glm::vec2 at = glm::vec2(seen) * screen;
        shown = shown ? Engine::Rect{glm::min(shown->min, at), glm::max(shown->max, at)} : Engine::Rect{at, at};
    }
    // Holds a value by now, as each of the four corners has either returned above or gone into it.
    return *shown;
}

// Gives x, y, width and height in whole pixels. Each is rounded by itself, so x + width can miss
// the rounded right edge by one: 10.4 to 20.6 gives x 10 and width 10, while the edge rounds to
// 21.
nlohmann::ordered_json RectJson(const Engine::Rect& rect) {
    return {std::lround(rect.min.x), std::lround(rect.min.y), std::lround(rect.Width()), std::lround(rect.Height())};
}

/// The words of the first visible text on or below a control.
std::string LabelOf(const Engine::Object& control) {
    // Empty texts are passed over, so a blank one in front does not hide the words behind it. A
    // control without words gives an empty label.
    for (auto& text : control.GetComponentsInChildren<Engine::Text>()) {
        if (text && !text->text.empty()) {
            return text->text;
        }
    }
    return {};
}

/// Frame times in a histogram of fixed size, so that a run of any length holds the same memory: hundredths of a
/// millisecond up to 100 ms, whole milliseconds up to 10 s, and the rest in the last bin.
class Timings {
public:
    // 16.675 ms goes to bin 1667 and 250.5 ms to bin 10000 + 150 = 10150. 12 s would be bin 21900
    // and is held back to the last one, 19900. A negative time counts as 0, as the cast to size_t
    // needs a value that is not below zero.
    void Add(double ms) {
        const double clamped = std::max(0.0, ms);
        const size_t bin =
            clamped < kFineLimit ? static_cast<size_t>(clamped / kFine) : kFineBins + static_cast<size_t>((clamped - kFineLimit) / kCoarse);
        ++bins[std::min(bin, bins.size() - 1)];
        ++count;
    }
    [[nodiscard]] nlohmann::ordered_json Json() const {
        // Must come before At, where count - 1 would wrap round to a huge rank for an empty run.
        if (count == 0) {
            return {{"median", 0}, {"p99", 0}};
        }
        auto round = [](double v) { return std::round(v * 100.0) / 100.0; };
        return {{"median", round(At(0.5))}, {"p99", round(At(0.99))}};
    }

private:
    static constexpr double kFine = 0.01;  ///< ms
    static constexpr double kFineLimit = 100.0;
    static constexpr double kCoarse = 1.0;
    static constexpr size_t kFineBins = 10000;
    static constexpr size_t kCoarseBins = 9900;

    /// The lower edge of the bin holding the sample at `share` of the sorted run.
    [[nodiscard]] double At(double share) const {
        // The rank counts from 0: of 1000 samples the median is rank 500, the 501st smallest. The
        // minimum keeps a share of 1 on the last sample.
        const uint64_t rank = std::min(count - 1, static_cast<uint64_t>(share * static_cast<double>(count)));
        uint64_t seen = 0;
        for (size_t bin = 0; bin < bins.size(); ++bin) {
            seen += bins[bin];
            // The first bin at which more than `rank` samples have gone by holds the one looked
            // for; empty bins add nothing and so are never chosen.
            if (seen > rank) {
                return bin < kFineBins ? static_cast<double>(bin) * kFine : kFineLimit + static_cast<double>(bin - kFineBins) * kCoarse;
            }
        }
        return 0.0;
    }

    // 10000 fine bins, 9900 coarse ones and one for the rest: 19901 counters of 4 bytes, about 80
    // kB for each histogram, whatever the length of the run.
    std::vector<uint32_t> bins = std::vector<uint32_t>(kFineBins + kCoarseBins + 1, 0);
    uint64_t count = 0;
};

}  // namespace

// What Frame gathers. It belongs to the run and not to one game, so StartGame leaves it alone and
// the figures go on through restarts; StartRendering sets back the members that count since
// rendering was last switched on.
struct Playtest::Stats {
    Timings simulation;
    Timings rendered;
    Timings post;
    int trianglesMax = 0;
    int drawCallsMax = 0;
    // The most of any frame since rendering was last switched on, for `expect-frame`.
    int trianglesSinceOn = 0;
    // The two peaks are kept apart and may come from different frames, so together they need not
    // describe any one frame that was drawn.
    int drawCallsSinceOn = 0;
    // While `render every` draws a frame now and then: where the heaviest of them since went, and where it was drawn.
    nlohmann::ordered_json heaviestCosts;
    Engine::Image heaviestPicture;
    // The run's longest frame of wall time, drawn or not, and what it spent the time on, for `expect-longest-frame`.
    double longestMs = 0;
    // Written when a new longest frame is found, since the profile it is taken from describes the
    // frame that has just run.
    std::string longest;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Sets up the environment and the save folder first and starts the game last, as the game reads
// them while it starts. When either step fails, `game` stays null and `failure` holds the reason;
// RunScript then refuses to run and Summary still works.
Playtest::Playtest(Options givenOptions) : options(std::move(givenOptions)), stats(std::make_unique<Stats>()) {
    // The last argument decides who wins: with 1 the offscreen video driver and the platform
    // replace what the caller's environment holds, with 0 an audio driver set from outside is
    // kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("KELVOR_PLATFORM", options.platform.c_str(), 1);
    // Every run starts from no saves at all, whatever the player's own folder holds, so that a script gives the
    // same run everywhere; `restart` keeps what the run saved.
    std::string folder = (std::filesystem::temp_directory_path() / "kelvor-playtest-XXXXXX").string();
    // mkdtemp makes the folder and writes its real name over the XXXXXX in this same string, so
    // `folder` is only worth copying into `saves` after the call. On failure `saves` stays empty,
    // and the destructor removes nothing.
    if (mkdtemp(folder.data()) == nullptr) {
        failure = "the game cannot start: no save folder can be made";
        return;
    }
    saves = folder;
    setenv("XDG_DATA_HOME", saves.c_str(), 1);
    // The log's count belongs to the process, so it is cleared once here. StartGame does not clear
    // it: errors go on adding up through a restart, in step with `forgivenErrors`.
    Engine::Log::ResetErrorCount();
    StartGame();
}

// Used for the first start and for each restart, with the options, arguments and rendering choice
// the run holds by then. The old game has to go before the new one starts, so that two never share
// the save folder and the engine's global state.
bool Playtest::StartGame() {
    game.reset();
    // The new game has not been told of any pad, so each has to be announced again before its next
    // event; Pad does so when its flag is false.
    padConnected = false;
    autopilotPadConnected = false;
    monkeyPadConnected = false;
    Engine::CommandLine commandLine;
    commandLine.dataFolder = options.data;
    commandLine.logLevel = Engine::LogLevel::Warning;
    // Copied, not moved: a later `screen` command starts the game again with the same arguments.
    commandLine.arguments = gameArguments;
    Engine::HostSettings settings;
    settings.virtualClock = true;
    settings.frameSeconds = kFrameSeconds;
    settings.seed = options.seed;
    Game::Options gameOptions;
    gameOptions.window = false;
    gameOptions.size = options.size;
    std::string problem;
    game = Game::Start(std::move(commandLine), settings, gameOptions, problem);
    if (!game) {
        // `game` is null from here on. The command that asked for the start returns false, which
        // ends the script before another command can reach for the game.
        return Fail("the game cannot start: " + problem);
    }
    Engine::UiSystem::Of(game->Host().GetWorld()).SetScreenSize(options.size);
    // The cameras learn the screen's shape from the renderer, which draws only while rendering is on: until then what
    // asks where a thing in the world stands on the screen (a stop's name on the map giving way to a panel) must
    // still see this screen, not a 16:9 one.
    Engine::Camera::SetScreenSize(options.size);
    // A link the script or the monkey touches is noted, never handed to the machine's browser.
    Engine::App::SetUrlOpener([this](std::string_view url) {
        // The lambda holds `this`, so the Playtest has to stay at its address for as long as the
        // game may open links. `expect-link` compares with the last entry added here.
        Engine::Log::Info("the player's browser would open {}", url);
        linksOpened.emplace_back(url);
        return true;
    });
    // The choice outlives the game: a restart while rendering is on has to switch the new game's
    // renderer on too.
    if (rendering) {
        SetRendering(true);
    }
    return true;
}

// Only hands the present choices to the renderer and changes neither `rendering` nor the counts,
// so Shot can switch drawing on for one picture and a restart can apply the settings again.
// StartRendering is what a script's `render` goes through.
void Playtest::SetRendering(bool on) {
    game->SetRendering(on);
    if (on && game->Renderer() != nullptr) {
        // A frame's time then counts its drawing too, which the driver would otherwise finish during the next one.
        game->Renderer()->waitForFinish = true;
        game->Renderer()->mergeSmallItems = mergeSmallItems;
        // Both may be left from `render every`, which turns them on and off frame by frame;
        // without this, rendering could stay off after a frame that was not drawn.
        game->Renderer()->drawing = true;
        game->Renderer()->countByGroup = false;
    }
}

// Begins a new measuring stretch, also when rendering was on already: the peaks for `expect-frame`
// and the heaviest frame's picture and costs start from nothing. 0 for `everyFrames` draws each
// frame.
void Playtest::StartRendering(bool on, int everyFrames) {
    rendering = on;
    SetRendering(on);
    drawEveryFrames = everyFrames;
    stats->trianglesSinceOn = 0;
    stats->drawCallsSinceOn = 0;
    stats->heaviestCosts = nullptr;
    stats->heaviestPicture = {};
}

// The game goes first, so that nothing it writes while it shuts down lands in a folder that has
// just been removed. Errors of the removal are dropped, as a destructor has nobody to report them
// to.
Playtest::~Playtest() {
    game.reset();
    if (!saves.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
    }
}

// Errors that `expect-error` was waiting for are taken off, so RunScript and Summary see just the
// unexpected ones.
int Playtest::Errors() const { return Engine::Log::ErrorCount() - forgivenErrors; }

// Runs the rest of the line as a command of its own and counts the errors that hold the text while
// it runs. The command has to succeed as well; its own failure is then the one reported.
bool Playtest::ExpectError(const std::vector<std::string>& w, const std::filesystem::path& source) {
    if (w.size() < 3) {
        return Fail("expect-error takes the text the error holds, then the command that logs it");
    }
    const std::string& wanted = w[1];
    int matching = 0;
    int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Error && message.find(wanted) != std::string_view::npos) {
            ++matching;
        }
    });
    // The size check above leaves at least one word here, which Run needs for its command name.
    // The hook writes to a local variable, so it has to be removed before this method returns.
    bool ok = Run(std::vector<std::string>(w.begin() + 2, w.end()), source);
    Engine::Log::RemoveHook(hook);
    // Only matching errors are forgiven. If the command logs two and one holds the text, Errors()
    // still rises by one, and RunScript fails the line.
    forgivenErrors += matching;
    return ok && (matching > 0 || Fail("no error holding \"" + wanted + "\" was logged"));
}

bool Playtest::GivenRemote(const std::vector<std::string>& w, const std::filesystem::path& source) {
    static const std::map<std::string, std::string, std::less<>> kFiles = {
        {"config", "config.json"}, {"database", "database.json"}, {"services", "services.json"}};
    // A wrong number of words is treated like an unknown name, so both end in the same message and
    // w[3] is read only when it exists.
    auto file = w.size() == 4 ? kFiles.find(w[2]) : kFiles.end();
    if (file == kFiles.end()) {
        return Fail("given remote takes config, database or services, and a JSON file beside the script");
    }
    std::filesystem::path from = source.parent_path() / w[3];
    std::filesystem::path folder = saves / "kelvor" / "remote";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Reuses `error`, so the copy's outcome is the one that counts: a folder that could not be
    // made shows up as a copy that fails.
    std::filesystem::copy_file(from, folder / file->second, std::filesystem::copy_options::overwrite_existing, error);
    return !error || Fail("cannot copy " + from.string() + ": " + error.message());
}

bool Playtest::GivenSupportAddress(const std::vector<std::string>& w) {
    if (w.size() != 3) {
        return Fail("given support-address takes one address, or \"\" for none");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* support = states != nullptr ? states->GetState<StateSupport>() : nullptr;
    if (support == nullptr) {
        return Fail("the game has no support screen");
    }
    // The empty address passes on purpose, as it stands for having none. Any other has to satisfy
    // the support screen's own test, so a script cannot set up a state that the screen would
    // refuse.
    if (!w[2].empty() && !StateSupport::IsPlainEmailAddress(w[2])) {
        return Fail("\"" + w[2] + "\" is no plain e-mail address");
    }
    // As the publisher's configuration would give it: the screen reads it when it next shows.
    support->supportEmailAddress = w[2];
    return true;
}

// Replaces the clocks that give the date, and nothing else. Hours are checked to lie above 0 and
// up to 366 days, so the date can only go forward.
bool Playtest::GivenClock(const std::vector<std::string>& w) {
    constexpr double kHoursInYear = 24.0 * 366.0;
    auto hours = w.size() == 4 && w[2] == "ahead" ? Number(w[3]) : std::nullopt;
    if (!hours || *hours <= 0.0 || *hours > kHoursInYear) {
        return Fail("given clock takes ahead and the hours that pass, above 0 and up to a year");
    }
    // The player comes back later: the date moves on, while the frames and the game's own clock go on as they were.
    using std::chrono::duration;
    using std::chrono::system_clock;
    // The times are read before the clocks are replaced and then held by value, so the new clocks
    // never ask themselves. They give this moment, plus the shift, plus the real time gone by
    // since: after `ahead 24` the date is 86400 s on and keeps running.
    const auto utc = Engine::Time::UtcNow();
    const auto local = Engine::Time::LocalNow();
    const double real = Engine::Time::RealTime();
    const auto shift = std::chrono::duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(*hours));
    auto since = [real] { return std::chrono::duration_cast<system_clock::duration>(duration<double>(Engine::Time::RealTime() - real)); };
    Engine::Time::SetClocks([=] { return utc + shift + since(); }, [=] { return local + shift + since(); });
    // Lets the game run once under the new date, so that the next line of the script already sees
    // its effect.
    Frame();
    return true;
}

// Empties the game's folder but keeps `remote`, so configuration given by `given remote` is still
// there on the new device. The game has to be gone first, or it could save again into what is
// being wiped. The caller clears the command line arguments.
bool Playtest::RestartWiped() {
    game.reset();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(saves / "kelvor", error)) {
        if (entry.path().filename() != "remote") {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
    return StartGame();
}

// The one place where the game moves on, so each wait, input and check in a script is measured and
// traced alike. A frame's wall time goes to the rendered histogram when it was drawn and to the
// simulation one when not.
void Playtest::Frame() {
    Engine::Renderer* renderer = rendering ? game->Renderer() : nullptr;
    bool drawn = renderer != nullptr;
    if (renderer != nullptr && drawEveryFrames > 0) {
        // Counts down to the next drawn frame. With 60 frames between them, 0 draws and sets 59;
        // the next 59 frames count that down to 0 undrawn, and the one after draws again.
        drawn = framesUntilDrawn-- <= 0;
        framesUntilDrawn = drawn ? drawEveryFrames - 1 : framesUntilDrawn;
        // Costs are counted by group only on the frames that get drawn, as CostsOfLastFrame needs
        // them for the heaviest one. Both have to be set before RunFrame, which does the drawing.
        renderer->drawing = drawn;
        renderer->countByGroup = drawn;
    }
    auto begin = std::chrono::steady_clock::now();
    game->Host().RunFrame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // Taken before it is known whether the frame was drawn or hidden, so loading counts here,
    // unlike in the histograms and peaks below.
    if (ms > stats->longestMs) {
        stats->longestMs = ms;
        stats->longest = game->Host().GetWorld().Profile().Describe(ms);
    }
    // The renderer is asked for again, since the frame that just ran may have changed whether
    // there is one.
    if (drawn && game->Renderer() != nullptr) {
        const auto& frame = game->Renderer()->LastFrame();
        int uiCalls = game->InterfaceRenderer() ? game->InterfaceRenderer()->LastDrawCalls() : 0;
        int uiTriangles = game->InterfaceRenderer() ? game->InterfaceRenderer()->LastTriangles() : 0;
        // A frame behind the loading screen shows nobody anything, and the game leaves its scene undrawn: it is
        // no frame of a drive or a menu, and its counts and time are left out.
        if (!PictureHidden()) {
            stats->rendered.Add(ms);
            stats->post.Add(frame.postMs);
            stats->trianglesMax = std::max(stats->trianglesMax, frame.triangles + uiTriangles);
            stats->drawCallsMax = std::max(stats->drawCallsMax, frame.drawCalls + uiCalls);
            // Compares with the peak of the earlier frames, so it has to come before that peak is
            // raised below; the other way round no frame would ever be the heaviest.
            if (drawEveryFrames > 0 && frame.triangles + uiTriangles > stats->trianglesSinceOn) {
                stats->heaviestCosts = CostsOfLastFrame();
                // The last heaviest picture goes first: the run's peak, which the tool measures, is most likely
                // just now, and two pictures held at once would add 3.7 MB of the tool's own to it.
                stats->heaviestPicture = {};
                stats->heaviestPicture = game->Renderer()->Capture();
            }
            stats->trianglesSinceOn = std::max(stats->trianglesSinceOn, frame.triangles + uiTriangles);
            stats->drawCallsSinceOn = std::max(stats->drawCallsSinceOn, frame.drawCalls + uiCalls);
        }
    } else {
        // Frames that `render every` leaves undrawn land here too, so they do not pull the
        // rendered median down.
        stats->simulation.Add(ms);
    }
    if (trace) {
        TraceFrame();
    }
}

// One screen that covers the picture is enough. A reference may have lost its component and is
// tested before use.
bool Playtest::PictureHidden() const {
    const auto screens = game->Host().GetWorld().FindComponents<LoadingScreen>();
    return std::ranges::any_of(screens, [](const auto& screen) { return screen && screen->HidesPicture(); });
}

// Stops early once the game quits, so a long wait does not go on stepping a game that has ended.
void Playtest::Frames(int count) {
    for (int i = 0; i < count && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
}

// The name scripts use in `wait-state`, or "None" while the game has no state manager.
std::string Playtest::StateName() const {
    auto* states = game->Registry().Get<GameStateManager>();
    if (states == nullptr) {
        return "None";
    }
    std::string_view name = "None";
    EnumHelper::TryEncodeString(states->GetCurrentEGameStateType(), name);
    return std::string(name);
}

// Being in a state is not enough for a script to go on: while the loading state is busy or the
// event system is off, a tap would be lost. Waiting commands therefore ask for the name and for
// this together.
bool Playtest::TakesInput() const {
    auto* states = game->Registry().Get<GameStateManager>();
    if (states == nullptr) {
        return false;
    }
    auto* loading = states->GetState<StateLoading>();
    auto events = game->Registry().EventSystem();
    return (loading == nullptr || !loading->IsLoading()) && events && events->Enabled();
}

// Lists what the interface shows as one line of JSON: its state, texts, controls and the selected
// object. An element counts by being active and not faded out; a world canvas's element behind the
// camera is still listed, with an empty rectangle.
std::string Playtest::Dump() const {
    nlohmann::ordered_json dump;
    dump["state"] = StateName();
    auto texts = nlohmann::ordered_json::array();
    auto controls = nlohmann::ordered_json::array();
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    // Texts may have changed since the last layout, so it is brought up to date before any
    // rectangle is read. The other checks of the interface do the same.
    ui.LayoutAll();
    for (auto& canvas : ui.Canvases()) {
        for (auto& text : canvas->Owner().GetComponentsInChildren<Engine::Text>()) {
            if (text && Visible(text->Owner()) && !text->text.empty()) {
                texts.push_back({{"text", text->text}, {"rect", RectJson(OnScreen(*canvas, text->Rect()))}});
            }
        }
        for (auto& control : canvas->Owner().GetComponentsInChildren<Engine::Selectable>()) {
            if (control && Visible(control->Owner())) {
                auto rect = control->Owner().GetComponent<Engine::RectTransform>();
                controls.push_back({{"name", control->Owner().Name()},
                                    {"label", LabelOf(control->Owner())},
                                    {"rect", rect ? RectJson(OnScreen(*canvas, *rect)) : nlohmann::ordered_json::array()}});
            }
        }
    }
    dump["texts"] = texts;
    dump["controls"] = controls;
    auto events = game->Registry().EventSystem();
    // Nothing selected gives an empty name here, so the key is always there for a reader of the
    // dump.
    auto selected = events ? events->Selected() : Engine::Ref<Engine::Object>();
    dump["selected"] = selected ? selected->Name() : "";
    return dump.dump();
}

// Passes when one visible text holds the wanted one anywhere in it, so `expect 12` is also met by
// a text that says 120.
bool Playtest::Expect(const std::string& wanted) const {
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    for (auto& canvas : ui.Canvases()) {
        for (auto& text : canvas->Owner().GetComponentsInChildren<Engine::Text>()) {
            // Both sides go through AsRead, so a script may write a plain space or copy the
            // no-break one from the game.
            if (text && Visible(text->Owner()) && AsRead(text->text).find(AsRead(wanted)) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Checks each visible label of that object name and stops at the first that breaks or shrinks.
// Finding none fails too, so a renamed label cannot make the check pass for nothing.
bool Playtest::ExpectOneLine(const std::string& name) {
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    int shown = 0;
    for (auto& canvas : ui.Canvases()) {
        for (auto& text : canvas->Owner().GetComponentsInChildren<Engine::Text>()) {
            if (!text || text->Owner().Name() != name || !Visible(text->Owner())) {
                continue;
            }
            ++shown;
            const size_t lines = text->Layout().lines.size();
            if (lines > 1) {
                return Fail(fmt::format("\"{}\" breaks \"{}\" over {} lines", name, text->text, lines));
            }
            // A text that fits itself to its box may stay on one line by getting smaller, which
            // counts as not fitting. Half a unit is allowed: 32 may show at 31.5 but not at 31.4.
            if (text->ShownSize() < text->size - 0.5f) {
                return Fail(
                    fmt::format("\"{}\" shrinks \"{}\" from {} to {:.1f} units to fit", name, text->text, text->size, text->ShownSize()));
            }
        }
    }
    return shown > 0 || Fail("no label \"" + name + "\" is shown in " + StateName());
}

// Draws the present moment once more without moving the game on, so taking a picture does not
// change how a run goes. When rendering was off it is switched on just for this; the script's own
// choice and the peaks are not touched, as no Frame runs.
bool Playtest::Shot(const std::string& file) {
    bool wasRendering = rendering;
    SetRendering(true);
    game->Renderer()->drawing = true;  // also between the frames that `render every` draws
    game->Renderer()->Render();
    auto picture = game->Renderer()->Capture();
    if (!wasRendering) {
        SetRendering(false);
    }
    if (picture.Empty()) {
        return Fail("the picture is empty");
    }
    if (!picture.SavePng(file)) {
        return Fail("cannot write " + file);
    }
    return true;
}

// Measures each visible control that takes input and names all that are too small in one message,
// so that a screen can be put right in one go. Controls that are switched off are left out, as no
// finger is meant for them.
bool Playtest::ExpectTouchTargets() {
    constexpr float kLeast = 88.0f - 0.5f;  // units; what layout rounds away is no fault
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    std::vector<std::string> small;
    for (auto& canvas : ui.Canvases()) {
        const float scale = canvas->ScaleFactor();
        for (auto& control : canvas->Owner().GetComponentsInChildren<Engine::Selectable>()) {
            if (!control || !Visible(control->Owner()) || !control->IsInteractable()) {
                continue;
            }
            auto rect = control->Owner().GetComponent<Engine::RectTransform>();
            if (!rect || scale <= 0.0f) {
                continue;
            }
            // Pixels divided by the canvas scale give canvas units, so the result does not hang on
            // the screen's size: 44 px at a scale of 0.5 are 88 units.
            const glm::vec2 size = rect->ScreenRect().Size() / scale;
            if (size.x < kLeast || size.y < kLeast) {
                small.push_back(fmt::format("\"{}\" {:.0f} x {:.0f}", control->Owner().Name(), size.x, size.y));
            }
        }
    }
    if (!small.empty()) {
        std::string list;
        for (const std::string& entry : small) {
            list += (list.empty() ? "" : ", ") + entry;
        }
        return Fail("controls under 88 units in " + StateName() + ": " + list);
    }
    return true;
}

std::vector<Engine::Rect> Playtest::SceneRectsOf(const std::string& name) const {
    // Each object of that name outside the interface, as the main camera draws it: its renderers' bounds, and those
    // of what hangs below it, on the screen. Nothing while any of it stands behind the camera.
    std::vector<Engine::Rect> rects;
    auto camera = Engine::Camera::Main();
    if (!camera) {
        return rects;
    }
    const glm::vec2 screen(Engine::UiSystem::Of(game->Host().GetWorld()).ScreenSize());
    // Keyed by the named object, so the meshes below one object grow one common rectangle, while
    // two objects of the same name keep one each.
    std::map<const Engine::Object*, Engine::Rect> drawn;
    for (auto& renderer : game->Host().GetWorld().FindComponents<Engine::MeshRenderer>()) {
        // Climbs from the mesh to the nearest object of that name, itself included. Null at the
        // end means that the mesh belongs to none of them.
        const Engine::Object* named = &renderer->Owner();
        while (named != nullptr && named->Name() != name) {
            named = named->Parent().Get();
        }
        if (named == nullptr || !renderer->IsActiveAndEnabled()) {
            continue;
        }
        const Engine::Bounds bounds = renderer->WorldBounds();
        // The three bits of `corner` choose min or max on each axis, which gives all eight
        // corners: 5 is binary 101, so max x, min y and max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at(corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                               corner & 4 ? bounds.max.z : bounds.min.z);
            const glm::vec3 seen = camera->WorldToViewportPoint(at);
            if (seen.z <= 0.0f) {
                drawn.erase(named);
                break;
            }
            const glm::vec2 point = glm::vec2(seen) * screen;
            // The first point makes a rectangle without size; try_emplace leaves an existing one
            // alone, and the two lines below widen it in either case.
            auto [entry, fresh] = drawn.try_emplace(named, Engine::Rect{point, point});
            entry->second.min = glm::min(entry->second.min, point);
            entry->second.max = glm::max(entry->second.max, point);
        }
    }
    for (const auto& [object, rect] : drawn) {
        // Cut to the screen first, so that an object outside it ends up without width or height
        // and is dropped below: it counts as not shown.
        rects.push_back(rect.Intersect({glm::vec2(0.0f), screen}));
    }
    std::erase_if(rects, [](const Engine::Rect& rect) { return rect.Width() <= 0.0f || rect.Height() <= 0.0f; });
    return rects;
}

// Compares each shown element of one name with each of the other and fails on the first pair
// closer than `gap` canvas units. A name that the interface does not show is looked for among the
// objects of the scene.
bool Playtest::ExpectApart(const std::string& first, const std::string& second, float gap) {
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    std::vector<Engine::Rect> ones, others;
    // Taken from a screen canvas, as a world canvas's scale says nothing about the screen's
    // pixels. Without a screen canvas a unit counts as one pixel.
    float pixels = 1.0f;  // a canvas unit
    for (auto& canvas : ui.Canvases()) {
        if (canvas->mode == Engine::Canvas::Mode::Screen) {
            pixels = canvas->ScaleFactor();
        }
        for (auto& rect : canvas->Owner().GetComponentsInChildren<Engine::RectTransform>()) {
            if (rect && Visible(rect->Owner())) {
                if (rect->Owner().Name() == first) {
                    ones.push_back(OnScreen(*canvas, *rect));
                }
                if (rect->Owner().Name() == second) {
                    others.push_back(OnScreen(*canvas, *rect));
                }
            }
        }
    }
    // The scene is asked only when the interface has nothing of that name, so an interface element
    // hides a scene object of the same name from this check.
    if (ones.empty()) {
        ones = SceneRectsOf(first);
    }
    if (others.empty()) {
        others = SceneRectsOf(second);
    }
    if (ones.empty() || others.empty()) {
        return Fail("\"" + (ones.empty() ? first : second) + "\" is not shown in " + StateName());
    }
    // Grown by the gap, less a pixel for rounding.
    const float margin = std::max(0.0f, gap * pixels - 1.0f);
    // Of one name, each two of them.
    const bool same = first == second;
    // Growing one of the two by the margin is enough to test the distance: with a gap of 10 units
    // at a scale of 1.5 the margin is 15 - 1 = 14 px.
    for (size_t i = 0; i < ones.size(); ++i) {
        const Engine::Rect& one = ones[i];
        const Engine::Rect grown{one.min - margin, one.max + margin};
        // With one name for both, starting behind `i` keeps an element from being compared with
        // itself and each pair from being tested twice: three elements give 0-1, 0-2 and 1-2. A
        // single one has no partner and passes.
        for (size_t j = same ? i + 1 : 0; j < others.size(); ++j) {
            const Engine::Rect& other = others[j];
            if (grown.Overlaps(other)) {
                return Fail(fmt::format(
                    "\"{}\" ({:.0f},{:.0f} to {:.0f},{:.0f}) is not {} units clear of \"{}\" ({:.0f},{:.0f} to "
                    "{:.0f},{:.0f})",
                    first, one.min.x, one.min.y, one.max.x, one.max.y, gap, second, other.min.x, other.min.y, other.max.x, other.max.y));
            }
        }
    }
    return true;
}

// Lets the game run and looks at the camera after each frame, so that a pull of a single frame is
// caught too. 2 s are 120 checks; 0 s are none and pass. It needs a drive, as only there a drive
// camera is found.
bool Playtest::ExpectViewClear(double seconds) {
    constexpr float kLeast = 1.0f;  // m; a lamp post passing by the line may draw it in a little
    const int frames = static_cast<int>(std::lround(seconds / kFrameSeconds));
    for (int i = 0; i < frames; ++i) {
        Frame();
        auto rig = game->Host().GetWorld().FindComponent<TaviqVehicleCameraController>();
        if (!rig) {
            return Fail("no drive camera: the state is " + StateName());
        }
        if (rig->ClearancePull() > kLeast) {
            return Fail(fmt::format("after {:.2f} s the camera is drawn {:.1f} m in towards the bus", (i + 1) * kFrameSeconds,
                                    rig->ClearancePull()));
        }
    }
    return true;
}

// Names can repeat, so this is a list of pairs and not a map. Unlike ControlPoint it does not test
// whether something covers a control.
std::vector<std::pair<std::string, glm::vec2>> Playtest::VisibleControls() const {
    std::vector<std::pair<std::string, glm::vec2>> controls;
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    for (auto& canvas : ui.Canvases()) {
        for (auto& control : canvas->Owner().GetComponentsInChildren<Engine::Selectable>()) {
            if (control && Visible(control->Owner())) {
                if (auto rect = control->Owner().GetComponent<Engine::RectTransform>()) {
                    controls.emplace_back(control->Owner().Name(), rect->ScreenRect().Centre());
                }
            }
        }
    }
    return controls;
}

// Finds the point a tap should hit: the centre of the first visible control whose object name, or
// whole label, is `target`. That first match decides: when it is covered the search ends, even if
// another of the same name is free.
std::optional<glm::vec2> Playtest::ControlPoint(const std::string& target, bool byText) {
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    ui.LayoutAll();
    for (auto& canvas : ui.Canvases()) {
        for (auto& control : canvas->Owner().GetComponentsInChildren<Engine::Selectable>()) {
            if (!control || !Visible(control->Owner())) {
                continue;
            }
            bool match = byText ? LabelOf(control->Owner()) == target : control->Owner().Name() == target;
            if (!match) {
                continue;
            }
            auto rect = control->Owner().GetComponent<Engine::RectTransform>();
            glm::vec2 point = rect->ScreenRect().Centre();
            // Asks the interface what a finger would hit there. The front hit has to be the
            // control or something inside it, such as its label; an overlay in front makes the tap
            // fail here and not land on the wrong thing.
            auto hits = ui.Raycast(point);
            if (hits.empty() || !hits.front().object ||
                !(hits.front().object == control->Owner() || hits.front().object->IsDescendantOf(control->Owner()))) {
                Fail("\"" + target + "\" is covered");
                return std::nullopt;
            }
            return point;
        }
    }
    // Run looks for the words "no visible" at the start of `failure` to decide whether to try
    // again by label, so they have to stay as they are. The "is covered" message must not begin
    // like that, or a covered control would be looked for again by its text.
    Fail("no visible control \"" + target + "\"");
    return std::nullopt;
}

bool Playtest::Tap(const std::string& target, bool byText, bool mouse) {
    std::optional<glm::vec2> point = ControlPoint(target, byText);
    if (!point) {
        return false;
    }
    // A finger or the mouse, as the player's: through the devices, the interface's input and its hit test.
    auto& input = Engine::InputSystem::Current();
    if (mouse) {
        // The pointer moves to the control a frame before the button goes down, so the interface
        // already has it under the pointer when the press arrives.
        Hover(*point);
        input.Queue(Engine::MouseButtonEvent{"leftButton", true});
        Frame();
        input.Queue(Engine::MouseButtonEvent{"leftButton", false});
        Frame();
        return true;
    }
    input.Queue(Engine::TouchEvent{1, Engine::TouchPhase::Began, *point});
    // Press and release are in frames of their own. Queued together, both would reach the game in
    // one frame, and it would not see the finger held down between them.
    Frame();
    input.Queue(Engine::TouchEvent{1, Engine::TouchPhase::Ended, *point});
    Frame();
    return true;
}

// The event carries the new place and the way from the last one, so `mousePosition` has to be kept
// up here; otherwise the next move would report a wrong distance.
void Playtest::Hover(glm::vec2 point) {
    Engine::InputSystem::Current().Queue(Engine::MouseMoveEvent{point, point - mousePosition});
    mousePosition = point;
    Frame();
}

// Founds a company in the first free profile slot by the same steps a player goes through, then
// sets its level and money and saves it. Arguments are checked before anything changes, so a
// mistyped line leaves no half-made company behind.
bool Playtest::GivenCompany(const std::vector<std::string>& w) {
    std::optional<double> level, money;
    for (size_t i = 2; i < w.size(); i += 2) {
        auto value = i + 1 < w.size() ? Number(w[i + 1]) : std::nullopt;
        // Words come in pairs from the third on. A key without its number gives no value and is
        // refused here, as are unknown keys and fractions. A key given twice keeps the last
        // number.
        if ((w[i] != "level" && w[i] != "money") || !value || *value != std::floor(*value)) {
            return Fail("given company takes level N and money N, whole numbers");
        }
        (w[i] == "level" ? level : money) = value;
    }
    auto& registry = game->Registry();
    auto* slots = registry.Get<ProfileSlotManager>();
    auto* experience = registry.Get<ExperienceManager>();
    auto* company = registry.Get<CompanyManager>();
    if (slots == nullptr || experience == nullptr || company == nullptr) {
        return Fail("the game has no company service");
    }
    // The top level comes from the game's own table, so the range follows the game's data.
    const int highest = experience->DriverInfo().Table().HighestLevel();
    if (level && (*level < 1 || *level > highest)) {
        return Fail("given company takes a level from 1 to " + std::to_string(highest));
    }
    int slot = 0;
    while (slot < ProfileSlotManager::MaxSlotCount && slots->HasProfile(slot)) {
        ++slot;
    }
    // Ending on MaxSlotCount means that every slot was taken: the count is one past the last valid
    // slot, so it must not be used as one.
    if (slot == ProfileSlotManager::MaxSlotCount) {
        return Fail("every profile slot holds a company already");
    }
    // What company selection and creation do with the defaults: the slot becomes current, creation empties it and
    // sets the defaults, the tutorial is declined, and creating the company goes on to the main menu.
    slots->MakeSlotValid(slot);
    auto* states = registry.Get<GameStateManager>();
    auto* creation = states != nullptr ? states->GetState<StateCompanyCreation>() : nullptr;
    if (creation == nullptr) {
        return Fail("the game has no company creation");
    }
    registry.SwitchToStateSafe<StateCompanyCreation>(true);
    // 30 s of game clock are 1800 frames. The loop tests before each frame and runs to `<=`, so
    // the state is looked at once more after the last one.
    const int frames = static_cast<int>(std::lround(kDefaultStateWait / kFrameSeconds));
    for (int i = 0; i <= frames && !(StateName() == "CompanyCreation" && creation->IsReady()); ++i) {
        Frame();
    }
    if (StateName() != "CompanyCreation" || !creation->IsReady()) {
        return Fail("company creation did not open: the state is " + StateName());
    }
    // The company starts where the scripts say, so the first drive's reward is not paid on top.
    if (auto* tutorial = registry.Get<TutorialManager>()) {
        tutorial->SkipTutorial(false);
    }
    // Only starts the creation, which goes on while the frames below run. Its result is therefore
    // read after the wait for the main menu.
    auto created = creation->UserCreateAndLoadCompany();
    for (int i = 0; i <= frames && !(StateName() == "MainMenu" && TakesInput()); ++i) {
        Frame();
    }
    if (!created.IsSucceeded() || StateName() != "MainMenu") {
        return Fail("the founded company did not reach the main menu: the state is " + StateName());
    }
    // The story's first words are acknowledged, as a player would, so the menu is clear.
    if (auto* missions = registry.Get<MissionManager>(); missions != nullptr && missions->StartedMission()) {
        missions->UserStartMission();
    }
    if (level) {
        // Adds experience and does not set it, so it counts on the new company having none yet:
        // then the table's total for the level brings the driver just to that level.
        experience->ApplyXP(ExperienceTarget::Driver, experience->DriverInfo().Table().TotalForLevel(static_cast<int32_t>(*level)));
    }
    if (money) {
        // The whole record is replaced, so the sandbox flag is passed along unchanged; giving the
        // money alone would lose it.
        company->SetData({static_cast<int64_t>(*money), company->IsSandbox()});
    }
    // The slot's summary has to take in the new level and money before the save, or the saved
    // profile would be listed with its old figures.
    slots->UpdateCurrentMetaData();
    auto saved = slots->SaveCurrentProfileSlot();
    // Saving needs frames to finish; 600 of them give it 10 s of game clock. A save that is still
    // going by then fails the check below like one that went wrong.
    for (int i = 0; i < 600 && !saved.IsDone(); ++i) {
        Frame();
    }
    if (!saved.IsSucceeded() || saved.Result() != SaveOperationResult::Sucess) {
        return Fail("the new company could not be saved");
    }
    return true;
}

// Makes the model the company's active bus: one that the fleet holds already is just chosen, so
// repeating the line does not buy a second, and any other is added.
bool Playtest::GivenBus(const std::vector<std::string>& w) {
    BusID model{};
    if (w.size() != 3 || !EnumHelper::TryParseString(w[2], model) || model == BusID::None) {
        return Fail("given bus takes a bus model, such as Aldern12");
    }
    auto* buses = game->Registry().Get<BusManager>();
    if (buses == nullptr || !buses->GetBusData(model)) {
        return Fail(buses == nullptr ? "the game has no fleet" : "the catalogue has no bus " + w[2]);
    }
    auto owned = std::ranges::find(buses->FleetBuses(), model, &FleetBus::ID);
    if (owned == buses->FleetBuses().end()) {
        if (buses->AddNewBusToFleet(model, true, true) != BusManager::BusAddResult::Sucess) {
            return Fail("the fleet has no free slot for " + w[2]);
        }
    } else {
        buses->SetActiveBusGuid(owned->Guid);
    }
    // Kept like a purchase: saved with the profile.
    if (auto* slots = game->Registry().Get<ProfileSlotManager>(); slots != nullptr && slots->HasCurrentSlotLoaded()) {
        // Only when a profile is loaded, as there is nowhere to save otherwise. The fleet change
        // itself stands either way.
        auto saved = slots->SaveCurrentProfileSlot();
        for (int i = 0; i < 600 && !saved.IsDone(); ++i) {
            Frame();
        }
        if (!saved.IsSucceeded() || saved.Result() != SaveOperationResult::Sucess) {
            return Fail("the fleet could not be saved");
        }
    }
    return true;
}

bool Playtest::GivenRoute(const std::vector<std::string>& w) {
    std::optional<double> rank;
    if (w.size() == 5 && w[3] == "rated") {
        rank = Number(w[4]);
    }
    // Three words give the route alone, five a rank as well. With five words and something other
    // than `rated` in fourth place `rank` stays empty, so this one test refuses that too, as it
    // does 0, 6 or 2.5.
    if ((w.size() != 3 && w.size() != 5) || (w.size() == 5 && (!rank || *rank < 1 || *rank > 5 || *rank != std::floor(*rank)))) {
        return Fail("given route takes a route number and maybe a best rank: 1, or 1 rated 3 (1 to 5)");
    }
    auto* routes = game->Registry().Get<RouteManager>();
    if (routes == nullptr) {
        return Fail("the game has no route service");
    }
    const auto& all = routes->RouteDB().GetAllRoutes();
    auto route = std::ranges::find(all, w[2], &Route::RouteNumber);
    if (route == all.end()) {
        return Fail("the catalogue has no route " + w[2]);
    }
    // A route has to be owned before it can be made active, so it is bought first if need be. When
    // it is owned already no slot is needed and this step is passed over.
    if (!routes->IsRoutePurchased(route->RouteID) && routes->SetRoutePurchased(*route) != RouteManager::RouteAddResult::Success) {
        return Fail("the company has no free route slot for route " + w[2]);
    }
    if (!routes->TryChangeActiveRoute(route->RouteID, true)) {
        return Fail("route " + w[2] + " cannot be made active");
    }
    if (rank) {
        auto* tracker = game->Registry().Get<GameProgressionTracker>();
        if (tracker == nullptr) {
            return Fail("the game has no progress table");
        }
        // Written as the game writes ratings, under the route's ID and not under the number that
        // the script uses.
        tracker->TrackValue(TrackType::RouteRatingSpecific, route->RouteID.ToString(), TrackMode::Highest, static_cast<int64_t>(*rank));
    }
    return true;
}

bool Playtest::Pad(const std::string& control, const std::string& value) {
    // A stick's axes go either way: left and down are below 0.
    const bool below = value.starts_with('-');
    auto amount = Number(below ? value.substr(1) : value);
    if (amount && below) {
        amount = -*amount;
    }
    if (!amount && value != "press") {
        return Fail("pad takes a control and a value, or press, not \"" + value + "\"");
    }
    auto& input = Engine::InputSystem::Current();
    // The pad is announced once for each game, with a frame of its own, so that the game knows the
    // device before the first control moves.
    if (!padConnected) {
        input.Queue(Engine::PadConnectedEvent{0, "Playtest pad", "Gamepad"});
        Frame();
        padConnected = true;
    }
    // A press goes down and up again within two frames. A value stays as it is until another line
    // changes it, so a stick pushed to 1 has to be set back to 0 by the script.
    if (value == "press") {
        input.Queue(Engine::PadControlEvent{0, control, 1.0f, {}});
        Frame();
        input.Queue(Engine::PadControlEvent{0, control, 0.0f, {}});
    } else {
        input.Queue(Engine::PadControlEvent{0, control, static_cast<float>(*amount), {}});
    }
    Frame();
    return true;
}

// Returns false so that a check can end in `return Fail(...)` or `test || Fail(...)`. The newest
// reason replaces the one before it.
bool Playtest::Fail(std::string why) {
    failure = std::move(why);
    return false;
}

// Runs one command, already split into words; the first must be there. `source` is the script it
// came from, against which the file names in `include` and `given remote` are read. Commands are
// looked up by comparing in turn, and each branch returns, so an unknown word falls through to the
// end.
bool Playtest::Run(const std::vector<std::string>& w, const std::filesystem::path& source) {
    const std::string& command = w[0];
    // Counts the words behind the command. It writes the failure itself, so a branch can simply
    // return false when it does.
    auto arguments = [&](size_t min, size_t max) {
        if (w.size() - 1 < min || w.size() - 1 > max) {
            return Fail(command + " takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                        " arguments");
        }
        return true;
    };
    if (command == "wait") {
        if (!arguments(1, 1)) {
            return false;
        }
        auto seconds = Number(w[1]);
        if (!seconds || *seconds > 3600) {
            return Fail("wait needs seconds from 0 to 3600, not \"" + w[1] + "\"");
        }
        // The limit of 3600 s keeps a mistyped number from running for hours: it comes to 216000
        // frames at most.
        Frames(static_cast<int>(std::lround(*seconds / kFrameSeconds)));
        return true;
    }
    if (command == "wait-state") {
        if (!arguments(1, 2)) {
            return false;
        }
        EGameStateType wanted{};
        if (!EnumHelper::TryParseString(w[1], wanted) || wanted == EGameStateType::None) {
            return Fail("no state is called \"" + w[1] + "\"");
        }
        // The wait is optional and 30 s when left out; a third word that is no number gives no
        // value and is refused below.
        auto seconds = w.size() > 2 ? Number(w[2]) : std::optional<double>(kDefaultStateWait);
        if (!seconds || *seconds > 3600) {
            return Fail("wait-state needs seconds from 0 to 3600");
        }
        int frames = static_cast<int>(std::lround(*seconds / kFrameSeconds));
        // Looks before it steps, so a state that is already there costs no frame, and once more
        // after the last frame. A game that quits ends the wait at once.
        for (int i = 0; i <= frames; ++i) {
            if (StateName() == w[1] && TakesInput()) {
                return true;
            }
            if (Engine::App::IsQuitting()) {
                break;
            }
            Frame();
        }
        return Fail("the state is " + StateName() + (TakesInput() ? "" : ", not taking input") + ", not " + w[1]);
    }
    if (command == "given") {
        if (w.size() < 2) {
            return Fail(
                "given needs what: company, bus BUSID, bus-at X Z HEADING, route NUMBER, progress TYPE PARAM N, state NAME, time N, "
                "clock ahead HOURS, "
                "setting KEY INDEX, seed N, "
                "frame-time MS, event NAME, cheat TITLE, remote WHAT FILE, support-address ADDRESS or "
                "drive");
        }
        if (w[1] == "company") {
            return GivenCompany(w);
        }
        if (w[1] == "bus") {
            return GivenBus(w);
        }
        if (w[1] == "bus-change") {
            return GivenBusChange(w);
        }
        if (w[1] == "cheat") {
            return GivenCheat(w);
        }
        if (w[1] == "camera") {
            return GivenCamera(w);
        }
        if (w[1] == "bus-at") {
            return GivenBusAt(w);
        }
        if (w[1] == "passengers") {
            return GivenPassengers(w);
        }
        if (w[1] == "route") {
            return GivenRoute(w);
        }
        if (w[1] == "progress") {
            return GivenProgress(w);
        }
        if (w[1] == "time") {
            // Morning, afternoon or evening, on every scene's light from now on; or, with "of-day", any hour of
            // the day from 0 to 1 (0 and 1 midnight, 0.5 noon), as a night that no preset gives.
            const bool anyHour = w.size() == 4 && w[2] == "of-day";
            auto value = w.size() == 3 ? Number(w[2]) : anyHour ? Number(w[3]) : std::nullopt;
            // The two forms have different ranges: an hour may be any fraction from 0 to 1, so
            // `of-day 0.75` is six in the evening, while a preset has to be a whole 0, 1 or 2.
            if (anyHour ? (!value || *value < 0 || *value > 1) : (!value || *value < 0 || *value > 2 || *value != std::floor(*value))) {
                return Fail("given time takes 0, 1 or 2: morning, afternoon or evening; or of-day and an hour from 0 to 1");
            }
            auto environments = game->Host().GetWorld().FindComponents<Environment>();
            if (environments.empty()) {
                return Fail("no scene has a time of day to set: the state is " + StateName());
            }
            for (auto& environment : environments) {
                if (anyHour) {
                    environment->timeOfDay = static_cast<float>(*value);
                    environment->Apply();
                } else {
                    environment->SetTimeOfDayWithIndex(static_cast<int32_t>(*value));
                }
            }
            // One frame lets the new light take effect before the next line, such as a picture.
            Frame();
            return true;
        }
        if (w[1] == "frame-time") {
            // Every frame from now on takes this long, as on a slow machine: what adapts to the frame time follows.
            auto& monitor = DynamicScaling::FrameTimingMonitorInstance();
            if (w.size() == 3 && w[2] == "measured") {
                monitor.SetScriptedTiming(std::nullopt);
                return true;
            }
            auto ms = w.size() == 3 ? Number(w[2]) : std::nullopt;
            if (!ms || *ms < 0 || *ms > 1000) {
                return Fail("given frame-time takes the ms a frame takes, 0 to 1000, or measured");
            }
            // Only the monitor is told so. The game's clock still moves by kFrameSeconds each
            // frame, so what a script waits for does not take longer. It holds until `measured`
            // takes it away.
            monitor.SetScriptedTiming(FrameTiming{*ms, *ms});
            return true;
        }
        if (w[1] == "setting") {
            auto* settings = game->Registry().Get<SettingsManager>();
            auto index = w.size() == 4 ? Number(w[3]) : std::optional<double>();
            if (settings == nullptr || !index) {
                return Fail("given setting takes a setting's key and a value index, such as GraphicsQuality 2");
            }
            for (const auto& selector : settings->Options()) {
                if (selector->Option().SettingsKey() == w[2]) {
                    // The index counts from 0, so a setting with three values takes 0 to 2.
                    if (*index < 0 || *index >= selector->ValueCount()) {
                        return Fail(fmt::format("{} has {} values, not {}", w[2], selector->ValueCount(), w[3]));
                    }
                    selector->SetValue(static_cast<int32_t>(*index));
                    return true;
                }
            }
            return Fail("no setting has the key \"" + w[2] + "\"");
        }
        if (w[1] == "state") {
            EGameStateType wanted{};
            auto* states = game->Registry().Get<GameStateManager>();
            if (w.size() != 3 || !EnumHelper::TryParseString(w[2], wanted) || states == nullptr || !states->HasState(wanted)) {
                return Fail("given state takes the name of a state of the game, such as RouteSelection");
            }
            game->Registry().SwitchToStateSafe(states->GetStateType(wanted), false);
            // The switch needs frames to happen, so this waits for the state to arrive and to take
            // input, as `wait-state` does.
            for (int i = 0; i <= static_cast<int>(std::lround(kDefaultStateWait / kFrameSeconds)); ++i) {
                if (StateName() == w[2] && TakesInput()) {
                    return true;
                }
                Frame();
            }
            return Fail("the state is " + StateName() + ", not " + w[2]);
        }
        if (w[1] == "seed") {
            // The game's draws go on from this seed: a script that needs one run's luck (a passenger who asks for a
            // ticket at the first stop) has it under the suite's seed too.
            auto value = w.size() == 3 ? Number(w[2]) : std::nullopt;
            // 4294967295 is the largest 32-bit number, which a double holds exactly, so the
            // whole-number test and the cast lose nothing.
            if (!value || *value < 0 || *value > 4294967295.0 || *value != std::floor(*value)) {
                return Fail("given seed takes a whole number from 0 to 4294967295");
            }
            GameRandom().Seed(static_cast<uint64_t>(*value));
            return true;
        }
        if (w[1] == "event") {
            return GivenEvent(w);
        }
        if (w[1] == "remote") {
            return GivenRemote(w, source);
        }
        if (w[1] == "support-address") {
            return GivenSupportAddress(w);
        }
        if (w[1] == "clock") {
            return GivenClock(w);
        }
        if (w[1] == "drive") {
            if (!arguments(1, 1)) {
                return false;
            }
            auto* states = game->Registry().Get<GameStateManager>();
            if (states == nullptr || !states->HasState(EGameStateType::DriveRoute)) {
                return Fail("the game has no drive state");
            }
            game->Registry().SwitchToStateSafe(states->GetStateType(EGameStateType::DriveRoute), false);
            const int frames = static_cast<int>(std::lround(kDefaultStateWait / kFrameSeconds));
            bool entered = false;
            for (int i = 0; i <= frames && !Engine::App::IsQuitting(); ++i) {
                // The pedals answer once the camera's start flight has arrived behind the bus.
                auto* drive = states->GetCurrentState<StateDriveRoute>();
                if (StateName() == "DriveRoute" && TakesInput() && drive != nullptr && !drive->BlockBusThrottle()) {
                    return true;
                }
                if (entered && StateName() != "DriveRoute") {
                    break;  // the drive was left before it could be driven
                }
                // Remembers that the drive was reached once. Before that another state only means
                // that it is still loading; afterwards it means that the drive was left, and
                // waiting on would be useless.
                entered = entered || StateName() == "DriveRoute";
                Frame();
            }
            return Fail("the drive was left: the state is " + StateName() + ", not DriveRoute");
        }
        return Fail(
            "given knows company, bus BUSID, route NUMBER, state NAME, time N, setting KEY INDEX, seed N, frame-time MS, event NAME, "
            "cheat TITLE, "
            "passengers N, remote WHAT FILE, clock ahead HOURS and drive, "
            "not \"" +
            w[1] + "\"");
    }
    if (command == "drive") {
        // drive careful|reckless|halt [SECONDS] [until event-started|event-ended|flash|"TEXT"] [ignoring-events]: with a
        // text, the driver stops as soon as that text shows; with flash, as soon as a speed camera flashes the bus. A
        // halting driver brakes to a stop, stands there and touches nothing else.
        if (w.size() < 2 || (w[1] != "careful" && w[1] != "reckless" && w[1] != "halt")) {
            return Fail(
                "drive takes careful, reckless or halt, then seconds, until event-started, event-ended or \"TEXT\", ignoring-events");
        }
        // 900 s unless the line says otherwise. Seconds are taken only directly behind the manner
        // of driving, so `drive careful 60 until flash` works, while a number further back is an
        // unknown word.
        std::optional<double> seconds = 900.0;
        DriveUntil until = DriveUntil::RouteEnd;
        std::string untilText;
        // Only the careful driver answers the events of a drive by itself; `ignoring-events` can
        // take that away but nothing turns it on for the others.
        bool answers = w[1] == "careful";
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "until" && i + 1 < w.size()) {
                // Steps over the word behind `until`, so it is not read as an option of its own.
                // Whatever is not one of the three fixed words is a text to wait for.
                const std::string& what = w[++i];
                until = what == "event-started" ? DriveUntil::EventStarted
                        : what == "event-ended" ? DriveUntil::EventEnded
                        : what == "flash"       ? DriveUntil::Flash
                                                : DriveUntil::Text;
                untilText = until == DriveUntil::Text ? what : std::string();
            } else if (w[i] == "ignoring-events") {
                answers = false;
            } else if (i == 2) {
                // A word in this place that is no number leaves `seconds` empty and is refused
                // after the loop, also an `until` with nothing behind it.
                seconds = Number(w[i]);
            } else {
                return Fail("drive does not know \"" + w[i] + "\"");
            }
        }
        if (!seconds || *seconds > 3600) {
            return Fail("drive needs seconds from 0 to 3600");
        }
        if (until == DriveUntil::Text) {
            return DriveCommand(w[1], *seconds, until, answers, untilText) || Fail("\"" + untilText + "\" did not show while driving");
        }
        return DriveCommand(w[1], *seconds, until, answers);
    }
    if (command == "expect-event") {
        return ExpectEvent(w);
    }
    if (command == "monkey") {
        // When the count of words is wrong nothing is read, and the message below replaces the one
        // that `arguments` wrote.
        auto events = arguments(1, 1) ? Number(w[1]) : std::nullopt;
        if (!events || *events < 1 || *events != std::floor(*events)) {
            return Fail("monkey takes how many events, a whole number from 1");
        }
        return Monkey(static_cast<int64_t>(*events));
    }
    if (command == "trace") {
        return arguments(1, 1) && Trace(w[1]);
    }
    if (command == "cancel-drive") {
        return arguments(0, 0) && CancelDrive();
    }
    if (command == "dump") {
        std::printf("%s\n", Dump().c_str());
        return arguments(0, 0);
    }
    if (command == "shot") {
        if (w.size() == 3 && w[1] == "heaviest") {
            // The heaviest frame that `render every` drew since it was switched on, as drawn.
            if (stats->heaviestPicture.Empty()) {
                return Fail("shot heaviest needs a frame drawn by render every");
            }
            // Writes the picture kept by Frame and draws nothing, so it shows the scene as it was
            // then, however far the run has gone on since.
            return stats->heaviestPicture.SavePng(w[2]) || Fail("cannot write " + w[2]);
        }
        return arguments(1, 1) && Shot(w[1]);
    }
    if (command == "render") {
        if (w.size() == 3 && w[1] == "every") {
            // Keeps the renderer and what it has uploaded, and draws one frame every so many seconds: a long drive can
            // be searched for its heaviest frame in a few minutes.
            auto seconds = Number(w[2]);
            if (!seconds || *seconds < kFrameSeconds || *seconds > 60.0) {
                return Fail("render every takes the seconds between drawn frames, from one frame to 60");
            }
            StartRendering(true, static_cast<int>(std::lround(*seconds / kFrameSeconds)));
            // The next frame is drawn at once, and the countdown starts from there; a rest of an
            // earlier countdown would put it off.
            framesUntilDrawn = 0;
            return true;
        }
        if (!arguments(1, 1) || (w[1] != "on" && w[1] != "off")) {
            return Fail("render takes on, off or every SECONDS");
        }
        // Also sets the peaks back, so a script can write `render on` again to measure a new
        // stretch by itself.
        StartRendering(w[1] == "on", 0);
        return true;
    }
    if (command == "expect-frame") {
        auto triangles = w.size() == 3 ? Number(w[1]) : std::nullopt;
        auto calls = w.size() == 3 ? Number(w[2]) : std::nullopt;
        if (!triangles || !calls) {
            return Fail("expect-frame takes the most triangles and the most draw calls a frame may cost");
        }
        if (!rendering || game->Renderer() == nullptr) {
            return Fail("expect-frame needs render on");
        }
        std::printf("heaviest frame since render on: %d triangles, %d draw calls\n", stats->trianglesSinceOn, stats->drawCallsSinceOn);
        // Frames behind the loading screen are not counted, so this also catches a script that
        // measured nothing but loading; a peak of 0 would otherwise stay under any limit.
        if (stats->trianglesSinceOn == 0) {
            return Fail("expect-frame found no frame drawn since render was switched on");
        }
        // Either limit alone can fail the line. The interface's triangles and calls are part of
        // both figures.
        if (stats->trianglesSinceOn > *triangles || stats->drawCallsSinceOn > *calls) {
            return Fail(fmt::format("a frame cost {} triangles and {} draw calls over all passes, more than {} and {}",
                                    stats->trianglesSinceOn, stats->drawCallsSinceOn, *triangles, *calls));
        }
        return true;
    }
    if (command == "expect-longest-frame") {
        return ExpectLongestFrame(w);
    }
    if (command == "memory") {
        // What the run holds now (its free pages given back), its most since the last drive or `memory`, and the
        // renderer's shader programs: one JSON line, to follow the memory along a run.
        if (!arguments(0, 0)) {
            return false;
        }
        const double peak = PeakMbSinceLast();  // before the free pages go back, which the mark may miss
        const double resident = ResidentMb();
        const nlohmann::ordered_json line{
            {"memory", {{"mb", std::round(resident * 10.0) / 10.0}, {"peak_mb", std::round(peak * 10.0) / 10.0}}},
            {"programs", rendering && game->Renderer() != nullptr ? game->Renderer()->LastFrame().programs : 0}};
        std::printf("%s\n", line.dump().c_str());
        std::fflush(stdout);  // followed while the run goes on
        return true;
    }
    if (command == "census") {
        return Census(w);
    }
    if (command == "frame-costs") {
        if (w.size() == 2 && w[1] == "heaviest") {
            if (stats->heaviestCosts.is_null()) {
                return Fail("frame-costs heaviest needs a frame drawn by render every");
            }
            std::printf("%s\n", stats->heaviestCosts.dump().c_str());
            return true;
        }
        return arguments(0, 0) && FrameCosts();
    }
    if (command == "merge-small") {
        // Off draws every small mesh at its own pose, one call each, as the frames did before they were merged:
        // for comparing counts and pictures in one run.
        if (!arguments(1, 1) || (w[1] != "on" && w[1] != "off")) {
            return Fail("merge-small takes on or off");
        }
        // Kept here as well as in the renderer, so that SetRendering can hand it to the renderer
        // again after a restart or when rendering is switched on later.
        mergeSmallItems = w[1] == "on";
        if (game->Renderer() != nullptr) {
            game->Renderer()->mergeSmallItems = mergeSmallItems;
        }
        return true;
    }
    if (command == "expect-render-scale") {
        // The share of the screen's width that the last frame's 3D buffer had.
        auto least = w.size() == 3 ? Number(w[1]) : std::nullopt;
        auto most = w.size() == 3 ? Number(w[2]) : std::nullopt;
        if (!least || !most) {
            return Fail("expect-render-scale takes the least and the most share of the screen the 3D buffer may have");
        }
        if (!rendering || game->Renderer() == nullptr) {
            return Fail("expect-render-scale needs render on");
        }
        const glm::ivec2 scene = game->Renderer()->SceneSize();
        const glm::ivec2 screen = game->Renderer()->ScreenSize();
        // A scene 1440 px wide on a screen of 1920 gives 0.75. The maximum with 1 guards the
        // division for a screen without width.
        const double share = static_cast<double>(scene.x) / std::max(screen.x, 1);
        // A pixel either way is rounding.
        const double pixel = 1.0 / std::max(screen.x, 1);
        if (share < *least - pixel || share > *most + pixel) {
            return Fail(fmt::format("the 3D buffer is {} x {}, {:.3f} of the screen's {} x {}, not {} to {}", scene.x, scene.y, share,
                                    screen.x, screen.y, w[1], w[2]));
        }
        return true;
    }
    if (command == "expect") {
        if (!arguments(1, 1)) {
            return false;
        }
        return Expect(w[1]) || Fail("\"" + w[1] + "\" is not visible");
    }
    if (command == "expect-no") {
        if (!arguments(1, 1)) {
            return false;
        }
        return !Expect(w[1]) || Fail("\"" + w[1] + "\" is still visible");
    }
    if (command == "expect-rank") {
        if (w.size() < 2) {
            return Fail("expect-rank takes the ranks the last drive may have");
        }
        if (drives.empty()) {
            return Fail("no drive was driven");
        }
        const std::string& rank = drives.back().rank;
        // Each further word is a rank that is allowed, and one match is enough; only the last
        // drive is looked at.
        return std::find(w.begin() + 1, w.end(), rank) != w.end() || Fail("the drive ranked " + rank);
    }
    if (command == "expect-setting") {
        // A setting's value index, as the settings screen or the pause menu left it.
        auto* settings = game->Registry().Get<SettingsManager>();
        auto index = arguments(2, 2) ? Number(w[2]) : std::optional<double>();
        if (settings == nullptr || !index) {
            return Fail("expect-setting takes a setting's key and a value index, such as barkSubtitles 1");
        }
        for (const auto& selector : settings->Options()) {
            if (selector->Option().SettingsKey() == w[1]) {
                if (selector->ValueIndex() != static_cast<int32_t>(*index)) {
                    return Fail(fmt::format("{} is at {}, not {}", w[1], selector->ValueIndex(), w[2]));
                }
                return true;
            }
        }
        return Fail("no setting has the key \"" + w[1] + "\"");
    }
    if (command == "expect-xp") {
        if (!arguments(2, 2) || (w[1] != "driver" && w[1] != "management")) {
            return Fail("expect-xp takes driver or management, and the least experience");
        }
        auto least = Number(w[2]);
        return least && ExpectExperience(w[1] == "driver", static_cast<int64_t>(*least));
    }
    if (command == "expect-paint") {
        return arguments(0, 0) && ExpectPaint();
    }
    if (command == "expect-report") {
        return ExpectReport(w);
    }
    if (command == "platform") {
        return arguments(1, 1) && SwitchPlatform(w[1]);
    }
    if (command == "expect-flashes") {
        // expect-flashes LEAST [MOST]: speed cameras flashed the last drive that many times, each with its fine.
        if (!arguments(1, 2)) {
            return false;
        }
        const auto least = Number(w[1]);
        // Without an upper figure a billion stands for no limit, so the comparison below needs no
        // special case.
        const auto most = w.size() > 2 ? Number(w[2]) : std::optional<double>(1e9);
        if (!least || !most) {
            return Fail("expect-flashes takes the least and the most flashes");
        }
        if (drives.empty()) {
            return Fail("no drive was driven");
        }
        const DriveRecord& last = drives.back();
        if (last.flashes < *least || last.flashes > *most) {
            return Fail(fmt::format("speed cameras flashed the bus {} times", last.flashes));
        }
        // The number of flashes being right is not enough: each has to have brought its fine, no
        // fewer and no more.
        return last.speedingFines == last.flashes ||
               Fail(fmt::format("{} flashes gave {} speeding fines", last.flashes, last.speedingFines));
    }
    if (command == "expect-lane") {
        return ExpectLane(w);
    }
    if (command == "expect-arrows") {
        return ExpectArrows(w);
    }
    if (command == "expect-served") {
        if (!arguments(0, 0)) {
            return false;
        }
        if (drives.empty()) {
            return Fail("no drive was driven");
        }
        const DriveRecord& last = drives.back();
        return last.served == last.stops ||
               Fail(fmt::format("route {} with the {} served {} of its {} stops", last.route, last.bus, last.served, last.stops));
    }
    if (command == "expect-traffic") {
        if (!arguments(0, 0)) {
            return false;
        }
        // Goes through all drives of the run, unlike the checks that look at the last one, and
        // reports the first with anything to count.
        for (const DriveRecord& drive : drives) {
            if (const auto& t = drive.traffic; t.Total() > 0) {
                return Fail(fmt::format(
                    "round route {} with the {} cars left the road {} times, turned over {}, drove into another {}, went "
                    "on red {}, stood a minute {}, came in sight {} and went in sight {}",
                    drive.route, drive.bus, t.leftRoad, t.turnedOver, t.intoAnother, t.onRed, t.stoodMinute, t.appeared, t.vanished));
            }
        }
        return true;
    }
    if (command == "expect-memory") {
        return ExpectMemory(w);
    }
    if (command == "restart") {
        // The player closes the game and starts it again: the saves stay; "wiped", on a new device. Other words
        // are the game's command line, such as -bench.
        if (w.size() == 2 && w[1] == "wiped") {
            gameArguments.clear();
            return RestartWiped();
        }
        // The words behind `restart` replace the arguments of the start before; `restart` alone
        // starts the game without any. They stay for a later `screen`, which starts the game again
        // too.
        gameArguments.assign(w.begin() + 1, w.end());
        return StartGame();
    }
    if (command == "wait-quit") {
        return WaitQuit(w);
    }
    if (command == "expect-benchmark") {
        return ExpectBenchmark(w);
    }
    if (command == "screen") {
        // The game starts again on a screen of that size, in pixels, with the saves it has.
        int width = 0, height = 0;
        char end = 0;
        // The %c catches anything behind the height: "1024x768" fills two fields and is taken,
        // "1024x768p" fills three and is refused.
        if (!arguments(1, 1) || std::sscanf(w[1].c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 64 || height < 64 ||
            width > 9999 || height > 9999) {
            return Fail("screen takes the size in px, WxH, each 64 to 9999, such as 1024x768");
        }
        options.size = {width, height};
        return StartGame();
    }
    if (command == "expect-error") {
        return ExpectError(w, source);
    }
    if (command == "expect-focus") {
        // The control that keys and pads have selected, by object name, with the selection marker round it.
        if (!arguments(1, 1)) {
            return false;
        }
        auto events = game->Registry().EventSystem();
        auto selected = events ? events->Selected() : Engine::Ref<Engine::Object>();
        // The message also names the navigation root, since a focus in the wrong place often comes
        // from the wrong panel being the current one.
        if (!selected || selected->Name() != w[1]) {
            auto* navigation = Orbin::Input::NavigationManager::Instance();
            auto* root = navigation != nullptr ? navigation->CurrentContainer() : nullptr;
            return Fail("the focus is on " + (selected ? "\"" + selected->Name() + "\"" : std::string("nothing")) + ", in the root " +
                        (root != nullptr ? "\"" + root->Name() + "\"" : std::string("none")));
        }
        auto marker = Engine::World::Current().FindComponent<Orbin::Input::SelectionMarker>(true);
        // The right selection is not enough: a player has to see it, so the marker must be active
        // and have a target.
        if (!marker || !marker->Owner().ActiveInHierarchy() || marker->Target() == nullptr) {
            return Fail("the selection marker is hidden");
        }
        return true;
    }
    if (command == "expect-touch-targets") {
        // Every control shown that takes input is at least a finger's size on the 1920 x 1080 canvas.
        if (!arguments(0, 0)) {
            return false;
        }
        return ExpectTouchTargets();
    }
    if (command == "expect-view-clear") {
        if (!arguments(1, 1)) {
            return false;
        }
        auto seconds = Number(w[1]);
        if (!seconds || *seconds < 0 || *seconds > 600) {
            return Fail("expect-view-clear needs seconds from 0 to 600, not \"" + w[1] + "\"");
        }
        return ExpectViewClear(*seconds);
    }
    if (command == "expect-one-line") {
        return arguments(1, 1) && ExpectOneLine(w[1]);
    }
    if (command == "expect-apart") {
        if (!arguments(2, 3)) {
            return false;
        }
        auto gap = w.size() > 3 ? Number(w[3]) : std::optional<double>(0.0);
        return (gap && *gap >= 0.0) ? ExpectApart(w[1], w[2], static_cast<float>(*gap))
                                    : Fail("expect-apart takes two names and at most a gap in canvas units");
    }
    if (command == "expect-link") {
        // The last link the game opened.
        if (!arguments(1, 1)) {
            return false;
        }
        // The whole address has to match, and only the last one opened counts; earlier ones stay
        // in the list without effect.
        return (!linksOpened.empty() && linksOpened.back() == w[1]) ||
               Fail("the last link opened is " + (linksOpened.empty() ? std::string("none") : "\"" + linksOpened.back() + "\""));
    }
    if (command == "wheel") {
        // Notches of the mouse wheel, up positive, where the pointer stands.
        auto notches = w.size() == 2 ? Number(w[1]) : std::nullopt;
        if (!notches) {
            return Fail("wheel takes a number of notches, up positive");
        }
        Engine::InputSystem::Current().Queue(Engine::MouseWheelEvent{{0.0f, static_cast<float>(*notches)}});
        Frame();
        return true;
    }
    if (command == "type") {
        if (!arguments(1, 1)) {
            return false;
        }
        // The text goes in as one event, so it reaches whichever field has the input just now, in
        // a single frame.
        Engine::InputSystem::Current().Queue(Engine::TextEvent{w[1]});
        Frame();
        return true;
    }
    if (command == "pad") {
        return arguments(2, 2) && Pad(w[1], w[2]);
    }
    if (command == "tap") {
        if (!arguments(1, 1)) {
            return false;
        }
        // Looks for an object name first and for a label only when no visible control has that
        // name. A control that was found but is covered does not start the second search, so its
        // failure is the one shown.
        return Tap(w[1], false) || (failure.starts_with("no visible") && Tap(w[1], true));
    }
    if (command == "hover") {
        // The mouse over a control, its button up.
        if (!arguments(1, 1)) {
            return false;
        }
        std::optional<glm::vec2> point = ControlPoint(w[1], false);
        // Same order as for `tap`: the object name, then the label.
        if (!point && failure.starts_with("no visible")) {
            point = ControlPoint(w[1], true);
        }
        if (point) {
            Hover(*point);
        }
        return point.has_value();
    }
    if (command == "click") {
        if (!arguments(1, 1)) {
            return false;
        }
        // The same as `tap`, but with the mouse: the pointer moves there first and stays there
        // afterwards.
        return Tap(w[1], false, true) || (failure.starts_with("no visible") && Tap(w[1], true, true));
    }
    if (command == "touch") {
        // A finger at a point of the screen, in pixels from its bottom left corner.
        static const std::map<std::string, Engine::TouchPhase, std::less<>> phases = {
            {"down", Engine::TouchPhase::Began}, {"move", Engine::TouchPhase::Moved}, {"up", Engine::TouchPhase::Ended}};
        auto id = arguments(4, 4) ? Number(w[1]) : std::nullopt;
        // Read only when the finger's number was good, which also means that w[3] and w[4] exist.
        auto x = id ? Number(w[3]) : std::nullopt, y = id ? Number(w[4]) : std::nullopt;
        auto phase = phases.find(w.size() > 2 ? w[2] : std::string());
        if (!id || !x || !y || phase == phases.end()) {
            return Fail("touch takes a finger number, down, move or up, and x and y in pixels");
        }
        Engine::InputSystem::Current().Queue(
            Engine::TouchEvent{static_cast<int64_t>(*id), phase->second, glm::vec2(static_cast<float>(*x), static_cast<float>(*y))});
        // A finger stays down until a line lifts it, so a drag is a `down`, some `move` lines and
        // an `up` with the same number, with a frame for each.
        Frame();
        return true;
    }
    if (command == "key") {
        if (!arguments(2, 2) || (w[2] != "down" && w[2] != "up" && w[2] != "press")) {
            return Fail("key takes a key name and down, up or press");
        }
        auto& input = Engine::InputSystem::Current();
        // A press is down in one frame and up in the next. `down` alone leaves the key held over
        // the lines that follow, until an `up`.
        if (w[2] == "press") {
            input.Queue(Engine::KeyEvent{w[1], true});
            Frame();
            input.Queue(Engine::KeyEvent{w[1], false});
        } else {
            input.Queue(Engine::KeyEvent{w[1], w[2] == "down"});
        }
        Frame();
        return true;
    }
    if (command == "include") {
        if (!arguments(1, 1)) {
            return false;
        }
        // Ends a script that includes itself, directly or in a ring, before it uses up the stack.
        if (includeDepth >= 16) {
            return Fail("includes nest too deep");
        }
        // Relative to the script that includes it and not to the working folder, and `path` is
        // passed on, so the included script's own files are looked for beside it.
        auto path = source.parent_path() / w[1];
        std::ifstream in(path);
        if (!in) {
            return Fail("cannot read " + path.string());
        }
        std::stringstream text;
        text << in.rdbuf();
        ++includeDepth;
        bool ok = RunScript(text.str(), path);
        --includeDepth;
        return ok;
    }
    return Fail("unknown command \"" + command + "\"");
}

// Runs a script line by line and stops at the first that fails. Lines are counted with the empty
// ones, so the number in the message is the one an editor shows. Includes come back here through
// Run.
bool Playtest::RunScript(const std::string& text, const std::filesystem::path& source) {
    // Without a game `failure` already says why it did not start, so it is left as it is.
    if (!game) {
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        auto words = Words(line);
        if (words.empty()) {
            continue;
        }
        int errorsBefore = Errors();
        bool ok = Run(words, source);
        // A command may do its work and still make the game log an error; that fails the line too.
        // Only the increase over this line counts, so earlier errors are not charged to it.
        if (ok && Errors() > errorsBefore) {
            ok = Fail(std::to_string(Errors() - errorsBefore) + " error(s) logged");
        }
        if (!ok) {
            // Each script puts its own place in front, so a failure in an included file reads like
            // a:7: include b: b:3: and then the line and reason. Inside includes the place is not
            // added again when the message already begins with this file's name.
            if (!failure.starts_with(source.filename().string() + ":") || includeDepth == 0) {
                failure = source.filename().string() + ":" + std::to_string(number) + ": " + line + ": " + failure;
            }
            return false;
        }
    }
    return true;
}

double Playtest::ResidentMb() {
    // What the game holds, not the free pages the allocator keeps in hand: those vary from run to run by several
    // megabytes with the order of the frees, which a short run's growth cannot tell from a leak.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two figures in statm are the whole address space and the part in memory, both in
    // pages. An unreadable file gives 0.
    if (!(statm >> pages >> resident)) {
        return 0.0;
    }
    // With pages of 4096 bytes, 51200 of them are 200 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most memory held since the last call, in MB. Reading it also starts the next stretch, so
// each caller shortens what the following one sees.
double Playtest::PeakMbSinceLast() {
    double peak = 0.0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            // VmHWM: is six characters long; atof skips the blanks behind it and stops at the
            // unit. 204800 kB are 200 MB.
            peak = std::atof(line.c_str() + 6) / 1024.0;  // kB
        }
    }
    status.close();
    // Has to be kept before the mark is set back, or the peak of the whole run would be lost with
    // it.
    runPeakMb = std::max(runPeakMb, peak);
    // "5" sets the high-water mark back to the memory held now.
    std::ofstream("/proc/self/clear_refs") << "5";
    return peak;
}

// The mark read here covers the time since it was last set back, and `runPeakMb` the stretches
// before that; the larger is the run's peak. ru_maxrss is in kB on Linux.
double Playtest::RunPeakMb() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::max(runPeakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

// Prints what one fresh frame costs, by kind. It runs the game for a frame, so that the counts
// belong to a frame drawn with counting by group switched on.
bool Playtest::FrameCosts() {
    Engine::Renderer* renderer = rendering ? game->Renderer() : nullptr;
    if (renderer == nullptr) {
        return Fail("frame-costs needs render on");
    }
    renderer->countByGroup = true;
    // Makes Frame draw and count this one, and starts the countdown of `render every` anew from
    // here.
    framesUntilDrawn = 0;  // drawn also between the frames of `render every`
    Frame();
    renderer->countByGroup = false;
    std::printf("%s\n", CostsOfLastFrame().dump().c_str());
    return true;
}

// Splits the last frame's cost by kind, with the costliest first. It relies on that frame having
// been counted by group; Frame and FrameCosts see to that before they call it.
nlohmann::ordered_json Playtest::CostsOfLastFrame() const {
    const Engine::FrameStats& frame = game->Renderer()->LastFrame();
    // Cells are many scenes of one kind: they are summed, as are objects of the same name in one scene (the
    // people, the cars).
    struct Kind {
        std::string name;
        Engine::GroupCost cost;
    };
    std::vector<Kind> kinds;
    // The sum over all groups, needed below to find by subtraction what no group accounts for.
    Engine::GroupCost meshes;
    for (const Engine::GroupCost& group : frame.byGroup) {
        std::string name = group.scene + " / " + group.root;
        if (group.scene.find("/Cells/") != std::string::npos) {
            // The cell's own baked meshes apart from what the game stands in it (parked cars, people, lamps).
            name = group.scene.ends_with("_lod") ? "distant cells" : "near cells";
            if (!group.root.starts_with("cell_")) {
                name += " / " + group.root;
            }
        }
        auto found = std::ranges::find(kinds, name, &Kind::name);
        if (found == kinds.end()) {
            // The insertion may move the vector's memory, so the iterator it returns is taken in
            // place of the old one.
            found = kinds.insert(kinds.end(), Kind{name, {}});
        }
        for (Engine::GroupCost* sum : {&found->cost, &meshes}) {
            sum->triangles += group.triangles;
            sum->drawCalls += group.drawCalls;
            sum->shadowTriangles += group.shadowTriangles;
            sum->shadowDrawCalls += group.shadowDrawCalls;
        }
    }
    // The JSON object keeps the order in which its keys are added, so sorting here is what puts
    // the costliest kind on top in the output.
    std::ranges::sort(kinds, std::greater{}, [](const Kind& kind) { return kind.cost.triangles; });
    auto row = [](int triangles, int calls, int shadowTriangles, int shadowCalls) {
        return nlohmann::ordered_json{
            {"triangles", triangles}, {"draw_calls", calls}, {"shadow_triangles", shadowTriangles}, {"shadow_draw_calls", shadowCalls}};
    };
    const int uiTriangles = game->InterfaceRenderer() ? game->InterfaceRenderer()->LastTriangles() : 0;
    const int uiCalls = game->InterfaceRenderer() ? game->InterfaceRenderer()->LastDrawCalls() : 0;
    nlohmann::ordered_json out;
    // The renderer's own figures do not hold the interface, so it is added for the whole; the
    // remainder further down is taken from the renderer's figures alone and must not subtract it.
    out["all"] = row(frame.triangles + uiTriangles, frame.drawCalls + uiCalls, frame.shadowTriangles, frame.shadowDrawCalls);
    out["interface"] = row(uiTriangles, uiCalls, 0, 0);
    // The sky, lines, particles and the post chain's full-screen passes.
    out["sky, lines, particles and post"] =
        row(frame.triangles - meshes.triangles, frame.drawCalls - meshes.drawCalls, frame.shadowTriangles - meshes.shadowTriangles,
            frame.shadowDrawCalls - meshes.shadowDrawCalls);
    for (const Kind& kind : kinds) {
        out[kind.name] = row(kind.cost.triangles, kind.cost.drawCalls, kind.cost.shadowTriangles, kind.cost.shadowDrawCalls);
    }
    out["people"] = PeopleOfLastFrame();
    // Where it was drawn: the game's clock, in a drive the bus, and the main camera's eye.
    out["game_s"] = std::round(Engine::Time::GameTime() * 10.0) / 10.0;
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    // Outside a drive, or before its bus is there, the key is left out; the same goes for the
    // camera.
    if (drive != nullptr && drive->PlayerBus()) {
        const glm::vec3 at = drive->PlayerBus()->GetTransform().Position();
        out["bus_at"] = {std::round(at.x), std::round(at.z)};
    }
    if (auto camera = Engine::Camera::Main()) {
        const glm::vec3 eye = camera->GetTransform().Position();
        out["camera_at"] = {std::round(eye.x * 10.0f) / 10.0f, std::round(eye.y * 10.0f) / 10.0f, std::round(eye.z * 10.0f) / 10.0f};
    }
    return out;
}

nlohmann::ordered_json Playtest::PeopleOfLastFrame() const {
    // The people are one crowd of distance levels: how many the main camera drew at each level, and at what cost
    // in its own pass (their shadows are in the kinds above).
    auto camera = Engine::Camera::Main();
    std::vector<int> counts;
    std::vector<int> triangles;
    // m from the eye to the nearest point of each one drawn, as the levels go by
    constexpr std::array<float, 6> kEdges{8.0f, 15.0f, 25.0f, 35.0f, 50.0f, 100.0f};
    // One more bin than edges, for those beyond the last: six edges give seven bins.
    std::vector<int> byDistance(kEdges.size() + 1);
    int byGlass = 0;
    int held = 0;
    int hidden = 0;  // behind the houses, and not drawn
    if (camera) {
        const glm::vec3 eye = camera->GetTransform().Position();
        for (const auto& group : game->Host().GetWorld().FindComponents<Engine::LodGroup>()) {
            const int level = group->chosenLevel;
            // Leaves out groups that are not part of the crowd and those without a valid level
            // just now, which would index past the levels.
            if (group->crowdLevel < 0 || level < 0 || level >= static_cast<int>(group->levels.size())) {
                continue;
            }
            if (group->hidden) {
                ++hidden;
                continue;
            }
            int drawn = 0;
            for (const auto& renderer : group->levels[static_cast<size_t>(level)].renderers) {
                // Counts just the meshes that are active and in the camera's view, so someone
                // outside the picture comes to 0 triangles and is left out of all the figures
                // below.
                if (renderer && renderer->mesh && renderer->IsActiveAndEnabled() && renderer->IsVisibleFrom(*camera)) {
                    drawn += static_cast<int>(renderer->mesh->TriangleCount());
                }
            }
            if (drawn == 0) {
                continue;
            }
            // Both lists grow together and only as far as a level was met, so they always have the
            // same length and can be read side by side.
            if (counts.size() <= static_cast<size_t>(level)) {
                counts.resize(static_cast<size_t>(level) + 1);
                triangles.resize(static_cast<size_t>(level) + 1);
            }
            ++counts[static_cast<size_t>(level)];
            triangles[static_cast<size_t>(level)] += drawn;
            byGlass += group->enclosure ? 1 : 0;
            held += group->crowdHeld ? 1 : 0;
            const Engine::Bounds bounds = group->WorldBounds();
            // Clamping the eye to the bounds gives their nearest point, so the distance is 0 when
            // the eye is inside them.
            const float distance = glm::length(glm::clamp(eye, bounds.min, bounds.max) - eye);
            // upper_bound finds the first edge beyond the distance: 7.9 m goes to bin 0, 8 m sharp
            // to bin 1, and 120 m to bin 6 behind the last edge.
            ++byDistance[static_cast<size_t>(std::ranges::upper_bound(kEdges, distance) - kEdges.begin())];
        }
    }
    return {{"by_level", counts},
            {"triangles_by_level", triangles},
            {"within_8_15_25_35_50_100_m", byDistance},
            {"aboard", byGlass},
            {"held", held},
            {"hidden", hidden}};
}

// Looks at the longest frame since the run began, loading and restarts included, and not since the
// last check. The message carries the profile that Frame kept for it.
bool Playtest::ExpectLongestFrame(const std::vector<std::string>& w) {
    auto limit = w.size() == 2 ? Number(w[1]) : std::nullopt;
    if (!limit) {
        return Fail("expect-longest-frame takes the most milliseconds of wall time that a frame may take");
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build runs each frame about ten times slower: the bound is for builds without it.
    constexpr double kSanitizerSlowdown = 10.0;
    *limit *= kSanitizerSlowdown;
#endif
    if (stats->longestMs > *limit) {
        return Fail(fmt::format("a frame took more than {:.0f} ms: {}", *limit, stats->longest));
    }
    return true;
}

// Makes two checks: the run's highest memory against a fixed limit, and the growth from the first
// drive to the last in percent.
bool Playtest::ExpectMemory(const std::vector<std::string>& w) {
    auto peak = w.size() == 3 ? Number(w[1]) : std::nullopt;
    auto growth = w.size() == 3 ? Number(w[2]) : std::nullopt;
    if (!peak || !growth) {
        return Fail("expect-memory takes the most megabytes the run may hold at its peak, and the most growth in percent");
    }
    const double peakMb = RunPeakMb();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory and its quarantine of freed blocks make up most of this peak: the budget is held
    // by the build that players get, and here the peak is only reported.
    std::printf("the run held %.0f MB at its peak under AddressSanitizer; the budget of %s MB is for builds without it\n", peakMb,
                w[1].c_str());
#else
    if (peakMb > *peak) {
        return Fail(fmt::format("the run held {:.0f} MB at its peak, more than {}", peakMb, w[1]));
    }
#endif
    // Growth needs two drives to compare. This comes after the peak check, so a run that held too
    // much is told so first.
    if (drives.size() < 2) {
        return Fail("expect-memory compares the first and the last drive: drive at least twice");
    }
    // Only the ends are compared, so a bulge in a drive between them passes. With 400 MB after the
    // first drive and 5 % allowed, the last may hold 420 MB.
    const double first = drives.front().residentMb, last = drives.back().residentMb;
    if (last > first * (1.0 + *growth / 100.0)) {
        return Fail(fmt::format("{} drives grew the memory from {:.1f} MB to {:.1f} MB, by {:.1f} %, more than {} %", drives.size(), first,
                                last, (last / first - 1.0) * 100.0, w[2]));
    }
    return true;
}

// One line of JSON about the whole run, for whoever started the tool. It also works when the game
// did not start: then the state is "None" and the frames are 0.
std::string Playtest::Summary() const {
    nlohmann::ordered_json summary;
    summary["state"] = game ? StateName() : "None";
    summary["errors"] = Errors();
    summary["frames"] = game ? game->Host().Frames() : 0;
    summary["game_s"] = std::round(Engine::Time::GameTime() * 100.0) / 100.0;
    summary["wall_s"] = std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - stats->start).count() * 100.0) / 100.0;
    // Covers the whole run even though `memory` may have set the mark back in between.
    summary["peak_mb"] = std::lround(RunPeakMb());
    summary["simulation_ms"] = stats->simulation.Json();
    summary["rendered_ms"] = stats->rendered.Json();
    summary["post_ms"] = stats->post.Json();
    summary["frame_max_ms"] = std::round(stats->longestMs);
    summary["triangles_max"] = stats->trianglesMax;
    summary["draw_calls_max"] = stats->drawCallsMax;
    summary["drives"] = nlohmann::ordered_json::array();
    for (const DriveRecord& drive : drives) {
        summary["drives"].push_back({{"route", drive.route},
                                     {"bus", drive.bus},
                                     {"stops", drive.stops},
                                     {"served", drive.served},
                                     {"rank", drive.rank},
                                     {"collisions", drive.collisions},
                                     {"flashes", drive.flashes},
                                     {"resets", drive.resets},
                                     {"kerbs", drive.kerbs},
                                     {"traffic",
                                      {{"left_road", drive.traffic.leftRoad},
                                       {"turned_over", drive.traffic.turnedOver},
                                       {"into_another", drive.traffic.intoAnother},
                                       {"on_red", drive.traffic.onRed},
                                       {"stood_minute", drive.traffic.stoodMinute},
                                       {"appeared", drive.traffic.appeared},
                                       {"vanished", drive.traffic.vanished},
                                       {"parked_in_sight", drive.traffic.parked}}},
                                     {"game_s", std::round(drive.gameSeconds * 100.0) / 100.0},
                                     {"mb", std::round(drive.residentMb * 10.0) / 10.0},
                                     {"peak_mb", std::round(drive.peakMb * 10.0) / 10.0},
                                     {"programs", drive.programs},
                                     {"events", drive.events},
                                     {"timetable_s", nlohmann::ordered_json::array()}});
        // Filled in after the drive's entry has been added, so back() is the drive just written.
        // Each pair gives the seconds allowed and the seconds left.
        for (const auto& [budget, left] : drive.timetable) {
            summary["drives"].back()["timetable_s"].push_back({{"budget", budget}, {"left", left}});
        }
    }
    return summary.dump();
}

}  // namespace Taviq::Kelvor
