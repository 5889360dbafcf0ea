#include "ModelView.h"

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "roadnet/AutoLights.h"
#include "roadnet/Environment.h"
#include "roadnet/StreetLights.h"

namespace Taviq::Kelvor {

using namespace Engine;

namespace {

void LightTheScene(Scene& scene, bool night, float radius) {
    SceneRenderSettings& s = scene.renderSettings;
    s.hasSettings = true;
    // A low sun from the front left, so that fronts, sides and roofs all read apart.
    s.sunDirection = glm::vec3(0.55f, -0.62f, -0.55f);
    // The floor dissolves into the haze well behind the model, so that no edge of it shows.
    s.fogStart = radius * 6.0f;
    s.fogEnd = radius * 16.0f;
    if (night) {
        s.sunColour = {0.55f, 0.6f, 0.85f};
        s.sunIntensity = 0.35f;
        s.skyColour = {0.10f, 0.14f, 0.28f};
        s.horizonColour = {0.28f, 0.24f, 0.34f};
        s.groundColour = {0.08f, 0.08f, 0.10f};
        s.fogColour = {0.16f, 0.16f, 0.24f};
        s.nightGlow = 1.0f;
    }
}

/// Pastes `tile`, drawn at `factor` times the size, averaging each block of pixels: edges come out smooth.
void PasteInto(Image& sheet, const Image& tile, int left, int top, int factor) {
    for (int y = 0; y < tile.height / factor; ++y) {
        for (int x = 0; x < tile.width / factor; ++x) {
            glm::vec4 sum(0.0f);
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    sum += tile.Pixel(x * factor + dx, y * factor + dy);
                }
            }
            sheet.SetPixel(left + x, top + y, sum / static_cast<float>(factor * factor));
        }
    }
}

