/*
 * Builds the game's services around one root object, wires them to each other and chooses the
 * first state. Awake creates them and starts their loads, filling a shared context with load
 * handles, entries to initialise and gameplay modules. The StartUp routine waits until the load
 * list is empty, walks the entries backwards twice, for InitDependencies and then for Init,
 * publishes the services to the bindings, loads the saved data and picks a state. What is queued
 * later is therefore wired earlier, and moving a line can change the order. A template service is
 * absent when its load failed, which is why the wiring tests those pointers.
 */
#include "app/ApplicationManager.h"

#include "app/AssetResolverSystem.h"
#include "app/CompanyLiverySource.h"
#include "app/common/AsyncHelper.h"
#include "app/common/PauseManager.h"
#include "app/loading/LoadingManager.h"
#include "app/platform/LoadingOptimizer.h"
#include "app/platform/PlatformSystem.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/StateRouteSelection.h"
#include "app/states/States.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameDataManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "career/tutorial/TutorialManager.h"
#include "debug/CheatSystem.h"
#include "debug/DebugManager.h"
#include "drive/DriveEventGameplay.h"
#include "drive/DriveFlagManager.h"
#include "drive/DriveNotificationManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/RatingGameplay.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/TicketGameplay.h"
#include "drive/passengers/BarkManager.h"
#include "drive/passengers/PassengerComponent.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/passengers/PedestrianManager.h"
#include "drive/traffic/TrafficSpawnManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/host/App.h"
#include "engine/input/InputAction.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/Instantiator.h"
#include "input/ButtonPromptManager.h"
#include "input/DirectBind.h"
#include "input/InputData.h"
#include "input/InputMethodManager.h"
#include "input/PlayerInputManager.h"
#include "persistence/CloudSync.h"
#include "persistence/NullStorage.h"
#include "persistence/ProfileKeeper.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "routes/BusStopData.h"
#include "routes/BusStopManager.h"
#include "routes/RouteManager.h"
#include "routes/map/MarkerLinkManager.h"
#include "services/AdProvider.h"
#include "services/AnalyticsSystem.h"
#include "services/AppRatingManager.h"
#include "services/AuthSystem.h"
#include "services/MobileNotificationManager.h"
#include "services/OptInManager.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOptions.h"
#include "settings/audio/AudioManager.h"
#include "settings/performance/DynamicResolutionScaling.h"
#include "settings/performance/PerformanceMonitorSystem.h"
#include "ui/PopupManager.h"
#include "ui/PopupOrchestrator.h"
#include "ui/UserActionManager.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/navigation/NavigationManager.h"
#include "vehicle/BusData.h"
#include "vehicle/BusResetHandler.h"
#include "vehicle/RandomColour.h"

