/*
 * Builds the livery anew on each request from the company's present customization, so a changed
 * name or logo shows at the next call.
 */
#include "app/CompanyLiverySource.h"

#include "app/AssetResolverSystem.h"
#include "career/CompanyCustomizationManager.h"

namespace Taviq::Kelvor {

std::optional<CompanyLivery> CompanyLiverySource::Livery(const glm::vec4& primary, const glm::vec4& secondary) const {
    if (company == nullptr) {
        return std::nullopt;
    }
    const CompanyCustomization& look = company->Customization();
    CompanyLivery livery;
    livery.name = look.Name;
    // A negative logo index stands for no logo and never reaches the resolver.
    if (assets != nullptr && look.Logo >= 0) {
        livery.logo = assets->GetCompanyLogo(look.Logo);
    }
    livery.colour = CompanyLiveries::LetteringColour(primary, secondary);
    if (livery.Empty()) {
        return std::nullopt;
    }
    return livery;
}

}  // namespace Taviq::Kelvor
