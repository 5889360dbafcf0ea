// How the bus maker builds the wheels: tyres, rims and hubs.

#include "buses/BusMaker.h"

namespace Bake::Buses {

Mesh BusMaker::WheelMesh(bool outward, int segments) const {
    float r = d.wheelRadius;
    // A broad bright rim and a tyre of grey-black rubber, so that the wheels read in the dark of the arches from
    // the chase camera.
    float rimR = r * 0.64f;
    const std::vector<glm::vec2> tyre = {{rimR + 0.01f, -0.13f}, {r - 0.07f, -0.145f}, {r - 0.02f, -0.13f},  {r, -0.09f}, {r, 0.09f},
                                         {r - 0.02f, 0.13f},     {r - 0.07f, 0.145f},  {rimR + 0.01f, 0.13f}};
    Mesh wheel = Revolve(tyre, segments).Colour({0.065f, 0.065f, 0.07f, 1});
    // Sidewall lettering band: a touch lighter.
    for (auto& v : wheel.vertices)
        if (std::abs(v.position.y) > 0.13f && glm::length(glm::vec2(v.position.x, v.position.z)) < r - 0.05f)
            v.colour = {0.1f, 0.1f, 0.105f, 1};
    const std::vector<glm::vec2> rim = {{rimR + 0.012f, 0.125f}, {rimR - 0.01f, 0.1f}, {rimR * 0.75f, 0.06f},
                                        {rimR * 0.45f, 0.075f},  {rimR * 0.3f, 0.1f},  {0.0f, 0.105f}};
    Mesh disc = Revolve(rim, segments).Colour({0.74f, 0.76f, 0.78f, 1});
    // A dark ring of wheel nuts round a bright hub cap.
    for (auto& v : disc.vertices) {
        float radial = glm::length(glm::vec2(v.position.x, v.position.z));
        if (radial < rimR * 0.5f)
            v.colour = radial < rimR * 0.28f ? glm::vec4(0.78f, 0.79f, 0.8f, 1) : glm::vec4(0.22f, 0.22f, 0.24f, 1);
    }
    // Ventilation holes: every other cell of the dish, dark. Revolve gives each cell its own four corners.
    for (size_t q = 0; q + 3 < disc.vertices.size(); q += 4) {
        glm::vec3 c =
            (disc.vertices[q].position + disc.vertices[q + 1].position + disc.vertices[q + 2].position + disc.vertices[q + 3].position) /
            4.0f;
        float r = glm::length(glm::vec2(c.x, c.z));
        auto sector =
            static_cast<int>(std::floor((std::atan2(c.z, c.x) + glm::pi<float>()) / glm::two_pi<float>() * static_cast<float>(segments)));
        if (r > rimR * 0.5f && r < rimR * 0.78f && sector % 2 == 0)
            for (size_t k = 0; k < 4; ++k)
                disc.vertices[q + k].colour = {0.04f, 0.04f, 0.045f, 1};
    }
    wheel.Append(disc);
    // The inner side is closed by a dark drum.
    const std::vector<glm::vec2> drum = {{0.0f, -0.08f}, {rimR + 0.012f, -0.08f}};
    Mesh back = Revolve(drum, std::max(6, segments * 3 / 4)).Colour({0.03f, 0.03f, 0.03f, 1});
    wheel.Append(back);
    // Revolve is round y; the axle is x, and the rim faces outwards.
    glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(outward ? -90.0f : 90.0f), glm::vec3(0, 0, 1));
    wheel.Transform(turn);
    return wheel;
}

void BusMaker::Wheels() {
    struct Place {
        std::string name;
        float side, axle;
        bool steers;
    };
    std::vector<Place> places;
    for (const auto& [z, name] : section.axles)
        for (float side : {1.0f, -1.0f})
            places.push_back({name + (side > 0 ? "Left" : "Right"), side, z, name == "WheelFront"});
    // The tyre's outer face stands nearly flush with the body's side, so that the wheels read under the skirt and
    // in the arches; the node stays on the track, where the game's wheel turns and steers it.
    const float outset = std::max(0.0f, half - 0.165f - d.track / 2);
    for (const auto& place : places) {
        Node& node = bus.root.Child(place.name, {place.side * d.track / 2, d.wheelRadius, place.axle});
        const glm::mat4 out = Translate({place.side * outset, 0.0f, 0.0f});
        node.meshes["Wheel"].Append(WheelMesh(place.side > 0, kWheelSides), out);
        // The far levels are built coarse rather than simplified: a wheel must stay round and closed. The plain
        // one is still seen large, from the garage and the chase view of a long bus, where eight sides read as an
        // octagon; beyond the first distance level a wheel is small enough for them.
        MeshSet plain, far;
        plain["Wheel"].Append(WheelMesh(place.side > 0, 12), out);
        far["Wheel"].Append(WheelMesh(place.side > 0, 8), out);
        node.lods.push_back({kDistancePlain, std::move(plain)});
        node.lods.push_back({kDistanceLod1, std::move(far)});
        node.extras = {{"radius", d.wheelRadius}, {"steers", place.steers}};
        if (!place.steers) {
            // Twin tyres on the driven axle: the inner one shows under the body.
            node.meshes["Wheel"].Append(
                Revolve(
                    std::vector<glm::vec2>{
                        {d.wheelRadius * 0.6f, -0.12f}, {d.wheelRadius, -0.12f}, {d.wheelRadius, 0.12f}, {d.wheelRadius * 0.6f, 0.12f}},
                    16)
                    .Colour({0.025f, 0.025f, 0.028f, 1}),
                glm::translate(glm::mat4(1.0f), {place.side * (outset - 0.3f), 0, 0}) *
                    glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
        }
    }
}

void BusMaker::EvenRoundTheAxle(Mesh& wheel) {
    std::map<std::pair<int, int>, std::pair<float, int>> rings;
    auto key = [](const glm::vec3& p) {
        return std::pair{static_cast<int>(std::lround(p.x * 200.0f)), static_cast<int>(std::lround(std::hypot(p.y, p.z) * 200.0f))};
    };
    for (const auto& v : wheel.vertices) {
        auto& [sum, count] = rings[key(v.position)];
        sum += v.occlusion;
        ++count;
    }
    for (auto& v : wheel.vertices) {
        const auto& [sum, count] = rings[key(v.position)];
        v.occlusion = sum / static_cast<float>(count);
    }
}

}  // namespace Bake::Buses
