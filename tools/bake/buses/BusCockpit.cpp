// How the bus maker builds the cockpit: the dashboard, its dials and switches, the console and the ticket tray.

#include "buses/BusMaker.h"

#include <fmt/format.h>

namespace Bake::Buses {

Mesh BusMaker::CockpitProfile(const std::vector<glm::vec2>& profile, float x0, float x1, const glm::vec3& top, const glm::vec3& face,
                              const glm::vec3& sides) const {
    Mesh prism = Extrude(profile, x1 - x0, 0.0f);
    for (auto& v : prism.vertices) {
        // A moulding's top is shaded as the light through the windscreen falls on it: dim where it runs under
        // the glass, brighter towards the driver, so that it reads as a shape and not a flat plate. Its faces
        // darken towards the floor, out of that light, as a dash's knee panels do.
        const float lit = glm::mix(0.7f, 1.1f, Smooth(-0.1f, -0.95f, v.position.x));
        const float shade = glm::mix(0.65f, 1.15f, Smooth(d.floorHeight + 0.2f, d.windscreenBottom, v.position.y));
        v.colour = Rgba(std::abs(v.normal.z) > 0.9f ? sides : v.normal.y > 0.6f ? top * lit : face * shade);
    }
    return Across(std::move(prism), {x0, 0.0f, front});
}

void BusMaker::ConsoleWing(Mesh& dash, glm::vec2 x, float shelf, const CabTrim& trim, Wing kind) {
    constexpr float kRoll = 0.022f;   ///< m, the padded roll's radius
    constexpr float kRollZ = -0.74f;  ///< m from the front end, the roll's axis
    constexpr float kKneeZ = -0.66f;  ///< m from the front end, the knee panel's foot
    // The top, level past the switch panel, then curving up to the roll: (z, height over the shelf).
    const float frontZ = kind == Wing::Ticket ? -0.25f : -0.45f;
    const glm::vec2 rise[] = {{frontZ, 0.0f}, {-0.68f, 0.002f}, {-0.705f, 0.012f}, {-0.725f, 0.026f}};
    const float top = shelf + 0.032f, foot = d.floorHeight + 0.25f;
    std::vector<glm::vec2> profile = {{kKneeZ, foot}, {frontZ, foot}};
    for (const glm::vec2& p : rise)
        profile.push_back({p.x, shelf + p.y});
    for (int k = 1; k <= 5; ++k) {  // the roll, from its crown round under it
        const float a = glm::radians(90.0f + 32.0f * static_cast<float>(k));
        profile.push_back({kRollZ + kRoll * std::cos(a), top - kRoll + kRoll * std::sin(a)});
    }
    const float gapY = top - 2.0f * kRoll - 0.006f;  // the shadow gap's foot, where the knee panel starts
    profile.push_back({kRollZ + 0.012f, gapY});
    Mesh wing = CockpitProfile(profile, x.x, x.y, trim.panel, trim.lower, trim.anthracite);
    // Where the top curves up it turns to the glass and the daylight through it: a step lighter with each facet,
    // and darker towards the binnacle, in its shade. The roll in a soft black that catches the light along its
    // crown; the gap under it in shadow.
    const glm::vec3 pad = trim.roll;
    const float inner = kind == Wing::Door ? x.y : x.x;
    for (auto& v : wing.vertices) {
        const float z = v.position.z - front;
        if (std::abs(v.normal.x) > 0.9f)
            continue;
        if (v.normal.y > 0.6f && z > rise[3].x - 0.001f) {
            const float shade = kind == Wing::Ticket ? 1.0f : glm::mix(0.8f, 1.15f, Smooth(0.0f, 0.3f, std::abs(v.position.x - inner)));
            v.colour = Rgba(glm::vec3(v.colour) * shade * (1.0f + 2.5f * std::max(v.normal.z, 0.0f)));
        } else if (z < rise[3].x + 0.001f && v.position.y > gapY + 0.003f) {
            v.colour = Rgba(pad * (0.8f + 1.6f * std::max(v.normal.y, 0.0f)));
        } else if (z < kRollZ + 0.02f && v.position.y > gapY - 0.003f) {
            v.colour = Rgba(trim.black * 0.4f);
        }
    }
    dash.Append(wing);
    const float width = x.y - x.x, middle = (x.x + x.y) / 2;
    auto onTop = [&](float xAt, float z) { return Frame({xAt, shelf + 0.0015f, front + z}, {0, 1, 0}, {0, 0, 1}); };
    // The seam where the curve begins, a dark groove with a bright edge on the driver's side, and on the
    // shelves under the glass the satin moulding where they meet the ledge.
    dash.Append(FacingQuad(width - 0.02f, 0.006f, Rgba(trim.black * 0.4f)), onTop(middle, rise[1].x + 0.004f));
    dash.Append(FacingQuad(width - 0.02f, 0.004f, Rgba(trim.panel * 2.2f)), onTop(middle, rise[1].x - 0.001f));
    // The knee panel's plane, under the gap, and a seam across it where its upper part meets the lower.
    const glm::vec2 panelTop(kRollZ + 0.012f, gapY), panelFoot(kKneeZ, foot);
    const glm::vec2 down = glm::normalize(panelFoot - panelTop);
    const glm::vec3 facing = glm::normalize(glm::vec3(0.0f, -down.x, down.y));  // towards the driver, a little down
    auto onPanel = [&](float xAt, float along) {
        const glm::vec2 p = panelTop + down * along;
        return Frame({xAt, p.y, front + p.x}, facing) * Translate({0.0f, 0.0f, 0.001f});
    };
    const glm::vec4 seam = Rgba(trim.black * 0.35f);
    dash.Append(FacingQuad(width - 0.01f, 0.006f, seam), onPanel(middle, 0.1f));
    if (kind == Wing::Ticket) {
        // The door's heater blows from low on the panel, over the step.
        Mesh slots = FacingQuad(0.3f, 0.075f);
        Uv(slots, "VentSlot", true);
        details["Decals"].Append(slots, onPanel(x.x + width * 0.6f, 0.26f));
        return;
    }
    if (kind == Wing::Door) {
        // The driver's locker under the roll: a lid a step paler than the panel in a dark gap, its pull under a
        // bright lip, and a lock beside it.
        const glm::mat4 lid = onPanel(middle, 0.22f);
        // Flat parts, drawn in a few triangles each: the seat's view sees only their faces.
        dash.Append(FacingQuad(width * 0.72f + 0.014f, 0.17f, seam), lid);
        dash.Append(FacingQuad(width * 0.72f, 0.156f, Rgba(trim.lower * 1.25f)), lid * Translate({0, 0, 0.001f}));
        dash.Append(FacingQuad(0.09f, 0.016f, Rgba(trim.black * 0.3f)), lid * Translate({0, 0.05f, 0.002f}));
        dash.Append(Box({0.1f, 0.006f, 0.012f}).Colour(Rgba(trim.panel * 2.4f)), lid * Translate({0, 0.06f, 0.006f}));
        dash.Append(FacingQuad(0.014f, 0.014f, Rgba(trim.silver * 0.8f)), lid * Translate({width * 0.28f, 0.05f, 0.002f}));
    }
    const std::vector<glm::vec3> back = {{x.x + 0.01f, shelf + 0.002f, front - 0.46f}, {x.y - 0.01f, shelf + 0.002f, front - 0.46f}};
    dash.Append(Tube(back, 0.01f, 6).Colour(Rgba(trim.anthracite * 2.6f)));
    if (kind == Wing::Door) {
        // The service lid beside the switch panel, out to the shelf's end: its seam, a finger's recess at its
        // edge, and its four screws.
        const glm::vec2 lidX(x.x + 0.025f, x.x + width * 0.42f), lidZ(-0.66f, -0.5f);
        const glm::vec4 screw = Rgba(trim.silver * 0.8f);
        for (float z : {lidZ.x, lidZ.y})
            dash.Append(FacingQuad(lidX.y - lidX.x + 0.008f, 0.008f, seam), onTop((lidX.x + lidX.y) / 2, z));
        for (float at : {lidX.x, lidX.y})
            dash.Append(FacingQuad(0.008f, lidZ.y - lidZ.x, seam), onTop(at, (lidZ.x + lidZ.y) / 2));
        dash.Append(FacingQuad(0.05f, 0.014f, seam), onTop((lidX.x + lidX.y) / 2, lidZ.x + 0.012f));
        for (float at : {lidX.x + 0.016f, lidX.y - 0.016f})
            for (float z : {lidZ.x + 0.016f, lidZ.y - 0.016f})
                dash.Append(FacingQuad(0.009f, 0.009f, screw), onTop(at, z) * Translate({0, 0, 0.0005f}));
    } else {
        // The side window's demister: a slot with its louvres at the top's outer end, in a dark seam.
        const glm::mat4 vent = Frame({x.y - 0.06f, shelf + 0.004f, front - 0.57f}, {0, 1, 0}, {0, 0, 1});
        dash.Append(FacingQuad(0.064f, 0.21f, Rgba(trim.black * 0.5f)), vent);
        Mesh slots = FacingQuad(0.2f, 0.052f);
        Uv(slots, "VentSlot", true);
        details["Decals"].Append(
            slots, vent * Translate({0, 0, 0.001f}) * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 0, 1)));
    }
}

