// How the city's maker lays the streets' furniture: lamps, benches, what stands on the pavements and who sits there, the stops.

#include "city/CityMaker.h"

namespace Bake::Town {

void CityMaker::Lamp(glm::vec3 at, glm::vec3 out, const StreetLampShape& shape) {
    Anchor hold(*this, at);
    at.y = GroundAt(at);
    Occupy(at, kLampReach);
    fixtures.push_back({CityFixture::Kind::Post, at, kLampPost});
    const glm::mat4 place = Placed(at, out);
    const glm::vec3 light(place * glm::vec4(shape.light, 1.0f));
    PlaceLamp(shape, place, light, light.y - at.y);
    // Wider than the post, so that the camera gives way before the post fills the picture.
    Block(viewBlockers, at, out, {0.5f, 6.2f, 0.5f}, glm::vec4(1.0f), true);
    lamps[*anchor].push_back(light);
    // Its pool of light on the road and the pavement under it, a little over the kerb, and the glow round its head,
    // larger from afar, where a row of them shows the street's line; they show after dark only.
    PoolOfLight(Near("LampPool"), {light.x, kKerbHeight + 0.03f, light.z}, 8.0f);
    GlowOfLight(Near("LampPool"), light, 1.1f);
    GlowOfLight(Far("LampPool"), light, 1.5f);
}

void CityMaker::PlaceLamp(const StreetLampShape& shape, const glm::mat4& place, glm::vec3 head, float drop) {
    const float rise = std::clamp(drop / kTreeMiddleReach, 0.0f, 1.0f);
    for (const auto& [material, mesh] : shape.meshes) {
        Mesh placed;
        placed.Append(mesh, place);
        if (material != "Casters")
            for (Vertex& v : placed.vertices) {
                v.lamp = -PackTreeOffset((head - v.position) * glm::vec3(-1.0f, 1.0f, 1.0f));
                v.colour.a = rise;
            }
        Near(material).Append(placed);
    }
}

std::vector<std::array<bool, 2>> CityMaker::DrivenWays() const {
    std::vector<std::array<bool, 2>> ways(city.roads.size(), {false, false});
    for (const PlanRoute& route : plan.routes)
        for (size_t i = 0; i + 1 < route.stops.size(); ++i) {
            const auto path = DriveBetweenStops(city, city.network, route.stops[i], route.stops[i + 1]);
            if (!path)
                continue;
            for (const auto& segment : path->Segments())
                if (const auto& lane = segment.RoadLaneRefEnd();
                    lane && lane->roadId >= 0 && static_cast<size_t>(lane->roadId) < ways.size())
                    ways[static_cast<size_t>(lane->roadId)][static_cast<size_t>(lane->side)] = true;
        }
    return ways;
}

void CityMaker::StreetLamps() {
    for (const PendingLamp& lamp : pendingLamps) {
        const glm::vec3 out = Left(lamp.d) * lamp.side;  // away from the road
        if (lamp.kind == District::OldTown || lamp.kind == District::Linden) {
            const float setback = lamp.kind == District::Linden ? 0.5f : 0.0f;
            const glm::vec3 wall = lamp.along + out * (lamp.half + kSidewalkWidth + setback);
            auto inside = [&](glm::vec3 p) {
                return std::ranges::any_of(houseFronts, [&](const Footprint& f) {
                    const glm::vec2 q = glm::vec2(p.x, p.z) - f.centre, across(-f.axis.y, f.axis.x);
                    return std::abs(glm::dot(q, f.axis)) < f.half.x - 0.4f && std::abs(glm::dot(q, across)) < f.half.y;
                });
            };
            if (inside(wall + out * 0.4f) && !inside(wall - out * 0.4f)) {
                WallLantern(wall, -out, lamp.kind == District::Linden ? lindenWallLamp : wallLamp);
                continue;
            }
        }
        Lamp(lamp.along + out * (lamp.half + kLampBack), -out, lamp.kind == District::Meadowside ? meadowLamp : roadLamp);
    }
}

bool CityMaker::ByAStopsCamera(glm::vec3 head) const {
    return std::ranges::any_of(city.stops, [&](const CityStopPlace& stop) {
        if (glm::length(stop.direction) < 0.5f)
            return false;
        const glm::vec3 out(stop.direction.z, 0.0f, -stop.direction.x);  // from the road onto the pavement
        const glm::vec3 near = stop.kerb - out * (kLaneWidth * 0.5f) + glm::vec3(0, kStopCamera.z, 0);
        const glm::vec3 a = near - stop.direction * kStopCamera.x, b = near - stop.direction * kStopCamera.y;
        const float t = std::clamp(glm::dot(head - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        return glm::distance(head, a + (b - a) * t) < kCameraNear;
    });
}

void CityMaker::WallLantern(glm::vec3 wall, glm::vec3 out, const StreetLampShape& shape) {
    Anchor hold(*this, wall);
    wall.y = kKerbHeight;
    const glm::mat4 place = Placed(wall, out);
    const glm::vec3 light(place * glm::vec4(shape.light, 1.0f));
    PlaceLamp(shape, place, light, 0.0f);  // a lantern goes into itself, on its bracket
    lamps[*anchor].push_back(light);
    PoolOfLight(Near("LampPool"), {light.x, kKerbHeight + 0.03f, light.z}, 6.5f);
    GlowOfLight(Near("LampPool"), light, 0.9f);
    GlowOfLight(Far("LampPool"), light, 1.3f);
}

bool CityMaker::Clear(glm::vec3 at, Reach reach, bool withTrees) const {
    const glm::vec2 p(at.x, at.z);
    const int span = static_cast<int>(std::ceil((std::max(reach.low, reach.high) + kWidestStanding + kStandingGap) / kStandingGrid));
    const auto [cx, cz] = StandingCell(p);
    for (int x = cx - span; x <= cx + span; ++x)
        for (int z = cz - span; z <= cz + span; ++z) {
            const auto found = standing.find({x, z});
            if (found == standing.end())
                continue;
            for (const Standing& s : found->second) {
                if (s.tree && !withTrees)
                    continue;
                const float d = glm::distance(s.at, p);
                const float apart = s.tree ? reach.fromCrowns : withTrees ? 0.0f : s.reach.fromCrowns;
                if (d < s.reach.low + reach.low + kStandingGap ||
                    (s.reach.high > 0.0f && reach.high > 0.0f && d < s.reach.high + reach.high + kStandingGap + apart))
                    return false;
            }
        }
    return true;
}

Reach CityMaker::TreeReach(const TreeLook& look) {
    switch (look.kind) {
        case TreeKind::Conifer:
            return {look.spread * 0.7f, look.spread * 0.7f};
        case TreeKind::Birch:
            return {0.3f, look.spread * 0.62f};
        case TreeKind::Poplar:
            return {0.35f, look.spread * 0.45f};
        case TreeKind::Broadleaf:
            break;
    }
    return {0.4f, look.spread};
}

std::optional<glm::vec3> CityMaker::Tree(glm::vec3 at, float scale, std::optional<TreeKind> kind, std::optional<float> ground,
                                         bool detailed, bool acrossTheTown) {
    Anchor hold(*this, at);
    at.y = ground.value_or(GroundAt(at));
    // Its looks follow from where it stands.
    TreeLook look;
    const OwnDraws own(*this, 17, PlaceDraws(at));
    look.scale = scale * Uniform(0.8f, 1.25f);
    const float pick = Uniform(0.0f, 1.0f);
    look.kind = pick < 0.45f ? TreeKind::Broadleaf : pick < 0.6f ? TreeKind::Birch : pick < 0.8f ? TreeKind::Poplar : TreeKind::Conifer;
    look.kind = kind.value_or(look.kind);
    look.spread = Uniform(2.0f, 2.8f) * look.scale;
    look.tint = Uniform(0.0f, 1.0f);
    look.phase = Uniform(0.0f, 6.28f);
    look.turn = Uniform(0.0f, 6.28f);
    // Its clumps' own small differences follow from where it stands.
    look.seed = static_cast<uint32_t>(std::lround(at.x * 10.0f)) * 73856093u ^ static_cast<uint32_t>(std::lround(at.z * 10.0f)) * 19349663u;
    Reach reach = TreeReach(look);
    if (!Clear(at, reach, false) || BeforeADoor(at))
        return std::nullopt;
    // Overhead it takes as far as its leaves spread, which its kind's clumps may take past the spread it was
    // given: a lamp post by it stood in a fir's lowest boughs.
    const TreeMeshes tree = MakeTree(look, [&](glm::vec2 uv) { return facades.Leaves(uv); });
    for (const auto& v : tree.leaves.vertices)
        reach.high = std::max(reach.high, std::min(glm::length(glm::vec2(v.position.x, v.position.z)), kWidestStanding));
    if (!Clear(at, reach, false))
        return std::nullopt;
    Occupy(at, reach, true);
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), at);
    Near("Bark").Append(detailed ? tree.bark : tree.barkFar, place);
    Near("Crowns").Append(detailed ? tree.leaves : tree.leavesFar, place);
    // A full cell reaches a hundred metres and more from the camera: past a few tens of them its trees too are
    // drawn as from afar, square by square.
    Near("BarkAfar").Append(tree.barkFar, place);
    Near("CrownsAfar").Append(tree.leavesFar, place);
    Far("Crowns").Append(tree.leavesFar, place);
    // A shrub of a tree is lost across the town, and its crown's underside would lie in the ground there.
    constexpr float kLowestBelt = 2.0f;  ///< m over its foot
    if (acrossTheTown && !tree.leavesFarthest.Empty() && tree.leavesFarthest.vertices.front().position.y >= kLowestBelt) {
        Mesh farthest;
        farthest.Append(tree.leavesFarthest, place);
        farTrees[GroveOf(at)].push_back(std::move(farthest));
    }
    // Among a grove far from the streets the trunks stand hidden under the crowns from afar.
    if (detailed)
        Far("Bark").Append(tree.barkFar, place);
    Far("CrownShadow").Append(tree.crownShadow, place);
    const float girth = 2.0f * tree.trunkRadius;
    Block(trunks, at, {1.0f, 0.0f, 0.0f}, {girth, tree.trunkHeight, girth}, glm::vec4(1.0f), true);
    fixtures.push_back({CityFixture::Kind::Trunk, at, tree.trunkRadius});
    return at + tree.middle;
}

void CityMaker::Grate(glm::vec3 at, glm::vec3 facing, glm::vec3 tree) {
    // Every vertex packs the way to the tree's middle as the tree's own do, in the file's mirrored x, so that the
    // game judges the grate with the tree and shrinks it onto the point of the grate under that middle.
    const float rise = std::clamp((tree.y - at.y) / kTreeMiddleReach, 0.0f, 1.0f);
    for (const auto& [material, mesh] : treeGrate) {
        Mesh placed;
        placed.Append(mesh, Placed(at, facing));
        for (Vertex& v : placed.vertices) {
            v.lamp = PackTreeOffset((tree - v.position) * glm::vec3(-1.0f, 1.0f, 1.0f));
            v.colour.a = rise;
        }
        Near("Bark").Append(placed);
    }
    fixtures.push_back({CityFixture::Kind::Grate, at, 0.6f});
}

void CityMaker::BenchAt(const glm::mat4& place) {
    for (const auto& [material, mesh] : bench) {
        if (material == "Relief")
            WithinRelief(mesh, place);
        else
            Near(material).Append(mesh, place);
    }
}

bool CityMaker::Bench(glm::vec3 at, glm::vec3 along, glm::vec3 facing, bool withBin) {
    const glm::vec3 binAt = at + along * 1.3f;
    if (!Clear(at, kBenchReach) || (withBin && !Clear(binAt, kBinReach)))
        return false;
    // A bench near another is its pair or nothing: two of neighbouring streets and forecourts stood jammed one
    // behind the other, a bin between them and a sitter's legs through it.
    facing.y = 0.0f;
    facing = glm::normalize(facing);
    for (const auto& [other, looks] : benchesSet) {
        const glm::vec3 d(at.x - other.x, 0.0f, at.z - other.z);
        const float apart = glm::length(d);
        if (apart >= kBenchesApart)
            continue;
        if (glm::dot(looks, facing) < 0.99f || std::abs(glm::dot(d, facing)) > 0.2f * apart || apart < kBenchStand.x + 0.6f)
            return false;
        auto between = [&](glm::vec3 p) {
            const float t = glm::dot(glm::vec3(p.x - other.x, 0.0f, p.z - other.z), d) / (apart * apart);
            return t > 0.0f && t < 1.0f && glm::distance(glm::vec2(p.x, p.z), glm::vec2(other.x, other.z) + glm::vec2(d.x, d.z) * t) < 1.0f;
        };
        if ((withBin && between(binAt)) ||
            std::ranges::any_of(fixtures, [&](const CityFixture& f) { return f.kind == CityFixture::Kind::Bin && between(f.foot); }))
            return false;
    }
    const auto ground = LevelGround(at, facing, kBenchStand);
    if (!ground)
        return false;
    Anchor hold(*this, at);
    at.y = *ground;
    Occupy(at, kBenchReach);
    fixtures.push_back({CityFixture::Kind::Bench, at, kBenchStand.x * 0.5f});
    benchesSet.emplace_back(at, facing);
    BenchAt(Placed(at, facing));
    SeatOnBench(Seat(at, facing, kStreetBenchSeatTop, {kStreetBenchSeatWidth, kStreetBenchSeatDepth}, kStreetBenchSeatForward, kBenchStand),
                kBenchSitters);
    const auto binGround = withBin ? LevelGround(binAt, facing, {kBinFoot, kBinFoot}) : std::nullopt;
    if (!binGround)
        return true;
    Occupy(binAt, kBinReach);
    const glm::vec3 bin(binAt.x, *binGround, binAt.z);
    fixtures.push_back({CityFixture::Kind::Bin, bin, kBinFoot * 0.5f});
    props[CellOf(at)].push_back({kStreetBinModel, bin, glm::normalize(facing)});
    return true;
}

std::optional<float> CityMaker::LevelGround(glm::vec3 at, glm::vec3 facing, glm::vec2 stand) {
    facing.y = 0.0f;
    facing = glm::normalize(facing);
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing);
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (float u : {-0.5f, 0.5f})
        for (float v : {-0.5f, 0.5f}) {
            const float y = GroundAt(at + side * (u * stand.x) + facing * (v * stand.y));
            low = std::min(low, y);
            high = std::max(high, y);
        }
    if (high - low > kLevelFeet)
        return std::nullopt;
    return high;
}

