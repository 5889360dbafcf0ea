#pragma once

#include <vector>

#include "engine/assets/Assets.h"

namespace Taviq::Kelvor {

class ApplicationManager;

/// Pending asset loads that start-up waits for, newest on top.
using LoadHandleStack = std::vector<Engine::AssetHandle<>>;

/// A service or state that the registry wires in two phases, every `InitDependencies` before the first `Init`.
class IInitWithApplicationManager {
public:
    virtual ~IInitWithApplicationManager() = default;
    /// Takes references to other services. Nothing may rely on another service being initialised yet.
    virtual void InitDependencies(ApplicationManager& applicationManager) = 0;
    /// Subscribes to other services' events and registers save handlers.
    virtual void Init(ApplicationManager& applicationManager) = 0;
};

/// A service that starts asset loads of its own as soon as it exists; start-up waits for what it pushes.
class ILoadAsyncWithApplicationManager {
public:
    virtual ~ILoadAsyncWithApplicationManager() = default;
    virtual void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) = 0;
};

/// A module of the drive that the gameplay manager drives; the registry only collects them.
class IGameplay {
public:
    virtual ~IGameplay() = default;
};

}  // namespace Taviq::Kelvor
