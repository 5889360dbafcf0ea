#pragma once

#include <memory>
#include <vector>

#include "settings/GraphicsOptions.h"

namespace Engine {
class Renderer;
struct PostEffect;
}  // namespace Engine

namespace Taviq::Kelvor::Content {

/// The game's post chain on a renderer, and the graphics settings applied to it: soft shade, mist over the water,
/// distance haze, the glow of lamps at night, and a blur behind paused screens.
class RendererSettings final : public IGraphicsTarget {
public:
    /// Builds the chain on `renderer` and takes the settings' current values; detaches again when destroyed.
    explicit RendererSettings(Engine::Renderer& renderer);
    RendererSettings(const RendererSettings&) = delete;
    RendererSettings& operator=(const RendererSettings&) = delete;
    ~RendererSettings() override;

    /// The blur behind a paused game.
    void SetBlurred(bool blurred);

    void ApplyPostProcess(PostProcessQuality quality) override;
    void ApplyAntiAliasing(AntiAliasingMode mode) override;
    void ApplyUpscaler(int32_t level) override;
    void ApplyRenderResolution(std::optional<glm::ivec2> size) override;
    void ApplyMinimumRenderScale(float scale) override;
    void ApplyDynamicScale(glm::vec2 scale) override;
    [[nodiscard]] double LastFrameMs() const override;

private:
    Engine::Renderer& renderer;
    std::vector<std::shared_ptr<Engine::PostEffect>> occlusion;
    std::vector<std::shared_ptr<Engine::PostEffect>> fogs;
    std::vector<std::shared_ptr<Engine::PostEffect>> bloom;
    std::vector<std::shared_ptr<Engine::PostEffect>> blur;
};

}  // namespace Taviq::Kelvor::Content
