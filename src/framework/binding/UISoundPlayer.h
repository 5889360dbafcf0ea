#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Taviq::Bindings {

/// The interface sounds.
enum class UISoundEvent : int32_t {
    None = 0,
    Accept01 = 1,
    Accept02 = 2,
    Accept03 = 3,
    Back01 = 4,
    Back02 = 5,
    ClickClose01 = 6,
    ClickOpen01 = 7,
    ClickOpen02 = 8,
    ColourSelect = 9,
    DriveStart = 10,
    HoverCursor = 11,
    Left = 12,
    Right = 13,
    LogoSelect = 14,
    PopOpen = 15,
    DuckOneShot = 16,
    DuckLoop = 17,
    TicketSalePositive = 18,
    TicketSaleNegative = 19,
    TicketPopup = 20,
    DriveEventPopup = 21,
    DriveEventInteract = 22,
    DriveEventSuccess = 23,
    Accept00 = 24,
    RadialOpenLayer1 = 25,
    RadialOpenLayer2 = 26,
    RadialSelect = 27,
    RadialClose = 28,
    DriveEventFail = 29,
    SatisfactionUp = 30,
    SatisfactionDown = 31,
};

/// Plays the interface's sounds and the assistant's spoken lines; the audio manager implements it.
class IUISoundPlayer {
public:
    virtual ~IUISoundPlayer() = default;
    virtual void Play(UISoundEvent sound) = 0;
    /// An event of the sound banks by path.
    virtual void Play(std::string_view eventPath) = 0;
    virtual void PlayVoiceOver(std::string_view key) = 0;
    virtual void StopVoiceOver(std::string_view key) = 0;
    /// The label of the passenger remark playing now.
    [[nodiscard]] virtual std::optional<std::string> CurrentlyPlayingBark() const = 0;
};

/// Silence, until start-up installs the audio manager.
class NullUISoundPlayer final : public IUISoundPlayer {
public:
    void Play(UISoundEvent) override {}
    void Play(std::string_view) override {}
    void PlayVoiceOver(std::string_view) override {}
    void StopVoiceOver(std::string_view) override {}
    [[nodiscard]] std::optional<std::string> CurrentlyPlayingBark() const override { return std::nullopt; }
};

/// What interface components hold: it forwards to the one installed sound player. The player is not owned: the
/// audio manager is a service that outlives the screens.
class UISoundPlayerProxy final : public IUISoundPlayer {
public:
    [[nodiscard]] static IUISoundPlayer& Instance();
    /// Null goes back to silence.
    static void Install(IUISoundPlayer* player);

    void Play(UISoundEvent sound) override { Instance().Play(sound); }
    void Play(std::string_view eventPath) override { Instance().Play(eventPath); }
    void PlayVoiceOver(std::string_view key) override { Instance().PlayVoiceOver(key); }
    void StopVoiceOver(std::string_view key) override { Instance().StopVoiceOver(key); }
    [[nodiscard]] std::optional<std::string> CurrentlyPlayingBark() const override { return Instance().CurrentlyPlayingBark(); }
};

/// Hands back texts unchanged until a preprocessor is installed.
class ITextPreprocessor {
public:
    virtual ~ITextPreprocessor() = default;
    [[nodiscard]] virtual std::string Process(std::string text) = 0;
};

class NullTextPreprocessor final : public ITextPreprocessor {
public:
    [[nodiscard]] std::string Process(std::string text) override { return text; }
};

class TextPreprocessorProxy final : public ITextPreprocessor {
public:
    [[nodiscard]] std::string Process(std::string text) override { return Instance().Process(std::move(text)); }
    [[nodiscard]] static ITextPreprocessor& Instance();
};

}  // namespace Taviq::Bindings
