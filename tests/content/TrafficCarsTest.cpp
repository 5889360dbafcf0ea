// The traffic's cars as the game builds them from the baked models.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <glm/geometric.hpp>

#include "HiddenDevice.h"
#include "content/vehicles/TrafficCars.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

/// Starts afresh on the baked data, in which the car models are.
void UseBakedData() {
    const std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "cars" / "Firra.gltf")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
}

/// The values that paint a car's body, or none where it keeps the maker's colour.
const Engine::MaterialValues* PaintOf(const Engine::Object& car) {
    for (const auto& renderer : car.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            if (renderer->materials[slot] && renderer->materials[slot]->name == "Paint") {
                return slot < renderer->slotValues.size() ? renderer->slotValues[slot].get() : nullptr;
            }
        }
    }
    ADD_FAILURE() << car.Name() << " has no paint";
    return nullptr;
}

// A street of cars of one model is not all of one colour; cars of the same paint share its values, so that they
// still draw together, and the paint reaches the body alone, not its glass or tyres.
TEST(TrafficCars, CarsOfOneModelWearSeveralPaintsAndShareEach) {
    ASSERT_NO_FATAL_FAILURE(UseBakedData());
    Engine::World world;
    const auto templates = Content::TrafficCarTemplates();
    ASSERT_FALSE(templates.empty());
    for (size_t model = 0; model < templates.size(); ++model) {
        std::set<const Engine::MaterialValues*> paints;
        for (int k = 0; k < 8; ++k) {
            Engine::Object& car = world.PersistentScene().CreateObject("car", false);
            templates[model](car);
            const Engine::MaterialValues* paint = PaintOf(car);
            paints.insert(paint);
            for (const auto& renderer : car.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
                for (size_t slot = 0; slot < renderer->slotValues.size(); ++slot) {
                    if (renderer->slotValues[slot] && renderer->materials[slot]->name != "Paint") {
                        ADD_FAILURE() << "the paint reached " << renderer->materials[slot]->name;
                    }
                }
            }
        }
        // Eight cars in turn through eight paints: each its own, the same values for the same paint.
        EXPECT_EQ(paints.size(), 8u) << "model " << model;
        for (const Engine::MaterialValues* paint : paints) {
            if (paint != nullptr) {
                EXPECT_NE(paint->FindColour("_PrimaryColor"), nullptr) << "model " << model;
            }
        }
        std::set<const Engine::MaterialValues*> again;
        for (int k = 0; k < 8; ++k) {
            Engine::Object& car = world.PersistentScene().CreateObject("car", false);
            templates[model](car);
            again.insert(PaintOf(car));
        }
        EXPECT_EQ(again, paints) << "model " << model;
    }
}

