// How the city's maker lays the street fronts: their rows of houses, the corners, the yards and aprons.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::Frontage(size_t r, float side) {
    const CityRoadShape& shape = city.roads[r];
    // Where the gardens meet the pavement.
    const std::vector<glm::vec3> pavementBack = OffsetSplineInXAxis(shape.centre, side * (shape.width * 0.5f + kSidewalkWidth));
    // A street's side that looks out over the fish quay keeps its quay walk open to the water: no house stands
    // on it, as none does round its corners (`CornerRows`).
    if (KindAt(shape.centre[shape.centre.size() / 2]) == District::OldTown && OverTheQuay(r, side))
        return;
    const LineWalk walk(shape.centre);
    const float length = walk.Length();
    auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
    float front = shape.width * 0.5f + kSidewalkWidth;
    float at = 4.0f;
    float gapFrom = -1.0f;   // m along the road where the street front broke off; below 0 while it runs on
    std::vector<House> row;  // the houses in order along the road, whose side walls wait for their neighbours
    // The last house's front corner further along the road, while the next one may stand against it.
    glm::vec3 joinTo(0.0f);
    size_t joinPlot = 0;
    bool joining = false;
    District::Kind joinKind = District::None;
    // The street's key is doubled as an unsigned number: half the names' keys would overflow an int.
    const uint32_t sideKey = NameKey(plan.roads[r].id) * 2u + (side > 0.0f ? 1u : 0u);
    int untilDrive = static_cast<int>(Hash01(static_cast<int>(sideKey), 17) * 4.999f);  // gardens
    while (at < length - 4.0f) {
        glm::vec3 p, dir;
        sample(at, p, dir);
        const District::Kind kind = PlotKind(p, dir, side, front);
        const glm::vec2 plotSize = StreetPlot(kind, p);
        float width = plotSize.x;
        const float depth = plotSize.y;
        const float setback = kind == District::Harbor       ? 1.0f
                              : kind == District::Meadowside ? 5.0f
                              : kind == District::Linden     ? 0.5f
                              : kind == District::Northgate  ? kForecourt
                              : kind == District::Park       ? 12.0f
                              : kind == District::None       ? 2.0f
                                                             : 0.0f;
        if (at + width > length - 4.0f)
            width = length - 4.0f - at;
        if (width < 5.0f)
            break;
        if (kind == District::Park) {
            // The park's lawns come up to the pavement; its trees stand in groves of their own (`Parkland`).
            glm::vec3 mid, midDir;
            sample(at + width * 0.5f, mid, midDir);
            ParkEdge(r, at, mid, midDir, Left(midDir) * side, front, width);
            at += width;
            joining = false;
            continue;
        }
        // Where the house the street asks for does not fit, a narrower one may in the old town and Linden, whose
        // fronts are of narrow houses; where none does, the front moves on a little and tries again, so that the
        // street front closes up to its corners. Elsewhere a gap is left to a yard or a garden: a row of small
        // houses there would cost the frame as many triangles as the big ones.
        const bool narrow = kind == District::OldTown || kind == District::Linden;
        bool built = false;
        for (float w : {width, narrow ? width * 0.7f : 0.0f, narrow ? std::min(width, 6.5f) : 0.0f}) {
            glm::vec3 mid, midDir;
            float start = at;
            sample(start + w * 0.5f, mid, midDir);
            glm::vec3 out = Left(midDir) * side;
            // Houses are set square to the road at their middles, so on a bend two fronts side by side part (on
            // the outer side) or cross (on the inner) by the bend's angle times their distance from the road's
            // middle: a slit down which one saw the blank side walls. The next house slides along the road until
            // its front meets the last one's corner.
            float slide = 0.0f;
            for (int step = 0; joining && joinKind == kind && step < 4; ++step) {
                const glm::vec3 corner = mid + out * (front + setback) - midDir * (w * 0.5f);
                const float g = glm::dot(corner - joinTo, midDir);
                if (std::abs(g) < 0.005f || std::abs(slide + g) > 4.0f)
                    break;
                slide += g;
                start = at - slide;
                sample(start + w * 0.5f, mid, midDir);
                out = Left(midDir) * side;
            }
            glm::vec3 frontMid = mid + out * (front + setback);
            float wide = w;
            if (slide != 0.0f) {
                // Sliding leaves the corners a few centimetres apart across the front, a step that showed a strip of
                // side wall: the house turns a little about its far corner to meet the last one's exactly.
                glm::vec3 far = frontMid + midDir * (w * 0.5f);
                far.y = joinTo.y;
                wide = glm::distance(far, joinTo);
                midDir = (far - joinTo) / wide;
                out = Left(midDir) * side;
                frontMid = (far + joinTo) * 0.5f;
            }
            const glm::vec3 centre = frontMid + out * (depth * 0.5f);
            // A house slid up to its neighbour touches it at the front corner: the test for room leaves it that.
            const Footprint plot{{centre.x, centre.z}, {midDir.x, midDir.z}, {wide * 0.5f, depth * 0.5f}};
            Footprint room = plot;
            room.half.x -= slide != 0.0f ? 0.1f : 0.0f;
            if (w < 5.0f || !Free(room, r, slide != 0.0f ? std::optional<size_t>(joinPlot) : std::nullopt))
                continue;
            if (gapFrom >= 0.0f && at - gapFrom >= 3.0f)
                Yard(r, side, gapFrom, at, kind);
            gapFrom = -1.0f;
            joinPlot = plots.size();
            plots.push_back(plot);
            shopping = plan.roads[r].shops;
            houseFronts.push_back(plot);
            Building(kind, frontMid, midDir, out, wide, depth, true, &row);
            shopping = false;
            // Along the road it still starts where the last one ended, so that the two stand against each other.
            row.back().from = at;
            row.back().to = start + w;
            joinTo = frontMid + midDir * (wide * 0.5f);
            joining = true;
            joinKind = kind;
            if (kind == District::Northgate)
                Forecourt(row.back(), r);
            if (kind == District::Meadowside) {
                // One garden in about five has a drive, every fourth to sixth along the street: dealt garden by
                // garden by where each stood, the drives were dealt again whenever a change to the streets moved
                // the houses a few centimetres, and the intro route's streets once lost half their cars.
                if (Garden(frontMid, midDir, out, wide, setback, pavementBack, untilDrive <= 0))
                    untilDrive = 4 + static_cast<int>(Hash01(PlaceKey(frontMid), 16) * 2.999f);
                --untilDrive;
            }
            at = start + w;
            built = true;
            // Now and then Linden's terraces break off for a yard between two houses, which opens the street to the
            // sky and to the blocks behind: five storeys on both sides for a whole street made it a canyon.
            if (kind == District::Linden && at > kLindenGapClear && at < length - kLindenGapClear &&
                Hash01(PlaceKey(frontMid), 33) < kLindenGapShare) {
                gapFrom = at;
                at += 6.0f + 3.0f * Hash01(PlaceKey(frontMid), 34);
                joining = false;
            }
            break;
        }
        if (built)
            continue;
        joining = false;
        if (gapFrom < 0.0f)
            gapFrom = at;
        if (kind == District::Meadowside && Chance(0.15f)) {
            glm::vec3 mid, midDir;
            sample(at, mid, midDir);
            const glm::vec3 spot = mid + Left(midDir) * side * (front + Uniform(3.0f, 8.0f));
            // Not on a corner, where a turning bus swings its rear over the garden's edge.
            if (std::ranges::none_of(plan.junctions, [&](const PlanJunction& j) {
                    return glm::distance(j.at, glm::vec2(spot.x, spot.z)) < kJunctionEdge + 12.0f;
                }))
                if (Tree(spot, Uniform(0.9f, 1.3f)))  // on the lawn
                    streetTrees.push_back(spot);
        }
        at += 2.0f;
    }
    if (gapFrom >= 0.0f && at - gapFrom >= 3.0f) {
        glm::vec3 p, dir;
        sample(gapFrom, p, dir);
        Yard(r, side, gapFrom, std::min(at, length - 4.0f), PlotKind(p, dir, side, front));
    }
    SideWalls(row);
}

