// How the bus maker builds the cab round the driver: the nose's inner skin, the pillars' trim and the mouldings.

#include "buses/BusMaker.h"

namespace Bake::Buses {

std::vector<RoundedBoxSurface::Point> BusMaker::NoseContour(float y) const {
    const float pillar = pillars.back(), flat = half - d.planRadius;
    std::vector<RoundedBoxSurface::Point> ring;
    auto add = [&](RoundedBoxSurface::Point p) {
        p.normal.y = 0.0f;
        p.normal = glm::length(p.normal) > 1e-5f ? glm::normalize(p.normal) : glm::vec3(0, 0, 1);
        if (ring.empty() || glm::distance(ring.back().position, p.position) > 2e-3f)
            ring.push_back(p);
    };
    const int corner = 5, across = 8;
    for (int k = 0; k <= corner; ++k)
        add(On(0, true, pillar + (front - pillar) * static_cast<float>(k) / corner, y));
    for (int k = 0; k <= corner; ++k)
        add(On(2, true, half - (half - flat) * static_cast<float>(k) / corner, y));
    for (int k = 1; k < across; ++k)
        add(On(2, true, flat - 2.0f * flat * static_cast<float>(k) / across, y));
    for (int k = 0; k <= corner; ++k)
        add(On(2, true, -flat - (half - flat) * static_cast<float>(k) / corner, y));
    for (int k = corner; k >= 0; --k)
        add(On(0, false, pillar + (front - pillar) * static_cast<float>(k) / corner, y));
    return ring;
}

Mesh BusMaker::NosePlate(const std::vector<RoundedBoxSurface::Point>& contour, float y, float back, float inset, bool up,
                         const glm::vec4& colour) {
    std::vector<glm::vec2> plan;  // (x, z)
    for (size_t i = 0; i < contour.size(); ++i) {
        const glm::vec3 p = contour[i].position - contour[i].normal * inset;
        if (i > 0) {
            const glm::vec3 q = contour[i - 1].position - contour[i - 1].normal * inset;
            if ((q.z < back) != (p.z < back)) {
                const float t = (back - q.z) / (p.z - q.z);
                plan.emplace_back(q.x + (p.x - q.x) * t, back);
            }
        }
        if (p.z >= back)
            plan.emplace_back(p.x, p.z);
    }
    // Where the contour ends ahead of the back edge, along the flanks to it.
    if (plan.size() > 2 && plan.back().y > back + 1e-3f && plan.front().y > back + 1e-3f) {
        const glm::vec2 first = plan.front(), last = plan.back();
        plan.emplace_back(last.x, back);
        plan.emplace_back(first.x, back);
    }
    float area = 0.0f;
    for (size_t i = 0; i < plan.size(); ++i) {
        const glm::vec2 a = plan[i], b = plan[(i + 1) % plan.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f)
        std::reverse(plan.begin(), plan.end());
    Mesh plate;
    for (const auto& p : plan) {
        Vertex v;
        v.position = {p.x, y, p.y};
        v.normal = {0.0f, up ? 1.0f : -1.0f, 0.0f};
        v.colour = colour;
        plate.AddVertex(v);
    }
    // Counter-clockwise in (x, z) faces down.
    const auto triangles = Triangulate(plan);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        if (up)
            plate.AddTriangle(triangles[i], triangles[i + 2], triangles[i + 1]);
        else
            plate.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    return plate;
}

void BusMaker::AddFacing(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& e,
                         const glm::vec4& colour, const glm::vec3& towards) {
    if (glm::dot(glm::cross(c - a, e - b), towards) >= 0.0f)
        mesh.AddQuad(a, b, c, e, colour);
    else
        mesh.AddQuad(e, c, b, a, colour);
}

void BusMaker::Moulding(Mesh& into, bool left, glm::vec2 z, glm::vec2 y, float depth, const glm::vec4& colour, int steps) const {
    const int nz = std::abs(z.y - z.x) > std::abs(y.y - y.x) ? steps : 1, ny = nz == 1 ? steps : 1;
    auto skin = [&](int i, int j) {
        return On(0, left, z.x + (z.y - z.x) * static_cast<float>(i) / static_cast<float>(nz),
                  y.x + (y.y - y.x) * static_cast<float>(j) / static_cast<float>(ny));
    };
    auto inner = [&](int i, int j) {
        const auto p = skin(i, j);
        return p.position - p.normal * depth;
    };
    const glm::vec3 in(left ? -1.0f : 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < nz; ++i)
        for (int j = 0; j < ny; ++j)
            AddFacing(into, inner(i, j), inner(i + 1, j), inner(i + 1, j + 1), inner(i, j + 1), colour, in);
    // The edges: along z at the foot and the top, along y at each end.
    for (int i = 0; i < nz; ++i)
        for (int j : {0, ny}) {
            const glm::vec3 out(0.0f, j == 0 ? -1.0f : 1.0f, 0.0f);
            AddFacing(into, skin(i, j).position, skin(i + 1, j).position, inner(i + 1, j), inner(i, j), colour, out);
        }
    for (int j = 0; j < ny; ++j)
        for (int i : {0, nz}) {
            const glm::vec3 out(0.0f, 0.0f, (i == 0) == (z.x < z.y) ? -1.0f : 1.0f);
            AddFacing(into, skin(i, j).position, skin(i, j + 1).position, inner(i, j + 1), inner(i, j), colour, out);
        }
}

Mesh BusMaker::PillarTrim(bool left, glm::vec2 z, glm::vec2 y, const glm::vec3& colour) const {
    // Across the trim, front to back: the share of its width, how far it stands in (a share of kPillarTrimDepth) and
    // its baked shade, so that it rounds over from the skin at the glass's seals, with no gap to look through, to a crown that takes the
    // light through the windscreen, its flanks in shade. Flat, it read as a plank beside the driver.
    constexpr std::array<glm::vec3, 6> kAcross = {
        {{0.0f, 0.0f, 0.45f}, {0.12f, 0.7f, 0.75f}, {0.35f, 1.0f, 1.15f}, {0.65f, 1.0f, 1.15f}, {0.88f, 0.7f, 0.75f}, {1.0f, 0.0f, 0.45f}}};
    constexpr int kSteps = 4;
    const glm::vec3 in(left ? -1.0f : 1.0f, 0.0f, 0.0f);
    Mesh trim;
    std::array<std::array<glm::vec3, kAcross.size()>, kSteps + 1> grid;
    for (int j = 0; j <= kSteps; ++j)
        for (size_t i = 0; i < kAcross.size(); ++i) {
            const auto at = On(0, left, glm::mix(z.x, z.y, kAcross[i].x), glm::mix(y.x, y.y, static_cast<float>(j) / kSteps));
            grid[j][i] = at.position - at.normal * kPillarTrimDepth * kAcross[i].y;
            Vertex v;
            v.position = grid[j][i];
            v.colour = Rgba(colour * kAcross[i].z);
            trim.AddVertex(v);
        }
    constexpr size_t kRow = kAcross.size();
    auto index = [](int j, size_t i) { return static_cast<uint32_t>(static_cast<size_t>(j) * kRow + i); };
    auto facing = [&](uint32_t a, uint32_t b, uint32_t c, const glm::vec3& towards) {
        const glm::vec3 &pa = trim.vertices[a].position, &pb = trim.vertices[b].position, &pc = trim.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), towards) >= 0.0f)
            trim.AddTriangle(a, b, c);
        else
            trim.AddTriangle(a, c, b);
    };
    for (int j = 0; j < kSteps; ++j)
        for (size_t i = 0; i + 1 < kAcross.size(); ++i) {
            facing(index(j, i), index(j, i + 1), index(j + 1, i + 1), in);
            facing(index(j, i), index(j + 1, i + 1), index(j + 1, i), in);
        }
    trim.ComputeNormals();
    // Its ends, closed against the dash and the header, each a fan of its own.
    for (int j : {0, kSteps}) {
        Mesh end;
        for (const glm::vec3& p : grid[j]) {
            Vertex v;
            v.position = p;
            v.colour = Rgba(colour * 0.5f);
            end.AddVertex(v);
        }
        const glm::vec3 out(0.0f, j == 0 ? -1.0f : 1.0f, 0.0f);
        for (uint32_t i = 1; i + 1 < kAcross.size(); ++i) {
            const glm::vec3 &pa = end.vertices[0].position, &pb = end.vertices[i].position, &pc = end.vertices[i + 1].position;
            if (glm::dot(glm::cross(pb - pa, pc - pa), out) >= 0.0f)
                end.AddTriangle(0, i, i + 1);
            else
                end.AddTriangle(0, i + 1, i);
        }
        end.ComputeNormals();
        trim.Append(end);
    }
    return trim;
}