void BusMaker::TicketTray(Mesh& dash, glm::vec2 x, float shelfTop, const glm::vec3& panel) {
    auto onShelf = [&](float xAt, float z, float lift) {
        return Translate({xAt, shelfTop + lift, front + z}) * glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1, 0, 0));
    };
    const float width = std::min(0.5f, x.y - x.x - 0.2f), middle = x.y - 0.06f - width / 2;
    const glm::mat4 mat = onShelf(middle, -0.47f, 0.003f);
    dash.Append(FacingQuad(width + 0.03f, 0.3f, Rgba(panel * 1.5f)), mat);
    dash.Append(FacingQuad(width, 0.27f, {0.03f, 0.031f, 0.034f, 1}), mat * Translate({0, 0, 0.001f}));
    for (int k = 0; k < 7; ++k)
        dash.Append(FacingQuad(width - 0.03f, 0.008f, {0.1f, 0.102f, 0.11f, 1}),
                    mat * Translate({0, -0.11f + 0.22f * static_cast<float>(k) / 6.0f, 0.0015f}));
    for (float along : {0.25f, 0.6f}) {
        Mesh slots = FacingQuad(0.22f, 0.055f);
        Uv(slots, "VentSlot", true);
        details["Decals"].Append(slots, onShelf(x.x + (x.y - x.x) * along, -0.28f, 0.002f));
    }
}

