/*
 * Turns a JSON score into stereo samples with FluidSynth. The text of each track is parsed into
 * notes, the notes become start and end events counted in frames, and the events of all tracks are
 * sorted into one timeline. The synth then renders in blocks that stop where the next event is
 * due, so that events fall on their own frames. Last, a looping piece has its tail folded onto its
 * start, and the samples are scaled to a fixed peak. A failed check throws a BakeError, so no
 * half-made piece is returned.
 */
#include "sound/MusicBake.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <sstream>

#include "kit/BakeError.h"
#include "sound/SoundBake.h"

namespace Bake {

namespace {

struct Note {
    std::vector<int> keys;  ///< MIDI numbers; empty is a rest
    // Stays at 1 when the word has no ":N".
    double beats = 1.0;
};

// Text made of digits alone is taken as the key itself; anything else must be a letter A to G, an
// optional # or b, and an octave.
int ParsePitch(const std::string& text, const std::string& file, const std::string& entry) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int key = std::stoi(text);
        if (key > 127) {
            throw BakeError(file, entry, fmt::format("the key {} is above 127", key));
        }
        return key;
    }
    // Semitones above C, indexed from 'A'; A and B are the highest because an octave number
    // changes at C.
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') {
        throw BakeError(file, entry, fmt::format("\"{}\" is no pitch", text));
    }
    int step = kSteps[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#') {
        ++step;
        ++at;
    } else if (text[at] == 'b') {
        --step;
        ++at;
    }
    const std::string octave = text.substr(at);
    if (octave.empty() || !std::all_of(octave.begin(), octave.end(), [](unsigned char c) { return std::isdigit(c); })) {
        throw BakeError(file, entry, fmt::format("\"{}\" has no octave", text));
    }
    // C4 gives 12 * 5 + 0 = 60 and Bb2 gives 12 * 3 + 10 = 46. Cb4 has step -1 and so gives 59,
    // the same key as B3.
    const int key = 12 * (std::stoi(octave) + 1) + step;
    if (key < 0 || key > 127) {
        throw BakeError(file, entry, fmt::format("\"{}\" is out of range", text));
    }
    return key;
}

std::vector<Note> ParseNotes(const std::string& text, const std::string& file, const std::string& entry) {
    std::vector<Note> notes;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        Note note;
        const size_t colon = word.find(':');
        // Without a colon, `colon` is npos and this takes the whole word.
        const std::string pitches = word.substr(0, colon);
        if (colon != std::string::npos) {
            try {
                note.beats = std::stod(word.substr(colon + 1));
            } catch (const std::exception&) {
                throw BakeError(file, entry, fmt::format("\"{}\" has no length after ':'", word));
            }
        }
        // Written as a negated range so that NaN fails too. A length above 0 is also what lets the
        // loop in RenderScore that repeats the notes move forward.
        if (!(note.beats > 0.0 && note.beats <= 64.0)) {
            throw BakeError(file, entry, fmt::format("\"{}\" must last above 0 and at most 64 beats", word));
        }
        if (pitches != "r") {
            std::istringstream chord(pitches);
            std::string pitch;
            while (std::getline(chord, pitch, '+')) {
                note.keys.push_back(ParsePitch(pitch, file, entry));
            }
        }
        notes.push_back(note);
    }
    if (notes.empty()) {
        throw BakeError(file, entry, "a track has no notes");
    }
    return notes;
}

// Frees both handles on every way out of RenderScore, a throw included. The synth goes first
// because it was made from the settings.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth() {
        if (synth != nullptr) {
            delete_fluid_synth(synth);
        }
        if (settings != nullptr) {
            delete_fluid_settings(settings);
        }
    }
};

/// A note starting or ending at a frame.
struct Happening {
    size_t frame = 0;
    int channel = 0;
    int key = 0;
    int velocity = 0;  ///< 0 ends the note
};

}  // namespace

std::filesystem::path MusicSoundFont() { return "/usr/share/sounds/sf2/TimGM6mb.sf2"; }

