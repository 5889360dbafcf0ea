// How the city's maker lays the houses: plots, styles, far shapes, fronts and their dressing.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::KeepOffTheStreets(const Footprint& plot, size_t index, const std::string& what) const {
    if (const auto road = StreetUnder(plot, city.roads.size())) {
        const PlanRoad& street = plan.roads[*road];
        throw BakeError(plan.file, fmt::format("landmarks[{}].x", index),
                        fmt::format("{} stands on the street \"{}\"", what, street.name.empty() ? street.id : street.name));
    }
    // The roads end at the junctions' edges, so a junction is looked at on its own.
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        if (OnJunction(plot, j))
            throw BakeError(plan.file, fmt::format("landmarks[{}].x", index),
                            fmt::format("{} stands on the junction \"{}\"", what, plan.junctions[j].id));
}

bool CityMaker::OnJunction(const Footprint& plot, size_t j) const {
    std::vector<glm::vec2> corners;
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& c = city.roads[r].centre;
        for (const bool start : {true, false}) {
            if ((start ? plan.roads[r].from : plan.roads[r].to) != static_cast<int>(j) || c.size() < 2)
                continue;
            const glm::vec3 end = start ? c.front() : c.back(), next = start ? c[1] : c[c.size() - 2];
            const glm::vec3 side = Left(glm::normalize(next - end)) * (city.roads[r].width * 0.5f + kSidewalkWidth);
            corners.push_back({end.x + side.x, end.z + side.z});
            corners.push_back({end.x - side.x, end.z - side.z});
        }
    }
    if (corners.size() < 3)
        return false;
    // The ground is the hull of the roads' ends, which the plot keeps off unless a line parts the two.
    std::ranges::sort(corners, {}, [](glm::vec2 p) { return std::pair{p.x, p.y}; });
    auto turnsLeft = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f; };
    std::vector<glm::vec2> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (const glm::vec2 p : corners) {
            while (hull.size() >= base + 2 && !turnsLeft(hull[hull.size() - 2], hull.back(), p))
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::ranges::reverse(corners);
    }
    corners = hull;
    const glm::vec2 across(-plot.axis.y, plot.axis.x);
    const std::array<glm::vec2, 4> box = {
        plot.centre + plot.axis * plot.half.x + across * plot.half.y, plot.centre - plot.axis * plot.half.x + across * plot.half.y,
        plot.centre - plot.axis * plot.half.x - across * plot.half.y, plot.centre + plot.axis * plot.half.x - across * plot.half.y};
    std::vector<glm::vec2> axes = {plot.axis, across};
    for (size_t k = 0; k < corners.size(); ++k) {
        const glm::vec2 edge = corners[(k + 1) % corners.size()] - corners[k];
        axes.push_back({-edge.y, edge.x});
    }
    // The span of a set of points along an axis.
    auto span = [](const auto& points, glm::vec2 a) {
        std::pair<float, float> range(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
        for (const glm::vec2 p : points)
            range = {std::min(range.first, glm::dot(p, a)), std::max(range.second, glm::dot(p, a))};
        return range;
    };
    for (const glm::vec2 a : axes) {
        const auto [lo, hi] = span(corners, a);
        const auto [boxLo, boxHi] = span(box, a);
        if (boxHi < lo || boxLo > hi)
            return false;
    }
    return true;
}

std::optional<size_t> CityMaker::StreetUnder(const Footprint& plot, size_t road) const {
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& c = city.roads[r].centre;
        float clear = city.roads[r].width * 0.5f + kSidewalkWidth - (r == road ? 0.3f : -0.5f);
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            Footprint piece{{(c[i].x + c[i + 1].x) * 0.5f, (c[i].z + c[i + 1].z) * 0.5f},
                            glm::normalize(glm::vec2(c[i + 1].x - c[i].x, c[i + 1].z - c[i].z) + glm::vec2(1e-6f, 0.0f)),
                            {glm::length(c[i + 1] - c[i]) * 0.5f + 0.5f, clear}};
            if (piece.Overlaps(plot))
                return r;
        }
    }
    return std::nullopt;
}

bool CityMaker::Free(const Footprint& plot, size_t road, std::optional<size_t> besides, float fromLandmarks) const {
    if (!OnBuildingLand(plot, fromLandmarks) || !Unbuilt(plot, besides ? std::span<const size_t>(&*besides, 1) : std::span<const size_t>()))
        return false;
    // Clear of every street and junction, the own street's pavement included.
    if (StreetUnder(plot, road))
        return false;
    // Clear of the junctions' middles and the kerbs that curve round their corners.
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        const glm::vec2 d = plan.junctions[j].at - plot.centre, across(-plot.axis.y, plot.axis.x);
        const glm::vec2 outside(std::max(std::abs(glm::dot(d, plot.axis)) - plot.half.x, 0.0f),
                                std::max(std::abs(glm::dot(d, across)) - plot.half.y, 0.0f));
        if (glm::length(outside) < city.junctionEdges[j] + kSidewalkWidth + 1.0f)
            return false;
    }
    return true;
}

bool CityMaker::OnBuildingLand(const Footprint& plot, float fromLandmarks) const {
    glm::vec2 axis2(-plot.axis.y, plot.axis.x);
    for (float u : {-1.0f, 0.0f, 1.0f})
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            glm::vec2 p = plot.centre + plot.axis * plot.half.x * u + axis2 * plot.half.y * v;
            if (InWater(plan, p) || p.x < 105.0f || p.x > 1395.0f || p.y < 105.0f || p.y > 1895.0f || NearNaturalShore(p, 10.0f))
                return false;
            const int district = DistrictAt(plan, p);
            const bool harbour = district >= 0 && KindOf(plan.districts[static_cast<size_t>(district)].name) == District::Harbor;
            if (NearQuay(p, harbour ? kQuayApron : 10.0f))
                return false;
        }
    return std::ranges::none_of(plan.landmarks, [&](const PlanLandmark& l) { return glm::length(l.at - plot.centre) < fromLandmarks; });
}

bool CityMaker::Unbuilt(const Footprint& plot, std::span<const size_t> besides) const {
    for (size_t k = 0; k < plots.size(); ++k)
        if (std::ranges::find(besides, k) == besides.end() && plots[k].Overlaps(plot))
            return false;
    return std::ranges::none_of(stands, [&](const Footprint& other) { return other.Overlaps(plot); });
}

void CityMaker::FarRow(const std::vector<House>& row) {
    constexpr float kCorner = 0.9f;   ///< cosine: where the fronts turn further, round a corner, a run ends
    constexpr float kOffLine = 0.6f;  ///< m the run's front may stand before or behind a house's
    auto level = [](glm::vec3 v) { return glm::normalize(glm::vec3(v.x, 0.0f, v.z)); };
    auto against = [&](size_t a, size_t b) { return std::abs(row[a].to - row[b].from) < 0.3f; };
    // Where two fronts meet, the one's corner by the other's, and not where one stands back from the street.
    auto corner = [&](const House& h, float side) {
        return h.base - level(h.out) * (h.depth * 0.5f - kFarInside) + level(h.along) * (side * h.width * 0.5f);
    };
    auto flush = [&](size_t a, size_t b) { return glm::distance(corner(row[a], 1.0f), corner(row[b], -1.0f)) < kOffLine; };
    struct Run {
        size_t first, last;
        float eave;  ///< m
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < row.size();) {
        if (row[i].height <= 0.0f) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < row.size() && row[last + 1].height > 0.0f && against(last, last + 1) && flush(last, last + 1) &&
               glm::dot(level(row[last].along), level(row[last + 1].along)) > kCorner)
            ++last;
        float top = 0.0f, length = 0.0f;
        for (size_t k = i; k <= last; ++k) {
            top += (row[k].height + RoofRise(row[k]) * 0.5f) * row[k].width;
            length += row[k].width;
        }
        runs.push_back({i, last, top / length - kFarInside});
        i = last + 1;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        // Where a bend parts two runs they stand against each other, and each end wall shows only over the
        // other's top.
        std::array<float, 2> hidden{0.0f, 0.0f};
        if (r > 0 && runs[r - 1].last + 1 == run.first && against(runs[r - 1].last, run.first))
            hidden[0] = runs[r - 1].eave;
        if (r + 1 < runs.size() && run.last + 1 == runs[r + 1].first && against(run.last, runs[r + 1].first))
            hidden[1] = runs[r + 1].eave;
        // The fronts' corners, a little inside the walls, meeting halfway between two houses.
        std::vector<glm::vec3> front, rear;  // and the houses' backs behind those corners, square to each
        float depth = 1e9f;
        for (size_t k = run.first; k <= run.last; ++k)
            depth = std::min(depth, row[k].depth - 2.0f * kFarInside);
        for (size_t k = run.first; k <= run.last; ++k) {
            const House& h = row[k];
            const glm::vec3 x = level(h.along), in = level(h.out) * depth;
            const glm::vec3 left = corner(h, -1.0f) + x * (k == run.first ? kFarInside : 0.0f);
            if (k == run.first) {
                front.push_back(left);
                rear.push_back(left + in);
            } else {
                front.back() = (front.back() + left) * 0.5f;
                rear.back() = (rear.back() + left + in) * 0.5f;
            }
            front.push_back(corner(h, 1.0f) - x * (k == run.last ? kFarInside : 0.0f));
            rear.push_back(front.back() + in);
        }
        FarRun(row[run.first], Straighten(front, kOffLine, rear), depth, run.eave, hidden);
    }
}

std::vector<glm::vec3> CityMaker::Straighten(const std::vector<glm::vec3>& line, float reach, std::span<const glm::vec3> rear) {
    auto off = [](glm::vec3 p, glm::vec3 a, glm::vec3 b) {
        const glm::vec2 q(p.x - a.x, p.z - a.z), ab(b.x - a.x, b.z - a.z);
        const float t = std::clamp(glm::dot(q, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(q - ab * t);
    };
    std::vector<glm::vec3> kept{line.front()};
    for (size_t from = 0; from + 1 < line.size();) {
        size_t to = from + 1;
        for (size_t next = to + 1; next < line.size(); ++next) {
            bool fits = true;
            for (size_t m = from + 1; m < next && fits; ++m)
                fits = off(line[m], line[from], line[next]) <= reach && (rear.empty() || off(rear[m], rear[from], rear[next]) <= reach);
            if (fits && !rear.empty()) {
                // The back square behind the straight wall, at either end, stands where the houses' does.
                const glm::vec3 way = glm::normalize(glm::vec3(line[next].x - line[from].x, 0.0f, line[next].z - line[from].z));
                for (const size_t end : {from, next}) {
                    const glm::vec3 in = rear[end] - line[end];
                    const glm::vec3 square = in - way * glm::dot(in, way);
                    fits = fits && glm::length(in - square) <= reach;
                }
            }
            if (!fits)
                break;
            to = next;
        }
        kept.push_back(line[to]);
        from = to;
    }
    return kept;
}

void CityMaker::FarRun(const House& first, const std::vector<glm::vec3>& front, float depth, float eave, std::array<float, 2> sideFrom) {
    const Style& s = first.style;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const size_t n = front.size();
    std::vector<glm::vec3> way(n - 1), back(n);
    for (size_t i = 0; i + 1 < n; ++i)
        way[i] = glm::normalize(glm::vec3(front[i + 1].x - front[i].x, 0.0f, front[i + 1].z - front[i].z));
    const float inwards = glm::dot(Left(way[0]), first.out) > 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 before = Left(way[i == 0 ? 0 : i - 1]) * inwards, after = Left(way[std::min(i, n - 2)]) * inwards;
        const glm::vec3 mitre = glm::normalize(before + after);
        back[i] = front[i] + mitre * (depth / std::max(glm::dot(mitre, after), 0.5f));
    }
    const glm::vec4 wall = FarWall(s);
    const glm::vec4 top = s.roofKind == Style::Flat ? s.trim * 0.9f : s.roof * 0.8f;
    float bays = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float next = bays + glm::distance(front[i], front[i + 1]) / s.bayWidth;
        Textured(farTownAfar, {front[i], front[i + 1], front[i + 1] + up * eave, front[i] + up * eave}, {bays, 0.0f},
                 {next, eave / s.floorHeight}, wall, -Left(way[i]) * inwards);
        Quad(farTownAfar, front[i] + up * eave, front[i + 1] + up * eave, back[i + 1] + up * eave, back[i] + up * eave, top, up);
        bays = next;
    }
    for (size_t end : {size_t{0}, n - 1}) {
        const float from = sideFrom[end == 0 ? 0 : 1];
        if (from >= eave - 0.5f)
            continue;
        const glm::vec3 facing = end == 0 ? -way.front() : way.back();
        Textured(farTownAfar, {front[end] + up * from, back[end] + up * from, back[end] + up * eave, front[end] + up * eave},
                 {0.0f, from / s.floorHeight}, {depth / s.bayWidth, eave / s.floorHeight}, wall, facing);
    }
}

void CityMaker::SideWalls(const std::vector<House>& row) {
    FarRow(row);
    for (size_t i = 0; i < row.size(); ++i) {
        const House& h = row[i];
        // The far town's shape of the house: its side walls only where they show over a neighbour's eaves.
        std::array<float, 2> hidden{0.0f, 0.0f};
        for (float sd : {-1.0f, 1.0f}) {
            const size_t other = sd < 0.0f ? i - 1 : i + 1;  // wraps past either end to an index beyond the row
            if (other < row.size() && std::abs((sd < 0.0f ? row[other].to - h.from : h.to - row[other].from)) < 0.3f)
                hidden[sd < 0.0f ? 0 : 1] = row[other].height - 0.4f;
        }
        if (h.height > 0.0f && !h.farShaped)  // not the stand-in for another row's house at a corner
            FarShape(farTown, h, hidden, false);
        if (h.style.floors < 2)
            continue;
        const bool oldTown = h.kind == District::OldTown;
        for (float sd : {-1.0f, 1.0f}) {
            const size_t other = sd < 0.0f ? i - 1 : i + 1;  // wraps past either end to an index beyond the row
            const bool against = other < row.size() && std::abs((sd < 0.0f ? row[other].to - h.from : h.to - row[other].from)) < 0.3f;
            if (against && oldTown)
                continue;
            const int first = against ? static_cast<int>(std::ceil((row[other].height + 0.3f - 0.6f) / h.style.floorHeight)) : 0;
            Anchor hold(*this, h.base);
            const glm::vec3 wallPoint = h.base + h.along * sd * (h.width * 0.5f + 0.02f);
            // A neighbour that stands back from the street bares the front of this side wall from the ground up:
            // it has its windows there, storey on storey, or it stood over the pavement as a tall blank wall.
            const float bared =
                against
                    ? glm::dot((row[other].base - row[other].out * (row[other].depth * 0.5f)) - (h.base - h.out * (h.depth * 0.5f)), h.out)
                    : 0.0f;
            if (bared > kBaredSideWall) {
                const float strip = std::min(bared, h.depth) - 0.4f;
                Facade(h.style, wallPoint - h.out * (h.depth * 0.5f - 0.2f - strip * 0.5f), -h.out * sd, h.along * sd, strip, false, h.kind,
                       false, true);
                if (strip > h.depth * 0.25f)
                    continue;  // the windows above the neighbour's eaves would meet the bared strip's
            }
            if (first >= h.style.floors)
                continue;
            // Narrow and mostly hidden by the neighbours, but where a street bends or ends one may close the
            // view down it from far off: from afar too it keeps its windows, as one picture of a few quads, so
            // that it is no blank gable at the end of an avenue. Over a neighbour's eaves its windows keep to the
            // wall's middle; a row's open end has them from near its front to near its back, or the front of the
            // wall stood blank beside the pavement.
            Facade(h.style, wallPoint, -h.out * sd, h.along * sd, against ? h.depth * 0.5f : h.depth - 0.8f, false, h.kind, false, true,
                   first);
        }
    }
}

