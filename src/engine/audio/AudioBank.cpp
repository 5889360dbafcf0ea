/*
 * Turns a bank's JSON text into an AudioBank and its sound files into Sound objects, checking each
 * value on the way. ReadAudioBank parses the text and walks it through a Reader, which fetches
 * typed values, carries the place for messages and remembers the sounds it has loaded. Any fault
 * throws std::runtime_error and the half-built bank is dropped, so a caller gets a whole bank or
 * none. Nothing here creates a device buffer, so a bank can be read on a worker thread; the
 * buffers come later, when a sound first plays. The small lookups, Clamp and Evaluate, serve the
 * audio system while it plays.
 */
#include "engine/audio/AudioBank.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/std.h>
#include <nlohmann/json.hpp>

namespace Engine {

// Runs when the last bank, event or voice sharing the sound lets go. Deleting the buffer needs a
// current OpenAL context, so the sounds must go before the device does.
Sound::~Sound() {
    if (buffer != 0) {
        ALuint id = buffer;
        alDeleteBuffers(1, &id);
    }
}

// Opens the file and fills in its facts from the header. A streamed sound then returns with
// `samples` empty after a probe of both ends; otherwise the whole file is decoded to 16-bit
// samples.
std::shared_ptr<Sound> DecodeSoundFile(const std::filesystem::path& file, bool stream) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!handle) {
        // With no handle to ask, a null argument makes libsndfile tell why the latest open failed.
        throw std::runtime_error(fmt::format("the sound file {} cannot be read: {}", file.string(), sf_strerror(nullptr)));
    }
    auto close = [](SNDFILE* h) { sf_close(h); };
    // Closes the file on every way out, the throws below included.
    std::unique_ptr<SNDFILE, decltype(close)> guard(handle, close);
    // Two channels is the limit the rest relies on: the probe's `frame` holds two values, and the
    // device formats used are mono and stereo.
    if (info.channels < 1 || info.channels > 2) {
        throw std::runtime_error(fmt::format("the sound file {} has {} channels; sounds are mono or stereo", file.string(), info.channels));
    }
    // Below, the length is divided by the sample rate and the last frame is sought at frames - 1,
    // so both numbers must be above zero.
    if (info.frames <= 0 || info.samplerate <= 0) {
        throw std::runtime_error(fmt::format("the sound file {} holds no sound", file.string()));
    }
    auto sound = std::make_shared<Sound>();
    sound->file = file;
    sound->name = file.stem().string();
    sound->channels = info.channels;
    sound->sampleRate = info.samplerate;
    // The cast comes first, so that the division keeps fractions: 72000 frames at 48000 Hz give
    // 1.5 s, not 1.
    sound->seconds = static_cast<double>(info.frames) / info.samplerate;
    if (stream) {
        sound->streamed = true;
        int16_t frame[2];
        bool starts = sf_readf_short(handle, frame, 1) == 1;
        // A truncated file may still have a sound header. For 1000 frames this seeks to frame 999
        // and reads it, which fails if the data stops sooner.
        bool ends = sf_seek(handle, info.frames - 1, SEEK_SET) >= 0 && sf_readf_short(handle, frame, 1) == 1;
        if (!starts || !ends) {
            throw std::runtime_error(fmt::format("the sound file {} is damaged: its end cannot be read", file.string()));
        }
        return sound;
    }
    // The samples are counted in single values, the read in frames: 3 stereo frames need room for
    // 6 values.
    sound->samples.resize(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t read = sf_readf_short(handle, sound->samples.data(), info.frames);
    if (read != info.frames || sf_error(handle) != SF_ERR_NO_ERROR) {
        throw std::runtime_error(
            fmt::format("the sound file {} is damaged: it ends after {} of {} frames", file.string(), read, info.frames));
    }
    return sound;
}

// The value is the label's index: with the labels EN and DE, "DE" gives 1.0. An unknown label
// gives nothing, and the comparison is exact.
std::optional<float> AudioParameter::LabelValue(std::string_view label) const {
    auto it = std::ranges::find(labels, label);
    if (it == labels.end()) {
        return std::nullopt;
    }
    return static_cast<float>(it - labels.begin());
}

// A bank may give the two bounds in either order, and std::clamp is undefined when the low one
// exceeds the high. With minimum 10 and maximum 0, a value of 12 becomes 10.
float AudioParameter::Clamp(float value) const { return std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum)); }