Mesh BusMaker::Across(Mesh prism, const glm::vec3& origin) {
    glm::mat4 across(1.0f);
    across[0] = glm::vec4(0, 0, 1, 0);
    across[1] = glm::vec4(0, 1, 0, 0);
    across[2] = glm::vec4(1, 0, 0, 0);
    across[3] = glm::vec4(origin, 1);
    prism.Transform(across);
    return prism;
}

BusMaker::CabTrim BusMaker::CockpitTrim() const {
    // Matt dark mouldings where the windscreen would mirror them, dark grained shelves, and the lower panels a step
    // apart, as a bus's cab is trimmed: each a step lighter than the part in front, so that the console reads in
    // layers against the black of the instruments. The sun through the windscreen falls on the shelves: pale ones,
    // or even mid-grey ones, stood in it as bare grey blocks round the wheel. Each maker's tone tints all of them,
    // so that its cab is known from the seat: a charcoal one's knee panels take a deep shade of its seats' colour,
    // a slate one's padded rolls are moulded in pale grey. The edges catch the light and the slabs do not.
    using Tone = CabDescription::Tone;
    struct Shades {
        glm::vec3 black, anthracite, panel, lower;
    };
    const Shades shades = [&]() -> Shades {
        switch (d.cab.tone) {
            case Tone::Slate:
                return {{0.035f, 0.036f, 0.04f}, {0.085f, 0.087f, 0.094f}, {0.062f, 0.066f, 0.074f}, {0.055f, 0.06f, 0.07f}};
            case Tone::Mocha:
                return {{0.042f, 0.033f, 0.027f}, {0.1f, 0.076f, 0.056f}, {0.078f, 0.055f, 0.038f}, {0.062f, 0.044f, 0.031f}};
            case Tone::Navy:
                return {{0.028f, 0.033f, 0.047f}, {0.062f, 0.078f, 0.11f}, {0.036f, 0.047f, 0.078f}, {0.03f, 0.04f, 0.068f}};
            case Tone::Moss:
                return {{0.033f, 0.038f, 0.03f}, {0.074f, 0.088f, 0.066f}, {0.048f, 0.06f, 0.042f}, {0.043f, 0.054f, 0.038f}};
            default:
                return {{0.035f, 0.036f, 0.04f}, {0.085f, 0.087f, 0.094f}, {0.046f, 0.044f, 0.042f}, d.seat * 0.3f + glm::vec3(0.035f)};
        }
    }();
    const glm::vec3 silver = d.cab.edges == CabDescription::Edges::Ring   ? glm::vec3(DialRing()) * 0.9f
                             : d.cab.edges == CabDescription::Edges::Matt ? shades.anthracite * 1.6f
                                                                          : glm::vec3(0.62f, 0.64f, 0.67f);
    const glm::vec3 roll = d.cab.tone == Tone::Slate ? glm::vec3(0.2f, 0.207f, 0.22f) : glm::mix(shades.black, shades.panel, 0.35f);
    return {shades.black, shades.anthracite, shades.panel, shades.lower, silver, roll};
}

BusMaker::CockpitLayout BusMaker::LayOutCockpit() const {
    CockpitLayout at;
    at.driverX = DriverEye().x;
    at.seatZ = front - 1.45f;
    at.wall = half - 0.07f;
    at.shelf = d.windscreenBottom + 0.018f;
    at.shelfTop = std::min(0.98f, d.windscreenBottom - 0.03f);  // under a low windscreen's foot too
    return at;
}

void BusMaker::DashLedge(const CockpitLayout& at, const CabTrim& trim) {
    const float wsb = d.windscreenBottom;
    // A shallow ledge under the whole windscreen, so that the driver sees the road close in front of the bus.
    body["Dashboard"].Append(CockpitProfile({{-0.5f, 0.8f}, {-0.12f, 0.5f}, {-0.08f, wsb}, {-0.3f, wsb + 0.008f}, {-0.5f, wsb - 0.05f}},
                                            -at.wall, at.wall, trim.black, trim.lower, trim.anthracite));
    // The demister's slots along its front edge, printed on it and unlit: they do not glow with the dials.
    for (float x : {-0.55f, 0.55f}) {
        Mesh slots = FacingQuad(0.9f, 0.05f);
        Uv(slots, "Louvre", true);
        details["Decals"].Append(slots, Frame({x, kDashTop + wsb + 0.003f, front - 0.16f}, {0, 1, 0}, {0, 0, 1}));
    }
}