std::array<glm::vec2, 4> CityMaker::CornerHouse(const Style& s, glm::vec3 p0, glm::vec3 p1, glm::vec3 left, glm::vec3 right,
                                                glm::vec3 along, glm::vec3 out, float depth, bool openLeft, bool openRight) {
    const float width = glm::distance(p0, p1);
    depth = CornerDepth(width, left, right, along, out, depth);
    const glm::vec3 b0 = p0 + left * (depth / glm::dot(left, out)), b1 = p1 + right * (depth / glm::dot(right, out));
    const glm::vec3 middle = (p0 + p1 + b0 + b1) * 0.25f;
    Anchor hold(*this, middle);
    const float height = StoreyHeight(s), rise = s.roofPitch * depth * 0.5f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f), eave = up * height;
    auto wall = [&](glm::vec3 a, glm::vec3 b, glm::vec3 facing, const glm::vec4& colour) {
        Quad(Both("Walls"), a, b, b + eave, a + eave, colour, facing);
        Quad(solids, a, b, b + eave, a + eave, glm::vec4(1.0f), facing);
    };
    // Level and square to a side wall, away from the house.
    auto outside = [](glm::vec3 side, glm::vec3 away) {
        const glm::vec3 n(side.z, 0.0f, -side.x);
        return glm::dot(n, away) > 0.0f ? n : -n;
    };
    const glm::vec3 leftFacing = outside(left, -along), rightFacing = outside(right, along);
    wall(p0, p1, -out, s.wall);
    wall(b1, b0, out, s.wall);
    wall(p0, b0, leftFacing, s.wall);
    wall(p1, b1, rightFacing, s.wall);
    // A darker plinth along the street, and round an open end.
    const glm::vec3 plinth(0.0f, 0.7f, 0.0f), proud = -out * 0.03f;
    Quad(Near("Plinth"), p0 + proud, p1 + proud, p1 + proud + plinth, p0 + proud + plinth, s.plinth, -out);
    if (openLeft)
        Quad(Near("Plinth"), p0 + leftFacing * 0.03f, b0 + leftFacing * 0.03f, b0 + leftFacing * 0.03f + plinth,
             p0 + leftFacing * 0.03f + plinth, s.plinth, leftFacing);
    if (openRight)
        Quad(Near("Plinth"), p1 + rightFacing * 0.03f, b1 + rightFacing * 0.03f, b1 + rightFacing * 0.03f + plinth,
             p1 + rightFacing * 0.03f + plinth, s.plinth, rightFacing);
    // The roof: its eaves overhang the front and the back, and an open end; on a shared wall they end where the
    // neighbour's begin.
    constexpr float o = 0.35f;
    const glm::vec3 r0 = (p0 + b0) * 0.5f + eave + up * rise, r1 = (p1 + b1) * 0.5f + eave + up * rise;
    // Over a shared wall the roof's verge reaches a hand's breadth over the neighbour's, so that the step
    // between two heights reads as the edge of the higher roof and not as a pale seam of wall.
    constexpr float kVerge = 0.15f;
    const glm::vec3 endLeft = openLeft ? -along * o : leftFacing * kVerge, endRight = openRight ? along * o : rightFacing * kVerge;
    // The eaves overhang along the side walls, where the neighbours' eaves meet them.
    const glm::vec3 overLeft = openLeft ? out * o : left * (o / glm::dot(left, out)),
                    overRight = openRight ? out * o : right * (o / glm::dot(right, out));
    const glm::vec3 drop = up * (o * s.roofPitch);
    const glm::vec3 e0 = p0 + eave - overLeft - drop + endLeft, e1 = p1 + eave - overRight - drop + endRight;
    const glm::vec3 g0 = b0 + eave + overLeft - drop + endLeft, g1 = b1 + eave + overRight - drop + endRight;
    const FacadeLook look = LookOf(District::OldTown);
    auto slope = [&](glm::vec3 lo0, glm::vec3 lo1, glm::vec3 top1, glm::vec3 top0, glm::vec3 facing) {
        Textured(Both("RoofTiles"), {lo0, lo1, top1, top0}, facades.Roof(look, {0, 1}), facades.Roof(look, {1, 0}), s.roof, facing + up);
        Quad(Both("Roofs"), lo0 - up * 0.12f, lo1 - up * 0.12f, lo1, lo0, s.roof * 0.6f, facing);
        Quad(solids, lo0, lo1, top1, top0, glm::vec4(1.0f), facing + up);
    };
    slope(e0, e1, r1 + endRight, r0 + endLeft, -out);
    slope(g1, g0, r0 + endLeft, r1 + endRight, out);
    // The verges' boards over the shared walls.
    for (const auto& [lo, hi, facing, shared] :
         {std::tuple{e0, r0 + endLeft, leftFacing, !openLeft}, std::tuple{g0, r0 + endLeft, leftFacing, !openLeft},
          std::tuple{e1, r1 + endRight, rightFacing, !openRight}, std::tuple{g1, r1 + endRight, rightFacing, !openRight}})
        if (shared)
            Quad(Both("Roofs"), lo - up * 0.12f, hi - up * 0.12f, hi, lo, s.roof * 0.6f, facing);
    Triangle(Both("Walls"), p0 + eave, b0 + eave, r0, s.wall, leftFacing);
    Triangle(Both("Walls"), p1 + eave, b1 + eave, r1, s.wall, rightFacing);
    Triangle(solids, p0 + eave, b0 + eave, r0, glm::vec4(1.0f), leftFacing);
    Triangle(solids, p1 + eave, b1 + eave, r1, glm::vec4(1.0f), rightFacing);
    // The chimney stands in the full cells alone, as the streets' houses' do.
    Block(Near("Walls"), middle - along * (width * 0.25f) + out * (depth * 0.1f) + eave, along, {0.6f, rise + 1.2f, 0.6f}, Rgb(0x7a4a3a));
    const glm::vec3 frontMiddle = (p0 + p1) * 0.5f;
    Facade(s, frontMiddle - out * 0.02f, along, -out, width, s.shop, District::OldTown, true);
    return {glm::vec2(p0.x, p0.z), glm::vec2(p1.x, p1.z), glm::vec2(b1.x, b1.z), glm::vec2(b0.x, b0.z)};
}

void CityMaker::CornerFarShape(const Style& s, const std::array<glm::vec2, 4>& plan, std::array<float, 2> sideFrom) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Each corner moved in so that every wall stands `kFarInside` inside its own.
    std::array<glm::vec3, 4> c;
    for (size_t k = 0; k < 4; ++k) {
        const glm::vec2 p = plan[k], before = plan[(k + 3) % 4], after = plan[(k + 1) % 4];
        auto inward = [&](glm::vec2 a, glm::vec2 b) {
            const glm::vec2 d = glm::normalize(b - a);
            glm::vec2 n(-d.y, d.x);
            return glm::dot(n, (plan[0] + plan[1] + plan[2] + plan[3]) * 0.25f - a) < 0.0f ? -n : n;
        };
        const glm::vec2 n1 = inward(before, p), n2 = inward(p, after);
        const glm::vec2 q = p + (n1 + n2) * (kFarInside / std::max(1.0f + glm::dot(n1, n2), 0.2f));
        c[k] = glm::vec3(q.x, 0.0f, q.y);
    }
    const glm::vec3 p0 = c[0], p1 = c[1], b1 = c[2], b0 = c[3];
    const float depth = (glm::distance(p0, b0) + glm::distance(p1, b1)) * 0.5f;
    const float eave = StoreyHeight(s) - kFarInside, rise = s.roofPitch * depth * 0.5f;
    const glm::vec3 middle = (p0 + p1 + b0 + b1) * 0.25f;
    auto facing = [&](glm::vec3 a, glm::vec3 b) {
        const glm::vec3 d = glm::normalize(b - a), n(d.z, 0.0f, -d.x);
        return glm::dot(n, (a + b) * 0.5f - middle) > 0.0f ? n : -n;
    };
    const glm::vec4 wall = FarWall(s);
    auto side = [&](glm::vec3 a, glm::vec3 b, float from) {
        if (from >= eave - 0.5f)
            return;
        const glm::vec2 bays(glm::distance(a, b) / s.bayWidth, eave / s.floorHeight);
        Textured(farTown, {a + up * from, b + up * from, b + up * eave, a + up * eave}, {0.0f, from / s.floorHeight}, bays, wall,
                 facing(a, b));
    };
    side(p0, p1, 0.0f);
    side(b0, p0, sideFrom[0]);
    side(p1, b1, sideFrom[1]);
    const glm::vec3 r0 = (p0 + b0) * 0.5f + up * (eave + rise), r1 = (p1 + b1) * 0.5f + up * (eave + rise);
    const glm::vec3 frontWay = facing(p0, p1), backWay = -frontWay;
    Quad(farTown, p0 + up * eave, p1 + up * eave, r1, r0, s.roof * 0.8f, frontWay + up);
    Quad(farTown, b1 + up * eave, b0 + up * eave, r0, r1, s.roof * 0.8f, backWay + up);
    glm::vec4 gable = s.wall;
    gable.a = 1.0f;
    // A gable against a neighbour as high is hidden.
    if (sideFrom[0] < eave)
        Triangle(farTown, p0 + up * eave, b0 + up * eave, r0, gable, facing(b0, p0));
    if (sideFrom[1] < eave)
        Triangle(farTown, p1 + up * eave, b1 + up * eave, r1, gable, facing(p1, b1));
}

CityMaker::Style CityMaker::StyleFor(District::Kind kind) {
    // The old town's fronts are limewashed in a harbour town's colours: ochre, straw and sand, a salmon pink, a
    // sage and a sea green, a pale and a slate blue, cream and white, and here and there a deep red or
    // terracotta, which its white mouldings stand out on.
    static const uint32_t pastel[] = {0xe8c9a0, 0xd9a49a, 0xb8cdb5, 0xe6dba7, 0xa9c2d6, 0xd6a24a, 0xf0e2cf, 0x9fb9ae,
                                      0xe3b98a, 0xc7a98f, 0xeed7a4, 0xa8503e, 0x7d96a3, 0xece8dc, 0xc57f55, 0x8fa882};
    static const uint32_t brick[] = {0x8a4a38, 0x7a3f31, 0x955a42, 0x6e3b2f, 0x9a6a4e};
    static const uint32_t render[] = {0xe9e2d4, 0xd8cfbd, 0xcbbfa8, 0xe2d6c0, 0xbfb6a6};
    // Linden's terraces are rendered in the warm colours of a northern city's old quarters: ochre and straw, sand and
    // a warm stone, salmon, rose and terracotta, a sage and a grey blue; pale ones alone read as one bleached wall.
    static const uint32_t terrace[] = {0xe3cfa6, 0xd9ad6c, 0xe2c38f, 0xcf9d82, 0xdba184, 0xb7c09c, 0xc9b27e, 0xa7b5bb, 0xc99478, 0xe6d8bf};
    static const uint32_t roofs[] = {0xa0523a, 0x6a6e78, 0xb8683f, 0x7d5040, 0x8c8f96, 0x9a4a3a};
    // Mouldings in white, cream, stone or a pale grey.
    static const uint32_t trims[] = {0xf1ece2, 0xf3e6c8, 0xd9cdb6, 0xe8e4dc};
    auto pick = [&](auto& list) { return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]; };
    auto any = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    Style s{};
    s.trim = Rgb(pick(trims));
    s.roof = Rgb(pick(roofs));
    s.floorHeight = 3.1f;
    s.shop = false;
    s.glassy = false;
    switch (kind) {
        case District::OldTown:
            s.wall = Rgb(pick(pastel));
            s.floors = 3 + static_cast<int>(Uniform(0.0f, 2.0f));
            s.floorHeight = Uniform(2.85f, 3.35f);
            s.bayWidth = Uniform(2.2f, 2.9f);
            s.roofKind = Chance(0.55f) ? Style::GableFront : Style::GableAlong;
            s.roofPitch = Uniform(1.1f, 1.5f);
            s.shop = Chance(0.7f);
            s.cornice = Chance(0.6f) ? any(FacadeAtlas::kCorniceKinds) : -1;
            break;
        case District::Harbor:
            s.wall = Rgb(pick(brick));
            s.trim = Rgb(0xd8cbb2);
            s.floors = 2 + static_cast<int>(Uniform(0.0f, 2.0f));
            s.floorHeight = Uniform(4.0f, 4.8f);
            s.bayWidth = Uniform(3.6f, 4.6f);
            s.roofKind = Style::GableAlong;
            s.roofPitch = 0.35f;
            s.roof = Rgb(Chance(0.5f) ? 0x4d5257 : 0x5e4a40);
            s.cornice = Chance(0.5f) ? 2 : -1;
            break;
        case District::Meadowside:
            s.wall = Rgb(Chance(0.5f) ? pick(render) : pick(brick));
            s.floors = 2;
            s.floorHeight = Uniform(2.8f, 3.1f);
            s.bayWidth = Uniform(2.4f, 3.0f);
            s.roofKind = Chance(0.5f) ? Style::GableFront : Style::GableAlong;
            s.roofPitch = Uniform(0.8f, 1.1f);
            break;
        case District::Linden:
            // The terraces differ from house to house: their windows, their height and their render, and most
            // have a shop or a café on the ground floor.
            s.wall = Rgb(pick(terrace));
            // Mostly of four and five storeys, a six here and there, and an older house of three between them, so
            // that the roofs step along the street.
            s.floors = Chance(0.15f) ? 3 : 4 + any(3);
            s.floorHeight = Uniform(3.1f, 3.6f);
            s.bayWidth = Uniform(2.4f, 3.2f);
            s.roofKind = Chance(0.3f) ? Style::Flat : Style::GableAlong;
            s.roofPitch = 0.6f;
            s.shop = Chance(0.8f);
            s.cafe = s.shop && Chance(0.3f);
            s.cornice = Chance(0.8f) ? any(FacadeAtlas::kCorniceKinds) : -1;
            break;
        case District::Northgate: {
            // Offices of five kinds, each in its own materials: a curtain wall of tinted glass, ribbon windows in
            // pale cladding, tall windows between stone piers, glass behind pale fins, or the older blocks' steel
            // casements in brick, lower than the rest, so that the roofs step along the street. Their ground floors
            // are shops or a lobby in a dark stone base, and their tops a parapet, a metal band or a storey set
            // back behind a terrace.
            static const uint32_t glass[] = {0x9fb9cf, 0x8db3b0, 0xc0c8cf, 0xb39f86, 0x86a2bd, 0xa7b7a5};
            // The cladding's metal is pale, grey, bronze or charcoal: a street of pale grey panels read as one slab.
            static const uint32_t clad[] = {0xeeece6, 0xcfd2d4, 0xded4c2, 0xa3acb4, 0x7b838b, 0x9c8262, 0x5a6067, 0xe6dccb};
            // The stone of its piers is a cool granite, limestone or dark sandstone: warm cream render is
            // Linden's, and a tall office in it read as one of Linden's terraces.
            static const uint32_t stone[] = {0xb9b7b0, 0xa6a39c, 0x8e918f, 0xc7c2b6, 0x9a8474, 0x7c8286};
            static const uint32_t fins[] = {0xeceae4, 0xd3d7da, 0xbfae92, 0x9aa4ad};
            static const uint32_t bricks[] = {0x6e3f33, 0x7d5242, 0x5f453b, 0x86604c, 0x544842};
            static const uint32_t bases[] = {0x4a4c50, 0x5b5450, 0x3c4248, 0x6a655e};
            s.windowKind = any(FacadeAtlas::WindowKinds(FacadeLook::Northgate));
            const bool brick = s.windowKind == 4, stoneFront = s.windowKind == 2 || brick;
            s.wall = Rgb(s.windowKind == 0   ? pick(glass)
                         : s.windowKind == 1 ? pick(clad)
                         : s.windowKind == 2 ? pick(stone)
                         : brick             ? pick(bricks)
                                             : pick(fins));
            s.floors = brick ? 4 + any(3) : s.windowKind == 2 ? 6 + any(4) : 6 + any(7);
            s.floorHeight = stoneFront ? Uniform(3.5f, 3.9f) : Uniform(3.3f, 3.7f);
            s.bayWidth = stoneFront ? Uniform(2.6f, 3.1f) : Uniform(2.7f, 3.6f);
            s.roofKind = Style::Flat;
            s.roofPitch = 0.0f;
            s.glassy = true;
            s.shop = shopping || Chance(0.6f);
            // Its shops stand under metal canopies in dark frames; striped canvas is for the terraces' cafés.
            s.awning = false;
            s.cornice = brick ? 1 : s.windowKind == 2 ? (Chance(0.5f) ? 0 : 2) : -1;
            s.crown = stoneFront ? Style::Parapet : Chance(0.5f) ? Style::Band : Style::SetBack;
            s.trim = stoneFront ? Rgb(brick ? 0xe6dccb : 0xefe8da) : Rgb(Chance(0.5f) ? 0x3b4047 : 0xd9dcdf);
            s.base = Rgb(pick(bases));
            break;
        }
        default:
            s.wall = Rgb(pick(render));
            s.floors = 2;
            s.roofKind = Style::GableAlong;
            s.roofPitch = 0.9f;
            break;
    }
    if (kind != District::Northgate)
        s.windowKind = any(FacadeAtlas::WindowKinds(LookOf(kind)));
    s.shopKind = kind == District::Northgate ? (Chance(0.6f) ? FacadeAtlas::kBlackShopFront : FacadeAtlas::kNavyShopFront)
                                             : any(FacadeAtlas::kShopKinds);
    if (kind == District::Linden) {
        // Linden's shop fronts are mostly painted dark, bottle green, oxblood, navy and black, so that the foot of
        // the terraces' warm render has its depth; one in five is cream.
        static constexpr int kLindenPaints[FacadeAtlas::kShopKinds] = {0, 2, FacadeAtlas::kNavyShopFront, FacadeAtlas::kBlackShopFront,
                                                                       FacadeAtlas::kCreamShopFront};
        s.shopKind = kLindenPaints[s.shopKind];
    }
    s.awningKind = any(FacadeAtlas::kAwningKinds);
    // After dark: a house here and there more dimly lit, the others more or less brightly. None is dark: a front
    // with every room dark keeps the look of the day in the dusk, all the more in the low sun, as the end wall
    // that closes Linden Avenue did.
    s.lights = Chance(0.12f) ? Uniform(0.5f, 0.65f) : Uniform(0.75f, 1.0f);
    s.shopLit = Chance(ShopsLit(kind));
    s.plinth = s.base.a > 0.0f ? s.base : s.wall * 0.55f;
    return s;
}

