#pragma once

#include <glm/glm.hpp>

#include "kit/Image.h"
#include "kit/Mesh.h"

namespace Bake {

/// Each outfit of a look is a band of rows in its outfits picture: a column of plain colour for each part that is
/// dressed, then the face and then the hair seen from above, painted in that outfit's skin and hair. A figure's head
/// reads its face and its hair's strands from the band as its other parts read their colours, so that a face costs
/// texels rather than triangles and every outfit still draws from the one mesh.
inline constexpr int kFaceTexels = 48;           ///< across the face, from one side of the skull to the other
inline constexpr int kHairTexels = 32;           ///< across the hair's plan
inline constexpr int kOutfitBand = kFaceTexels;  ///< rows to an outfit

/// Where the face and the hair lie in a band: after a column of plain colour for each dressed part and one for each
/// cloth that shows its folds and seams (see people/PersonBuilder.h).
inline constexpr int kFaceColumn = 10;
inline constexpr int kHairColumn = kFaceColumn + kFaceTexels;
inline constexpr int kOutfitsWidth = kHairColumn + kHairTexels;

/// How the hair is worn, for its strands: parted to one side, parted in the middle, or combed back from the brow.
enum class Parting { Side, Middle, Back };

/// Paints the face of the outfit whose band starts at `top`: skin all over, the eyes with their whites, the brows in
/// `brows`, the mouth and a little shade round the eyes and under the nose.
void PaintFace(Image& picture, int top, const glm::vec3& skin, const glm::vec3& brows);
/// Paints the hair of that outfit as seen from above: strands that fall from the crown and from the parting, and the
/// parting itself showing the skin.
void PaintHair(Image& picture, int top, const glm::vec3& hair, const glm::vec3& skin, Parting parting);

/// Maps a skull made round the origin, of radius `r`, facing +z, onto the face: the front by where each corner lies
/// across the face, the back onto plain skin at the band's lower edge.
void MapFace(Mesh& skull, float r);
/// Maps hair onto its strands by where each corner lies in plan, in radii `r` from `crown`.
void MapHair(Mesh& hair, float r, const glm::vec3& crown);

}  // namespace Bake
