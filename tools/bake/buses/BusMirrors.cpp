// How the bus maker mounts the mirrors, their housings, glass and cameras, and the wipers at the windscreen's foot.

#include "buses/BusMaker.h"

namespace Bake::Buses {

Mesh BusMaker::MirrorQuad(float w, float h) {
    Mesh quad = FacingQuad(w, h);
    for (auto& v : quad.vertices)
        v.uv = {1.0f - v.uv.x, 1.0f - v.uv.y};
    return quad;
}

Mesh BusMaker::MirrorHousing() const {
    // Rounded outlines across the head, from the rim round the glass forward to the crown of the shell: a slim dark
    // bevel round the glass, then the shell's shoulder a little wider, swelling forward and drawn in to its crown. A
    // rim 3 cm wide stood round the glass as a pale flat frame, and a shell as wide as that made the head a block
    // beside the pillar from the seat.
    const float w = kMirrorGlass.x, h = kMirrorGlass.y;
    struct Station {
        float z, width, height, radius;
    };
    const Station rim[] = {{-0.05f, w - 0.004f, h - 0.004f, 0.02f}, {-0.038f, w + 0.034f, h + 0.034f, 0.05f}};
    const Station shell[] = {{-0.038f, w + 0.034f, h + 0.034f, 0.05f},
                             {0.0f, w + 0.042f, h + 0.042f, 0.06f},
                             {0.045f, w + 0.012f, h, 0.065f},
                             {0.068f, w - 0.07f, h - 0.11f, 0.05f}};
    auto loft = [](std::span<const Station> stations) {
        std::vector<std::vector<glm::vec3>> rings;
        for (const auto& station : stations) {
            std::vector<glm::vec3> ring;
            for (const auto& p : RoundedRectangle(station.width, station.height, station.radius, 2))
                ring.emplace_back(p.x, p.y, station.z);
            rings.push_back(std::move(ring));
        }
        return rings;
    };
    auto outwards = [](Mesh& mesh, const glm::vec3& from) {
        const auto& v = mesh.vertices[mesh.indices[0]];
        if (glm::dot(v.normal, v.position - from) < 0.0f)
            mesh.Flip();
    };
    const auto rimRings = loft(rim);
    Mesh frame = Loft(rimRings);
    outwards(frame, {0.0f, 0.0f, 0.3f});  // the rim faces back, to the driver
    auto shellRings = loft(shell);
    Mesh housing = Loft(shellRings);
    // The crown closes in a fan, wound as the loft's rings are.
    {
        const auto& last = shellRings.back();
        Vertex tip;
        tip.position = {0.0f, 0.0f, kMirrorCrown};
        const uint32_t centre = housing.AddVertex(tip);
        const auto first = static_cast<uint32_t>(housing.vertices.size() - 1 - last.size());
        for (uint32_t k = 0; k < last.size(); ++k) {
            const uint32_t a = first + k, b = first + (k + 1) % static_cast<uint32_t>(last.size());
            housing.indices.insert(housing.indices.end(), {a, b, centre});
        }
        housing.ComputeNormals();
        outwards(housing, {0.0f, 0.0f, 0.0f});
    }
    // A dark panel closes the rim behind the glass, so that no look past the glass's edge meets the shell's inside.
    frame.Append(FacingQuad(kMirrorGlass.x, kMirrorGlass.y), Frame({0.0f, 0.0f, -0.049f}, {0, 0, -1}));
    housing.Colour(Rgba(d.secondary)).Mask(0.0f);
    frame.Colour({0.075f, 0.077f, 0.085f, 1}).Mask(-1.0f);
    housing.Append(frame);
    return housing;
}

glm::vec3 BusMaker::DriversMirrorHead() const {
    const glm::vec3 eye = DriverEye();
    const float x = half + 0.3f;
    // The heading of the pillar's trim where it meets the driver's window, the widest the pillar hides.
    const glm::vec3 pillarBack = On(0, true, pillars.back() - kPillarTrim / 2, eye.y).position;
    const float pillarHeading = std::atan2(pillarBack.x - eye.x, pillarBack.z - eye.z);
    // The housing's front corner towards the bus a degree inside that line, tucked behind the pillar.
    const float inner = pillarHeading - glm::radians(1.0f);
    const float z = eye.z + (x - kMirrorClearAcross - eye.x) / std::tan(inner) - kMirrorClearForward;
    return {x, eye.y - 0.04f, z};
}

void BusMaker::Mirrors() {
    const glm::vec3 eye = DriverEye();
    for (float side : {1.0f, -1.0f}) {
        std::string name = side > 0 ? "Left" : "Right";
        // The arm leaves the front corner, curves forward and out, and drops to the head.
        auto base = On(0, side > 0, front - d.noseRadius - 0.15f, d.windowTop + 0.12f);
        glm::vec3 b = base.position;
        glm::vec3 head;
        if (side > 0) {
            head = DriversMirrorHead();
        } else {
            // The door side's hangs ahead of the windscreen's corner, at about the driver's eye, far enough forward
            // that the driver sees the glass's middle past the corner pillar's trim.
            head = {side * (half + 0.26f), std::min(d.windowTop - 0.5f, eye.y + 0.02f), front + 0.12f};
            const float trimInner = side * (half - kPillarTrimDepth);
            const float pillarFront = On(0, false, pillars.back() + kPillarTrim / 2, eye.y).position.z + 0.03f;
            const float needed = eye.z + (pillarFront - eye.z) * (head.x - eye.x) / (trimInner - eye.x);
            head.z = std::max(head.z, needed + 0.052f);
        }
        std::vector<glm::vec3> path = {b + glm::vec3(0, 0.02f, 0), b + glm::vec3(side * 0.12f, 0.08f, 0.08f),
                                       b + glm::vec3(side * 0.2f, 0.06f, 0.25f), glm::vec3(head.x - side * 0.02f, head.y + 0.32f, head.z),
                                       glm::vec3(head.x, head.y + 0.18f, head.z)};
        // The housing and its arm never move: they are the body's, and the glass a node of its own.
        Node& node = bus.root.Child("Mirror" + name, head);
        details["Paint"].Append(MirrorHousing(), Translate(head));
        // The arm, as thick as a thumb, leaves a boss on the corner and drops into the housing's top.
        const glm::vec4 arm(0.06f, 0.062f, 0.068f, 1);
        details["Trim"].Append(Tube(path, 0.03f, 6, true).Colour(arm));
        details["Trim"].Append(RoundedBox({0.055f, 0.075f, 0.075f}, 0.02f, 1).Colour(arm),
                               Translate(b + glm::vec3(side * 0.01f, 0.01f, 0)));
        Node& surface = node.Child("Mirror" + name + "Surface", {0, 0, -0.052f});
        // The glass faces back to the driver; u runs mirrored, as a mirror shows the world.
        surface.meshes["Mirror"].Append(MirrorQuad(kMirrorGlass.x, kMirrorGlass.y), Frame(glm::vec3(0), {0, 0, -1}));
        Node& camera = bus.root.Child("MirrorCamera" + name, head + glm::vec3(0, 0, -0.06f));
        // Looking back, turned a little out and down as a driver sets a mirror: the bus's flank runs along the
        // glass's inner edge, the lane beside it and the road behind fill the rest.
        camera.rotation = glm::angleAxis(glm::pi<float>() - side * glm::radians(kMirrorToe), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(kMirrorDip), glm::vec3(1, 0, 0));
        camera.extras = {{"textureSize", {256, 512}}};
    }
    // The passenger mirror, hung under the header console over the windscreen, lets the driver see down the bus.
    // It hangs on a stem low enough that from the seat its top stands some 25 degrees over the middle of the
    // picture: the strip above that is the screen's, where the next stop and the time to it are shown.
    const float consoleBottom = ConsoleBottom();
    glm::vec3 at(0.25f, std::min(consoleBottom - 0.09f, DriverEye().y + 0.06f), front - 0.6f);
    Node& node = bus.root.Child("MirrorPassenger", at);
    details["Trim"].Append(RoundedBox({0.4f, 0.14f, 0.04f}, 0.02f, 1).Colour({0.03f, 0.03f, 0.03f, 1}), Translate(at));
    if (const float stem = consoleBottom - (at.y + 0.07f); stem > 0.005f)
        details["Trim"].Append(Box({0.03f, stem + 0.01f, 0.02f}).Colour({0.03f, 0.03f, 0.03f, 1}),
                               Translate({at.x, at.y + 0.07f + stem / 2, at.z}));
    Node& surface = node.Child("MirrorPassengerSurface", {0, 0, -0.022f});
    surface.meshes["Mirror"].Append(MirrorQuad(0.36f, 0.11f), Frame(glm::vec3(0), {0, 0, -1}));
    // Its camera looks down the aisle over the seats' backs, as wide as the glass, at the saloon and the
    // people in it.
    // It stands over the aisle rather than behind the glass, so that the driver's partition beside it keeps to
    // the picture's edge.
    Node& camera = bus.root.Child("MirrorCameraPassenger", glm::vec3(-0.05f, at.y, at.z - 0.05f));
    camera.rotation =
        glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(kSaloonMirrorDip), glm::vec3(1, 0, 0));
    camera.extras = {{"textureSize", {512, 160}}};
    saloonMirror = camera.translation;
    // The scuttle's rubber along the windscreen's foot: the glass ends on it, seen from the seat just over the
    // dashboard's edge, and the wipers lie on it at rest.
    const float wipersY = d.windscreenBottom + 0.012f;
    {
        const float flat = half - d.planRadius;
        // A flat band on the skin, in a few pieces that follow the nose's bow.
        Mesh& trim = details["Trim"];
        const glm::vec4 rubber(0.02f, 0.02f, 0.022f, 1.0f);
        const int pieces = 6;
        for (int i = 0; i < pieces; ++i) {
            float x0 = -flat + 2.0f * flat * static_cast<float>(i) / pieces, x1 = -flat + 2.0f * flat * static_cast<float>(i + 1) / pieces;
            auto a = On(2, true, x0, wipersY - 0.02f), b = On(2, true, x1, wipersY - 0.02f);
            auto c = On(2, true, x1, wipersY + 0.014f), e = On(2, true, x0, wipersY + 0.014f);
            const float lift = 0.008f;
            trim.AddQuad(a.position + a.normal * lift, b.position + b.normal * lift, c.position + c.normal * lift,
                         e.position + e.normal * lift, rubber);
        }
    }
    // Each wiper pivots on a spindle that rises out of the scuttle at its corner, and rests from there towards
    // the middle, its blade on the glass.
    for (float side : {1.0f, -1.0f}) {
        auto at2 = On(2, true, side * 0.66f, wipersY);
        Node& wiper = bus.root.Child(side > 0 ? "WiperLeft" : "WiperRight", at2.position + at2.normal * 0.02f);
        glm::mat4 frame = Frame(glm::vec3(0), at2.normal);
        wiper.rotation = RotationOf(frame);
        Mesh arm = Box({0.62f, 0.012f, 0.01f});
        arm.Transform(Translate({0, 0, 0.006f}));
        arm.Append(Box({0.58f, 0.018f, 0.014f}), Translate({-side * 0.02f, 0.012f, -0.006f}));
        arm.Transform(Translate({-side * 0.3f, 0, 0}));
        // The spindle's cap, round the wiper's own axis.
        arm.Append(Cylinder(0.022f, 0.024f, 6),
                   glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)) * Translate({0, -0.012f, 0}));
        wiper.meshes["Trim"].Append(arm.Colour({0.02f, 0.02f, 0.02f, 1}));
        wiper.extras = {{"axis", {0.0f, 0.0f, 1.0f}}, {"sweep", side > 0 ? -80.0f : 80.0f}};
    }
}

