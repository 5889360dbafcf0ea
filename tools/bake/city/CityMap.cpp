#include "city/CityMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "kit/BakeError.h"

namespace Bake {

namespace {

constexpr float kCasing = 2.5f;  ///< m of darker edge each side of a street
constexpr int kDiscSides = 16;
/// m that a street's drawn line may stray from its centre line: under half a pixel at the map's nearest zoom.
constexpr float kStreetTolerance = 0.15f;
/// The cosine of the largest bend (about 25 degrees) that a street takes mitred rather than with a round joint.
constexpr float kGentleBend = 0.9f;
/// m, the side of the square tiles that the plan is cut into, so that the map's camera draws only those it sees.
constexpr float kTile = 500.0f;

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

/// The points of `line` that it needs to stay within `tolerance` of itself: each run that lies that close to the
/// straight line between its ends becomes that line.
std::vector<glm::vec2> Straightened(const std::vector<glm::vec2>& line, float tolerance) {
    if (line.size() < 3)
        return line;
    std::vector<bool> kept(line.size(), false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<size_t, size_t>> runs{{0, line.size() - 1}};
    while (!runs.empty()) {
        auto [first, last] = runs.back();
        runs.pop_back();
        const glm::vec2 a = line[first], b = line[last];
        const float length = glm::distance(a, b);
        float farthest = 0.0f;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const glm::vec2 p = line[i] - a;
            const float off = length > 1e-4f ? std::abs(p.x * (b.y - a.y) - p.y * (b.x - a.x)) / length : glm::length(p);
            if (off > farthest) {
                farthest = off;
                at = i;
            }
        }
        if (farthest > tolerance) {
            kept[at] = true;
            runs.emplace_back(first, at);
            runs.emplace_back(at, last);
        }
    }
    std::vector<glm::vec2> points;
    for (size_t i = 0; i < line.size(); ++i)
        if (kept[i] && (points.empty() || glm::distance(points.back(), line[i]) >= 0.01f))
            points.push_back(line[i]);
    return points;
}

/// A street as a ribbon of `width` along its centre line, with round ends at its junctions. A gentle bend is mitred,
/// which strays from a round joint by a few centimetres; a sharp one gets its round joint.
void Street(Mesh& mesh, const std::vector<glm::vec2>& line, float width, float y, const glm::vec4& colour) {
    const float half = width * 0.5f;
    const std::vector<glm::vec2> points = Straightened(line, kStreetTolerance);
    if (points.empty())
        return;
    Disc(mesh, points.front(), half, y, colour);
    auto normal = [&](size_t i) {
        const glm::vec2 along = glm::normalize(points[i + 1] - points[i]);
        return glm::vec2(-along.y, along.x);
    };
    glm::vec2 start = points.size() > 1 ? normal(0) * half : glm::vec2(0.0f);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 side = normal(i);
        glm::vec2 end = side * half, next = end;
        if (i + 2 < points.size()) {
            const glm::vec2 after = normal(i + 1);
            if (glm::dot(side, after) >= kGentleBend) {
                const glm::vec2 mitre = glm::normalize(side + after);
                end = next = mitre * (half / glm::dot(mitre, side));
            } else {
                Disc(mesh, points[i + 1], half, y, colour);
                next = after * half;
            }
        }
        FlatQuad(mesh, points[i] + start, points[i + 1] + end, points[i + 1] - end, points[i] - start, y, colour);
        start = next;
    }
    if (points.size() > 1)
        Disc(mesh, points.back(), half, y, colour);
}

/// A flat triangle facing up, whatever the order of its corners.
void FlatTriangle(Mesh& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 c, float y, const glm::vec4& ca, const glm::vec4& cb,
                  const glm::vec4& cc) {
    glm::vec3 p[3] = {{a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}};
    glm::vec4 colours[3] = {ca, cb, cc};
    if (glm::cross(p[1] - p[0], p[2] - p[0]).y < 0.0f) {
        std::swap(p[1], p[2]);
        std::swap(colours[1], colours[2]);
    }
    uint32_t base = mesh.AddVertex({p[0], {0, 1, 0}, colours[0]});
    mesh.AddVertex({p[1], {0, 1, 0}, colours[1]});
    mesh.AddVertex({p[2], {0, 1, 0}, colours[2]});
    mesh.AddTriangle(base, base + 1, base + 2);
}

/// A number from 0 to 1 that is the same for the same cell and seed.
float Hash(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^ static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

/// Smooth noise from 0 to 1 over cells of `scale` m.
float Noise(glm::vec2 p, float scale, int seed) {
    glm::vec2 q = p / scale;
    glm::vec2 cell = glm::floor(q), f = q - cell;
    f = f * f * (3.0f - 2.0f * f);
    int x = static_cast<int>(cell.x), z = static_cast<int>(cell.y);
    float a = Hash(x, z, seed), b = Hash(x + 1, z, seed), c = Hash(x, z + 1, seed), d = Hash(x + 1, z + 1, seed);
    return glm::mix(glm::mix(a, b, f.x), glm::mix(c, d, f.x), f.y);
}

/// How far the camera can look past the town on every side, m: the map's pan limits plus its widest view. The same
/// on every side, so that the plan's bounds centre stays the town's centre.
constexpr float kCountry = 2200.0f;
constexpr glm::vec2 kCountryMin{-kCountry, -kCountry};
constexpr glm::vec2 kCountryMax{kMapWidth + kCountry, kMapDepth + kCountry};
constexpr float kTownBlend = 70.0f;   ///< m each side of a district's edge over which its tint fades into the next
constexpr float kGroundStep = 25.0f;  ///< m between the town ground's vertices
constexpr float kFieldSize = 150.0f;  ///< m, the side of a field of the country
constexpr float kHedge = 3.5f;        ///< m of hedge round each field

const glm::vec4& Meadow() {
    static const glm::vec4 colour = Srgb(0xCBD8B0);
    return colour;
}

/// Where the coast runs beside the town, z at a plan x outside it: the town's quays at z 240 carry on as a shore
/// that wanders more the farther it is from the town.
float Shore(float x) {
    float away = x < 0.0f ? -x : x - kMapWidth;
    float wander = glm::smoothstep(0.0f, 400.0f, away);
    return 240.0f + wander * (38.0f * std::sin(x / 190.0f) + 22.0f * std::sin(x / 67.0f + 1.3f) - 40.0f);
}

bool InTownOrSea(glm::vec2 p, float margin) {
    bool town = p.x > -margin && p.x < kMapWidth + margin && p.y > -margin && p.y < kMapDepth + margin;
    return town || p.y < Shore(p.x) + margin;
}

/// Fields with hedges, woods and the odd farm on meadow all round the town, and the sea south of the coast with
/// a shallow rim and a beach. The fields darken and calm down with distance, so that the plan ends in a frame.
void Country(Mesh& mesh, const CityPlan& plan) {
    Rect(mesh, kCountryMin, kCountryMax, -0.05f, Meadow());
    // The sea: deep water to the south, shallows and sand along the coast beyond the town.
    glm::vec4 sea = Srgb(0x7DB9E3), shallow = Srgb(0x9CCBEA), sand = Srgb(0xE8DDB5);
    Rect(mesh, kCountryMin, {kCountryMax.x, 0.0f}, -0.04f, sea);
    constexpr float kStrip = 20.0f;
    for (float x = kCountryMin.x; x < kCountryMax.x; x += kStrip) {
        if (x >= 0.0f && x + kStrip <= kMapWidth) {
            continue;  // the town's own water is traced with the plan
        }
        // The beach and the shallows widen away from the town, whose quays drop straight into deep water.
        auto wide = [](float at) { return glm::smoothstep(0.0f, 300.0f, at < 0.0f ? -at : at - kMapWidth); };
        float a = Shore(x), b = Shore(x + kStrip), wa = wide(x), wb = wide(x + kStrip);
        FlatQuad(mesh, {x, -1.0f}, {x + kStrip, -1.0f}, {x + kStrip, b + 9.0f * wb}, {x, a + 9.0f * wa}, -0.04f, sand);
        FlatQuad(mesh, {x, -1.0f}, {x + kStrip, -1.0f}, {x + kStrip, b}, {x, a}, -0.035f, shallow);
        FlatQuad(mesh, {x, -1.0f}, {x + kStrip, -1.0f}, {x + kStrip, b - 30.0f * wb}, {x, a - 30.0f * wa}, -0.03f, sea);
    }
    // Fields on a jittered grid, so that their corners are shared and their edges run slightly askew.
    static const unsigned crops[] = {0xB9CF8E, 0xD7D39A, 0xC3D69C, 0xE0D3A0, 0xA9C486, 0xCDB98E, 0xBFD49A};
    glm::vec4 hedge = Srgb(0x8FAA6E), wood = Srgb(0x7E9E63), woodCrown = Srgb(0x8DAE6F), roof = Srgb(0xB08F7A);
    const int columns = static_cast<int>((kCountryMax.x - kCountryMin.x) / kFieldSize);
    const int rows = static_cast<int>((kCountryMax.y - kCountryMin.y) / kFieldSize);
    auto corner = [&](int i, int j) {
        glm::vec2 p = kCountryMin + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * kFieldSize;
        return p + (glm::vec2(Hash(i, j, plan.seed), Hash(i, j, plan.seed + 7)) - 0.5f) * kFieldSize * 0.45f;
    };
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            glm::vec2 c[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
            glm::vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
            if (std::ranges::any_of(c, [](glm::vec2 p) { return InTownOrSea(p, 30.0f); })) {
                // A green belt of meadow round the town and along the shore, with a tree here and there.
                for (int t = 0; t < 3; ++t) {
                    glm::vec2 at = glm::mix(glm::mix(c[0], c[1], Hash(i, j * 7 + t, 19)), glm::mix(c[3], c[2], Hash(i, j * 7 + t, 19)),
                                            Hash(i * 7 + t, j, 23));
                    if (!InTownOrSea(at, 12.0f) && Hash(i + t, j, 29) < 0.6f) {
                        Disc(mesh, at, 9.0f + 6.0f * Hash(i, j + t, 31), -0.02f, wood);
                        Disc(mesh, at + glm::vec2(-1.5f, 1.5f), 5.0f, -0.015f, woodCrown);
                    }
                }
                continue;
            }
            // Farther out the colours go quiet, towards the meadow.
            float distance = glm::length(glm::max(glm::max(-centre, centre - glm::vec2(kMapWidth, kMapDepth)), glm::vec2(0.0f)));
            float calm = glm::smoothstep(600.0f, 2000.0f, distance) * 0.6f;
            float kind = Hash(i, j, plan.seed + 3);
            if (kind < 0.16f) {
                // A wood: crowns crowded into the field.
                for (int t = 0; t < 14; ++t) {
                    glm::vec2 at = glm::mix(glm::mix(c[0], c[1], Hash(i * 31 + t, j, 11)), glm::mix(c[3], c[2], Hash(i * 31 + t, j, 11)),
                                            Hash(i, j * 31 + t, 13));
                    float radius = 22.0f + 20.0f * Hash(i + t, j - t, 17);
                    Disc(mesh, at, radius, -0.02f, glm::mix(wood, Meadow(), calm));
                    Disc(mesh, at + glm::vec2(-3.0f, 3.0f), radius * 0.6f, -0.015f, glm::mix(woodCrown, Meadow(), calm));
                }
                continue;
            }
            glm::vec4 crop = glm::mix(Srgb(crops[static_cast<size_t>(Hash(i, j, plan.seed + 5) * 6.999f)]), Meadow(), calm);
            auto inset = [&](glm::vec2 p) { return p + glm::normalize(centre - p) * kHedge; };
            FlatQuad(mesh, c[0], c[1], c[2], c[3], -0.03f, glm::mix(hedge, Meadow(), calm));
            FlatQuad(mesh, inset(c[0]), inset(c[1]), inset(c[2]), inset(c[3]), -0.025f, crop);
            if (kind > 0.93f) {
                // A farm: a house and a barn in the field's corner.
                glm::vec2 yard = glm::mix(centre, c[0], 0.5f);
                Rect(mesh, yard - glm::vec2(4.0f), yard + glm::vec2(26.0f, 20.0f), -0.022f, Srgb(0xD9CFA8));  // the yard
                Rect(mesh, yard, yard + glm::vec2(20.0f, 13.0f), -0.02f, roof);
                Rect(mesh, yard + glm::vec2(28.0f, -6.0f), yard + glm::vec2(58.0f, 14.0f), -0.02f, glm::mix(roof, Srgb(0x9A9A8C), 0.5f));
            }
        }
    }
}

float SignedArea(const std::vector<glm::vec2>& polygon) {
    float area = 0.0f;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        area += (polygon[j].x - polygon[i].x) * (polygon[j].y + polygon[i].y);
    return area * 0.5f;
}

/// A simple polygon as flat triangles, by cutting off one ear after another.
void FlatPolygon(Mesh& mesh, std::vector<glm::vec2> polygon, float y, const glm::vec4& colour) {
    if (SignedArea(polygon) < 0.0f)
        std::ranges::reverse(polygon);
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    while (polygon.size() > 3) {
        bool cut = false;
        for (size_t i = 0; i < polygon.size() && !cut; ++i) {
            glm::vec2 a = polygon[(i + polygon.size() - 1) % polygon.size()], b = polygon[i], c = polygon[(i + 1) % polygon.size()];
            if (cross(a, b, c) <= 0.0f)
                continue;  // a reflex corner is no ear
            bool empty = std::ranges::none_of(polygon, [&](glm::vec2 p) {
                return p != a && p != b && p != c && cross(a, b, p) > 0.0f && cross(b, c, p) > 0.0f && cross(c, a, p) > 0.0f;
            });
            if (empty) {
                FlatTriangle(mesh, a, b, c, y, colour, colour, colour);
                polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
            }
        }
        if (!cut)
            break;  // not simple: what is left stays dry rather than loop
    }
    if (polygon.size() == 3)
        FlatTriangle(mesh, polygon[0], polygon[1], polygon[2], y, colour, colour, colour);
}

/// The outline with its corners rounded off, twice over: a lake's shore rather than a survey's.
std::vector<glm::vec2> Rounded(const std::vector<glm::vec2>& outline) {
    std::vector<glm::vec2> shape = outline;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<glm::vec2> next;
        for (size_t i = 0; i < shape.size(); ++i) {
            glm::vec2 a = shape[i], b = shape[(i + 1) % shape.size()];
            next.push_back(glm::mix(a, b, 0.25f));
            next.push_back(glm::mix(a, b, 0.75f));
        }
        shape = std::move(next);
    }
    return shape;
}