namespace Taviq::Kelvor {

namespace {

/// A catalogue that content registered at `address`; start-up waits for it before any wiring. A missing or broken
/// one is logged by the load, and its service starts with an empty catalogue.
template <class T>
Engine::AssetHandle<T> LoadCatalogue(std::string_view address, ApplicationManager::StartUpContext& context) {
    // The same handle goes into the wait list and back to the caller. The wiring closures keep a
    // copy and read its result after StartUp has emptied the list, when success or failure is
    // settled.
    auto handle = Engine::Assets::Load<T>(address);
    context.LoadHandleList.push_back(handle);
    return handle;
}

}  // namespace

// Lets a pair of closures take part in the two initialise passes as if it were a service. It is
// used where a service's own InitDependencies and Init take other arguments than the registry, or
// where a step belongs to no single service. Either closure may be empty, and that pass then does
// nothing for the entry.
class ApplicationManager::Wiring : public Engine::Trackable, public IInitWithApplicationManager {
public:
    Wiring(std::function<void(ApplicationManager&)> initDependencies, std::function<void(ApplicationManager&)> init)
        : initDependencies(std::move(initDependencies)), init(std::move(init)) {}
    void InitDependencies(ApplicationManager& manager) override {
        // Calling an empty std::function throws, and many entries fill just one of the two phases.
        if (initDependencies) {
            initDependencies(manager);
        }
    }
    void Init(ApplicationManager& manager) override {
        if (init) {
            init(manager);
        }
    }

private:
    std::function<void(ApplicationManager&)> initDependencies;
    std::function<void(ApplicationManager&)> init;
};

// Passes the slot manager's reports on to analytics. The analytics system is asked for at each
// report and not kept, because this object is made in the registry's constructor, before the
// platform has been loaded.
class ApplicationManager::SlotReports final : public IProfileSlotReports {
public:
    explicit SlotReports(const ApplicationManager& registry) : registry(registry) {}
    void ReportSessionStart(const ProfileSlot& slot) override { registry.AnalyticsSystem()->ReportSessionStart(slot); }
    void ReportDeleteRrofile(int32_t slot) override { registry.AnalyticsSystem()->ReportDeleteRrofile(slot); }

private:
    const ApplicationManager& registry;  // the registry owns this
};

ApplicationManager::ApplicationManager() : slotReports(std::make_unique<SlotReports>(*this)) {}
ApplicationManager::~ApplicationManager() {
    // The installed pointer leads to liverySource, which dies with this object, so it has to be
    // withdrawn first. A registry destroyed before it installed its source leaves the process-wide
    // one alone.
    if (liverySource) {
        CompanyLiveries::Install(nullptr);  // the buses that outlive the registry show no company
    }
}

// Does the part of start-up that needs no waiting: it makes the context, installs the process-wide
// hooks, creates the services and starts the loads. The shared pointer handed to StartUp keeps the
// context alive. The member startUpContext is a weak pointer, by which load callbacks can tell
// whether start-up is still going on.
void ApplicationManager::Awake() {
    Owner().AddComponent<Taviq::Bindings::BindBaseUpdater>();
    Engine::Log::Debug("Start-up begins");
    auto context = std::make_shared<StartUpContext>();
    startUpContext = context;
    context->Parent = Engine::Ref<Engine::Object>(Owner());
    eventSystem = Owner().GetComponent<Engine::EventSystem>();
    Engine::App::QuitRequested().Add(*this, [](Engine::QuitRequest&) { AsyncHelper::OnApplicationQuitting(); });
    Taviq::Bindings::IstantiatorProxy::Install(std::make_unique<Taviq::Bindings::Instantiator>());
    CreateServices(*context);
    // Emptied before the loads start, since their completions fill it by address.
    additionalPrefabInstances.clear();
    for (const auto& address : AdditionalPrefabKeys) {
        LoadAsyncAdditionalPrefab(address, *context);
    }
    // Comes last, because the routine begins by draining the load list. Started with an empty
    // list, it would go on to the wiring without waiting for the templates.
    StartRoutine(StartUp(context));
}

// Picks one group of platform variables for the texts and hands it to the localisation. StartUp
// calls this after the loads and before the wiring. Without a platform object the platform that
// the game was built for decides.
void ApplicationManager::StartLocalisation(StartUpContext&) {
    // The string tables are read when a locale is chosen (by the language setting); the default table is
    // "LocaStrings" from the first look-up on. The platform's variables follow the platform the game runs as,
    // which is known once the platform system's load has completed.
    const auto* platformSystem = Get<PlatformSystem>();
    const IPlatform* platform = platformSystem != nullptr ? platformSystem->Platform() : nullptr;
    const auto running = platform != nullptr ? platform->RuntimePlatform() : PlatformHelper::CurrentPlatform;
    const LocalisationVariableGroup* group =
        defaultPlatformLocalisationVariableGroup ? &*defaultPlatformLocalisationVariableGroup : nullptr;
    // The first override for the running platform wins. With no match the default group stays, and
    // with no default either, nothing is set.
    for (const auto& entry : platformLocalisationVariableGroupOverrides) {
        if (entry.targetPlatform == running) {
            group = &entry.localisationVariableGroup;
            break;
        }
    }
    if (group != nullptr) {
        Engine::Localization::SetVariableGroup(perPlatformVariablesKey, *group);
    }
}

// Sorts a service into the context's lists by the interfaces it implements, decided at compile
// time. The three tests are independent: a module that also wants wiring lands in both InitList
// and GameplayModule, and a type with none of the interfaces is in no list.
template <class T>
void ApplicationManager::HandleDepInterfaces(T& service, StartUpContext& context) {
    if constexpr (std::is_base_of_v<IInitWithApplicationManager, T>) {
        context.InitList.emplace_back(service);
    }
    // LoadAsync runs at once, long before the wiring, so a service can't count on the others here.
    // The handles it pushes join the list that StartUp drains, and start-up waits for them as
    // well.
    if constexpr (std::is_base_of_v<ILoadAsyncWithApplicationManager, T>) {
        Engine::CallLogged(Engine::TypeName<T>(), [&] { service.LoadAsync(*this, context.LoadHandleList); });
    }
    if constexpr (std::is_base_of_v<IGameplay, T>) {
        context.GameplayModule.emplace_back(service);
    }
}

// Makes a plain service and files it under its exact type, so a look-up by a base class would not
// find it. The map's shared pointer owns the service, while the context's lists merely refer to
// it. It is filed before its interfaces are handled, so that the service can already be found
// during its own LoadAsync.
template <class T>
T& ApplicationManager::CreateDep(StartUpContext& context) {
    auto service = std::make_shared<T>();
    services[std::type_index(typeid(T))].plain = service;
    HandleDepInterfaces(*service, context);
    return *service;
}

// The same for a service that is a component. The root object owns it and the map keeps a
// reference in `part`, where a plain service has its pointer in `plain`.
template <class T>
T& ApplicationManager::CreateComponentDep(StartUpContext& context) {
    T& service = Owner().AddComponent<T>();
    services[std::type_index(typeid(T))].part = Engine::Ref<Engine::Component>(service);
    HandleDepInterfaces(service, context);
    return service;
}

// Starts instantiating a template and returns at once. The service is filed when the load
// completes, so looking it up while the services are being created finds nothing: code that needs
// it belongs in a Wire closure. Its own place in InitList also depends on when the load completes,
// not on where this call stands. The order of Wire calls is fixed, which is why steps that need a
// certain order use those.
template <class T>
void ApplicationManager::LoadAsyncComponentDep(const std::string& address, StartUpContext& context) {
    auto handle = Engine::Assets::Instantiate(address, *context.Parent);
    context.LoadHandleList.push_back(handle);
    handle.OnCompleted(*this, [this, address, weak = startUpContext](const Engine::AssetHandle<Engine::Object>& done) {
        // Stays empty in both failures, a load without an object and an object without a T, which
        // the log tells apart. Start-up then goes on without the service.
        Engine::Ref<T> found;
        if (!done.Succeeded() || !done.Result()) {
            Engine::Log::Error("Failed to load {} in ApplicationManager", address);
        } else if (found = done.Result()->template GetComponentInChildren<T>(true); !found) {
            Engine::Log::Error("Failed to Get Target Component type of {} after loading {}", Engine::TypeName<T>(), address);
        }
        services[std::type_index(typeid(T))].part = found ? Engine::Ref<Engine::Component>(*found) : Engine::Ref<Engine::Component>();
        // Start-up waits for this load, so its context is there; should it have ended, nobody would wire the service.
        if (auto context = weak.lock(); found && context) {
            HandleDepInterfaces(*found, *context);
        }
    });
}

// Queues two closures as one entry for the initialise passes. Both passes run from the end of the
// list: if A is wired and then B, B's first closure runs before A's, and later B's second before
// A's. The adapters are held by unique pointers, so they stay at their addresses when the list of
// them grows and the references in InitList remain good.
void ApplicationManager::Wire(StartUpContext& context, std::function<void(ApplicationManager&)> initDependencies,
                              std::function<void(ApplicationManager&)> init) {
    auto& wiring = *wirings.emplace_back(std::make_unique<Wiring>(std::move(initDependencies), std::move(init)));
    context.InitList.emplace_back(wiring);
}

// Loads a template that is no service. The instance is kept by address and gets no wiring, though
// start-up waits for it like the others. An address listed twice shares one entry, which the later
// completion overwrites.
void ApplicationManager::LoadAsyncAdditionalPrefab(const std::string& address, StartUpContext& context) {
    auto handle = Engine::Assets::Instantiate(address, *context.Parent);
    context.LoadHandleList.push_back(handle);
    handle.OnCompleted(
        *this, [this, address](const Engine::AssetHandle<Engine::Object>& done) { additionalPrefabInstances[address] = done.Result(); });
}

Engine::Ref<Engine::Object> ApplicationManager::GetAdditionalPrefabInstance(const std::string& address) const {
    // An address that is unknown or still loading gives an empty reference. Searching with find
    // instead of the index operator keeps such a question from adding an entry.
    auto found = additionalPrefabInstances.find(address);
    return found == additionalPrefabInstances.end() ? Engine::Ref<Engine::Object>() : found->second;
}

// The services, in their fixed order. C = a plain object, M = a component on the root object, L = a template
// instantiated under the root object from the address that is the class's name.
void ApplicationManager::CreateServices(StartUpContext& context) {
    // This order also decides the wiring, turned round: the closures queued for the drive modules
    // run first and those of the platform services last.
    CreatePlatformServices(context);
    CreateCompanyServices(context);
    CreateSceneServices(context);
    CreateProgressServices(context);
    CreateInterfaceServices(context);
    CreateDriveModules(context);
}

// Collects what the slot manager works with. The save manager is taken without a test because it
// is created in code, before any wiring runs. The play time and the sources of profile data are
// tested, as a reference or list entry is made from them.
void ApplicationManager::WireProfileSlots(ProfileSlotManager& profileSlots) {
    ProfileSlotManager::Services wired;
    wired.saveManager = Engine::Ref<SaveManager>(*Get<SaveManager>());
    wired.storage = StorageSystem();
    wired.cloudSync = CloudSync();
    if (auto* playTime = Get<PlayTimeManager>()) {
        wired.playTime = Engine::Ref<PlayTimeManager>(*playTime);
    }
    // Experience and company come from templates and may be absent. Those are left out, so the
    // list holds no null pointers, and the ones present keep this order.
    for (IProfileMetaDataSource* source : std::initializer_list<IProfileMetaDataSource*>{Get<CompanyCustomizationManager>(),
                                                                                         Get<ExperienceManager>(), Get<CompanyManager>()}) {
        if (source != nullptr) {
            wired.metaDataSources.push_back(source);
        }
    }
    wired.reports = slotReports.get();
    profileSlots.InitDependencies(std::move(wired));
}

void ApplicationManager::CreatePlatformServices(StartUpContext& context) {
    // Storage, analytics, advertisements and the rest come from the platform, which is there once
    // this load has completed. The closures below therefore ask for them while they are being
    // wired. Asked here, the accessors would still return their null versions.
    LoadAsyncComponentDep<PlatformSystem>("PlatformSystem", context);  // 1 L
    CreateDep<AssetResolverSystem>(context);                           // 2 C
    CreateComponentDep<PerformanceMonitorSystem>(context);             // 3 M
    CreateDep<SettingsManager>(context);                               // 4 C
    auto& saveManager = CreateComponentDep<SaveManager>(context);      // 5 M
    // The storage is looked up inside the closure, after the platform's load. Capturing the
    // reference `saveManager` by reference binds the component itself and not the local name, so
    // the closure is still valid when StartUp runs it after this method has returned. The other
    // closures that capture a service rely on the same rule.
    Wire(
        context, [&saveManager](ApplicationManager& registry) { saveManager.InitDependencies(registry.StorageSystem()); },
        [&saveManager](ApplicationManager&) { saveManager.Init(); });
    // The dynamic resolution control reads the performance monitor's frame timings (3); the debug manager switches
    // it by type.
    Owner().AddComponent<DynamicResolutionScaling>();
    auto& profileSlots = CreateDep<ProfileSlotManager>(context);  // 6 C
    Wire(
        context, [&profileSlots](ApplicationManager& registry) { registry.WireProfileSlots(profileSlots); },
        [&profileSlots](ApplicationManager& registry) { profileSlots.Init(registry.Owner()); });
    auto& cloudSync = CreateDep<CloudSyncManager>(context);  // 7 C
    Wire(
        context, [&cloudSync](ApplicationManager&) { cloudSync.InitDependencies(); },
        [&cloudSync](ApplicationManager& registry) { cloudSync.Init(*registry.Get<SaveManager>()); });
    auto& playerInput = CreateComponentDep<PlayerInputManager>(context);  // 8 M
    // The drive, the popups and the ticket sale answer its questions once they exist; until then nothing blocks.
    Wire(
        context, [&playerInput](ApplicationManager&) { playerInput.InitDependencies(InputData::LoadControls(), DriveInputHooks{}); },
        [&playerInput](ApplicationManager&) {
            playerInput.Init();
            // Back on keys and pads is the interface's cancel, which is on in every state, as the interface's own
            // moves and presses are.
            if (auto* navigation = Orbin::Input::NavigationManager::Instance(); navigation != nullptr && playerInput.Input() != nullptr) {
                // The controls were handed over in the first pass, so their actions can be looked
                // up in this second one. An action that isn't found is passed on as null.
                Engine::InputAction* cancel = playerInput.Input()->FindAction("UI/Cancel");
                if (cancel != nullptr) {
                    cancel->Enable();
                }
                navigation->SetBackAction(cancel);
            }
        });
    LoadAsyncComponentDep<InputMethodManager>("InputMethodManager", context);  // 9 L
    // Being a template service, the input methods are looked up in the closure and skipped when
    // the load failed. A plain service can be captured directly, as the ones above are.
    Wire(context, {}, [](ApplicationManager& registry) {
        if (auto* methods = registry.Get<InputMethodManager>()) {
            const IPlatform* platform = registry.Get<PlatformSystem>() ? registry.Get<PlatformSystem>()->Platform() : nullptr;
            // With no platform the game starts with touch input and leaves the kind of display to
            // be worked out.
            methods->Init(platform ? platform->DefaultInputMethod() : InputMethod::Touch,
                          platform ? platform->DefaultDisplayType() : InputDisplayType::Automatic, {});
        }
    });
    CreateDep<UserActionManager>(context);                          // 10 C
    CreateDep<PauseManager>(context);                               // 11 C
    auto& playTime = CreateComponentDep<PlayTimeManager>(context);  // 12 M
    Wire(
        context, [&playTime](ApplicationManager&) { playTime.InitDependencies(); },
        [&playTime](ApplicationManager& registry) { playTime.Init(*registry.Get<SaveManager>()); });
    // No service of its own: it catches what the saves after each change would lose on closing or a crash.
    auto& keeper = Owner().AddComponent<ProfileKeeper>();
    Wire(context, {}, [&keeper](ApplicationManager& registry) {
        // A company being founded is not kept until the player founds it.
        keeper.Init(*registry.Get<ProfileSlotManager>(), [&registry] {
            const auto* states = registry.Get<GameStateManager>();
            // No state manager means that no company is being founded either, so keeping the
            // profile stays allowed.
            return states == nullptr || states->GetCurrentEGameStateType() != EGameStateType::CompanyCreation;
        });
    });
    auto& ads = CreateDep<AdSystem>(context);  // 13 C
    Wire(
        context, [&ads](ApplicationManager&) { ads.InitDependencies(); },
        [&ads](ApplicationManager& registry) { ads.Init(registry.AdProvider()); });
    LoadAsyncComponentDep<TutorialManager>("TutorialManager", context);  // 14 L
    // Queued before the company, progress and drive closures, and so run after them in both
    // passes. By the time the tutorial is wired, those services have been given what they need.
    Wire(
        context, [](ApplicationManager& registry) { registry.WireTutorial(); },
        [](ApplicationManager& registry) {
            if (auto* tutorial = registry.Get<TutorialManager>()) {
                tutorial->Init(*registry.Get<SaveManager>());
            }
        });
    LoadAsyncComponentDep<DebugManager>("DebugManager", context);  // 15 L
    // The developers' options are listed when the debug manager allows them; the settings read this while they
    // are wired, after this.
    Wire(context,
         [](ApplicationManager& registry) {
             auto* debug = registry.Get<DebugManager>();
             auto* settings = registry.Get<SettingsManager>();
             if (debug != nullptr && settings != nullptr) {
                 settings->enableDebugSettings = debug->EnableDebugSettings();
             }
         },
         {});
}

void ApplicationManager::CreateCompanyServices(StartUpContext& context) {
    LoadAsyncComponentDep<CompanyManager>("CompanyManager", context);       // 16 L
    auto& customization = CreateDep<CompanyCustomizationManager>(context);  // 17 C
    Wire(
        context,
        [&customization](ApplicationManager& registry) {
            // The look catalogues that the asset resolver loaded; a colour's identifier is its place.
            CompanyLookCatalogues looks;
            // Without a resolver the catalogues stay empty, and the customisation starts with no
            // avatars, logos or colours to offer.
            if (auto* resolver = registry.Get<AssetResolverSystem>()) {
                looks.avatarIds = resolver->CompanyAvatarIDs();
                looks.logoIds = resolver->CompanyLogIDs();
                // The identifier itself is dropped and the position takes its place: the third
                // colour listed is found under 2. The resolver's list must therefore be in the
                // order of the identifiers.
                for (int32_t id : resolver->CompanyColorIDs()) {
                    const glm::vec4 colour = resolver->GetCompanyColor(id);
                    looks.colors.emplace_back(colour.r, colour.g, colour.b, colour.a);
                }
            }
            customization.InitDependencies(std::move(looks));
        },
        [&customization](ApplicationManager& registry) { customization.Init(*registry.Get<SaveManager>()); });
    auto& buses = CreateDep<BusManager>(context);  // 18 C
    // Requested here and read in the closure below, which holds its own copy of the handle since
    // this local ends with the method.
    auto busCatalogue = LoadCatalogue<BusDatabase>(BusDatabase::Address, context);
    Wire(
        context,
        [&buses, busCatalogue](ApplicationManager& registry) {
            // A catalogue that failed to load becomes an empty list. Among the services handed
            // over, experience can be null, because it comes from a template. The other three are
            // made in code.
            buses.InitDependencies(busCatalogue.Succeeded() ? busCatalogue.Result().BusList() : std::vector<BusData>{},
                                   {registry.Get<ExperienceManager>(), registry.Get<CompanyCustomizationManager>(),
                                    registry.Get<GameProgressionTracker>(), registry.Get<UnlockManager>()});
        },
        [&buses](ApplicationManager& registry) { buses.Init(*registry.Get<SaveManager>()); });
    auto& routes = CreateDep<RouteManager>(context);  // 19 C
    auto routeCatalogue = LoadCatalogue<BusRouteDatabase>(BusRouteDatabase::Address, context);
    Wire(
        context,
        [&routes, routeCatalogue](ApplicationManager& registry) {
            // Company and experience are template services and can be null here, while the others
            // are made in code.
            routes.InitDependencies(routeCatalogue.Succeeded() ? routeCatalogue.Result() : BusRouteDatabase(),
                                    {registry.Get<CompanyManager>(), registry.Get<ExperienceManager>(),
                                     registry.Get<GameProgressionTracker>(), registry.Get<BusManager>(), registry.Get<UnlockManager>()});
        },
        [&routes](ApplicationManager& registry) { routes.Init(*registry.Get<SaveManager>()); });
    auto& stops = CreateDep<BusStopManager>(context);  // 20 C
    auto stopCatalogue = Engine::Assets::Load<BusStopDatabase>(std::string(BusStopDatabase::Address));
    context.LoadHandleList.push_back(stopCatalogue);
    // The stops get the route manager in the first pass and their catalogue in the second. By then
    // the route manager has been given its routes, whichever of the two was wired first.
    Wire(
        context, [&stops](ApplicationManager& registry) { stops.InitDependencies(registry.Get<RouteManager>()); },
        [&stops, stopCatalogue](ApplicationManager&) {
            stops.Init(stopCatalogue.Succeeded() ? stopCatalogue.Result() : BusStopDatabase{});
        });
    auto& tracker = CreateDep<GameProgressionTracker>(context);  // 21 C
    // Just the second phase is used: the tracker needs the save manager and nothing from the other
    // services.
    Wire(context, {}, [&tracker](ApplicationManager& registry) { tracker.Init(*registry.Get<SaveManager>()); });
    auto& gameData = CreateDep<GameDataManager>(context);  // 22 C
    Wire(context,
         [&gameData](ApplicationManager& registry) {
             // The missions come from a template, so the first pointer can be null, unlike the
             // routes and buses.
             gameData.InitDependencies({registry.Get<MissionManager>(), registry.Get<RouteManager>(), registry.Get<BusManager>()});
         },
         {});
}

void ApplicationManager::CreateSceneServices(StartUpContext& context) {
    LoadAsyncComponentDep<PassengerManager>("PassengerManager", context);                  // 23 L
    LoadAsyncComponentDep<LoadingManager>("LoadingManager", context);                      // 24 L
    LoadAsyncComponentDep<PopupManager>("PopupManager", context);                          // 25 L
    LoadAsyncComponentDep<DriveNotificationManager>("DriveNotificationManager", context);  // 26 L
    // The drive's incidents and ticket requests are shown in its list.
    Wire(context, {}, [](ApplicationManager& registry) {
        auto* notices = registry.Get<DriveNotificationManager>();
        if (notices == nullptr) {
            return;
        }
        if (auto* tickets = registry.Get<TicketGameplay>()) {
            tickets->SetNoticeList(Engine::Ref<DriveNotificationManager>(*notices));
        }
        if (auto* driveEvents = registry.Get<DriveEventGameplay>()) {
            driveEvents->SetNoticeList(Engine::Ref<DriveNotificationManager>(*notices));
        }
    });
    LoadAsyncComponentDep<PedestrianManager>("PedestrianManager", context);  // 27 L
    LoadAsyncComponentDep<AudioManager>("AudioManager", context);            // 28 L
    LoadAsyncComponentDep<GameStateManager>("GameStateManager", context);    // 29 L
}

void ApplicationManager::CreateProgressServices(StartUpContext& context) {
    auto& unlocks = CreateDep<UnlockManager>(context);  // 30 C
    // Read before the first profile loads, so that the saved seen-states find their items.
    auto unlockCatalogue = LoadCatalogue<UnlockDatabase>(UnlockDatabase::Address, context);
    // First pass: the catalogue and the services that the unlock conditions may ask. Second pass:
    // the save manager. Company is the template service here and can be null.
    Wire(
        context,
        [&unlocks, unlockCatalogue](ApplicationManager& registry) {
            unlocks.InitDependencies(unlockCatalogue.Succeeded() ? unlockCatalogue.Result() : UnlockDatabase(),
                                     {registry.Get<GameProgressionTracker>(), registry.Get<CompanyManager>(), registry.Get<RouteManager>(),
                                      registry.Get<RevealManager>()});
        },
        [&unlocks](ApplicationManager& registry) { unlocks.Init(*registry.Get<SaveManager>()); });
    auto& reveals = CreateDep<RevealManager>(context);  // 31 C
    Wire(
        context,
        [&reveals](ApplicationManager& registry) {
            RevealManager::Services wired;
            wired.experience = registry.Get<ExperienceManager>();
            wired.company = registry.Get<CompanyManager>();
            wired.buses = registry.Get<BusManager>();
            // The closure holds a plain pointer to the slot manager, which the registry owns, so
            // it must not be called once the registry is gone. Without a slot manager the function
            // stays empty.
            if (auto* slots = registry.Get<ProfileSlotManager>()) {
                wired.saveInBackground = [slots] { slots->SaveCurrentProfileSlotInBackground(); };
            }
            reveals.InitDependencies(std::move(wired));
        },
        [&reveals](ApplicationManager&) { reveals.Init(); });
    LoadAsyncComponentDep<ExperienceManager>("ExperienceManager", context);      // 32 L
    LoadAsyncComponentDep<MissionManager>("MissionManager", context);            // 33 L
    CreateComponentDep<DriveFlagManager>(context);                               // 34 M
    LoadAsyncComponentDep<BarkManager>("BarkManager", context);                  // 35 L
    LoadAsyncComponentDep<RandomColourManager>("RandomColourManager", context);  // 36 L
    // The template services are wired before the plain ones, as if they became ready in the order experience,
    // missions, company: the company's profile data loads first, then the missions', then experience's, each
    // before the progress table's, and the routes' after the company's; the reveals copy experience's tracks
    // after experience's own Init has made them.
    Wire(
        context,
        [](ApplicationManager& registry) {
            if (auto* experience = registry.Get<ExperienceManager>()) {
                experience->InitDependencies({registry.Get<GameProgressionTracker>(), registry.Get<CompanyManager>(),
                                              registry.Get<RouteManager>(), registry.Get<RevealManager>()});
            }
        },
        [](ApplicationManager& registry) {
            if (auto* experience = registry.Get<ExperienceManager>()) {
                experience->Init(*registry.Get<SaveManager>());
            }
        });
    Wire(
        context,
        [](ApplicationManager& registry) {
            if (auto* missions = registry.Get<MissionManager>()) {
                // Filled when the mission template has loaded, though the company and experience
                // pointers in it can still be null, as each of those comes from a template of its
                // own.
                MissionManager::Services wired;
                wired.tracker = registry.Get<GameProgressionTracker>();
                wired.company = registry.Get<CompanyManager>();
                wired.experience = registry.Get<ExperienceManager>();
                wired.routes = registry.Get<RouteManager>();
                wired.buses = registry.Get<BusManager>();
                wired.stops = registry.Get<BusStopManager>();
                if (auto* slots = registry.Get<ProfileSlotManager>()) {
                    wired.saveInBackground = [slots] { slots->SaveCurrentProfileSlotInBackground(); };
                }
                missions->InitDependencies(std::move(wired));
            }
        },
        [](ApplicationManager& registry) {
            if (auto* missions = registry.Get<MissionManager>()) {
                missions->Init(*registry.Get<SaveManager>());
            }
        });
    // Queued last of the five pairs in this method and so the first of them to run. Traced
    // backwards, the second pass goes company, missions, experience, reveals, unlocks. A new pair
    // put after this one would come before the company.
    Wire(context, {}, [](ApplicationManager& registry) {
        if (auto* company = registry.Get<CompanyManager>()) {
            company->Init(*registry.Get<SaveManager>());
        }
    });
}

void ApplicationManager::CreateInterfaceServices(StartUpContext& context) {
    LoadAsyncComponentDep<PopupOrchestrator>("PopupOrchestrator", context);                  // 37 L
    LoadAsyncComponentDep<CheatSystem>("CheatSystem", context);                              // 38 L
    LoadAsyncComponentDep<MobileNotificationManager>("MobileNotificationManager", context);  // 39 L
    LoadAsyncComponentDep<OptInManager>("OptInManager", context);                            // 40 L
    LoadAsyncComponentDep<AppRatingManager>("AppRatingManager", context);                    // 41 L
    auto& markerLinks = CreateDep<MarkerLinkManager>(context);                               // 42 C
    // The whole of it runs in the second pass, when the services it links have been through their
    // InitDependencies.
    Wire(context, {}, [&markerLinks](ApplicationManager& registry) { registry.WireMarkerLinks(markerLinks); });
    CreateComponentDep<DirectBindButtonManager>(context);                        // 43 M
    LoadAsyncComponentDep<ButtonPromptManager>("ButtonPromptManager", context);  // 44 L
    Wire(
        context,
        [](ApplicationManager& registry) {
            auto* prompts = registry.Get<ButtonPromptManager>();
            auto* players = registry.Get<PlayerInputManager>();
            // The prompts can't work without the player's input, so both must be there. The input
            // methods and direct binds are optional and are passed as empty references when
            // absent.
            if (prompts == nullptr || players == nullptr) {
                return;
            }
            auto* methods = registry.Get<InputMethodManager>();
            auto* directBinds = registry.Get<DirectBindButtonManager>();
            // The back hint names what going back acts on in the root that has the focus.
            prompts->currentBackButton = [] {
                auto* navigation = Orbin::Input::NavigationManager::Instance();
                auto* root =
                    navigation != nullptr ? dynamic_cast<Orbin::Input::NavigationContainer*>(navigation->CurrentContainer()) : nullptr;
                return root != nullptr ? root->BackTarget() : Engine::Ref<Engine::Object>();
            };
            prompts->InitDependencies(
                methods ? Engine::Ref<InputMethodManager>(*methods) : Engine::Ref<InputMethodManager>(),
                directBinds ? Engine::Ref<DirectBindButtonManager>(*directBinds) : Engine::Ref<DirectBindButtonManager>(),
                Engine::Ref<PlayerInputManager>(*players));
        },
        [](ApplicationManager& registry) {
            auto* prompts = registry.Get<ButtonPromptManager>();
            if (prompts == nullptr) {
                return;
            }
            // The actions are read in the player input's first phase, which runs after this one's: the tables that
            // name them are read here.
            auto* players = registry.Get<PlayerInputManager>();
            // The player input's entry stands earlier in the list and is reached after this one,
            // so during the first pass the controls would not be there yet. Without controls the
            // settings stay as they were.
            if (players != nullptr && players->Input() != nullptr) {
                prompts->settings = InputData::LoadButtonPromptSettings(*players->Input());
            }
            prompts->Init();
        });
}

// Creates the modules that run during a drive. The template modules enter GameplayModule as their
// loads complete, so their order there can differ from the order of these calls.
void ApplicationManager::CreateDriveModules(StartUpContext& context) {
    CreateDep<GameplayManager>(context);                                                         // 45 C
    LoadAsyncComponentDep<RatingGameplay>("RatingGameplay", context);                            // 46 L
    LoadAsyncComponentDep<DrivingNotificationGameplay>("DrivingNotificationGameplay", context);  // 47 L
    LoadAsyncComponentDep<DriveEventGameplay>("DriveEventGameplay", context);                    // 49 L
    LoadAsyncComponentDep<TicketGameplay>("TicketGameplay", context);                            // 50 L
    // Capturing the context by reference holds because StartUp owns it and runs this closure
    // itself. It has to happen in the passes, since StartUp hands the module list to the gameplay
    // manager right after them.
    Wire(context, [&context](ApplicationManager& registry) { registry.WireDriveModules(context); }, {});
    Wire(context, [](ApplicationManager& registry) { registry.WireAnalytics(); }, {});
    LoadAsyncComponentDep<SpeedCameraGameplay>("SpeedCameraGameplay", context);  // 51 L
    CreateComponentDep<TrafficSpawnManager>(context);                            // 52 M
}

// Gives one analytics link to the services that report. The link looks the system up at each use,
// so it may be handed out at any point of the wiring. A service whose template failed is passed
// over.
void ApplicationManager::WireAnalytics() {
    const AnalyticsLink link = Analytics();
    // Generic, because these services are unrelated types that just share a member called
    // `analytics`.
    auto give = [&link](auto* service) {
        if (service != nullptr) {
            service->analytics = link;
        }
    };
    give(Get<CompanyManager>());
    give(Get<CompanyCustomizationManager>());
    give(Get<ExperienceManager>());
    give(Get<MissionManager>());
    give(Get<RevealManager>());
    give(Get<TutorialManager>());
    give(Get<DriveEventGameplay>());
    give(Get<DrivingNotificationGameplay>());
}

// Hands the tutorial its services as pointers, and as functions the things that change while the
// game runs: the current state, the loading target, the bus's reset handler. It also subscribes
// the tutorial to changes of state. Nothing happens when the tutorial's template failed to load.
void ApplicationManager::WireTutorial() {
    auto* tutorial = Get<TutorialManager>();
    if (tutorial == nullptr) {
        return;
    }
    TutorialManager::Services wired;
    wired.userActions = Get<UserActionManager>();
    wired.tickets = Get<TicketGameplay>();
    wired.driveEvents = Get<DriveEventGameplay>();
    wired.notifications = Get<DrivingNotificationGameplay>();
    wired.driveFlags = Get<DriveFlagManager>();
    wired.routes = Get<RouteManager>();
    wired.reveals = Get<RevealManager>();
    wired.experience = Get<ExperienceManager>();
    wired.tracker = Get<GameProgressionTracker>();
    wired.missions = Get<MissionManager>();
    wired.unlocks = Get<UnlockManager>();
    if (auto* settings = Get<SettingsManager>()) {
        // The option is looked up at each call, so the settings need not have listed it yet when
        // the tutorial is wired.
        wired.skipOption = [settings]() -> const IBinarySettingsOption* { return settings->GetSettingsOption<TutorialSkipOption>(); };
    }
    Engine::Ref<ApplicationManager> self(*this);
    // These functions can be called at any later time, so they hold a reference to the registry
    // and test it. A lost registry or state manager is answered with None.
    wired.currentState = [self] {
        auto* states = self ? self->Get<GameStateManager>() : nullptr;
        return states != nullptr ? states->GetCurrentEGameStateType() : EGameStateType::None;
    };
    // Tells where a running loading screen leads. Outside a loading state there is no target and
    // the answer is None.
    wired.loadingTarget = [self] {
        auto* states = self ? self->Get<GameStateManager>() : nullptr;
        auto* loading = states != nullptr ? states->GetCurrentState<StateLoading>() : nullptr;
        return loading != nullptr ? states->ResolveTypeToEGameState(loading->TargetState()) : EGameStateType::None;
    };
    // Searches the world at each call, because a handler can appear and vanish with the scene it
    // belongs to. Null means that there is none at the moment.
    wired.resetHandler = [self]() -> BusResetHandler* {
        auto handler = self ? self->GetWorld().FindComponent<BusResetHandler>() : Engine::Ref<BusResetHandler>();
        return handler ? handler.Get() : nullptr;
    };
    if (auto* slots = Get<ProfileSlotManager>()) {
        wired.hasValidSlots = [slots] { return slots->HasValidSlots(); };
        wired.saveInBackground = [slots] { slots->SaveCurrentProfileSlotInBackground(); };
    }
    tutorial->InitDependencies(std::move(wired));
    if (auto* states = Get<GameStateManager>()) {
        // The tutorial is told that the state changed but not which states were involved; it has
        // `currentState` to ask. The subscription is made in the tutorial's name, and the closure
        // tests its reference before the call.
        Engine::Ref<TutorialManager> heard(*tutorial);
        states->OnChangedGameState.Add(*tutorial, [heard](GameState*, GameState*) {
            if (heard) {
                heard->OnChangedGameState();
            }
        });
    }
}

namespace {

/// Which map screen a state is, for the map's markers.
MarkerMenuState MenuStateOf(const GameState* state) {
    // The main menu and its submenus count as one map. Other states, and a null pointer, for which
    // the casts give null too, end as Unknown.
    if (dynamic_cast<const StateMainMenu*>(state) != nullptr || dynamic_cast<const StateMainMenuSubmenu*>(state) != nullptr) {
        return MarkerMenuState::MainMenu;
    }
    if (dynamic_cast<const StateRouteSelection*>(state) != nullptr) {
        return MarkerMenuState::RouteMenu;
    }
    return MarkerMenuState::Unknown;
}

}  // namespace

// Gives the map's markers their services and stops, then keeps them informed of the open menu and
// the selected route. The stops are read from their own file at this point and not through the
// load list.
void ApplicationManager::WireMarkerLinks(MarkerLinkManager& markerLinks) {
    markerLinks.Init({Get<RouteManager>(), Get<MissionManager>(), Get<BusManager>(), Get<GameProgressionTracker>(), Get<CompanyManager>()});
    // Read here, like the other catalogues, so that start-up waits for no worker.
    const std::string file = "city/stops.json";
    // A file that can't be read or parsed must not end the wiring. The error is logged, the
    // markers do without stops, and the subscriptions below are still made.
    try {
        markerLinks.PostInit(BusStopDatabase::FromJson(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / file, file), file));
    } catch (const std::exception& error) {
        Engine::Log::Error("The map's markers have no stops: {}", error.what());
    }
    auto* states = Get<GameStateManager>();
    if (states == nullptr) {
        return;
    }
    // The menus tell the markers which map is open and which route the route map has selected.
    Engine::Ref<MarkerLinkManager> links(markerLinks);
    states->OnChangedGameState.Add(*this, [links](GameState*, GameState* current) {
        if (links) {
            links->UpdateMenuState(MenuStateOf(current));
        }
    });
    // A setup without a route selection state leaves this subscription out, and the markers still
    // follow the menus.
    if (auto* routeSelection = states->GetState<StateRouteSelection>()) {
        Engine::Ref<StateRouteSelection> selection(*routeSelection);
        routeSelection->PropertyChanged().Add(*this,
                                              [links, selection](const Taviq::Application::INotifyPropertyChanged&, std::string_view) {
                                                  // The property's name is ignored, so a change of any
                                                  // property of the state sends the selected route
                                                  // again.
                                                  if (links && selection) {
                                                      links->SetSelectedRoute(selection->SelectedRoute());
                                                  }
                                              });
    }
    // The event reports changes from now on, so the state that is already current is passed on
    // once by hand. If there is none, the cast gives null and the markers start with Unknown.
    markerLinks.UpdateMenuState(MenuStateOf(dynamic_cast<GameState*>(states->GetCurrentState())));
}

