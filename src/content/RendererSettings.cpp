/*
 * Builds four groups of post effects, lists them on a renderer and switches them through their
 * enabled flags. The groups and the renderer's list share the same effect objects, so a flag set
 * here takes effect without rebuilding the list. The remaining setters write straight to the
 * renderer, which must outlive this object.
 */
#include "content/RendererSettings.h"

#include <glm/common.hpp>

#include "engine/render/Renderer.h"

namespace Taviq::Kelvor::Content {
namespace {

void Enable(const std::vector<std::shared_ptr<Engine::PostEffect>>& passes, bool on) {
    for (const auto& pass : passes) {
        pass->enabled = on;
    }
}

}  // namespace

RendererSettings::RendererSettings(Engine::Renderer& renderer) : renderer(renderer) {
    occlusion = Engine::MakeAmbientOcclusion(1.2f, 0.65f);
    // Morning mist over the harbour and the low streets, and a faint blue haze that lets the hills recede.
    fogs.push_back(Engine::MakeHeightFog(6.0f, 2.5f, 25.0f));
    fogs.push_back(Engine::MakeStylizedFog(Engine::FogMode::ExponentialSquared, 0.0032f, 0.0f, 300.0f, 0.4f));
    // Lamps and lit windows bleed a little light after dusk; by day the picture stays crisp.
    bloom = Engine::MakeBloom(0.72f, 0.7f, true);
    blur = Engine::MakeBlur(1, 3.0f, 2);
    renderer.postEffects.clear();
    // Replaces whatever the list held, in this order: occlusion, fogs, bloom, blur.
    for (const auto* group : {&occlusion, &fogs, &bloom, &blur}) {
        renderer.postEffects.insert(renderer.postEffects.end(), group->begin(), group->end());
    }
    SetBlurred(false);
    // Published last, so a call arriving through the target finds every group filled.
    GraphicsTarget::Set(this);
}

RendererSettings::~RendererSettings() {
    // A target set later by someone else stays in place.
    if (GraphicsTarget::Get() == this) {
        GraphicsTarget::Set(nullptr);
    }
}

void RendererSettings::SetBlurred(bool blurred) { Enable(blur, blurred); }

// Steps are cumulative: level 2 gives grading and fogs, level 3 adds bloom and occlusion. Blur is
// left alone, so a quality change while paused keeps it.
void RendererSettings::ApplyPostProcess(PostProcessQuality quality) {
    const int level = static_cast<int>(quality);
    renderer.grading.enabled = level > 0;
    Enable(fogs, level > 1);
    Enable(bloom, level > 2);
    Enable(occlusion, level > 2);
}

void RendererSettings::ApplyAntiAliasing(AntiAliasingMode mode) { renderer.antiAliasing = static_cast<Engine::AntiAliasing>(mode); }

void RendererSettings::ApplyUpscaler(int32_t level) { renderer.upscaler = level; }

void RendererSettings::ApplyRenderResolution(std::optional<glm::ivec2> size) { renderer.sceneResolution = size; }

// Raises each axis separately: (0.5, 0.9) with a minimum of 0.7 becomes (0.7, 0.9).
void RendererSettings::ApplyMinimumRenderScale(float scale) { renderer.dynamicScale = glm::max(renderer.dynamicScale, glm::vec2(scale)); }

void RendererSettings::ApplyDynamicScale(glm::vec2 scale) { renderer.dynamicScale = scale; }

// Minus one means that no camera was counted in the last frame.
double RendererSettings::LastFrameMs() const { return renderer.LastFrame().cameras > 0 ? renderer.LastFrame().drawnMs : -1.0; }

}  // namespace Taviq::Kelvor::Content
