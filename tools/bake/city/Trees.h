#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "kit/Mesh.h"

namespace Bake {

/// The trees of the town's streets, parks and yards.
enum class TreeKind {
    Broadleaf,  ///< a wide crown of several clumps on a stout trunk that forks into branches
    Birch,      ///< a pale slender trunk under a light, open crown
    Poplar,     ///< a tall narrow column of leaves
    Conifer,    ///< a dark fir of drooping tiers
};

/// What sets one tree apart from its neighbours.
struct TreeLook {
    TreeKind kind = TreeKind::Broadleaf;
    float scale = 1.0f;   ///< 1 is a street tree of some 7 to 9 m
    float spread = 2.4f;  ///< m, half the crown's width before its kind shapes it; grows with `scale`
    float tint = 0.5f;    ///< 0 to 1, from the kind's darker green to its lighter one
    float phase = 0.0f;   ///< radians: how the leaves' picture is laid on
    float turn = 0.0f;    ///< radians round the trunk
    uint32_t seed = 0;    ///< the clumps' and branches' own small differences
};

/// One tree in its own frame, standing on the origin. A crown is clumps of leaves. The clumps of a broad crown are
/// shaded as one soft mass: their normals point out from the crown's middle, leaning a little towards their own
/// clump's way, and their colour darkens towards the crown's underside and its inside; a fir's tiers are shaded
/// as one spire, each face of a tier's upper side facing out of the spire its own way. Every vertex of the tree, bark and leaves, near and
/// far, carries in its `lamp` the way to the tree's middle (see `PackTreeOffset`) and in its alpha the middle's height over the foot (over
/// `kTreeMiddleReach`), so that the game can judge the whole tree by its middle when it stands between the chase
/// camera and the bus, or right by the camera, and shrink all of it onto its foot: no bare trunk is left behind.
struct TreeMeshes {
    Mesh leaves;                ///< close by: the crown in several clumps, lit and shaded as one
    Mesh leavesFar;             ///< from afar: the crown's outline in one rounded mass, which sits on `barkFar`
    Mesh barkFar;               ///< from afar: the trunk as a thin post
    Mesh leavesFarthest;        ///< from across the town: the far crown in eight facets, its keel down the lost post
    Mesh crownShadow;           ///< what the sun's shadow is cast from: a lumpy ball traced round the crown's leaves, on a
                                ///< sliver of trunk
    Mesh bark;                  ///< close by: the trunk and its branches
    float trunkRadius = 0.16f;  ///< m: the collider's half width round the trunk
    float trunkHeight = 2.6f;   ///< m: the collider's height
    glm::vec3 middle{0.0f};     ///< m from the foot: the middle that the whole tree is judged by and packs the way to
};

/// m: a tree's vertex alpha of 1 would stand for its middle this high over its foot.
inline constexpr float kTreeMiddleReach = 16.0f;

/// m: the step in which a vertex's way to its tree's middle is kept across; upright the step is twice this.
inline constexpr float kTreeOffsetStep = 1.0f / 16.0f;

/// Packs `offset` (m, from a vertex to its tree's middle, glTF's axes) into a whole number from 1 to 2^24, exact in a
/// float: 1 + x + 256 y + 65536 z, 256 steps on each axis, x and z in steps of `kTreeOffsetStep` from -8 m, y in
/// twice those from -16 m (a tall tree's middle stands high over its foot). What lies further is held at the edge. 0, every other vertex's
/// lamp, is no tree. A street lamp, which gives way as a whole in the same way, holds the way to its head negated.
[[nodiscard]] float PackTreeOffset(glm::vec3 offset);

/// The normal of a corner at `corner` of a crown from across the town whose belt's middle is `middle`: out and well up
/// for the belt's corners, straight up for the top and the keel, so that the whole crown is lit from above as one
/// mass, its underside too. Faced down, as a gem's are, the lower half took the ground's dim light alone and, seen from
/// above, turned so far from the eye that the leaves' gaps at a crown's outline ate into all of it: from across the
/// town every crown showed its top half over a faded ghost.
[[nodiscard]] glm::vec3 FarCrownNormal(glm::vec3 corner, glm::vec3 middle);

/// `leavesUv` maps a point of the leaves' picture (0 to 1 either way, v from the crown's foot up) to the texture
/// coordinates that the crowns sample.
[[nodiscard]] TreeMeshes MakeTree(const TreeLook& look, const std::function<glm::vec2(glm::vec2)>& leavesUv);

}  // namespace Bake
