#include "city/CityMaker.h"

namespace Bake::Town {

CityMaker::CityMaker(const CityPlan& plan, const CityNetwork& city) : plan(plan), city(city), random(static_cast<uint32_t>(plan.seed)) {
    meetings.assign(plan.junctions.size(), 0);
    rims.resize(plan.junctions.size());
    for (const PlanRoad& road : plan.roads) {
        ++meetings[static_cast<size_t>(road.from)];
        ++meetings[static_cast<size_t>(road.to)];
    }
    // Zebras at the lights, where the traffic waits behind them, and at the town's corners where three roads or
    // more meet (not at roundabouts, nor among the harbour's warehouses). At a corner the cars give way at the
    // junction's edge, so a zebra lies there only on the arms where nobody waits, and behind the waiting car on
    // the others.
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        const PlanJunction& junction = plan.junctions[j];
        const District::Kind kind = KindAt({junction.at.x, 0.0f, junction.at.y});
        if (junction.kind == JunctionKind::Lights)
            crossingJunctions.insert(static_cast<int>(j));
        else if (junction.kind != JunctionKind::Roundabout && meetings[j] >= 3 && kind != District::Harbor && kind != District::None)
            cornerJunctions.insert(static_cast<int>(j));
    }
    setbacks = Taviq::Kelvor::WaitingSetbacks(city.network, crossingJunctions);
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& c = city.roads[r].centre;
        const float half = city.roads[r].width * 0.5f, reach = half + kSidewalkWidth + 1.0f;
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const glm::vec2 a(c[i].x, c[i].z), b(c[i + 1].x, c[i + 1].z);
            const glm::ivec2 lo(glm::floor((glm::min(a, b) - reach) / kStreetGrid)), hi(glm::floor((glm::max(a, b) + reach) / kStreetGrid));
            for (int x = lo.x; x <= hi.x; ++x)
                for (int z = lo.y; z <= hi.y; ++z)
                    kerbGrid[{x, z}].push_back({a, b, half, r});
        }
    }
    driven = DrivenWays();
}

CityCells CityMaker::Make() {
    // The stops' shelters are kept free first: the streets' signs, lamps and trees stand clear of them.
    for (const CityStopPlace& stop : city.stops)
        KeepShelter(stop);
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const OwnDraws own(*this, 12, NameKey(plan.roads[r].id));
        Road(r);
    }
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        Junction(j);
        GuideLines(j);
    }
    for (const auto& sign : pendingSigns)
        sign();
    pendingSigns.clear();
    for (size_t s = 0; s < city.stops.size(); ++s)
        Shelter(city.stops[s]);
    Water();
    std::vector<MeshSet> landmarks;
    for (size_t i = 0; i < plan.landmarks.size(); ++i) {
        Reseed(0, NameKey(plan.landmarks[i].name));
        landmarks.push_back(Landmark(plan.landmarks[i], i));
    }
    for (size_t i = 0; i < plan.landmarks.size(); ++i)
        if (plan.landmarks[i].kind == "chapel") {
            Reseed(8, NameKey(plan.landmarks[i].name));
            ChapelSquare(plan.landmarks[i]);
        }
    for (size_t r = 0; r < city.roads.size(); ++r)
        for (float side : {1.0f, -1.0f}) {
            Reseed(side > 0.0f ? 1 : 16, NameKey(plan.roads[r].id));
            Frontage(r, side);
        }
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        CornerRows(j);
    for (const auto& overhang : pendingOverhangs)
        overhang();
    pendingOverhangs.clear();
    Planters();
    PlantLindenAvenues();
    for (const auto& [a, b, outward, edge] : workingQuays)
        QuayCargo(a, b, outward, edge);
    StreetLamps();
    for (const auto& district : plan.districts)
        Infill(district);
    for (const auto& district : plan.districts)
        if (KindOf(district.name) == District::Park)
            Parkland(district);
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        CornerGreens(j);
    Ground();
    CityCells cells = Cut();
    cells.landmarks = std::move(landmarks);
    return cells;
}

Mesh& CityMaker::Laying(const std::string& material, Mesh& mesh) {
    static const std::set<std::string, std::less<>> walkedOn = {"Stone", "Cobbles", "LaneSetts", "Quay", "Asphalt", "Markings", "Lawn"};
    if (walkedOn.contains(material) && laidInto.insert(&mesh).second)
        laid.emplace_back(&mesh, 0);
    return mesh;
}

