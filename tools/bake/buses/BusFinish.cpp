// How the bus maker finishes a part: the game's anchors, the contact shadow and the headlights' beams, baked
// shade, and the nodes the meshes go into.

#include "buses/BusMaker.h"

#include "kit/Lod.h"
#include "kit/Occlusion.h"

namespace Bake::Buses {

void BusMaker::Anchors() {
    auto& root = bus.root;
    if (section.tail)
        root.Child("SoundEngine", {0, 0.9f, rear + 0.8f});
    if (section.nose)
        AddBody(root, "ColliderBody", d.physics);  // a rear part gets its own once it hangs at the joint
    root.extras = {{"seats", seatCount}, {"wheelbase", d.wheelbase}, {"track", d.track},  {"wheelRadius", d.wheelRadius},
                   {"length", d.length}, {"width", d.width},         {"height", d.height}};
    if (!section.nose)
        return;
    root.Child("DriverSeat", driverSeat);
    const glm::vec3 eye = DriverEye();
    root.Child("FirstPersonPivot", eye);
    // Tipped down, so that the wheel's rim and the gauges show above the speed panel, below the road ahead.
    root.Child("DriverView", eye).rotation = glm::angleAxis(glm::radians(17.0f), glm::vec3(1, 0, 0));
    Node& rearView = root.Child("DriverRearView", eye + glm::vec3(-0.3f, 0.1f, 0.0f));
    rearView.rotation = glm::angleAxis(glm::radians(160.0f), glm::vec3(0, 1, 0));
    // The chase camera looks at the middle of the whole bus, so that an articulated one shows its tail too, and
    // 3 m up, at the roof (a double-decker's at its own): from a camera a few metres over the roof that puts the
    // bus whole in the lower half of the picture, its bumper clear of the foot, with the road ahead over its roof
    // and the skyline and the sky in the upper part.
    root.Child("LookAtPoint", {0, 3.0f + std::max(d.height - 3.2f, 0.0f), d.joint > 0.0f ? front - d.length * 0.5f : 0.0f});
    root.Child("CenterOfMass", {0, 1.0f, -0.2f});
    root.Child("Dashboard", {driverSeat.x, 1.05f, front - 0.6f});
    root.Child("SoundDashboard", {driverSeat.x, 1.05f, front - 0.6f});
    root.Child("SoundTicket", ticketAt);
    root.Child("Wiper", On(2, true, 0.0f, d.windscreenBottom).position);
    float flat = half - d.planRadius;
    for (float side : {1.0f, -1.0f}) {
        auto at = On(2, true, side * (flat - 0.22f), 0.7f);
        root.Child(side > 0 ? "HeadlightLeft" : "HeadlightRight", at.position + at.normal * 0.05f).extras = {{"lowBeam", 1.0},
                                                                                                             {"highBeam", 2.0}};
    }
}

void BusMaker::PaintByMask(Node& node) {
    auto paint = [](MeshSet& set) {
        if (auto found = set.find("Paint"); found != set.end())
            for (auto& v : found->second.vertices) {
                if (v.mask < -0.5f) {
                    v.uv = {5.0f / 6.0f, 0.5f};  // unpainted: the vertex colour shows
                    continue;
                }
                v.uv = {v.mask > 0.5f ? 1.0f / 6.0f : 0.5f, 0.5f};
                v.colour = glm::vec4(1.0f);
            }
    };
    paint(node.meshes);
    for (auto& [distance, level] : node.lods)
        paint(level);
    for (auto& child : node.children)
        PaintByMask(child);
}

void BusMaker::ShadeTheTail(Mesh& mesh) const {
    if (!section.tail)
        return;
    for (auto& v : mesh.vertices) {
        if (v.normal.z > -0.6f || v.position.z > rear + 0.6f || v.position.y < Bumper())
            continue;
        const float across = std::clamp(v.position.x / half, -1.0f, 1.0f);
        const float edge = across * across;
        const float low = 1.0f - Smooth(Bumper(), TailFoot() + 0.4f, v.position.y);
        v.occlusion *= 1.0f - kTailShadeEdge * edge - kTailShadeFoot * low;
    }
}

void BusMaker::ContactShadow() {
    Node& node = bus.root.Child(section.prefix + "ContactShadow", {0.0f, 0.03f, 0.0f});
    Mesh& mesh = node.meshes["ContactShadow"];
    const float length = front - rear, middle = (front + rear) / 2;
    // Rings from the middle out: half-size across and along, and opacity.
    const glm::vec3 rings[] = {
        {half - 0.35f, length / 2 - 0.3f, 0.86f}, {half + 0.05f, length / 2 + 0.08f, 0.6f}, {half + 0.5f, length / 2 + 0.55f, 0.0f}};
    auto corner = [&](const glm::vec3& ring, int k) {
        const float sx[] = {-1, 1, 1, -1}, sz[] = {-1, -1, 1, 1};
        Vertex v;
        v.position = {sx[k] * ring.x, 0.0f, middle + sz[k] * ring.y};
        v.colour = {1.0f, 1.0f, 1.0f, ring.z};
        return mesh.AddVertex(v);
    };
    uint32_t first[3];
    for (int r = 0; r < 3; ++r) {
        first[r] = corner(rings[r], 0);
        for (int k = 1; k < 4; ++k)
            (void)corner(rings[r], k);
    }
    mesh.AddTriangle(first[0], first[0] + 2, first[0] + 1);
    mesh.AddTriangle(first[0], first[0] + 3, first[0] + 2);
    for (int r = 0; r + 1 < 3; ++r)
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t a = first[r] + k, b = first[r] + (k + 1) % 4, c = first[r + 1] + (k + 1) % 4, e = first[r + 1] + k;
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, e);
        }
    // The same soft dark round the foot of each roof unit, where the sky is shut out: the roof's cells are too
    // large for the baked shade to draw it, and from the chase camera it sets the unit on the roof instead of
    // leaving a pale block on a pale field. It keeps to the roof's flat, inside its rounded edges.
    const float nose = d.wheelbase / 2 + d.frontOverhang, flat = half - d.roofRadius - 0.03f;
    for (const auto& unit : d.roofUnits) {
        const float z = nose - unit.centre;
        if (z > front || z < rear)
            continue;
        // Its ends keep clear of where the roof rounds over the nose and the tail, and each corner lies on the roof.
        const float from = rear + d.roofRadius + 0.15f, to = front - d.roofRadius - 0.15f;
        const glm::vec2 inner(std::min(unit.width / 2, flat), unit.length / 2 - 0.02f);
        const glm::vec2 outer(std::min(unit.width / 2 + 0.3f, flat), unit.length / 2 + 0.45f);
        uint32_t ring[2][4];
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k) {
                const glm::vec2 size = r == 0 ? inner : outer;
                const float sx[] = {-1, 1, 1, -1}, sz[] = {-1, -1, 1, 1};
                const float x = sx[k] * size.x, at = std::clamp(z + sz[k] * size.y, from, to);
                Vertex v;
                v.position = {x, shape.Position({x, d.height, at}, 1).y + 0.004f - node.translation.y, at};
                v.colour = {1.0f, 1.0f, 1.0f, r == 0 ? 0.8f : 0.0f};
                ring[r][k] = mesh.AddVertex(v);
            }
        for (int k = 0; k < 4; ++k) {
            const uint32_t a = ring[0][k], b = ring[0][(k + 1) % 4], c = ring[1][(k + 1) % 4], e = ring[1][k];
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, e);
        }
    }
    node.extras["castShadows"] = false;
}