void BusMaker::MirrorFlanks() {
    const float top = d.height - d.roofRadius * 0.6f;
    const float from = rear + d.noseRadius * (section.tail ? 1.0f : 0.0f), to = front - d.noseRadius * (section.nose ? 1.0f : 0.0f);
    const glm::vec4 glass(0.012f, 0.014f, 0.018f, 1.0f), black(0.008f, 0.008f, 0.009f, 1.0f);
    for (float side : {1.0f, -1.0f}) {
        const float x = side * half;
        Node& node = bus.root.Child(section.prefix + (side > 0 ? "MirrorFlankLeft" : "MirrorFlankRight"));
        Mesh paint, trim;
        // A band from y0 to y1 over the part's length, facing out; lifted off the flank by `out`.
        auto band = [&](Mesh& into, float y0, float y1, float z0, float z1, const glm::vec4& colour, float out = 0.0f) {
            const float bx = x + side * out;
            Mesh quad;
            quad.AddQuad({bx, y0, z0}, {bx, y0, z1}, {bx, y1, z1}, {bx, y1, z0}, colour);
            if (quad.vertices[0].normal.x * side < 0.0f)
                quad.Flip();
            into.Append(quad);
        };
        const float belt0 = d.windowBottom - 0.14f, belt1 = d.windowBottom - 0.06f;
        band(paint, d.skirtHeight, belt0, from, to, glm::vec4(1.0f));
        Mesh secondary;
        band(secondary, belt0, belt1, from, to, glm::vec4(1.0f));
        band(paint, belt1, d.windowBottom, from, to, glm::vec4(1.0f));
        band(trim, d.windowBottom, d.windowTop, from, to, glass);
        if (d.upperWindowTop > 0.0f) {
            band(paint, d.windowTop, d.upperWindowBottom, from, to, glm::vec4(1.0f));
            band(trim, d.upperWindowBottom, d.upperWindowTop, from, to, glass);
            band(secondary, d.upperWindowTop, top, from, to, glm::vec4(1.0f));
        } else {
            band(secondary, d.windowTop, top, from, to, glm::vec4(1.0f));
        }
        paint.Mask(1.0f);
        secondary.Mask(0.0f);
        paint.Append(secondary);
        for (float axle : shape.arches)
            band(trim, 0.05f, 2.0f * d.wheelRadius + 0.1f, axle - d.wheelRadius - 0.1f, axle + d.wheelRadius + 0.1f, black, 0.004f);
        // The doors open on the kerb side, the bus's right.
        if (side < 0)
            for (const auto& door : doors)
                band(trim, d.skirtHeight, d.windowTop, door.from, door.to, glm::vec4(glm::vec3(glass) * 1.5f, 1.0f), 0.004f);
        // One draw: the dark parts ride on the paint unpainted, in their own colour.
        trim.Mask(-1.0f);
        paint.Append(trim);
        // Seen from the mirror the flank runs away at a glancing angle, where its gloss would mirror only the sky:
        // its light is taken as if it faced the mirror half way, so that its colours read as the real flank's do.
        const glm::vec3 facing = glm::normalize(glm::vec3(side * 0.7f, 0.25f, 0.65f));
        for (auto& v : paint.vertices)
            v.normal = facing;
        node.meshes["Paint"] = std::move(paint);
        node.extras["castShadows"] = false;
    }
}

}  // namespace Bake::Buses