float CityMaker::GroundAt(glm::vec2 p) {
    for (auto& [mesh, fed] : laid)
        if (mesh->indices.size() > fed) {
            underfoot.Add(*mesh, fed);
            fed = mesh->indices.size();
        }
    return underfoot.Under(p, kKerbHeight + kStepUp).value_or(GroundHeight(p.x, p.y));
}

void CityMaker::Carriageway(District::Kind kind, const std::function<void(Mesh&, const glm::vec4&)>& draw) {
    if (kind == District::OldTown) {
        draw(Near("LaneSetts"), LaneSettsTint());
        draw(Far("Asphalt"), AsphaltOf(kind));
    } else {
        draw(Both("Asphalt"), AsphaltOf(kind));
    }
    draw(drivable[kind == District::OldTown ? Surface::Setts : Surface::Asphalt], AsphaltOf(kind));
}

std::vector<size_t> CityMaker::StraightRuns(std::span<const glm::vec3> centre, const std::array<std::vector<float>, 2>& clears,
                                            float width) {
    constexpr float kOff = 0.01f;  ///< m that a point left out may lie off the piece between its neighbours
    auto clear = [&](size_t i) { return clears[0][i] >= width - 1e-3f && clears[1][i] >= width - 1e-3f; };
    std::vector<size_t> kept{0};
    for (size_t j = 1; j < centre.size(); ++j) {
        const size_t from = kept.back();
        // Whether the piece from the last point kept may reach on to the point after `j`.
        bool further = j + 1 < centre.size() && clear(j) && CellOf(centre[from]) == CellOf(centre[j + 1]) &&
                       glm::distance(centre[from], centre[j + 1]) <= kStraightRun;
        for (size_t k = from + 1; further && k <= j; ++k) {
            const glm::vec3 a = centre[from], d = centre[j + 1] - a;
            const float t = glm::clamp(glm::dot(centre[k] - a, d) / glm::dot(d, d), 0.0f, 1.0f);
            further = glm::distance(centre[k], a + d * t) <= kOff;
        }
        if (!further)
            kept.push_back(j);
    }
    return kept;
}

void CityMaker::SettsStrip(Mesh& mesh, std::span<const glm::vec3> centre, float half, const glm::vec4& colour) {
    auto a = OffsetSplineInXAxis(centre, -half), b = OffsetSplineInXAxis(centre, half);
    float along = 0.0f;
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        float next = along + glm::length(centre[i + 1] - centre[i]);
        float v0 = along / kSettsTile, v1 = next / kSettsTile, u0 = -half / kSettsTile, u1 = half / kSettsTile;
        Textured(mesh, {a[i], b[i], b[i + 1], a[i + 1]}, {u0, v0}, {u1, v1}, colour, {0.0f, 1.0f, 0.0f});
        along = next;
    }
}

void CityMaker::GutterStrip(Mesh& mesh, std::span<const glm::vec3> centre, float from, float to) {
    const glm::vec3 lift(0.0f, 0.012f, 0.0f);
    auto a = OffsetSplineInXAxis(centre, from), b = OffsetSplineInXAxis(centre, to);
    float along = 0.0f;
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        const float next = along + glm::length(centre[i + 1] - centre[i]);
        // The picture turned a quarter: its rows run along the kerb.
        const size_t first = mesh.vertices.size();
        Textured(mesh, {a[i] + lift, b[i] + lift, b[i + 1] + lift, a[i + 1] + lift}, {0.0f, 0.0f}, {1.0f, 1.0f}, GutterTint(),
                 {0.0f, 1.0f, 0.0f});
        const glm::vec2 uvs[4] = {{along, from}, {along, to}, {next, to}, {next, from}};
        for (size_t k = 0; k < 4; ++k)
            mesh.vertices[first + k].uv = uvs[k] / kSettsTile;
        along = next;
    }
}

uint32_t CityMaker::NameKey(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char ch : name)
        h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    return h;
}

