/*
 * Gives the windscreen event handler two JSON texts, one with a speed below zero and one above,
 * and checks the field and the captured error log after each.
 */
#include <gtest/gtest.h>

#include <string>

#include "drive/events/DriveEventHandlerWindscreenDirty.h"
#include "engine/LogCapture.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using Taviq::Kelvor::DriveEventHandlers::DriveEventHandlerWindscreenDirty;

TEST(WindscreenTuningTest, TheMinimumSpeedComesFromTheFileUnlessItIsBelowZero) {
    Engine::World world;
    auto& handler = world.PersistentScene().CreateObject("windscreen").AddComponent<DriveEventHandlerWindscreenDirty>();
    Testing::LogCapture log;
    // The -25 is refused: the field reads 30 and one error names file, key and value.
    handler.ReadTuning(R"({"DriveEventHandlerWindscreenDirty": {"minimumSpeedKPH": -25}})", "catalogues/DriveTuning.json");
    EXPECT_EQ(handler.minimumSpeedKPH, 30.0f);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(
        log.errors.front().find("catalogues/DriveTuning.json: DriveEventHandlerWindscreenDirty.minimumSpeedKPH: -25 is not 0 or more"),
        std::string::npos)
        << log.errors.front();
    handler.ReadTuning(R"({"DriveEventHandlerWindscreenDirty": {"minimumSpeedKPH": 25}})", "catalogues/DriveTuning.json");
    EXPECT_EQ(handler.minimumSpeedKPH, 25.0f);
    // The log is cumulative, so 1 means the good value added nothing.
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