glm::vec2 CityMaker::StreetPlot(District::Kind kind, glm::vec3 at) {
    const int key = PlaceKey(at);
    const float kind01 = Hash01(key, 41), size01 = Hash01(key, 43), deep01 = Hash01(key, 47);
    // Within `low` to `high`, or now and then a narrow plot or one as broad as two of the usual.
    auto mixed = [&](float low, float high, float narrowShare, float narrow, float broadShare, float broad) {
        if (kind01 < narrowShare)
            return glm::mix(narrow, low, size01);
        if (kind01 > 1.0f - broadShare)
            return glm::mix(high, broad, size01);
        return glm::mix(low, high, size01);
    };
    switch (kind) {
        case District::OldTown:  // narrow houses of two or three bays, some of one, a merchant's of four or five
            return {mixed(6.0f, 8.5f, 0.2f, 5.0f, 0.12f, 12.5f), glm::mix(10.0f, 13.0f, deep01)};
        case District::Harbor:
            return {mixed(14.0f, 24.0f, 0.0f, 14.0f, 0.2f, 32.0f), glm::mix(16.0f, 22.0f, deep01)};
        case District::Meadowside:  // detached houses, now and then a pair under one roof
            return {mixed(9.0f, 11.0f, 0.0f, 9.0f, 0.15f, 14.5f), 9.0f};
        case District::Linden:  // terraces of five bays or so, a narrow house between, a broad block built later
            return {mixed(12.0f, 17.0f, 0.18f, 8.5f, 0.14f, 23.0f), 13.0f};
        case District::Northgate:
            return {mixed(18.0f, 30.0f, 0.0f, 18.0f, 0.0f, 30.0f), glm::mix(16.0f, 22.0f, deep01)};
        case District::Park:
            return {10.0f, 10.0f};
        case District::None:
            return {mixed(8.0f, 11.0f, 0.0f, 8.0f, 0.0f, 11.0f), 10.0f};
    }
    return {8.0f, 11.0f};
}