CityCells CityMaker::Cut() {
    CityCells cells;
    for (size_t k = 0; k < plots.size(); ++k) {
        if (const auto cut = groundPlans.find(k); cut != groundPlans.end()) {
            cells.footprints.push_back(cut->second);
            continue;
        }
        const Footprint& plot = plots[k];
        glm::vec2 across(-plot.axis.y, plot.axis.x);
        glm::vec2 a = plot.axis * plot.half.x, b = across * plot.half.y;
        cells.footprints.push_back({plot.centre - a - b, plot.centre + a - b, plot.centre + a + b, plot.centre - a + b});
    }
    // From afar a cell keeps its shapes, its lit windows and its trees; the dark panes and the trunks go, but for
    // what is made for afar, such as a tree's plain post.
    auto distantSkips = [](const std::string& material) { return material == "Glass" || material == "Bark"; };
    auto split = [&](const MeshSet& set, std::map<std::pair<int, int>, MeshSet>& into, bool distant) {
        for (const auto& [material, mesh] : set) {
            if (distant && distantSkips(material))
                continue;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                      &mesh.vertices[mesh.indices[i + 2]]};
                glm::vec3 centroid = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
                int cx = std::clamp(static_cast<int>(std::floor(centroid.x / kCellSize)), 0, kCellColumns - 1);
                int cz = std::clamp(static_cast<int>(std::floor(centroid.z / kCellSize)), 0, kCellRows - 1);
                Mesh& target = into[{cx, cz}][material];
                glm::vec3 origin(static_cast<float>(cx) * kCellSize, 0.0f, static_cast<float>(cz) * kCellSize);
                uint32_t base = static_cast<uint32_t>(target.vertices.size());
                for (const Vertex* each : v) {
                    Vertex copy = *each;
                    // The slabs' joints run on from the ground's into the cells': both lie square to the world.
                    if (material == "Quay")
                        copy.uv = glm::vec2(copy.position.x, copy.position.z) / kQuayTile;
                    copy.position -= origin;
                    // The asphalt's grain lies square to the world, measured from the cell's corner: a cell
                    // holds whole tiles, so it runs on across the cells, and the numbers stay small.
                    if (material == "Asphalt")
                        copy.uv = glm::vec2(copy.position.x, copy.position.z) / kAsphaltTile;
                    if (material == "Lawn")
                        Grass(copy, &into == &cells.near);
                    target.vertices.push_back(ToFile(copy));
                }
                target.AddTriangle(base, base + 2, base + 1);
            }
        }
    };
    // The setts of the junctions and squares lie square to the world; the lanes' own run across them.
    for (const char* setts : {"Cobbles", "LaneSetts"})
        for (auto& v : near[setts].vertices)
            if (v.uv == glm::vec2(0.0f))
                v.uv = glm::vec2(v.position.x, v.position.z) / kSettsTile;
    split(both, cells.near, false);
    split(near, cells.near, false);
    split(both, cells.far, true);
    split(farOnly, cells.far, false);
    auto place = [&](const std::map<std::pair<int, int>, MeshSet>& sets, std::map<std::pair<int, int>, MeshSet>& into, bool distant) {
        for (const auto& [cell, set] : sets) {
            glm::vec3 origin(static_cast<float>(cell.first) * kCellSize, 0.0f, static_cast<float>(cell.second) * kCellSize);
            for (const auto& [material, mesh] : set) {
                if (distant && distantSkips(material))
                    continue;
                Mesh& target = into[cell][material];
                auto base = static_cast<uint32_t>(target.vertices.size());
                for (Vertex v : mesh.vertices) {
                    v.position -= origin;
                    // What stands whole in its cell, as a car park's tarmac, takes the grain as the streets do.
                    if (material == "Asphalt")
                        v.uv = glm::vec2(v.position.x, v.position.z) / kAsphaltTile;
                    if (material == "Lawn")
                        Grass(v, &into == &cells.near);
                    target.vertices.push_back(ToFile(v));
                }
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                    target.AddTriangle(base + mesh.indices[i], base + mesh.indices[i + 2], base + mesh.indices[i + 1]);
            }
        }
    };
    place(anchoredBoth, cells.near, false);
    place(anchoredNear, cells.near, false);
    place(anchoredBoth, cells.far, true);
    place(anchoredFar, cells.far, false);
    for (auto* level : {&cells.near, &cells.far})
        for (auto& [cell, set] : *level)
            for (auto& [material, mesh] : set)
                mesh.Weld();
    cells.surfaces = std::move(drivable);
    LandSurfaces(ground, cells.surfaces);
    for (auto& [material, mesh] : cells.surfaces) {
        for (auto& v : mesh.vertices)
            v = ToFile(v);
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        mesh.Weld();
    }
    for (auto& [material, mesh] : ground) {
        for (auto& v : mesh.vertices) {
            // The slabs' joints lie square to the world, as the asphalt's grain does.
            if (material == "Quay")
                v.uv = glm::vec2(v.position.x, v.position.z) / kQuayTile;
            if (material == "Lawn")
                Grass(v, true);
            v = ToFile(v);
        }
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    cells.ground = std::move(ground);
    for (Mesh* mesh : {&solids, &trunks, &viewBlockers}) {
        for (auto& v : mesh->vertices)
            v = ToFile(v);
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
    }
    cells.solids = std::move(solids);
    cells.trunks = std::move(trunks);
    cells.viewBlockers = std::move(viewBlockers);
    cells.lamps = std::move(lamps);
    cells.figures = std::move(figures);
    cells.fixtures = std::move(fixtures);
    cells.seats = std::move(seats);
    cells.shopSigns = std::move(shopSigns);
    cells.tables = std::move(tables);
    cells.doors = std::move(doors);
    cells.fronts = std::move(streetWalls);
    cells.parkedCars = std::move(parkedCars);
    cells.props = std::move(props);
    Mesh groves = Groves();
    for (auto [mesh, material] :
         {std::pair{&farTown, kFarTownMaterial}, std::pair{&farTownAfar, kFarTownAfarMaterial}, std::pair{&groves, kFarTreesMaterial}}) {
        for (auto& v : mesh->vertices)
            v = ToFile(v);
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        skyline[material] = std::move(*mesh);
    }
    cells.skyline = std::move(skyline);
    for (auto& [material, mesh] : cells.skyline)
        mesh.Weld();

    auto plain = [](float roughness) {
        Material m;
        m.roughness = roughness;
        return m;
    };
    Material asphalt = plain(0.9f);
    asphalt.texture = kAsphaltFile;
    cells.materials["Asphalt"] = asphalt;
    cells.asphalt = Asphalt();
    Material setts = plain(0.8f);
    setts.texture = kSettsFile;
    cells.materials["Cobbles"] = setts;
    cells.setts = Setts();
    setts.texture = kLaneSettsFile;
    cells.materials["LaneSetts"] = setts;
    cells.laneSetts = LaneSetts();
    Material quay = plain(0.9f);
    quay.texture = kQuayFile;
    cells.materials["Quay"] = quay;
    cells.quay = QuaySlabs();
    Material lawn = plain(0.95f);
    lawn.texture = kLawnFile;
    cells.materials["Lawn"] = lawn;
    cells.lawn = Lawn();
    cells.materials["Stone"] = plain(0.85f);
    cells.materials["Markings"] = plain(0.7f);
    cells.materials["Walls"] = plain(0.8f);
    cells.materials["Plinth"] = plain(0.8f);
    cells.materials["Facade"] = plain(0.8f);
    // The old town's fronts close by, which copy the pictures of the fronts and light up with their rooms.
    Material relief = plain(0.8f);
    relief.texture = FacadeAtlas::kFile;
    relief.extras["windowGlow"] = kWindowGlow;
    relief.extras["drawWithin"] = kReliefReach;
    cells.materials["Relief"] = relief;
    // The far town's walls repeat one bay of one storey, whose window shows a lit room after dark.
    Material far = plain(0.85f);
    far.texture = kFarFrontsFile;
    far.extras["windowGlow"] = kWindowGlow;
    cells.materials[kFarTownMaterial] = far;
    cells.materials[kFarTownAfarMaterial] = far;
    cells.farFronts = FarFronts();
    cells.facadeAtlas = facades.Compose();
    cells.facadeWhite = facades.White();
    cells.materials["Roofs"] = plain(0.7f);
    cells.materials["Bark"] = plain(0.9f);
    cells.materials["Foliage"] = plain(0.85f);
    cells.materials["Crowns"] = plain(0.85f);
    cells.materials["Props"] = plain(0.6f);
    cells.materials["Ground"] = plain(0.95f);
    Material metal = plain(0.45f);
    metal.metallic = 0.3f;
    cells.materials["Metal"] = metal;
    Material glass = plain(0.35f);
    cells.materials["Glass"] = glass;
    Material lit = glass;
    lit.emissive = {1.0f, 0.6f, 0.26f};  // shows at dusk, when the night glow is up
    cells.materials["GlassLit"] = lit;
    Material lamp = plain(0.3f);
    lamp.emissive = {2.6f, 2.1f, 1.3f};                 // bright enough to read as a light, and to bleed
    lamp.extras["emissionSwitch"] = "_EmissionToggle";  // lit with the street lamps, dark by day
    lamp.extras["fadeNear"] = kLampsGiveWay;
    cells.materials["LampGlow"] = lamp;
    // The lamps' pools of light: no colour of their own, only their glow, blended over the ground as far as their
    // alpha says, which the time of day scales from nothing by day to full at night.
    Material pool = plain(1.0f);
    pool.baseColour = {0.0f, 0.0f, 0.0f, 1.0f};
    pool.emissive = {1.0f, 0.44f, 0.13f};  // sodium-warm: the tone curve pales it towards a warm cream, no further
    pool.blend = true;
    pool.extras["glowAlways"] = true;
    // Light falls on the street rather than a pale film over it: the kerb, the markings and the cobbles show through.
    pool.extras["additive"] = true;
    // The glow round a lamp's head thins out as the chase camera passes under it, instead of filling a corner.
    pool.extras["fadeNear"] = 5.0f;
    cells.materials["LampPool"] = pool;
    cells.trafficLights = trafficLights;
    cells.crossingJunctions.assign(crossingJunctions.begin(), crossingJunctions.end());
    cells.zebras = zebras;
    cells.waitLines = waitLines;
    Material water = plain(0.08f);
    water.metallic = 0.1f;
    water.extras["ripple"] = 0.12f;
    cells.materials["Water"] = water;
    return cells;
}

}  // namespace Bake::Town

