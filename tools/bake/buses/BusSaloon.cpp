// How the bus maker fits out the saloon: the floor, wheel housings, the upper deck and its stairs, seats and poles.

#include "buses/BusMaker.h"

#include <fmt/format.h>

namespace Bake::Buses {

Mesh SeatMesh(float width, float backHeight) {
    // A slim shell: cushion, then the back rising from its rear edge.
    const std::vector<glm::vec2> profile = {{-0.22f, 0.4f},       {0.22f, 0.4f},
                                            {0.25f, 0.44f},       {0.22f, 0.485f},
                                            {-0.14f, 0.485f},     {-0.19f, backHeight - 0.03f},
                                            {-0.22f, backHeight}, {-0.26f, backHeight - 0.02f},
                                            {-0.24f, 0.45f}};
    Mesh seat = Extrude(profile, width, 0.0f);
    // Profile u runs along the bus, the extrusion across it.
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(0, 0, 1, 0);
    m[1] = glm::vec4(0, 1, 0, 0);
    m[2] = glm::vec4(1, 0, 0, 0);
    seat.Transform(m);
    return seat;
}

void BusMaker::Interior() {
    const float wall = half - 0.06f;
    Mesh& in = body["Interior"];
    float z0 = section.tail ? rear + 0.12f : rear, z1 = section.nose ? front - 0.25f : front;
    // Floor, with a raised podium over the rear axle and engine.
    for (float z = z0; z < z1 - 1e-3f; z += 0.5f) {
        float za = z, zb = std::min(z + 0.5f, z1);
        if (za < Podium() && zb > Podium())
            zb = Podium();
        float y = FloorAt((za + zb) / 2);
        // It ends at the wheel housings: under them it ran on through the wheels, a line across each rim.
        std::vector<float> cuts = {za, zb};
        for (float axle : shape.arches)
            for (float end : {axle - HousingHalfLength(), axle + HousingHalfLength()})
                if (end > za && end < zb)
                    cuts.push_back(end);
        std::ranges::sort(cuts);
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const float from = cuts[k], to = cuts[k + 1];
            const bool housed =
                std::ranges::any_of(shape.arches, [&](float axle) { return std::abs((from + to) / 2 - axle) < HousingHalfLength(); });
            const float edge = housed ? wall - kHousingDepth : wall;
            for (float x = -wall; x < wall - 1e-3f; x += 0.6f) {
                const float xa = std::max(x, -edge), xb = std::min({x + 0.6f, wall, edge});
                if (xb > xa + 1e-3f)
                    in.AddQuad({xa, y, from}, {xa, y, to}, {xb, y, to}, {xb, y, from}, Rgba(d.floor));
            }
        }
        if (zb == Podium())
            z = Podium() - 0.5f;
    }
    if (section.tail)
        in.AddQuad({-wall, d.floorHeight, Podium()}, {wall, d.floorHeight, Podium()}, {wall, d.floorHeight + 0.26f, Podium()},
                   {-wall, d.floorHeight + 0.26f, Podium()}, Rgba(d.floor * 1.5f));
    auto inside = [this](const glm::vec3& p) { return InsideSkin(p); };
    // Side walls below the windows, and the frieze above them.
    for (float side : {1.0f, -1.0f}) {
        auto at = [&](float z, float y) { return inside({side * wall, y, z}); };
        for (float z = z0; z < z1 - 1e-3f; z += 0.6f) {
            float zb = std::min(z + 0.6f, z1);
            float mid = (z + zb) / 2;
            if (side < 0 && DoorAt(mid))
                continue;
            float floorY = FloorAt(mid);
            auto quad = [&](float y0, float y1, const glm::vec3& colour) {
                if (side > 0)
                    in.AddQuad(at(z, y0), at(zb, y0), at(zb, y1), at(z, y1), Rgba(colour));
                else
                    in.AddQuad(at(zb, y0), at(z, y0), at(z, y1), at(zb, y1), Rgba(colour));
            };
            // The panels under the windows in a dark shade: seen through the rear window from behind, the far
            // wall in the pale of the frieze stood out of the saloon's shade as a bright wedge.
            quad(floorY, Foot(mid) + BandInset(), d.interior * 0.25f);
            quad(d.windowTop - BandInset(), Ceiling(), d.interior);
        }
    }
    // Ceiling, with light strips.
    const float ceiling = Ceiling();
    for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
        float zb = std::min(z + 0.8f, z1);
        for (float x = -wall; x < wall - 1e-3f; x += 0.85f) {
            float xb = std::min(x + 0.85f, wall);
            if (d.TwoDecks() && xb < -wall + 1.0f && Stairwell().Contains((z + zb) / 2))
                continue;  // open over the stairs
            in.AddQuad(inside({x, ceiling, z}), inside({xb, ceiling, z}), inside({xb, ceiling, zb}), inside({x, ceiling, zb}),
                       Rgba(d.interior * 1.15f));
        }
    }
    for (float side : {1.0f, -1.0f})
        lamps.Append(Box({0.08f, 0.02f, z1 - z0 - 2.5f}).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                     Translate({side * 0.62f, ceiling - 0.01f, (z0 + z1) / 2 - 0.6f}));
    // The rear wall under the rear window, and over it up to the ceiling, so that from inside the skin's back is
    // never in sight.
    if (section.tail) {
        in.AddQuad({-wall, d.floorHeight + 0.26f, z0}, {wall, d.floorHeight + 0.26f, z0}, {wall, RearPaneBottom(), z0},
                   {-wall, RearPaneBottom(), z0}, Rgba(d.interior * 0.8f));
        if (RearPaneTop() < ceiling)
            in.AddQuad({-wall, RearPaneTop(), z0}, {wall, RearPaneTop(), z0}, {wall, ceiling, z0}, {-wall, ceiling, z0}, Rgba(d.interior));
    }
    // Wheel housings, from the floor up over the tyres and in past a twin tyre's inner side, so that from the
    // saloon and the seat no tyre shows beside or under them. Open towards the arch: its outer face stood in
    // front of the wheel's upper half, a black plate in the arch. Seen from outside, the arch's inside is the
    // housing's own walls turned outwards, a shaded dark grey, deeper at the top, and dark at night too.
    for (float axle : shape.arches)
        for (float side : {1.0f, -1.0f}) {
            const float top = d.wheelRadius + shape.archRadius + 0.1f, bottom = std::min(FloorAt(axle), top - 0.42f);
            const glm::vec3 size(kHousingDepth, top - bottom, 2 * HousingHalfLength());
            const glm::mat4 at = Translate({side * (wall - kHousingDepth / 2), (top + bottom) / 2, axle});
            Mesh box = Box(size).Colour(Rgba(d.interior * 0.55f));
            Mesh housing, arch;
            for (size_t i = 0; i + 2 < box.indices.size(); i += 3) {
                const Vertex& a = box.vertices[box.indices[i]];
                // Neither the face over the arch nor the underside: that stood at the floor's height inside the
                // wheel and showed as a thin dark line across the rim.
                if (a.normal.x * side > 0.5f || a.normal.y < -0.5f)
                    continue;
                housing.AddTriangle(housing.AddVertex(box.vertices[box.indices[i]]), housing.AddVertex(box.vertices[box.indices[i + 1]]),
                                    housing.AddVertex(box.vertices[box.indices[i + 2]]));
                Vertex inside[3] = {box.vertices[box.indices[i]], box.vertices[box.indices[i + 2]], box.vertices[box.indices[i + 1]]};
                for (auto& v : inside) {
                    v.normal = -v.normal;
                    v.position += v.normal * 0.005f;  // clear of the saloon's face, which hides it from inside
                    const float high = Smooth(-size.y / 2, size.y / 2, v.position.y);
                    v.colour = Rgba(glm::mix(glm::vec3(0.16f, 0.16f, 0.17f), glm::vec3(0.08f, 0.08f, 0.085f), high));
                }
                arch.AddTriangle(arch.AddVertex(inside[0]), arch.AddVertex(inside[1]), arch.AddVertex(inside[2]));
            }
            // The well's ceiling, dark.
            for (auto& v : arch.vertices)
                if (v.normal.y < -0.5f)
                    v.colour = {0.05f, 0.05f, 0.052f, 1};
            in.Append(housing, at);
            body["Trim"].Append(arch, at);
        }
    Seats();
    Poles();
    if (d.TwoDecks())
        UpperDeck();
}

