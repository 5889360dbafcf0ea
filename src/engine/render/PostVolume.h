#pragma once

#include <memory>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Engine {

/// How strongly the glow of bright parts or the soft shade where surfaces meet is laid over the picture.
struct EffectStrength {
    bool enabled = true;
    float intensity = 0.7f;  ///< 0 to 1
};

/// One effect's values in a profile, and whether the profile sets them at all: an inactive entry leaves the
/// effect as the volumes below it made it.
template <class T>
struct ProfileEntry {
    bool active = true;
    T values{};
};

/// The values that a post volume gives the post chain. An effect the profile does not hold is left alone.
struct PostProfile {
    std::optional<ProfileEntry<ColourGrading>> grading;
    std::optional<ProfileEntry<HeightFogSettings>> heightFog;
    std::optional<ProfileEntry<StylizedFogSettings>> stylizedFog;
    std::optional<ProfileEntry<EffectStrength>> bloom;
    std::optional<ProfileEntry<EffectStrength>> ambientOcclusion;
};

/// The post chain's values once every volume has had its say; an effect left empty keeps its own values.
struct PostBlend {
    ColourGrading grading;
    std::optional<HeightFogSettings> heightFog;
    std::optional<StylizedFogSettings> stylizedFog;
    std::optional<EffectStrength> bloom;
    std::optional<EffectStrength> ambientOcclusion;
};

/// A post-processing volume over the whole view: its profile's values count with `weight`, from nothing at 0 to
/// all of them at 1. Volumes are laid over each other by ascending `priority` (in the order enabled where equal),
/// each blending from what the ones below it gave; switches take the volume's value once its weight is above 0.
/// The time of day weighs the volumes of its time blocks this way.
class PostVolume : public Component {
public:
    std::shared_ptr<PostProfile> profile;
    float weight = 1.0f;  ///< 0 to 1
    float priority = 0.0f;

    /// The enabled volumes' profiles laid over `base`, as the renderer does every frame.
    [[nodiscard]] static PostBlend BlendAll(PostBlend base);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

/// `over` laid over `base` with weight 0 to 1 (clamped); what `over` does not hold, or holds inactive, stays.
[[nodiscard]] PostBlend Blend(const PostBlend& base, const PostProfile& over, float weight);

}  // namespace Engine
