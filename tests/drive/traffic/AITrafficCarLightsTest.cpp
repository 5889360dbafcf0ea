/*
 * Follows one driving car through day, braking and dusk, then a parked one, and reads the lamps
 * from the values on their renderers. The helpers fit each pooled car with a body, a beam and the
 * lights component, which turns the car's state into shader values and shows or hides the beam.
 * The steps build on each other in a single scene: the slow stretch makes the car brake, the
 * town's lights bring dusk, and the parked car is placed while it is still dark.
 */
#include "TrafficFixture.h"
#include "drive/traffic/AITrafficCarLights.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "roadnet/AutoLights.h"
#include "roadnet/Environment.h"

namespace {

using Flowmere::AITrafficCarLights;

/// Gives every car of the pool a lamp part and the lights that drive it.
void FitLamps(Flowmere::AITrafficController& controller) {
    // All cars share these two materials. What differs from car to car is kept in the values of
    // each renderer, which is where Lamp reads it.
    auto lamps = std::make_shared<Engine::Material>();
    lamps->shader = "Kelvor/BusLightsControlled";
    auto beam = std::make_shared<Engine::Material>(Engine::Shading::Transparent, "HeadlightBeam");
    for (int i = 0; i < controller.CarCount(); ++i) {
        Engine::Object& car = controller.GetTrafficCar(i)->Owner();
        car.AddChild("Body").AddComponent<Engine::MeshRenderer>([&](Engine::MeshRenderer& r) { r.materials = {lamps}; });
        car.AddChild("HeadlightBeam").AddComponent<Engine::MeshRenderer>([&](Engine::MeshRenderer& r) { r.materials = {beam}; });
        // Added last, when the parts it drives are already on the car.
        car.AddComponent<AITrafficCarLights>();
    }
}

// Gives -1 when the renderer, its values or the property is missing. Lamps run from 0 to 1 here,
// so a value that was never written cannot pass for a lamp that is off.
float Lamp(const Flowmere::AITrafficController& controller, int car, const char* property) {
    auto renderer = controller.GetTrafficCar(car)->Owner().GetComponentInChildren<Engine::MeshRenderer>();
    const float* value = renderer && renderer->values ? renderer->values->FindFloat(property) : nullptr;
    return value ? *value : -1.0f;
}

/// Whether the light the car's head lamps throw on the road shows.
bool Beam(const Flowmere::AITrafficController& controller, int car) {
    // A car without a beam object reads the same as one whose beam is hidden, so the later check
    // that the beam shows also proves that it was found.
    auto beam = controller.GetTrafficCar(car)->Owner().FindChild("HeadlightBeam");
    return beam && beam->GetComponent<Engine::MeshRenderer>()->Enabled();
}

TEST_F(TrafficTest, BrakeAndTailLampsFollowTheBrakesAndTheDuskAndAParkedCarShowsOnlyItsHazards) {
    auto lane = Lane(3.0f, 0.0f, 400.0f, 12.0f);
    // Waypoint 10 lies at 80 m, so the waypoints are 8 m apart. The limit holds to the end of the
    // lane, which keeps the car slow once it is there.
    for (size_t i = 10; i < lane->waypointDataList.size(); ++i) {
        lane->waypointDataList[i].speedLimit = 3.0f;  // a slow stretch from 80 m on
    }
    lane->spawnPoints.push_back({0});
    // Two cars in the pool and a density of one: a single car drives, and the other is left over
    // to be parked later.
    Flowmere::AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 1;
    // Needs the filled pool, so it comes after the controller is made, and before the first frames
    // run.
    FitLamps(controller);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    const int driving = CarsOn(controller, *lane).front();
    auto& lights = *controller.GetTrafficCar(driving)->Owner().GetComponent<AITrafficCarLights>();

    Run(2.0f);
    EXPECT_EQ(Lamp(controller, driving, AITrafficCarLights::shaderPropertyPosition), 1.0f) << "a car on the road shows its lamps";
    EXPECT_EQ(Lamp(controller, driving, AITrafficCarLights::shaderPropertyBrake), 0.0f) << "no brake lamps while it speeds up";
    EXPECT_EQ(Lamp(controller, driving, AITrafficCarLights::shaderPropertyNear), 0.0f) << "no head lamps by day";
    EXPECT_FALSE(Beam(controller, driving)) << "nor their light on the road";
    bool braked = false;
    // Steps one frame at a time, for at most 20 s, and stops in the first frame that brakes. The
    // lamps are then checked in that same frame, so a lamp that lags by one frame would fail.
    for (int frame = 0; frame < 60 * 20 && !braked; ++frame) {
        Run(1.0f / 60.0f);
        braked = controller.GetTrafficCar(driving)->IsBraking();
    }
    ASSERT_TRUE(braked) << "the car slows for the slow stretch";
    EXPECT_TRUE(lights.BrakeLightsOn()) << "in the frame it brakes";
    EXPECT_EQ(Lamp(controller, driving, AITrafficCarLights::shaderPropertyBrake), 1.0f);

    // Only the glow is raised, with no town in the scene yet, so the head lamps must stay off.
    Scene().renderSettings.nightGlow = 1.0f;
    Run(1.0f / 60.0f);
    EXPECT_FALSE(lights.HeadLightsOn()) << "the picture's glow is no switch: the town's lights are";
    // Dusk in the town: its lights come on, and the cars' head lamps with them.
    Engine::Object& town = Scene().CreateObject("Environment");
    auto& environment = town.AddComponent<Taviq::Kelvor::Environment>();
    environment.UsePlainDay();
    environment.timeOfDay = 0.8f;
    town.AddChild("AutoLights").AddComponent<Taviq::Kelvor::AutoLightsManager>();
    Run(1.0f / 60.0f);
    EXPECT_TRUE(lights.HeadLightsOn()) << "head lamps after dusk";
    EXPECT_EQ(Lamp(controller, driving, AITrafficCarLights::shaderPropertyNear), 1.0f);
    EXPECT_TRUE(Beam(controller, driving)) << "lighting the road ahead";
    // While the car brakes, its lamp is at 1 and hides the tail glow, so the test waits until the
    // brakes are released.
    for (int frame = 0; frame < 60 * 20 && controller.GetTrafficCar(driving)->IsBraking(); ++frame) {
        Run(1.0f / 60.0f);
    }
    ASSERT_FALSE(controller.GetTrafficCar(driving)->IsBraking()) << "it rolls on through the slow stretch";
    const float tail = Lamp(controller, driving, AITrafficCarLights::shaderPropertyBrake);
    EXPECT_GT(tail, 0.0f) << "after dusk the tail lamps glow";
    EXPECT_LT(tail, 1.0f) << "dimmer than the brake lamps";

    // Placed after dusk on the same lane, so its dark lamps come from being parked and not from
    // daylight.
    const int parked = controller.PlaceStationaryVehicle({3.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    Run(0.1f);
    EXPECT_EQ(Lamp(controller, parked, AITrafficCarLights::shaderPropertyPosition), 0.0f) << "a parked car stands dark";
    EXPECT_FALSE(Beam(controller, parked));
    EXPECT_EQ(Lamp(controller, parked, AITrafficCarLights::shaderPropertyBrake), 0.0f);
    Engine::Object& effect = controller.GetTrafficCar(parked)->Owner().AddChild("CarBlockingEffect");
    effect.AddComponent<Flowmere::AITrafficCarHazards>();
    int lit = 0;
    int dark = 0;
    // 120 frames are 2 s. Each frame counts as either lit or dark, so with both above 40 each lies
    // between 41 and 79: the lamp really alternates and spends a fair share of the time in both.
    for (int frame = 0; frame < 120; ++frame) {
        Run(1.0f / 60.0f);
        (Lamp(controller, parked, AITrafficCarLights::shaderPropertyLeftIndicator) == 1.0f ? lit : dark) += 1;
    }
    EXPECT_GT(lit, 40) << "the hazards blink";
    EXPECT_GT(dark, 40);
    // The effect is switched off, not removed. The indicator must then settle at 0 and not stay
    // lit from the last blink.
    effect.SetActive(false);
    Run(0.6f);
    EXPECT_EQ(Lamp(controller, parked, AITrafficCarLights::shaderPropertyLeftIndicator), 0.0f) << "and stop with the effect";
}

}  // namespace