void CityMaker::CornerRows(size_t j) {
    const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
    if (plan.junctions[j].kind == JunctionKind::Roundabout)
        return;
    const std::vector<JunctionEnd> ends = EndsAt(j);
    for (size_t i = 0; ends.size() >= 2 && i < ends.size(); ++i) {
        const JunctionEnd& e = ends[i];
        const JunctionEnd& n = ends[(i + 1) % ends.size()];
        const glm::vec3 a = e.point + e.side * e.half, b = n.point - n.side * n.half;
        const float sector = CornerSector(e, n);
        if (OnRoad(n.road, {a.x, a.z}) || OnRoad(e.road, {b.x, b.z}) || sector < kSharpCorner || sector > kWideCorner)
            continue;
        // A street's side that looks out over the fish quay keeps its quay walk open to the water.
        if (OverTheQuay(e.road, e.atEnd ? -1.0f : 1.0f) || OverTheQuay(n.road, n.atEnd ? 1.0f : -1.0f))
            continue;
        // The corner's houses are of the district that their plots lie in, as the streets' rows beside them are: at
        // a junction on a district's edge that is not every corner's.
        const std::vector<glm::vec3> line = CornerFrontLine(e, n, centre);
        const glm::vec3 middle = line[line.size() / 2];
        const District::Kind kind =
            KindAt(middle + glm::normalize(glm::vec3(middle.x - centre.x, 0.0f, middle.z - centre.z)) * kPlotReading);
        const bool closes =
            kind == District::OldTown ||
            (plan.junctions[j].room > 0.0f && (kind == District::Linden || kind == District::Northgate || kind == District::Harbor));
        if (!closes)
            continue;
        Reseed(9, NameKey(plan.junctions[j].id) + static_cast<uint32_t>(i));
        shopping = plan.roads[e.road].shops || plan.roads[n.road].shops;
        turningCorner = true;
        CornerRow(kind, line, centre, Vistas(centre));
        shopping = turningCorner = false;
    }
}

std::vector<Footprint> CityMaker::Vistas(glm::vec3 centre) const {
    std::vector<Footprint> vistas;
    const glm::vec2 from(centre.x, centre.z);
    for (const PlanLandmark& landmark : plan.landmarks) {
        const float apart = glm::distance(from, landmark.at);
        if (OverTheRoofs(landmark) && apart < kVistaReach && apart > 1.0f)
            vistas.push_back({(from + landmark.at) * 0.5f, (landmark.at - from) / apart, {apart * 0.5f, 6.0f}});
    }
    return vistas;
}

std::vector<glm::vec3> CityMaker::CornerFrontLine(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre) const {
    // The street's building line `d` m out from the junction, on the corner's side of it (`side` 1 on the left
    // looking down the street from the junction).
    auto street = [&](const JunctionEnd& end, float d, float side) {
        const LineWalk walk(city.roads[end.road].centre);
        glm::vec3 p, dir;
        walk.At(end.atEnd ? walk.Length() - d : d, p, dir);
        return p + Left(end.atEnd ? -dir : dir) * (side * (end.half + kSidewalkWidth));
    };
    auto run = [&](const JunctionEnd& end) { return std::min(kCornerRun, LineWalk(city.roads[end.road].centre).Length() * 0.45f); };
    std::vector<glm::vec3> line;
    for (float d = run(e); d > 0.5f; d -= 1.0f)
        line.push_back(street(e, d, 1.0f));
    const CornerCurve kerb = CornerKerb(e, n, centre);
    constexpr int kSteps = 16;
    for (int k = 0; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) / kSteps;
        const glm::vec3 at = kerb.At(t);
        glm::vec3 tangent = kerb.At(std::min(t + 0.01f, 1.0f)) - kerb.At(std::max(t - 0.01f, 0.0f));
        tangent.y = 0.0f;
        glm::vec3 away = glm::length(tangent) > 1e-4f ? Left(glm::normalize(tangent)) : glm::normalize(at - centre);
        if (glm::dot(away, at - centre) < 0.0f)
            away = -away;
        line.push_back(at + away * kSidewalkWidth);
    }
    for (float d = 1.0f; d < run(n) + 0.01f; d += 1.0f)
        line.push_back(street(n, d, -1.0f));
    for (glm::vec3& p : line)
        p.y = 0.0f;
    return line;
}

CityMaker::CornerHouses CityMaker::CornerHousesOf(District::Kind kind) {
    switch (kind) {
        case District::Linden:
            return {6.0f, 8.0f, 12.0f, 12.0f, 13.0f, {10.0f, 8.5f, 7.0f}, 0.5f};
        case District::Northgate:
            return {8.0f, 12.0f, 18.0f, 15.0f, 19.0f, {13.0f, 11.0f, 9.0f}, kForecourt};
        case District::Harbor:
            return {8.0f, 10.0f, 16.0f, 14.0f, 18.0f, {12.0f, 10.0f, 8.0f}, 1.0f};
        default:
            return {4.0f, 5.0f, 7.5f, 10.0f, 12.0f, {9.0f, 7.5f, 5.5f}, 0.0f};
    }
}

