#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// A decoded sound, ready to play. Made by the audio system; shared by every instance that plays it.
struct Sound {
    std::string name;  ///< the file's name without extension
    std::filesystem::path file;
    int channels = 1;
    int sampleRate = 48000;  ///< Hz
    double seconds = 0.0;
    std::vector<int16_t> samples;  ///< interleaved; emptied once the device holds them, and never read when streamed
    bool streamed = false;         ///< read from its file while it plays
    uint32_t buffer = 0;           ///< the audio device's buffer; 0 without a device

    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();
};

/// Reads a sound file (WAV, FLAC, Ogg Vorbis and the rest that libsndfile knows); throws std::runtime_error naming
/// the file when it is missing, damaged or not mono or stereo. A streamed sound is only checked: its start and its
/// end are read, and the rest waits until it plays.
[[nodiscard]] std::shared_ptr<Sound> DecodeSoundFile(const std::filesystem::path& file, bool stream = false);

/// A number that instances or the whole game set; labelled parameters take one of their labels, stored as its index.
struct AudioParameter {
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
    std::vector<std::string> labels;

    [[nodiscard]] std::optional<float> LabelValue(std::string_view label) const;
    [[nodiscard]] float Clamp(float value) const;
};

/// A factor that follows a parameter through straight lines between points, holding the end values beyond them.
struct AudioCurve {
    std::string parameter;                        ///< of the event, or else a global one
    std::vector<std::pair<float, float>> points;  ///< (parameter value, factor), sorted

    [[nodiscard]] float Evaluate(float value) const;
};

/// One of the sounds an event can choose from when it starts. Every condition must hold; among those that do,
/// one is picked at random by weight.
struct AudioSoundChoice {
    struct Condition {
        std::string parameter;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };
    std::shared_ptr<Sound> sound;
    std::string name;  ///< what callbacks call it: given in the bank, or the file's name without extension
    std::vector<Condition> conditions;
    float weight = 1.0f;
};

/// One sound of an event: it picks one of its choices when the event starts, and its own curves scale it on top
/// of the event's, so that layers can cross-fade (an engine's idle and its high revolutions).
struct AudioLayer {
    std::vector<AudioSoundChoice> sounds;
    std::vector<AudioCurve> pitch;
    std::vector<AudioCurve> gain;
};

/// What an event path plays: its layers of sound, parameters, bus, and how parameters drive pitch and gain. A
/// snapshot is an event that, while it plays, scales the volume of buses.
struct AudioEventDescription {
    std::string path;  ///< "event:/Bus/Horn", "snapshot:/FrontDoor"
    std::string bus = "bus:/";
    std::vector<AudioParameter> parameters;
    std::vector<AudioLayer> layers;
    std::vector<AudioCurve> pitch;  ///< for every layer
    std::vector<AudioCurve> gain;
    float volume = 1.0f;
    float fadeOut = 0.2f;       ///< s
    float minDistance = 1.0f;   ///< m, full volume within
    float maxDistance = 80.0f;  ///< m, no further quieting beyond
    bool loop = false;
    bool spatial = false;    ///< placed in the world; otherwise it plays at the listener
    bool fromTable = false;  ///< its sound is given by key from the loaded tables when it starts
    bool stream = false;     ///< its sounds are read from their files while they play, as music is
    bool snapshot = false;
    std::map<std::string, float> busVolumes;  ///< of a snapshot: bus path to factor

    [[nodiscard]] int FindParameter(std::string_view name) const;
};

/// A bank as read from its JSON description: the events, global parameters, buses and keyed sound tables that are
/// loaded and unloaded together.
struct AudioBank {
    std::string name;
    std::filesystem::path file;
    std::vector<std::shared_ptr<AudioEventDescription>> events;
    std::vector<AudioParameter> globals;
    std::vector<std::string> buses;
    std::map<std::string, std::shared_ptr<Sound>, std::less<>> table;
};

/// Reads a bank description. Sound files are found relative to `folder` and decoded at once. Throws
/// std::runtime_error naming `source` and the entry at fault, or the sound file that cannot be read.
///
///     {"name": "Aldern12",
///      "buses": ["bus:/FX/PlayerBus/Bus_Sounds"],
///      "parameters": [{"name": "Perspective", "min": 0, "max": 1, "default": 0},
///                     {"name": "Language", "labels": ["EN", "DE"]}],
///      "events": [
///        {"path": "event:/Bus/Engine", "bus": "bus:/FX/PlayerBus/Bus_Sounds", "loop": true, "spatial": true,
///         "volume": 1, "fadeOut": 0.3, "minDistance": 2, "maxDistance": 120,
///         "parameters": [{"name": "RPM", "min": 0, "max": 2600, "default": 700}],
///         "pitch": [{"parameter": "RPM", "points": [[700, 1.0], [2600, 1.6]]}],
///         "layers": [{"sounds": [{"file": "engine_idle.ogg"}], "gain": [{"parameter": "RPM", "points": [[700, 1], [1600, 0]]}]},
///                    {"sounds": [{"file": "engine_high.ogg"}], "gain": [{"parameter": "RPM", "points": [[700, 0], [1600, 1]]}]}]},
///        {"path": "event:/Bark", "parameters": [{"name": "Passenger", "labels": ["MaleYoung", "FemaleOld"]}],
///         "sounds": [{"file": "bark_a.ogg", "name": "bark_male", "when": {"Passenger": "MaleYoung"}, "weight": 2}]},
///        {"path": "event:/VO", "bus": "bus:/VO", "table": true},
///        {"path": "snapshot:/FrontDoor", "buses": {"bus:/FX/AmbiPreSplit": 0.5}}],
///      "table": {"VO_intro": "vo/intro.ogg"}}
///
/// "sounds" of an event form its first layer; "layers" add more. The sounds of a placed ("spatial") event are mono.
/// Curves name a parameter of the event or a global one; "when" takes a label or a [min, max] range. `"stream": true`
/// reads an event's long sounds (music) while they play.
[[nodiscard]] std::unique_ptr<AudioBank> ReadAudioBank(std::string_view json, const std::filesystem::path& folder, std::string_view source);

}  // namespace Engine
