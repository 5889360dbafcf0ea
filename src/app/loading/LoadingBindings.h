#pragma once

#include "app/loading/LoadingManager.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

/// The loading screen's progress bar: the published loading manager's progress, 0 to 1.
class BindSlider_Loading_Progress final : public Taviq::Bindings::BindProgressSlider {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] float Value() override { return manager ? manager->LoadingProgressNormalized() : 0.0f; }

private:
    Engine::Ref<LoadingManager> manager;
};

}  // namespace Taviq::Kelvor
