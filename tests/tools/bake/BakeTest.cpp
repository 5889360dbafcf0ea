// The bake: the same sources make the same bytes, a bad source fails naming its file and entry, only what changed is
// baked again, and the kit's shapes face outwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

#include <fmt/format.h>
#include <tbb/global_control.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "Baker.h"
#include "TempFolder.h"
#include "buses/BusBuilder.h"
#include "buses/BusDescription.h"
#include "cars/CarBuilder.h"
#include "kit/BakeError.h"
#include "kit/Check.h"
#include "kit/Image.h"
#include "kit/Occlusion.h"
#include "kit/Output.h"
#include "kit/Shapes.h"
#include "kit/TextTables.h"
#include "people/PersonBuilder.h"
#include "people/PersonClips.h"
#include "people/PersonFace.h"
#include "preview/Preview.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBusSource = fs::path(KELVOR_SOURCE_DIR) / "assets" / "buses" / "Aldern12.json";

using Taviq::Kelvor::Testing::TempFolder;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Bake, SameSourceGivesTheSameFilesOnAnyNumberOfThreads) {
    TempFolder one("same-one"), two("same-two");
    Bake::BakeBus(kBusSource, one.Dir());
    {
        tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
        Bake::BakeBus(kBusSource, two.Dir());
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(one.Dir())) {
        ++files;
        auto other = two.Dir() / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(other)) << entry.path().filename() << " differs between two bakes";
    }
    // model, buffer, atlas, livery, paint mask, the livery decal's blank, the mirror view, the cab's grain, the passenger
    // mirror's picture of the saloon, two icons, and the small icon's shade and paint mask
    EXPECT_EQ(files, 13u);
}

TEST(Bake, BadSourceNamesTheFileAndTheEntry) {
    struct Case {
        std::string what;
        std::function<void(nlohmann::json&)> spoil;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {"too wide", [](auto& j) { j["size"]["width"] = 3.1; }, "size.width"},
        {"width as text", [](auto& j) { j["size"]["width"] = "wide"; }, "size.width"},
        {"no maker", [](auto& j) { j.erase("maker"); }, "maker"},
        {"maker too long for the badge", [](auto& j) { j["maker"] = "Brightwaterford"; }, "maker"},
        {"colour", [](auto& j) { j["colours"]["primary"] = "#12"; }, "colours.primary"},
        {"door over the axle", [](auto& j) { j["doors"][1]["centre"] = 2.7; }, "doors[1].centre"},
        {"door kind", [](auto& j) { j["doors"][0]["kind"] = "fold"; }, "doors[0].kind"},
        {"engine", [](auto& j) { j["engine"] = "steam"; }, "engine"},
        {"roof unit kind", [](auto& j) { j["roofUnits"][1]["kind"] = "sail"; }, "roofUnits[1].kind"},
        {"one door", [](auto& j) { j["doors"].erase(1); }, "doors"},
        {"name and file differ", [](auto& j) { j["name"] = "Other12"; }, "name"},
        {"over budget", [](auto& j) { j["triangleBudget"] = 1000; }, "Aldern12"},
        {"headlight style", [](auto& j) { j["face"]["headlights"] = "candles"; }, "face.headlights"},
        {"bow out of range", [](auto& j) { j["face"]["bow"] = 0.9; }, "face.bow"},
        {"rear windows raised to nothing",
         [](auto& j) {
             j["shape"]["windowTop"] = 1.9;
             j["body"]["rearRise"] = 0.35;
         },
         "body.rearRise"},
        {"rear style", [](auto& j) { j["body"]["rear"] = "hatch"; }, "body.rear"},
        {"livery layout", [](auto& j) { j["body"]["livery"] = "stripes"; }, "body.livery"},
        {"no mass", [](auto& j) { j["physics"].erase("mass"); }, "physics.mass"},
        {"collider wider than a bus", [](auto& j) { j["physics"]["collider"]["size"][0] = 3.0; }, "physics.collider.size[0]"},
        {"collider size not a list", [](auto& j) { j["physics"]["collider"]["size"] = 2.65; }, "physics.collider.size"},
        {"collider on the road", [](auto& j) { j["physics"]["collider"]["centre"][1] = 1.6; }, "physics.collider.centre"},
        {"LED colour", [](auto& j) { j["face"]["leds"] = "green"; }, "face.leds"},
        {"tail lamp layout", [](auto& j) { j["tail"]["lamps"] = "neon"; }, "tail.lamps"},
        {"dial ring", [](auto& j) { j["cluster"]["ring"] = "gold"; }, "cluster.ring"},
        {"dial face", [](auto& j) { j["cluster"]["face"] = "white"; }, "cluster.face"},
        {"cab tone", [](auto& j) { j["cab"]["tone"] = "beige"; }, "cab.tone"},
        {"switch layout", [](auto& j) { j["cab"]["switches"] = "levers"; }, "cab.switches"},
        {"roof fans", [](auto& j) { j["roof"]["fans"] = "turbines"; }, "roof.fans"},
        {"grille on an electric tail",
         [](auto& j) {
             j["engine"] = "electric";
             j["tail"]["grille"] = "slats";
         },
         "tail.grille"},
        {"rear window in an engine tower",
         [](auto& j) {
             j["body"]["rear"] = "tower";
             j["tail"]["window"] = "split";
         },
         "tail.window"},
    };
    nlohmann::json good = nlohmann::json::parse(Bytes(kBusSource));
    for (const auto& c : cases) {
        TempFolder folder("bad");
        nlohmann::json spoilt = good;
        c.spoil(spoilt);
        auto file = folder.Dir() / "Aldern12.json";
        std::ofstream(file) << spoilt.dump(2);
        try {
            Bake::BakeBus(file, folder.Dir() / "out");
            ADD_FAILURE() << c.what << ": baked without complaint";
        } catch (const Bake::BakeError& error) {
            EXPECT_EQ(error.File(), file.string()) << c.what;
            EXPECT_EQ(error.Entry(), c.entry) << c.what << ": " << error.what();
        }
    }
    TempFolder folder("damaged");
    auto file = folder.Dir() / "Aldern12.json";
    std::ofstream(file) << "{ \"name\": \"Aldern12\", ";
    try {
        Bake::BakeBus(file, folder.Dir() / "out");
        ADD_FAILURE() << "a damaged file baked";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.File(), file.string());
        EXPECT_EQ(error.Entry(), "(file)");
    }
}

TEST(Bake, EachMakersCabIsItsOwn) {
    // The bus files' clusters and cabs: a model that copied another maker's dials, or its cab's tone, binnacle and
    // switches, would put that maker's cockpit round its driver.
    std::map<std::pair<int, int>, std::string> dials;
    std::map<std::tuple<int, int, int>, std::string> cabs;
    for (const auto& entry : fs::directory_iterator(fs::path(KELVOR_SOURCE_DIR) / "assets" / "buses")) {
        const auto bus = Bake::ReadBusDescription(entry.path());
        const std::pair dress(static_cast<int>(bus.cluster.ring), static_cast<int>(bus.cluster.face));
        const auto [at, added] = dials.emplace(dress, bus.maker);
        EXPECT_TRUE(added || at->second == bus.maker) << bus.name << " (" << bus.maker << ") has " << at->second << "'s dials";
        const std::tuple cab(static_cast<int>(bus.cab.tone), static_cast<int>(bus.cab.binnacle), static_cast<int>(bus.cab.switches));
        const auto [same, own] = cabs.emplace(cab, bus.maker);
        EXPECT_TRUE(own || same->second == bus.maker) << bus.name << " (" << bus.maker << ") has " << same->second << "'s cab";
    }
}

TEST(Bake, EveryBusNamesTheSameMakerOnItsBadgeAndOnTheScreens) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    for (const auto& entry : fs::directory_iterator(assets / "buses")) {
        auto bus = Bake::ReadBusDescription(entry.path());
        EXPECT_EQ(Bake::CheckMakerAgainstTexts(bus, assets / "text"), std::vector<std::string>{}) << bus.name;
    }
    // A full name that gives the model to another maker is named with its table and key.
    TempFolder folder("maker");
    fs::create_directories(folder.Dir() / "en");
    std::ofstream(folder.Dir() / "en" / "BusData.json")
        << R"({"BusData_Aldern12_NameFull": "Dunmore Aldern 12", "BusData_Aldern12_ManufactureName": "Merrow Vehicles"})";
    auto errors = Bake::CheckMakerAgainstTexts(Bake::ReadBusDescription(kBusSource), folder.Dir());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BusData_Aldern12_NameFull"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("en/BusData.json"), std::string::npos) << errors[0];
}

TEST(Bake, EveryBusRunsOnTheEngineTheCatalogueSellsItWith) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const fs::path catalogue = assets / "catalogues" / "BusData.json";
    for (const auto& entry : fs::directory_iterator(assets / "buses")) {
        auto bus = Bake::ReadBusDescription(entry.path());
        EXPECT_EQ(Bake::CheckEngineAgainstCatalogue(bus, catalogue), std::vector<std::string>{}) << bus.name;
    }
    // A diesel model sold as electric is named with the catalogue and the entry.
    TempFolder folder("engine");
    auto spoilt = nlohmann::json::parse(Bytes(catalogue));
    for (auto& record : spoilt["busData"])
        if (record["assetReference"] == "Aldern12")
            record["busEngineType"] = "Electric";
    std::ofstream(folder.Dir() / "BusData.json") << spoilt.dump();
    auto errors = Bake::CheckEngineAgainstCatalogue(Bake::ReadBusDescription(kBusSource), folder.Dir() / "BusData.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BusData.json: busData["), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Electric\""), std::string::npos) << errors[0];
}

TEST(Bake, TheStreetsBakeAndABadBuildingIsNamed) {
    const fs::path source = fs::path(KELVOR_SOURCE_DIR) / "assets" / "city" / "buildings.json";
    TempFolder folder("city");
    ASSERT_NO_THROW(Bake::BakeCity(source, folder.Dir()));
    EXPECT_TRUE(fs::exists(folder.Dir() / "SampleStreet.gltf"));
    nlohmann::json spoilt = nlohmann::json::parse(Bytes(source));
    spoilt["streets"][0]["buildings"][1]["style"] = "Castle";
    auto file = folder.Dir() / "buildings.json";
    std::ofstream(file) << spoilt.dump(2);
    try {
        Bake::BakeCity(file, folder.Dir() / "out");
        ADD_FAILURE() << "an unknown style baked";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.Entry(), "streets[0].buildings[1].style");
    }
}

TEST(Bake, OnlyChangedSourcesAreBakedAgain) {
    TempFolder folder("incremental");
    auto assets = folder.Dir() / "assets", out = folder.Dir() / "data";
    fs::create_directories(assets / "buses");
    fs::copy_file(kBusSource, assets / "buses" / "Aldern12.json");
    Bake::BakeOptions options{assets, out, false, 0};

    auto first = Bake::BakeAll(options);
    EXPECT_EQ(first.baked, 1);
    EXPECT_TRUE(first.errors.empty());
    auto second = Bake::BakeAll(options);
    EXPECT_EQ(second.baked, 0);
    EXPECT_EQ(second.skipped, 1);

    nlohmann::json changed = nlohmann::json::parse(Bytes(assets / "buses" / "Aldern12.json"));
    changed["colours"]["primary"] = "#8A2020";
    std::ofstream(assets / "buses" / "Aldern12.json") << changed.dump(2);
    EXPECT_EQ(Bake::BakeAll(options).baked, 1);

    // A broken source fails, leaves no stamp, and is tried again next time.
    changed["size"]["width"] = 9.0;
    std::ofstream(assets / "buses" / "Aldern12.json") << changed.dump(2);
    auto broken = Bake::BakeAll(options);
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_NE(broken.errors[0].find("size.width"), std::string::npos) << broken.errors[0];
    EXPECT_EQ(Bake::BakeAll(options).errors.size(), 1u);
}

