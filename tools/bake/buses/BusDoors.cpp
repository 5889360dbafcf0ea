// How the bus maker hangs the doors: their leaves, anchors and buttons.

#include "buses/BusMaker.h"

#include <fmt/format.h>

namespace Bake::Buses {

// Builds one node per doorway of this section on the -x flank, each holding two leaf nodes whose
// meshes are laid out from their own hinge. The extras carry the movement as data, so the geometry
// here is the closed pose. It has to run before Finish, whose PaintByMask turns the masks set here
// into paint.
void BusMaker::Doors() {
    for (size_t k = 0; k < doors.size(); ++k) {
        const auto& door = doors[k];
        // Nodes are named by the door's index in the whole bus, not in this section, and d.doors
        // is read with the same index.
        auto i = static_cast<size_t>(section.doors[k]);
        float centre = (door.from + door.to) / 2, width = door.to - door.from;
        float bottom = d.skirtHeight + 0.02f, top = d.windowTop - 0.02f;
        Node& node = bus.root.Child(fmt::format("Door{}", i), {-half, bottom, centre});
        bool slide = d.doors[i].kind == DoorDescription::Kind::Slide;
        // bottomCentre is in the bus's frame, unlike the child nodes, which are relative to this
        // one.
        node.extras = {{"kind", slide ? "slide" : "swing"},
                       {"bottomCentre", {-half, d.floorHeight, centre}},
                       {"outwards", {-1.0f, 0.0f, 0.0f}},
                       {"width", width},
                       {"animationParameter", fmt::format("Door{}_OpenClose", i)}};
        // A 1.2 m doorway gives leaves of 0.585 m; set 1 cm in from their hinges, they leave 1 cm
        // between them.
        float leafWidth = width / 2 - 0.015f;
        for (int k = 0; k < 2; ++k) {
            bool frontLeaf = k == 0;
            float hinge = frontLeaf ? width / 2 : -width / 2;
            Node& leaf = node.Child(frontLeaf ? fmt::format("Door{}LeafFront", i) : fmt::format("Door{}LeafRear", i), {0.02f, 0, hinge});
            float along = frontLeaf ? -leafWidth / 2 - 0.01f : leafWidth / 2 + 0.01f;
            // Lower panel in paint, glass above in a black frame.
            float h = top - bottom;
            Mesh panel = RoundedBox({0.035f, 0.62f, leafWidth}, 0.012f, 1);
            leaf.meshes["Paint"].Append(panel.Colour(Rgba(d.primary)).Mask(1.0f), Translate({0, 0.31f, along}));
            // The frame is unpainted, in the leaf's paint material so that a leaf costs two draws.
            Mesh& frame = leaf.meshes["Paint"];
            // Mask -1 makes PaintByMask keep the vertex colour; the panel's mask of 1 has it reset
            // to white.
            frame.Append(Box({0.04f, 0.05f, leafWidth}).Colour(Rgba(d.trim)).Mask(-1.0f), Translate({0, h - 0.025f, along}));
            // The wider stile is on the hinge side.
            frame.Append(Box({0.04f, h - 0.62f, 0.05f}).Colour(Rgba(d.trim)).Mask(-1.0f),
                         Translate({0, 0.62f + (h - 0.62f) / 2, along + (leafWidth / 2 - 0.025f) * (frontLeaf ? 1.0f : -1.0f)}));
            frame.Append(Box({0.04f, h - 0.62f, 0.03f}).Colour(Rgba(d.trim)).Mask(-1.0f),
                         Translate({0, 0.62f + (h - 0.62f) / 2, along - (leafWidth / 2 - 0.015f) * (frontLeaf ? 1.0f : -1.0f)}));
            leaf.meshes["Glass"].Append(Box({0.01f, h - 0.62f - 0.05f, leafWidth - 0.08f}), Translate({0, 0.62f + (h - 0.67f) / 2, along}));
            // A vertical grab handle on the inside.
            frame.Append(Cylinder(0.014f, 0.9f, 6, false).Colour(Rgba(d.poles)).Mask(-1.0f), Translate({0.05f, 0.7f, along}));
            if (slide)
                leaf.extras = {{"slide", {0.0f, 0.0f, frontLeaf ? leafWidth : -leafWidth}}, {"seconds", 1.8}};
            else
                leaf.extras = {{"axis", {0.0f, 1.0f, 0.0f}}, {"openAngle", frontLeaf ? 95.0f : -95.0f}, {"seconds", 1.8}};
        }
        // Subtracting bottom brings the anchor to floor level: 0.36 - 0.32 = 0.04 m above the node
        // by default.
        node.Child(fmt::format("Door{}CenterAnchor", i), {0.45f, d.floorHeight - bottom, 0});
    }
}

}  // namespace Bake::Buses
