// The traffic's cars as the game builds them from the baked models.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "content/vehicles/TrafficCars.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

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
    const std::filesystem::path data = std::filesystem::path(KELVOR_SOURCE_DIR) / "build" / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "cars" / "Firra.gltf")) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Assets::SetDataFolder(data);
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

}  // namespace
