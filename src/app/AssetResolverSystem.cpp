/*
 * Starts the loading of four catalogues and answers lookups by identifier, index or enum value
 * from them. Every lookup first goes through an accessor that yields null unless its catalogue has
 * loaded, so a call made too early or after a failed load gets an empty list, no picture or a
 * fallback value. Catalogue entries hold only file names; the sprite lookups pass these to
 * Picture, which turns them into sprites and shares one cache among avatars, masks, logos,
 * districts and rewards.
 */
#include "app/AssetResolverSystem.h"

#include "engine/render/Image.h"

namespace Taviq::Kelvor {
namespace {

// Turns a handle into a pointer at its result, or null. Validity is tested first, so success and
// result are only asked of a valid handle.
template <class T>
const T* Loaded(const Engine::AssetHandle<T>& handle) {
    return handle.IsValid() && handle.Succeeded() ? &handle.Result() : nullptr;
}

}  // namespace

void AssetResolverSystem::LoadAsync(ApplicationManager&, LoadHandleStack& loadHandles) {
    AvatarDatabaseHandle = Engine::Assets::Load<CompanyAvatarDatabase>(CompanyAvatarDatabase::Address);
    // Pushed after the assignment above, so the stack receives the handle of the started load and
    // not the member's earlier value.
    loadHandles.push_back(AvatarDatabaseHandle);
    ColorDatabaseHandle = Engine::Assets::Load<CompanyColorDatabase>(CompanyColorDatabase::Address);
    loadHandles.push_back(ColorDatabaseHandle);
    LogoDatabaseHandle = Engine::Assets::Load<CompanyLogoDatabase>(CompanyLogoDatabase::Address);
    loadHandles.push_back(LogoDatabaseHandle);
    // The type is written with its namespace because inside this class the bare name means the
    // accessor method.
    UIElementDatabaseHandle = Engine::Assets::Load<Taviq::Kelvor::UIElementDatabase>(Taviq::Kelvor::UIElementDatabase::Address);
    loadHandles.push_back(UIElementDatabaseHandle);
}

const CompanyAvatarDatabase* AssetResolverSystem::AvatarDatabase() const { return Loaded(AvatarDatabaseHandle); }
const CompanyColorDatabase* AssetResolverSystem::ColorDatabase() const { return Loaded(ColorDatabaseHandle); }
const CompanyLogoDatabase* AssetResolverSystem::LogoDatabase() const { return Loaded(LogoDatabaseHandle); }
const UIElementDatabase* AssetResolverSystem::UIElementDatabase() const { return Loaded(UIElementDatabaseHandle); }

std::optional<std::string> UIElementDatabase::GetSprite(UIElement element) const {
    auto found = UISprites.find(element);
    return found != UISprites.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

std::optional<UIElementDatabase::DistrictPicture> UIElementDatabase::GetDistrictSprite(DistrictID district) const {
    auto found = UIDistrictSprites.find(district);
    return found != UIDistrictSprites.end() ? std::optional<DistrictPicture>(found->second) : std::nullopt;
}

DistrictUIData AssetResolverSystem::GetDistrictSprite(DistrictID district) const {
    const auto* database = this->UIElementDatabase();
    auto picture = database != nullptr ? database->GetDistrictSprite(district) : std::nullopt;
    if (!picture) {
        return {};
    }
    // The colour is kept even when the picture cannot be read, so a known district may come back
    // with a colour and no sprite.
    return {Picture(picture->Sprite), picture->Color};
}

std::optional<Engine::Sprite> AssetResolverSystem::GetRewardImage(RewardType type) const {
    const auto* database = this->UIElementDatabase();
    // The default mark is stored in the catalogue too, so without the catalogue there is no image
    // at all.
    if (database == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> file;
    if (type == RewardType::Currency) {
        file = database->GetSprite(UIElement::Currency);
    } else if (type == RewardType::DriverXP || type == RewardType::ManagementXP) {
        file = database->GetSprite(UIElement::Experience);
    }
    // The default replaces only a missing entry. DriverXP asks for Experience; if UISprites lacks
    // it, defaultSprite is used, but an entry holding an empty name gives no image.
    return Picture(file.value_or(database->defaultSprite));
}

std::vector<int32_t> AssetResolverSystem::CompanyAvatarIDs() const {
    std::vector<int32_t> ids;
    if (const auto* avatars = AvatarDatabase()) {
        for (const auto& avatar : avatars->AvatarData) {
            ids.push_back(avatar.ID);
        }
    }
    return ids;
}

std::vector<int32_t> AssetResolverSystem::CompanyColorIDs() const {
    std::vector<int32_t> ids;
    if (const auto* colours = ColorDatabase()) {
        for (size_t i = 0; i < colours->ColorData.size(); ++i) {
            // The position is the identifier: three colours give 0, 1 and 2, so reordering
            // ColorData changes what a stored identifier means.
            ids.push_back(static_cast<int32_t>(i));
        }
    }
    return ids;
}

std::vector<int32_t> AssetResolverSystem::CompanyLogIDs() const {
    std::vector<int32_t> ids;
    if (const auto* logos = LogoDatabase()) {
        for (const auto& logo : logos->LogoData) {
            ids.push_back(logo.ID);
        }
    }
    return ids;
}

std::optional<Engine::Sprite> AssetResolverSystem::GetCompanyAvatar(int32_t id) const {
    if (const auto* avatars = AvatarDatabase()) {
        for (const auto& avatar : avatars->AvatarData) {
            if (avatar.ID == id) {
                return Picture(avatar.Sprite);
            }
        }
    }
    return std::nullopt;
}

std::optional<Engine::Sprite> AssetResolverSystem::GetCompanyAvatarMask(int32_t id) const {
    if (const auto* avatars = AvatarDatabase()) {
        for (const auto& avatar : avatars->AvatarData) {
            if (avatar.ID == id) {
                return Picture(avatar.CustomizationMask);
            }
        }
    }
    return std::nullopt;
}

glm::vec4 AssetResolverSystem::GetCompanyColor(int32_t id) const {
    const auto* colours = ColorDatabase();
    // Negative values are refused before the cast to size_t, which would turn -1 into a huge
    // index. With three colours, 3 is already outside.
    if (colours == nullptr || id < 0 || id >= static_cast<int32_t>(colours->ColorData.size())) {
        return glm::vec4(1.0f);
    }
    return colours->ColorData[static_cast<size_t>(id)];
}

std::string AssetResolverSystem::GetCompanyColorName(int32_t id) const {
    const auto* colours = ColorDatabase();
    // Checked against Names, not ColorData, so a colour beyond the end of a shorter name list gets
    // an empty name.
    if (colours == nullptr || id < 0 || id >= static_cast<int32_t>(colours->Names.size())) {
        return {};
    }
    return colours->Names[static_cast<size_t>(id)];
}

std::optional<Engine::Sprite> AssetResolverSystem::GetCompanyLogo(int32_t id) const {
    if (const auto* logos = LogoDatabase()) {
        for (const auto& logo : logos->LogoData) {
            if (logo.ID == id) {
                return Picture(logo.Sprite);
            }
        }
    }
    return std::nullopt;
}

std::optional<Engine::Sprite> AssetResolverSystem::Picture(const std::string& file) const {
    if (file.empty()) {
        return std::nullopt;
    }
    if (auto found = pictures.find(file); found != pictures.end()) {
        // May be an empty optional, remembered from an earlier failed load.
        return found->second;
    }
    std::optional<Engine::Sprite> sprite;
    if (auto image = Engine::Image::Load((Engine::Assets::DataFolder() / file).string())) {
        sprite = Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
        sprite->name = file;
    }
    // Failures are stored as well, so an unreadable file is not tried again during this object's
    // life.
    pictures.emplace(file, sprite);
    return sprite;
}

}  // namespace Taviq::Kelvor