float CityMaker::ShopsLit(District::Kind kind) {
    // The old town's shops stay open the longest, the offices' the shortest.
    return kind == District::OldTown ? 0.95f : kind == District::Northgate ? 0.6f : 0.85f;
}

Mesh CityMaker::Groves() const {
    Mesh all;
    for (const auto& [square, trees] : farTrees) {
        if (trees.size() == 1) {
            all.Append(trees.front());
            continue;
        }
        const Mesh* tallest = &trees.front();
        glm::vec3 low(1e9f), high(-1e9f);
        float belt = 0.0f;
        for (const Mesh& tree : trees) {
            for (const Vertex& v : tree.vertices)
                low = glm::min(low, v.position), high = glm::max(high, v.position);
            belt += tree.vertices.front().position.y;
            if (tree.vertices[4].position.y > tallest->vertices[4].position.y)
                tallest = &tree;
        }
        // Its belt stands low, so that the grove is a mound of leaves on short stems rather than a gem in the air:
        // at the height of the trees' own belts, the lawn showed under each grove's half as wide a keel.
        belt = low.y + (belt / static_cast<float>(trees.size()) - low.y) * 0.4f;
        const glm::vec3 heart((low.x + high.x) * 0.5f, belt, (low.z + high.z) * 0.5f);
        const glm::vec3 reach = (high - low) * 0.5f;
        const glm::vec3 at[6] = {heart + glm::vec3(reach.x, 0.0f, 0.0f),
                                 heart + glm::vec3(0.0f, 0.0f, reach.z),
                                 heart - glm::vec3(reach.x, 0.0f, 0.0f),
                                 heart - glm::vec3(0.0f, 0.0f, reach.z),
                                 {heart.x, high.y, heart.z},
                                 {heart.x, low.y, heart.z}};
        Mesh grove = *tallest;
        glm::vec4 beltColour(0.0f);
        for (size_t k = 0; k < 6; ++k) {
            grove.vertices[k].position = at[k];
            grove.vertices[k].normal = FarCrownNormal(at[k], heart);
            if (k < 4)
                beltColour += grove.vertices[k].colour * 0.25f;
        }
        grove.vertices[5].colour = glm::vec4(glm::vec3(beltColour) * 0.8f, grove.vertices[5].colour.a);
        // Turned outwards as the tree's own were.
        for (size_t i = 0; i + 2 < grove.indices.size(); i += 3) {
            const glm::vec3 a = grove.vertices[grove.indices[i]].position, b = grove.vertices[grove.indices[i + 1]].position,
                            c = grove.vertices[grove.indices[i + 2]].position;
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - heart) < 0.0f)
                std::swap(grove.indices[i + 1], grove.indices[i + 2]);
        }
        all.Append(grove);
    }
    return all;
}

float CityMaker::RoofRise(const House& h) {
    const Style& s = h.style;
    if (s.roofKind == Style::Flat)
        return 0.0f;
    return s.roofPitch * ((s.roofKind == Style::GableAlong ? h.depth : h.width) * 0.5f - kFarInside);
}

void CityMaker::FarShape(Mesh& into, const House& h, std::array<float, 2> sideFrom, bool back, bool plain) {
    const Style& s = h.style;
    const glm::vec3 up(0.0f, 1.0f, 0.0f), x = glm::normalize(glm::vec3(h.along.x, 0.0f, h.along.z)), z = glm::cross(x, up);
    const float halfWidth = h.width * 0.5f - kFarInside, halfDepth = h.depth * 0.5f - kFarInside;
    const float rise = RoofRise(h);
    const float eave = h.height - kFarInside + (plain ? rise * 0.5f : 0.0f);
    const glm::vec4 wall = FarWall(s);
    const glm::vec3 corner[4] = {h.base - x * halfWidth - z * halfDepth, h.base + x * halfWidth - z * halfDepth,
                                 h.base + x * halfWidth + z * halfDepth, h.base - x * halfWidth + z * halfDepth};
    for (int k = 0; k < 4; ++k) {
        const glm::vec3 a = corner[k], b = corner[(k + 1) % 4];
        const glm::vec3 facing = glm::normalize((a + b) * 0.5f - h.base);
        float from = 0.0f;
        if (std::abs(glm::dot(facing, x)) > 0.5f)
            from = sideFrom[glm::dot(facing, x) < 0.0f ? 0 : 1];
        else if (!back && glm::dot(facing, h.out) > 0.5f)
            continue;
        if (from >= eave - 0.5f)
            continue;
        const glm::vec2 bays(glm::distance(a, b) / s.bayWidth, eave / s.floorHeight);
        Textured(into, {a + up * from, b + up * from, b + up * eave, a + up * eave}, {0.0f, from / s.floorHeight}, bays, wall, facing);
    }
    const glm::vec3 top = h.base + up * eave;
    if (s.roofKind == Style::Flat || plain) {
        Quad(into, corner[0] + up * eave, corner[1] + up * eave, corner[2] + up * eave, corner[3] + up * eave,
             s.roofKind == Style::Flat ? s.trim * 0.9f : s.roof * 0.8f, up);
        return;
    }
    // The roof's two slopes and its gables; what is no wall samples the picture's plain corner.
    const bool alongStreet = s.roofKind == Style::GableAlong;
    const glm::vec3 ridgeAxis = alongStreet ? x : z, spanAxis = alongStreet ? z : x;
    const float halfSpan = alongStreet ? halfDepth : halfWidth, halfRun = alongStreet ? halfWidth : halfDepth;
    const glm::vec3 ridge = up * rise;
    glm::vec4 gable = s.wall;
    gable.a = 1.0f;
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 e0 = top - ridgeAxis * halfRun + spanAxis * (side * halfSpan),
                        e1 = top + ridgeAxis * halfRun + spanAxis * (side * halfSpan);
        Quad(into, e0, e1, top + ridgeAxis * halfRun + ridge, top - ridgeAxis * halfRun + ridge, s.roof * 0.8f, spanAxis * side + up);
        // A gable against a neighbour as high is hidden.
        if (alongStreet && sideFrom[side < 0.0f ? 0 : 1] >= eave)
            continue;
        const glm::vec3 g = top + ridgeAxis * (side * halfRun);
        Triangle(into, g - spanAxis * halfSpan, g + spanAxis * halfSpan, g + ridge, gable, ridgeAxis * side);
    }
}

