// The bus catalogue as written: ten models with their own ids, prices in range, a kind that matches the name, and
// every text key it asks for in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/text/Json.h"
#include "vehicle/BusData.h"

namespace {

using namespace Taviq::Kelvor;
namespace fs = std::filesystem;

// The source tree's assets, not the baked data, so an edit to the catalogue or its texts is tested
// without a bake.
const fs::path kAssets = fs::path(KELVOR_SOURCE_DIR) / "assets";

// Parses the file afresh and returns it by value. Pointers from GetBusData lead into that copy's
// own list, so the catalogue must outlive them.
BusDatabase ReadCatalogue() {
    return Engine::Json::Parse<BusDatabase>(Engine::Json::ReadFileText(kAssets / "catalogues" / "BusData.json", "BusData.json"),
                                            "BusData.json");
}

TEST(BusCatalogueTest, HoldsTenModelsWithUniqueIdsAndSaneRecords) {
    const BusDatabase catalogue = ReadCatalogue();
    ASSERT_EQ(catalogue.BusList().size(), 10u);
    std::set<BusID> ids;
    std::set<std::string> templates;
    for (const BusData& bus : catalogue.BusList()) {
        SCOPED_TRACE(bus.assetReference);
        EXPECT_NE(bus.busID, BusID::None);
        EXPECT_TRUE(ids.insert(bus.busID).second) << "each id once";
        EXPECT_TRUE(templates.insert(bus.assetReference).second) << "each model its own template";
        EXPECT_GE(bus.cost, 80000);
        EXPECT_LE(bus.cost, 400000);
        EXPECT_FALSE(bus.iconSmall.empty());
        EXPECT_FALSE(bus.iconLarge.empty());
        EXPECT_NE(bus.iconSmall, bus.iconLarge);
        EXPECT_FALSE(bus.soundBank.empty());
        // Compares addresses, not contents: the lookup has to hand out the list's own record. If
        // two records shared an id, at least one of them would fail here as well.
        EXPECT_EQ(catalogue.GetBusData(bus.busID), &bus);
        // The length in the name tells the kind: the 18 m models bend.
        const bool articulated = bus.assetReference.ends_with("18");
        EXPECT_EQ(bus.busType, articulated ? BusType::Bendy : BusType::NotBendy);
    }
    // Ten records with distinct ids, none of them None, and each of 0 to 9 present: together the
    // checks leave no gap and no id outside that range.
    for (int id = 0; id < 10; ++id) {
        EXPECT_TRUE(ids.contains(static_cast<BusID>(id))) << id;
    }
    EXPECT_EQ(catalogue.GetBusData(BusID::Aldern12)->assetReference, "Aldern12");
    EXPECT_EQ(catalogue.GetBusData(BusID::Voltara18)->busEngineType, BusEngineType::Electric);
    EXPECT_EQ(catalogue.GetBusData(BusID::Pellby9)->busEngineType, BusEngineType::CNG);
    EXPECT_EQ(catalogue.GetBusData(BusID::None), nullptr);
}

TEST(BusCatalogueTest, TheIconsOfBakedModelsAreInTheData) {
    const fs::path data = fs::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(fs::exists(data / "catalogues" / "BusData.json")) << "the bake copies the catalogue";
    const BusDatabase catalogue = ReadCatalogue();
    int baked = 0;
    for (const BusData& bus : catalogue.BusList()) {
        // A model counts as baked when its source file stands in assets/buses; the others are
        // passed over, since their icons need not exist yet.
        if (!fs::exists(kAssets / "buses" / (bus.assetReference + ".json"))) {
            continue;  // not modelled yet
        }
        ++baked;
        EXPECT_TRUE(fs::exists(data / bus.iconSmall)) << bus.iconSmall;
        EXPECT_TRUE(fs::exists(data / bus.iconLarge)) << bus.iconLarge;
    }
    // Keeps the test from passing with every model skipped.
    EXPECT_GT(baked, 0);
}

TEST(BusCatalogueTest, EveryTextKeyExistsInBothLanguages) {
    const BusDatabase catalogue = ReadCatalogue();
    using Table = std::map<std::string, std::string>;
    std::map<std::string, Table> tables;
    for (const char* locale : {"en", "de"}) {
        const fs::path file = kAssets / "text" / locale / "BusData.json";
        tables[locale] = Engine::Json::Parse<Table>(Engine::Json::ReadFileText(file, "BusData.json"), "BusData.json");
    }
    std::set<std::string> keys;
    for (const BusData& bus : catalogue.BusList()) {
        keys.insert({bus.BusNameShort(), bus.BusNameFull(), bus.BusDescription(), bus.ManufactureName(), bus.BusKindName()});
    }
    for (BusType type : {BusType::NotBendy, BusType::Bendy}) {
        keys.insert(BusData::GetBusTypeName(type));
    }
    for (BusEngineType engine : {BusEngineType::Diesel, BusEngineType::CNG, BusEngineType::Electric}) {
        keys.insert(BusData::GetBusEngineTypeName(engine));
    }
    // Ten models with five keys each give 50, two bus types and three engine types add 5. The set
    // drops duplicates, so a key shared by two models would bring the count under 55.
    EXPECT_EQ(keys.size(), 55u);
    EXPECT_TRUE(keys.contains("BusData_Aldern12_NameFull"));
    EXPECT_TRUE(keys.contains("BusData_CNG_Name"));
    for (const auto& [locale, table] : tables) {
        for (const std::string& key : keys) {
            auto text = table.find(key);
            // Stops at a missing key because the next lines dereference `text`; an empty text or
            // one that merely repeats its key is noted and the loop goes on.
            ASSERT_NE(text, table.end()) << locale << ": " << key;
            EXPECT_FALSE(text->second.empty()) << locale << ": " << key;
            EXPECT_NE(text->second, key) << locale << ": " << key;
        }
    }
    // The descriptions are translated, not copied.
    for (const BusData& bus : catalogue.BusList()) {
        // operator[] would insert an empty text for an unknown key, but the loop above has already
        // ended the test if one was missing.
        EXPECT_NE(tables["en"][bus.BusDescription()], tables["de"][bus.BusDescription()]) << bus.assetReference;
    }
}

}  // namespace