void BusMaker::DriversConsole(const CockpitLayout& at, const CabTrim& trim) {
    Mesh& dash = body["Dashboard"];
    const float wsb = d.windscreenBottom, driverX = at.driverX, podHalf = at.podHalf;
    // The driver's console wraps round the wheel: a binnacle over the instruments in the middle, a shelf for
    // the gear and door buttons and the route screen on the door side, a switch strip along the window; and a
    // lower shelf over to the door, where the tickets and the change are handed over.
    dash.Append(CockpitProfile({{-0.98f, 0.6f}, {-0.5f, 0.6f}, {-0.5f, wsb + 0.02f}, {-0.83f, 0.99f}, {-0.98f, 0.96f}}, driverX - podHalf,
                               driverX + podHalf, trim.anthracite, trim.lower, trim.anthracite));
    // The binnacle, as wide as the instruments, so that the screens on the shelves show past it, and compact, so
    // that from the seat it stays in the middle of the picture, clear of the touch controls along its edges.
    // Its hood in a soft black a step darker than the shelves round it, so that in the sun through the glass the
    // cluster reads as a part of its own and not as one more grey block.
    const float binnacle = BinnacleHalf();
    dash.Append(CockpitProfile({{-0.86f, 0.97f}, {-0.5f, wsb + 0.02f}, {-0.6f, 1.27f}, {-0.68f, 1.27f}}, driverX - binnacle,
                               driverX + binnacle, trim.black * 1.1f, trim.anthracite, trim.anthracite));
    ConsoleWing(dash, {driverX - podHalf - 0.42f, driverX - podHalf}, at.shelf, trim, Wing::Door);
    ConsoleWing(dash, {driverX + podHalf, at.wall}, at.shelf, trim, Wing::Window);
    ConsoleWing(dash, {-at.wall, -0.25f}, at.shelfTop, trim, Wing::Ticket);
    TicketTray(dash, {-at.wall, -0.25f}, at.shelfTop, trim.panel);
    // A bright edge where the binnacle meets the knee panel.
    dash.Append(Box({2.0f * podHalf, 0.007f, 0.01f}).Colour(Rgba(trim.silver)), Translate({driverX, 0.99f, front - 0.835f}));
}

glm::mat4 BusMaker::InstrumentPod(const CockpitLayout& at) const {
    // In the binnacle's sloping face, towards the driver's eye.
    const glm::vec3 podAt(at.driverX, 1.15f, front - 0.752f);
    const glm::vec3 podNormal = glm::normalize(glm::vec3(0, 0.514f, -0.857f));  // the binnacle face's own slope
    return Frame(podAt, podNormal);
}

void BusMaker::Dials(const glm::mat4& pod, const CabTrim& trim) {
    Mesh& dash = body["Dashboard"];
    dash.Append(Box({0.55f, 0.22f, 0.012f}).Colour({0.02f, 0.021f, 0.024f, 1}), pod * Translate({0, 0.004f, -0.002f}));
    struct Dial {
        const char* name;
        float x, y, radius;
        float sweep, max;  ///< degrees from the dial's zero to its top value, and that value
        float zero;        ///< degrees from the dial's start to its zero
    };
    // An electric bus's second big dial reads the motor's power from its green charging band, a third of the
    // sweep in; its small one the battery's charge.
    const float powerZero = 240.0f * kRegenerationKw / (kRegenerationKw + kPowerKw);
    const Dial dials[] = {{"Speed", 0.15f, 0.0f, 0.088f, 240.0f, 120.0f, 0.0f},
                          Electric() ? Dial{"Power", -0.15f, 0.0f, 0.088f, 240.0f - powerZero, kPowerKw, powerZero}
                                     : Dial{"Rpm", -0.15f, 0.0f, 0.088f, 240.0f, 3000.0f, 0.0f},
                          {Electric() ? "Charge" : "Fuel", -0.042f, -0.064f, 0.032f, 120.0f, 1.0f, 0.0f},
                          {"Heat", 0.042f, -0.064f, 0.032f, 120.0f, 1.0f, 0.0f}};
    for (const auto& dial : dials) {
        Mesh face;
        const int n = 20;
        Vertex centre;
        centre.uv = atlas.Map(std::string("Gauge") + dial.name, {0.5f, 0.5f});
        centre.normal = {0, 0, 1};
        face.AddVertex(centre);
        for (int k = 0; k < n; ++k) {
            float a = glm::two_pi<float>() * static_cast<float>(k) / n;
            Vertex v;
            v.position = {std::cos(a) * dial.radius, std::sin(a) * dial.radius, 0};
            v.normal = {0, 0, 1};
            // The pod's +x is the driver's right; image rows run downwards.
            v.uv = atlas.Map(std::string("Gauge") + dial.name, {0.5f + std::cos(a) * 0.5f, 0.5f - std::sin(a) * 0.5f});
            face.AddVertex(v);
        }
        for (int k = 0; k < n; ++k)
            face.AddTriangle(0, 1 + k, 1 + (k + 1) % n);
        body["Instruments"].Append(face, pod * Translate({dial.x, dial.y, 0.006f}));
        glm::mat4 at = pod * Translate({dial.x, dial.y, 0.012f});
        Node& needle = bus.root.Child(std::string("Needle") + dial.name, glm::vec3(at[3]));
        needle.rotation = RotationOf(pod);
        // At rest the needle points at the dial's zero (bottom left on the big dials, top left on the small
        // ones) and turns clockwise as the driver sees it.
        const bool big = dial.radius > 0.05f;
        float rest = glm::radians((big ? 120.0f : 60.0f) - dial.zero);
        Mesh blade = Box({0.005f, dial.radius * 0.85f, 0.003f});
        blade.Transform(glm::rotate(glm::mat4(1.0f), rest, glm::vec3(0, 0, 1)) * Translate({0, dial.radius * 0.4f, 0}));
        needle.meshes["Dashboard"].Append(blade.Colour({1.0f, 0.35f, 0.05f, 1}));
        needle.extras = {{"axis", {0.0f, 0.0f, -1.0f}}, {"maxRotation", dial.sweep}, {"maxValue", dial.max}};
    }
    // Each dial sits in a raised bezel in its ring's colour, bevelled so that its rim catches the light.
    const glm::mat4 facing = glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0));
    for (const auto& dial : dials) {
        const float r = dial.radius, w = dial.radius > 0.05f ? 0.011f : 0.006f;
        const std::vector<glm::vec2> ring = {{r + w, 0.0f}, {r + w * 0.45f, 0.009f}, {r, 0.005f}};
        Mesh bezel = Revolve(ring, r > 0.05f ? 28 : 16).Colour(Rgba(glm::mix(trim.anthracite, glm::vec3(DialRing()), 0.55f)));
        dash.Append(bezel, pod * Translate({dial.x, dial.y, 0.004f}) * facing);
    }
}