void CityMaker::Building(District::Kind kind, glm::vec3 front, glm::vec3 along, glm::vec3 out, float width, float depth, bool onStreet,
                         std::vector<House>* row) {
    Anchor hold(*this, front + out * (depth * 0.5f));
    const OwnDraws own(*this, 18, PlaceDraws(front));
    Style s = StyleFor(kind);
    // Behind Northgate's street fronts stand lower blocks of offices, not pencils of towers.
    if (kind == District::Northgate && !onStreet)
        s.floors = std::min(s.floors, 3 + static_cast<int>(Hash01(static_cast<int>(front.x * 5.0f + front.z * 11.0f), 9) * 3.0f));
    float height = StoreyHeight(s);
    glm::vec3 base = front + out * (depth * 0.5f);
    base.y = 0.0f;
    // Half of Northgate's offices without shops have their lobby set back behind a row of piers, under the floors
    // above, so that the foot of the street's walls has depth and shade.
    if (onStreet && kind == District::Northgate && !s.shop && s.base.a > 0.0f && Hash01(PlaceKey(front), 35) < 0.5f)
        s.recess = kLobbyRecess;
    // The walls' top is under the roof, whatever its kind.
    if (s.recess > 0.0f) {
        const float lobbyTop = 0.6f + s.floorHeight;
        Block(Both("Walls"), base + out * (s.recess * 0.5f), along, {width, lobbyTop, depth - s.recess}, s.wall, false, false);
        Block(Both("Walls"), base + glm::vec3(0.0f, lobbyTop, 0.0f), along, {width, height - lobbyTop, depth}, s.wall, true, false);
        Arcade(s, base - out * (depth * 0.5f), along, -out, width, lobbyTop);
    } else {
        Block(Both("Walls"), base, along, {width, height, depth}, s.wall, false, false);
    }
    Block(solids, base, along, {width, height, depth}, s.wall, true);
    // A house in a row takes its far shape with the row's side walls. Of the blocks behind the street fronts only
    // the harbour's warehouses show over them from afar, across the open quays.
    if (!row && (onStreet || kind == District::Harbor))
        for (Mesh* into : {&farTown, &farTownAfar})
            FarShape(*into, {s, kind, base, along, out, width, depth, height}, {0.0f, 0.0f}, true, into == &farTownAfar);
    // A darker plinth where the wall meets the pavement, a shade under the eaves. It hugs the wall, whose shadow
    // is its own, and from the distant ring it is a line under a pixel high. Its top is inside the wall but for a
    // rim of 3 cm, a hair's breadth from the chase camera.
    Block(Near("Plinth"), base + out * (s.recess * 0.5f), along, {width + 0.06f, 0.7f, depth - s.recess + 0.06f}, s.plinth, false, false);
    float eave = height;
    if (s.roofKind == Style::Flat && s.crown == Style::Band) {
        // A deep band of metal over the top storey, standing proud of the front.
        Block(Both("Roofs"), base + glm::vec3(0, height - 0.05f, 0), along, {width + 0.3f, 1.3f, depth + 0.3f}, s.trim);
        Block(Both("Roofs"), base + glm::vec3(0, height + 1.25f, 0), along, {width * 0.4f, 1.6f, depth * 0.4f}, Rgb(0x7b8087));
    } else if (s.roofKind == Style::Flat && s.crown == Style::SetBack) {
        // A glazed storey set back behind a terrace, under a thin roof that overhangs it.
        Block(Both("Roofs"), base + glm::vec3(0, height, 0), along, {width + 0.2f, 0.45f, depth + 0.2f}, s.trim * 0.9f);
        Glazing([&](Mesh& glass) {
            Block(glass, base + glm::vec3(0, height + 0.45f, 0), along, {width - 3.0f, s.floorHeight - 0.4f, depth - 3.0f},
                  glm::mix(s.wall, Rgb(0x3d4f60), 0.6f));
        });
        Block(Both("Roofs"), base + glm::vec3(0, height + 0.05f + s.floorHeight, 0), along, {width - 2.2f, 0.3f, depth - 2.2f}, s.trim);
    } else if (s.roofKind == Style::Flat && kind == District::Linden && onStreet && Hash01(PlaceKey(front), 36) < 0.6f) {
        // An attic storey set back behind the parapet, its windows looking over it, so that the terrace's top
        // steps back from the street rather than standing as one wall against the sky.
        Block(Both("Roofs"), base + glm::vec3(0, height, 0), along, {width + 0.2f, 0.5f, depth + 0.2f}, s.trim * 0.9f);
        const float attic = height + 0.5f, high = s.floorHeight * 0.85f;
        Block(Both("Walls"), base + out * (kAtticSetBack * 0.5f) + glm::vec3(0, attic, 0), along,
              {width - 0.6f, high, depth - kAtticSetBack}, s.wall * 0.92f, false, false);
        Block(solids, base + out * (kAtticSetBack * 0.5f) + glm::vec3(0, attic, 0), along, {width - 0.6f, high, depth - kAtticSetBack},
              s.wall, true);
        Block(Both("Roofs"), base + out * (kAtticSetBack * 0.5f) + glm::vec3(0, attic + high, 0), along,
              {width - 0.4f, 0.25f, depth - kAtticSetBack + 0.2f}, s.roof);
        Style top = s;
        top.floors = 2;  // the attic's windows are its second storey, so that no door comes on its first
        top.floorHeight = high;
        const glm::vec3 wallPoint = base - out * (depth * 0.5f - kAtticSetBack + 0.02f) + glm::vec3(0, attic - 0.6f - high, 0);
        Facade(top, wallPoint, along, -out, width - 0.6f, false, kind, false, false, 1);
    } else if (s.roofKind == Style::Flat) {
        Block(Both("Roofs"), base + glm::vec3(0, height, 0), along, {width + 0.2f, 0.5f, depth + 0.2f}, s.trim * 0.9f);
        Block(Both("Roofs"), base + glm::vec3(0, height + 0.5f, 0), along, {width * 0.4f, 1.6f, depth * 0.4f}, Rgb(0x7b8087));
    } else {
        bool alongStreet = s.roofKind == Style::GableAlong;
        glm::vec3 ridgeAxis = alongStreet ? along : out;
        glm::vec3 spanAxis = alongStreet ? out : along;
        float span = alongStreet ? depth : width;
        float run = alongStreet ? width : depth;
        float rise = s.roofPitch * span * 0.5f;
        glm::vec3 top = base + glm::vec3(0, eave, 0);
        float o = 0.35f;
        glm::vec3 r0 = top - ridgeAxis * (run * 0.5f + o) + glm::vec3(0, rise, 0);
        glm::vec3 r1 = top + ridgeAxis * (run * 0.5f + o) + glm::vec3(0, rise, 0);
        for (float sd : {1.0f, -1.0f}) {
            glm::vec3 e = spanAxis * sd * (span * 0.5f + o) - glm::vec3(0, o * s.roofPitch, 0);
            glm::vec3 e0 = top - ridgeAxis * (run * 0.5f + o) + e, e1 = top + ridgeAxis * (run * 0.5f + o) + e;
            glm::vec3 facing = spanAxis * sd + glm::vec3(0, 1, 0);
            Textured(Both("RoofTiles"), {e0, e1, r1, r0}, facades.Roof(LookOf(kind), {0, 1}), facades.Roof(LookOf(kind), {1, 0}), s.roof,
                     facing);
            Quad(Both("Roofs"), e0 - glm::vec3(0, 0.12f, 0), e1 - glm::vec3(0, 0.12f, 0), e1, e0, s.roof * 0.6f, spanAxis * sd);
            // The roof is solid too, so that the chase camera, climbing over a house behind the bus, stays out
            // of it rather than only out of the walls below.
            Quad(solids, e0, e1, r1, r0, glm::vec4(1.0f), facing);
        }
        for (float sd : {1.0f, -1.0f}) {
            glm::vec3 g = top + ridgeAxis * sd * (run * 0.5f);
            Triangle(Both("Walls"), g - spanAxis * (span * 0.5f), g + spanAxis * (span * 0.5f), g + glm::vec3(0, rise, 0), s.wall,
                     ridgeAxis * sd);
            Triangle(solids, g - spanAxis * (span * 0.5f), g + spanAxis * (span * 0.5f), g + glm::vec3(0, rise, 0), glm::vec4(1.0f),
                     ridgeAxis * sd);
        }
        // The chimney is a pixel or two from the distant ring, where a street of them costs as much as its
        // walls: it stands in the full cells alone.
        if (kind == District::OldTown || kind == District::Meadowside)
            Block(Near("Walls"), top - ridgeAxis * run * 0.25f + spanAxis * span * 0.1f, along, {0.6f, rise + 1.2f, 0.6f}, Rgb(0x7a4a3a));
    }
    // Windows on the street front and the back, a door, and a shop front with an awning and a name board.
    for (float face : {1.0f, -1.0f}) {
        // The back of a street front in a terrace is seen from nowhere much: it keeps a plain wall.
        if (face < 0.0f && onStreet && kind != District::Meadowside && kind != District::Harbor)
            continue;
        glm::vec3 wallPoint = base - out * face * (depth * 0.5f + 0.02f);
        glm::vec3 facing = -out * face;
        Facade(s, wallPoint, along, facing, width, onStreet && face > 0.0f && s.shop, kind, onStreet && face > 0.0f);
    }
    if (row) {
        row->push_back({s, kind, base, along, out, width, depth, height});
        return;
    }
    // The gable or side walls get a column of windows too, where a neighbour might not cover them.
    if (s.floors >= 2 && kind != District::OldTown && (onStreet || s.glassy)) {
        for (float sd : {1.0f, -1.0f}) {
            glm::vec3 wallPoint = base + along * sd * (width * 0.5f + 0.02f);
            // Narrow and mostly hidden by the neighbours: from afar these walls stay plain, windows and lit rooms
            // alike, which saves the distant ring a picture and the panes of every house.
            Facade(s, wallPoint, -out * sd, along * sd, depth * 0.5f, false, kind, false, false);
        }
    }
}

FacadeLook CityMaker::LookOf(District::Kind kind) {
    switch (kind) {
        case District::OldTown:
            return FacadeLook::OldTown;
        case District::Harbor:
            return FacadeLook::Harbor;
        case District::Meadowside:
            return FacadeLook::Meadowside;
        case District::Linden:
            return FacadeLook::Linden;
        case District::Northgate:
            return FacadeLook::Northgate;
        default:
            return FacadeLook::Plain;
    }
}

int CityMaker::DoorColumn(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns, bool clearOfTrees, bool shop,
                          FacadeLook look) const {
    const int middle = MiddleColumn(columns);
    const float step = width / static_cast<float>(columns);
    auto free = [&](int i) {
        const CityDoor door{wallPoint + along * (-width * 0.5f + step * (static_cast<float>(i) + 0.5f)), facing,
                            step * (shop ? kShopDoorway : Doorway(look))};
        return std::ranges::none_of(streetTrees, [&](glm::vec3 tree) { return Blocks(door, tree); });
    };
    if (!clearOfTrees || free(middle))
        return middle;
    for (int k = 1; k < columns; ++k)
        for (int i : {middle - k, middle + k})
            if (i >= 0 && i < columns && free(i))
                return i;
    return -1;
}

float CityMaker::WarmRoomLight(float light) {
    if (light <= 0.0f)
        return light;
    const int at = static_cast<int>(std::lround(std::clamp(light, 0.0f, 1.0f) * 255.0f));
    for (int step = 0; step < 4; ++step)
        for (int byte : {at - step, at + step}) {
            const float hue = std::fmod(static_cast<float>(byte) * 53.0f / 255.0f, 1.0f);
            if (byte >= 1 && byte <= 255 && hue > 0.33f && hue < 0.97f)
                return static_cast<float>(byte) / 255.0f;
        }
    return light;
}

float CityMaker::ShopLight(int place) {
    // Of 255 steps: 254, 253, 250, 249 and 245 warm, 252 and 243 amber, and 251 a cool tube's pale white. Full (255)
    // is no step: it takes the deep blue of a screen's glow, which filled one shop window in eight.
    constexpr std::array<int, 8> kSteps{254, 253, 250, 249, 252, 243, 251, 245};
    const auto pick = static_cast<size_t>(Hash01(place, 71) * static_cast<float>(kSteps.size()));
    return static_cast<float>(kSteps[std::min(pick, kSteps.size() - 1)]) / 255.0f;
}

