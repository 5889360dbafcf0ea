// How the city's maker lays the streets: carriageways, pavements, the avenues and the seafront.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::Road(size_t r) {
    const CityRoadShape& shape = city.roads[r];
    const PlanRoad& source = plan.roads[r];
    const auto& c = shape.centre;
    float half = shape.width * 0.5f;
    District::Kind kind = KindAt(c[c.size() / 2]);
    glm::vec4 asphalt = AsphaltOf(kind);
    // Each side is paved as the district that its plots lie in, as its houses are built: along a district's edge
    // the two sides differ, and a side may change district along the way.
    std::array<std::vector<District::Kind>, 2> sides;
    for (size_t k = 0; k < 2; ++k)
        for (size_t i = 0; i < c.size(); ++i) {
            const glm::vec3 d = glm::normalize(c[std::min(i + 1, c.size() - 1)] - c[i > 0 ? i - 1 : 0]);
            const District::Kind own = PlotKind(c[i], d, k == 0 ? 1.0f : -1.0f, half + kSidewalkWidth);
            sides[k].push_back(own == District::None ? kind : own);
        }
    auto widest = [&](const std::vector<District::Kind>& kinds) {
        return PavingWidth(std::ranges::max(kinds, {}, [](District::Kind k) { return PavingWidth(k); }));
    };
    // The paving stops short of any other street or junction that it would run out over, as where two streets
    // part at a narrow angle.
    const std::array<std::vector<float>, 2> clears = {ClearBeside(r, 1.0f, half, widest(sides[0])),
                                                      ClearBeside(r, -1.0f, half, widest(sides[1]))};
    // The carriageway, the kerbs and the paving are drawn in pieces as long as the street runs straight and
    // clear, and a side keeps its district; the old town's setts keep every point, as their rows of setts are laid
    // from point to point, and so do the colliders that the wheels roll on.
    std::vector<size_t> kept =
        kind == District::OldTown ? EveryPoint(c.size()) : StraightRuns(c, clears, std::min(widest(sides[0]), widest(sides[1])));
    for (size_t i = 1; i < c.size(); ++i)
        if (sides[0][i] != sides[0][i - 1] || sides[1][i] != sides[1][i - 1])
            kept.push_back(i);
    std::ranges::sort(kept);
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<glm::vec3> runs(kept.size());
    std::ranges::transform(kept, runs.begin(), [&](size_t i) { return c[i]; });
    Carriageway(kind, [&](Mesh& mesh, const glm::vec4& colour) {
        const bool collider = std::ranges::any_of(drivable, [&](const auto& surface) { return &surface.second == &mesh; });
        if (&mesh == &Near("LaneSetts"))
            SettsStrip(mesh, c, half, colour);
        else
            Strip(mesh, collider ? c : runs, -half, half, 0.0f, colour);
    });
    for (size_t k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        std::vector<float> limit(kept.size());  // m from the centre line that the paving may reach at each point kept
        std::ranges::transform(kept, limit.begin(), [&](size_t i) { return half + clears[k][i]; });
        const glm::vec4 kerb = Rgb(0xc9c5bb);
        PavingStrip(Near("Stone"), runs, side, half, half + 0.25f, limit, kerb);
        Wall(Both("Stone"), runs, side * half, 0.0f, kKerbHeight, kerb * 0.8f, -side);
        // Behind the kerb, in pieces of one district each, which share the point where the district changes.
        for (size_t from = 0; from + 1 < kept.size();) {
            const District::Kind own = sides[k][kept[from]];
            size_t to = from + 1;
            while (to + 1 < kept.size() && sides[k][kept[to]] == own)
                ++to;
            PavementSide(r, side, own, runs, limit, {from, to});
            from = to;
        }
    }
    // Markings: a dashed centre line between the directions, dashed lines between lanes of one direction, and
    // solid edge lines.
    // Paint wears by road: some lines are fresh, some have faded towards the asphalt.
    glm::vec4 white = glm::mix(Rgb(0xe8e6df), asphalt, Uniform(0.0f, 0.35f));
    Mesh& paint = Near("Markings");
    constexpr float kPaint = 0.012f;
    // Patches of newer and older asphalt over the road, below the paint.
    for (size_t at = 2; kind != District::OldTown && at + 2 < c.size(); at += 3) {
        if (!Chance(0.35f))
            continue;
        glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]), l = Left(d);
        float w = Uniform(1.2f, std::min(3.5f, half)), len = Uniform(1.5f, 5.0f);
        float across = Uniform(-half + w * 0.5f, half - w * 0.5f);
        glm::vec3 m = c[at] + l * across + glm::vec3(0.0f, kPaint * 0.5f, 0.0f);
        glm::vec4 tone = asphalt * (Chance(0.5f) ? Uniform(0.84f, 0.92f) : Uniform(1.07f, 1.14f));
        tone.a = 1.0f;
        Quad(Near("Asphalt"), m - l * w * 0.5f - d * len * 0.5f, m + l * w * 0.5f - d * len * 0.5f, m + l * w * 0.5f + d * len * 0.5f,
             m - l * w * 0.5f + d * len * 0.5f, tone, {0, 1, 0});
    }
    if (source.left > 0) {
        if (source.left + source.right >= 4) {
            Strip(paint, c, -0.25f, -0.1f, kPaint, white);
            Strip(paint, c, 0.1f, 0.25f, kPaint, white);
        } else {
            Strip(paint, c, -0.07f, 0.07f, kPaint, white, 2, 1);
        }
    }
    float first = source.left == 0 ? static_cast<float>(source.right) * 0.5f * kLaneWidth : 0.0f;
    for (int i = 1; i < source.right; ++i) {
        float at = first - static_cast<float>(i) * kLaneWidth;
        Strip(paint, c, at - 0.07f, at + 0.07f, kPaint, white, 3, 2);
    }
    for (int i = 1; i < source.left; ++i) {
        float at = static_cast<float>(i) * kLaneWidth;
        Strip(paint, c, at - 0.07f, at + 0.07f, kPaint, white, 3, 2);
    }
    if (kind == District::OldTown) {
        GutterStrip(Near("Cobbles"), c, half - kGutterWidth, half);
        GutterStrip(Near("Cobbles"), c, -half, -half + kGutterWidth);
    } else {
        Strip(paint, c, half - kEdgeLineIn, half - kEdgeLineOut, kPaint, white);
        Strip(paint, c, -half + kEdgeLineOut, -half + kEdgeLineIn, kPaint, white);
    }

    // Where the lanes arrive at a junction where anybody waits, a line across each lane at the point its cars wait
    // (back where a turning bus swings past them): solid at lights, a row of give-way teeth where the lane gives
    // way; the priority road carries on through. Zebra crossings lie ahead of the lines.
    float length = 0.0f;
    for (size_t i = 1; i < c.size(); ++i)
        length += glm::length(c[i] - c[i - 1]);
    for (bool atEnd : {true, false}) {
        const int here = atEnd ? source.to : source.from;
        const PlanJunction& junction = plan.junctions[static_cast<size_t>(here)];
        const glm::vec3 p = atEnd ? c.back() : c.front();
        const glm::vec3 inward = glm::normalize(atEnd ? c[c.size() - 2] - c.back() : c[1] - c.front());  // into the road
        const glm::vec3 side = Left(inward);  // seen from the junction looking down the road
        const ERIRoadSide arriving = atEnd ? ERIRoadSide::Right : ERIRoadSide::Left;
        const bool waits = Meeting(here) >= 3 && !(junction.kind == JunctionKind::Priority && source.main);
        const auto& lanes = city.network.GetRoad(static_cast<int32_t>(r)).GetLaneDatasForSide(arriving);
        bool zebraClear = true;  // no car of this arm waits on the zebra
        float line = 0.0f;       // m out from the junction to the furthest of the arm's lines
        for (int32_t lane = 0; waits && lane < static_cast<int32_t>(lanes.size()); ++lane) {
            const auto& data = lanes[static_cast<size_t>(lane)];
            if (data.IsExcluded() || !data.spline || data.spline->ControlPoints().size() < 2)
                continue;
            auto found = setbacks.find({static_cast<int32_t>(r), arriving, lane});
            const float back = found == setbacks.end() ? 0.0f : found->second;
            zebraClear = zebraClear && back >= kCrossingFrom + kCrossingDepth;
            line = std::max(line, back + kLineGap);
            WaitLine(paint, {static_cast<int32_t>(r), arriving, lane}, data.spline->ControlPoints(), back,
                     junction.kind == JunctionKind::Lights, white);
        }
        float behind = line;  // m out from the junction to the last of the arm's lines and zebra
        if (crossingJunctions.contains(here) || cornerJunctions.contains(here)) {
            // At the lights the traffic waits behind the zebra. At a corner the cars give way at the edge, or
            // back where a turning bus swings past them: there the zebra lies a car's length behind their line,
            // as zebras by a junction do, so that the car waiting to pull out stands clear of the people crossing.
            const float from = crossingJunctions.contains(here) || zebraClear ? kCrossingFrom : line + kWaitingCar;
            if (from + kCrossingDepth < length * 0.5f) {
                const glm::vec3 q = p + inward * from;
                for (float s = -half + 0.5f; s < half - 0.3f; s += 1.0f) {
                    glm::vec3 a = q + side * s + glm::vec3(0.0f, kPaint, 0.0f);
                    Quad(paint, a, a + side * 0.5f, a + side * 0.5f + inward * kCrossingDepth, a + inward * kCrossingDepth, white,
                         {0, 1, 0});
                }
                zebras.push_back({here, static_cast<int>(r), from, from + kCrossingDepth});
                behind = std::max(behind, from + kCrossingDepth);
            }
        }
        // Behind the line and its zebra, the give-way triangle in each lane that gives way, where the road is long
        // enough for it to stand clear of the other end's.
        constexpr float kTriangleGap = 2.0f, kTriangleLength = 4.5f;
        for (int32_t lane = 0; waits && junction.kind != JunctionKind::Lights && lane < static_cast<int32_t>(lanes.size()); ++lane) {
            const auto& data = lanes[static_cast<size_t>(lane)];
            const float at = behind + kTriangleGap;
            if (data.IsExcluded() || !data.spline || data.spline->ControlPoints().size() < 2 || at + kTriangleLength > length * 0.4f)
                continue;
            GiveWayTriangle(paint, data.spline->ControlPoints(), at, white);
        }
        EndSigns(r, atEnd, waits && !lanes.empty() && junction.kind != JunctionKind::Lights, line);
    }

    // Street lamps about every 30 m (22 m in Meadowside) on alternate sides, each in the middle of its stretch, so that a short road
    // between two junctions has its lamp too. At the kerb a post passes close beside the chase camera and fills
    // the edge of the picture: they stand at the back of the pavement instead, their arms reaching out over the
    // gutter, or hang on the house fronts where those stand at the pavement's back (`StreetLamps`, once the
    // houses are built). A lamp's place is kept before the avenue's trees are planted, which leave it room; it
    // moves a few metres along the kerb off what stands already, or else crosses the street.
    std::vector<glm::vec3> lampFeet;
    const float lampStep = kind == District::Meadowside ? kMeadowLampStep : kLampStep;
    const int lamps = std::max(1, static_cast<int>(std::lround(length / lampStep)));
    for (int i = 0; i < lamps && c.size() >= 3; ++i) {
        const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(lamps);
        const size_t at = std::clamp<size_t>(static_cast<size_t>(std::lround(share * static_cast<float>(c.size() - 1))), 1, c.size() - 2);
        const glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
        // Where the routes drive one way only, every lamp stands on the far side from the bus, its camera
        // riding by the near kerb; else they take turns.
        const auto& ways = driven[r];
        const bool right = ways[static_cast<size_t>(ERIRoadSide::Right)], left = ways[static_cast<size_t>(ERIRoadSide::Left)];
        const float side = right != left ? (right ? 1.0f : -1.0f) : i % 2 == 0 ? 1.0f : -1.0f;
        // Each lamp is of the district of the side it stands on, as the houses behind it are.
        auto own = [&](glm::vec3 along, float way) {
            const District::Kind beside = PlotKind(along, d, way, half + kSidewalkWidth);
            return beside == District::None ? kind : beside;
        };
        PendingLamp lamp{c[at], d, side, half, own(c[at], side)};
        // Off what stands already, and out of the chase camera's way where a bus waits at a stop; where it
        // can keep out of that only further along, it goes there.
        [&] {
            for (bool byTheStops : {true, false})
                for (float way : {side, -side})
                    for (float shift : {0.0f, 2.5f, -2.5f, 5.0f, -5.0f, 7.5f, -7.5f, 10.0f, -10.0f, 12.5f, -12.5f}) {
                        const glm::vec3 along = c[at] + d * shift, foot = along + Left(d) * way * (half + kLampBack);
                        if ((std::abs(shift) > 5.0f && !byTheStops) || !Clear(foot, kLampReach))
                            continue;
                        // Where its head hangs, out from the kerb and up: Meadowside's lanterns lower and over the
                        // pavement.
                        const bool lantern = own(along, way) == District::Meadowside;
                        const float headOut = lantern ? kLampBack - meadowLamp.light.z : -kLampOver;
                        const float headUp = lantern ? meadowLamp.light.y : kLampHead;
                        if (byTheStops && ByAStopsCamera(along + Left(d) * way * (half + headOut) + glm::vec3(0, headUp, 0)))
                            continue;
                        lamp.along = along;
                        lamp.side = way;
                        lamp.kind = own(along, way);
                        return;
                    }
        }();
        lampFeet.push_back(lamp.along + Left(d) * lamp.side * (half + kLampBack));
        Occupy(lampFeet.back(), kLampReach);
        pendingLamps.push_back(lamp);
    }
    // Northgate's main roads run between office fronts and forecourts, with no trees.
    bool avenue =
        kind == District::Linden || kind == District::Park || kind == District::Meadowside || (source.main && kind != District::Northgate);
    if (kind == District::Linden) {
        LindenAvenue(r);
    } else if (avenue) {
        // Uneven spacing: gaps of two to five points, now and then a tree missing on one side, and where a lamp
        // or a sign stands.
        int base = kind == District::Park ? 3 : 4;
        for (size_t at = 3; at + 3 < c.size(); at += static_cast<size_t>(base - 1 + std::uniform_int_distribution<int>(0, 2)(random))) {
            glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
            for (float side : {1.0f, -1.0f})
                if (!Chance(0.08f)) {
                    const glm::vec3 spot = c[at] + Left(d) * side * (half + 1.6f) + d * Uniform(-1.5f, 1.5f);
                    if (Tree(spot, Uniform(0.8f, 1.15f)))
                        streetTrees.push_back(spot);
                }
        }
    }
    if (source.seafront)
        Seafront(r, lampFeet);
    // Benches and bins now and then, where no lamp stands.
    for (size_t at = 5; at + 5 < c.size(); at += 11) {
        glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
        const glm::vec3 spot = c[at] + Left(d) * (half + 2.0f);
        if (std::ranges::none_of(lampFeet, [&](glm::vec3 f) { return glm::distance(f, spot) < 2.2f; }))
            Bench(spot, d, -Left(d));
    }
}

