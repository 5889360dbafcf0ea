// How the city's maker lays the open ground: infill, corner greens and the park.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::Infill(const PlanDistrict& district) {
    District::Kind kind = KindOf(district.name);
    float step = kind == District::Harbor ? 38.0f : 28.0f;
    for (float x = district.min.x + step * 0.5f; x < district.max.x; x += step) {
        for (float z = district.min.y + step * 0.5f; z < district.max.y; z += step) {
            Reseed(3, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
            glm::vec2 at(x + Uniform(-3.0f, 3.0f), z + Uniform(-3.0f, 3.0f));
            // Face the nearest street.
            float best = 1e9f;
            glm::vec3 dir(1.0f, 0.0f, 0.0f);
            for (const auto& road : city.roads)
                for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                    float d = glm::length(glm::vec2(road.centre[i].x, road.centre[i].z) - at);
                    if (d < best) {
                        best = d;
                        dir = glm::normalize(road.centre[i + 1] - road.centre[i]);
                    }
                }
            if (best > 75.0f)
                continue;
            // The harbour's sheds are broad, and Northgate's back offices broader than a house, for the few
            // storeys they have (see `Building`): on a house's plot they would stand up as pencils of towers.
            float width = kind == District::Harbor      ? Uniform(18.0f, 28.0f)
                          : kind == District::Northgate ? Uniform(12.0f, 16.0f)
                                                        : Uniform(8.0f, 13.0f);
            float depth = kind == District::Harbor      ? Uniform(14.0f, 22.0f)
                          : kind == District::Northgate ? Uniform(10.0f, 13.0f)
                                                        : Uniform(8.0f, 11.0f);
            Footprint plot{at, {dir.x, dir.z}, {width * 0.5f, depth * 0.5f}};
            if (!Free(plot, city.roads.size())) {
                if (kind == District::Meadowside || kind == District::Linden || kind == District::OldTown)
                    PocketGreen(at, dir);
                continue;
            }
            if (kind == District::Park)
                continue;  // lawns and groves instead of houses (`Parkland`)
            plots.push_back(plot);
            glm::vec3 out = Left(dir);
            glm::vec3 front = glm::vec3(at.x, 0.0f, at.y) - out * (depth * 0.5f);
            Building(kind, front, dir, out, width, depth, false);
            if (kind != District::Harbor && Chance(0.6f))
                Tree(glm::vec3(at.x, 0.0f, at.y) + dir * (width * 0.5f + 3.0f), Uniform(0.8f, 1.2f));  // in the yard
        }
    }
}

void CityMaker::CornerGreens(size_t j) {
    const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
    const District::Kind kind = KindAt(centre);
    if (kind != District::Meadowside && kind != District::Linden && kind != District::OldTown)
        return;
    const std::vector<JunctionEnd> ends = EndsAt(j);
    for (size_t i = 0; ends.size() >= 2 && i < ends.size(); ++i) {
        const JunctionEnd& e = ends[i];
        const JunctionEnd& n = ends[(i + 1) % ends.size()];
        const float sector = CornerSector(e, n);
        if (sector < kSharpCorner || sector > kWideCorner)
            continue;
        Reseed(10, NameKey(plan.junctions[j].id) + static_cast<uint32_t>(i));
        const std::vector<glm::vec3> line = CornerFrontLine(e, n, centre);
        if (line.size() < 3)
            continue;
        // Off the line at the back of the pavement, `in` m further from the junction's middle than the paving
        // reaches: in the towns the corner is paved on out to where the fronts would stand, and a shrub set down on
        // those flags stood about as if dropped there.
        const float paved = PavingWidth(kind) - kSidewalkWidth;
        auto behind = [&](size_t k, float in) {
            const glm::vec3 p = line[k], away = glm::normalize(glm::vec3(p.x - centre.x, 0.0f, p.z - centre.z));
            return glm::vec2(p.x + away.x * (paved + in), p.z + away.z * (paved + in));
        };
        if (kind == District::Meadowside)
            CornerHedge(line, centre, city.junctionEdges[j] + kSidewalkWidth + 6.0f);
        const size_t middle = line.size() / 2;
        const glm::vec3 out = glm::normalize(line[middle] - centre), across = Left(out);
        const glm::vec2 way(across.x, across.z);
        const int seed = static_cast<int>(j) * 131 + static_cast<int>(i) * 17;
        // Shrubs in ones and twos along the pavement's back, a larger one behind a smaller.
        for (size_t k = 2; k + 2 < line.size(); k += 4) {
            for (int bush = 0; bush < (Chance(0.4f) ? 2 : 1); ++bush) {
                const float size = bush == 0 ? Uniform(0.7f, 1.1f) : Uniform(1.1f, 1.5f);
                const glm::vec2 p = behind(k, 0.4f + size * 0.5f + static_cast<float>(bush) * 1.1f) + way * Uniform(-0.6f, 0.6f);
                const glm::vec3 foot(p.x, GroundHeight(p.x, p.y), p.y);
                // None on the paving, where two corners' flags run together; and by the water the old town's
                // corners are the quay walk's flags out to the edge.
                if (OpenGround(p, way, size * 0.5f) && Clear(foot, {size * 0.5f, 0.0f}) && StreetClearance(foot) > paved + size * 0.5f &&
                    !(kind == District::OldTown && NearQuay(p, kQuayWalkReach)))
                    PlantShrub(p, size, seed + static_cast<int>(k) * 3 + bush, true);
            }
        }
    }
}

void CityMaker::CornerHedge(std::span<const glm::vec3> line, glm::vec3 centre, float reach) {
    constexpr float kPiece = 3.2f, kBack = 0.5f, kDepth = 0.7f;  // m
    const glm::vec4 hedge = Rgb(0x3f6a34);
    struct Piece {
        glm::vec3 at, along;
        float length;
    };
    std::vector<Piece> pieces;  // all looked at before any is set down, which its neighbour's room would stop
    for (size_t from = 0; from + 1 < line.size();) {
        // The next piece: a chord of the line at the pavement's back, as long as a piece or to the line's end.
        size_t to = from + 1;
        while (to + 1 < line.size() && glm::distance(line[from], line[to]) < kPiece)
            ++to;
        const glm::vec3 a = line[from], b = line[to], mid = (a + b) * 0.5f;
        from = to;
        const float length = glm::distance(a, b);
        if (length < 1.0f)
            continue;
        const glm::vec3 along = (b - a) / length;
        glm::vec3 away = Left(along);
        if (glm::dot(away, mid - centre) < 0.0f)
            away = -away;
        const glm::vec3 at = mid + away * (kBack + kDepth * 0.5f);
        const glm::vec2 p(at.x, at.z), way(along.x, along.z);
        // Only round the corner itself, where the gardens along the streets leave off, on open ground, off every
        // street's pavement and clear of what stands (a lamp, a sign) along its whole length.
        const Footprint room{p, way, {length * 0.5f, kDepth * 0.5f}};
        bool open = glm::distance(glm::vec2(centre.x, centre.z), p) < reach && OnBuildingLand(room, 12.0f) &&
                    Unbuilt(room, std::span<const size_t>()) &&
                    std::ranges::none_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); });
        for (float u : {-0.5f, 0.0f, 0.5f}) {
            const glm::vec3 q = at + along * (u * length);
            open = open && Clear(q, {kDepth * 0.5f + 0.1f, 0.0f}) && FromKerb(q - away * (kDepth * 0.5f)) > kSidewalkWidth + kBack - 0.05f;
        }
        if (open)
            pieces.push_back({at, along, length});
    }
    for (const Piece& piece : pieces) {
        const glm::vec3 at = piece.at;
        const float tall = 0.9f + 0.25f * Hash01(static_cast<int>(std::lround(at.x * 10.0f + at.z * 7.0f)), 4);
        SolidHedge(glm::vec3(at.x, GroundHeight(at.x, at.z), at.z), piece.along, {piece.length + 0.15f, tall, kDepth}, hedge);
        for (float u : {-0.5f, 0.0f, 0.5f})
            Occupy(at + piece.along * (u * piece.length), {kDepth * 0.5f, 0.0f});
    }
}

