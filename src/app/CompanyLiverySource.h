#pragma once

#include "vehicle/CompanyLivery.h"

namespace Taviq::Kelvor {

class AssetResolverSystem;
class CompanyCustomizationManager;

/// The livery of the company being played or founded: its name and its chosen logo, as the registry holds them.
class CompanyLiverySource final : public ICompanyLiverySource {
public:
    /// Either may be null: no company means no livery, no resolver a livery without a logo.
    CompanyLiverySource(const CompanyCustomizationManager* company, const AssetResolverSystem* assets) : company(company), assets(assets) {}

    [[nodiscard]] std::optional<CompanyLivery> Livery(const glm::vec4& primary, const glm::vec4& secondary) const override;

private:
    const CompanyCustomizationManager* company;
    const AssetResolverSystem* assets;
};

}  // namespace Taviq::Kelvor