namespace Bake {

using Taviq::Kelvor::SplineHelper::OffsetSplineInXAxis;

CityCells BuildCityCells(const CityPlan& plan, const CityNetwork& city) { return Town::CityMaker(plan, city).Make(); }

std::vector<glm::vec3> GuideCurve(std::span<const glm::vec3> lane, float step) {
    if (lane.size() < 2)
        return {lane.begin(), lane.end()};
    const glm::vec3 a = lane.front(), b = lane.back();
    const float chord = glm::distance(a, b);
    const glm::vec3 aDir = glm::normalize(lane[1] - lane[0]), bDir = glm::normalize(lane[lane.size() - 1] - lane[lane.size() - 2]);
    if (chord < 0.1f || !std::isfinite(aDir.x) || !std::isfinite(bDir.x))
        return {lane.begin(), lane.end()};
    // Handles as long as a circular arc's through the same turn: the bend is even along the curve, where the lane's
    // own curve runs straight on into the junction and then turns hard, which its offset dashes folded over into a
    // zigzag.
    const float turn = std::acos(std::clamp(glm::dot(aDir, bDir), -1.0f, 1.0f));
    const float reach = turn < 1e-3f ? chord / 3.0f : chord * (2.0f / 3.0f) * std::tan(turn / 4.0f) / std::sin(turn / 2.0f);
    const glm::vec3 c1 = a + aDir * std::min(reach, chord * 0.6f), c2 = b - bDir * std::min(reach, chord * 0.6f);
    auto at = [&](float t) {
        const float u = 1.0f - t;
        return u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b;
    };
    // Such a curve runs at a nearly even pace, so even steps of its parameter are even steps along it.
    float length = 0.0f;
    for (int i = 1; i <= 32; ++i)
        length += glm::distance(at(static_cast<float>(i - 1) / 32.0f), at(static_cast<float>(i) / 32.0f));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        out.push_back(at(static_cast<float>(i) / static_cast<float>(pieces)));
    return out;
}

std::vector<glm::vec3> GuideLine(std::span<const glm::vec3> lane, float offset, float step) {
    const auto curve = GuideCurve(lane, step);
    auto line = OffsetSplineInXAxis(curve, offset);
    // On the inside of a turn tighter than the offset the line would run back on itself: a piece of it must keep a
    // third of the curve's length and its way.
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        const glm::vec3 along = curve[i + 1] - curve[i], beside = line[i + 1] - line[i];
        if (glm::dot(along, beside) < glm::dot(along, along) / 3.0f)
            return {};
    }
    return line;
}

}  // namespace Bake
