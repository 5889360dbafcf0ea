// The plain form from which a bus casts its shadow.

#include "buses/BusMaker.h"

namespace Bake::Buses {

void BusMaker::ShadowForm() {
    std::function<void(Node&)> drawnOnly = [&](Node& node) {
        if (!node.meshes.empty())
            node.extras["castShadows"] = false;
        for (auto& child : node.children)
            drawnOnly(child);
    };
    drawnOnly(bus.root);
    std::vector<float> stations;
    auto at = [&](float z) { stations.push_back(std::clamp(z, rear + kShadowEnd, front - kShadowEnd)); };
    at(rear);
    if (section.tail) {
        at(rear + 0.35f);
        at(rear + 1.0f);
        if (d.lines.rearTower > 0.0f) {
            at(rear + d.lines.towerLength - 0.45f);
            at(rear + d.lines.towerLength);
        }
    }
    if (section.nose) {
        if (d.lines.frontDome > 0.0f)
            at(front - d.lines.domeLength);
        for (float back : {1.3f, 0.6f, 0.25f})
            at(front - back);
    }
    at(front);
    std::ranges::sort(stations);
    stations.erase(std::unique(stations.begin(), stations.end(), [](float a, float b) { return b - a < 0.15f; }), stations.end());
    // A band's outline, right side up and back down the left; `roof` rounds its top over the roof's edges.
    auto band = [&](float low, float high, bool roof) {
        std::vector<std::vector<glm::vec3>> rings;
        for (float z : stations) {
            std::vector<glm::vec3> right;
            right.push_back(shape.Position({half, low, z}, 0));
            if (roof) {
                right.push_back(shape.Position({half, d.height - d.roofRadius, z}, 0));
                right.push_back(shape.Position({half, d.height, z}, 0));
                right.push_back(shape.Position({half - d.roofRadius, d.height, z}, 1));
            } else {
                right.push_back(shape.Position({half, high, z}, 0));
            }
            std::vector<glm::vec3> ring = right;
            for (auto p = right.rbegin(); p != right.rend(); ++p)
                ring.push_back({-p->x, p->y, p->z});
            rings.push_back(std::move(ring));
        }
        return Hull(rings);
    };
    Mesh form = band(d.skirtHeight, d.windowBottom, false);
    if (d.TwoDecks()) {
        form.Append(band(d.windowTop, d.upperWindowBottom, false));
        form.Append(band(d.upperWindowTop, d.height, true));
    } else {
        form.Append(band(d.windowTop, d.height, true));
    }
    // Each roof unit as a plain block, so that it throws its shadow across the roof and the roof reads as a
    // surface with things standing on it.
    const float nose = d.wheelbase / 2 + d.frontOverhang;
    for (const auto& unit : d.roofUnits) {
        const float z = nose - unit.centre;
        if (z > front || z < rear)
            continue;
        const float y = shape.Position({0.0f, d.height, z}, 1).y;
        form.Append(Box({unit.width, unit.height, unit.length}), Translate({0.0f, y + unit.height / 2 - 0.01f, z}));
    }
    Node& node = bus.root.Child(section.prefix + "Shadow");
    node.extras["shadowsOnly"] = true;
    node.meshes["Trim"] = std::move(form);
    // A six-sided tyre on each wheel's node, as far out as the drawn one.
    const float outset = std::max(0.0f, half - 0.165f - d.track / 2);
    for (const auto& [z, name] : section.axles)
        for (const char* side : {"Left", "Right"}) {
            Node* wheel = bus.root.Find(name + side);
            if (wheel == nullptr)
                continue;
            const float out = wheel->translation.x > 0.0f ? outset : -outset;
            Mesh caster =
                Revolve(std::vector<glm::vec2>{{0.0f, -0.15f}, {d.wheelRadius, -0.15f}, {d.wheelRadius, 0.15f}, {0.0f, 0.15f}}, 6);
            Node& shadow = wheel->Child("Shadow" + wheel->name);
            shadow.extras["shadowsOnly"] = true;
            shadow.meshes["Wheel"].Append(
                caster, Translate({out, 0.0f, 0.0f}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
        }
}

}  // namespace Bake::Buses
