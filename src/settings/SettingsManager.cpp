#include "settings/SettingsManager.h"

#include "app/ApplicationManager.h"
#include "app/platform/PlatformSystem.h"
#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {

struct Wired {
    Engine::Ref<SettingsManager> manager;
};
Engine::Global<Wired> wired;

}  // namespace

SettingsManager* SettingsManager::Instance() { return wired->manager.Get(); }

SettingsOptionSelector& SettingsManager::Add(std::unique_ptr<ISettingsOption> option, SettingsGroup group,
                                             SettingsVisibilityFlag visibility) {
    return *options.emplace_back(std::make_unique<SettingsOptionSelector>(std::move(option), group, visibility));
}

void SettingsManager::InitDependencies(ApplicationManager& registry) {
    wired->manager = Engine::Ref<SettingsManager>(*this);
    auto* platform = registry.Get<PlatformSystem>();
    bool hasCloudSync = platform != nullptr && platform->Platform() != nullptr && platform->Platform()->HasCloudSync();
    // The device presets follow the remote configuration's updates once they exist.
    BuildOptions(hasCloudSync);
}

void SettingsManager::BuildOptions(bool hasCloudSync) {
    // The options, in their fixed order, each with its group and listing mask. They arrive one by one with the
    // systems they control:
    //  1 LocalizationSettingsOption App -6          13 InputSteerDigitalSensitivityOptions Gameplay -10
    //  2 MixerBusAudioVolumeOption Audio -2         14 InputSteerGyroSensitivityOptions Gameplay -10
    //  3 MixerBusMusicVolumeOption Audio -2         15 InputDisplaySettingsOption Gameplay -10
    //  4 MixerBusSoundVolumeOption Audio -2         16 MirrorSettingsOption Visual -10
    //  5 BarkSubtitleOption Audio -2                17 ScreenResolutionSettingsOption Visual -2
    //  6 CameraYOffsetOption Gameplay -10           18 QualitySettingsOption Visual -2 (default: the level in force)
    //  7 InvertYAxisOption Gameplay -10             19 PostProcessQualityOption Visual -2
    //  8 DefaultCameraModeOption Gameplay -10       20 DynamicResolutionScalingSettingsOption Visual -2
    //  9 MobileSteeringMethodOption Gameplay -10    21 DynamicResolutionFSRSettingsOption Visual -2
    // 10 InputSteerSensitivityOptions Gameplay -10  22 AntiAliasingOption Visual -2
    // 11 InputSteerTouchSensitivityOptions ... -10  23 VegetationSettingsOption Visual -10
    // 12 InputSteerGamePadSensitivityOptions ... -10 24 TutorialSkipOption Company 1
    // 25 CloudSaveOption Company 1, only where the platform has cloud sync.
    (void)hasCloudSync;
}

void SettingsManager::Init(ApplicationManager& registry) {
    if (auto* saves = registry.Get<SaveManager>()) {
        saves->Register(SaveContext::AppData, static_cast<IAsyncSaveLoadHandler&>(*this));
        saves->Register(SaveContext::Profile, static_cast<IAsyncSaveLoadHandler&>(*this));
    }
}

bool SettingsManager::Stores(SaveContext context, const SettingsOptionSelector& selector) {
    bool company = selector.Group == SettingsGroup::Company;
    return (context == SaveContext::AppData && !company) || (context == SaveContext::Profile && company);
}

Engine::Task<> SettingsManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    for (const auto& selector : options) {
        if (!Stores(context, *selector)) {
            continue;
        }
        int32_t stored = 0;
        // A stored index the option no longer has (a new build with fewer values) falls back to the default.
        bool found = container && container->TryReadEntry(selector->Option().SettingsKey(), stored) && stored >= 0 &&
                     stored < selector->Option().ValueCount();
        selector->SetValue(found ? stored : selector->DefaultValueIndex());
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
            container->WriteEntry(selector->Option().SettingsKey(), selector->ValueIndex());
        }
    }
    co_return;
}

}  // namespace Taviq::Kelvor
