// How a bus is put together: the maker's steps for each part, and the two parts of an articulated bus joined by
// its bellows.

#include "buses/BusMaker.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Bake::Buses {

void AddBody(Node& parent, const char* name, const BodyPhysics& body) {
    Node& node = parent.Child(name, body.centre);
    node.extras = {{"box", {body.size.x, body.size.y, body.size.z}}, {"mass", body.mass}};
}

namespace {

/// The concertina between the two parts of an articulated bus, round the joint in its own frame: broad pale ribs
/// with deep dark folds between them, the body's full height and width, between two framing rings, so that from the
/// side it reads as a concertina and not as a dark gap. It reaches well into both parts, narrowing there, so that no
/// gap opens on the outside of a bend and nothing shows through the sides on the inside of one.
MeshSet Bellows(const BusDescription& d, float gap) {
    const float width = d.width - 0.02f, bottom = d.skirtHeight + 0.02f, top = d.height - 0.005f;
    auto outline = RoundedRectangle(width, top - bottom, std::min(0.3f, d.roofRadius + 0.04f), 3);
    const float reach = 0.55f;  // m into each part
    const int folds = 7;        // ribs between the rings
    const float depth = 0.12f;  // m, how deep each fold is
    const float crest = 0.42f;  // share of a fold that its flat rib takes
    const float pitch = (gap - 0.08f) / static_cast<float>(folds);
    struct Station {
        float z, inset;
        bool rib;
    };
    std::vector<Station> stations = {{gap / 2 + reach, 0.16f, false}, {gap / 2, depth, false}};
    for (int k = 0; k < folds; ++k) {
        float z0 = gap / 2 - 0.04f - pitch * static_cast<float>(k);
        stations.push_back({z0 - pitch * 0.1f, 0.0f, true});
        stations.push_back({z0 - pitch * (0.1f + crest), 0.0f, true});
        stations.push_back({z0 - pitch * 0.8f, depth, false});
    }
    stations.push_back({-gap / 2, depth, false});
    stations.push_back({-gap / 2 - reach, 0.16f, false});
    std::vector<std::vector<glm::vec3>> rings;
    for (const auto& station : stations) {
        std::vector<glm::vec3> ring;
        glm::vec2 scale((width / 2 - station.inset) / (width / 2), ((top - bottom) / 2 - station.inset * 0.5f) / ((top - bottom) / 2));
        // Counter-clockwise seen from the front, so that the skin faces outwards.
        for (auto it = outline.rbegin(); it != outline.rend(); ++it)
            ring.push_back({it->x * scale.x, (bottom + top) / 2 + it->y * scale.y, station.z});
        rings.push_back(std::move(ring));
    }
    Mesh skin = Loft(rings, true);
    // The loft's winding follows the rings; make sure the roof faces up.
    size_t topmost = 0;
    for (size_t i = 0; i < skin.vertices.size(); ++i)
        if (skin.vertices[i].position.y > skin.vertices[topmost].position.y)
            topmost = i;
    if (skin.vertices[topmost].normal.y < 0.0f)
        skin.Flip();
    // Rubber: the ribs a weathered grey that catches the light, the folds between them nearly black.
    for (auto& v : skin.vertices) {
        float radial = glm::length(glm::vec2(v.position.x / (width / 2), (v.position.y - (bottom + top) / 2) / ((top - bottom) / 2)));
        float lit = Smooth(0.955f, 0.995f, radial);
        v.colour = glm::mix(glm::vec4(0.015f, 0.015f, 0.017f, 1), glm::vec4(0.3f, 0.3f, 0.31f, 1), lit);
    }
    MeshSet set;
    set["Trim"].Append(skin);
    // The framing rings where the concertina meets each part.
    for (float z : {gap / 2, -gap / 2}) {
        std::vector<glm::vec3> frame;
        for (auto it = outline.rbegin(); it != outline.rend(); ++it)
            frame.push_back({it->x * (width / 2 + 0.01f) / (width / 2),
                             (bottom + top) / 2 + it->y * ((top - bottom) / 2 + 0.01f) / ((top - bottom) / 2), z});
        frame.push_back(frame.front());
        set["Trim"].Append(Tube(frame, 0.035f, 4, false).Colour(Rgba(d.trim * 1.4f)));
    }
    // The turntable floor.
    set["Interior"].Append(Box({width - 0.3f, 0.04f, gap + 0.2f}).Colour(Rgba(d.floor * 0.7f)), Translate({0, d.floorHeight - 0.02f, 0}));
    return set;
}

}  // namespace