void CityMaker::Facade(const Style& s, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, bool shop, District::Kind kind,
                       bool street, bool distant, int firstFloor) {
    const FacadeLook look = LookOf(kind);
    const int columns = std::max(1, static_cast<int>(width / s.bayWidth));
    const float step = width / static_cast<float>(columns);
    const int doorKind = std::uniform_int_distribution<int>(0, FacadeAtlas::kDoorKinds - 1)(random);
    const glm::vec3 tint(s.wall);
    // Which part of the picture of lit rooms each piece of the wall shows.
    constexpr int kColumns = FacadeAtlas::kGridColumns, kRows = FacadeAtlas::kGridRows;
    const int across = (columns + kColumns - 1) / kColumns, up = (s.floors + kRows - 1) / kRows;
    std::vector<glm::ivec2> pieces(static_cast<size_t>(across * up));
    // Each piece shows at least one lit room, so that no wall is dark after dark.
    const glm::ivec2 size(std::min(kColumns, columns), std::min(kRows, s.floors));
    for (auto& piece : pieces)
        piece = FacadeAtlas::LitPiece(look, s.windowKind, size,
                                      {std::uniform_int_distribution<int>(0, FacadeAtlas::kPatternColumns - size.x)(random),
                                       std::uniform_int_distribution<int>(0, FacadeAtlas::kPatternRows - size.y)(random)});
    auto pieceOf = [&](int i, int f) {
        return pieces[static_cast<size_t>(f / kRows) * static_cast<size_t>(across) + static_cast<size_t>(i / kColumns)];
    };
    // Meadowside's cottages are lit by lamps and shades alone: a tube's white behind a cottage's curtains read
    // as a pane painted white.
    const bool homely = look == FacadeLook::Meadowside;
    auto room = [&](int i, int f) {
        const glm::ivec2 o = pieceOf(i, f);
        const float light = s.lights * FacadeAtlas::RoomLight(look, s.windowKind, o.x + i % kColumns, o.y + f % kRows);
        return homely ? WarmRoomLight(light) : light;
    };
    // How each room is dressed behind its window, from where the window is, so that a row of windows is no
    // wallpaper and no draw of the town's seeded choices is spent on it: most have curtains, fewer a blind, one
    // curtain or bare glass.
    const int wallKey = PlaceKey(wallPoint);
    auto dressOf = [&](int i, int f) {
        const float pick = Hash01(wallKey + i * 131 + f * 17, 29);
        return pick < 0.4f ? 0 : pick < 0.65f ? 1 : pick < 0.85f ? 2 : 3;
    };
    const size_t wall = street ? streetWalls.size() : std::numeric_limits<size_t>::max();
    if (street)
        streetWalls.push_back({wallPoint - along * (width * 0.5f), wallPoint + along * (width * 0.5f), facing});
    const Relief relief = street && kind == District::Linden ? PlanRelief(s, columns, shop) : Relief{};
    const OldTownRelief oldTown = street && kind == District::OldTown ? PlanOldTownRelief(s, wallPoint, shop) : OldTownRelief{};
    Mesh& front = Near("Facade");
    const bool lobby = street && !shop && s.base.a > 0.0f;
    const int doorColumn = DoorColumn(wallPoint, along, facing, width, columns, street && !lobby && kind != District::Linden, shop, look);
    const std::vector<ShopUnit> shops =
        shop ? ShopUnits(s, wallPoint, along, facing, width, columns, kind, street, doorColumn) : std::vector<ShopUnit>{};
    auto shopAt = [&](int i) -> const ShopUnit& {
        return *std::ranges::find_if(shops, [i](const ShopUnit& unit) { return i < unit.first + unit.bays; });
    };
    // What the shops behind a colonnade show: the one tenant's, along the whole walk.
    static constexpr std::array kColonnadeShops{FacadeAtlas::ShopDisplay::Cafe,   FacadeAtlas::ShopDisplay::Bank,
                                                FacadeAtlas::ShopDisplay::Tech,   FacadeAtlas::ShopDisplay::Travel,
                                                FacadeAtlas::ShopDisplay::Office, FacadeAtlas::ShopDisplay::Books};
    const FacadeAtlas::ShopDisplay colonnade =
        kColonnadeShops[static_cast<size_t>(Hash01(wallKey, 37) * static_cast<float>(kColonnadeShops.size())) % kColonnadeShops.size()];
    for (int f = firstFloor; f < s.floors; ++f) {
        float y = 0.6f + static_cast<float>(f) * s.floorHeight;
        for (int i = 0; i < columns; ++i) {
            float u = -width * 0.5f + step * (static_cast<float>(i) + 0.5f);
            glm::vec3 lo = wallPoint + along * u + glm::vec3(0, y, 0);
            if (f == 0 && shop) {
                // The shop's door, its display windows round it, every other one laid out the other way round.
                const ShopUnit& unit = shopAt(i);
                const bool door = i == unit.door;
                if (door && street)
                    doors.push_back({lo - glm::vec3(0, y, 0), facing, step * kShopDoorway});
                const float mirror = (i - unit.first) % 2 == 0 ? 0.0f : 1.0f;
                Picture(front, lo + facing * (door ? 0.0f : relief.shopOut), facing, step, s.floorHeight,
                        door ? facades.ShopDoor(unit.paint, {0, 1}) : facades.ShopWindow(unit.paint, unit.display, {mirror, 1}),
                        door ? facades.ShopDoor(unit.paint, {1, 0}) : facades.ShopWindow(unit.paint, unit.display, {1.0f - mirror, 0}),
                        glm::vec4(1.0f, 1.0f, 1.0f, unit.light));
                continue;
            }
            if (f == 0 && lobby) {
                // An office's lobby: glass doors in the middle of a ground floor of dark stone.
                const bool door = std::abs(i - columns / 2) <= (columns >= 7 ? 1 : 0);
                if (door)
                    doors.push_back({lo - glm::vec3(0, y, 0), facing, step * kWideDoorway});
                if (s.recess > 0.0f) {
                    ColonnadeBay(lo - facing * s.recess, facing, step, s.floorHeight, door, doorKind, colonnade);
                    continue;
                }
                // Either side of them the hall behind its glass, lit by day as after dark, every other bay laid out
                // the other way round.
                const float mirror = i % 2 == 0 ? 0.0f : 1.0f;
                if (door)
                    Picture(front, lo, facing, step, s.floorHeight, facades.Door(look, doorKind, {0, 1}),
                            facades.Door(look, doorKind, {1, 0}), glm::vec4(glm::vec3(s.base) * 2.2f, 0.8f));
                else
                    Picture(front, lo, facing, step, s.floorHeight, facades.Lobby({mirror, 1}), facades.Lobby({1.0f - mirror, 0}),
                            glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
                continue;
            }
            if (f == 0 && i == doorColumn && (street || kind != District::Northgate)) {
                if (street)
                    doors.push_back({lo - glm::vec3(0, y, 0), facing, step * Doorway(look)});
                // The hall's light shows in the fanlight.
                // Where the old town's wall stands out round it, its leaf sits back already.
                Picture(front, lo, facing, step, s.floorHeight, facades.Door(look, doorKind, {0, 1}), facades.Door(look, doorKind, {1, 0}),
                        glm::vec4(tint, 0.8f), oldTown.front && oldTown.from == 0);
                if (oldTown.front && oldTown.from == 0)
                    ReliefBay(oldTown, lo, facing, step, s.floorHeight, facades.Door(look, doorKind, {0, 1}),
                              facades.Door(look, doorKind, {1, 0}), FacadeAtlas::DoorLeafIn(look), glm::vec4(tint, 0.8f), true,
                              OldTownShade(s, oldTown, f));
                continue;
            }
            // A window of a bay that stands out from the front is on the bay's face.
            const bool oriel = relief.Oriel(i, f);
            const size_t picture = front.vertices.size();
            Picture(front, lo + facing * (oriel ? kOrielDepth : 0.0f), facing, oriel ? step * kOrielShare : step, s.floorHeight,
                    facades.Window(look, {0, 1}, s.windowKind, dressOf(i, f)), facades.Window(look, {1, 0}, s.windowKind, dressOf(i, f)),
                    glm::vec4(tint, room(i, f)), oldTown.front && f >= oldTown.from);
            // The flat picture takes the shade of the relief that stands out over it close by, so that the wall keeps
            // its colour where the relief ends.
            if (oldTown.front && f >= oldTown.from)
                ShadeStorey(front, picture, lo.y, s.floorHeight, OldTownShade(s, oldTown, f));
            if (oldTown.front && f >= oldTown.from)
                ReliefBay(oldTown, lo, facing, step, s.floorHeight, facades.Window(look, {0, 1}, s.windowKind, dressOf(i, f)),
                          facades.Window(look, {1, 0}, s.windowKind, dressOf(i, f)), FacadeAtlas::GlassIn(look, s.windowKind),
                          glm::vec4(tint, room(i, f)), false, OldTownShade(s, oldTown, f));
        }
    }
    // From afar the bays' pictures give way to pieces of one picture of the whole wall's windows, laid on the
    // same bays and storeys, and further before the wall: a few centimetres, which the depth buffer cannot tell
    // apart a few hundred metres off, broke a far front's windows into ragged patches of bare wall.
    for (int f0 = 0; distant && f0 < s.floors; f0 += kRows) {
        const int rows = std::min(kRows, s.floors - f0);
        for (int i0 = 0; i0 < columns; i0 += kColumns) {
            const int count = std::min(kColumns, columns - i0);
            const glm::ivec2 o = pieceOf(i0, f0);
            float u = -width * 0.5f + step * (static_cast<float>(i0) + static_cast<float>(count) * 0.5f);
            glm::vec3 lo = wallPoint + along * u + glm::vec3(0, 0.6f + static_cast<float>(f0) * s.floorHeight, 0) + facing * kFarPictureOut;
            const glm::vec2 grid(FacadeAtlas::kPatternColumns, FacadeAtlas::kPatternRows);
            const glm::vec2 bottomLeft(static_cast<float>(o.x) / grid.x, 1.0f - static_cast<float>(o.y) / grid.y);
            const glm::vec2 topRight(static_cast<float>(o.x + count) / grid.x, 1.0f - static_cast<float>(o.y + rows) / grid.y);
            Picture(Far("Facade"), lo, facing, step * static_cast<float>(count), s.floorHeight * static_cast<float>(rows),
                    facades.WindowGrid(look, bottomLeft, s.windowKind), facades.WindowGrid(look, topRight, s.windowKind),
                    glm::vec4(tint, homely ? WarmRoomLight(s.lights) : s.lights));
        }
    }
    const float top = 0.6f + static_cast<float>(s.floors) * s.floorHeight;
    if (street && s.cornice >= 0) {
        // The cornice under the eaves, standing a little proud of the windows' pictures, and from afar as far
        // before the wall as they; where the front has its relief, a moulding that stands out over the street
        // close by.
        const glm::vec3 foot = wallPoint + glm::vec3(0, top - 0.42f, 0) + facing * 0.02f;
        auto cornice = [&](Mesh& mesh, glm::vec3 lo) {
            Picture(mesh, lo, facing, width, 0.42f, facades.Cornice(s.cornice, {0, 1}), facades.Cornice(s.cornice, {1, 0}),
                    glm::vec4(glm::vec3(s.trim), 1.0f));
        };
        if (!relief.front)
            cornice(Near("Facade"), foot);
        cornice(Far("Facade"), foot + facing * kFarPictureOut);
    }
    if (relief.front) {
        Style painted = s;
        if (shop)
            painted.shopKind = shops.front().paint;
        DrawRelief(painted, relief, wallPoint, along, facing, width, columns, shop);
    }
    if (oldTown.front)
        OldTownFront(s, oldTown, wallPoint, along, facing, width, step, doorColumn);
    if (lobby && s.recess <= 0.0f) {
        // A canopy over the doors, at the dark band along their head; a lobby set back has the floors above.
        const float doors = columns >= 7 ? 3.0f : 1.0f;
        const float middle = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
        Canopy(wallPoint + along * middle + glm::vec3(0, 0.6f + s.floorHeight * 0.86f, 0), along, facing, step * doors + 0.6f);
    }
    for (const ShopUnit& unit : shops) {
        const float middle = -width * 0.5f + step * (static_cast<float>(unit.first) + static_cast<float>(unit.bays) * 0.5f);
        ShopDressing(s, unit, shops.size() == 1 ? wallPoint : wallPoint + along * middle, along, facing,
                     step * static_cast<float>(unit.bays), kind, wall, relief, oldTown);
        // Between two shops that share a floor a pier of the office's stone parts their fronts.
        if (unit.first > 0)
            Block(Near("Walls"), wallPoint + along * (-width * 0.5f + step * static_cast<float>(unit.first)) + facing * 0.05f, along,
                  {kShopPier, 0.6f + s.floorHeight, 0.2f}, s.base.a > 0.0f ? s.base : s.plinth);
    }
    if (shop) {
        Block(viewBlockers, wallPoint + facing * 0.8f + glm::vec3(0, 1.8f, 0), along, {width - 1.0f, 0.85f, 1.6f}, glm::vec4(1.0f), true);
        if (shops.front().cafe)
            CafeTables(wallPoint, along, facing, width, Rgb(0xf1e8d2));
        else if (street && !turningCorner)
            ShopGoers(wallPoint, along, facing, width);
    }
}

void CityMaker::ShopDressing(const Style& s, const ShopUnit& unit, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                             District::Kind kind, size_t wall, const Relief& relief, const OldTownRelief& oldTown) {
    Mesh& front = Near("Facade");
    // The name board on the fascia, over the awning and as large as the fascia holds, so that its letters
    // read from across the street; they light up with the shop. An old-town board stands out on the band
    // under the first floor, up to the band's middle.
    const float boardFoot = 0.6f + s.floorHeight * 0.755f;
    const float boardHigh = std::min({(width - 0.8f) / FacadeAtlas::kSignAspect, kWidestBoard / FacadeAtlas::kSignAspect,
                                      s.floorHeight * 0.245f + (oldTown.front ? 0.1f : -0.02f)});
    const float boardOut = oldTown.front ? oldTown.depth + 0.09f : 0.03f + relief.fasciaOut;
    Picture(front, wallPoint + glm::vec3(0, boardFoot, 0) + facing * boardOut, facing, boardHigh * FacadeAtlas::kSignAspect, boardHigh,
            facades.Sign(unit.sign, {0, 1}), facades.Sign(unit.sign, {1, 0}), glm::vec4(1.0f, 1.0f, 1.0f, unit.light > 0.0f ? 1.0f : 0.0f),
            true);
    if (oldTown.front)
        Proud(Near("Relief"), wallPoint + glm::vec3(0, boardFoot, 0) + facing * 0.02f, along, facing, boardHigh * FacadeAtlas::kSignAspect,
              boardHigh, boardOut, FacadeAtlas::ShopPaint(unit.paint) * 0.7f, true, false);
    const float under = 0.6f + s.floorHeight * 0.75f - 0.03f;  // the foot of the fascia
    // An awning reaches 1.3 m out over the pavement, where the trees along an avenue stand: a shop with one
    // before it goes without, rather than have the trunk and a limb run through the canvas.
    auto before = [&](const glm::vec3& tree) {
        const glm::vec3 d = tree - wallPoint;
        const float out = glm::dot(d, facing);
        return std::abs(glm::dot(d, along)) < width * 0.5f + 1.0f && out > -0.5f && out < 2.8f;
    };
    // Linden's avenue trees are yet to be planted: a café keeps its awning, and the tree before it goes.
    for (AvenueSpot& spot : avenueSpots)
        spot.taken = spot.taken || (unit.cafe && before(spot.at));
    const bool treeBefore = std::ranges::any_of(streetTrees, before) ||
                            std::ranges::any_of(avenueSpots, [&](const AvenueSpot& spot) { return !spot.taken && before(spot.at); });
    // What hangs over the pavement ends within the shop's own front: short of the next house's where the
    // street bends towards it.
    const bool canopy = kind == District::Northgate && !s.awning;
    if (canopy || !treeBefore) {
        const glm::vec3 top = wallPoint + glm::vec3(0, under, 0) + facing * (canopy ? 0.0f : relief.fasciaOut);
        WhenTheFrontsStand([this, wall, top, along, facing, canopy, half = width * 0.5f - (canopy ? 0.35f : kCornerInset),
                            awningKind = s.awningKind, metal = unit.canopy] {
            const auto clear = ClearOfTheNextFronts(wall, top, along, facing, half, canopy ? kCanopyReach : kAwningReach, 1.5f);
            if (!clear)
                return;
            const glm::vec3 middle = top + along * ((clear->first + clear->second) * 0.5f);
            if (canopy)
                Canopy(middle, along, facing, clear->second - clear->first, metal);
            else
                Awning(middle, along, facing, clear->second - clear->first, awningKind);
        });
    }
    // A sign hangs beside the end of its shop's board, or as near to it as keeps it off the next front: hung at
    // the end of a wide front it stood by the next shop's board, and read as that shop's name repeated.
    if (kind == District::Northgate) {
        const glm::vec3 over = wallPoint + glm::vec3(0, 0.6f + s.floorHeight + 0.6f, 0);
        const float beside = boardHigh * FacadeAtlas::kSignAspect * 0.5f + kBladeBesideBoard;
        WhenTheFrontsStand([this, wall, over, along, facing, half = width * 0.5f - 0.7f, beside, sign = unit.sign, lit = unit.light > 0.0f,
                            named = unit.named] {
            if (const auto clear = ClearOfTheNextFronts(wall, over, along, facing, half, kHangingSignReach, 0.0f)) {
                const glm::vec3 at = over + along * std::clamp(beside, clear->first, clear->second);
                HangingSign(at, facing, along, sign, lit);
                shopSigns[named].blade = at;
            }
        });
    }
    // An old-town trader hangs what the shop sells over the pavement at the front's end, clear of any tree.
    const glm::vec3 hang = wallPoint + along * (width * 0.5f - 0.45f) + glm::vec3(0, 0.6f + s.floorHeight + 1.0f, 0);
    if (oldTown.front && std::ranges::none_of(streetTrees, [&](glm::vec3 tree) {
            return glm::distance(glm::vec2(tree.x, tree.z), glm::vec2(hang.x, hang.z) + glm::vec2(facing.x, facing.z) * 0.7f) < 1.8f;
        }))
        WhenTheFrontsStand(
            [this, wall, over = hang - along * (width * 0.5f - 0.45f), along, facing, half = width * 0.5f - 0.45f, display = unit.display] {
                if (const auto clear = ClearOfTheNextFronts(wall, over, along, facing, half, kTradeSignReach, 0.0f))
                    TradeSign(over + along * clear->second, facing, along, display);
            });
}

std::vector<CityMaker::ShopUnit> CityMaker::ShopUnits(const Style& s, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                                                      int columns, District::Kind kind, bool street, int doorColumn) {
    const FacadeLook look = LookOf(kind);
    const float step = width / static_cast<float>(columns);
    // An office's floor is let in shops of two to four bays, none left with one alone.
    std::vector<int> widths;
    if (kind == District::Northgate && street && columns >= 5) {
        for (int left = columns; left > 0; left -= widths.back()) {
            int bays = left <= 4 ? left : std::uniform_int_distribution<int>(2, 4)(random);
            if (left - bays == 1)
                --bays;
            widths.push_back(bays);
        }
    } else {
        widths.push_back(columns);
    }
    std::vector<ShopUnit> units;
    for (int first = 0; int bays : widths) {
        ShopUnit unit{.first = first, .bays = bays};
        first += bays;
        const bool whole = widths.size() == 1;
        const glm::vec3 at =
            whole ? wallPoint
                  : wallPoint + along * (-width * 0.5f + step * (static_cast<float>(unit.first) + static_cast<float>(bays) * 0.5f));
        // The shop's name and what its windows show follow from what the district's streets keep.
        unit.named = shopSigns.size();
        unit.sign = ShopSign(look, at, s.cafe);
        shopSigns[unit.named].width = step * static_cast<float>(bays);
        unit.cafe = s.cafe && FacadeAtlas::SignDisplay(unit.sign) == FacadeAtlas::ShopDisplay::Cafe;
        unit.display = FacadeAtlas::SignDisplay(unit.sign);
        // The door and the fascia take the paint that the windows show their display in, or a chemist's navy
        // windows stood beside a green door. A shop that shares the floor takes one other than its neighbour's
        // where its windows come in one.
        unit.paint = FacadeAtlas::PaintedFor(s.shopKind, unit.display);
        if (!whole) {
            const int previous = units.empty() ? -1 : units.back().paint;
            unit.paint = OfficeShopPaint(unit.display, previous);
        }
        if (whole) {
            unit.door = doorColumn;
        } else if (const int door = DoorColumn(at, along, facing, step * static_cast<float>(bays), bays, true, true, look); door >= 0) {
            unit.door = unit.first + door;
        }
        const bool lit = whole ? s.shopLit : Chance(ShopsLit(kind));
        unit.light = lit ? ShopLight(PlaceKey(at)) : 0.0f;
        if (!whole) {
            // Their canopies are of the metals of the offices' fronts.
            static constexpr std::array<uint32_t, 5> kMetals{kCanopyMetal, 0x24272b, 0x8a9096, 0xc9ccce, 0x5e4b3b};
            unit.canopy = kMetals[std::uniform_int_distribution<size_t>(0, kMetals.size() - 1)(random)];
        }
        units.push_back(unit);
    }
    return units;
}

int CityMaker::OfficeShopPaint(FacadeAtlas::ShopDisplay display, int besides) {
    // Mostly black and navy, as the offices' dark stone and glass; a green, a cream or an oxblood here and there.
    static constexpr std::array<int, 5> kPaints{FacadeAtlas::kBlackShopFront, FacadeAtlas::kNavyShopFront, FacadeAtlas::kGreenShopFront,
                                                FacadeAtlas::kCreamShopFront, 2};
    static constexpr std::array<float, 5> kShares{0.34f, 0.26f, 0.16f, 0.12f, 0.12f};
    float pick = Uniform(0.0f, 1.0f);
    size_t start = 0;
    while (start + 1 < kPaints.size() && pick >= kShares[start])
        pick -= kShares[start++];
    for (size_t k = 0; k < kPaints.size(); ++k) {
        const int paint = kPaints[(start + k) % kPaints.size()];
        if (paint != besides && FacadeAtlas::PaintedFor(paint, display) == paint)
            return paint;
    }
    return FacadeAtlas::PaintedFor(kPaints[start], display);
}

int CityMaker::ShopSign(FacadeLook look, glm::vec3 at, bool cafe) {
    const float sight = look == FacadeLook::Northgate ? kOfficeSignSight : kShopSignSight;
    const std::vector<int> all = FacadeAtlas::SignsOf(look);
    std::vector<int> trades = all;
    if (cafe || look == FacadeLook::Linden)
        std::erase_if(trades, [&](int t) { return (FacadeAtlas::SignDisplay(t) == FacadeAtlas::ShopDisplay::Cafe) != cafe; });
    if (trades.empty())
        trades = all;
    const size_t first = std::uniform_int_distribution<size_t>(0, trades.size() - 1)(random);
    int best = trades[first];
    float furthest = -1.0f;
    auto deal = [&](const std::vector<int>& from, size_t start) {
        for (size_t k = 0; k < from.size(); ++k) {
            const int trade = from[(start + k) % from.size()];
            // Past sight every name is as good as the next, so that the shops out of sight leave the choice alone.
            float nearest = sight;
            for (const CityShopSign& other : shopSigns)
                if (other.sign == trade)
                    nearest = std::min(nearest, glm::distance(glm::vec2(other.at.x, other.at.z), glm::vec2(at.x, at.z)));
            if (nearest > furthest) {
                furthest = nearest;
                best = trade;
            }
        }
    };
    deal(trades, first);
    // A street of narrow fronts may hold more cafés within sight than there are names for them.
    if (cafe && furthest < sight)
        deal(all, first % all.size());
    shopSigns.push_back(
        {.at = at, .width = 0.0f, .sign = best, .name = FacadeAtlas::SignName(best), .sight = sight, .blade = std::nullopt});
    return best;
}

void CityMaker::ShopGoers(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width) {
    const int key = PlaceKey(wallPoint);
    const float roll = Hash01(key, 51);
    const float u = (Hash01(key, 52) - 0.5f) * std::max(width - 2.5f, 0.0f);
    glm::vec3 at = wallPoint + along * u + facing * 0.5f;
    at.y = kKerbHeight;
    if (roll < 0.3f) {
        Stander(at, -facing + along * (Hash01(key, 53) - 0.5f) * 0.6f, 54);
    } else if (roll < 0.5f) {
        for (float sd : {-1.0f, 1.0f})
            Stander(at + along * (sd * 0.38f) + facing * 0.15f, along * -sd + facing * 0.25f, 55 + static_cast<int>(sd));
    }
}

CityMaker::Relief CityMaker::PlanRelief(const Style& s, int columns, bool shop) {
    Relief relief;
    relief.front = true;
    if (shop) {
        relief.shopOut = 0.22f;
        relief.fasciaOut = 0.38f;
    }
    if (columns >= 3 && s.floors >= 4 && Chance(0.65f)) {
        relief.oriels = columns >= 6 ? std::array<int, 2>{1, columns - 2} : std::array<int, 2>{columns / 2, -1};
        relief.orielFrom = 1;
        relief.orielTo = std::min(s.floors - 1, 4);
    }
    return relief;
}

void CityMaker::ProudFaces(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float width, float height, float out,
                           const glm::vec4& colour, unsigned faces) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f), a = along * (width * 0.5f), o = facing * out, h = up * height;
    const glm::vec4 side = colour * glm::vec4(glm::vec3(0.82f), 1.0f), under = colour * glm::vec4(glm::vec3(0.5f), 1.0f);
    auto plain = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, const glm::vec4& c, glm::vec3 normal) {
        Textured(mesh, {p0, p1, p2, p3}, facades.White(), facades.White(), c, normal);
    };
    if ((faces & kFace) != 0u)
        plain(lo - a + o, lo + a + o, lo + a + o + h, lo - a + o + h, colour, facing);
    if ((faces & kUnderside) != 0u)
        plain(lo - a, lo + a, lo + a + o, lo - a + o, under, -up);
    if ((faces & kTop) != 0u)
        plain(lo - a + h + o, lo + a + h + o, lo + a + h, lo - a + h, colour * glm::vec4(glm::vec3(1.06f), 1.0f), up);
    if ((faces & kEnds) != 0u)
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 e = lo + along * (sd * width * 0.5f);
            plain(e, e + o, e + o + h, e + h, side, along * sd);
        }
}

