#include "city/CityMap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Bake {

namespace {

constexpr float kWaterStep = 4.0f;  ///< m; the water outline is traced at this step
constexpr float kCasing = 2.5f;     ///< m of darker edge each side of a street
constexpr int kDiscSides = 16;

glm::vec4 Srgb(unsigned rgb) {
    auto channel = [](unsigned v) {
        float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return {channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF), 1.0f};
}

/// A flat quad at height `y` facing up, from plan corners (x, z).
void FlatQuad(Mesh& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float y, const glm::vec4& colour) {
    glm::vec3 p[4] = {{a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}, {d.x, y, d.y}};
    if (glm::cross(p[1] - p[0], p[2] - p[0]).y < 0.0f)
        std::swap(p[1], p[3]);
    mesh.AddQuad(p[0], p[1], p[2], p[3], colour);
}

void Rect(Mesh& mesh, glm::vec2 min, glm::vec2 max, float y, const glm::vec4& colour) {
    FlatQuad(mesh, min, {max.x, min.y}, max, {min.x, max.y}, y, colour);
}

void Disc(Mesh& mesh, glm::vec2 centre, float radius, float y, const glm::vec4& colour) {
    for (int i = 0; i < kDiscSides; ++i) {
        float a0 = static_cast<float>(i) / kDiscSides * 6.2831853f, a1 = static_cast<float>(i + 1) / kDiscSides * 6.2831853f;
        glm::vec3 c(centre.x, y, centre.y), p0(centre.x + std::cos(a0) * radius, y, centre.y + std::sin(a0) * radius),
            p1(centre.x + std::cos(a1) * radius, y, centre.y + std::sin(a1) * radius);
        if (glm::cross(p0 - c, p1 - c).y < 0.0f)
            std::swap(p0, p1);
        uint32_t base = mesh.AddVertex({c, {0, 1, 0}, colour});
        mesh.AddVertex({p0, {0, 1, 0}, colour});
        mesh.AddVertex({p1, {0, 1, 0}, colour});
        mesh.AddTriangle(base, base + 1, base + 2);
    }
}

/// A street as a ribbon of `width` along its centre line, with round joints.
void Street(Mesh& mesh, const std::vector<glm::vec2>& line, float width, float y, const glm::vec4& colour) {
    float half = width * 0.5f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        glm::vec2 along = line[i + 1] - line[i];
        if (glm::length(along) < 0.01f)
            continue;
        glm::vec2 side = glm::normalize(glm::vec2(-along.y, along.x)) * half;
        FlatQuad(mesh, line[i] + side, line[i + 1] + side, line[i + 1] - side, line[i] - side, y, colour);
        Disc(mesh, line[i + 1], half, y, colour);
    }
    if (!line.empty())
        Disc(mesh, line.front(), half, y, colour);
}

}  // namespace

Model BuildCityMap(const CityPlan& plan, const CityNetwork& city, const std::vector<std::array<glm::vec2, 4>>& footprints) {
    Mesh mesh;
    // The hills round the town and the sea to the south, as far as the camera can look; then the town's land and
    // each district's tint.
    Rect(mesh, {-kMapWidth * 0.5f, -kMapDepth * 0.5f}, {kMapWidth * 1.5f, kMapDepth * 1.5f}, -0.02f, Srgb(0xC5D1AE));
    Rect(mesh, {-kMapWidth * 0.5f, -kMapDepth * 0.5f}, {kMapWidth * 1.5f, 0.0f}, -0.01f, Srgb(0x7DB9E3));
    Rect(mesh, {0.0f, 0.0f}, {kMapWidth, kMapDepth}, 0.0f, Srgb(0xE4DCC8));
    static const unsigned tints[] = {0xE9D8BF, 0xDCD6CB, 0xDDE6C6, 0xE4DCC2, 0xC9E0B0, 0xD7DAE0};
    for (size_t d = 0; d < plan.districts.size(); ++d) {
        const auto& district = plan.districts[d];
        glm::vec4 tint = Srgb(tints[d % 6]);
        if (district.name == "Park")
            tint = Srgb(0xB9DA9C);
        Rect(mesh, district.min, district.max, 0.02f, tint);
    }
    // Water, traced in runs along x so that its outline follows the shore closely.
    glm::vec4 water = Srgb(0x7DB9E3);
    for (float z = 0.0f; z < kMapDepth; z += kWaterStep) {
        float runStart = -1.0f;
        for (float x = 0.0f; x <= kMapWidth; x += kWaterStep) {
            bool wet = x < kMapWidth && InWater(plan, {x + kWaterStep * 0.5f, z + kWaterStep * 0.5f});
            if (wet && runStart < 0.0f)
                runStart = x;
            if (!wet && runStart >= 0.0f) {
                Rect(mesh, {runStart, z}, {x, z + kWaterStep}, 0.04f, water);
                runStart = -1.0f;
            }
        }
    }
    // The buildings, each in a slightly darker outline, so that the blocks between the streets read as built-up.
    glm::vec4 outline = Srgb(0xB7A98F), built = Srgb(0xD2C5AC);
    for (const auto& f : footprints) {
        glm::vec2 centre = (f[0] + f[1] + f[2] + f[3]) * 0.25f;
        auto grown = [&](glm::vec2 p) { return centre + (p - centre) + glm::normalize(p - centre + glm::vec2(1e-4f)) * 0.9f; };
        FlatQuad(mesh, grown(f[0]), grown(f[1]), grown(f[2]), grown(f[3]), 0.045f, outline);
        FlatQuad(mesh, f[0], f[1], f[2], f[3], 0.05f, built);
    }
    // Streets: a darker casing under a light fill, main roads warmer, each drawn on to its junctions' centres.
    glm::vec4 casing = Srgb(0x9C927F), fill = Srgb(0xFFFFFF), mainFill = Srgb(0xFFD978);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t r = 0; r < city.roads.size() && r < plan.roads.size(); ++r) {
            const PlanRoad& road = plan.roads[r];
            std::vector<glm::vec2> line;
            if (road.from >= 0)
                line.push_back(plan.junctions[static_cast<size_t>(road.from)].at);
            for (const glm::vec3& p : city.roads[r].centre)
                line.emplace_back(p.x, p.z);
            if (road.to >= 0)
                line.push_back(plan.junctions[static_cast<size_t>(road.to)].at);
            float width = city.roads[r].width;
            if (pass == 0)
                Street(mesh, line, width + 2.0f * kCasing, 0.06f, casing);
            else
                Street(mesh, line, width, 0.08f + (road.main ? 0.01f : 0.0f), road.main ? mainFill : fill);
        }
    }

    // To the file's axes: x mirrored, so the winding turns round.
    for (auto& v : mesh.vertices)
        v.position.x = -v.position.x;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);

    Model model;
    model.name = "city_map";
    model.root.name = "city_map";
    model.root.meshes["MapPlan"] = std::move(mesh);
    model.root.extras["castShadows"] = false;
    Material plain;
    plain.unlit = true;
    plain.roughness = 1.0f;
    model.materials["MapPlan"] = plain;
    return model;
}

nlohmann::ordered_json CityMapLabels(const CityPlan& plan) {
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    for (const auto& district : plan.districts) {
        glm::vec2 centre = (district.min + district.max) * 0.5f;
        labels.push_back({{"key", "District_" + district.name + "_Name"}, {"x", centre.x}, {"z", centre.y}});
    }
    return {{"labels", labels}};
}

}  // namespace Bake
