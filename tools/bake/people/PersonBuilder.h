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

/// A look's outfits: a picture beside its figure, one row per outfit and one column per part that is dressed (skin,
/// hair, top, bottom, shoes, hat). The figure's parts read their colour from the first row; a copy of the figure
/// moved down by whole rows wears another outfit, and every outfit still draws from the one mesh.
inline constexpr int kOutfits = 16;
inline constexpr int kOutfitSlots = 8;
/// The picture's file name beside the figure.
[[nodiscard]] std::string OutfitsFile(const PersonDescription& description);
/// The first row is the look's own colours; the others are drawn from `wardrobe`, the same on every bake. Without a
/// wardrobe every row is the look's own.
[[nodiscard]] Image BuildOutfits(const PersonDescription& description, const Wardrobe* wardrobe);

/// The node names that the game's people code looks up; every figure has them.
[[nodiscard]] std::vector<std::string> RequiredPersonNodes();

}  // namespace Bake
