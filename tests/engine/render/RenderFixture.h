/*
 * Gives each test a fresh device, world, scene, renderer and main camera, then checks on the way
 * out that nothing logged an error. A test places boxes in the scene, calls Frame to tick the
 * world and capture an image, and passes that image to At to read the colour at a world point. At
 * projects through the camera as it stands at that moment, so read an image before moving the
 * camera.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace Engine::Testing {

/// A world with a renderer on SDL's offscreen driver, a camera, and helpers to place boxes and read pixels.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        RenderDevice::Settings settings;
        settings.hidden = true;
        settings.width = 32;
        settings.height = 32;
        device = RenderDevice::Open(settings, error);
        ASSERT_TRUE(device) << error;
        Log::ResetErrorCount();
        world = std::make_unique<World>();
        scene = world->CreateScene("Test");
        renderer = std::make_unique<Renderer>(*world, nullptr);
        renderer->SetScreenSize({320, 180});
        Object& eye = scene->CreateObject("Camera");
        camera = eye.AddComponent<Camera>();
        camera->isMain = true;
        Quality::SetLevel(Quality::FindLevel("High"));
    }

    void TearDown() override {
        // Checked before the resets, so errors logged during them do not count.
        EXPECT_EQ(Log::ErrorCount(), 0);
        // The renderer was built on a reference to the world, so it goes first.
        renderer.reset();
        world.reset();
        device.reset();
        ResetGlobals();
    }

    static std::shared_ptr<Material> Colour(const glm::vec4& colour, Shading shading = Shading::Lit) {
        auto material = std::make_shared<Material>(shading);
        material->SetColour("_Color", colour);
        return material;
    }

    MeshRenderer& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, std::shared_ptr<Material> material) {
        Object& object = scene->CreateObject(name);
        object.GetTransform().SetPosition(position);
        // This local hides the fixture's own renderer for the rest of the method.
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Box(size);
        renderer.materials = {std::move(material)};
        return renderer;
    }

    /// Renders a frame and reads it back.
    Image Frame() {
        world->Tick(1.0f / 60.0f);
        return renderer->Capture();
    }

    /// The pixel where `world` appears, 0 to 1 per channel.
    glm::vec4 At(const Image& image, const glm::vec3& point) const {
        glm::vec3 v = camera->WorldToViewportPoint(point);
        // Viewport y runs up but image rows run down, hence the flip: in a 320 by 180 image,
        // (0.25, 0.75) reads column 80, row 45. Nothing is clamped, so the point must be in view.
        return image.Pixel(static_cast<int>(v.x * image.width), static_cast<int>((1.0f - v.y) * image.height));
    }

    // The weights sum to 1, so a grey of 0.5 gives 0.5; alpha is ignored.
    static float Brightness(const glm::vec4& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<World> world;
    Ref<Scene> scene;
    std::unique_ptr<Renderer> renderer;
    Ref<Camera> camera;
};

}  // namespace Engine::Testing