TEST(Bake, EveryLanguageHasEveryTextAndALackIsNamed) {
    EXPECT_TRUE(Bake::CheckTextTables(fs::path(KELVOR_SOURCE_DIR) / "assets" / "text").empty());

    TempFolder folder("texts");
    fs::create_directories(folder.Dir() / "en");
    fs::create_directories(folder.Dir() / "fr");
    std::ofstream(folder.Dir() / "en" / "Menus.json") << R"({"ui_play": "Play", "ui_quit": "Quit"})";
    std::ofstream(folder.Dir() / "en" / "Drive.json") << R"({"ui_stop": "Stop"})";
    std::ofstream(folder.Dir() / "fr" / "Menus.json") << R"({"ui_play": "Jouer", "ui_extra": "En plus"})";
    auto errors = Bake::CheckTextTables(folder.Dir());
    ASSERT_EQ(errors.size(), 3u);
    std::sort(errors.begin(), errors.end());
    EXPECT_NE(errors[0].find((fs::path("en") / "Menus.json").string() + ": ui_extra:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find((fs::path("fr") / "Drive.json").string() + ": (file)"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find((fs::path("fr") / "Menus.json").string() + ": ui_quit:"), std::string::npos) << errors[2];

    // A key in two tables of one language would show one table's text wherever the other's is meant.
    std::ofstream(folder.Dir() / "en" / "Drive.json") << R"({"ui_stop": "Stop", "ui_play": "Play on"})";
    std::ofstream(folder.Dir() / "fr" / "Drive.json") << R"({"ui_stop": "Arrêt", "ui_play": "Jouer"})";
    std::ofstream(folder.Dir() / "fr" / "Menus.json") << R"({"ui_play": "Jouer", "ui_quit": "Quitter"})";
    errors = Bake::CheckTextTables(folder.Dir());
    ASSERT_EQ(errors.size(), 2u);
    std::sort(errors.begin(), errors.end());
    EXPECT_NE(errors[0].find((fs::path("en") / "Menus.json").string() + ": ui_play: the table Drive"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find((fs::path("fr") / "Menus.json").string() + ": ui_play: the table Drive"), std::string::npos) << errors[1];
}

TEST(Bake, EveryBusInTheAssetsBakesWithWhatTheGameNeeds) {
    for (const auto& entry : fs::directory_iterator(kBusSource.parent_path())) {
        if (entry.path().extension() != ".json")
            continue;
        std::string name = entry.path().stem().string();
        TempFolder folder("every-" + name);
        ASSERT_NO_THROW(Bake::BakeBus(entry.path(), folder.Dir())) << name;
        auto gltf = nlohmann::json::parse(Bytes(folder.Dir() / (name + ".gltf")));
        const auto& root = gltf["nodes"][gltf["scenes"][0]["nodes"][0].get<int>()];
        EXPECT_EQ(root["name"], name);
        EXPECT_GE(root["extras"]["seats"].get<int>(), 24) << name;
        EXPECT_LE(root["extras"]["width"].get<double>(), 2.65) << name;
        // Every wheel stands on the ground: its node sits one radius up.
        int wheels = 0;
        for (const auto& node : gltf["nodes"])
            if (node["name"].get<std::string>().starts_with("Wheel")) {
                ++wheels;
                EXPECT_NEAR(node["translation"][1].get<double>(), node["extras"]["radius"].get<double>(), 1e-4) << name;
            }
        EXPECT_GE(wheels, 4) << name;
        // Every picture that a material names is baked beside the model: a missing one draws white.
        for (const auto& image : gltf["images"])
            EXPECT_TRUE(fs::exists(folder.Dir() / image["uri"].get<std::string>())) << name << ": " << image["uri"];
        // Each part's body, as the game builds its collider and mass from it, is the description's to the bit.
        const auto source = nlohmann::json::parse(Bytes(entry.path()));
        auto expectBody = [&](const char* node, const nlohmann::json& physics) {
            auto found = std::find_if(gltf["nodes"].begin(), gltf["nodes"].end(), [&](const auto& n) { return n["name"] == node; });
            ASSERT_NE(found, gltf["nodes"].end()) << name << ": " << node;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ((*found)["translation"][i].get<float>(), physics["collider"]["centre"][i].get<float>()) << name << ": " << node;
                EXPECT_EQ((*found)["extras"]["box"][i].get<float>(), physics["collider"]["size"][i].get<float>()) << name << ": " << node;
            }
            EXPECT_EQ((*found)["extras"]["mass"].get<float>(), physics["mass"].get<float>()) << name << ": " << node;
        };
        expectBody("ColliderBody", source["physics"]);
        if (source.contains("articulation"))
            expectBody("ColliderRear", source["physics"]["rear"]);
        // Draws over the colour and shadow passes leave most of the frame's 200 to the city, traffic and people:
        // a draw per primitive, and a shadow draw unless its node or a blended material keeps it out.
        int draws = 0;
        for (const auto& node : gltf["nodes"]) {
            if (!node.contains("mesh"))
                continue;
            bool shadows = !node.contains("extras") || node["extras"].value("castShadows", true);
            for (const auto& primitive : gltf["meshes"][node["mesh"].get<int>()]["primitives"]) {
                const auto& material = gltf["materials"][primitive["material"].get<int>()];
                draws += shadows && material.value("alphaMode", "OPAQUE") != "BLEND" ? 2 : 1;
            }
        }
        EXPECT_LE(draws, root["extras"].contains("joint") ? 120 : 90) << name;
        // Seen from the chase camera, the parts that only the driver sees have gone (an empty level from just outside
        // the bus): what is left is a few draws for the body, one for the shadow each part lays on the road, one for
        // each part that moves on its own, and after dark one for the headlamps' light on the road.
        int outside = 0;
        for (const auto& node : gltf["nodes"]) {
            if (!node.contains("mesh"))
                continue;
            const auto extras = node.value("extras", nlohmann::json::object());
            const auto levels = extras.value("lods", nlohmann::json::array());
            if (!levels.empty() && levels[0]["mesh"].get<int>() < 0 && levels[0]["distance"].get<double>() <= 1.5)
                continue;
            if (node.value("name", "").find("MirrorFlank") != std::string::npos)
                continue;  // the flanks' stand-ins draw only into the mirrors, never for the chase camera
            if (extras.value("shadowsOnly", false))
                continue;  // drawn by the shadow pass alone
            outside += static_cast<int>(gltf["meshes"][node["mesh"].get<int>()]["primitives"].size());
        }
        EXPECT_LE(outside, root["extras"].contains("joint") ? 49 : 32) << name;
        // The sun's shadow falls from a plain outline of each part and each wheel, which only the shadow pass draws,
        // at every distance; nothing the cameras draw casts as well.
        int shadowTriangles = 0, outlines = 0;
        for (const auto& node : gltf["nodes"]) {
            if (!node.contains("mesh"))
                continue;
            const auto extras = node.value("extras", nlohmann::json::object());
            if (extras.value("shadowsOnly", false)) {
                ++outlines;
                for (const auto& primitive : gltf["meshes"][node["mesh"].get<int>()]["primitives"])
                    shadowTriangles += gltf["accessors"][primitive["indices"].get<int>()]["count"].get<int>() / 3;
                EXPECT_FALSE(extras.contains("lods")) << name << ": " << node["name"];
            } else {
                EXPECT_FALSE(extras.value("castShadows", true)) << name << ": " << node["name"] << " casts its own shadow";
            }
        }
        EXPECT_GE(outlines, wheels + (root["extras"].contains("joint") ? 3 : 1)) << name;
        EXPECT_LE(shadowTriangles, root["extras"].contains("joint") ? 500 : 350) << name;
        // The chase camera draws each body's chase form, and from further off its plain level: fewer triangles than
        // up close, and far fewer, yet every part still there (the plate, the badges, the roof units) and on the plain
        // level every lamp whole, so that the bus still signals and glows.
        auto triangles = [&](int mesh, std::string_view material) {
            int count = 0;
            for (const auto& primitive : gltf["meshes"][mesh]["primitives"])
                if (material.empty() || gltf["materials"][primitive["material"].get<int>()]["name"] == material)
                    count += gltf["accessors"][primitive["indices"].get<int>()]["count"].get<int>() / 3;
            return count;
        };
        int bodies = 0;
        for (const auto& node : gltf["nodes"]) {
            if (!node.contains("mesh") || !node["name"].get<std::string>().ends_with("Body"))
                continue;
            ++bodies;
            const auto levels = node["extras"].value("lods", nlohmann::json::array());
            ASSERT_GE(levels.size(), 3u) << name << ": " << node["name"];
            const int nearMesh = node["mesh"].get<int>(), chaseMesh = levels[0]["mesh"].get<int>(),
                      plainMesh = levels[1]["mesh"].get<int>();
            ASSERT_GE(chaseMesh, 0) << name;
            ASSERT_GE(plainMesh, 0) << name;
            EXPECT_LT(levels[0]["distance"].get<double>(), levels[1]["distance"].get<double>()) << name;
            EXPECT_LT(levels[1]["distance"].get<double>(), levels[2]["distance"].get<double>()) << name;
            EXPECT_LE(triangles(chaseMesh, {}), triangles(nearMesh, {}) * 9 / 10) << name << ": " << node["name"];
            EXPECT_LE(triangles(plainMesh, {}), triangles(nearMesh, {}) * 3 / 4) << name << ": " << node["name"];
            EXPECT_EQ(triangles(plainMesh, "Lamps"), triangles(nearMesh, "Lamps")) << name << ": " << node["name"];
            for (const auto& primitive : gltf["meshes"][nearMesh]["primitives"]) {
                const std::string material = gltf["materials"][primitive["material"].get<int>()]["name"];
                EXPECT_GT(triangles(chaseMesh, material), 0) << name << ": " << node["name"] << "'s chase form loses its " << material;
                EXPECT_GT(triangles(plainMesh, material), 0) << name << ": " << node["name"] << " loses its " << material;
            }
        }
        EXPECT_GE(bodies, 1) << name;
        const std::string cockpit[] = {"SteeringWheel", "NeedleSpeed", "ButtonHorn"};
        for (const auto& part : cockpit)
            for (const auto& node : gltf["nodes"])
                if (node["name"] == part) {
                    EXPECT_FALSE(node["extras"].value("castShadows", true)) << name << ": " << part << " casts a shadow";
                }
    }
}

/// Reads a float accessor of a baked model's first buffer: `components` floats per element.
std::vector<float> Floats(const nlohmann::json& gltf, const fs::path& folder, int accessor, int components) {
    const auto& a = gltf["accessors"][accessor];
    const auto& view = gltf["bufferViews"][a["bufferView"].get<int>()];
    std::string bytes = Bytes(folder / gltf["buffers"][view["buffer"].get<int>()]["uri"].get<std::string>());
    const size_t offset = view.value("byteOffset", 0) + a.value("byteOffset", 0);
    const size_t stride = view.value("byteStride", components * 4);
    std::vector<float> out(a["count"].get<size_t>() * static_cast<size_t>(components));
    for (size_t i = 0; i < a["count"].get<size_t>(); ++i)
        std::memcpy(&out[i * static_cast<size_t>(components)], bytes.data() + offset + i * stride, static_cast<size_t>(components) * 4);
    return out;
}

/// The lamps' vertices of the baked model's nodes named `name`: each one's lamp number and its position in the node.
std::vector<std::pair<int, glm::vec3>> LampVertices(const nlohmann::json& gltf, const fs::path& folder, std::string_view name) {
    std::vector<std::pair<int, glm::vec3>> vertices;
    for (const auto& node : gltf["nodes"]) {
        if (node["name"] != name || !node.contains("mesh"))
            continue;
        for (const auto& primitive : gltf["meshes"][node["mesh"].get<int>()]["primitives"]) {
            if (!primitive["attributes"].contains("_LAMP"))
                continue;
            auto lamps = Floats(gltf, folder, primitive["attributes"]["_LAMP"].get<int>(), 1);
            auto positions = Floats(gltf, folder, primitive["attributes"]["POSITION"].get<int>(), 3);
            for (size_t i = 0; i < lamps.size(); ++i)
                vertices.emplace_back(static_cast<int>(std::lround(lamps[i])),
                                      glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]));
        }
    }
    return vertices;
}