void BusMaker::GrabHandle(Mesh& dash, glm::vec2 low, glm::vec2 high) const {
    // Each foot on the trim's crown, the bar standing off it towards the driver's eye, so that from the seat it
    // keeps within the pillar's own width and hides no more of the road.
    const glm::vec3 eye = DriverEye();
    auto foot = [&](glm::vec2 at) {
        const auto p = On(0, true, at.x, at.y);
        return p.position - p.normal * kPillarTrimDepth;
    };
    const glm::vec3 a = foot(low), b = foot(high);
    const glm::vec3 off = glm::normalize(eye - (a + b) * 0.5f) * 0.04f;
    const std::vector<glm::vec3> path = {a, a + off, b + off, b};
    dash.Append(Tube(path, 0.011f, 4, false).Colour(Rgba(d.poles * 0.85f)));
}

void BusMaker::HeaderConsole(Mesh& dash, float bottom, float back, const CabTrim& trim) {
    const float ceiling = Ceiling();
    // Moulded in the cab's own dark tone, as the console under the glass is: in the saloon's pale grey it stood as
    // a bright slab across the top of the view, and glowed so at dusk. Its underside is darkest towards the glass,
    // in the header's shade, and lightest at its rounded lip over the driver, where the light through the side
    // window reaches it, so that it reads as a panel turned under and not as a plank.
    Mesh under = NosePlate(NoseContour(bottom), bottom, back + 0.03f, 0.012f, false, glm::vec4(1.0f));
    for (auto& v : under.vertices)
        v.colour = Rgba(glm::mix(trim.anthracite * 1.05f, trim.panel * 0.7f, Smooth(back, front - 0.15f, v.position.z)));
    dash.Append(under);
    // The lip: a quarter round from the underside up into the face towards the driver, each step a shade lighter as
    // it turns to the saloon's light.
    constexpr int kLip = 3;
    constexpr float kLipRadius = 0.03f;
    const float x0 = half - 0.05f, x1 = -half + 0.05f;
    auto lip = [&](int k) {
        const float a = glm::half_pi<float>() * static_cast<float>(k) / kLip;
        return glm::vec2(back + kLipRadius * (1.0f - std::sin(a)), bottom + kLipRadius * (1.0f - std::cos(a)));
    };
    for (int k = 0; k < kLip; ++k) {
        const glm::vec2 p = lip(k), q = lip(k + 1);
        const glm::vec3 shade = trim.anthracite * (1.15f + 0.2f * static_cast<float>(k));
        AddFacing(dash, {x0, p.y, p.x}, {x1, p.y, p.x}, {x1, q.y, q.x}, {x0, q.y, q.x}, Rgba(shade), {0.0f, -1.0f, -1.0f});
    }
    dash.AddQuad({x0, bottom + kLipRadius, back}, {x1, bottom + kLipRadius, back}, {x1, ceiling, back}, {x0, ceiling, back},
                 Rgba(trim.anthracite * 1.35f));
    // The seam where the rail's panel meets the console's, a dark groove with a lit edge behind it, and on the face
    // a groove over the lip and the speakers either side.
    const float width = 2.0f * half - 0.2f;
    const glm::mat4 down = Frame({0.0f, bottom - 0.001f, back + 0.34f}, {0, -1, 0}, {0, 0, 1});
    dash.Append(FacingQuad(width, 0.008f, Rgba(trim.black * 0.5f)), down);
    dash.Append(FacingQuad(width, 0.004f, Rgba(trim.anthracite * 1.6f)), down * Translate({0, -0.006f, 0}));
    const glm::mat4 face = Frame({0.0f, bottom + 0.06f, back - 0.001f}, {0, 0, -1});
    dash.Append(FacingQuad(width, 0.006f, Rgba(trim.black * 0.5f)), face);
    for (float x : {half - 0.55f, -half + 0.45f}) {
        Mesh speaker = FacingQuad(0.22f, 0.11f);
        Uv(speaker, "Speaker", true);
        details["Decals"].Append(speaker, Frame({x, bottom + 0.16f, back - 0.002f}, {0, 0, -1}));
    }
}

