#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;
class RenderDevice;
class World;

/// What one group of objects cost a frame: the renderers under one top object of one scene.
struct GroupCost {
    std::string scene;  ///< the scene's name (its address)
    std::string root;   ///< the name of the top object above the renderers
    int triangles = 0;  ///< over all passes, `shadowTriangles` included
    int drawCalls = 0;  ///< draws that the group began; an instanced draw counts for its first item's group
    int shadowTriangles = 0;
    int shadowDrawCalls = 0;
};

/// What the last frame cost, over all passes (shadows, every camera, the post chain).
struct FrameStats {
    int triangles = 0;
    int drawCalls = 0;
    int shadowDrawCalls = 0;   ///< included in `drawCalls`
    int shadowTriangles = 0;   ///< included in `triangles`
    int cameras = 0;           ///< drawn: none while the scene is left out (`Renderer::drawScene`)
    int visibleRenderers = 0;  ///< renderers drawn, counted once for each camera that drew them
    int programs = 0;          ///< shader programs the renderer holds after the frame: each costs the driver 1 to 2 MB
    double cpuMs = 0.0;        ///< ms spent on the frame: issuing it, and drawing it too with `waitForFinish`
    /// ms until the frame was handed to the display, leaving out the wait for the display's next refresh, which
    /// would make every frame held to the screen's rate look slow.
    double drawnMs = 0.0;
    double postMs = 0.0;  ///< of that, the post chain and the final pass; measured only with `waitForFinish`
    /// With `Renderer::countByGroup`: the meshes' share of the counts above, by group, in the order first drawn.
    /// Lines, particles, the sky and the post chain are not in it.
    std::vector<GroupCost> byGroup;
};

/// One full-screen pass of the post chain, in the game's own GLSL ES 3.00: the source is `_MainTex` (the pass
/// before, or the 3D picture), the 3D picture itself `_SceneTex`, its depth `_CameraDepthTexture`, and
/// `_MainTex_TexelSize`, `_InvViewProj` (clip space to offsets from the camera; `WorldAt` and `FromCamera` use it), `_CameraWS` and the
/// scene's `_NightGlow` (0 by day, 1 at night) are set; the effect writes `o_Colour` from `v_Uv`. Its values become uniforms of the same
/// names.
struct PostEffect {
    std::string name;
    std::string fragmentBody;  ///< declarations and `void main()`, after the prelude
    MaterialValues values;
    float scale = 1.0f;  ///< of the 3D buffer's size that this pass writes
    bool enabled = true;
    /// The picture coming into this pass becomes `_BaseTex` for the passes after it, so that an effect of several
    /// passes (a glow, soft shade) can lay its result over what came before it rather than over the bare 3D picture.
    bool startsGroup = false;
    /// Which of the scene's fogs (`SceneRenderSettings`) sets this pass's values and switch, when the scene has it.
    enum class SceneFog { None, Height, Stylized } sceneFog = SceneFog::None;
    /// Which entry of the post volumes' profiles (`PostProfile`) switches this pass and sets its `_Intensity`.
    enum class VolumeEffect { None, Bloom, AmbientOcclusion } volumeEffect = VolumeEffect::None;
};

/// Bright parts of the picture bleed light round themselves, as lamps and windows at night do: four passes to
/// append to the post chain. `threshold` is the brightness (0 to 1) above which light bleeds; `atNightOnly` lets it
/// bleed as far as the scene's night glow goes, so that a bright day sky stays crisp.
[[nodiscard]] std::vector<std::shared_ptr<PostEffect>> MakeBloom(float threshold = 0.72f, float intensity = 0.7f, bool atNightOnly = false);

/// Soft shade where surfaces meet, found from the depth buffer (two passes, the first at half size): `radius` in
/// metres round each point, `intensity` 0 to 1.
[[nodiscard]] std::vector<std::shared_ptr<PostEffect>> MakeAmbientOcclusion(float radius = 0.9f, float intensity = 0.75f);
/// Mist that lies below `height` (m) and thickens with the distance travelled through it; `noise` (optional)
/// breaks it up, scrolled by `scrollSpeed` (m/s). Takes the scene's fog colour unless `colour` has alpha above 0.
[[nodiscard]] std::shared_ptr<PostEffect> MakeHeightFog(float height = 5.0f, float density = 5.0f, float startDistance = 0.0f,
                                                        glm::vec4 colour = glm::vec4(0.0f), std::shared_ptr<Texture> noise = {},
                                                        float noiseScale = 100.0f, glm::vec2 scrollSpeed = glm::vec2(0.0f));
