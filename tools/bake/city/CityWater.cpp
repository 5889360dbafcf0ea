// How the city's maker lays the water: the harbour basin, the ponds, the quays and what they carry.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::Water() {
    glm::vec4 deep = Rgb(0x27505e);
    // Water in 25 m squares, so that it falls into cells: every square that the water reaches, for the land lies
    // over it and draws the shore.
    for (float x = 0.0f; x < 1500.0f; x += 25.0f) {
        for (float z = 0.0f; z < 2000.0f; z += 25.0f) {
            if (!Wet(x, z, 25.0f))
                continue;
            glm::vec3 a(x, Wet(x, z, 25.0f, true) ? kPondLevel : kWaterLevel, z);
            Quad(Both("Water"), a, a + glm::vec3(25, 0, 0), a + glm::vec3(25, 0, 25), a + glm::vec3(0, 0, 25), deep, {0, 1, 0});
        }
    }
    for (const auto& body : plan.water) {
        if (Pond(body)) {
            PondShore(body);
            continue;
        }
        for (size_t i = 0; i < body.outline.size(); ++i) {
            glm::vec2 a2 = body.outline[i], b2 = body.outline[(i + 1) % body.outline.size()];
            glm::vec3 a(a2.x, 0.0f, a2.y), b(b2.x, 0.0f, b2.y);
            float length = glm::length(b - a);
            if (length < 0.01f)
                continue;
            glm::vec3 d = (b - a) / length;
            glm::vec3 mid = (a + b) * 0.5f;
            glm::vec3 outward = Left(d);  // towards the land
            if (InWater(plan, {mid.x + outward.x * 2.0f, mid.z + outward.z * 2.0f}))
                outward = -outward;
            // Edges outside the city are open sea.
            if (mid.x <= 20.0f || mid.x >= 1480.0f || mid.z <= 20.0f || mid.z >= 1980.0f)
                continue;
            const PlanShore shore = i < body.shores.size() ? body.shores[i] : PlanShore::Quay;
            if (shore != PlanShore::Quay) {
                Bank(a, b, outward, shore, static_cast<int>(i));
                continue;
            }
            for (float s = 0.0f; s < length; s += 20.0f) {
                glm::vec3 p = a + d * s, q = a + d * std::min(s + 20.0f, length);
                glm::vec4 stone = Rgb(0x7d776d);
                // The quay's face, in a material that casts its shadow onto the water.
                Quad(Both("Walls"), p + glm::vec3(0, kWaterLevel - 0.2f, 0), q + glm::vec3(0, kWaterLevel - 0.2f, 0),
                     q + glm::vec3(0, kKerbHeight, 0), p + glm::vec3(0, kKerbHeight, 0), stone, -outward);
                // The quay's top: a band of paving along the edge, of the harbour's slabs close by, and bollards.
                const bool slabs = KindAt(mid + outward * 10.0f) == District::Harbor;
                for (Mesh* top : {&Near(slabs ? "Quay" : "Stone"), &Far("Stone")})
                    Quad(*top, p + glm::vec3(0, kKerbHeight, 0), q + glm::vec3(0, kKerbHeight, 0),
                         q + outward * 6.0f + glm::vec3(0, kKerbHeight, 0), p + outward * 6.0f + glm::vec3(0, kKerbHeight, 0),
                         Rgb(0x8d877c), {0, 1, 0});
                Quad(Both("Stone"), p + outward * 6.0f + glm::vec3(0, kKerbHeight, 0), q + outward * 6.0f + glm::vec3(0, kKerbHeight, 0),
                     q + outward * 6.0f, p + outward * 6.0f, Rgb(0x6d675e), outward);
            }
            // Where the shore turns away from the land, the next edge's band of paving leaves a wedge open round
            // the corner: it is paved too, so that a small pond's edge reads as one ring and not as slabs apart.
            const size_t next = (i + 2) % body.outline.size();
            const glm::vec2 c2 = body.outline[next];
            const glm::vec3 e = glm::vec3(c2.x, 0.0f, c2.y) - b;
            if (glm::length(e) > 0.01f && glm::dot(glm::cross(d, glm::normalize(e)), glm::cross(d, outward)) < 0.0f &&
                (i + 1 >= body.shores.size() || body.shores[i + 1] == PlanShore::Quay)) {
                glm::vec3 turned = Left(glm::normalize(e));
                if (glm::dot(turned, outward) < 0.0f)
                    turned = -turned;
                const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
                const bool slabs = KindAt(mid + outward * 10.0f) == District::Harbor;
                for (Mesh* paving : {&Near(slabs ? "Quay" : "Stone"), &Far("Stone")})
                    Triangle(*paving, b + top, b + outward * 6.0f + top, b + turned * 6.0f + top, Rgb(0x8d877c), {0, 1, 0});
            }
            QuayFurniture(a, b, outward, static_cast<int>(i));
        }
    }
}

glm::vec2 CityMaker::Middle(const PlanWater& body) {
    glm::vec2 middle(0.0f);
    for (glm::vec2 p : body.outline)
        middle += p / static_cast<float>(body.outline.size());
    return middle;
}

std::optional<CityMaker::Jetty> CityMaker::PondJetty(const PlanWater& body) const {
    const auto& line = body.outline;
    float perimeter = 0.0f;
    for (size_t i = 0; i < line.size(); ++i)
        perimeter += glm::distance(line[i], line[(i + 1) % line.size()]);
    if (perimeter < 60.0f)
        return std::nullopt;
    size_t nearest = 0;
    float best = 1e9f;
    Jetty jetty;
    for (size_t k = 0; k < line.size(); ++k)
        for (const auto& road : city.roads)
            for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                const float t = std::clamp(glm::dot(line[k] - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                if (const float d = glm::distance(line[k], a + ab * t); d < best)
                    best = d, nearest = k, jetty.street = a + ab * t;
            }
    jetty.root = line[nearest];
    const glm::vec2 d = glm::normalize(line[(nearest + 1) % line.size()] - line[(nearest + line.size() - 1) % line.size()]);
    jetty.out = glm::vec2(-d.y, d.x);
    if (!InWater(plan, jetty.root + jetty.out * 2.0f))
        jetty.out = -jetty.out;
    jetty.boathouse = perimeter > 400.0f;
    jetty.length = jetty.boathouse ? 9.0f : 5.0f;
    if (!InWater(plan, jetty.root + jetty.out * (jetty.length + 2.0f)))
        return std::nullopt;
    return jetty;
}

void CityMaker::PondShore(const PlanWater& body) {
    const glm::vec2 middle = Middle(body);
    const int district = DistrictAt(plan, middle);
    const glm::vec4 lawn = glm::vec4(plan.districts[static_cast<size_t>(std::max(district, 0))].ground, 1.0f);
    const glm::vec4 mud = Rgb(0x51492f), earth = Rgb(0x76714a);
    std::vector<glm::vec2> at;
    for (size_t i = 0; i < body.outline.size(); ++i) {
        const glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 2.0f)));
        for (int k = 0; k < steps; ++k)
            at.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
    }
    const size_t n = at.size();
    if (n < 3)
        return;
    const auto jetty = PondJetty(body);
    const int key = PlaceKey({middle.x, 0.0f, middle.y});
    // Its own draws, which leave the town's seeded choices after it as they were.
    const OwnDraws own(*this, 11, static_cast<uint32_t>(key));
    const float phase = Hash01(key, 31) * 6.28f;
    std::vector<glm::vec3> wet(n), top(n), outer(n);
    std::vector<glm::vec2> land(n);
    std::vector<float> arc(n, 0.0f), over(n);
    for (size_t k = 0; k < n; ++k) {
        if (k > 0)
            arc[k] = arc[k - 1] + glm::distance(at[k], at[k - 1]);
        const glm::vec2 d = glm::normalize(at[(k + 1) % n] - at[(k + n - 1) % n] + glm::vec2(1e-6f, 0.0f));
        land[k] = glm::vec2(-d.y, d.x);
        if (InWater(plan, at[k] + land[k] * 0.8f))
            land[k] = -land[k];
        const float s = arc[k];
        const float wander =
            std::sin(s * 0.21f + phase) * 0.6f + std::sin(s * 0.53f + phase * 1.7f) * 0.4f + std::sin(s * 1.3f + phase * 0.3f) * 0.2f;
        over[k] = 0.3f + 1.1f * std::max(wander + 0.3f, 0.0f);
        const float inland = 1.8f + 0.9f * std::sin(s * 0.33f + phase * 2.3f);
        const glm::vec2 w = at[k] - land[k] * over[k], t = at[k] + land[k] * 0.5f, u = at[k] + land[k] * inland;
        wet[k] = glm::vec3(w.x, kPondLevel + 0.015f, w.y);
        top[k] = glm::vec3(t.x, GroundHeight(t.x, t.y) + 0.05f, t.y);
        outer[k] = glm::vec3(u.x, GroundHeight(u.x, u.y) + 0.03f, u.y);
    }
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        const glm::vec4 bank = earth * (0.9f + 0.2f * Hash01(key + static_cast<int>(k), 32));
        Triangle(Both("Lawn"), wet[k], wet[j], top[j], mud, mud, bank, up);
        Triangle(Both("Lawn"), wet[k], top[j], top[k], mud, bank, bank, up);
        Triangle(Both("Lawn"), top[k], top[j], outer[j], bank, bank, lawn, up);
        Triangle(Both("Lawn"), top[k], outer[j], outer[k], bank, lawn, lawn, up);
    }
    // Reeds where the shore is sheltered, a few boulders at its edge; none where the jetty leaves it.
    const float length = arc.back() + glm::distance(at.back(), at.front());
    for (size_t k = 0; k < n; ++k) {
        const float s = arc[k];
        if (jetty && glm::distance(at[k], jetty->root) < 7.0f)
            continue;
        const glm::vec2 edge = at[k] - land[k] * over[k];
        Anchor hold(*this, glm::vec3(edge.x, 0.0f, edge.y));
        const float sheltered = std::sin(s * 0.11f + phase * 2.9f) + 0.5f * std::sin(s * 0.37f + phase * 0.7f);
        if (sheltered > 0.45f && length > 40.0f)
            for (int c = 0; c < 2; ++c)
                Reeds(edge - land[k] * Uniform(0.1f, 1.2f) + glm::vec2(land[k].y, -land[k].x) * Uniform(-0.7f, 0.7f), land[k],
                      key + static_cast<int>(k) * 2 + c);
        if (Hash01(key + static_cast<int>(k), 33) < 0.035f)
            for (int r = 0; r < 1 + static_cast<int>(Hash01(key + static_cast<int>(k), 34) * 2.9f); ++r) {
                const glm::vec2 p = edge + land[k] * Uniform(-0.6f, 0.8f) + glm::vec2(land[k].y, -land[k].x) * Uniform(-1.2f, 1.2f);
                Boulder(glm::vec3(p.x, kPondLevel - 0.25f, p.y), Uniform(0.35f, 0.8f), key + static_cast<int>(k) * 5 + r);
            }
    }
    if (jetty)
        JettyOut(*jetty);
}