void BusMaker::InstrumentHood(const glm::mat4& pod, const CabTrim& trim) {
    Mesh& dash = body["Dashboard"];
    // The cluster under a cowl whose shade, baked in, falls over the dials' tops: arched over them, a deeper straight
    // brow, or a wide squared one out to the binnacle's edges, as the maker shapes it.
    using Binnacle = CabDescription::Binnacle;
    const Binnacle shape = d.cab.binnacle;
    std::vector<glm::vec2> cowl;
    const int steps = shape == Binnacle::Hooded ? 6 : 2;
    const float span = BinnacleHalf() + 0.01f, foot = 0.105f, crown = shape == Binnacle::Hooded ? 0.04f : 0.0f;
    const float thick = shape == Binnacle::Flat ? 0.022f : 0.03f, depth = shape == Binnacle::Hooded ? 0.05f : 0.075f;
    for (int k = 0; k <= steps; ++k) {  // the upper edge, right to left
        const float x = span - 2.0f * span * static_cast<float>(k) / steps;
        cowl.push_back({x, foot + thick + crown * (1.0f - (x / span) * (x / span))});
    }
    for (int k = 0; k <= steps; ++k) {  // the lower edge, left to right
        const float x = -span + 2.0f * span * static_cast<float>(k) / steps;
        cowl.push_back({x, foot + crown * (1.0f - (x / span) * (x / span))});
    }
    Mesh hood = Extrude(cowl, depth, 0.006f);  // shallow: from the seat it hides no dial
    for (auto& v : hood.vertices)              // its top a shade lighter than its underside, as the binnacle's is
        v.colour = Rgba(v.normal.y > 0.3f ? trim.anthracite * 1.3f : trim.black);
    dash.Append(hood, pod * Translate({0.0f, 0.0f, -0.01f}));
    // The binnacle's cheeks run down from the cowl either side of the dials, so that the cluster sits in a
    // pod of its own, and a satin rim frames the instruments' glass.
    for (float side : {1.0f, -1.0f})
        dash.Append(RoundedBox({0.03f, 0.25f, 0.05f}, shape == Binnacle::Hooded ? 0.01f : 0.003f, 1).Colour(Rgba(trim.anthracite * 1.15f)),
                    pod * Translate({side * (BinnacleHalf() - 0.008f), 0.005f, 0.012f}));
    const glm::vec4 rim = Rgba(glm::mix(trim.anthracite, trim.silver, 0.3f));
    for (float side : {1.0f, -1.0f}) {
        dash.Append(Box({0.56f, 0.006f, 0.006f}).Colour(rim), pod * Translate({0.0f, 0.004f + side * 0.112f, 0.003f}));
        dash.Append(Box({0.006f, 0.23f, 0.006f}).Colour(rim), pod * Translate({side * 0.277f, 0.004f, 0.003f}));
    }
    // Between the dials, the driver's display, and the tell-tales in a row over it.
    Mesh screen = FacingQuad(0.12f, 0.085f);
    Uv(screen, "ClusterScreen", true);
    body["Instruments"].Append(screen, pod * Translate({0, 0.025f, 0.006f}));
    Mesh telltales = FacingQuad(0.18f, 0.024f);
    Uv(telltales, "Telltales", true);
    body["Instruments"].Append(telltales, pod * Translate({0, 0.094f, 0.006f}));
}

void BusMaker::DashVents(const CockpitLayout& at, const CabTrim& trim) {
    // Round air vents at the binnacle's corners: nozzles with their louvres in a bezel, printed with their shade on
    // two triangles each, where a turned ring of 64 stood round a picture of a roof fan. Unlit after dark, as the
    // trim round them is.
    for (float side : {1.0f, -1.0f}) {
        const glm::mat4 vent = Frame({at.driverX + side * (at.podHalf - 0.07f), 0.9f, front - 0.9f - 0.081f}, {0, 0.25f, -1.0f});
        Mesh face = FacingQuad(0.1f, 0.1f);
        Uv(face, "VentRound", true);
        details["Decals"].Append(face, vent * Translate({0, 0, 0.002f}));
        // A dark recess round the nozzle, so that its bezel stands out of the knee panel.
        body["Dashboard"].Append(FacingQuad(0.11f, 0.11f, Rgba(trim.black * 0.6f)), vent);
    }
}