// 48: the satisfaction sits on a child of the notifications' instance and joins the modules right after them. The
// scoring modules then learn of each other, and the passengers tell the ticket sale of everybody who gets on.
void ApplicationManager::WireDriveModules(StartUpContext& context) {
    // The satisfaction has no template address of its own, so no load callback files it. What
    // HandleDepInterfaces and the load do for the other modules is done by hand below: an entry
    // among the services and a place in the module list.
    auto* notifications = Get<DrivingNotificationGameplay>();
    Engine::Ref<DrivingSatisfactionGameplay> satisfaction =
        notifications != nullptr ? notifications->Owner().GetComponentInChildren<DrivingSatisfactionGameplay>(true)
                                 : Engine::Ref<DrivingSatisfactionGameplay>();
    if (satisfaction) {
        services[std::type_index(typeid(DrivingSatisfactionGameplay))].part = Engine::Ref<Engine::Component>(*satisfaction);
        auto& modules = context.GameplayModule;
        // Compared as pointers to IGameplay. In a class with several bases the address of that
        // part can differ from the address of the whole object, so the cast makes both sides name
        // the same part.
        auto after = std::find_if(modules.begin(), modules.end(), [&](const Engine::Ref<IGameplay>& module) {
            return module.Get() == static_cast<IGameplay*>(notifications);
        });
        // With the modules rating, notifications, events the result is rating, notifications,
        // satisfaction, events. If the notifications aren't in the list, the satisfaction goes to
        // the end.
        modules.insert(after == modules.end() ? after : after + 1, Engine::Ref<IGameplay>(*satisfaction));
    }
    auto* tickets = Get<TicketGameplay>();
    auto* driveEvents = Get<DriveEventGameplay>();
    if (tickets != nullptr && notifications != nullptr) {
        tickets->SetNotifications(Engine::Ref<DrivingNotificationGameplay>(*notifications));
    }
    if (driveEvents != nullptr) {
        driveEvents->InitHandlers(*this);
        driveEvents->SetSatisfaction(satisfaction);
        if (auto* flags = Get<DriveFlagManager>()) {
            driveEvents->ListenToFlags(*flags);
        }
    }
    if (auto* rating = Get<RatingGameplay>()) {
        // Sources that are absent go in as empty references, so one failed template does not keep
        // the rating from getting the others.
        rating->SetSources(satisfaction,
                           notifications != nullptr ? Engine::Ref<DrivingNotificationGameplay>(*notifications)
                                                    : Engine::Ref<DrivingNotificationGameplay>(),
                           tickets != nullptr ? Engine::Ref<TicketGameplay>(*tickets) : Engine::Ref<TicketGameplay>());
        rating->SetDriveEvents(driveEvents != nullptr ? Engine::Ref<DriveEventGameplay>(*driveEvents) : Engine::Ref<DriveEventGameplay>());
        auto* experience = Get<ExperienceManager>();
        const Engine::Ref<ExperienceManager> tracks =
            experience != nullptr ? Engine::Ref<ExperienceManager>(*experience) : Engine::Ref<ExperienceManager>();
        auto* fleet = Get<BusManager>();
        // Functions and not values, because the reputation and the active bus change after
        // start-up. They answer 0 without experience and BusID::None without a fleet or an active
        // bus.
        rating->SetCompany([tracks] { return tracks ? tracks->CalculateReputationFromAssignedBusses() : 0; },
                           [fleet] { return fleet != nullptr && fleet->HasActiveBus() ? fleet->ActiveBus().ID : BusID::None; });
        auto* routes = Get<RouteManager>();
        // The list holds the active route's one district and is empty while no route is active.
        rating->SetRouteDistricts([routes] {
            return routes != nullptr && routes->ActiveRoute() ? std::vector<DistrictID>{routes->ActiveRoute()->District}
                                                              : std::vector<DistrictID>{};
        });
    }
    auto* passengers = Get<PassengerManager>();
    if (passengers != nullptr && tickets != nullptr) {
        // Both pointers are captured plainly: the passengers own the event that makes the call,
        // and the subscription is made in the tickets' name. The number of people at the stop is
        // read at the moment of boarding.
        passengers->OnPassengerEnteredBus.Add(*tickets, [passengers, tickets](PassengerComponent& passenger) {
            tickets->OnPassengerEnteredBus(passengers->GetAmountOfPassengersAtBusStop(passengers->CurrentBusstop()), passenger.Character());
        });
    }
    auto* barks = Get<BarkManager>();
    // One reference for both listeners, the ticket sale and the notifications. It stays empty when
    // the barks' template failed, and is passed on all the same.
    const Engine::Ref<BarkManager> voices = barks != nullptr ? Engine::Ref<BarkManager>(*barks) : Engine::Ref<BarkManager>();
    if (tickets != nullptr) {
        auto* audio = Get<AudioManager>();
        tickets->SetVoices(voices, audio != nullptr ? Engine::Ref<AudioManager>(*audio) : Engine::Ref<AudioManager>());
    }
    if (notifications != nullptr) {
        notifications->SetVoices(voices);
    }
}