void CityMaker::Reeds(glm::vec2 at, glm::vec2 land, int seed) {
    const glm::vec3 base(at.x, kPondLevel - 0.05f, at.y);
    constexpr int kBlades = 9;
    for (int b = 0; b < kBlades; ++b) {
        const float a = (static_cast<float>(b) + Hash01(seed, 40 + b)) * glm::two_pi<float>() / kBlades;
        const glm::vec3 way(std::cos(a), 0.0f, std::sin(a));
        const glm::vec3 foot = base + way * (0.15f + 0.35f * Hash01(seed, 60 + b));
        const glm::vec3 across(way.z, 0.0f, -way.x);
        const float height = 0.9f + 0.9f * Hash01(seed, 70 + b), lean = 0.2f + 0.3f * Hash01(seed, 50 + b);
        const glm::vec3 tip = foot + way * (lean * 0.6f) + glm::vec3(-land.x, 0.0f, -land.y) * lean + glm::vec3(0.0f, height, 0.0f);
        const glm::vec4 stem = glm::mix(Rgb(0x5d7a34), Rgb(0xa59b5a), Hash01(seed, 80 + b));
        const glm::vec4 head = b % 4 == 0 ? Rgb(0x6b4a2c) : stem * 1.15f;
        Triangle(Near("Foliage"), foot - across * 0.11f, foot + across * 0.11f, tip, stem * 0.75f, stem * 0.75f, head, way);
    }
}

void CityMaker::Boulder(glm::vec3 at, float size, int seed) {
    const std::array<glm::vec2, 4> profile{{{0.0f, 0.0f}, {size, 0.15f * size}, {size * 0.75f, size * 0.7f}, {0.0f, size * 0.95f}}};
    Mesh stone = Revolve(profile, 5);
    stone.Colour(Rgb(0x7b766c) * (0.8f + 0.3f * Hash01(seed, 1)));
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, Hash01(seed, 2) * 6.28f, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, (Hash01(seed, 3) - 0.5f) * 0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::scale(m, glm::vec3(1.0f + 0.5f * Hash01(seed, 4), 1.0f, 0.8f));
    Near("Stone").Append(stone, m);
}

void CityMaker::JettyOut(const Jetty& jetty) {
    const glm::vec3 root(jetty.root.x, 0.0f, jetty.root.y), out(jetty.out.x, 0.0f, jetty.out.y), side = Left(out);
    const glm::vec4 planks = Rgb(0x8c6d4a), posts = Rgb(0x4a3a2c);
    Anchor hold(*this, root);
    constexpr float kDeck = 0.3f, kHalf = 0.85f;
    const glm::vec3 middle = root + out * ((jetty.length - 1.5f) * 0.5f);
    Block(Both("Props"), middle + glm::vec3(0.0f, kDeck - 0.12f, 0.0f), out, {jetty.length + 1.5f, 0.12f, kHalf * 2.0f}, planks);
    for (float s = 1.0f; s <= jetty.length + 0.01f; s += 2.0f)
        for (float sd : {-1.0f, 1.0f})
            Block(Near("Props"), root + out * s + side * (sd * (kHalf - 0.1f)) + glm::vec3(0.0f, kPondLevel - 0.4f, 0.0f), out,
                  {0.16f, kDeck + 0.45f - kPondLevel, 0.16f}, posts);
    // A rowing boat tied up across its end: a white hull under a red gunwale, dark inside.
    {
        const std::array<glm::vec2, 5> hull{{{0.0f, -0.15f}, {0.42f, -0.12f}, {0.55f, 0.18f}, {0.56f, 0.28f}, {0.0f, 0.14f}}};
        Mesh boat = Revolve(hull, 8);
        for (Vertex& v : boat.vertices)
            v.colour = glm::length(glm::vec2(v.position.x, v.position.z)) < 0.05f ? Rgb(0x4e3d2e)
                       : v.position.y > 0.22f                                     ? Rgb(0xb23a2e)
                                                                                  : Rgb(0xeeeae0);
        const glm::vec3 berth = root + out * (jetty.length + 0.85f) + side * 0.4f + glm::vec3(0.0f, kPondLevel, 0.0f);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), berth);
        m = glm::rotate(m, std::atan2(-side.z, side.x), glm::vec3(0.0f, 1.0f, 0.0f));
        Near("Props").Append(boat, glm::scale(m, glm::vec3(2.6f, 1.0f, 1.0f)));
    }
    if (!jetty.boathouse)
        return;
    // The shed, 6 m out along the jetty's side and 4 m across, its back on the bank.
    const glm::vec3 shed = root + side * 3.6f + out * 1.5f, up(0.0f, 1.0f, 0.0f);
    const glm::vec4 boards = Rgb(0x7e3a2c), roof = Rgb(0x3f3b38), trim = Rgb(0xe6dfd0);
    constexpr float kLong = 6.0f, kWide = 4.2f, kWall = 2.6f, kRidge = 1.6f;
    Block(Both("Walls"), shed + glm::vec3(0.0f, -0.2f, 0.0f), out, {kLong, kWall + 0.2f, kWide}, boards);
    Block(solids, shed, out, {kLong, kWall, kWide}, boards, true);
    const glm::vec3 eaves = shed + up * kWall, a = out * (kLong * 0.5f + 0.3f), b = side * (kWide * 0.5f + 0.4f);
    for (float sd : {-1.0f, 1.0f}) {
        Quad(Both("Roofs"), eaves - a + b * sd, eaves + a + b * sd, eaves + a + up * kRidge, eaves - a + up * kRidge, roof, side * sd + up);
        Triangle(Both("Walls"), eaves + out * (sd * kLong * 0.5f) + side * (kWide * 0.5f),
                 eaves + out * (sd * kLong * 0.5f) - side * (kWide * 0.5f), eaves + out * (sd * kLong * 0.5f) + up * kRidge, boards,
                 out * sd);
    }
    // Its door to the water, dark in a white frame.
    const glm::vec3 door = shed + out * (kLong * 0.5f + 0.02f);
    Quad(Near("Props"), door - side * 1.5f + up * -0.15f, door + side * 1.5f + up * -0.15f, door + side * 1.5f + up * 2.2f,
         door - side * 1.5f + up * 2.2f, trim, out);
    Quad(Near("Props"), door + out * 0.02f - side * 1.3f + up * -0.15f, door + out * 0.02f + side * 1.3f + up * -0.15f,
         door + out * 0.02f + side * 1.3f + up * 2.0f, door + out * 0.02f - side * 1.3f + up * 2.0f, Rgb(0x2a2420), out);
}