void BusMaker::RouteComputer(const CockpitLayout& at, const CabTrim& trim) {
    Mesh& dash = body["Dashboard"];
    const float wsb = d.windscreenBottom;
    // The route computer stands on the ledge under the windscreen, and the console on the door side's shelf
    // beside the binnacle: from the seat both show between the binnacle and the touch controls along the
    // screen's right edge, on a wide screen and a 4:3 one alike. The screen's inner edge keeps a little outside
    // the binnacle's door-side face as the driver's eye sees it: under a low windscreen it stands lower than the
    // binnacle's top, and 0.57 m off the wheel the binnacle hid a quarter of it.
    const glm::vec3 routeAt = [&] {
        const float z = front - 0.3f, binnacleHalf = BinnacleHalf(), binnacleFace = front - 0.68f, screenHalf = 0.165f;
        const float eyeZ = DriverEye().z;
        const float clear = binnacleHalf * (z - eyeZ) / (binnacleFace - eyeZ) + 0.03f;
        return glm::vec3(at.driverX - clear - screenHalf, wsb + 0.1f, z);
    }();
    const glm::mat4 routeScreen = Frame(routeAt, glm::normalize(glm::vec3(0, 0.35f, -1.0f)));
    const glm::vec2 size(0.3f, 0.1125f);
    dash.Append(Box({size.x + 0.03f, size.y + 0.03f, 0.04f}).Colour(Rgba(trim.black)), routeScreen * Translate({0, 0, -0.021f}));
    // Its foot on the ledge.
    dash.Append(Box({0.08f, 0.08f, 0.05f}).Colour(Rgba(trim.anthracite)), Translate({routeAt.x, wsb + 0.02f, front - 0.28f}));
    // A node of its own, so that the screen's controls can be kept off it from the seat: drawn from there
    // alone, as the dashboard is.
    Mesh screen = FacingQuad(size.x, size.y);
    Uv(screen, "PanelScreen", true);
    Node& computer = bus.root.Child("RouteComputer", routeAt);
    computer.meshes["Instruments"].Append(screen, Translate(-routeAt) * routeScreen * Translate({0, 0, 0.001f}));
    computer.lods.push_back({kDistanceOutside, MeshSet{}});
    computer.extras["castShadows"] = false;
}

glm::mat4 BusMaker::ConsolePanel(const CockpitLayout& at, const CabTrim& trim) {
    Mesh& dash = body["Dashboard"];
    const glm::mat4 console =
        Frame({at.driverX - at.podHalf - 0.09f, at.shelf + 0.05f, front - 0.62f}, glm::normalize(glm::vec3(0, 0.8f, -0.6f)));
    dash.Append(Box({kConsoleSize.x + 0.02f, kConsoleSize.y + 0.02f, 0.1f}).Colour(Rgba(trim.anthracite)),
                console * Translate({0, 0, -0.051f}));
    Mesh face = FacingQuad(kConsoleSize.x, kConsoleSize.y);
    Uv(face, "PanelConsole", true);
    body["Instruments"].Append(face, console * Translate({0, 0, 0.001f}));
    // The panel is a part set into the shelf: a raised satin bezel round it, screwed down at its corners, and
    // its row of switches standing out of the face.
    const glm::vec4 bezel(0.14f, 0.145f, 0.155f, 1.0f), screw(0.45f, 0.46f, 0.48f, 1.0f);
    const glm::vec2 halfSize = kConsoleSize * 0.5f + 0.006f;
    for (float side : {1.0f, -1.0f}) {
        dash.Append(Box({2.0f * halfSize.x + 0.012f, 0.012f, 0.008f}).Colour(bezel), console * Translate({0, side * halfSize.y, 0.002f}));
        dash.Append(Box({0.012f, 2.0f * halfSize.y, 0.008f}).Colour(bezel), console * Translate({side * halfSize.x, 0, 0.002f}));
        for (float other : {1.0f, -1.0f})
            dash.Append(FacingQuad(0.006f, 0.006f, screw), console * Translate({side * halfSize.x, other * halfSize.y, 0.0065f}));
    }
    // The switches along its top, as the maker lays them out: rockers tipped one way or the other, flat keys
    // standing a little proud, or toggles' levers leaning up or down out of their bosses.
    const SwitchRow row = SwitchLayout();
    const glm::vec2 unit = kConsoleSize / glm::vec2(128.0f, 96.0f);
    for (int k = 0; k < row.count; ++k) {
        const glm::vec2 at(
            (static_cast<float>(kRockerLeft + k * row.pitch) + static_cast<float>(row.width) / 2.0f) * unit.x - kConsoleSize.x / 2,
            kConsoleSize.y / 2 - (static_cast<float>(kRockerTop) + static_cast<float>(kRockerHeight) / 2.0f) * unit.y);
        const float tip = glm::radians(k % 2 == 0 ? 10.0f : -10.0f);
        const glm::mat4 tipped = glm::rotate(glm::mat4(1.0f), tip, glm::vec3(1, 0, 0));
        const glm::vec4 dark(0.09f, 0.093f, 0.1f, 1);
        switch (d.cab.switches) {
            case CabDescription::Switches::Keys:
                dash.Append(Box({static_cast<float>(row.width) * unit.x - 0.003f, 0.017f, 0.005f}).Colour(dark),
                            console * Translate({at.x, at.y - 0.002f, 0.0025f}));
                break;
            case CabDescription::Switches::Toggles:
                dash.Append(
                    Box({0.0045f, 0.005f, 0.016f}).Colour(Rgba(trim.silver * 0.7f)),
                    console * Translate({at.x, at.y + 0.004f, 0.008f}) * glm::rotate(glm::mat4(1.0f), tip * 2.5f, glm::vec3(1, 0, 0)));
                break;
            default:
                dash.Append(Box({0.021f, 0.02f, 0.008f}).Colour(dark), console * Translate({at, 0.004f}) * tipped);
                break;
        }
    }
    return console;
}

