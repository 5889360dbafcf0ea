// How the bus maker builds the steering wheel: its rim, spokes and boss.

#include "buses/BusMaker.h"

namespace Bake::Buses {

Mesh BusMaker::Blade(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour) {
    const glm::vec3 along = glm::normalize(to - from);
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), along));
    const glm::vec3 up = glm::normalize(glm::cross(along, across));
    auto corner = [&](bool end, float side, float lift) {
        return (end ? to : from) + across * side * (end ? w1 : w0) * 0.5f + up * lift * thick * 0.5f;
    };
    Mesh blade;
    const glm::vec3 a0 = corner(false, -1, 1), b0 = corner(false, 1, 1), c0 = corner(false, 1, -1), d0 = corner(false, -1, -1);
    const glm::vec3 a1 = corner(true, -1, 1), b1 = corner(true, 1, 1), c1 = corner(true, 1, -1), d1 = corner(true, -1, -1);
    // Top, bottom and the two edges; the ends hide in the boss and the rim.
    for (const auto& q : {std::array{a0, a1, b1, b0}, std::array{d0, c0, c1, d1}, std::array{b0, b1, c1, c0}, std::array{a0, d0, d1, a1}}) {
        Mesh face;
        face.AddQuad(q[0], q[1], q[2], q[3], colour);
        const glm::vec3 centre = (q[0] + q[2]) * 0.5f, middle = (from + to) * 0.5f;
        if (glm::dot(face.vertices[0].normal, centre - middle) < 0.0f)
            face.Flip();
        blade.Append(face);
    }
    return blade;
}

Mesh BusMaker::Spoke(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour) {
    const glm::vec3 flat = glm::vec3(to.x - from.x, 0.0f, to.z - from.z);
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), flat));
    std::vector<std::vector<glm::vec3>> rings;
    constexpr int kStations = 4;
    for (int k = 0; k <= kStations; ++k) {
        const float t = static_cast<float>(k) / kStations;
        // Level near the rim, then bending down into the hub, as a dished wheel's spokes do.
        const glm::vec3 centre =
            glm::vec3(from.x + flat.x * t, glm::mix(from.y, to.y, 1.0f - (1.0f - t) * (1.0f - t)), from.z + flat.z * t);
        const glm::vec3 along = glm::normalize(flat + glm::vec3(0.0f, 2.0f * (1.0f - t) * (to.y - from.y), 0.0f));
        const glm::vec3 up = glm::normalize(glm::cross(along, across));
        std::vector<glm::vec3> ring;
        for (const glm::vec2& p : RoundedRectangle(glm::mix(w0, w1, t), thick, thick * 0.45f, 2))
            ring.push_back(centre + across * p.x + up * p.y);
        rings.push_back(std::move(ring));
    }
    Mesh spoke = Loft(rings);
    const glm::vec3 middle = (from + to) * 0.5f;
    if (!spoke.vertices.empty() && glm::dot(spoke.vertices[0].normal, spoke.vertices[0].position - middle) < 0.0f)
        spoke.Flip();
    return spoke.Colour(colour);
}