void CityMaker::DrawRelief(const Style& s, const Relief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                           int columns, bool shop) {
    Mesh& mesh = Near("Facade");
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float step = width / static_cast<float>(columns), storey = s.floorHeight;
    const float first = 0.6f + storey, top = 0.6f + static_cast<float>(s.floors) * storey;
    const glm::vec4 wall = s.wall * glm::vec4(glm::vec3(1.05f), 1.0f), trim(glm::vec3(s.trim), 1.0f);
    const glm::vec3 wallFace = wallPoint + facing * 0.02f;
    // The pilasters, between the bays and at the front's ends, from the first floor to the cornice.
    for (int k = 0; k <= columns; ++k) {
        const float u = -width * 0.5f + step * static_cast<float>(k);
        const float w = k == 0 || k == columns ? 0.2f : 0.34f;
        const float middle = k == 0 ? u + w * 0.5f : k == columns ? u - w * 0.5f : u;
        // Their tops stand inside the cornice.
        const glm::vec3 foot = wallFace + along * middle + up * first;
        ProudFaces(mesh, foot, along, facing, w, top - 0.42f - first, 0.12f, wall, kEnds);
        ProudFaces(Near("Relief"), foot, along, facing, w, top - 0.42f - first, 0.12f, wall, kFace | kUnderside);
    }
    // The cornice, its moulding on its face.
    {
        const glm::vec3 lo = wallFace + up * (top - 0.5f);
        Proud(mesh, lo, along, facing, width, 0.5f, 0.42f, trim, true, false);
        const glm::vec3 a = along * (width * 0.5f), o = facing * 0.42f;
        Textured(mesh, {lo - a + o, lo + a + o, lo + a + o + up * 0.5f, lo - a + o + up * 0.5f},
                 facades.Cornice(s.cornice < 0 ? 1 : s.cornice, {0, 1}), facades.Cornice(s.cornice < 0 ? 1 : s.cornice, {1, 0}), trim,
                 facing);
    }
    // The bay windows: their faces carry the windows; sides of the wall, a lead roof and an underside.
    for (int column : relief.oriels) {
        if (column < 0 || relief.orielTo <= relief.orielFrom)
            continue;
        const float u = -width * 0.5f + step * (static_cast<float>(column) + 0.5f), w = step * kOrielShare;
        const float from = 0.6f + static_cast<float>(relief.orielFrom) * storey, to = 0.6f + static_cast<float>(relief.orielTo) * storey;
        // Its top stands inside its lead roof, and its underside inside the moulding under its sill.
        ProudFaces(mesh, wallFace + along * u + up * from, along, facing, w, to - from, kOrielDepth, wall, kEnds);
        // A lead roof over it, a little wider, and a moulding under its sill.
        Proud(mesh, wallFace + along * u + up * (to - 0.05f), along, facing, w + 0.16f, 0.22f, kOrielDepth + 0.08f, Rgb(0x5b636b));
        Proud(mesh, wallFace + along * u + up * (from - 0.18f), along, facing, w + 0.12f, 0.2f, kOrielDepth + 0.06f, trim);
    }
    if (shop) {
        // The fascia over the whole shop front, in the shop's paint; the windows stand out under it, the door
        // between them set back in the wall.
        const glm::vec4 paint = FacadeAtlas::ShopPaint(s.shopKind);
        const float foot = 0.6f + storey * 0.75f;
        Proud(mesh, wallFace + up * foot, along, facing, width, storey * 0.25f, relief.fasciaOut, paint);
        const float door = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
        for (float sd : {-1.0f, 1.0f}) {
            // The reveals of the doorway, and the ends of the shop front.
            const glm::vec3 jamb = wallFace + along * (door + sd * step * 0.5f);
            Textured(mesh, {jamb, jamb + facing * relief.shopOut, jamb + facing * relief.shopOut + up * foot, jamb + up * foot},
                     facades.White(), facades.White(), paint * glm::vec4(glm::vec3(0.75f), 1.0f), -along * sd);
            const glm::vec3 end = wallFace + along * (sd * width * 0.5f);
            Textured(mesh, {end, end + facing * relief.shopOut, end + facing * relief.shopOut + up * foot, end + up * foot},
                     facades.White(), facades.White(), paint * glm::vec4(glm::vec3(0.75f), 1.0f), along * sd);
        }
        // The stall risers down to the pavement, under the windows' pictures.
        for (float sd : {-1.0f, 1.0f}) {
            const float from = sd < 0.0f ? -width * 0.5f : door + step * 0.5f, to = sd < 0.0f ? door - step * 0.5f : width * 0.5f;
            if (to - from < 0.05f)
                continue;
            const glm::vec3 a = wallFace + along * from + facing * relief.shopOut, b = wallFace + along * to + facing * relief.shopOut;
            Textured(mesh, {a, b, b + up * 0.62f, a + up * 0.62f}, facades.White(), facades.White(),
                     paint * glm::vec4(glm::vec3(0.6f), 1.0f), facing);
        }
    } else {
        // The front door's hood: a deep slab of the front's warm stone under a lead top, carried on two consoles, so
        // that it reads as the house's own and not as a white shelf over the door.
        const float door = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
        const glm::vec4 stone = glm::mix(trim, wall, 0.6f) * glm::vec4(glm::vec3(0.85f), 1.0f);
        const float wide = step * 0.8f;
        const glm::vec3 hood = wallFace + along * door + up * (0.6f + storey * 0.9f);
        Proud(mesh, hood, along, facing, wide, 0.26f, 0.55f, stone);
        ProudFaces(mesh, hood + up * 0.26f, along, facing, wide + 0.06f, 0.06f, 0.6f, Rgb(0x5b636b), kFace | kTop);
        for (float sd : {-1.0f, 1.0f})
            ProudFaces(mesh, hood + along * (sd * (wide * 0.5f - 0.12f)) - up * 0.4f, along, facing, 0.13f, 0.4f, 0.4f, stone * 0.92f,
                       kFace | kUnderside | kEnds);
    }
}

CityMaker::OldTownRelief CityMaker::PlanOldTownRelief(const Style& s, glm::vec3 wallPoint, bool shop) const {
    const int key = PlaceKey(wallPoint);
    OldTownRelief relief;
    relief.front = true;
    relief.depth = kRevealLeast + (kRevealMost - kRevealLeast) * Hash01(key, 301);
    relief.from = shop ? 1 : 0;
    relief.hoods = Hash01(key, 302) < 0.4f;
    relief.bands = Hash01(key, 303) < 0.5f;
    const float corners = Hash01(key, 304);
    relief.corners = corners < 0.4f ? OldTownRelief::Quoins : corners < 0.7f ? OldTownRelief::Pilasters : OldTownRelief::None;
    relief.sill = Hash01(key, 305) < 0.7f ? glm::vec4(glm::vec3(s.trim), 1.0f) : s.wall * glm::vec4(glm::vec3(0.78f), 1.0f);
    return relief;
}

void CityMaker::ShadeStorey(Mesh& mesh, size_t first, float foot, float high, glm::vec2 shade) {
    for (size_t k = first; k < mesh.vertices.size(); ++k) {
        Vertex& v = mesh.vertices[k];
        const float up = std::clamp((v.position.y - foot) / high, 0.0f, 1.0f);
        v.colour = glm::vec4(glm::vec3(v.colour) * glm::mix(shade.x, shade.y, up), v.colour.a);
    }
}

glm::vec2 CityMaker::OldTownShade(const Style& s, const OldTownRelief& relief, int floor) {
    const float foot = 0.6f + static_cast<float>(floor) * s.floorHeight, head = foot + s.floorHeight,
                eaves = 0.6f + static_cast<float>(s.floors) * s.floorHeight;
    // Darker towards the pavement, where the street's shade and the splashes of the rain reach, and under the eaves.
    auto shade = [&](float y) {
        return (1.0f - kGroundShade * (1.0f - std::clamp(y / 3.0f, 0.0f, 1.0f))) *
               (1.0f - kEavesShade * std::clamp((y - eaves + 2.0f) / 2.0f, 0.0f, 1.0f));
    };
    // A band or the cornice over the storey shades the wall under it.
    const bool under = floor == s.floors - 1 || (relief.bands && floor >= relief.from) || floor + 1 == relief.from;
    return {shade(foot), shade(head) * (under ? 1.0f - kBandShade : 1.0f)};
}

void CityMaker::ReliefBay(const OldTownRelief& relief, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft,
                          glm::vec2 topRight, glm::vec4 hole, const glm::vec4& colour, bool door, glm::vec2 shade) {
    Mesh& mesh = Near("Relief");
    const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::normalize(glm::cross(facing, up));
    const glm::vec3 back = lo + facing * 0.02f, skin = back + facing * relief.depth;
    // A point `sx` across the picture from its left and `ty` down from its top, on the plane through `plane`.
    auto at = [&](glm::vec3 plane, float sx, float ty) { return plane + right * (w * (sx - 0.5f)) + up * (h * (1.0f - ty)); };
    auto uv = [&](float sx, float ty) { return glm::mix(bottomLeft, topRight, glm::vec2(sx, 1.0f - ty)); };
    auto wall = [&](float s0, float t0, float s1, float t1) {
        if (s1 - s0 < 1e-3f || t1 - t0 < 1e-3f)
            return;
        Textured(mesh, {at(skin, s0, t1), at(skin, s1, t1), at(skin, s1, t0), at(skin, s0, t0)}, uv(s0, t1), uv(s1, t0), colour, facing);
    };
    const float l = hole.x, t = hole.y, r = hole.z, b = door ? 1.0f : hole.w;
    const size_t first = mesh.vertices.size();
    wall(0.0f, 0.0f, l, 1.0f);
    wall(r, 0.0f, 1.0f, 1.0f);
    wall(l, 0.0f, r, t);
    const size_t underSill = mesh.vertices.size();
    wall(l, b, r, 1.0f);
    // The storey's shade, from its foot to its head, so that the pieces round the opening meet without a seam; and
    // under a window the sill's, fading down the wall.
    ShadeStorey(mesh, first, lo.y, h, shade);
    if (!door)
        ShadeStorey(mesh, underSill, lo.y, h * (1.0f - b), {1.0f, 1.0f - kSillShade});
    // The reveals: the jambs a shade darker than the wall, the head in its shadow, the sill's top in the light.
    const glm::vec4 tint(glm::vec3(colour), 1.0f);
    auto reveal = [&](float s0, float t0, float s1, float t1, const glm::vec4& shade, glm::vec3 normal) {
        Textured(mesh, {at(back, s0, t0), at(back, s1, t1), at(skin, s1, t1), at(skin, s0, t0)}, facades.White(), facades.White(),
                 tint * shade, normal);
    };
    reveal(l, b, l, t, glm::vec4(glm::vec3(0.7f), 1.0f), right);
    reveal(r, t, r, b, glm::vec4(glm::vec3(0.7f), 1.0f), -right);
    reveal(r, t, l, t, glm::vec4(glm::vec3(0.5f), 1.0f), -up);
    reveal(l, b, r, b, glm::vec4(glm::vec3(door ? 0.6f : 0.95f), 1.0f), up);
    if (door)
        return;
    const float width = w * (r - l);
    const glm::vec3 middle = at(skin, (l + r) * 0.5f, b);
    Proud(mesh, middle - up * 0.1f, right, facing, width + 0.18f, 0.1f, 0.07f, relief.sill, false);
    if (relief.hoods) {
        const glm::vec3 head = at(skin, (l + r) * 0.5f, t);
        Proud(mesh, head + up * 0.06f, right, facing, width + 0.26f, 0.13f, 0.09f, relief.sill, false);
    }
}