void BusMaker::IndicatorTelltales(const glm::mat4& pod) {
    // Over the dials, each on its own side: the pod's +x is the driver's right. A deep green, so that the unlit
    // lens reads dark beside the lit one.
    for (float side : {1.0f, -1.0f}) {
        Mesh arrow = FacingQuad(0.03f, 0.022f, {0.03f, 0.24f, 0.03f, 1});
        arrow.Lamp(side > 0 ? LampKind::IndicatorRight : LampKind::IndicatorLeft);
        body["Dashboard"].Append(arrow, pod * Translate({side * 0.15f, 0.094f, 0.006f}));
    }
}

void BusMaker::CabSidePanel(const CockpitLayout& at, const CabTrim& trim) {
    // Under the driver's window, trimmed as the console is rather than lit as the saloon, with a speaker's grille
    // by the driver's knee and, in an electric cab, the blue edge along its top: bare, it stood as a plain wedge
    // beside the wheel.
    if (pillars.empty())
        return;
    Mesh& dash = body["Dashboard"];
    const float from = pillars.back() - PillarHalf(pillars.back()), to = at.seatZ - 0.3f;
    const float panelTop = Foot(from) + BandInset(), length = front - 0.3f - to, inner = half - 0.086f;
    dash.Append(Box({0.02f, panelTop - d.floorHeight, length}).Colour(Rgba(trim.lower * 0.8f)),
                Translate({half - 0.075f, (panelTop + d.floorHeight) / 2, (front - 0.3f + to) / 2}));
    Mesh grille = FacingQuad(0.24f, 0.12f);
    Uv(grille, "Speaker", true);
    details["Decals"].Append(grille, Frame({inner - 0.001f, d.floorHeight + 0.5f, at.seatZ + 0.55f}, {-1, 0, 0}));
    if (d.cab.edges == CabDescription::Edges::Ring)
        dash.Append(FacingQuad(length, 0.014f, Rgba(trim.silver)),
                    Frame({inner - 0.001f, panelTop - 0.01f, (front - 0.3f + to) / 2}, {-1, 0, 0}));
}

BusMaker::ColumnAxis BusMaker::SteeringColumn(const CockpitLayout& at, const CabTrim& trim) {
    // Nearly flat as a bus's wheel is, tilted towards the driver; it turns round its local y. The tilt is the
    // column's, so that the wheel turns about its own axis from its rest: the cockpit sets the wheel's rotation
    // from the steering alone.
    const glm::vec3 wheelAt(at.driverX, 1.14f, at.seatZ + 0.5f);
    Node& column = bus.root.Child("SteeringColumn", wheelAt);
    column.rotation = glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0));
    Node& wheel = column.Child("SteeringWheel", glm::vec3(0.0f));
    SteeringWheel(wheel);
    // The column down into the console, under the wheel's boss.
    const glm::vec3 axis = column.rotation * glm::vec3(0, 1, 0);
    const std::vector<glm::vec3> tube = {wheelAt - axis * 0.06f, wheelAt - axis * 0.45f};
    body["Dashboard"].Append(Tube(tube, 0.045f, 8, true).Colour(Rgba(trim.anthracite)));
    return {wheelAt, axis};
}

