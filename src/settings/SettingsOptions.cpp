/*
 * Applies the player's language, bus volume, bus mute and on/off choices, and turns the current
 * state back into an index and a display text. Most options write straight through to whoever
 * holds the value, such as the localization, the mixer bus or the cloud-sync manager, and read it
 * back from there. Language, volume and keyed on/off options replace an index out of range, while
 * mutes and the cloud option take any nonzero index as on.
 */
#include "settings/SettingsOptions.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "persistence/CloudSync.h"

namespace Taviq::Kelvor {
namespace {

struct OptionState {
    // Empty until Locales() first runs, then kept, so an index goes on meaning the same language.
    std::optional<std::vector<std::string>> locales;
    bool barkSubtitles = true;
};
Engine::Global<OptionState> state;

std::string Text(std::string_view key) { return Engine::Localization::Get(key); }

// A missing audio system and a missing bus look the same to callers: both give an empty result.
std::optional<Engine::AudioBus> FindBus(const std::string& path) {
    if (!Engine::AudioSystem::HasCurrent()) {
        return std::nullopt;
    }
    return Engine::AudioSystem::Current().FindBus(path);
}

/// Rounds halves to the even neighbour, as 2.5 -> 2.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

std::string LocalizedIfKey(const std::string& keyOrText) {
    return Engine::Localization::Has(keyOrText) ? Engine::Localization::Get(keyOrText) : keyOrText;
}

// --- Language ---------------------------------------------------------------------------------------------------

LocalizationSettingsOption::LocalizationSettingsOption() { (void)Locales(); }

const std::vector<std::string>& LocalizationSettingsOption::Locales() {
    if (!state->locales) {
        state->locales = Engine::Localization::AvailableLocales();
    }
    return *state->locales;
}

// With LANGUAGE=fr and LANG=de_DE.UTF-8 only "fr" is looked up; if the game lacks it, the fallback
// locale is returned and LANG is not consulted. Variables that are set but empty are skipped.
std::string LocalizationSettingsOption::AutomaticLocale() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // The minimum keeps a one-character value such as "C" from being read past its end.
        std::string code(value, std::min<size_t>(2, std::char_traits<char>::length(value)));
        for (const std::string& locale : Locales()) {
            if (locale == code) {
                return locale;
            }
        }
        break;  // the first variable that is set speaks for the system
    }
    return std::string(Engine::Localization::kFallbackLocale);
}

std::string LocalizationSettingsOption::Name() const { return Text("ui_option_language_title"); }
std::string LocalizationSettingsOption::Description() const { return Text("ui_option_language_description"); }

std::string LocalizationSettingsOption::Value() const {
    if (activeIndex <= 0 || activeIndex > static_cast<int32_t>(Locales().size())) {
        return Text("ui_option_default");
    }
    return Text("ui_language_" + Locales()[static_cast<size_t>(activeIndex - 1)]);
}

void LocalizationSettingsOption::ApplySetting(int32_t index, int32_t) {
    // Index 0 is the system's language, so the upper bound is inclusive: with 3 languages 0 to 3
    // are valid, and 3 selects Locales()[2].
    if (index < 0 || index > static_cast<int32_t>(Locales().size())) {
        Engine::Log::Warning("The language setting {} is not one of the {} languages; the system's language is used", index,
                             Locales().size());
        index = 0;
    }
    // Stores 0 itself rather than the language it resolves to, so the choice stays "follow the
    // system" when it is saved.
    activeIndex = index;
    std::string locale = index == 0 ? AutomaticLocale() : Locales()[static_cast<size_t>(index - 1)];
    if (!locale.empty()) {
        (void)Engine::Localization::SelectLocale(locale);
    }
}

// --- Bus volumes and mutes --------------------------------------------------------------------------------------

std::string MixerBusVolumeOption::Name() const { return Text("ui_option_volume" + name + "_title"); }
std::string MixerBusVolumeOption::Description() const { return Text("ui_option_volume" + name + "_description"); }
std::string MixerBusVolumeOption::Hint() const { return Text("ui_option_volume" + name + "_hint"); }