/// Triangles whose winding disagrees with their vertex normals: they are culled from the side they should show.
size_t CountInsideOut(const Model& model) {
    size_t count = 0;
    for (const auto& mesh : model.meshes) {
        if (mesh->normals.size() != mesh->positions.size()) {
            continue;
        }
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            glm::vec3 facing = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            glm::vec3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
            if (glm::dot(facing, normal) < 0.0f) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

void LightStreetLamps(Scene& scene, const ViewOptions& options) {
    const float hour = Environment::kPresetTimes[options.night ? 2 : 1];
    const bool lit = AutoLightsManager::LightsOnAt(hour, AutoLightsManager::kOffHours);
    auto streetLights = std::make_shared<Material>(Shading::Unlit, "StreetLights");
    streetLights->SetFloat(AutoLightsManager::kEmissionToggle, lit ? 1.0f : 0.0f);
    Ref<StreetLights> lamps = StreetLights::AddTo(scene, options.lamps, streetLights);
    if (!lamps) {
        return;
    }
    // No town's manager switches the light sources here: the view's hour does, once.
    if (Ref<AutoLights> sources = lamps->Owner().GetComponent<AutoLights>()) {
        sources->SetEnabled(false);
        sources->SetLightsOn(lit);
    }
}

std::optional<Image> RenderModelViews(const std::string& modelPath, const ViewOptions& options, std::string& report) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::string error;
    RenderDevice::Settings settings;
    settings.hidden = true;
    settings.width = 64;
    settings.height = 64;
    auto device = RenderDevice::Open(settings, error);
    if (!device) {
        Log::Error("{}", error);
        return std::nullopt;
    }
    auto model = Model::Load(modelPath);
    if (!model) {
        return std::nullopt;
    }

    World world;
    Scene& scene = world.CreateScene("View");
    Object& root = model->Instantiate(scene);
    // A bus's flanks as its mirrors show them stand over its real sides; the game draws them into the mirrors only.
    for (const char* flank : {"MirrorFlankLeft", "MirrorFlankRight", "RearMirrorFlankLeft", "RearMirrorFlankRight"}) {
        if (Ref<Object> stand = root.FindDescendant(flank)) {
            stand->SetActive(false);
        }
    }
    root.GetTransform().SetPosition(options.place);
    root.GetTransform().SetRotation(Maths::Euler({0.0f, options.heading, 0.0f}));
    std::vector<Model> others;
    for (const auto& path : options.also) {
        auto other = Model::Load(path);
        if (!other) {
            return std::nullopt;
        }
        other->Instantiate(scene);
        others.push_back(std::move(*other));
    }
    // The light that a vehicle's headlamps throw on the road lies far ahead of it, and shows only at night.
    Bounds bounds = model->ModelBounds("HeadlightBeam");
    if (Ref<Object> beam = root.FindDescendant("HeadlightBeam"); beam && !options.night) {
        beam->SetActive(false);
    }
    if (bounds.Empty()) {
        Log::Error("The model {} has no triangles to show", modelPath);
        return std::nullopt;
    }
    glm::vec3 size = bounds.Size();
    glm::vec3 centre = bounds.Centre();
    float radius = std::max(glm::length(size) * 0.5f, 0.05f);
    LightTheScene(scene, options.night, radius);
    if (options.night) {
        // At night the low beam, the position lamps and the interior are on, as on a bus in service.
        for (const auto& part : root.GetComponentsInChildren<MeshRenderer>(true)) {
            for (const char* name : {"_isNearActive", "_isEngineActive"}) {
                part->Values().SetFloat(name, 1.0f);
            }
        }
        for (const char* name : {"HeadlightLeft", "HeadlightRight"}) {
            if (Ref<Object> anchor = root.FindDescendant(name)) {
                anchor->AddComponent<Light>([](Light& l) {
                    l.range = 40.0f;
                    l.spotAngle = 60.0f;
                });
            }
        }
    }
    LightStreetLamps(scene, options);
    if (options.eye) {
        // A street view: the haze of a town, not of a model on a table.
        scene.renderSettings.fogStart = 180.0f + options.eye->y * 2.0f;
        scene.renderSettings.fogEnd = 1600.0f + options.eye->y * 3.0f;
    }
    // Stand the model on the floor at y = 0 where it is built to; a model that floats shows it.
    float floorY = std::min(0.0f, bounds.min.y);
    if (options.ground && !options.eye) {
        Object& floor = scene.CreateObject("Floor");
        floor.GetTransform().SetLocalPosition({centre.x, floorY - 0.002f, centre.z});
        auto& renderer = floor.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Plane(radius * 40.0f);
        auto material = std::make_shared<Material>(Shading::Lit, "Floor");
        material->SetColour("_Color", {0.30f, 0.29f, 0.27f, 1.0f});
        material->SetFloat("_Smoothness", 0.05f);
        renderer.materials = {material};
    }

    if (options.figure && !options.eye) {
        // A plain grey figure at the model's front left corner, so that its size reads at a glance.
        auto grey = std::make_shared<Material>(Shading::Lit, "Figure");
        grey->SetColour("_Color", {0.55f, 0.55f, 0.58f, 1.0f});
        Object& figure = scene.CreateObject("Figure");
        figure.GetTransform().SetLocalPosition({bounds.min.x - 0.6f, floorY, bounds.max.z - 0.6f});
        auto part = [&](const std::string& name, std::shared_ptr<Mesh> mesh, const glm::vec3& at) {
            Object& piece = figure.AddChild(name);
            piece.GetTransform().SetLocalPosition(at);
            auto& renderer = piece.AddComponent<MeshRenderer>();
            renderer.mesh = std::move(mesh);
            renderer.materials = {grey};
        };
        part("Legs", Mesh::Box({0.34f, 0.85f, 0.22f}), {0.0f, 0.425f, 0.0f});
        part("Body", Mesh::Box({0.44f, 0.62f, 0.26f}), {0.0f, 1.16f, 0.0f});
        part("Head", Mesh::Sphere(0.13f, 12), {0.0f, 1.62f, 0.0f});
    }

    int count = options.eye ? 1 : static_cast<int>(options.angles.size());
    int columns = count <= 1 ? 1 : 2;
    int rows = (count + columns - 1) / columns;
    glm::ivec2 tile = glm::max(options.size / glm::ivec2(columns, rows), glm::ivec2(16));

    Object& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfView = 30.0f;
    camera.nearClip = std::max(radius * 0.02f, 0.01f);
    camera.farClip = radius * 60.0f + 100.0f;
    if (options.eye) {
        camera.fieldOfView = options.fieldOfView;
        camera.nearClip = 0.3f;
        camera.farClip = 3000.0f;
    }

    Renderer renderer(world, nullptr);
    constexpr int kSupersample = 2;
    renderer.SetScreenSize(tile * kSupersample);
    Quality::SetLevel(Quality::FindLevel(options.quality));
    renderer.grading.vignette = 0.15f;
    if (options.night) {
        renderer.postEffects = MakeBloom();  // lamps and displays bleed light, as they will in the game at night
    }
    Image sheet;
    sheet.width = tile.x * columns;
    sheet.height = tile.y * rows;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    world.Tick(0.0f);  // starts everything; the render phase draws once
    float aspect = static_cast<float>(tile.x) / static_cast<float>(tile.y);
    float halfFov = glm::radians(camera.fieldOfView) * 0.5f;
    // Far enough that the bounding sphere fits the narrower side of the picture.
    float fit = std::min(std::tan(halfFov), std::tan(halfFov) * aspect);
    float distance = radius / std::sin(std::atan(fit)) * 1.05f;
    int drawCalls = 0;
    int triangles = 0;
    for (int i = 0; i < count; ++i) {
        float yaw = glm::radians(options.angles[static_cast<size_t>(i)]);
        float pitch = glm::radians(options.pitch);
        glm::vec3 direction(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
        if (options.eye) {
            eye.GetTransform().SetPosition(*options.eye);
            eye.GetTransform().SetRotation(Maths::LookRotation(glm::normalize(options.look - *options.eye)));
        } else {
            eye.GetTransform().SetPosition(centre + direction * distance);
            eye.GetTransform().SetRotation(Maths::LookRotation(-direction));
        }
        renderer.Render();
        PasteInto(sheet, renderer.Capture(), (i % columns) * tile.x, (i / columns) * tile.y, kSupersample);
        drawCalls = std::max(drawCalls, renderer.LastFrame().drawCalls);
        triangles = std::max(triangles, renderer.LastFrame().triangles);
    }
    report = fmt::format(
        "{}: {} triangles in {} meshes, {} materials; {:.2f} x {:.2f} x {:.2f} m (x, y, z), lowest point y = {:.2f} m; "
        "{} draw calls and {} triangles a view over all passes",
        modelPath, model->TriangleCount(), model->meshes.size(), model->materials.size(), size.x, size.y, size.z, bounds.min.y, drawCalls,
        triangles);
    if (size_t insideOut = CountInsideOut(*model); insideOut > 0) {
        report += fmt::format("\n{} triangles wind against their normals, so they are hidden from the side they face", insideOut);
    }
    (void)root;
    return sheet;
}

}  // namespace Taviq::Kelvor