void CityMaker::PocketGreen(glm::vec2 at, glm::vec3 along) {
    const glm::vec2 a(along.x, along.z), out(-along.z, along.x);
    auto open = [&](glm::vec2 p, float half) { return OpenGround(p, a, half); };
    const int seed = static_cast<int>(std::lround(at.x)) * 977 + static_cast<int>(std::lround(at.y));
    for (int k = 0; k < 4; ++k) {
        const float turn = glm::two_pi<float>() * (static_cast<float>(k) + Uniform(0.0f, 0.6f)) / 4.0f;
        const glm::vec2 p = at + (a * std::cos(turn) + out * std::sin(turn)) * Uniform(4.0f, 6.5f);
        if (open(p, 1.2f))
            Shrub(p, Uniform(0.9f, 1.5f), seed + k, true);
    }
}

float CityMaker::ParkStand(glm::vec2 p) const {
    const float s = static_cast<float>(plan.seed % 997);
    const float broad = std::sin(p.x * 0.027f + s) * std::cos(p.y * 0.023f - s * 0.7f);
    const float small = std::sin((p.x + p.y) * 0.047f + s * 1.3f) * std::sin((p.x - p.y) * 0.041f + s * 0.4f);
    return std::clamp(0.5f + 0.4f * broad + 0.3f * small, 0.0f, 1.0f);
}

void CityMaker::Parkland(const PlanDistrict& district) {
    // The lawns first, so that the lanterns along the paths stand on them.
    ParkLawns(district);
    ParkPaths(district);
    for (const PendingEdge& g : parkEdges)
        if (DistrictAt(plan, {g.mid.x, g.mid.z}) >= 0 &&
            &plan.districts[static_cast<size_t>(DistrictAt(plan, {g.mid.x, g.mid.z}))] == &district)
            LawnGroup(g.mid, g.along, g.out, g.front);
    ParkBeds(district);
    Bandstand(district);
    ParkBounds(district);
    ParkTrees(district);
    ParkCopses(district);
}

void CityMaker::ParkPaths(const PlanDistrict& district) {
    const glm::vec4 gravel = Rgb(0xb9a888), edge = Rgb(0x9c8e72);
    for (const auto& body : plan.water) {
        const glm::vec2 middle = Middle(body);
        if (body.outline.size() < 3 || middle.x < district.min.x || middle.x > district.max.x || middle.y < district.min.y ||
            middle.y > district.max.y)
            continue;
        // The shore rounded by corner cutting, then pushed out from the water.
        std::vector<glm::vec2> ring = body.outline;
        for (int round = 0; round < 3; ++round) {
            std::vector<glm::vec2> cut;
            for (size_t i = 0; i < ring.size(); ++i) {
                const glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
                cut.push_back(glm::mix(a, b, 0.25f));
                cut.push_back(glm::mix(a, b, 0.75f));
            }
            ring = std::move(cut);
        }
        // It wanders nearer the water and away from it again as it goes round, as a walk laid out for the
        // views does, from 5 to 15 m off the shore.
        const float phase = Hash01(PlaceKey({middle.x, 0.0f, middle.y}), 35) * 6.28f;
        std::vector<glm::vec2> path;
        float walked = 0.0f;
        for (size_t i = 0; i < ring.size(); ++i) {
            const glm::vec2 d = glm::normalize(ring[(i + 1) % ring.size()] - ring[(i + ring.size() - 1) % ring.size()]);
            glm::vec2 away(-d.y, d.x);
            if (InWater(plan, ring[i] + away * 3.0f))
                away = -away;
            if (i > 0)
                walked += glm::distance(ring[i], ring[i - 1]);
            const float off = 10.0f + 3.5f * std::sin(walked * 0.045f + phase) + 1.5f * std::sin(walked * 0.11f + phase * 2.1f);
            path.push_back(ring[i] + away * off);
        }
        // Pieces of about 4 m, so that a street crossing it breaks it at the pavement.
        std::vector<glm::vec2> fine;
        for (size_t i = 0; i < path.size(); ++i) {
            const glm::vec2 a = path[i], b = path[(i + 1) % path.size()];
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 4.0f)));
            for (int k = 0; k < steps; ++k)
                fine.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
        }
        Reseed(5, static_cast<uint32_t>(std::lround(middle.x)) * 4096u + static_cast<uint32_t>(std::lround(middle.y)));
        PathRibbon(fine, true, 1.3f, gravel, edge, true);
        // Down from it to the jetty, which the trees keep off too.
        if (const auto jetty = PondJetty(body)) {
            const glm::vec2 from = *std::ranges::min_element(fine, {}, [&](glm::vec2 p) { return glm::distance(p, jetty->root); });
            std::vector<glm::vec2> link;
            const float apart = glm::distance(from, jetty->root);
            for (float t = 0.0f; t < apart; t += 3.0f)
                link.push_back(glm::mix(from, jetty->root - jetty->out * 0.6f, t / apart));
            link.push_back(jetty->root - jetty->out * 0.6f);
            if (link.size() >= 2)
                PathRibbon(link, false, 1.0f, gravel, edge, false);
            parkPaths.push_back({jetty->root + jetty->out * (jetty->length * 0.5f), jetty->out, {jetty->length * 0.5f + 1.0f, 1.2f}});
            // From the street the lawn lies open down to it, so that the water and the jetty are seen from the road.
            const glm::vec2 look = jetty->root - jetty->street;
            if (glm::length(look) > 1.0f)
                vistas.push_back({(jetty->root + jetty->street) * 0.5f, glm::normalize(look), {glm::length(look) * 0.5f, 14.0f}});
            if (jetty->boathouse) {
                const glm::vec2 side(-jetty->out.y, jetty->out.x);
                parkPaths.push_back({jetty->root + side * 3.6f + jetty->out * 1.5f, jetty->out, {3.5f, 2.6f}});
            }
        }
        // Out to the streets from three points of the ring.
        for (size_t k = 0; k < 3; ++k) {
            const glm::vec2 from = fine[(fine.size() * k) / 3 + fine.size() / 7];
            glm::vec2 away = glm::normalize(from - middle);
            std::vector<glm::vec2> spur{from};
            for (int step = 1; step < 40; ++step) {
                // Bending a little as it goes, as a path worn across a lawn does.
                const float bend = std::sin(static_cast<float>(step) * 0.3f + static_cast<float>(k) * 2.1f) * 0.16f +
                                   std::sin(static_cast<float>(step) * 0.11f + static_cast<float>(k)) * 0.1f;
                away = glm::normalize(away + glm::vec2(-away.y, away.x) * bend);
                const glm::vec2 next = spur.back() + away * 4.0f;
                if (StreetUnder(Footprint{next, away, {1.5f, 1.5f}}, city.roads.size()) || InWater(plan, next))
                    break;
                spur.push_back(next);
            }
            if (spur.size() >= 3)
                PathRibbon(spur, false, 1.1f, gravel, edge, true);
        }
    }
}

