// How the city's maker lays the junctions: their paving, kerbs, markings, lights and signs.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::GuideLines(size_t j) {
    const auto& connector = city.network.GetConnector(static_cast<int32_t>(j));
    const bool lights = plan.junctions[j].kind == JunctionKind::Lights;
    const int count = connector.RoadCount();
    if (count > kMostGuidedArms || KindAt({plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y}) == District::OldTown)
        return;
    // Whether the roads in two neighbouring slots part at a narrow angle, as the junction was widened for: by the
    // ways they set out in from its middle, as the plan lays them, towards their first bends. Slots are in
    // counter-clockwise order.
    auto heading = [&](int slot) {
        const PlanRoad& road = plan.roads[static_cast<size_t>(connector.connectedRoadIds[static_cast<size_t>(slot)])];
        const bool start = connector.connectedRoadEnds[static_cast<size_t>(slot)] == Taviq::Kelvor::ERIRoadEnd::Start;
        const glm::vec2 towards = road.via.empty() ? plan.junctions[static_cast<size_t>(start ? road.to : road.from)].at
                                  : start          ? road.via.front()
                                                   : road.via.back();
        return std::atan2(towards.y - plan.junctions[j].at.y, towards.x - plan.junctions[j].at.x);
    };
    const bool widened = city.junctionEdges[j] > kJunctionEdge + 0.5f && plan.junctions[j].kind != JunctionKind::Roundabout;
    auto fork = [&](int a, int b) {
        if (!widened || count < 3 || PositiveModulo(b - a, count) != 1)
            return false;
        float sector = heading(b) - heading(a);
        while (sector <= 0.0f)
            sector += glm::two_pi<float>();
        return sector < kNarrowFork;
    };
    const glm::vec4 white = Rgb(0xe8e6df);
    for (int from = 0; from < count; ++from) {
        for (int to = 0; to < count; ++to) {
            if (from == to)
                continue;
            const bool priority = connector.HasPriorityRoads() && connector.priorities[static_cast<size_t>(from)] &&
                                  connector.priorities[static_cast<size_t>(to)];
            const bool straight = lights && count >= 3 && connector.GetTurnDirection(from, to) == ERITurnDirection::Straight;
            // Into the next road counter-clockwise the nose lies on the turn's right, into the one before on its left.
            const bool noseRight = fork(from, to), noseLeft = fork(to, from);
            if (!priority && !straight && !noseRight && !noseLeft)
                continue;
            for (const auto& lane : connector.Cell(from, to)) {
                if (!lane.spline || lane.spline->ControlPoints().size() < 2 || lane.fromRef.laneIndex != 0)
                    continue;
                // The kerb-side edge of each way, and the middle once, from the way of the lower slot.
                const auto& points = lane.spline->ControlPoints();
                auto dashes = [&](float offset, float half) {
                    const auto line = GuideLine(points, offset, 1.5f);
                    if (!line.empty())
                        Strip(Near("Markings"), line, -half, half, 0.012f, white, 2, 1);
                };
                if (priority || straight || noseRight)
                    dashes(-kGuideEdge, 0.075f);
                if (noseLeft)
                    dashes(kGuideEdge, 0.075f);
                if (from < to && priority)
                    dashes(kLaneWidth * 0.5f, 0.07f);
            }
        }
    }
}

std::optional<glm::vec3> CityMaker::Meet(glm::vec3 a, glm::vec3 da, glm::vec3 b, glm::vec3 db) {
    const float cross = da.x * db.z - da.z * db.x;
    if (std::abs(cross) < 0.08f)  // within some 5 degrees of parallel
        return std::nullopt;
    const glm::vec3 ab = b - a;
    const float ta = (ab.x * db.z - ab.z * db.x) / cross, tb = (ab.x * da.z - ab.z * da.x) / cross;
    if (ta <= 0.05f || tb <= 0.05f)
        return std::nullopt;
    return a + da * ta;
}

CityMaker::CornerCurve CityMaker::Corner(glm::vec3 a, glm::vec3 aAhead, glm::vec3 b, glm::vec3 bAhead, float reach) {
    const glm::vec3 mid = (a + b) * 0.5f;
    auto meet = Meet(a, aAhead, b, bAhead);
    if (!meet)
        return {a, mid, b, false};
    const float out = glm::distance(*meet, mid);
    return {a, out > reach * 2.0f ? glm::mix(mid, *meet, reach * 2.0f / out) : *meet, b, true};
}

int CityMaker::CornerSteps(const CornerCurve& curve) {
    if (curve.sweep > 0.0f)
        return std::clamp(static_cast<int>(curve.sweep / glm::radians(20.0f)), 2, 12);
    if (!curve.round)
        return 1;
    const float reach = glm::distance(curve.from, curve.via) + glm::distance(curve.via, curve.to);
    return std::clamp(static_cast<int>(reach / 2.5f), 3, 8);
}