void CityMaker::CornerRow(District::Kind kind, const std::vector<glm::vec3>& line, glm::vec3 centre, std::span<const Footprint> vistas) {
    const CornerHouses sizes = CornerHousesOf(kind);
    std::vector<float> distance(line.size(), 0.0f);
    for (size_t i = 1; i < line.size(); ++i)
        distance[i] = distance[i - 1] + glm::distance(line[i - 1], line[i]);
    const float length = distance.back();
    auto at = [&](float s) {
        const size_t k = static_cast<size_t>(std::distance(distance.begin(), std::ranges::lower_bound(distance, s)));
        if (k == 0)
            return line.front();
        if (k >= line.size())
            return line.back();
        return glm::mix(line[k - 1], line[k], (s - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f));
    };
    // The plot of a house whose front runs from `s` to `s + w` along the line, set `back` m behind it and
    // `depth` m deep.
    struct Piece {
        glm::vec3 front, along, out;
        float width, depth;
        Footprint plot;
    };
    auto piece = [&](float s, float w, float back, float depth) {
        const glm::vec3 p0 = at(s), p1 = at(s + w);
        Piece h;
        h.width = std::max(glm::distance(p0, p1), 0.1f);
        h.depth = depth;
        h.along = (p1 - p0) / h.width;
        h.out = Left(h.along);
        if (glm::dot(h.out, (p0 + p1) * 0.5f - centre) < 0.0f)
            h.out = -h.out;
        h.front = (p0 + p1) * 0.5f + h.out * back;
        const glm::vec3 middle = h.front + h.out * (depth * 0.5f);
        h.plot = Footprint{{middle.x, middle.z}, {h.along.x, h.along.z}, {h.width * 0.5f, depth * 0.5f}};
        return h;
    };
    std::vector<size_t> own;  // the plots of this corner's houses, whose backs overlap
    // Whether a house fits there: a few centimetres where it meets the rows are let overlap them.
    auto fits = [&](const Piece& h) {
        Footprint room = h.plot;
        room.half.x -= 0.1f;
        return OnBuildingLand(room) && Unbuilt(room, own) && OffThePavement(room) && NothingStandsOn(room) &&
               std::ranges::none_of(vistas, [&](const Footprint& v) { return v.Overlaps(room); });
    };
    // The deepest house that fits from `s` to `s + w`, stepping back off the pavement where the corner turns the
    // other way and a chord would cut it: the backs of the streets' rows reach into the corner, and a house
    // there is shallower than they are.
    const float deepest = Uniform(sizes.deepestLeast, sizes.deepestMost);
    const float shallowest = sizes.shallower.back();
    auto house = [&](float s, float w) -> std::optional<Piece> {
        for (float back = 0.0f; back < 1.3f; back += 0.3f)
            for (float depth : {deepest, sizes.shallower[0], sizes.shallower[1], shallowest})
                if (const Piece h = piece(s, w, sizes.back + back, depth); fits(h))
                    return h;
        return std::nullopt;
    };
    const float thinnest = sizes.narrowest;
    constexpr float kScan = 0.25f;
    auto narrowest = [&](float s) { return fits(piece(s, thinnest, sizes.back, shallowest)); };
    // Where the rows end and begin: the first and the last place from which the narrowest house fits, found to
    // a few centimetres between a place where it does not (`out`) and one where it does (`in`), so that the
    // corner's houses stand against the rows.
    auto edge = [&](float out, float in) {
        for (int k = 0; k < 8; ++k) {
            const float mid = (out + in) * 0.5f;
            (narrowest(mid) ? in : out) = mid;
        }
        return in;
    };
    float first = -1.0f, last = -1.0f;
    for (float s = 0.0f; s + thinnest <= length && first < 0.0f; s += kScan)
        if (narrowest(s))
            first = s > 0.0f ? edge(s - kScan, s) - 0.05f : 0.0f;
    for (float s = length - thinnest; first >= 0.0f && s >= first && last < 0.0f; s -= kScan)
        if (narrowest(s))
            last = s + thinnest < length - 1e-3f ? edge(s + kScan, s) + thinnest + 0.05f : length;
    if (first < 0.0f || last - first < thinnest)
        return;
    std::vector<House> row;
    // A row that the corner's houses stand against closes their end wall: no window is seen there.
    auto neighbour = [&](float from, float to) {
        House wall{};
        wall.from = from, wall.to = to;
        row.push_back(wall);
    };
    if (first > 0.0f)
        neighbour(first - 1.0f, first);
    // The old town's houses are drawn once all stand, so that side by side they can share their walls.
    struct Placed {
        Piece h;
        Style style;
        float from, to;
    };
    std::vector<Placed> placed;
    // Houses of the district's widths, each a little wider or narrower than the next, or as much narrower as fits;
    // where none does, the row moves on a little and tries again.
    for (float s = first; last - s > thinnest - 0.01f;) {
        float w = std::min(Uniform(sizes.least, sizes.most), last - s);
        if (last - s - w < thinnest)
            w = last - s;
        std::optional<Piece> found;
        while (w > thinnest - 0.01f && !(found = house(s, w)))
            w -= 0.5f;
        if (!found) {
            s += 0.5f;
            continue;
        }
        own.push_back(plots.size());
        plots.push_back(found->plot);
        houseFronts.push_back(found->plot);
        if (kind == District::OldTown) {
            placed.push_back({*found, StyleFor(District::OldTown), s, s + w});
        } else {
            Building(kind, found->front, found->along, found->out, found->width, found->depth, true, &row);
            row.back().from = s;
            row.back().to = s + w;
        }
        s += w;
    }
    // Each turns from the last round the corner, so that two houses square to their fronts overlapped behind
    // them, and the roof of one ran on through the other's: side by side they share the wall that halves the
    // angle between their fronts, as the houses of a corner are built.
    auto joins = [&](size_t a, size_t b) {
        const Piece &p = placed[a].h, &q = placed[b].h;
        return glm::distance(p.front + p.along * (p.width * 0.5f), q.front - q.along * (q.width * 0.5f)) < 0.05f;
    };
    for (size_t k = 0; k < placed.size(); ++k) {
        const Piece& h = placed[k].h;
        const bool joinsLast = k > 0 && joins(k - 1, k), joinsNext = k + 1 < placed.size() && joins(k, k + 1);
        const glm::vec3 left = joinsLast ? glm::normalize(placed[k - 1].h.out + h.out) : h.out;
        const glm::vec3 right = joinsNext ? glm::normalize(h.out + placed[k + 1].h.out) : h.out;
        const auto plan = CornerHouse(placed[k].style, h.front - h.along * (h.width * 0.5f), h.front + h.along * (h.width * 0.5f), left,
                                      right, h.along, h.out, h.depth, !joinsLast, !joinsNext);
        groundPlans[own[k]] = plan;
        // From afar it stands on the same plan, its roof along the street as close by: the neighbours' walls hide
        // its own shared ones up to their eaves.
        CornerFarShape(
            placed[k].style, plan,
            {joinsLast ? StoreyHeight(placed[k - 1].style) - 0.4f : 0.0f, joinsNext ? StoreyHeight(placed[k + 1].style) - 0.4f : 0.0f});
        Style roofAlong = placed[k].style;
        roofAlong.roofKind = Style::GableAlong;
        const float depth = CornerDepth(h.width, left, right, h.along, h.out, h.depth);
        House house{roofAlong,
                    District::OldTown,
                    h.front + h.out * (depth * 0.5f),
                    h.along,
                    h.out,
                    h.width,
                    depth,
                    StoreyHeight(placed[k].style),
                    placed[k].from,
                    placed[k].to};
        house.farShaped = true;
        row.push_back(house);
    }
    if (last < length)
        neighbour(last, last + 1.0f);
    SideWalls(row);
}

