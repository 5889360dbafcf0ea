// The 3D buffer's size under dynamic resolution, driven by scripted frame times.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"
#include "settings/performance/DynamicResolutionScaling.h"

namespace {

using namespace Taviq::Kelvor;

/// Stands for the renderer: remembers the scales it was given.
class RecordingTarget final : public IGraphicsTarget {
public:
    void ApplyPostProcess(PostProcessQuality) override {}
    void ApplyAntiAliasing(AntiAliasingMode) override {}
    void ApplyUpscaler(int32_t) override {}
    void ApplyRenderResolution(std::optional<glm::ivec2>) override {}
    void ApplyMinimumRenderScale(float) override {}
    void ApplyDynamicScale(glm::vec2 scale) override { scales.push_back(scale); }
    [[nodiscard]] double LastFrameMs() const override { return -1.0; }

    std::vector<glm::vec2> scales;
};

class DynamicResolutionTest : public ::testing::Test {
protected:
    static constexpr double kBudget = 1000.0 / 60.0 - 1.0;  // ms: 60 Hz less the safety margin

    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        GraphicsTarget::Set(&target);
        lowest.ApplySetting(2, 0);  // 70 %
        scaling = &world.PersistentScene().CreateObject("Scaling").AddComponent<DynamicResolutionScaling>();
        // The first second after a scene comes in is left alone.
        Run(65, 1.0);
        target.scales.clear();
    }
    void TearDown() override {
        GraphicsTarget::Set(nullptr);
        Engine::ResetGlobals();
    }
    /// `frames` frames that each took `share` of the budget to draw.
    void Run(int frames, double share) {
        DynamicScaling::FrameTimingMonitorInstance().SetScriptedTiming(FrameTiming{kBudget * share, kBudget * share});
        for (int i = 0; i < frames; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
    [[nodiscard]] float Scale() const { return scaling->lastScale.x; }

    Engine::World world;
    RecordingTarget target;
    DynamicResolutionScalingSettingsOption lowest;
    DynamicResolutionScaling* scaling = nullptr;
};

TEST_F(DynamicResolutionTest, SlowFramesLowerTheBufferToTheLowestScaleAndFastOnesRaiseItToFull) {
    EXPECT_FLOAT_EQ(Scale(), 0.7f) << "starting from nothing, the first adjustment lands on the lowest scale";
    // Fast frames: the turn from standing still counts once it has lasted beyond the three averaged frames and
    // the delay of five, then the scale climbs a step a frame.
    Run(8, 0.5);
    EXPECT_FLOAT_EQ(Scale(), 0.7f);
    Run(1, 0.5);
    EXPECT_NEAR(Scale(), 0.75f, 1e-4f);
    Run(5, 0.5);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    ASSERT_FALSE(target.scales.empty());
    EXPECT_FLOAT_EQ(target.scales.back().y, 1.0f) << "the renderer was told";

    // Slow frames: the average of three turns over budget on the second, and the drop follows eight frames later.
    Run(9, 1.5);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Run(1, 1.5);
    EXPECT_NEAR(Scale(), 0.95f, 1e-4f);
    Run(20, 1.5);
    EXPECT_FLOAT_EQ(Scale(), 0.7f) << "never below the settings' lowest scale";
}

TEST_F(DynamicResolutionTest, FramesWithinTheBandHoldTheScale) {
    Run(20, 0.5);
    ASSERT_FLOAT_EQ(Scale(), 1.0f);
    target.scales.clear();
    for (double share : {0.95, 0.91, 0.99}) {
        Run(30, share);
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << "at " << share << " of the budget";
    }
    EXPECT_TRUE(target.scales.empty()) << "an unchanged scale is not sent again";
}

TEST_F(DynamicResolutionTest, AnOverrideHoldsUntilClearedAndSuppressionStopsTheAutomaticChange) {
    Run(20, 0.5);
    DynamicResolutionScaling::SetOverrideScale(glm::vec2(0.5f, 0.6f));
    ASSERT_FALSE(target.scales.empty());
    EXPECT_EQ(target.scales.back(), glm::vec2(0.5f, 0.6f)) << "at once";
    Run(30, 2.0);
    Run(3, 0.95);
    EXPECT_EQ(target.scales.back(), glm::vec2(0.5f, 0.6f));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    DynamicResolutionScaling::SetOverrideScale(std::nullopt);
    Run(1, 0.95);
    EXPECT_EQ(target.scales.back(), glm::vec2(1.0f, 1.0f)) << "cleared, the next frame sizes the buffer again";

    DynamicResolutionScaling::SetSuppressAutoScaling(true);
    Run(30, 2.0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    DynamicResolutionScaling::SetSuppressAutoScaling(false);

    DynamicResolutionScaling::SetOverrideScale(glm::vec2(std::nanf(""), 7.0f));
    EXPECT_EQ(target.scales.back(), glm::vec2(1.0f, 1.0f)) << "a scale that is no number, or past the whole, is the whole";
}

TEST_F(DynamicResolutionTest, TheLowestScaleOfOneKeepsTheFullBufferAndSwitchingOffRestoresIt) {
    lowest.ApplySetting(5, 0);
    Run(30, 3.0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    lowest.ApplySetting(0, 0);
    Run(30, 3.0);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    scaling->SetEnabled(false);
    EXPECT_EQ(target.scales.back(), glm::vec2(1.0f, 1.0f));
}

TEST_F(DynamicResolutionTest, ARendererMadeLaterStartsAtTheScaleInForce) {
    Run(30, 3.0);
    ASSERT_FLOAT_EQ(Scale(), 0.7f);
    // The scale no longer changes, so the controller tells nobody again: the new renderer must take it on its own.
    RecordingTarget later;
    GraphicsTarget::Set(&later);
    Run(30, 3.0);
    ASSERT_FALSE(later.scales.empty());
    EXPECT_EQ(later.scales.back(), glm::vec2(0.7f, 0.7f));
    GraphicsTarget::Set(&target);
}

TEST(DynamicScalingUsage, TooFewTimingsCountAsTheBudgetAndTheRefreshRateSetsIt) {
    Engine::ResetGlobals();
    struct Probe final : DynamicScaling {
        [[nodiscard]] float GetFrameSample(const FrameTiming& timing) const override { return static_cast<float>(timing.gpuFrameTime); }
    };
    Probe probe;
    FrameTimingMonitor& monitor = DynamicScaling::FrameTimingMonitorInstance();
    monitor.Add({0.0, 12.0});
    monitor.Add({0.0, 14.0});
    EXPECT_FLOAT_EQ(probe.DetermineTargetTimeUsage(1.0f), 1.0f);
    monitor.Add({0.0, 16.0});
    EXPECT_NEAR(probe.DetermineTargetTimeUsage(1.0f), 14.0f / (1000.0f / 60.0f - 1.0f), 1e-5f);
    probe.refreshRate = 120;
    probe.vSyncCount = 2;
    EXPECT_NEAR(probe.DetermineTargetTimeUsage(1.0f), 14.0f / (1000.0f / 60.0f - 1.0f), 1e-5f) << "every second frame of 120 Hz";
    probe.refreshRate = 0;
    probe.vSyncCount = 0;
    EXPECT_NEAR(probe.DetermineTargetTimeUsage(1.0f), 14.0f / (1000.0f / 30.0f - 1.0f), 1e-5f) << "no rate reported: 30 a second";
    probe.refreshRate = 60;
    Engine::App::SetDisplay(75, 0.0f, "");
    EXPECT_NEAR(probe.DetermineTargetTimeUsage(1.0f), 14.0f / (1000.0f / 75.0f - 1.0f), 1e-5f) << "the window's display sets the rate";
    Engine::App::SetDisplay(0, 0.0f, "");
    Engine::ResetGlobals();
}

}  // namespace
