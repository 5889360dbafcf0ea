// How the bus maker fits out the roof: air conditioning, tanks and other units, hatches and rain gutters.

#include "buses/BusMaker.h"

#include <fmt/format.h>

namespace Bake::Buses {

Mesh BusMaker::Fairing(glm::vec3 size, float front, float back, bool rounded, float radius, int segments) {
    Mesh shell = rounded ? RoundedBox(size, std::min(radius, size.y * 0.3f), segments) : Box(size);
    for (auto& v : shell.vertices) {
        // The ends lean in with height: z' = z * f(y). Normals follow the inverse transpose of that stretch.
        const float t = std::clamp(v.position.y / size.y + 0.5f, 0.0f, 1.0f);
        const float pull = (v.position.z > 0.0f ? front : back) / (size.z / 2);
        const float f = 1.0f - pull * t, slope = -pull / size.y;
        glm::vec3 n = v.normal;
        n.z /= f;
        n.y -= v.position.z * slope * n.z;
        v.normal = glm::normalize(n);
        v.position.z *= f;
    }
    return shell.Colour(glm::vec4(1.0f)).Mask(0.0f);
}

void BusMaker::Honeycomb(glm::vec2 size, const glm::mat4& frame) {
    const int tiles = std::max(1, static_cast<int>(std::lround(size.x / size.y / kGrilleAspect)));
    const float w = size.x / static_cast<float>(tiles);
    for (int k = 0; k < tiles; ++k) {
        Mesh tile = FacingQuad(w, size.y);
        Uv(tile, "Grille", true);
        details["Decals"].Append(tile, frame * Translate({w * (static_cast<float>(k) + 0.5f) - size.x / 2, 0, 0}));
    }
}

void BusMaker::RoofFans(glm::vec2 lid, float top, float z, int row) {
    using Fans = RoofDressDescription::Fans;
    if (d.roof.fans == Fans::Grille) {
        // One long intake under a honeycomb over the lid, in a dark frame.
        details["Trim"].Append(Box({lid.x * 0.8f + 0.03f, 0.004f, lid.y * 0.8f + 0.03f}).Colour({0.05f, 0.05f, 0.05f, 1}),
                               Translate({0, top + 0.002f, z}));
        Honeycomb({lid.x * 0.8f, lid.y * 0.8f}, Frame({0, top + 0.0045f, z}, {0, 1, 0}, {0, 0, 1}));
        return;
    }
    // In a row along the lid, or side by side in pairs, never more fans than a row of them would have.
    const bool pairs = d.roof.fans == Fans::Pairs;
    const int along = pairs ? std::max(1, row / 2) : row, across = pairs ? 2 : 1;
    const float fan = std::min(lid.x * (pairs ? 0.42f : 0.5f), lid.y / static_cast<float>(along) * 0.86f);
    for (int k = 0; k < along; ++k)
        for (int j = 0; j < across; ++j) {
            const float fz = z + lid.y / 2 - lid.y * (static_cast<float>(k) + 0.5f) / static_cast<float>(along);
            const float fx = across == 1 ? 0.0f : (static_cast<float>(j) - 0.5f) * lid.x * 0.5f;
            RoofDecal("RoofFan", {fan, fan}, {fx, top + 0.004f, fz}, {0, 1, 0}, {0, 0, 1});
            // The guard's bright rim, drawn as geometry level with the guard so that it keeps its crisp edge
            // from the chase camera, which sees the fan nearly edge-on, where a printed ring blurs to grey.
            const float outer = fan * 0.5f, inner = outer * 27.0f / 32.0f;
            Mesh collar;
            const int steps = 16;
            for (int s = 0; s < steps; ++s) {
                const float a0 = glm::two_pi<float>() * static_cast<float>(s) / steps,
                            a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / steps;
                const glm::vec3 c0(std::cos(a0), 0.0f, std::sin(a0)), c1(std::cos(a1), 0.0f, std::sin(a1));
                collar.AddQuad(c0 * inner, c1 * inner, c1 * outer, c0 * outer, {0.6f, 0.62f, 0.65f, 1});
            }
            if (collar.vertices[0].normal.y < 0.0f)
                collar.Flip();
            details["Trim"].Append(collar, Translate({fx, top + 0.004f, fz}));
        }
}

void BusMaker::RoofUnit(const RoofUnitDescription& unit, float y, float z) {
    const glm::vec4 dark{0.05f, 0.05f, 0.05f, 1};
    const glm::vec4 housing = RoofUnitFinish();
    const bool rounded = d.roof.edges == RoofDressDescription::Edges::Rounded;
    // A dark gap where it sits on the roof, so that it stands apart from it instead of melting into it.
    details["Trim"].Append(Box({unit.width + 0.02f, 0.03f, unit.length + 0.02f}).Colour(dark), Translate({0, y + 0.005f, z}));
    switch (unit.kind) {
        case RoofUnitDescription::Kind::Box: {
            // Air conditioning: a fairing with the maker's edges, swept back over its front, where a honeycomb
            // intake breathes; the condenser's framed honeycomb along both sides; its fans under wire guards (or
            // one long intake) on a service lid; and across its rear slope, where the chase camera looks, louvre blades over a dark
            // outlet.
            // The housing stands a lid's thickness lower than the unit's height, so that with the lid and the fans
            // on it the unit is no taller than its description, which bounds the chase camera's view over the roof.
            const float lid = 0.008f, h = unit.height - lid, front = std::min(0.32f, unit.length * 0.16f),
                        back = std::min(0.18f, unit.length * 0.1f);
            const float l = unit.length / 2, base = y - 0.01f, top = base + h;
            body["Trim"].Append(Fairing({unit.width, h, unit.length}, front, back, rounded, 0.08f, 2).Colour(housing),
                                Translate({0, base + h / 2, z}));
            for (float side : {1.0f, -1.0f}) {
                auto at = glm::vec3(side * (unit.width / 2 + 0.003f), base + h * 0.5f, z - (front - back) / 2);
                RoofDecal(fmt::format("Condenser{}", &unit - d.roofUnits.data()), CondenserPanel(unit), at, {side, 0, 0}, {0, 1, 0});
            }
            // The service lid over the fans: a shade lighter than the housing, in a dark seam.
            const float topLength = unit.length - front - back - 0.16f, topZ = z + (back - front) / 2;
            const float lidWidth = unit.width - 0.22f;
            details["Trim"].Append(Box({lidWidth + 0.03f, 0.004f, topLength + 0.03f}).Colour(dark), Translate({0, top + 0.001f, topZ}));
            details["Trim"].Append(Box({lidWidth, lid, topLength}).Colour(housing * glm::vec4(1.12f, 1.12f, 1.12f, 1.0f)),
                                   Translate({0, top + lid / 2, topZ}));
            RoofFans({lidWidth, topLength}, top + lid, topZ, std::clamp(static_cast<int>(topLength / (unit.width * 0.5f)), 1, 3));
            // The front slope's intake: the honeycomb, laid along the slope.
            const glm::vec3 frontNormal = glm::normalize(glm::vec3(0.0f, front, h));
            const float frontSlope = std::hypot(front, h);
            Honeycomb({unit.width * 0.6f, frontSlope * 0.42f},
                      Frame(glm::vec3(0, base + h * 0.5f, z + l - front * 0.5f) + frontNormal * 0.004f, frontNormal, {0, 1, 0}));
            // The rear slope's outlet: a dark opening with blades standing across it, each catching the sky.
            const glm::vec3 backNormal = glm::normalize(glm::vec3(0.0f, back, -h)), upSlope = glm::normalize(glm::vec3(0.0f, h, back));
            const float backSlope = std::hypot(back, h);
            const glm::vec3 outlet = glm::vec3(0, base + h * 0.5f, z - l + back * 0.5f);
            // The opening stays in the plainest level too, where the chase camera of the plain qualities sees a
            // unit without it as a bare dark slab.
            Mesh opening = FacingQuad(unit.width * 0.66f, backSlope * 0.56f, dark);
            body["Trim"].Append(opening, Frame(outlet + backNormal * 0.002f, backNormal, upSlope));
            const int blades = 4;
            for (int k = 0; k < blades; ++k) {
                const float t = (static_cast<float>(k) + 0.5f) / blades - 0.5f;
                details["Trim"].Append(Box({unit.width * 0.64f, 0.01f, 0.035f}).Colour(housing * glm::vec4(1.2f, 1.2f, 1.2f, 1.0f)),
                                       Translate(outlet + upSlope * (t * backSlope * 0.5f) + backNormal * 0.012f));
            }
            break;
        }
        case RoofUnitDescription::Kind::Tanks: {
            // The gas cylinders lie under a long fairing with the maker's edges, drawn in over its ends, where the
            // cylinders' steel ends show through an open grille; straps, seams and vents dark. The fairing stands a
            // strap's thickness lower than the unit's height, so that with its straps the unit is no taller than
            // its description.
            const float strap = 0.012f, h = unit.height - strap, l = unit.length / 2, w = unit.width + 0.06f;
            const float front = std::min(0.4f, l * 0.3f), back = std::min(0.24f, l * 0.2f), base = y + 0.01f;
            body["Trim"].Append(Fairing({w, h, unit.length}, front, back, rounded, 0.1f, 2).Colour(housing),
                                Translate({0, base + h / 2, z}));
            for (float side : {1.0f, -1.0f}) {
                // The fairing's seam along its foot, and a vent grille on each side for the gas to escape.
                details["Trim"].Append(Box({0.012f, 0.03f, unit.length * 0.8f}).Colour(dark),
                                       Translate({side * (w / 2 + 0.004f), base + h * 0.3f, z}));
                RoofDecal("Louvre", {unit.length * 0.22f, h * 0.3f}, {side * (w / 2 + 0.004f), base + h * 0.6f, z - unit.length * 0.22f},
                          {side, 0, 0}, {0, 1, 0});
            }
            // Straps over the top, where the lids open, and the lids' seams along it, so that the long top reads as
            // panels over the cylinders rather than as one slab.
            for (float k : {-0.3f, 0.3f})
                details["Trim"].Append(Box({w * 0.7f, strap, 0.05f}).Colour(dark),
                                       Translate({0, base + h + strap / 2, z + k * unit.length}));
            for (float side : {-1.0f, 1.0f})
                details["Trim"].Append(Box({0.014f, 0.008f, unit.length - front - back - 0.2f}).Colour(dark),
                                       Translate({side * w * 0.22f, base + h + 0.003f, z + (back - front) / 2}));
            // The cylinders' ends in the rear slope's grille.
            const glm::vec3 normal = glm::normalize(glm::vec3(0.0f, back, -h)), upSlope = glm::normalize(glm::vec3(0.0f, h, back));
            RoofDecal("TankEnds", {w * 0.8f, std::hypot(back, h) * 0.62f},
                      glm::vec3(0, base + h * 0.5f, z - l + back * 0.5f) + normal * 0.004f, normal, upSlope);
            break;
        }
        case RoofUnitDescription::Kind::Batteries: {
            // Flat packs in a row, in the roof's colour, with dark gaps, cooling ribs across their lids, a vent at
            // each pack's tail and an orange high-voltage stripe along the kerb side.
            int packs = std::max(1, static_cast<int>(std::lround(unit.length / 1.1f)));
            float pitch = unit.length / static_cast<float>(packs);
            const float h = unit.height;
            for (int i = 0; i < packs; ++i) {
                float zc = z + unit.length / 2 - pitch * (static_cast<float>(i) + 0.5f);
                body["Trim"].Append(Fairing({unit.width, h, pitch - 0.08f}, 0.06f, 0.0f).Colour(housing),
                                    Translate({0, y + h / 2 - 0.01f, zc}));
                for (int r = -1; r <= 1; ++r)
                    details["Trim"].Append(Box({unit.width * 0.8f, 0.012f, 0.05f}).Colour(Rgba(d.trim * 1.5f)),
                                           Translate({0, y + h, zc + 0.22f * pitch * static_cast<float>(r)}));
                details["Trim"].Append(Box({0.01f, h * 0.25f, pitch * 0.6f}).Colour({0.95f, 0.42f, 0.04f, 1}),
                                       Translate({-(unit.width / 2 + 0.004f), y + h * 0.45f, zc}));
                RoofDecal("Louvre", {unit.width * 0.6f, h * 0.4f}, {0, y + h * 0.48f, zc - pitch / 2 + 0.036f}, {0, 0, -1}, {0, 1, 0});
            }
            break;
        }
    }
}

void BusMaker::RoofHatches() {
    float nose = d.wheelbase / 2 + d.frontOverhang;
    auto free = [&](float z, float margin) {
        return z < front - 0.6f && z > rear + 0.6f && std::none_of(d.roofUnits.begin(), d.roofUnits.end(), [&](const auto& unit) {
                   return std::abs(nose - unit.centre - z) < unit.length / 2 + margin;
               });
    };
    for (float z : {front - 3.2f, rear + 3.6f}) {
        if (!free(z, 0.5f))
            continue;
        float y = shape.Position({0.0f, d.height, z}, 1).y;
        // A moulded frame with rounded edges, and the smoked lid in it domed over its edges, so that from the
        // chase camera the light runs round both rather than off two flat plates.
        const glm::mat4 flat = Frame({0.0f, y - 0.01f, z}, {0, 1, 0}, {0, 0, 1});
        details["Trim"].Append(Plate({0.86f, 0.96f}, 0.045f, 0.1f).Colour({0.07f, 0.07f, 0.075f, 1}), flat);
        // The smoked lid lets daylight into the saloon; its hinge bar across the front.
        body["Glass"].Append(Plate({0.7f, 0.8f}, 0.035f, 0.08f).Colour({0.35f, 0.45f, 0.5f, 1.0f}), flat * Translate({0, 0, 0.04f}));
        details["Trim"].Append(Box({0.6f, 0.02f, 0.05f}).Colour({0.55f, 0.57f, 0.6f, 1}), Translate({0, y + 0.045f, z + 0.44f}));
    }
    // Low slotted vents over the cab and the tail, where the roof runs level: on a dome or an engine tower
    // they would stand out over the roof's highest point, which sizes the bus's collider.
    for (float z : {front - 1.5f, rear + 1.6f}) {
        const bool level = !(section.nose && d.lines.frontDome > 0.0f && z > front - d.lines.domeLength) &&
                           !(section.tail && d.lines.rearTower > 0.0f && z < rear + d.lines.towerLength);
        if (!level || !free(z, 0.35f))
            continue;
        glm::vec3 at(0.0f, shape.Position({0.0f, d.height, z}, 1).y, z);
        body["Paint"].Append(Fairing({0.5f, 0.045f, 0.3f}, 0.05f, 0.0f, false), Translate(at + glm::vec3(0, 0.0175f, 0)));
        RoofDecal("Louvre", {0.44f, 0.03f}, at + glm::vec3(0, 0.02f, -0.153f), {0, 0, -1}, {0, 1, 0});
    }
}

void BusMaker::RainGutters() {
    const float y = d.height - d.roofRadius * 0.85f;
    float from = section.tail ? rear + (shape.Shoulder() > 0.0f ? BodyShape::kShoulderStart : shape.box.radiusLow.z + 0.1f) : rear + 0.05f;
    float to = section.nose ? front - d.noseRadius - 0.35f : front - 0.05f;
    constexpr float radius = 0.018f, standOff = 0.012f, dive = 0.3f;
    for (float side : {1.0f, -1.0f}) {
        // Where a gutter ends on the body (not at the bellows) it dives into the skin over its last stretch:
        // a square end standing proud reads as a dark dash where the tail or the nose rounds in behind it.
        std::vector<std::pair<float, float>> stations;  // z, and the offset out of the skin there
        if (section.tail)
            stations.emplace_back(from, -radius * 1.5f);
        stations.emplace_back(section.tail ? from + dive : from, standOff);
        stations.emplace_back(section.nose ? to - dive : to, standOff);
        if (section.nose)
            stations.emplace_back(to, -radius * 1.5f);
        std::vector<glm::vec3> path;
        for (auto [z, offset] : stations) {
            auto at = On(0, side > 0, z, y);
            path.push_back(at.position + at.normal * offset);
        }
        details["Trim"].Append(Tube(path, radius, 4, true).Colour(Rgba(d.trim * 1.3f)));
    }
}

}  // namespace Bake::Buses
