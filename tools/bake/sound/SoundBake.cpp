/*
 * Turns a JSON recipe into WAV files and the bank description that refers to them. BakeSound
 * parses the recipe, renders its entries in memory through Synthesise, Speak and RenderScore, and
 * collects their names in one set. It then puts the recipe's folder before the file names in a
 * copy of the bank and checks the bank's references against that set. Writing comes last: the
 * waves first, then the bank. Bad input stops the bake with a BakeError that names the file and
 * the entry.
 */
#include "sound/SoundBake.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <set>

#include "kit/BakeError.h"
#include "kit/Output.h"
#include "sound/MusicBake.h"
#include "sound/SpeechBake.h"

namespace Bake {

namespace {

// The fallback serves only for an absent key. A key that is there with another type, null
// included, throws, so a mistyped value cannot pass for the default. The contains check must come
// first, because operator[] on a const object may not be given a missing key.
float Number(const nlohmann::json& recipe, const char* key, float fallback, const std::string& file, const std::string& entry) {
    if (!recipe.contains(key)) {
        return fallback;
    }
    if (!recipe[key].is_number()) {
        throw BakeError(file, entry, fmt::format("\"{}\" is not a number", key));
    }
    return recipe[key].get<float>();
}

// `samples` is interleaved when there is more than one channel, and libsndfile counts in frames:
// 96000 floats are 96000 mono frames but 48000 stereo ones. Full scale is -1 to 1, which
// libsndfile maps to 16 bits.
void WriteWave(const std::filesystem::path& output, const std::string& entry, const std::vector<float>& samples, int channels) {
    SF_INFO info{};
    info.samplerate = kSoundRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(output.string().c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        // With no handle to ask, sf_strerror(nullptr) gives the reason of the last failed open.
        throw BakeError(output.string(), entry, sf_strerror(nullptr));
    }
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const auto written = sf_writef_float(out, samples.data(), frames);
    // Closed before the count is checked, so that the throw below does not leave the file open.
    sf_close(out);
    if (written != frames) {
        throw BakeError(output.string(), entry, "the sound was not written whole");
    }
}

}  // namespace

// Works in passes: read and check the values, render sample by sample, join the ends of a loop,
// then scale by the loudest sample. Levels inside the render are therefore only relative to each
// other.
SynthSound Synthesise(const nlohmann::json& recipe, const std::string& file) {
    if (!recipe.is_object() || !recipe.contains("name") || !recipe["name"].is_string() || recipe["name"].get<std::string>().empty()) {
        throw BakeError(file, "sounds", "a sound has no name");
    }
    SynthSound sound;
    sound.name = recipe["name"].get<std::string>();
    const std::string& entry = sound.name;
    sound.loop = recipe.value("loop", false);
    const float seconds = Number(recipe, "seconds", 0.0f, file, entry);
    // "seconds" has no usable default: left out, it reads as 0 and is refused here.
    if (!(seconds > 0.0f && seconds <= 30.0f)) {
        throw BakeError(file, entry, "\"seconds\" must be above 0 and at most 30");
    }
    float hertz = Number(recipe, "hz", 0.0f, file, entry);  // the tone's fundamental; 0 is no tone
    const float noise = Number(recipe, "noise", 0.0f, file, entry);
    const float smooth = Number(recipe, "smooth", 0.0f, file, entry);  // 0 bright .. just under 1 dull noise
    const float attack = Number(recipe, "attack", 0.0f, file, entry);  // s
    const float decay = Number(recipe, "decay", 0.0f, file, entry);    // s to 1/e; 0 holds
    const float firing = Number(recipe, "firing", 0.0f, file, entry);  // depth of the pulse at the fundamental
    const float sweep = Number(recipe, "sweep", 1.0f, file, entry);    // the tone's pitch at the end, as a factor
    const float tremoloHz = Number(recipe, "tremoloHz", 0.0f, file, entry);
    const float tremolo = Number(recipe, "tremolo", 0.0f, file, entry);  // depth of a swell at tremoloHz
    // The tone may reach half the sample rate, 24000 Hz, the highest a 48000 Hz file can hold.
    // `smooth` stays below 1, since at 1 the filter would let no new noise in. A loop may not
    // sweep, as its pitch would jump each time it starts again.
    if (hertz < 0.0f || hertz > kSoundRate / 2.0f || noise < 0.0f || smooth < 0.0f || smooth >= 1.0f || attack < 0.0f || decay < 0.0f ||
        firing < 0.0f || firing > 1.0f || !(sweep > 0.0f && sweep <= 8.0f) || tremoloHz < 0.0f || tremolo < 0.0f || tremolo > 1.0f ||
        (sound.loop && sweep != 1.0f)) {
        throw BakeError(file, entry, "a value is out of its range");
    }
    // Entry h weighs the tone at h + 1 times the fundamental, so this default is a plain sine, and
    // {1, 0.5} adds the octave at half strength.
    std::vector<float> harmonics = {1.0f};
    if (recipe.contains("harmonics")) {
        if (!recipe["harmonics"].is_array() || recipe["harmonics"].empty() ||
            !std::all_of(recipe["harmonics"].begin(), recipe["harmonics"].end(), [](const auto& h) { return h.is_number(); })) {
            throw BakeError(file, entry, "\"harmonics\" must be a list of numbers");
        }
        harmonics = recipe["harmonics"].get<std::vector<float>>();
    }
    const size_t frames = static_cast<size_t>(seconds * kSoundRate);
    if (sound.loop && hertz > 0.0f) {
        // A whole number of periods, so that the tone meets itself at the seam.
        hertz = std::max(1.0f, std::round(hertz * seconds)) / seconds;
    }
    if (hertz == 0.0f && noise == 0.0f) {
        throw BakeError(file, entry, "neither a tone (\"hz\") nor \"noise\"");
    }
    // Seeded from the name, so a sound's noise does not change when other entries are added or
    // moved.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(sound.name)));
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    sound.samples.resize(frames);
    float filtered = 0.0f;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    double phase = 0.0;  // in periods of the fundamental, so that a sweep glides without a jump
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        const float along = static_cast<float>(i) / static_cast<float>(frames);
        // The pitch moves by equal ratios in equal times: 200 Hz with a sweep of 2 is at about 283
        // Hz halfway and nears 400 Hz at the end.
        phase += hertz * std::pow(sweep, along) / kSoundRate;
        float value = 0.0f;
        for (size_t h = 0; h < harmonics.size(); ++h) {
            value += harmonics[h] * static_cast<float>(std::sin(twoPi * static_cast<double>(h + 1) * phase));
        }
        // A one-pole low-pass: at 0.9, each step keeps 90 % of the last value and takes 10 % of a
        // new one. The two weights add up to 1, so the result stays within -1 to 1.
        filtered = smooth * filtered + (1.0f - smooth) * white(random);
        value += noise * filtered;
        if (firing > 0.0f && hertz > 0.0f) {
            // Each firing is a swell once per period.
            value *= 1.0f - firing + firing * std::pow(0.5f + 0.5f * std::cos(twoPi * hertz * t), 4.0f);
        }
        if (tremolo > 0.0f && tremoloHz > 0.0f) {
            // The factor runs between 1 - tremolo and 1, so a depth of 0.4 swings the level
            // between 0.6 and 1.
            value *= 1.0f - tremolo + tremolo * (0.5f + 0.5f * std::sin(twoPi * tremoloHz * t));
        }
        float envelope = 1.0f;
        // A loop gets no envelope, so "attack" and "decay" have no effect on it; a level that rose
        // or fell would be heard at each repeat.
        if (!sound.loop) {
            if (attack > 0.0f && t < attack) {
                envelope = t / attack;
            }
            if (decay > 0.0f) {
                // Counted from the start of the sound, not from the end of the attack: with a
                // decay of 0.5 s, 1 s in leaves about 0.14.
                envelope *= std::exp(-t / decay);
            }
            // The last 5 ms fade to nothing.
            envelope *= std::min(1.0f, static_cast<float>(frames - i) / (0.005f * kSoundRate));
        }
        sound.samples[i] = value * envelope;
    }
    if (sound.loop) {
        // The last part fades into what precedes the start, so the end flows into the first sample.
        const size_t fade = std::min(frames / 4, static_cast<size_t>(0.05f * kSoundRate));
        std::vector<float> head(sound.samples.begin(), sound.samples.begin() + static_cast<long>(fade));
        // The loop comes out shorter than "seconds" by the fade: 1 s is 48000 frames, the fade
        // 2400, and 45600 remain. The new first sample is the one that followed `head`, which is
        // why the end has to arrive at the end of `head`.
        sound.samples.erase(sound.samples.begin(), sound.samples.begin() + static_cast<long>(fade));
        const size_t n = sound.samples.size();
        for (size_t k = 0; k < fade; ++k) {
            const float w = static_cast<float>(k + 1) / static_cast<float>(fade + 1);
            float& tail = sound.samples[n - fade + k];
            // The squares of the two weights add up to 1, which holds the loudness of unrelated
            // noise steady through the fade; plain linear weights would dip in the middle.
            tail = tail * std::sqrt(1.0f - w) + head[k] * std::sqrt(w);
        }
    }
    float peak = 0.0f;
    for (float s : sound.samples) {
        peak = std::max(peak, std::abs(s));
    }
    // Also catches a length too short for a single frame, harmonics that are all 0 without noise,
    // and values that overflowed to infinity. Past this point the division by `peak` is sound.
    if (!(peak > 0.0f) || !std::isfinite(peak)) {
        throw BakeError(file, entry, "the sound is silent");
    }
    const float gain = Number(recipe, "gain", 1.0f, file, entry);
    if (!(gain > 0.0f && gain <= 1.0f)) {
        throw BakeError(file, entry, "\"gain\" must be above 0 and at most 1");
    }
    for (float& s : sound.samples) {
        // The loudest sample ends at kSoundPeak * gain: with a peak of 2 and a gain of 0.5 the
        // factor is 0.2225, and the peak lands at 0.445.
        s *= kSoundPeak * gain / peak;
    }
    return sound;
}