// A row of parked cars of one model in all the town's paints and the maker's own: each shows its paint, and the
// row costs the calls of one car, the paints read from one picture by each car's offset into it.
TEST(TrafficCars, ParkedCarsOfOneModelKeepTheirPaintsAndDrawTogether) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_NO_FATAL_FAILURE(UseBakedData());
    std::string error;
    auto device = OpenHiddenDevice(error);
    ASSERT_TRUE(device) << error;
    Engine::Quality::SetLevel(Engine::Quality::FindLevel("Medium"));
    Engine::Quality::SetShadows(Engine::ShadowQuality::Disable);

    Engine::World world;
    Engine::Scene& scene = world.PersistentScene();
    constexpr int kPaints = 8;      // the town's seven and the maker's own
    constexpr int kModels = 5;      // all fit a bay of 6 m
    constexpr float kApart = 2.5f;  // m, side by side
    std::vector<Engine::Ref<Engine::Object>> cars;
    auto park = [&](int paint) {
        Engine::Object& car = scene.CreateObject("Parked");
        car.GetTransform().SetPosition({(static_cast<float>(paint) - 3.5f) * kApart, 0.0f, 0.0f});
        // The first model, the paint's share of what is left of the pick.
        Content::ParkedCar(car, 6.0f, (static_cast<float>(paint) + 0.5f) / kPaints / kModels);
        cars.emplace_back(car);
    };
    Engine::Object& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 60.0f;
    eye.GetTransform().SetPosition({0.0f, 14.0f, 0.0f});  // over the row's middle, within the cars' finest level
    eye.GetTransform().SetRotation(Engine::Maths::LookRotation({0.0f, -1.0f, 0.001f}));
    Engine::Renderer renderer(world, nullptr);
    renderer.SetScreenSize({320, 180});
    auto frame = [&] {
        world.Tick(1.0f / 60.0f);
        return renderer.LastFrame().drawCalls;
    };

    park(0);
    const int one = frame();
    for (int paint = 1; paint < kPaints; ++paint) {
        park(paint);
    }
    EXPECT_EQ(frame(), one) << "eight paints of one model draw in the calls of one car";
    const Engine::Image picture = renderer.Capture();
    // Each car's roof, in the middle of the picture's height, where the car stands across it.
    std::vector<glm::vec3> roofs;
    for (const auto& car : cars) {
        const glm::vec4 clip = camera.WorldToClip() * glm::vec4(car->GetTransform().Position() + glm::vec3(0.0f, 1.4f, 0.0f), 1.0f);
        const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(320.0f, 180.0f);
        roofs.emplace_back(picture.Pixel(static_cast<int>(at.x), 179 - static_cast<int>(at.y)));
    }
    for (int a = 0; a < kPaints; ++a) {
        for (int b = a + 1; b < kPaints; ++b) {
            EXPECT_GT(glm::length(roofs[a] - roofs[b]), 0.04f) << "paints " << a << " and " << b << " look alike";
        }
    }
    EXPECT_GT(roofs[0].r + roofs[0].g + roofs[0].b, 3.0f * (roofs[3].r + roofs[3].g + roofs[3].b)) << "white over black";
    EXPECT_GT(roofs[5].r, roofs[5].b + 0.1f) << "the deep red";
    Engine::ResetGlobals();
}

// A car left to settle on level ground stands on its wheels: their lowest points touch the road, neither sunk into
// it (its body's box began above the wheels' feet, so each car sat that much into the road) nor held above it.
TEST(TrafficCars, CarsSettleOnTheirWheelsOnLevelGround) {
    ASSERT_NO_FATAL_FAILURE(UseBakedData());
    Engine::World world;
    Engine::Object& ground = world.PersistentScene().CreateObject("ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});  // its top at y 0
    ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({100.0f, 1.0f, 100.0f}); });
    const auto templates = Content::TrafficCarTemplates();
    ASSERT_FALSE(templates.empty());
    std::vector<Engine::Ref<Engine::Object>> cars;
    for (size_t model = 0; model < templates.size(); ++model) {
        Engine::Object& car = world.PersistentScene().CreateObject("car", false);
        templates[model](car);
        car.GetTransform().SetPosition({static_cast<float>(model) * 4.0f, 0.3f, 0.0f});  // dropped from a hand high
        car.SetActive(true);
        cars.emplace_back(car);
    }
    for (int frame = 0; frame < 120; ++frame) {
        world.Tick(1.0f / 60.0f);
    }
    for (size_t model = 0; model < cars.size(); ++model) {
        for (const char* name : {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"}) {
            const auto wheel = cars[model]->FindDescendant(name);
            ASSERT_TRUE(wheel && wheel->Parent() != cars[model]) << "model " << model << " has no " << name;
            // The wheel's centre stands its radius over the model's foot.
            const float foot = wheel->GetTransform().Position().y - wheel->GetTransform().LocalPosition().y;
            EXPECT_NEAR(foot, 0.0f, 0.03f) << "model " << model << ", " << name << ": m of its foot above the road";
        }
    }
    Engine::ResetGlobals();
}

}  // namespace