void BusMaker::SteeringWheel(Node& wheel) {
    const float radius = 0.245f, grip = 0.019f, dish = 0.045f, boss = 0.078f;
    std::vector<float> spokes;  // degrees in the wheel's plane from the driver's right, towards the far side
    switch (d.wheelSpokes) {
        case 2:
            spokes = {-42.0f, 222.0f};
            break;
        case 4:
            spokes = {-62.0f, 242.0f, -28.0f, 208.0f};
            break;
        default:
            spokes = {-40.0f, 220.0f, 270.0f};
            break;
    }
    // The rim's section, a little taller than it is wide, with two extra steps either side of its inner edge,
    // where the seam runs. Held in the middle of the picture, it is the nearest thing the driver sees: 36 steps
    // round read round, where 24 read as a polygon.
    std::vector<glm::vec2> ring;
    for (int k = 0; k <= 10; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 10.0f;
        if (k == 5)
            for (float seam : {-0.16f, 0.0f, 0.16f})
                ring.push_back({radius + std::cos(a + seam) * grip, std::sin(a + seam) * grip * 1.15f});
        else
            ring.push_back({radius + std::cos(a) * grip, std::sin(a) * grip * 1.15f});
    }
    Mesh rim = Revolve(ring, 36);
    const glm::vec4 grain(0.032f, 0.032f, 0.035f, 1.0f), stitch(0.2f, 0.2f, 0.21f, 1.0f);
    for (auto& v : rim.vertices) {
        const float around = std::atan2(v.position.z, v.position.x);
        const glm::vec3 core = glm::vec3(std::cos(around), 0.0f, std::sin(around)) * radius;
        // Thumb rests: the grip swells where the upper spokes meet the rim, where the driver's hands lie.
        float swell = 0.0f;
        for (float degrees : spokes)
            if (degrees < 250.0f) {
                const float off = std::remainder(around - glm::radians(degrees), glm::two_pi<float>());
                swell = std::max(swell, std::exp(-off * off / (0.22f * 0.22f)));
            }
        const glm::vec3 out = v.position - core;
        const bool seam = glm::dot(out, glm::normalize(core)) < -grip * 0.995f;
        v.position = core + out * (1.0f + 0.35f * swell);
        v.colour = seam ? stitch : grain;
    }
    const glm::vec4 satin(0.07f, 0.072f, 0.08f, 1.0f), bright(0.62f, 0.64f, 0.67f, 1.0f);  // dark spokes, a bright inlay
    for (float degrees : spokes) {
        const float a = glm::radians(degrees);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const bool lower = degrees > 250.0f;
        const glm::vec3 from = dir * (boss - 0.012f) + glm::vec3(0, -dish, 0), to = dir * (radius - grip * 0.3f);
        rim.Append(Spoke(from, to, lower ? 0.07f : 0.1f, lower ? 0.045f : 0.05f, 0.02f, satin));
        // A brushed inlay along the spoke's top catches the light, so that the wheel reads turned.
        rim.Append(Blade(glm::mix(from, to, 0.35f) + glm::vec3(0, 0.0105f, 0), to - dir * 0.03f + glm::vec3(0, 0.0105f, 0), 0.018f, 0.012f,
                         0.002f, bright));
    }
    // The hub under the pad: a moulded drum that flares where the spokes run into it, with a bright ring round
    // the pad.
    const float top = -dish + 0.006f;
    const std::vector<glm::vec2> hubSection = {
        {0.0f, top - 0.05f}, {boss * 0.8f, top - 0.05f}, {boss + 0.01f, top - 0.03f}, {boss + 0.004f, top - 0.004f}, {boss - 0.006f, top}};
    Mesh hub = Revolve(hubSection, 24);
    for (auto& v : hub.vertices)
        v.colour = v.position.y > top - 0.002f ? glm::mix(satin, bright, 0.3f) : satin;
    rim.Append(hub);
    GrainUv(rim);
    wheel.meshes["Grip"].Append(rim);
    // Seen from outside, through the windscreen, the wheel is a dark ring with its spokes and hub: coarse steps
    // round a plain section, at a fifth of the triangles.
    std::vector<glm::vec2> plainRing;
    for (int k = 0; k <= 6; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 6.0f;
        plainRing.push_back({radius + std::cos(a) * grip, std::sin(a) * grip});
    }
    Mesh outside = Revolve(plainRing, 16).Colour(grain);
    for (float degrees : spokes) {
        const glm::vec3 dir(std::cos(glm::radians(degrees)), 0.0f, std::sin(glm::radians(degrees)));
        outside.Append(Blade(dir * boss + glm::vec3(0, -dish, 0), dir * radius, 0.08f, 0.05f, 0.02f, satin));
    }
    outside.Append(Cylinder(boss, 0.05f, 10).Colour(satin), Translate({0, top - 0.04f, 0}));
    wheel.lods.push_back({kDistanceOutside, MeshSet{{"Grip", std::move(outside)}}});
    wheel.lods.push_back({kDistanceLod1, MeshSet{}});
    // The horn is the pad itself: soft, domed, a little smaller than the hub.
    Node& horn = wheel.Child("ButtonHorn", {0, top, 0});
    const float pad = boss - 0.01f;
    const std::vector<glm::vec2> dome = {{0.0f, 0.022f}, {pad * 0.55f, 0.0205f}, {pad * 0.85f, 0.015f}, {pad, 0.004f}, {pad, 0.0f}};
    Mesh cushion = Revolve(dome, 24);
    for (auto& v : cushion.vertices) {
        v.position.z *= 0.86f;
        v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y, v.normal.z / 0.86f));
    }
    GrainUv(cushion);
    horn.meshes["Grip"].Append(cushion.Colour({0.05f, 0.05f, 0.055f, 1}));
    Mesh emblem = FacingQuad(0.05f, 0.05f);
    Uv(emblem, "Emblem", true);
    horn.meshes["Decals"].Append(emblem, Frame({0, 0.0225f, 0}, {0, 1, 0}, {0, 0, 1}));
    horn.extras = {{"press", {0.0f, -0.008f, 0.0f}}};
    wheel.extras = {{"axis", {0.0f, 1.0f, 0.0f}}, {"maxRotation", 450.0f}};
}

}  // namespace Bake::Buses
