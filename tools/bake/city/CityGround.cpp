// How the city's maker lays the land: its heights, its shores and its surfaces.

#include "city/CityMaker.h"

namespace Bake::Town {

bool CityMaker::Shore(float x, float z, float step) const {
    if (x < kCityMin || z < kCityMin || x + step > kCityMaxX || z + step > kCityMaxZ)
        return false;
    int wet = 0;
    for (float u = 0.125f; u < 1.0f; u += 0.25f)
        for (float v = 0.125f; v < 1.0f; v += 0.25f)
            wet += InWater(plan, {x + step * u, z + step * v}) ? 1 : 0;
    // A pond's point may reach into a square between the points looked at.
    return (wet > 0 && wet < 16) || WaterPointIn({x, z}, step);
}

bool CityMaker::WaterPointIn(glm::vec2 at, float step) const {
    return std::ranges::any_of(plan.water, [&](const PlanWater& body) {
        return std::ranges::any_of(body.outline,
                                   [&](glm::vec2 p) { return p.x > at.x && p.x < at.x + step && p.y > at.y && p.y < at.y + step; });
    });
}

void CityMaker::LandOf(Mesh& mesh, glm::vec2 at, float step, const glm::vec4& colour) const {
    const glm::vec2 corners[4] = {at, at + glm::vec2(step, 0.0f), at + glm::vec2(step, step), at + glm::vec2(0.0f, step)};
    bool dry[4];
    for (int k = 0; k < 4; ++k)
        dry[k] = !InWater(plan, corners[k]);
    // The edge below meets each side of the square at most once, which holds unless a corner of the water's
    // outline lies in it or close by: a pond's point then reaches in across a side between two dry corners, or
    // a small pond lies in the square whole, and the land would be laid over it. Such a square is laid in
    // quarters, down to 3 m.
    if (step > 3.5f &&
        (WaterPointIn(at - glm::vec2(step * 0.5f), step * 2.0f) || (dry[0] && dry[1] && dry[2] && dry[3] && Wet(at.x, at.y, step)))) {
        const float half = step * 0.5f;
        for (glm::vec2 quarter : {at, at + glm::vec2(half, 0.0f), at + glm::vec2(0.0f, half), at + glm::vec2(half)})
            LandOf(mesh, quarter, half, colour);
        return;
    }
    auto crossing = [&](glm::vec2 land, glm::vec2 water) {
        for (int k = 0; k < 12; ++k) {
            glm::vec2 half = (land + water) * 0.5f;
            (InWater(plan, half) ? water : land) = half;
        }
        return (land + water) * 0.5f;
    };
    std::vector<glm::vec2> outline;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        if (dry[k])
            outline.push_back(corners[k]);
        if (dry[k] != dry[next])
            outline.push_back(dry[k] ? crossing(corners[k], corners[next]) : crossing(corners[next], corners[k]));
    }
    auto fan = [&](const std::vector<glm::vec2>& polygon) {
        for (size_t k = 1; k + 1 < polygon.size(); ++k) {
            glm::vec3 a(polygon[0].x, -0.02f, polygon[0].y), b(polygon[k].x, -0.02f, polygon[k].y),
                c(polygon[k + 1].x, -0.02f, polygon[k + 1].y);
            if (glm::length(glm::cross(b - a, c - a)) > 1e-4f)
                Triangle(mesh, a, b, c, colour, {0, 1, 0});
        }
    };
    // Two dry corners facing each other across a wet middle are two tongues of land, not one piece.
    const bool saddle = dry[0] == dry[2] && dry[1] == dry[3] && dry[0] != dry[1];
    if (saddle && outline.size() == 6 && InWater(plan, at + glm::vec2(step * 0.5f))) {
        fan({outline[0], outline[1], outline[5]});
        fan({outline[2], outline[3], outline[4]});
        return;
    }
    fan(outline);
}

