#include "app/AssetResolverSystem.h"

#include "engine/render/Image.h"

namespace Taviq::Kelvor {
namespace {

template <class T>
const T* Loaded(const Engine::AssetHandle<T>& handle) {
    return handle.IsValid() && handle.Succeeded() ? &handle.Result() : nullptr;
}

}  // namespace

void AssetResolverSystem::LoadAsync(ApplicationManager&, LoadHandleStack& loadHandles) {
    AvatarDatabaseHandle = Engine::Assets::Load<CompanyAvatarDatabase>(CompanyAvatarDatabase::Address);
    loadHandles.push_back(AvatarDatabaseHandle);
    ColorDatabaseHandle = Engine::Assets::Load<CompanyColorDatabase>(CompanyColorDatabase::Address);
    loadHandles.push_back(ColorDatabaseHandle);
    LogoDatabaseHandle = Engine::Assets::Load<CompanyLogoDatabase>(CompanyLogoDatabase::Address);
    loadHandles.push_back(LogoDatabaseHandle);
}

const CompanyAvatarDatabase* AssetResolverSystem::AvatarDatabase() const { return Loaded(AvatarDatabaseHandle); }
const CompanyColorDatabase* AssetResolverSystem::ColorDatabase() const { return Loaded(ColorDatabaseHandle); }
const CompanyLogoDatabase* AssetResolverSystem::LogoDatabase() const { return Loaded(LogoDatabaseHandle); }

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
    if (colours == nullptr || id < 0 || id >= static_cast<int32_t>(colours->ColorData.size())) {
        return glm::vec4(1.0f);
    }
    return colours->ColorData[static_cast<size_t>(id)];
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
    if (auto found = pictures.find(file); found != pictures.end()) {
        return found->second;
    }
    std::optional<Engine::Sprite> sprite;
    if (auto image = Engine::Image::Load((Engine::Assets::DataFolder() / file).string())) {
        sprite = Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
        sprite->name = file;
    }
    pictures.emplace(file, sprite);
    return sprite;
}

}  // namespace Taviq::Kelvor