void CityMaker::Pave(District::Kind kind, Paving paving, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour) {
    if (kind == District::Harbor && paving != Paving::QuayWalk) {
        Triangle(Near("Quay"), a, b, c, paving == Paving::Pavement ? HarbourFlagsTint() : colour, {0, 1, 0});
        Triangle(Far("Stone"), a, b, c, colour, {0, 1, 0});
        return;
    }
    if (kind != District::OldTown) {
        Triangle(Both("Stone"), a, b, c, colour, {0, 1, 0});
        return;
    }
    Mesh& near = Near("Cobbles");
    const size_t first = near.vertices.size();
    const bool flags = paving != Paving::Apron;
    Triangle(near, a, b, c, paving == Paving::Pavement ? FlagsTint() : flags ? QuayWalkTint() : SettsTint() * 1.12f, {0, 1, 0});
    // The flags lie square to the world round a corner; the apron's setts take theirs when the cells are cut.
    for (size_t k = first; flags && k < near.vertices.size(); ++k)
        near.vertices[k].uv = glm::vec2(near.vertices[k].position.x, near.vertices[k].position.z) / kFlagsTile + glm::vec2(1e-3f);
    Triangle(Far("Stone"), a, b, c, colour, {0, 1, 0});
}

std::vector<CityMaker::JunctionEnd> CityMaker::EndsAt(size_t j) const {
    std::vector<JunctionEnd> ends;
    const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
    for (size_t r = 0; r < plan.roads.size(); ++r) {
        const auto& c = city.roads[r].centre;
        for (bool atEnd : {false, true}) {
            if ((atEnd ? plan.roads[r].to : plan.roads[r].from) != static_cast<int>(j))
                continue;
            JunctionEnd e;
            e.point = atEnd ? c.back() : c.front();
            e.inward = glm::normalize(atEnd ? c[c.size() - 2] - c.back() : c[1] - c.front());
            e.side = Left(e.inward);
            e.half = city.roads[r].width * 0.5f;
            e.angle = std::atan2(e.point.z - centre.z, e.point.x - centre.x);
            e.paving = PavingWidth(KindAt(c[c.size() / 2]));
            e.road = r;
            e.arriving = atEnd ? plan.roads[r].right > 0 : plan.roads[r].left > 0;
            e.atEnd = atEnd;
            ends.push_back(e);
        }
    }
    std::ranges::sort(ends, {}, &JunctionEnd::angle);
    return ends;
}

float CityMaker::SweepRound(glm::vec3 centre, glm::vec3 from, glm::vec3 to) {
    float angle = std::atan2(to.z - centre.z, to.x - centre.x) - std::atan2(from.z - centre.z, from.x - centre.x);
    while (angle <= 0.0f)
        angle += glm::two_pi<float>();
    return angle;
}

float CityMaker::CornerSector(const JunctionEnd& e, const JunctionEnd& n) {
    float sector = std::atan2(n.inward.z, n.inward.x) - std::atan2(e.inward.z, e.inward.x);
    while (sector <= 0.0f)
        sector += glm::two_pi<float>();
    return sector;
}

CityMaker::CornerCurve CityMaker::CornerKerb(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre, bool round) {
    const glm::vec3 a = e.point + e.side * e.half, b = n.point - n.side * n.half;
    const float sector = CornerSector(e, n);
    if (sector > kWideCorner || (round && SweepRound(centre, a, b) < glm::pi<float>()))
        return CornerCurve{a, centre, b, false, SweepRound(centre, a, b)};
    return Corner(a, -e.inward, b, -n.inward, sector < kNarrowFork ? kNoseReach : kCornerReach);
}

