#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>
#include <glm/vec4.hpp>

#include "app/IInitWithApplicationManager.h"
#include "career/Reward.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Sprite.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/binding/AssetResolver.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

/// One drawn portrait of the company's owner, with its colour mask (red marks the primary colour, green the
/// secondary).
struct CompanyAvatar {
    int32_t ID = 0;
    std::string Sprite;             ///< picture file of the baked data
    std::string CustomizationMask;  ///< picture file of the baked data
};

/// The portraits a company chooses from, in the order the screens list them.
struct CompanyAvatarDatabase {
    static constexpr std::string_view Address = "CompanyAvatarDatabase";
    std::vector<CompanyAvatar> AvatarData;
};

/// The company colours; a colour's identifier is its index.
struct CompanyColorDatabase {
    static constexpr std::string_view Address = "CompanyColorDatabase";
    std::vector<glm::vec4> ColorData;
    std::vector<std::string> Names;  ///< keys of the string tables, one for each colour; empty for a colour without a name
};

struct CompanyLogo {
    int32_t ID = 0;
    std::string Sprite;  ///< picture file of the baked data
};

/// The logos a company chooses from.
struct CompanyLogoDatabase {
    static constexpr std::string_view Address = "CompanyLogoDatabase";
    std::vector<CompanyLogo> LogoData;
};

/// The interface's own marks that rewards show.
enum class UIElement : int32_t { Currency = 0, Experience = 1 };
BOOST_DESCRIBE_ENUM(UIElement, Currency, Experience)

/// A district's picture and colour, as the reveal and district cards show them.
struct DistrictUIData {
    std::optional<Engine::Sprite> Sprite;
    glm::vec4 Color{0.0f};
};

/// The pictures of the interface: reward marks, one picture and colour for each district, and a default mark.
struct UIElementDatabase {
    static constexpr std::string_view Address = "UIElementDatabase";
    struct DistrictPicture {
        std::string Sprite;  ///< picture file of the baked data
        glm::vec4 Color{1.0f};
    };
    std::map<UIElement, std::string> UISprites;  ///< picture files of the baked data
    std::map<DistrictID, DistrictPicture> UIDistrictSprites;
    std::string defaultSprite;  ///< picture file of the baked data

    [[nodiscard]] std::optional<std::string> GetSprite(UIElement element) const;
    [[nodiscard]] std::optional<DistrictPicture> GetDistrictSprite(DistrictID district) const;
};

/// Loads the company catalogues at start-up and answers for avatars, their masks, colours and logos; the interface
/// reaches it through the asset-resolver proxy. A picture is read from the baked data the first time somebody asks
/// for it and kept from then on; one that cannot be read is logged once and counts as missing.
class AssetResolverSystem : public Application::NotifyPropertyChangedBase,
                            public Bindings::IAssetResolver,
                            public ILoadAsyncWithApplicationManager {
public:
    Engine::AssetHandle<CompanyAvatarDatabase> AvatarDatabaseHandle;
    Engine::AssetHandle<CompanyColorDatabase> ColorDatabaseHandle;
    Engine::AssetHandle<CompanyLogoDatabase> LogoDatabaseHandle;
    Engine::AssetHandle<Taviq::Kelvor::UIElementDatabase> UIElementDatabaseHandle;

    /// Starts the loads in the order avatars, colours, logos, interface pictures; start-up waits for them before any
    /// wiring.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;

    /// Null until loaded, and for a catalogue that failed to load.
    [[nodiscard]] const CompanyAvatarDatabase* AvatarDatabase() const;
    [[nodiscard]] const CompanyColorDatabase* ColorDatabase() const;
    [[nodiscard]] const CompanyLogoDatabase* LogoDatabase() const;
    [[nodiscard]] const Taviq::Kelvor::UIElementDatabase* UIElementDatabase() const;

    [[nodiscard]] std::vector<int32_t> CompanyAvatarIDs() const override;
    [[nodiscard]] std::vector<int32_t> CompanyColorIDs() const override;
    [[nodiscard]] std::vector<int32_t> CompanyLogIDs() const override;
    /// The first entry with that identifier; none when there is none.
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatar(int32_t id) const override;
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatarMask(int32_t id) const override;
    /// White for an index outside the catalogue.
    [[nodiscard]] glm::vec4 GetCompanyColor(int32_t id) const override;
    [[nodiscard]] std::string GetCompanyColorName(int32_t id) const override;
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyLogo(int32_t id) const override;

    /// The district's picture and colour; no picture and a clear colour for a district the catalogue lacks.
    [[nodiscard]] DistrictUIData GetDistrictSprite(DistrictID district) const;
    /// The mark of a reward of that kind: money its coin, driver and management experience the experience mark,
    /// anything else (and a mark the catalogue lacks) the default one.
    [[nodiscard]] std::optional<Engine::Sprite> GetRewardImage(RewardType type) const;
    /// The small mark beside a reward's amount; the same as its image.
    [[nodiscard]] std::optional<Engine::Sprite> GetRewardCountIcon(RewardType type) const { return GetRewardImage(type); }

    /// The guide's portrait, drawn beside everything she says.
    [[nodiscard]] std::optional<Engine::Sprite> GetGuidePortrait() const { return Picture("art/guide/yelka.png"); }

private:
    [[nodiscard]] std::optional<Engine::Sprite> Picture(const std::string& file) const;

    mutable std::map<std::string, std::optional<Engine::Sprite>, std::less<>> pictures;
};

}  // namespace Taviq::Kelvor