void CityMaker::PavementSide(size_t r, float side, District::Kind kind, std::span<const glm::vec3> runs, std::span<const float> limit,
                             std::pair<size_t, size_t> segments) {
    const float half = city.roads[r].width * 0.5f;
    const glm::vec4 paving = PavingOf(kind);
    // The walls along the back of the pavement run over this piece's points alone; the strips keep the whole
    // side's corners, so that two districts' pieces meet without a slit where the street bends.
    const std::span<const glm::vec3> piece = runs.subspan(segments.first, segments.second - segments.first + 1);
    if (kind == District::OldTown)  // flags: the setts' picture at a flagstone's size
        PavingStrip(Near("Cobbles"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, FlagsTint(), kFlagsTile, segments);
    else if (kind == District::Harbor)  // the quay's concrete slabs, paler than the apron's
        PavingStrip(Near("Quay"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, HarbourFlagsTint(), 0.0f, segments);
    else
        PavingStrip(Near("Stone"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, paving, 0.0f, segments);
    if (kind == District::Meadowside || kind == District::Park)
        Wall(Near("Stone"), piece, side * (half + kSidewalkWidth), -0.3f, kKerbHeight, paving * 0.7f, side);
    else if (kind == District::OldTown && OverTheQuay(r, side))
        // Along the fish quay the flags run on as a quay walk out to the bollards, where the quay's
        // darker setts begin (`FishQuayApron`).
        PavingStrip(Near("Cobbles"), runs, side, half + kSidewalkWidth, half + kSidewalkWidth + kApronWidth, limit, QuayWalkTint(),
                    kFlagsTile, segments);
    else  // the harbour's apron is of the quay's slabs, the old town's of setts
        PavingStrip(Near(ApronOf(kind)), runs, side, half + kSidewalkWidth, half + kSidewalkWidth + kApronWidth, limit,
                    kind == District::OldTown ? SettsTint() * 1.12f : paving * 0.92f, 0.0f, segments);
    // From the ring of distant cells the kerb's stone, the pavement and the apron are one band of paving,
    // a third of the triangles; only the kerb's face is kept, or the ground would show under its edge.
    PavingStrip(Far("Stone"), runs, side, half, half + PavingWidth(kind), limit, paving, 0.0f, segments);
}

void CityMaker::LindenAvenue(size_t r) {
    const auto& c = city.roads[r].centre;
    const float half = city.roads[r].width * 0.5f;
    float length = 0.0f;
    for (size_t i = 1; i < c.size(); ++i)
        length += glm::length(c[i] - c[i - 1]);
    const float ends = 9.0f, room = length - 2.0f * ends;
    if (room < 0.0f)
        return;
    const int beats = static_cast<int>(room / kLindenTreeStep);
    const float first = ends + (room - static_cast<float>(beats) * kLindenTreeStep) * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        const std::vector<float> clear = ClearBeside(r, side, half, kSidewalkWidth);
        float walked = 0.0f;
        size_t i = 1;
        for (int beat = 0; beat <= beats; ++beat) {
            const float d = first + static_cast<float>(beat) * kLindenTreeStep;
            while (i + 1 < c.size() && walked + glm::length(c[i] - c[i - 1]) < d)
                walked += glm::length(c[i] - c[i - 1]), ++i;
            const glm::vec3 dir = glm::normalize(c[i] - c[i - 1]);
            const float t = std::clamp((d - walked) / std::max(glm::length(c[i] - c[i - 1]), 1e-4f), 0.0f, 1.0f);
            if (std::min(clear[i - 1], clear[i]) < kSidewalkWidth - 0.1f)
                continue;  // another street or a junction cuts into the pavement here
            const glm::vec3 spot = glm::mix(c[i - 1], c[i], t) + Left(dir) * side * (half + 1.6f);
            if (Clear(spot, kTreeRoom, false))
                avenueSpots.push_back({spot, Left(dir)});
        }
    }
}

void CityMaker::PlantLindenAvenues() {
    for (AvenueSpot& spot : avenueSpots) {
        if (spot.taken || !ClearOfDoors(spot.at))
            continue;
        const OwnDraws own(*this, 23, PlaceDraws(spot.at));
        const auto tree = Tree(spot.at, Uniform(0.85f, 1.05f), TreeKind::Broadleaf);
        if (!tree)
            continue;
        streetTrees.push_back(spot.at);
        Anchor hold(*this, spot.at);
        Grate(spot.at + glm::vec3(0, kKerbHeight + 0.002f, 0), spot.out, *tree);
    }
}

bool CityMaker::ClearOfDoors(glm::vec3& at) const {
    const auto door = std::ranges::find_if(doors, [&](const CityDoor& d) { return Blocks(d, at); });
    if (door == doors.end())
        return true;
    const glm::vec3 along(-door->facing.z, 0.0f, door->facing.x);
    const float off = glm::dot(at - door->at, along), clear = door->width * 0.5f + kTrunkClear + 0.05f;
    // The nearer way first, past the next door too where two stand side by side.
    for (float way : {off < 0.0f ? -1.0f : 1.0f, off < 0.0f ? 1.0f : -1.0f}) {
        glm::vec3 moved = at + along * (way * clear - off);
        for (int next = 0; next < 3 && BeforeADoor(moved); ++next)
            moved += along * (way * door->width);
        if (glm::distance(moved, at) < 2.0f * clear + door->width && !BeforeADoor(moved) && Clear(moved, kTreeRoom, false)) {
            at = moved;
            return true;
        }
    }
    return false;
}

void CityMaker::Seafront(size_t r, std::span<const glm::vec3> lampFeet) {
    const auto& c = city.roads[r].centre;
    const float half = city.roads[r].width * 0.5f;
    const glm::vec3 mid = c[c.size() / 2], midDir = glm::normalize(c[c.size() / 2 + 1] - c[c.size() / 2 - 1]);
    float side = 1.0f;
    auto wet = [&](float sd) {
        int count = 0;
        for (float reach : {25.0f, 40.0f, 60.0f})
            count += InWater(plan, {mid.x + Left(midDir).x * sd * reach, mid.z + Left(midDir).z * sd * reach}) ? 1 : 0;
        return count;
    };
    if (wet(-1.0f) > wet(1.0f))
        side = -1.0f;
    const float wall = half + kSidewalkWidth + 0.25f;
    const auto inner = OffsetSplineInXAxis(c, side * wall), outer = OffsetSplineInXAxis(c, side * (wall + 0.45f));
    const glm::vec4 stone = Rgb(0x9a9284), coping = Rgb(0xb3ab9c);
    const glm::vec3 low(0.0f, kKerbHeight, 0.0f), high(0.0f, kKerbHeight + 0.75f, 0.0f);
    float walked = 0.0f, length = 0.0f;
    for (size_t i = 1; i < c.size(); ++i)
        length += glm::length(c[i] - c[i - 1]);
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const float step = glm::length(c[i + 1] - c[i]);
        walked += step;
        // Clear of the junctions at either end, and open every 40 m or so where a path leads down to the shore.
        if (walked < 10.0f || walked > length - 10.0f || std::fmod(walked, 40.0f) < step)
            continue;
        const glm::vec3 out = Left(glm::normalize(c[i + 1] - c[i])) * side;
        Quad(Near("Walls"), inner[i] + low, inner[i + 1] + low, inner[i + 1] + high, inner[i] + high, stone, -out);
        Quad(Near("Walls"), outer[i] + low - glm::vec3(0, 0.4f, 0), outer[i + 1] + low - glm::vec3(0, 0.4f, 0), outer[i + 1] + high,
             outer[i] + high, stone * 0.85f, out);
        Quad(Near("Stone"), inner[i] + high, inner[i + 1] + high, outer[i + 1] + high, outer[i] + high, coping, {0, 1, 0});
    }
    // Benches before the wall, and the sheds beyond it.
    std::vector<float> distance(c.size(), 0.0f);
    for (size_t i = 1; i < c.size(); ++i)
        distance[i] = distance[i - 1] + glm::length(c[i] - c[i - 1]);
    auto sample = [&](float d) {
        size_t k = 1;
        while (k + 1 < c.size() && distance[k] < d)
            ++k;
        const float t = std::clamp((d - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f), 0.0f, 1.0f);
        return std::pair{glm::mix(c[k - 1], c[k], t), glm::normalize(c[k] - c[k - 1])};
    };
    int seed = static_cast<int>(NameKey(plan.roads[r].id) % 65536u) * 31;
    for (float d = 22.0f; d < length - 15.0f; d += 34.0f) {
        auto [p, dir] = sample(d);
        const glm::vec3 out = Left(dir) * side;
        const glm::vec3 seat = p + out * (wall - 0.7f);
        if (std::ranges::none_of(lampFeet, [&](glm::vec3 f) { return glm::distance(f, seat) < 2.6f; }))
            Bench(seat, dir, -out);
        const glm::vec3 shed = p + dir * 9.0f + out * (wall + 5.5f);
        if (StreetClearance(shed) < 3.5f || NearLandmark(shed, 18.0f) || InWater(plan, {shed.x, shed.z}) ||
            InWater(plan, {shed.x + out.x * 4.0f, shed.z + out.z * 4.0f}))
            continue;
        Anchor hold(*this, shed);
        FishermansShed(shed + glm::vec3(0, kKerbHeight, 0), dir, out, ++seed);
    }
}

void CityMaker::FishermansShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed) {
    static const uint32_t tars[] = {0x2b2724, 0x5a2a22, 0x2f3b44, 0x3d4a3a};
    const glm::vec4 timber = Rgb(tars[static_cast<size_t>(seed) % 4]), trim = Rgb(0xe8e1d2);
    const float w = 4.6f, d = 3.4f, eaves = 2.4f, ridge = 3.6f;
    Block(Near("Walls"), at, along, {w, eaves, d}, timber);
    const glm::vec3 top = at + glm::vec3(0, eaves, 0);
    for (float sd : {1.0f, -1.0f}) {
        Quad(Near("Roofs"), top - along * (w * 0.5f + 0.2f) + out * sd * (d * 0.5f + 0.25f),
             top + along * (w * 0.5f + 0.2f) + out * sd * (d * 0.5f + 0.25f),
             top + along * (w * 0.5f + 0.2f) + glm::vec3(0, ridge - eaves, 0),
             top - along * (w * 0.5f + 0.2f) + glm::vec3(0, ridge - eaves, 0), Rgb(0x3a3f45), out * sd + glm::vec3(0, 1, 0));
        Triangle(Near("Walls"), top + along * sd * (w * 0.5f) - out * (d * 0.5f), top + along * sd * (w * 0.5f) + out * (d * 0.5f),
                 top + along * sd * (w * 0.5f) + glm::vec3(0, ridge - eaves, 0), timber, along * sd);
    }
    // The door and a small window on the street side, in a white frame.
    const glm::vec3 front = at - out * (d * 0.5f + 0.02f);
    Block(Near("Props"), front + along * 0.8f, along, {1.1f, 2.0f, 0.04f}, trim);
    Block(Near("Props"), front + along * 0.8f - out * 0.01f + glm::vec3(0, 0.05f, 0), along, {0.9f, 1.85f, 0.04f}, timber * 1.4f);
    Block(Near("Props"), front - along * 1.2f + glm::vec3(0, 1.0f, 0), along, {0.8f, 0.7f, 0.04f}, trim);
    Block(Near("Props"), front - along * 1.2f - out * 0.01f + glm::vec3(0, 1.08f, 0), along, {0.62f, 0.54f, 0.04f}, Rgb(0x1d2226));
    // Creels, three stacks of them at the shed's end.
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 stack = at + along * (w * 0.5f + 1.0f + 0.75f * static_cast<float>(k)) + out * (Hash01(seed, k) - 0.5f);
        const int tiers = 2 + static_cast<int>(Hash01(seed, k + 5) * 2.0f);
        for (int y = 0; y < tiers; ++y)
            Block(Near("Props"), stack + glm::vec3(0, 0.45f * static_cast<float>(y), 0), along, {0.7f, 0.42f, 0.5f},
                  Rgb(y % 2 == 0 ? 0x3f5a3c : 0x6a4a2f));
    }
    // A dinghy upturned on two trestles beyond it.
    const glm::vec3 dinghy = at - along * (w * 0.5f + 2.6f) + glm::vec3(0, 0.6f, 0);
    for (float u : {-1.0f, 1.0f})
        Block(Near("Props"), dinghy + along * u - glm::vec3(0, 0.6f, 0), out, {1.4f, 0.6f, 0.12f}, Rgb(0x6a5a48));
    Block(Near("Props"), dinghy, along, {3.6f, 0.35f, 1.3f}, Rgb(seed % 2 == 0 ? 0x2f6f9e : 0xc23b3b));
    Block(Near("Props"), dinghy + glm::vec3(0, 0.35f, 0), along, {3.2f, 0.12f, 0.8f}, Rgb(0xe8e1d2));
}