void CityMaker::Junction(size_t j) {
    using End = JunctionEnd;
    const std::vector<End> ends = EndsAt(j);
    glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
    District::Kind kind = KindAt(centre);
    const bool oldTown = kind == District::OldTown;
    const glm::vec4 paving = PavingOf(kind), apron = paving * 0.92f, kerbFace = Rgb(0xc9c5bb) * 0.8f;
    const glm::vec3 up(0.0f, kKerbHeight, 0.0f);
    // The asphalt's rim runs round the road ends and their corners, in order; it is seen whole from the middle.
    std::vector<glm::vec3> rim;
    // A corner with no room for its lamp hands it on to the next corner round.
    bool lampOwed = false;
    // The posts of its signals and lamps stand once the corners they stand on are paved.
    std::vector<std::function<void()>> posts;
    for (size_t i = 0; i < ends.size(); ++i) {
        const End& e = ends[i];
        const End& n = ends[(i + 1) % ends.size()];
        // The corner runs round from this end's edge on its counter-clockwise side to the next end's edge on its
        // clockwise side. Which edge is nearer the other end tells nothing across the straight side of a T, where
        // both are as near: the pavement would cross the mouth of the third road.
        const glm::vec3 a = e.point + e.side * e.half, aOut = e.side;
        const glm::vec3 b = n.point - n.side * n.half, bOut = -n.side;
        if (plan.junctions[j].kind == JunctionKind::Lights) {
            // The pole for the drivers arriving on this road stands at their right-hand corner, by their stop
            // line, its lamps looking down the road at them.
            Occupy(a + aOut * 0.7f + e.inward * 0.8f, kSignalReach);
            posts.emplace_back(
                [this, j, at = a + aOut * 0.7f + e.inward * 0.8f, facing = e.inward] { TrafficLight(static_cast<int>(j), at, facing); });
        }
        rim.push_back(a);
        if (OnRoad(n.road, {a.x, a.z}) || OnRoad(e.road, {b.x, b.z})) {
            // Two broad streets in a narrow fork overlap before they reach the junction: the asphalt runs on
            // between them, with no corner to round.
            lampOwed = lampOwed || (ends.size() >= 3 && i % 2 == 0);
            continue;
        }
        // How far round the junction this corner reaches, counter-clockwise from one road to the next.
        const float sector = CornerSector(e, n);
        const bool roundabout = plan.junctions[j].kind == JunctionKind::Roundabout;
        // Round a roundabout the kerb keeps to its ring, but where two roads' ends overlap it runs between them.
        const bool wide = sector > kWideCorner || (roundabout && SweepRound(centre, a, b) < glm::pi<float>());
        const float reach = sector < kNarrowFork ? kNoseReach : kCornerReach;
        const CornerCurve kerb = CornerKerb(e, n, centre, roundabout);
        const int steps = CornerSteps(kerb);
        if (ends.size() >= 3 && (i % 2 == 0 || lampOwed)) {
            // A lamp of its own on every other corner, its arm out over the middle: the streets' lamps stand
            // halfway along them, and a broad junction between them would lie dark.
            lampOwed = true;
            const glm::vec3 kerbMiddle = kerb.At(0.5f);
            glm::vec3 towards = centre - kerbMiddle;
            towards.y = 0.0f;
            if (glm::length(towards) > 1.0f) {
                towards = glm::normalize(towards);
                // At the back of the corner's pavement, as the streets' own lamps stand, out of the way of the
                // chase camera as the bus swings round the corner.
                // In the narrow nose between two streets that part at a small angle every spot is by a kerb:
                // no lamp there.
                const glm::vec3 foot = kerbMiddle - towards * kLampBack;
                if (!OnOtherStreet({SIZE_MAX, SIZE_MAX}, {foot.x, foot.z}, j) && FromKerb(foot) > kLampBack - 0.4f &&
                    Clear(foot, kLampReach)) {
                    Occupy(foot, kLampReach);
                    posts.emplace_back([this, foot, towards] { Lamp(foot, towards, roadLamp); });
                    lampOwed = false;
                }
            }
        }
        // The pavement's far edge: the same curve behind the kerb, as far back as the narrower street's paving.
        // Round a tight corner the two streets' far edges meet at a point instead; and nowhere does the paving
        // run out over a street, in a narrow fork not even over the two it lies between.
        const float width = std::min(e.paving, n.paving);
        // Pulled back towards the kerb off any street it would lie on.
        auto clear = [&](glm::vec3 from, glm::vec3 o) {
            for (int tries = 0; tries < 6 && OnOtherStreet({SIZE_MAX, SIZE_MAX}, {o.x, o.z}, j); ++tries)
                o = glm::mix(from, o, 0.5f);
            return o;
        };
        const glm::vec3 ao = a + aOut * width, bo = b + bOut * width;
        const CornerCurve outer =
            // Between two roads close round a roundabout the pavements' far edges cross: they meet as at a corner.
            wide && SweepRound(centre, ao, bo) < glm::pi<float>() ? CornerCurve{ao, centre, bo, false, SweepRound(centre, ao, bo)}
                                                                  : Corner(ao, -e.inward, bo, -n.inward, reach);
        std::optional<glm::vec3> point;
        if (kerb.round && !outer.round) {
            auto meet = Meet(ao, e.inward, bo, n.inward);
            if (meet && glm::distance(*meet, kerb.via) < 2.0f * width + 1.0f && !OnOtherStreet({SIZE_MAX, SIZE_MAX}, {meet->x, meet->z}, j))
                point = meet;
        }
        auto outerAt = [&](float t) {
            return clear(kerb.At(t), point ? *point : outer.round || outer.sweep > 0.0f || !kerb.round ? outer.At(t) : glm::mix(ao, bo, t));
        };
        // By the fish quay the corner's apron is of the quay walk's flags, as its streets' is.
        const glm::vec3 behind = outerAt(0.5f) + glm::normalize(outerAt(0.5f) - kerb.At(0.5f) + glm::vec3(1e-4f, 0.0f, 0.0f)) * 2.0f;
        const Paving behindKerb = oldTown && NearQuay({behind.x, behind.z}, kQuayWalkReach) ? Paving::QuayWalk : Paving::Apron;
        if (point) {
            Pave(kind, behindKerb, a + up, *point + up, clear(a, ao) + up, apron);
            Pave(kind, behindKerb, b + up, clear(b, bo) + up, *point + up, apron);
        }
        for (int k = 1; k <= steps; ++k) {
            const float t0 = static_cast<float>(k - 1) / static_cast<float>(steps), t1 = static_cast<float>(k) / static_cast<float>(steps);
            const glm::vec3 k0 = kerb.At(t0), k1 = kerb.At(t1), o0 = outerAt(t0), o1 = outerAt(t1);
            // Two triangles, each turned up on its own: where the far edge was pulled in towards the kerb the
            // piece may fold over itself, and a quad would show its back, a hole, on one half.
            // Where the streets' paving runs on past the pavement to the house fronts, the corner keeps the
            // pavement's stone by the kerb and the apron's darker shade behind it, as the streets do.
            const float share = width > kSidewalkWidth + 0.1f ? kSidewalkWidth / width : 1.0f;
            const glm::vec3 m0 = glm::mix(k0, o0, share), m1 = glm::mix(k1, o1, share);
            Pave(kind, Paving::Pavement, k0 + up, k1 + up, m0 + up, paving);
            Pave(kind, Paving::Pavement, k1 + up, m1 + up, m0 + up, paving);
            if (share < 1.0f) {
                Pave(kind, behindKerb, m0 + up, m1 + up, o0 + up, apron);
                Pave(kind, behindKerb, m1 + up, o1 + up, o0 + up, apron);
            }
            // The kerb's face looks into the junction: away from the pavement behind it.
            const glm::vec3 along = k1 - k0;
            glm::vec3 facing = glm::vec3(along.z, 0.0f, -along.x);
            if (glm::dot(facing, (o0 + o1) * 0.5f - (k0 + k1) * 0.5f) > 0.0f)
                facing = -facing;
            Quad(Both("Stone"), k0, k1, k1 + up, k0 + up, kerbFace, facing);
            // On the old town's setts the streets' gutters run on round the corner, or the carriageway would open
            // into one paved square with the pavements; elsewhere the asphalt's rim shows it.
            if (oldTown && glm::length(along) > 1e-3f) {
                const glm::vec3 in = glm::normalize(facing), lift(0.0f, 0.012f, 0.0f);
                SettsQuad(k0 + lift, k1 + lift, k1 + in * kGutterWidth + lift, k0 + in * kGutterWidth + lift, GutterTint());
            }
            rim.push_back(k1);
        }
    }
    for (const auto& post : posts)
        post();
    // Across a junction with lights, a second signal faces each approach from beyond it, at the right-hand kerb
    // of the road straight ahead: the one that the drivers waiting at the line, and the chase camera over the
    // bus's roof, see best. Where no road runs straight on, it stands on the far side (`FarSideSignals`).
    for (const End& e : ends) {
        const auto ahead = std::ranges::max_element(ends, {}, [&](const End& x) { return glm::dot(x.inward, -e.inward); });
        if (plan.junctions[j].kind != JunctionKind::Lights || !e.arriving || &*ahead == &e ||
            glm::dot(ahead->inward, -e.inward) < std::cos(glm::radians(35.0f)))
            continue;
        TrafficLight(static_cast<int>(j), ahead->point - ahead->side * (ahead->half + 0.7f) + ahead->inward * 0.8f, e.inward);
    }
    // The middle, where every wheel that turns runs over it, is worn darker than the edges by the kerbs.
    Carriageway(kind, [&](Mesh& mesh, const glm::vec4& colour) {
        const glm::vec4 worn(glm::vec3(colour) * 0.78f, colour.a);
        for (size_t i = 0; i < rim.size(); ++i)
            Triangle(mesh, centre, rim[i], rim[(i + 1) % rim.size()], worn, colour, colour, {0, 1, 0});
    });
    rims[j].clear();
    for (const glm::vec3& k : rim)
        rims[j].emplace_back(k.x, k.z);
    if (plan.junctions[j].kind == JunctionKind::Lights)
        FarSideSignals(j, ends);
    if (plan.junctions[j].kind != JunctionKind::Roundabout && ends.size() >= 3)
        Ironwork(j, centre, ends.front().inward, rim);
    if (plan.junctions[j].kind == JunctionKind::Roundabout) {
        // The island's turf on top; its kerb of a side stays plain, where the grass's picture would stand on end.
        Mesh island = Cylinder(city.islands[j], 0.3f, 24, true);
        island.Colour(Rgb(0x5f8a45));
        Mesh turf = island, bank = island;
        turf.indices.clear();
        bank.indices.clear();
        for (size_t i = 0; i + 2 < island.indices.size(); i += 3) {
            Mesh& into = island.vertices[island.indices[i]].normal.y > 0.5f ? turf : bank;
            into.indices.insert(into.indices.end(), {island.indices[i], island.indices[i + 1], island.indices[i + 2]});
        }
        Both("Lawn").Append(turf, glm::translate(glm::mat4(1.0f), centre));
        Both("Stone").Append(bank, glm::translate(glm::mat4(1.0f), centre));
        IslandDressing(j, centre);
        RingMarkings(j, centre);
    }
}

