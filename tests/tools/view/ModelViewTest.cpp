// The viewer lights a street as the game does at the hour its light stands for: the lamps are dark in its afternoon
// and lit in its evening. It used to leave the baked pools of light on the paving by day.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ModelView.h"
#include "engine/core/Global.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/AutoLights.h"

namespace Taviq::Kelvor {
namespace {

// Loads one baked street cell as a model, lights it through LightStreetLamps once by day and once
// by night, and compares what the scene then holds. The cell is chosen from lamps.json, so the
// lamp positions handed to the viewer and the gltf model belong together. Each pass resets the
// globals, loads the model again and builds its own world, so the evening is not judged on the
// afternoon's scene.
TEST(ModelView, AStreetsLampsAreDarkInTheAfternoonAndLitInTheEvening) {
    const std::filesystem::path city = std::filesystem::path(KELVOR_DATA_DIR) / "city";
    std::ifstream in(city / "lamps.json");
    ASSERT_TRUE(in) << "bake the data first";
    const auto cells = nlohmann::json::parse(in)["cells"];
    auto withLamps = std::ranges::find_if(cells, [](const auto& c) { return !c["lamps"].empty(); });
    ASSERT_NE(withLamps, cells.end());
    // The entry's two coordinates name the model: x 3 and y -2 give cell_3_-2.gltf.
    const std::string cell =
        "cell_" + std::to_string((*withLamps)["x"].get<int>()) + "_" + std::to_string((*withLamps)["y"].get<int>()) + ".gltf";
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "evening" : "afternoon");
        Engine::ResetGlobals();
        ViewOptions options;
        options.night = night;
        // A lamp is an array of three numbers read by position. The length of this list is also
        // the number of light sources expected below.
        for (const auto& p : (*withLamps)["lamps"]) {
            options.lamps.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        }
        auto model = Engine::Model::Load((city / cell).string());
        ASSERT_TRUE(model);
        Engine::World world;
        Engine::Scene& scene = world.CreateScene("View");
        model->Instantiate(scene);
        LightStreetLamps(scene, options);
        world.Tick(0.0f);
        std::vector<std::shared_ptr<Engine::Material>> pools, lenses;
        std::vector<Engine::Ref<Engine::Light>> sources;
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            for (const auto& renderer : scene.Root(i).GetComponentsInChildren<Engine::MeshRenderer>(true))
                for (const auto& material : renderer->materials) {
                    if (material && material->name == "LampPool")
                        pools.push_back(material);
                    if (material && material->emissionSwitch == AutoLightsManager::kEmissionToggle)
                        lenses.push_back(material);
                }
            for (const auto& light : scene.Root(i).GetComponentsInChildren<Engine::Light>(true))
                sources.push_back(light);
        }
        // Without these two checks the loops below would pass on empty lists, having compared
        // nothing.
        ASSERT_FALSE(pools.empty());
        ASSERT_FALSE(lenses.empty());
        ASSERT_EQ(sources.size(), options.lamps.size()) << "one light source a lamp";
        for (const auto& pool : pools)
            EXPECT_FLOAT_EQ(pool->GetColour("_Color").a, night ? 1.0f : 0.0f) << "the pool of light on the paving";
        // The fallback of -1 equals neither expected value, so a lens without the toggle fails by
        // day as well as by night.
        for (const auto& lens : lenses)
            EXPECT_EQ(lens->GetFloat(AutoLightsManager::kEmissionToggle, -1.0f), night ? 1.0f : 0.0f) << "the lamp's head";
        for (const auto& light : sources)
            EXPECT_EQ(light->Enabled(), night);
    }
    Engine::ResetGlobals();
}

}  // namespace
}  // namespace Taviq::Kelvor