/// How a stylised fog grows with distance.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
/// Distance haze coloured through `gradient` (left: near, right: far; white for none) over the scene's fog colour;
/// `excludeSky` leaves the sky alone.
[[nodiscard]] std::shared_ptr<PostEffect> MakeStylizedFog(FogMode mode = FogMode::ExponentialSquared, float density = 0.01f,
                                                          float start = 0.0f, float end = 300.0f, float spread = 0.0f,
                                                          std::shared_ptr<Texture> gradient = {}, bool excludeSky = true);
/// The whole picture blurred: downsampled by 2^`downsample`, then `iterations` vertical and horizontal passes of
/// `size` spread; with no iterations only the downsampled copy, which the final pass brings back up.
[[nodiscard]] std::vector<std::shared_ptr<PostEffect>> MakeBlur(int downsample = 1, float size = 3.0f, int iterations = 2);

/// How stair-stepped edges are smoothed in the final pass.
enum class AntiAliasing { None = 0, Fast = 1, Subpixel = 2, Temporal = 3 };

/// The upscaling pass's levels: off (the quality's own render scale, stretched), or a share of the screen drawn and
/// brought up to it with edge-aware filtering and sharpening.
struct UpscalerLevel {
    float renderScale = 1.0f;
    float sharpness = 0.0f;  ///< 0 to 1
};
inline constexpr std::array<UpscalerLevel, 5> kUpscalerLevels{{{1.0f, 0.0f}, {0.5f, 0.9f}, {0.59f, 0.75f}, {0.67f, 0.6f}, {0.77f, 0.45f}}};

/// Colour grading of the final picture.
struct ColourGrading {
    float saturation = 1.08f;
    float contrast = 1.04f;
    float vignette = 0.25f;
    float brightness = 1.0f;
    bool enabled = true;   ///< off leaves the colours as drawn
    glm::vec3 tint{1.0f};  ///< multiplies the colours: a warm or cool cast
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
    /// The last frame as the player saw it, interface included. While frames go straight to a window (a device
    /// and `present`) it is read from the window's buffer, which after the swap only some window systems keep.
    [[nodiscard]] Image Capture() const;
    [[nodiscard]] const FrameStats& LastFrame() const;
    /// The size of the 3D buffer that the last frame drew.
    [[nodiscard]] glm::ivec2 SceneSize() const;

    std::vector<std::shared_ptr<PostEffect>> postEffects;
    ColourGrading grading;
    /// Smooths stair-stepped edges in the final pass, when the quality level has post effects.
    AntiAliasing antiAliasing = AntiAliasing::Fast;
    /// 0 off, 1 to 4 the upscaler's levels (`kUpscalerLevels`); the 3D buffer's share of the screen then comes from
    /// the level instead of the quality.
    int upscaler = 0;
    /// The 3D buffer's size before scaling; none is the screen's.
    std::optional<glm::ivec2> sceneResolution;
    /// After the 3D picture is in the screen buffer, at full resolution: the interface draws here.
    Event<> overlay;
    /// Show each frame on the device's window: the final pass and the interface then draw into it directly.
    bool present = true;
    /// Wait until the frame is drawn, so that its time counts everything.
    bool waitForFinish = false;
    /// Count each frame's meshes by group too (`FrameStats::byGroup`), to find where the triangles go; costs a walk
    /// up the hierarchy for every renderer drawn.
    bool countByGroup = false;
    /// Draw the small meshes that would each take a call of their own (a figure's parts, a distant car's) moved into
    /// the world and merged, one call for each material and values, and in the shadows one for all of them. Off
    /// draws every mesh at its own pose, as tests of the other paths need.
    bool mergeSmallItems = true;
    /// Off leaves the frames undrawn and keeps what the GPU holds, for a tool that draws a frame now and then.
    bool drawing = true;
    /// Off while the interface hides the whole screen: the 3D picture (shadows, cameras, post chain) is left out and
    /// the interface draws over black. The cameras stay as they are, and what they see uploads when next drawn.
    bool drawScene = true;
    /// Multiplies the quality level's render scale across and up; the dynamic resolution control lowers it under load.
    glm::vec2 dynamicScale{1.0f, 1.0f};

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
    World* world;
    int systemId = 0;
};

}  // namespace Engine