void BusMaker::Controls(const CockpitLayout& at, const glm::mat4& console, const ColumnAxis& steering) {
    Mesh& dash = body["Dashboard"];
    // Stalks and switches: each a node so that the cockpit can move it.
    struct Control {
        const char* name;
        glm::vec3 at;
        glm::vec3 size;
        glm::vec3 colour;
        const char* motion;
    };
    const glm::vec3 wheelAt = steering.top, column = steering.up;
    const glm::vec3 grey(0.12f), green(0.1f, 0.6f, 0.15f), red(0.7f, 0.08f, 0.05f), yellow(0.9f, 0.7f, 0.05f), white(0.85f);
    auto onConsole = [&](int column, int row) { return glm::vec3(console * glm::vec4(ConsoleButton(column, row), 0.012f, 1.0f)); };
    // Alike controls share one mesh, so the renderer draws each kind in one call; their colours sit on the
    // dashboard under them.
    const glm::vec3 button(0.026f, 0.014f, 0.026f), knob(0.035f, 0.035f, 0.035f), stalk(0.14f, 0.018f, 0.018f);
    std::vector<Control> controls = {
        // The stalks leave the column under the wheel's boss, so from the seat they stay under the rim and
        // clear of the dials.
        {"SwitchIndicator", wheelAt - column * 0.1f + glm::vec3(0.1f, 0.0f, 0.0f), stalk, grey, "rotateZ"},
        {"SwitchWiper", wheelAt - column * 0.1f + glm::vec3(-0.1f, 0.0f, 0.0f), stalk, grey, "rotateZ"},
        {"SwitchIgnition", {at.driverX - 0.3f, 1.0f, front - 0.9f}, knob, white, "rotateZ"},
        {"SwitchLight", {at.driverX + 0.3f, 1.0f, front - 0.9f}, knob, grey, "rotateZ"},
        {"ButtonGearD", onConsole(0, 0), button, green, "pressY"},
        {"ButtonGearN", onConsole(1, 0), button, white, "pressY"},
        {"ButtonGearR", onConsole(2, 0), button, red, "pressY"},
        {"ButtonKneel", onConsole(3, 0), button, grey, "pressY"},
        {"ButtonRamp", onConsole(4, 0), button, grey, "pressY"},
        // Dark as the switches round it: from the seat its tip shows at the foot of the picture, where a yellow
        // one read as a scrap of the screen's controls.
        {"ButtonHandbrake", {half - 0.145f, d.windscreenBottom + 0.058f, front - 0.99f}, {0.03f, 0.08f, 0.03f}, grey, "rotateX"},
    };
    for (size_t i = 0; i < d.doors.size(); ++i)
        controls.push_back({nullptr, onConsole(static_cast<int>(i), 1), button, yellow, "pressY"});
    size_t doorButton = 0;
    for (const auto& control : controls) {
        std::string name = control.name ? control.name : fmt::format("ButtonDoor{}", doorButton++);
        Node& node = bus.root.Child(name, control.at);
        bool shared = control.size == button || control.size == knob || control.size == stalk;
        // The stalks are round and dark as the column they leave: square and grey, the two read from the seat as
        // one pale plank behind the wheel's hub.
        const bool isStalk = control.size == stalk;
        Mesh shape = Box(control.size);
        if (isStalk) {
            // A round rod along x, centred on its node as the others' boxes are.
            shape = Cylinder(control.size.y / 2, control.size.x, 6);
            shape.Transform(glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 0, 1)) *
                            Translate({0.0f, -control.size.x / 2, 0.0f}));
        }
        node.meshes["Dashboard"].Append(shape.Colour(isStalk  ? glm::vec4(0.06f, 0.062f, 0.068f, 1)
                                                     : shared ? glm::vec4(0.16f, 0.16f, 0.17f, 1)
                                                              : Rgba(control.colour)));
        node.extras = {{"motion", control.motion}};
        if (control.size == button) {
            Mesh ring = FacingQuad(0.032f, 0.032f, Rgba(control.colour));
            dash.Append(ring, Translate(control.at - glm::vec3(console[2]) * 0.01f) * glm::mat4(glm::mat3(console)));
        }
    }
    // Door lamps under their buttons.
    for (size_t i = 0; i < d.doors.size(); ++i) {
        Mesh lamp = FacingQuad(0.014f, 0.008f, {0.4f, 0.25f, 0.02f, 1});
        for (auto& v : lamp.vertices)
            v.lamp = 10.0f + static_cast<float>(i);
        dash.Append(lamp, console * Translate({DoorLamp(static_cast<int>(i)), 0.002f}));
    }
}

void BusMaker::DriversSeat(const CockpitLayout& at) {
    // The seat on its pedestal, and the cab's partition with the ticket machine.
    Mesh seat = SeatMesh(0.5f, 1.3f).Colour(Rgba(d.seat * 0.55f + glm::vec3(0.02f)));
    for (auto& v : seat.vertices)
        if (v.normal.y < -0.5f)
            v.colour = {0.05f, 0.05f, 0.055f, 1};
    body["Interior"].Append(seat, Translate({at.driverX - 0.25f, d.floorHeight + 0.12f, at.seatZ}));
    body["Interior"].Append(Box({0.3f, 0.3f, 0.3f}).Colour({0.05f, 0.05f, 0.05f, 1}),
                            Translate({at.driverX, d.floorHeight + 0.3f, at.seatZ}));
    const float partitionZ = at.seatZ - 0.45f;
    body["Interior"].Append(Box({half - 0.06f - 0.12f, 0.95f, 0.03f}).Colour(Rgba(d.interior * 0.7f)),
                            Translate({(half - 0.06f + 0.12f) / 2, d.floorHeight + 0.475f, partitionZ}));
    body["Glass"].Append(Box({half - 0.06f - 0.12f, 0.6f, 0.01f}),
                         Translate({(half - 0.06f + 0.12f) / 2, d.floorHeight + 1.25f, partitionZ}));
    body["Interior"].Append(RoundedBox({0.24f, 0.32f, 0.2f}, 0.03f, 1).Colour({0.15f, 0.16f, 0.18f, 1}),
                            Translate({0.2f, 1.15f, partitionZ + 0.12f}));
    ticketAt = {0.2f, 1.15f, partitionZ + 0.12f};
    // The ticket machine's screen faces the boarding passengers.
    Mesh screen = FacingQuad(0.16f, 0.1f);
    Uv(screen, "TicketScreen", true);
    body["Instruments"].Append(screen, Frame(ticketAt + glm::vec3(-0.121f, 0.06f, 0.0f), {-1, 0, 0}));
    driverSeat = {at.driverX, d.floorHeight + 0.62f, at.seatZ};
}

void BusMaker::Cockpit() {
    const CockpitLayout at = LayOutCockpit();
    const CabTrim trim = CockpitTrim();
    DashLedge(at, trim);
    DriversConsole(at, trim);
    const glm::mat4 pod = InstrumentPod(at);
    Dials(pod, trim);
    InstrumentHood(pod, trim);
    DashVents(at, trim);
    RouteComputer(at, trim);
    const glm::mat4 console = ConsolePanel(at, trim);
    IndicatorTelltales(pod);
    CabSidePanel(at, trim);
    const ColumnAxis column = SteeringColumn(at, trim);
    Controls(at, console, column);
    DriversSeat(at);
    Cab(at.driverX, at.seatZ, trim);
}

}  // namespace Bake::Buses