float CityMaker::Inland(float x, float z) {
    const float south = std::clamp(-z / 150.0f, 0.0f, 1.0f);  // 0 at the sound's mouth
    const float recede = std::max(0.0f, -z - 150.0f) * 1.0f;
    const float westShore = 60.0f - recede + south * (42.0f * std::sin(z * 0.0123f) + 19.0f * std::sin(z * 0.041f + 1.3f));
    const float eastShore = 1440.0f + recede + south * (36.0f * std::sin(z * 0.0141f + 0.6f) + 16.0f * std::sin(z * 0.047f));
    // Towards either side it curves north to meet the receding shores, so that the bay is closed all round.
    const float farShore = -1650.0f + 150.0f * std::sin(x * 0.0031f + 0.4f) + 45.0f * std::sin(x * 0.0113f + 1.9f) +
                           1.3f * std::max(0.0f, std::abs(x - 750.0f) - 900.0f);
    return std::max({westShore - x, x - eastShore, z - 1940.0f, farShore - z});
}

float CityMaker::GroundHeight(float x, float z) {
    const float out = Inland(x, z);
    if (out > 0.0f) {
        const float wave = std::sin(x * 0.011f) * std::cos(z * 0.013f) * 0.5f + 0.5f;
        const float swell = std::sin(x * 0.0043f + 1.1f) * std::sin(z * 0.0037f + 0.3f) * 0.5f + 0.5f;
        // The ridge rises with the way inland, and wherever the ground nears its edge, as beyond the bay.
        const float edge = std::min({x - (60.0f - kGroundReach), 1440.0f + kGroundReach - x, 1940.0f + kGroundReach - z, z - kSouthEdge});
        const float rise = std::clamp(std::max((out - 350.0f) / (kGroundReach - 350.0f), 1.0f - edge / 500.0f), 0.0f, 1.0f);
        return std::min(out, 500.0f) * (0.12f + 0.1f * wave) + rise * rise * (3.0f - 2.0f * rise) * (70.0f + 70.0f * swell);
    }
    return z <= 0.0f ? std::max(out * 0.09f, -8.0f) - 0.02f : -0.02f;
}

void CityMaker::GroundSurfaces(const Mesh& ground, MeshSet& into) const {
    for (size_t i = 0; i + 2 < ground.indices.size(); i += 3) {
        const Vertex* v[3] = {&ground.vertices[ground.indices[i]], &ground.vertices[ground.indices[i + 1]],
                              &ground.vertices[ground.indices[i + 2]]};
        const glm::vec3 centroid = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
        Mesh& target = into[KindAt(centroid) == District::Northgate ? Surface::Paving : Surface::Grass];
        const auto base = static_cast<uint32_t>(target.vertices.size());
        for (const Vertex* each : v)
            target.vertices.push_back(*each);
        target.AddTriangle(base, base + 1, base + 2);
    }
}