// Finds the first point at or above the value and interpolates from the point before it. With
// (700, 1.0) and (2600, 1.6), the value 1650 lies halfway and gives 1.3. The points must be
// sorted, as the bank reader leaves them.
float AudioCurve::Evaluate(float value) const {
    if (points.empty()) {
        // Factors are multiplied together, so 1 changes nothing.
        return 1.0f;
    }
    if (value <= points.front().first) {
        return points.front().second;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (value <= points[i].first) {
            auto [x0, y0] = points[i - 1];
            auto [x1, y1] = points[i];
            // Two points at one parameter value make a step. With (0, 1), (1, 0.2), (1, 0.8), (2,
            // 0.8), the value 1 gives 0.2 and anything just above it 0.8.
            return x1 > x0 ? y0 + (y1 - y0) * (value - x0) / (x1 - x0) : y1;
        }
    }
    return points.back().second;
}

// The index also addresses an instance's own list of values, which is kept in the order of
// `parameters`. If a name occurs twice, the first one counts.
int AudioEventDescription::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

using Json = nlohmann::ordered_json;

/// Reading one bank, with where the reader is for messages.
struct Reader {
    // Only a view: the caller's text must outlive the reader.
    std::string_view source;
    std::filesystem::path folder;
    // One Sound for each file and way of loading, so that events naming the same file share its
    // samples and its device buffer.
    std::map<std::string, std::shared_ptr<Sound>> decoded;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(fmt::format("{}: {}: {}", source, where, what));
    }

    // A key set to null counts as absent. The readers below all come through here, so an entry
    // that is not an object is refused whichever key is asked for first.
    const Json* Find(const Json& object, const char* key, const std::string& where) const {
        if (!object.is_object()) {
            Fail(where, "must be an object");
        }
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }

    // `required` asks for the key, not for content: an empty text passes, and Load refuses an
    // empty file name itself.
    std::string Text(const Json& object, const char* key, const std::string& where, bool required = false) const {
        const Json* value = Find(object, key, where);
        if (!value) {
            if (required) {
                Fail(where, fmt::format("'{}' is missing", key));
            }
            return {};
        }
        if (!value->is_string()) {
            Fail(where, fmt::format("'{}' must be text", key));
        }
        return value->get<std::string>();
    }

    float Number(const Json& object, const char* key, const std::string& where, float fallback, float low, float high) const {
        const Json* value = Find(object, key, where);
        if (!value) {
            return fallback;
        }
        if (!value->is_number()) {
            Fail(where, fmt::format("'{}' must be a number", key));
        }
        float number = value->get<float>();
        // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
        // too. The fallback is returned above without this test.
        if (!(number >= low && number <= high)) {
            Fail(where, fmt::format("'{}' is {}, outside {} to {}", key, number, low, high));
        }
        return number;
    }

    bool Flag(const Json& object, const char* key, const std::string& where) const {
        const Json* value = Find(object, key, where);
        if (!value) {
            return false;
        }
        if (!value->is_boolean()) {
            Fail(where, fmt::format("'{}' must be true or false", key));
        }
        return value->get<bool>();
    }

    const Json& List(const Json& object, const char* key, const std::string& where) const {
        // Static because a reference is returned: an absent list must still refer to something
        // that outlives the call.
        static const Json empty = Json::array();
        const Json* value = Find(object, key, where);
        if (!value) {
            return empty;
        }
        if (!value->is_array()) {
            Fail(where, fmt::format("'{}' must be a list", key));
        }
        return *value;
    }

    std::shared_ptr<Sound> Load(const std::string& file, const std::string& where, bool stream = false) {
        if (file.empty()) {
            Fail(where, "names no sound file");
        }
        // A streamed Sound holds no samples, so it must not be handed to an event that wants
        // decoded ones. "a.ogg" and "stream:a.ogg" are therefore separate entries.
        std::string key = (stream ? "stream:" : "") + file;
        if (auto it = decoded.find(key); it != decoded.end()) {
            return it->second;
        }
        std::shared_ptr<Sound> sound;
        try {
            sound = DecodeSoundFile(folder / file, stream);
        } catch (const std::runtime_error& error) {
            // Adds the bank and the entry to the decoder's message, which knows only the file.
            Fail(where, error.what());
        }
        decoded[key] = sound;
        return sound;
    }

    AudioParameter Parameter(const Json& json, const std::string& where) const {
        AudioParameter parameter;
        parameter.name = Text(json, "name", where, true);
        std::string at = where + " parameter '" + parameter.name + "'";
        for (const auto& label : List(json, "labels", at)) {
            if (!label.is_string()) {
                Fail(at, "labels must be text");
            }
            parameter.labels.push_back(label.get<std::string>());
        }
        float big = 1e9f;
        parameter.minimum = Number(json, "min", at, 0.0f, -big, big);
        // Without "max", labels set the range by their count: three labels give 0 to 2, the
        // highest index. A plain parameter goes to 1.
        parameter.maximum =
            Number(json, "max", at, parameter.labels.empty() ? 1.0f : static_cast<float>(parameter.labels.size() - 1), -big, big);
        // A default outside the range is moved to the nearer end rather than refused.
        parameter.initial = parameter.Clamp(Number(json, "default", at, parameter.minimum, -big, big));
        return parameter;
    }

    std::vector<AudioCurve> Curves(const Json& json, const char* key, const std::string& where) const {
        std::vector<AudioCurve> curves;
        for (const auto& entry : List(json, key, where)) {
            AudioCurve curve;
            std::string at = fmt::format("{} {}", where, key);
            // The name is not checked against the event, since it may be a global parameter,
            // perhaps from another bank. The audio system looks it up when it evaluates the curve.
            curve.parameter = Text(entry, "parameter", at, true);
            for (const auto& point : List(entry, "points", at)) {
                if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
                    Fail(at, "a point is [parameter value, factor]");
                }
                float factor = point[1].get<float>();
                // A number beyond a float's range, such as 1e39, becomes infinite in the
                // conversion and would spoil the interpolation.
                if (!std::isfinite(point[0].get<float>())) {
                    Fail(at, "a point's parameter value is out of range");
                }
                if (!(factor >= 0.0f && factor <= 16.0f)) {
                    Fail(at, fmt::format("the factor {} lies outside 0 to 16", factor));
                }
                curve.points.emplace_back(point[0].get<float>(), factor);
            }
            if (curve.points.empty()) {
                Fail(at, fmt::format("the curve on '{}' has no points", curve.parameter));
            }
            // Evaluate relies on ascending parameter values, while the bank may list its points in
            // any order. Equal values are ordered by factor.
            std::ranges::sort(curve.points);
            curves.push_back(std::move(curve));
        }
        return curves;
    }

    /// The event's own "sounds" form a layer without curves of its own.
    AudioLayer Layer(const Json& json, const AudioEventDescription& event, const std::string& where, bool ownCurves) {
        AudioLayer layer;
        const Json& sounds = List(json, "sounds", where);
        for (size_t i = 0; i < sounds.size(); ++i) {
            std::string at = fmt::format("{} sounds[{}]", where, i);
            AudioSoundChoice choice;
            choice.sound = Load(Text(sounds[i], "file", at, true), at, event.stream);
            choice.name = Text(sounds[i], "name", at);
            if (choice.name.empty()) {
                choice.name = choice.sound->name;
            }
            // A weight of 0 is allowed and keeps the sound from being picked.
            choice.weight = Number(sounds[i], "weight", at, 1.0f, 0.0f, 1e6f);
            if (const Json* when = Find(sounds[i], "when", at)) {
                if (!when->is_object()) {
                    Fail(at, "'when' maps parameters to a label or a [min, max] range");
                }
                for (const auto& [name, condition] : when->items()) {
                    int p = event.FindParameter(name);
                    if (p < 0) {
                        Fail(at, fmt::format("'when' names the parameter '{}', which the event lacks", name));
                    }
                    AudioSoundChoice::Condition c{name};
                    if (condition.is_string()) {
                        auto value = event.parameters[p].LabelValue(condition.get<std::string>());
                        if (!value) {
                            Fail(at, fmt::format("the parameter '{}' has no label '{}'", name, condition.get<std::string>()));
                        }
                        // A label is a range of one value: the second label gives 1 to 1.
                        c.minimum = c.maximum = *value;
                    } else if (condition.is_array() && condition.size() == 2 && condition[0].is_number() && condition[1].is_number()) {
                        c.minimum = condition[0].get<float>();
                        c.maximum = condition[1].get<float>();
                    } else {
                        Fail(at, fmt::format("the condition on '{}' is a label or a [min, max] range", name));
                    }
                    choice.conditions.push_back(std::move(c));
                }
            }
            layer.sounds.push_back(std::move(choice));
        }
        // The event's own curves already act on each of its layers. Reading them here as well, for
        // the layer made from the event's "sounds", would apply them twice.
        if (ownCurves) {
            layer.pitch = Curves(json, "pitch", where);
            layer.gain = Curves(json, "gain", where);
        }
        return layer;
    }

    // The order matters: `stream` and the parameters must be read before the layers, because Layer
    // uses the first to load sounds and the second to resolve "when".
    std::shared_ptr<AudioEventDescription> Event(const Json& json, size_t index) {
        auto event = std::make_shared<AudioEventDescription>();
        event->path = Text(json, "path", fmt::format("events[{}]", index), true);
        std::string where = "event '" + event->path + "'";
        event->snapshot = event->path.starts_with("snapshot:/");
        if (!event->snapshot && !event->path.starts_with("event:/")) {
            Fail(where, "paths begin with \"event:/\" or \"snapshot:/\"");
        }
        if (std::string bus = Text(json, "bus", where); !bus.empty()) {
            if (!bus.starts_with("bus:/")) {
                Fail(where, fmt::format("the bus '{}' does not begin with \"bus:/\"", bus));
            }
            event->bus = bus;
        }
        event->volume = Number(json, "volume", where, 1.0f, 0.0f, 16.0f);
        event->fadeOut = Number(json, "fadeOut", where, 0.2f, 0.0f, 60.0f);
        event->minDistance = Number(json, "minDistance", where, 1.0f, 0.01f, 1e5f);
        event->maxDistance = Number(json, "maxDistance", where, 80.0f, 0.01f, 1e6f);
        event->loop = Flag(json, "loop", where);
        event->spatial = Flag(json, "spatial", where);
        event->fromTable = Flag(json, "table", where);
        event->stream = Flag(json, "stream", where);
        for (const auto& parameter : List(json, "parameters", where)) {
            event->parameters.push_back(Parameter(parameter, where));
        }
        // Tests for the key so that an event with only "layers" gets no empty first layer.
        if (Find(json, "sounds", where)) {
            event->layers.push_back(Layer(json, *event, where, false));
        }
        const Json& layers = List(json, "layers", where);
        for (size_t i = 0; i < layers.size(); ++i) {
            event->layers.push_back(Layer(layers[i], *event, fmt::format("{} layers[{}]", where, i), true));
        }
        // OpenAL positions mono buffers only; a stereo one would play without regard to distance
        // or direction. Streamed sounds are checked as well, since their channel count is known
        // from the probe.
        if (event->spatial) {
            for (const auto& layer : event->layers) {
                for (const auto& choice : layer.sounds) {
                    if (choice.sound->channels != 1) {
                        Fail(where,
                             fmt::format("is placed in the world, but {} is stereo; placed sounds are mono", choice.sound->file.string()));
                    }
                }
            }
        }
        event->pitch = Curves(json, "pitch", where);
        event->gain = Curves(json, "gain", where);
        if (const Json* buses = Find(json, "buses", where)) {
            if (!event->snapshot || !buses->is_object()) {
                Fail(where, "only a snapshot has 'buses', an object from bus path to volume factor");
            }
            for (const auto& [bus, factor] : buses->items()) {
                if (!factor.is_number() || factor.get<float>() < 0.0f || factor.get<float>() > 16.0f) {
                    Fail(where, fmt::format("the factor of '{}' must be a number from 0 to 16", bus));
                }
                event->busVolumes[bus] = factor.get<float>();
            }
        }
        return event;
    }
};

}  // namespace