/// The outline moved `inset` m inwards, each corner along its bisector.
std::vector<glm::vec2> Inset(std::vector<glm::vec2> outline, float inset) {
    if (SignedArea(outline) < 0.0f)
        std::ranges::reverse(outline);
    std::vector<glm::vec2> moved;
    for (size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 a = outline[(i + outline.size() - 1) % outline.size()], b = outline[i], c = outline[(i + 1) % outline.size()];
        auto inward = [](glm::vec2 from, glm::vec2 to) {
            glm::vec2 d = glm::normalize(to - from);
            return glm::vec2(-d.y, d.x);
        };
        glm::vec2 n = inward(a, b) + inward(b, c);
        float length = glm::length(n);
        float along = length > 1e-3f ? std::min(2.0f / length, 3.0f) : 1.0f;
        moved.push_back(b + (length > 1e-3f ? n / length : inward(a, b)) * inset * along);
    }
    return moved;
}

/// The town's water: the sound and the harbour basin with their quays, and each lake with a rounded shore and a
/// light rim of shallows.
void Water(Mesh& mesh, const CityPlan& plan) {
    glm::vec4 deep = Srgb(0x7DB9E3), shallow = Srgb(0x9CCBEA);
    for (const auto& body : plan.water) {
        if (body.outline.size() < 3)
            continue;
        const bool lake =
            std::ranges::all_of(body.outline, [](glm::vec2 p) { return p.x > 0.0f && p.x < kMapWidth && p.y > 0.0f && p.y < kMapDepth; });
        if (!lake) {
            FlatPolygon(mesh, body.outline, 0.04f, deep);
            continue;
        }
        std::vector<glm::vec2> shore = Rounded(body.outline);
        FlatPolygon(mesh, shore, 0.04f, shallow);
        FlatPolygon(mesh, Inset(shore, 9.0f), 0.042f, deep);
    }
}

