// How a bus's skin is shaped: the rounded box bent into its nose, tail, shoulders and roof, with the wheel arches.

#include "buses/BusMaker.h"

namespace Bake::Buses {

BodyShape::BodyShape(const BusDescription& d, const Section& section) : d(d), nose(section.nose), tail(section.tail) {
    front = section.front;
    rear = section.rear;
    half = d.width / 2;
    box.min = {-half, d.skirtHeight, rear};
    box.max = {half, d.height, front};
    // An open end, where the bellows join, stays square.
    box.radiusLow = {d.planRadius, 0.0f, tail ? d.planRadius + 0.06f : 0.0f};
    box.radiusHigh = {d.planRadius, d.roofRadius, nose ? d.noseRadius : 0.0f};
    archRadius = d.wheelRadius + 0.08f;
    for (const auto& [z, name] : section.axles)
        arches.push_back(z);
    // The tail's upper corners round off into broad shoulders, as a moulded rear cap does, where the windows
    // leave room above them.
    float windows = d.TwoDecks() ? d.upperWindowTop : d.windowTop;
    shoulder = tail ? std::min(0.6f, d.height - windows - 0.06f) : 0.0f;
    if (shoulder < std::max(d.planRadius, d.roofRadius) + 0.05f)
        shoulder = 0.0f;
}

float BodyShape::Bottom(float z) const {
    for (float axle : arches) {
        float dz = std::abs(z - axle);
        if (dz >= archRadius)
            continue;
        if (d.lines.arches == BodyLines::Arches::Round)
            return d.wheelRadius + std::sqrt(archRadius * archRadius - dz * dz);
        const float corner = kSquareCorner, flat = archRadius - corner;
        if (dz <= flat)
            return ArchTop();
        float along = dz - flat;
        return ArchTop() - corner + std::sqrt(std::max(0.0f, corner * corner - along * along));
    }
    return d.skirtHeight;
}

float BodyShape::Rise(float z) const {
    float rise = 0.0f;
    if (nose && d.lines.frontDome > 0.0f)
        rise += d.lines.frontDome * Smooth(front - d.lines.domeLength, front - 0.35f, z);
    if (tail && d.lines.rearTower > 0.0f) {
        float start = rear + d.lines.towerLength;
        rise += d.lines.rearTower * Smooth(start, start - 0.45f, z);
    }
    return rise;
}

glm::vec3 BodyShape::Remap(glm::vec3 p) const {
    float top = ArchTop();
    if (p.y < top) {
        float bottom = Bottom(p.z);
        float t = (p.y - d.skirtHeight) / (top - d.skirtHeight);
        p.y = bottom + t * (top - bottom);
    }
    return p;
}

glm::vec3 BodyShape::Deform(glm::vec3 p) const {
    float z = p.z;
    p.x *= 1.0f - 0.02f * Smooth(d.windowBottom, d.height, p.y);
    float across = std::clamp(p.x / half, -1.0f, 1.0f);
    if (nose) {
        const FaceDescription& face = d.face;
        float weight = Smooth(front - 1.3f, front - 0.05f, z);
        p.z -= std::tan(glm::radians(d.windscreenRake)) * std::max(0.0f, p.y - (d.windscreenBottom - 0.1f)) * weight;
        // The nose bows out across its width, the lower front leans out over the bumper, and the roof's edge
        // may overhang the windscreen as a brow.
        float tip = Smooth(front - 0.6f, front, z);
        p.z += face.bow * (1.0f - across * across) * tip;
        p.z += face.chin * Smooth(d.windscreenBottom, Bumper(d), p.y) * tip;
        p.z += face.brow * Smooth(d.windowTop - 0.1f, d.windowTop + 0.12f, p.y) * tip;
    }
    if (tail) {
        float weight = Smooth(rear + 1.0f, rear + 0.05f, z);
        p.z += std::tan(glm::radians(4.0f)) * std::max(0.0f, p.y - 1.3f) * weight;
        p.z -= 0.03f * (1.0f - across * across) * Smooth(rear + 0.5f, rear, z);
        // Over its last stretch the tail rolls forward into the roof, from over the highest windows up, so that the
        // roof ends in a broad curve rather than a square edge over the glass.
        const float roll = Smooth(RollFoot(), d.height, p.y);
        p.z += kRearRoll * roll * roll * Smooth(rear + 0.6f, rear, z);
        if (shoulder > 0.0f)
            RoundShoulder(p, Smooth(rear + kShoulderStart, rear + kShoulderFull, z));
    }
    p.y += Rise(z) * Smooth(RiseFoot(), d.height, p.y);
    return p;
}

void BodyShape::RoundShoulder(glm::vec3& p, float weight) const {
    const float R = shoulder;
    const glm::vec2 centre(half - R, d.height - R);
    glm::vec2 q(std::abs(p.x) - centre.x, p.y - centre.y);
    if (weight <= 0.0f || q.x <= 0.0f || q.y <= 0.0f)
        return;
    float length = glm::length(q);
    glm::vec2 u = q / length;
    // Where the ray leaves the box's own outline: a side, the roof, or the elliptic corner of radii rx, ry.
    const float rx = box.radiusHigh.x, ry = box.radiusHigh.y;
    const glm::vec2 e(R - rx, R - ry);
    float outline;
    if (R * u.y / u.x <= e.y)
        outline = R / u.x;
    else if (R * u.x / u.y <= e.x)
        outline = R / u.y;
    else {
        // |(t u - e) / r| = 1, the far root.
        glm::vec2 a = u / glm::vec2(rx, ry), b = e / glm::vec2(rx, ry);
        float A = glm::dot(a, a), B = -2.0f * glm::dot(a, b), C = glm::dot(b, b) - 1.0f;
        outline = (-B + std::sqrt(std::max(0.0f, B * B - 4.0f * A * C))) / (2.0f * A);
    }
    float scaled = length * R / std::max(outline, 1e-4f);
    glm::vec2 moved = centre + u * glm::mix(length, scaled, weight);
    p.x = std::copysign(moved.x, p.x);
    p.y = moved.y;
}

RoundedBoxSurface::Point BodyShape::At(const glm::vec3& onBox, int axis) const {
    glm::vec3 p = Position(onBox, axis);
    glm::vec3 projected = box.Project(Remap(onBox), axis).normal;
    int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
    const float e = 2e-3f;
    glm::vec3 da(0.0f), db(0.0f);
    da[a] = e;
    db[b] = e;
    glm::vec3 ta = Position(onBox + da, axis) - Position(onBox - da, axis);
    glm::vec3 tb = Position(onBox + db, axis) - Position(onBox - db, axis);
    glm::vec3 n = glm::cross(ta, tb);
    if (glm::length(n) < 1e-10f)
        return {p, projected};
    n = glm::normalize(n);
    if (glm::dot(n, projected) < 0.0f)
        n = -n;
    return {p, n};
}

}  // namespace Bake::Buses