// Puts the services behind the process-wide access points that bindings and buses use. It runs
// after both passes, so whatever is reached through them has been initialised. The livery source
// is stored in a member first, since the global keeps a bare pointer to it.
void ApplicationManager::InstallProcessWideServices() {
    Taviq::Bindings::AssetResolverProxy::Install(Get<AssetResolverSystem>());
    liverySource = std::make_unique<CompanyLiverySource>(Get<CompanyCustomizationManager>(), Get<AssetResolverSystem>());
    CompanyLiveries::Install(liverySource.get());
    Taviq::Bindings::UISoundPlayerProxy::Install(Get<AudioManager>());
}

// Offers a service to the bindings under its type. One that is absent is skipped, so a failed
// template leaves the rest of the list unaffected.
template <class T>
void ApplicationManager::Publish() {
    if (auto* service = Get<T>()) {
        Taviq::Bindings::BindBase::SetExternal<T>(*service);
    }
}

// The services that screens read, in this order. Bindings that asked for one earlier are served now, in the order
// they asked.
void ApplicationManager::PublishServices() {
    Publish<AssetResolverSystem>();
    Publish<SettingsManager>();
    Publish<ProfileSlotManager>();
    Publish<GameStateManager>();
    Publish<CompanyManager>();
    Publish<CompanyCustomizationManager>();
    Publish<BusManager>();
    Publish<RouteManager>();
    Publish<BusStopManager>();
    Publish<RatingGameplay>();
    Publish<UnlockManager>();
    Publish<RevealManager>();
    Publish<ExperienceManager>();
    Publish<MissionManager>();
    // Found here because WireDriveModules filed it during the first pass.
    Publish<DrivingSatisfactionGameplay>();
    Publish<DriveEventGameplay>();
    Publish<TutorialManager>();
    Publish<TicketGameplay>();
    Publish<PassengerManager>();
    Publish<DriveNotificationManager>();
    Publish<GameProgressionTracker>();
    Publish<DebugManager>();
    Publish<LoadingManager>();
    Publish<InputMethodManager>();
    Publish<PopupOrchestrator>();
    Publish<PlatformSystem>();
    Publish<GameplayManager>();
    Publish<UserActionManager>();
    Publish<PopupManager>();
    Publish<OptInManager>();
    Publish<AppRatingManager>();
    Publish<MarkerLinkManager>();
    Publish<PlayerInputManager>();
    Publish<DirectBindButtonManager>();
    Publish<ButtonPromptManager>();
}