bool CityMaker::OffThePavement(const Footprint& plot) const {
    const glm::vec2 across(-plot.axis.y, plot.axis.x);
    const glm::vec2 corners[] = {
        plot.centre - plot.axis * plot.half.x - across * plot.half.y, plot.centre + plot.axis * plot.half.x - across * plot.half.y,
        plot.centre + plot.axis * plot.half.x + across * plot.half.y, plot.centre - plot.axis * plot.half.x + across * plot.half.y};
    for (size_t k = 0; k < 4; ++k) {
        const glm::vec2 from = corners[k], to = corners[(k + 1) % 4];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / 0.5f)));
        for (int i = 0; i < steps; ++i) {
            const glm::vec2 p = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps));
            if (NearKerb(p, kSidewalkWidth - 0.05f))
                return false;
            // The junction's kerb is drawn in a few straight pieces round each corner, which cut inside its curve.
            for (size_t j = 0; j < plan.junctions.size(); ++j)
                if (glm::distance(plan.junctions[j].at, p) < city.junctionEdges[j] + 12.0f && NearJunction(j, p, kSidewalkWidth - 0.3f))
                    return false;
        }
    }
    return true;
}

bool CityMaker::NearKerb(glm::vec2 p, float margin) const {
    const auto found = kerbGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
    if (found == kerbGrid.end())
        return false;
    return std::ranges::any_of(found->second, [&](const StreetPiece& piece) {
        const glm::vec2 ab = piece.b - piece.a;
        const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::distance(p, piece.a + ab * t) < piece.half + margin;
    });
}

bool CityMaker::NothingStandsOn(const Footprint& plot) const {
    const glm::vec2 across(-plot.axis.y, plot.axis.x);
    auto inside = [&](glm::vec2 p, float margin) {
        const glm::vec2 q = p - plot.centre;
        return std::abs(glm::dot(q, plot.axis)) < plot.half.x + margin && std::abs(glm::dot(q, across)) < plot.half.y + margin;
    };
    const float reach = glm::length(plot.half) + kWidestStanding;
    const auto [x0, z0] = StandingCell(plot.centre - glm::vec2(reach));
    const auto [x1, z1] = StandingCell(plot.centre + glm::vec2(reach));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (const auto found = standing.find({x, z}); found != standing.end())
                for (const Standing& s : found->second)
                    if (inside(s.at, s.reach.low))
                        return false;
    const auto cell = CellOf({plot.centre.x, 0.0f, plot.centre.y});
    for (int x = cell.first - 1; x <= cell.first + 1; ++x)
        for (int z = cell.second - 1; z <= cell.second + 1; ++z) {
            if (const auto found = figures.find({x, z}); found != figures.end())
                for (const CityFigure& f : found->second)
                    if (inside({f.at.x, f.at.z}, 0.5f))
                        return false;
            if (const auto found = parkedCars.find({x, z}); found != parkedCars.end())
                for (const CityParkedCar& c : found->second)
                    if (inside({c.at.x, c.at.z}, 2.5f))
                        return false;
        }
    return true;
}

