#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Sprite.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/binding/AssetResolver.h"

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

    /// Starts the loads in the order avatars, colours, logos; start-up waits for them before any wiring.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;

    /// Null until loaded, and for a catalogue that failed to load.
    [[nodiscard]] const CompanyAvatarDatabase* AvatarDatabase() const;
    [[nodiscard]] const CompanyColorDatabase* ColorDatabase() const;
    [[nodiscard]] const CompanyLogoDatabase* LogoDatabase() const;

    [[nodiscard]] std::vector<int32_t> CompanyAvatarIDs() const override;
    [[nodiscard]] std::vector<int32_t> CompanyColorIDs() const override;
    [[nodiscard]] std::vector<int32_t> CompanyLogIDs() const override;
    /// The first entry with that identifier; none when there is none.
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatar(int32_t id) const override;
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatarMask(int32_t id) const override;
    /// White for an index outside the catalogue.
    [[nodiscard]] glm::vec4 GetCompanyColor(int32_t id) const override;
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyLogo(int32_t id) const override;

    /// The guide's portrait, drawn beside everything she says.
    [[nodiscard]] std::optional<Engine::Sprite> GetGuidePortrait() const { return Picture("art/guide/yelka.png"); }

private:
    [[nodiscard]] std::optional<Engine::Sprite> Picture(const std::string& file) const;

    mutable std::map<std::string, std::optional<Engine::Sprite>, std::less<>> pictures;
};

}  // namespace Taviq::Kelvor