// Runs the rest of start-up over several frames. The context comes in by value as a shared
// pointer, so this routine keeps it alive across its waits. The closures and load callbacks that
// refer to the context depend on that.
Engine::Routine ApplicationManager::StartUp(std::shared_ptr<StartUpContext> context) {
    const auto frame = Engine::Wait::Frames(1);
    // 1. Every pending load, also those that services push meanwhile, newest first.
    while (!context->LoadHandleList.empty()) {
        // A copy and not a reference, because handles pushed during the wait can move the list's
        // elements. With A and B in the list the routine waits for B. If B's completion pushes C,
        // the next turn finds C at the end and waits for it, then takes off C, B and A. Failed
        // loads count as done and leave the list as well.
        auto top = context->LoadHandleList.back();
        if (!top.IsDone()) {
            auto loaded = Engine::Wait::Until([top] { return top.IsDone(); });
            co_await loaded;
            continue;
        }
        context->LoadHandleList.pop_back();
    }
    StartLocalisation(*context);
    // 2. Wiring and hand-over, in one frame.
    auto initList = context->InitList;
    for (auto it = initList.rbegin(); it != initList.rend(); ++it) {
        if (auto* service = it->Get()) {
            Engine::CallLogged("InitDependencies", [&] { service->InitDependencies(*this); });
        }
    }
    // A second full walk instead of calling both methods in turn: Init can rely on the whole list
    // having been through InitDependencies, including entries that come after its own.
    for (auto it = initList.rbegin(); it != initList.rend(); ++it) {
        if (auto* service = it->Get()) {
            Engine::CallLogged("Init", [&] { service->Init(*this); });
        }
    }
    // The loading phase opened here is closed by EndLoading below, after the last profile has
    // loaded or failed to.
    auto optimizer = LoadingOptimizer();
    optimizer->BeginLoading(std::nullopt);
    optimizer->PreLoadInBackground();
    // Has to follow the passes, since WireDriveModules adds the satisfaction to this list during
    // the first one.
    if (auto* gameplay = Get<GameplayManager>()) {
        gameplay->AddModules(context->GameplayModule);
    }
    // Bindings waiting for a service are served during these two calls, so they come after Init
    // has run for the whole list.
    InstallProcessWideServices();
    PublishServices();

    // 3 to 7. Sign-in, device-wide data, slot summaries, one frame apart; nobody waits for them.
    (void)AsyncHelper::LogExceptionIfFaulted(AuthSystem()->StartUpAuth());
    // The waits spread the work over frames and say nothing about the tasks: a sign-in or load
    // started before one may still be running after it.
    co_await frame;
    if (auto* saveManager = Get<SaveManager>()) {
        (void)AsyncHelper::LogExceptionIfFaulted(saveManager->LoadCleanAsync(SaveContext::AppData, 0, true));
    }
    co_await frame;
    auto* profileSlots = Get<ProfileSlotManager>();
    if (profileSlots != nullptr) {
        (void)AsyncHelper::LogExceptionIfFaulted(profileSlots->UpdateCloudMetaData());
    }
    co_await frame;
    if (profileSlots != nullptr) {
        (void)AsyncHelper::LogExceptionIfFaulted(profileSlots->LoadAllMetaData());
    }
    co_await frame;
    // 7. The consent answers; on the phone accepting analytics earlier switches them on here.
    if (auto* optIns = Get<OptInManager>()) {
        (void)AsyncHelper::LogExceptionIfFaulted(optIns->LoadAllChoices());
    }
    co_await frame;

    // 8. The last profile, waited for.
    AnalyticsSystem()->ReportAppStart();
    // Stays false without a slot manager, when the load fails and when it ends with the answer
    // false. Each of these leads to the company selection.
    bool profileLoaded = false;
    if (profileSlots != nullptr) {
        auto lastProfile = AsyncHelper::LogExceptionIfFaulted(profileSlots->LoadLastUsedProfileSlot());
        // Waits for the end of the load, whether good or bad, so a broken profile can't hold up
        // start-up. The result is read after success has been checked.
        auto profileLoad = Engine::Wait::Until([lastProfile] { return lastProfile.IsDone(); });
        co_await profileLoad;
        profileLoaded = lastProfile.IsSucceeded() && lastProfile.Result();
    }
    // 9. The reminders, counted from now.
    if (auto* reminders = Get<MobileNotificationManager>()) {
        reminders->QueueDailyNotifications();
    }
    LoadingOptimizer()->EndLoading();
    // 10.
    Engine::Log::Debug("Start-up chooses the first state");
    ChooseFirstState(profileLoaded);
    // Set at the very end, so whoever sees it true finds the services wired and published and the
    // first state chosen.
    startUpDone = true;
}

