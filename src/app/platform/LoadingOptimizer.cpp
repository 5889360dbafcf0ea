/*
 * Sorts a loaded scene by name into one of three groups and answers with that group's flag.
 */
#include "app/platform/LoadingOptimizer.h"

#include <array>
#include <string_view>

namespace Taviq::Kelvor {

bool GenericLoadingOptimizer::Preserve(const Engine::AssetHandle<Engine::Scene>& handle) {
    // Result is read only from a valid, finished handle; the rest count as others.
    if (!handle.IsValid() || !handle.IsDone()) {
        return preserveOther;
    }
    auto scene = handle.Result();
    if (!scene) {
        return preserveOther;
    }
    const std::string& name = scene->Name();
    if (name == "CompanyCreation" || name == "BusGarage") {
        return preserveUIScenes;
    }
    static constexpr std::array<std::string_view, 4> kMapScenes{"MainGameplay", "MainTerrain", "MainTraffic", "SuperCell"};
    // "District" alone has 8 characters and falls to the others; "District1" is a map scene.
    if (std::ranges::find(kMapScenes, name) != kMapScenes.end() || (name.starts_with("District") && name.size() > 8)) {
        return preserveMapScenes;
    }
    return preserveOther;
}

}  // namespace Taviq::Kelvor
