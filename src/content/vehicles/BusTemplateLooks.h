#pragma once

// The render side of the bus templates, apart from the physics side because both engine layers name a `Bounds`.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {
class MeshRenderer;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A part's body as the model file keeps it beside the look: its collider's box and its mass. A change to the look
/// leaves them as they are, so that it never changes how the bus drives.
struct BusBody {
    glm::vec3 centre{0.0f};  ///< m, the box's middle in the part's frame
    glm::vec3 size{0.0f};    ///< m
    float mass = 0.0f;       ///< kg
};

/// How far a dial's needle turns, as the model draws the dial.
struct BusNeedleScale {
    glm::vec3 axis{0.0f, 0.0f, 1.0f};  ///< in the needle's own frame
    float maxRotation = 240.0f;        ///< degrees from the dial's zero to its top value
    float maxValue = 1.0f;             ///< the top value, in the dial's unit (km/h, rpm, kW, a share)
};

/// How a moving part of a bus model moves, as its node's extras in the model file say (in the game's frame of the
/// part's parent): a door's leaf slides by `slide` or swings by `angle` about `axis` in `seconds`; a wiper sweeps by
/// `angle` about `axis` and back.
struct BusPartMotion {
    enum class Kind { DoorLeaf, Wiper };
    Kind kind = Kind::DoorLeaf;
    std::string part;       ///< the part's node
    glm::vec3 slide{0.0f};  ///< m
    glm::vec3 axis{0.0f};   ///< unit, or zero for no turn
    float angle = 0.0f;     ///< degrees
    float seconds = 0.0f;   ///< s from shut to open; 0 for a wiper
};

/// What the template takes from a model file: the look's extent in the model's frame, and the bodies.
struct BusModelExtent {
    glm::vec3 min{0.0f};  ///< m
    glm::vec3 max{0.0f};  ///< m
    BusBody body;         ///< the node "ColliderBody": the whole bus, or an articulated bus's front part
    /// The node "ColliderRear" of an articulated bus, in the frame of its rear part (the node "Rear").
    std::optional<BusBody> rear;
    /// The scales of the nodes "Needle...", by the node's name, so that every needle reads its own dial.
    std::map<std::string, BusNeedleScale, std::less<>> needles;
    std::vector<BusPartMotion> motions;  ///< the doors' leaves and the wipers
};

/// Loads `buses/{model}.gltf` and builds it under `root`; the new object is the bus object. Null when the file is
/// missing or damaged, or holds no body with a box and a mass (the load or this logs it, naming the file).
[[nodiscard]] Engine::Object* InstantiateBusModel(Engine::Object& root, const std::string& model, BusModelExtent& extent);
/// The lamps driven by the bus state, the two headlight sources, the paint and the company's livery decals.
void AddBusLooks(Engine::Object& bus, const std::string& model);

/// Dresses a bus model that nothing drives (one of the depot's own) in the company's colours: its paint takes the
/// model's mask, and every renderer that carries it follows the company's colours as they change.
void WearCompanyColours(Engine::Object& bus, const std::string& model);

/// The dashboard's renderer, whose material from now on lights the lamp beside door i's button while the value
/// `doorLampValues[i]` is on, and the binnacle's left and right arrows while `indicatorLampValues` (left, right) are.
/// Null when the model has no dashboard.
[[nodiscard]] Engine::Ref<Engine::MeshRenderer> DashboardLamps(Engine::Object& bus, const std::vector<std::string>& doorLampValues,
                                                               const std::array<std::string, 2>& indicatorLampValues);

}  // namespace Taviq::Kelvor
