#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "settings/GraphicsOptions.h"

namespace Engine {
class PostVolume;
}

namespace Taviq::Kelvor {

/// Sits beside a post volume and switches the effects of its profile with the post-processing quality: colour
/// grading above `None`, both fogs above `Essential`, bloom and ambient occlusion at `High`. A volume of a scene
/// loaded later follows the setting from its start.
class PostProcessOption : public Engine::Component {
public:
    Engine::Ref<Engine::PostVolume> volume;  ///< the one on the same object, when none is set

    /// Every live option's volume gets `quality`.
    static void ApplySettingGlobaly(PostProcessQuality quality);
    void Apply(PostProcessQuality quality);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Taviq::Kelvor