TEST(Bake, FromTheDriversSeatThePillarsAreSlimTheCabIsClosedAndTheMirrorsShow) {
    // Three looks from the seat:
    // - the sight line a little under the eye, swept from straight ahead round to the left through the windscreen's
    //   wrapped corner into the driver's window: the widest arc that the skin and the cab's trim inside it hide, the
    //   corner pillar or any post behind it, is no wider than a real bus's pillar;
    // - the painted skin is drawn from outside only: a sight line that meets the back of its paint before anything of
    //   the cab or the saloon looks through the bus at the road, as under a windscreen whose dash stops short of the
    //   glass; over the whole of the driver's forward view none may;
    // - both mirrors stay in sight, and the driver's one stands in the driver's window beside the pillar: standing in
    //   the windscreen's corner it hid the kerb and the pavement ahead, a second block beside the pillar.
    for (const char* model : {"Aldern12", "Lumera12", "Highline11", "Halden18", "Pellby9"}) {
        const auto description = Bake::ReadBusDescription(kBusSource.parent_path() / (std::string(model) + ".json"));
        const auto bus = Bake::BuildBus(description);
        const Bake::Node* body = bus.model.root.Find("Body");
        const Bake::Node* cab = bus.model.root.Find("Cockpit");
        const Bake::Node* eye = bus.model.root.Find("DriverView");
        ASSERT_TRUE(body != nullptr && cab != nullptr && eye != nullptr) << model;
        const glm::vec3 from = eye->translation;
        auto sight = [](float heading, float pitch) {  // +x is left
            const float h = glm::radians(heading), p = glm::radians(pitch);
            return glm::vec3(std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p));
        };

        // The skin and the cab's trim, and apart from them the mirrors' heads and arms, all that stands out beyond
        // the flanks.
        Bake::RayScene skin, mirrors;
        for (const auto& [material, mesh] : body->meshes) {
            if (material != "Paint" && material != "Trim")
                continue;
            Bake::Mesh within, beyond;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                                c = mesh.vertices[mesh.indices[i + 2]].position;
                Bake::Mesh& into =
                    std::min({std::abs(a.x), std::abs(b.x), std::abs(c.x)}) > description.width / 2 + 0.05f ? beyond : within;
                into.AddTriangle(into.AddVertex({a}), into.AddVertex({b}), into.AddVertex({c}));
            }
            skin.Add(within);
            mirrors.Add(beyond);
        }
        skin.Add(cab->meshes.at("Dashboard"));
        skin.Build();
        mirrors.Build();
        float widest = 0.0f, run = 0.0f;
        const float step = 0.25f;
        for (float heading = 0.0f; heading <= 80.0f; heading += step) {
            run = skin.Hits(from, sight(heading, -8.0f), 3.0f) ? run + step : 0.0f;
            widest = std::max(widest, run);
        }
        EXPECT_LE(widest, 4.0f) << model << ": a pillar hides " << widest << " degrees";
        // Within the seat's picture, some 48 degrees to either side, only the corner pillar stands over the road to the
        // left: a post of the driver's window ahead of the eye is a second bar across it.
        int bars = 0;
        for (float heading = 0.0f, was = 0.0f; heading <= 50.0f; heading += step) {
            const float hidden = skin.Hits(from, sight(heading, -8.0f), 3.0f) ? 1.0f : 0.0f;
            bars += hidden > was ? 1 : 0;
            was = hidden;
        }
        EXPECT_EQ(bars, 1) << model << ": " << bars << " pillars or posts stand in the view to the left";

        // The paint's triangles turned away from the eye, which the renderer leaves out; those turned towards it
        // show, as a mirror's housing does, and hide what lies behind them.
        Bake::Mesh back, facing;
        for (const auto& [material, mesh] : body->meshes) {
            if (material != "Paint")
                continue;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                                c = mesh.vertices[mesh.indices[i + 2]].position;
                Bake::Mesh& into = glm::dot(glm::cross(b - a, c - a), a - from) > 0.0f ? back : facing;
                into.AddTriangle(into.AddVertex({a}), into.AddVertex({b}), into.AddVertex({c}));
            }
        }
        Bake::RayScene paint, inside;
        paint.Add(back);
        inside.Add(facing);
        for (const auto& [material, mesh] : body->meshes)
            if (material == "Interior" || material == "Trim")
                inside.Add(mesh);
        for (const auto& [material, mesh] : cab->meshes)
            inside.Add(mesh);
        paint.Build();
        inside.Build();
        int holes = 0;
        std::string first;
        for (float heading = -40.0f; heading <= 40.0f; heading += 2.0f)
            for (float pitch = -45.0f; pitch <= 10.0f; pitch += 2.5f) {
                const float reach = paint.Nearest(from, sight(heading, pitch), 4.0f);
                if (reach < 4.0f && inside.Nearest(from, sight(heading, pitch), reach) >= reach && holes++ == 0)
                    first = fmt::format("heading {}, pitch {}", heading, pitch);
            }
        EXPECT_EQ(holes, 0) << model << ": the driver sees the road through the back of the paint, first at " << first;

        for (const char* side : {"Left", "Right"}) {
            const Bake::Node* mirror = bus.model.root.Find(std::string("Mirror") + side);
            const Bake::Node* glass = bus.model.root.Find(std::string("Mirror") + side + "Surface");
            ASSERT_TRUE(mirror != nullptr && glass != nullptr) << model;
            const glm::vec3 to = mirror->translation + glass->translation - from;
            EXPECT_FALSE(inside.Hits(from, glm::normalize(to), glm::length(to) - 0.02f))
                << model << ": the " << side << " mirror is hidden";
            if (std::string_view(side) != "Left")
                continue;
            // Swept to the left at the height of its glass, the street first goes behind the pillar, and the mirror
            // shows beyond it.
            const float pitch = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
            std::optional<float> pillar, head;
            for (float heading = 0.0f; heading <= 80.0f && !head; heading += step) {
                if (!pillar && skin.Hits(from, sight(heading, pitch), 3.0f))
                    pillar = heading;
                if (mirrors.Hits(from, sight(heading, pitch), 3.0f))
                    head = heading;
            }
            ASSERT_TRUE(head) << model << ": the driver's mirror is out of the seat's sight";
            EXPECT_TRUE(pillar && *pillar <= *head)
                << model << ": the driver's mirror stands in the windscreen, at " << *head << " degrees, inside the pillar";
        }
        // The passenger mirror over the windscreen shows from the seat, and its top keeps under the strip along the
        // picture's top, some 26 degrees over the view's middle, where the screen shows the next stop.
        const Bake::Node* saloon = bus.model.root.Find("MirrorPassenger");
        const Bake::Node* saloonGlass = bus.model.root.Find("MirrorPassengerSurface");
        ASSERT_TRUE(saloon != nullptr && saloonGlass != nullptr) << model;
        const glm::vec3 toGlass = saloon->translation + saloonGlass->translation - from;
        EXPECT_FALSE(inside.Hits(from, glm::normalize(toGlass), glm::length(toGlass) - 0.02f))
            << model << ": the passenger mirror is hidden";
        const glm::vec3 ahead = eye->rotation * glm::vec3(0, 0, 1);
        const glm::vec3 top = saloon->translation + glm::vec3(0, 0.07f, 0) - from;
        const float over = glm::degrees(std::atan2(top.y, top.z) - std::atan2(ahead.y, ahead.z));
        EXPECT_LT(over, 25.5f) << model << ": the passenger mirror's top stands " << over << " degrees over the view's middle";
        EXPECT_GT(over, 15.0f) << model << ": the passenger mirror hangs down into the road ahead";
    }
}

TEST(Bake, FromTheChaseCameraTheBackIsDressedAndTheSaloonShowsThroughItsWindow) {
    // From behind and above, where the chase camera stands, the tail's upper part between the rear window and the
    // roof's rounding is the livery's, its route number and its grilles, not a bare field of the roof's colour; and
    // the rear window shows the seats of the saloon, not a grey wall of their plastic backs.
    for (const auto& entry : fs::directory_iterator(kBusSource.parent_path())) {
        const auto description = Bake::ReadBusDescription(entry.path());
        const auto bus = Bake::BuildBus(description);
        const std::string& model = description.name;
        // The tail is the rear part's on an articulated bus, in that part's frame at the joint.
        const Bake::Node* rear = bus.model.root.Find("Rear");
        const Bake::Node* body = bus.model.root.Find(rear != nullptr ? "RearBody" : "Body");
        ASSERT_TRUE(body != nullptr) << model;
        Bake::RayScene primary, secondary, other, saloon, seats, glass;
        float tail = 1e9f;
        auto add = [](Bake::Mesh& into, const Bake::Mesh& mesh, size_t i) {
            into.AddTriangle(into.AddVertex({mesh.vertices[mesh.indices[i]].position}),
                             into.AddVertex({mesh.vertices[mesh.indices[i + 1]].position}),
                             into.AddVertex({mesh.vertices[mesh.indices[i + 2]].position}));
        };
        for (const auto& [material, mesh] : body->meshes) {
            if (material == "Interior") {
                // The seats: the saloon's parts in the fabric's colour or a shade of it.
                Bake::Mesh fabric;
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    const glm::vec3 colour = mesh.vertices[mesh.indices[i]].colour;
                    if (glm::length(colour - description.seat) < 0.01f || glm::length(colour - (description.seat * 0.45f + 0.035f)) < 0.01f)
                        add(fabric, mesh, i);
                }
                seats.Add(fabric);
                saloon.Add(mesh);
                continue;
            }
            if (material == "Glass") {
                glass.Add(mesh);
                continue;
            }
            if (material != "Paint") {
                other.Add(mesh);
                continue;
            }
            Bake::Mesh first, second;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                add(mesh.vertices[mesh.indices[i]].mask > 0.5f ? first : second, mesh, i);
            primary.Add(first);
            secondary.Add(second);
            for (const auto& v : mesh.vertices)
                tail = std::min(tail, v.position.z);
        }
        for (Bake::RayScene* scene : {&primary, &secondary, &other, &saloon, &seats, &glass})
            scene->Build();
        const glm::vec3 eye(0.0f, description.height + 1.9f, tail - 7.0f);
        const float half = description.width / 2 - description.planRadius;
        auto cast = [&](glm::vec3 at) {
            const glm::vec3 to = glm::normalize(at - eye);
            struct Hit {
                float primary, secondary, other, saloon, seat;
            } hit{primary.Nearest(eye, to, 30.0f), secondary.Nearest(eye, to, 30.0f), other.Nearest(eye, to, 30.0f),
                  saloon.Nearest(eye, to, 30.0f), seats.Nearest(eye, to, 30.0f)};
            return hit;
        };
        int hits = 0, roofColour = 0;
        for (float y = description.windowTop; y <= description.height - description.roofRadius; y += 0.05f)
            for (float x = -half; x <= half; x += 0.1f) {
                const auto hit = cast({x, y, tail});
                if (std::min({hit.primary, hit.secondary, hit.other}) >= 30.0f)
                    continue;
                ++hits;
                roofColour += hit.secondary < hit.primary && hit.secondary < hit.other ? 1 : 0;
            }
        ASSERT_GT(hits, 0) << model;
        EXPECT_LE(roofColour * 4, hits) << model << ": " << roofColour << " of " << hits << " looks at the upper back meet bare paint";

        // Through the rear window: of the looks that pass the tail's glass and meet the saloon, most meet a seat.
        int through = 0, seen = 0;
        for (float y = description.windowBottom; y <= description.windowTop; y += 0.05f)
            for (float x = -half; x <= half; x += 0.1f) {
                const auto hit = cast({x, y, tail});
                if (std::min({hit.primary, hit.secondary, hit.other}) < hit.saloon || hit.saloon >= 30.0f)
                    continue;
                ++through;
                seen += hit.seat <= hit.saloon + 1e-4f ? 1 : 0;
            }
        if (through >= 20) {
            EXPECT_GE(seen * 2, through) << model << ": through the rear window " << seen << " of " << through << " looks meet a seat";
        }

        // From either side behind, nothing of the saloon stands out through the tail's rounded upper corners, over
        // the side windows: every look that meets it there passes the skin's glass first.
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 from(side * 3.0f, description.height + 2.5f, tail - 8.0f);
            int pierced = 0;
            for (float y = description.windowTop + 0.02f; y <= description.height; y += 0.02f)
                for (float z = tail; z <= tail + 1.0f; z += 0.02f) {
                    const glm::vec3 to = glm::normalize(glm::vec3(side * description.width / 2, y, z) - from);
                    const float inside = saloon.Nearest(from, to, 30.0f);
                    if (inside < 30.0f && inside < std::min({primary.Nearest(from, to, 30.0f), secondary.Nearest(from, to, 30.0f),
                                                             other.Nearest(from, to, 30.0f), glass.Nearest(from, to, 30.0f)}))
                        ++pierced;
                }
            EXPECT_EQ(pierced, 0) << model << ": " << pierced << " looks from behind on the " << (side < 0 ? "left" : "right")
                                  << " meet the saloon outside its glass";
        }
    }
}

