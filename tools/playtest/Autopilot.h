#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "BusSweep.h"
#include "GiveWay.h"
#include "engine/core/Ref.h"
#include "roadnet/RoadNetworkTypes.h"

namespace Taviq::Kelvor {

class ApplicationManager;
class Bus;
class BusStop;
class StateDriveRoute;

/// Drives the player's bus as a player would, deciding each frame what a gamepad should do: it follows the road
/// network to the route's next stop, halts on the stopping point, opens and closes the doors, indicates in and out,
/// and sells the ticket a passenger asks for. Careful keeps to a town speed and stops precisely, and drives with its
/// headlamps on while the town's lamps are lit; reckless races, brakes late, halts roughly, never indicates and sells
/// a single to everybody. A careful driver of an articulated bus
/// takes corners more slowly, a rigid one comes slowly to a long bend it cannot see round; any careful driver waits short
/// of a corner while a car stands where the bus will swing; wedged against
/// something, either driver backs off a few metres and tries again, and wedged there once more, or with no room to
/// back, presses the reset key as a stuck player does. Before and through every turn the careful driver
/// looks at where its bus's outline will sweep (nose, tail, an articulated bus's rear part) and keeps it on the
/// carriageway and clear of cars, people, trees and walls: it takes the turn wider or tighter, slows down, or waits.
/// At a give-way line it comes up slowly and lets go first what it sees coming along the ways that cross or join its own
/// there, until the gap is long enough for the whole bus; into any junction it lets go first a car that has gone in.
/// It reads what the screen shows, never moves the bus, and knows of the traffic's cars what a driver sees: where each
/// stands and faces, how it moves and whether its brake lamps are lit.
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
        bool headlights = false;
        bool reset = false;  ///< asks the game to put the bus back on the road, as the reset key does
        std::string tap;     ///< a control to touch, by object name
    };

    /// `answersEvents` false drives the same way but leaves every drive event to run out.
    Autopilot(Style style, ApplicationManager& registry, bool answersEvents = true);

    [[nodiscard]] Controls Step(float seconds);
    void SetAnswersEvents(bool answers) { answersEvents = answers; }

