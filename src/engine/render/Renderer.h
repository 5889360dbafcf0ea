#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;
class RenderDevice;
class World;

/// What the last frame cost, over all passes (shadows, every camera, the post chain).
struct FrameStats {
    int triangles = 0;
    int drawCalls = 0;
    int shadowDrawCalls = 0;  ///< included in `drawCalls`
    int shadowTriangles = 0;  ///< included in `triangles`
    int cameras = 0;
    int visibleRenderers = 0;  ///< renderers drawn, counted once for each camera that drew them
    double cpuMs = 0.0;        ///< ms spent on the frame: issuing it, and drawing it too with `waitForFinish`
};

/// One full-screen pass of the post chain, in the game's own GLSL ES 3.00: the source is `_MainTex` (the pass
/// before, or the 3D picture), the 3D picture itself `_SceneTex`, its depth `_CameraDepthTexture`, and
/// `_MainTex_TexelSize`, `_InvViewProj`, `_CameraWS` and the scene's `_NightGlow` (0 by day, 1 at night) are set; the effect writes
/// `o_Colour` from `v_Uv`. Its values become uniforms of the same names.
struct PostEffect {
    std::string name;
    std::string fragmentBody;  ///< declarations and `void main()`, after the prelude
    MaterialValues values;
    float scale = 1.0f;  ///< of the 3D buffer's size that this pass writes
    bool enabled = true;
};

/// Bright parts of the picture bleed light round themselves, as lamps and windows at night do: four passes to
/// append to the post chain. `threshold` is the brightness (0 to 1) above which light bleeds; `atNightOnly` lets it
/// bleed as far as the scene's night glow goes, so that a bright day sky stays crisp.
[[nodiscard]] std::vector<std::shared_ptr<PostEffect>> MakeBloom(float threshold = 0.72f, float intensity = 0.7f, bool atNightOnly = false);

/// Colour grading of the final picture.
struct ColourGrading {
    float saturation = 1.08f;
    float contrast = 1.04f;
    float vignette = 0.25f;
    float brightness = 1.0f;
};

/// Draws the world's cameras once a frame (in `FramePhase::Render`): the sun's shadow map, then each camera in
/// ascending depth into its target, the screen's cameras into a 3D buffer at the quality's render scale, then
/// the post chain and grading into the screen buffer at full size, over which the interface draws sharp.
/// Needs the device's context current; the game runs without any renderer.
class Renderer {
public:
    /// With no device it draws only into its own buffers, for tools and tests that read pictures back (a GL
    /// context must still be current). Destroy it before the world and the device.
    Renderer(World& world, RenderDevice* device);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    /// Draws a frame now; the frame's render phase calls it.
    void Render();
    /// The screen's size in px; follows the device each frame, or is set here without one.
    void SetScreenSize(glm::ivec2 size);
    [[nodiscard]] glm::ivec2 ScreenSize() const;
    /// The last frame as the player saw it, interface included.
    [[nodiscard]] Image Capture() const;
    [[nodiscard]] const FrameStats& LastFrame() const;

    std::vector<std::shared_ptr<PostEffect>> postEffects;
    ColourGrading grading;
    /// Smooths stair-stepped edges in the final pass, when the quality level has post effects.
    bool smoothEdges = true;
    /// After the 3D picture is in the screen buffer, at full resolution: the interface draws here.
    Event<> overlay;
    /// Show each frame on the device's window.
    bool present = true;
    /// Wait until the frame is drawn, so that its time counts everything.
    bool waitForFinish = false;
    /// Multiplies the quality level's render scale; the dynamic resolution control lowers it under load.
    float dynamicScale = 1.0f;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
    World* world;
    int systemId = 0;
};

}  // namespace Engine