std::string BakeSound(const std::filesystem::path& source, const std::filesystem::path& outDirectory) {
    const std::string file = source.string();
    nlohmann::json recipe;
    try {
        std::ifstream in(source);
        // A file that cannot be opened reads as empty text, which is no valid JSON, so it ends in
        // the same BakeError as a broken one.
        recipe = nlohmann::json::parse(in);
    } catch (const std::exception& error) {
        throw BakeError(file, "(file)", error.what());
    }
    if (!recipe.contains("sounds") || !recipe["sounds"].is_array() || !recipe.contains("bank") || !recipe["bank"].is_object()) {
        throw BakeError(file, "(file)", "needs \"sounds\" (a list) and \"bank\" (an object)");
    }
    std::vector<SynthSound> sounds;
    // Shared by sounds, speech and scores, because all three end up as <name>.wav in one folder,
    // where a second one of the same name would overwrite the first.
    std::set<std::string> names;
    for (const auto& entry : recipe["sounds"]) {
        sounds.push_back(Synthesise(entry, file));
        if (!names.insert(sounds.back().name).second) {
            throw BakeError(file, sounds.back().name, "two sounds have this name");
        }
    }
    std::vector<SpokenLine> lines;
    if (recipe.contains("speech")) {
        const auto& speech = recipe["speech"];
        if (!speech.is_object() || !speech.contains("lines") || !speech["lines"].is_array()) {
            throw BakeError(file, "speech", "\"speech\" holds a \"language\" and its \"lines\"");
        }
        const std::string language = speech.value("language", std::string("en"));
        // The texts are the game's own string tables: assets/text/<language>/ beside this recipe's folder.
        const TextTable texts = ReadTextTables(source.parent_path().parent_path() / "text" / language);
        for (const auto& entry : speech["lines"]) {
            lines.push_back(Speak(entry, language, texts, file));
            if (!names.insert(lines.back().name).second) {
                throw BakeError(file, lines.back().name, "two sounds have this name");
            }
        }
    }
    std::vector<RenderedMusic> pieces;
    if (recipe.contains("scores")) {
        if (!recipe["scores"].is_array()) {
            throw BakeError(file, "scores", "\"scores\" is a list");
        }
        for (const auto& entry : recipe["scores"]) {
            pieces.push_back(RenderScore(entry, file));
            if (!names.insert(pieces.back().name).second) {
                throw BakeError(file, pieces.back().name, "two sounds have this name");
            }
        }
    }
    // Each recipe's sounds go into a folder of its own, so that two banks may name a sound alike.
    const std::string folder = source.stem().string();
    // A copy, so that the checks further down still read the names as the recipe wrote them. Only
    // this copy gets the folder and is written out.
    auto bank = recipe["bank"];
    // For a recipe town.json, "horn.wav" becomes "town/horn.wav". It serves events and their
    // layers alike, as both hold their uses under "sounds", and passes over a holder that has
    // none.
    const auto placeInFolder = [&folder](nlohmann::json& holder) {
        if (!holder.is_object() || !holder.contains("sounds") || !holder["sounds"].is_array()) {
            return;
        }
        for (auto& use : holder["sounds"]) {
            if (use.is_object() && use.contains("file") && use["file"].is_string()) {
                use["file"] = folder + "/" + use["file"].get<std::string>();
            }
        }
    };
    if (bank.contains("table") && bank["table"].is_object()) {
        for (auto& [key, value] : bank["table"].items()) {
            if (value.is_string()) {
                value = folder + "/" + value.get<std::string>();
            }
        }
    }
    if (bank.contains("events") && bank["events"].is_array()) {
        for (auto& event : bank["events"]) {
            placeInFolder(event);
            if (event.is_object() && event.contains("layers") && event["layers"].is_array()) {
                std::for_each(event["layers"].begin(), event["layers"].end(), placeInFolder);
            }
        }
    }
    for (const auto& event : recipe["bank"].value("events", nlohmann::json::array())) {
        // An event's own sounds and those of its layers are gathered into one list, so that one
        // check covers both.
        const std::string path = event.value("path", std::string("(an event)"));
        auto uses = event.value("sounds", nlohmann::json::array());
        for (const auto& layer : event.value("layers", nlohmann::json::array())) {
            for (const auto& s : layer.value("sounds", nlohmann::json::array())) {
                uses.push_back(s);
            }
        }
        // An event may go without sounds of its own when it sets "table", or when its path marks
        // it as a snapshot.
        if (uses.empty() && !event.value("table", false) && !path.starts_with("snapshot:/")) {
            throw BakeError(file, path, "the event has no sound");
        }
        for (const auto& use : uses) {
            const std::string wav = use.value("file", std::string());
            // Compared by stem, since `names` holds bare names: "horn.wav" is looked up as "horn".
            if (!names.contains(std::filesystem::path(wav).stem().string())) {
                throw BakeError(file, path, fmt::format("no sound makes \"{}\"", wav));
            }
        }
    }
    // Kept in a named variable because items() only refers to the object it walks; before C++23, a
    // temporary in the loop's head would be gone before the first step.
    const nlohmann::json table = recipe["bank"].value("table", nlohmann::json::object());
    for (const auto& [key, value] : table.items()) {
        if (!value.is_string() || !names.contains(std::filesystem::path(value.get<std::string>()).stem().string())) {
            throw BakeError(file, key, "the table names a sound that no entry makes");
        }
    }
    // Writing starts only after the bank's references have been checked, so a dangling name is
    // reported before any wave is written here.
    std::filesystem::create_directories(outDirectory / folder);
    for (const auto& sound : sounds) {
        WriteWave(outDirectory / folder / (sound.name + ".wav"), sound.name, sound.samples, 1);
    }
    for (const auto& line : lines) {
        WriteWave(outDirectory / folder / (line.name + ".wav"), line.name, line.samples, 1);
    }
    for (const auto& piece : pieces) {
        WriteWave(outDirectory / folder / (piece.name + ".wav"), piece.name, piece.stereo, 2);
    }
    // Lies beside the sound folder, not in it, which is what the "folder/name" paths in the bank
    // are relative to. It is written last, so a wave that fails leaves no new bank pointing at it.
    const auto bankFile = outDirectory / (source.stem().string() + ".json");
    WriteFile(bankFile, bank.dump(2) + "\n");
    return fmt::format("{}: {} sounds", bankFile.string(), sounds.size() + lines.size() + pieces.size());
}

}  // namespace Bake