void CityMaker::Yard(size_t r, float side, float from, float to, District::Kind kind) {
    if (kind == District::Meadowside || kind == District::Park || kind == District::None)
        return;  // gardens and lawns show there already
    const OwnDraws own(*this, side > 0.0f ? 19 : 20,
                       NameKey(plan.roads[r].id) ^ static_cast<uint32_t>(std::lround(from * 10.0f)) * 2654435761u);
    if (kind == District::Harbor)
        HarbourApron(r, side, from, to);
    const LineWalk walk(city.roads[r].centre);
    auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
    const float front = city.roads[r].width * 0.5f + kSidewalkWidth + 0.5f;
    constexpr float kPiece = 4.0f, kDepth = 7.0f;
    const int pieces = static_cast<int>((to - from) / kPiece);
    // Half of Northgate's gaps are car parks for its offices, chosen by the place.
    const bool deck =
        kind == District::Northgate && Hash01(static_cast<int>(r) * 977 + static_cast<int>(std::lround(from * side)), 25) < 0.5f;
    const bool square = kind == District::Northgate && !deck;
    // Linden's terraces have no drives of their own: half of its gaps are its residents' car parks, the others
    // planted yards.
    const bool parking = deck || (!square && (kind == District::Harbor || Chance(kind == District::Linden ? 0.5f : 0.4f)));
    const int drive = pieces / 2;  // the piece whose wall is open to the drive
    const glm::vec4 wall = kind == District::Harbor ? Rgb(0x7a3f31) : kind == District::OldTown ? Rgb(0xcdb89a) : Rgb(0xbdb4a2);
    const glm::vec4 lawn = Rgb(0x5f8a45), tarmac = Rgb(0x5d5a55), white = Rgb(0xe3e1da), hedge = Rgb(0x3f6a34);
    for (int k = 0; k < pieces; ++k) {
        glm::vec3 mid, dir;
        sample(from + (static_cast<float>(k) + 0.5f) * kPiece, mid, dir);
        const glm::vec3 out = Left(dir) * side;
        const glm::vec3 centre = mid + out * (front + kDepth * 0.5f);
        const Footprint plot{{centre.x, centre.z}, {dir.x, dir.z}, {kPiece * 0.5f, kDepth * 0.5f}};
        if (!Free(plot, r))
            continue;
        plots.push_back(plot);
        Anchor hold(*this, centre);
        const glm::vec3 along = dir * (kPiece * 0.5f), deep = out * (kDepth * 0.5f), lift(0.0f, kKerbHeight + 0.02f, 0.0f);
        // A car park's tarmac is the streets' asphalt, grain and all: in a plain dark grey it read as a bare slab.
        Quad(Near(square || deck ? "Stone"
                  : parking      ? "Asphalt"
                                 : "Lawn"),
             centre - along - deep + lift, centre + along - deep + lift, centre + along + deep + lift, centre - along + deep + lift,
             square    ? Rgb(0xb4aea3)
             : deck    ? Rgb(0x9a9792)  // Northgate's car parks are paved in pale concrete, as its squares are
             : parking ? tarmac
                       : lawn,
             {0, 1, 0});
        glm::vec3 line = mid + out * front;
        line.y = kKerbHeight;
        if (square) {
            // A tree in a grate now and then, a bench beside it, a clipped hedge in a planter closing the back.
            if (k % 3 == 1 && Clear(centre - deep * 0.15f, kTreeRoom, false)) {
                if (const auto tree = Tree(centre - deep * 0.15f, Uniform(0.85f, 1.05f)))
                    Grate(centre - deep * 0.15f + glm::vec3(0, kKerbHeight + 0.025f, 0), out, *tree);
            } else if (k % 3 == 0) {
                Bench(centre - deep * 0.15f, dir, -out, true);
            }
            Block(Near("Walls"), centre + deep * 0.7f, dir, {kPiece, 0.5f, 1.0f}, Rgb(0x8f9398));
            SolidHedge(centre + deep * 0.7f + glm::vec3(0, 0.5f, 0), dir, {kPiece - 0.2f, 0.7f, 0.8f}, hedge);
        } else if (parking) {
            // A bay a piece, its lines square to the street, and a kerb-high wall along the pavement.
            const glm::vec3 p = centre - along + glm::vec3(0.0f, kKerbHeight + 0.03f, 0.0f);
            const glm::vec3 w = dir * 0.12f;
            Quad(Near("Markings"), p - deep * 0.6f, p - deep * 0.6f + w, p + deep * 0.9f + w, p + deep * 0.9f, white, {0, 1, 0});
            if (k != drive) {
                Block(Near("Walls"), line, dir, {kPiece, 0.55f, 0.3f}, wall);
                // Most bays hold a car, nose in or backed in.
                const int key = PlaceKey(centre);
                if (Hash01(key, 21) < 0.7f) {
                    glm::vec3 bay = centre + out * 0.3f;
                    bay.y = kKerbHeight + 0.02f;
                    ParkCar(bay, Hash01(key, 22) < 0.6f ? out : -out, kDepth - 0.8f, 23);
                }
            } else {
                // The drive: the wall open, and the asphalt carried across the pavement to the kerb.
                const glm::vec3 kerb = mid + out * (city.roads[r].width * 0.5f) + glm::vec3(0, kKerbHeight + 0.015f, 0);
                const glm::vec3 gate = line + glm::vec3(0, 0.015f, 0), a = dir * 1.6f;
                Quad(Near("Markings"), kerb - a, kerb + a, gate + a, gate - a, tarmac, {0, 1, 0});
            }
        } else {
            // A planted plot: a hedge inside a low wall, a gap in it now and then for the path.
            if (k % 3 != 1)
                Block(Near("Walls"), line, dir, {kPiece, 0.8f, 0.3f}, wall);
            SolidHedge(centre + deep * 0.7f, dir, {kPiece, 1.4f, 0.8f}, hedge);
            if (k % 2 == 0 && Chance(0.5f))
                Tree(centre, Uniform(0.8f, 1.0f));
        }
    }
}