void CityMaker::QuayFurniture(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length;
    const bool harbour = KindAt((a + b) * 0.5f + outward * 10.0f) == District::Harbor;
    const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
    for (float s = 6.0f; s < length - 3.0f; s += 12.0f) {
        glm::vec3 at = a + d * s + outward * 0.7f + top;
        Anchor hold(*this, at);
        // In the working harbour a chain hangs from each bollard to the next along the edge.
        if (harbour && s + 12.0f < length - 3.0f)
            QuayChain(at + glm::vec3(0, 0.42f, 0), at + d * 12.0f + glm::vec3(0, 0.42f, 0));
        Bollard(at, harbour);
        // A timber fender on the wall's face below each bollard: its face alone, which only the water sees.
        Pane(Near("Props"), a + d * s + glm::vec3(0, kWaterLevel - 0.2f, 0), d, -outward, 0.35f, 1.5f, 0.23f, Rgb(0x4a3a2c));
        // Every third one, halfway to the next, a ladder down the wall and a lifebuoy in its stand.
        if (harbour && static_cast<int>(s / 12.0f) % 3 == 1 && s + 9.0f < length - 3.0f) {
            const glm::vec3 rescue = a + d * (s + 6.0f);
            QuayLadder(rescue, d, outward);
            Lifebuoy(rescue + outward * 1.6f + top + d * 1.2f, outward);
        }
    }
    if (!harbour) {
        // The old town's fish quay has no cranes' rails nor cargo, but its fish boxes, barrels, nets, benches and
        // a kiosk, and small boats at its edge, as the harbour's quays do.
        if (KindAt((a + b) * 0.5f + outward * 10.0f) == District::OldTown) {
            FishQuayApron(a, b, outward, edge);
            QuayClutter(a, b, outward, edge);
        }
        return;
    }
    // Behind the quay's raised edge the yard lies on the harbour's slabs: the cranes' rails, painted lines, lamps
    // and the containers waiting in their bays.
    const glm::vec3 yard(0.0f, -0.02f, 0.0f);
    Mesh& paint = Near("Markings");
    // A line runs in stretches where the yard is open: where a street runs along the quay it stops at the
    // pavement, and does not lie under the street, where it would show through the asphalt far off.
    auto line = [&](float from, float width, const glm::vec4& colour, glm::vec3 level) {
        const glm::vec3 lift = level + glm::vec3(0, 0.012f, 0);
        constexpr float kPiece = 3.0f;  ///< m
        std::optional<float> open;
        for (float s = 0.0f; s < length; s += kPiece) {
            const float end = std::min(s + kPiece, length);
            const glm::vec3 across = outward * (from + width * 0.5f);
            const bool clear = StreetClearance(a + d * s + across) > 0.0f && StreetClearance(a + d * end + across) > 0.0f;
            if (clear && !open)
                open = s;
            if (open && (!clear || end >= length)) {
                const glm::vec3 p = a + d * *open, q = a + d * (clear ? end : s);
                Quad(paint, p + outward * from + lift, q + outward * from + lift, q + outward * (from + width) + lift,
                     p + outward * (from + width) + lift, colour, {0, 1, 0});
                open.reset();
            }
        }
    };
    line(2.0f, 0.14f, Rgb(0x3a3936), top);  // the cranes' seaward rail on the edge
    line(12.0f, 0.14f, Rgb(0x3a3936), yard);
    line(1.1f, 0.12f, Rgb(0xd9a92a), top);  // keeps feet and wheels off the wall's last metre
    // The lane that the straddle carriers and lorries drive along behind the cranes, between white lines.
    line(14.0f, 0.15f, Rgb(0xd8d6cf), yard);
    line(19.6f, 0.15f, Rgb(0xd8d6cf), yard);
    for (float s = 20.0f; s < length - 10.0f; s += 40.0f)
        if (StreetClearance(a + d * s + outward * 16.8f) > 0.6f)
            Lamp(a + d * s + outward * 16.8f, -outward);
    // The container bays, in rows of stacks one to three high, past the lane and clear of the street and of the
    // cranes' portals. Where a street runs close behind the yard the bays stay empty: stacks there would wall the
    // street off from the basin, and a harbour street should look over the water at the boats and the cranes.
    constexpr int kBays = 3, kRows = 3;
    constexpr float kOpenBehind = 18.0f;  ///< m behind a bay within which a street keeps the view of the water
    const float depth = static_cast<float>(kRows) * kContainerPitch.y, span = static_cast<float>(kBays) * kContainerPitch.x;
    int yards = 0;
    for (float s = 6.0f + span * 0.5f; s < length - span * 0.5f - 4.0f; s += span + 9.0f) {
        const glm::vec3 centre = a + d * s + outward * (21.0f + depth * 0.5f) + yard;
        const glm::vec3 corners[] = {centre + (d * span + outward * depth) * 0.5f, centre + (d * span - outward * depth) * 0.5f,
                                     centre - (d * span + outward * depth) * 0.5f, centre - (d * span - outward * depth) * 0.5f};
        const glm::vec3 behind = centre + outward * (depth * 0.5f + kOpenBehind);
        if (NearLandmark(centre, 24.0f) || std::ranges::any_of(corners, [&](glm::vec3 corner) { return StreetClearance(corner) < 1.0f; }) ||
            StreetClearance(behind - d * (span * 0.5f)) < 0.0f || StreetClearance(behind + d * (span * 0.5f)) < 0.0f)
            continue;
        Anchor hold(*this, centre);
        ContainerRows(centre, d, outward, kBays, kRows, edge * 131 + static_cast<int>(s));
        stands.push_back({{centre.x, centre.z}, {d.x, d.z}, {span * 0.5f, depth * 0.5f}});
        ++yards;
    }
    if (yards == 0)
        StagedContainers(a, b, outward, edge);
    // Between the edge and the cargo, the harbour's work lies about the quay: crates, drums, fish boxes, a bench
    // to sit and watch the boats from, so that where a street runs along it the quay is no empty apron of slabs.
    bool kiosk = true;
    ClutterRow(a, b, outward, edge, {5.0f, 15.0f, 9.0f, 1.0f}, kiosk);
    ClutterRow(a, b, outward, edge, {3.4f, 13.0f, 15.0f, 0.4f, true}, kiosk);
    // Its cargo waits for the streets' trailer bays, which it keeps clear of.
    workingQuays.push_back({a, b, outward, edge});
    MooredBoats(a, b, outward, edge);
}

void CityMaker::Bollard(glm::vec3 at, bool stout) {
    const float size = stout ? 1.35f : 1.0f;
    Mesh post = Cylinder(0.17f * size, 0.5f * size, 6, false);
    post.Colour(Rgb(0x2a2d31));
    Near("Metal").Append(post, glm::translate(glm::mat4(1.0f), at));
    Mesh head = Revolve(std::vector<glm::vec2>{{0.25f * size, 0.0f}, {0.24f * size, 0.1f * size}, {0.0f, 0.2f * size}}, 6);
    head.Colour(Rgb(0x2a2d31));
    Near("Metal").Append(head, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.5f * size, 0)));
}

void CityMaker::QuayLadder(glm::vec3 at, glm::vec3 along, glm::vec3 outward) {
    const glm::vec4 steel = Rgb(0xd9a92a);
    const glm::vec3 face = at - outward * 0.12f, up(0.0f, 1.0f, 0.0f);
    for (float sd : {-0.22f, 0.22f}) {
        Beam(Near("Metal"), face + along * sd + up * (kWaterLevel - 0.6f), face + along * sd + up * kKerbHeight, 0.05f, steel);
        // The hoop: up from the edge, over and back down a little way in.
        const glm::vec3 foot = at + along * sd + up * kKerbHeight;
        Beam(Near("Metal"), foot, foot + up * 0.9f, 0.05f, steel);
        Beam(Near("Metal"), foot + up * 0.9f, foot + up * 0.9f + outward * 0.35f, 0.05f, steel);
    }
    for (float y = kWaterLevel - 0.3f; y < kKerbHeight - 0.1f; y += 0.3f)
        Beam(Near("Metal"), face - along * 0.22f + up * y, face + along * 0.22f + up * y, 0.035f, steel);
}