/// The tint of a district at a point: full inside, fading out over `kTownBlend` past its edges.
float DistrictWeight(const PlanDistrict& district, glm::vec2 p) {
    glm::vec2 outside = glm::max(district.min - p, p - district.max);
    float signedDistance = std::max(outside.x, outside.y);
    return glm::clamp(0.5f - signedDistance / (2.0f * kTownBlend), 0.0f, 1.0f);
}

glm::vec4 TownColour(const CityPlan& plan, glm::vec2 p) {
    static const unsigned tints[] = {0xE9D8BF, 0xDCD6CB, 0xDDE6C6, 0xE4DCC2, 0xC9E0B0, 0xD7DAE0};
    glm::vec4 sum(0.0f);
    float weights = 0.0f, strongest = 0.0f;
    for (size_t d = 0; d < plan.districts.size(); ++d) {
        const auto& district = plan.districts[d];
        float w = DistrictWeight(district, p);
        if (w <= 0.0f) {
            continue;
        }
        glm::vec4 tint = district.name == "Park" ? Srgb(0xB9DA9C) : Srgb(tints[d % 6]);
        sum += tint * w;
        weights += w;
        strongest = std::max(strongest, w);
    }
    // Beyond the districts the town's land turns to meadow.
    float meadow = 1.0f - strongest;
    sum += Meadow() * meadow;
    weights += meadow;
    glm::vec4 colour = sum / weights;
    // A faint wash, as if the plan were coloured by hand.
    float wash = 0.97f + 0.06f * Noise(p, 180.0f, plan.seed);
    return {colour.r * wash, colour.g * wash, colour.b * wash, 1.0f};
}