// A benchmark run comes first, then the loaded profile, then the company selection. The benchmark
// goes to its drive without the consent check that the other two pass through in GoToFirstState.
// If the benchmark argument is given but that state does not exist, the normal choice is made.
void ApplicationManager::ChooseFirstState(bool profileLoaded) {
    auto* states = Get<GameStateManager>();
    if (IsBenchMarkRun() && states != nullptr && states->HasState(EGameStateType::DriveBenchmark)) {
        states->ScheduleSwitchToState<StateLoading>().SetTargetState(states->GetStateType(EGameStateType::DriveBenchmark), false);
    } else if (profileLoaded) {
        OnProfileSelectionMoveToNextState();
    } else {
        GoToFirstState<StateCompanySelection>(true);
    }
}

bool ApplicationManager::IsBenchMarkRun() { return Engine::App::HasArgument("-bench") || Engine::App::HasArgument("-benchmark"); }

// Schedules the loading state and tells it where to lead, so the target is reached by way of the
// loading screen. With no state manager it logs an error and changes nothing.
void ApplicationManager::SwitchToStateSafe(std::type_index target, bool fadeOnly) {
    auto* states = Get<GameStateManager>();
    if (states == nullptr) {
        Engine::Log::Error("No game-state manager to switch to {}", Engine::TypeNameOf(target));
        return;
    }
    states->ScheduleSwitchToState<StateLoading>().SetTargetState(target, fadeOnly);
}

