// A bus model's drive comes from the buses' tuning file: the values shared by every model, each model's own changes
// over them, and its articulated rear part's over those; a bad value is logged by file and name and keeps its value.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/LogCapture.h"
#include "engine/text/Json.h"
#include "vehicle/BusDriveTuning.h"

namespace {

using Taviq::Kelvor::BusDriveTuning;

// FromJson gets the text separately and puts this name in front of its complaints.
constexpr const char* kFile = "catalogues/BusDriveTuning.json";

/// Two layers: what every model shares, and a small model that steers further and has one gear.
constexpr const char* kTwoLayers = R"({
    "Bus": {
        "wheels": {"mass": 10000, "spring": 150000},
        "VehicleController": {"maxDriveForce": 9000, "maxSteerAngle": 40, "retarder": [[0, 0.02], [3, 0.08]]},
        "rearVehicleController": {"driveBalance": 0.5, "retarder": []},
        "Transmission": {"idleRpm": 600, "maxRpm": 2500, "gears": 6}
    },
    "Small": {
        "VehicleController": {"maxSteerAngle": 50, "brakeMode": "Ratio"},
        "Transmission": {"idleRpm": 10, "maxRpm": 6000, "gears": 1}
    }
})";

// Reads the same text twice, once without a model for the shared layer alone and once as "Small",
// so that each value can be traced to the layer it came from.
TEST(BusDriveTuningTest, AModelsChangesGoOverTheSharedValuesAndReachItsRearPart) {
    Testing::LogCapture log;
    const BusDriveTuning shared = BusDriveTuning::FromJson(kTwoLayers, kFile);
    const BusDriveTuning small = BusDriveTuning::FromJson(kTwoLayers, kFile, "Small");
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    EXPECT_EQ(shared.controller.maxSteerAngle, 40.0f);
    EXPECT_EQ(small.controller.maxSteerAngle, 50.0f);
    EXPECT_EQ(small.controller.maxDriveForce, 9000.0f) << "what the model leaves out it shares";
    EXPECT_EQ(small.controller.brakeMode, Taviq::Kelvor::BrakeMode::Ratio);
    // Halfway between the keys (0, 0.02) and (3, 0.08): 0.02 + 0.5 * 0.06 = 0.05.
    EXPECT_FLOAT_EQ(small.controller.retarder.Evaluate(1.5f), 0.05f) << "keys as (seconds, factor), straight between";
    EXPECT_EQ(small.wheels.mass, 10000.0f);
    EXPECT_EQ(small.wheels.spring, 150000.0f);
    EXPECT_EQ(small.transmission.gears, 1);
    EXPECT_EQ(small.transmission.idleRpm, 10.0f);
    EXPECT_EQ(shared.transmission.gears, 6);

    // The rear part is the model's body with the rear's own changes.
    EXPECT_EQ(small.rearController.maxSteerAngle, 50.0f);
    // Comes from the shared rear object, while the steering angle of 50 comes from the small
    // model's controller. The rear's changes therefore go on after the model's, even when only the
    // shared layer has them.
    EXPECT_EQ(small.rearController.driveBalance, 0.5f);
    EXPECT_TRUE(small.rearController.retarder.Empty()) << "an empty list clears the curve";
    // Clearing the rear's curve must not reach the front controller it was copied from.
    EXPECT_FALSE(small.controller.retarder.Empty());
}

