#include "sound/SpeechBake.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>

#include "kit/BakeError.h"
#include "kit/Source.h"
#include "sound/SoundBake.h"

extern "C" {
#include <flite/flite.h>
// NOLINTBEGIN(readability-identifier-naming): the voice library names its voices so
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
// NOLINTEND(readability-identifier-naming)
}

namespace {

// Both speech libraries draw the noise of breath and hiss from the C library's rand(), whose one state is shared by
// every thread of the bake (the music synthesiser and the picture renderer draw from it too). A line then came out
// differently with the order in which the jobs happened to run. Here the state is kept per thread, and each line
// seeds it from its own name just before it is spoken, so a line sounds the same in every bake.
thread_local std::minstd_rand cRandom;  // NOLINT(cert-msc32-c,cert-msc51-cpp): seeded per line, on purpose

}  // namespace

extern "C" {
// NOLINTBEGIN(readability-identifier-naming,cert-dcl58-cpp): these stand in for the C library's own
int rand() noexcept { return static_cast<int>(cRandom() % (static_cast<unsigned>(RAND_MAX) + 1u)); }
void srand(unsigned seed) noexcept { cRandom.seed(seed); }
// NOLINTEND(readability-identifier-naming,cert-dcl58-cpp)
}

namespace Bake {

namespace {

/// How a voice speaks in each language.
struct Voice {
    std::string name;
    cst_voice* (*englishVoice)(const char*);
    float englishPitch;          ///< Hz, the mean of the spoken pitch
    float englishStretch;        ///< 1 is the voice's own pace; more is slower
    unsigned char germanGender;  ///< 1 male, 2 female
    unsigned char germanAge;
    int germanPitch;  ///< 0 to 100
    int germanRate;   ///< words a minute
};

const std::vector<Voice>& Voices() {
    static const std::vector<Voice> voices = {
        {"MaleYoung", register_cmu_us_kal16, 122.0f, 0.95f, 1, 25, 48, 170},
        {"MaleOld", register_cmu_us_rms, 92.0f, 1.15f, 1, 70, 30, 135},
        {"FemaleYoung", register_cmu_us_slt, 215.0f, 0.95f, 2, 25, 72, 170},
        {"FemaleOld", register_cmu_us_slt, 168.0f, 1.18f, 2, 70, 52, 135},
        {"Guide", register_cmu_us_slt, 190.0f, 1.0f, 2, 35, 60, 155},
    };
    return voices;
}

/// Neither speech library may be used by two jobs at once.
std::mutex& SpeechLock() {
    static std::mutex lock;
    return lock;
}

std::vector<float> Resample(const std::vector<float>& samples, int rate) {
    if (rate == kSoundRate || samples.empty()) {
        return samples;
    }
    const double step = static_cast<double>(rate) / kSoundRate;
    std::vector<float> out(static_cast<size_t>(static_cast<double>(samples.size()) / step));
    for (size_t i = 0; i < out.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto lower = static_cast<size_t>(at);
        const size_t upper = std::min(lower + 1, samples.size() - 1);
        const auto t = static_cast<float>(at - static_cast<double>(lower));
        out[i] = samples[lower] * (1.0f - t) + samples[upper] * t;
    }
    return out;
}

std::vector<float> SpeakEnglish(const Voice& voice, const std::string& text) {
    static bool ready = (flite_init(), true);
    (void)ready;
    static std::map<std::string, cst_voice*> made;
    cst_voice*& flite = made[voice.name];
    if (flite == nullptr) {
        flite = voice.englishVoice(nullptr);
    }
    // Several of our voices are one library voice, which registers once and keeps its features: each line sets its own.
    feat_set_float(flite->features, "int_f0_target_mean", voice.englishPitch);
    feat_set_float(flite->features, "duration_stretch", voice.englishStretch);
    cst_wave* wave = flite_text_to_wave(text.c_str(), flite);
    if (wave == nullptr) {
        return {};
    }
    std::vector<float> samples(static_cast<size_t>(wave->num_samples));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(wave->samples[i * static_cast<size_t>(wave->num_channels)]) / 32768.0f;
    }
    const int rate = wave->sample_rate;
    delete_wave(wave);
    return Resample(samples, rate);
}

std::vector<float>* heard = nullptr;  // what the espeak callback appends to, under the speech lock

int Heard(short* wave, int count, espeak_EVENT*) {
    if (wave != nullptr && heard != nullptr) {
        for (int i = 0; i < count; ++i) {
            heard->push_back(static_cast<float>(wave[i]) / 32768.0f);
        }
    }
    return 0;
}

/// The German synthesiser keeps a little of its state from one line to the next, so a recipe's lines, spoken in its
/// order, come out the same in every bake, but one line spoken alone may differ slightly from the same line in a recipe.
std::vector<float> SpeakGerman(const Voice& voice, const std::string& text) {
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        espeak_SetSynthCallback(Heard);
        return r;
    }();
    if (rate <= 0) {
        return {};
    }
    espeak_VOICE wanted{};
    wanted.languages = "de";
    wanted.gender = voice.germanGender;
    wanted.age = voice.germanAge;
    espeak_SetVoiceByProperties(&wanted);
    espeak_SetParameter(espeakRATE, voice.germanRate, 0);
    espeak_SetParameter(espeakPITCH, voice.germanPitch, 0);
    std::vector<float> samples;
    heard = &samples;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    heard = nullptr;
    return Resample(samples, rate);
}

}  // namespace

