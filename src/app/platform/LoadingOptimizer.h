#pragma once

#include <optional>
#include <typeindex>

#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"

namespace Taviq::Kelvor {

/// The platform's hooks round a loading, and which loaded scenes survive a change of state.
class ILoadingOptimizer {
public:
    virtual ~ILoadingOptimizer() = default;
    virtual void PreLoadInBackground() = 0;
    /// `targetState` is none at start-up.
    virtual void BeginLoading(std::optional<std::type_index> targetState) = 0;
    virtual void EndLoading() = 0;
    /// True keeps that scene loaded when the state that listed it is left.
    [[nodiscard]] virtual bool Preserve(const Engine::AssetHandle<Engine::Scene>& handle) = 0;
};

/// Keeps scenes by their name: the map scenes, the interface scenes, or the others. Every platform makes it with no
/// flags, so nothing is preserved.
class GenericLoadingOptimizer : public ILoadingOptimizer {
public:
    GenericLoadingOptimizer() = default;
    explicit GenericLoadingOptimizer(bool preserveMapScenes) : preserveMapScenes(preserveMapScenes) {}
    GenericLoadingOptimizer(bool preserveMapScenes, bool preserveUIScenes, bool preserveOther)
        : preserveMapScenes(preserveMapScenes), preserveUIScenes(preserveUIScenes), preserveOther(preserveOther) {}

    void PreLoadInBackground() override {}
    void BeginLoading(std::optional<std::type_index>) override {}
    void EndLoading() override {}
    [[nodiscard]] bool Preserve(const Engine::AssetHandle<Engine::Scene>& handle) override;

private:
    bool preserveMapScenes = false;
    bool preserveUIScenes = false;
    bool preserveOther = false;
};

}  // namespace Taviq::Kelvor