BusMaker::BusMaker(const BusDescription& d, Section section) : d(d), section(std::move(section)), shape(d, this->section) {
    front = shape.front;
    rear = shape.rear;
    half = shape.half;
    float nose = d.wheelbase / 2 + d.frontOverhang;
    for (int index : this->section.doors) {
        const auto& door = d.doors[static_cast<size_t>(index)];
        doors.push_back({nose - door.centre - door.width / 2, nose - door.centre + door.width / 2});
    }
    bus.name = d.name;
    bus.root.name = d.name;
}

BakedBus BusMaker::Build() {
    Materials();
    Atlas();
    Shell();
    Openings();
    Details();
    Lamps();
    Wheels();
    Doors();
    if (section.nose) {
        Mirrors();
        Cockpit();
    }
    MirrorFlanks();
    Interior();
    Anchors();
    Finish();
    if (section.nose)
        HeadlightBeam();
    BakedBus result;
    result.model = std::move(bus);
    result.images.push_back({atlasFile, atlas.Compose()});
    // Paint takes its colour from three columns of a tiny texture, chosen by UV: the factory livery for any
    // viewer, and a red and green mask at the same place for the game's recolouring. The third column is white
    // and unmasked: small black and rubber parts that move with a painted one keep their own vertex colour
    // there, and cost no draw of their own.
    Image livery(12, 2), mask(12, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x) {
            livery.Set(x, y, x < 4 ? Rgba(d.primary) : x < 8 ? Rgba(d.secondary) : glm::vec4(1.0f));
            mask.Set(x, y, x < 4 ? glm::vec4(1, 0, 0, 1) : x < 8 ? glm::vec4(0, 1, 0, 1) : glm::vec4(0, 0, 0, 1));
        }
    result.images.push_back({d.name + "Livery.png", livery});
    result.images.push_back({d.name + "LiveryDecal.png", Image(4, 4, glm::vec4(0.0f))});
    result.images.push_back({d.name + "PaintMask.png", mask});
    result.images.push_back({d.name + "MirrorView.png", MirrorView()});
    result.images.push_back({d.name + "Grain.png", Grain()});
    return result;
}

}  // namespace Bake::Buses