/// The town's land as a grid whose vertex colours blend the districts into each other and into the meadow.
void TownGround(Mesh& mesh, const CityPlan& plan) {
    const int columns = static_cast<int>(std::ceil(kMapWidth / kGroundStep)), rows = static_cast<int>(std::ceil(kMapDepth / kGroundStep));
    std::vector<glm::vec4> colours(static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1));
    auto at = [&](int i, int j) { return glm::vec2(std::min(i * kGroundStep, kMapWidth), std::min(j * kGroundStep, kMapDepth)); };
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            colours[static_cast<size_t>(j) * static_cast<size_t>(columns + 1) + static_cast<size_t>(i)] = TownColour(plan, at(i, j));
        }
    }
    auto colour = [&](int i, int j) { return colours[static_cast<size_t>(j) * static_cast<size_t>(columns + 1) + static_cast<size_t>(i)]; };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            FlatTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), 0.0f, colour(i, j), colour(i + 1, j), colour(i + 1, j + 1));
            FlatTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1), 0.0f, colour(i, j), colour(i + 1, j + 1), colour(i, j + 1));
        }
    }
}

/// The plan's triangles in square tiles of `kTile`, each in the tile where its middle lies.
std::map<std::pair<int, int>, Mesh> Tiles(const Mesh& plan) {
    std::map<std::pair<int, int>, Mesh> tiles;
    std::map<std::pair<int, int>, std::unordered_map<uint32_t, uint32_t>> remaps;
    for (size_t i = 0; i + 2 < plan.indices.size(); i += 3) {
        const uint32_t corners[3] = {plan.indices[i], plan.indices[i + 1], plan.indices[i + 2]};
        const glm::vec3 middle =
            (plan.vertices[corners[0]].position + plan.vertices[corners[1]].position + plan.vertices[corners[2]].position) / 3.0f;
        const std::pair<int, int> tile{static_cast<int>(std::floor(middle.x / kTile)), static_cast<int>(std::floor(middle.z / kTile))};
        Mesh& mesh = tiles[tile];
        auto& remap = remaps[tile];
        uint32_t made[3];
        for (int c = 0; c < 3; ++c) {
            auto [found, added] = remap.try_emplace(corners[c], 0u);
            if (added)
                found->second = mesh.AddVertex(plan.vertices[corners[c]]);
            made[c] = found->second;
        }
        mesh.AddTriangle(made[0], made[1], made[2]);
    }
    return tiles;
}

}  // namespace

