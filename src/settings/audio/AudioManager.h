#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "app/common/AudioUtility.h"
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