void BusMaker::HeadlightBeam() {
    // Past the first metres it widens over the lane and out to the kerbs, so that at dusk both edges of the road
    // read in it, and it carries further before it fades.
    const BeamRow rows[] = {
        {0.0f, half * 0.8f, 0.9f}, {4.0f, half * 1.1f, 1.0f}, {12.0f, 3.4f, 0.95f}, {24.0f, 4.9f, 0.55f}, {38.0f, 5.8f, 0.0f}};
    Node& node = bus.root.Child("HeadlightBeam");
    // The two lamps stand near the corners: their light overlaps over most of the lane.
    node.meshes["HeadlightBeam"] = Bake::HeadlightBeam(front + 0.05f, rows, 0.85f);
    node.extras["castShadows"] = false;
}

void BusMaker::LiveryAndCockpitNodes() {
    if (!livery.vertices.empty()) {
        Node& decals = bus.root.Child(section.prefix + "Livery");
        decals.meshes["Livery"] = std::move(livery);
        decals.extras["castShadows"] = false;
    }
    // The dashboard and its dials show only from the driver's seat: a node whose far level, from just outside
    // the bus, is empty.
    if (auto found = body.find("Dashboard"); found != body.end())
        GrainUv(found->second);
    if (body.contains("Dashboard") || body.contains("Instruments")) {
        Node& cockpit = bus.root.Child(section.prefix + "Cockpit");
        for (const char* inside : {"Dashboard", "Instruments"})
            if (auto found = body.find(inside); found != body.end()) {
                cockpit.meshes[inside] = std::move(found->second);
                body.erase(found);
            }
        cockpit.lods.push_back({kDistanceOutside, MeshSet{}});
        cockpit.extras["castShadows"] = false;
    }
}