void ApplicationManager::SwitchToStateSafe(const ITypeStateBase& state, bool fadeOnly) {
    // typeid applied to a reference of a polymorphic type gives the object's real class, so the
    // target is the concrete state and not the interface.
    SwitchToStateSafe(std::type_index(typeid(state)), fadeOnly);
}

// Leads to the target, with the consent screen in between when it is due. For the main menu with
// consent outstanding, the switch goes to StateOptIn and the main menu waits in its NextState. The
// overrides are dropped before CanBeSkipped is asked, so that its answer concerns the regular
// questions.
void ApplicationManager::GoToFirstState(std::type_index target, bool fadeOnly) {
    // The regular questions, not those a consent button chose for a visit of its own. With no consent manager no
    // consent is due: the consent screen is skipped.
    if (auto* optIns = Get<OptInManager>()) {
        optIns->UnsetOverrides();
    }
    auto* states = Get<GameStateManager>();
    auto* consent = states != nullptr ? states->GetState<StateOptIn>() : nullptr;
    if (consent != nullptr && !consent->CanBeSkipped()) {
        // Both values are set before the switch is scheduled, so the consent screen knows its way
        // on when it opens.
        consent->NextState = target;
        consent->NextStateFadeOnly = fadeOnly;
        SwitchToStateSafe<StateOptIn>(fadeOnly);
        return;
    }
    SwitchToStateSafe(target, fadeOnly);
}