private:
    enum class Phase { Driving, Halting, Serving, Closing, Leaving, LettingOff, Backing };

    void PlanTo(const BusStop& stop, const Bus& bus);
    /// Keeps the give-way line of the junction lane that the path's points from `from` on go through, if it has one.
    void NoteCrossing(const ERIConnectorLaneReference& lane, size_t from);
    [[nodiscard]] float RemainingPath(const glm::vec3& position);
    /// The side of a turn that is coming or under way on the path; 0 for none.
    [[nodiscard]] int TurnAhead() const;
    /// Whether any part of the bus, or the few metres before its nose, stands on a junction's lane of the path.
    [[nodiscard]] bool InJunction() const;
    void Steer(Controls& out, const Bus& bus, float speed) const;
    /// rad of wheel (positive right) that the lane-following law turns to for a bus at `pose`, its wheelbase's
    /// middle following the path `shift` m to its right. `at` is the path point it starts looking from, moved on.
    [[nodiscard]] float WheelFor(const BusOutline& outline, const BusPose& pose, float speed, float shift, size_t& at) const;
    /// What the outline meets over the metres ahead, for the shift that it moves to.
    struct Sweep {
        enum class Meets { Nothing, Solid, Person, StandingCar };
        Meets meets = Meets::Nothing;
        float clear = 1e9f;                     ///< m the bus rolls before it meets that
        bool carWaits = false;                  ///< the standing car waits to come out of a junction or at a light
        int car = -1;                           ///< which car it meets, as the traffic numbers them
        float movingClear = 1e9f;               ///< m it rolls before it meets a moving car where that will be
        float offRoad = 0.0f;                   ///< m² or so: outline points off the carriageway, weighted by how soon
        float onKerb = 0.0f;                    ///< likewise, for the tyres' outer edges
        float steerWork = 0.0f;                 ///< rad: how much the wheel turns along the way
        std::optional<glm::vec2> foreseenNose;  ///< m, where the nose's middle will be a few metres on
    };
    [[nodiscard]] Sweep SweepAhead(const BusOutline& outline, const BusPose& pose, float speed, float shift) const;
    /// Chooses how far right of the lane to take the stretch ahead, and gives the speed, m/s at most, at which the
    /// outline stops short of what it would still meet.
    [[nodiscard]] float SweptLimit(const Bus& bus, float speed, float braking, float seconds);
    /// A line out into the lane beside, m right of the path, that takes the outline round what `now` meets and
    /// meets nothing else; none when the road has no such room.
    [[nodiscard]] std::optional<float> WayRound(const BusPose& pose, float speed, const Sweep& now) const;
    /// m along the path to where it first bends sharply enough for the nose to swing wide, within `within` m; -1
    /// for none.
    [[nodiscard]] float BendBefore(float within) const;
    /// m the bus may roll before it stops for a standing car that its outline meets after `clear` m; 1e9 to go on.
    [[nodiscard]] float StopShortOf(float clear) const;
    /// Whether the ground under the point (x, z) is carriageway, by a look straight down, remembered on a fine grid.
    [[nodiscard]] bool OnCarriageway(glm::vec2 point, float height) const;
    /// Steers for a point some way ahead on the path: into a stop, where the path leaves the lane.
    void SteerAt(Controls& out, const Bus& bus, float speed) const;
    /// The stick deflection that turns the wheel by `steer` (-1 to 1) through the pad's dead zone.
    [[nodiscard]] static float StickFor(float steer);
    void Pedal(Controls& out, float speed, float wanted) const;
    /// m/s at most, to stop behind the traffic car ahead on the path or at a light ahead that is not green.
    [[nodiscard]] float TrafficLimit(float speed, float braking) const;
    /// m/s at most, to come up to the give-way line ahead slowly enough to stop there, and to wait at it while a car
    /// comes along a way that goes first, until the gap is long enough for the whole bus to go through; at a junction
    /// without a line before the bus, to wait short of it while a car that has gone in crosses or joins its way.
    [[nodiscard]] float GiveWayLimit(float speed, float braking, float seconds);
    /// m/s at most, to wait short of a sharp corner while a car stands where the bus's nose will swing wide (for a
    /// long bus, any car round the corner). It waits a while only, so that a car that waits for the bus does not
    /// hold both for ever; for one at a red light, until the light has had time to turn.
    [[nodiscard]] float CornerLimit(float speed, float braking, float seconds);
    /// Whether the bus has been wedged (pedal down, not moving) long enough to back off and try again.
    [[nodiscard]] bool Wedged(const Controls& out, float speed, float wanted, float seconds);
    /// Reverses a few metres in a straight line, then stops; false once it is done.
    bool BackOff(Controls& out, const Bus& bus, float speed);
    /// m between the bus's tail and the nearest traffic car in the way it backs.
    [[nodiscard]] float ClearanceBehind(const Bus& bus) const;
    /// Looks round at the traffic: `cars` as of this frame.
    void LookAtCars(float seconds);
    /// How a driver expects a moving car to go on: one that drives along the bus's way, either way, keeps to the
    /// road, beside the way as far as it is now; any other goes straight on, turning as it turns now.
    struct Foresight {
        bool alongWay = false;
        size_t at = 0;        ///< the path's point nearest to it
        float along = 0.0f;   ///< m from that point along the path to the car
        float offset = 0.0f;  ///< m right of the path
        int way = 1;          ///< +1 it goes the path's way, -1 it comes the other way
    };
    [[nodiscard]] Foresight ForeseeOf(const SeenCar& car) const;
    /// Where the car will be `seconds` from now, and which way it will face, seen from above.
    [[nodiscard]] std::pair<glm::vec2, glm::vec2> Foresee(const SeenCar& car, const Foresight& track, float seconds) const;
    /// m across that the line followed moves for each metre rolled: a quick lane's width to go round a car.
    [[nodiscard]] static float ShiftRate(float from, float to);
    /// Whether the car stands waiting before a traffic light that does not show its way green.
    [[nodiscard]] bool WaitsAtRed(const SeenCar& car) const;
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
    std::vector<bool> turning;    ///< by point of the path: it lies on a junction's turn
    /// A give-way line on the path: what to look out for there, and the path's point nearest the line.
    struct Crossing {
        GiveWayLook look;
        size_t line = 0;
        float through = 0.0f;  ///< m of path from the line to where the junction is left
    };
    std::vector<Crossing> crossings;  ///< in path order
    size_t nearest = 0;
    Engine::Ref<BusStop> plannedFor;
    Phase phase = Phase::Serving;  ///< a drive begins inside its first stop
    float phaseTime = 0.0f;        ///< s in the present phase
    float buttonCooldown = 0.0f;   ///< s until the next button press
    int servedStop = -1;
    bool longBus = false;                                   ///< articulated: slower through corners, wide of the cars at them
    float cornerWait = 0.0f;                                ///< s waited short of the present corner
    float giveWayWait = 0.0f;                               ///< s stood at the present give-way line
    float wedgedTime = 0.0f;                                ///< s with the pedal down and the bus not moving
    glm::vec3 backedFrom{0.0f};                             ///< where the present back-off began
    bool wedgedOnce = false;                                ///< it has backed off once: near there it steers another way
    BusOutline outline;                                     ///< the bus driven, as of this frame
    float maxWheel = 0.78f;                                 ///< rad the front wheels turn at most
    mutable std::unordered_map<int64_t, bool> groundKnown;  ///< by grid cell: carriageway or not
    float shift = 0.0f;                                     ///< m right of the path that the wheelbase's middle follows now
    float shiftTarget = 0.0f;                               ///< m right of the path that it moves to, a little each metre
    float sweepTimer = 0.0f;                                ///< s until the sweep is looked at again
    float sweepLimit = 1e9f;                                ///< m/s, from the last look
    float sweepWait = 0.0f;                                 ///< s waited for something in the way of the sweep to move
    float sweepStuck = 0.0f;                                ///< s standing with a wall or a tree in the way of every sweep
    int sweepBackoffs = 0;                                  ///< times it has backed off for the sweep since the last stop
    float personHold = 0.0f;                                ///< s it stands on for a person met close ahead of the outline
    Sweep::Meets sweepMeets = Sweep::Meets::Nothing;
    float odometer = 0.0f;               ///< m rolled this drive, either way
    glm::vec3 lastPosition{0.0f};        ///< m, the bus's in the last frame
    std::optional<glm::vec2> checkNose;  ///< for the log: a foreseen nose, checked once the bus has rolled there
    float checkFrom = 0.0f;              ///< m on the odometer when it was foreseen
    std::vector<SeenCar> cars;           ///< by the traffic's own numbering of its cars
    std::vector<Foresight> foresights;   ///< by car, as of the present look at the sweep
    bool debug = false;                  ///< KELVOR_AUTOPILOT_LOG set: a line a second on standard error
    int debugFrames = 0;
    std::array<float, 4> limits{1e9f, 1e9f, 1e9f, 1e9f};  ///< m/s the traffic, the corner, the sweep and the give-way allow, for the log
};

}  // namespace Taviq::Kelvor