void CityMaker::PavingStrip(Mesh& mesh, std::span<const glm::vec3> centre, float side, float from, float to, std::span<const float> limit,
                            const glm::vec4& colour, float tile, std::pair<size_t, size_t> segments) {
    auto a = OffsetSplineInXAxis(centre, side * from), b = OffsetSplineInXAxis(centre, side * to);
    const glm::vec3 up(0.0f, kKerbHeight, 0.0f);
    // A point at `offset` m from the centre, on the line through the strip's two edges there.
    auto offsetAt = [&](size_t i, float offset) { return std::min(offset, limit[i]); };
    auto at = [&](size_t i, float offset) { return glm::mix(a[i], b[i], (offsetAt(i, offset) - from) / (to - from)) + up; };
    float along = 0.0f;
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        const float next = along + glm::length(centre[i + 1] - centre[i]);
        if ((limit[i] < from + 0.02f && limit[i + 1] < from + 0.02f) || i < segments.first || i >= segments.second) {
            along = next;
            continue;
        }
        const glm::vec3 a0 = at(i, from), a1 = at(i + 1, from), b0 = at(i, to), b1 = at(i + 1, to);
        const size_t first = mesh.vertices.size();
        Triangle(mesh, a0, b0, b1, colour, {0.0f, 1.0f, 0.0f});
        Triangle(mesh, a0, b1, a1, colour, {0.0f, 1.0f, 0.0f});
        if (tile > 0.0f) {
            // Each corner by where it lies: across from the centre line, and along the street.
            for (size_t k = first; k < mesh.vertices.size(); ++k) {
                Vertex& v = mesh.vertices[k];
                const bool second = glm::distance(v.position, a1) < 1e-4f || glm::distance(v.position, b1) < 1e-4f;
                const bool outer = glm::distance(v.position, b0) < 1e-4f || glm::distance(v.position, b1) < 1e-4f;
                const size_t point = second ? i + 1 : i;
                v.uv = glm::vec2(offsetAt(point, outer ? to : from), second ? next : along) / tile;
            }
        }
        along = next;
    }
}

