#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "app/platform/PlatformHelper.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/text/TextArgs.h"

namespace Engine {
class EventSystem;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

class AnalyticsLink;
class CompanyLiverySource;
class GameStateManager;
class IAdProvider;
class IAnalyticsSystem;
class IAuthSystem;
class ICloudSync;
class ILoadingOptimizer;
class IRemoteConfig;
class IRemoteDatabase;
class IStorageSystem;
class ITypeStateBase;
class MarkerLinkManager;
class PlatformSystem;
class ProfileSlotManager;

/// The root of the application: it sits on the root object of the first scene, creates every service in one fixed
/// order, holds them (the service registry), wires them in two phases and runs the start-up that ends in the first
/// state. Services find each other only through it, and only from `InitDependencies` on.
class ApplicationManager : public Engine::Component {
public:
    /// What the creation steps and the start-up routine share; dropped when start-up ends.
    struct StartUpContext {
        Engine::Ref<Engine::Object> Parent;
        /// Wired from the most recently pushed to the first.
        std::vector<Engine::Ref<IInitWithApplicationManager>> InitList;
        LoadHandleStack LoadHandleList;
        std::vector<Engine::Ref<IGameplay>> GameplayModule;
    };

    /// Addresses of extra templates instantiated under the root object at start.
    std::vector<std::string> AdditionalPrefabKeys;
    /// Variables that texts show as `{platform.NAME}`.
    using LocalisationVariableGroup = std::map<std::string, Engine::TextArg, std::less<>>;
    /// The variables of one platform.
    struct PerPlatformLocalisationVariableGroupEntry {
        PlatformHelper::Platform targetPlatform = PlatformHelper::Platform::Unknown;
        LocalisationVariableGroup localisationVariableGroup;
    };

    /// The name under which the platform's localisation variables are registered.
    std::string perPlatformVariablesKey = "platform";
    /// The variables of a platform without an entry of its own; none registers nothing.
    std::optional<LocalisationVariableGroup> defaultPlatformLocalisationVariableGroup;
    /// Looked through in order; the first entry for the platform the game runs as wins.
    std::vector<PerPlatformLocalisationVariableGroupEntry> platformLocalisationVariableGroupOverrides;

    ApplicationManager();
    ~ApplicationManager() override;

    /// The service of class T, or null when it is absent (not built yet, or its creation failed).
    template <class T>
    [[nodiscard]] T* Get() const;

    // Pass-through to the platform, read afresh on every access; null forms when there is no platform.
    [[nodiscard]] std::shared_ptr<IAuthSystem> AuthSystem() const;
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> AnalyticsSystem() const;
    /// For services that keep no registry: reaches `AnalyticsSystem` afresh at every report.
    [[nodiscard]] AnalyticsLink Analytics() const;
    [[nodiscard]] std::shared_ptr<IAdProvider> AdProvider() const;
    [[nodiscard]] std::shared_ptr<IStorageSystem> StorageSystem() const;
    [[nodiscard]] std::shared_ptr<ILoadingOptimizer> LoadingOptimizer() const;
    [[nodiscard]] std::shared_ptr<IRemoteConfig> RemoteConfig() const;
    /// May be empty until the platform has made it.
    [[nodiscard]] std::shared_ptr<IRemoteDatabase> RemoteDatabase() const;
    [[nodiscard]] std::shared_ptr<ICloudSync> CloudSync() const;

    /// The interface's event system on the root object.
    [[nodiscard]] Engine::Ref<Engine::EventSystem> EventSystem() const { return eventSystem; }
    /// The root object of an additional template, by its address; empty when there is none.
    [[nodiscard]] Engine::Ref<Engine::Object> GetAdditionalPrefabInstance(const std::string& address) const;
    template <class T>
    [[nodiscard]] Engine::Ref<T> GetAdditionalPrefabInstanceType(const std::string& address) const;

    /// Schedules the loading state with `target` and the fade flag. Every switch the user asks for goes this way.
    void SwitchToStateSafe(std::type_index target, bool fadeOnly);
    void SwitchToStateSafe(const ITypeStateBase& state, bool fadeOnly);
    template <class T>
    void SwitchToStateSafe(bool fadeOnly) {
        SwitchToStateSafe(std::type_index(typeid(T)), fadeOnly);
    }
    /// The same, with the consent screen in front while consents are due.
    void GoToFirstState(std::type_index target, bool fadeOnly);
    template <class T>
    void GoToFirstState(bool fadeOnly) {
        GoToFirstState(std::type_index(typeid(T)), fadeOnly);
    }
    /// After a profile has been loaded.
    void OnProfileSelectionMoveToNextState();
    /// After a new company has been created.
    void OnCompanyCreationMoveToNextState();
    /// When the player leaves a drive without finishing it.
    void OnEndOfDrive();