// Not a plain query: finding the bus with an index still waiting also sets its volume. Value and
// CurrentValue therefore call this before they read the bus, or they would report the volume it
// had before.
bool MixerBusVolumeOption::HasBus() const {
    std::optional<Engine::AudioBus> bus = FindBus(busPath);
    if (bus && !applied) {
        applied = true;
        bus->SetVolume(static_cast<float>(keptIndex) / 10.0f);
    }
    return bus.has_value();
}

std::string MixerBusVolumeOption::Value() const {
    if (!HasBus()) {
        return "not found";
    }
    // A whole percentage as the language writes it ("70%", "70 %"), like every other share on the screens.
    return Engine::TextFormat::Percent(RoundHalfEven(FindBus(busPath)->Volume() * 100.0) / 100.0, 0,
                                       Engine::Localization::SelectedLocale());
}

int32_t MixerBusVolumeOption::CurrentValue() const {
    if (!HasBus()) {
        return keptIndex;
    }
    // Rounded because tenths are inexact in binary: 0.7 held as a float gives slightly less than 7
    // here, which a plain cast would cut to 6.
    return RoundHalfEven(FindBus(busPath)->Volume() * 10.0);
}

void MixerBusVolumeOption::ApplySetting(int32_t index, int32_t) {
    keptIndex = index >= 0 && index < ValueCount() ? index : DefaultValueIndex();
    // Marks the new index as not yet taken, so HasBus passes it on now, or at a later call once
    // the bus exists.
    applied = false;
    (void)HasBus();
}

std::string MixerBusMuteOption::Value() const {
    std::optional<Engine::AudioBus> bus = FindBus(busPath);
    if (!bus) {
        return "not found";
    }
    return bus->Muted() ? "muted" : "enabled";
}

int32_t MixerBusMuteOption::CurrentValue() const {
    std::optional<Engine::AudioBus> bus = FindBus(busPath);
    // A missing bus counts as not muted.
    return bus && bus->Muted() ? 1 : 0;
}

void MixerBusMuteOption::ApplySetting(int32_t index, int32_t) {
    // Without the bus the request is dropped; unlike the volume option, nothing is kept for later.
    if (std::optional<Engine::AudioBus> bus = FindBus(busPath)) {
        bus->SetMuted(index != 0);
    }
}

// --- On/off options ---------------------------------------------------------------------------------------------

std::string KeyedBinarySettingsOption::Name() const { return Text(KeyPrefix() + "_title"); }
std::string KeyedBinarySettingsOption::Description() const { return Text(KeyPrefix() + "_description"); }
std::string KeyedBinarySettingsOption::Hint() const { return Text(KeyPrefix() + "_hint"); }
std::string KeyedBinarySettingsOption::Value() const { return Text(Enabled() ? "ui_option_enabled" : "ui_option_disabled"); }

void KeyedBinarySettingsOption::ApplySetting(int32_t value, int32_t limit) {
    // Checked before the base class sees it: a stored 2 becomes DefaultValueIndex().
    BinarySettingsOption::ApplySetting(value == 0 || value == 1 ? value : DefaultValueIndex(), limit);
}

bool BarkSubtitleOption::GlobalEnabled() { return state->barkSubtitles; }

void BarkSubtitleOption::ApplySetting(int32_t value, int32_t limit) {
    KeyedBinarySettingsOption::ApplySetting(value, limit);
    // Read back through Enabled() after the base call, because `value` may have been replaced by
    // the default: 5 ends up as 1, subtitles on.
    state->barkSubtitles = Enabled();
}

std::string CloudSaveOption::Name() const { return Text("ui_option_cloudsave_title"); }
std::string CloudSaveOption::Description() const { return Text("ui_option_cloudsave_description"); }
std::string CloudSaveOption::Hint() const { return Text("ui_option_cloudsave_hint"); }
std::string CloudSaveOption::Value() const { return Text(Enabled() ? "ui_option_enabled" : "ui_option_disabled"); }
// No copy is kept here, so the answer follows whichever profile is current.
bool CloudSaveOption::Enabled() const { return CloudSyncManager::CurrentProfileHasCloudSave(); }
void CloudSaveOption::ApplySetting(int32_t index, int32_t) { CloudSyncManager::SetCurrentProfileHasCloudSync(index != 0); }

}  // namespace Taviq::Kelvor