void CityMaker::Lifebuoy(glm::vec3 foot, glm::vec3 outward) {
    const glm::vec3 along = Left(outward), up(0.0f, 1.0f, 0.0f);
    Block(Near("Props"), foot, along, {0.08f, 1.35f, 0.08f}, Rgb(0x2f3338));
    Block(Near("Props"), foot + up * 0.5f - outward * 0.02f, along, {0.9f, 0.9f, 0.05f}, Rgb(0xe8e4da));
    // The ring: a flat annulus standing on edge, its quarters red and white by where each corner lies round it.
    Mesh ring = Revolve(std::vector<glm::vec2>{{0.22f, -0.05f}, {0.35f, -0.05f}, {0.35f, 0.05f}, {0.22f, 0.05f}, {0.22f, -0.05f}}, 12);
    for (auto& v : ring.vertices) {
        const float angle = std::atan2(v.position.z, v.position.x) + glm::quarter_pi<float>();
        v.colour = static_cast<int>(std::floor(angle / glm::half_pi<float>() + 4.0f)) % 2 == 0 ? Rgb(0xd0342a) : Rgb(0xf2eee6);
    }
    glm::mat4 stand(1.0f);
    stand[0] = glm::vec4(along, 0.0f);
    stand[1] = glm::vec4(-outward, 0.0f);
    stand[2] = glm::vec4(up, 0.0f);
    stand[3] = glm::vec4(foot + up * 0.95f + outward * 0.05f, 1.0f);
    Near("Props").Append(ring, stand);
}

void CityMaker::QuayCargo(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length, yard(0.0f, -0.02f, 0.0f);
    for (const auto& [first, step, from] : {std::tuple{9.0f, 15.0f, 4.5f}, std::tuple{20.0f, 23.0f, 23.0f}}) {
        const bool beyondTheLane = from > 20.0f;
        for (float s = first; s < length - 10.0f; s += step) {
            const int key = edge * 97 + static_cast<int>(s) + (beyondTheLane ? 5000 : 0);
            const float pick = Hash01(key, 71);
            const glm::vec3 at = a + d * (s + (pick - 0.5f) * 6.0f) + outward * (from + 3.0f * Hash01(key, 72)) + yard;
            const Footprint ground{{at.x, at.z}, {d.x, d.z}, {3.8f, 2.6f}};
            if (NearLandmark(at, 16.0f) || StreetClearance(at) < 5.0f || !Unbuilt(ground, {}))
                continue;
            stands.push_back(ground);
            Anchor hold(*this, at);
            if (beyondTheLane && pick < 0.35f) {
                GearShed(at, d, outward, key);
                continue;
            }
            if (pick < 0.3f || (beyondTheLane && pick < 0.5f)) {
                CrateStack(at, d, key);
                Barrels(at + d * 2.4f, d, key);
            } else if (pick < 0.55f) {
                Pallets(at, d, key);
                RopeCoil(at + d * 2.6f + outward * 0.4f);
            } else if (pick < 0.75f) {
                FishBoxes(at, d, key);
                Barrels(at - d * 2.6f, d, key + 1);
            } else {
                Forklift(at, d);
                Pallets(at + d * 2.8f, d, key);
            }
        }
    }
}

void CityMaker::GearShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed) {
    static const uint32_t sheets[] = {0x5f7f8c, 0x7a8a6a, 0x8c5a46, 0x9aa1a6};
    const glm::vec4 sheet = Rgb(sheets[static_cast<size_t>(seed) % 4]), dark = Rgb(0x2a2d31);
    constexpr float kLength = 5.6f, kDepth = 3.6f, kEaves = 2.6f, kRidge = 3.2f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    Block(Both("Walls"), at, along, {kLength, kEaves, kDepth}, sheet);
    Block(solids, at, along, {kLength, kRidge, kDepth}, glm::vec4(1.0f), true);
    // The sheet's ribs, a shade darker, up both long sides.
    for (float sd : {1.0f, -1.0f})
        for (float u = -kLength * 0.5f + 0.5f; u < kLength * 0.5f - 0.3f; u += 0.9f)
            Block(Near("Walls"), at + along * u + out * (sd * (kDepth * 0.5f + 0.02f)), along, {0.08f, kEaves, 0.04f}, sheet * 0.8f);
    for (float sd : {1.0f, -1.0f}) {
        const glm::vec3 eave = at + up * kEaves + out * (sd * (kDepth * 0.5f + 0.2f));
        Quad(Both("Roofs"), eave - along * (kLength * 0.5f + 0.15f), eave + along * (kLength * 0.5f + 0.15f),
             at + up * kRidge + along * (kLength * 0.5f + 0.15f), at + up * kRidge - along * (kLength * 0.5f + 0.15f), Rgb(0x4d5257),
             out * sd + up * 2.0f);
        Triangle(Both("Walls"), at + up * kEaves + along * (sd * kLength * 0.5f) - out * (kDepth * 0.5f),
                 at + up * kEaves + along * (sd * kLength * 0.5f) + out * (kDepth * 0.5f), at + up * kRidge + along * (sd * kLength * 0.5f),
                 sheet, along * sd);
    }
    // The door's dark opening and the door slid half across it.
    const glm::vec3 face = at + out * (kDepth * 0.5f + 0.03f);
    Block(Near("Props"), face + along * 0.6f, along, {2.4f, 2.2f, 0.03f}, dark);
    Block(Near("Props"), face + out * 0.05f + along * 1.5f, along, {1.3f, 2.25f, 0.05f}, sheet * 1.1f);
    CrateStack(at - along * (kLength * 0.5f + 1.4f) + out * 0.6f, along, seed);
}

void CityMaker::Pallets(glm::vec3 at, glm::vec3 along, int seed) {
    const glm::vec4 wood = Rgb(0xa08660), sacks = Rgb(0xcdbf9f);
    const int high = 1 + static_cast<int>(Hash01(seed, 3) * 3.99f);
    for (int k = 0; k < high; ++k) {
        const glm::vec3 turn = glm::normalize(along + Left(along) * (Hash01(seed, k) - 0.5f) * 0.08f);
        Block(Near("Props"), at + glm::vec3(0, 0.15f * static_cast<float>(k), 0), turn, {1.2f, 0.13f, 1.0f},
              wood * (0.85f + 0.1f * static_cast<float>(k % 2)));
    }
    const glm::vec3 loaded = at + Left(along) * 1.3f;
    Block(Near("Props"), loaded, along, {1.2f, 0.13f, 1.0f}, wood * 0.9f);
    Block(Near("Props"), loaded + glm::vec3(0, 0.13f, 0), along, {1.1f, 0.75f, 0.9f}, sacks);
}

void CityMaker::Forklift(glm::vec3 at, glm::vec3 along) {
    const glm::vec4 paint = Rgb(0xe0a424), dark = Rgb(0x24272b);
    const glm::vec3 y(0.0f, 1.0f, 0.0f);
    Block(Near("Props"), at + y * 0.25f, along, {2.2f, 0.9f, 1.1f}, paint);
    Block(Near("Props"), at - along * 0.8f + y * 1.15f, along, {0.6f, 0.5f, 1.05f}, paint * 0.9f);  // the counterweight
    for (float sd : {-0.45f, 0.45f}) {
        Beam(Near("Metal"), at - along * 0.5f + Left(along) * sd + y * 1.15f, at - along * 0.5f + Left(along) * sd + y * 2.1f, 0.06f, dark);
        Beam(Near("Metal"), at + along * 0.5f + Left(along) * sd + y * 1.15f, at + along * 0.5f + Left(along) * sd + y * 2.1f, 0.06f, dark);
        Beam(Near("Metal"), at + along * 1.15f + Left(along) * sd, at + along * 1.15f + Left(along) * sd + y * 2.4f, 0.1f,
             dark);  // the mast
        Block(Near("Metal"), at + along * 1.75f + Left(along) * (sd * 0.6f) + y * 0.02f, along, {1.1f, 0.06f, 0.12f}, dark);
    }
    Block(Near("Props"), at + y * 2.1f, along, {1.2f, 0.06f, 1.0f}, dark);  // the roof over the seat
    for (float u : {-0.7f, 0.7f})
        for (float sd : {-0.5f, 0.5f})
            Block(Near("Metal"), at + along * u + Left(along) * sd, along, {0.5f, 0.5f, 0.2f}, dark);
}

