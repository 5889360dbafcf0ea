#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeName.h"
#include "settings/SettingsOption.h"

namespace Taviq::Kelvor {

/// The language: 0 follows the system's language, i >= 1 is the i-th of the game's languages.
class LocalizationSettingsOption final : public ISettingsOption {
public:
    LocalizationSettingsOption();
    /// The locales the game has texts for, taken when the first option is made.
    [[nodiscard]] static const std::vector<std::string>& Locales();
    /// The game's language that the system asks for ("de" from "de_DE.UTF-8"), or English.
    [[nodiscard]] static std::string AutomaticLocale();

    [[nodiscard]] std::string SettingsKey() const override { return "Language"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return activeIndex; }
    [[nodiscard]] int32_t ValueCount() const override { return static_cast<int32_t>(Locales().size()) + 1; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    /// An index beyond the languages (one was removed) follows the system's language.
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    int32_t activeIndex = 0;
};

/// The volume of one mixer bus in eleven steps, 0 % to 100 %. The bus holds the value; while the bus does not exist
/// (its bank is not loaded yet) the option keeps the index it was given and applies it once the bus is there, so a
/// save made meanwhile writes what the player chose.
class MixerBusVolumeOption : public ISettingsOption {
public:
    MixerBusVolumeOption(std::string name, std::string busPath) : name(std::move(name)), busPath(std::move(busPath)) {}

    [[nodiscard]] std::string SettingsKey() const override { return name + "Volume"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Hint() const override;
    /// "70 %"; "not found" without the bus.
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] int32_t CurrentValue() const override;
    [[nodiscard]] int32_t ValueCount() const override { return 11; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 10; }
    /// An index outside 0 .. 10 applies the default.
    void ApplySetting(int32_t index, int32_t limit) override;
    [[nodiscard]] const std::string& BusPath() const { return busPath; }
    /// Whether the bus exists; on first finding it, it takes the kept index.
    [[nodiscard]] bool HasBus() const;

private:
    std::string name;
    std::string busPath;
    int32_t keptIndex = 10;
    mutable bool applied = false;  // the bus has taken `keptIndex`
};

class MixerBusAudioVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusAudioVolumeOption() : MixerBusVolumeOption("Master", "bus:/") {}
};
class MixerBusMusicVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusMusicVolumeOption() : MixerBusVolumeOption("Music", "bus:/Music") {}
};
class MixerBusSoundVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusSoundVolumeOption() : MixerBusVolumeOption("SoundEffects", "bus:/FX") {}
};
class MixerBusUIVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusUIVolumeOption() : MixerBusVolumeOption("UI", "bus:/UI") {}
};
class MixerBusVOVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusVOVolumeOption() : MixerBusVolumeOption("VoiceOver", "bus:/VO") {}
};
class MixerBusBarksVolumeOption final : public MixerBusVolumeOption {
public:
    MixerBusBarksVolumeOption() : MixerBusVolumeOption("Barks", "bus:/Barks") {}
};

/// Mutes one mixer bus (1) or lets it sound (0). Not listed: for tools and cheats.
class MixerBusMuteOption : public ISettingsOption {
public:
    MixerBusMuteOption(std::string name, std::string busPath) : name(std::move(name)), busPath(std::move(busPath)) {}

    std::string description;

    [[nodiscard]] std::string SettingsKey() const override { return name + "Muted"; }
    [[nodiscard]] std::string Name() const override { return name; }
    [[nodiscard]] std::string Description() const override { return description; }
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] int32_t CurrentValue() const override;
    [[nodiscard]] int32_t ValueCount() const override { return 2; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    [[nodiscard]] bool IsOnOff() const override { return true; }
    void ApplySetting(int32_t index, int32_t limit) override;

private:
    std::string name;
    std::string busPath;
};

class MixerBusAudioMuteOption final : public MixerBusMuteOption {
public:
    MixerBusAudioMuteOption() : MixerBusMuteOption("All Audio", "bus:/") {}
};
class MixerBusMusicMuteOption final : public MixerBusMuteOption {
public:
    MixerBusMusicMuteOption() : MixerBusMuteOption("Music", "bus:/Music") {}
};
class MixerBusSoundMuteOption final : public MixerBusMuteOption {
public:
    MixerBusSoundMuteOption() : MixerBusMuteOption("Sound Effects", "bus:/FX") {}
};
class MixerBusUIMuteOption final : public MixerBusMuteOption {
public:
    MixerBusUIMuteOption() : MixerBusMuteOption("UI", "bus:/UI") {}
};
class MixerBusVOMuteOption final : public MixerBusMuteOption {
public:
    MixerBusVOMuteOption() : MixerBusMuteOption("Voice Over", "bus:/VO") {}
};
class MixerBusBarksMuteOption final : public MixerBusMuteOption {
public:
    MixerBusBarksMuteOption() : MixerBusMuteOption("Barks", "bus:/Barks") {}
};