bool CityMaker::OnAShore(glm::vec2 p, float margin) const {
    for (const auto& body : plan.water)
        for (size_t i = 0; i < body.outline.size() && !Pond(body); ++i) {
            const PlanShore shore = i < body.shores.size() ? body.shores[i] : PlanShore::Quay;
            const float inland = shore == PlanShore::Quay ? 6.0f : shore == PlanShore::Beach ? 12.0f : 5.0f;
            const float runOn = shore == PlanShore::Quay ? 0.0f : 4.0f;
            const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
            const float t = glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), run = runOn / std::max(glm::length(ab), 1e-3f);
            if (glm::distance(p, a + ab * std::clamp(t, -run, 1.0f + run)) < inland + margin)
                return true;
        }
    return false;
}

void CityMaker::PathRibbon(const std::vector<glm::vec2>& line, bool closed, float half, const glm::vec4& gravel, const glm::vec4& edge,
                           bool benches) {
    const size_t count = closed ? line.size() : line.size() - 1;
    auto sideAt = [&](size_t i) {
        const glm::vec2 before = line[closed ? (i + line.size() - 1) % line.size() : (i == 0 ? 0 : i - 1)];
        const glm::vec2 after = line[closed ? (i + 1) % line.size() : std::min(i + 1, line.size() - 1)];
        const glm::vec2 d = glm::normalize(after - before + glm::vec2(1e-6f, 0.0f));
        return glm::vec2(-d.y, d.x);
    };
    // The benches stand where the view is, in ones and twos, at no fixed step: m to walk before the next.
    float untilBench = Uniform(6.0f, 30.0f);
    std::vector<Footprint> drawn;            // the pieces laid so far, which a bench's feet stand on
    float untilLamp = kParkLampStep * 0.5f;  // m to walk before the next lantern
    for (size_t i = 0; i < count; ++i) {
        const glm::vec2 a = line[i], b = line[(i + 1) % line.size()];
        const glm::vec2 along = glm::normalize(b - a + glm::vec2(1e-6f, 0.0f));
        const Footprint piece{(a + b) * 0.5f, along, {glm::distance(a, b) * 0.5f + 0.1f, half}};
        if (StreetUnder(piece, city.roads.size()) || InWater(plan, a) || InWater(plan, b) || OnAPlot(piece))
            continue;
        parkPaths.push_back(piece);
        drawn.push_back(piece);
        const glm::vec2 sa = sideAt(i), sb = sideAt((i + 1) % line.size());
        auto at = [&](glm::vec2 p, glm::vec2 side, float off, float lift) {
            const glm::vec2 q = p + side * off;
            return glm::vec3(q.x, GroundHeight(q.x, q.y) + lift, q.y);
        };
        Quad(Near("Stone"), at(a, sa, -half, kPathLift), at(b, sb, -half, kPathLift), at(b, sb, half, kPathLift),
             at(a, sa, half, kPathLift), gravel, {0, 1, 0});
        for (float s : {-1.0f, 1.0f})
            Quad(Near("Stone"), at(a, sa, s * half, kPathLift - 0.01f), at(b, sb, s * half, kPathLift - 0.01f),
                 at(b, sb, s * (half + 0.25f), kPathLift - 0.01f), at(a, sa, s * (half + 0.25f), kPathLift - 0.01f), edge, {0, 1, 0});
        untilLamp -= glm::distance(a, b);
        if (untilLamp <= 0.0f && StreetWithin(piece.centre, kParkLampSight) && PathLamp(piece, half))
            untilLamp = kParkLampStep;
        Strollers(piece);
        untilBench -= glm::distance(a, b);
        if (!benches || untilBench > 0.0f)
            continue;
        if (BenchesBy(a, b, sa, half, closed, drawn))
            untilBench = Uniform(15.0f, 50.0f);
    }
}

void CityMaker::Strollers(const Footprint& piece) {
    const int key = PlaceKey({piece.centre.x, 0.0f, piece.centre.y});
    if (Hash01(key, 28) >= 0.06f || !StreetWithin(piece.centre, kParkLampSight))
        return;
    // One walking alone, or two side by side, this way or that along the path.
    const glm::vec2 way = piece.axis * (Hash01(key, 29) < 0.5f ? 1.0f : -1.0f), side(-way.y, way.x);
    const int people = Hash01(key, 30) < 0.55f ? 2 : 1;
    for (int k = 0; k < people; ++k) {
        const glm::vec2 p = piece.centre + side * (people == 2 ? (static_cast<float>(k) - 0.5f) * 0.7f : 0.0f);
        Stander(glm::vec3(p.x, 0.0f, p.y), glm::vec3(way.x, 0.0f, way.y), 33 + k);
    }
}

bool CityMaker::PathLamp(const Footprint& piece, float half) {
    const glm::vec2 side(-piece.axis.y, piece.axis.x);
    const float s = Hash01(PlaceKey({piece.centre.x, 0.0f, piece.centre.y}), 27) < 0.5f ? 1.0f : -1.0f;
    const glm::vec2 p = piece.centre + side * (s * (half + 0.6f));
    const glm::vec3 foot(p.x, 0.0f, p.y);
    const Footprint spot{p, piece.axis, {0.35f, 0.35f}};
    if (InWater(plan, p) || OnAShore(p, 1.0f) || ShoreWithin(p, 3.0f) || StreetUnder(spot, city.roads.size()) || OnAPlot(spot) ||
        !Clear(foot, kLampReach) || std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(spot); }))
        return false;
    Lamp(foot, glm::vec3(-side.x * s, 0.0f, -side.y * s), parkLamp);
    parkPaths.push_back(spot);
    return true;
}