TextTable ReadTextTables(const std::filesystem::path& folder) {
    TextTable texts;
    if (!std::filesystem::is_directory(folder)) {
        throw BakeError(folder.string(), "(folder)", "there are no string tables for this language");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        auto table = nlohmann::json::parse(in, nullptr, false);
        if (!table.is_object()) {
            throw BakeError(entry.path().string(), "(file)", "a string table is an object of keys and texts");
        }
        for (const auto& [key, text] : table.items()) {
            if (text.is_string()) {
                texts[key] = text.get<std::string>();
            }
        }
    }
    return texts;
}

const std::vector<std::string>& SpeechVoices() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& voice : Voices()) {
            all.push_back(voice.name);
        }
        return all;
    }();
    return names;
}

SpokenLine Speak(const nlohmann::json& line, const std::string& language, const TextTable& texts, const std::string& file) {
    if (!line.is_object() || !line.contains("name") || !line["name"].is_string()) {
        throw BakeError(file, "speech", "a spoken line has no name");
    }
    SpokenLine spoken;
    spoken.name = line["name"].get<std::string>();
    const std::string voiceName = line.value("voice", std::string());
    const auto voice = std::ranges::find(Voices(), voiceName, &Voice::name);
    if (voice == Voices().end()) {
        throw BakeError(file, spoken.name, fmt::format("no voice is called \"{}\"", voiceName));
    }
    const std::string key = line.value("key", std::string());
    const auto text = texts.find(key);
    if (text == texts.end() || text->second.empty()) {
        throw BakeError(file, spoken.name, fmt::format("the text \"{}\" is missing from the {} string tables", key, language));
    }
    if (language != "en" && language != "de") {
        throw BakeError(file, spoken.name, fmt::format("lines are spoken in \"en\" or \"de\", not \"{}\"", language));
    }
    {
        std::lock_guard guard(SpeechLock());
        std::srand(static_cast<unsigned>(Fingerprint(spoken.name, Fingerprint(language))));
        spoken.samples = language == "en" ? SpeakEnglish(*voice, text->second) : SpeakGerman(*voice, text->second);
    }
    float peak = 0.0f;
    for (float s : spoken.samples) {
        peak = std::max(peak, std::abs(s));
    }
    if (!(peak > 0.0f)) {
        throw BakeError(file, spoken.name, "the line came out silent");
    }
    // Spoken lines stand a little back from full scale, and start and end without a click.
    const size_t fade = std::min(spoken.samples.size() / 4, static_cast<size_t>(0.005 * kSoundRate));
    for (size_t i = 0; i < spoken.samples.size(); ++i) {
        float gain = 0.8f * kSoundPeak / peak;
        if (i < fade) {
            gain *= static_cast<float>(i) / static_cast<float>(fade);
        } else if (i + fade >= spoken.samples.size()) {
            gain *= static_cast<float>(spoken.samples.size() - 1 - i) / static_cast<float>(fade);
        }
        spoken.samples[i] *= gain;
    }
    return spoken;
}

}  // namespace Bake
