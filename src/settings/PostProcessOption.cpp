/*
 * Carries the post-processing quality to the effects of each started option's volume. Start enters
 * the option in a list shared by the process and applies the current quality, a later change walks
 * that list, and OnDestroy takes the option out.
 */
#include "settings/PostProcessOption.h"

#include <algorithm>
#include <vector>

#include "engine/core/Global.h"
#include "engine/render/PostVolume.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {
namespace {

Engine::Global<std::vector<Engine::Ref<PostProcessOption>>> options;

template <class Entry>
void Switch(Entry& entry, bool on) {
    if (entry) {
        entry->active = on;
    }
}

}  // namespace

void PostProcessOption::ApplySettingGlobaly(PostProcessQuality quality) {
    // Empty references go first, since the loop below dereferences each one unchecked.
    std::erase_if(*options, [](const Engine::Ref<PostProcessOption>& option) { return !option; });
    for (const auto& option : *options) {
        option->Apply(quality);
    }
}

void PostProcessOption::Apply(PostProcessQuality quality) {
    if (!volume || !volume->profile) {
        return;  // no volume, or one without a profile: nothing to switch
    }
    const int level = static_cast<int>(quality);
    Engine::PostProfile& profile = *volume->profile;
    // At Fair, level 2, grading and both fogs are on (2 > 0, 2 > 1) while bloom and ambient
    // occlusion are off (2 > 2 fails).
    Switch(profile.grading, level > 0);
    Switch(profile.heightFog, level > 1);
    Switch(profile.stylizedFog, level > 1);
    Switch(profile.bloom, level > 2);
    Switch(profile.ambientOcclusion, level > 2);
}

void PostProcessOption::Start() {
    if (!volume) {
        volume = Owner().GetComponent<Engine::PostVolume>();
    }
    options->push_back(Engine::Ref<PostProcessOption>(*this));
    Apply(PostProcessQualityOption::GlobalValue());
}

void PostProcessOption::OnDestroy() {
    std::erase_if(*options, [this](const Engine::Ref<PostProcessOption>& option) { return !option || &*option == this; });
}

}  // namespace Taviq::Kelvor
