#pragma once

#include <string>
#include <vector>

#include "kit/Image.h"
#include "kit/Model.h"
#include "people/PersonDescription.h"

namespace Bake {

/// Builds a figure of rigid parts, each a node at its joint so that code can swing it round its x axis: hips,
/// torso, head, upper and lower arms and legs. Node names are listed in docs/authoring.md.
[[nodiscard]] Model BuildPerson(const PersonDescription& description);

/// A look's outfits: a picture beside its figure, one band of rows per outfit holding a column for each part that is
/// dressed (skin, hair, top, bottom, shoes, hat) and the face and the hair painted in that outfit's colours (see
/// people/PersonFace.h). The figure's parts read their colours from the first band; a copy of the figure moved down
/// by whole bands wears another outfit, and every outfit still draws from the one mesh. The figure's material says
/// how many outfits its picture holds (`outfits`), as the picture's height is that many bands. Two columns more hold
/// the top's and the bottom's cloth with its folds and seams down the band, which the nearest build of a figure reads
/// by height: the torso and the sleeves, the thighs and the shins of trousers each take their share of the rows.
inline constexpr int kOutfits = 16;
inline constexpr int kClothColumn = 8;  ///< the top's cloth; the bottom's is the next column
/// The picture's file name beside the figure.
[[nodiscard]] std::string OutfitsFile(const PersonDescription& description);
/// The first row is the look's own colours; the others are drawn from `wardrobe`, the same on every bake. Without a
/// wardrobe every row is the look's own.
[[nodiscard]] Image BuildOutfits(const PersonDescription& description, const Wardrobe* wardrobe);

/// The node names that the game's people code looks up; every figure has them.
[[nodiscard]] std::vector<std::string> RequiredPersonNodes();

}  // namespace Bake