bool CityMaker::BenchesBy(glm::vec2 a, glm::vec2 b, glm::vec2 side, float half, bool round, std::span<const Footprint> drawn) {
    const glm::vec2 along = glm::normalize(b - a + glm::vec2(1e-6f, 0.0f)), middle = (a + b) * 0.5f;
    glm::vec2 view(-along.y, along.x);
    if (round) {
        // The water's side: whichever reaches the water first, as the walk wanders off the shore and back.
        float towards = 0.0f;
        for (float reach = 6.0f; reach < 30.0f && towards == 0.0f; reach += 4.0f)
            towards = InWater(plan, middle + side * reach) ? 1.0f : InWater(plan, middle - side * reach) ? -1.0f : 0.0f;
        if (towards == 0.0f)
            return false;
        if (glm::dot(view, side * towards) < 0.0f)
            view = -view;
    } else if (ParkStand(middle + view * 15.0f) > ParkStand(middle - view * 15.0f)) {
        view = -view;
    }
    const glm::vec2 seat = middle + view * (half - 0.4f);
    // Turned towards the water's middle, or off square to the path a little, as benches are set by hand.
    glm::vec2 facing = view;
    if (round) {
        glm::vec2 nearest = seat;
        float best = 1e9f;
        for (const auto& body : plan.water)
            if (InOutline(body.outline, seat + view * 20.0f) || InOutline(body.outline, seat + view * 40.0f))
                if (const float d = glm::distance(seat, Middle(body)); d < best)
                    best = d, nearest = Middle(body);
        if (best < 1e8f)
            facing = glm::normalize(view * 2.0f + glm::normalize(nearest - seat));
    } else {
        facing = glm::normalize(view + along * Uniform(-0.15f, 0.15f));
    }
    // A second bench stands beside the first back along the path, on the gravel already laid, and the bin,
    // where there is one, beyond the last.
    const int count = Chance(0.3f) ? 2 : 1;
    glm::vec2 across(facing.y, -facing.x);
    if (glm::dot(across, along) > 0.0f)
        across = -across;
    auto onGravel = [&](glm::vec2 p) {
        return std::ranges::any_of(drawn, [&](const Footprint& piece) { return piece.Overlaps(Footprint{p, along, {0.01f, 0.01f}}); });
    };
    for (int k = 0; k < count; ++k) {
        const glm::vec2 at = seat - along * (static_cast<float>(k) * 2.6f);
        const Footprint spot{at, along, {1.2f, 0.6f}};
        // Nor where the water, the shore's paving or sand, a street or a plot come up to it, nor off the gravel.
        bool stands = !InWater(plan, at + view * 3.0f) && !OnAShore(at, 1.0f) && !StreetUnder(spot, city.roads.size()) && !OnAPlot(spot) &&
                      !(round && ShoreWithin(at, 3.0f));
        for (float u : {-0.8f, 0.8f})
            for (float v : {-0.2f, 0.2f})
                stands = stands && onGravel(at + across * u + facing * v);
        if (!stands)
            return k > 0;
        const bool bin = k == count - 1 && onGravel(at + across * 1.3f) && Chance(0.6f);
        if (!Bench(glm::vec3(at.x, 0.0f, at.y), glm::vec3(across.x, 0.0f, across.y), glm::vec3(facing.x, 0.0f, facing.y), bin))
            return k > 0;
        parkPaths.push_back(spot);
    }
    return true;
}

void CityMaker::ParkLawns(const PlanDistrict& district) {
    // The mown lawns in greens of their own, lusher, darker and drier, so that the open park is no one flat green.
    const glm::vec4 mown[] = {Rgb(0x7fab52), Rgb(0x5b853e), Rgb(0x8db45c), Rgb(0x6f9a47), Rgb(0x94ad58)};
    const glm::vec4 meadow[] = {Rgb(0xa6a25a), Rgb(0x97a150), Rgb(0xb0a262)};
    const glm::vec4 shady = Rgb(0x4e7238);
    const glm::vec4 ground(district.ground, 1.0f);
    constexpr float kStep = 30.0f, kFade = 1.4f;  // the fading edge reaches this far out of the lawn's own round
    std::vector<std::pair<glm::vec2, float>> lawns;
    for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
        for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
            Reseed(6, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
            const glm::vec2 at(x + Uniform(-8.0f, 8.0f), z + Uniform(-8.0f, 8.0f));
            const float stand = ParkStand(at);
            const bool wild = stand < 0.45f && !StreetWithin(at, 26.0f);
            const int pick = std::uniform_int_distribution<int>(0, 2)(random);
            const glm::vec4 green = stand > 0.5f ? shady * Uniform(0.94f, 1.06f)
                                    : wild       ? meadow[pick]
                                                 : mown[(pick + static_cast<int>(Hash01(PlaceKey({x, 0.0f, z}), 41) * 2.0f) * 3) % 5];
            const float mottle = wild ? 0.16f : 0.1f;
            for (float radius : {wild ? Uniform(17.0f, 24.0f) : Uniform(13.0f, 18.0f), Uniform(8.0f, 11.0f)}) {
                const float reach = radius * kFade;
                const Footprint room{at, {1.0f, 0.0f}, {reach, reach}}, heart{at, {1.0f, 0.0f}, {radius * 0.4f, radius * 0.4f}};
                // Clear of the junctions too: a roomy one reaches out beyond the ends of its streets. Where a
                // street or a junction comes near, the lawn draws its edge back from it, so that the lawns come
                // up to the pavements as well; and from the water, to the pond's bank.
                const bool nearStreet = StreetUnder(room, city.roads.size()).has_value();
                bool clear = !StreetUnder(heart, city.roads.size()) && !OnAPlot(room) &&
                             std::ranges::none_of(lawns, [&](const auto& l) { return glm::distance(l.first, at) < l.second + reach; });
                for (size_t j = 0; j < rims.size() && clear; ++j)
                    clear = rims[j].empty() || !NearJunction(j, at, radius * 0.4f);
                const bool nearWater = ShoreWithin(at, reach + 4.0f);
                auto open = [&](glm::vec2 p) {
                    if (nearWater && (InWater(plan, p) || ShoreWithin(p, 4.0f)))
                        return false;
                    if (!nearStreet)
                        return true;
                    if (StreetUnder(Footprint{p, {1.0f, 0.0f}, {0.5f, 0.5f}}, city.roads.size()))
                        return false;
                    for (size_t j = 0; j < rims.size(); ++j)
                        if (!rims[j].empty() && NearJunction(j, p, 1.0f))
                            return false;
                    return true;
                };
                clear = clear && !InWater(plan, at) && !ShoreWithin(at, radius * 0.5f);
                if (!clear)
                    continue;
                lawns.emplace_back(at, reach);
                Anchor hold(*this, glm::vec3(at.x, 0.0f, at.y));
                constexpr int kCorners = 8;  // its edge fades: more corners would not show
                const float turn = Uniform(0.0f, 6.28f);
                auto lift = [&](glm::vec2 p) { return glm::vec3(p.x, GroundHeight(p.x, p.y) + kLawnLift, p.y); };
                std::vector<glm::vec3> rim, edge;
                std::vector<glm::vec4> shade;
                for (int k = 0; k < kCorners; ++k) {
                    const float a = turn + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(kCorners);
                    const glm::vec2 way(std::cos(a), std::sin(a));
                    float r = radius * Uniform(0.72f, 1.0f);
                    while (r > radius * 0.3f && !open(at + way * (r * kFade)))
                        r -= radius * 0.1f;
                    rim.push_back(lift(at + way * r));
                    edge.push_back(lift(at + way * (r * kFade)));
                    shade.push_back(green * Uniform(1.0f - mottle, 1.0f + mottle * 0.6f));
                }
                const glm::vec3 centre = lift(at);
                for (size_t k = 0; k < kCorners; ++k) {
                    const size_t next = (k + 1) % kCorners;
                    Triangle(Near("Lawn"), centre, rim[k], rim[next], green, shade[k], shade[next], {0, 1, 0});
                    Triangle(Near("Lawn"), rim[k], edge[k], edge[next], shade[k], ground, ground, {0, 1, 0});
                    Triangle(Near("Lawn"), rim[k], edge[next], rim[next], shade[k], ground, shade[next], {0, 1, 0});
                }
                break;
            }
        }
}