void CityMaker::OldTownFront(const Style& s, const OldTownRelief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing,
                             float width, float step, int doorColumn) {
    Mesh& mesh = Near("Relief");
    const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::normalize(glm::cross(facing, up));
    const float storey = s.floorHeight, d = relief.depth;
    const float bottom = 0.6f + static_cast<float>(relief.from) * storey, top = 0.6f + static_cast<float>(s.floors) * storey;
    const glm::vec3 back = wallPoint + facing * 0.02f;
    const glm::vec4 trim(glm::vec3(s.trim), 1.0f), wall(glm::vec3(s.wall), 1.0f);
    for (float sd : {-1.0f, 1.0f}) {
        const glm::vec3 end = back + right * (sd * width * 0.5f);
        Textured(mesh, {end + up * bottom, end + facing * d + up * bottom, end + facing * d + up * top, end + up * top}, facades.White(),
                 facades.White(), wall * glm::vec4(glm::vec3(0.8f), 1.0f), right * sd);
    }
    if (relief.from == 0)
        Proud(mesh, back, right, facing, width, 0.62f, d + 0.06f, s.plinth);
    else
        Proud(mesh, back + up * (bottom - 0.12f), right, facing, width, 0.24f, d + 0.06f, trim);
    for (int f = relief.from + 1; relief.bands && f < s.floors; ++f)
        Proud(mesh, back + up * (0.6f + static_cast<float>(f) * storey - 0.08f), right, facing, width, 0.16f, d + 0.05f, trim);
    if (relief.corners == OldTownRelief::Quoins) {
        constexpr float kQuoin = 0.5f;
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 corner = back + right * (sd * (width * 0.5f - kQuoin * 0.5f)) + facing * (d + 0.05f);
            for (int f = relief.from; f < s.floors; ++f) {
                const glm::vec3 foot = corner + up * (0.6f + static_cast<float>(f) * storey);
                Textured(mesh,
                         {foot - right * (kQuoin * 0.5f), foot + right * (kQuoin * 0.5f), foot + right * (kQuoin * 0.5f) + up * storey,
                          foot - right * (kQuoin * 0.5f) + up * storey},
                         facades.Quoins({0, 1}), facades.Quoins({1, 0}), trim, facing);
            }
            // The side of the quoins towards the middle of the front.
            const glm::vec3 side = corner - right * (sd * kQuoin * 0.5f);
            Textured(mesh, {side - facing * 0.05f + up * bottom, side + up * bottom, side + up * top, side - facing * 0.05f + up * top},
                     facades.White(), facades.White(), trim * glm::vec4(glm::vec3(0.75f), 1.0f), -right * sd);
        }
    } else if (relief.corners == OldTownRelief::Pilasters) {
        for (float sd : {-1.0f, 1.0f})
            Proud(mesh, back + right * (sd * (width * 0.5f - 0.22f)) + up * bottom, right, facing, 0.44f, top - bottom, d + 0.08f,
                  wall * glm::vec4(glm::vec3(1.06f), 1.0f));
    }
    if (s.cornice >= 0) {
        const glm::vec3 lo = back + up * (top - 0.5f);
        Proud(mesh, lo, right, facing, width, 0.5f, d + 0.32f, trim, true, false);
        const glm::vec3 a = right * (width * 0.5f), o = facing * (d + 0.32f);
        Textured(mesh, {lo - a + o, lo + a + o, lo + a + o + up * 0.5f, lo - a + o + up * 0.5f}, facades.Cornice(s.cornice, {0, 1}),
                 facades.Cornice(s.cornice, {1, 0}), trim, facing);
    } else {
        Proud(mesh, back + up * (top - 0.22f), right, facing, width, 0.22f, d + 0.08f, trim);
    }
    if (relief.from == 0 && doorColumn >= 0) {
        // The door's hood, over the leaf that `DoorLeafIn` gives.
        const glm::vec4 leaf = FacadeAtlas::DoorLeafIn(FacadeLook::OldTown);
        const float u = -width * 0.5f + step * (static_cast<float>(doorColumn) + 0.5f);
        Proud(mesh, back + along * u + up * (0.6f + storey * (1.0f - leaf.y) + 0.12f), right, facing, step * (leaf.z - leaf.x) + 0.6f, 0.2f,
              d + 0.34f, trim);
    }
}

std::optional<std::pair<float, float>> CityMaker::ClearOfTheNextFronts(size_t wall, glm::vec3 middle, glm::vec3 along, glm::vec3 facing,
                                                                       float half, float reach, float least) const {
    auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
    const glm::vec2 m = flat(middle);
    std::vector<const CityFront*> near;
    for (size_t k = 0; k < streetWalls.size(); ++k) {
        const CityFront& w = streetWalls[k];
        const glm::vec2 a = flat(w.a), ab = flat(w.b) - a;
        const float t = std::clamp(glm::dot(m - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        if (k != wall && glm::distance(m, a + ab * t) < half + reach + kBeforeAFront)
            near.push_back(&w);
    }
    float from = -half, to = half;
    // Round a corner the next front turns away, and an awning that ran to its own front's end stood out before
    // it, seen from that street: it keeps back from the corner by as much as it reaches round it.
    if (wall < streetWalls.size()) {
        const CityFront& own = streetWalls[wall];
        for (const auto& [end, sd] : {std::pair{own.a, -1.0f}, std::pair{own.b, 1.0f}})
            for (const CityFront* w : near) {
                const bool fromA = glm::distance(flat(w->a), flat(end)) < 0.6f, fromB = glm::distance(flat(w->b), flat(end)) < 0.6f;
                const glm::vec3 far = fromA ? w->b : w->a;
                if ((!fromA && !fromB) || glm::dot(flat(far - end), flat(own.facing)) > -0.05f)
                    continue;
                const float cosine = std::clamp(glm::dot(flat(w->facing), flat(own.facing)), 0.0f, 1.0f);
                const float keep =
                    std::abs(glm::dot(flat(end - middle), flat(along))) - kCornerInset - reach * std::sqrt(1.0f - cosine * cosine);
                if (sd > 0.0f)
                    to = std::min(to, keep);
                else
                    from = std::max(from, -keep);
            }
    }
    // Where the street bends towards the next front, or a front stands on past another's end, nothing of what
    // hangs here stands before it.
    auto before = [&](glm::vec3 p) {
        return std::ranges::any_of(near, [&](const CityFront* w) {
            const glm::vec2 d = flat(p - w->a), ab = flat(w->b - w->a);
            const float length = glm::length(ab);
            const float u = glm::dot(d, ab) / std::max(length, 1e-4f), out = glm::dot(d, flat(w->facing));
            return u > 0.02f && u < length - 0.02f && out > -0.1f && out < kBeforeAFront;
        });
    };
    // An end is clear when neither its foot on the wall nor its reach stands before another front.
    auto clear = [&](float u) {
        return std::ranges::none_of(std::array{0.05f, reach * 0.5f, reach},
                                    [&](float out) { return before(middle + along * u + facing * out); });
    };
    constexpr float kStep = 0.05f;
    while (to - from >= least && !clear(to))
        to -= kStep;
    while (to - from >= least && !clear(from))
        from += kStep;
    if (to - from < least)
        return std::nullopt;
    return std::pair{from, to};
}

void CityMaker::WhenTheFrontsStand(std::function<void()> draw) {
    pendingOverhangs.emplace_back([this, cell = anchor, draw = std::move(draw)] {
        const auto kept = std::exchange(anchor, cell);
        draw();
        anchor = kept;
    });
}

void CityMaker::Awning(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width, int kind) {
    constexpr float kOut = kAwningReach, kDrop = 0.55f, kValance = 0.26f, kLength = 5.0f;
    const int lengths = std::max(1, static_cast<int>(std::ceil(width / kLength)));
    const float piece = width / static_cast<float>(lengths);
    const glm::vec3 out = facing * kOut - glm::vec3(0, kDrop, 0), down(0, kValance, 0);
    Mesh& canvas = Near("RoofTiles");
    const float v = FacadeAtlas::kAwningValance;
    for (int k = 0; k < lengths; ++k) {
        const glm::vec3 a = top + along * (-width * 0.5f + piece * static_cast<float>(k)) + facing * 0.03f;
        const glm::vec3 b = a + along * piece;
        Textured(canvas, {a + out, b + out, b, a}, facades.Awning(kind, {0, v}), facades.Awning(kind, {1, 0}), glm::vec4(1.0f),
                 facing + glm::vec3(0, 1, 0));
        Textured(canvas, {a + out - down, b + out - down, b + out, a + out}, facades.Awning(kind, {0, 1}), facades.Awning(kind, {1, v}),
                 glm::vec4(1.0f), facing);
    }
    // The cheeks, in the canvas's colour.
    const glm::vec2 plain = facades.Awning(kind, {0.03f, 0.5f});
    for (float sd : {-1.0f, 1.0f}) {
        const glm::vec3 a = top + along * (sd * width * 0.5f) + facing * 0.03f;
        auto base = static_cast<uint32_t>(canvas.vertices.size());
        for (glm::vec3 p : {a, a + out, a - glm::vec3(0, kDrop, 0)}) {
            Vertex vertex;
            vertex.position = p;
            vertex.normal = along * sd;
            vertex.colour = glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
            vertex.uv = plain;
            canvas.AddVertex(vertex);
        }
        if (glm::dot(glm::cross(out, -glm::vec3(0, kDrop, 0)), along * sd) > 0.0f)
            canvas.AddTriangle(base, base + 1, base + 2);
        else
            canvas.AddTriangle(base, base + 2, base + 1);
    }
}

void CityMaker::Canopy(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width, uint32_t colour) {
    constexpr float kOut = kCanopyReach, kThick = 0.16f;
    const glm::vec4 metal = Rgb(colour);
    const glm::vec3 a = top - along * (width * 0.5f) + facing * 0.03f, b = top + along * (width * 0.5f) + facing * 0.03f;
    const glm::vec3 out = facing * kOut, down(0, kThick, 0);
    Mesh& mesh = Near("Metal");
    Quad(mesh, a + out, b + out, b, a, metal * 1.2f, glm::vec3(0, 1, 0));
    Quad(mesh, a + out - down, b + out - down, b + out, a + out, metal, facing);
    Quad(mesh, a - down, b - down, b + out - down, a + out - down, metal * 0.6f, glm::vec3(0, -1, 0));
}

void CityMaker::Arcade(const Style& s, glm::vec3 wallFront, glm::vec3 along, glm::vec3 facing, float width, float high) {
    constexpr float kPier = 0.55f;  // m a side
    const int columns = std::max(1, static_cast<int>(width / s.bayWidth));
    const float step = width / static_cast<float>(columns);
    const glm::vec4 stone(glm::vec3(s.base) * 1.5f, 1.0f);
    for (int i = 0; i <= columns; ++i) {
        const float u = std::clamp(-width * 0.5f + step * static_cast<float>(i), -width * 0.5f + kPier * 0.5f, width * 0.5f - kPier * 0.5f);
        Block(Near("Walls"), wallFront + along * u - facing * (kPier * 0.5f), along, {kPier, high, kPier}, stone, false, false);
    }
    // A pale ceiling over the walk: under the floors above it takes only what the pavement throws back, and the
    // underside of the front's own colour closed the walk into a dark slot along the street.
    const glm::vec3 up(0.0f, 1.0f, 0.0f), back = -facing * s.recess, a = wallFront - along * (width * 0.5f) + up * (high - 0.02f),
                                          b = wallFront + along * (width * 0.5f) + up * (high - 0.02f);
    Quad(Near("Walls"), a, b, b + back, a + back, kColonnadeCeiling, -up);
    // A light in the ceiling of every bay, lit with the street lamps, and its pool on the paving of the walk.
    for (int i = 0; i < columns; ++i) {
        const glm::vec3 light =
            wallFront + along * (-width * 0.5f + step * (static_cast<float>(i) + 0.5f)) + back * 0.5f + up * (high - 0.06f);
        const glm::vec3 x = along * 0.3f, z = facing * 0.3f;
        Quad(Near("LampGlow"), light - x - z, light + x - z, light + x + z, light - x + z, glm::vec4(1.0f), -up);
        PoolOfLight(Near("LampPool"), {light.x, GroundAt(light) + 0.03f, light.z}, std::min(s.recess + 0.8f, step * 0.5f));
    }
}

void CityMaker::ColonnadeBay(glm::vec3 lo, glm::vec3 facing, float width, float high, bool door, int doorKind,
                             FacadeAtlas::ShopDisplay display) {
    // The walk's back wall: the lobby's glass doors in pale granite, and the tenant's lit windows either side, so
    // that one sees into the walk from the street rather than into a wall of dark stone in the shade.
    Mesh& front = Near("Facade");
    if (door)
        Picture(front, lo, facing, width, high, facades.Door(FacadeLook::Northgate, doorKind, {0, 1}),
                facades.Door(FacadeLook::Northgate, doorKind, {1, 0}), glm::vec4(glm::vec3(kColonnadeCeiling), 0.8f));
    else
        Picture(front, lo, facing, width, high, facades.ShopWindow(FacadeAtlas::kBlackShopFront, display, {0, 1}),
                facades.ShopWindow(FacadeAtlas::kBlackShopFront, display, {1, 0}), glm::vec4(1.0f));
}

void CityMaker::HangingSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, int sign, bool lit) {
    // Its name in two lines on a board 2 m across, whose letters read from 20 m down the street.
    constexpr float kBoard = 2.0f, kHigh = kBoard / FacadeAtlas::kBladeAspect, kReach = kHangingSignReach;
    static_assert(kReach > kBoard + 0.2f);
    const glm::vec4 iron = Rgb(0x25282c);
    Block(Near("Metal"), at + facing * (kReach * 0.5f), facing, {kReach, 0.06f, 0.06f}, iron);
    const glm::vec3 middle = at + facing * (0.2f + kBoard * 0.5f) - glm::vec3(0, kHigh + 0.05f, 0);
    for (float sd : {-1.0f, 1.0f}) {
        // Each face reads the right way round to those who look at it; the letters light with the shop.
        Picture(Near("Facade"), middle + along * (sd * 0.01f), along * sd, kBoard, kHigh, facades.Blade(sign, {0, 1}),
                facades.Blade(sign, {1, 0}), glm::vec4(1.0f, 1.0f, 1.0f, lit ? 1.0f : 0.0f), true);
    }
}

void CityMaker::TradeSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, FacadeAtlas::ShopDisplay display) {
    // One sign of a kind within sight down the street: the next trader of the same wares goes without, or a lane
    // of keys and loaves reads as a pattern rather than as shops.
    const FacadeAtlas::ShopDisplay shown = FacadeAtlas::TradeSignShown(display);
    if (std::ranges::any_of(tradeSigns,
                            [&](const auto& hung) { return hung.second == shown && glm::distance(hung.first, at) < kTradeSignSight; }))
        return;
    tradeSigns.emplace_back(at, shown);
    constexpr float kBoard = 0.8f, kReach = kTradeSignReach;
    static_assert(kReach > kBoard + 0.25f);
    const glm::vec4 iron = Rgb(0x25282c);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    Mesh& mesh = Near("Relief");
    const size_t first = mesh.vertices.size();
    Block(mesh, at + facing * (kReach * 0.5f), facing, {kReach, 0.05f, 0.05f}, iron);
    Beam(mesh, at - up * 0.5f, at + facing * (kReach * 0.65f), 0.035f, iron);
    for (size_t k = first; k < mesh.vertices.size(); ++k)
        mesh.vertices[k].uv = facades.White();
    const glm::vec3 foot = at + facing * (0.25f + kBoard * 0.5f) - up * (kBoard + 0.06f);
    for (float sd : {-1.0f, 1.0f})
        Picture(mesh, foot + along * (sd * 0.015f), along * sd, kBoard, kBoard, facades.TradeSign(display, {0, 1}),
                facades.TradeSign(display, {1, 0}), glm::vec4(1.0f));
    Block(viewBlockers, foot + facing * 0.02f, along, {0.1f, kBoard + 0.1f, kBoard}, glm::vec4(1.0f), true);
}