TEST(Bake, EachLiveryPaintsItsRoofAndBeltAsLaidOutAndLettersOnTheMainColour) {
    // The chase camera tells the models apart by their roofs and tails, so the livery's layout must land there: a
    // capped roof in the main colour and the others' in the second, a band of the second under the windows but on
    // a bus painted all over; and wherever the company's name is lettered (in the second colour, or a contrast to
    // the main one), it stands on the main colour, where on the second it would vanish.
    using Livery = Bake::BodyLines::Livery;
    for (const auto& entry : fs::directory_iterator(kBusSource.parent_path())) {
        const auto description = Bake::ReadBusDescription(entry.path());
        const auto bus = Bake::BuildBus(description);
        const std::string& model = description.name;
        const Bake::Node* body = bus.model.root.Find("Body");
        const Bake::Node* lettering = bus.model.root.Find("Livery");
        ASSERT_TRUE(body != nullptr && lettering != nullptr) << model;
        Bake::RayScene primary, secondary;
        float front = -1e9f, back = 1e9f;
        const Bake::Mesh& paint = body->meshes.at("Paint");
        for (int want : {1, 0}) {
            Bake::Mesh part;
            for (size_t i = 0; i + 2 < paint.indices.size(); i += 3) {
                if ((paint.vertices[paint.indices[i]].mask > 0.5f) != (want == 1))
                    continue;
                uint32_t first = part.AddVertex({paint.vertices[paint.indices[i]].position});
                part.AddTriangle(first, part.AddVertex({paint.vertices[paint.indices[i + 1]].position}),
                                 part.AddVertex({paint.vertices[paint.indices[i + 2]].position}));
            }
            (want == 1 ? primary : secondary).Add(part);
        }
        for (const auto& v : paint.vertices) {
            front = std::max(front, v.position.z);
            back = std::min(back, v.position.z);
        }
        primary.Build();
        secondary.Build();
        // Which colour a look from `from` along `to` meets first: 1 the main, 0 the second, -1 neither.
        auto meets = [&](glm::vec3 from, glm::vec3 to) {
            const float a = primary.Nearest(from, to, 10.0f), b = secondary.Nearest(from, to, 10.0f);
            return std::min(a, b) >= 10.0f ? -1 : a < b ? 1 : 0;
        };
        const Livery livery = description.lines.livery;
        const float middle = (front + back) / 2;
        EXPECT_EQ(meets({0.0f, description.height + 2.0f, middle}, {0, -1, 0}), livery == Livery::Cap ? 1 : 0) << model << ": the roof";
        // The band under the windows, beside the lettering on the flank, where no door or arch stands.
        int flanks = 0;
        for (size_t i = 0; i + 2 < lettering->meshes.at("Livery").indices.size(); i += 3) {
            const auto& mesh = lettering->meshes.at("Livery");
            const auto &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                       &c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 centre = (a.position + b.position + c.position) / 3.0f, normal = glm::normalize(a.normal);
            EXPECT_EQ(meets(centre + normal * 0.5f, -normal), 1)
                << model << ": lettering at " << centre.x << ", " << centre.y << ", " << centre.z << " stands off the main colour";
            if (std::abs(normal.x) < 0.9f)
                continue;
            ++flanks;
            const glm::vec3 band(centre.x + normal.x * 0.5f, description.windowBottom - 0.1f, centre.z);
            EXPECT_EQ(meets(band, -normal), livery == Livery::Full ? 1 : 0) << model << ": the band under the windows";
        }
        EXPECT_GT(flanks, 0) << model << " has no lettering on its flanks";
    }
}

TEST(Bake, TheChaseFormKeepsEveryPaneOpen) {
    // The chase form is simplified from the nearest one; a coarser skin must not close a pane's opening with a
    // triangle of paint or trim, which from the chase camera stands as a grey patch in the window band. A look in
    // through the middle of each triangle of glass meets no opaque surface of the chase form in front of the glass
    // where it meets none of the nearest form's.
    for (const auto& entry : fs::directory_iterator(kBusSource.parent_path())) {
        const auto description = Bake::ReadBusDescription(entry.path());
        const auto bus = Bake::BuildBus(description);
        const std::string& model = description.name;
        int panes = 0;
        std::function<void(const Bake::Node&)> visit = [&](const Bake::Node& node) {
            for (const auto& child : node.children)
                visit(child);
            const auto chase = std::ranges::find_if(node.lods, [](const auto& level) { return level.first == 7.0f; });
            const auto glass = node.meshes.find("Glass");
            if (chase == node.lods.end() || glass == node.meshes.end())
                return;
            auto opaque = [&](const Bake::MeshSet& set) {
                auto scene = std::make_unique<Bake::RayScene>();
                for (const auto& [material, mesh] : set)
                    if (!bus.model.materials.at(material).blend)
                        scene->Add(mesh);
                scene->Build();
                return scene;
            };
            const auto nearest = opaque(node.meshes), coarse = opaque(chase->second);
            const Bake::Mesh& pane = glass->second;
            for (size_t i = 0; i + 2 < pane.indices.size(); i += 3) {
                const auto &a = pane.vertices[pane.indices[i]], &b = pane.vertices[pane.indices[i + 1]],
                           &c = pane.vertices[pane.indices[i + 2]];
                const glm::vec3 across = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::length(across) < 1e-6f)
                    continue;
                const glm::vec3 n = glm::normalize(across);
                // The middle, and near each corner, where a coarser skin cuts across first.
                const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
                for (const glm::vec3& at : {middle, glm::mix(middle, a.position, 0.85f), glm::mix(middle, b.position, 0.85f),
                                            glm::mix(middle, c.position, 0.85f)})
                    for (float side : {1.0f, -1.0f}) {
                        const glm::vec3 from = at + n * (side * 0.3f), to = -n * side;
                        if (nearest->Nearest(from, to, 0.295f) < 0.295f)
                            continue;
                        ++panes;
                        EXPECT_GE(coarse->Nearest(from, to, 0.295f), 0.295f)
                            << model << ": " << node.name << "'s chase form covers the glass at " << at.x << ", " << at.y << ", " << at.z;
                    }
            }
        };
        visit(bus.model.root);
        EXPECT_GT(panes, 0) << model;
    }
}

TEST(Bake, TheCabsGrainRepeatsWithoutASeam) {
    // The grain of the cab's plastics tiles over the dashboard every few hand-widths: where a tile meets the next, the
    // step from one pixel to its neighbour is no larger than within the picture, so no line runs across the dash.
    const auto bus = Bake::BuildBus(Bake::ReadBusDescription(kBusSource));
    auto found = std::find_if(bus.images.begin(), bus.images.end(), [](const auto& image) { return image.first == "Aldern12Grain.png"; });
    ASSERT_NE(found, bus.images.end());
    const Bake::Image& grain = found->second;
    const int w = grain.Width(), h = grain.Height();
    auto step = [&](int x0, int y0, int x1, int y1) { return std::abs(grain.At(x0, y0).r - grain.At(x1, y1).r); };
    float within = 0.0f, acrossColumns = 0.0f, acrossRows = 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            within += step(x, y, x + 1, y);
    within /= static_cast<float>(h * (w - 1));
    for (int y = 0; y < h; ++y)
        acrossColumns += step(w - 1, y, 0, y) / static_cast<float>(h);
    for (int x = 0; x < w; ++x)
        acrossRows += step(x, h - 1, x, 0) / static_cast<float>(w);
    EXPECT_GT(within, 0.0f) << "the grain is flat";
    EXPECT_LE(acrossColumns, within * 1.5f);
    EXPECT_LE(acrossRows, within * 1.5f);
}

TEST(Bake, NothingOfTheBodyCrossesAWheelsRim) {
    // Seen close beside a wheel, from above its hub and from below it, every look at the rim's dish meets the wheel
    // first. The saloon's floor ran on under the wheel housings, and the housings' undersides stood at the floor's
    // height: each showed as a thin dark line across the rim.
    struct Face {
        glm::vec3 a, b, c, normal;
        bool bothSides;
    };
    for (const auto& entry : fs::directory_iterator(kBusSource.parent_path())) {
        const auto description = Bake::ReadBusDescription(entry.path());
        const auto bus = Bake::BuildBus(description);
        const std::string& model = description.name;
        Bake::RayScene wheels;
        std::vector<Face> others;
        std::vector<glm::vec3> hubs;  // where each wheel's outer face meets its axle
        std::function<void(const Bake::Node&, const glm::mat4&, bool)> walk = [&](const Bake::Node& node, const glm::mat4& parent,
                                                                                  bool inWheel) {
            const glm::mat4 at = parent * glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
                                 glm::scale(glm::mat4(1.0f), node.scale);
            const bool wheel = inWheel || node.name.starts_with("Wheel");
            // Neither the shadow pass's outlines nor the flanks' stand-ins, which only the mirrors draw.
            const bool drawn = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos;
            for (const auto& [material, mesh] : drawn ? node.meshes : Bake::MeshSet{}) {
                if (wheel) {
                    wheels.Add(mesh, at);
                    const glm::vec3 centre(at[3]);
                    const float side = centre.x > 0.0f ? 1.0f : -1.0f;
                    float outer = 0.0f;
                    for (const auto& v : mesh.vertices)
                        outer = std::max(outer, side * glm::vec3(at * glm::vec4(v.position, 1.0f)).x);
                    if (node.name.starts_with("Wheel"))
                        hubs.push_back({side * outer, centre.y, centre.z});
                    continue;
                }
                const bool bothSides = bus.model.materials.at(material).doubleSided;
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    auto point = [&, &shape = mesh](size_t k) {
                        return glm::vec3(at * glm::vec4(shape.vertices[shape.indices[i + k]].position, 1.0f));
                    };
                    const glm::vec3 normal(at * glm::vec4(mesh.vertices[mesh.indices[i]].normal, 0.0f));
                    others.push_back({point(0), point(1), point(2), normal, bothSides});
                }
            }
            for (const auto& child : node.children)
                walk(child, at, wheel);
        };
        walk(bus.model.root, glm::mat4(1.0f), false);
        wheels.Build();
        ASSERT_GE(hubs.size(), 4u) << model;
        for (const glm::vec3& hub : hubs) {
            const float side = hub.x > 0.0f ? 1.0f : -1.0f;
            for (float up : {0.6f, -0.3f}) {
                const glm::vec3 eye = hub + glm::vec3(side * 1.5f, up, 0.0f);
                // What the eye can see of the rest: faces turned to it, and those of materials drawn on both sides.
                Bake::RayScene seen;
                Bake::Mesh facing;
                for (const Face& f : others)
                    if (f.bothSides || glm::dot(f.normal, eye - f.a) > 0.0f)
                        facing.AddTriangle(facing.AddVertex({f.a}), facing.AddVertex({f.b}), facing.AddVertex({f.c}));
                seen.Add(facing);
                seen.Build();
                int hidden = 0;
                for (float dy = -0.25f; dy <= 0.25f; dy += 0.025f)
                    for (float dz = -0.25f; dz <= 0.25f; dz += 0.05f) {
                        const glm::vec3 to = glm::normalize(hub + glm::vec3(-side * 0.05f, dy, dz) - eye);
                        const float wheel = wheels.Nearest(eye, to, 5.0f);
                        hidden += wheel < 5.0f && seen.Nearest(eye, to, 5.0f) < wheel - 1e-3f ? 1 : 0;
                    }
                EXPECT_EQ(hidden, 0) << model << ": looks at the rim at " << hub.x << ", " << hub.y << ", " << hub.z << " from "
                                     << (up > 0.0f ? "above" : "below") << " meet the body first";
            }
        }
    }
}