void CityMaker::ParkTrees(const PlanDistrict& district) {
    constexpr float kStep = 8.0f;
    for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
        for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
            Reseed(7, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
            const glm::vec2 at(x + Uniform(-2.5f, 2.5f), z + Uniform(-2.5f, 2.5f));
            const float stand = ParkStand(at);
            const float grove = std::clamp((stand - 0.45f) / 0.3f, 0.0f, 1.0f);
            const bool lone = stand < 0.35f && Chance(0.03f);
            if (!lone && (grove <= 0.0f || !Chance(0.25f + 0.7f * grove)))
                continue;
            // The lawns run down to the water open, so that the lake is seen from the streets and the paths.
            if (!lone && ShoreWithin(at, kOpenShore))
                continue;
            const TreeKind own = lone ? TreeKind::Broadleaf : ParkKind(at);
            const float scale = lone ? Uniform(1.5f, 1.8f) : 0.7f + 0.8f * grove * Uniform(0.6f, 1.0f);
            ParkTree(at, scale, own, !lone && Chance(0.25f));
            if (!lone && Chance(0.45f * grove)) {
                const float a = Uniform(0.0f, 6.28f);
                ParkTree(at + glm::vec2(std::cos(a), std::sin(a)) * Uniform(2.8f, 3.6f), scale * Uniform(0.55f, 0.8f), own, false);
            }
        }
}

bool CityMaker::ShoreWithin(glm::vec2 p, float reach) const {
    for (const auto& body : plan.water)
        for (size_t i = 0; i < body.outline.size(); ++i) {
            const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(p, a + ab * t) < reach)
                return true;
        }
    return false;
}

void CityMaker::ParkCopses(const PlanDistrict& district) {
    constexpr float kStep = 24.0f;
    for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
        for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
            Reseed(9, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
            const glm::vec2 at(x + Uniform(-7.0f, 7.0f), z + Uniform(-7.0f, 7.0f));
            if (ParkStand(at) > 0.45f || !StreetWithin(at, 60.0f) || StreetWithin(at, 11.0f) || !Chance(0.85f) ||
                ShoreWithin(at, kOpenShore))
                continue;
            const TreeKind kind = ParkKind(at + glm::vec2(40.0f, 17.0f));
            const int trees = 4 + static_cast<int>(Uniform(0.0f, 4.99f));
            for (int k = 0; k < trees; ++k) {
                const float a = Uniform(0.0f, 6.28f), r = k == 0 ? 0.0f : Uniform(2.8f, 6.0f);
                ParkTree(at + glm::vec2(std::cos(a), std::sin(a)) * r, k == 0 ? Uniform(1.2f, 1.5f) : Uniform(0.7f, 1.1f), kind,
                         Chance(0.2f));
            }
            // Shrubs round its foot, on the side that they happen to grow.
            const float side = Uniform(0.0f, 6.28f);
            for (int k = 0; k < 1 + static_cast<int>(Uniform(0.0f, 2.99f)); ++k) {
                const float a = side + Uniform(-1.1f, 1.1f);
                Shrub(at + glm::vec2(std::cos(a), std::sin(a)) * Uniform(5.5f, 8.5f), Uniform(1.4f, 2.6f),
                      static_cast<int>(x * 3.0f + z) * 7 + k);
            }
        }
}

void CityMaker::Shrub(glm::vec2 at, float size, int seed, bool rounded) {
    const Footprint room{at, {1.0f, 0.0f}, {size * 0.5f, size * 0.5f}};
    const glm::vec3 foot(at.x, GroundHeight(at.x, at.y), at.y);
    if (!Free(room, city.roads.size()) || InWater(plan, at) || ShoreWithin(at, 4.0f) || !Clear(foot, {size * 0.5f, 0.0f}) ||
        std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(room); }) ||
        std::ranges::any_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); }))
        return;
    PlantShrub(at, size, seed, rounded);
}

void CityMaker::PlantShrub(glm::vec2 at, float size, int seed, bool rounded) {
    const glm::vec3 foot(at.x, GroundAt(at), at.y);
    static const uint32_t greens[] = {0x4d7436, 0x5a7f3a, 0x466b33, 0x687d3b};
    // A verge's bush: a dome over a drawn-in foot, its top well above its shoulder, where a low lid over the shoulder
    // read from the chase camera as a green slab. A copse's shrub: a low dome whose widest round lies in the lawn,
    // where a gem of two cones stood on it as a lump.
    const std::vector<glm::vec2> profile =
        rounded ? std::vector<glm::vec2>{{size * 0.42f, 0.0f}, {size * 0.5f, size * 0.38f}, {0.0f, size * 0.84f}}
                : std::vector<glm::vec2>{{size * 0.5f, -0.02f}, {size * 0.38f, size * 0.3f}, {0.0f, size * 0.48f}};
    Mesh bush = Revolve(profile, 5);
    const glm::vec4 green = Rgb(greens[static_cast<size_t>(Hash01(seed, 1) * 3.999f)]);
    // Shaded as a round of leaves rather than as its facets: every normal leans out and up from its core. Its foot
    // is darker, in the shade of its own leaves, and a copse's shrub has no edge above the grass: it rises out of the
    // lawn.
    const glm::vec3 core(0.0f, size * (rounded ? 0.2f : -0.1f), 0.0f);
    for (Vertex& v : bush.vertices) {
        const glm::vec3 out = v.position - core;
        v.normal = glm::length(out) > 1e-4f ? glm::normalize(out + glm::vec3(0.0f, size * 0.15f, 0.0f)) : glm::vec3(0.0f, 1.0f, 0.0f);
        const float height = std::clamp(v.position.y / (size * (rounded ? 0.84f : 0.48f)), 0.0f, 1.0f);
        v.colour = green * (0.7f + 0.3f * height);
        v.colour.a = 1.0f;
    }
    Anchor hold(*this, foot);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), foot - glm::vec3(0.0f, 0.05f, 0.0f));
    m = glm::rotate(m, Hash01(seed, 2) * 6.28f, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::scale(m, glm::vec3(1.0f + 0.3f * Hash01(seed, 3), 1.0f, 0.9f));
    // The hedges' leaves, laid on face by face as a clipped box's are, so that from the chase camera it reads as
    // twigs rather than as a plain green gem.
    constexpr float kLeavesAcross = 2.5f;  ///< m of bush that the whole picture of leaves covers, at the most
    const float share = std::min(size / kLeavesAcross, 1.0f);
    for (Vertex& v : bush.vertices) {
        const glm::vec3 f = glm::clamp(v.position / size + glm::vec3(0.5f, 0.3f, 0.5f), 0.0f, 1.0f) * share;
        const glm::vec3 facing = glm::normalize(v.position - core + glm::vec3(1e-4f));
        v.uv = facades.Leaves(std::abs(facing.y) > 0.7f                 ? glm::vec2(f.x, f.z)
                              : std::abs(facing.x) > std::abs(facing.z) ? glm::vec2(f.z, f.y)
                                                                        : glm::vec2(f.x, f.y));
    }
    Near("Foliage").Append(bush, m);
    Occupy(foot, {size * 0.5f, 0.0f});
}