void CityMaker::Planters() {
    for (const PendingPlanter& p : pendingPlanters) {
        const std::array ends{p.at, p.otherEnd};
        const auto free = std::ranges::find_if(ends, [&](glm::vec3 at) {
            const Footprint box{{at.x, at.z}, {p.along.x, p.along.z}, kPlanter * 0.5f};
            return std::ranges::none_of(doors, [&](const CityDoor& door) { return WayTo(door).Overlaps(box); });
        });
        if (free == ends.end())
            continue;
        const glm::vec3 at = *free;
        Anchor hold(*this, at);
        const glm::vec3 on = at + glm::vec3(0, GroundAt(at), 0);
        Block(Near("Walls"), on, p.along, {kPlanter.x, 0.55f, kPlanter.y}, p.colour);
        SolidHedge(on + glm::vec3(0, 0.55f, 0), p.along, {kPlanter.x - 0.2f, 0.5f, kPlanter.y - 0.2f}, Rgb(0x4a7038));
    }
}

void CityMaker::Forecourt(const House& h, size_t r) {
    const glm::vec3 front = h.base - h.out * (h.depth * 0.5f);
    const OwnDraws own(*this, 22, PlaceDraws(front));
    auto clear = [&](glm::vec3 p) {
        if (OnOtherStreet({r, SIZE_MAX}, {p.x, p.z}))
            return false;
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            if (glm::distance(plan.junctions[j].at, glm::vec2(p.x, p.z)) < city.junctionEdges[j] + kSidewalkWidth + 3.0f)
                return false;
        return std::ranges::none_of(city.stops, [&](const CityStopPlace& stop) { return glm::distance(stop.kerb, p) < 9.0f; });
    };
    auto spot = [&](float u, float depth) {
        glm::vec3 p = front + h.along * u - h.out * depth;
        p.y = 0.0f;
        return p;
    };
    const glm::vec4 concrete = Rgb(0xb9b5ac), box = Rgb(0x5a5e63);
    const float half = h.width * 0.5f;
    if (h.style.shop) {
        // A planter at one end of the shop front, set down once the doors beside it are known (`Planters`), and
        // on a broad one a bench facing the street.
        {
            const float sd = Hash01(static_cast<int>(h.base.x * 7.0f + h.base.z * 3.0f), 5) < 0.5f ? -1.0f : 1.0f;
            const glm::vec3 at = spot(sd * (half - 1.4f), kForecourt * 0.45f);
            if (!clear(at))
                return;
            const glm::vec3 other = spot(-sd * (half - 1.4f), kForecourt * 0.45f);
            pendingPlanters.push_back({at, clear(other) ? other : at, h.along, sd > 0.0f ? box : concrete});
        }
        // Only before the broadest, and without a bin of its own: a street of them held more benches than people.
        const glm::vec3 seat = spot(half * 0.35f, kForecourt * 0.45f);
        if (h.width > 26.0f && clear(seat))
            Bench(seat, h.along, -h.out, false);
        return;
    }
    // Before an office: trees in grates either side of the lobby and a bench between two of them; a narrow one,
    // with a single tree, has bollards that keep cars off its forecourt.
    const int trees = h.width >= 22.0f ? 2 : 1;
    for (int k = 0; k < trees; ++k) {
        const float u = -half + h.width * (static_cast<float>(k) + 0.5f) / static_cast<float>(trees);
        glm::vec3 at = spot(std::abs(u) < 3.0f ? u + (u < 0.0f ? -2.5f : 2.5f) : u, kForecourt * 0.5f);
        if (!clear(at) || !Clear(at, kTreeRoom, false) || !ClearOfDoors(at) || !clear(at))  // no grate left empty by a lamp
            continue;
        if (const auto tree = Tree(at, Uniform(0.75f, 0.95f))) {
            Anchor hold(*this, at);
            Grate(at + glm::vec3(0, kKerbHeight + 0.002f, 0), h.out, *tree);
        }
        if (k == 0 && trees >= 2 && clear(at + h.along * 3.0f))
            Bench(at + h.along * 3.0f, h.along, -h.out, false);
    }
    for (float u : {-2.2f, 2.2f}) {
        const glm::vec3 at = spot(u, kForecourt - 0.4f);
        if (trees >= 2)
            break;
        if (!clear(at))
            continue;
        Anchor hold(*this, at);
        Block(Near("Metal"), at + glm::vec3(0, kKerbHeight, 0), h.along, {0.18f, 0.75f, 0.18f}, Rgb(0x6d7278));
    }
}

void CityMaker::CafeTables(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, const glm::vec4& awning) {
    // Two tables at the most, of few sides each: a street has many cafés.
    const int count = std::clamp(static_cast<int>(width / 4.0f), 1, 2);
    const glm::vec4 iron = Rgb(0x2c3036);
    for (int k = 0; k < count; ++k) {
        float u = (static_cast<float>(k) + 0.5f) / static_cast<float>(count) * (width - 1.0f) - (width - 1.0f) * 0.5f;
        glm::vec3 at = wallPoint + along * u + facing * 1.1f;
        at.y = kKerbHeight;
        // The next café's tables may stand just past the party wall, and a bench on the pavement: their seats
        // and this table's keep apart. A tree planted along the street before the houses stood, as where a café of
        // Linden's fronts a street of another district, keeps the table off.
        const auto near = [&](glm::vec3 other, float apart) {
            return glm::distance(glm::vec2(other.x, other.z), glm::vec2(at.x, at.z)) < apart;
        };
        if (std::ranges::any_of(tables, [&](const CityTable& other) { return near(other.foot, kCafeTablesApart); }) ||
            std::ranges::any_of(streetTrees, [&](glm::vec3 tree) { return near(tree, kCafeChairOut + 0.9f); }) ||
            std::ranges::any_of(seats, [&](const CitySeat& seat) { return near(seat.feet, kCafeTablesApart * 0.5f + 0.6f); }))
            continue;
        Mesh top = Revolve(std::vector<glm::vec2>{{kCafeTableRadius, 0.0f}, {kCafeTableRadius, 0.05f}, {0.0f, 0.05f}}, 6);
        top.Colour(glm::mix(awning, glm::vec4(1.0f), 0.6f));
        Near("Props").Append(top, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kCafeTableTop - 0.05f, 0)));
        Mesh stand = Revolve(std::vector<glm::vec2>{{0.22f, 0.0f}, {0.04f, 0.05f}, {0.03f, kCafeTableTop - 0.05f}}, 4);
        stand.Colour(iron);
        IronStand(stand, at);
        tables.push_back({at, kCafeTableRadius, kCafeTableTop});
        // The table with its chairs, for the walkers to step round.
        Block(viewBlockers, at, along, {2.0f * (kCafeChairOut + 0.22f), 0.85f, 0.8f}, glm::vec4(1.0f), true);
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 chair = at + along * (sd * kCafeChairOut);
            const CitySeat& seat = CafeChair(chair, along * -sd, Rgb(0x6b4a32));
            // Most tables are taken, some by two who face each other across them.
            if (Hash01(PlaceKey(chair), 31) < 0.6f)
                Sitter(seat, 0.0f, 32);
        }
    }
}

const CitySeat& CityMaker::CafeChair(glm::vec3 at, glm::vec3 facing, const glm::vec4& wood) {
    constexpr float kSeat = 0.4f, kSlab = 0.05f, kPost = 0.43f, kFoot = 0.16f;
    facing = glm::normalize(glm::vec3(facing.x, 0.0f, facing.z));
    Block(Near("Props"), at + glm::vec3(0, kPost, 0), facing, {kSeat, kSlab, kSeat}, wood);
    Block(Near("Props"), at - facing * 0.18f + glm::vec3(0, 0.5f, 0), facing, {0.04f, 0.38f, 0.38f}, wood * 0.9f);
    Mesh post = Revolve(std::vector<glm::vec2>{{kFoot, 0.0f}, {0.03f, 0.04f}, {0.025f, kPost}}, 4);
    post.Colour(Rgb(0x2c3036));
    IronStand(post, at);
    return Seat(at, facing, kPost + kSlab, {kSeat, kSeat}, 0.0f, {kFoot * 1.4f, kFoot * 1.4f});
}

void CityMaker::Picture(Mesh& mesh, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft, glm::vec2 topRight,
                        const glm::vec4& colour, bool flat) {
    glm::vec3 right = glm::normalize(glm::cross(facing, glm::vec3(0, 1, 0)));
    glm::vec3 p = lo + facing * 0.02f;
    const size_t first = mesh.vertices.size();
    Textured(mesh,
             {p - right * (w * 0.5f), p + right * (w * 0.5f), p + right * (w * 0.5f) + glm::vec3(0, h, 0),
              p - right * (w * 0.5f) + glm::vec3(0, h, 0)},
             bottomLeft, topRight, colour, facing);
    for (size_t k = first; flat && k < mesh.vertices.size(); ++k)
        mesh.vertices[k].lamp = kFlatPicture;
}

void CityMaker::Textured(Mesh& mesh, const std::array<glm::vec3, 4>& corners, glm::vec2 bottomLeft, glm::vec2 topRight,
                         const glm::vec4& colour, const glm::vec3& facing) {
    glm::vec2 uvs[4] = {bottomLeft, {topRight.x, bottomLeft.y}, topRight, {bottomLeft.x, topRight.y}};
    glm::vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
    if (glm::dot(normal, facing) < 0.0f)
        normal = -normal;
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t k = 0; k < 4; ++k) {
        Vertex v;
        v.position = corners[k];
        v.normal = normal;
        v.colour = colour;
        v.uv = uvs[k];
        mesh.AddVertex(v);
    }
    if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), facing) < 0.0f) {
        mesh.AddTriangle(base, base + 2, base + 1);
        mesh.AddTriangle(base, base + 3, base + 2);
    } else {
        mesh.AddTriangle(base, base + 1, base + 2);
        mesh.AddTriangle(base, base + 2, base + 3);
    }
}

bool CityMaker::Garden(glm::vec3 houseFront, glm::vec3 along, glm::vec3 out, float width, float setback,
                       std::span<const glm::vec3> pavementBack, bool wantsDrive) {
    const glm::vec3 front = houseFront - out * setback;
    Anchor hold(*this, front + out * (setback + 4.5f));
    // A hedge along the pavement with a gap for the path, and a lawn.
    // Hedge and lawn are street-side detail: from afar the district's green ground shows the gardens.
    glm::vec4 hedge = Rgb(0x3f6a34);
    // The houses whose turn it is have a drive at one end of the garden, in place of that end's hedge, with the car
    // on it; not by a corner, where a turning bus swings its rear over the garden's edge.
    const int key = PlaceKey(front);
    const float driveSide = Hash01(key, 11) < 0.5f ? -1.0f : 1.0f;
    const glm::vec2 plan2(front.x, front.z);
    const bool drive = wantsDrive && std::ranges::none_of(plan.junctions, [&](const PlanJunction& j) {
                           return glm::distance(j.at, plan2) < kJunctionEdge + 14.0f;
                       });
    for (float sd : {-1.0f, 1.0f})
        if (!drive || sd != driveSide)
            SolidHedge(front + out * 0.5f + along * (sd * width * 0.3f), along, {width * 0.38f, 1.1f, 0.7f}, hedge);
    glm::vec3 lawn = front + out * (setback * 0.5f) + glm::vec3(0, 0.04f, 0);
    auto flat = [&](glm::vec3 centre, float w, float d, const glm::vec4& colour, const char* material = "Stone") {
        glm::vec3 a = along * (w * 0.5f), b = out * (d * 0.5f);
        Quad(Near(material), centre - a - b, centre + a - b, centre + a + b, centre - a + b, colour, {0, 1, 0});
    };
    // The lawn runs from the house's front out to the pavement, its sides from the house's front corners to
    // where they are nearest the pavement's edge: a garden beside it, square to its own house where the street
    // bends, meets it along the same line, and no strip of bare ground shows between the two lawns.
    auto nearest = [&](glm::vec3 p) {
        std::pair<size_t, glm::vec3> best{0, pavementBack.front()};
        float apart = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < pavementBack.size(); ++i) {
            const glm::vec3 a = pavementBack[i], ab = pavementBack[i + 1] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (const glm::vec3 q = a + ab * t; glm::distance(p, q) < apart) {
                apart = glm::distance(p, q);
                best = {i, q};
            }
        }
        return best;
    };
    const glm::vec3 cornerL = houseFront - along * (width * 0.5f), cornerR = houseFront + along * (width * 0.5f);
    const auto [fromL, edgeL] = nearest(cornerL);
    const auto [fromR, edgeR] = nearest(cornerR);
    // Round its edge from the right-hand corner to the left-hand one, with the pavement's points between them.
    std::vector<glm::vec3> ring = {cornerR, edgeR};
    for (size_t i = fromR; i > fromL; --i)
        ring.push_back(pavementBack[i]);
    for (size_t i = fromR + 1; i <= fromL; ++i)
        ring.push_back(pavementBack[i]);
    ring.push_back(edgeL);
    ring.push_back(cornerL);
    const glm::vec3 level(0.0f, 0.04f, 0.0f);
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        Triangle(Near("Lawn"), houseFront + level, glm::vec3(ring[i].x, 0.0f, ring[i].z) + level,
                 glm::vec3(ring[i + 1].x, 0.0f, ring[i + 1].z) + level, Rgb(0x5f8a45), {0, 1, 0});
    flat(lawn + glm::vec3(0, 0.02f, 0), 1.2f, setback, Rgb(0xb4a58e));
    if (drive) {
        const glm::vec3 middle = lawn + along * (driveSide * width * 0.3f);
        flat(middle + glm::vec3(0, 0.02f, 0), 2.8f, setback, Rgb(0x8d8a84));
        ParkCar(middle + glm::vec3(0, 0.02f, 0), Hash01(key, 13) < 0.7f ? out : -out, setback - 0.3f, 14);
    }
    return drive;
}

}  // namespace Bake::Town