void CityMaker::KeepShelter(const CityStopPlace& stop) {
    if (glm::length(stop.direction) < 0.5f)
        return;
    const glm::vec3 out(stop.direction.z, 0.0f, -stop.direction.x);
    for (float s : {-1.4f, 0.0f, 1.4f})
        Occupy(stop.kerb + out * 0.6f + stop.direction * s, {1.1f, 1.1f});
    const glm::vec3 post = stop.kerb - out * kStopPostIn - stop.direction * kStopPostBehind;
    Occupy(post, kSignReach);
    Occupy(post + out * (kStopFlagWidth * 0.5f), {kStopFlagWidth * 0.5f, kStopFlagWidth * 0.5f});
}

void CityMaker::Sitter(const CitySeat& seat, float across, int salt) {
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), seat.facing);  // the seat's +x, as `Placed` turns it
    const glm::vec3 hips =
        seat.feet + seat.facing * (seat.forward - kHipsBehindSeat) + side * across + glm::vec3(0.0f, seat.top + kHipsOverSeat, 0.0f);
    figures[CellOf(hips)].push_back({hips, seat.facing, true, Hash01(PlaceKey(hips), salt)});
}

void CityMaker::SeatOnBench(const CitySeat& seat, float share) {
    const int key = PlaceKey(seat.feet);
    if (Hash01(key, 41) >= share)
        return;
    if (Hash01(key, 42) < 0.35f) {
        for (float u : {-0.42f, 0.42f})
            Sitter(seat, u, 43 + static_cast<int>(u * 10.0f));
    } else {
        Sitter(seat, Hash01(key, 44) * 1.0f - 0.5f, 45);
    }
}