void CityMaker::StagedContainers(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length, yard(0.0f, -0.02f, 0.0f);
    constexpr int kBays = 2, kRows = 2;
    constexpr float kGap = 11.0f;  ///< m between two rows, along the quay
    const float span = static_cast<float>(kBays) * kContainerPitch.x, depth = static_cast<float>(kRows) * kContainerPitch.y;
    int placed = 0;
    for (float s = 10.0f + span * 0.5f; s < length - span * 0.5f - 6.0f; s += span + kGap) {
        // Behind the quay's raised edge, short of the landward rail.
        const glm::vec3 centre = a + d * s + outward * (6.3f + depth * 0.5f) + yard;
        const float street = StreetClearance(centre + outward * (depth * 0.5f + 1.0f));
        if (NearLandmark(centre, 20.0f) || street < 1.0f || street > kStagedReach)
            continue;
        plots.push_back(Footprint{{centre.x, centre.z}, {d.x, d.z}, {span * 0.5f + 0.5f, depth * 0.5f + 0.5f}});
        Anchor hold(*this, centre);
        // Every third place holds the tally clerks' cabin, where the lorries check in and out.
        if (++placed % 3 == 2) {
            QuayCabin(centre, d, outward);
            continue;
        }
        ContainerRows(centre, d, outward, kBays, kRows, edge * 173 + static_cast<int>(s), 2);
        Block(solids, centre, d, {span, 5.2f, depth}, glm::vec4(1.0f), true);
    }
    const glm::vec3 lift = yard + glm::vec3(0, 0.012f, 0), middle = outward * 16.8f;
    for (float s = 2.0f; s + 3.0f < length; s += 6.0f)
        if (StreetClearance(a + d * s + middle) > 0.0f && StreetClearance(a + d * (s + 3.0f) + middle) > 0.0f)
            Quad(Near("Markings"), a + d * s + middle + lift, a + d * (s + 3.0f) + middle + lift,
                 a + d * (s + 3.0f) + middle + outward * 0.15f + lift, a + d * s + middle + outward * 0.15f + lift, Rgb(0xd8d6cf),
                 {0, 1, 0});
}

void CityMaker::QuayCabin(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    constexpr float kLength = 6.0f, kWidth = 2.5f, kHeight = 2.7f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec4 wall = Rgb(0xdedbd2), trim = Rgb(0x2f6f9e), glass = Rgb(0x2e3a44);
    Block(Both("Walls"), at, along, {kLength, kHeight, kWidth}, wall);
    Block(Near("Metal"), at + up * kHeight, along, {kLength + 0.2f, 0.18f, kWidth + 0.2f}, trim);
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 face = at + out * (side * kWidth * 0.5f);
        for (float u : {-1.9f, 0.0f, 1.9f}) {
            if (side > 0.0f && u == 0.0f) {
                Pane(Near("Props"), face + along * u, along, out * side, 1.0f, 2.1f, 0.0f, trim);
                continue;
            }
            Pane(Near("Glass"), face + along * u + up * 1.0f, along, out * side, 1.3f, 0.9f, 0.0f, glass);
        }
    }
    Block(solids, at, along, {kLength, kHeight, kWidth}, glm::vec4(1.0f), true);
}

void CityMaker::ContainerRows(glm::vec3 centre, glm::vec3 along, glm::vec3 out, int bays, int rows, int seed, int highest) {
    static const uint32_t paints[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x8a4a38, 0xd9d4c7, 0x1f4e79};
    const float span = static_cast<float>(bays) * kContainerPitch.x, depth = static_cast<float>(rows) * kContainerPitch.y;
    for (int i = 0; i < bays; ++i)
        for (int k = 0; k < rows; ++k) {
            const glm::vec3 at = centre + along * ((static_cast<float>(i) + 0.5f) * kContainerPitch.x - span * 0.5f) +
                                 out * ((static_cast<float>(k) + 0.5f) * kContainerPitch.y - depth * 0.5f);
            const int high = 1 + static_cast<int>(Hash01(seed + i, k + 11) * (static_cast<float>(highest) - 0.001f));
            for (int y = 0; y < high; ++y) {
                const glm::vec4 paint = Rgb(paints[static_cast<size_t>(Hash01(seed + i * 7 + y, k * 3 + 17) * 7.999f)]) *
                                        (0.9f + 0.12f * Hash01(seed, i + k + y));
                Container(at + glm::vec3(0, static_cast<float>(y) * 2.59f, 0), along, paint, y + 1 == high);
            }
        }
    // The bay's outline and the lines between its bays, in the yard's yellow.
    Mesh& paint = Near("Markings");
    const glm::vec4 yellow = Rgb(0xd9a92a);
    const glm::vec3 lift(0, 0.012f, 0);
    auto strip = [&](glm::vec3 p, glm::vec3 q, glm::vec3 side) {
        Quad(paint, p + lift, q + lift, q + side * 0.15f + lift, p + side * 0.15f + lift, yellow, {0, 1, 0});
    };
    const glm::vec3 halfAlong = along * (span * 0.5f + 0.4f), halfOut = out * (depth * 0.5f + 0.4f);
    strip(centre - halfAlong - halfOut, centre + halfAlong - halfOut, out);
    strip(centre - halfAlong + halfOut, centre + halfAlong + halfOut, -out);
    for (int i = 0; i <= bays; ++i) {
        const glm::vec3 x = centre + along * (static_cast<float>(i) * kContainerPitch.x - span * 0.5f) +
                            along * (i == 0      ? -0.4f
                                     : i == bays ? 0.4f
                                                 : 0.0f);
        strip(x - halfOut, x + halfOut, i == bays ? -along : along);
    }
}

void CityMaker::Container(glm::vec3 base, glm::vec3 along, const glm::vec4& paint, bool roof) {
    constexpr float kLength = 6.06f, kWidth = 2.44f, kHeight = 2.59f;
    // Pictures of the facade atlas, as a house front's are, but casting the shadows of what stands on the quay.
    Mesh& mesh = Both("Cargo");
    const glm::vec3 across = Left(along), up(0, kHeight, 0);
    for (float sd : {1.0f, -1.0f}) {
        const glm::vec3 side = base + across * (sd * kWidth * 0.5f), right = along * (sd * kLength * 0.5f);
        Textured(mesh, {side + right, side - right, side - right + up, side + right + up}, facades.Container(false, {0, 1}),
                 facades.Container(false, {1, 0}), paint, across * sd);
        const glm::vec3 end = base + along * (sd * kLength * 0.5f), wide = across * (sd * kWidth * 0.5f);
        Textured(mesh, {end - wide, end + wide, end + wide + up, end - wide + up}, facades.Container(true, {0, 1}),
                 facades.Container(true, {1, 0}), paint * (sd > 0.0f ? 1.0f : 0.92f), along * sd);
    }
    if (roof) {
        const glm::vec3 r = base + up, l = along * (kLength * 0.5f), w = across * (kWidth * 0.5f);
        Textured(mesh, {r - l - w, r + l - w, r + l + w, r - l + w}, facades.White(), facades.White(), paint * 0.94f, {0, 1, 0});
    }
}

void CityMaker::MooredBoats(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length;
    for (float s = 24.0f; s < length - 12.0f; s += 46.0f) {
        const glm::vec3 at = a + d * (s + 6.0f * Hash01(edge, static_cast<int>(s) + 5)) - outward * 2.6f;
        bool taken = false;
        for (const auto& l : plan.landmarks)
            if ((l.kind == "ship" && glm::length(l.at - glm::vec2(at.x, at.z)) < 45.0f) ||
                (l.kind == "boat" && glm::length(l.at - glm::vec2(at.x, at.z)) < 16.0f))
                taken = true;
        if (taken || !InWater(plan, {at.x - outward.x * 3.0f, at.z - outward.z * 3.0f}))
            continue;
        Anchor hold(*this, at);
        Vessel(at, Hash01(edge, static_cast<int>(s)) < 0.5f ? d : -d, false, edge * 53 + static_cast<int>(s));
    }
}

void CityMaker::QuayClutter(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    bool kiosk = false;
    // Two rows: one in front of the cargo that waits further back, behind the cranes' landward rail, and where
    // the quay is deep one behind it, towards the warehouses.
    ClutterRow(a, b, outward, edge, {13.5f, 17.0f, 14.0f, 2.5f}, kiosk);
    ClutterRow(a, b, outward, edge, {28.0f, 23.0f, 20.0f, 9.0f}, kiosk);
    MooredBoats(a, b, outward, edge);
}