glm::vec3 BusMaker::InsideSkin(glm::vec3 p) const {
    if (!section.tail || p.z > rear + BodyShape::kShoulderStart)
        return p;
    const auto skin = On(0, p.x > 0.0f, p.z, p.y).position;
    if (std::abs(p.x) > std::abs(skin.x) - 0.03f)
        p = {std::copysign(std::abs(skin.x) - 0.03f, p.x), p.y, std::max(p.z, skin.z + 0.03f)};
    return p;
}

void BusMaker::UpperDeck() {
    const float wall = half - 0.06f;
    const float floorY = UpperFloor(), ceiling = d.upperWindowTop + 0.16f;
    Mesh& in = body["Interior"];
    Span stairs = Stairwell();
    float z0 = rear + 0.15f, z1 = front - 0.35f;
    for (float z = z0; z < z1 - 1e-3f; z += 0.6f) {
        float zb = std::min(z + 0.6f, z1);
        for (float x = -wall; x < wall - 1e-3f; x += 0.6f) {
            float xb = std::min(x + 0.6f, wall);
            bool well = xb < -wall + 1.0f && stairs.Contains((z + zb) / 2);
            if (!well)
                in.AddQuad(InsideSkin({x, floorY, z}), InsideSkin({x, floorY, zb}), InsideSkin({xb, floorY, zb}),
                           InsideSkin({xb, floorY, z}), Rgba(d.floor));
        }
    }
    for (float side : {1.0f, -1.0f}) {
        auto at = [&](float z, float y) { return InsideSkin({side * wall, y, z}); };
        for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
            float zb = std::min(z + 0.8f, z1);
            auto quad = [&](float y0, float y1, const glm::vec3& colour) {
                if (side > 0)
                    in.AddQuad(at(z, y0), at(zb, y0), at(zb, y1), at(z, y1), Rgba(colour));
                else
                    in.AddQuad(at(zb, y0), at(z, y0), at(z, y1), at(zb, y1), Rgba(colour));
            };
            quad(floorY, d.upperWindowBottom + BandInset(), d.interior * 0.25f);
            quad(d.upperWindowTop - BandInset(), ceiling, d.interior);
        }
    }
    for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
        float zb = std::min(z + 0.8f, z1);
        for (float x = -wall; x < wall - 1e-3f; x += 0.85f) {
            float xb = std::min(x + 0.85f, wall);
            in.AddQuad(InsideSkin({x, ceiling, z}), InsideSkin({xb, ceiling, z}), InsideSkin({xb, ceiling, zb}),
                       InsideSkin({x, ceiling, zb}), Rgba(d.interior * 1.15f));
        }
    }
    for (float side : {1.0f, -1.0f})
        lamps.Append(Box({0.08f, 0.02f, z1 - z0 - 1.5f}).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                     Translate({side * 0.62f, ceiling - 0.01f, (z0 + z1) / 2}));
    // The stairs, from the lower floor up to the deck.
    const int steps = 9;
    for (int k = 0; k < steps; ++k) {
        float t = static_cast<float>(k + 1) / static_cast<float>(steps);
        float y = d.floorHeight + (floorY - d.floorHeight) * t;
        float z = stairs.to - (stairs.to - stairs.from) * (static_cast<float>(k) + 0.5f) / static_cast<float>(steps);
        in.Append(Box({0.8f, 0.06f, (stairs.to - stairs.from) / steps + 0.02f}).Colour(Rgba(d.floor * 1.4f)),
                  Translate({-wall + 0.45f, y - 0.03f, z}));
    }
    in.Append(Box({0.04f, floorY - d.floorHeight, stairs.to - stairs.from}).Colour(Rgba(d.interior * 0.7f)),
              Translate({-wall + 0.87f, (floorY + d.floorHeight) / 2, (stairs.from + stairs.to) / 2}));
    // Seats up top, two and two, all facing forward. The back row stands against the rear wall, as the lower
    // deck's bench does: a row's length further in, the chase camera, which looks down through the rear window,
    // saw only the backs of its seats and none of the heads over them, however full the deck.
    const float width = 0.44f;
    Mesh seat = SeatMesh(width - 0.04f, 1.0f);
    seat.Colour(Rgba(d.seat));
    int index = section.firstSeat + seatCount;
    std::vector<float> rows;
    for (float z = front - 1.0f; z > rear + 0.8f; z -= 0.76f)
        rows.push_back(z);
    if (!rows.empty())
        rows.back() = rear + 0.5f;
    for (float z : rows) {
        for (float side : {1.0f, -1.0f}) {
            if (side < 0 && z - 0.3f < stairs.to + 0.2f && z + 0.3f > stairs.from - 0.1f)
                continue;
            for (float k : {0.5f, 1.5f}) {
                float x = side * (wall - 0.02f - width * k);
                in.Append(seat, Translate({x - width / 2 + 0.02f, floorY, z}));
                bus.root.Child(fmt::format("Seat{:02}", index++), {x, floorY + 0.5f, z});
            }
        }
    }
    seatCount = index - section.firstSeat;
}