void ApplicationManager::OnProfileSelectionMoveToNextState() {
    // Without a tutorial manager the tutorial counts as off.
    auto* tutorial = Get<TutorialManager>();
    // The null test stands first and guards the calls after it. The first drive is chosen when the
    // tutorial exists, is switched on and that drive has not been completed.
    if (tutorial == nullptr || tutorial->IsFirstDriveCompleted() || !tutorial->Enabled()) {
        GoToFirstState<StateMainMenu>(true);
    } else {
        GoToFirstState(FirstDriveState(), false);
    }
}

// Chooses as after a profile selection, with two differences: a sandbox company skips the first
// drive, and the switch is made directly, without going through the consent check.
void ApplicationManager::OnCompanyCreationMoveToNextState() {
    auto* tutorial = Get<TutorialManager>();
    auto* company = Get<CompanyManager>();
    if (tutorial == nullptr || !tutorial->Enabled() || tutorial->IsFirstDriveCompleted() || (company != nullptr && company->IsSandbox())) {
        SwitchToStateSafe<StateMainMenu>(true);
    } else {
        SwitchToStateSafe(FirstDriveState(), false);
    }
}

// Falls back to the main menu when there is no state manager or no route drive among its states,
// so callers get a target in either case.
std::type_index ApplicationManager::FirstDriveState() const {
    auto* states = Get<GameStateManager>();
    return states != nullptr && states->HasState(EGameStateType::DriveRoute) ? states->GetStateType(EGameStateType::DriveRoute)
                                                                             : std::type_index(typeid(StateMainMenu));
}

void ApplicationManager::OnEndOfDrive() {
    // A drive left early pays nothing, so no change saves the time it took.
    if (auto keeper = Owner().GetComponent<ProfileKeeper>()) {
        (void)keeper->Save("a drive left early");
    }
    SwitchToStateSafe<StateMainMenu>(false);
}

// This accessor and the ones below ask the platform anew at each call. Until the platform has
// loaded, or if it failed to, most of them return a new null version, so a caller has an object to
// call. Nothing should be kept in such an object, since the next call makes another.
std::shared_ptr<IAuthSystem> ApplicationManager::AuthSystem() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->AuthSystem() : std::make_shared<NullAuthSystem>();
}
std::shared_ptr<IAnalyticsSystem> ApplicationManager::AnalyticsSystem() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->AnalyticsSystem() : std::make_shared<NullAnalytics>();
}
AnalyticsLink ApplicationManager::Analytics() const {
    // The link can be copied into services and used much later, so it holds a reference to the
    // registry and gives null once the registry is gone.
    Engine::Ref<const ApplicationManager> self(*this);
    return AnalyticsLink([self]() -> std::shared_ptr<IAnalyticsSystem> { return self ? self->AnalyticsSystem() : nullptr; });
}

std::shared_ptr<IAdProvider> ApplicationManager::AdProvider() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->AdProvider() : std::make_shared<NullAdProvider>();
}
std::shared_ptr<IStorageSystem> ApplicationManager::StorageSystem() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->StorageSystem() : std::make_shared<NullStorageSystem>();
}
std::shared_ptr<ILoadingOptimizer> ApplicationManager::LoadingOptimizer() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->LoadingOptimizer() : std::make_shared<GenericLoadingOptimizer>();
}
std::shared_ptr<IRemoteConfig> ApplicationManager::RemoteConfig() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->RemoteConfig() : std::make_shared<NullRemoteConfig>();
}
std::shared_ptr<IRemoteDatabase> ApplicationManager::RemoteDatabase() const {
    auto* platform = Get<PlatformSystem>();
    // The exception among these accessors: without a platform the result is an empty pointer,
    // which callers have to test for.
    return platform && platform->Platform() ? platform->Platform()->RemoteDatabase() : std::shared_ptr<IRemoteDatabase>();
}
std::shared_ptr<ICloudSync> ApplicationManager::CloudSync() const {
    auto* platform = Get<PlatformSystem>();
    return platform && platform->Platform() ? platform->Platform()->CloudSync() : std::make_shared<NullCloudSync>();
}

}  // namespace Taviq::Kelvor