void CityMaker::ClutterRow(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge, ClutterLine line, bool& kiosk) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length;
    const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
    for (float s = line.first; s < length - 8.0f; s += line.step) {
        auto hash = [&](int salt) { return Hash01(edge * 977 + static_cast<int>(s + line.from * 10.0f), salt); };
        glm::vec3 at = a + d * (s + 4.0f * hash(2)) + outward * (line.from + line.deep * hash(1)) + top;
        // The largest piece reaches some 4 m from where it stands.
        // On a narrow mole the rows would reach across it, out over the water beyond its other edge.
        const float room = StreetClearance(at), reach = line.small ? 2.0f : 4.5f, radius = line.small ? 1.2f : 2.5f;
        if (room < reach || NearLandmark(at, 16.0f) || !Clear(at, {radius, 0.0f}) || InWater(plan, {at.x, at.z}) ||
            NearQuay({at.x, at.z}, line.small ? 3.0f : 4.0f))
            continue;
        Anchor hold(*this, at);
        Occupy(at, {radius, 0.0f});
        // A small piece is a bench (0.7 to 0.85 of the picks) or the drums (0.3 to 0.5).
        const float pick = line.small ? (hash(3) < 0.5f ? 0.72f : 0.35f) : hash(3);
        QuayPiece(at, d, outward, edge * 977 + static_cast<int>(s + line.from * 10.0f), pick, !kiosk && room > 6.0f && s > length * 0.3f);
        kiosk = kiosk || (room > 6.0f && s > length * 0.3f);
    }
}

bool CityMaker::NearJunction(size_t j, glm::vec2 p, float margin) const {
    const auto& rim = rims[j];
    for (size_t i = 0, k = rim.size() - 1; i < rim.size(); k = i++) {
        const glm::vec2 a = rim[k], ab = rim[i] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        if (glm::distance(p, a + ab * t) < margin)
            return true;
    }
    return InOutline(rim, p);
}

bool CityMaker::NearAJunction(glm::vec2 p, float margin) const {
    for (size_t j = 0; j < rims.size(); ++j)
        if (!rims[j].empty() && glm::distance(plan.junctions[j].at, p) < 2.0f * city.junctionEdges[j] + margin + 10.0f &&
            NearJunction(j, p, margin))
            return true;
    return false;
}

void CityMaker::SettsQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour) {
    Mesh& mesh = Near("Cobbles");
    const size_t first = mesh.vertices.size();
    Quad(mesh, a, b, c, d, colour, {0, 1, 0});
    for (size_t k = first; k < mesh.vertices.size(); ++k)
        mesh.vertices[k].uv = glm::vec2(mesh.vertices[k].position.x, mesh.vertices[k].position.z) / kSettsTile + glm::vec2(1e-3f);
}

void CityMaker::FishQuayApron(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length;
    constexpr float kStep = 2.0f, kEdge = 6.0f, kMost = 45.0f;
    const float apron = PavingWidth(District::OldTown);
    // m out from the quay's edge to where the setts end at `s` m along it: at the street's apron, a junction's
    // corner, what is built, or the water.
    auto open = [&](glm::vec3 p) {
        if (FromKerb(p) < apron || InWater(plan, {p.x, p.z}) || OnAPlot(Footprint{{p.x, p.z}, {d.x, d.z}, {0.3f, 0.3f}}))
            return false;
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            if (glm::distance(plan.junctions[j].at, glm::vec2(p.x, p.z)) < city.junctionEdges[j] + apron &&
                NearJunction(j, {p.x, p.z}, apron))
                return false;
        return true;
    };
    auto reach = [&](float s) {
        const glm::vec3 from = a + d * s;
        float w = kEdge;
        while (w < kMost && open(from + outward * (w + 0.5f)))
            w += 0.5f;
        // Then to within a few centimetres of where it ends, so that the setts meet the street's own.
        float lo = w, hi = w + 0.5f;
        for (int k = 0; k < 5 && w < kMost; ++k)
            (open(from + outward * ((lo + hi) * 0.5f)) ? lo : hi) = (lo + hi) * 0.5f;
        return lo;
    };
    std::vector<float> depth;
    for (float s = 0.0f; s <= length + 1e-3f; s += kStep)
        depth.push_back(reach(std::min(s, length)));
    const glm::vec3 level(0.0f, kKerbHeight - 0.004f, 0.0f);
    const glm::vec4 setts = FishQuaySettsTint(), far = SettsFar();
    for (size_t i = 0; i + 1 < depth.size(); ++i) {
        if (depth[i] < kEdge + 0.3f && depth[i + 1] < kEdge + 0.3f)
            continue;
        const float s0 = static_cast<float>(i) * kStep, s1 = std::min(s0 + kStep, length);
        const glm::vec3 p0 = a + d * s0 + level, p1 = a + d * s1 + level;
        const std::array<glm::vec3, 4> piece = {p0 + outward * kEdge, p1 + outward * kEdge, p1 + outward * std::max(depth[i + 1], kEdge),
                                                p0 + outward * std::max(depth[i], kEdge)};
        SettsQuad(piece[0], piece[1], piece[2], piece[3], setts);
        Quad(Far("Stone"), piece[0], piece[1], piece[2], piece[3], far, {0, 1, 0});
    }
    // Where the land runs on seaward past the edge's start, at the root of a mole, the setts run on across it,
    // from the mole's own edge out to the street, or the root lies bare between two aprons.
    float lead = 0.0f;
    while (lead < 14.0f &&
           !InWater(plan, glm::vec2(a.x - d.x * (lead + 0.5f) - outward.x * 2.0f, a.z - d.z * (lead + 0.5f) - outward.z * 2.0f)))
        lead += 0.5f;
    for (float s0 = -lead; s0 < -0.01f; s0 += kStep) {
        const float s1 = std::min(s0 + kStep, 0.0f), r0 = reach(s0), r1 = reach(s1);
        const glm::vec3 p0 = a + d * s0 + level, p1 = a + d * s1 + level;
        SettsQuad(p0, p1, p1 + outward * r1, p0 + outward * r0, setts);
        Quad(Far("Stone"), p0, p1, p1 + outward * r1, p0 + outward * r0, far, {0, 1, 0});
    }
    auto deepAt = [&](float s) { return depth[std::min(depth.size() - 1, static_cast<size_t>(std::lround(s / kStep)))] - kEdge; };
    const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
    FishMarket(a, d, length, outward, kEdge, edge, deepAt);
    for (float s = 8.0f; s < length - 8.0f; s += 13.0f) {
        const float pick = Hash01(edge * 613 + static_cast<int>(s), 3), room = std::min({deepAt(s - 3.0f), deepAt(s), deepAt(s + 3.0f)});
        const glm::vec3 along = a + d * (s + 3.0f * (Hash01(edge, static_cast<int>(s)) - 0.5f)) + top;
        if (room >= 11.0f && pick < 0.4f) {
            const glm::vec3 shed = along + outward * (kEdge + 4.0f);
            if (Clear(shed, {3.4f, 3.4f})) {
                Anchor hold(*this, shed);
                Occupy(shed, {3.4f, 3.4f});
                FishermansShed(shed, d, outward, edge * 7 + static_cast<int>(s));
                Block(solids, shed, d, {4.6f, 3.6f, 3.4f}, glm::vec4(1.0f), true);
            }
        } else if (room >= 4.5f && pick < 0.8f) {
            const glm::vec3 van = along + outward * (kEdge + 1.8f);
            if (Clear(van, {2.6f, 2.6f})) {
                Occupy(van, {2.6f, 2.6f});
                ParkedVan(van, pick < 0.6f ? d : -d, edge * 11 + static_cast<int>(s));
            }
        } else if (room >= 2.5f && Clear(along + outward * (kEdge + 1.4f), {1.5f, 0.0f})) {
            Anchor hold(*this, along + outward * (kEdge + 1.4f));
            Occupy(along + outward * (kEdge + 1.4f), {1.5f, 0.0f});
            CrateStack(along + outward * (kEdge + 1.4f), d, edge * 31 + static_cast<int>(s));
        }
    }
    // Between the sheds and vans by the edge and the stalls by the street, the day's landing waits where the quay
    // is deep: fish boxes by their nets, pallets, drums, crates.
    for (float s = 12.5f; s < length - 8.0f; s += 11.0f) {
        const float room = std::min({deepAt(s - 2.0f), deepAt(s), deepAt(s + 2.0f)});
        const int key = edge * 389 + static_cast<int>(s);
        const glm::vec3 at =
            a + d * (s + 4.0f * (Hash01(key, 8) - 0.5f)) + outward * (kEdge + room * 0.5f + 1.5f * (Hash01(key, 9) - 0.5f)) + top;
        if (room < 12.0f || !Clear(at, {2.0f, 0.0f}))
            continue;
        Anchor hold(*this, at);
        Occupy(at, {2.0f, 0.0f});
        const float pick = Hash01(key, 7);
        if (pick < 0.45f) {
            FishBoxes(at, d, key);
        } else if (pick < 0.7f) {
            Pallets(at, d, key);
            RopeCoil(at + d * 2.4f);
        } else if (pick < 0.9f) {
            Barrels(at, d, key);
        } else {
            CrateStack(at, d, key);
        }
    }
    // The bollards along the street's side of the setts, half a metre in from where they meet the street's.
    for (float s = 3.0f; s < length - 3.0f; s += 4.0f) {
        if (deepAt(s) < 1.5f)
            continue;
        const glm::vec3 post = a + d * s + outward * (kEdge + deepAt(s) - 0.5f) + top;
        if (!Clear(post, {0.2f, 0.0f}))
            continue;
        Occupy(post, {0.2f, 0.0f});
        props[CellOf(post)].push_back({kStreetBollardModel, post, d});
    }
}

