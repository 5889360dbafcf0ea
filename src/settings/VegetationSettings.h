#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// Shows one scene's vegetation (its trees, hedges and woods) while the "Vegetation" option is on, and keeps it hidden
/// while a loading asks for that, so that a scene brought in during the loading shows its trees only once streaming
/// has settled.
class VegetationSettings : public Engine::Component {
public:
    /// The object that draws the vegetation, shadows included: switched on and off as a whole.
    Engine::Ref<Engine::Object> vegetationSystem;

    /// Process-wide: set by the loading state while it loads scenes, cleared once streaming has settled.
    [[nodiscard]] static bool SupressWhileLoading();
    static void SetSupressWhileLoading(bool suppress);

    void Update() override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    /// Keeps the vegetation off until the loading clears the flag, then follows the option.
    Engine::Routine WaitForLoading();
    void Show(bool visible);

    Engine::RoutineHandle waiting;
};

}  // namespace Taviq::Kelvor
