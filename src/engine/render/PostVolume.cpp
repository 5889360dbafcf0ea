/*
 * Lays the enabled volumes' profiles over a base set of post values, one after another. BlendAll
 * collects the volumes that count, sorts them by priority and passes each result of Blend on as
 * the base of the next. Blend uses the Mix overload that fits each effect, and Over handles the
 * effects that may still be unset. The volumes come from a process-wide list that OnEnable and
 * OnDisable maintain.
 */
#include "engine/render/PostVolume.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>

#include "engine/render/RenderLists.h"

namespace Engine {
namespace {

float Mix(float from, float to, float weight) { return from + (to - from) * weight; }
glm::vec3 Mix(glm::vec3 from, glm::vec3 to, float weight) { return from + (to - from) * weight; }
glm::vec4 Mix(glm::vec4 from, glm::vec4 to, float weight) { return from + (to - from) * weight; }
// A switch has no half-way: any weight above nothing gives the volume's.
bool Mix(bool from, bool to, float weight) { return weight > 0.0f ? to : from; }

ColourGrading Mix(const ColourGrading& a, const ColourGrading& b, float w) {
    // Filled by position: the order here must follow that of the struct's fields.
    return {Mix(a.saturation, b.saturation, w), Mix(a.contrast, b.contrast, w), Mix(a.vignette, b.vignette, w),
            Mix(a.brightness, b.brightness, w), Mix(a.enabled, b.enabled, w),   Mix(a.tint, b.tint, w)};
}
HeightFogSettings Mix(const HeightFogSettings& a, const HeightFogSettings& b, float w) {
    return {Mix(a.enabled, b.enabled, w), Mix(a.height, b.height, w), Mix(a.density, b.density, w),
            Mix(a.startDistance, b.startDistance, w), Mix(a.colour, b.colour, w)};
}
StylizedFogSettings Mix(const StylizedFogSettings& a, const StylizedFogSettings& b, float w) {
    return {Mix(a.enabled, b.enabled, w), Mix(a.density, b.density, w), Mix(a.spread, b.spread, w)};
}
EffectStrength Mix(const EffectStrength& a, const EffectStrength& b, float w) {
    return {Mix(a.enabled, b.enabled, w), Mix(a.intensity, b.intensity, w)};
}

/// An effect that nothing below set blends from its defaults.
template <class T>
void Over(std::optional<T>& into, const std::optional<ProfileEntry<T>>& entry, float weight) {
    if (entry && entry->active) {
        // With bloom unset, an entry of intensity 0.2 at weight 0.5 starts from the default 0.7
        // and gives 0.45.
        into = Mix(into.value_or(T{}), entry->values, weight);
    }
}

}  // namespace

PostBlend Blend(const PostBlend& base, const PostProfile& over, float weight) {
    float w = std::clamp(weight, 0.0f, 1.0f);
    PostBlend blend = base;
    // Without this return, Over would fill an unset effect with its defaults even at weight 0, and
    // it would no longer count as unset.
    if (w <= 0.0f) {
        return blend;
    }
    if (over.grading && over.grading->active) {
        blend.grading = Mix(base.grading, over.grading->values, w);
    }
    Over(blend.heightFog, over.heightFog, w);
    Over(blend.stylizedFog, over.stylizedFog, w);
    Over(blend.bloom, over.bloom, w);
    Over(blend.ambientOcclusion, over.ambientOcclusion, w);
    return blend;
}

PostBlend PostVolume::BlendAll(PostBlend base) {
    std::vector<const PostVolume*> volumes;
    for (const auto& volume : RenderLists::Get().postVolumes) {
        if (volume && volume->profile && volume->weight > 0.0f) {
            volumes.push_back(&*volume);
        }
    }
    // Order changes the result: from saturation 1, a volume of 0.5 at weight 1 and then one of 1.5
    // at weight 0.5 give 1; the other way round they give 0.5.
    std::ranges::stable_sort(volumes, [](const PostVolume* a, const PostVolume* b) { return a->priority < b->priority; });
    for (const PostVolume* volume : volumes) {
        base = Blend(base, *volume->profile, volume->weight);
    }
    return base;
}

void PostVolume::OnEnable() { RenderLists::Add(RenderLists::Get().postVolumes, *this); }
void PostVolume::OnDisable() { RenderLists::Remove(RenderLists::Get().postVolumes, *this); }

}  // namespace Engine