void CityMaker::HarbourApron(size_t r, float side, float from, float to) {
    const LineWalk walk(city.roads[r].centre);
    auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
    static const uint32_t paints[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x1f4e79};
    const float back = city.roads[r].width * 0.5f + PavingWidth(District::Harbor);
    const glm::vec3 lift(0.0f, -0.02f + 0.012f, 0.0f);
    constexpr float kBay = 3.6f, kDeep = 14.0f;
    constexpr float kWaterInSight = 30.0f;  ///< m from a bay's far end to the quay's edge within which it keeps low
    for (float at = from + kBay * 0.5f; at + kBay * 0.5f < to; at += kBay) {
        glm::vec3 mid, dir;
        sample(at, mid, dir);
        const glm::vec3 out = Left(dir) * side;
        const glm::vec3 centre = mid + out * (back + 1.5f + kDeep * 0.5f);
        const glm::vec2 c2(centre.x, centre.z);
        const Footprint bay{c2, {dir.x, dir.z}, {kBay * 0.5f, kDeep * 0.5f + 1.5f}};
        if (!NearQuay(c2, kQuayApron) || InWater(plan, c2 + glm::vec2(out.x, out.z) * (kDeep * 0.5f + 2.0f)) ||
            NearLandmark(centre, 24.0f) || OnAPlot(bay) ||
            std::ranges::any_of(stands, [&](const Footprint& s) { return s.Overlaps(bay); }) || StreetUnder(bay, r) ||
            StreetClearance(centre + out * (kDeep * 0.5f)) < 1.0f)
            continue;
        plots.push_back(bay);
        Anchor hold(*this, centre);
        Mesh& paint = Near("Markings");
        const glm::vec3 line = mid + out * (back + 1.2f) + lift, half = dir * (kBay * 0.5f);
        // The walkway's yellow line behind the pavement, and a bollard by it every other bay.
        Quad(paint, line - half, line + half, line + half + out * 0.15f, line - half + out * 0.15f, Rgb(0xd9a92a), {0, 1, 0});
        const glm::vec3 start = mid + out * (back + 2.0f) + lift - half;
        Quad(paint, start, start + dir * 0.12f, start + dir * 0.12f + out * kDeep, start + out * kDeep, Rgb(0xd8d6cf), {0, 1, 0});
        const int k = static_cast<int>(std::lround(at / kBay));
        if (k % 2 == 0) {
            const glm::vec3 post = mid + out * (back + 0.6f) + glm::vec3(0.0f, -0.02f, 0.0f);
            Block(Near("Metal"), post, dir, {0.22f, 0.9f, 0.22f}, Rgb(0xd9a92a));
            Block(Near("Metal"), post + glm::vec3(0.0f, 0.9f, 0.0f), dir, {0.24f, 0.08f, 0.24f}, Rgb(0x2a2d31));
        }
        // A trailer in one bay in three, left by its tractor and standing on its legs, nose to the street; not
        // where the water lies just past the bay, for a row of them would hide the basin from the street.
        const glm::vec3 bayEnd = centre + out * (kDeep * 0.5f);
        if (!NearQuay({bayEnd.x, bayEnd.z}, kWaterInSight) && Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 7 : 3) < 0.34f) {
            const glm::vec3 foot = mid + out * (back + 2.6f + 6.5f) + glm::vec3(0.0f, -0.02f, 0.0f);
            ParkedTrailer(foot, -out, Rgb(paints[static_cast<size_t>(Hash01(k, static_cast<int>(r)) * 5.999f)]));
        } else if (Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 9 : 5) < 0.3f) {
            // A dock worker's car or a van at the street end of an empty bay, backed in.
            const glm::vec3 car = mid + out * (back + 2.6f + 3.0f) + glm::vec3(0.0f, -0.02f, 0.0f);
            ParkCar(car, -out, 5.4f, 24);
        } else {
            // Or what a lorry has left there to be shipped, or the boats have landed: crates, pallets, drums, fish
            // boxes by a heap of nets, low in the bay's middle, so that the street looks over them at the water.
            const float pick = Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 13 : 11);
            const glm::vec3 goods = mid + out * (back + 2.6f + 5.5f) + glm::vec3(0.0f, -0.02f, 0.0f);
            const int seed = static_cast<int>(r) * 59 + k;
            if (pick < 0.25f) {
                CrateStack(goods, out, seed);
            } else if (pick < 0.45f) {
                Pallets(goods, out, seed);
                RopeCoil(goods + out * 2.2f + Left(out) * 0.6f);
            } else if (pick < 0.7f) {
                FishBoxes(goods, out, seed);
            } else {
                Barrels(goods, out, seed);
            }
        }
    }
}

