// How the bus maker sets the lamps into the front and the tail.

#include <tuple>

#include "buses/BusMaker.h"

namespace Bake::Buses {

Mesh BusMaker::Plate(glm::vec2 size, float depth, float radius) {
    int segments = std::min(size.x, size.y) > 0.1f ? 2 : 1;
    auto outline = RoundedRectangle(size.x, size.y, std::min(radius, std::min(size.x, size.y) * 0.45f), segments);
    float bevel = segments > 1 ? std::min(depth * 0.5f, std::min(size.x, size.y) * 0.2f) : 0.0f;  // tiny ones need none
    return Extrude(outline, depth, bevel, false);
}

void BusMaker::Lamps() {
    if (section.nose)
        FrontLamps();
    if (section.tail)
        RearLamps();
    const glm::vec3 amber(1.0f, 0.45f, 0.02f);
    for (float side : {1.0f, -1.0f}) {
        // Side repeaters behind the front wheel and amber markers along the skirt.
        if (section.nose) {
            auto repeater = On(0, side > 0, shape.arches.front() - shape.archRadius - 0.25f, 0.78f);
            Lamp(Frame(repeater.position, repeater.normal), {0.14f, 0.05f}, side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight,
                 amber);
        }
        for (float z = front - 3.0f; z > rear + 1.0f; z -= 3.0f) {
            if (side < 0 && DoorAt(z))
                continue;
            bool nearArch =
                std::any_of(shape.arches.begin(), shape.arches.end(), [&](float a) { return std::abs(z - a) < shape.archRadius + 0.1f; });
            if (nearArch)
                continue;
            auto m = On(0, side > 0, z, 0.4f);
            Lamp(Frame(m.position, m.normal), {0.07f, 0.03f}, LampKind::Position, amber);
        }
    }
}

void BusMaker::FrontLamps() {
    using Face = FaceDescription;
    const glm::vec3 clear(0.85f, 0.88f, 0.9f), amber(1.0f, 0.45f, 0.02f), white(0.9f);
    const glm::vec4 housing{0.02f, 0.02f, 0.025f, 1};
    const glm::vec4 chrome{0.55f, 0.57f, 0.6f, 1};
    float flat = half - d.planRadius;
    auto plate = [&](float x, float y, glm::vec2 size, float radius, const glm::vec4& colour, float tilt = 0.0f) {
        body["Trim"].Append(Plate(size, 0.025f, radius).Colour(colour), FrontFrame(x, y, -0.01f, tilt));
    };
    auto lamp = [&](float x, float y, glm::vec2 size, LampKind kind, const glm::vec3& lens, float tilt = 0.0f) {
        Lamp(FrontFrame(x, y, 0.015f, tilt), size, kind, lens);
    };
    struct Lens {
        float x, y;
        glm::vec2 size;
    };
    // Every layout has a low beam and a high beam in clear glass and an amber indicator; they differ in where.
    auto beams = [&](Lens low, Lens high, Lens indicator, LampKind turn, float tilt = 0.0f) {
        lamp(low.x, low.y, low.size, LampKind::LowBeam, clear, tilt);
        lamp(high.x, high.y, high.size, LampKind::HighBeam, clear, tilt);
        lamp(indicator.x, indicator.y, indicator.size, turn, amber, tilt);
    };
    for (float side : {1.0f, -1.0f}) {
        LampKind turn = side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight;
        auto in = [&](float inset) { return side * (flat - inset); };
        switch (d.face.headlights) {
            case Face::Headlights::Cluster:
                // Low beam outside, high beam inside, an indicator above, in a dark housing; a dark band
                // joins both housings across the nose.
                if (side > 0)
                    body["Trim"].Append(Box({2 * (flat - 0.5f), 0.11f, 0.02f}).Colour({0.025f, 0.027f, 0.03f, 1}),
                                        FrontFrame(0.0f, 0.7f, -0.004f));
                plate(in(0.24f), 0.72f, {0.56f, 0.25f}, 0.06f, housing);
                beams({in(0.13f), 0.7f, {0.22f, 0.14f}}, {in(0.36f), 0.7f, {0.19f, 0.13f}}, {in(0.24f), 0.795f, {0.44f, 0.035f}}, turn);
                break;
            case Face::Headlights::Twin:
                // Two round lamps a side in a bright ring, and the indicator beside them on the corner.
                plate(in(0.27f), 0.72f, {0.56f, 0.27f}, 0.13f, chrome);
                plate(in(0.27f), 0.72f, {0.52f, 0.23f}, 0.11f, housing);
                beams({in(0.15f), 0.72f, {0.2f, 0.2f}}, {in(0.39f), 0.72f, {0.17f, 0.17f}}, {in(0.04f), 0.9f, {0.1f, 0.1f}}, turn);
                break;
            case Face::Headlights::Strip:
                // A slim lamp on each side, joined across the nose by a light bar that burns with the
                // position lamps.
                if (side > 0)
                    lamp(0.0f, d.windscreenBottom - 0.035f, {2 * (flat - 0.02f), 0.028f}, LampKind::Position, white);
                plate(in(0.3f), 0.76f, {0.6f, 0.12f}, 0.05f, housing);
                beams({in(0.2f), 0.765f, {0.34f, 0.07f}}, {in(0.48f), 0.765f, {0.18f, 0.07f}}, {in(0.3f), 0.68f, {0.5f, 0.025f}}, turn);
                break;
            case Face::Headlights::Swept: {
                // Tall lamps swept up and out along the front corners.
                const float tilt = -side * 16.0f, slope = std::tan(glm::radians(16.0f));
                auto x = [&](float inset, float y) { return side * (flat - inset + (y - 0.8f) * slope); };
                // The stack stops short of the windscreen.
                const float low = 0.68f, top = std::min(1.03f, d.windscreenBottom - 0.06f), middle = (low + top) / 2;
                plate(x(0.2f, middle), middle, {0.3f, top - low + 0.24f}, 0.1f, housing, tilt);
                beams({x(0.2f, low), low, {0.22f, 0.14f}}, {x(0.2f, middle + 0.02f), middle + 0.02f, {0.2f, 0.12f}},
                      {x(0.2f, top), top, {0.2f, 0.06f}}, turn, tilt);
                break;
            }
        }
        // Position lamps high on the front corners.
        lamp(side * (flat - 0.1f), DisplayTop() + 0.06f, {0.08f, 0.04f}, LampKind::Position, white);
    }
}

void BusMaker::RearLamps() {
    const glm::vec3 amber(1.0f, 0.45f, 0.02f), red(0.75f, 0.02f, 0.01f), white(0.9f);
    const glm::vec4 housing{0.02f, 0.02f, 0.02f, 1}, chrome{0.55f, 0.57f, 0.6f, 1};
    const float flat = half - d.planRadius;
    const float bottom = TailBumper() + 0.03f, top = TailFoot() - 0.03f, middle = (bottom + top) / 2;
    auto at = [&](float x, float y) {
        auto p = On(2, false, x, y);
        return Frame(p.position, p.normal);
    };
    // A dark housing in a bright bezel, so that the cluster's outline reads against any paint from the chase
    // camera even while its lamps are dark.
    auto box = [&](float x, float y, glm::vec2 size, float radius, const glm::vec4& colour) {
        if (colour == housing && d.tail.lamps != Tail::Lamps::Round)  // round lenses have their own ring
            body["Trim"].Append(
                Extrude(RoundedRectangle(size.x + 0.03f, size.y + 0.03f, radius + 0.015f, 1), 0.022f, 0.0f, false).Colour(chrome),
                at(x, y) * Translate({0, 0, -0.012f}));
        body["Trim"].Append(Plate(size, 0.03f, radius).Colour(colour), at(x, y) * Translate({0, 0, -0.01f}));
    };
    auto lens = [&](float x, float y, glm::vec2 size, LampKind kind, const glm::vec3& colour) {
        Lamp(at(x, y) * Translate({0, 0, 0.018f}), size, kind, colour);
    };
    // Brake, tail, indicator and reverse lenses one after another from `start` along `step` (a unit step across or
    // down the tail), each its share of `length`, `thickness` the other way.
    auto cluster = [&](LampKind turn, glm::vec2 start, glm::vec2 step, float length, float thickness) {
        const std::pair<float, std::pair<LampKind, glm::vec3>> lenses[] = {{0.3f, {LampKind::Brake, red}},
                                                                           {0.26f, {LampKind::Position, red * 0.8f}},
                                                                           {0.25f, {turn, amber}},
                                                                           {0.19f, {LampKind::Reverse, white}}};
        for (const auto& [share, kind] : lenses) {
            const float size = length * share;
            const glm::vec2 centre = start + step * (size / 2);
            lens(centre.x, centre.y, step.x != 0.0f ? glm::vec2(size - 0.016f, thickness) : glm::vec2(thickness, size - 0.018f), kind.first,
                 kind.second);
            start += step * size;
        }
    };
    for (float side : {1.0f, -1.0f}) {
        const LampKind turn = side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight;
        switch (d.tail.lamps) {
            case Tail::Lamps::Stack: {
                // Stacked in a rounded dark housing between the bumper and the belt.
                const float rx = side * (flat - 0.14f);
                box(rx, middle, {0.29f, top - bottom}, 0.07f, housing);
                cluster(turn, {rx, top - 0.03f}, {0.0f, -1.0f}, top - bottom - 0.06f, 0.23f);
                break;
            }
            case Tail::Lamps::Tall: {
                // Slim columns up the corners from the bumper to the window's top: the tail lamp runs their
                // whole upper length, so that the bus's outline glows at night.
                const float rx = side * (flat - 0.1f), high = RearPaneTop() - 0.02f;
                box(rx, (bottom + high) / 2, {0.17f, high - bottom}, 0.06f, housing);
                // Reverse, indicator and brake lenses up from the bumper, each its height.
                float y = bottom + 0.03f;
                for (const auto& [height, kind, colour] : {std::tuple{0.11f, LampKind::Reverse, white}, std::tuple{0.2f, turn, amber},
                                                           std::tuple{0.26f, LampKind::Brake, red}}) {
                    lens(rx, y + height / 2, {0.12f, height - 0.016f}, kind, colour);
                    y += height;
                }
                lens(rx, (y + high - 0.03f) / 2, {0.1f, high - 0.03f - y - 0.016f}, LampKind::Position, red * 0.8f);
                break;
            }
            case Tail::Lamps::Round: {
                // Two pairs of round lenses in a bright ring: brake and indicator above, tail and reverse below.
                const float outer = side * (flat - 0.13f), innerX = side * (flat - 0.34f), r = 0.17f;
                const float upper = middle + 0.1f, lower = middle - 0.1f;
                box(side * (flat - 0.235f), middle, {0.44f, 0.42f}, 0.12f, chrome);  // in to kRoundLampsInner
                box(side * (flat - 0.235f), middle, {0.41f, 0.39f}, 0.11f, housing);
                auto round = [&](float x, float y, float diameter, LampKind kind, const glm::vec3& colour) {
                    Lamp(at(x, y) * Translate({0, 0, 0.018f}), {diameter, diameter}, kind, colour, 0.03f, 0.5f);
                };
                round(outer, upper, r, LampKind::Brake, red);
                round(innerX, upper, r, turn, amber);
                round(outer, lower, r, LampKind::Position, red * 0.8f);
                round(innerX, lower, r * 0.8f, LampKind::Reverse, white);
                break;
            }
            case Tail::Lamps::Bar: {
                // Short clusters high on the corners, the light bar between them under the belt.
                const float rx = side * (flat - 0.1f), h = 0.34f, y0 = top - h;
                box(rx, y0 + h / 2, {0.2f, h}, 0.05f, housing);
                lens(rx, y0 + h - 0.03f - 0.07f, {0.15f, 0.13f}, LampKind::Brake, red);
                lens(rx, y0 + 0.15f, {0.15f, 0.08f}, turn, amber);
                lens(rx, y0 + 0.06f, {0.15f, 0.07f}, LampKind::Reverse, white);
                if (side > 0) {
                    // Along the belt, or under a glass tail's pane.
                    const float barY = std::min(top - 0.05f, RearPaneBottom() - 0.055f), barW = 2.0f * (flat - 0.2f);
                    body["Trim"].Append(Box({barW, 0.075f, 0.03f}).Colour(housing), at(0.0f, barY));
                    Lamp(at(0.0f, barY) * Translate({0, 0, 0.016f}), {barW - 0.02f, 0.045f}, LampKind::Position, red * 0.8f, 0.02f);
                }
                break;
            }
            case Tail::Lamps::Block: {
                // Wide, low clusters, their lenses side by side from the corner inwards.
                const float h = 0.2f, w = 0.58f, y = middle + 0.04f, x0 = flat - 0.04f;
                box(side * (x0 - w / 2), y, {w, h}, 0.05f, housing);
                cluster(turn, {side * (x0 - 0.03f), y}, {-side, 0.0f}, w - 0.06f, h - 0.05f);
                break;
            }
        }
    }
    // Red reflectors at the bumper's ends.
    for (float side : {1.0f, -1.0f}) {
        float y = TailBumper() - 0.13f - (d.tail.bumper == Tail::Bumper::Deep ? 0.06f : 0.0f);
        body["Trim"].Append(Plate({0.16f, 0.05f}, 0.012f, 0.015f).Colour({0.55f, 0.03f, 0.02f, 1}),
                            at(side * (flat - 0.12f), y) * Translate({0, 0, 0.08f}));
    }
    // A high brake lamp along the top of the tail.
    auto third = On(2, false, 0.0f, d.TwoDecks() ? d.windowTop + 0.06f : DisplayTop() - 0.045f);
    Lamp(Frame(third.position, third.normal), {0.5f, 0.04f}, LampKind::Brake, red);
}

}  // namespace Bake::Buses