void BusMaker::Seats() {
    const float wall = half - 0.08f;
    const float width = 0.44f;
    Mesh seat = SeatMesh(width - 0.04f, 1.05f);
    seat.Colour(Rgba(d.seat));
    // The shell's back and underside in a dark shade of the fabric: through the rear window, rows of seat backs
    // in grey plastic read as a grey wall, in the seats' colour as a saloon.
    for (auto& v : seat.vertices)
        if ((v.position.z < -0.18f && v.normal.z < -0.3f) || v.normal.y < -0.5f)
            v.colour = Rgba(d.seat * 0.45f + glm::vec3(0.035f));
    int index = section.firstSeat;
    auto place = [&](float x, float z) {
        float y = FloorAt(z);
        body["Interior"].Append(seat, Translate({x - width / 2 + 0.02f, y, z}));
        bus.root.Child(fmt::format("Seat{:02}", index++), {x, y + 0.5f, z});
    };
    // A space for wheelchairs and prams opposite the second door.
    Span wheelchair{1e9f, 1e9f};
    if (section.nose && doors.size() > 1)
        wheelchair = {doors[1].from - 0.5f, doors[1].to + 0.3f};
    for (float z = section.nose ? front - 2.3f : front - 0.6f; z > (section.tail ? rear + 1.3f : rear + 0.5f); z -= 0.78f) {
        Span seatSpan{z - 0.28f, z + 0.26f};
        for (float side : {1.0f, -1.0f}) {
            bool blocked = false;
            for (const auto& door : doors)
                if (side < 0 && seatSpan.from < door.to + 0.35f && seatSpan.to > door.from - 0.35f)
                    blocked = true;
            if (d.TwoDecks() && side < 0 && seatSpan.from < Stairwell().to && seatSpan.to > Stairwell().from)
                blocked = true;
            if (side > 0 && seatSpan.from < wheelchair.to && seatSpan.to > wheelchair.from)
                blocked = true;
            if (blocked)
                continue;
            place(side * (wall - width / 2), z);
            place(side * (wall - width * 1.5f), z);
        }
    }
    // The rear bench, five across, upholstered all over in the fabric: they stand straight behind the rear window,
    // and in the dark plastic of the other rows' backs they left it a dark field from the chase camera. Their backs
    // are no higher than the others', so that over them the chase camera sees on down the saloon, its rows and poles:
    // taller, they filled the window as one board of fabric. A double-decker's lower rear window is shallow and
    // high over its engine lid: over lower backs it looked onto the deck's floor, so there they stay taller. They
    // cost no triangle more.
    Mesh bench = SeatMesh(width - 0.04f, d.TwoDecks() ? 1.15f : 1.0f);
    bench.Colour(Rgba(d.seat));
    for (auto& v : bench.vertices)
        if (v.normal.y < -0.5f)
            v.colour = Rgba(d.seat * 0.45f + glm::vec3(0.035f));
    seat = std::move(bench);
    for (int k = 0; section.tail && k < 5; ++k)
        place(-wall + width * (static_cast<float>(k) + 0.5f) + 0.05f, rear + 0.5f);
    seatCount = index - section.firstSeat;
    StandingPlaces(wheelchair);
}