void CityMaker::FishMarket(glm::vec3 a, glm::vec3 d, float length, glm::vec3 outward, float edge, int seed,
                           const std::function<float(float)>& room) {
    constexpr int kStalls = 3;
    constexpr float kPitch = 4.2f, kEvery = 46.0f, kNeeds = 9.0f;  ///< m between stalls and rows; m of setts a row takes
    static const uint32_t canvases[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030};
    const float span = kPitch * static_cast<float>(kStalls - 1);
    const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
    int row = 0;
    for (float s = 14.0f; s + span + 10.0f < length; s += kEvery, ++row) {
        float least = 1e9f;
        for (float t = s - 2.0f; t <= s + span + 2.0f; t += 2.0f)
            least = std::min(least, room(t));
        if (least < kNeeds)
            continue;
        const int buyer = Hash01(seed, row) < 0.5f ? 0 : kStalls - 1;
        for (int k = 0; k < kStalls; ++k) {
            const float u = s + kPitch * static_cast<float>(k);
            // The counter 2.6 m in from the bollards, which stand half a metre inside where the setts end.
            const glm::vec3 at = a + d * u + outward * (edge + room(u) - 3.1f) + top;
            if (!Clear(at, {2.2f, 2.2f}))
                continue;
            Anchor hold(*this, at);
            Occupy(at, {2.2f, 2.2f});
            MarketStall(at, d, outward, Rgb(canvases[static_cast<size_t>(seed + row + k) % 4]));
            FishOnIce(at + glm::vec3(0, 0.9f, 0), d, outward, seed * 17 + row * 5 + k);
            if (k == kStalls / 2)
                Stander(at - outward * 1.1f, outward, 81 + row);
            else if (k == buyer)
                Stander(at + outward * 1.45f + d * (0.6f * Hash01(seed + row, k) - 0.3f), -outward, 91 + row);
        }
    }
}

void CityMaker::ParkedVan(glm::vec3 at, glm::vec3 along, int seed) {
    along.y = 0.0f;
    along = glm::normalize(along);
    parkedCars[CellOf(at)].push_back({at, along, kVanRoom, Hash01(seed, 1), true});
    Block(solids, at, along, {kLongestCar, 2.3f, kWidestCar}, glm::vec4(1.0f), true);
}

void CityMaker::QuayPiece(glm::vec3 at, glm::vec3 d, glm::vec3 outward, int seed, float pick, bool kiosk) {
    if (kiosk) {
        Kiosk(at, outward);
    } else if (pick < 0.3f) {
        CrateStack(at, d, seed * 31);
    } else if (pick < 0.5f) {
        Barrels(at, d, seed * 17);
    } else if (pick < 0.7f) {
        FishBoxes(at, d, seed * 13);
    } else if (pick < 0.85f) {
        BenchAt(Placed(at, outward * -1.0f));
    } else {
        CrateStack(at, d, seed * 29);
        Barrels(at + d * 3.2f, d, seed * 11);
    }
}

void CityMaker::QuayChain(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 sag = (from + to) * 0.5f - glm::vec3(0, 0.22f, 0);
    const glm::vec4 iron = Rgb(0x2a2d31);
    for (auto [p, q] : {std::pair{from, glm::mix(from, sag, 0.55f) - glm::vec3(0, 0.05f, 0)},
                        std::pair{glm::mix(from, sag, 0.55f) - glm::vec3(0, 0.05f, 0), sag},
                        std::pair{sag, glm::mix(to, sag, 0.55f) - glm::vec3(0, 0.05f, 0)},
                        std::pair{glm::mix(to, sag, 0.55f) - glm::vec3(0, 0.05f, 0), to}})
        Beam(Near("Metal"), p, q, 0.045f, iron);
}

void CityMaker::CrateStack(glm::vec3 at, glm::vec3 along, int seed) {
    const glm::vec3 across = Left(along);
    static const uint32_t woods[] = {0x9a7a52, 0x8a6a44, 0xa88a5e, 0x6f5a40};
    for (int k = 0; k < 4; ++k) {
        const float size = 0.8f + 0.5f * Hash01(seed, k);
        const int row = k / 2;
        const glm::vec3 place = at + along * (static_cast<float>(k % 2) * 1.4f) + across * (static_cast<float>(row) * 1.3f);
        const glm::vec4 wood = Rgb(woods[static_cast<size_t>(seed + k) % 4]);
        Block(Near("Props"), place, along, {size, size * 0.85f, size}, wood);
        // The batten round its middle, darker and standing a little proud: it reads as a crate of boards.
        Block(Near("Props"), place + glm::vec3(0, size * 0.4f, 0), along, {size + 0.03f, 0.07f, size + 0.03f}, wood * 0.62f);
        if (Hash01(seed, k + 9) < 0.45f) {
            const glm::vec3 turn = glm::normalize(along + across * (Hash01(seed, k + 3) * 0.5f - 0.25f));
            Block(Near("Props"), place + glm::vec3(0, size * 0.85f, 0), turn, glm::vec3(size * 0.8f), wood * 1.08f);
        }
    }
    // A blue tarpaulin over the pallet beside them.
    Block(Near("Props"), at - along * 1.6f, along, {1.2f, 0.75f, 1.0f}, Rgb(0x2f5f8e));
}

void CityMaker::Barrels(glm::vec3 at, glm::vec3 along, int seed) {
    static const uint32_t paints[] = {0x2f5f8e, 0xb0442e, 0x3f7a4a, 0x6d7178};
    const glm::vec3 across = Left(along);
    for (int k = 0; k < 5; ++k) {
        const glm::vec4 paint = Rgb(paints[static_cast<size_t>(seed + k / 2) % 4]) * (0.9f + 0.2f * Hash01(seed, k));
        // Six sides: a drum is a hand's breadth across from the street, and a town's quays hold hundreds.
        Mesh drum = Cylinder(0.3f, 0.88f, 6);
        drum.Colour(paint);
        const int row = k / 3;
        const glm::vec3 place = at + along * (static_cast<float>(k % 3) * 0.64f) + across * (static_cast<float>(row) * 0.62f);
        Near("Metal").Append(drum, glm::translate(glm::mat4(1.0f), place));
        // Its two rolling hoops, a shade darker: a plain cylinder reads as a post.
        for (float y : {0.29f, 0.57f}) {
            Mesh hoop = Cylinder(0.312f, 0.035f, 6, false);
            hoop.Colour(paint * 0.7f);
            Near("Metal").Append(hoop, glm::translate(glm::mat4(1.0f), place + glm::vec3(0.0f, y, 0.0f)));
        }
    }
}

void CityMaker::MarketStall(glm::vec3 at, glm::vec3 along, glm::vec3 out, const glm::vec4& canvas) {
    Block(Near("Props"), at, along, {3.0f, 0.9f, 1.6f}, Rgb(0x8a5a3a));
    for (float a : {-1.4f, 1.4f})
        for (float b : {-0.7f, 0.7f})
            Block(Near("Metal"), at + along * a + out * b, along, {0.06f, 2.4f, 0.06f}, Rgb(0xdedbd2));
    const glm::vec3 ridge = at + glm::vec3(0, 2.9f, 0);
    for (float sd : {1.0f, -1.0f})
        Quad(Near("Props"), ridge - along * 1.7f, ridge + along * 1.7f, ridge + along * 1.7f + out * sd * 1.1f - glm::vec3(0, 0.5f, 0),
             ridge - along * 1.7f + out * sd * 1.1f - glm::vec3(0, 0.5f, 0), sd > 0 ? canvas : Rgb(0xf2eee4),
             out * sd + glm::vec3(0, 1, 0));
}

