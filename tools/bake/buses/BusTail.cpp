// How the bus maker dresses the tail: the rear window's recess and seal, the engine lid, grilles, emblem and plate.

#include "buses/BusMaker.h"

namespace Bake::Buses {

void BusMaker::UpperBackGrilles() {
    const auto band = UpperBackBand();
    if (!band || d.tail.grille != Tail::Grille::Slats)
        return;
    const float h = std::min(band->to - band->from - 0.14f, 0.34f);
    const float w = std::min(0.36f, FullPaneHalf() - 0.02f - RearHousingHalf() - 0.05f);
    if (h < 0.12f || w < 0.15f)
        return;
    // Clear of the route number's housing in the middle and of the roof's rounding at the corners.
    const float x = FullPaneHalf() - w / 2 - 0.02f, y = (band->from + band->to) / 2 - 0.01f;
    for (float side : {1.0f, -1.0f}) {
        auto at = On(2, false, side * x, y);
        const glm::mat4 frame = Frame(at.position, at.normal);
        details["Trim"].Append(Box({w + 0.05f, h + 0.05f, 0.02f}).Colour(Rgba(d.trim * 1.3f)), frame);
        // Flat blades over the recess, a quad each: from the chase camera a blade's depth does not show. Few and
        // broad, in a grey just lighter than the frame: thin pale blades broke up there into white scratches.
        const int blades = std::max(3, static_cast<int>(h / 0.085f));
        const float pitch = h / static_cast<float>(blades);
        const glm::vec3 blade = glm::mix(d.trim * 1.3f, glm::vec3(RoofUnitGrey()), 0.45f);
        for (int k = 0; k < blades; ++k)
            details["Trim"].Append(FacingQuad(w - 0.04f, pitch * 0.5f, Rgba(blade)),
                                   frame * Translate({0, -h / 2 + pitch * (static_cast<float>(k) + 0.62f), 0.012f}));
    }
}

void BusMaker::TowerLouvres() {
    const float bottom = RearPaneBottom() + 0.12f, top = RearPaneTop() - 0.08f;
    if (top - bottom < 0.25f)
        return;
    const float w = 2.0f * FullPaneHalf() * 0.72f, h = top - bottom;
    auto at = On(2, false, 0.0f, (top + bottom) / 2);
    glm::mat4 frame = Frame(at.position, at.normal);
    body["Trim"].Append(Plate({w + 0.08f, h + 0.08f}, 0.025f, 0.06f).Colour(Rgba(d.trim * 1.3f)), frame * Translate({0, 0, -0.01f}));
    body["Trim"].Append(Box({w, h, 0.02f}).Colour({0.012f, 0.012f, 0.014f, 1}), frame);
    const int slats = std::max(4, static_cast<int>(h / 0.07f));
    for (int k = 0; k < slats; ++k) {
        float y = -h / 2 + h * (static_cast<float>(k) + 0.5f) / static_cast<float>(slats);
        details["Trim"].Append(
            Box({w - 0.03f, h / static_cast<float>(slats) * 0.5f, 0.02f}).Colour(glm::vec4(glm::vec3(RoofUnitGrey()) * 0.8f, 1.0f)),
            frame * Translate({0, y, 0.014f}));
    }
}

void BusMaker::RearWindowRecess(const RearOpening& opening) {
    const auto& xs = opening.xs;
    const auto& ys = opening.ys;
    if (xs.size() < 2 || ys.size() < 2)
        return;
    // Round the opening through every stop of the skin on its edge, so that the reveal meets the skin's cells.
    std::vector<glm::vec2> edge;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        edge.push_back({xs[i], ys.front()});
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        edge.push_back({xs.back(), ys[j]});
    for (size_t i = xs.size() - 1; i > 0; --i)
        edge.push_back({xs[i], ys.back()});
    for (size_t j = ys.size() - 1; j > 0; --j)
        edge.push_back({xs.front(), ys[j]});
    std::vector<std::vector<glm::vec3>> rings(2);
    for (const glm::vec2 q : edge) {
        auto at = On(2, false, q.x, q.y);
        rings[0].push_back(at.position);
        rings[1].push_back(at.position - at.normal * kRearRecess);
    }
    Mesh reveal = Loft(rings);
    const auto middle = On(2, false, 0.0f, (ys.front() + ys.back()) / 2);
    const glm::vec3 back = middle.position - middle.normal * kRearRecess;
    const glm::vec3 p0 = reveal.vertices[reveal.indices[0]].position;
    if (glm::dot(reveal.vertices[reveal.indices[0]].normal, back + middle.normal * (kRearRecess / 2) - p0) < 0)
        reveal.Flip();
    // A mid grey, so that the sill catches the light under the glass and the sides shade apart.
    body["Trim"].Append(reveal.Colour({0.13f, 0.13f, 0.14f, 1.0f}));
    // The glass across the reveal's back edge, a fan from its middle. Its normals bow it a little, as a rear window is
    // curved: from the chase camera, behind and above, its upper part mirrors the sky and its lower the street,
    // fading into each other over the seats behind it. Flat, it mirrored only the dark street and read as a board.
    Mesh& glass = body["Glass"];
    const float halfHeight = std::max((ys.back() - ys.front()) / 2, 0.05f);
    auto corner = [&](const glm::vec3& p) {
        Vertex v;
        v.position = p;
        v.normal = glm::normalize(middle.normal + glm::vec3(0.0f, kRearPaneBow * (p.y - back.y) / halfHeight, 0.0f));
        return glass.AddVertex(v);
    };
    const uint32_t hub = corner(back);
    const size_t n = rings[1].size();
    for (size_t k = 0; k < n; ++k) {
        const glm::vec3 &a = rings[1][k], &b = rings[1][(k + 1) % n];
        if (glm::dot(glm::cross(a - back, b - back), middle.normal) > 0.0f)
            glass.AddTriangle(hub, corner(a), corner(b));
        else
            glass.AddTriangle(hub, corner(b), corner(a));
    }
}

void BusMaker::RearWindowSeal(float x0, float x1) {
    float bottom = RearPaneBottom(), top = RearPaneTop();
    // Two panes' seals round their corners in fewer steps, so that both cost about what one does.
    auto outline = RoundedRectangle(x1 - x0 + 0.02f, top - bottom + 0.02f, 0.1f, RearPillar() > 0.0f ? 2 : 3);
    std::vector<glm::vec3> path;
    for (const auto& q : outline) {
        auto at = On(2, false, (x0 + x1) / 2 + q.x, (top + bottom) / 2 + q.y);
        path.push_back(at.position + at.normal * 0.008f);
    }
    path.push_back(path.front());
    details["Trim"].Append(Tube(path, 0.024f, 4, false).Colour(Rgba(d.trim * 1.2f)));
}

void BusMaker::TailEmblem() {
    // The emblem in the middle: on the belt between the window and the lid, or low on the glass of a glass tail.
    const float size = 0.17f;
    float emblemY = d.lines.rear == BodyLines::Rear::Glass ? RearPaneBottom() + 0.03f + size / 2
                                                           : std::clamp((LidTop() + RearPaneBottom()) / 2, LidTop() + size / 2, 9.0f);
    auto middle = On(2, false, 0.0f, emblemY);
    Mesh emblem = FacingQuad(size, size);
    Uv(emblem, "Emblem", true);
    details["Decals"].Append(emblem, Frame(middle.position + middle.normal * 0.012f, middle.normal));
}

void BusMaker::NumberPlate(bool atFront) {
    Mesh plate = FacingQuad(0.52f, 0.114f);
    Uv(plate, "Plate", true);
    if (!atFront && d.tail.plate == Tail::Plate::Lid) {
        // Up on the lid in a dark recess, under a lamp that lights it at night.
        auto at = On(2, false, 0.0f, PlateOnLid());
        glm::mat4 frame = Frame(at.position, at.normal);
        body["Trim"].Append(Box({0.6f, 0.2f, 0.05f}).Colour({0.02f, 0.02f, 0.022f, 1}), frame * Translate({0, 0.0f, 0.015f}));
        details["Decals"].Append(plate, frame * Translate({0, -0.02f, 0.0405f}));
        Lamp(frame * Translate({0, 0.065f, 0.04f}), {0.16f, 0.022f}, LampKind::Position, glm::vec3(0.9f), 0.01f);
        return;
    }
    float y = !atFront && d.tail.bumper == Tail::Bumper::Deep ? 0.48f : 0.42f;
    auto at = On(2, atFront, 0.0f, y);
    details["Decals"].Append(plate, Frame(at.position + at.normal * 0.082f, at.normal));
}

void BusMaker::EngineLid() {
    float width = 2.0f * (LampsInner() - 0.02f), top = LidTop(), bottom = TailBumper() + 0.05f;
    auto at = On(2, false, 0.0f, (top + bottom) / 2);
    Mesh lid = FacingQuad(width, top - bottom);
    Uv(lid, "RearLid", true);
    details["Decals"].Append(lid, Frame(at.position + at.normal * 0.004f, at.normal));
    const glm::vec4 slat{0.2f, 0.205f, 0.21f, 1}, recess{0.012f, 0.012f, 0.014f, 1};
    // A panel from x0 to x1 and y0 to y1: a frame in the trim's colour round a dark recess, its frame facing out.
    auto panel = [&](float x0, float x1, float y0, float y1) {
        auto centre = On(2, false, (x0 + x1) / 2, (y0 + y1) / 2);
        glm::mat4 frame = Frame(centre.position, centre.normal);
        body["Trim"].Append(Box({x1 - x0 + 0.04f, y1 - y0 + 0.04f, 0.02f}).Colour(Rgba(d.trim * 1.3f)), frame);
        body["Trim"].Append(Box({x1 - x0, y1 - y0, 0.022f}).Colour(recess), frame);
        return frame;
    };
    const float gw = width * 0.78f, gh = std::min(0.17f, (top - bottom) * 0.42f), gy = bottom + 0.04f + gh / 2;
    // A plate on the lid stands in its recess over the grille's middle.
    const std::pair<float, float> spans[] = {{-gw / 2, gw / 2}};
    switch (d.tail.grille) {
        case Tail::Grille::None:
            return;
        case Tail::Grille::Slats:
            for (auto [x0, x1] : spans) {
                glm::mat4 frame = panel(x0, x1, gy - gh / 2, gy + gh / 2);
                const int slats = 5;
                for (int k = 0; k < slats; ++k) {
                    float y = -gh / 2 + gh * (static_cast<float>(k) + 0.5f) / slats;
                    details["Trim"].Append(Box({x1 - x0 - 0.02f, gh / slats * 0.45f, 0.02f}).Colour(slat),
                                           frame * Translate({0, y, 0.012f}));
                }
            }
            return;
        case Tail::Grille::Mesh:
            for (auto [x0, x1] : spans) {
                glm::mat4 frame = panel(x0, x1, gy - gh / 2, gy + gh / 2);
                Honeycomb({x1 - x0 - 0.02f, gh - 0.02f}, frame * Translate({0, 0, 0.0115f}));
            }
            return;
        case Tail::Grille::Louvres: {
            // Tall and narrow at the lid's ends, beside the lamps, their blades upright.
            const float lh = (top - bottom) * 0.72f, ly = bottom + 0.03f + lh / 2, lw = 0.26f;
            for (float side : {1.0f, -1.0f}) {
                float outer = side * (width / 2 - 0.06f), inner = outer - side * lw;
                glm::mat4 frame = panel(std::min(inner, outer), std::max(inner, outer), ly - lh / 2, ly + lh / 2);
                const int blades = 5;
                for (int k = 0; k < blades; ++k) {
                    float x = -lw / 2 + lw * (static_cast<float>(k) + 0.5f) / blades;
                    details["Trim"].Append(Box({lw / blades * 0.45f, lh - 0.02f, 0.02f}).Colour(slat), frame * Translate({x, 0, 0.012f}));
                }
            }
            return;
        }
    }
}

}  // namespace Bake::Buses
