#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Autopilot.h"
#include "TrafficWatch.h"
#include "drive/DriveEvent.h"

namespace Engine {
struct Rect;
}  // namespace Engine

namespace Taviq::Kelvor {

class BusRoute;
class Game;

/// Runs play scripts against the real game on a virtual clock: one command a line, `#` starts a comment.
class Playtest {
public:
    struct Options {
        std::filesystem::path data;  ///< empty: beside the program
        uint64_t seed = 1;
        glm::ivec2 size{1280, 720};
        std::string platform = "desktop";
    };

    explicit Playtest(Options options);
    ~Playtest();

    /// Runs a script (its text, and where it came from for messages and includes). Returns false at the first
    /// failed command, with `Failure` saying which line and why.
    bool RunScript(const std::string& text, const std::filesystem::path& source);
    [[nodiscard]] const std::string& Failure() const { return failure; }
    /// The errors logged so far.
    [[nodiscard]] int Errors() const;
    /// The closing summary, one JSON line.
    [[nodiscard]] std::string Summary() const;
    /// Set up, or why not.
    [[nodiscard]] bool Started() const { return game != nullptr; }

private:
    struct Stats;
    /// One drive of the autopilot, as the summary lists it.
    struct DriveRecord {
        int route = 0;
        std::string bus;
        int stops = 0;
        int served = 0;
        std::string rank = "None";
        int collisions = 0;
        int resets = 0;
        int kerbs = 0;                 ///< times a wheel of the bus, or of its rear part, ran off the asphalt onto the pavement
        int flashes = 0;               ///< times a speed camera flashed the bus
        int speedingFines = 0;         ///< speeding faults the driving notifications gave
        TrafficWatch::Counts traffic;  ///< what the cars round the bus did wrong
        double gameSeconds = 0.0;
        double residentMb = 0.0;          ///< the process's resident memory as the drive ended, the allocator's free pages given back
        double peakMb = 0.0;              ///< the most resident memory from the end of the drive before to the end of this one
        int programs = 0;                 ///< shader programs the renderer held as the drive ended; 0 undrawn
        std::vector<std::string> events;  ///< "Name success +3.0", in the order they ended
        /// Each stop from the second on as the bus began serving it: its time budget and the time left of it (s;
        /// negative is late).
        std::vector<std::pair<double, double>> timetable;
    };
    /// A drive event as it ended: its result and what it did to the passengers' satisfaction.
    struct EventRecord {
        DriveEvent event = DriveEvent::None;
        bool success = false;
        float satisfaction = 0.0f;  ///< satisfaction points asked for
    };
    /// How a drive of the autopilot ends.
    enum class DriveUntil { RouteEnd, EventStarted, EventEnded, Text, Flash };
    /// With `DriveUntil::Text`, the driver stops as soon as `untilText` shows; false when it never did.
    bool DriveCommand(const std::string& manner, double seconds, DriveUntil until, bool answersEvents, const std::string& untilText = {});
    /// `given event NAME|random`: the next drives force that drive event at its first chance, with no random ones.
    bool GivenEvent(const std::vector<std::string>& words);
    /// `expect-event NAME success|fail`: the last drive event that ended was that one, with that result and a
    /// satisfaction change of the matching sign.
    bool ExpectEvent(const std::vector<std::string>& words);
    /// The navigation shows arrows, the nearest within a distance of the bus.
    bool ExpectArrows(const std::vector<std::string>& words);
    /// No arrow of `arrows` that the camera sees ahead of the bus at `bus` lies under a panel of the interface.
    bool ExpectArrowsInSight(const std::vector<glm::vec3>& arrows, const glm::vec3& bus);
    /// `expect-lane METRES`: the middle of the player's bus is at most that far to either side of the middle of the
    /// nearest lane that runs its way.
    bool ExpectLane(const std::vector<std::string>& words);
    /// `given cheat "TITLE" [on|off|CHOICE]`: uses that cheat's widget on the (hidden) cheat panel.
    bool GivenCheat(const std::vector<std::string>& words);
    /// Stands the drive's free camera at a place, looking along a heading and a pitch, for pictures of the town.
    bool GivenCamera(const std::vector<std::string>& words);
    /// `given bus-at X Z HEADING`: stands the player bus at rest on whatever is under that point of the town, facing
    /// that heading (degrees, 0 north along +z, 90 east), with the chase view behind it.
    bool GivenBusAt(const std::vector<std::string>& words);
    /// Tops the player bus up to that many passengers, through the passengers' own topping up.
    bool GivenPassengers(const std::vector<std::string>& words);
    /// `given bus-change BUSID`: the running drive goes on in that model, where the old bus stood.
    bool GivenBusChange(const std::vector<std::string>& words);
    /// `cancel-drive`: ends the drive from the pause menu and checks that nothing of it stays behind.
    bool CancelDrive();
    /// What a drive event may leave behind that it must not: a marker, the splash, a blocked door, a snoring
    /// passenger, a car parked in a stop, or the incident itself.
    void DriveEventLeftovers(std::vector<std::string>& left) const;
    /// The passengers a finished drive still holds, by their state ("2 passengers (1 aboard, 1 at a stop)"), or
    /// nothing. Those who got off or were sent away first get the time they take to go by themselves.
    std::string PassengersLeft();
    bool ExpectExperience(bool driver, int64_t least);
    /// `expect-paint`: the bus of the running drive wears its own colours as the garage left them, on every painted
    /// part: the active fleet bus overrides the maker's paint, and each paintable slot holds those two colours.
    bool ExpectPaint();
    /// `expect-error "TEXT" COMMAND...`: runs the command, which must log an error holding TEXT; those errors are
    /// expected and fail nothing.
    bool ExpectError(const std::vector<std::string>& words, const std::filesystem::path& source);
    /// `given remote config|database|services FILE`: the stand-ins of the online services answer from that file
    /// (beside the script) from now on.
    bool GivenRemote(const std::vector<std::string>& words, const std::filesystem::path& source);
    bool GivenSupportAddress(const std::vector<std::string>& words);
    /// `given clock ahead HOURS`: the date moves on by so many hours, as for a player who comes back the next day.
    bool GivenClock(const std::vector<std::string>& words);
    /// `restart wiped`: the player starts the game on a new device: the local saves are gone, the online
    /// services' stand-ins keep what they hold.
    bool RestartWiped();
    /// `expect-report none|EVENT [NAME=VALUE ...]`: the analytics reported no event, or one with those parameters.
    bool ExpectReport(const std::vector<std::string>& words);
    /// `given progress TRACKTYPE PARAM AMOUNT`: the progress table counts that much more of it ("-" for no parameter),
    /// as if it had been played.
    bool GivenProgress(const std::vector<std::string>& words);
    /// `platform desktop|phone|editor`: starts the game again as that variant; the saves stay.
    bool SwitchPlatform(const std::string& platform);
    /// `wait-quit SECONDS`: lets the game run until it quits by itself, within that game time.
    bool WaitQuit(const std::vector<std::string>& words);
    /// `expect-benchmark SHARE`: the benchmark drove every lane of the network, and its last report holds measured
    /// cells along at least that share of the points every 10 m of every lane.
    bool ExpectBenchmark(const std::vector<std::string>& words);
    /// `expect-longest-frame MS`: no frame of the run so far took more than MS of wall time (ten times that under
    /// AddressSanitizer); a failure names what the longest one spent it on. Meant as a generous bound that catches
    /// a stall of seconds, not as a budget.
    bool ExpectLongestFrame(const std::vector<std::string>& words);
    /// `expect-memory PEAK_MB GROWTH_PERCENT`: the run's peak stays under PEAK_MB, and the memory held at the end of
    /// the last drive exceeds that at the end of the first by at most GROWTH_PERCENT. Under AddressSanitizer the peak
    /// is reported, not checked: the sanitizer's own memory makes up most of it.
    bool ExpectMemory(const std::vector<std::string>& words);
    /// `census [people N] [parked N] [props N] [knocked N]`: prints who stands, sits, waits and walks within 100 m of
    /// the bus, the parked and the passing cars there, and the bins and bollards standing and knocked over; fails
    /// with fewer of any than asked for.
    bool Census(const std::vector<std::string>& words);
    /// `frame-costs`: draws one frame and prints, as one JSON line, where its triangles and draw calls went: by pass,
    /// and by kind of object (the near and distant cells, what stands in them by name, and each other scene's top
    /// objects by name), and how many people the main camera drew at each of their levels and distances, at what
    /// cost in its own pass. `frame-costs heaviest` prints them for the heaviest frame that `render every` has drawn
    /// since it was switched on, with the game's clock and the bus's place then; `shot heaviest FILE` saves its
    /// picture.
    bool FrameCosts();
    /// The last frame's costs by pass and kind, as `frame-costs` prints them; the renderer must have counted by group.
    [[nodiscard]] nlohmann::ordered_json CostsOfLastFrame() const;
    /// The people of the last frame, as `frame-costs` prints them.
    [[nodiscard]] nlohmann::ordered_json PeopleOfLastFrame() const;
    /// The memory the process holds now, in MB; 0 where the system does not say.
    static double ResidentMb();
    /// The most memory the process has held since the last call, in MB: the system's high-water mark, which this
    /// then sets back to what is held now, so that each drive has its own. The run's peak keeps the highest.
    double PeakMbSinceLast();
    /// The most memory the process has held over the whole run, in MB.
    [[nodiscard]] double RunPeakMb() const;
    bool Run(const std::vector<std::string>& words, const std::filesystem::path& source);
    void Frame();
    /// `trace FILE|off`: from now on one line a frame into FILE, of what a run must repeat exactly.
    bool Trace(const std::string& target);
    void TraceFrame();
    void Frames(int count);
    [[nodiscard]] std::string StateName() const;
    [[nodiscard]] bool TakesInput() const;
    [[nodiscard]] std::string Dump() const;
    bool Shot(const std::string& file);
    /// The centre of the visible control named so (or labelled so, `byText`) where a touch would reach it; none,
    /// with the failure set, when it is hidden or covered.
    std::optional<glm::vec2> ControlPoint(const std::string& target, bool byText);
    /// Presses the control by a finger, or with `mouse` as a mouse player does: the pointer moves there, clicks,
    /// and stays over it.
    bool Tap(const std::string& target, bool byText, bool mouse = false);
    /// Moves the mouse to `point` (px), its buttons as they are.
    void Hover(glm::vec2 point);
    /// Every visible control, by name, with the point of the screen at its centre.
    [[nodiscard]] std::vector<std::pair<std::string, glm::vec2>> VisibleControls() const;
    /// `monkey EVENTS`: random taps, drags, keys, pad input and text; fails at a logged error or a screen with
    /// nothing to press, naming the event.
    bool Monkey(int64_t events);
    bool Expect(const std::string& text) const;
    bool Fail(std::string why);
    /// Fails naming every control shown and taking input that is under 88 canvas units across or high.
    bool ExpectTouchTargets();
    /// `expect-apart NAME NAME [GAP]`: fails unless both are shown and no panel of the one name comes within `gap`
    /// canvas units of one of the other (0: overlaps it). A name that no panel shown has names a thing of the scene, as
    /// the main camera draws it.
    bool ExpectApart(const std::string& first, const std::string& second, float gap);
    /// `expect-one-line NAME`: fails unless a label of that name is shown and every one shown lays its text out on
    /// one line at its own size, not shrunk to fit.
    bool ExpectOneLine(const std::string& name);
    /// Where each object of that name in the scenes, with what hangs below it, stands on the screen.
    [[nodiscard]] std::vector<Engine::Rect> SceneRectsOf(const std::string& name) const;
    /// `expect-view-clear SECONDS`: lets the time pass, failing in the first frame in which what stands round the bus
    /// draws the drive's camera more than a metre in towards it.
    bool ExpectViewClear(double seconds);
    /// `given company [level N] [money N]`: founds one in the first free slot and ends in the main menu.
    bool GivenCompany(const std::vector<std::string>& words);
    /// `given bus BUSID`: that model joins the fleet unless it is there, and becomes the active bus.
    bool GivenBus(const std::vector<std::string>& words);
    /// Starts the game (again), on the run's own save folder.
    bool StartGame();
    /// Switches the game's renderer on or off; while on, every frame waits until it is drawn.
    void SetRendering(bool on);
    /// `render on`, `off` or `every`: starts drawing or stops, and counts the frames' triangles and calls and keeps
    /// the heaviest frame afresh; with `everyFrames` over 0 it draws one frame in that many.
    void StartRendering(bool on, int everyFrames);
    /// Whether the loading screen hides the whole picture: a frame drawn so counts towards no maximum.
    [[nodiscard]] bool PictureHidden() const;
    bool Pad(const std::string& control, const std::string& value);
    /// Makes the route of that number owned and active, with `rated N` also driven to a best rank of N.
    bool GivenRoute(const std::vector<std::string>& words);