/// An on/off option whose texts are keys "<prefix>_title", "_description", "_hint".
class KeyedBinarySettingsOption : public BinarySettingsOption {
public:
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Hint() const override;
    /// "On" or "Off" in the player's language.
    [[nodiscard]] std::string Value() const override;
    /// An index other than 0 and 1 applies the default.
    void ApplySetting(int32_t value, int32_t limit) override;

protected:
    [[nodiscard]] virtual std::string KeyPrefix() const = 0;
};

/// Whether the drive shows what passengers say. Process-wide: the drive's subtitle reads `GlobalEnabled`.
class BarkSubtitleOption final : public KeyedBinarySettingsOption {
public:
    [[nodiscard]] static bool GlobalEnabled();
    [[nodiscard]] std::string SettingsKey() const override { return "barkSubtitles"; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 1; }
    void ApplySetting(int32_t value, int32_t limit) override;

protected:
    [[nodiscard]] std::string KeyPrefix() const override { return "ui_option_subtitles"; }
};

/// On: this company plays without the tutorial.
class TutorialSkipOption final : public KeyedBinarySettingsOption {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "tutorialSkip"; }

protected:
    [[nodiscard]] std::string KeyPrefix() const override { return "ui_option_tutorial"; }
};

class SandboxOption final : public KeyedBinarySettingsOption {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "sandbox"; }

protected:
    [[nodiscard]] std::string KeyPrefix() const override { return "ui_option_sandbox"; }
};

class SimulationModeOption final : public KeyedBinarySettingsOption {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "simulationmode"; }

protected:
    [[nodiscard]] std::string KeyPrefix() const override { return "ui_option_simulationmode"; }
};

/// The current company's cloud copy; the cloud-sync manager holds the flag.
class CloudSaveOption final : public IBinarySettingsOption {
public:
    [[nodiscard]] std::string SettingsKey() const override { return "cloudsave"; }
    [[nodiscard]] std::string Name() const override;
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::string Hint() const override;
    [[nodiscard]] std::string Value() const override;
    [[nodiscard]] int32_t CurrentValue() const override { return Enabled() ? 1 : 0; }
    [[nodiscard]] int32_t ValueCount() const override { return 2; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    [[nodiscard]] bool Enabled() const override;
    void ApplySetting(int32_t index, int32_t limit) override;
};

/// One of the camera layer's options (which know nothing of the settings) as a setting. Presets and reports name it
/// by the wrapped class.
template <class T>
class WrappedSettingsOption final : public ISettingsOption {
public:
    WrappedSettingsOption() = default;
    [[nodiscard]] T& Wrapped() { return option; }

    [[nodiscard]] std::string SettingsKey() const override { return option.SettingsKey(); }
    [[nodiscard]] std::string Name() const override { return Text(option.Name()); }
    [[nodiscard]] std::string Description() const override { return Text(option.Description()); }
    [[nodiscard]] std::string Hint() const override { return Text(option.Hint()); }
    [[nodiscard]] std::string Value() const override { return Text(option.Value()); }
    [[nodiscard]] int32_t CurrentValue() const override {
        if constexpr (requires { option.CurrentValue(); }) {
            return option.CurrentValue();
        } else {
            return option.CurrentValue;
        }
    }
    [[nodiscard]] int32_t ValueCount() const override { return option.ValueCount(); }
    [[nodiscard]] int32_t DefaultValueIndex() const override {
        if constexpr (requires { option.DefaultValueIndex(); }) {
            return option.DefaultValueIndex();
        } else {
            return option.DefaultValueIndex;
        }
    }
    void ApplySetting(int32_t index, int32_t limit) override {
        if (index < 0 || index >= ValueCount()) {
            index = DefaultValueIndex();
        }
        option.ApplySetting(index, limit);
    }
    [[nodiscard]] bool IsOnOff() const override { return T::OnOff; }
    [[nodiscard]] std::string ClassName() const override { return Engine::TypeName<T>(); }

private:
    /// Texts that are keys are shown in the player's language; others ("40%") as they are.
    [[nodiscard]] static std::string Text(const std::string& keyOrText);

    mutable T option;
};

[[nodiscard]] std::string LocalizedIfKey(const std::string& keyOrText);

template <class T>
std::string WrappedSettingsOption<T>::Text(const std::string& keyOrText) {
    return LocalizedIfKey(keyOrText);
}

}  // namespace Taviq::Kelvor