void BusMaker::BodyLevels() {
    // The body's far level: the large surfaces simplified, the small details left out, the lamps kept whole
    // so that they still glow from afar.
    MeshSet far;
    for (auto& [material, mesh] : body) {
        mesh.Weld();
        if (material == "Instruments")
            continue;  // nobody reads a dial from afar
        if (material == "Glass") {
            // Few triangles, and a long pane that follows the raked nose would fold if simplified.
            far[material] = mesh;
            continue;
        }
        bool inside = material == "Interior" || material == "Dashboard";
        MeshSet one{{material, mesh}};
        MeshSet simplified = Simplify(one, inside ? 0.25f : 0.35f, inside ? 0.02f : 0.04f);
        if (!simplified.empty())
            far[material] = std::move(simplified.begin()->second);
    }
    Node& bodyNode = bus.root.Child(section.prefix + "Body");
    bodyNode.meshes = std::move(body);
    Append(bodyNode.meshes, details);
    bodyNode.meshes["Lamps"] = std::move(lamps);
    far["Lamps"] = bodyNode.meshes["Lamps"];
    bodyPlain = PlainLevel(bodyNode.meshes, far);
    bodyFar = std::move(far);
}

void BusMaker::BakeShade() {
    // Weld first: shared corners give smooth occlusion and let the simplifier work.
    std::function<void(Node&)> weld = [&](Node& node) {
        for (auto& [material, mesh] : node.meshes)
            mesh.Weld();
        for (auto& child : node.children)
            weld(child);
    };
    weld(bus.root);

    RayScene scene;
    scene.SetGround(0.0f);
    std::function<void(const Node&, glm::mat4)> occluders = [&](const Node& node, glm::mat4 parent) {
        glm::mat4 m = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
        // A wheel darkens nothing: it turns and steers, and the arch round it baked as dark as the tyre read as
        // a black hole over it rather than as the arch's shaded inside.
        if (node.name.starts_with("Wheel"))
            return;
        for (const auto& [material, mesh] : node.meshes)
            if (!bus.materials.at(material).blend && material != "Mirror")
                scene.Add(mesh, m);
        for (const auto& child : node.children)
            occluders(child, m);
    };
    occluders(bus.root, glm::mat4(1.0f));
    scene.Build();
    // Bake in the bus's own frame: move each mesh there, bake, and move it back.
    std::vector<Mesh> world;
    std::vector<glm::mat4> frames;
    // Small moving parts stay unshaded: alike ones then share one mesh and one draw.
    auto shaded = [&](const Node& node) {
        return node.name == section.prefix + "Body" || node.name == section.prefix + "Cockpit" || node.name.starts_with("Wheel");
    };
    std::function<void(Node&, glm::mat4)> gather = [&](Node& node, glm::mat4 parent) {
        glm::mat4 m = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
        for (auto& [material, mesh] : node.meshes) {
            if (!shaded(node))
                continue;
            Mesh moved;
            moved.Append(mesh, m);
            world.push_back(std::move(moved));
            frames.push_back(m);
        }
        for (auto& child : node.children)
            gather(child, m);
    };
    gather(bus.root, glm::mat4(1.0f));
    std::vector<Mesh*> targets;
    targets.reserve(world.size());
    for (auto& mesh : world)
        targets.push_back(&mesh);
    for (MeshSet* level : {&bodyFar, &bodyPlain})
        for (auto& [material, mesh] : *level)
            targets.push_back(&mesh);  // the body sits at the origin: its coarser levels bake in place
    BakeOcclusion(targets, scene);
    for (Mesh* mesh : targets)
        ShadeTheTail(*mesh);
    size_t k = 0;
    std::function<void(Node&)> back = [&](Node& node) {
        for (auto& [material, mesh] : node.meshes) {
            if (!shaded(node))
                continue;
            const Mesh& baked = world[k++];
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
                mesh.vertices[i].occlusion = baked.vertices[i].occlusion;
            if (node.name.starts_with("Wheel"))
                EvenRoundTheAxle(mesh);
        }
        for (auto& child : node.children)
            back(child);
    };
    back(bus.root);
}