TEST(Bake, WhateverAnEyeOutsideSeesAboardItSeesThroughAnOpening) {
    // The game draws a passenger for an eye outside only where one of the bus's openings lets it be seen: so every
    // line from an eye round the bus to a seated or standing passenger's body that no opaque part stops must come in
    // through an opening's box, by one of the faces that the opening lists. Eyes stand all round, at a person's, the
    // chase camera's and a high view's height, round every bus. Each part of an articulated one has openings of its
    // own, the rear's in its own frame, and a line in through a part's joint must also come in through one of the
    // other part's openings, unless the eye stands inside that part.
    for (const char* model :
         {"Aldern12", "Brenner18", "Corvane10", "Halden18", "Highline11", "Lumera12", "Nordvik12", "Pellby9", "Tessaro12", "Voltara18"}) {
        const auto description = Bake::ReadBusDescription(kBusSource.parent_path() / (std::string(model) + ".json"));
        const auto bus = Bake::BuildBus(description);
        Bake::RayScene opaque;
        // Where each part's openings are, in the bus's frame (straight), and who rides in it.
        struct Part {
            const nlohmann::ordered_json* openings = nullptr;
            glm::vec3 offset{0.0f};
            std::vector<glm::vec3> aboard;
            glm::vec3 low{1e30f}, high{-1e30f};
        };
        std::array<Part, 2> parts;
        parts[0].openings = &bus.model.root.extras.at("openings");
        std::function<void(const Bake::Node&, glm::mat4, int)> gather = [&](const Bake::Node& node, glm::mat4 frame, int part) {
            frame = frame * glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation);
            if (node.name == "Rear") {
                part = 1;
                parts[1].openings = &node.extras.at("openings");
                parts[1].offset = node.translation;
            }
            for (const auto& [material, mesh] : node.meshes) {
                const auto& m = bus.model.materials.at(material);
                // The flanks' stand-ins draw only into the mirrors, the shadows' only into the sun's map.
                const bool drawn = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos;
                if (drawn && !m.blend && m.alphaCutoff <= 0.0f && material != "Mirror")
                    opaque.Add(mesh, frame);
                if (drawn && node.name != "Bellows")
                    for (const auto& v : mesh.vertices) {
                        Part& in = parts[static_cast<size_t>(part)];
                        const glm::vec3 p(frame * glm::vec4(v.position, 1.0f));
                        in.low = glm::min(in.low, p);
                        in.high = glm::max(in.high, p);
                    }
            }
            const bool seat = node.name.starts_with("Seat"), stand = node.name.starts_with("Stand");
            if (seat || stand)
                for (float up : seat ? std::vector<float>{0.45f, 0.8f} : std::vector<float>{1.0f, 1.55f})
                    parts[static_cast<size_t>(part)].aboard.push_back(glm::vec3(frame * glm::vec4(0.0f, up, 0.0f, 1.0f)));
            for (const auto& child : node.children)
                gather(child, frame, part);
        };
        gather(bus.model.root, glm::mat4(1.0f), 0);
        opaque.Build();
        const bool articulated = parts[1].openings != nullptr;
        ASSERT_GT(parts[0].aboard.size(), 20u) << model;
        ASSERT_EQ(articulated, description.joint > 0.0f) << model;
        // Whether the segment crosses a face that the opening lists, coming from outside; and whether the opening
        // leads in from the other part.
        auto comesIn = [&](const Part& part, const glm::vec3& from, const glm::vec3& to, size_t first) {
            const auto& list = *part.openings;
            const glm::vec3 low =
                glm::vec3{list[first].get<float>(), list[first + 1].get<float>(), list[first + 2].get<float>()} + part.offset;
            const glm::vec3 high =
                glm::vec3{list[first + 3].get<float>(), list[first + 4].get<float>(), list[first + 5].get<float>()} + part.offset;
            const auto faces = list[first + 6].get<uint32_t>();
            for (int face = 0; face < 6; ++face) {
                const int axis = face / 2;
                const float plane = face % 2 == 0 ? low[axis] : high[axis];
                const bool outside = face % 2 == 0 ? from[axis] < plane : from[axis] > plane;
                if ((faces & (1u << face)) == 0 || !outside || std::abs(to[axis] - from[axis]) < 1e-6f)
                    continue;
                const float t = (plane - from[axis]) / (to[axis] - from[axis]);
                if (t < 0.0f || t > 1.0f)
                    continue;
                const glm::vec3 at = from + (to - from) * t;
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                if (at[u] >= low[u] && at[u] <= high[u] && at[v] >= low[v] && at[v] <= high[v])
                    return true;
            }
            return false;
        };
        int lines = 0, seen = 0;
        for (size_t index = 0; index < (articulated ? 2u : 1u); ++index) {
            const Part& part = parts[index];
            const Part& other = parts[1 - index];
            for (float radius : {9.0f, 18.0f})
                for (float height : {1.6f, 4.5f, 9.0f})
                    for (int step = 0; step < 36; ++step) {
                        const float heading = glm::radians(10.0f * static_cast<float>(step));
                        const glm::vec3 eye{radius * std::sin(heading), height, radius * std::cos(heading)};
                        const auto inside = [&](const Part& p) {
                            return glm::all(glm::greaterThanEqual(eye, p.low)) && glm::all(glm::lessThanEqual(eye, p.high));
                        };
                        // From inside its own part the eye sees everyone by distance.
                        if (inside(part))
                            continue;
                        const bool insideOther = articulated && inside(other);
                        for (const glm::vec3& target : part.aboard) {
                            ++lines;
                            const float length = glm::length(target - eye);
                            if (opaque.Hits(eye, (target - eye) / length, length - 0.02f))
                                continue;
                            ++seen;
                            bool through = false;
                            for (size_t first = 0; first < part.openings->size() && !through; first += 7) {
                                if (!comesIn(part, eye, target, first))
                                    continue;
                                const bool joint = ((*part.openings)[first + 6].get<uint32_t>() & 64u) != 0;
                                through = !joint || insideOther;
                                // In through the joint: through one of the other part's own openings first.
                                for (size_t before = 0; joint && !through && before < other.openings->size(); before += 7)
                                    through =
                                        ((*other.openings)[before + 6].get<uint32_t>() & 64u) == 0 && comesIn(other, eye, target, before);
                            }
                            EXPECT_TRUE(through) << model << (index == 1 ? " rear" : "") << ": from " << eye.x << ", " << eye.y << ", "
                                                 << eye.z << " to " << target.x << ", " << target.y << ", " << target.z;
                        }
                    }
        }
        // Not a test that passes by seeing nothing: a fair share of the lines come through the glass.
        EXPECT_GT(seen, lines / 100) << model;
    }
}

TEST(Bake, FromInsideTheBusThePictureIsTheSameWithoutWhatNobodyAboardSees) {
    // What an eye aboard draws leaves out the skin, the roof units, the wheels and the tail: from the driver's seat,
    // looking ahead, to either side and back down the saloon, and from the aisle, the picture must stay as the whole
    // bus draws it (the sun's shadow still falls from the whole bus), for less than half of the bus's triangles. The
    // headlamps' light on the road is no part of the bus and is drawn alike from everywhere.
    for (const char* model : {"Aldern12", "Highline11", "Halden18", "Lumera12"}) {
        TempFolder folder(std::string("inside-") + model);
        ASSERT_NO_THROW(Bake::BakeBus(kBusSource.parent_path() / (std::string(model) + ".json"), folder.Dir())) << model;
        const fs::path file = folder.Dir() / (std::string(model) + ".gltf");
        Bake::PreviewPose aboard;
        aboard.inside = true;
        const Bake::Preview whole(file), inside(file, aboard);
        EXPECT_LT((inside.TriangleCount() - inside.ThrownLightCount()) * 2, whole.TriangleCount() - whole.ThrownLightCount()) << model;

        const auto gltf = nlohmann::json::parse(Bytes(file));
        glm::vec3 eye(0.0f);
        for (const auto& node : gltf["nodes"])
            if (node["name"] == "DriverView")
                eye = {node["translation"][0].get<float>(), node["translation"][1].get<float>(), node["translation"][2].get<float>()};
        ASSERT_GT(eye.y, 1.0f) << model;
        const glm::vec3 aisle(0.0f, eye.y + 0.2f, (whole.BoundsMin().z + whole.BoundsMax().z) / 2);
        struct Look {
            glm::vec3 from;
            float heading, pitch;  ///< degrees; +x is left
        };
        const Look looks[] = {{eye, 0.0f, -17.0f},   {eye, 55.0f, -10.0f},
                              {eye, -55.0f, -10.0f}, {eye + glm::vec3(-0.3f, 0.1f, 0.0f), 160.0f, -5.0f},
                              {aisle, 0.0f, -5.0f},  {aisle, 180.0f, -5.0f}};
        Bake::PreviewSettings settings;
        settings.width = 320;
        settings.height = 180;
        settings.supersample = 1;
        for (const Look& look : looks) {
            const float h = glm::radians(look.heading), p = glm::radians(look.pitch);
            Bake::PreviewView view;
            view.eye = look.from;
            view.target = look.from + glm::vec3(std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p));
            view.fieldOfView = 66.0f;
            const Bake::Image a = whole.Render(view, settings), b = inside.Render(view, settings);
            int changed = 0;
            for (int y = 0; y < a.Height(); ++y)
                for (int x = 0; x < a.Width(); ++x) {
                    const glm::vec4 d = glm::abs(a.At(x, y) - b.At(x, y));
                    changed += std::max({d.r, d.g, d.b}) > 0.05f ? 1 : 0;
                }
            EXPECT_LE(changed, a.Width() * a.Height() / 1000)
                << model << ": from " << look.from.x << ", " << look.from.y << ", " << look.from.z << " heading " << look.heading;
        }
    }
}

TEST(Bake, FromTheChaseCamerasDistanceThePictureIsTheSameWithTheLighterForm) {
    // From as far off as the chase camera rides, the bus drawn in its chase form (its parts in fewer steps, the body
    // without what no eye that far out sees) gives the picture that the whole bus gives an eye outside, from every
    // side and height, with its doors shut and open and an articulated bus straight and bent, for clearly fewer
    // triangles. An edge may shift by a pixel, and the light along the roof's rounded edge change a little.
    for (const char* model : {"Aldern12", "Voltara18"}) {
        TempFolder folder(std::string("chase-") + model);
        ASSERT_NO_THROW(Bake::BakeBus(kBusSource.parent_path() / (std::string(model) + ".json"), folder.Dir())) << model;
        const fs::path file = folder.Dir() / (std::string(model) + ".gltf");
        Bake::PreviewSettings settings;
        settings.width = 320;
        settings.height = 180;
        settings.supersample = 1;
        for (const bool moved : {false, true}) {
            Bake::PreviewPose outside;
            outside.openDoors = moved;
            outside.bend = moved ? 25.0f : 0.0f;
            outside.distance = 1.5f;  // the cab's small parts go as soon as the eye is out of the bus
            Bake::PreviewPose far = outside;
            far.distance = 10.0f;
            const Bake::Preview whole(file, outside), chase(file, far);
            EXPECT_LT(chase.TriangleCount() * 5, whole.TriangleCount() * 4) << model;
            const glm::vec3 low = whole.BoundsMin(), high = whole.BoundsMax(), middle = (low + high) / 2.0f;
            const float reach = glm::length(glm::vec2(high.x - low.x, high.z - low.z)) / 2 + 11.0f;
            for (float height : {1.2f, 7.0f})
                for (int step = 0; step < 5; ++step) {
                    const float heading = glm::radians(72.0f * static_cast<float>(step) + 20.0f);
                    Bake::PreviewView view;
                    view.eye = {middle.x + reach * std::sin(heading), height, middle.z + reach * std::cos(heading)};
                    view.target = middle;
                    view.fieldOfView = 30.0f;
                    const Bake::Image a = whole.Render(view, settings), b = chase.Render(view, settings);
                    // A pixel has changed when no pixel round its place in the other picture looks like it.
                    int changed = 0;
                    for (int y = 1; y + 1 < a.Height(); ++y)
                        for (int x = 1; x + 1 < a.Width(); ++x) {
                            bool alike = false;
                            for (int dy = -1; dy <= 1 && !alike; ++dy)
                                for (int dx = -1; dx <= 1 && !alike; ++dx) {
                                    const glm::vec4 d = glm::abs(a.At(x, y) - b.At(x + dx, y + dy));
                                    alike = std::max({d.r, d.g, d.b}) <= 0.06f;
                                }
                            changed += alike ? 0 : 1;
                        }
                    EXPECT_LE(changed, a.Width() * a.Height() / 250) << model << (moved ? ", doors open and bent" : "") << ": from "
                                                                     << view.eye.x << ", " << view.eye.y << ", " << view.eye.z;
                }
        }
    }
}

