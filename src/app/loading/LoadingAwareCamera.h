#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Marks a scene camera that stays off while a loading is under way (and until the first one has finished).
class LoadingAwareCamera : public Engine::Component {
public:
    /// The camera on the same object.
    Engine::Ref<Engine::Camera> cam;

    /// Process-wide: true lets the marked cameras render.
    static void SetCameraLoadingState(bool loaded);
    [[nodiscard]] static bool CameraLoadingState();
    /// The main camera that a loading holds off (one of the game's own before a stand-in), or none: the city
    /// streams in round it before it shows.
    [[nodiscard]] static Engine::Ref<Engine::Camera> HeldMainCamera();
    void SetInstanceState(bool on);

protected:
    void Validate() override;
    void OnEnable() override;
};

}  // namespace Taviq::Kelvor
