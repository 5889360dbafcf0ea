#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Image.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class Texture;
}

namespace Taviq::Kelvor {

/// The player's company as its buses carry it on their flanks: its logo, and its name beside it.
struct CompanyLivery {
    std::string name;                    ///< as the player typed it; may be empty
    std::optional<Engine::Sprite> logo;  ///< none without a chosen logo
    glm::vec4 colour{1.0f};              ///< linear; the lettering

    [[nodiscard]] bool Empty() const { return name.empty() && !(logo && logo->IsValid()); }
};

/// Where buses find the livery of the player's company. Start-up installs the company's own; until then, and where
/// no company is loaded, there is none.
class ICompanyLiverySource {
public:
    virtual ~ICompanyLiverySource() = default;
    /// The livery for a bus painted in the company's colours; the lettering's colour is chosen against `primary`,
    /// from `secondary`, white and a dark grey, whichever stands out.
    [[nodiscard]] virtual std::optional<CompanyLivery> Livery(const glm::vec4& primary, const glm::vec4& secondary) const = 0;
};

namespace CompanyLiveries {

/// Null takes the source away. The source outlives the buses that ask it.
void Install(const ICompanyLiverySource* source);
[[nodiscard]] std::optional<CompanyLivery> Current(const glm::vec4& primary, const glm::vec4& secondary);

/// The lettering's colour for a paint: `secondary` where it stands out from `primary` clearly enough, else white,
/// else a dark grey. Colours are linear.
[[nodiscard]] glm::vec4 LetteringColour(const glm::vec4& primary, const glm::vec4& secondary);

/// The decal's picture, `width` x `height` px (4 : 1 suits the flank): the logo at the left in its own colours, the
/// name beside it in the livery's colour, shrunk to fit, on clear ground. Without fonts the name is left out.
[[nodiscard]] Engine::Image DrawDecal(const CompanyLivery& livery, int width = 1024, int height = 256);

/// The decal as a texture, shared by every bus that shows the same livery.
[[nodiscard]] std::shared_ptr<Engine::Texture> DecalTexture(const CompanyLivery& livery);

}  // namespace CompanyLiveries

}  // namespace Taviq::Kelvor