void CityMaker::ParkBeds(const PlanDistrict& district) {
    constexpr float kStep = 40.0f;
    const glm::vec4 gravel = Rgb(0xb9a888), edge = Rgb(0x9c8e72);
    for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
        for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
            Reseed(10, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
            const glm::vec2 at(x + Uniform(-10.0f, 10.0f), z + Uniform(-10.0f, 10.0f));
            if (ParkStand(at) > 0.5f || !StreetWithin(at, 32.0f) || StreetWithin(at, 12.0f) || !Chance(0.8f))
                continue;
            // The way to the nearest street, square to it.
            glm::vec2 kerb(0.0f);
            float best = 1e9f, half = 0.0f;
            for (const auto& road : city.roads)
                for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                    const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                    const glm::vec2 q = a + ab * std::clamp(glm::dot(at - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                    if (glm::distance(at, q) < best)
                        best = glm::distance(at, q), kerb = q, half = road.width * 0.5f;
                }
            const glm::vec2 towards = glm::normalize(kerb - at), across(-towards.y, towards.x);
            const Footprint bed{at, across, {2.6f, 1.6f}};
            if (!Free(bed, city.roads.size()) || std::ranges::any_of(parkPaths, [&](const Footprint& p) { return p.Overlaps(bed); }))
                continue;
            const glm::vec3 foot(at.x, GroundHeight(at.x, at.y), at.y);
            FlowerBed(foot, {across.x, 0.0f, across.y}, {4.2f, 2.2f}, kLawnLift, static_cast<int>(x * 7.0f + z));
            parkPaths.push_back(bed);
            std::vector<glm::vec2> path;
            for (float s = 2.0f; s < best - half - 1.0f; s += 4.0f)
                path.push_back(at + towards * s);
            path.push_back(kerb - towards * (half + kSidewalkWidth - 0.3f));
            if (path.size() >= 2)
                PathRibbon(path, false, 1.0f, gravel, edge, false);
            const glm::vec2 seat = at - towards * 2.6f;
            Bench(glm::vec3(seat.x, 0.0f, seat.y), {across.x, 0.0f, across.y}, {towards.x, 0.0f, towards.y}, Chance(0.5f));
            parkPaths.push_back({seat, across, {1.2f, 0.8f}});
        }
}

void CityMaker::ParkTree(glm::vec2 at, float scale, TreeKind kind, bool stranger) {
    const Footprint trunk{at, {1.0f, 0.0f}, {1.2f, 1.2f}};
    if (!Free(trunk, city.roads.size()) || std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(trunk); }) ||
        std::ranges::any_of(vistas, [&](const Footprint& view) { return view.Overlaps(trunk); }))
        return;
    const glm::vec3 foot(at.x, 0.0f, at.y);
    const bool detailed = StreetWithin(at, kParkDetail);
    Tree(foot, scale, stranger ? std::nullopt : std::optional(kind), std::nullopt, detailed, true);
}

bool CityMaker::StreetWithin(glm::vec2 p, float reach) const {
    for (const auto& road : city.roads)
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec2 a(road.centre[i].x, road.centre[i].z), b(road.centre[i + 1].x, road.centre[i + 1].z);
            const glm::vec2 d = b - a;
            const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(p, a + d * t) < reach)
                return true;
        }
    return false;
}

void CityMaker::ParkEdge(size_t r, float from, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width) {
    // Its group on the lawn and its bounds wait for the lawns and paths (`Parkland`).
    const bool parking = VisitorParking(r, mid, along, out, front, width);
    parkEdges.push_back({mid, along, out, front, r, width, parking, from});
}

void CityMaker::ParkBounds(const PlanDistrict& district) {
    constexpr float kPanel = 2.5f;  ///< m of a bound between two places where it may break off
    constexpr float kBow = 0.04f;   ///< m a straight piece of the bound may stand off the pavement's back round a bend
    // The bounds keep the trees off as the paths do, but a bound is no path's mouth for the next stretch.
    std::vector<Footprint> bounds;
    for (const PendingEdge& e : parkEdges) {
        const int at = DistrictAt(plan, {e.mid.x, e.mid.z});
        if (e.open || at < 0 || &plan.districts[static_cast<size_t>(at)] != &district)
            continue;
        // One kind all along a street's side: which, the street's name and side choose.
        const float sideSign = glm::dot(e.out, Left(e.along)) > 0.0f ? 1.0f : -1.0f;
        // Doubled as an unsigned number, as the fronts do: half the names' keys would overflow an int.
        const uint32_t sideKey = NameKey(plan.roads[e.road].id) * 2u + (sideSign > 0.0f ? 1u : 0u);
        const bool hedged = Hash01(static_cast<int>(sideKey), 23) < 0.45f;
        const float back = hedged ? 0.75f : 0.45f, depth = hedged ? 0.9f : 0.4f;  // m: its middle behind the pavement, its depth
        const int panels = std::max(1, static_cast<int>(std::lround(e.width / kPanel)));
        const float step = e.width / static_cast<float>(panels);
        // On the pavement's back, round the street's bends: a stretch set straight at its middle ran off it at its
        // ends, into the lawn on the bend's outside and onto the pavement on its inside, where it was dropped.
        const LineWalk walk(city.roads[e.road].centre);
        auto point = [&](int k) {
            glm::vec3 p, dir;
            walk.At(e.from + static_cast<float>(k) * step, p, dir);
            return p + Left(dir) * sideSign * (e.front + back);
        };
        std::vector<glm::vec3> points;
        for (int k = 0; k <= panels; ++k)
            points.push_back(point(k));
        // A run of the bound from point `from` to `to`, in as few straight pieces as keep to the curve.
        auto lay = [&](int from, int to) {
            while (from < to) {
                int end = from + 1;
                for (int next = end + 1; next <= to; ++next) {
                    const glm::vec3 a = points[static_cast<size_t>(from)], b = points[static_cast<size_t>(next)];
                    const glm::vec2 chord(b.x - a.x, b.z - a.z), across = glm::normalize(glm::vec2(-chord.y, chord.x));
                    const bool straight = std::all_of(points.begin() + from + 1, points.begin() + next, [&](const glm::vec3& q) {
                        return std::abs(glm::dot(glm::vec2(q.x - a.x, q.z - a.z), across)) < kBow;
                    });
                    if (!straight)
                        break;
                    end = next;
                }
                const glm::vec3 a = points[static_cast<size_t>(from)], b = points[static_cast<size_t>(end)], middle = (a + b) * 0.5f;
                const glm::vec3 along = glm::normalize(b - a);
                // Each piece reaches a little into the next, so that no slit opens at the bend between them.
                const float length = glm::distance(a, b) + depth;
                bounds.push_back({{middle.x, middle.z}, {along.x, along.z}, {length * 0.5f, depth * 0.5f + 0.3f}});
                Anchor hold(*this, middle);
                if (hedged)
                    SolidHedge(glm::vec3(middle.x, GroundAt(middle), middle.z), along, {length - 0.1f, 1.05f, depth}, Rgb(0x3f6a34));
                else
                    ParkRailing(glm::vec3(a.x, GroundAt(a), a.z), glm::vec3(b.x, GroundAt(b), b.z), -e.out);
                from = end;
            }
        };
        int from = 0;
        for (int k = 0; k < panels; ++k) {
            const glm::vec3 a = points[static_cast<size_t>(k)], b = points[static_cast<size_t>(k) + 1], p = (a + b) * 0.5f;
            const glm::vec3 along = glm::normalize(b - a);
            const Footprint panel{{p.x, p.z}, {along.x, along.z}, {step * 0.5f, depth * 0.5f}};
            // A path's mouth keeps a gap a little wider than the path.
            const Footprint mouth{{p.x, p.z}, {along.x, along.z}, {step * 0.5f + 0.4f, depth * 0.5f + 0.6f}};
            const bool kept = Free(panel, e.road) &&
                              std::ranges::none_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(mouth); }) &&
                              std::ranges::none_of(vistas, [&](const Footprint& view) { return view.Overlaps(panel); });
            if (!kept) {
                lay(from, k);
                from = k + 1;
            }
        }
        lay(from, panels);
    }
    parkPaths.insert(parkPaths.end(), bounds.begin(), bounds.end());
}

