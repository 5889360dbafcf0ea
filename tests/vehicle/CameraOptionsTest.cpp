/*
 * Checks how the camera options treat stored indices that are out of range, and what they report
 * before anything is stored. Values go in through ApplySetting and come back through static
 * accessors, hence the reset of the globals first.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "vehicle/CameraOptions.h"

namespace {

using namespace Taviq::Kelvor;

TEST(CameraOptionsTest, AFreshProfileAndStoredIndicesOutOfRange) {
    Engine::ResetGlobals();
    CameraYOffsetOption height;
    InvertYAxisOption invert;
    DefaultCameraModeOption mode;
    EXPECT_EQ(CameraYOffsetOption::GlobalValue(), 4);
    EXPECT_EQ(height.Value(), "40%");
    EXPECT_TRUE(InvertYAxisOption::InvertYEnabled());
    EXPECT_EQ(DefaultCameraModeOption::Mode(), TaviqVehicleCameraMode::ThirdPerson);

    struct Case {
        int index, limit, stored;
    };
    // A limit of -1 leaves the range at 0 to 10; a limit of 5 allows 0 to 4, so 7 is stored as 4.
    for (Case c : {Case{0, -1, 0}, {10, -1, 10}, {11, -1, 10}, {-3, -1, 0}, {11, 11, 10}, {7, 5, 4}}) {
        height.ApplySetting(c.index, c.limit);
        EXPECT_EQ(CameraYOffsetOption::GlobalValue(), c.stored) << c.index << " with limit " << c.limit;
    }
    EXPECT_EQ(height.Value(), "40%");

    mode.ApplySetting(1);
    EXPECT_EQ(DefaultCameraModeOption::Mode(), TaviqVehicleCameraMode::FirstPerson);
    EXPECT_EQ(mode.Value(), "ui_cameraMode_FirstPerson");
    for (int bad : {2, -1, 99}) {
        // Index 1 first, so that falling back to 0 shows as a change.
        mode.ApplySetting(1);
        mode.ApplySetting(bad);
        EXPECT_EQ(DefaultCameraModeOption::Mode(), TaviqVehicleCameraMode::ThirdPerson) << "a stored " << bad << " applies the default";
        EXPECT_EQ(mode.CurrentValue, 0);
    }
    invert.ApplySetting(0);
    EXPECT_FALSE(InvertYAxisOption::InvertYEnabled());
}

}  // namespace
