/*
 * Checks that indicators, brake, warning lights and headlights, set on the bus or its input,
 * arrive as shader values, light sources and road beams. The fixture hangs a renderer under the
 * bus and hands it to BusLightHookup, whose named floats Value reads back. A frame has to pass
 * between a change and its check, and the tick count adds up through a test.
 */
#include "BusFixture.h"
#include "LampRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/BusLightHookup.h"

namespace {

using Taviq::Kelvor::BusLightHookup;
using Taviq::Kelvor::BusVisual;
using Taviq::Kelvor::Vehicle;

class LightsTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Ground();
        Bus();
        WithBus();
        Engine::Object& lamps = body->Owner().AddChild("lamps");
        renderer = &AddLampRenderer(lamps);
        // The renderer has to exist by now, as the hookup takes its reference while it is being
        // added.
        lights = &body->Owner().AddComponent<BusLightHookup>([&](BusLightHookup& l) { l.busRenderers.push_back(LampRef(*renderer)); });
        Run(1.0f);
    }
    [[nodiscard]] float Value(const char* name) { return LampValue(*renderer, name); }

    Engine::MeshRenderer* renderer = nullptr;
    BusLightHookup* lights = nullptr;
};

TEST_F(LightsTest, IndicatorsBlinkInHalfSecondsAndTickOnlyWhileOn) {
    // Brake changes every frame while nothing blinks: the lamps change, but no tick.
    for (int i = 0; i < 120; ++i) {
        input->brake = i % 2 == 0 ? 1.0f : 0.0f;
        Frame();
    }
    EXPECT_EQ(lights->TickCount(), 0) << "no indicator tick without an indicator";
    input->brake = 1.0f;
    Frame();
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyBrake), 1.0f);

    // Half-second phases from here: lit to 0.5 s, dark to 1.0 s, lit to 1.5 s. The checks at about
    // 0, 0.6 and 1.1 s fall inside each phase, and the two changes passed by then match the count
    // of 2.
    bus->setIndicator(-1);
    Frame();
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyLeftIndicator), 1.0f) << "a new sequence starts lit";
    Run(0.6f);
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyLeftIndicator), 0.0f);
    Run(0.5f);
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyLeftIndicator), 1.0f);
    EXPECT_EQ(lights->TickCount(), 2);
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyRightIndicator), 0.0f);

    bus->setIndicator(0);
    // Blinking on for 3 s would bring about six more changes, so a count of at most 3 shows that
    // it stopped.
    Run(3.0f);
    EXPECT_LE(lights->TickCount(), 3) << "at most the tick of switching off";
    EXPECT_EQ(Value(BusLightHookup::shaderPropertyLeftIndicator), 0.0f);

    bus->setWarningLightsOn(true);
    Frame();
    for (const char* name : {BusLightHookup::shaderPropertyWarningLight, BusLightHookup::shaderPropertyLeftIndicator,
                             BusLightHookup::shaderPropertyRightIndicator}) {
        EXPECT_EQ(Value(name), 1.0f) << name;
    }
}

TEST_F(LightsTest, HeadlightsAndLightSourcesFollowTheLightState) {
    Engine::Object& lamp = body->Owner().AddChild("headlight");
    auto& source = lamp.AddComponent<Engine::Light>();
    auto& beam = body->Owner().AddChild("beam").AddComponent<Engine::MeshRenderer>();
    auto& visual = body->Owner().AddComponent<BusVisual>([&](BusVisual& v) {
        // Both states share one light source, so the state in force decides its intensity: 1 for
        // low beam, 2 for high.
        v.VehicleLightLights.push_back({Vehicle::VehicleLight::LowBeam, source, 1.0f});
        v.VehicleLightLights.push_back({Vehicle::VehicleLight::HighBeam, source, 2.0f});
        v.beams.emplace_back(beam);
    });
    (void)visual;
    struct Case {
        Vehicle::VehicleLight state;
        float nearValue, farValue;
        bool lit;
        float intensity;
    };
    // The order matters: switching off only disables the source, so the last case still finds the
    // 2 left by the high beam before it.
    for (Case c : {Case{Vehicle::VehicleLight::LowBeam, 1, 0, true, 1}, Case{Vehicle::VehicleLight::HighBeam, 1, 1, true, 2},
                   Case{Vehicle::VehicleLight::AllOff, 0, 0, false, 2}}) {
        bus->SetVehicleLightState(c.state);
        Frame();
        EXPECT_EQ(Value(BusLightHookup::shaderPropertyLightNear), c.nearValue);
        EXPECT_EQ(Value(BusLightHookup::shaderPropertyLightFar), c.farValue);
        EXPECT_EQ(source.Enabled(), c.lit);
        EXPECT_EQ(source.intensity, c.intensity);
        EXPECT_EQ(beam.Enabled(), c.lit) << "the light on the road";
    }
}

}  // namespace