float CityMaker::NearestWayRound(size_t j, glm::vec3 centre) const {
    float nearest = std::numeric_limits<float>::max();
    for (const auto& cell : city.network.GetConnector(static_cast<int32_t>(j)).roadConnectionMatrix)
        for (const auto& lane : cell)
            if (lane.spline)
                for (const glm::vec3& p : lane.spline->ControlPoints())
                    nearest = std::min(nearest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)));
    return nearest;
}

void CityMaker::RingMarkings(size_t j, glm::vec3 centre) {
    const auto& connector = city.network.GetConnector(static_cast<int32_t>(j));
    const float edge = city.junctionEdges[j], inside = NearestWayRound(j, centre) - kApronClear;
    // Each road's mouth, as the angle round the middle of its end and half the angle that it spans, with a
    // little room either side where its kerbs turn into the ring's.
    std::vector<std::pair<float, float>> mouths;
    for (size_t slot = 0; slot < connector.connectionPoints.size(); ++slot) {
        const glm::vec3 at = connector.connectionPoints[slot] - centre;
        const float half = city.roads[static_cast<size_t>(connector.connectedRoadIds[slot])].width * 0.5f + 2.0f;
        mouths.emplace_back(std::atan2(at.z, at.x), std::asin(std::min(half / edge, 1.0f)));
    }
    auto open = [&](float angle) {
        return std::ranges::any_of(
            mouths, [&](const auto& mouth) { return std::abs(std::remainder(angle - mouth.first, glm::two_pi<float>())) < mouth.second; });
    };
    Mesh& paint = Near("Markings");
    const glm::vec4 white = Rgb(0xe8e6df);
    const glm::vec3 lift(0.0f, 0.012f, 0.0f);
    // A piece of a line round the middle from `a0` to `a1` rad, from `r0` to `r1` m out.
    auto arc = [&](float a0, float a1, float r0, float r1) {
        const glm::vec3 u0(std::cos(a0), 0.0f, std::sin(a0)), u1(std::cos(a1), 0.0f, std::sin(a1));
        Quad(paint, centre + u0 * r0 + lift, centre + u1 * r0 + lift, centre + u1 * r1 + lift, centre + u0 * r1 + lift, white, {0, 1, 0});
    };
    // The edge line follows the kerb, which keeps to the ring only roughly: m from the middle to the rim that way.
    // The old town's corners lay their gutters round their kerbs instead.
    auto kerb = [&](float angle) {
        const glm::vec2 way(std::cos(angle), std::sin(angle)), from(centre.x, centre.z);
        float nearest = std::numeric_limits<float>::max();
        const auto& rim = rims[j];
        for (size_t i = 0; i < rim.size(); ++i) {
            const glm::vec2 a = rim[i] - from, ab = rim[(i + 1) % rim.size()] - rim[i];
            const float across = way.x * ab.y - way.y * ab.x;
            if (std::abs(across) < 1e-6f)
                continue;
            const float t = (a.x * ab.y - a.y * ab.x) / across, u = (a.x * way.y - a.y * way.x) / across;
            if (t > 1.0f && u >= 0.0f && u <= 1.0f)
                nearest = std::min(nearest, t);
        }
        return nearest == std::numeric_limits<float>::max() ? edge : nearest;
    };
    constexpr float kPiece = 1.0f;  // m of the edge line's arc a quad
    const int pieces = static_cast<int>(std::ceil(glm::two_pi<float>() * edge / kPiece));
    const float step = glm::two_pi<float>() / static_cast<float>(pieces);
    const bool oldTown = KindAt(centre) == District::OldTown;
    for (int k = 0; k < pieces && !oldTown; ++k) {
        const float a0 = step * static_cast<float>(k), a1 = a0 + step;
        if (open(a0 + step * 0.5f))
            continue;
        const float r0 = kerb(a0), r1 = kerb(a1);
        const glm::vec3 u0(std::cos(a0), 0.0f, std::sin(a0)), u1(std::cos(a1), 0.0f, std::sin(a1));
        Quad(paint, centre + u0 * (r0 - kEdgeLineIn) + lift, centre + u1 * (r1 - kEdgeLineIn) + lift,
             centre + u1 * (r1 - kEdgeLineOut) + lift, centre + u0 * (r0 - kEdgeLineOut) + lift, white, {0, 1, 0});
    }
    // Two lanes and room at the island's apron and the kerb: dashes of 3 m with gaps of 2 m, which the cars
    // coming in and going out cross.
    if (edge - inside < 2.0f * kLaneWidth + 1.0f)
        return;
    const float middle = (edge + inside) * 0.5f;
    const int dashes = static_cast<int>(std::round(glm::two_pi<float>() * middle / 5.0f));
    const float beat = glm::two_pi<float>() / static_cast<float>(dashes);
    for (int k = 0; k < dashes; ++k) {
        const float a0 = beat * static_cast<float>(k);
        arc(a0, a0 + beat * 0.3f, middle - 0.07f, middle + 0.07f);
        arc(a0 + beat * 0.3f, a0 + beat * 0.6f, middle - 0.07f, middle + 0.07f);
    }
}