void CityMaker::Ground() {
    constexpr float kStep = 100.0f;
    constexpr float kCoastStep = 25.0f;  ///< the squares that the waterline crosses, finer
    auto colourAt = [&](float x, float z) {
        int d = DistrictAt(plan, {x, z});
        glm::vec4 grass = Rgb(0x5d7f45);
        if (d >= 0)
            return glm::vec4(plan.districts[static_cast<size_t>(d)].ground, 1.0f);
        float hill = GroundHeight(x, z);
        // A strip of sand and shingle where the hills come down to the sea.
        if (z < 0.0f && hill < 1.6f)
            return Rgb(0xb9a77f);
        const glm::vec4 pasture = glm::mix(grass, Rgb(0x4a6b3c), std::clamp(hill / 60.0f, 0.0f, 1.0f));
        return glm::mix(pasture, Rgb(0x2c4529), Woodland(x, z));
    };
    // The harbour's land is paved with the quay's slabs all through, under its warehouses and out to the water;
    // Northgate's is paved ground, and the shores beyond the sound sand and shingle. The rest is grass.
    auto landOf = [&](float x, float z) -> Mesh& {
        const int d = DistrictAt(plan, {x, z});
        const District::Kind kind = d >= 0 ? KindOf(plan.districts[static_cast<size_t>(d)].name) : District::None;
        return ground[kind == District::Harbor ? "Quay" : kind == District::Northgate || z < 0.0f ? "Ground" : "Lawn"];
    };
    auto land = [&](float x, float z, float step) {
        glm::vec3 p[4] = {{x, GroundHeight(x, z), z},
                          {x + step, GroundHeight(x + step, z), z},
                          {x + step, GroundHeight(x + step, z + step), z + step},
                          {x, GroundHeight(x, z + step), z + step}};
        Mesh& mesh = landOf(x + step * 0.5f, z + step * 0.5f);
        glm::vec4 colour = colourAt(x + step * 0.5f, z + step * 0.5f);
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        // Outside the town each corner takes its own colour, so the sand shades into the grass and the woods
        // into the pasture.
        const bool outside = DistrictAt(plan, {x + step * 0.5f, z + step * 0.5f}) < 0;
        for (auto& q : p)
            mesh.AddVertex({q, {0, 1, 0}, outside ? colourAt(q.x, q.z) : colour});
        if (glm::cross(p[1] - p[0], p[2] - p[0]).y > 0.0f) {
            mesh.AddTriangle(base, base + 1, base + 2);
            mesh.AddTriangle(base, base + 2, base + 3);
        } else {
            mesh.AddTriangle(base, base + 2, base + 1);
            mesh.AddTriangle(base, base + 3, base + 2);
        }
    };
    // Open water is laid in strips along z, one quad for each run of squares that are all sea.
    auto water = [&](float x, float z0, float z1) {
        glm::vec3 a(x, kWaterLevel, z0);
        Quad(ground["Water"], a, a + glm::vec3(kStep, 0, 0), glm::vec3(x + kStep, kWaterLevel, z1), glm::vec3(x, kWaterLevel, z1),
             Rgb(0x27505e), {0, 1, 0});
    };
    // The ground reaches the outer ridge's crest on every side: the far shore of the bay to the south.
    constexpr float kSouth = kSouthEdge, kNorth = 1940.0f + kGroundReach;
    for (float x = 60.0f - kGroundReach; x < 1440.0f + kGroundReach; x += kStep) {
        float run = kNorth;  // where the present strip of open water began; kNorth while none is open
        for (float z = kSouth; z < kNorth; z += kStep) {
            glm::vec2 mid(x + kStep * 0.5f, z + kStep * 0.5f);
            bool sea = InWater(plan, mid) || z + kStep <= 0.0f;
            const float corners[4] = {GroundHeight(x, z), GroundHeight(x + kStep, z), GroundHeight(x + kStep, z + kStep),
                                      GroundHeight(x, z + kStep)};
            const float highest = *std::max_element(std::begin(corners), std::end(corners));
            const float lowest = *std::min_element(std::begin(corners), std::end(corners));
            const bool open = sea && highest <= 0.0f && !Shore(x, z, kStep);
            if (open) {
                run = std::min(run, z);
                continue;
            }
            if (run < z) {
                water(x, run, z);
                run = kNorth;
            }
            // Where the shore crosses a square, the land comes in quay-sized pieces: a street along the water
            // must have ground beside it, or a wheel off the kerb drops into the sea.
            if (Shore(x, z, kStep)) {
                constexpr float kPiece = 25.0f;
                for (float px = x; px < x + kStep; px += kPiece)
                    for (float pz = z; pz < z + kStep; pz += kPiece) {
                        glm::vec4 colour = colourAt(px + kPiece * 0.5f, pz + kPiece * 0.5f);
                        if (Wet(px, pz, kPiece)) {
                            glm::vec3 a(px, Wet(px, pz, kPiece, true) ? kPondLevel : kWaterLevel, pz);
                            Quad(ground["Water"], a, a + glm::vec3(kPiece, 0, 0), a + glm::vec3(kPiece, 0, kPiece),
                                 a + glm::vec3(0, 0, kPiece), Rgb(0x27505e), {0, 1, 0});
                            for (float qx = px; qx < px + kPiece; qx += kPiece * 0.5f)
                                for (float qz = pz; qz < pz + kPiece; qz += kPiece * 0.5f)
                                    LandOf(landOf(px + kPiece * 0.5f, pz + kPiece * 0.5f), {qx, qz}, kPiece * 0.5f, colour);
                            continue;
                        }
                        glm::vec3 a(px, -0.02f, pz);
                        Quad(landOf(px + kPiece * 0.5f, pz + kPiece * 0.5f), a, a + glm::vec3(kPiece, 0, 0),
                             a + glm::vec3(kPiece, 0, kPiece), a + glm::vec3(0, 0, kPiece), colour, {0, 1, 0});
                    }
                continue;
            }
            if (z < 0.0f && lowest < kWaterLevel + 0.5f) {
                // The waterline runs through this square: finer land under a sheet of water, so that the
                // shore follows the ground's own curve instead of the squares' edges; across the bay, which
                // is seen from kilometres off, in coarser pieces.
                const float piece = z < -300.0f ? 2.0f * kCoastStep : kCoastStep;
                water(x, z, z + kStep);
                for (float px = x; px < x + kStep; px += piece)
                    for (float pz = z; pz < z + kStep; pz += piece)
                        if (std::max({GroundHeight(px, pz), GroundHeight(px + piece, pz), GroundHeight(px + piece, pz + piece),
                                      GroundHeight(px, pz + piece)}) > kWaterLevel)
                            land(px, pz, piece);
                continue;
            }
            land(x, z, kStep);
            // Stands of firs in the woods of the nearer slopes, so that the view out of town ends in trees; on the
            // far ridges, where one would be a pixel, the woods are the ground's darker green alone.
            const float middle = GroundHeight(mid.x, mid.y);
            const float wood = Woodland(mid.x, mid.y);
            if (middle > 4.0f && Inland(mid.x, mid.y) < 450.0f && wood > 0.5f) {
                // A fir is darker than the wooded slope under it, as needles are, so that the haze takes it to a
                // deeper blue-green than the hill round it and never paler. Its light is the slope's: faced as good as
                // straight up, both of its sides take the same sun and sky. Tipped out as a cone's faces are, the
                // side towards the sun took it full and stood out pale from the hill, and the other half sank into
                // it; faced out level, the whole cone took the pale sky of the horizon and stood blue. Three
                // sides are as good as four at the distance the hills keep.
                auto fir = [](float height, float radius) {
                    Mesh cone = Revolve(std::vector<glm::vec2>{{radius, -0.17f * height}, {0.0f, height}}, 3);
                    for (auto& v : cone.vertices) {
                        v.colour = glm::mix(Rgb(0x223a23), Rgb(0x30502e), std::clamp(v.position.y / height, 0.0f, 1.0f));
                        v.normal = glm::normalize(glm::vec3(v.normal.x, 0.0f, v.normal.z) * 0.15f + glm::vec3(0.0f, 1.0f, 0.0f));
                    }
                    return cone;
                };
                // A stand in the wood's edge, two in its heart, each a few firs crowded together and of different
                // heights, so that its outline is the ragged top of a wood rather than one tall spike.
                const glm::vec2 spots[2] = {mid + glm::vec2(-22.0f, -14.0f), mid + glm::vec2(19.0f, 21.0f)};
                const int key = static_cast<int>(std::lround(mid.x)) * 7919 + static_cast<int>(std::lround(mid.y));
                for (size_t k = 0; k < (wood > 0.85f ? 2u : 1u); ++k) {
                    const int firs = 3 + (wood > 0.7f ? 1 : 0) + (wood > 0.85f ? 1 : 0);
                    for (int f = 0; f < firs; ++f) {
                        const int salt = static_cast<int>(k) * 16 + f * 3;
                        const float turn = Hash01(key, salt) * glm::two_pi<float>(),
                                    reach = f == 0 ? 0.0f : 5.0f + 6.0f * Hash01(key, salt + 1);
                        const glm::vec2 at = spots[k] + glm::vec2(std::cos(turn), std::sin(turn)) * reach;
                        const float height = (f == 0 ? 16.0f : 10.0f) + 5.0f * Hash01(key, salt + 2), radius = height * 0.28f;
                        const float foot = std::min({GroundHeight(at.x - radius, at.y), GroundHeight(at.x + radius, at.y),
                                                     GroundHeight(at.x, at.y - radius), GroundHeight(at.x, at.y + radius)});
                        ground["Foliage"].Append(
                            fir(height, radius),
                            glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(at.x, foot, at.y)), turn, glm::vec3(0.0f, 1.0f, 0.0f)));
                    }
                }
            }
        }
        if (run < kNorth)
            water(x, run, kNorth);
    }
    // The woods keep the round normals they were turned with.
    for (auto& [name, mesh] : ground)
        if (name != "Foliage")
            mesh.ComputeNormals();
}

}  // namespace Bake::Town
