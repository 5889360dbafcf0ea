// How the bus maker lays the skin and its glass: what each cell of the sides, the front and the tail is, and the
// reveals of the arches and the doors.

#include "buses/BusMaker.h"

namespace Bake::Buses {

void BusMaker::PlanStep() {
    if (d.lines.rearRise > 0.0f && section.tail) {
        float z = shape.arches.back() - shape.archRadius - 0.25f;
        if (const Span* door = DoorAt(z))
            z = door->from;
        if (z > rear + 0.8f)
            riseStep = z;
    }
}

void BusMaker::PlanPanes() {
    float first = section.nose ? front - d.noseRadius - 0.02f - kCornerPillar / 2 : front - 0.12f;
    float last = section.tail ? rear + 0.34f + 0.25f : rear + 0.12f;
    std::vector<float> fixed = {first};
    for (const auto& door : doors) {
        fixed.push_back(door.to);
        fixed.push_back(door.from);
    }
    fixed.push_back(last);
    if (riseStep && *riseStep<first&& * riseStep> last && !DoorAt(*riseStep + 0.05f) && !DoorAt(*riseStep - 0.05f))
        fixed.push_back(*riseStep);
    std::sort(fixed.begin(), fixed.end(), std::greater<>());
    for (size_t i = 0; i + 1 < fixed.size(); ++i) {
        float from = fixed[i], to = fixed[i + 1];
        int panes = std::max(1, static_cast<int>(std::lround((from - to) / d.windowPitch)));
        for (int k = 0; k <= panes; ++k)
            pillars.push_back(from - (from - to) * static_cast<float>(k) / static_cast<float>(panes));
    }
    std::sort(pillars.begin(), pillars.end());
    pillars.erase(std::unique(pillars.begin(), pillars.end(), [](float a, float b) { return std::abs(a - b) < 0.05f; }), pillars.end());
}

bool BusMaker::InPane(float z, bool left) const {
    std::vector<float> side;
    for (float pillar : pillars)
        if (!(left && section.nose && pillar != pillars.back() && pillar > pillars.back() - kDriverWindow))
            side.push_back(pillar);
    for (size_t i = 0; i + 1 < side.size(); ++i)
        if (z > side[i] + PillarHalf(side[i]) && z < side[i + 1] - PillarHalf(side[i + 1]))
            return true;
    return false;
}

const Span* BusMaker::DoorAt(float z) const {
    for (const auto& door : doors)
        if (door.Contains(z))
            return &door;
    return nullptr;
}

BusMaker::Look BusMaker::SideLook(glm::vec3 c, bool left) const {
    if (!left && DoorAt(c.z) && c.y < d.windowTop)
        return {};
    bool corner = (section.nose && c.z > front - d.noseRadius - 0.02f) || (section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f);
    // Round the nose's corners the windscreen runs down to its foot, over the belt line.
    if (section.nose && c.z > front - d.noseRadius - 0.02f && c.y > d.windscreenBottom && c.y < d.windowTop - BandInset())
        return Windscreen(c.y);
    if (c.y < Bumper() - 0.05f)
        return Rubber();
    const float foot = Foot(c.z);
    if (c.y < foot)
        return LowerPaint(c.y, c.z);
    if (c.y < d.windowTop) {
        bool nose = section.nose && c.z > front - d.noseRadius - 0.02f;
        if (nose && c.y > d.windscreenBottom && c.y < d.windowTop - BandInset())
            return Windscreen(c.y);  // the windscreen's wrapped edge
        bool pane = !corner && InPane(c.z, left) && c.y > foot + BandInset() && c.y < d.windowTop - BandInset();
        if (section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f)
            return TailCornerBand(c.y).value_or(Paint(false));
        if (pane)
            return {"Glass", glm::vec3(1.0f), 1.0f};
        // Painted pillars frame each pane apart; the rubber round the glass stays dark.
        bool framing = c.y < foot + BandInset() || c.y > d.windowTop - BandInset();
        if (d.lines.pillars == BodyLines::Pillars::Painted && !framing && !corner)
            return Paint(false);
        return Trim();
    }
    if (InUpperBand(c.y)) {
        // The upper deck's panes wrap round the front corners, as on a double-decker's nose.
        bool tailCorner = section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f;
        bool pane = InPane(c.z, left) && InUpperPane(c.y) && !tailCorner;
        bool nosePane = section.nose && c.z > front - d.noseRadius - 0.02f;
        if (tailCorner)
            return Paint(false);
        return pane || (nosePane && InUpperPane(c.y)) ? Look{"Glass", glm::vec3(1.0f), 1.0f} : Trim();
    }
    // Between the decks the body colour runs on; the roof takes the second colour, unless the livery paints it.
    return Paint(PaintedCant() || (d.TwoDecks() && c.y < d.upperWindowBottom));
}

BusMaker::Look BusMaker::LowerPaint(float y, float z) const {
    using Livery = BodyLines::Livery;
    switch (d.lines.livery) {
        case Livery::Full:
            return Paint(true);
        case Livery::Belt:
        case Livery::Cap:
            break;
    }
    return Paint(y < BeltBottom(z) || y >= BeltTop(z));
}

std::optional<BusMaker::Look> BusMaker::TailCornerBand(float y) const {
    if (!section.tail)
        return std::nullopt;
    const Look glass{"Glass", glm::vec3(1.0f), 1.0f};
    const float foot = TailFoot();
    if (y > foot && y < d.windowTop)
        return y > foot + BandInset() && y < d.windowTop - BandInset() ? glass : Trim();
    return std::nullopt;  // an upper deck's rear window spans the tail already
}

BusMaker::Look BusMaker::FrontLook(glm::vec3 c) const {
    using Face = FaceDescription;
    const Face& face = d.face;
    if (c.y < Bumper())
        return Trim();
    if (c.y < d.windscreenBottom) {
        // A mask runs the windscreen's black down round the lamps, framed by the painted corners.
        if (face.windscreen == Face::Windscreen::Mask && c.y > MaskBottom() && std::abs(c.x) < half - d.planRadius - 0.12f)
            return Trim();
        if (face.lower == Face::Lower::Trim)
            return Trim();
        return Paint(face.lower == Face::Lower::Primary);
    }
    // The windscreen wraps round the corners, so that the driver's pillar is a slim one on the side.
    if (c.y < d.windowTop - BandInset()) {
        if (face.windscreen == Face::Windscreen::Split && std::abs(c.x) < 0.04f)
            return Trim();  // the pillar between the two panes
        return Windscreen(c.y);
    }
    if (c.y < DisplayTop())
        return Trim();
    if (InUpperBand(c.y))
        return InUpperPane(c.y) ? Look{"Glass", glm::vec3(1.0f), 1.0f} : Trim();
    return Paint(PaintedCant());
}

float BusMaker::RearPaneBottom() const {
    if (d.lines.rear == BodyLines::Rear::Glass)
        return BeltBottom(rear + 0.01f) + 0.02f;
    float foot = TailFoot() + BandInset();
    return d.tail.window == Tail::Window::Shallow ? RearPaneTop() - 0.5f * (RearPaneTop() - foot) : foot;
}

std::optional<Span> BusMaker::UpperBackBand() const {
    if (d.TwoDecks())
        return std::nullopt;
    const float from = RearPaneTop() + 0.07f, to = DisplayTop();
    if (to - from < 0.2f)
        return std::nullopt;
    return Span{from, to};
}

float BusMaker::LampsInner() const {
    const float flat = half - d.planRadius;
    switch (d.tail.lamps) {
        case Tail::Lamps::Tall:
            return flat - 0.2f;
        case Tail::Lamps::Round:
            return flat - 0.45f;
        case Tail::Lamps::Block:
            return flat - 0.62f;
        case Tail::Lamps::Bar:
            return flat - 0.22f;
        case Tail::Lamps::Stack:
            break;
    }
    return flat - 0.3f;
}

BusMaker::Look BusMaker::RearLook(glm::vec3 c) const {
    const Look glass{"Glass", glm::vec3(1.0f), 1.0f};
    bool paneX = std::abs(c.x) < RearPaneHalf();
    if (c.y < Bumper())
        return Trim();
    if (std::abs(c.x) > half - d.planRadius)
        if (const auto band = TailCornerBand(c.y))
            return *band;
    const float foot = TailFoot();
    if (c.y > RearPaneBottom() && c.y < RearPaneTop()) {
        if (!paneX || !HasRearWindow())
            return Paint(false);
        return {};  // the rear window's opening, see RearWindowRecess
    }
    if (InUpperBand(c.y))
        return InUpperPane(c.y) && std::abs(c.x) < FullPaneHalf() ? Look{} : Paint(false);  // the upper deck's window
    // Across the tail a belt runs up to the windows' foot.
    const bool belted = d.lines.livery == BodyLines::Livery::Belt || d.lines.livery == BodyLines::Livery::Cap;
    if (c.y < foot)
        return belted && c.y > BeltBottom(rear + 0.01f) ? Paint(false) : LowerPaint(c.y, rear + 0.01f);
    if (const auto band = UpperBackBand(); band && band->Contains(c.y))
        return Paint(true);
    return Paint(PaintedCant() || (d.TwoDecks() && c.y > d.windowTop && c.y < d.upperWindowBottom));
}

void BusMaker::Cell(MeshSet& into, const std::array<glm::vec3, 4>& corners, int axis, const Look& look) {
    if (look.material.empty())
        return;
    Mesh& mesh = into[look.material];
    size_t before = mesh.vertices.size();
    AddSurfaceCell(
        mesh, corners, [&](const glm::vec3& p) { return shape.At(p, axis); }, Rgba(look.colour, look.alpha));
    for (size_t i = before; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].mask = look.mask;
}

void BusMaker::Shell() {
    PlanStep();
    PlanPanes();
    const auto& box = shape.box;
    std::vector<float> yBreaks = {Bumper() - 0.05f,
                                  Bumper(),
                                  0.72f,
                                  shape.ArchTop() - 0.12f,
                                  shape.ArchTop(),
                                  d.windowBottom - 0.14f,
                                  d.windowBottom - 0.06f,
                                  d.windowBottom,
                                  d.windowBottom + BandInset(),
                                  d.windowTop - BandInset(),
                                  d.windowTop - BandInset() - 0.1f,
                                  d.windowTop,
                                  d.windscreenBottom,
                                  DisplayTop()};
    if (d.face.windscreen == FaceDescription::Windscreen::Mask)
        yBreaks.push_back(MaskBottom());
    // Rows that only the part behind the window line's step needs: the sides split them there alone, and the
    // tail takes them with its own.
    std::vector<float> tailRows;
    if (riseStep)
        tailRows = {BeltBottom(rear), BeltTop(rear), Foot(rear), Foot(rear) + BandInset()};
    if (d.TwoDecks())
        yBreaks.insert(yBreaks.end(),
                       {d.upperWindowBottom, d.upperWindowBottom + BandInset(), d.upperWindowTop - BandInset(), d.upperWindowTop});
    std::vector<float> ys = box.Stops(1, 3, yBreaks, 0.6f);
    std::vector<float> zNose;
    for (float z = front - 1.3f; section.nose && z < front - d.noseRadius; z += 0.26f)
        zNose.push_back(z);
    std::vector<float> zDoors;
    for (const auto& door : doors)
        zDoors.insert(zDoors.end(), {door.from, door.to});
    if (riseStep)
        zDoors.push_back(*riseStep);

    std::vector<float> lowerBreaks = zNose, bandBreaks = zNose, upperBreaks = zNose;
    lowerBreaks.insert(lowerBreaks.end(), zDoors.begin(), zDoors.end());
    bandBreaks.insert(bandBreaks.end(), zDoors.begin(), zDoors.end());
    for (float axle : shape.arches) {
        for (int k = -7; k <= 7; ++k)
            lowerBreaks.push_back(axle + shape.archRadius * std::sin(glm::half_pi<float>() * static_cast<float>(k) / 7.0f));
        // The arch drops straight to the skirt at its ends.
        lowerBreaks.push_back(axle - shape.archRadius - 0.01f);
        lowerBreaks.push_back(axle + shape.archRadius + 0.01f);
    }
    for (float pillar : pillars)
        for (float offset : {-PillarHalf(pillar), PillarHalf(pillar)})
            bandBreaks.push_back(pillar + offset);
    auto lower = box.Stops(2, 3, lowerBreaks, 1.0f);
    auto band = box.Stops(2, 3, bandBreaks, 1.6f);
    auto upper = box.Stops(2, 3, upperBreaks, 1.2f);
    std::vector<float> beltBreaks = zNose;
    beltBreaks.insert(beltBreaks.end(), zDoors.begin(), zDoors.end());
    auto belt = box.Stops(2, 3, beltBreaks, 1.6f);
    auto xs = box.Stops(0, 3, std::vector<float>{0.0f, -(half - d.planRadius - 0.12f), half - d.planRadius - 0.12f}, 0.7f);
    // Finer across the front, so that its bow stays round, with the split windscreen's pillar.
    auto xsFront =
        box.Stops(0, 3, std::vector<float>{0.0f, -0.04f, 0.04f, -(half - d.planRadius - 0.12f), half - d.planRadius - 0.12f}, 0.5f);

    MeshSet windscreen;
    for (bool left : {true, false}) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            float mid = (ys[j] + ys[j + 1]) / 2;
            const auto& zs = mid < shape.ArchTop()  ? lower
                             : mid < d.windowBottom ? belt
                             : mid < d.windowTop    ? band
                             : InUpperBand(mid)     ? band
                                                    : upper;
            auto emit = [&](const std::vector<float>& row, const std::vector<float>& along) {
                ForEachFaceCell(0, left, box, row, along, [&](const auto& corners, glm::vec3 c) {
                    Look look = SideLook(c, left);
                    Cell(look.material == "WindscreenGlass" ? windscreen : body, corners, 0, look);
                });
            };
            std::vector<float> row = {ys[j], ys[j + 1]};
            for (float t : tailRows)
                if (t > ys[j] + 1e-4f && t < ys[j + 1] - 1e-4f)
                    row.push_back(t);
            if (row.size() == 2) {
                emit(row, zs);
                continue;
            }
            std::ranges::sort(row);
            std::vector<float> ahead = {*riseStep}, behind;
            for (float z : zs)
                (z > *riseStep + 1e-4f ? ahead : z < *riseStep - 1e-4f ? behind : ahead).push_back(z);
            behind.push_back(*riseStep);
            std::ranges::sort(ahead);
            ahead.erase(std::unique(ahead.begin(), ahead.end()), ahead.end());
            emit({ys[j], ys[j + 1]}, ahead);
            emit(row, behind);
        }
    }
    if (section.nose)
        ForEachFaceCell(2, true, box, xsFront, ys, [&](const auto& corners, glm::vec3 c) {
            Look look = FrontLook(c);
            Cell(look.material == "WindscreenGlass" ? windscreen : body, corners, 2, look);
        });
    if (section.tail) {
        // The rear window's top is a row of the tail's own.
        std::vector<float> ysRear = ys;
        ysRear.push_back(RearPaneTop());
        ysRear.insert(ysRear.end(), tailRows.begin(), tailRows.end());
        ysRear.push_back(RearPaneBottom());
        if (const auto band = UpperBackBand())
            ysRear.insert(ysRear.end(), {band->from, band->to});
        std::ranges::sort(ysRear);
        ysRear.erase(std::unique(ysRear.begin(), ysRear.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }), ysRear.end());
        // Across the tail the cells break at the panes' edges, and at the upper deck's, which keep the full width.
        std::vector<float> xBreaks = {0.0f, -RearPaneHalf(), RearPaneHalf()};
        if (d.TwoDecks())
            xBreaks.insert(xBreaks.end(), {-FullPaneHalf(), FullPaneHalf()});
        auto xsRear = box.Stops(0, 3, xBreaks, 0.7f);
        ForEachFaceCell(2, false, box, xsRear, ysRear, [&](const auto& corners, glm::vec3 c) { Cell(body, corners, 2, RearLook(c)); });
        // The rear windows' openings run through these stops: a reveal must meet the skin without a crack.
        auto opening = [&](float across, float bottom, float top) {
            RearOpening stops;
            for (float x : xsRear)
                if (std::abs(x) <= across + 1e-4f)
                    stops.xs.push_back(x);
            for (float y : ysRear)
                if (y >= bottom - 1e-4f && y <= top + 1e-4f)
                    stops.ys.push_back(y);
            rearOpenings.push_back(std::move(stops));
        };
        if (HasRearWindow())
            opening(RearPaneHalf(), RearPaneBottom(), RearPaneTop());
        if (d.TwoDecks())
            opening(FullPaneHalf(), d.upperWindowBottom + BandInset(), d.upperWindowTop - BandInset());
    }
    ForEachFaceCell(1, true, box, xs, upper, [&](const auto& corners, glm::vec3) { Cell(body, corners, 1, Paint(PaintedRoof())); });
    // The underside, dark, so that nothing shows through from below.
    // Narrower than the track, so that it does not cut through the tyres.
    Mesh under = FacingQuad(d.track - 0.5f, front - rear - 0.6f, {0.02f, 0.02f, 0.02f, 1});
    under.Transform(Translate({0, d.skirtHeight, (front + rear) / 2}) *
                    glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
    body["Trim"].Append(under);

    if (section.nose)
        bus.root.Child("Windscreen").meshes = std::move(windscreen);
}