TEST(BusDriveTuningTest, BadValuesAreLoggedByFileAndNameAndKeepWhatTheyHad) {
    // One bad entry, the complaint it must cause and a check that the value in force before it
    // still stands.
    struct Case {
        const char* what;
        const char* model;   ///< the model's own object, over the shared one of `kTwoLayers`
        const char* logged;  ///< part of the first complaint, after the file's name
        std::function<bool(const BusDriveTuning&)> kept;
    };
    // The value kept is the shared one where `kTwoLayers` has it, such as the force of 9000, and
    // otherwise the struct's default, such as the grip split of 0.5. A curve is refused whole: had
    // only the bad key (2, 1.5) been dropped, the curve would hold 0.1 and not 0.08 at 3 s. The
    // idle of 3000 is fine by itself and fails only against the shared maxRpm of 2500, and then
    // both keep their values.
    const std::vector<Case> cases = {
        {"a negative force", R"({"VehicleController": {"maxDriveForce": -5}})",
         "Small.VehicleController.maxDriveForce: -5 is not 0 or more; it keeps 9000",
         [](const BusDriveTuning& t) { return t.controller.maxDriveForce == 9000.0f; }},
        {"a grip split out of its range", R"({"VehicleController": {"tireFrictionBalance": 0.9}})", "is not from 0.3 to 0.7",
         [](const BusDriveTuning& t) { return t.controller.tireFrictionBalance == 0.5f; }},
        {"text for a number", R"({"wheels": {"damper": "soft"}})", "Small.wheels.damper: expected a number",
         [](const BusDriveTuning& t) { return t.wheels.damper == Taviq::Kelvor::BusWheelTuning().damper; }},
        {"an unknown brake mode", R"({"VehicleController": {"brakeMode": "Skid"}})", "brakeMode",
         [](const BusDriveTuning& t) { return t.controller.brakeMode == Taviq::Kelvor::BrakeMode::Slip; }},
        {"a retarder that pushes", R"({"VehicleController": {"retarder": [[0, 0.1], [2, 1.5]]}})", "retarder: the key (2, 1.5)",
         [](const BusDriveTuning& t) { return t.controller.retarder.Evaluate(3.0f) == 0.08f; }},
        {"a retarder key of one number", R"({"VehicleController": {"retarder": [[0]]}})", "retarder[0]",
         [](const BusDriveTuning& t) { return t.controller.retarder.Evaluate(3.0f) == 0.08f; }},
        {"an idle above the top", R"({"Transmission": {"idleRpm": 3000}})", "maxRpm 2500 is not above idleRpm 3000",
         [](const BusDriveTuning& t) { return t.transmission.idleRpm == 600.0f && t.transmission.maxRpm == 2500.0f; }},
        {"no gear at all", R"({"Transmission": {"gears": 0}})", "gears: 0 is not 1 or more",
         [](const BusDriveTuning& t) { return t.transmission.gears == 6; }},
        {"a misspelt name", R"({"VehicleController": {"maxDriveForse": 5}})", "Small.VehicleController.maxDriveForse: no such tuning value",
         [](const BusDriveTuning& t) { return t.controller.maxDriveForce == 9000.0f; }},
        {"a misspelt part", R"({"Gearbox": {"gears": 1}})", "Small.Gearbox: no such tuning value",
         [](const BusDriveTuning& t) { return t.transmission.gears == 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, so that no bad value carries over into the next one.
        auto text = nlohmann::json::parse(kTwoLayers);
        // Replaces the model's whole object. Its Ratio brake mode goes with it, which is why the
        // brake mode case falls back to Slip.
        text["Small"] = nlohmann::json::parse(c.model);
        Testing::LogCapture log;
        const BusDriveTuning read = BusDriveTuning::FromJson(text.dump(), kFile, "Small");
        EXPECT_TRUE(c.kept(read));
        // Has to be fatal, because the lines below read the first error. It also ends the test, so
        // later cases do not run after it fails.
        ASSERT_FALSE(log.errors.empty());
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the file's name.
        EXPECT_EQ(log.errors.front().rfind(std::string(kFile) + ": ", 0), 0u) << log.errors.front();
        EXPECT_NE(log.errors.front().find(c.logged), std::string::npos) << log.errors.front();
    }
}

TEST(BusDriveTuningTest, AModelWithoutItsEntryIsLoggedAndDrivesOnTheSharedValues) {
    Testing::LogCapture log;
    const BusDriveTuning read = BusDriveTuning::FromJson(kTwoLayers, kFile, "Nobody");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors.front().find("Nobody is missing"), std::string::npos) << log.errors.front();
    EXPECT_EQ(read.controller.maxSteerAngle, 40.0f);

    // A file that cannot be read has been logged by whoever read it; the defaults stand.
    const BusDriveTuning empty = BusDriveTuning::FromJson("", kFile, "Small");
    // Still the one error of the read above, as the same capture covers both: empty text adds no
    // complaint.
    EXPECT_EQ(log.errors.size(), 1u);
    // Compared with a default-constructed struct, so a changed default needs no change here.
    EXPECT_EQ(empty.controller.maxDriveForce, Taviq::Kelvor::VehicleControllerSettings().maxDriveForce);
}

TEST(BusDriveTuningTest, EveryModelOfTheShippedFileReadsWithoutComplaint) {
    // The macro must be a string literal, since it is joined to the path beside it at compile
    // time.
    const std::string text = Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/BusDriveTuning.json", kFile);
    const auto models = nlohmann::json::parse(text);
    // A lower bound, so further models can be added to the file without touching the test.
    ASSERT_GE(models.size(), 11u) << "the shared values and ten models";
    for (const auto& [model, values] : models.items()) {
        SCOPED_TRACE(model);
        Testing::LogCapture log;
        // "Bus" is the shared layer and no model of its own, so it is read with an empty model
        // name.
        const BusDriveTuning read = BusDriveTuning::FromJson(text, kFile, model == "Bus" ? std::string() : model);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        // A force of 0 is accepted without complaint, so a model that could not drive has to be
        // caught here.
        EXPECT_GT(read.controller.maxDriveForce, 0.0f);
    }
}

}  // namespace
