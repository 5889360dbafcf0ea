/*
 * Keeps the company's look (name, two colours, logo and avatar) and the catalogues it is chosen
 * from. FromJson turns three JSON texts into catalogues, InitDependencies stores them, and Init
 * builds the default look from them, so the catalogues must be in place before Init.
 * SetCustomization, SetDefaultData and HandleLoad replace the look and notify listeners;
 * HandleSave, UpdateMetaData and ApplyCompanyColors pass it on to the save, the slot summary and a
 * bus.
 */
#include "career/CompanyCustomizationManager.h"

#include "career/BusManager.h"
#include "career/CompanyManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

namespace {
const SerializableColor kWhite{1, 1, 1, 1};
const SerializableColor kBlue{0, 0, 1, 1};
}  // namespace

CompanyLookCatalogues CompanyLookCatalogues::FromJson(std::string_view avatars, std::string_view logos, std::string_view colors) {
    CompanyLookCatalogues looks;
    // A failure part way through empties the list: when the third entry lacks its ID, the two
    // already read are dropped too, so a list is either whole or empty. The other catalogues are
    // still read.
    auto ids = [](std::string_view text, const char* list, std::vector<int32_t>& into) {
        try {
            auto json = nlohmann::ordered_json::parse(text);
            for (const auto& entry : json.at(list)) {
                into.push_back(entry.at("ID").get<int32_t>());
            }
        } catch (const std::exception& error) {
            Engine::Log::Error("The catalogue {} cannot be read: {}", list, error.what());
            into.clear();
        }
    };
    ids(avatars, "AvatarData", looks.avatarIds);
    ids(logos, "LogoData", looks.logoIds);
    try {
        auto json = nlohmann::ordered_json::parse(colors);
        for (const auto& entry : json.at("ColorData")) {
            looks.colors.emplace_back(entry.at("R").get<float>(), entry.at("G").get<float>(), entry.at("B").get<float>(),
                                      entry.at("A").get<float>());
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The catalogue ColorData cannot be read: {}", error.what());
        looks.colors.clear();
    }
    return looks;
}

SerializableColor CompanyLookCatalogues::GetCompanyColor(int32_t index) const {
    SerializableColor color;
    [[maybe_unused]] bool found = TryGetColor(index, color);
    return color;
}

bool CompanyLookCatalogues::TryGetColor(int32_t index, SerializableColor& color) const {
    // Negative indexes have to be refused before the cast to size_t below, which would turn -1
    // into a huge index. On a miss the caller still gets white, which GetCompanyColor relies on.
    if (index < 0 || index >= static_cast<int32_t>(colors.size())) {
        color = kWhite;
        return false;
    }
    color = colors[static_cast<size_t>(index)];
    return true;
}

int32_t CompanyLookCatalogues::GetIdByOffset(const std::vector<int32_t>& ids, int32_t id, int32_t cycles) {
    // With zero steps even an unknown identifier comes back unchanged; an empty list would mean a
    // remainder by zero further down.
    if (cycles == 0 || ids.empty()) {
        return id;
    }
    auto found = std::ranges::find(ids, id);
    auto count = static_cast<int64_t>(ids.size());
    int64_t index = found == ids.end() ? 0 : found - ids.begin();
    // Computed in 64 bits so that the sum cannot overflow. The remainder keeps the sign of the
    // dividend, hence the correction below: with ids 10, 20, 30, one step back from 10 gives -1,
    // then 2, so 30; four steps forward from 10 give 1, so 20.
    int64_t target = (index + cycles) % count;
    if (target < 0) {
        target += count;
    }
    return ids[static_cast<size_t>(target)];
}

void CompanyCustomizationManager::InitDependencies(CompanyLookCatalogues looks) { catalogues = std::move(looks); }

void CompanyCustomizationManager::Init(SaveManager& saveManager) {
    saveManager.Register(SaveContext::Profile, *this);
    customization = CreateDefaultNewCompany();
}

void CompanyCustomizationManager::SetCustomization(CompanyCustomization value) {
    customization = std::move(value);
    NotifyPropertyChanged("Customization");
    analytics->ReportCustomization(customization);
}

void CompanyCustomizationManager::SetDefaultData() {
    customization = CreateDefaultNewCompany();
    NotifyPropertyChanged("SetDefaultData");
}

CompanyCustomization CompanyCustomizationManager::CreateDefaultNewCompany() const {
    CompanyCustomization result{std::string(CompanyManager::DefaultCompanyName), kWhite, kBlue, -1, -1};
    // The first entry is taken only when -1 is not itself an identifier in the list: 3, 7 gives 3,
    // while -1, 3 or an empty list leaves -1. Logos follow the same rule.
    if (std::ranges::find(catalogues.avatarIds, -1) == catalogues.avatarIds.end() && !catalogues.avatarIds.empty()) {
        result.Avatar = catalogues.avatarIds.front();
    }
    if (std::ranges::find(catalogues.logoIds, -1) == catalogues.logoIds.end() && !catalogues.logoIds.empty()) {
        result.Logo = catalogues.logoIds.front();
    }
    SerializableColor color;
    // The result must be checked here and below: a miss writes white into `color`, which would
    // otherwise replace the blue fallback of the secondary colour.
    if (catalogues.TryGetColor(0, color)) {
        result.PrimaryColor = color;
    }
    if (catalogues.TryGetColor(1, color)) {
        result.SecondaryColor = color;
    }
    return result;
}

void CompanyCustomizationManager::UpdateMetaData(ProfileMetaInfo& meta) {
    meta.Name = customization.Name;
    meta.Logo = customization.Logo;
    meta.Avatar = customization.Avatar;
    meta.PrimaryColor = customization.PrimaryColor;
    meta.SecondaryColor = customization.SecondaryColor;
}

void CompanyCustomizationManager::ApplyCompanyColors(BusCustomization& bus) const {
    // An unset colour becomes white on the bus, the secondary one too, although the fallback of a
    // new company is blue there.
    bus.PrimaryColor = customization.PrimaryColor.value_or(kWhite);
    bus.SecondaryColor = customization.SecondaryColor.value_or(kWhite);
}

Engine::Task<> CompanyCustomizationManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    CompanyCustomization stored = CreateDefaultNewCompany();
    if (!container->TryReadEntry(SaveKey, stored)) {
        // Built afresh so that nothing a failed read may have left in `stored` reaches the
        // company.
        stored = CreateDefaultNewCompany();
    }
    customization = std::move(stored);
    NotifyPropertyChanged("HandleLoadProfile");
}

Engine::Task<> CompanyCustomizationManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    container->WriteEntry(SaveKey, customization);
}

}  // namespace Taviq::Kelvor