void CityMaker::IslandDressing(size_t j, glm::vec3 centre) {
    const float island = city.islands[j];
    const float apron = NearestWayRound(j, centre) - kApronClear;
    if (apron > island + 0.3f) {
        constexpr int kSegments = 32;
        const glm::vec3 lift(0.0f, 0.012f, 0.0f);
        for (int k = 0; k < kSegments; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSegments,
                        a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSegments;
            const glm::vec3 w0(std::cos(a0), 0.0f, std::sin(a0)), w1(std::cos(a1), 0.0f, std::sin(a1));
            Quad(Near("Cobbles"), centre + w0 * island + lift, centre + w1 * island + lift, centre + w1 * apron + lift,
                 centre + w0 * apron + lift, SettsTint(), {0, 1, 0});
        }
    }
    Tree(centre, 1.3f);
    const int seed = static_cast<int>(NameKey(plan.junctions[j].id) % 65536u) * 53;
    const int shrubs = std::max(4, static_cast<int>(island * 1.6f));
    for (int k = 0; k < shrubs; ++k) {
        const float a = glm::two_pi<float>() * (static_cast<float>(k) + 0.3f * Hash01(seed, k)) / static_cast<float>(shrubs);
        const float size = 0.8f + 0.4f * Hash01(seed + 1, k);
        const glm::vec2 at = glm::vec2(centre.x, centre.z) + glm::vec2(std::cos(a), std::sin(a)) * (island - 0.4f - size * 0.5f);
        PlantShrub(at, size, seed + k, true);
    }
}