void CityMaker::ParkRailing(glm::vec3 a, glm::vec3 b, glm::vec3 out) {
    const glm::vec4 iron = Rgb(0x1f2a24), stone = Rgb(0x9a948a);
    constexpr float kWall = 0.35f, kTop = 1.1f, kPost = 3.0f, kBar = 0.18f;  // m
    const glm::vec3 run = b - a, up(0.0f, 1.0f, 0.0f);
    const float length = glm::length(run);
    if (length < 0.5f)
        return;
    const glm::vec3 along = run / length, mid = (a + b) * 0.5f;
    // The wall and the rail reach past the end posts by half the wall's depth, so that two pieces meeting at a bend
    // close up round its outside.
    Block(Near("Plinth"), mid, along, {length + 0.32f, kWall, 0.32f}, stone);
    Block(Near("Fittings"), mid + up * (kTop - 0.06f), along, {length + 0.1f, 0.05f, 0.05f}, iron);
    const int posts = std::max(1, static_cast<int>(std::lround(length / kPost)));
    for (int k = 0; k <= posts; ++k) {
        const glm::vec3 post = glm::mix(a, b, static_cast<float>(k) / static_cast<float>(posts));
        Block(Near("Fittings"), post + up * kWall, along, {0.09f, kTop + 0.12f - kWall, 0.09f}, iron);
    }
    // The bars, facing the street: each one long thin triangle from the wall up to its spear's point over the top
    // rail, a railing seen from the street for a triangle a bar.
    Mesh bars;
    const int count = static_cast<int>(length / kBar);
    for (int k = 1; k < count; ++k) {
        const glm::vec3 foot =
            a + along * (static_cast<float>(k) * length / static_cast<float>(count)) + out * 0.02f + up * (kWall + 0.05f);
        Triangle(bars, foot - along * 0.02f, foot + along * 0.02f, foot + up * (kTop + 0.12f - kWall), iron, out);
    }
    WithinRelief(std::move(bars), glm::mat4(1.0f));
}

void CityMaker::Bandstand(const PlanDistrict& district) {
    constexpr float kRadius = 3.6f, kPlinth = 0.7f, kEaves = 3.4f;  // m
    // The open lawn in sight of a street that lies nearest ahead of one of the park's stops.
    std::optional<glm::vec2> best;
    float nearest = 1e9f;
    for (float x = district.min.x; x < district.max.x; x += 6.0f)
        for (float z = district.min.y; z < district.max.y; z += 6.0f) {
            const glm::vec2 p(x, z);
            const Footprint room{p, {1.0f, 0.0f}, {kRadius + 3.0f, kRadius + 3.0f}};
            if (DistrictAt(plan, p) < 0 || &plan.districts[static_cast<size_t>(DistrictAt(plan, p))] != &district || ParkStand(p) > 0.4f ||
                !StreetWithin(p, 30.0f) || StreetWithin(p, kRadius + 14.0f) || ShoreWithin(p, 14.0f) || !Free(room, city.roads.size()) ||
                OnAPlot(room) || std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(room); }) ||
                std::ranges::any_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); }))
                continue;
            // Ahead of a stop, where the chase camera looks as the bus waits and pulls out.
            for (const CityStopPlace& stop : city.stops)
                if (const float d =
                        glm::distance(p, glm::vec2(stop.kerb.x + stop.direction.x * 30.0f, stop.kerb.z + stop.direction.z * 30.0f));
                    d < nearest)
                    nearest = d, best = p;
        }
    if (!best)
        return;
    const glm::vec2 at2 = *best;
    // The way to the nearest street, which the stand faces.
    glm::vec2 kerb = at2;
    float apart = 1e9f, half = 0.0f;
    for (const auto& road : city.roads)
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
            const glm::vec2 q = a + ab * std::clamp(glm::dot(at2 - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(at2, q) < apart)
                apart = glm::distance(at2, q), kerb = q, half = road.width * 0.5f;
        }
    const glm::vec2 towards = glm::normalize(kerb - at2), across(-towards.y, towards.x);
    const glm::vec3 facing(towards.x, 0.0f, towards.y), side(across.x, 0.0f, across.y);
    const glm::vec3 at(at2.x, GroundHeight(at2.x, at2.y), at2.y), up(0.0f, 1.0f, 0.0f);
    Anchor hold(*this, at);
    parkPaths.push_back({at2, across, {kRadius + 0.8f, kRadius + 0.8f}});
    Occupy(at, {kRadius + 0.5f, kRadius + 0.5f});
    const glm::vec4 stone = Rgb(0xb3aa98), white = Rgb(0xf0ede4), copper = Rgb(0x5f9a86), boards = Rgb(0x8a6a4a);
    const float turn = std::atan2(towards.y, towards.x) + glm::pi<float>() / 8.0f;
    const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), at), -turn, up);
    Mesh plinth = Revolve(std::vector<glm::vec2>{{kRadius, -0.3f}, {kRadius, kPlinth}}, 8);
    plinth.Colour(stone);
    Both("Walls").Append(plinth, place);
    Mesh floor = Revolve(std::vector<glm::vec2>{{kRadius + 0.1f, kPlinth}, {0.0f, kPlinth}}, 8);
    floor.Colour(boards);
    Near("Props").Append(floor, place);
    // Eight posts round the edge, a rail between them but at the steps, and the eaves' band.
    for (int k = 0; k < 8; ++k) {
        const float a0 = turn + glm::two_pi<float>() * static_cast<float>(k) / 8.0f, a1 = a0 + glm::two_pi<float>() / 8.0f;
        const glm::vec3 p0 = at + glm::vec3(std::cos(a0), 0.0f, std::sin(a0)) * (kRadius - 0.2f),
                        p1 = at + glm::vec3(std::cos(a1), 0.0f, std::sin(a1)) * (kRadius - 0.2f);
        Block(Near("Fittings"), p0 + up * kPlinth, facing, {0.14f, kEaves - kPlinth, 0.14f}, white);
        const glm::vec3 edgeMid = (p0 + p1) * 0.5f;
        if (glm::dot(glm::normalize(edgeMid - at), facing) < 0.9f)
            Block(Near("Fittings"), edgeMid + up * (kPlinth + 0.9f), glm::normalize(p1 - p0), {glm::distance(p0, p1), 0.07f, 0.07f}, white);
    }
    // The steps up from the path, on the side that faces the street.
    for (int k = 0; k < 3; ++k)
        Block(Near("Props"), at + facing * (kRadius + 0.25f + 0.3f * static_cast<float>(2 - k)), side,
              {1.8f, kPlinth * static_cast<float>(k + 1) / 3.0f, 0.6f}, stone);
    Mesh eaves = Cylinder(kRadius + 0.1f, 0.35f, 8, false);
    eaves.Colour(white);
    Both("Walls").Append(eaves, glm::translate(place, up * kEaves));
    Mesh ceiling = Revolve(std::vector<glm::vec2>{{0.0f, kEaves}, {kRadius + 0.1f, kEaves}}, 8);
    ceiling.Colour(white * 0.85f);
    Near("Props").Append(ceiling, place);
    Mesh roof = Revolve(std::vector<glm::vec2>{{kRadius + 0.1f, 0.0f}, {kRadius + 0.45f, -0.05f}, {0.0f, 2.3f}}, 8);
    roof.Colour(copper);
    Both("Roofs").Append(roof, glm::translate(place, up * (kEaves + 0.35f)));
    Mesh finial = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.14f, 0.2f}, {0.0f, 0.7f}}, 6);
    finial.Colour(Rgb(0xd8b04a));
    Near("Metal").Append(finial, glm::translate(place, up * (kEaves + 2.6f)));
    Block(solids, at, facing, {kRadius * 1.8f, kPlinth, kRadius * 1.8f}, stone, true);
    // A path out to the pavement, benches round it on the lawn, and a few people by it.
    std::vector<glm::vec2> path;
    for (float s = kRadius + 0.9f; s < apart - half - 1.0f; s += 4.0f)
        path.push_back(at2 + towards * s);
    path.push_back(kerb - towards * (half + kSidewalkWidth - 0.3f));
    if (path.size() >= 2)
        PathRibbon(path, false, 1.1f, Rgb(0xb9a888), Rgb(0x9c8e72), false);
    for (float sa : {-1.0f, 1.0f}) {
        const glm::vec3 seat = at + (facing * 0.2f + side * sa) * (kRadius + 3.2f);
        Bench(seat, side * -sa, glm::normalize(at - seat), false);
    }
    const int key = PlaceKey(at);
    for (int k = 0; k < 3; ++k) {
        const float a = std::atan2(towards.y, towards.x) + (Hash01(key, 91 + k) - 0.5f) * 2.6f;
        const glm::vec3 feet = at + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (kRadius + 1.4f + Hash01(key, 95 + k) * 1.5f);
        Stander(feet, at - feet, 97 + k);
    }
}