TEST(Bake, DialNumbersReadTheirOwnValuesInTheNeedlesOrder) {
    // An electric bus's power dial runs from its charging band below zero up to full power: each number must read as
    // the value it marks, so that the band is not a second "100" before the zero.
    struct Case {
        int bottom, top, step;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {-150, 300, 100, {"-100", "0", "100", "200", "300"}},
        {0, 120, 20, {"0", "20", "40", "60", "80", "100", "120"}},
        {0, 30, 5, {"0", "5", "10", "15", "20", "25", "30"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        for (const auto& label : Bake::DialLabels(c.bottom, c.top, c.step)) {
            EXPECT_EQ(label.text, std::to_string(label.value));
            texts.push_back(label.text);
        }
        EXPECT_EQ(texts, c.texts) << c.bottom << " to " << c.top;
    }
}

TEST(Bake, EveryTailLayoutSignalsFromBothCorners) {
    // Whatever the tail's dress, a driver behind sees the brake, tail, reverse and both indicators, each indicator on
    // its own side (+x is the bus's left).
    const std::vector<nlohmann::json> tails = {
        {{"lamps", "stack"}, {"display", "flush"}},
        {{"lamps", "tall"}, {"window", "narrow"}, {"display", "glass"}},
        {{"lamps", "round"}, {"grille", "mesh"}, {"plate", "lid"}},
        {{"lamps", "bar"}, {"bumper", "painted"}, {"window", "split"}},
        {{"lamps", "block"}, {"bumper", "deep"}, {"grille", "louvres"}, {"window", "shallow"}},
    };
    nlohmann::json good = nlohmann::json::parse(Bytes(kBusSource));
    const float tailFrom = -good["size"]["wheelbase"].get<float>() / 2 - 0.6f;  // behind the rear arch
    for (const auto& tail : tails) {
        TempFolder folder("tail");
        nlohmann::json source = good;
        source["tail"] = tail;
        std::ofstream(folder.Dir() / "Aldern12.json") << source.dump(2);
        ASSERT_NO_THROW(Bake::BakeBus(folder.Dir() / "Aldern12.json", folder.Dir() / "out")) << tail.dump();
        auto gltf = nlohmann::json::parse(Bytes(folder.Dir() / "out" / "Aldern12.gltf"));
        std::map<int, std::set<int>> sides;  // lamp kind -> the signs of x it lies on
        for (const auto& [lamp, p] : LampVertices(gltf, folder.Dir() / "out", "Body"))
            if (p.z < tailFrom && std::abs(p.x) > 0.05f)
                sides[lamp].insert(p.x > 0 ? 1 : -1);
        using Bake::LampKind;
        for (auto kind : {LampKind::Brake, LampKind::Position, LampKind::Reverse})
            EXPECT_EQ(sides[static_cast<int>(kind)], (std::set<int>{-1, 1})) << tail.dump() << ": lamp " << static_cast<int>(kind);
        EXPECT_EQ(sides[static_cast<int>(LampKind::IndicatorLeft)], std::set<int>{1}) << tail.dump();
        EXPECT_EQ(sides[static_cast<int>(LampKind::IndicatorRight)], std::set<int>{-1}) << tail.dump();
    }
}

// The rear route number's box is the maker's: a dark rim in the trim, a bright metal one, or none, the box set flush
// in the band; and with slats in the lid the upper back has a cooling grille at each end, which no other lid brings,
// so that the tails no longer all show the same grilles either side of the number.
TEST(Bake, TheRearNumberBoxAndUpperGrillesFollowTheMaker) {
    using Tail = Bake::TailDescription;
    struct Case {
        Tail::Display display;
        Tail::Grille grille;
        bool rim, bright, grilles;
    };
    const Case cases[] = {
        {Tail::Display::Housing, Tail::Grille::Slats, true, false, true},
        {Tail::Display::Bright, Tail::Grille::Mesh, true, true, false},
        {Tail::Display::Flush, Tail::Grille::Louvres, false, false, false},
    };
    for (const auto& c : cases) {
        auto description = Bake::ReadBusDescription(kBusSource);
        description.tail.display = c.display;
        description.tail.grille = c.grille;
        const auto bus = Bake::BuildBus(description);
        const Bake::Node* body = bus.model.root.Find("Body");
        const Bake::Node* number = bus.model.root.Find("DestinationDisplayRear");
        ASSERT_TRUE(body != nullptr && number != nullptr);
        const Bake::Node* box = number->Find("DestinationDisplayRearNumber");
        ASSERT_TRUE(box != nullptr);
        const glm::vec3 at = number->translation;
        // The box's face is 4 % of its height taller than the letters' box on either side, and the rim stands 5 cm
        // round it: the window's seal lies just under its foot.
        const float h = box->scale.y / 0.92f, w = box->scale.x + 0.08f * h, foot = at.y - h / 2 - 0.05f - 0.003f;
        // Round the box's face: its rim. Off to the ends, lighter than the window band that runs round the corners there:
        // the upper back's grille blades.
        int rim = 0, grille = 0;
        float brightest = 0.0f;
        for (const auto& v : body->meshes.at("Trim").vertices) {
            const glm::vec3 d = v.position - at;
            if (v.position.y < foot || d.y > 0.3f || std::abs(d.z) > 0.08f)
                continue;
            if (std::abs(d.x) > 0.7f) {
                grille += std::max({v.colour.r, v.colour.g, v.colour.b}) > 0.05f ? 1 : 0;  // blades, not the dark band
                continue;
            }
            if (std::abs(d.x) > w / 2 + 0.005f || std::abs(d.y) > h / 2 + 0.005f) {
                ++rim;
                brightest = std::max({brightest, v.colour.r, v.colour.g, v.colour.b});
            }
        }
        const auto label = static_cast<int>(c.display);
        EXPECT_EQ(rim > 0, c.rim) << label;
        EXPECT_EQ(brightest > 0.4f, c.bright) << label << ": " << brightest;
        EXPECT_EQ(grille > 0, c.grilles) << label;
    }
}

// The binnacle's indicator arrows, each on its own side of the dials as the driver sees them (+x is the bus's left):
// the left one had lit on the right.
TEST(Bake, TheCabsIndicatorArrowsStandOnTheirOwnSides) {
    TempFolder folder("arrows");
    std::ofstream(folder.Dir() / "Aldern12.json") << Bytes(kBusSource);
    ASSERT_NO_THROW(Bake::BakeBus(folder.Dir() / "Aldern12.json", folder.Dir() / "out"));
    auto gltf = nlohmann::json::parse(Bytes(folder.Dir() / "out" / "Aldern12.gltf"));
    std::map<int, std::vector<float>> xs;  // lamp kind -> the x of its vertices
    float driver = std::numeric_limits<float>::quiet_NaN();
    for (const auto& node : gltf["nodes"])
        if (node["name"] == "DriverSeat")
            driver = node["translation"][0].get<float>();
    for (const auto& [lamp, p] : LampVertices(gltf, folder.Dir() / "out", "Cockpit"))
        xs[lamp].push_back(p.x);
    ASSERT_FALSE(std::isnan(driver));
    using Bake::LampKind;
    const auto& left = xs[static_cast<int>(LampKind::IndicatorLeft)];
    const auto& right = xs[static_cast<int>(LampKind::IndicatorRight)];
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_GT(*std::ranges::min_element(left), driver) << "the left arrow left of the wheel's middle";
    EXPECT_LT(*std::ranges::max_element(right), driver) << "the right arrow right of it";
}

TEST(Bake, EveryPersonBakesWithItsJointsAndStandsOnTheGround) {
    const fs::path people = fs::path(KELVOR_SOURCE_DIR) / "assets" / "people";
    int looks = 0;
    for (const auto& entry : fs::directory_iterator(people)) {
        if (entry.path().extension() != ".json")
            continue;
        ++looks;
        std::string name = entry.path().stem().string();
        TempFolder folder("person-" + name);
        ASSERT_NO_THROW(Bake::BakePerson(entry.path(), folder.Dir())) << name;
        Bake::Preview model(folder.Dir() / (name + ".gltf"));
        EXPECT_LE(model.TriangleCount(), 2500u) << name;
        // Soles on the ground and the crown at the figure's height, standing as built.
        glm::vec3 low = model.BoundsMin(), high = model.BoundsMax();
        double height = nlohmann::json::parse(Bytes(entry.path()))["height"].get<double>();
        EXPECT_NEAR(low.y, 0.0, 0.01) << name;
        EXPECT_NEAR(high.y, height, 0.05 * height) << name;
        // The parts that code swings are nodes of their own.
        std::set<std::string> nodes;
        auto gltf = nlohmann::json::parse(Bytes(folder.Dir() / (name + ".gltf")));
        // Dressed through its outfits picture beside it, read texel by texel: a filtered one would blend the
        // colours of neighbouring parts and outfits.
        ASSERT_EQ(gltf["textures"].size(), 1u) << name;
        EXPECT_EQ(gltf["images"][0]["uri"], name + "Outfits.png") << name;
        EXPECT_TRUE(fs::exists(folder.Dir() / (name + "Outfits.png"))) << name;
        const auto& sampler = gltf["samplers"][gltf["textures"][0]["sampler"].get<int>()];
        EXPECT_EQ(sampler["magFilter"], 9728) << name << ": nearest";
        EXPECT_EQ(sampler["minFilter"], 9728) << name << ": nearest, no mipmaps";
        for (const auto& node : gltf["nodes"])
            nodes.insert(node["name"].get<std::string>());
        // A bus full of passengers is drawn from outside with the level seen through glass, seated, or with the one
        // from 40 m, standing: a few hundred triangles in five pieces, the body with the head, and each limb. Seated,
        // the legs go. From 100 m on nothing of a figure is drawn. Every figure's shadow falls, from wherever it is
        // seen, from casters of its own, in as many pieces and no finer than it is drawn from furthest away.
        auto triangles = [&](int mesh) {
            int count = 0;
            for (const auto& primitive : gltf["meshes"][mesh]["primitives"])
                count += gltf["accessors"][primitive["indices"].get<int>()]["count"].get<int>() / 3;
            return count;
        };
        struct Drawn {
            int pieces = 0, triangles = 0;
        };
        auto drawnAt = [&](float distance, bool seenThroughGlass) {
            Drawn drawn;
            for (const auto& node : gltf["nodes"]) {
                const auto extras = node.value("extras", nlohmann::json::object());
                if (!node.contains("mesh") || extras.value("shadowsOnly", false))
                    continue;
                int mesh = node["mesh"].get<int>();
                // Seen through glass, each part shows its last level; else the last that has begun.
                for (const auto& level : extras.value("lods", nlohmann::json::array()))
                    if (seenThroughGlass || (!level.contains("seenThroughGlass") && level["distance"].get<float>() <= distance))
                        mesh = level["mesh"].get<int>();
                if (mesh >= 0) {
                    ++drawn.pieces;
                    drawn.triangles += triangles(mesh);
                }
            }
            return drawn;
        };
        Drawn casters;
        for (const auto& node : gltf["nodes"]) {
            const auto extras = node.value("extras", nlohmann::json::object());
            if (extras.value("shadowsOnly", false)) {
                ++casters.pieces;
                casters.triangles += triangles(node["mesh"].get<int>());
            }
        }
        const Drawn standing = drawnAt(40.0f, false), seated = drawnAt(0.0f, true), plainest = drawnAt(99.0f, false);
        const auto hips = std::find_if(gltf["nodes"].begin(), gltf["nodes"].end(), [](const auto& node) { return node["name"] == "Hips"; });
        ASSERT_NE(hips, gltf["nodes"].end()) << name;
        const auto hipsLevels = (*hips).value("extras", nlohmann::json::object()).value("lods", nlohmann::json::array());
        ASSERT_GE(hipsLevels.size(), 2u) << name;
        const auto& gone = hipsLevels[hipsLevels.size() - 2];
        EXPECT_EQ(gone["mesh"], -1) << name << ": gone from afar";
        EXPECT_EQ(gone["distance"], 100.0f) << name;
        // No distance reaches the glass level, so it is the hips' own: without it a seated passenger would be
        // drawn as from afar, that is not at all.
        EXPECT_TRUE(hipsLevels.back().value("seenThroughGlass", false)) << name;
        EXPECT_GE(hipsLevels.back()["mesh"].get<int>(), 0) << name << ": the body and head show through the glass";
        EXPECT_EQ(standing.pieces, 5) << name;
        EXPECT_LE(standing.triangles, 300) << name;
        EXPECT_EQ(seated.pieces, 3) << name;
        EXPECT_LT(seated.triangles, standing.triangles) << name;
        EXPECT_EQ(casters.pieces, 5) << name;
        EXPECT_LE(casters.triangles, plainest.triangles) << name;
        EXPECT_LE(casters.triangles, 150) << name;
        for (const auto& part : Bake::RequiredPersonNodes())
            EXPECT_TRUE(nodes.contains(part)) << name << ": no " << part;
        // Every clip the game plays is there, and every curve lands on a part: a path is the chain of node names
        // from below the root.
        std::set<std::string> paths;
        std::function<void(int, const std::string&)> walk = [&](int index, const std::string& prefix) {
            for (const auto& child : gltf["nodes"][index].value("children", nlohmann::json::array())) {
                std::string path = prefix + gltf["nodes"][child.get<int>()]["name"].get<std::string>();
                paths.insert(path);
                walk(child.get<int>(), path + "/");
            }
        };
        walk(gltf["scenes"][0]["nodes"][0].get<int>(), "");
        auto clips = nlohmann::json::parse(Bytes(folder.Dir() / (name + ".clips.json")));
        std::set<std::string> clipNames;
        for (const auto& clip : clips["clips"]) {
            clipNames.insert(clip["name"].get<std::string>());
            EXPECT_GT(clip["length"].get<double>(), 0.0) << name;
            for (const auto& curve : clip["curves"]) {
                EXPECT_TRUE(paths.contains(curve["path"].get<std::string>())) << name << ": " << curve["path"];
                EXPECT_EQ(curve["times"].size(), curve["values"].size()) << name;
            }
        }
        for (const auto& clip : Bake::RequiredPersonClips())
            EXPECT_TRUE(clipNames.contains(clip)) << name << ": no clip " << clip;
    }
    EXPECT_GE(looks, 8);

    TempFolder folder("bad-person");
    auto file = folder.Dir() / "Odd.json";
    std::ofstream(file) << R"({"name": "Odd", "height": 1.7, "hair": "mohawk", "colours": {}})";
    try {
        Bake::BakePerson(file, folder.Dir() / "out");
        ADD_FAILURE() << "an unknown hair style baked";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.Entry(), "hair") << error.what();
    }
}

TEST(Bake, EveryFaceIsPaintedOnTheFrontOfTheHeadAndNowhereElse) {
    // The head reads its face from the outfits picture by where its corners lie: a triangle on the back or the
    // crown that reached into the face's square would show an eye or a mouth there, one across the seam at the
    // back the whole face squeezed into a strip.
    const fs::path people = fs::path(KELVOR_SOURCE_DIR) / "assets" / "people";
    for (const char* look : {"Anneli", "Bertil", "Hamid"}) {
        const Bake::PersonDescription d = Bake::ReadPersonDescription(people / (std::string(look) + ".json"));
        const Bake::Image outfits = Bake::BuildOutfits(d, nullptr);
        const Bake::Model model = Bake::BuildPerson(d);
        const Bake::Node* head = model.root.Find("Head");
        ASSERT_NE(head, nullptr) << look;
        const Bake::Mesh& mesh = head->meshes.at("Person");
        auto texel = [&](glm::vec2 uv) {
            return outfits.At(std::clamp(static_cast<int>(uv.x * static_cast<float>(outfits.Width())), 0, outfits.Width() - 1),
                              std::clamp(static_cast<int>(uv.y * static_cast<float>(outfits.Height())), 0, outfits.Height() - 1));
        };
        auto inFace = [](glm::vec2 uv) {
            const float x = uv.x * Bake::kOutfitsWidth;
            return x >= Bake::kFaceColumn && x < Bake::kFaceColumn + Bake::kFaceTexels;
        };
        auto plain = [&](glm::vec4 colour) { return glm::length(glm::vec3(colour) - d.skin) < 0.02f; };
        int front = 0, featured = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Bake::Vertex* corner[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                             &mesh.vertices[mesh.indices[i + 2]]};
            if (!inFace(corner[0]->uv) && !inFace(corner[1]->uv) && !inFace(corner[2]->uv))
                continue;
            const glm::vec3 centre = (corner[0]->position + corner[1]->position + corner[2]->position) / 3.0f;
            const glm::vec3 normal = glm::cross(corner[1]->position - corner[0]->position, corner[2]->position - corner[0]->position);
            const bool facing = glm::length(normal) > 1e-9f && glm::normalize(normal).z > 0.5f;
            front += facing ? 1 : 0;
            for (float a = 0.0f; a <= 1.0f; a += 0.125f)
                for (float b = 0.0f; a + b <= 1.0f; b += 0.125f) {
                    const glm::vec2 uv = corner[0]->uv * (1.0f - a - b) + corner[1]->uv * a + corner[2]->uv * b;
                    const bool feature = !plain(texel(uv));
                    featured += feature && facing ? 1 : 0;
                    if (feature && !facing)
                        ADD_FAILURE() << look << ": a feature of the face on a triangle round " << centre.x << ", " << centre.y << ", "
                                      << centre.z << " that does not face forward";
                }
        }
        EXPECT_GT(front, 10) << look << ": the face lies on the front of the skull";
        EXPECT_GT(featured, 50) << look << ": its eyes, brows and mouth show there";
    }
}

