/*
 * Checks that JSON is read into described structs, and that wrong input yields an exact message.
 * Parse throws an error that names the file and the path to the member, whereas Read and ReadFile
 * log one error and return an empty optional. The second argument is the name used in messages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/LogCapture.h"
#include "engine/text/Json.h"

namespace {

enum class Drive { Diesel, Gas, Electric };
// The description supplies the names that text is matched against, and their order here is the
// order in which the error message lists them.
BOOST_DESCRIBE_ENUM(Drive, Diesel, Gas, Electric)

struct Door {
    float width = 1.2f;  ///< m
    bool kneels = false;
};
BOOST_DESCRIBE_STRUCT(Door, (), (width, kneels))

struct Model {
    std::string maker;
    float maxSpeed = 20.0f;  ///< m/s
    // The member's type sets the accepted range, 0 to 255 here, so 300 and -1 are refused instead
    // of wrapping round.
    uint8_t seats = 30;
    int32_t price = 0;
    Drive drive = Drive::Diesel;
    std::vector<Door> doors;
    std::optional<std::string> note;
    glm::vec3 colour{1.0f};
};
// The empty parentheses say that there are no base classes. A new member must be added to this
// list as well, or the reader does not know it.
BOOST_DESCRIBE_STRUCT(Model, (), (maker, maxSpeed, seats, price, drive, doors, note, colour))

using Catalogue = std::vector<std::pair<std::string, Model>>;

TEST(Json, ReadsNestedRecordsInFileOrderAndKeepsDefaultsOfMissingMembers) {
    // 24.0 is accepted for an integer because it is whole, null leaves the optional empty, and a
    // member the struct does not have is skipped.
    auto catalogue = Engine::Json::Parse<Catalogue>(R"({
        "Pellby9": {"maker": "Vessen", "seats": 24.0, "drive": "Gas", "doors": [{"width": 0.9}], "colour": [0.5, 0.25, 1]},
        "Aldern12": {"maxSpeed": 22.5, "note": null, "unknown": "ignored"}
    })",
                                                    "catalogues/buses.json");
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].first, "Pellby9") << "members keep the order of the file";
    const Model& pellby = catalogue[0].second;
    EXPECT_EQ(pellby.maker, "Vessen");
    EXPECT_EQ(pellby.seats, 24);
    EXPECT_EQ(pellby.drive, Drive::Gas);
    ASSERT_EQ(pellby.doors.size(), 1u);
    EXPECT_FLOAT_EQ(pellby.doors[0].width, 0.9f);
    EXPECT_FALSE(pellby.doors[0].kneels);
    EXPECT_EQ(pellby.colour, glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(pellby.maxSpeed, 20.0f) << "a missing member keeps its default";
    EXPECT_FLOAT_EQ(catalogue[1].second.maxSpeed, 22.5f);
    EXPECT_FALSE(catalogue[1].second.note.has_value());
}

TEST(Json, AWrongValueNamesTheFileAndTheMember) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The path grows with the nesting, down to the array index in doors[1]; an error at the top
    // level has no path. 3000000000 and 3e9 must give the same message, so the spelling of a
    // number does not matter.
    const Case cases[] = {
        {R"({"Aldern12": {"maxSpeed": "fast"}})", "catalogues/buses.json: Aldern12.maxSpeed: expected a number, found text"},
        {R"({"Aldern12": {"seats": 300}})", "catalogues/buses.json: Aldern12.seats: 300 is out of range (0 to 255)"},
        {R"({"Aldern12": {"seats": -1}})", "catalogues/buses.json: Aldern12.seats: -1 is out of range (0 to 255)"},
        {R"({"Aldern12": {"seats": 2.5}})", "catalogues/buses.json: Aldern12.seats: expected a whole number, found 2.5"},
        {R"({"Aldern12": {"price": 3000000000}})",
         "catalogues/buses.json: Aldern12.price: 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"Aldern12": {"price": 3e9}})",
         "catalogues/buses.json: Aldern12.price: 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"Aldern12": {"maxSpeed": 1e300}})", "catalogues/buses.json: Aldern12.maxSpeed: number out of range"},
        {R"({"Aldern12": {"drive": "Steam"}})", "catalogues/buses.json: Aldern12.drive: \"Steam\" is none of Diesel, Gas, Electric"},
        {R"({"Aldern12": {"doors": [{}, {"kneels": 1}]}})",
         "catalogues/buses.json: Aldern12.doors[1].kneels: expected true or false, found a number"},
        {R"({"Aldern12": {"colour": [1, 2]}})", "catalogues/buses.json: Aldern12.colour: expected an array of 3 numbers"},
        {R"({"Aldern12": []})", "catalogues/buses.json: Aldern12: expected an object, found an array"},
        {R"([1])", "catalogues/buses.json: expected an object, found an array"},
    };
    for (const auto& c : cases) {
        try {
            (void)Engine::Json::Parse<Catalogue>(c.json, "catalogues/buses.json");
            // Reached only when Parse did not throw. It records the failure and the loop goes on
            // to the next case.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const Engine::Json::Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.json;
        }
    }
}

TEST(Json, BrokenJsonGivesOneMessageWithTheFileAndPosition) {
    Testing::LogCapture log;
    auto result = Engine::Json::Read<Catalogue>("{\n  \"Aldern12\": {\"seats\": 3,,}\n}", "catalogues/buses.json");
    EXPECT_FALSE(result.has_value());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].starts_with("catalogues/buses.json:2:27: broken JSON: ")) << log.errors[0];
}

TEST(Json, AMissingFileIsOneErrorNamingIt) {
    Testing::LogCapture log;
    // The first argument is the path that is opened, the second the name that appears in the
    // error, so the message does not show the real path.
    EXPECT_FALSE(Engine::Json::ReadFile<Catalogue>("/nonexistent/buses.json", "catalogues/buses.json").has_value());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "catalogues/buses.json: cannot be read");
}

}  // namespace
