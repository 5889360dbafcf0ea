/*
 * Plays music, passenger barks, voice-over and interface sounds, and records which sound banks are
 * loaded. Bank loads requested while the game runs are asynchronous: Update polls them through
 * FinishLoads and then advances the voice-over swap, so neither completes unless Update keeps
 * running. A locale change only joins the swap's queue. Voice-over has priority over barks: a line
 * being spoken blocks new barks, and starting a line cuts off a bark that is playing.
 */
#include "settings/audio/AudioManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/text/Localization.h"

namespace Taviq::Kelvor {

namespace {

constexpr std::string_view languageParameter = "Language";
constexpr std::string_view passengerParameter = "Passenger";

bool Playing(const Engine::EventInstance& instance) { return instance.State() == Engine::PlaybackState::Playing; }

}  // namespace

// AudioManager

std::optional<std::string> AudioManager::CurrentlyPlayingBark() const {
    if (playedBark.empty()) {
        return std::nullopt;
    }
    return playedBark;
}

void AudioManager::LoadStartUpBanks() {
    // The banks are small descriptions; the base banks are there before any option looks up its bus.
    for (const auto& bank : baseAudioBanks) {
        // A bank is known in three ways: it is loaded by file, looked up in this class by key, and
        // unloaded by name.
        if (bank.IsValid() && Engine::AudioSystem::HasCurrent() && Engine::AudioSystem::Current().LoadBank(bank.file)) {
            loadedBanks[bank.key] = bank.name;
        }
    }
    const std::string& selected = Engine::Localization::SelectedLocale();
    // This only queues the locale, so the voice-over bank is not yet there when this method
    // returns.
    OnLocaleChanged(selected.empty() ? defaultLocale : selected);
}

void AudioManager::Init(ApplicationManager&) {
    Engine::Localization::LocaleChanged().Add(*this, [this] { OnLocaleChanged(Engine::Localization::SelectedLocale()); });
}

void AudioManager::OnDestroy() {
    // Uninstalls the proxy only if it is still this manager, so that one installed since stays in
    // place.
    if (&Taviq::Bindings::UISoundPlayerProxy::Instance() == this) {
        Taviq::Bindings::UISoundPlayerProxy::Install(nullptr);
    }
    StopVoiceOver();
    StopBark();
    StopMusic();
}

// An empty result means there is nothing to wait for: the reference is invalid, the bank is
// already recorded, or there is no audio system. A returned task is also held in pendingLoads, so
// a caller may ignore it.
std::optional<Engine::Task<bool>> AudioManager::LoadBank(const AudioBankRef& bank) {
    if (!bank.IsValid() || loadedBanks.contains(bank.key) || !Engine::AudioSystem::HasCurrent()) {
        return std::nullopt;
    }
    auto task = Engine::AudioSystem::Current().LoadBankAsync(bank.file);
    pendingLoads.push_back({bank.key, bank.name, task});
    return task;
}

void AudioManager::FinishLoads() {
    std::erase_if(pendingLoads, [this](const PendingLoad& load) {
        if (!load.task.IsDone()) {
            return false;
        }
        // A second request for a bank that loaded meanwhile records nothing.
        if (load.task.IsSucceeded() && load.task.Result() && !loadedBanks.contains(load.key)) {
            loadedBanks[load.key] = load.name;
        }
        return true;
    });
}

void AudioManager::UnloadBank(const std::string& key) {
    const bool isBase =
        std::any_of(baseAudioBanks.begin(), baseAudioBanks.end(), [&](const AudioBankRef& bank) { return bank.key == key; });
    // Base banks and the current voice-over bank stay whoever asks. The locale swap has to remove
    // the latter, so it calls UnloadInternal directly.
    if (isBase || key == loadedVOBank) {
        return;
    }
    UnloadInternal(key);
}

void AudioManager::UnloadInternal(const std::string& key) {
    auto found = loadedBanks.find(key);
    if (found == loadedBanks.end() || !Engine::AudioSystem::HasCurrent() || !Engine::AudioSystem::Current().IsBankLoaded(found->second)) {
        return;
    }
    Engine::AudioSystem::Current().UnloadBank(found->second);
    loadedBanks.erase(found);
}

void AudioManager::OnLocaleChanged(const std::string& locale) {
    localeBankOperations.push_back(locale);
    loadingLocale = true;
}

// Does as much of the swap as it can without blocking. The entry being worked on stays at the
// front of the queue until its load is done, and is removed only then.
void AudioManager::StepLocaleSwap() {
    if (pendingVOLoad) {
        if (!pendingVOLoad->IsDone()) {
            return;
        }
        pendingVOLoad.reset();
        // Records the finished bank at once, so that loadedBanks already knows it when
        // loadedVOBank names it.
        FinishLoads();
        loadedVOBank = pendingVOKey;
        if (Engine::AudioSystem::HasCurrent()) {
            Engine::AudioSystem::Current().SetGlobalParameterByLabel(languageParameter, pendingVOTarget == germanLocale ? "DE" : "EN");
        }
        localeBankOperations.pop_front();
    }
    while (!localeBankOperations.empty()) {
        // Quick changes of language skip the ones in between: de, fr, en becomes de, en, and no
        // bank is loaded for fr.
        if (localeBankOperations.size() >= 3) {
            localeBankOperations = {localeBankOperations.front(), localeBankOperations.back()};
        }
        const std::string head = localeBankOperations.front();
        auto entry = voBanks.find(head);
        // A locale without a voice-over bank of its own is treated as the default locale, for the
        // bank as well as for the language parameter.
        const std::string target = entry != voBanks.end() ? head : defaultLocale;
        const AudioBankRef& bank = target == defaultLocale || entry == voBanks.end() ? defaultVOBank : entry->second;
        // Two locales can share the default bank; it then stays loaded and LoadBank below has
        // nothing to do.
        if (loadedVOBank != bank.key) {
            UnloadInternal(loadedVOBank);
        }
        pendingVOKey = bank.key;
        pendingVOTarget = target;
        pendingVOLoad = LoadBank(bank);
        if (pendingVOLoad) {
            return;  // goes on in a later update
        }
        // No task was started, so the entry is completed in this same pass and the loop moves on
        // to the next.
        loadedVOBank = bank.key;
        if (Engine::AudioSystem::HasCurrent()) {
            Engine::AudioSystem::Current().SetGlobalParameterByLabel(languageParameter, target == germanLocale ? "DE" : "EN");
        }
        localeBankOperations.pop_front();
    }
    loadingLocale = false;
}

void AudioManager::Update() {
    FinishLoads();
    if (loadingLocale) {
        Engine::CallLogged("AudioManager locale swap", [this] { StepLocaleSwap(); });
        if (!pendingVOLoad && localeBankOperations.empty()) {
            loadingLocale = false;
        }
    }
}

void AudioManager::UpdateMusicParameter(std::string_view label) {
    if (!gameMusic.instance.IsValid()) {
        AudioUtility::Start(gameMusic);
    }
    AudioUtility::SetParameter(gameMusic, label);
}

void AudioManager::StopMusic() {
    gameMusic.instance.Stop(true);
    gameMusic.instance.Release();
    // An empty handle makes the next UpdateMusicParameter start the music anew.
    gameMusic.instance = {};
}

// Builds the label from gender, then age: an old woman gives "FemaleOld", a young man "MaleYoung".
std::string AudioManager::PassengerLabel(CharacterInfo character) {
    std::string label = character.gender == CharacterInfo::Gender::Female ? "Female" : "Male";
    label += character.age == CharacterInfo::Age::Old ? "Old" : "Young";
    return label;
}

void AudioManager::PlayBark(Engine::Object& attachTo, std::string_view eventRef, CharacterInfo character,
                            std::optional<std::string> parameterToReset) {
    if (IsVoiceOverPlaying()) {
        return;
    }
    // A bark that is still playing wins over the new request, which is dropped rather than queued.
    if (barkInstance.IsValid()) {
        lastBarkState = barkInstance.State();
        if (lastBarkState == Engine::PlaybackState::Playing) {
            return;
        }
    }
    barkInstance.Release();
    if (!Engine::AudioSystem::HasCurrent()) {
        return;
    }
    auto& audio = Engine::AudioSystem::Current();
    // PlayThanksBark sets such a parameter to 1; it has to be back at 0 before the new instance
    // starts.
    if (parameterToReset) {
        audio.SetGlobalParameter(*parameterToReset, 0.0f);
    }
    barkInstance = audio.CreateInstance(eventRef);
    barkInstance.SetParameterByLabel(passengerParameter, PassengerLabel(character));
    // The callback captures nothing, so playedBark is shared rather than tied to one instance.
    // Comparing names on stop keeps the end of another sound from clearing it.
    barkInstance.SetCallback([](Engine::EventInstance, const Engine::AudioCallback& callback) {
        if (callback.kind == Engine::AudioCallback::Kind::SoundPlayed && callback.sound.find("bark") != std::string::npos) {
            playedBark = callback.sound.substr(0, 256);
        } else if (callback.kind == Engine::AudioCallback::Kind::SoundStopped && callback.sound == playedBark) {
            playedBark.clear();
        }
    });
    barkInstance.Start();
    barkInstance.AttachTo(attachTo);
}

void AudioManager::PlayThanksBark(std::string_view parameterName) {
    if (Engine::AudioSystem::HasCurrent()) {
        Engine::AudioSystem::Current().SetGlobalParameter(parameterName, 1.0f);
    }
}

void AudioManager::StopBark() {
    if (barkInstance.IsValid()) {
        barkInstance.Stop(true);
    }
    playedBark.clear();
}

void AudioManager::Play(std::string_view eventPath) {
    if (Engine::AudioSystem::HasCurrent()) {
        Engine::AudioSystem::Current().PlayOneShot(eventPath);
    }
}

void AudioManager::Play(Taviq::Bindings::UISoundEvent sound) {
    auto found = defaultUISounds.find(sound);
    if (found == defaultUISounds.end() || found->second.empty() || !Engine::AudioSystem::HasCurrent()) {
        return;
    }
    if (sound != Taviq::Bindings::UISoundEvent::RadialSelect) {
        Play(found->second);
        return;
    }
    // The radial menu asks for its sound in every frame the stick is held: it starts again only once it ended.
    if (radialSelectInstance.IsValid() && radialSelectInstance.State() != Engine::PlaybackState::Stopped) {
        return;
    }
    radialSelectInstance = Engine::AudioSystem::Current().CreateInstance(found->second);
    radialSelectInstance.Start();
    // Released straight after starting, while the handle is kept so that the next call can ask
    // whether the sound has ended.
    radialSelectInstance.Release();
}

void AudioManager::PlayVoiceOver(std::string_view key) {
    if (key.empty()) {
        Engine::Log::Error("provided localized voice over key is empty");
        return;
    }
    // The key outlasts a line that ends by itself, so the same line is not repeated until
    // StopVoiceOver clears the key or another line takes over.
    if (key == voInstanceKey) {
        return;
    }
    if (barkInstance.IsValid()) {
        lastBarkState = barkInstance.State();
        if (lastBarkState == Engine::PlaybackState::Playing) {
            StopBark();
        }
    }
    if (!Engine::AudioSystem::HasCurrent()) {
        return;
    }
    auto instance = Engine::AudioSystem::Current().CreateInstance(voEvent);
    instance.SetUserData(std::string(key));
    if (!instance.SetTableSound(key)) {
        Engine::Log::Warning("Key not found in audio event!");
    }
    // Must come before the assignments below: it acts on voInstance and clears voInstanceKey, so
    // later it would end the new line.
    StopVoiceOver();
    voInstanceKey = std::string(key);
    voInstance = instance;
    voInstance.Start();
}

bool AudioManager::IsVoiceOverPlaying() const { return voInstance.IsValid() && Playing(voInstance); }

void AudioManager::StopVoiceOver() {
    if (!voInstance.IsValid()) {
        return;
    }
    if (Playing(voInstance)) {
        voInstance.Stop(true);
    }
    voInstance.Release();
    voInstanceKey.clear();
}

void AudioManager::StopVoiceOver(std::string_view key) {
    // Lets a caller end its own line without cutting off one that has since replaced it.
    if (voInstance.IsValid() && voInstanceKey == key) {
        StopVoiceOver();
    }
}

void AudioManager::PlayDebugBark() { PlayBark(Owner(), barkEvent, CharacterInfo{CharacterInfo::Age::Old, CharacterInfo::Gender::Female}); }

void AudioManager::PlayDebugVO() {
    PlayVoiceOver("Yelka_VO_tutorial_reaction_Intro");
    StopVoiceOver("Yelka_VO_tutorial_reaction_Intro");
}

}  // namespace Taviq::Kelvor
