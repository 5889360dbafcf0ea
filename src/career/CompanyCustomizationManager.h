#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/ProfileMetaInfo.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "persistence/SerializableTypes.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

struct BusCustomization;

/// The company's name, colours, logo and avatar, saved whole.
struct CompanyCustomization {
    std::string Name;
    std::optional<SerializableColor> PrimaryColor;
    std::optional<SerializableColor> SecondaryColor;
    int32_t Logo = -1;    ///< identifier in the logo catalogue; -1 none
    int32_t Avatar = -1;  ///< identifier in the avatar catalogue; -1 none

    bool operator==(const CompanyCustomization&) const = default;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("Name", &CompanyCustomization::Name), JsonField("PrimaryColor", &CompanyCustomization::PrimaryColor),
                          JsonField("SecondaryColor", &CompanyCustomization::SecondaryColor),
                          JsonField("Logo", &CompanyCustomization::Logo), JsonField("Avatar", &CompanyCustomization::Avatar)};
    }
};

/// The look catalogues a new company picks from: identifiers of the drawn portraits and logos, and the colours.
struct CompanyLookCatalogues {
    std::vector<int32_t> avatarIds;         ///< "CompanyAvatarDatabase", table order
    std::vector<int32_t> logoIds;           ///< "CompanyLogoDatabase", table order
    std::vector<SerializableColor> colors;  ///< "CompanyColorDatabase"; an entry's identifier is its index

    /// Reads "CompanyAvatarDatabase", "CompanyLogoDatabase" and "CompanyColorDatabase"; a catalogue that cannot be
    /// read is logged and stays empty.
    [[nodiscard]] static CompanyLookCatalogues FromJson(std::string_view avatars, std::string_view logos, std::string_view colors);
    /// White for an index outside the table.
    [[nodiscard]] SerializableColor GetCompanyColor(int32_t index) const;
    [[nodiscard]] bool TryGetColor(int32_t index, SerializableColor& color) const;
    /// The cyclic neighbour `cycles` entries away; counts from the first entry for an unknown identifier.
    [[nodiscard]] static int32_t GetIdByOffset(const std::vector<int32_t>& ids, int32_t id, int32_t cycles);
};

/// Holds the company's customisation and builds the default one of a new company.
class CompanyCustomizationManager : public Application::NotifyPropertyChangedBase,
                                    public IAsyncSaveLoadHandler,
                                    public IProfileMetaDataSource {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    static constexpr std::string_view SaveKey = "CompanyCustomization";

    void InitDependencies(CompanyLookCatalogues catalogues);
    /// Registers the profile handlers and sets the default customisation.
    void Init(SaveManager& saveManager);

    [[nodiscard]] const CompanyCustomization& Customization() const { return customization; }
    void SetCustomization(CompanyCustomization value);
    void SetDefaultData();
    [[nodiscard]] CompanyCustomization CreateDefaultNewCompany() const;
    void ApplyCompanyColors(BusCustomization& bus) const;
    [[nodiscard]] const CompanyLookCatalogues& Catalogues() const { return catalogues; }

    /// The slot summary shows the name, the logo, the avatar and the colours.
    void UpdateMetaData(ProfileMetaInfo& meta) override;

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    CompanyLookCatalogues catalogues;
    CompanyCustomization customization;
};

}  // namespace Taviq::Kelvor
