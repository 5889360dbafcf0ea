/*
 * Registers four company and interface catalogues as file assets, each turned from JSON text into
 * its own database object. The bytes go through Parse, then through Entries for the plain lists or
 * through ReadUIElementDatabase for the tables keyed by enumeration names. JSON errors are thrown
 * again as runtime errors that begin with the file's name. One bad entry therefore rejects its
 * whole catalogue instead of leaving a half-filled one. Pictures are kept as file names and are
 * not opened here.
 */
#include "content/services/CompanyCatalogues.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AssetResolverSystem.h"
#include "engine/assets/Assets.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kPicturePixelsPerUnit = 1.0f;

/// A picture of the baked data as a sprite; a picture that cannot be read fails the whole catalogue, naming both.
/// A picture file named by a catalogue entry; the resolver reads it when it is first shown.
std::string Picture(const nlohmann::ordered_json& entry, const char* member) { return entry.at(member).get<std::string>(); }

// The ordered JSON type keeps members in the order of the file. For a file called "X.json" the
// error text starts with "X.json: ", followed by the parser's own message.
nlohmann::ordered_json Parse(std::string_view bytes, const std::string& file) {
    try {
        return nlohmann::ordered_json::parse(bytes);
    } catch (const std::exception& error) {
        throw std::runtime_error(file + ": " + error.what());
    }
}

template <class F>
auto Entries(const nlohmann::ordered_json& json, const char* list, const std::string& file, F&& each) {
    // The try covers the callback too, so a missing list and a missing member inside an entry are
    // both reported with the file and the list. An empty list simply makes no calls. Callers pass
    // a temporary document that ends with the call, so the callback must copy what it keeps from
    // an entry.
    try {
        for (const auto& entry : json.at(list)) {
            each(entry);
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file + ": " + list + ": " + error.what());
    }
}

/// The member of `E` that a catalogue key names; an unknown name fails the catalogue, naming it.
template <class E>
E Member(const std::string& name, const std::string& file) {
    if (auto member = EnumFromName<E>(name)) {
        return *member;
    }
    // This is no JSON exception, so it passes through the catch in ReadUIElementDatabase unchanged
    // and the file is named only once.
    throw std::runtime_error(file + ": unknown name '" + name + "'");
}

// All four channels are required, alpha included; a missing one throws and fails the catalogue.
// Values are taken as they stand, with no scaling or clamping: 0.5 stays 0.5.
glm::vec4 Colour(const nlohmann::ordered_json& entry) {
    return {entry.at("R").get<float>(), entry.at("G").get<float>(), entry.at("B").get<float>(), entry.at("A").get<float>()};
}

std::shared_ptr<const void> ReadUIElementDatabase(std::string_view bytes, const std::string& file) {
    auto database = std::make_shared<UIElementDatabase>();
    auto json = Parse(bytes, file);
    try {
        for (const auto& [name, picture] : json.at("UISprites").items()) {
            database->UISprites[Member<UIElement>(name, file)] = picture.get<std::string>();
        }
        for (const auto& [name, district] : json.at("UIDistrictSprites").items()) {
            // Here the channels lie in a nested "Color" object, whereas the entries of "ColorData"
            // hold R, G, B and A directly.
            database->UIDistrictSprites[Member<DistrictID>(name, file)] = {Picture(district, "Sprite"), Colour(district.at("Color"))};
        }
        database->defaultSprite = json.at("defaultSprite").get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file + ": " + error.what());
    }
    // Converting to a pointer to const void keeps the original deleter, so the database is still
    // destroyed as its real type.
    return database;
}

}  // namespace

void RegisterCompanyCatalogues() {
    Engine::Assets::RegisterFileAsset(std::string(CompanyAvatarDatabase::Address), typeid(CompanyAvatarDatabase),
                                      "catalogues/CompanyAvatarDatabase.json", [](std::string_view bytes, const std::string& file) {
                                          auto database = std::make_shared<CompanyAvatarDatabase>();
                                          Entries(Parse(bytes, file), "AvatarData", file, [&](const nlohmann::ordered_json& entry) {
                                              // The values fill the entry by position. The sprite
                                              // and the mask are both strings, so swapping them
                                              // would still compile.
                                              database->AvatarData.push_back({entry.at("ID").get<int32_t>(), Picture(entry, "Sprite"),
                                                                              Picture(entry, "CustomizationMask")});
                                          });
                                          return std::shared_ptr<const void>(std::move(database));
                                      });
    Engine::Assets::RegisterFileAsset(std::string(CompanyColorDatabase::Address), typeid(CompanyColorDatabase),
                                      "catalogues/CompanyColorDatabase.json", [](std::string_view bytes, const std::string& file) {
                                          auto database = std::make_shared<CompanyColorDatabase>();
                                          Entries(Parse(bytes, file), "ColorData", file, [&](const nlohmann::ordered_json& entry) {
                                              database->ColorData.push_back(Colour(entry));
                                              // Names runs parallel to ColorData, so an entry
                                              // without a name still adds an empty string. With
                                              // three entries and the second unnamed, both lists
                                              // have three elements and Names[1] is empty.
                                              database->Names.push_back(entry.value("Name", std::string()));
                                          });
                                          return std::shared_ptr<const void>(std::move(database));
                                      });
    Engine::Assets::RegisterFileAsset(std::string(CompanyLogoDatabase::Address), typeid(CompanyLogoDatabase),
                                      "catalogues/CompanyLogoDatabase.json", [](std::string_view bytes, const std::string& file) {
                                          auto database = std::make_shared<CompanyLogoDatabase>();
                                          Entries(Parse(bytes, file), "LogoData", file, [&](const nlohmann::ordered_json& entry) {
                                              // Entries keep the order of the file; the ID is
                                              // stored beside the picture and does not decide the
                                              // position.
                                              database->LogoData.push_back({entry.at("ID").get<int32_t>(), Picture(entry, "Sprite")});
                                          });
                                          return std::shared_ptr<const void>(std::move(database));
                                      });
    Engine::Assets::RegisterFileAsset(std::string(UIElementDatabase::Address), typeid(UIElementDatabase),
                                      "catalogues/UIElementDatabase.json", ReadUIElementDatabase);
}

}  // namespace Taviq::Kelvor::Content