void CityMaker::ParkedTrailer(glm::vec3 foot, glm::vec3 nose, const glm::vec4& paint) {
    constexpr float kLength = 12.2f, kDeck = 1.1f;  // m: the chassis, and the top of its frame over the ground
    constexpr float kWheel = 0.5f;                  // m: the tyres' radius
    const glm::vec3 up(0.0f, 1.0f, 0.0f), across = Left(nose);
    const glm::vec4 frame = Rgb(0x2b2e33), rubber = Rgb(0x1c1e21), steel = Rgb(0x8a8e93), legs = Rgb(0x3a3d42);
    Mesh& metal = Near("Metal");
    // The frame: two main beams, the rails along its sides, a bolster across each end and cross members between.
    for (float sd : {-1.0f, 1.0f}) {
        Block(metal, foot + across * (sd * 0.5f) + up * (kDeck - 0.42f), nose, {kLength, 0.42f, 0.14f}, frame, true);
        Block(metal, foot + across * (sd * 1.17f) + up * (kDeck - 0.16f), nose, {kLength, 0.16f, 0.1f}, frame, true);
    }
    for (float end : {-1.0f, 1.0f})
        Block(metal, foot + nose * (end * (kLength * 0.5f - 0.12f)) + up * (kDeck - 0.22f), across, {2.44f, 0.22f, 0.24f}, frame, true);
    for (float z : {-3.6f, -1.2f, 1.2f, 3.6f})
        Block(metal, foot + nose * z + up * (kDeck - 0.3f), across, {2.3f, 0.12f, 0.12f}, frame, true);
    // Three axles under its rear, each with a tyre on a grey hub at either end, under a mudguard; mud flaps behind.
    const glm::vec3 rear = foot - nose * (kLength * 0.5f);
    for (float z : {1.6f, 2.92f, 4.24f})
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 hub = rear + nose * z + across * (sd * 0.85f) + up * kWheel;
            glm::mat4 m(1.0f);
            m[0] = glm::vec4(nose, 0.0f);
            m[1] = glm::vec4(across * sd, 0.0f);
            m[2] = glm::vec4(glm::cross(nose, across * sd), 0.0f);
            m[3] = glm::vec4(hub, 1.0f);
            Mesh tyre = Cylinder(kWheel, 0.4f, 10, true);
            tyre.Colour(rubber);
            metal.Append(tyre, m);
            m[3] = glm::vec4(hub + across * (sd * 0.4f), 1.0f);
            Mesh rim = Cylinder(0.3f, 0.02f, 8, true);
            rim.Colour(steel);
            metal.Append(rim, m);
        }
    for (float sd : {-1.0f, 1.0f}) {
        Block(metal, rear + nose * 2.92f + across * (sd * 1.05f) + up * (kDeck - 0.06f), nose, {4.3f, 0.05f, 0.5f}, frame, true);
        Block(metal, rear + nose * 0.95f + across * (sd * 1.05f) + up * 0.2f, across, {0.45f, 0.62f, 0.02f}, rubber, true);
    }
    // The rear's guard bar on two posts, and a red lamp at either end of it.
    Block(metal, rear + nose * 0.2f + up * 0.42f, across, {2.3f, 0.14f, 0.12f}, Rgb(0xb8bcc1), true);
    for (float sd : {-1.0f, 1.0f}) {
        Block(metal, rear + nose * 0.28f + across * (sd * 0.7f) + up * 0.5f, nose, {0.08f, kDeck - 0.5f, 0.08f}, frame);
        Block(metal, rear + nose * 0.13f + across * (sd * 1.0f) + up * 0.45f, across, {0.3f, 0.1f, 0.03f}, Rgb(0xb3261e));
    }
    // Its landing legs, wound down onto flat feet, braced to each other and to the frame, and the crank at one side.
    const glm::vec3 leg = foot + nose * (kLength * 0.5f - 2.3f);
    for (float sd : {-1.0f, 1.0f}) {
        const glm::vec3 at = leg + across * (sd * 0.55f);
        Block(metal, at + up * 0.25f, nose, {0.18f, kDeck - 0.45f, 0.14f}, legs, true);
        Block(metal, at, nose, {0.12f, 0.3f, 0.1f}, steel, true);
        Block(metal, at, nose, {0.34f, 0.05f, 0.26f}, legs);
        Beam(metal, at + up * 0.45f, at - nose * 0.8f + up * (kDeck - 0.4f), 0.05f, legs);
    }
    Beam(metal, leg + across * 0.55f + up * 0.5f, leg - across * 0.55f + up * (kDeck - 0.5f), 0.05f, legs);
    const glm::vec3 box = leg + across * 0.55f + up * (kDeck - 0.55f);
    Block(metal, box, nose, {0.24f, 0.2f, 0.2f}, legs);
    Beam(metal, box + up * 0.1f, box + across * 0.45f + up * 0.1f, 0.03f, steel);
    Beam(metal, box + across * 0.45f + up * 0.1f, box + across * 0.45f - up * 0.12f, 0.03f, steel);
    // Two containers on it, and what the bus and the camera cannot pass through.
    Container(foot + nose * 3.05f + up * kDeck, nose, paint, true);
    Container(foot - nose * 3.05f + up * kDeck, nose, paint * 0.95f, true);
    Block(solids, foot, nose, {kLength, kDeck + 2.6f, 2.44f}, glm::vec4(1.0f), true);
}

}  // namespace Bake::Town