namespace Bake {

using namespace Buses;

BakedBus BuildBus(const BusDescription& description) {
    const auto& d = description;
    float nose = d.wheelbase / 2 + d.frontOverhang;
    auto axleAt = [&](float fromFront) { return nose - fromFront; };
    auto doorsWithin = [&](float fromFront, float toFront) {
        std::vector<int> found;
        for (size_t i = 0; i < d.doors.size(); ++i)
            if (d.doors[i].centre >= fromFront && d.doors[i].centre < toFront)
                found.push_back(static_cast<int>(i));
        return found;
    };
    if (d.joint <= 0.0f) {
        Section whole{nose,
                      nose - d.length,
                      true,
                      true,
                      {{d.wheelbase / 2, "WheelFront"}, {-d.wheelbase / 2, "WheelRear"}},
                      doorsWithin(0.0f, d.length),
                      0,
                      ""};
        BakedBus bus = BusMaker(d, whole).Build();
        bus.model.root.extras["openings"] = SeenInto(bus.model, "", std::nullopt);
        return bus;
    }
    // An articulated bus: two parts on either side of the bellows. The rear hangs under a node at the joint, so
    // that the game can turn it there.
    const float gap = 0.9f;  // m between the two parts' ends, where the concertina shows
    float joint = axleAt(d.joint);
    Section front{nose,
                  joint + gap / 2,
                  true,
                  false,
                  {{d.wheelbase / 2, "WheelFront"}, {-d.wheelbase / 2, "WheelMiddle"}},
                  doorsWithin(0.0f, d.joint),
                  0,
                  ""};
    BakedBus bus = BusMaker(d, front).Build();
    int frontSeats = bus.model.root.extras["seats"].get<int>();
    Section rear{joint - gap / 2, nose - d.length, false, true, {{axleAt(d.rearAxle), "WheelRear"}}, doorsWithin(d.joint, d.length),
                 frontSeats,      "Rear"};
    BakedBus back = BusMaker(d, rear).Build();
    // The rear part is seen into by its own panes and doors, in its own frame, which turns at the joint, and through
    // its open front from the front part.
    const float start = joint - gap / 2;
    nlohmann::ordered_json rearOpenings = SeenInto(
        back.model, "", Opening{{-d.width / 2, 0.0f, start - 0.3f}, {d.width / 2, d.height, start + 0.3f}, 1u << 5 | kFromNeighbour});
    for (size_t i = 0; i + 6 < rearOpenings.size(); i += 7)
        for (size_t corner : {i + 2, i + 5})
            rearOpenings[corner] = std::round((rearOpenings[corner].get<float>() - joint) * 1000.0f) / 1000.0f;
    Node& hinge = bus.model.root.Child("Rear", {0, 0, joint});
    for (auto& child : back.model.root.children) {
        child.translation.z -= joint;
        hinge.children.push_back(std::move(child));
    }
    // Within the chase form's reach each part takes its level by its own distance: from beside one end the other
    // stands ten metres on, and from there on both take the chase form together.
    hinge.extras = {{"axle", d.rearAxle - d.joint}, {"openings", std::move(rearOpenings)}, {"apartWithin", kDistanceChase}};
    AddBody(hinge, "ColliderRear", d.rearPhysics);
    Node& bellows = bus.model.root.Child("Bellows", {0, 0, joint});
    bellows.meshes = Bellows(d, gap + 0.06f);
    bellows.lods.push_back({kDistanceChase, ChaseForm(bellows.meshes, bus.model.materials)});
    // Its folds cast from a plain box between the parts' own shadows, which turns with it.
    bellows.extras = {{"follows", 0.5}, {"castShadows", false}};
    Node& shade = bellows.Child("BellowsShadow", {0.0f, (d.skirtHeight + d.height) / 2, 0.0f});
    shade.extras["shadowsOnly"] = true;
    shade.meshes["Trim"] = Box({d.width - 0.04f, d.height - d.skirtHeight - 0.04f, gap + 0.1f});
    bus.model.root.extras["seats"] = frontSeats + back.model.root.extras["seats"].get<int>();
    bus.model.root.extras["joint"] = d.joint;
    const float end = joint + gap / 2;
    bus.model.root.extras["openings"] = SeenInto(
        bus.model, "Rear", Opening{{-d.width / 2, 0.0f, end - 0.3f}, {d.width / 2, d.height, end + 0.3f}, 1u << 4 | kFromNeighbour});
    return bus;
}

std::vector<std::string> RequiredBusNodes(const BusDescription& description) {
    std::vector<std::string> names;
    if (description.joint > 0.0f)
        names = {"Rear", "RearBody", "Bellows", "WheelMiddleLeft", "WheelMiddleRight", "ColliderRear"};
    names.insert(names.end(), {"Body",
                               "Windscreen",
                               "DestinationDisplayFront",
                               "DestinationDisplayFrontNumber",
                               "DestinationDisplayFrontText",
                               "DestinationDisplayRearNumber",
                               "WheelFrontLeft",
                               "WheelFrontRight",
                               "WheelRearLeft",
                               "WheelRearRight",
                               "SteeringWheel",
                               "NeedleSpeed",
                               "NeedleHeat",
                               "SwitchIgnition",
                               "SwitchIndicator",
                               "SwitchWiper",
                               "SwitchLight",
                               "ButtonHorn",
                               "ButtonRamp",
                               "ButtonKneel",
                               "ButtonGearD",
                               "ButtonGearN",
                               "ButtonGearR",
                               "ButtonHandbrake",
                               "MirrorLeftSurface",
                               "MirrorRightSurface",
                               "MirrorPassengerSurface",
                               "MirrorCameraLeft",
                               "MirrorCameraRight",
                               "MirrorCameraPassenger",
                               "MirrorFlankLeft",
                               "MirrorFlankRight",
                               "DriverSeat",
                               "FirstPersonPivot",
                               "DriverView",
                               "DriverRearView",
                               "LookAtPoint",
                               "CenterOfMass",
                               "Dashboard",
                               "SoundDashboard",
                               "SoundEngine",
                               "SoundTicket",
                               "Wiper",
                               "HeadlightLeft",
                               "HeadlightRight",
                               "ColliderBody"});
    // A motor's power and its battery's charge in place of the revolutions and the fuel.
    if (description.engine == BusDescription::Engine::Electric)
        names.insert(names.end(), {"NeedlePower", "NeedleCharge"});
    else
        names.insert(names.end(), {"NeedleRpm", "NeedleFuel"});
    for (size_t i = 0; i < description.doors.size(); ++i) {
        names.push_back(fmt::format("Door{}", i));
        names.push_back(fmt::format("Door{}CenterAnchor", i));
        names.push_back(fmt::format("ButtonDoor{}", i));
    }
    for (int i = 0; i < 24; ++i)
        names.push_back(fmt::format("Seat{:02}", i));
    return names;
}

}  // namespace Bake
