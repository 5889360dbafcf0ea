#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "drive/passengers/PassengerComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/binding/UISoundPlayer.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// A sound bank as the manager's configuration names it: its key, the baked description and the bank's name in it.
struct AudioBankRef {
    std::string key;  ///< "" is no bank
    std::filesystem::path file;
    std::string name;
    [[nodiscard]] bool IsValid() const { return !key.empty(); }
};

/// An event with one parameter, started and set through `AudioUtility`.
struct SoundInfoSoloParam {
    std::string SoundRef;  ///< event path
    std::string ParamName;
    Engine::EventInstance instance;
    std::optional<int> paramId;
};

template <class T>
struct SoundParamInfo {
    T Source{};
    std::string ParamName;
    std::optional<int> Id;
};

/// An event with several parameters, keyed by the caller's own quantities. Identifiers are resolved once at start.
template <class T>
struct SoundInfo {
    std::string SoundRef;
    std::vector<SoundParamInfo<T>> Params;
    Engine::EventInstance instance;
    std::vector<T> validParams;
    std::vector<int> validParamIds;
};

/// Starting events from a small record and setting their parameters by resolved identifier.
class AudioUtility {
public:
    static void Start(SoundInfoSoloParam& info);
    static void Start(SoundInfoSoloParam& info, Engine::Object& attachTo);
    static void SetParameter(const SoundInfoSoloParam& info, float value);
    static void SetParameter(const SoundInfoSoloParam& info, std::string_view label);

    template <class T>
    static void Start(SoundInfo<T>& info) {
        info.instance = Engine::AudioSystem::Current().CreateInstance(info.SoundRef);
        ResolveParameter(info);
        info.instance.Start();
    }
    template <class T>
    static void Start(SoundInfo<T>& info, Engine::Object& attachTo) {
        Start(info);
        info.instance.AttachTo(attachTo);
    }
    template <class T>
    static void ResolveParameter(SoundInfo<T>& info) {
        for (auto& param : info.Params) {
            param.Id = info.instance.FindParameter(param.ParamName);
            if (!param.Id) {
                LogUnresolved(param.ParamName);
                continue;
            }
            info.validParams.push_back(param.Source);
            info.validParamIds.push_back(*param.Id);
        }
    }
    /// Every resolved source must be in `values`.
    template <class T, class Map>
    static void SetParameter(const SoundInfo<T>& info, const Map& values) {
        std::vector<float> ordered;
        ordered.reserve(info.validParams.size());
        for (const auto& source : info.validParams) {
            ordered.push_back(values.at(source));
        }
        info.instance.SetParameters(info.validParamIds, ordered);
    }
    /// The identifiers of the named parameters in order; empty for a name the event lacks.
    [[nodiscard]] static std::vector<std::optional<int>> CreateParameterId(const Engine::EventInstance& instance,
                                                                           const std::vector<std::string>& names);

private:
    static void LogUnresolved(std::string_view name);
};

/// The game's sound outside the bus: banks, the voice-over bank of the chosen language, the music and its label,
/// passengers' remarks, the guide's spoken lines and the interface sounds.
class AudioManager : public Engine::Component,
                     public IInitWithApplicationManager,
                     public ILoadAsyncWithApplicationManager,
                     public Taviq::Bindings::IUISoundPlayer {
public:
    // Configuration.
    std::map<Taviq::Bindings::UISoundEvent, std::string> defaultUISounds;
    SoundInfoSoloParam gameMusic;
    std::vector<AudioBankRef> baseAudioBanks;
    AudioBankRef defaultVOBank;
    std::map<std::string, AudioBankRef> voBanks;  ///< by locale identifier
    std::string barkEvent;
    std::string voEvent;
    std::string defaultLocale = "en";
    std::string germanLocale = "de";

    [[nodiscard]] const std::map<std::string, std::string>& LoadedBanks() const { return loadedBanks; }
    [[nodiscard]] std::optional<std::string> CurrentlyPlayingBark() const override;

    void InitDependencies(ApplicationManager&) override {}
    /// Follows the chosen language from now on.
    void Init(ApplicationManager&) override;
    void OnDestroy() override;
    /// Loads the base banks before start-up goes on, and the voice-over bank of the chosen language.
    void LoadAsync(ApplicationManager&, LoadHandleStack&) override { LoadStartUpBanks(); }
    void LoadStartUpBanks();

    /// Queues a swap of the voice-over bank; runs in the updates.
    void OnLocaleChanged(const std::string& locale);
    [[nodiscard]] bool LoadingLocale() const { return loadingLocale; }
    [[nodiscard]] const std::string& LoadedVOBank() const { return loadedVOBank; }

    /// None when the bank is invalid or already recorded.
    std::optional<Engine::Task<bool>> LoadBank(const AudioBankRef& bank);
    /// Base banks and the voice-over bank stay.
    void UnloadBank(const std::string& key);

    void UpdateMusicParameter(std::string_view label);
    void StopMusic();

    void PlayBark(Engine::Object& attachTo, std::string_view eventRef, CharacterInfo character,
                  std::optional<std::string> parameterToReset = std::nullopt);
    void PlayThanksBark(std::string_view parameterName);
    void StopBark();

    void Play(std::string_view eventPath) override;
    void Play(Taviq::Bindings::UISoundEvent sound) override;

    void PlayVoiceOver(std::string_view key) override;
    [[nodiscard]] bool IsVoiceOverPlaying() const;
    void StopVoiceOver();
    void StopVoiceOver(std::string_view key) override;

    void PlayDebugBark();
    void PlayDebugVO();

    void Update() override;

    /// "MaleYoung", "FemaleOld" and the other two.
    [[nodiscard]] static std::string PassengerLabel(CharacterInfo character);

private:
    void UnloadInternal(const std::string& key);
    void StepLocaleSwap();

    struct PendingLoad {
        std::string key;
        std::string name;
        Engine::Task<bool> task;
    };
    void FinishLoads();

    std::map<std::string, std::string> loadedBanks;
    std::vector<PendingLoad> pendingLoads;
    std::string loadedVOBank;
    Engine::EventInstance barkInstance;
    Engine::PlaybackState lastBarkState = Engine::PlaybackState::Stopped;
    Engine::EventInstance voInstance;
    std::string voInstanceKey;
    Engine::EventInstance radialSelectInstance;
    bool loadingLocale = false;
    std::deque<std::string> localeBankOperations;
    std::optional<Engine::Task<bool>> pendingVOLoad;
    std::string pendingVOKey;
    std::string pendingVOTarget;

    static inline std::string playedBark;  // the remark heard now, shared by every manager
};

}  // namespace Taviq::Kelvor