void BusMaker::StandingPlaces(const Span& wheelchair) {
    int standing = 0;
    auto stand = [&](float x, float z, float yawDegrees) {
        Node& place = bus.root.Child(fmt::format("Stand{}{:02}", section.prefix, standing++), {x, FloorAt(z), z});
        place.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    };
    const float yaws[] = {90.0f, -70.0f, 180.0f, 100.0f, 0.0f, -95.0f};
    int k = 0;
    for (float z = section.nose ? front - 2.7f : front - 0.8f; z > (section.tail ? rear + 1.6f : rear + 0.6f); z -= 0.85f, ++k)
        stand(k % 2 == 0 ? 0.05f : -0.06f, z, yaws[k % 6]);
    if (wheelchair.from < 1e8f)
        for (float t : {0.3f, 0.7f})
            stand(half - 0.5f, wheelchair.from + (wheelchair.to - wheelchair.from) * t, t < 0.5f ? -90.0f : 200.0f);
}

void BusMaker::Poles() {
    const float ceiling = Ceiling();
    const float aisle = half - 0.08f - 0.88f - 0.04f;
    // Thin and many: among the small parts, left out of the far level.
    Mesh& in = details["Interior"];
    auto pole = [&](float x, float z) {
        float y = FloorAt(z);
        in.Append(Cylinder(0.018f, ceiling - y, 6, false).Colour(Rgba(d.poles)), Translate({x, y, z}));
    };
    for (float z = section.nose ? front - 2.6f : front - 0.4f; z > (section.tail ? rear + 1.3f : rear + 0.4f); z -= 1.56f)
        for (float side : {1.0f, -1.0f})
            pole(side * aisle, z);
    for (const auto& door : doors) {
        pole(-half + 0.32f, door.from - 0.08f);
        pole(-half + 0.32f, door.to + 0.08f);
    }
    for (float side : {1.0f, -1.0f}) {
        float from = section.nose ? front - 1.8f : front - 0.1f, to = section.tail ? rear + 1.2f : rear + 0.1f;
        std::vector<glm::vec3> rail = {{side * aisle, ceiling - 0.02f, from},
                                       {side * aisle, ceiling - 0.3f, from - 0.4f},
                                       {side * aisle, ceiling - 0.3f, to + 0.4f},
                                       {side * aisle, ceiling - 0.02f, to}};
        in.Append(Tube(rail, 0.017f, 6, false).Colour(Rgba(d.poles)));
    }
}

}  // namespace Bake::Buses
