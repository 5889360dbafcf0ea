#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

class ApplicationManager;
class Bus;
class BusStop;
class StateDriveRoute;

/// Drives the player's bus as a player would, deciding each frame what a gamepad should do: it follows the road
/// network to the route's next stop, halts on the stopping point, opens and closes the doors, indicates in and out,
/// and sells the ticket a passenger asks for. Careful keeps to a town speed and stops precisely; reckless races,
/// brakes late, halts roughly, never indicates and sells a single to everybody. A careful driver of an articulated bus
/// takes corners more slowly; any careful driver waits short of a corner while a car stands where the bus will swing; wedged against
/// something, the careful driver backs off a few metres and tries again. It reads what the screen shows, never moves the bus.
class Autopilot {
public:
    enum class Style { Careful, Reckless };

    /// What the pad does this frame; buttons are pressed for one frame.
    struct Controls {
        float throttle = 0.0f;  ///< 0 to 1
        float brake = 0.0f;     ///< 0 to 1
        float steer = 0.0f;     ///< -1 left to 1 right
        bool doors = false;
        bool indicatorLeft = false;
        bool indicatorRight = false;
        bool interact = false;
        bool horn = false;  ///< held while true
        bool wipers = false;
        std::string tap;  ///< a control to touch, by object name
    };

    /// `answersEvents` false drives the same way but leaves every drive event to run out.
    Autopilot(Style style, ApplicationManager& registry, bool answersEvents = true);

    [[nodiscard]] Controls Step(float seconds);
    void SetAnswersEvents(bool answers) { answersEvents = answers; }

private:
    enum class Phase { Driving, Halting, Serving, Closing, Leaving, LettingOff, Backing };

    void PlanTo(const BusStop& stop, const Bus& bus);
    [[nodiscard]] float RemainingPath(const glm::vec3& position);
    /// The side of a turn that is coming or under way on the path; 0 for none.
    [[nodiscard]] int TurnAhead() const;
    void Steer(Controls& out, const Bus& bus, float speed) const;
    /// Steers for a point some way ahead on the path: into a stop, where the path leaves the lane.
    void SteerAt(Controls& out, const Bus& bus, float speed) const;
    /// The stick deflection that turns the wheel by `steer` (-1 to 1) through the pad's dead zone.
    [[nodiscard]] static float StickFor(float steer);
    void Pedal(Controls& out, float speed, float wanted) const;
    /// m/s at most, to stop behind the traffic car ahead on the path or at a light ahead that is not green.
    [[nodiscard]] float TrafficLimit(float speed, float braking) const;
    /// m/s at most, to wait short of a sharp corner while a car stands where the bus's nose will swing wide (for a
    /// long bus, any car round the corner). It waits a while only, so that a car that waits for the bus does not
    /// hold both for ever; for one at a red light, until the light has had time to turn.
    [[nodiscard]] float CornerLimit(float speed, float braking, float seconds);
    /// Whether the bus has been wedged (pedal down, not moving) long enough to back off and try again.
    [[nodiscard]] bool Wedged(const Controls& out, float speed, float wanted, float seconds);
    /// Reverses a few metres in a straight line, then stops; false once it is done.
    bool BackOff(Controls& out, const Bus& bus, float speed);
    /// m between the bus's tail and the traffic car nearest to it.
    [[nodiscard]] float ClearanceBehind(const Bus& bus) const;
    /// Answers a passenger's ticket request on the screen: the ticket asked for, or a single when not listening.
    void Tickets(Controls& out, bool listens);
    [[nodiscard]] StateDriveRoute* Drive() const;
    /// Does what the running drive event's notice asks, as a player who read it would. True while it has the
    /// pedals: halting to let a passenger off.
    bool AnswerEvent(Controls& out, Bus& bus, float speed, const std::function<void(bool&)>& press);

    Style style;
    ApplicationManager* registry;
    bool answersEvents = true;
    std::vector<glm::vec3> path;  ///< m, every couple of metres from the bus to the stopping point
    size_t nearest = 0;
    Engine::Ref<BusStop> plannedFor;
    Phase phase = Phase::Serving;  ///< a drive begins inside its first stop
    float phaseTime = 0.0f;        ///< s in the present phase
    float buttonCooldown = 0.0f;   ///< s until the next button press
    int servedStop = -1;
    bool longBus = false;        ///< articulated: slower through corners, wide of the cars at them
    float cornerWait = 0.0f;     ///< s waited short of the present corner
    float wedgedTime = 0.0f;     ///< s with the pedal down and the bus not moving
    glm::vec3 backedFrom{0.0f};  ///< where the present back-off began
    bool wedgedOnce = false;     ///< it has backed off once: near there it steers another way
    bool debug = false;          ///< KELVOR_AUTOPILOT_LOG set: a line a second on standard error
    int debugFrames = 0;
};

}  // namespace Taviq::Kelvor