bool CityMaker::VisitorParking(size_t r, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width) {
    constexpr float kBay = 3.0f, kDepth = 6.0f;
    const int key = PlaceKey(mid);
    const int bays = static_cast<int>((width - 1.0f) / kBay);
    if (bays < 2 || Hash01(key, 86) >= 0.15f || ParkStand({mid.x, mid.z}) > 0.6f)
        return false;
    const glm::vec3 centre = mid + out * (front + 0.4f + kDepth * 0.5f);
    const glm::vec2 c2(centre.x, centre.z);
    const float half = static_cast<float>(bays) * kBay * 0.5f;
    const Footprint lot{c2, {along.x, along.z}, {half, kDepth * 0.5f}};
    if (!Free(lot, r) || std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(lot); }) ||
        !Clear(centre, {half, 0.0f}, true))
        return false;
    plots.push_back(lot);
    parkPaths.push_back(lot);
    Anchor hold(*this, centre);
    // Paved level with the pavement, as the town's yards are, with a kerb round its back.
    const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), a = along * half, d = out * (kDepth * 0.5f);
    Quad(Near("Stone"), centre - a - d + lift, centre + a - d + lift, centre + a + d + lift, centre - a + d + lift, Rgb(0x5d5a55),
         {0, 1, 0});
    Block(Near("Walls"), centre + d + glm::vec3(0.0f, -0.02f, 0.0f), along, {2.0f * half, kKerbHeight + 0.08f, 0.2f}, Rgb(0xbdb4a2));
    // The drive at one end, over the pavement to the kerb.
    const glm::vec3 end = mid + along * (half - 1.6f);
    const glm::vec3 kerb = end + out * (front - kSidewalkWidth) + glm::vec3(0, kKerbHeight + 0.015f, 0);
    const glm::vec3 gate = end + out * (front + 0.4f) + glm::vec3(0, kKerbHeight + 0.015f, 0);
    Quad(Near("Markings"), kerb - along * 1.5f, kerb + along * 1.5f, gate + along * 1.5f, gate - along * 1.5f, Rgb(0x5d5a55), {0, 1, 0});
    for (int b = 0; b <= bays; ++b) {
        const glm::vec3 line = centre + along * (static_cast<float>(b) * kBay - half) - d * 0.6f + lift + glm::vec3(0, 0.01f, 0);
        Quad(Near("Markings"), line, line + along * 0.12f, line + along * 0.12f + out * (kDepth * 0.8f), line + out * (kDepth * 0.8f),
             Rgb(0xe3e1da), {0, 1, 0});
    }
    for (int b = 0; b < bays; ++b) {
        glm::vec3 bay = centre + along * ((static_cast<float>(b) + 0.5f) * kBay - half) + out * 0.3f;
        bay.y = centre.y + kKerbHeight + 0.02f;
        if (Hash01(PlaceKey(bay), 88) < 0.75f)
            ParkCar(bay, Hash01(PlaceKey(bay), 89) < 0.6f ? out : -out, kDepth - 0.6f, 90);
    }
    return true;
}

void CityMaker::LawnGroup(glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front) {
    const int key = PlaceKey(mid);
    if (Hash01(key, 81) >= 0.14f)
        return;
    const glm::vec3 centre = mid + out * (front + 5.0f + Hash01(key, 82) * 9.0f);
    const glm::vec2 c2(centre.x, centre.z);
    const Footprint ground{c2, {along.x, along.z}, {1.5f, 1.5f}};
    if (ParkStand(c2) > 0.3f || InWater(plan, c2) || NearNaturalShore(c2, 4.0f) || OnAPlot(ground) ||
        StreetUnder(ground, city.roads.size()) ||
        std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(ground); }))
        return;
    parkPaths.push_back(ground);
    const int people = Hash01(key, 83) < 0.5f ? 2 : 3;
    const float turn = Hash01(key, 84) * glm::two_pi<float>();
    for (int k = 0; k < people; ++k) {
        const float a = turn + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(people);
        const glm::vec3 offset = (along * std::cos(a) + out * std::sin(a)) * 0.55f;
        glm::vec3 feet = centre + offset;
        Stander(feet, -offset, 85 + k);
    }
}

bool CityMaker::NearNaturalShore(glm::vec2 p, float margin) const {
    for (const auto& body : plan.water)
        for (size_t i = 0; i < body.outline.size() && i < body.shores.size(); ++i) {
            if (body.shores[i] == PlanShore::Quay)
                continue;
            glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
            glm::vec2 ab = b - a;
            float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::length(p - (a + ab * t)) < margin)
                return true;
        }
    return false;
}

}  // namespace Bake::Town