void BusMaker::SunVisor(Mesh& dash, float driverX, float bottom, float back, const CabTrim& trim) {
    // Folded up close under the console, so that it frames the view's top without cutting into it: swung down, a
    // pale board hung across the windscreen. A padded panel in the cab's tone, shaded from its lit edge towards the
    // driver to its shadowed end under the glass, with a darker rim and the clip that holds it up.
    const glm::vec3 hinge(driverX + 0.02f, bottom - 0.008f, back + 0.02f);
    const float length = 0.24f, tilt = glm::radians(7.0f);
    const glm::vec3 along(0.0f, -std::sin(tilt), std::cos(tilt));
    glm::mat4 visor = glm::mat4(glm::mat3(glm::vec3(1, 0, 0), glm::cross(along, glm::vec3(1, 0, 0)), along));
    visor[3] = glm::vec4(hinge + along * (length / 2), 1.0f);
    Mesh board = RoundedBox({0.66f, 0.016f, length}, 0.008f, 1);
    for (auto& v : board.vertices)
        v.colour = Rgba(trim.anthracite * glm::mix(1.3f, 0.75f, Smooth(-length / 2, length / 2, v.position.z)));
    dash.Append(board, visor);
    dash.Append(Box({0.67f, 0.02f, 0.014f}).Colour(Rgba(trim.black)), visor * Translate({0, 0, length / 2 - 0.007f}));
    dash.Append(Box({0.05f, 0.022f, 0.03f}).Colour(Rgba(trim.silver * 0.35f)), visor * Translate({0.2f, 0, length / 2 - 0.02f}));
    dash.Append(Cylinder(0.011f, 0.7f, 6).Colour(Rgba(trim.black * 1.5f)),
                Translate(hinge - glm::vec3(0.35f, 0.0f, 0.0f)) * glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 0, 1)));
}