void CityMaker::Ironwork(size_t j, glm::vec3 centre, glm::vec3 towards, std::span<const glm::vec3> rim) {
    const glm::vec4 iron = Rgb(0x3a3c40), rimColour = Rgb(0x6b6d70), slot = Rgb(0x1c1d20);
    const glm::vec3 lift(0.0f, 0.008f, 0.0f), across = Left(towards);
    const glm::vec3 cover = centre + towards * 2.2f + across * (j % 2 == 0 ? 1.3f : -1.3f);
    constexpr int kSides = 8;
    for (int k = 0; k < kSides; ++k) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSides,
                    a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSides;
        const glm::vec3 p0(std::cos(a0), 0.0f, std::sin(a0)), p1(std::cos(a1), 0.0f, std::sin(a1));
        Triangle(Near("Markings"), cover + lift, cover + p0 * 0.33f + lift, cover + p1 * 0.33f + lift, iron, rimColour, rimColour,
                 {0, 1, 0});
    }
    // A grate in the gutter of each corner, where its kerb comes nearest the middle.
    for (size_t i = 0; i + 2 < rim.size(); ++i) {
        const glm::vec3 a = rim[i], b = rim[i + 1], c = rim[i + 2];
        if (glm::distance(b, centre) >= glm::distance(a, centre) || glm::distance(b, centre) >= glm::distance(c, centre))
            continue;  // the grate sits where the corner's kerb comes nearest the middle
        // A frame of worn iron round dark slots across the gutter: a plain dark patch reads as a hole in the road.
        const glm::vec3 along = glm::normalize(c - a), in = glm::normalize(centre - b) * 0.45f;
        Quad(Near("Markings"), b + along * 0.45f + lift, b - along * 0.45f + lift, b - along * 0.45f + in + lift,
             b + along * 0.45f + in + lift, rimColour, {0, 1, 0});
        constexpr int kSlots = 5;
        const glm::vec3 slotLift = lift + glm::vec3(0.0f, 0.003f, 0.0f);
        for (int k = 0; k < kSlots; ++k) {
            const float u0 = -0.37f + 0.74f * static_cast<float>(k) / kSlots, u1 = u0 + 0.74f / kSlots - 0.05f;
            Quad(Near("Markings"), b + along * u1 + in * 0.12f + slotLift, b + along * u0 + in * 0.12f + slotLift,
                 b + along * u0 + in * 0.88f + slotLift, b + along * u1 + in * 0.88f + slotLift, slot, {0, 1, 0});
        }
    }
}

void CityMaker::FarSideSignals(size_t j, const std::vector<JunctionEnd>& ends) {
    const std::vector<glm::vec2>& rim = rims[j];
    for (const JunctionEnd& e : ends) {
        const bool straightOn = std::ranges::any_of(
            ends, [&](const JunctionEnd& x) { return &x != &e && glm::dot(x.inward, -e.inward) >= std::cos(glm::radians(35.0f)); });
        if (!e.arriving || straightOn)
            continue;
        // The farthest crossing of the junction's rim by the line across it from the arriving lanes' middle.
        const glm::vec2 from = glm::vec2(e.point.x, e.point.z) + glm::vec2(e.side.x, e.side.z) * (e.half * 0.5f),
                        across(-e.inward.x, -e.inward.z);  // `inward` runs from the junction down its road
        float farthest = -1.0f;
        for (size_t k = 0; k < rim.size(); ++k) {
            const glm::vec2 a = rim[k], b = rim[(k + 1) % rim.size()], ab = b - a;
            const float denominator = across.x * ab.y - across.y * ab.x;
            if (std::abs(denominator) < 1e-6f)
                continue;
            const glm::vec2 d = a - from;
            const float t = (d.x * ab.y - d.y * ab.x) / denominator, u = (d.x * across.y - d.y * across.x) / denominator;
            if (u >= 0.0f && u <= 1.0f && t > farthest)
                farthest = t;
        }
        if (farthest <= 0.0f)
            continue;
        const glm::vec2 at = from + across * (farthest + kFarSignalBack);
        TrafficLight(static_cast<int>(j), glm::vec3(at.x, 0.0f, at.y), e.inward);
    }
}

void CityMaker::TrafficLight(int junction, glm::vec3 at, glm::vec3 facing) {
    Anchor hold(*this, at);
    at.y = GroundAt(at);
    Occupy(at, kSignalReach);
    fixtures.push_back({CityFixture::Kind::Post, at, kSignalPost});
    for (const auto& [material, mesh] : trafficSignal)
        Near(material).Append(mesh, Placed(at, facing));
    trafficLights.push_back({junction, at, facing});
}

std::pair<glm::vec3, glm::vec3> CityMaker::BeforeEnd(std::span<const glm::vec3> line, float back) {
    glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    for (size_t i = line.size() - 1; i > 0; --i) {
        glm::vec3 d = line[i] - line[i - 1];
        d.y = 0.0f;
        const float piece = glm::length(d);
        if (piece < 1e-4f)
            continue;
        ahead = d / piece;
        if (piece >= back || i == 1)
            return {line[i] - ahead * std::min(back, piece), ahead};
        back -= piece;
    }
    return {line.back(), ahead};
}

void CityMaker::WaitLine(Mesh& paint, const Taviq::Kelvor::ERIRoadLaneReference& lane, std::span<const glm::vec3> line, float back,
                         bool lights, const glm::vec4& white) {
    const glm::vec3 up(0.0f, 0.012f, 0.0f);
    auto [at, ahead] = BeforeEnd(line, back + kLineGap);
    waitLines.push_back({lane, at, lights});
    const glm::vec3 across = Left(ahead);
    const float half = kLaneWidth * 0.5f - 0.15f;
    if (lights) {
        Quad(paint, at - across * half + up, at + across * half + up, at + across * half - ahead * 0.45f + up,
             at - across * half - ahead * 0.45f + up, white, {0, 1, 0});
        auto [tail, way] = BeforeEnd(line, back + 7.5f);
        Arrow(paint, tail, way);
        return;
    }
    // A row of teeth from kerb to middle, their tips towards the driver: broad and long enough to be read from a
    // bus's height some way off, where three small ones in the lane's middle were lost in the asphalt's grain.
    constexpr float kTooth = 0.55f, kPitch = 0.8f, kLong = 0.85f;
    const int teeth = static_cast<int>((2.0f * half + kPitch - kTooth) / kPitch);
    for (int k = 0; k < teeth; ++k) {
        const float s = -(static_cast<float>(teeth) * kPitch - (kPitch - kTooth)) * 0.5f + static_cast<float>(k) * kPitch;
        const glm::vec3 a = at + across * s, b = at + across * (s + kTooth);
        Triangle(paint, a + up, b + up, (a + b) * 0.5f - ahead * kLong + up, white, {0, 1, 0});
    }
}