RenderedMusic RenderScore(const nlohmann::json& score, const std::string& file) {
    if (!score.is_object() || !score.contains("name") || !score["name"].is_string()) {
        throw BakeError(file, "scores", "a score has no name");
    }
    RenderedMusic music;
    music.name = score["name"].get<std::string>();
    // A reference into `music`, so the name must stay unchanged while errors still cite it.
    const std::string& entry = music.name;
    music.loop = score.value("loop", false);
    const double tempo = score.value("tempo", 100.0);  // beats a minute
    const double beats = score.value("beats", 0.0);
    // The second test is the length in seconds: 32 beats at tempo 92 last 32 * 60 / 92, about
    // 20.9.
    if (!(tempo >= 20.0 && tempo <= 300.0) || !(beats > 0.0 && beats * 60.0 / tempo <= 180.0)) {
        throw BakeError(file, entry, "\"tempo\" must be 20 to 300 and the piece at most three minutes");
    }
    if (!score.contains("tracks") || !score["tracks"].is_array() || score["tracks"].empty()) {
        throw BakeError(file, entry, "a score needs \"tracks\"");
    }
    const auto font = MusicSoundFont();
    if (!std::filesystem::exists(font)) {
        throw BakeError(font.string(), entry, "the sound font is missing (Debian package timgm6mb-soundfont)");
    }
    Synth player;
    // The settings have to be in place before the synth is created from them.
    player.settings = new_fluid_settings();
    fluid_settings_setnum(player.settings, "synth.sample-rate", kSoundRate);
    fluid_settings_setint(player.settings, "synth.reverb.active", 1);
    fluid_settings_setint(player.settings, "synth.chorus.active", 0);
    fluid_settings_setint(player.settings, "synth.cpu-cores", 1);
    player.synth = new_fluid_synth(player.settings);
    if (player.synth == nullptr || fluid_synth_sfload(player.synth, font.string().c_str(), 1) == FLUID_FAILED) {
        throw BakeError(font.string(), entry, "the sound font cannot be read");
    }

    const double framesPerBeat = 60.0 / tempo * kSoundRate;
    const auto length = static_cast<size_t>(std::llround(beats * framesPerBeat));
    std::vector<Happening> happenings;
    int nextChannel = 0;
    for (const auto& track : score["tracks"]) {
        const bool drums = track.value("drums", false);
        // Note tracks take channels 0 to 8, then 10 to 15, which makes the 15 allowed; a drum
        // track uses 9 and takes no number from them.
        const int channel = drums ? 9 : nextChannel++;
        if (nextChannel == 9) {
            ++nextChannel;  // the drums' channel
        }
        if (channel > 15) {
            throw BakeError(file, entry, "at most 15 tracks of notes and one of drums");
        }
        const int program = track.value("program", 0);
        const int volume = track.value("volume", 100);
        if (program < 0 || program > 127 || volume < 1 || volume > 127) {
            throw BakeError(file, entry, "\"program\" must be 0 to 127 and \"volume\" 1 to 127");
        }
        if (!drums) {
            fluid_synth_program_change(player.synth, channel, program);
        }
        fluid_synth_cc(player.synth, channel, 10, std::clamp(track.value("pan", 64), 0, 127));
        const auto notes = ParseNotes(track.value("notes", std::string()), file, entry);
        const double legato = std::clamp(track.value("legato", 0.9), 0.1, 1.0);
        double at = 0.0;
        // Goes round the notes until the beats are full. The small margin absorbs rounding: ten
        // steps of 0.1 add up to just under 1, and would otherwise start a sliver of an eleventh
        // note.
        for (size_t i = 0; at < beats - 1e-9; i = (i + 1) % notes.size()) {
            const Note& note = notes[i];
            // The last note is cut at the end of the piece, so no event lies beyond `length`.
            const double end = std::min(at + note.beats, beats);
            for (int key : note.keys) {
                happenings.push_back({static_cast<size_t>(std::llround(at * framesPerBeat)), channel, key, volume});
                // The key is released after the `legato` share of the note: 4 beats from beat 0 at
                // 0.9 end at beat 3.6.
                happenings.push_back({static_cast<size_t>(std::llround((at + (end - at) * legato) * framesPerBeat)), channel, key, 0});
            }
            at = end;
        }
    }
    std::stable_sort(happenings.begin(), happenings.end(), [](const Happening& a, const Happening& b) {
        // When a key ends and starts again on the same frame, the other order would silence the
        // new note at once.
        return a.frame != b.frame ? a.frame < b.frame : a.velocity < b.velocity;  // endings first
    });

    const size_t tail = size_t{3} * kSoundRate;  // the reverb and the last notes ring on
    std::vector<float> left(length + tail), right(length + tail);
    size_t frame = 0;
    auto next = happenings.begin();
    while (frame < left.size()) {
        for (; next != happenings.end() && next->frame <= frame; ++next) {
            if (next->velocity > 0) {
                fluid_synth_noteon(player.synth, next->channel, next->key, next->velocity);
            } else {
                fluid_synth_noteoff(player.synth, next->channel, next->key);
            }
        }
        // Rendering runs up to the next event, or to the end of the buffer once none are left; the
        // `frame + 1` keeps each block at one frame or more.
        const size_t until = next != happenings.end() ? std::min(left.size(), std::max(next->frame, frame + 1)) : left.size();
        const size_t block = std::min<size_t>(until - frame, 4096);
        fluid_synth_write_float(player.synth, static_cast<int>(block), left.data() + frame, 0, 1, right.data() + frame, 0, 1);
        frame += block;
    }
    // Sample `length + i` is added to sample `i`, then the buffer is cut to `length`, so the
    // repeat comes exactly on the beat. A piece that does not loop keeps its three extra seconds.
    if (music.loop) {
        for (size_t i = 0; i < tail; ++i) {
            left[i] += left[length + i];
            right[i] += right[length + i];
        }
        left.resize(length);
        right.resize(length);
    }
    // Measured after the folding, since the added tail can raise the loudest sample.
    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    // A score of rests alone ends here, before the division by `peak`.
    if (!(peak > 0.0f) || !std::isfinite(peak)) {
        throw BakeError(file, entry, "the piece is silent");
    }
    const float gain = score.value("gain", 1.0f);
    if (!(gain > 0.0f && gain <= 1.0f)) {
        throw BakeError(file, entry, "\"gain\" must be above 0 and at most 1");
    }
    // One factor for both sides keeps the panning; the loudest sample ends at `kSoundPeak * gain`.
    const float scale = kSoundPeak * gain / peak;
    music.stereo.resize(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        music.stereo[2 * i] = left[i] * scale;
        music.stereo[2 * i + 1] = right[i] * scale;
    }
    return music;
}

}  // namespace Bake