void BusMaker::Cab(float driverX, float seatZ, const CabTrim& trim) {
    if (pillars.empty())
        return;
    Mesh& dash = body["Dashboard"];
    // The pillars and the sill in a dark shade of the saloon's trim, the window's top rail paler, as a cab's
    // mouldings are: in the sun through the glass they still read as the frame round it, not as bars in the view.
    const glm::vec3 grey = d.interior * 0.07f + glm::vec3(0.02f), pale = d.interior * 0.2f + glm::vec3(0.02f);
    const float wsb = d.windscreenBottom, glassTop = d.windowTop - BandInset(), pillar = pillars.back();
    const float ceiling = Ceiling();
    // The dash top, from the glass's foot back over the ledge, so that no strip of road shows under the glass.
    dash.Append(NosePlate(NoseContour(wsb + kDashTop), wsb + kDashTop, front - 0.32f, 0.004f, true, glm::vec4(0.032f, 0.033f, 0.037f, 1)));
    // The corner pillars on both sides, from the dash to the header, wider than the skin's and standing in
    // from it, as a pillar's trim does; the driver's with the handle that the hand takes climbing into the seat.
    for (bool left : {true, false})
        dash.Append(PillarTrim(left, {pillar - kPillarTrim / 2, pillar + kPillarTrim / 2}, {wsb, ceiling - 0.05f}, grey * 2.4f));
    GrabHandle(dash, {pillar, wsb + 0.2f}, {pillar, std::min(DriverEye().y - 0.12f, wsb + 0.55f)});
    // The header rail: its underside over the windscreen's top, from the glass back, and its face towards the
    // driver up to the ceiling.
    const float headerY = glassTop - kHeaderDrop, headerBack = front - 0.62f;
    dash.Append(NosePlate(NoseContour(headerY), headerY, headerBack, 0.006f, false, Rgba(pale)));
    // Under it the header console, the radio's and the display's housing across the whole cab: its underside
    // hangs a little over the driver's eye, so that from the seat, looking down at the dials, it frames the top
    // of the picture as a cab's does, with the glass and the road below it.
    const float consoleBottom = ConsoleBottom();
    HeaderConsole(dash, consoleBottom, headerBack, trim);
    // The destination display's back on the door side: a deeper box under the console with its service flap,
    // its catch and its cooling slots.
    {
        const float x0 = -half + d.planRadius + 0.08f, x1 = driverX - 0.45f, h = 0.05f;
        const float z0 = headerBack + 0.05f, z1 = headerBack + 0.3f;
        dash.Append(Box({x1 - x0, h, z1 - z0}).Colour(Rgba(trim.black)), Translate({(x0 + x1) / 2, consoleBottom - h / 2, (z0 + z1) / 2}));
        dash.Append(Box({(x1 - x0) * 0.86f, h * 0.6f, 0.006f}).Colour(Rgba(trim.anthracite)),
                    Translate({(x0 + x1) / 2, consoleBottom - h / 2, z0 - 0.003f}));
        dash.Append(Box({0.06f, 0.014f, 0.01f}).Colour(Rgba(trim.silver * 0.4f)),
                    Translate({(x0 + x1) / 2, consoleBottom - h * 0.32f, z0 - 0.007f}));
        Mesh slots = FacingQuad((x1 - x0) * 0.7f, 0.05f);
        Uv(slots, "Louvre", true);
        details["Decals"].Append(slots, Frame({(x0 + x1) / 2, consoleBottom - h - 0.002f, (z0 + z1) / 2}, {0, -1, 0}, {0, 0, 1}));
    }
    SunVisor(dash, driverX, consoleBottom, headerBack, trim);
    // The cab's own ceiling lamp over the driver, lit with the saloon's.
    lamps.Append(RoundedBox({0.3f, 0.025f, 0.14f}, 0.01f, 1).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                 Translate({driverX - 0.05f, ceiling - 0.012f, headerBack - 0.35f}));
    // The driver's window: a sill under it, a frame over it, both standing in from the glass, so that the cab
    // reads closed at the driver's shoulder; round the glass a black rubber seal, and behind the fixed pane the
    // sliding one in its satin frame, with its grip on the front stile. At its back the edge of the driver's door.
    const float windowBack = seatZ - 0.3f, foot = Foot(pillar), windowTop = d.windowTop;
    const float paneFoot = foot + BandInset(), paneTop = windowTop - BandInset(), paneFront = pillar - kPillarTrim / 2;
    Moulding(dash, true, {paneFront, windowBack}, {paneFoot - 0.06f, paneFoot + 0.005f}, 0.085f, Rgba(grey));
    Moulding(dash, true, {paneFront, windowBack}, {paneTop - 0.02f, ceiling - 0.05f}, 0.075f, Rgba(pale));
    const glm::vec4 rubber(0.025f, 0.025f, 0.028f, 1.0f), satin(0.2f, 0.21f, 0.23f, 1.0f);
    const float seal = 0.022f;
    Moulding(dash, true, {paneFront, windowBack}, {paneFoot + 0.005f, paneFoot + 0.005f + seal}, 0.014f, rubber, 1);
    Moulding(dash, true, {paneFront, windowBack}, {paneTop - 0.02f - seal, paneTop - 0.02f}, 0.014f, rubber, 1);
    // The pane's front edge meets the pillar's trim, which covers its seal: a black seal standing proud of the trim
    // had shown its end beside it from the seat, so that the pillar read as two bands, black and grey.
    // The sliding pane's front stile stands beside the driver's shoulder, as far forward as the eye looking
    // ahead cannot see it: ahead of the eye it stood as a second pillar over the road to the left.
    const float post = std::max(windowBack + 0.1f, DriverEye().z + 0.32f);
    // The sliding pane's frame: rails along its top and foot, and the stile at its front that the hand pulls.
    Moulding(dash, true, {post, windowBack}, {paneFoot + 0.005f + seal, paneFoot + 0.03f + seal}, 0.03f, satin, 1);
    Moulding(dash, true, {post, windowBack}, {paneTop - 0.045f - seal, paneTop - 0.02f - seal}, 0.03f, satin, 1);
    Moulding(dash, true, {post - 0.013f, post + 0.013f}, {paneFoot + 0.005f, paneTop - 0.02f}, 0.03f, satin, 1);
    Moulding(dash, true, {post + 0.013f, post + 0.021f}, {paneFoot + 0.005f, paneTop - 0.02f}, 0.034f, rubber, 1);
    {
        const auto grip = On(0, true, post - 0.004f, (paneFoot + paneTop) / 2 - 0.05f);
        dash.Append(Box({0.018f, 0.09f, 0.022f}).Colour(rubber), Translate(grip.position - grip.normal * 0.045f));
    }
    // The driver's door behind the window: its front edge, a dark gap with a rubber seal and a painted stile.
    Moulding(dash, true, {windowBack - 0.012f, windowBack + 0.01f}, {d.floorHeight + 0.1f, paneTop - 0.02f}, 0.05f, rubber, 1);
    Moulding(dash, true, {windowBack - 0.07f, windowBack - 0.012f}, {d.floorHeight + 0.1f, paneTop - 0.02f}, 0.04f, Rgba(grey * 1.1f), 1);
}

}  // namespace Bake::Buses