    Options options;
    std::filesystem::path saves;             ///< this run's own, empty at the start, removed at the end
    std::vector<std::string> gameArguments;  ///< the game's command line, from the last `restart`
    bool padConnected = false;               ///< the scripted pad
    bool autopilotPadConnected = false;      ///< the autopilot's own
    bool monkeyPadConnected = false;         ///< the monkey's own
    int monkeyRuns = 0;
    std::unique_ptr<Game> game;
    std::unique_ptr<Stats> stats;
    bool rendering = false;
    double runPeakMb = 0.0;       ///< the highest of the high-water marks that `PeakMbSinceLast` set back
    int drawEveryFrames = 0;      ///< `render every`: frames from one drawn frame to the next; 0 draws them all
    int framesUntilDrawn = 0;     ///< `render every`: undrawn frames before the next drawn one
    bool mergeSmallItems = true;  ///< `merge-small on|off`, for every renderer the run makes
    std::string failure;
    int includeDepth = 0;
    glm::vec2 mousePosition{0.0f};         ///< px; where `click` left the pointer
    int forgivenErrors = 0;                ///< errors that `expect-error` expected, which fail no line
    std::vector<std::string> linksOpened;  ///< what the game handed the link opener, in order
    std::vector<DriveRecord> drives;
    std::weak_ptr<BusRoute> recordRoute;  ///< the drive of the last record
    /// The autopilot of the drive under way: a drive split over several commands (or stopped when a text showed)
    /// keeps its driver, who knows which stop it is serving.
    std::unique_ptr<Autopilot> pilot;
    std::weak_ptr<BusRoute> pilotRoute;
    std::string pilotManner;
    std::optional<DriveEvent> forcedEvent;   ///< still to be forced
    std::optional<DriveEvent> watchedEvent;  ///< the one asked for, whose start or end a drive may wait for
    std::vector<EventRecord> endedEvents;
    std::unique_ptr<std::ofstream> trace;  ///< open while tracing
};

}  // namespace Taviq::Kelvor