void CityMaker::GiveWayTriangle(Mesh& paint, std::span<const glm::vec3> line, float back, const glm::vec4& white) {
    constexpr float kLength = 4.5f, kBase = 1.5f, kStroke = 0.18f;
    const glm::vec3 up(0.0f, 0.012f, 0.0f);
    auto [base, ahead] = BeforeEnd(line, back);
    const glm::vec3 across = Left(ahead);
    const glm::vec3 corner[3] = {base - across * (kBase * 0.5f), base - ahead * kLength, base + across * (kBase * 0.5f)};
    // The outline as three strokes of even width: each edge moved in by the stroke, the inner corners where the
    // moved edges meet.
    const glm::vec3 middle = (corner[0] + corner[1] + corner[2]) / 3.0f;
    auto inward = [&](int k) {
        const glm::vec3 along = glm::normalize(corner[(k + 1) % 3] - corner[k]);
        const glm::vec3 n = Left(along);
        return glm::dot(n, middle - corner[k]) > 0.0f ? n : -n;
    };
    glm::vec3 inner[3];
    for (int k = 0; k < 3; ++k) {
        // Corner k lies between edge k - 1 and edge k: go in along both normals until both edges are a stroke off.
        const glm::vec3 n0 = inward((k + 2) % 3), n1 = inward(k);
        const glm::vec3 bisector = glm::normalize(n0 + n1);
        inner[k] = corner[k] + bisector * (kStroke / glm::dot(bisector, n1));
    }
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        Quad(paint, corner[k] + up, corner[next] + up, inner[next] + up, inner[k] + up, white, {0, 1, 0});
    }
}

void CityMaker::Arrow(Mesh& paint, glm::vec3 tail, glm::vec3 forward) {
    glm::vec3 side = Left(forward) * 0.15f;
    glm::vec3 up(0.0f, 0.012f, 0.0f);
    Quad(paint, tail - side + up, tail + side + up, tail + side + forward * 3.0f + up, tail - side + forward * 3.0f + up, Rgb(0xe8e6df),
         {0, 1, 0});
    glm::vec3 head = tail + forward * 3.0f;
    Triangle(paint, head - side * 3.0f + up, head + side * 3.0f + up, head + forward * 1.6f + up, Rgb(0xe8e6df), {0, 1, 0});
}

void CityMaker::SignFace(glm::vec3 centre, glm::vec3 facing, std::span<const glm::vec2> rim, std::span<const glm::vec2> uv,
                         glm::vec2 middle, const std::function<glm::vec2(glm::vec2)>& picture, bool backed) {
    const glm::vec3 right = glm::normalize(glm::cross(facing, glm::vec3(0, 1, 0))), up(0, 1, 0);
    Mesh& face = Near("Facade");
    for (size_t k = 0; k < rim.size(); ++k) {
        const size_t next = (k + 1) % rim.size();
        const glm::vec3 p0 = centre + right * rim[k].x + up * rim[k].y, p1 = centre + right * rim[next].x + up * rim[next].y;
        const bool turned = glm::dot(glm::cross(p0 - centre, p1 - centre), facing) < 0.0f;
        auto base = static_cast<uint32_t>(face.vertices.size());
        face.vertices.push_back({centre, facing, glm::vec4(1.0f), picture(middle)});
        face.vertices.push_back({p0, facing, glm::vec4(1.0f), picture(uv[k])});
        face.vertices.push_back({p1, facing, glm::vec4(1.0f), picture(uv[next])});
        face.AddTriangle(base, turned ? base + 2 : base + 1, turned ? base + 1 : base + 2);
        if (backed)
            Triangle(Near("Metal"), centre - facing * 0.02f, p0 - facing * 0.02f, p1 - facing * 0.02f, Rgb(0x8a8f96), -facing);
    }
}

void CityMaker::RoundSign(glm::vec3 at, glm::vec3 facing, float height, const std::function<glm::vec2(glm::vec2)>& picture, float radius) {
    constexpr int kSides = 12;
    std::array<glm::vec2, kSides> rim{}, uv{};
    for (size_t k = 0; k < kSides; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
        rim[k] = glm::vec2(std::cos(a), std::sin(a)) * radius;
        uv[k] = {0.5f + 0.47f * std::cos(a), 0.5f - 0.47f * std::sin(a)};
    }
    SignFace(at + glm::vec3(0, height, 0) + facing * 0.05f, facing, rim, uv, {0.5f, 0.5f}, picture, true);
}

