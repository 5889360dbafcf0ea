/*
 * Builds the ordered list of settings, lets device presets adjust it, and moves the chosen value
 * indices to and from saves. InitDependencies wires the manager, fills the list and then applies
 * presets: a remote document first, the packaged one when that gives nothing usable. The same
 * preset path runs again on each update of the remote configuration, over the same selectors.
 * Presets, loads and saves all walk this list, so BuildOptions has to come before them. Stores
 * decides by an option's group which save context it belongs to.
 */
#include "settings/SettingsManager.h"

#include <filesystem>
#include <stdexcept>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/platform/PlatformSystem.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/render/Quality.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/text/Json.h"
#include "input/InputOptions.h"
#include "services/RemoteConfig.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsOptions.h"
#include "vehicle/CameraOptions.h"

namespace Taviq::Kelvor {
namespace {

Engine::InstanceSlot<SettingsManager> wired;

}  // namespace

SettingsManager* SettingsManager::Instance() { return wired.Get().Get(); }

// The selector sits behind a unique_ptr, so the returned reference stays valid while the list
// grows; it ends when BuildOptions clears the list.
SettingsOptionSelector& SettingsManager::Add(std::unique_ptr<ISettingsOption> option, SettingsGroup group,
                                             SettingsVisibilityFlag visibility) {
    return *options.emplace_back(std::make_unique<SettingsOptionSelector>(std::move(option), group, visibility));
}

void SettingsManager::InitDependencies(ApplicationManager& registry) {
    // Registering comes first, which lets Instance() find the manager while BuildOptions makes the
    // options. A lookup by type made during that time finds just the options already added.
    wired.Register(*this);
    auto* platform = registry.Get<PlatformSystem>();
    bool hasCloudSync = platform != nullptr && platform->Platform() != nullptr && platform->Platform()->HasCloudSync();
    remoteConfig = registry.RemoteConfig();
    if (remoteConfig) {
        // Each new set of remote values may carry new device presets.
        remoteConfig->ConfigUpdated.Add(*this, [this](IRemoteConfig& updated) { ApplyPresetFromSources(&updated); });
    }
    // The list must be filled before presets are applied, since they are matched by walking it.
    // Without a remote configuration the pointer passed on is null and the packaged document is
    // used.
    BuildOptions(hasCloudSync);
    ApplyPresetFromSources(remoteConfig.get());
}

void SettingsManager::BuildOptions(bool hasCloudSync) {
    using G = SettingsGroup;
    // The masks are signed numbers read as two's complement bits: -2 is every bit but bit 0, -6
    // lacks bits 0 and 2, -10 lacks bits 0 and 3, and 1 is bit 0 alone. The options with mask 1
    // therefore share no bit with the others.
    auto mask = [](int32_t bits) { return static_cast<SettingsVisibilityFlag>(bits); };
    // Clearing destroys the earlier selectors together with their options, so no pointer or
    // reference to either outlives a rebuild.
    options.clear();
    Add(MakeSettingsOption<LocalizationSettingsOption>(), G::App, mask(-6));
    Add(MakeSettingsOption<MixerBusAudioVolumeOption>(), G::Audio, mask(-2));
    Add(MakeSettingsOption<MixerBusMusicVolumeOption>(), G::Audio, mask(-2));
    Add(MakeSettingsOption<MixerBusSoundVolumeOption>(), G::Audio, mask(-2));
    Add(MakeSettingsOption<BarkSubtitleOption>(), G::Audio, mask(-2));
    Add(MakeSettingsOption<WrappedSettingsOption<CameraYOffsetOption>>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<WrappedSettingsOption<InvertYAxisOption>>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<WrappedSettingsOption<DefaultCameraModeOption>>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<MobileSteeringMethodOption>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputSteerSensitivityOptions>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputSteerTouchSensitivityOptions>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputSteerGamePadSensitivityOptions>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputSteerDigitalSensitivityOptions>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputSteerGyroSensitivityOptions>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<InputDisplaySettingsOption>(), G::Gameplay, mask(-10));
    Add(MakeSettingsOption<MirrorQualityOption>(), G::Visual, mask(-10));
    Add(MakeSettingsOption<ScreenResolutionSettingsOption>(), G::Visual, mask(-2));
    // The quality's default is the level in force when the list is built; its own construction must not move it.
    auto quality = std::make_unique<QualitySettingsOption>();
    quality->defaultValueIndex = Engine::Quality::LevelIndex();
    Add(std::move(quality), G::Visual, mask(-2));
    Add(MakeSettingsOption<PostProcessQualityOption>(), G::Visual, mask(-2));
    Add(MakeSettingsOption<DynamicResolutionScalingSettingsOption>(), G::Visual, mask(-2));
    Add(MakeSettingsOption<DynamicResolutionFSRSettingsOption>(), G::Visual, mask(-2));
    Add(MakeSettingsOption<AntiAliasingOption>(), G::Visual, mask(-2));
    Add(MakeSettingsOption<VegetationSettingsOption>(), G::Visual, mask(-10));
    Add(MakeSettingsOption<TutorialSkipOption>(), G::Company, mask(1));
    // Offered at founding only, beside skipping the lessons: a sandbox company plays without money or levels.
    Add(MakeSettingsOption<SandboxOption>(), G::Company, mask(1));
    // Without cloud sync the option is absent rather than hidden, so a lookup of it by type gives
    // null.
    if (hasCloudSync) {
        Add(MakeSettingsOption<CloudSaveOption>(), G::Company, mask(1));
    }
    // A simulation-mode option is not made: the company reads it as off.
}

// --- Device presets -------------------------------------------------------------------------------------------------

void SettingsManager::ApplyPresetFromSources(const IRemoteConfig* remote) {
    // The two sources are alternatives and are not merged: once the remote document has been
    // applied, the packaged one is not read. A remote document that fails to load has changed no
    // option yet, so the packaged one starts from the same state.
    if (remote == nullptr || !ApplyPresetFromRemoteConfig(*remote)) {
        (void)ApplyPresetFromResources();
    }
    // ApplyPreset ends with the same call, but it is not reached when neither source is usable;
    // the visibility rules have to hold then too.
    ApplyFixed();
    // This has to follow ApplyFixed, which would make the options visible again. The selector's
    // count includes the preset's limit and is never below 1: a preset Limit of 0 leaves one
    // value, and a choice of one is not worth listing.
    for (const auto& selector : options) {
        if (selector->Visbile && selector->ValueCount() <= 1) {
            selector->Visbile = false;
        }
    }
}

// Returns false both for a missing key and for a document that cannot be used, which sends the
// caller to the packaged presets. No std::exception leaves this method, so a bad remote document
// cannot break wiring or the update handler.
bool SettingsManager::ApplyPresetFromRemoteConfig(const IRemoteConfig& remote) {
    try {
        std::string document;
        if (!remote.TryGetValue("DeviceConfiguration", document)) {
            return false;
        }
        Engine::Log::Info("ApplyPresetFromRemoteConfig DeviceConfiguration");
        Engine::Log::Debug("{}", document);
        ApplyPreset(document);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Warning("The remote device presets cannot be used: {}", error.what());
        return false;
    }
}

bool SettingsManager::ApplyPresetFromResources() {
    // Appending an absolute path replaces the left side, so an absolute presetFile is taken as it
    // stands instead of below the data folder.
    std::filesystem::path path = Engine::App::DataFolder() / presetFile;
    // Reading and applying share one handler: a std::exception from either is logged and becomes
    // false.
    try {
        std::string document = Engine::Json::ReadFileText(path, presetFile);
        Engine::Log::Info("ApplyPresetFromResources {}", presetFile);
        Engine::Log::Debug("{}", document);
        ApplyPreset(document);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("The device presets in {} cannot be used, the options keep their defaults: {}", path.string(), error.what());
        return false;
    }
}

// The engine lives for this call only; what remains of a document is what the selectors took from
// it.
void SettingsManager::ApplyPreset(const std::string& json) {
    PresetEngine engine;
    try {
        // Loading comes before the first selector is touched, so a document that throws here
        // leaves the options as they were. Any std::exception is passed on as the one type the
        // callers are promised.
        engine.Load(json, GetPresetParams());
    } catch (const std::exception& error) {
        throw std::runtime_error(error.what());
    }
    for (const auto& selector : options) {
        // The first name with an entry wins and the rest are skipped. If a document has entries
        // for both an option's title and its class name, only the title's is applied.
        for (const std::string& name : ListOptionMacheStrings(selector->Option())) {
            if (engine.HasEntry(name)) {
                selector->ApplyPreset(name, engine);
                break;
            }
        }
    }
    ApplyFixed();
}

// Each value's type matters as much as its number, because conditions are tested against the
// variant's alternative. The 3 in deviceType is the position of "Desktop" in the names beside it,
// counted from 0. The shader level holds major and minor version as two digits: 31 gives compute
// shaders but no geometry shaders, 32 gives both.
PresetProperties SettingsManager::GetPresetParams() {
    const Engine::DeviceInfo& device = Engine::App::Device();
    glm::ivec2 screen = GraphicsTarget::Screen();
    PresetProperties properties;
    // Whole mebibytes, with the remainder dropped: 8 GiB gives 8192.
    properties["systemMemorySize"] = static_cast<int64_t>(device.memoryBytes / (1024ULL * 1024));
    const GraphicsTarget::GraphicsDevice& graphics = GraphicsTarget::Device();
    properties["deviceModel"] = device.model;
    properties["deviceName"] = device.name;
    // The game runs on Linux machines alone, which are desktops to the presets whatever platform it plays.
    properties["deviceType"] = PresetEnumValue{3, {"Unknown", "Handheld", "Console", "Desktop"}};
    // Not offered: presets have no need to tell one machine from another.
    properties["deviceUniqueIdentifier"] = std::string();
    // OpenGL ES tells neither the device's nor its maker's number, nor its memory: 0 stands for unknown.
    properties["graphicsDeviceID"] = int64_t{0};
    properties["graphicsDeviceName"] = graphics.name;
    properties["graphicsDeviceVendor"] = graphics.vendor;
    properties["graphicsDeviceVendorID"] = int64_t{0};
    properties["graphicsMemorySize"] = int64_t{0};
    properties["graphicsShaderLevel"] = int64_t{graphics.shaderLevel};
    // Compute shaders came with OpenGL ES 3.1, geometry shaders with 3.2.
    properties["supportsComputeShaders"] = graphics.shaderLevel >= 31;
    properties["supportsGeometryShaders"] = graphics.shaderLevel >= 32;
    properties["screenDPI"] = static_cast<double>(device.screenDpi);
    properties["screenWidth"] = static_cast<int64_t>(screen.x);
    properties["screenHeight"] = static_cast<int64_t>(screen.y);
    return properties;
}

// The order is the order of precedence in ApplyPreset.
std::vector<std::string> SettingsManager::ListOptionMacheStrings(const ISettingsOption& option) {
    std::string className = option.ClassName();
    std::vector<std::string> names{option.Name(), className, "Taviq.Kelvor." + className};
    // Only the comparison uses the lower-case copy; names are cut from the original, which has the
    // same length. "QualitySettingsOption" ends in both suffixes and adds "QualitySettings" and
    // "Quality", while "InputSteerSensitivityOptions" ends in neither and adds nothing. The length
    // test keeps a class named just like a suffix from adding an empty name.
    std::string lower = PresetEngine::Lower(className);
    for (std::string_view suffix : {"option", "settingsoption"}) {
        if (lower.size() > suffix.size() && lower.ends_with(suffix)) {
            names.push_back(className.substr(0, className.size() - suffix.size()));
        }
    }
    return names;
}

void SettingsManager::ApplyFixed() {
    Engine::Log::Debug("ApplyFixed");
    bool tilt =
        std::ranges::find(MobileSteeringMethodOption::SupportedSteeringMethods(), MobileSteeringMethodOption::MobileSteeringMethod::Gyro) !=
        MobileSteeringMethodOption::SupportedSteeringMethods().end();
    for (const auto& selector : options) {
        // The rules go by class name as text, so renaming one of these classes means changing the
        // string here as well; otherwise the option silently falls to the last branch.
        std::string name = selector->Option().ClassName();
        if (name == "InputSteerGyroSensitivityOptions") {
            selector->Visbile = tilt || hasTiltSensor;
        } else if (name == "AntiAliasingOption" || name == "VegetationSettingsOption") {
            selector->Visbile = enableDebugSettings;
        } else if (name != "LocalizationSettingsOption") {
            // Setting this anew on each run brings back an option that was hidden for having a
            // single value and has since gained more. The language option keeps the visibility it
            // had.
            selector->Visbile = true;
        }
    }
}

// Both contexts go to the same handler, which sorts the options by context itself. Without a save
// manager the reference stays empty and SaveDeviceSettings does nothing.
void SettingsManager::Init(ApplicationManager& registry) {
    if (auto* saves = registry.Get<SaveManager>()) {
        saveManager = Engine::Ref<SaveManager>(*saves);
        saves->Register(SaveContext::AppData, static_cast<IAsyncSaveLoadHandler&>(*this));
        saves->Register(SaveContext::Profile, static_cast<IAsyncSaveLoadHandler&>(*this));
    }
}

void SettingsManager::SaveDeviceSettings() {
    if (saveManager) {
        (void)AsyncHelper::LogExceptionIfFaulted(saveManager->SaveAsync(SaveContext::AppData, -1));
    }
}

// An option belongs to one context at most: company options to Profile, the rest to AppData. For
// any other context the answer is false, so loading and saving pass over the whole list.
bool SettingsManager::Stores(SaveContext context, const SettingsOptionSelector& selector) {
    bool company = selector.Group == SettingsGroup::Company;
    return (context == SaveContext::AppData && !company) || (context == SaveContext::Profile && company);
}

// Every option of the context is set, also when the container is null or lacks the entry. Values
// from an earlier load, such as another company's, thus do not linger.
Engine::Task<> SettingsManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    for (const auto& selector : options) {
        if (!Stores(context, *selector)) {
            continue;
        }
        int32_t stored = 0;
        // A stored index the option no longer has (a new build with fewer values) falls back to the default.
        bool read = container && container->TryReadEntry(selector->Option().SettingsKey(), stored);
        // With three values a stored 2 is taken, while 3 or -1 gives the warning and the default.
        // A missing entry gives no warning, since HandleSave leaves out device-wide defaults.
        bool usable = read && stored >= 0 && stored < selector->Option().ValueCount();
        if (read && !usable) {
            Engine::Log::Warning("The stored setting {} = {} is not one of its {} values; its default applies",
                                 selector->Option().SettingsKey(), stored, selector->Option().ValueCount());
        }
        selector->SetValue(usable ? stored : selector->DefaultValueIndex());
    }
    co_return;
}

Engine::Task<> SettingsManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    for (const auto& selector : options) {
        if (!Stores(context, *selector) || !container) {
            continue;
        }
        // Device-wide options left at their default are not written, so that a new default reaches those who
        // never changed them; company options are always written.
        if (context == SaveContext::Profile || selector->ValueIndex() != selector->DefaultValueIndex()) {
            // The key and index written here are what HandleLoad reads back, so reordering an
            // option's values changes what existing saves mean.
            container->WriteEntry(selector->Option().SettingsKey(), selector->ValueIndex());
        }
    }
    co_return;
}

}  // namespace Taviq::Kelvor
