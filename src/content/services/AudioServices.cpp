/*
 * Registers the "AudioManager" template, which adds an AudioManager and tells it which banks,
 * events and interface sounds to use. Banks are described through BakedBank, while events are
 * plain path strings. The fields are filled in the callback handed to AddComponent, not on the
 * component it returns.
 */
#include "content/services/AudioServices.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "settings/audio/AudioManager.h"

namespace Taviq::Kelvor::Content {

namespace {

/// A baked bank by its name: its description is `sound/<name>.json` in the data folder.
AudioBankRef BakedBank(const std::string& name) {
    // BakedBank("Music") gives "Music" as both key and name, and sound/Music.json under the data
    // folder as the file. The path is only put together here; the file is not opened.
    return {.key = name, .file = Engine::Assets::DataFolder() / "sound" / (name + ".json"), .name = name};
}

}  // namespace

void RegisterAudioServices() {
    Engine::Assets::RegisterTemplate("AudioManager", [](Engine::Object& root) {
        root.SetName("AudioManager");
        root.AddComponent<AudioManager>([](AudioManager& audio) {
            audio.baseAudioBanks = {BakedBank("Master"), BakedBank("BusCommon"), BakedBank("Music")};
            audio.gameMusic.SoundRef = "event:/Music";
            audio.gameMusic.ParamName = "State";
            audio.voEvent = "event:/VO";
            // The voice-over banks hold the guide's lines and the passengers' remarks, in the language of the game.
            audio.defaultVOBank = BakedBank("VO_EN");
            // German is the one language with an entry of its own, and the English bank stands
            // apart as the default. A further language needs another pair here and its own
            // description in the sound folder.
            audio.voBanks = {{"de", BakedBank("VO_DE")}};
            audio.barkEvent = "event:/Barks/Generic";
            using S = Bindings::UISoundEvent;
            // Each interface event appears once as a key, but several may share a sound: Left and
            // Right both play "event:/UI/Step", and Back02 and ClickClose01 both play
            // "event:/UI/Close". Changing what such a path sounds like therefore changes all the
            // events that use it. The paths are strings, so the compiler does not notice a
            // misspelt one.
            audio.defaultUISounds = {
                {S::Accept00, "event:/UI/Click"},
                {S::Accept01, "event:/UI/Accept"},
                {S::Accept02, "event:/UI/Select"},
                {S::Accept03, "event:/UI/AcceptBig"},
                {S::Back01, "event:/UI/Back"},
                {S::Back02, "event:/UI/Close"},
                {S::ClickClose01, "event:/UI/Close"},
                {S::ClickOpen01, "event:/UI/Open"},
                {S::ClickOpen02, "event:/UI/Pop"},
                {S::ColourSelect, "event:/UI/Select"},
                {S::DriveStart, "event:/UI/DriveStart"},
                {S::HoverCursor, "event:/UI/Hover"},
                {S::Left, "event:/UI/Step"},
                {S::Right, "event:/UI/Step"},
                {S::LogoSelect, "event:/UI/Select"},
                {S::PopOpen, "event:/UI/Pop"},
                {S::DuckOneShot, "event:/UI/Whoosh"},
                {S::DuckLoop, "event:/UI/Whoosh"},
                {S::TicketSalePositive, "event:/UI/Ticket/Positive"},
                {S::TicketSaleNegative, "event:/UI/Ticket/Negative"},
                {S::TicketPopup, "event:/UI/Ticket/Popup"},
                {S::DriveEventPopup, "event:/UI/DriveEvent/Popup"},
                {S::DriveEventInteract, "event:/UI/Click"},
                {S::DriveEventSuccess, "event:/UI/DriveEvent/Success"},
                {S::DriveEventFail, "event:/UI/DriveEvent/Fail"},
                {S::SatisfactionUp, "event:/UI/Satisfaction/Up"},
                {S::SatisfactionDown, "event:/UI/Satisfaction/Down"},
                {S::RadialOpenLayer1, "event:/UI/Radial/Open"},
                {S::RadialOpenLayer2, "event:/UI/Radial/OpenLayer2"},
                {S::RadialSelect, "event:/UI/Radial/Select"},
                {S::RadialClose, "event:/UI/Radial/Close"},
            };
        });
    });
}

}  // namespace Taviq::Kelvor::Content