void BusMaker::FarLevels() {
    // The far level: the skin and wheels simplified, the cockpit's small parts dropped.
    Node& bodyLevels = *bus.root.Find(section.prefix + "Body");
    bodyLevels.lods.push_back({kDistancePlain, std::move(bodyPlain)});
    bodyLevels.lods.push_back({kDistanceLod1, std::move(bodyFar)});
    std::function<void(Node&)> lods = [&](Node& node) {
        if (!node.meshes.empty() && node.lods.empty()) {
            bool small = node.name.starts_with("Needle") || node.name.starts_with("Button") || node.name.starts_with("Switch") ||
                         node.name == "SteeringWheel" || node.name.ends_with("Poles");
            // The dashboard's needles, buttons and switches show only to the driver's eye, inside the bus.
            bool dashboard = node.name.starts_with("Needle") || node.name.starts_with("Button") || node.name.starts_with("Switch");
            MeshSet far;
            if (!small) {
                for (const auto& [material, mesh] : node.meshes) {
                    bool inside = material == "Interior" || material == "Dashboard";
                    if (mesh.TriangleCount() < 100) {
                        // Too small to simplify well: keep what shows from outside, drop the rest.
                        if (!inside)
                            far[material] = mesh;
                        continue;
                    }
                    float ratio = inside ? 0.25f : 0.35f;
                    MeshSet one{{material, mesh}};
                    MeshSet simplified = Simplify(one, ratio, inside ? 0.02f : 0.04f);
                    if (!simplified.empty())
                        far[material] = std::move(simplified.begin()->second);
                }
            }
            node.lods.push_back({dashboard ? kDistanceOutside : kDistanceLod1, std::move(far)});
        }
        // The far level's outline is the near one's, so the shadow pass draws it at every distance.
        if (!node.lods.empty())
            node.extras["coarseShadows"] = true;
        for (auto& child : node.children)
            lods(child);
    };
    lods(bus.root);
}

void BusMaker::Finish() {
    ContactShadow();
    LiveryAndCockpitNodes();
    BodyLevels();
    BakeShade();
    FarLevels();
    PaintByMask(bus.root);
    LeaveOutWhatNobodyAboardSees();
    ChaseLevels();
    ShadowForm();
}

}  // namespace Bake::Buses