    /// Start-up has wired the services and chosen the first state.
    [[nodiscard]] bool IsStartUpDone() const { return startUpDone; }

protected:
    void Awake() override;

private:
    struct Entry {
        std::shared_ptr<void> plain;          ///< a plain service, owned here
        Engine::Ref<Engine::Component> part;  ///< a component service
    };
    /// A wiring adapter for services whose own wiring takes other arguments than the registry.
    class Wiring;
    /// The profile slots' reports, passed on to the analytics of the moment.
    class SlotReports;

    // Creation steps (each ends with `HandleDepInterfaces`).
    template <class T>
    T& CreateDep(StartUpContext& context);
    template <class T>
    T& CreateComponentDep(StartUpContext& context);
    template <class T>
    void LoadAsyncComponentDep(const std::string& address, StartUpContext& context);
    template <class T>
    void HandleDepInterfaces(T& service, StartUpContext& context);
    void Wire(StartUpContext& context, std::function<void(ApplicationManager&)> initDependencies,
              std::function<void(ApplicationManager&)> init);
    void LoadAsyncAdditionalPrefab(const std::string& address, StartUpContext& context);
    /// The drive's modules that live on one instance or need each other.
    void WireDriveModules(StartUpContext& context);
    /// Every service that reports gets its link to the analytics.
    void WireAnalytics();
    /// The map's markers hear the menus: which map is open, and the route map's selected route.
    void WireMarkerLinks(MarkerLinkManager& markerLinks);
    void WireTutorial();
    /// The profile slots' saves, storage, cloud, play time and the services whose facts a slot's card shows.
    void WireProfileSlots(ProfileSlotManager& profileSlots);
    /// The route drive, where a new company's tutorial begins.
    [[nodiscard]] std::type_index FirstDriveState() const;

    /// Every service, in its fixed place: the steps below, in this order.
    void CreateServices(StartUpContext& context);
    /// The platform, assets, settings, saves and profiles, the input, pause and play time, ads, the tutorial, debugging.
    void CreatePlatformServices(StartUpContext& context);
    /// The company and its looks, the buses, routes and stops with their catalogues, the progress table, game data.
    void CreateCompanyServices(StartUpContext& context);
    /// Passengers and pedestrians, loading, popups, the drive's notices, sound and the game states.
    void CreateSceneServices(StartUpContext& context);
    /// Unlocks, reveals, experience, missions, drive flags, barks and random colours, and the company's own init.
    void CreateProgressServices(StartUpContext& context);
    /// The popup queue, cheats, notifications, consent, rating, map markers and button prompts.
    void CreateInterfaceServices(StartUpContext& context);
    /// The gameplay manager and the drive's modules, with the traffic's spawning.
    void CreateDriveModules(StartUpContext& context);
    void StartLocalisation(StartUpContext& context);
    void InstallProcessWideServices();
    /// Hands the services that screens read to the binding layer.
    void PublishServices();
    template <class T>
    void Publish();
    Engine::Routine StartUp(std::shared_ptr<StartUpContext> context);
    void ChooseFirstState(bool profileLoaded);
    [[nodiscard]] static bool IsBenchMarkRun();

    std::weak_ptr<StartUpContext> startUpContext;  ///< while start-up runs
    std::unordered_map<std::type_index, Entry> services;
    std::vector<std::unique_ptr<Wiring>> wirings;
    std::unordered_map<std::string, Engine::Ref<Engine::Object>> additionalPrefabInstances;
    Engine::Ref<Engine::EventSystem> eventSystem;
    std::unique_ptr<CompanyLiverySource> liverySource;  ///< installed for the buses while start-up is done
    std::unique_ptr<SlotReports> slotReports;
    bool startUpDone = false;
};

template <class T>
T* ApplicationManager::Get() const {
    auto found = services.find(std::type_index(typeid(T)));
    if (found == services.end()) {
        return nullptr;
    }
    if (found->second.plain) {
        return static_cast<T*>(found->second.plain.get());
    }
    return found->second.part ? dynamic_cast<T*>(found->second.part.Get()) : nullptr;
}

template <class T>
Engine::Ref<T> ApplicationManager::GetAdditionalPrefabInstanceType(const std::string& address) const {
    auto instance = GetAdditionalPrefabInstance(address);
    return instance ? instance->GetComponent<T>() : Engine::Ref<T>();
}

}  // namespace Taviq::Kelvor
