// How the bus maker dresses the outside: bumpers, badges, the livery's place, seams, the grille and the roof's
// fittings.

#include "buses/BusMaker.h"

namespace Bake::Buses {

RoundedBoxSurface::Point BusMaker::On(int axis, bool high, float a, float b) const {
    glm::vec3 p;
    if (axis == 2)
        p = {a, b, high ? front : rear};
    else
        p = {high ? half : -half, b, a};
    return shape.At(p, axis);
}

void BusMaker::Details() {
    // Bumpers: rounded bands that follow the corners.
    for (bool atFront : {true, false}) {
        if ((atFront && !section.nose) || (!atFront && !section.tail))
            continue;
        RoundedBoxSurface bumper;
        float z0 = atFront ? front - 0.5f : rear - kTailBumperOut,
              z1 = atFront ? front + 0.07f + d.face.chin + d.face.bow * 0.5f : rear + 0.5f;
        bumper.min = {-half - 0.012f, d.skirtHeight - 0.02f, z0};
        bumper.max = {half + 0.012f, (atFront ? Bumper() : TailBumper()) - 0.02f, z1};
        bumper.radiusLow = {d.planRadius + 0.01f, 0.05f, atFront ? 0.0f : d.planRadius + 0.06f};
        bumper.radiusHigh = {d.planRadius + 0.01f, 0.05f, atFront ? d.noseRadius : 0.0f};
        Mesh mesh;
        std::vector<float> stops[3];
        for (int axis = 0; axis < 3; ++axis)
            stops[axis] = bumper.Stops(axis, 2, {}, 1.3f);
        for (int axis = 0; axis < 3; ++axis) {
            int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
            for (bool high : {false, true}) {
                if ((axis == 2 && high != atFront) || (axis == 1 && !high))
                    continue;  // the faces against the body and the road are hidden
                // The top is a shade lighter than the face, so that the chase camera, looking down on it,
                // sees the bumper's depth and not a flat dark stripe.
                const glm::vec4 colour = Rgba(d.trim * (axis == 1 ? 3.6f : 2.2f));
                ForEachFaceCell(axis, high, bumper, stops[a], stops[b], [&](const auto& corners, glm::vec3) {
                    AddSurfaceCell(
                        mesh, corners, [&](const glm::vec3& p) { return bumper.Project(p, axis); }, colour);
                });
            }
        }
        if (!atFront && d.tail.bumper == Tail::Bumper::Painted) {
            // The tail's bumper in the second colour, a dark rubber strip along its middle.
            body["Paint"].Append(mesh.Colour(glm::vec4(1.0f)).Mask(0.0f));
            TailBumperStrip(bumper.max.y - 0.12f, 0.05f);
        } else {
            body["Trim"].Append(mesh);
        }
        if (!atFront && d.tail.bumper == Tail::Bumper::Deep)
            TailBumperStrip(Bumper() + 0.02f, 0.035f);  // where the deep band steps out over the front's height
    }
    // Maker's badges on the nose and the tail, a number plate, and the engine grille.
    if (section.nose) {
        Grille();
        NumberPlate(true);
    }
    if (section.tail) {
        // The company's name and logo across the engine lid, over its louvres, for whoever drives behind.
        float lidTop = LidTop(), lidBottom = TailBumper() + 0.05f;
        float height = std::min(0.21f, (lidTop - lidBottom) * 0.5f);
        // Clear of the lamps, and of louvres at the lid's ends.
        height = std::min(height, (LampsInner() - (d.tail.grille == Tail::Grille::Louvres ? 0.42f : 0.05f)) / 2.0f);
        float width = 4.0f * height;
        auto tail = On(2, false, 0.0f, lidTop - 0.025f - height / 2);
        Mesh decal = FacingQuad(width, height);
        for (auto& v : decal.vertices)
            v.uv.y = 1.0f - v.uv.y;  // picture rows run downwards
        livery.Append(decal, Frame(tail.position + tail.normal * 0.008f, tail.normal));
    }
    if (section.tail) {
        NumberPlate(false);
        EngineLid();
        TailEmblem();
        for (const RearOpening& opening : rearOpenings)
            RearWindowRecess(opening);
        if (d.lines.rear == BodyLines::Rear::Tower) {
            TowerLouvres();
        } else if (RearPillar() > 0.0f) {
            // A pillar in the roof's colour stands in the opening between the two panes, back to the glass.
            auto at = On(2, false, 0.0f, (RearPaneBottom() + RearPaneTop()) / 2);
            body["Paint"].Append(Box({2.0f * RearPillar(), RearPaneTop() - RearPaneBottom() + 0.02f, kRearRecess + 0.02f})
                                     .Colour(glm::vec4(1.0f))
                                     .Mask(0.0f),
                                 Frame(at.position - at.normal * (kRearRecess / 2 - 0.005f), at.normal));
            RearWindowSeal(-RearPaneHalf(), -RearPillar());
            RearWindowSeal(RearPillar(), RearPaneHalf());
        } else {
            RearWindowSeal(-RearPaneHalf(), RearPaneHalf());
        }
    }
    // The company's livery on each flank; the maker's name behind the front wheel where the livery leaves room,
    // and panel seams below the windows.
    for (float side : {1.0f, -1.0f}) {
        std::optional<Span> livery = LiveryDecal(side > 0);
        auto underLivery = [&](float z, float margin) { return livery && livery->Contains(z, margin); };
        if (section.nose && !underLivery(shape.arches.front() - shape.archRadius - 0.75f, 0.27f)) {
            float z = shape.arches.front() - shape.archRadius - 0.75f;
            auto at = On(0, side > 0, z, BeltBottom(z) - 0.16f);
            Mesh badge = FacingQuad(0.5f, 0.094f);
            Uv(badge, "Badge", true);
            details["Decals"].Append(badge, Frame(at.position + at.normal * 0.004f, at.normal));
        }
        for (size_t i = 1; i + 1 < pillars.size(); i += 2) {
            float z = pillars[i];
            if (DoorAt(z) || underLivery(z, 0.02f) ||
                std::any_of(shape.arches.begin(), shape.arches.end(), [&](float a) { return std::abs(z - a) < shape.archRadius + 0.05f; }))
                continue;
            auto top = On(0, side > 0, z, BeltBottom(z) - 0.01f);
            float h = BeltBottom(z) - Bumper() - 0.02f;
            details["Trim"].Append(Box({0.004f, h, 0.012f}).Colour(Rgba(d.primary * 0.45f)),
                                   Translate(top.position + glm::vec3(side * 0.001f, -h / 2, 0)));
        }
    }
    RainGutters();
    // Roof units.
    float nose = d.wheelbase / 2 + d.frontOverhang;
    for (const auto& unit : d.roofUnits) {
        float z = nose - unit.centre;
        if (z > front || z < rear)
            continue;  // on the other part
        float y = shape.Position({0.0f, d.height, z}, 1).y;
        RoofUnit(unit, y, z);
    }
    if (section.tail && d.engine != BusDescription::Engine::Electric) {
        // The tailpipe, poking out under the tail on the kerb side's opposite corner.
        Mesh pipe = Cylinder(0.055f, 0.34f, 10).Colour({0.16f, 0.16f, 0.17f, 1});
        details["Trim"].Append(pipe, Translate({half - 0.5f, d.skirtHeight - 0.07f, rear + 0.28f}) *
                                         glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    }
    RoofHatches();
    // The front display above the windscreen.
    if (section.nose)
        FrontDisplay();
    if (section.nose && !doors.empty()) {
        // Side display inside the first pane behind the front door, as wide as the pane allows, so that a stop's
        // name reads there whole or nearly so.
        float z = doors.front().from - 0.12f;
        auto next = std::ranges::find_if(pillars.rbegin(), pillars.rend(), [&](float p) { return p < z - 0.3f; });
        float pane = next != pillars.rend() ? z - (*next + PillarHalf(*next) + 0.06f) : 0.84f;
        float w = std::clamp(pane, 0.84f, 1.2f);
        Node& node = bus.root.Child("DestinationDisplaySide", {-half + 0.035f, d.windowTop - 0.2f, z - w / 2});
        DisplayFace(node, Frame(glm::vec3(0), {-1, 0, 0}), {w, 0.2f}, true, true);
    }
    if (section.tail) {
        RearDisplay();
        UpperBackGrilles();
    }
}

void BusMaker::Uv(Mesh& mesh, const std::string& entry, bool flipV) {
    for (auto& v : mesh.vertices) {
        glm::vec2 uv = v.uv;
        if (flipV)
            uv.y = 1.0f - uv.y;
        v.uv = atlas.Map(entry, uv);
    }
}

std::optional<Span> BusMaker::LiveryDecal(bool left) {
    const float bottom = Bumper() + 0.07f;
    float top = d.windowBottom - 0.14f - 0.05f;
    std::vector<Span> blocked;
    blocked.reserve(shape.arches.size() + 1 + doors.size());  // the arches, the side repeater and the doors
    for (float axle : shape.arches)
        blocked.push_back({axle - shape.archRadius - 0.12f, axle + shape.archRadius + 0.12f});
    if (section.nose) {
        float arch = shape.arches.front() - shape.archRadius;
        blocked.push_back({arch - 0.45f, arch});  // the side repeater
    }
    if (!left)
        for (const auto& door : doors)
            blocked.push_back({door.from - 0.1f, door.to + 0.1f});
    float from = rear + (section.tail ? d.planRadius + 0.35f : 0.3f), to = front - (section.nose ? d.noseRadius + 0.3f : 0.3f);
    std::sort(blocked.begin(), blocked.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    Span best{0.0f, 0.0f};
    float cursor = from;
    for (const auto& span : blocked) {
        if (span.from > cursor && std::min(span.from, to) - cursor > best.to - best.from)
            best = {cursor, std::min(span.from, to)};
        cursor = std::max(cursor, span.to);
    }
    if (to - cursor > best.to - best.from)
        best = {cursor, to};
    // The belt may step over the stretch: the decal stays under its lower part.
    top = std::min({top, BeltBottom(best.from + 0.01f) - 0.05f, BeltBottom(best.to - 0.01f) - 0.05f});
    float height = std::min(0.42f, top - bottom), width = std::min(4.0f * height, best.to - best.from);
    if (width < 1.0f)
        return std::nullopt;  // no stretch long enough to read
    height = width / 4.0f;
    // Towards the front of its stretch, where a waiting passenger looks.
    float z = best.to - width / 2;
    auto at = On(0, left, z, (bottom + top) / 2);
    Mesh decal = FacingQuad(width, height);
    for (auto& v : decal.vertices)
        v.uv.y = 1.0f - v.uv.y;  // picture rows run downwards
    livery.Append(decal, Frame(at.position + at.normal * 0.005f, at.normal));
    return Span{z - width / 2, z + width / 2};
}

void BusMaker::Grille() {
    using Face = FaceDescription;
    float flat = half - d.planRadius;
    const glm::vec4 chrome{0.3f, 0.31f, 0.33f, 1}, recess{0.02f, 0.022f, 0.025f, 1};
    float width = 2 * (flat - 0.62f) - 0.08f;
    float badgeY = d.windscreenBottom - 0.16f;
    switch (d.face.grille) {
        case Face::Grille::None:
            break;
        case Face::Grille::Slats:
            body["Trim"].Append(Box({width + 0.06f, 0.3f, 0.02f}).Colour(recess), FrontFrame(0.0f, 0.7f, -0.006f));
            for (int k = 0; k < 4; ++k)
                details["Trim"].Append(Box({width, 0.032f, 0.03f}).Colour(chrome),
                                       FrontFrame(0.0f, 0.6f + 0.065f * static_cast<float>(k), 0.01f));
            break;
        case Face::Grille::Mesh: {
            body["Trim"].Append(Box({width + 0.08f, 0.3f, 0.02f}).Colour(Rgba(d.trim * 1.6f)), FrontFrame(0.0f, 0.7f, -0.006f));
            Mesh mesh = FacingQuad(width, 0.24f);
            Uv(mesh, "Grille", true);
            details["Decals"].Append(mesh, FrontFrame(0.0f, 0.7f, 0.016f));
            break;
        }
        case Face::Grille::Bar:
            // One bright bar from lamp to lamp, carrying the badge.
            details["Trim"].Append(Box({2 * (flat - 0.2f), 0.075f, 0.035f}).Colour(chrome), FrontFrame(0.0f, 0.92f, 0.008f));
            badgeY = 0.92f;
            break;
    }
    Mesh badge = FacingQuad(0.6f, 0.112f);
    Uv(badge, "Badge", true);
    details["Decals"].Append(badge, FrontFrame(0.0f, badgeY, d.face.grille == Face::Grille::Bar ? 0.03f : 0.006f));
}

}  // namespace Bake::Buses