void CityMaker::FishOnIce(glm::vec3 top, glm::vec3 along, glm::vec3 front, int seed) {
    Block(Near("Props"), top, along, {2.8f, 0.08f, 1.3f}, Rgb(0xdfeaf0));
    const glm::vec3 bed = top + glm::vec3(0, 0.08f, 0);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 4; ++k) {
            const float pick = Hash01(seed + row * 5, k);
            const glm::vec4 scales = pick < 0.6f ? Rgb(0x8c9ba6) : pick < 0.85f ? Rgb(0x55626c) : Rgb(0xc9603f);
            const glm::vec3 fish = bed + along * (-1.05f + 0.7f * static_cast<float>(k)) + front * (0.3f - 0.6f * static_cast<float>(row));
            Block(Near("Props"), fish, front, {0.55f, 0.09f, 0.18f}, scales);
        }
}

void CityMaker::FishBoxes(glm::vec3 at, glm::vec3 along, int seed) {
    static const uint32_t plastics[] = {0x2f7fb8, 0xe0a030, 0xc23b3b, 0x3f8a4f};
    const glm::vec3 across = Left(along);
    for (int k = 0; k < 3; ++k) {
        const int tiers = 2 + static_cast<int>(Hash01(seed, k) * 3.0f);
        const glm::vec4 plastic = Rgb(plastics[static_cast<size_t>(seed + k) % 4]);
        const glm::vec3 stack = at + along * (static_cast<float>(k) * 0.9f);
        Block(Near("Props"), stack, along, {0.8f, 0.3f * static_cast<float>(tiers), 0.55f}, plastic);
        // Each box's rolled lip, where the one above sits on it.
        for (int tier = 1; tier <= tiers; ++tier)
            Block(Near("Props"), stack + glm::vec3(0, 0.3f * static_cast<float>(tier) - 0.045f, 0), along, {0.83f, 0.04f, 0.58f},
                  plastic * 0.7f);
    }
    // The net: a low mound of dark green, and a few orange floats on it.
    Block(Near("Props"), at + across * 1.4f + along * 0.8f, glm::normalize(along + across * 0.3f), {2.2f, 0.45f, 1.5f}, Rgb(0x31473a));
    for (int k = 0; k < 3; ++k) {
        Mesh buoy = Cylinder(0.14f, 0.2f, 5);
        buoy.Colour(Rgb(0xe86a2a));
        Near("Props").Append(buoy,
                             glm::translate(glm::mat4(1.0f), at + across * (1.0f + 0.35f * static_cast<float>(k)) +
                                                                 along * (0.3f + 0.4f * static_cast<float>(k)) + glm::vec3(0, 0.42f, 0)));
    }
}

void CityMaker::Kiosk(glm::vec3 at, glm::vec3 facing) {
    const glm::vec3 along = Left(facing);
    const glm::vec4 timber = Rgb(0x2f6a55), trim = Rgb(0xe8e1d2);
    Block(Near("Props"), at, facing, {2.4f, 2.5f, 2.2f}, timber);
    Block(Near("Props"), at + glm::vec3(0, 2.5f, 0), facing, {2.8f, 0.14f, 2.6f}, trim);
    // The hatch, dark behind its counter, and the counter itself.
    Block(Near("Props"), at + facing * 1.1f + glm::vec3(0, 1.05f, 0), facing, {1.7f, 0.9f, 0.04f}, Rgb(0x1d2124));
    Block(Near("Props"), at + facing * 1.2f + glm::vec3(0, 1.0f, 0), facing, {1.9f, 0.06f, 0.35f}, trim);
    // The awning: red and white bands, leaning out over the hatch.
    for (int k = 0; k < 5; ++k) {
        const glm::vec3 band = at + facing * 1.45f + along * (static_cast<float>(k) * 0.5f - 1.0f) + glm::vec3(0, 2.05f, 0);
        Block(Near("Props"), band, facing, {0.5f, 0.06f, 0.75f}, k % 2 == 0 ? Rgb(0xc23b3b) : trim);
    }
    Block(Near("Props"), at + glm::vec3(0, 2.64f, 0), facing, {2.2f, 0.5f, 0.08f}, Rgb(0x101b2d));
    Block(Near("Props"), at + facing * 3.0f + along * 1.6f, facing, {0.7f, 0.75f, 0.7f}, Rgb(0x6d5a44));
}

float CityMaker::FromKerb(glm::vec3 at) const {
    const glm::vec2 p(at.x, at.z);
    float kerb = 1e9f;
    for (const auto& road : city.roads) {
        const auto& c = road.centre;
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const glm::vec2 a(c[i].x, c[i].z), ab = glm::vec2(c[i + 1].x, c[i + 1].z) - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            kerb = std::min(kerb, glm::length(p - (a + ab * t)) - road.width * 0.5f);
        }
    }
    return kerb;
}

float CityMaker::StreetClearance(glm::vec3 at) const {
    const glm::vec2 p(at.x, at.z);
    float clear = FromKerb(at) - kSidewalkWidth;
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        clear = std::min(clear, glm::length(plan.junctions[j].at - p) - city.junctionEdges[j] - kSidewalkWidth);
    return clear;
}

bool CityMaker::NearQuay(glm::vec2 p, float margin) const {
    for (const auto& body : plan.water)
        for (size_t i = 0; i < body.outline.size(); ++i) {
            if (i < body.shores.size() && body.shores[i] != PlanShore::Quay)
                continue;
            glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
            glm::vec2 mid = (a + b) * 0.5f;
            if (mid.x <= 20.0f || mid.x >= 1480.0f || mid.y <= 20.0f || mid.y >= 1980.0f)
                continue;  // the open sea
            glm::vec2 ab = b - a;
            float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::length(p - (a + ab * t)) < margin)
                return true;
        }
    return false;
}

bool CityMaker::Wet(float x, float z, float step, bool pond) const {
    for (float u : {0.02f, 0.5f, 0.98f})
        for (float v : {0.02f, 0.5f, 0.98f}) {
            const glm::vec2 p(x + step * u, z + step * v);
            if (pond ? InPond(p) : InWater(plan, p))
                return true;
        }
    return false;
}

void CityMaker::Bank(glm::vec3 a, glm::vec3 b, glm::vec3 outward, PlanShore shore, int edge) {
    const bool beach = shore == PlanShore::Beach;
    const float inland = beach ? 12.0f : 5.0f, below = beach ? 9.0f : 4.0f;
    const glm::vec4 top = beach ? Rgb(0xcdbb94) : Rgb(0x8a8474), wet = beach ? Rgb(0x9c8a68) : Rgb(0x5e5a50);
    const glm::vec3 up(0.0f, 0.005f, 0.0f), down(0.0f, kWaterLevel - 0.5f, 0.0f);
    // The land's edge is traced in pieces of a few metres: the band starts a little out over the water so that
    // it covers the edge of the ground wherever that falls.
    const float lip = 2.0f;
    // Each edge's band runs on a few metres past its ends, so that no notch opens where two edges meet at an angle.
    const glm::vec3 reach = glm::normalize(b - a) * 4.0f;
    const glm::vec3 start = a, end = b;
    a -= reach;
    b += reach;
    Quad(Both("Stone"), a - outward * lip + up, b - outward * lip + up, b + outward * inland + up, a + outward * inland + up, top,
         {0, 1, 0});
    Quad(Both("Stone"), a - outward * lip + up, b - outward * lip + up, b - outward * (lip + below) + down,
         a - outward * (lip + below) + down, wet, {0, 1, 0});
    if (beach)
        return;
    // Boulders along the waterline, turned and sized by a hash of their place so that the town's layout stays put.
    a = start;
    b = end;
    const float length = glm::length(b - a);
    const glm::vec3 d = (b - a) / length;
    for (float s = 1.5f; s < length - 1.0f; s += 3.5f) {
        auto hash = [&](int salt) { return Hash01(edge * 131 + static_cast<int>(s * 10.0f), salt); };
        glm::vec3 at = a + d * s + outward * (hash(1) * 3.0f - 1.5f) + glm::vec3(0, -0.6f, 0);
        glm::vec3 turn = glm::normalize(d + outward * (hash(2) * 1.6f - 0.8f));
        float size = 0.9f + hash(3) * 1.4f;
        Block(Near("Stone"), at, turn, {size * 1.3f, size * 0.9f + 0.5f, size}, Rgb(0x77726a) * (0.8f + 0.35f * hash(4)));
    }
}

}  // namespace Bake::Town