std::unique_ptr<AudioBank> ReadAudioBank(std::string_view json, const std::filesystem::path& folder, std::string_view source) {
    Json document;
    try {
        // Only the syntax is judged here. Text that parses but is no object, such as a bare list,
        // is refused by the first lookup below.
        document = Json::parse(json);
    } catch (const Json::parse_error& error) {
        throw std::runtime_error(fmt::format("{}: not valid JSON: {}", source, error.what()));
    }
    Reader reader{source, folder, {}};
    auto bank = std::make_unique<AudioBank>();
    bank->name = reader.Text(document, "name", "the bank", true);
    for (const auto& bus : reader.List(document, "buses", "the bank")) {
        if (!bus.is_string() || !bus.get<std::string>().starts_with("bus:/")) {
            reader.Fail("buses", "a bus is a path beginning with \"bus:/\"");
        }
        bank->buses.push_back(bus.get<std::string>());
    }
    for (const auto& parameter : reader.List(document, "parameters", "the bank")) {
        bank->globals.push_back(reader.Parameter(parameter, "global"));
    }
    const Json& events = reader.List(document, "events", "the bank");
    for (size_t i = 0; i < events.size(); ++i) {
        bank->events.push_back(reader.Event(events[i], i));
    }
    if (const Json* table = reader.Find(document, "table", "the bank")) {
        if (!table->is_object()) {
            reader.Fail("table", "maps keys to sound files");
        }
        for (const auto& [key, file] : table->items()) {
            // The entries are loaded as streams whatever the event that plays them says, so each
            // file is probed here but not held.
            if (!file.is_string()) {
                reader.Fail("table entry '" + key + "'", "must name a sound file");
            }
            // Spoken lines are many, and few are heard in a drive: each is read from its file when it plays rather
            // than held decoded from the start (a language's lines came to some 24 MB).
            bank->table[key] = reader.Load(file.get<std::string>(), "table entry '" + key + "'", true);
        }
    }
    return bank;
}

}  // namespace Engine