Model BuildCityMap(const CityPlan& plan, const CityNetwork& city, const std::vector<std::array<glm::vec2, 4>>& footprints) {
    Mesh mesh;
    // The country round the town and the sea to the south, as far as the camera can look; then the town's land,
    // each district's tint fading into its neighbours'.
    Country(mesh, plan);
    TownGround(mesh, plan);
    Water(mesh, plan);
    // The buildings in their district's tint, a shade darker and grown a little, so that neighbours merge into street
    // fronts and a block reads as built-up ground rather than a scatter of specks.
    for (const auto& f : footprints) {
        glm::vec2 centre = (f[0] + f[1] + f[2] + f[3]) * 0.25f;
        glm::vec4 ground = TownColour(plan, centre);
        glm::vec4 built(glm::vec3(ground) * 0.88f, 1.0f);
        auto grown = [&](glm::vec2 p) { return p + glm::normalize(p - centre + glm::vec2(1e-4f)) * 1.8f; };
        FlatQuad(mesh, grown(f[0]), grown(f[1]), grown(f[2]), grown(f[3]), 0.05f, built);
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
    for (auto& [tile, part] : Tiles(mesh)) {
        Node& node = model.root.Child(fmt::format("Tile_{}_{}", tile.first, tile.second));
        node.meshes["MapPlan"] = std::move(part);
        node.extras["castShadows"] = false;
    }
    Material plain;
    plain.unlit = true;
    plain.roughness = 1.0f;
    model.materials["MapPlan"] = plain;
    return model;
}

nlohmann::ordered_json CityMapLabels(const CityPlan& plan) {
    // Every stop, roughly where its marker stands: the share `along` of its road's line through its points.
    std::vector<glm::vec2> stops;
    for (const auto& stop : plan.stops) {
        if (stop.road < 0 || static_cast<size_t>(stop.road) >= plan.roads.size()) {
            continue;
        }
        const PlanRoad& road = plan.roads[static_cast<size_t>(stop.road)];
        std::vector<glm::vec2> line;
        if (road.from >= 0)
            line.push_back(plan.junctions[static_cast<size_t>(road.from)].at);
        line.insert(line.end(), road.via.begin(), road.via.end());
        if (road.to >= 0)
            line.push_back(plan.junctions[static_cast<size_t>(road.to)].at);
        float length = 0.0f;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            length += glm::distance(line[i], line[i + 1]);
        float left = length * stop.along;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            float piece = glm::distance(line[i], line[i + 1]);
            if (left <= piece || i + 2 == line.size()) {
                stops.push_back(glm::mix(line[i], line[i + 1], piece > 0.0f ? std::min(1.0f, left / piece) : 0.0f));
                break;
            }
            left -= piece;
        }
    }
    // A district's name goes on land where it covers no stop: the map reads across plan z, so the name is long in z
    // and short in x. The places are given best first, clear of the stops and near the district's middle, each well
    // apart from those before it: the map takes the first that no stop's name, route line or panel covers at the
    // moment.
    static constexpr glm::vec2 kHalfName{26.0f, 165.0f};  ///< m, half the name's extent in x and z at the widest zoom
    /// m kept between the name's extent and the water: the map may shift a name 15 m to clear a stop's name.
    static constexpr float kShore = 25.0f;
    constexpr float kClear = 70.0f;   ///< m between the name and the nearest stop that is enough
    constexpr float kApart = 120.0f;  ///< m at least between two places offered for one name
    constexpr size_t kPlaces = 16;
    // Across the screen the name keeps clear of the district's ends in x, which are the map's top and bottom: a
    // name there slid under the menus' top bar whenever the map showed that district's routes. Along it, half the
    // name may reach into the next district: the park's lake leaves little room in its own.
    constexpr float kEndMargin = 80.0f;  ///< m from the district's least and greatest x to the name's middle
    auto onLand = [&plan](glm::vec2 at) {
        const glm::vec2 half = kHalfName + kShore;
        for (float u = -1.0f; u <= 1.0f; u += 0.125f) {
            for (float v = -1.0f; v <= 1.0f; v += 0.5f) {
                if (InWater(plan, at + glm::vec2(v, u) * half)) {
                    return false;
                }
            }
        }
        return true;
    };
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    for (const auto& district : plan.districts) {
        const glm::vec2 middle = (district.min + district.max) * 0.5f;
        std::vector<std::pair<float, glm::vec2>> scored;
        for (float x = district.min.x + kEndMargin; x <= district.max.x - kEndMargin; x += 10.0f) {
            for (float z = district.min.y + kHalfName.y * 0.5f; z <= district.max.y - kHalfName.y * 0.5f; z += 10.0f) {
                const glm::vec2 at(x, z);
                if (!onLand(at)) {
                    continue;
                }
                float clearance = kClear;
                for (glm::vec2 stop : stops) {
                    glm::vec2 outside = glm::max(glm::abs(stop - at) - kHalfName, glm::vec2(0.0f));
                    clearance = std::min(clearance, glm::length(outside));
                }
                scored.emplace_back(clearance - glm::distance(at, middle) * 0.25f, at);
            }
        }
        if (scored.empty()) {
            throw BakeError("city/plan.json", district.name, "the district has no land where its name fits on the map");
        }
        std::ranges::stable_sort(scored, std::greater<>(), &std::pair<float, glm::vec2>::first);
        nlohmann::ordered_json places = nlohmann::ordered_json::array();
        // Spread over the district first, then closer between those where it has room for no more.
        std::vector<glm::vec2> taken;
        for (const float apart : {kApart, kApart * 0.5f}) {
            for (const auto& [score, at] : scored) {
                if (taken.size() < kPlaces &&
                    std::ranges::all_of(taken, [at = at, apart](glm::vec2 other) { return glm::distance(at, other) >= apart; })) {
                    taken.push_back(at);
                    places.push_back({{"x", at.x}, {"z", at.y}});
                }
            }
        }
        labels.push_back({{"key", "District_" + district.name + "_Name"}, {"places", places}});
    }
    return {{"labels", labels}};
}

}  // namespace Bake