void BusMaker::Openings() {
    const int steps = 14;
    for (float axle : shape.arches) {
        for (float side : {1.0f, -1.0f}) {
            std::vector<glm::vec3> rim;
            for (int k = 0; k <= steps; ++k) {
                float angle = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(steps);
                float z = axle + shape.archRadius * std::cos(angle) * 0.999f;
                glm::vec3 onBox(side * half, d.skirtHeight, z);
                onBox.y = d.skirtHeight;
                glm::vec3 p = shape.Position(onBox, 0);
                rim.push_back(p);
            }
            // The liner: from the arch's edge into the body.
            std::vector<std::vector<glm::vec3>> rings(2);
            for (const auto& p : rim) {
                rings[side > 0 ? 0 : 1].push_back(p);
                rings[side > 0 ? 1 : 0].push_back({p.x - side * 0.42f, p.y, p.z});
            }
            Mesh liner = Loft(rings, false);
            // Loft faces one way; the liner must face the wheel.
            glm::vec3 probe = liner.vertices[liner.indices[0]].position;
            if (glm::dot(liner.vertices[liner.indices[0]].normal, glm::vec3(0, d.wheelRadius, axle) - glm::vec3(0, probe.y, probe.z)) < 0)
                liner.Flip();
            // Grained dark plastic, a shade lighter at the edge where the daylight reaches in and deeper towards
            // the body: with the baked shading it reads as the arch's shaded inside, never as a hole.
            for (auto& v : liner.vertices) {
                const float in = 1.0f - Smooth(half - 0.42f, half - 0.03f, std::abs(v.position.x));
                v.colour = Rgba(glm::mix(glm::vec3(0.34f, 0.34f, 0.35f), glm::vec3(0.17f, 0.17f, 0.175f), in));
            }
            body["Trim"].Append(liner);
            // A rubber lip round the arch.
            std::vector<glm::vec3> lip;
            lip.reserve(rim.size());
            for (auto p : rim)
                lip.push_back(p + glm::vec3(side * 0.012f, 0, 0));
            details["Trim"].Append(Tube(lip, 0.022f, 4, false).Colour({0.06f, 0.06f, 0.065f, 1}));
        }
    }
    for (const auto& door : doors) {
        // Reveal: the door frame from the skin 10 cm into the body, and a dark rubber seal.
        float x = -half;
        std::vector<glm::vec3> edge;
        for (float y = d.skirtHeight; y < d.windowTop; y += 0.35f)
            edge.push_back(shape.Position({x, y, door.to}, 0));
        edge.push_back(shape.Position({x, d.windowTop, door.to}, 0));
        edge.push_back(shape.Position({x, d.windowTop, door.from}, 0));
        for (float y = d.windowTop - 0.35f; y > d.skirtHeight; y -= 0.35f)
            edge.push_back(shape.Position({x, y, door.from}, 0));
        edge.push_back(shape.Position({x, d.skirtHeight, door.from}, 0));
        std::vector<std::vector<glm::vec3>> rings(2);
        for (const auto& p : edge) {
            rings[0].push_back(p);
            rings[1].push_back(p + glm::vec3(0.1f, 0, 0));
        }
        Mesh reveal = Loft(rings, false);
        glm::vec3 centre(x, (d.skirtHeight + d.windowTop) / 2, (door.from + door.to) / 2);
        glm::vec3 p0 = reveal.vertices[reveal.indices[0]].position;
        if (glm::dot(reveal.vertices[reveal.indices[0]].normal, centre - p0) < 0)
            reveal.Flip();
        details["Trim"].Append(reveal.Colour(Rgba(d.trim * 1.4f)));
        // The step and the floor inside the door.
        details["Interior"].Append(Box({0.12f, 0.06f, door.to - door.from}).Colour(Rgba(d.floor)),
                                   Translate({x + 0.06f, d.floorHeight - 0.03f, (door.from + door.to) / 2}));
    }
}

}  // namespace Bake::Buses
