/*
 * Drives the density scaler with made-up frame timings and reads back the density it writes into
 * the controller's settings. The timing monitor is one shared instance, so the fixture empties it
 * before each test; TickAt then feeds it and calls Tick by hand, without running the world. A
 * separate test checks the monitor's ring on an instance of its own.
 */
#include "TrafficFixture.h"
#include "drive/traffic/DynamicTrafficScaling.h"

namespace {

using Taviq::Kelvor::DynamicScaling;
using Taviq::Kelvor::DynamicTrafficScaling;
using Taviq::Kelvor::FrameTiming;

class TrafficScalingTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // No lanes and no cars: density serves here purely as a number to be adjusted.
        controller = &Controller({}, 0);
        controller->settings.density = 10;
        scaling = &controller->Owner().AddComponent<DynamicTrafficScaling>();
        DynamicScaling::FrameTimingMonitorInstance().Clear();
    }
    /// Three frames that each took `share` of the 60 Hz budget less the safety margin, then one adjustment.
    void TickAt(float share) {
        // 16.67 ms less 1 ms is 15.67 ms, so a share of 1.1 makes frames of about 17.2 ms.
        const double budget = 1000.0 / 60.0 - 1.0;
        for (int i = 0; i < 3; ++i) {
            DynamicScaling::FrameTimingMonitorInstance().Add({budget * share, budget * share});
        }
        scaling->Tick();
    }
    Flowmere::AITrafficController* controller = nullptr;
    DynamicTrafficScaling* scaling = nullptr;
};

TEST_F(TrafficScalingTest, DensityFollowsTheProcessorTimeInStepsOfFiveWithinItsBounds) {
    struct Case {
        float share;
        std::vector<int> densities;  // after each adjustment, from 10
    };
    // At 1.1 the density goes 10, 5, then 2 rather than 0, as 2 is the floor; at 0.9 it stops at
    // 15. Shares of 1.04 and 0.96 lie close enough to the budget to change nothing.
    for (const Case& c : {Case{1.1f, {5, 2, 2}}, Case{0.9f, {15, 15}}, Case{1.04f, {10, 10}}, Case{0.96f, {10}}}) {
        controller->settings.density = 10;
        for (int expected : c.densities) {
            TickAt(c.share);
            EXPECT_EQ(controller->settings.density, expected) << "at " << c.share << " of the budget";
        }
    }
}

TEST_F(TrafficScalingTest, TheOverrideWinsWhateverTheFrameTimeAndTooFewTimingsChangeNothing) {
    scaling->Tick();  // no timings yet: counts as exactly the budget
    EXPECT_EQ(controller->settings.density, 10);
    scaling->overrideDensity = true;
    // Frames three times over budget would lower the density without the override; here it rises
    // from 10 to 15.
    TickAt(3.0f);
    EXPECT_EQ(controller->settings.density, 15);
}

TEST(FrameTimingMonitorTest, TheRingKeepsTheNewestHundredInOrder) {
    Taviq::Kelvor::FrameTimingMonitor monitor;
    for (int i = 0; i < 130; ++i) {
        monitor.Add({static_cast<double>(i), 0.0});
    }
    // Of the values 0 to 129 the first 30 are overwritten. Index 0 is the newest, 129, and index
    // 99 the oldest kept, 30.
    EXPECT_EQ(monitor.GetValidTimingCount(), 100);
    EXPECT_EQ(monitor.GetTiming(0).cpuFrameTime, 129.0);
    EXPECT_EQ(monitor.GetTiming(99).cpuFrameTime, 30.0);
    EXPECT_THROW((void)monitor.GetTiming(100), std::out_of_range);
}

}  // namespace