void CityMaker::SpeedSign(glm::vec3 at, glm::vec3 facing, int kph, const std::string& street, glm::vec3 away) {
    Anchor hold(*this, at);
    at.y = GroundAt(at);
    fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
    Block(Near("Metal"), at, facing, {0.07f, 2.3f, 0.07f}, Rgb(0x8a8f96));
    RoundSign(at, facing, 2.3f, [&](glm::vec2 uv) { return facades.LimitSign(kph, uv); });
    if (street.empty())
        return;
    constexpr float kWidth = 1.12f, kHeight = kWidth / FacadeAtlas::kNamePlateAspect;
    const glm::vec3 middle = at + away * (kWidth * 0.5f + 0.04f) + glm::vec3(0.0f, 1.82f, 0.0f);
    Block(Near("Metal"), middle - glm::vec3(0.0f, kHeight * 0.5f + 0.01f, 0.0f), away, {kWidth + 0.02f, kHeight + 0.02f, 0.02f},
          Rgb(0x8a8f96), true);
    const std::array<glm::vec2, 4> rim = {glm::vec2(-kWidth, -kHeight) * 0.5f, glm::vec2(kWidth, -kHeight) * 0.5f,
                                          glm::vec2(kWidth, kHeight) * 0.5f, glm::vec2(-kWidth, kHeight) * 0.5f};
    const std::array<glm::vec2, 4> uv = {glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 0.0f)};
    for (float side : {1.0f, -1.0f})
        SignFace(
            middle + facing * (side * 0.012f), facing * side, rim, uv, {0.5f, 0.5f},
            [&](glm::vec2 point) { return facades.StreetName(street, point); }, false);
}

void CityMaker::GiveWaySign(glm::vec3 at, glm::vec3 facing) {
    Anchor hold(*this, at);
    at.y = GroundAt(at);
    fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
    Block(Near("Metal"), at, facing, {0.07f, 2.2f, 0.07f}, Rgb(0x8a8f96));
    constexpr float kSide = 0.8f, kTall = kSide * 0.866f;
    // Corners as the picture has them, round the triangle's middle, a third of its height from the top.
    const std::array<glm::vec2, 3> rim = {glm::vec2(-kSide * 0.5f, kTall / 3.0f), glm::vec2(0.0f, -kTall * 2.0f / 3.0f),
                                          glm::vec2(kSide * 0.5f, kTall / 3.0f)};
    const std::array<glm::vec2, 3> uv = {glm::vec2(0.04f, 0.08f), glm::vec2(0.5f, 0.92f), glm::vec2(0.96f, 0.08f)};
    SignFace(
        at + glm::vec3(0.0f, 2.2f + kTall / 3.0f - 0.05f, 0.0f) + facing * 0.05f, facing, rim, uv, {0.5f, 0.36f},
        [&](glm::vec2 point) { return facades.TrafficSign(FacadeAtlas::RoadSign::GiveWay, point); }, true);
}

void CityMaker::OneWaySign(glm::vec3 at, glm::vec3 facing, FacadeAtlas::RoadSign sign) {
    Anchor hold(*this, at);
    at.y = GroundAt(at);
    fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
    Block(Near("Metal"), at, facing, {0.07f, 2.2f, 0.07f}, Rgb(0x8a8f96));
    RoundSign(
        at, facing, 2.2f, [&](glm::vec2 uv) { return facades.TrafficSign(sign, uv); }, 0.3f);
}

void CityMaker::EndSigns(size_t r, bool atEnd, bool givesWay, float line) {
    const PlanRoad& source = plan.roads[r];
    const float half = city.roads[r].width * 0.5f;
    const LineWalk walk(city.roads[r].centre);
    // The point `in` m from this end along the street, on its kerb `across` m to the left looking in from the
    // junction, and the way into the street there; tried `in`, then a little further in or out.
    auto spot = [&](float in, float across, Reach reach, std::initializer_list<float> shifts) {
        std::pair<glm::vec3, glm::vec3> best;
        bool first = true;
        for (float shift : shifts) {
            const float s = std::clamp(in + shift, 0.0f, walk.Length());
            glm::vec3 p, d;
            walk.At(atEnd ? walk.Length() - s : s, p, d);
            d = atEnd ? -d : d;
            const glm::vec3 foot = p + Left(d) * across;
            if (first)
                best = {foot, d};
            first = false;
            if (Clear(foot, reach)) {
                best = {foot, d};
                break;
            }
        }
        Occupy(best.first, reach);
        return best;
    };
    // Short streets keep their signs clear of those of the junction at their other end.
    const float in = std::min(kSignIn, walk.Length() * 0.3f);
    const bool leaving = atEnd ? source.left > 0 : source.right > 0;
    if (leaving) {
        const auto [foot, d] = spot(in, -(half + 0.6f), kSignReach, {0.0f, 1.5f, -1.5f, 3.0f, -3.0f});
        pendingSigns.emplace_back(
            [this, foot = foot, d = d, &source] { SpeedSign(foot, -d, source.speedLimitKPH, source.name, -Left(d)); });
    }
    if (givesWay) {
        const auto [foot, d] = spot(line + 0.8f, half + 0.5f, kSignReach, {0.0f, 0.8f, 1.6f, 2.4f});
        pendingSigns.emplace_back([this, foot = foot, d = d] { GiveWaySign(foot, d); });
    }
    if ((source.left == 0) != (source.right == 0)) {
        const auto [foot, d] = spot(in, half + 0.6f, kSignReach, {0.0f, 1.5f, -1.5f, 3.0f, -3.0f});
        const auto sign = leaving ? FacadeAtlas::RoadSign::AheadOnly : FacadeAtlas::RoadSign::NoEntry;
        pendingSigns.emplace_back([this, foot = foot, d = d, sign] { OneWaySign(foot, -d, sign); });
    }
}

}  // namespace Bake::Town