// A skirt or a coat's tails hang from the thighs below the top of the legs, so that seated they lie over the lap:
// hung from the hips, they stood round the legs under the seat like a bell on a post. Standing, the two halves still
// close over the middle down to the hem, as one skirt; trousers part there.
TEST(Bake, SkirtsAndCoatTailsHangFromTheThighs) {
    const fs::path people = fs::path(KELVOR_SOURCE_DIR) / "assets" / "people";
    for (const char* look : {"Anneli", "Bertil", "Greta", "Dario"}) {
        const Bake::PersonDescription d = Bake::ReadPersonDescription(people / (std::string(look) + ".json"));
        const Bake::Model model = Bake::BuildPerson(d);
        const Bake::Node* hips = model.root.Find("Hips");
        ASSERT_NE(hips, nullptr) << look;
        float lowest = 0.0f;
        for (const auto& v : hips->meshes.at("Person").vertices)
            lowest = std::min(lowest, v.position.y);
        EXPECT_GT(lowest, -0.08f * d.height) << look << ": nothing hangs from the hips over the thighs";
        bool closed = false;  // a thigh's piece reaching past the middle near the hem, in the hips' frame
        for (const char* thigh : {"UpperLegLeft", "UpperLegRight"}) {
            const Bake::Node* leg = hips->Find(thigh);
            ASSERT_NE(leg, nullptr) << look;
            const float side = leg->translation.x > 0.0f ? 1.0f : -1.0f;
            for (const auto& v : leg->meshes.at("Person").vertices) {
                const glm::vec3 p = v.position + leg->translation;
                closed = closed || (p.x * side < -0.01f * d.height && p.y < -0.17f * d.height);
            }
        }
        const bool dressed = d.bottom == Bake::PersonDescription::Bottom::Skirt || d.top == Bake::PersonDescription::Top::Coat;
        EXPECT_EQ(closed, dressed) << look;
    }
}

// The nearest level reads the folds and seams of its clothes from the cloth columns of the outfits picture, each
// outfit's in its own colours; the levels from 8 m on read the plain colours, as a row of folds under a pixel would
// shimmer there.
TEST(Bake, OnlyTheNearestLevelWearsFoldsAndSeams) {
    const fs::path people = fs::path(KELVOR_SOURCE_DIR) / "assets" / "people";
    const Bake::Wardrobe wardrobe = Bake::ReadWardrobe(Bake::WardrobeBeside(people));
    for (const char* look : {"Dario", "Bertil"}) {
        const Bake::PersonDescription d = Bake::ReadPersonDescription(people / (std::string(look) + ".json"));
        const Bake::Image outfits = Bake::BuildOutfits(d, &wardrobe);
        const Bake::Model model = Bake::BuildPerson(d);
        auto column = [](const glm::vec2& uv) { return static_cast<int>(uv.x * static_cast<float>(Bake::kOutfitsWidth)); };
        auto cloth = [&](const Bake::MeshSet& meshes) {
            std::set<int> columns;
            for (const auto& [material, mesh] : meshes)
                for (const auto& v : mesh.vertices)
                    if (column(v.uv) == Bake::kClothColumn || column(v.uv) == Bake::kClothColumn + 1)
                        columns.insert(column(v.uv));
            return columns;
        };
        std::set<int> near;
        std::function<void(const Bake::Node&)> walk = [&](const Bake::Node& node) {
            near.merge(cloth(node.meshes));
            for (const auto& [distance, level] : node.lods)
                EXPECT_TRUE(cloth(level).empty()) << look << ": " << node.name << " from " << distance << " m";
            for (const auto& child : node.children)
                walk(child);
        };
        walk(model.root);
        EXPECT_EQ(near.size(), 2u) << look << ": the top and the trousers";
        for (int outfit = 0; outfit < Bake::kOutfits; ++outfit) {
            std::set<std::tuple<int, int, int>> shades;
            for (int row = outfit * Bake::kOutfitBand; row < (outfit + 1) * Bake::kOutfitBand; ++row) {
                const glm::vec4 c = outfits.At(Bake::kClothColumn, row);
                shades.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)});
            }
            EXPECT_GE(shades.size(), 3u) << look << " outfit " << outfit << ": folds and seams down the band";
            const glm::vec4 plain = outfits.At(3, outfit * Bake::kOutfitBand + Bake::kOutfitBand / 2);
            EXPECT_LT(glm::length(glm::vec3(outfits.At(Bake::kClothColumn, outfit * Bake::kOutfitBand + 12) - plain)), 0.02f)
                << look << " outfit " << outfit << ": the cloth is the outfit's top between its folds";
        }
    }
}

TEST(Bake, EveryLookIsDressedInItsOwnOutfitFirstAndInOthersFromTheWardrobe) {
    const fs::path people = fs::path(KELVOR_SOURCE_DIR) / "assets" / "people";
    const Bake::Wardrobe wardrobe = Bake::ReadWardrobe(Bake::WardrobeBeside(people));
    auto near = [](const glm::vec4& a, const glm::vec3& b) { return glm::length(glm::vec3(a) - b) < 0.02f; };
    auto listed = [&](const glm::vec4& colour, const std::vector<glm::vec3>& list) {
        return std::ranges::any_of(list, [&](const glm::vec3& c) { return near(colour, c); });
    };
    constexpr int kSkin = 1, kHair = 2, kTop = 3, kBottom = 4;
    for (const char* look : {"Anneli", "Bertil"}) {
        const Bake::PersonDescription d = Bake::ReadPersonDescription(people / (std::string(look) + ".json"));
        const Bake::Image outfits = Bake::BuildOutfits(d, &wardrobe);
        ASSERT_EQ(outfits.Width(), Bake::kOutfitsWidth);
        ASSERT_EQ(outfits.Height(), Bake::kOutfits * Bake::kOutfitBand);
        EXPECT_TRUE(near(outfits.At(kTop, 0), d.topColour)) << look << ": its own outfit first";
        EXPECT_TRUE(near(outfits.At(kHair, Bake::kOutfitBand - 1), d.hairColour)) << look << ": down the whole band";
        std::set<std::tuple<int, int, int>> tops;
        for (int outfit = 1; outfit < Bake::kOutfits; ++outfit) {
            const int row = outfit * Bake::kOutfitBand + Bake::kOutfitBand / 2;
            EXPECT_TRUE(listed(outfits.At(kSkin, row), wardrobe.skin)) << look << " row " << row;
            EXPECT_TRUE(listed(outfits.At(kHair, row), d.old ? wardrobe.oldHair : wardrobe.youngHair)) << look << " row " << row;
            EXPECT_TRUE(listed(outfits.At(kTop, row), d.top == Bake::PersonDescription::Top::Coat ? wardrobe.coats : wardrobe.shirts))
                << look << " row " << row;
            EXPECT_TRUE(
                listed(outfits.At(kBottom, row), d.bottom == Bake::PersonDescription::Bottom::Skirt ? wardrobe.skirts : wardrobe.trousers))
                << look << " row " << row;
            const glm::vec4 top = outfits.At(kTop, row);
            tops.insert({static_cast<int>(top.r * 255), static_cast<int>(top.g * 255), static_cast<int>(top.b * 255)});
        }
        EXPECT_GE(tops.size(), 6u) << look << ": the outfits are not one colour over and over";
        const Bake::Image again = Bake::BuildOutfits(d, &wardrobe);
        EXPECT_EQ(again.Pixels(), outfits.Pixels()) << look << ": the same on every bake";
    }

    TempFolder folder("bad-wardrobe");
    auto file = folder.Dir() / "Wardrobe.json";
    std::ofstream(file) << R"({"skin": ["#E2B79A"], "youngHair": [], "oldHair": ["#8C8C88"]})";
    try {
        (void)Bake::ReadWardrobe(file);
        ADD_FAILURE() << "a wardrobe without young hair was read";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.Entry(), "youngHair") << error.what();
    }
}

