/*
 * Fetches the loading manager for the progress slider and evaluates against it; a null manager
 * clears the reference, which then reads as 0.
 */
#include "app/loading/LoadingBindings.h"

namespace Taviq::Kelvor {

void BindSlider_Loading_Progress::BindData() {
    BindExternal<LoadingManager>([this](LoadingManager* value) {
        manager = value != nullptr ? Engine::Ref<LoadingManager>(*value) : Engine::Ref<LoadingManager>();
    });
}

void BindSlider_Loading_Progress::Bindings() {
    BindProgressSlider::Bindings();
    BindAndEvaluate(manager.Get());
}

}  // namespace Taviq::Kelvor
