#include "content/services/CompanyCatalogues.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AssetResolverSystem.h"
#include "engine/assets/Assets.h"
#include "engine/render/Image.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kPicturePixelsPerUnit = 1.0f;

/// A picture of the baked data as a sprite; a picture that cannot be read fails the whole catalogue, naming both.
/// Decoders run on workers, which do not share the main thread's asset state: the data folder is taken along.
Engine::Sprite Picture(const std::filesystem::path& data, const nlohmann::ordered_json& entry, const char* member,
                       const std::string& catalogue) {
    const std::string file = entry.at(member).get<std::string>();
    auto image = Engine::Image::Load((data / file).string());
    if (!image) {
        throw std::runtime_error(catalogue + ": the picture " + file + " cannot be read");
    }
    auto sprite = Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data(), kPicturePixelsPerUnit);
    sprite.name = file;
    return sprite;
}

nlohmann::ordered_json Parse(std::string_view bytes, const std::string& file) {
    try {
        return nlohmann::ordered_json::parse(bytes);
    } catch (const std::exception& error) {
        throw std::runtime_error(file + ": " + error.what());
    }
}

template <class F>
auto Entries(const nlohmann::ordered_json& json, const char* list, const std::string& file, F&& each) {
    try {
        for (const auto& entry : json.at(list)) {
            each(entry);
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file + ": " + list + ": " + error.what());
    }
}

}  // namespace

void RegisterCompanyCatalogues() {
    const std::filesystem::path data = Engine::Assets::DataFolder();
    Engine::Assets::RegisterFileAsset(
        std::string(CompanyAvatarDatabase::Address), typeid(CompanyAvatarDatabase), "catalogues/CompanyAvatarDatabase.json",
        [data](std::string_view bytes, const std::string& file) {
            auto database = std::make_shared<CompanyAvatarDatabase>();
            Entries(Parse(bytes, file), "AvatarData", file, [&](const nlohmann::ordered_json& entry) {
                database->AvatarData.push_back(
                    {entry.at("ID").get<int32_t>(), Picture(data, entry, "Sprite", file), Picture(data, entry, "CustomizationMask", file)});
            });
            return std::shared_ptr<const void>(std::move(database));
        });
    Engine::Assets::RegisterFileAsset(std::string(CompanyColorDatabase::Address), typeid(CompanyColorDatabase),
                                      "catalogues/CompanyColorDatabase.json", [data](std::string_view bytes, const std::string& file) {
                                          auto database = std::make_shared<CompanyColorDatabase>();
                                          Entries(Parse(bytes, file), "ColorData", file, [&](const nlohmann::ordered_json& entry) {
                                              database->ColorData.emplace_back(entry.at("R").get<float>(), entry.at("G").get<float>(),
                                                                               entry.at("B").get<float>(), entry.at("A").get<float>());
                                          });
                                          return std::shared_ptr<const void>(std::move(database));
                                      });
    Engine::Assets::RegisterFileAsset(
        std::string(CompanyLogoDatabase::Address), typeid(CompanyLogoDatabase), "catalogues/CompanyLogoDatabase.json",
        [data](std::string_view bytes, const std::string& file) {
            auto database = std::make_shared<CompanyLogoDatabase>();
            Entries(Parse(bytes, file), "LogoData", file, [&](const nlohmann::ordered_json& entry) {
                database->LogoData.push_back({entry.at("ID").get<int32_t>(), Picture(data, entry, "Sprite", file)});
            });
            return std::shared_ptr<const void>(std::move(database));
        });
}

}  // namespace Taviq::Kelvor::Content