bool CityMaker::OverTheQuay(size_t road, float side) const {
    const auto& c = city.roads[road].centre;
    const glm::vec3 mid = c[c.size() / 2], d = glm::normalize(c[c.size() / 2 + 1] - c[c.size() / 2 - 1]);
    const glm::vec3 behind = mid + Left(d) * side * (city.roads[road].width * 0.5f + kSidewalkWidth + kApronWidth + 2.0f);
    return NearQuay({behind.x, behind.z}, kQuayWalkReach);
}

std::vector<float> CityMaker::ClearBeside(size_t road, float side, float half, float most) {
    const auto& c = city.roads[road].centre;
    const auto edge = OffsetSplineInXAxis(c, side * half), far = OffsetSplineInXAxis(c, side * (half + most));
    std::vector<float> clear(c.size(), most);
    constexpr float kStep = 0.5f, kGap = 0.3f;
    for (size_t i = 0; i < c.size(); ++i) {
        for (float w = 0.0f; w <= most + 1e-3f; w += kStep) {
            const glm::vec3 p = glm::mix(edge[i], far[i], w / most);
            if (OnOtherStreet({road, road}, {p.x, p.z})) {
                clear[i] = std::max(0.0f, w - kStep - kGap);
                break;
            }
        }
    }
    return clear;
}

