#include "content/scenes/DepotScene.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/loading/LoadingAwareCamera.h"
#include "content/scenes/CityScene.h"
#include "content/services/Catalogues.h"
#include "content/vehicles/BusTemplateLooks.h"
#include "engine/assets/Assets.h"
#include "engine/core/Maths.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "roadnet/EnvironmentBusPreview.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

// Where the city plan puts the depot hall, and which way its front faces.
constexpr glm::vec3 kHall{580.0f, 0.0f, 1062.0f};
constexpr float kHallHeading = 4.0f;  ///< degrees, as in the plan
constexpr float kHallHalfDepth = 15.0f;
constexpr float kCellWidth = 100.0f;

struct Frame {
    glm::vec3 along;
    glm::vec3 out;  ///< away from the hall's front
};

Frame HallFrame() {
    const float h = glm::radians(kHallHeading);
    const glm::vec3 along(std::cos(h), 0.0f, std::sin(h));
    return {along, glm::vec3(-along.z, 0.0f, along.x)};
}

/// A spot point, with a look at `target`.
Engine::Object& Point(Engine::Scene& scene, const char* name, glm::vec3 at, glm::vec3 forward) {
    Engine::Object& point = scene.CreateObject(name);
    point.GetTransform().SetPosition(at);
    point.GetTransform().SetRotation(Engine::Maths::LookRotation(glm::normalize(forward)));
    return point;
}

Engine::Object& Camera(Engine::Scene& scene, const char* name, glm::vec3 at, glm::vec3 target, bool active) {
    Engine::Object& eye = Point(scene, name, at, target - at);
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 38.0f;
    camera.farClip = 1500.0f;
    eye.AddComponent<LoadingAwareCamera>();
    // The yard goes on behind the screens' panels, which are a little translucent.
    eye.AddComponent<UILimitCameraViewRect>().behindPanels = true;
    eye.AddComponent<FrameTargetInView>();
    eye.SetActive(active);
    return eye;
}

/// A bus of the depot's own, parked: the model alone, with nothing that drives it.
void ParkedBus(Engine::Scene& scene, const char* model, glm::vec3 at, glm::vec3 forward) {
    const auto file = Engine::Assets::DataFolder() / "buses" / (std::string(model) + ".gltf");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    if (auto loaded = Engine::Model::Load(file.string())) {
        Engine::Object& bus = loaded->Instantiate(scene, fmt::format("Parked{}", model));
        bus.GetTransform().SetPosition(at);
        bus.GetTransform().SetRotation(Engine::Maths::LookRotation(glm::normalize(forward)));
        // The depot's buses are the company's own and wear its colours, changing as the player picks them; the
        // flanks' lettering, which is drawn for one company's name and logo, stays off.
        WearCompanyColours(bus, model);
        for (const char* decals : {"Livery", "RearLivery"}) {
            if (auto found = bus.FindDescendant(decals)) {
                found->SetActive(false);
            }
        }
    }
}

void ShowroomLight(Engine::Scene& scene, glm::vec3 at, glm::vec3 target, float intensity) {
    auto& light = Point(scene, "ShowroomLight", at, target - at).AddComponent<Engine::Light>();
    light.colour = {1.0f, 0.94f, 0.84f};
    light.intensity = intensity;
    light.range = 40.0f;
    light.spotAngle = 60.0f;
}

}  // namespace

void RegisterDepotScene() {
    Engine::Assets::RegisterScene("Depot", [](Engine::Scene& scene) {
        const auto data = Engine::Assets::DataFolder() / "city";
        AddCityGround(scene);
        const int column = static_cast<int>(kHall.x / kCellWidth);
        const int row = static_cast<int>(kHall.z / kCellWidth);
        for (int x = column - 1; x <= column + 1; ++x) {
            for (int z = row - 1; z <= row + 1; ++z) {
                AddCityModel(scene, data / fmt::format("cell_{}_{}.gltf", x, z));
            }
        }
        // The yard's own light, the same whatever the hour of the drives, under the town's sky.
        auto& sky = scene.CreateObject("Sky").AddComponent<Engine::Skybox>();
        scene.CreateObject("EnvironmentBusPreview").AddComponent<EnvironmentBusPreview>([&sky](EnvironmentBusPreview& preview) {
            preview.ReadLook(ReadCatalogue("Environment.json"), "catalogues/Environment.json");
            preview.skybox = Engine::Ref<Engine::Skybox>(sky);
        });

        const Frame frame = HallFrame();
        const glm::vec3 front = kHall + frame.out * kHallHalfDepth;
        // The new company's bus stands in the yard, side on before the hall; the garage's a little further along,
        // under the depot's sign, so that the sign stands whole behind it beside the garage's panel.
        const glm::vec3 company = front + frame.out * 9.0f;
        const glm::vec3 garage = front + frame.out * 9.0f - frame.along * 10.0f;
        Point(scene, "SpawnPointCompany", company, frame.along);
        Point(scene, "SpawnPointGarage", garage, frame.along);
        const glm::vec3 centre = company + glm::vec3(0.0f, 1.6f, 0.0f);
        // A three-quarter view from the yard, far enough that the whole bus fits the narrow part of a 4:3 screen.
        Camera(scene, "CameraCompany", company + frame.out * 24.0f + frame.along * 13.0f + glm::vec3(0.0f, 4.0f, 0.0f), centre, false);
        // The garage's: a three-quarter view from the front, far enough that an articulated bus fits the square
        // beside the garage's panel.
        Camera(scene, "CameraGarage", garage + frame.out * 21.0f + frame.along * 20.0f + glm::vec3(0.0f, 4.5f, 0.0f),
               garage - frame.along * 0.5f + glm::vec3(0.0f, 1.4f, 0.0f), true);
        // The depot's own buses: two look out of the open doors behind the stands, their noses a metre out of the
        // hall; one stands ready before the fourth door, and another waits in the bays.
        ParkedBus(scene, "Lumera12", front - frame.out * 4.7f - frame.along * 24.0f, frame.out);
        ParkedBus(scene, "Tessaro12", front - frame.out * 4.7f - frame.along * 12.0f, frame.out);
        ParkedBus(scene, "Nordvik12", front + frame.out * 6.8f + frame.along * 12.0f, frame.out);
        ParkedBus(scene, "Corvane10", front + frame.out * 19.5f + frame.along * 22.3f, -frame.out);
        // Showroom light: a warm key from the front, a fill from the other side.
        ShowroomLight(scene, company + frame.out * 8.0f - frame.along * 5.0f + glm::vec3(0.0f, 7.0f, 0.0f), centre, 2.2f);
        ShowroomLight(scene, company + frame.out * 6.0f + frame.along * 8.0f + glm::vec3(0.0f, 6.0f, 0.0f), centre, 1.4f);
        ShowroomLight(scene, garage + frame.out * 8.0f + glm::vec3(0.0f, 7.0f, 0.0f), garage + glm::vec3(0.0f, 1.6f, 0.0f), 2.0f);
    });
}

}  // namespace Taviq::Kelvor::Content