TEST(Bake, EveryCarBakesOnItsWheelsWithinItsMeasuredBounds) {
    const fs::path cars = fs::path(KELVOR_SOURCE_DIR) / "assets" / "cars";
    std::set<std::string> shapes;
    for (const auto& entry : fs::directory_iterator(cars)) {
        if (entry.path().extension() != ".json")
            continue;
        std::string name = entry.path().stem().string();
        shapes.insert(nlohmann::json::parse(Bytes(entry.path()))["shape"].get<std::string>());
        TempFolder folder("car-" + name);
        ASSERT_NO_THROW(Bake::BakeCar(entry.path(), folder.Dir())) << name;
        auto gltf = nlohmann::json::parse(Bytes(folder.Dir() / (name + ".gltf")));
        const auto& root = gltf["nodes"][gltf["scenes"][0]["nodes"][0].get<int>()];
        EXPECT_EQ(root["name"], name);
        Bake::Preview model(folder.Dir() / (name + ".gltf"));
        std::set<std::string> nodes;
        for (const auto& node : gltf["nodes"]) {
            nodes.insert(node["name"].get<std::string>());
            if (node["name"].get<std::string>().starts_with("Wheel")) {
                EXPECT_NEAR(node["translation"][1].get<double>(), node["extras"]["radius"].get<double>(), 1e-4) << name;
            }
        }
        for (const auto& part : Bake::RequiredCarNodes())
            EXPECT_TRUE(nodes.contains(part)) << name << ": no " << part;
        // The traffic's collider and the careful driver's clearances are made from the car's bounds, so whatever the
        // body carries stays within what it was measured with: mirror to mirror, ground to roof, bumper to bumper.
        const std::map<std::string, std::pair<glm::vec3, glm::vec3>> bounds = {
            {"Ardent", {{-1.05f, 0.0f, -2.448f}, {1.05f, 1.5f, 2.255f}}},
            {"Firra", {{-1.02f, 0.0f, -1.903f}, {1.02f, 1.46f, 2.05f}}},
            {"Kestrel", {{-1.125f, 0.0f, -2.703f}, {1.125f, 2.1f, 2.2f}}},
            {"Solvane", {{-1.05f, 0.0f, -2.378f}, {1.05f, 1.44f, 2.275f}}},
            {"Tarrow", {{-1.07f, 0.0f, -2.218f}, {1.07f, 1.68f, 2.185f}}}};
        ASSERT_TRUE(bounds.contains(name)) << name << ": a new car needs its bounds here";
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(model.BoundsMin()[axis], bounds.at(name).first[axis], 5e-4f) << name << " axis " << axis;
            EXPECT_NEAR(model.BoundsMax()[axis], bounds.at(name).second[axis], 5e-4f) << name << " axis " << axis;
        }
    }
    EXPECT_EQ(shapes, (std::set<std::string>{"hatchback", "saloon", "estate", "van", "suv"}));

    TempFolder folder("bad-car");
    auto file = folder.Dir() / "Odd.json";
    std::ofstream(file)
        << R"({"name": "Odd", "shape": "coupe", "length": 4, "width": 1.8, "height": 1.4, "wheelbase": 2.6, "paint": "#FFFFFF"})";
    try {
        Bake::BakeCar(file, folder.Dir() / "out");
        ADD_FAILURE() << "an unknown car shape baked";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.Entry(), "shape") << error.what();
    }
}

TEST(Kit, ShapesFaceOutwards) {
    const std::vector<std::pair<std::string, Bake::Mesh>> shapes = {
        {"RoundedBox", Bake::RoundedBox({1.0f, 0.5f, 2.0f}, 0.15f, 3)},
        {"Box", Bake::Box({1.0f, 1.0f, 1.0f})},
        {"Cylinder", Bake::Cylinder(0.4f, 1.0f, 12)},
        {"Tube", Bake::Tube(std::vector<glm::vec3>{{0, 0, 0}, {0.3f, 0.5f, 0.2f}, {0.6f, 1, 0.4f}}, 0.1f, 8)},
        {"Extrude", Bake::Extrude(Bake::RoundedRectangle(1.0f, 0.6f, 0.1f), 0.3f, 0.05f)},
        {"Revolve", Bake::Revolve(std::vector<glm::vec2>{{0, -0.2f}, {0.5f, -0.2f}, {0.5f, 0.2f}, {0, 0.2f}}, 10)},
    };
    for (const auto& [name, mesh] : shapes) {
        ASSERT_FALSE(mesh.Empty()) << name;
        glm::vec3 centre(0.0f);
        for (const auto& v : mesh.vertices)
            centre += v.position;
        centre /= static_cast<float>(mesh.vertices.size());
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-9f)
                continue;
            glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
            // Each shape is convex, so every front faces away from its middle and agrees with its normals.
            EXPECT_GT(glm::dot(face, middle - centre), 0.0f) << name << " triangle " << i / 3;
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << name << " triangle " << i / 3;
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-3f) << name;
        }
    }
}

TEST(Kit, CheckFindsWrongWindingAndNamesTheNode) {
    Bake::Model model;
    model.name = "Crate";
    model.root.name = "Crate";
    model.materials["Wood"] = {};
    Bake::Mesh box = Bake::RoundedBox({1, 1, 1}, 0.1f, 2);
    model.root.Child("Lid").meshes["Wood"] = box;
    EXPECT_NO_THROW(Bake::CheckModel(model, "crate.json", 10000));

    // Turning the triangles round but not the normals is the classic export fault.
    Bake::Mesh inside = box;
    for (size_t i = 0; i + 2 < inside.indices.size(); i += 3)
        std::swap(inside.indices[i + 1], inside.indices[i + 2]);
    model.root.Child("Side").meshes["Wood"] = inside;
    try {
        Bake::CheckModel(model, "crate.json", 10000);
        ADD_FAILURE() << "an inside-out mesh passed";
    } catch (const Bake::BakeError& error) {
        EXPECT_EQ(error.File(), "crate.json");
        EXPECT_EQ(error.Entry(), "Side (Wood)");
    }
    model.root.children.pop_back();
    model.root.Child("lid").meshes["Wood"] = box;
    EXPECT_THROW(Bake::CheckModel(model, "crate.json", 10000), Bake::BakeError);  // not UpperCamelCase
    model.root.children.pop_back();
    model.root.Child("Lid");
    EXPECT_THROW(Bake::CheckModel(model, "crate.json", 10000), Bake::BakeError);  // two of one name
}

TEST(Kit, OcclusionDarkensWhereThingsMeet) {
    Bake::Mesh wall = Bake::Box({4.0f, 2.0f, 0.2f});
    wall.Transform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)));
    Bake::RayScene scene;
    scene.SetGround(0.0f);
    scene.Add(wall);
    scene.Build();
    Bake::Mesh probes;
    for (float z : {0.15f, 0.5f, 3.0f}) {
        Bake::Vertex v;
        v.position = {0, 0, z};
        v.normal = {0, 1, 0};
        probes.AddVertex(v);
    }
    Bake::Mesh* meshes[] = {&probes};
    Bake::BakeOcclusion(meshes, scene);
    EXPECT_LT(probes.vertices[0].occlusion, probes.vertices[1].occlusion);
    EXPECT_LT(probes.vertices[1].occlusion, probes.vertices[2].occlusion);
    EXPECT_NEAR(probes.vertices[2].occlusion, 1.0f, 1e-4f);
}

// The cab's printed panels are drawn at twice the size they are read at, for the texture's smaller mipmap levels to
// shrink. On an atlas that laid its pictures a pixel off its grid, each level down blended every pixel of theirs with
// the next, and the panels' letters blurred at half size.
TEST(Kit, AnAtlasOnAGridKeepsEachPicturesPixelsWholeInItsSmallerLevels) {
    const glm::vec4 quarters[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    Bake::Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.Set(x, y, quarters[(y / 4) * 2 + x / 4]);
    Bake::Atlas atlas(64, 64, 4);
    atlas.Add("Odd", Bake::Image(3, 5, {1, 0, 1, 1}));  // a neighbour of no size of the grid's
    atlas.Add("Quarters", picture);
    const Bake::Image composed = atlas.Compose();
    // The level four times smaller, as the texture's mipmaps average it, over the picture's place.
    const glm::vec2 corner = atlas.Map("Quarters", {0.0f, 0.0f}) * 64.0f - 0.5f;
    ASSERT_EQ(static_cast<int>(corner.x) % 4, 0) << "on the grid";
    ASSERT_EQ(static_cast<int>(corner.y) % 4, 0) << "on the grid";
    for (int q = 0; q < 4; ++q) {
        glm::vec4 sum(0.0f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                sum += composed.At(static_cast<int>(corner.x) + (q % 2) * 4 + x, static_cast<int>(corner.y) + (q / 2) * 4 + y);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(sum[c] / 16.0f, quarters[q][c], 1e-3f) << "quarter " << q << ", channel " << c;
    }
}

}  // namespace

// A disk that fills up as the bake writes must fail the bake, naming the file, not leave short files behind it that
// the game later reads as damaged models. The system's full device refuses every write as a full disk does.
TEST(Bake, AFileThatCannotBeWrittenWholeFailsTheBakeAndIsNamed) {
    const std::filesystem::path full = "/dev/full";
    ASSERT_TRUE(std::filesystem::exists(full)) << "the test writes to the system's full device, " << full;
    auto expect_named = [&](const std::function<void()>& write, const std::string& what) {
        try {
            write();
            ADD_FAILURE() << what << " reported a write to " << full << " as done";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(full.string()), std::string::npos) << what << ": " << error.what();
        }
    };
    expect_named([&] { Bake::WriteFile(full, std::string(1 << 16, 'x')); }, "a text file");
    expect_named([&] { Bake::Image(64, 64, glm::vec4(0.5f)).WritePng(full); }, "a picture");

    TempFolder folder("short-file");
    const std::filesystem::path written = folder.Dir() / "cell.bin";
    Bake::WriteFile(written, "1234");
    EXPECT_NO_THROW(Bake::CheckWritten(written, 4));
    EXPECT_THROW(Bake::CheckWritten(written, 5), Bake::BakeError);
    EXPECT_THROW(Bake::CheckWritten(folder.Dir() / "missing.bin", 0), Bake::BakeError);
    Bake::WriteFile(folder.Dir() / "cell.gltf", R"({"asset": {"version": "2.0"}})");
    EXPECT_NO_THROW(Bake::CheckWrittenJson(folder.Dir() / "cell.gltf"));
    Bake::WriteFile(folder.Dir() / "cut.gltf", R"({"asset": {"vers)");
    EXPECT_THROW(Bake::CheckWrittenJson(folder.Dir() / "cut.gltf"), Bake::BakeError);
}