bool CityMaker::OnRoad(size_t road, glm::vec2 p) {
    (void)OnOtherStreet({road, road}, p);  // lays out the pieces
    auto found = streetGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
    if (found == streetGrid.end())
        return false;
    return std::ranges::any_of(found->second, [&](const StreetPiece& piece) {
        const glm::vec2 ab = piece.b - piece.a;
        const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return piece.road == road && glm::distance(p, piece.a + ab * t) < piece.half - 0.3f;
    });
}

bool CityMaker::OnOtherStreet(std::array<size_t, 2> own, glm::vec2 p, size_t home) {
    if (streetGrid.empty()) {
        for (size_t r = 0; r < city.roads.size(); ++r) {
            const auto& c = city.roads[r].centre;
            for (size_t i = 0; i + 1 < c.size(); ++i) {
                const glm::vec2 a(c[i].x, c[i].z), b(c[i + 1].x, c[i + 1].z);
                const float reach = city.roads[r].width * 0.5f;
                const glm::ivec2 lo = glm::ivec2(glm::floor((glm::min(a, b) - reach) / kStreetGrid)),
                                 hi = glm::ivec2(glm::floor((glm::max(a, b) + reach) / kStreetGrid));
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int z = lo.y; z <= hi.y; ++z)
                        streetGrid[{x, z}].push_back({a, b, reach, r});
            }
        }
    }
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        if (j != home && glm::distance(plan.junctions[j].at, p) < city.junctionEdges[j] - 0.5f)
            return true;
    auto found = streetGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
    if (found == streetGrid.end())
        return false;
    for (const StreetPiece& piece : found->second) {
        if (piece.road == own[0] || piece.road == own[1])
            continue;
        const glm::vec2 ab = piece.b - piece.a;
        const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        if (glm::distance(p, piece.a + ab * t) < piece.half)
            return true;
    }
    return false;
}

}  // namespace Bake::Town
