#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "kit/Image.h"

namespace Bake {

/// The look of a district's house fronts; each has its own windows and doors.
enum class FacadeLook { OldTown, Harbor, Meadowside, Linden, Northgate, Plain };

/// The pictures the city's house fronts are made of, in one atlas that every cell shares: for each look a window,
/// doors and the covering of its roofs, shop windows, shop signs with their invented names, the depot's name board, and a white corner for
/// the surfaces that show their vertex colour alone. Walls are drawn light, so that the vertex colour gives each house its own colour. A
/// bay of one storey is one quad with one picture.
class FacadeAtlas {
public:
    FacadeAtlas();

    static constexpr const char* kFile = "CityFacades.png";
    static constexpr int kDoorKinds = 3;
    /// Window kinds of a look: Linden's terraces have several, so that neighbouring houses differ.
    static constexpr int kWindowKinds = 3;
    [[nodiscard]] static int WindowKinds(FacadeLook look) { return look == FacadeLook::Linden ? kWindowKinds : 1; }
    /// Bays across and storeys up in a wall's picture for the distant level.
    static constexpr int kGridColumns = 8;
    static constexpr int kGridRows = 6;

    [[nodiscard]] glm::vec2 Window(FacadeLook look, glm::vec2 uv, int kind = 0) const;
    [[nodiscard]] glm::vec2 Door(FacadeLook look, int kind, glm::vec2 uv) const;
    /// A wall of a look's windows, `kGridColumns` bays by `kGridRows` storeys, seen from afar: u and v run over the
    /// whole grid, v from the top storey (0) to the ground (1).
    [[nodiscard]] glm::vec2 WindowGrid(FacadeLook look, glm::vec2 uv, int kind = 0) const;
    /// A crown's leaves, wrapped round it once: u round the crown, v from its foot (0) to its top (1).
    [[nodiscard]] glm::vec2 Leaves(glm::vec2 uv) const;
    [[nodiscard]] glm::vec2 ShopWindow(int kind, glm::vec2 uv) const;
    /// A pitched roof's covering, for one whole slope: u along the eaves, v from the ridge (0) to the eaves (1).
    [[nodiscard]] glm::vec2 Roof(FacadeLook look, glm::vec2 uv) const;
    [[nodiscard]] glm::vec2 Sign(int index, glm::vec2 uv) const;
    /// The depot's name board, twelve times as wide as it is high.
    [[nodiscard]] glm::vec2 DepotSign(glm::vec2 uv) const;
    /// The round sign of a speed limit, km/h: one of `kLimits`, the nearest.
    [[nodiscard]] glm::vec2 LimitSign(int kph, glm::vec2 uv) const;
    static constexpr int kLimits[] = {30, 50, 70};
    /// Where a look's window has its glass: left, bottom, right and top as fractions of the tile, from its bottom left.
    [[nodiscard]] static glm::vec4 GlassArea(FacadeLook look, int kind = 0);
    [[nodiscard]] int SignCount() const { return static_cast<int>(signs.size()); }
    /// A café's name board, as `Sign`.
    [[nodiscard]] glm::vec2 CafeSign(int index, glm::vec2 uv) const;
    /// Where an untextured surface samples: plain white, so its vertex colour shows as it is.
    [[nodiscard]] glm::vec2 White() const { return white; }
    [[nodiscard]] Image Compose() const { return atlas.Compose(); }

private:
    Atlas atlas{1024};
    std::vector<std::string> signs;
    std::vector<std::string> cafeSigns;
    glm::vec2 white{0.0f};
};

/// The old town's setts, light for the vertex colour to tint, for a material of their own that repeats: rows of
/// stones of uneven width with dark joints between them, `kSettsTile` m a side.
[[nodiscard]] Image Setts();
inline constexpr float kSettsTile = 2.4f;  ///< m
inline constexpr const char* kSettsFile = "CitySetts.png";

}  // namespace Bake