void CityMaker::ParkCar(glm::vec3 at, glm::vec3 facing, float room, int salt) {
    facing.y = 0.0f;
    facing = glm::normalize(facing);
    parkedCars[CellOf(at)].push_back({at, facing, room, Hash01(PlaceKey(at), salt)});
    Block(solids, at, facing, {std::min(room, kLongestCar), kParkedCarHeight, kWidestCar}, glm::vec4(1.0f), true);
}

void CityMaker::Shelter(const CityStopPlace& stop) {
    if (glm::length(stop.direction) < 0.5f)
        return;
    Anchor hold(*this, stop.kerb);
    glm::vec3 along = stop.direction, out = glm::vec3(stop.direction.z, 0.0f, -stop.direction.x);  // away from the road
    glm::vec3 at = stop.kerb + out * 0.6f;
    at.y = kKerbHeight;
    Block(Near("Metal"), at + glm::vec3(0, 2.5f, 0), along, {4.2f, 0.12f, 1.7f}, Rgb(0x2b3b52));
    // The fascia along the roof's front, facing the road, on which the game writes the stop's name.
    Block(Near("Props"), at - out * kShelterFasciaOut + glm::vec3(0, kShelterFasciaLow, 0), along,
          {4.2f, kShelterFasciaHigh - kShelterFasciaLow, 0.06f}, Rgb(0x101b2d));
    Block(Near("Props"), at - out * kShelterFasciaOut + glm::vec3(0, kShelterFasciaLow - 0.05f, 0), along, {4.2f, 0.05f, 0.07f},
          Rgb(0xffc233));
    for (float s : {-1.95f, 1.95f})
        for (float o : {-0.75f, 0.75f})
            Block(Near("Metal"), at + along * s + out * o, along, {0.08f, 2.5f, 0.08f}, Rgb(0x5d6873));
    Block(Near("Glass"), at + out * 0.78f + glm::vec3(0, 0.2f, 0), along, {3.8f, 2.1f, 0.03f}, Rgb(0x9fb6c4));
    Block(Near("Props"), at + out * 0.5f + glm::vec3(0, 0.45f, 0), along, {2.4f, 0.05f, 0.4f}, Rgb(0x6d7780));
    // A strip light under the roof: after dark it lights the bench and the kerb, so that a stop shows from afar
    // also where no house stands, as in the park.
    const glm::vec3 strip = at - out * 0.45f + glm::vec3(0, 2.44f, 0);
    Block(Near("LampGlow"), strip, along, {3.2f, 0.05f, 0.14f}, glm::vec4(1.0f), true);
    PoolOfLight(Near("LampPool"), {strip.x, kKerbHeight + 0.03f, strip.z}, 3.5f);
    // A backlit poster in a frame across the end where the bus comes in: after dark it shows the stop from the road,
    // over the roof that hides the strip light from the driver.
    const glm::vec3 poster = at - along * 1.98f + out * 0.05f;
    Block(Near("Metal"), poster + glm::vec3(0, 0.29f, 0), out, {1.1f, 1.62f, 0.03f}, Rgb(0x5d6873));
    Block(Near("LampGlow"), poster + glm::vec3(0, 0.35f, 0), out, {1.0f, 1.5f, 0.05f}, glm::vec4(1.0f));
    // The flag on a post before the shelter, in the company's navy under an amber band, turned to the drivers coming
    // up: the game writes the stop's name on the face they see, and on its back for those coming the other way. Set
    // along the road at the shelter's far end, it showed them only its edge, and that behind the roof.
    glm::vec3 post = stop.kerb - out * kStopPostIn - along * kStopPostBehind;
    post.y = kKerbHeight;
    Block(Near("Metal"), post, along, {0.08f, kStopFlagHigh + 0.16f, 0.08f}, Rgb(0x5d6873));
    const glm::vec3 flag = post + out * (kStopFlagWidth * 0.5f + 0.04f);
    Block(Near("Props"), flag + glm::vec3(0, kStopFlagLow, 0), out, {kStopFlagWidth, kStopFlagHigh - kStopFlagLow, 0.05f}, Rgb(0x101b2d));
    Block(Near("Props"), flag + glm::vec3(0, kStopFlagHigh, 0), out, {kStopFlagWidth, 0.12f, 0.06f}, Rgb(0xffc233));
    Block(viewBlockers, at, along, {4.3f, kShelterFasciaHigh, 1.8f}, glm::vec4(1.0f), true);
    // The flag hangs over the walkers' heads: they step round its post alone.
    Block(viewBlockers, post, along, {0.8f, kStopFlagHigh + 0.16f, 0.8f}, glm::vec4(1.0f), true);
    stands.push_back({{at.x, at.z}, {along.x, along.z}, {2.6f, 1.6f}});
}

}  // namespace Bake::Town
